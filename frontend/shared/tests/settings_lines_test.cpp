// Settings-line builders: the symbol lines go field by field across the kinds, as the files hold them.
#include <gtest/gtest.h>

#include "settings_lines.h"

namespace kv::frontend {
namespace {

TEST(SettingsLines, SymbolLinesTakeEachFieldForEveryKindBeforeTheNext) {
  const SymbolLineDefaults variables{SymbolRole::Variables, "4", "1", "2", "255"};
  const SettingsLayout layout = joinedLayout({lineWidthLines(), symbolLines({kObjectSymbolDefaults, variables}),
                                              fontStyleLines({FontRole::Title, FontRole::AxisCaption})});
  EXPECT_EQ(formatSettings(defaultSettings(layout), layout),
            "1\r\n3\r\n100\r\n"                            // line widths, printer percentage
            "3\r\n4\r\n0\r\n1\r\n0\r\n2\r\n0\r\n255\r\n"  // sizes, shapes, fills, colours
            "N\r\nN\r\n");
  const GraphicsSettings s = parseSettings(formatSettings(defaultSettings(layout), layout), layout);
  EXPECT_EQ(s.symbol(SymbolRole::Variables).size, 4);
  EXPECT_EQ(s.symbol(SymbolRole::Variables).colour, 255);
}

TEST(SettingsLines, PlotFontAndColourLinesHoldEveryFontAndTheFourWindowColours) {
  const SettingsLayout layout = plotFontAndColourLines();
  ASSERT_EQ(layout.size(), 28u);
  const GraphicsSettings s = defaultSettings(layout);
  EXPECT_EQ(s.colour(ColourRole::Background), 16777215);
  EXPECT_EQ(s.colour(ColourRole::Arrows), 255);
  EXPECT_EQ(s.font(FontRole::VariableLabel).colour, 16711680);
  EXPECT_EQ(s.font(FontRole::VariableSymbol).size, 9);
}

}  // namespace
}  // namespace kv::frontend
