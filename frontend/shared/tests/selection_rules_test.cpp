// The widget-free rules of the selection menus: typed values, the width-7 constant, the menu
// changes by coefficient code, the mixed-data and printer-percentage checks.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <set>

#include "selection_menus.h"
#include "value_prompts.h"

namespace kv::frontend {
namespace {

TEST(TypedValues, RealsAndIntegers) {
  EXPECT_EQ(parseRealText("2"), 2.0);
  EXPECT_EQ(parseRealText("   2.00"), 2.0);  // the prompt's own width-7 text reads back
  EXPECT_EQ(parseRealText(" -1.5e1 "), -15.0);
  EXPECT_EQ(parseRealText("+.5"), 0.5);
  for (const char* bad : {"", "  ", "1,5", "2x", "nan", "inf", "1e999", "--1"}) {
    EXPECT_FALSE(parseRealText(bad)) << bad;
  }
  EXPECT_EQ(parseIntegerText(" 42 "), 42);
  EXPECT_EQ(parseIntegerText("-3"), -3);
  for (const char* bad : {"", "3.0", "x", "2147483648"}) EXPECT_FALSE(parseIntegerText(bad)) << bad;
}

TEST(FixedFormat, WidthSevenTwoDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{2.0, "   2.00"},      {1.5, "   1.50"},  {0.125, "   0.13"},  // exact tie: away from zero
               {-0.125, "  -0.13"},   {-0.001, "   0.00"},                     // no "-0.00"
               {1234.5678, "1234.57"}, {123456.0, "123456.00"},                // wider than the field
               {10.0 / 3.0, "   3.33"}};
  for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, 7, 2), c.text) << c.value;
  EXPECT_EQ(formatFixed(3.0, 1, 0), "3");
}

// ResetCoefficientMenus for every code a menu can set, and the codes between them.
TEST(CoefficientReset, StandardizationByCode) {
  const std::array<std::optional<int>, 3> off{430, 1520, std::nullopt};  // as a front-end may set them
  for (int code = 0; code <= 62; ++code) {
    const MenuChanges c = coefficientResetChanges(code, off);
    const bool without = (code >= 1 && code <= 21) || code == 38 || code == 39 || code == 41 || code == 42 ||
                         code == 50 || code >= 60;
    const bool with = (code >= 22 && code <= 37) || code == 40;
    ASSERT_EQ(c.objectsAs, std::optional(true)) << code;
    if (without) {
      EXPECT_EQ(c.standardizationMenu, std::optional(false)) << code;
      EXPECT_EQ(c.panelWidths, off) << code;
    } else if (with) {
      EXPECT_EQ(c.standardizationMenu, std::optional(true)) << code;
      EXPECT_EQ(c.panelWidths[0], 280) << code;
      EXPECT_EQ(c.panelWidths[1], 220) << code;
      EXPECT_FALSE(c.panelWidths[2]) << code;
    } else {  // 0 and the codes no item sets: nothing changes
      EXPECT_FALSE(c.standardizationMenu) << code;
      EXPECT_FALSE(c.panelWidths[0]) << code;
    }
    EXPECT_FALSE(c.coefficientMenu) << code;
  }
}

TEST(MixedCounts, SumAgainstVariables) {
  EXPECT_TRUE(mixedCountsExceed({4, 3, 2, 2, 0}, 10));
  EXPECT_FALSE(mixedCountsExceed({4, 3, 2, 1, 0}, 10));
  EXPECT_FALSE(mixedCountsExceed({}, 0));
  // Counts near the 32-bit limit add up without wrapping round to a small sum.
  EXPECT_TRUE(mixedCountsExceed({INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0}, 10));
}

TEST(PrinterPercent, KeptBetween20And100) {
  EXPECT_EQ(printerPercentRetryText(10), std::optional<std::string>("20"));
  EXPECT_EQ(printerPercentRetryText(19), std::optional<std::string>("20"));
  EXPECT_EQ(printerPercentRetryText(150), std::optional<std::string>("100"));
  EXPECT_EQ(printerPercentRetryText(20), std::nullopt);
  EXPECT_EQ(printerPercentRetryText(100), std::nullopt);
}

// A prompt player: answers in order (nullopt is Cancel) and records what was shown.
class PromptPlayer final : public UserDialogs {
 public:
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> shown;  // caption | label | initial
  std::vector<std::string> messages;

  std::optional<std::string> promptValue(const std::string& caption, const std::string& label,
                                         const std::string& initial) override {
    shown.push_back(caption + "|" + label + "|" + initial);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void showMessage(const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> openFileName(const FileQuestion&) override { return std::nullopt; }
  std::optional<std::string> saveFileName(const FileQuestion&) override { return std::nullopt; }
  Answer askQuestion(const std::string&, bool) override { return Answer::Cancel; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
  std::optional<FontSetting> chooseFont(const FontSetting&) override { return std::nullopt; }
};

TEST(ValuePrompts, ParameterPromptGivesTheValueAndItsText) {
  PromptPlayer p;
  p.answers = {"abc", " 0.75"};
  const auto v = askParameter(p, "Enter beta", "   0.00");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->value, 0.75);
  EXPECT_EQ(v->text, " 0.75");
  EXPECT_EQ(p.shown, (std::vector<std::string>{"Parameter window|Enter beta|   0.00", "Parameter window|Enter beta|abc"}));
  EXPECT_EQ(p.messages, std::vector<std::string>{"\"abc\" is not a valid number."});
  PromptPlayer cancel;
  EXPECT_FALSE(askRunParameter(cancel, "Enter no. of left set vars", ""));
}

TEST(ValuePrompts, LogarithmBaseFromAnInvalidEarlierConstantIsAskedUntilAcceptable) {
  // The constant left by a Clymo exponent of 0.5 is no logarithm base: Cancel asks again.
  PromptPlayer p;
  p.answers = {std::nullopt, "10"};
  const PromptedValue v = askTransformationConstant(p, 3, "Enter base of logarithm", 0.5);
  EXPECT_EQ(v.value, 10.0);
  EXPECT_EQ(v.text, "10");
  EXPECT_EQ(p.messages, std::vector<std::string>{"Base must be at least 2"});
  ASSERT_EQ(p.shown.size(), 2u);
  EXPECT_EQ(p.shown[1], "Run parameter window|Enter base of logarithm|   0.50");
}

TEST(MenuTables, CodesAndNamesAreUnique) {
  std::set<int> codes;
  std::set<std::string> names;
  for (const CoefficientItem& c : sharedCoefficientItems()) {
    EXPECT_TRUE(codes.insert(c.code).second) << c.code;
    EXPECT_TRUE(names.insert(c.objectName).second) << c.objectName;
  }
  EXPECT_EQ(codes.size(), 36u);
  EXPECT_EQ(findStandardizationItem(3)->prompt, std::string("Enter base of logarithm"));
  EXPECT_EQ(findCoefficientItem(16), nullptr);
}

}  // namespace
}  // namespace kv::frontend
