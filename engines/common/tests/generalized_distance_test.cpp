// Hand-computed cases of the generalized distance and its Gauss-Jordan inversion.
#include "generalized_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "channel.h"
#include "channel_map.h"
#include "coefficient_routines.h"
#include "console.h"
#include "data_files.h"
#include "engine_error.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace kv {
namespace {

std::vector<float> packedDistances(RecordSink& console, const std::vector<float>& rows, int nrow,
                                   int ncol) {
  std::vector<float> packed;
  int expectedLength = 1;
  generalizedDistance(console, rows, nrow, ncol, [&](std::span<const float> row) {
    EXPECT_EQ(static_cast<int>(row.size()), expectedLength++);
    packed.insert(packed.end(), row.begin(), row.end());
  });
  return packed;
}

// Two variables (0,1,2) and (0,1,0) over three objects: covariances [[1, 0], [0, 1/3]], inverse
// [[1, 0], [0, 3]]; objects 1 and 2 differ by (1, 1): sqrt(1 + 3) = 2.
TEST(GeneralizedDistance, WorkedExample) {
  StringSink console;
  const std::vector<float> rows{0, 0, 1, 1, 2, 0};  // column by column
  const auto cov = covarianceMatrix(rows, 2, 3);
  EXPECT_NEAR(cov[0], 1.0, 1e-7);
  EXPECT_NEAR(cov[1], 0.0, 1e-7);
  EXPECT_NEAR(cov[3], 1.0 / 3.0, 1e-7);
  const auto d = packedDistances(console, rows, 2, 3);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_NEAR(d[1], 2.0, 1e-6);  // d(2,1)
  EXPECT_EQ(d[2], 0.0f);
  EXPECT_NEAR(d[3], 2.0, 1e-6);  // d(3,1): (2, 0) -> sqrt(4)
  EXPECT_NEAR(d[4], 2.0, 1e-6);  // d(3,2): (1, -1) -> sqrt(1 + 3)
  EXPECT_EQ(d[5], 0.0f);
  EXPECT_TRUE(console.records.empty());
}

struct SingularCase {
  const char* name;
  std::vector<float> rows;  // the data matrix column by column
  int nrow;
  int ncol;
};

void PrintTo(const SingularCase& c, std::ostream* os) { *os << c.name; }

class SingularCovariance : public ::testing::TestWithParam<SingularCase> {};

TEST_P(SingularCovariance, StopsWithTheMessage) {
  const SingularCase& c = GetParam();
  StringSink console;
  bool emitted = false;
  EXPECT_THROW(generalizedDistance(console, c.rows, c.nrow, c.ncol,
                                   [&](std::span<const float>) { emitted = true; }),
               EngineError);
  EXPECT_FALSE(emitted);
  EXPECT_EQ(console.records,
            (std::vector<std::string>{"", "", " SINGULAR MATRIX. ANALYSIS TERMINATED"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingularCovariance,
    ::testing::Values(SingularCase{"PerfectlyCorrelated", {1, 2, 2, 4, 3, 6, 5, 10}, 2, 4},
                      SingularCase{"ConstantVariable", {1, 7, 2, 7, 3, 7, 5, 7}, 2, 4},
                      SingularCase{"FewerObjectsThanVariables", {1, 3, 0, 2, 4, 7}, 3, 2},
                      // With values in the thousands the rounding left in the last pivot of a
                      // covariance matrix of rank ncol - 1 exceeds the threshold.
                      SingularCase{"FewerObjectsThanVariablesLargeValues",
                                   {2521, 7977, 3743, 6327, 6790, 4267, 5246, 2478}, 4, 2},
                      SingularCase{"AsManyObjectsAsVariablesLargeValues",
                                   {1200, 3400, 560, 2900, 150, 4100, 700, 2222, 3333}, 3, 3},
                      SingularCase{"OneObject", {5, 9}, 2, 1},
                      // The test is relative: in small units an exact collinearity or a constant
                      // variable still stops the run.
                      SingularCase{"PerfectlyCorrelatedInMetres",
                                   {0.011f, 0.032f, 0.023f, 0.068f, 0.031f, 0.092f, 0.052f, 0.155f}, 2, 4},
                      SingularCase{"ConstantVariableInMetres",
                                   {0.011f, 0.07f, 0.023f, 0.07f, 0.031f, 0.07f, 0.052f, 0.07f}, 2, 4},
                      SingularCase{"PerfectlyCorrelatedInKilometres", {2e6f, 3e6f, 4e6f, 5e6f, 1e6f, 2e6f, 7e6f, 8e6f},
                                   2, 4},
                      SingularCase{"NaNValue", {1, 2, 2, 4, NAN, 1, 5, 10}, 2, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The distance is unit-free, and so is the judgement of singularity: the same objects measured in
// metres, millimetres or kilometres instead of centimetres give the same distances (the pivots of
// the covariance matrix in metres are all below 0.001). Iris setosa, the first ten flowers.
struct UnitCase {
  const char* name;
  std::vector<float> factors;  // one per variable, applied to the centimetres
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class DistanceUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(DistanceUnits, GiveTheDistancesOfCentimetres) {
  const std::vector<float> centimetres{5.1f, 3.5f, 1.4f, 0.2f, 4.9f, 3.0f, 1.4f, 0.2f, 4.7f, 3.2f, 1.3f, 0.2f,
                                       4.6f, 3.1f, 1.5f, 0.2f, 5.0f, 3.6f, 1.4f, 0.2f, 5.4f, 3.9f, 1.7f, 0.4f,
                                       4.6f, 3.4f, 1.4f, 0.3f, 5.0f, 3.4f, 1.5f, 0.2f, 4.4f, 2.9f, 1.4f, 0.2f,
                                       4.9f, 3.1f, 1.5f, 0.1f};  // column by column: 4 variables x 10 objects
  const UnitCase& c = GetParam();
  std::vector<float> measured = centimetres;
  for (std::size_t k = 0; k < measured.size(); ++k) measured[k] *= c.factors[k % 4];
  StringSink console;
  const auto want = packedDistances(console, centimetres, 4, 10);
  const auto got = packedDistances(console, measured, 4, 10);
  EXPECT_TRUE(console.records.empty());
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-4 * (1.0 + want[k])) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceUnits,
                         ::testing::Values(UnitCase{"Metres", {0.01f, 0.01f, 0.01f, 0.01f}},
                                           UnitCase{"Kilometres", {1e-5f, 1e-5f, 1e-5f, 1e-5f}},
                                           UnitCase{"Millimetres", {10.0f, 10.0f, 10.0f, 10.0f}},
                                           UnitCase{"MixedUnits", {1000.0f, 1.0f, 0.001f, 1.0f}},
                                           // Covariances beyond single precision (1e20 squared)
                                           // or below it (1e-20 squared); 1e9 and 1e15 within.
                                           UnitCase{"Times1e9", {1e9f, 1e9f, 1e9f, 1e9f}},
                                           UnitCase{"Times1e15", {1e15f, 1e15f, 1e15f, 1e15f}},
                                           UnitCase{"Times1e20", {1e20f, 1e20f, 1e20f, 1e20f}},
                                           UnitCase{"TimesTenToMinus20", {1e-20f, 1e-20f, 1e-20f, 1e-20f}},
                                           UnitCase{"MixedHugeAndTiny", {1e20f, 1.0f, 1e-3f, 1e5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<double> times(const std::vector<float>& a, const std::vector<float>& b, int n) {
  std::vector<double> p(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) p[j * n + i] += double(a[k * n + i]) * double(b[j * n + k]);
  return p;
}

// The pivot is searched along the row: a small diagonal with a large neighbour is not singular,
// and the column interchanges are undone so that A * inverse(A) is the identity.
TEST(GaussJordan, PivotsAlongTheRowAndUndoesTheInterchanges) {
  const std::vector<float> a{0.0005f, 2, 1,  //
                             3, 0.0002f, 0,  //
                             1, 4, 5};       // column by column
  std::vector<float> inverse = a;
  ASSERT_TRUE(invertGaussJordan(inverse, 3));
  const auto p = times(a, inverse, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[j * 3 + i], i == j ? 1.0 : 0.0, 1e-5) << i << "," << j;
}

TEST(GaussJordan, ThresholdAppliesToTheChosenPivot) {
  std::vector<float> tiny{0.0005f, 0, 0, 1};
  EXPECT_FALSE(invertGaussJordan(tiny, 2));
  std::vector<float> enough{0.0015f, 0, 0, 1};
  ASSERT_TRUE(invertGaussJordan(enough, 2));
  EXPECT_NEAR(enough[0], 1 / 0.0015, 1e-2);
}

// Regression: with a rounded inverse that is not exactly positive definite, a pair's squared
// distance can come out just below zero; it must give 0, not a negative value or NaN.
TEST(GeneralizedDistance, SlightlyNegativeSquareGivesZero) {
  const std::vector<float> rows{1, 0, 1, 1, 1, 2};  // objects (1,0), (1,1), (1,2)
  const std::vector<float> indefinite{1e-7f, 0, 0, -1e-7f};
  std::vector<float> packed;
  generalizedDistanceRows(rows, 2, 3, indefinite, [&](std::span<const float> row) {
    packed.insert(packed.end(), row.begin(), row.end());
  });
  ASSERT_EQ(packed.size(), 6u);
  for (const float v : packed) EXPECT_EQ(v, 0.0f);
}

// The scratch-file protocol: rows from the data file, distances through gendis.tmp, read back in
// one free-format read as the packed semimatrix; the last value of each record is the diagonal.
TEST(GeneralizedDistance, TravelsThroughTheScratchFile) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", "worked example\r\n2 3\r\n0 1 2\r\n0 1\r\n0\r\n");
  Channel data(dir / "data.dat");
  skipTitleAndCounts(data);
  Channel scratch(dir / kGeneralizedDistanceFile);
  StringSink console;
  ComputeGeneralizedDistance(console, data, scratch, 2, 3);
  const auto records = kvtest::lines(kvtest::readFile(dir / kGeneralizedDistanceFile));
  ASSERT_EQ(records.size(), 3u);
  std::vector<float> d(6);
  scratch.readReals(d);
  scratch.close(CloseMode::Delete);
  EXPECT_FALSE(std::filesystem::exists(dir / kGeneralizedDistanceFile));
  const std::vector<float> expected{0, 2, 0, 2, 2, 0};
  for (std::size_t p = 0; p < d.size(); ++p) EXPECT_NEAR(d[p], expected[p], 1e-6) << p;
}

TEST(GeneralizedDistance, SingularStopLeavesTheScratchFile) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", "t\r\n2 3\r\n1 2 3\r\n2 4 6\r\n");
  Channel data(dir / "data.dat");
  skipTitleAndCounts(data);
  Channel scratch(dir / kGeneralizedDistanceFile);
  StringSink console;
  EXPECT_THROW(ComputeGeneralizedDistance(console, data, scratch, 2, 3), EngineError);
  scratch.close();
  EXPECT_TRUE(std::filesystem::exists(dir / kGeneralizedDistanceFile));
  EXPECT_EQ(console.records.back(), " SINGULAR MATRIX. ANALYSIS TERMINATED");
}

}  // namespace
}  // namespace kv
