// Tests of the display texts of workbook values: built-in formats, masks, dates, RK numbers.
#include "number_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cell_values.h"
#include "excel_mask.h"
#include "workbook_error.h"

namespace kv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 5 January 2024, 18:00 (days since 30 December 1899, as a calculator gives it).
constexpr double kJan5At18 = 45296.75;

// name becomes the last part of the test name, so it must be unique and made of letters, digits or
// underscores. text is compared exactly, including the blanks at either end that accounting
// formats leave.
struct BuiltInCase {
  const char* name;
  int format;
  double value;
  const char* text;
};

// Values shown under the built-in format numbers (no FORMAT record), en-US locale.
const BuiltInCase kBuiltIn[] = {
    {"General", 0, 0.1 + 0.2, "0.3"},
    {"GeneralLarge", 0, 1e20, "1E+20"},
    {"GeneralSmall", 0, -1.5e-6, "-1.5E-06"},
    {"GeneralFifteenDigits", 0, 123456789012345678.0, "1.23456789012346E+17"},
    {"GeneralFixedLimit", 0, 0.00001, "0.00001"},
    {"GeneralWhole", 0, 100000000000000.0, "100000000000000"},
    {"IntegerHalfAwayFromZero", 1, 2.5, "3"},
    {"IntegerNegativeHalf", 1, -2.5, "-3"},
    {"TwoDecimalsDecimalTie", 2, 1.005, "1.01"},
    {"TwoDecimalsTie", 2, 0.125, "0.13"},
    {"Grouped", 3, 1234567.4, "1,234,567"},
    {"GroupedTwoDecimals", 4, 1234.5, "1,234.50"},
    {"CurrencyPositive", 5, 1234, " $1,234 "},
    {"CurrencyNegative", 6, -1234, "($1,234)"},
    {"CurrencyTwoDecimals", 8, -0.5, "($0.50)"},
    {"Percent", 9, 0.125, "13%"},
    {"PercentTwoDecimals", 10, 0.125, "12.50%"},
    {"Scientific", 11, 12345, "1.23E+04"},
    {"ScientificCarry", 11, 9.999, "1.00E+01"},
    {"ScientificZero", 11, 0, "0.00E+00"},
    {"ScientificSmall", 11, 0.000123, "1.23E-04"},
    {"Fraction12IsGeneral", 12, 0.5, "0.5"},
    {"ShortDate", 14, kJan5At18, "1/5/2024"},
    {"DayMonthYear", 15, kJan5At18, "5-January-24"},
    {"DayMonth", 16, kJan5At18, "5-January"},
    {"MonthYear", 17, kJan5At18, "January-24"},
    {"HourMinuteAmPm", 18, 0.75, "6:00 PM"},
    {"HourMinuteSecondAmPm", 19, 0.5, "12:00:00 PM"},
    {"HourMinute", 20, 0.75, "18:00"},
    {"LongTime", 21, 0.25 + 1.0 / 86400, "6:00:01 AM"},
    {"DateTime", 22, kJan5At18, "1/5/2024 6:00:00 PM"},
    {"Format30IsGeneral", 30, 1234.5, "1234.5"},
    {"Accounting37", 37, -1234, "(1,234)"},
    {"Accounting39", 39, 1234, " 1,234.00 "},
    {"Accounting41Zero", 41, 0, " - "},
    {"Accounting41Positive", 41, 5, " 5 "},
    {"Accounting41Negative", 41, -5, "(5)"},
    {"Accounting42Zero", 42, 0, " $ - "},
    {"Accounting42Negative", 42, -5, "$ (5)"},
    {"Accounting43Zero", 43, 0, " -   "},
    {"Accounting44Negative", 44, -5, " $ (5.00)"},
    {"MinuteSecond", 45, 15.0 / 1440, "15:00"},
    {"ElapsedHours", 46, 1.5, "36:00:00"},
    {"Engineering", 48, 12345, "12.3E+3"},
    {"Format49IsGeneral", 49, 7, "7"},
    // A date from a value with no calendar date is its general text.
    {"DateOfNegative", 14, -1, "-1"},
    {"DateOfNaN", 14, kNaN, "NaN"},
    {"DateOfInfinity", 22, kInf, "Infinity"},
    {"DatePastYear9999", 15, 2958466, "2958466"},
    {"LastDayOfYear9999", 14, 2958465.5, "12/31/9999"},
    {"TimeOfNegative", 46, -0.5, "-0.5"},
    {"NumberOfNaN", 4, kNaN, "NaN"},
    {"NumberOfMinusInfinity", 4, -kInf, "-Infinity"},
};

class BuiltInFormat : public testing::TestWithParam<BuiltInCase> {};

// The only XF gets index 0, and without a FORMAT record its number has to resolve to the built-in
// format. Ties are expected to round by decimal digits, away from zero: 1.005 is stored slightly
// below the tie and still shows 1.01. Day 2958465 is 31 December 9999, so 2958465.5 is a date
// while 2958466 falls back to its general text.
TEST_P(BuiltInFormat, ShowsTheValue) {
  const BuiltInCase& c = GetParam();
  NumberFormats formats;
  formats.addXF(static_cast<std::uint16_t>(c.format));
  EXPECT_EQ(formats.FormatValue(0, c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltInFormat, testing::ValuesIn(kBuiltIn),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaskCase {
  const char* name;
  const char* mask;
  double value;
  const char* text;
};

// Each trailing comma divides by 1000: 1234567 under "#,##0," is 1234.567, shown as 1,235. A
// negative section gets the magnitude, so a minus sign appears only if the section contains one.
// mm means minutes after hours or before seconds, otherwise the month. 1.99 days are 47.76 hours:
// "[h]:mm" truncates to 47 and 45 minutes, but "[h]" alone rounds to 48. 0.99999999 rounds up to a
// full day and shows 00:00:00.
const MaskCase kMasks[] = {
    {"ZeroFilled", "0000", 5, "0005"},
    {"ZeroFilledNegative", "0000", -5, "-0005"},
    {"OptionalDigitOfZero", "#", 0, "0"},
    {"PercentOneDecimal", "0.0%", 0.125, "12.5%"},
    {"ThousandsScaled", "#,##0,", 1234567, "1,235"},
    {"ScaledWithoutGrouping", "0,", 1234567, "1235"},
    {"MillionsScaled", "0.0,,", 1234567, "1.2"},
    {"ThreeSectionsNegative", "#,##0;(#,##0);\"-\"", -1234, "(1,234)"},
    {"ThreeSectionsZero", "#,##0;(#,##0);\"-\"", 0, "-"},
    {"ThreeSectionsPositive", "#,##0;(#,##0);\"-\"", 1234, "1,234"},
    {"NegativeRoundsToZero", "0", -0.4, "0"},
    {"NegativeSectionKeepsItsSign", "0;-0", -0.4, "-0"},
    {"OptionalDecimalsDropZeros", "0.##", 1.5, "1.5"},
    {"OptionalDecimalsAllZero", "0.##", 1, "1."},
    {"BlankDecimals", "0.0?", 1.2, "1.2 "},
    {"BlankDecimalsShown", "0.0?", 1.25, "1.25"},
    {"Exponent", "0.00E+00", 0.000123, "1.23E-04"},
    {"ExponentMinusOnly", "0.0E-0", 12345, "1.2E4"},
    {"QuotedSuffix", "0.00\" kg\"", 2, "2.00 kg"},
    {"EscapedCharacters", "\\(0\\)", 7, "(7)"},
    {"UnderscoreIsBlank", "0_)", 7, "7 "},
    {"FillCharacter", "* 0", 7, " 7"},
    {"ColourIgnored", "[Red]0.00", 3, "3.00"},
    {"ConditionIgnored", "[>100]0", 3, "3"},
    {"CurrencyWithLocaleCode", "[$$-409]#,##0.00", -1234.5, "-$1,234.50"},
    {"LocaleCodeAlone", "[$-409]0.0", 2.25, "2.3"},
    {"SocialSecurity", "000-00-0000", 123456789, "123-45-6789"},
    {"LiteralOnly", "\"abc\"", 5, "abc"},
    {"GeneralKeyword", "General", 1.5, "1.5"},
    {"GeneralKeywordNegative", "[$-409]General", -2, "-2"},
    {"GeneralWithText", "General\" pcs\"", 3, "3 pcs"},
    {"TextSectionShowsNumber", "@", 1.5, "1.5"},
    {"EmptyFormat", "", -1.5, "-1.50"},
    {"FifthSectionIgnored", "0;0;0;@;0.000", 1, "1"},
    {"DayMonthYear", "dd/mm/yyyy", kJan5At18, "05/01/2024"},
    {"MinutesBeforeSeconds", "mm:ss", 45296 + 15.0 / 1440, "15:00"},
    {"MinutesAfterHours", "hh:mm", 45296 + 75.0 / 1440, "01:15"},
    {"MonthAlone", "m", 45296 + 75.0 / 1440, "1"},
    {"NoonIsTwelvePm", "h:mm AM/PM", 0.5, "12:00 PM"},
    {"EveningPm", "h:mm AM/PM", 0.75, "6:00 PM"},
    {"MidnightIsTwelveAm", "hh:mm am/pm", 0, "12:00 am"},
    {"ShortMarker", "h a/p", 0.25, "6 a"},
    {"UpperCaseIsLiteral", "D", kJan5At18, "D"},
    {"DayNames", "ddd dddd", kJan5At18, "Fri Friday"},
    {"MonthNames", "mmm mmmm mmmmm", kJan5At18, "Jan January J"},
    {"TwoDigitYear", "yy", kJan5At18, "24"},
    {"CommaInDate", "mmmm d, yyyy", kJan5At18, "January 5, 2024"},
    {"PointInDate", "dd.mm.yyyy", kJan5At18, "05.01.2024"},
    {"FractionalSeconds", "ss.00", 0.5 / 86400, "00.50"},
    {"RoundedToTheSecond", "hh:mm:ss", 0.99999999, "00:00:00"},
    {"ElapsedHoursTruncatedBeforeMinutes", "[h]:mm", 1.99, "47:45"},
    {"ElapsedHoursAloneRounded", "[h]", 1.99, "48"},
    {"ElapsedMinutes", "[mm]:ss", 0.5, "720:00"},
    {"ElapsedSeconds", "[ss]", 0.01, "864"},
    {"MinuteAfterElapsedHours", "[hh]:mm:ss", kJan5At18, "1087122:00:00"},
    {"NegativeDateIsGeneral", "dd/mm/yyyy", -3, "-3"},
    {"NegativeSectionDate", "hh:mm;\"minus \"hh:mm", -0.25, "minus 06:00"},
};

// The plain TEST(Mask, ...) cases below do not use this fixture. The table cases run as
// Table/Mask, so a test filter for Mask.* selects just the plain ones.
class Mask : public testing::TestWithParam<MaskCase> {};

// The mask is rendered directly with the default locale, without NumberFormats, so a failure here
// points to TExcelMask rather than to the lookup of formats.
TEST_P(Mask, RendersTheValue) {
  const MaskCase& c = GetParam();
  TExcelMask mask;
  mask.setFormat(c.mask);
  EXPECT_EQ(mask.render(c.value, WorkbookLocale{}), c.text) << c.mask;
}

INSTANTIATE_TEST_SUITE_P(Table, Mask, testing::ValuesIn(kMasks), [](const auto& info) { return std::string(info.param.name); });

// Quoted letters and capitals such as D/M/Y are literals and make no date. "0.00;dd" is no date
// because its date letters stand in the second section, and "0 h" is none although it has an
// unquoted h. A 0 behind the seconds, as in "mm:ss.0", leaves the mask a date.
TEST(Mask, DateTimeIsDecidedByTheFirstSection) {
  const std::pair<const char*, bool> cases[] = {
      {"dd/mm/yyyy", true}, {"mm:ss", true},    {"[h]", true},     {"[$-409]h:mm AM/PM", true},
      {"0.00", false},      {"\"d\"0", false},  {"General", false}, {"0.00;dd", false},
      {"D/M/Y", false},     {"mm:ss.0", true},  {"0 h", false},    {"", false},
  };
  for (const auto& [text, date] : cases) {
    TExcelMask mask;
    mask.setFormat(text);
    EXPECT_EQ(mask.isDateTime(), date) << text;
  }
}

// setFormat has to check the length before it changes anything: after the refused text the mask
// must still render 2 as "2.0".
TEST(Mask, TextOf256CharactersIsRefusedAndTheFormatKept) {
  TExcelMask mask;
  mask.setFormat("0.0");
  try {
    mask.setFormat(std::string(256, '0'));
    // Reached only if setFormat did not throw. FAIL returns from the test, so the checks below are
    // skipped.
    FAIL() << "no error";
  } catch (const WorkbookError& e) {
    EXPECT_STREQ(e.what(), "Format string more than 255 characthers");
  }
  EXPECT_EQ(mask.render(2, WorkbookLocale{}), "2.0");
  // 255 characters are accepted, counted as characters rather than UTF-8 bytes.
  std::string text = "0";
  // Together with the leading 0 this makes 255 characters but 509 bytes, so a limit counted in
  // bytes would refuse it.
  for (int i = 0; i < 254; ++i) text += "\xC3\xA9";  // é
  EXPECT_NO_THROW(mask.setFormat(text));
}

// A locale with other separators and names: every separator comes from it.
TEST(Mask, SeparatorsAndNamesComeFromTheLocale) {
  // Fields not set here keep their defaults. Index 0 of the month names is January, and index 5 of
  // the day names is Friday, so the days start with Sunday.
  WorkbookLocale de;
  de.decimalSeparator = ",";
  de.thousandSeparator = ".";
  de.dateSeparator = ".";
  // Differs from the colon written in the masks, so "18-00" can only appear if the separator is
  // taken from the locale.
  de.timeSeparator = "-";
  de.longMonthNames[0] = "Januar";
  de.shortDayNames[5] = "Fr";
  // Used by built-in format 14, whose text is checked at the end of this test. The slashes are
  // themselves replaced by dateSeparator, which gives 05.01.2024.
  de.shortDateFormat = "dd/mm/yyyy";
  const std::pair<const char*, const char*> masks[] = {
      {"#,##0.00", "1.234,50"}, {"dd/mm/yyyy", "05.01.2024"}, {"hh:mm", "18-00"},
      {"ddd d mmmm", "Fr 5 Januar"}, {"0.0E+00", "1,2E+03"}, {"[h]:mm", "1087122-00"},
  };
  for (const auto& [text, shown] : masks) {
    TExcelMask mask;
    mask.setFormat(text);
    // The first character of the mask selects the value: '#' or '0' gets 1234.5, anything else the
    // date. A number mask that starts with another character would be rendered with the date
    // value.
    EXPECT_EQ(mask.render(text[0] == '#' || text[0] == '0' ? 1234.5 : kJan5At18, de), shown) << text;
  }
  NumberFormats formats(de);
  formats.addXF(0);
  formats.addXF(14);
  EXPECT_EQ(formats.FormatValue(0, 0.5), "0,5");
  EXPECT_EQ(formats.FormatValue(1, kJan5At18), "05.01.2024");
}

// FormatValue takes the position of the XF, not the format number: 0 is the XF that refers to
// record 164, 1 the one that refers to General.
TEST(NumberFormats, FormatRecordBecomesTheMaskOfItsNumber) {
  NumberFormats formats;
  formats.addFormat(164, "0.000");
  formats.addXF(164);
  formats.addXF(0);
  EXPECT_EQ(formats.FormatValue(0, 3.14159), "3.142");
  EXPECT_EQ(formats.FormatValue(1, 3.14159), "3.14159");
  EXPECT_FALSE(formats.IsDateFormat(0));
}

// Rewriting XF numbers to 50 + mask index made a real format number 50 and a mapped 164 the same.
TEST(NumberFormats, FormatNumberFiftyIsNotAMaskIndex) {
  // Record 164 comes first and would have mask index 0, thus 50 + 0 = 50, the very number of the
  // second record. The two XFs must keep different texts and different date flags.
  NumberFormats formats;
  formats.addFormat(164, "0.000");
  formats.addFormat(50, "yyyy-mm-dd");
  formats.addXF(164);
  formats.addXF(50);
  for (int sheet = 0; sheet < 2; ++sheet) {  // the same texts however often formats are looked up
    EXPECT_EQ(formats.FormatValue(0, kJan5At18), "45296.750");
    EXPECT_EQ(formats.FormatValue(1, kJan5At18), "2024-01-05");
    EXPECT_FALSE(formats.IsDateFormat(0));
    EXPECT_TRUE(formats.IsDateFormat(1));
  }
}

// For number 14 the built-in format would show 1/5/2024 and the second record 45296.8, so
// 2024-01-05 proves that the first record wins over both. The unknown number 60 falls back to the
// general text and is no date.
TEST(NumberFormats, FormatRecordOverridesTheBuiltInFormatAndTheFirstRecordCounts) {
  NumberFormats formats;
  formats.addFormat(14, "yyyy-mm-dd");
  formats.addFormat(14, "0.0");
  formats.addXF(14);
  formats.addXF(60);  // a number with neither a record nor a built-in format
  EXPECT_EQ(formats.FormatValue(0, kJan5At18), "2024-01-05");
  EXPECT_TRUE(formats.IsDateFormat(0));
  EXPECT_EQ(formats.FormatValue(1, 2.5), "2.5");
  EXPECT_FALSE(formats.IsDateFormat(1));
}

// Adding the formats in order from 0 makes each XF index equal to its format number. 45 and 46
// show times in the table above, yet IsDateFormat is expected to be false for them.
TEST(NumberFormats, BuiltInDateFormatsAre14To22) {
  NumberFormats formats;
  for (int f = 0; f < 50; ++f) formats.addXF(static_cast<std::uint16_t>(f));
  for (int f = 0; f < 50; ++f) EXPECT_EQ(formats.IsDateFormat(f), f >= 14 && f <= 22) << f;
}

// With one XF only index 0 is valid. 1 is the first index past the end, and -1 must be refused as
// well rather than converted to a large unsigned index.
TEST(NumberFormats, IndexOutsideTheXFTableIsAnError) {
  NumberFormats formats;
  formats.addXF(0);
  for (int index : {-1, 1, 1000}) {
    try {
      formats.FormatValue(index, 1);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining indexes are still
      // tried.
      ADD_FAILURE() << index;
    } catch (const WorkbookError& e) {
      EXPECT_STREQ(e.what(), "Format index out of range");
    }
    EXPECT_THROW(formats.IsDateFormat(index), WorkbookError);
  }
}

// Bit 0 of an RK value means divide by 100, and bit 1 means that the upper 30 bits are a signed
// integer. Otherwise those bits are the top of a double whose remaining bits are zero. 0x3FF00001
// has bit 0 set: without it the value is 1.0, so the result is 0.01. 0x80000002 has bit 1 set, and
// the shift by two must keep the sign to give -536870912.
TEST(CellValues, DecodeRK) {
  const std::pair<std::uint32_t, double> cases[] = {
      {0x3FF00000u, 1.0},                                        // the float 1.0
      {0x3FF00001u, 0.01},                                       // 1.0 / 100
      {0xC0590000u, -100.0},                                     // the float -100
      {(123u << 2) | 2u, 123.0},                                 // integer
      {(static_cast<std::uint32_t>(-5) << 2) | 2u, -5.0},        // negative integer
      {(12345u << 2) | 3u, 123.45},                              // integer / 100
      {0x7FFFFFFEu, 536870911.0},                                // largest 30-bit integer
      {0x80000002u, -536870912.0},                               // smallest
      {0u, 0.0},
  };
  // EXPECT_DOUBLE_EQ tolerates a few units in the last place, which leaves room for the rounding
  // of the division by 100.
  for (const auto& [rk, value] : cases) EXPECT_DOUBLE_EQ(DecodeRK(rk), value) << std::hex << rk;
}

TEST(CellValues, ErrorTexts) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "#NULL!"}, {7, "#DIV/0!"}, {15, "#VALUE!"}, {23, "#REF!"}, {29, "#NAME?"},
      {36, "#NUM!"}, {42, "#N/A"},   {1, "#???"},     {255, "#???"},
  };
  // The cast prints the code as a number, since a std::uint8_t would be streamed as a character.
  for (const auto& [code, text] : cases) EXPECT_EQ(errorText(code), text) << int(code);
}

}  // namespace
}  // namespace kv
