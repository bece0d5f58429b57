// What makes the shared front-end skeleton into Sateluk: titles, settings lines, status widths.
#include "sateluk_profile.h"

#include "settings_lines.h"

namespace kv::frontend {

namespace {

using FR = FontRole;

// Sateluk.Ini: 40 lines in this order. Lines 1 to 31 are those of Velku.Ini (line 11, Velku's
// arrow colour, is the ternary plot's triangle colour); one symbol kind follows, then the five
// style strings. The variable label and variable symbol fonts have lines although no Sateluk
// command changes them: they travel through the file unchanged.
const SettingsLayout kSatelukLayout = joinedLayout({
    plotFontAndColourLines(),
    lineWidthLines(),
    symbolLines({kObjectSymbolDefaults}),
    fontStyleLines({FR::Title, FR::ObjectLabel, FR::ObjectSymbol, FR::AxisCaption, FR::VariableLabel}),
});

}  // namespace

FrontEndProfile satelukProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Sateluk";
  p.mainCaption = "KAL-VOR Nonhierarchical clustering";
  p.productLine = "KAL-VOR Vesk";  // the about box of all three front-ends
  p.settingsFileName = "Sateluk.Ini";
  p.helpPage = "sateluk.md";
  p.settingsLayout = kSatelukLayout;
  p.detailedOutputOption = true;
  // Widths that push the standardization panel out of sight: while a semimatrix is open, and
  // after a coefficient that takes no standardization.
  p.matrixStatusPanelWidths = {430, 2243};
  p.coefficientOnlyPanelWidths = {430, 2243, std::nullopt};
  p.fullMatrixOpenFilter =
      "KAL-VOR data or dis. files (*.dat,*.dta,*.dis)|*.DAT;*.DTA;*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
  return p;
}

}  // namespace kv::frontend
