// What makes the shared front-end skeleton into Pondrevi: titles, settings lines, work files.
#include "pondrevi_profile.h"

#include "settings_lines.h"

namespace kv::frontend {

namespace {

using F = SettingField;
using FR = FontRole;

// Pondrevi.Ini: 30 lines in this order. The label font is the object label font, the symbol
// font (which no command edits: read at start, written back at exit) the object symbol font, the
// tree symbol the object symbol.
const SettingsLayout kPondreviLayout = joinedLayout({
    {
        settingsLine(F::FontCharSet, FR::Title, "1"),
        settingsLine(F::FontCharSet, FR::AxisCaption, "1"),
        settingsLine(F::FontCharSet, FR::ObjectLabel, "1"),
        settingsLine(F::Colour, ColourRole::Background, "16777215"),
        settingsLine(F::FontColour, FR::Title, "0"),
        settingsLine(F::FontColour, FR::AxisCaption, "0"),
        settingsLine(F::FontColour, FR::ObjectLabel, "0"),
        settingsLine(F::Colour, ColourRole::Tree, "0"),
        settingsLine(F::Colour, ColourRole::Axes, "0"),
        settingsLine(F::FontName, FR::Title, "Times New Roman"),
        settingsLine(F::FontName, FR::AxisCaption, "Times New Roman"),
        settingsLine(F::FontName, FR::ObjectLabel, "Times New Roman"),
        settingsLine(F::FontSize, FR::Title, "10"),
        settingsLine(F::FontSize, FR::AxisCaption, "10"),
        settingsLine(F::FontSize, FR::ObjectLabel, "10"),
        settingsLine(F::FontColour, FR::ObjectSymbol, "0"),
        settingsLine(F::FontCharSet, FR::ObjectSymbol, "1"),
        settingsLine(F::FontName, FR::ObjectSymbol, "Times New Roman"),
        settingsLine(F::FontSize, FR::ObjectSymbol, "10"),
    },
    lineWidthLines(),
    symbolLines({kObjectSymbolDefaults}),
    fontStyleLines({FR::Title, FR::ObjectLabel, FR::ObjectSymbol, FR::AxisCaption}),
});

}  // namespace

FrontEndProfile pondreviProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Pondrevi";
  p.mainCaption = "KAL-VOR Vesk - Hierarchical Classification";
  p.productLine = "KAL-VOR Vesk";
  p.settingsFileName = "Pondrevi.Ini";
  p.helpPage = "pondrevi.md";
  p.settingsLayout = kPondreviLayout;
  p.detailedOutputOption = false;
  p.lastParameterFileTemporary = true;
  p.matrixStatusPanelWidths = {430, 1520};
  p.coefficientOnlyPanelWidths = {430, 1520, std::nullopt};
  p.fullMatrixOpenFilter =
      "KAL-VOR data or dis. files (*.dat,*.dta,*.dis)|*.DAT;*.DTA;*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  p.semimatrixSaveFilter = "KAL-VOR dis. files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  p.partitionFromDendrogramCaption = "Partition &from dendrogram...";
  p.abortedRunMessage = "Sorry. Program was aborted";
  return p;
}

}  // namespace kv::frontend
