// Tests of the score-file and eigenvalue-file writers: record layout and free-format read-back.
#include "score_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "eigenvalue_file.h"

namespace {

struct Lines : kv::RecordSink {
  void writeRecord(std::string_view line) override { records.emplace_back(line); }
  std::vector<std::string> records;
};

// The numbers of records [from, end) read in free format, as the front-end's readers take them.
std::vector<double> freeFormat(const std::vector<std::string>& records, std::size_t from) {
  std::vector<double> values;
  for (std::size_t i = from; i < records.size(); ++i) {
    std::istringstream in(records[i]);
    double v;
    while (in >> v) values.push_back(v);
    EXPECT_TRUE(in.eof()) << "record " << i + 1 << " holds something that is not a number: " << records[i];
  }
  return values;
}

TEST(ScoreFileHeader, TitleIsPaddedOrCutToOneHundredCharacters) {
  Lines out;
  kv::writeScoreHeader(out, " Scores from ", "Meadow survey");
  kv::writeScoreHeader(out, " Scores from ", std::string(130, 'x'));
  kv::writeScoreHeader(out, "BISTELO OBJECT SCORES FROM ", "t", kv::ScoreHeaderStyle::ListDirected);
  ASSERT_EQ(out.records.size(), 3u);
  EXPECT_EQ(out.records[0], " Scores from Meadow survey" + std::string(87, ' '));
  EXPECT_EQ(out.records[0].size(), 113u);
  EXPECT_EQ(out.records[1], " Scores from " + std::string(100, 'x'));
  // A list-directed text record begins with its own blank: 127 characters of text after it.
  EXPECT_EQ(out.records[2], " BISTELO OBJECT SCORES FROM t" + std::string(99, ' '));
}

TEST(ScoreFileCounts, RowsAndValuesFirstThenExtraIntegers) {
  Lines out;
  const std::int32_t two[] = {12, 3};
  const std::int32_t groups[] = {30, 2, 3, 10, 10, 10};
  kv::writeScoreCounts(out, two);
  kv::writeScoreCounts(out, groups);
  EXPECT_EQ(out.records, (std::vector<std::string>{" 12 3", " 30 2 3 10 10 10"}));
}

// An objects-by-axes matrix (object i on axis k at k * ld + i) with ld larger than the objects,
// so that a mix-up of the two indices or of the leading dimension shows.
TEST(ScoreFileRows, RowsComeFromColumnMajorMatrixEightFieldsALine) {
  const std::int32_t n = 3, p = 10;
  const std::int64_t ld = 5;
  std::vector<float> m(static_cast<std::size_t>(ld * p), 999.0f);
  for (std::int32_t k = 0; k < p; ++k)
    for (std::int32_t i = 0; i < n; ++i) m[static_cast<std::size_t>(k * ld + i)] = (i + 1) + 0.01f * (k + 1);
  Lines out;
  kv::writeScoreFile(out, " Scores from ", "t", n, p, m, ld);
  ASSERT_EQ(out.records.size(), 2u + 2u * n);
  EXPECT_EQ(out.records[1], " 3 10");
  EXPECT_EQ(out.records[2], "     1.010     1.020     1.030     1.040     1.050     1.060     1.070     1.080");
  EXPECT_EQ(out.records[3], "     1.090     1.100");
  EXPECT_EQ(out.records[7], "     3.090     3.100");
  const std::vector<double> back = freeFormat(out.records, 2);
  ASSERT_EQ(back.size(), static_cast<std::size_t>(n * p));
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t k = 0; k < p; ++k)
      EXPECT_NEAR(back[static_cast<std::size_t>(i * p + k)], m[static_cast<std::size_t>(k * ld + i)], 5e-4);
}

TEST(ScoreFileRows, NoValuesGiveOneEmptyRecordPerRow) {
  Lines out;
  kv::writeScoreRows(out, 2, 0, std::span<const float>{}, 2);
  EXPECT_EQ(out.records, (std::vector<std::string>{"", ""}));
}

// Values that fill or overflow their ten columns must still stand apart for a free-format reader.
TEST(ScoreFileRows, WideValuesStaySeparated) {
  const float v[] = {-12345.678f, 123456.7f, -99999.5f, 7.0f};
  Lines out;
  kv::writeScoreRows(out, 1, 4, v, 1, kv::kScoreRowLayout4);
  const std::vector<double> back = freeFormat(out.records, 0);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_NEAR(back[0], -12345.678, 1e-3);
  EXPECT_NEAR(back[1], 123456.7, 1e-2);
  EXPECT_NEAR(back[2], -99999.5, 1e-3);
  EXPECT_DOUBLE_EQ(back[3], 7.0);
}

TEST(ScoreFileRows, EmptyLayoutWritesOneListDirectedRecordPerRow) {
  const float v[] = {0.1f, 2.5f, -3.0f, 4.25f};  // two rows of two, column by column
  Lines out;
  kv::writeScoreRows(out, 2, 2, v, 2, "");
  EXPECT_EQ(out.records, (std::vector<std::string>{" 0.1 -3", " 2.5 4.25"}));
}

TEST(EigenvalueFile, CountThenValuesThatReadBackExactly) {
  std::vector<float> pct;
  for (int i = 0; i < 11; ++i) pct.push_back(100.0f / 3.0f / static_cast<float>(i + 1));
  Lines out;
  kv::writeEigenvalueFile(out, pct);
  ASSERT_EQ(out.records.size(), 3u);
  EXPECT_EQ(out.records[0], " 11");
  const std::vector<double> back = freeFormat(out.records, 1);
  ASSERT_EQ(back.size(), pct.size());
  for (std::size_t i = 0; i < pct.size(); ++i) EXPECT_EQ(static_cast<float>(back[i]), pct[i]) << i;
}

TEST(EigenvalueFile, NoEigenvaluesLeaveCountAndEmptyValueRecord) {
  Lines out;
  kv::writeEigenvalueFile(out, {});
  EXPECT_EQ(out.records, (std::vector<std::string>{" 0", ""}));
}

}  // namespace
