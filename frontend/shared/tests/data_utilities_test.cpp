// Resampling from a scripted random source, and the data, full matrix and semimatrix files of the
// data utilities. The expected texts and matrices are worked out by hand.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "data_file_text.h"
#include "input_files.h"
#include "resampling.h"

namespace kv::frontend {
namespace {

// Plays a list of draws and records the range of each.
struct ScriptedDraws {
  std::deque<std::int32_t> draws;
  std::vector<std::int32_t> ranges;
  RandomIndex source() {
    return [this](std::int32_t k) {
      ranges.push_back(k);
      if (draws.empty()) throw std::runtime_error("more draws than scripted");
      const std::int32_t b = draws.front();
      draws.pop_front();
      return b;
    };
  }
};

std::vector<double> values(const DataMatrix& m) {
  std::vector<double> v;
  for (std::int32_t i = 1; i <= m.rows(); ++i) {
    for (std::int32_t j = 1; j <= m.columns(); ++j) v.push_back(m.at(i, j));
  }
  return v;
}

const DataMatrix kThreeByTwo(3, 2, {1, 2, 3, 4, 5, 6});

struct ResampleCase {
  const char* name;
  Resampling kind;
  std::vector<std::int32_t> draws;
  std::vector<std::int32_t> ranges;  // the k of each draw, in order
  std::vector<double> result;        // row by row, 3 x 2
};

class Resample : public testing::TestWithParam<ResampleCase> {};

TEST_P(Resample, ScriptedDrawsGiveTheHandWorkedDataSet) {
  const ResampleCase& c = GetParam();
  ScriptedDraws s{{c.draws.begin(), c.draws.end()}, {}};
  const DataMatrix out = resampledDataSet(kThreeByTwo, c.kind, s.source());
  EXPECT_EQ(out.rows(), 3);
  EXPECT_EQ(out.columns(), 2);
  EXPECT_EQ(values(out), c.result);
  EXPECT_EQ(s.ranges, c.ranges);
  EXPECT_TRUE(s.draws.empty());
}

const ResampleCase kResampleCases[] = {
    // Vector 1..6: a=6 b=2 -> 1 6 3 4 5 2; a=4 b=1 -> 4 6 3 1 5 2; a=2 b=1 -> 6 4 3 1 5 2.
    {"Randomize", Resampling::Randomize, {2, 5, 1, 3, 1, 1}, {6, 5, 4, 3, 2, 1}, {6, 4, 3, 1, 5, 2}},
    {"RowBootstrap", Resampling::RowBootstrap, {3, 3, 1}, {3, 3, 3}, {5, 6, 5, 6, 1, 2}},
    {"ColumnBootstrap", Resampling::ColumnBootstrap, {2, 2}, {2, 2}, {2, 2, 4, 4, 6, 6}},
    // Row 1: a=2 b=1 swaps; row 2: a=2 b=2 keeps; row 3: a=2 b=1 swaps.
    {"PermuteRows", Resampling::PermuteRows, {1, 1, 2, 1, 1, 1}, {2, 1, 2, 1, 2, 1}, {2, 1, 3, 4, 6, 5}},
    // Column 1 (1 3 5): a=3 b=1 -> 5 3 1. Column 2 (2 4 6): a=3 b=2 -> 2 6 4; a=2 b=1 -> 6 2 4.
    {"PermuteColumns", Resampling::PermuteColumns, {1, 2, 1, 2, 1, 1}, {3, 2, 1, 3, 2, 1}, {5, 6, 3, 2, 1, 4}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Resample, testing::ValuesIn(kResampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomSample, RowsAreDistinctInTheOrderDrawn) {
  ScriptedDraws s{{3, 3, 1}, {}};
  const DataMatrix out = rowSample(kThreeByTwo, 2, s.source());
  EXPECT_EQ(out.rows(), 2);
  EXPECT_EQ(values(out), (std::vector<double>{5, 6, 1, 2}));
  EXPECT_EQ(s.ranges, (std::vector<std::int32_t>{3, 3, 3}));
}

TEST(RandomSample, ColumnsAreDistinctInColumnOrder) {
  const DataMatrix x(2, 3, {1, 2, 3, 4, 5, 6});
  ScriptedDraws s{{3, 3, 1}, {}};
  const DataMatrix out = columnSample(x, 2, s.source());
  EXPECT_EQ(out.columns(), 2);
  EXPECT_EQ(values(out), (std::vector<double>{1, 3, 4, 6}));
}

TEST(RandomSample, GeneratorDrawsStayInRange) {
  std::mt19937 generator(7);
  const RandomIndex draw = generatorIndex(generator);
  for (int k = 1; k <= 5; ++k) {
    for (int t = 0; t < 50; ++t) {
      const std::int32_t b = draw(k);
      EXPECT_GE(b, 1);
      EXPECT_LE(b, k);
    }
  }
}

TEST(DataFileText, OneDataSetOfTheRandomizeCommand) {
  const DataMatrix m(3, 2, {6, 4, 3, 1, 5, -2.25});
  EXPECT_EQ(dataFileText(numberedTitle(1, " Randomized data set from Meadow"), m),
            "         1 Randomized data set from Meadow\r\n"
            "         3         2\r\n"
            "        6.0000\r\n"
            "        4.0000\r\n"
            "        3.0000\r\n"
            "        1.0000\r\n"
            "        5.0000\r\n"
            "       -2.2500\r\n");
}

TEST(DataFileText, WideValuesKeepABlankBeforeThem) {
  const DataMatrix m(1, 1, {-123456789012.5});
  EXPECT_EQ(dataFileText("T", m), "T\r\n         1         1\r\n -123456789012.5000\r\n");
}

const SemiMatrix kThree(3, {0, 1.5, 0, 2, -0.25, 0});  // d21 = 1.5, d31 = 2, d32 = -0.25

TEST(FullMatrix, ExportWritesBothTrianglesRowByRow) {
  EXPECT_EQ(fullMatrixText("Sites", kThree),
            " Full matrix from Sites\r\n"
            "         3         3\r\n"
            "        0.0000\r\n        1.5000\r\n        2.0000\r\n"
            "        1.5000\r\n        0.0000\r\n       -0.2500\r\n"
            "        2.0000\r\n       -0.2500\r\n        0.0000\r\n");
}

TEST(FullMatrix, ExportedFileConvertsBack) {
  const FullMatrixFile back = parseFullMatrix(fullMatrixText("Sites", kThree));
  EXPECT_EQ(back.title, " Full matrix from Sites");
  EXPECT_EQ(semimatrixText(back.title, back.values),
            " Semimatrix from  Full matrix from Sites\r\n"
            "         3\r\n"
            "        0.0000\r\n"
            "        1.5000\r\n        0.0000\r\n"
            "        2.0000\r\n       -0.2500\r\n        0.0000\r\n");
}

// (1, 2) is 5 and (2, 1) is 7: the value below the diagonal is read later and kept. The rest of
// the count line is skipped; values may run across lines.
TEST(FullMatrix, AsymmetricMatrixKeepsTheLowerValue) {
  const FullMatrixFile f = parseFullMatrix("Asym\n2 2 any words\n0 5 7\n0.5");
  EXPECT_EQ(f.values.size(), 2);
  EXPECT_EQ(f.values.at(1, 2), 7);
  EXPECT_EQ(f.values.at(2, 2), 0.5);
  EXPECT_EQ(semimatrixText(f.title, f.values),
            " Semimatrix from Asym\r\n         2\r\n        0.0000\r\n        7.0000\r\n        0.5000\r\n");
}

struct BadFile {
  const char* name;
  const char* text;
  const char* message;
};

class FullMatrixErrors : public testing::TestWithParam<BadFile> {};

TEST_P(FullMatrixErrors, NamesTheFault) {
  try {
    parseFullMatrix(GetParam().text);
    FAIL() << "accepted";
  } catch (const InputFileError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

const BadFile kBadFullMatrices[] = {
    {"NoCount", "Title\n", "Error in input file!"},
    {"CountNotANumber", "Title\nthree\n1 2 3\n", "Error in input file!"},
    {"ZeroCount", "Title\n0\n", "Error in input file!"},
    {"NegativeCount", "Title\n-2\n1 2 3 4\n", "Error in input file!"},
    {"BadValue", "Title\n2\n0 1\nx 0\n", "Error in input file! Row 2 Col 1"},
    {"TooFewValues", "Title\n2\n0 1\n1\n", "Error in input file! Row 2 Col 2"},
    // A count far beyond the file fails at its first missing value, not at an allocation.
    {"CountBeyondTheFile", "Title\n2000000000\n1 2\n", "Error in input file! Row 1 Col 3"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FullMatrixErrors, testing::ValuesIn(kBadFullMatrices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::frontend
