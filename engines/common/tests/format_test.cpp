// Formatted and list-directed writing: the engines' layouts with hand-worked records.
#include "format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine_error.h"

namespace kv {
namespace {

using Records = std::vector<std::string>;

// One layout, the items written through it and the records that must come out. The layout may
// start with a statement label, as in "22(8F10.3)", which leaves no trace in the records.
struct LayoutCase {
  const char* name;
  const char* layout;
  // The C++ type of an item matters: integers go to I, floats and doubles to F, E and D, texts to
  // A. A float keeps its own binary value, so 0.1f shows as 0.100000001490116 in F25.15.
  std::vector<FormatItem> items;
  // One string per record, without a line end. An empty string is a record with nothing in it,
  // which differs from no record: "(8F10.3)" without items still gives one.
  Records expected;
};

const float kInf = std::numeric_limits<float>::infinity();

// Expected records worked out by hand from the descriptor rules (field widths counted column by
// column; tie and widening cases from the exact binary value of the item).
const LayoutCase kLayoutCases[] = {
    {"EightFixedFieldsOneRecord",
     "22(8F10.3)",
     {1.0f, -2.5f, 0.0625f, -0.0625f, -0.0004f, 1234.5, 0.125f, 1.0e6},
     // 0.0625 is an exact tie at three decimals and goes away from zero; -0.0004 rounds to a zero
     // without sign; 1000000.000 needs 11 columns and follows one blank.
     {"     1.000    -2.500     0.063    -0.063     0.000  1234.500     0.125 1000000.000"}},
    {"NineItemsRevertToStart",
     "(8F10.3)",
     {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
     {"     1.000     2.000     3.000     4.000     5.000     6.000     7.000     8.000",
      "     9.000"}},
    {"NoItemsEmptyRecord", "(8F10.3)", {}, {""}},
    {"RowThenReversionToLastGroup",
     "5(2X,'ROW',I3/(5F12.5))",
     {1, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, -7.0f},
     {"  ROW  1", "     1.00000     2.00000     3.00000     4.00000     5.00000",
      "     6.00000    -7.00000"}},
    {"RowExactlyFilled",
     "5(2X,'ROW',I3/(5F12.5))",
     {12, 0.5, 0.25, 0.125, 0.0625, 0.03125},
     {"  ROW 12", "     0.50000     0.25000     0.12500     0.06250     0.03125"}},
    {"RowWithoutValuesEndsAfterSlash", "5(2X,'ROW',I3/(5F12.5))", {3}, {"  ROW  3", ""}},
    {"ThreeEmptyLines", "115(//)", {}, {"", "", ""}},
    {"CharacterGridFewerItems", "111(1X,125A1)", {"+", "-", "*"}, {" +-*"}},
    {"CharacterGridNoItemsLoneSkipIsEmpty", "111(1X,125A1)", {}, {""}},
    {"AbnormalTerminationCommaAfterSlash",
     "801(//,5X'ABNORMAL TERMINATION'//)",
     {},
     {"", "", "     ABNORMAL TERMINATION", "", ""}},
    {"AbnormalTerminationWithAdvice",
     "801(//5X,'ABNORMAL TERMINATION'/  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS')",
     {},
     {"", "", "     ABNORMAL TERMINATION", "     RUN THE PROGRAM WITHOUT TIE-BREAKS"}},
    {"AbnormalTerminationNoCommaBeforeText",
     "801(//,5X'ABNORMAL TERMINATION'//  5X,'RUN THE PROGRAM WITHOUT TIE BREAKS'//)",
     {},
     {"", "", "     ABNORMAL TERMINATION", "", "     RUN THE PROGRAM WITHOUT TIE BREAKS", "", ""}},
    {"CountedTextAndWidenedFloat",
     "2(1H+,'CURRENT V.=',F25.15)",
     {0.1f},
     // The float nearest 0.1 is 0.100000001490116119384765625.
     {"+CURRENT V.=        0.100000001490116"}},
    {"EigenanalysisThreshold",
     "1(/' EIGENANALYSIS UNDERWAY'//' THRESHOLD =',F25.15/)",
     {1.0e-6},
     {"", " EIGENANALYSIS UNDERWAY", "", " THRESHOLD =        0.000001000000000", ""}},
    {"DendrogramLevels",
     "7(/3X,'Min. level= ',E10.4/        3X,'Max. level= ',E10.4//)",
     {0.5f, 1.0005},
     // The double 1.0005 is 1.000499999999999989...: four digits give 0.1000, not 0.1001.
     {"", "   Min. level= 0.5000E+00", "   Max. level= 0.1000E+01", "", ""}},
    {"DendrogramHeading", "3(//3X,'DENDROGRAM OF OBJECTS'/)", {}, {"", "", "   DENDROGRAM OF OBJECTS", ""}},
    {"ScaleLineWithoutLabels", "4(7X,120A1)", {"I", "I", "I"}, {"       III"}},
    {"ObjectLineWithoutLabels", "5(I6,1X,120A1)", {42, "-", "-", "+"}, {"    42 --+"}},
    {"ObjectLineWithLabels", "555(1X,A8,1X,120A1)", {"ALNUS   ", "*", "-"}, {" ALNUS    *-"}},
    {"LabelledScaleLine", "554(10X,120A1)", {"I"}, {"          I"}},
    {"OverlapListLine",
     "801(I9,5F15.5)",
     {3, 1.25f, -0.5f},
     {"        3        1.25000       -0.50000"}},
    {"PlotHeaderBlock",
     "110(////3X,'HORIZONTAL AXIS IS DIMENSION',I3/ 3X,'VERTICAL AXIS IS DIMENSION',I5/3X///10X,"
     "'HORIZONTAL AXIS'//3X,'MINIMUM VALUE=',F15.5/3X,'MAXIMUM VALUE=',F15.5/3X,   'SCALING UNIT "
     "=',F15.5/3X,'ONE TICK=',F9.3///10X,'VERTICAL AXIS'//3X,'MINIMUM VALUE=',F15.5/3X,'MAXIMUM "
     "VALUE=',F15.5/3X,'SCALING UNIT =',F15.5/3X,'ONE TICK=',F9.3//3X,  'OVERLAPPING POINTS (NOT "
     "PLOTTED)'//3X,'ID.NUMBER',8X,   'COORDINATES'/)",
     {1, 2, -1.5f, 2.25f, 0.0625f, 0.5f, -3.0f, 4.0f, 0.125f, 1.0f},
     {"", "", "", "", "   HORIZONTAL AXIS IS DIMENSION  1", "   VERTICAL AXIS IS DIMENSION    2", "",
      "", "", "          HORIZONTAL AXIS", "", "   MINIMUM VALUE=       -1.50000",
      "   MAXIMUM VALUE=        2.25000", "   SCALING UNIT =        0.06250", "   ONE TICK=    0.500",
      "", "", "          VERTICAL AXIS", "", "   MINIMUM VALUE=       -3.00000",
      "   MAXIMUM VALUE=        4.00000", "   SCALING UNIT =        0.12500", "   ONE TICK=    1.000",
      "", "   OVERLAPPING POINTS (NOT PLOTTED)", "", "   ID.NUMBER        COORDINATES", ""}},
    {"SemimatrixRowsTenColumnsFourDecimals",
     "(10F8.4)",
     {1.0 / 3.0, 1000.0, -0.00005, 0.00015},
     // 1000.0000 needs 9 columns; the double -0.00005 lies just beyond -0.00005 and rounds to
     // -0.0001, the double 0.00015 just below 0.00015 and rounds to 0.0001.
     {"  0.3333 1000.0000 -0.0001  0.0001"}},
    {"TitleRead", "9983(a)", {"hello world"}, {"hello world"}},
    {"TrailingBlankAfterList", "(A) ", {"x"}, {"x"}},
    {"TextFieldsCutAndRightAligned", "(A3,A5)", {"abcdef", "ab"}, {"abc   ab"}},
    {"DoubledApostrophe", "('it''s',I2)", {7}, {"it's 7"}},
    {"CountedTextKeepsBlanks", "(3H  x,I2)", {5}, {"  x 5"}},
    {"LowerCaseDescriptors", "(2x,'Ab',i3,f6.2)", {5, 2.5}, {"  Ab  5  2.50"}},
    {"NestedGroupRepeat", "(2(I2,1X,'a'),I2)", {1, 2, 3}, {" 1 a 2 a 3"}},
    {"ReversionKeepsDescriptorsAfterGroup",
     "(I2,2(I3),I4)",
     {1, 2, 3, 4, 5, 6, 7},
     {" 1  2  3   4", "  5  6   7"}},
    {"RepeatedSlash", "(I1,3/I1)", {1, 2}, {"1", "", "", "2"}},
    {"TextAfterLastItemStillWritten", "(I3,' apples',I3,' pears')", {5}, {"  5 apples"}},
    {"SkipBeforeTextWritten", "(I1,4X,'end')", {1}, {"1    end"}},
    {"DoubleExponentLetter", "(1X,D12.5)", {-1234.5678}, {" -0.12346D+04"}},
    {"ExponentTieAwayFromZero", "(E10.2,E10.2)", {0.125, -0.125}, {"  0.13E+00 -0.13E+00"}},
    {"ExponentCarryRaisesExponent", "(E12.3)", {9.9996}, {"   0.100E+02"}},
    {"ExponentZeroAndSmall", "(2E12.4)", {0.0, -2.5e-10}, {"  0.0000E+00 -0.2500E-09"}},
    {"ExponentOptionalZeroDroppedThenOverflowAfterNumber",
     "(2E10.4)",
     {-0.5, -0.5},
     {"-.5000E+00 -0.5000E+00"}},
    {"ExponentThreeDigits", "(E12.4)", {1.0e100}, {" 0.1000E+101"}},
    {"IntegerOverflowAfterBlank", "(2I3)", {1000, -5}, {" 1000 -5"}},
    {"IntegersNeverTouch", "(2I3)", {100, std::int64_t{200}}, {"100 200"}},
    {"FixedFillingFieldAfterNumberGetsBlank",
     "(2F10.3)",
     {123456.789, -12345.678},
     {"123456.789 -12345.678"}},
    {"FixedFillingFieldAfterTextStays", "('x=',F5.3)", {1.5}, {"x=1.500"}},
    {"FixedOptionalZeroDropped", "(F4.3)", {0.5}, {".500"}},
    {"FixedHugeValue", "(F8.2)", {1.0e20}, {" 100000000000000000000.00"}},
    {"FixedNoDecimals", "(F5.0,F5.0)", {2.5, -0.4}, {"   3.   0."}},
    {"InfinityAndNaN",
     "(3F10.3)",
     {kInf, -kInf, std::numeric_limits<double>::quiet_NaN()},
     {"  Infinity -Infinity       NaN"}},
    {"InfinityTooWide", "(F5.1,E8.2)", {kInf, -kInf}, {" Infinity -Infinity"}},
    {"EmptyParentheses", "()", {}, {""}},
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, WritesHandWorkedRecords) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(formatRecords(Layout::parse(c.layout), c.items), c.expected) << c.layout;
}

// The row's name becomes part of the test's name, so a new row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTable, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// This layout has no inner group, so the item left over after a full line goes back to the start
// of the list, and the 1X is applied again before it.
TEST(Layout, CharacterGridRevertsAfterFullLine) {
  // One item more than the 125 that a line holds.
  std::vector<FormatItem> items(126, std::string_view("x"));
  // A different letter shows that it is the last item, and not a repeated one, that reaches the
  // second record.
  items.back() = std::string_view("y");
  const Records r = formatRecords(Layout::parse("111(1X,125A1)"), items);
  // Must stop on a wrong count, because r[1] is read below.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], " " + std::string(125, 'x'));
  EXPECT_EQ(r[1], " y");
}

// Writing must leave nothing behind in the parsed layout: the second call starts at the first
// descriptor again and gives only its own record.
TEST(Layout, ParsedLayoutIsReusable) {
  const Layout layout = Layout::parse("(I3)");
  EXPECT_EQ(formatRecords(layout, std::vector<FormatItem>{1}), Records{"  1"});
  EXPECT_EQ(formatRecords(layout, std::vector<FormatItem>{2}), Records{"  2"});
  // Compares addresses, not contents: asking twice for the same text must give the very same
  // parsed object.
  EXPECT_EQ(Layout::cached("(I3)").get(), Layout::cached("(I3)").get());
}

// One sink collects over several calls, whether the layout comes as text or already parsed. The
// slash makes two records out of the first call, so two calls give three records, in the order
// written.
TEST(Layout, SinkReceivesEachRecord) {
  StringSink sink;
  writeFormatted(sink, "(I2/I2)", {1, 2});
  writeFormatted(sink, Layout::parse("(A)"), {"z"});
  EXPECT_EQ(sink.records, (Records{" 1", " 2", "z"}));
}

struct BadLayout {
  const char* name;
  // Also the text looked for in the error message, character by character.
  const char* layout;
};

// Each row lies close to something that is accepted. A comma may be left out after 5X or around a
// slash, but not between I3 and F10.3; blanks may follow the closing parenthesis, but not other
// text; a group may be repeated, a quoted text may not; F5.0 is valid, F10 without its decimals is
// not.
const BadLayout kBadLayouts[] = {
    {"MissingClose", "(8F10.3"},      {"MissingOpen", "8F10.3)"},
    {"NoDecimals", "(F10)"},          {"MissingComma", "(I3F10.3)"},
    {"BlankHidesComma", "(F10.3 5X)"},  // read as F10.35 followed by X
    {"UnterminatedText", "('abc)"},   {"UnknownDescriptor", "(Q3)"},
    {"ZeroRepeat", "(0I3)"},          {"ShortCountedText", "(5Habc)"},
    {"ZeroWidth", "(A0)"},            {"ExponentWithoutDigits", "(E10.0)"},
    {"TextAfterList", "(I3) x"},      {"RepeatedText", "(2'ab')"},
    {"HugeWidth", "(I99999999999)"},
};

class BadLayoutTable : public ::testing::TestWithParam<BadLayout> {};

// The mistake must show up while parsing, before there are any items.
TEST_P(BadLayoutTable, IsRejectedWithTheLayoutInTheMessage) {
  try {
    // The result is dropped, since only the exception counts. An exception of another type is not
    // caught below and fails the test too.
    Layout::parse(GetParam().layout);
    FAIL() << "accepted " << GetParam().layout;
  } catch (const EngineError& e) {
    // Looks only for the layout inside the message, so the rest of the wording can change without
    // touching this table.
    EXPECT_NE(std::string(e.what()).find(GetParam().layout), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BadLayoutTable, ::testing::ValuesIn(kBadLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The layouts are valid here, so the error comes from pairing an item with its descriptor. Nothing
// is converted, not even an integer for F10.3: a caller has to pass 1.0, not 1.
TEST(Layout, ItemOfWrongKindThrows) {
  EXPECT_THROW(formatRecords("(I3)", {1.5}), EngineError);
  EXPECT_THROW(formatRecords("(F10.3)", {1}), EngineError);
  EXPECT_THROW(formatRecords("(E10.3)", {"x"}), EngineError);
  EXPECT_THROW(formatRecords("(A)", {1}), EngineError);
}

// Items left over need a descriptor that takes them in the part that is repeated, not just
// somewhere in the layout.
TEST(Layout, ItemsWithNothingToRepeatThrowBeforeWriting) {
  // Without the check these would loop for ever writing empty records.
  StringSink sink;
  // No descriptor here takes an item at all.
  EXPECT_THROW(writeFormatted(sink, "(//)", {1}), EngineError);
  // I3 takes the 1, but the repeat goes back to the last group, (/), which can never take the 2.
  EXPECT_THROW(writeFormatted(sink, "(I3,(/))", {1, 2}), EngineError);
  // Not even the record for the 1 may have been written: the check comes before any output.
  EXPECT_TRUE(sink.records.empty());
  // The same layout is valid with one item, as nothing has to be repeated; the slash ends "  1"
  // and leaves an empty record after it.
  EXPECT_EQ(formatRecords("(I3,(/))", {1}), (Records{"  1", ""}));
}

// Items written without a layout, always as one record. The record starts with a blank, numbers
// are set apart by one blank and neighbouring texts by none, so {"n=", 5, 6} gives " n= 5 6".
struct ListCase {
  const char* name;
  std::vector<FormatItem> items;
  const char* expected;
};

// Numbers take the fewest digits that identify them in their own type: 0.1f gives 0.1, where the
// same value widened to double would need many more. Negative zero loses its sign.
const ListCase kListCases[] = {
    {"Empty", {}, ""},
    {"Integers", {3, std::int64_t{-12}, 0}, " 3 -12 0"},
    {"FloatShortest", {0.1f, 1.0e20f, -2.5f}, " 0.1 1e+20 -2.5"},
    {"DoubleShortest", {0.1, 1.0 / 3.0}, " 0.1 0.3333333333333333"},
    {"NegativeZeroWithoutSign", {-0.0f}, " 0"},
    {"TextsRunTogether", {"Matrix from ", "TITLE"}, " Matrix from TITLE"},
    {"TextThenNumbers", {"n=", 5, 6}, " n= 5 6"},
    {"NonFinite", {kInf, -kInf, std::numeric_limits<float>::quiet_NaN()}, " Infinity -Infinity NaN"},
};

class ListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTable, WritesRecord) {
  EXPECT_EQ(listDirectedRecord(GetParam().items), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ListDirected, ListTable, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty list still writes a record, an empty one without the leading blank, so a caller can use
// it for a blank line.
TEST(ListDirected, SinkGetsOneRecord) {
  StringSink sink;
  writeListDirected(sink, {});
  writeListDirected(sink, {7});
  EXPECT_EQ(sink.records, (Records{"", " 7"}));
}

}  // namespace
}  // namespace kv
