// What makes the shared front-end skeleton into Sateluk: titles, settings lines, status widths.
#include "sateluk_profile.h"

namespace kv::frontend {

namespace {

constexpr int f(FontRole r) { return static_cast<int>(r); }
constexpr int c(ColourRole r) { return static_cast<int>(r); }
constexpr int s(SymbolRole r) { return static_cast<int>(r); }

using F = SettingField;
using FR = FontRole;
using SR = SymbolRole;

// Sateluk.Ini: 40 lines in this order. Lines 1 to 31 are those of Velku.Ini (line 11, Velku's
// arrow colour, is the ternary plot's triangle colour); one symbol kind follows, then the five
// style strings. The variable label and variable symbol fonts have lines although no Sateluk
// command changes them: they travel through the file unchanged.
const SettingsLayout kSatelukLayout = {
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
    {F::SymbolShape, s(SR::Objects), "0"},
    {F::SymbolFill, s(SR::Objects), "0"},
    {F::SymbolColour, s(SR::Objects), "0"},
    {F::FontStyle, f(FR::Title), "N"},
    {F::FontStyle, f(FR::ObjectLabel), "N"},
    {F::FontStyle, f(FR::ObjectSymbol), "N"},
    {F::FontStyle, f(FR::AxisCaption), "N"},
    {F::FontStyle, f(FR::VariableLabel), "N"},
};

}  // namespace

FrontEndProfile satelukProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Sateluk";
  p.mainCaption = "KAL-VOR Nonhierarchical clustering";
  p.productLine = "KAL-VOR Vesk";  // the about box of all three front-ends
  p.settingsFileName = "Sateluk.Ini";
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
