// What makes the shared front-end skeleton into Velku: titles, settings lines, work files.
#include "velku_profile.h"

#include "work_files.h"

namespace kv::frontend {

namespace {

constexpr int f(FontRole r) { return static_cast<int>(r); }
constexpr int c(ColourRole r) { return static_cast<int>(r); }
constexpr int s(SymbolRole r) { return static_cast<int>(r); }

using F = SettingField;
using FR = FontRole;
using SR = SymbolRole;

// Velku.Ini: 48 lines in this order. The variable symbol font's style has no line, so it starts
// regular at every start.
const SettingsLayout kVelkuLayout = {
    {F::FontCharSet, f(FR::Title), "1"},
    {F::FontCharSet, f(FR::ObjectLabel), "1"},
    {F::FontCharSet, f(FR::AxisCaption), "1"},
    {F::FontCharSet, f(FR::VariableLabel), "1"},
    {F::Colour, c(ColourRole::Background), "16777215"},
    {F::Colour, c(ColourRole::Panel), "8421504"},
    {F::FontColour, f(FR::Title), "0"},
    {F::FontColour, f(FR::ObjectLabel), "0"},
    {F::FontColour, f(FR::VariableLabel), "16711680"},
    {F::FontColour, f(FR::AxisCaption), "0"},
    {F::Colour, c(ColourRole::Arrows), "255"},
    {F::Colour, c(ColourRole::Axes), "0"},
    {F::FontName, f(FR::Title), "Times New Roman"},
    {F::FontName, f(FR::ObjectLabel), "Times New Roman"},
    {F::FontName, f(FR::VariableLabel), "Times New Roman"},
    {F::FontName, f(FR::AxisCaption), "Times New Roman"},
    {F::FontSize, f(FR::Title), "10"},
    {F::FontSize, f(FR::ObjectLabel), "10"},
    {F::FontSize, f(FR::VariableLabel), "10"},
    {F::FontSize, f(FR::AxisCaption), "10"},
    {F::FontColour, f(FR::ObjectSymbol), "0"},
    {F::FontColour, f(FR::VariableSymbol), "255"},
    {F::FontCharSet, f(FR::ObjectSymbol), "1"},
    {F::FontCharSet, f(FR::VariableSymbol), "1"},
    {F::FontName, f(FR::ObjectSymbol), "Times New Roman"},
    {F::FontName, f(FR::VariableSymbol), "Times New Roman"},
    {F::FontSize, f(FR::ObjectSymbol), "10"},
    {F::FontSize, f(FR::VariableSymbol), "9"},
    {F::LineWidth, 0, "1"},
    {F::PrinterLineWidth, 0, "3"},
    {F::PrinterPercent, 0, "100"},
    {F::SymbolSize, s(SR::Objects), "3"},
    {F::SymbolSize, s(SR::Variables), "3"},
    {F::SymbolSize, s(SR::RightVariables), "3"},
    {F::SymbolShape, s(SR::Objects), "0"},
    {F::SymbolShape, s(SR::Variables), "1"},
    {F::SymbolShape, s(SR::RightVariables), "2"},
    {F::SymbolFill, s(SR::Objects), "0"},
    {F::SymbolFill, s(SR::Variables), "0"},
    {F::SymbolFill, s(SR::RightVariables), "0"},
    {F::SymbolColour, s(SR::Objects), "0"},
    {F::SymbolColour, s(SR::Variables), "16711680"},
    {F::SymbolColour, s(SR::RightVariables), "32768"},
    {F::FontStyle, f(FR::Title), "N"},
    {F::FontStyle, f(FR::ObjectLabel), "N"},
    {F::FontStyle, f(FR::ObjectSymbol), "N"},
    {F::FontStyle, f(FR::AxisCaption), "N"},
    {F::FontStyle, f(FR::VariableLabel), "N"},
};

}  // namespace

FrontEndProfile velkuProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Velku";
  p.mainCaption = "KAL-VOR Vesk - Ordination";
  p.productLine = "KAL-VOR Vesk";
  p.settingsFileName = "Velku.Ini";
  p.settingsLayout = kVelkuLayout;
  // Velku spells the eigenvalue file its own way; the lookup finds the engines' EIGENV.KV$.
  p.temporaryFiles = {"Eigenv.kv$", kShepardFileName};
  p.detailedOutputOption = true;
  p.matrixStatusPanelWidths = {430, 1240};
  p.coefficientOnlyPanelWidths = {430, 2240, 0};
  return p;
}

}  // namespace kv::frontend
