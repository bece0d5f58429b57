// Raw data, semimatrix and label readers: values, positions in the error messages, bounds.
#include <gtest/gtest.h>

#include "input_files.h"

namespace kv::frontend {
namespace {

// Mixed line ends, a sign, an exponent and a bare fraction are read together. The counts line
// gives 2 rows and 3 columns from its first two numbers; its remaining words, and the line after
// the last value, are ignored.
TEST(RawData, ReadsTitleCountsAndValuesRowByRow) {
  const RawDataFile f = parseRawData("Six values\r\n  2 3 4 5 extra\r\n1 2.5 -3\n4e1 +5 .5\ntrailing words\n");
  EXPECT_EQ(f.title, "Six values");
  ASSERT_EQ(f.values.rows(), 2);
  ASSERT_EQ(f.values.columns(), 3);
  EXPECT_EQ(f.values.at(1, 2), 2.5);
  EXPECT_EQ(f.values.at(1, 3), -3.0);
  EXPECT_EQ(f.values.at(2, 1), 40.0);
  EXPECT_EQ(f.values.at(2, 2), 5.0);
  EXPECT_EQ(f.values.at(2, 3), 0.5);
}

struct BadCase {
  const char* name;
  const char* text;
  const char* message;
};

// An empty fixture whose parameter carries the input text and the exact message expected for it.
class RawDataErrors : public testing::TestWithParam<BadCase> {};

TEST_P(RawDataErrors, NameTheFirstBadPosition) {
  try {
    parseRawData(GetParam().text);
    // Reached only when the parser accepts bad text; without it such a case would pass unnoticed.
    FAIL() << "accepted";
  } catch (const InputFileError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// Bad counts give the message without a position, bad values add the row and column counted from
// 1. With 2 rows of 4 columns, "x" is the seventh value, hence Row 2 Col 3.
const BadCase kRawDataCases[] = {
    {"ThirdValueOfSecondRowNotANumber", "t\n2 4\n1 2 3 4\n5 6 x 8\n", "Error in input file! Row 2 Col 3"},
    {"EndsEarly", "t\n3 4\n1 2 3 4\n5 6\n", "Error in input file! Row 2 Col 3"},
    {"EndsAfterCounts", "t\n3 4\n", "Error in input file! Row 1 Col 1"},
    {"NanIsNoNumber", "t\n1 2\n1 nan\n", "Error in input file! Row 1 Col 2"},
    {"CommaIsNoDecimalPoint", "t\n1 2\n1,5 2\n", "Error in input file! Row 1 Col 1"},
    {"CountsMissing", "title only\n", "Error in input file!"},
    {"CountNotAnInteger", "t\n2.0 3\n1 2 3 4 5 6\n", "Error in input file!"},
    {"ZeroRows", "t\n0 3\n", "Error in input file!"},
    {"NegativeColumns", "t\n2 -3\n", "Error in input file!"},
    {"CountBeyond32Bits", "t\n99999999999 2\n", "Error in input file!"},
    // Two billion values promised by a tiny file: the reader must fail at the end of the text,
    // not try to allocate them.
    {"HugeCountsTinyFile", "t\n2000000000 1\n1 2\n", "Error in input file! Row 3 Col 1"},
    {"EmptyFile", "", "Error in input file!"},
};
// The generator turns each case name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RawDataErrors, testing::ValuesIn(kRawDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SemiMatrix, ReadsTheLowerTriangleAndAnswersSymmetrically) {
  // Row i holds i values up to the diagonal, so 3 sites need 1 + 2 + 3 = 6 values.
  const SemiMatrixFile f = parseSemiMatrix("Three sites\n3\n9\n1.5 8\n2 3.25 7\n");
  EXPECT_EQ(f.title, "Three sites");
  ASSERT_EQ(f.values.size(), 3);
  EXPECT_EQ(f.values.at(2, 1), 1.5);
  EXPECT_EQ(f.values.at(1, 2), 1.5);
  EXPECT_EQ(f.values.at(3, 2), 3.25);
  EXPECT_EQ(f.values.at(2, 3), 3.25);
  EXPECT_EQ(f.values.at(3, 3), 7.0);
}

class SemiMatrixErrors : public testing::TestWithParam<BadCase> {};

TEST_P(SemiMatrixErrors, NameTheValuePosition) {
  try {
    parseSemiMatrix(GetParam().text);
    FAIL() << "accepted";
  } catch (const InputFileError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// Positions run on through the triangle: row 1 holds value 1, row 2 values 2 and 3, row 3 values 4
// to 6. The "?" is therefore value 5.
const BadCase kSemiCases[] = {
    {"FifthValueBad", "t\n3\n0\n1 0\n2 ? 0\n", "Error in input file! Value 5"},
    {"EndsEarly", "t\n3\n0\n1 0\n", "Error in input file! Value 4"},
    {"CountMissing", "t\n", "Error in input file!"},
    {"CountZero", "t\n0\n", "Error in input file!"},
    {"HugeCountTinyFile", "t\n2000000000\n1 2 3\n", "Error in input file! Value 4"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SemiMatrixErrors, testing::ValuesIn(kSemiCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Labels, MoreLabelsThanNeededAreAcceptedAndTakenWhole) {
  const LabelFile f = parseLabels("10 labels\r\nsite one\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\n", 8);
  // The count stays as announced, while the list stops at the 8 labels asked for.
  EXPECT_EQ(f.count, 10);
  ASSERT_EQ(f.labels.size(), 8u);
  EXPECT_EQ(f.labels[0], "site one");
  EXPECT_EQ(f.labels[7], "H");
}

TEST(Labels, TooFewAnnouncedOrPresentAreRefused) {
  // The inner handler checks the text and rethrows, so that EXPECT_THROW still sees the exception
  // and its type.
  EXPECT_THROW(
      {
        try {
          parseLabels("7\nA\nB\nC\nD\nE\nF\nG\n", 8);
        } catch (const InputFileError& e) {
          EXPECT_STREQ(e.what(), "  Too few labels in file  ");
          throw;
        }
      },
      InputFileError);
  // The count promises enough but the file holds only three label lines.
  EXPECT_THROW(parseLabels("8\nA\nB\nC\n", 8), InputFileError);
  EXPECT_THROW(parseLabels("eight\nA\n", 1), InputFileError);
}

// A file that cannot be opened raises the same type as malformed content, so one handler serves
// both.
TEST(Files, MissingFileIsAnInputError) {
  EXPECT_THROW(readRawDataFile("/nonexistent/folder/x.dat"), InputFileError);
}

}  // namespace
}  // namespace kv::frontend
