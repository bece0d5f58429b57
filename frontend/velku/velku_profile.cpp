// What makes the shared front-end skeleton into Velku: titles, settings lines, work files.
#include "velku_profile.h"

#include "settings_lines.h"
#include "work_files.h"

namespace kv::frontend {

namespace {

using FR = FontRole;

// Velku.Ini: 48 lines in this order. The variable symbol font's style has no line, so it starts
// regular at every start.
const SettingsLayout kVelkuLayout = joinedLayout({
    plotFontAndColourLines(),
    lineWidthLines(),
    symbolLines({kObjectSymbolDefaults,
                 {SymbolRole::Variables, "3", "1", "0", "16711680"},
                 {SymbolRole::RightVariables, "3", "2", "0", "32768"}}),
    fontStyleLines({FR::Title, FR::ObjectLabel, FR::ObjectSymbol, FR::AxisCaption, FR::VariableLabel}),
});

}  // namespace

FrontEndProfile velkuProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Velku";
  p.mainCaption = "KAL-VOR Vesk - Ordination";
  p.productLine = "KAL-VOR Vesk";
  p.settingsFileName = "Velku.Ini";
  p.helpPage = "velku.md";
  p.settingsLayout = kVelkuLayout;
  p.temporaryFiles = {kEigenvalueFileName, kShepardFileName};
  p.detailedOutputOption = true;
  p.matrixStatusPanelWidths = {430, 1240};
  p.coefficientOnlyPanelWidths = {430, 2240, 0};
  return p;
}

}  // namespace kv::frontend
