// What makes the shared front-end skeleton into Pondrevi: titles, settings lines, work files.
#include "pondrevi_profile.h"

namespace kv::frontend {

namespace {

constexpr int f(FontRole r) { return static_cast<int>(r); }
constexpr int c(ColourRole r) { return static_cast<int>(r); }
constexpr int s(SymbolRole r) { return static_cast<int>(r); }

using F = SettingField;
using FR = FontRole;

// Pondrevi.Ini: 30 lines in this order. The label font is the object label font, the symbol
// font (which no command edits: read at start, written back at exit) the object symbol font, the
// tree symbol the object symbol.
const SettingsLayout kPondreviLayout = {
    {F::FontCharSet, f(FR::Title), "1"},
    {F::FontCharSet, f(FR::AxisCaption), "1"},
    {F::FontCharSet, f(FR::ObjectLabel), "1"},
    {F::Colour, c(ColourRole::Background), "16777215"},
    {F::FontColour, f(FR::Title), "0"},
    {F::FontColour, f(FR::AxisCaption), "0"},
    {F::FontColour, f(FR::ObjectLabel), "0"},
    {F::Colour, c(ColourRole::Tree), "0"},
    {F::Colour, c(ColourRole::Axes), "0"},
    {F::FontName, f(FR::Title), "Times New Roman"},
    {F::FontName, f(FR::AxisCaption), "Times New Roman"},
    {F::FontName, f(FR::ObjectLabel), "Times New Roman"},
    {F::FontSize, f(FR::Title), "10"},
    {F::FontSize, f(FR::AxisCaption), "10"},
    {F::FontSize, f(FR::ObjectLabel), "10"},
    {F::FontColour, f(FR::ObjectSymbol), "0"},
    {F::FontCharSet, f(FR::ObjectSymbol), "1"},
    {F::FontName, f(FR::ObjectSymbol), "Times New Roman"},
    {F::FontSize, f(FR::ObjectSymbol), "10"},
    {F::LineWidth, 0, "1"},
    {F::PrinterLineWidth, 0, "3"},
    {F::PrinterPercent, 0, "100"},
    {F::SymbolSize, s(SymbolRole::Objects), "3"},
    {F::SymbolShape, s(SymbolRole::Objects), "0"},
    {F::SymbolFill, s(SymbolRole::Objects), "0"},
    {F::SymbolColour, s(SymbolRole::Objects), "0"},
    {F::FontStyle, f(FR::Title), "N"},
    {F::FontStyle, f(FR::ObjectLabel), "N"},
    {F::FontStyle, f(FR::ObjectSymbol), "N"},
    {F::FontStyle, f(FR::AxisCaption), "N"},
};

}  // namespace

FrontEndProfile pondreviProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Pondrevi";
  p.mainCaption = "KAL-VOR Vesk - Hierarchical Classification";
  p.productLine = "KAL-VOR Vesk";
  p.settingsFileName = "Pondrevi.Ini";
  p.settingsLayout = kPondreviLayout;
  p.detailedOutputOption = false;
  p.lastParameterFileTemporary = true;
  p.matrixStatusPanelWidths = {430, 1520};
  p.coefficientOnlyPanelWidths = {430, 1520, std::nullopt};
  p.fullMatrixOpenFilter =
      "KAL-VOR data or dis. files (*.dat,*.dta,*.dis)|*.DAT;*.DTA;*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  p.semimatrixSaveFilter = "KAL-VOR dis. files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  p.partitionFromDendrogramCaption = "Partition &from dendrogram...";
  return p;
}

}  // namespace kv::frontend
