// Tests of JacobiEigen: exact cases, console lines, bit identity with the plain packed algorithm,
// safeguards, and eigenpairs against numpy.linalg.eigh.
#include "jacobi_eigen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "eigenanalysis.h"
#include "engine_error.h"
#include "jacobi_packed_reference.h"
#include "kvtest/reference.h"
#include "packed_triangle.h"

namespace kv {
namespace {

// A packed symmetric matrix of order n from a generator of (i, j) values, i <= j, from 1.
template <class Gen>
std::vector<float> packed(std::int32_t n, Gen gen) {
  std::vector<float> a(static_cast<std::size_t>(packedLength(n)));
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= j; ++i) a[SemimatrixPosition(i, j) - 1] = gen(i, j);
  }
  return a;
}

float element(const std::vector<float>& a, std::int64_t i, std::int64_t j) {
  return a[SemimatrixPosition(i, j) - 1];
}

struct EigenRun {
  std::vector<float> a;
  std::vector<float> r;
  std::vector<std::string> console;
};

EigenRun runFast(std::int32_t n, std::vector<float> a) {
  EigenRun run{std::move(a), std::vector<float>(std::size_t(n) * n), {}};
  StringSink sink;
  JacobiEigen(sink, n, run.a, run.r);
  run.console = sink.records;
  return run;
}

EigenRun runReference(std::int32_t n, std::vector<float> a) {
  EigenRun run{std::move(a), std::vector<float>(std::size_t(n) * n), {}};
  StringSink sink;
  reference::jacobiEigenPacked(sink, n, run.a, run.r);
  run.console = sink.records;
  return run;
}

bool sameBits(const std::vector<float>& x, const std::vector<float>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

// ---------------------------------------------------------------------------------------------
// Exact small cases.

TEST(JacobiEigen, OrderOneIsLeftAloneAndSilent) {
  const EigenRun run = runFast(1, {4.5f});
  EXPECT_EQ(run.a, std::vector<float>{4.5f});
  EXPECT_EQ(run.r, std::vector<float>{1.0f});
  EXPECT_TRUE(run.console.empty());
}

struct TwoByTwo {
  const char* name;
  float diagonal;
  float offDiagonal;
};

class JacobiTwoByTwo : public ::testing::TestWithParam<TwoByTwo> {};

// Equal diagonal values: one rotation by 45 degrees gives a + |b| and a - |b|, in that order.
TEST_P(JacobiTwoByTwo, OneRotationBy45Degrees) {
  const auto [name, d, b] = GetParam();
  const EigenRun run = runFast(2, {d, b, d});
  const float big = d + std::fabs(b);
  const float small = d - std::fabs(b);
  EXPECT_NEAR(run.a[0], big, 4e-7 * std::fabs(b) + 1e-7 * std::fabs(d));
  EXPECT_NEAR(run.a[2], small, 4e-7 * std::fabs(b) + 1e-7 * std::fabs(d));
  const float h = std::sqrt(0.5f);
  for (float v : run.r) EXPECT_NEAR(std::fabs(v), h, 1e-6);
  // Column 1 belongs to a + |b|: its components have the sign of b relative to each other.
  EXPECT_GT(run.r[0] * run.r[1] * b, 0.0f);
  EXPECT_LT(run.r[2] * run.r[3] * b, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, JacobiTwoByTwo,
                         ::testing::Values(TwoByTwo{"Positive", 3.0f, 2.0f},
                                           TwoByTwo{"NegativeOffDiagonal", 3.0f, -2.0f},
                                           TwoByTwo{"NegativeDiagonal", -1.0f, 4.0f},
                                           TwoByTwo{"ZeroDiagonal", 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Already diagonal: no console line, the diagonal sorted by exchanges that never swap equal values,
// the identity's columns moved with it. The exchange sort on (1, 5a, 3, 5b) ends as
// (5a, 5b, 3, 1) with the columns of objects 2, 4, 3, 1.
TEST(JacobiEigen, DiagonalMatrixIsOnlySortedAndSilent) {
  const std::vector<float> d{1.0f, 5.0f, 3.0f, 5.0f};
  const EigenRun run = runFast(4, packed(4, [&](int i, int j) { return i == j ? d[i - 1] : 0.0f; }));
  EXPECT_TRUE(run.console.empty());
  const std::vector<float> values{element(run.a, 1, 1), element(run.a, 2, 2), element(run.a, 3, 3),
                                  element(run.a, 4, 4)};
  EXPECT_EQ(values, (std::vector<float>{5.0f, 5.0f, 3.0f, 1.0f}));
  const int sourceOfColumn[] = {2, 4, 3, 1};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(run.r[j * 4 + i], i + 1 == sourceOfColumn[j] ? 1.0f : 0.0f) << i << "," << j;
    }
  }
}

// The exchange sort is not stable: (1, 2a, 2b, 3) ends as (3, 2b, 2a, 1). Equal eigenvalues of a
// non-diagonal matrix follow the same rule, and the reference below checks the whole result.
TEST(JacobiEigen, SortFollowsTheExchangeOrderNotAStableOne) {
  const std::vector<float> d{1.0f, 2.0f, 2.0f, 3.0f};
  const EigenRun run = runFast(4, packed(4, [&](int i, int j) { return i == j ? d[i - 1] : 0.0f; }));
  const int sourceOfColumn[] = {4, 3, 2, 1};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(run.r[j * 4 + sourceOfColumn[j] - 1], 1.0f) << j;
}

// ---------------------------------------------------------------------------------------------
// Console lines.

double fieldValue(const std::string& line, std::size_t start) {
  return std::strtod(line.c_str() + start, nullptr);
}

// One "EIGENANALYSIS UNDERWAY" block, then one "+CURRENT V.=" line per threshold stage, each the
// one before divided by N in single precision, the last not above the final threshold.
TEST(JacobiEigen, ProgressLinesOnePerStage) {
  constexpr std::int32_t n = 6;
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> dist(-500.0f, 500.0f);
  std::vector<float> a = packed(n, [&](int, int) { return dist(gen); });

  float sum = 0.0f;
  for (int j = 2; j <= n; ++j) {
    for (int i = 1; i < j; ++i) sum += element(a, i, j) * element(a, i, j);
  }
  const float norm = 1.414f * std::sqrt(sum);
  const float finalThreshold = norm * 1.0e-6f / float(n);
  std::vector<float> stages;
  for (float t = norm;;) {
    t = t / float(n);
    stages.push_back(t);
    if (!(t > finalThreshold)) break;
  }

  const EigenRun run = runFast(n, a);
  ASSERT_EQ(run.console.size(), 5 + stages.size());
  EXPECT_EQ(run.console[0], "");
  EXPECT_EQ(run.console[1], " EIGENANALYSIS UNDERWAY");
  EXPECT_EQ(run.console[2], "");
  EXPECT_EQ(run.console[3].substr(0, 12), " THRESHOLD =");
  EXPECT_EQ(run.console[3].size(), 12u + 25u);
  EXPECT_NEAR(fieldValue(run.console[3], 12), finalThreshold, 1e-15);
  EXPECT_EQ(run.console[4], "");
  char expected[64];
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const std::string& line = run.console[5 + k];
    ASSERT_EQ(line.substr(0, 12), "+CURRENT V.=") << line;
    ASSERT_EQ(line.size(), 12u + 25u);
    std::snprintf(expected, sizeof expected, "%25.15f", double(stages[k]));
    EXPECT_EQ(line.substr(12), expected);
  }
  EXPECT_LE(stages.back(), finalThreshold);
}

// ---------------------------------------------------------------------------------------------
// Bit identity with the plain packed algorithm, for every vector width the processor offers.

struct RandomCase {
  const char* name;
  std::int32_t n;
  unsigned seed;
  int kind;  // 0 uniform, 1 small integers (exact ties), 2 diagonally dominant, 3 sparse, 4 rank 1,
             // 5 very sparse with a falling diagonal
};

std::vector<float> randomMatrix(const RandomCase& c) {
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> small(-3, 3);
  std::vector<float> base(static_cast<std::size_t>(c.n));
  for (float& v : base) v = unit(gen);
  return packed(c.n, [&](int i, int j) -> float {
    switch (c.kind) {
      case 1: return float(small(gen));
      case 2: return i == j ? 50.0f + float(i) : unit(gen);
      case 3: return i == j || gen() % 5 == 0 ? unit(gen) : 0.0f;
      case 4: return base[i - 1] * base[j - 1];
      case 5: return i == j ? 2.0f - float(i) / float(c.n) : gen() % 4000 == 0 ? unit(gen) : 0.0f;
      default: return unit(gen) * 100.0f;
    }
  });
}

const RandomCase kRandomCases[] = {
    {"Order2", 2, 1, 0},          {"Order3", 3, 2, 0},         {"Order7", 7, 3, 0},
    {"Order16", 16, 4, 0},        {"Order17", 17, 5, 0},       {"Order33", 33, 6, 0},
    {"Order70", 70, 7, 0},        {"Order129", 129, 8, 0},     {"IntegerTies12", 12, 9, 1},
    {"IntegerTies40", 40, 10, 1}, {"Dominant25", 25, 11, 2},   {"Sparse31", 31, 12, 3},
    {"RankOne19", 19, 13, 4},
    // Above 256 the eigenvector rotations are applied in several bands of rows.
    {"Order300", 300, 14, 0},
    // Working copies of more than 2 MB, allocated on huge pages. Very sparse and nearly sorted
    // already, so that the plain algorithm, sort included, is quick about it.
    {"Sparse730", 730, 15, 5},
    // Eigenvector bands of 48 rows, the last cut short to 44: each kernel width carries four,
    // two or one vectors at once, then single lanes.
    {"Sparse1100", 1100, 16, 5},
    // Beyond 2,048 columns the bands stay at 32 rows (two vectors of the widest kernel), the
    // last cut short to 20.
    {"Sparse2100", 2100, 17, 5},
};

class JacobiBitIdentity : public ::testing::TestWithParam<RandomCase> {};

// Each case with one pivot row per pass and with 16 sharing a pass (the largest case, where 16
// are the default, with those only).
TEST_P(JacobiBitIdentity, EveryStoredFloatMatchesThePackedAlgorithm) {
  const RandomCase& c = GetParam();
  const std::vector<float> a = randomMatrix(c);
  const EigenRun expected = runReference(c.n, a);
  using detail::JacobiKernel;
  for (int rows : {1, 16}) {
    if (rows == 1 && c.n > 2048) continue;
    ASSERT_TRUE(detail::setJacobiRowsPerPass(rows));
    for (JacobiKernel kernel : {JacobiKernel::Sse, JacobiKernel::Avx2, JacobiKernel::Avx512}) {
      if (!detail::setJacobiKernel(kernel)) continue;
      const EigenRun got = runFast(c.n, a);
      const std::string where =
          "kernel " + std::to_string(int(kernel)) + ", rows " + std::to_string(rows);
      EXPECT_TRUE(sameBits(got.a, expected.a)) << "matrix, " << where;
      EXPECT_TRUE(sameBits(got.r, expected.r)) << "vectors, " << where;
      EXPECT_EQ(got.console, expected.console);
    }
  }
  detail::setJacobiRowsPerPass(0);
  detail::setJacobiKernel(JacobiKernel::Automatic);
}

INSTANTIATE_TEST_SUITE_P(Random, JacobiBitIdentity, ::testing::ValuesIn(kRandomCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Safeguards.

// The off-diagonal sum of squares overflows single precision although every square does not.
// The matrix is scaled by a power of two into range, which is exact: the run stores what the plain
// algorithm stores when it takes that norm from a double sum (the thresholds shown differ in the
// last digits, the single-precision sum of the scaled matrix rounding otherwise), and the
// eigenvalues are those of the unscaled matrix times 2^60.
TEST(JacobiEigen, OverflowingSumOfSquaresStillConverges) {
  constexpr std::int32_t n = 24;
  const RandomCase c{"", n, 21, 0};
  std::vector<float> small = randomMatrix(c);
  for (float& v : small) v /= 40.0f;
  const float scale = std::ldexp(1.0f, 60);
  std::vector<float> scaled = small;
  for (float& v : scaled) v *= scale;
  float sum = 0.0f;
  for (int j = 2; j <= n; ++j) {
    for (int i = 1; i < j; ++i) sum += element(scaled, i, j) * element(scaled, i, j);
  }
  ASSERT_TRUE(std::isinf(sum)) << "the case must overflow the single-precision sum";

  const EigenRun big = runFast(n, scaled);
  const EigenRun expected = runReference(n, scaled);
  EXPECT_TRUE(sameBits(big.a, expected.a));
  EXPECT_TRUE(sameBits(big.r, expected.r));
  const EigenRun plain = runFast(n, small);
  for (int j = 1; j <= n; ++j) {
    EXPECT_NEAR(element(big.a, j, j) / scale, element(plain.a, j, j), 1e-4) << j;
  }
}

// A matrix multiplied by 2^k gives, bit for bit, the unscaled matrix's eigenvectors and its
// eigenvalues times 2^k: below and above the range the matrix is scaled into it, and scaling by a
// power of two loses nothing. Elements of 2^-80 square to nothing in single precision and elements
// of 2^70 to infinity, so without the scaling neither converges to anything.
class JacobiPowerOfTwoScale : public ::testing::TestWithParam<int> {};

TEST_P(JacobiPowerOfTwoScale, SameVectorsAndScaledValues) {
  const int k = GetParam();
  constexpr std::int32_t n = 12;
  const std::vector<float> a = randomMatrix({"", n, 41, 0});
  std::vector<float> scaled = a;
  for (float& v : scaled) v = std::ldexp(v, k);
  const EigenRun plain = runFast(n, a);
  const EigenRun run = runFast(n, scaled);
  EXPECT_TRUE(sameBits(run.r, plain.r));
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(element(run.a, j, j), std::ldexp(element(plain.a, j, j), k)) << j;
  }
  // The thresholds shown are in the caller's units.
  ASSERT_EQ(run.console.size(), plain.console.size());
  const double shownScale = std::ldexp(1.0, k);
  EXPECT_NEAR(fieldValue(run.console[3], 12), fieldValue(plain.console[3], 12) * shownScale,
              1e-14 + 1e-6 * fieldValue(plain.console[3], 12) * shownScale);
}

INSTANTIATE_TEST_SUITE_P(Exponents, JacobiPowerOfTwoScale,
                         ::testing::Values(-120, -80, -40, -10, 0, 20, 40, 55, 70, 100),
                         [](const auto& info) {
                           const int k = info.param;
                           return (k < 0 ? "Minus" : "Plus") + std::to_string(std::abs(k));
                         });

// At scale 1 the routine is the plain algorithm; a matrix whose squares and last pivots stay normal
// is not scaled. Checked near both ends of that range for an order of 10.
TEST(JacobiEigen, MatrixWithinTheRangeIsNotScaled) {
  constexpr std::int32_t n = 10;
  for (int k : {-20, 55}) {
    std::vector<float> a = randomMatrix({"", n, 42, 0});
    for (float& v : a) v = std::ldexp(v, k);
    const EigenRun fast = runFast(n, a);
    const EigenRun plain = runReference(n, a);
    EXPECT_TRUE(sameBits(fast.a, plain.a)) << k;
    EXPECT_TRUE(sameBits(fast.r, plain.r)) << k;
    EXPECT_EQ(fast.console, plain.console) << k;
  }
}

TEST(JacobiEigen, NonConvergenceStopsWithAMessage) {
  // Two sweeps at least at the first threshold: the one that rotates and the one that finds
  // nothing left to rotate.
  detail::setJacobiSweepLimit(1);
  StringSink sink;
  std::vector<float> a = randomMatrix({"", 5, 43, 0});
  std::vector<float> r(25);
  try {
    JacobiEigen(sink, 5, a, r);
    ADD_FAILURE() << "expected EngineError";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("NO CONVERGENCE AFTER 1 SWEEPS AT THRESHOLD"),
              std::string::npos)
        << e.what();
  }
  detail::setJacobiSweepLimit(0);
  ASSERT_GE(sink.records.size(), 6u);
  EXPECT_EQ(sink.records[1], " EIGENANALYSIS UNDERWAY");
}

// The kernel itself: a status instead of a stop, progress only through the callback.
TEST(JacobiEigen, KernelReturnsTheStatusAndTheStageThatDidNotEnd) {
  std::vector<float> a{0.0f, 1.0f, 0.0f};
  std::vector<float> r(4);
  std::vector<std::pair<JacobiStep, float>> steps;
  detail::setJacobiSweepLimit(1);
  const JacobiResult result =
      JacobiEigen(2, a, r, [&](JacobiStep step, float threshold) { steps.emplace_back(step, threshold); });
  detail::setJacobiSweepLimit(0);
  EXPECT_EQ(result.status, JacobiStatus::NoConvergence);
  EXPECT_EQ(result.sweeps, 1);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].first, JacobiStep::Underway);
  EXPECT_EQ(steps[1].first, JacobiStep::Stage);
  EXPECT_EQ(result.threshold, steps[1].second);

  std::vector<float> bad{1.0f, NAN, 2.0f};
  steps.clear();
  EXPECT_EQ(JacobiEigen(2, bad, r, [&](JacobiStep s, float t) { steps.emplace_back(s, t); }).status,
            JacobiStatus::NotFinite);
  EXPECT_TRUE(steps.empty());
}

// Elements that fit a float but an eigenvalue that does not: three times 3e38 in every place.
TEST(JacobiEigen, EigenvalueBeyondSinglePrecisionStopsWithAMessage) {
  std::vector<float> a(6, 3.0e38f);
  std::vector<float> r(9);
  EXPECT_EQ(JacobiEigen(3, a, r).status, JacobiStatus::BeyondSinglePrecision);
  a.assign(6, 3.0e38f);
  StringSink sink;
  try {
    JacobiEigen(sink, 3, a, r);
    ADD_FAILURE() << "expected EngineError";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("AN EIGENVALUE LIES OUTSIDE SINGLE PRECISION"),
              std::string::npos)
        << e.what();
  }
}

struct BadMatrix {
  const char* name;
  float value;
  const char* message;
};

class JacobiBadMatrix : public ::testing::TestWithParam<BadMatrix> {};

TEST_P(JacobiBadMatrix, StopsWithAMessageInsteadOfReturningTheDiagonal) {
  const BadMatrix& c = GetParam();
  std::vector<float> a = packed(3, [](int i, int j) { return i == j ? float(i) : 0.5f; });
  a[SemimatrixPosition(1, 3) - 1] = c.value;
  std::vector<float> r(9);
  StringSink sink;
  try {
    JacobiEigen(sink, 3, a, r);
    FAIL() << "expected EngineError";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  EXPECT_TRUE(sink.records.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JacobiBadMatrix,
    ::testing::Values(BadMatrix{"NaN", NAN, "INFINITE OR UNDEFINED"},
                      // The stop says what an infinite element of a matrix of finite data means.
                      BadMatrix{"Infinity", INFINITY,
                                "INFINITE OR UNDEFINED VALUE\nfrom finite data, an infinite value is a square, product "
                                "or sum beyond single precision (about 3.4E+38): rescaling the data to smaller units "
                                "helps"},
                      BadMatrix{"NegativeInfinity", -INFINITY, "INFINITE OR UNDEFINED"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Eigenpairs against numpy.linalg.eigh (LAPACK), one python run for every case.

const RandomCase kNumpyCases[] = {
    {"Order3", 3, 31, 0},   {"Order8", 8, 32, 0},      {"Order25", 25, 33, 0},
    {"Order60", 60, 34, 0}, {"Dominant40", 40, 35, 2}, {"Sparse30", 30, 36, 3},
};

constexpr const char* kEighScript = R"(import numpy as np
tokens = open('in.txt').read().split()
out = open('out.txt', 'w')
pos = 0
while pos < len(tokens):
    n = int(tokens[pos]); pos += 1
    a = np.array([float(t) for t in tokens[pos:pos + n * n]]).reshape(n, n); pos += n * n
    w, v = np.linalg.eigh(a)
    out.write(' '.join(repr(float(x)) for x in w) + '\n')
    out.write(' '.join(repr(float(x)) for x in v.T.ravel()) + '\n')
)";

struct EighResult {
  std::vector<double> values;   // ascending
  std::vector<double> vectors;  // vector k at k*n .. k*n + n - 1
};

class JacobiAgainstNumpy : public ::testing::TestWithParam<RandomCase> {
 protected:
  static void SetUpTestSuite() {
    kvtest::ReferenceBatch batch("kv-jacobi-eigh", [](const std::filesystem::path& dir) {
      std::ofstream in(dir / "in.txt");
      char text[32];
      for (const RandomCase& c : kNumpyCases) {
        const std::vector<float> a = randomMatrix(c);
        in << c.n << '\n';
        for (int i = 1; i <= c.n; ++i) {
          for (int j = 1; j <= c.n; ++j) {
            std::snprintf(text, sizeof text, "%.9g ", double(element(a, i, j)));
            in << text;
          }
          in << '\n';
        }
      }
    });
    ASSERT_EQ(batch.run(kvtest::Interpreter::Python, kEighScript), "");
    std::ifstream out(batch / "out.txt");
    for (const RandomCase& c : kNumpyCases) {
      EighResult res;
      res.values.resize(c.n);
      res.vectors.resize(std::size_t(c.n) * c.n);
      for (double& v : res.values) out >> v;
      for (double& v : res.vectors) out >> v;
      ASSERT_TRUE(out) << "short numpy output";
      results().push_back(std::move(res));
    }
  }
  static std::vector<EighResult>& results() {
    static std::vector<EighResult> all;
    return all;
  }
};

// Eigenvalues in reversed order within a small multiple of single precision; eigenvectors up to
// sign where the eigenvalue is well separated; A v = lambda v for every returned pair.
TEST_P(JacobiAgainstNumpy, EigenpairsMatchLapack) {
  const RandomCase& c = GetParam();
  std::size_t index = 0;
  while (index < std::size(kNumpyCases) && std::strcmp(kNumpyCases[index].name, c.name) != 0) {
    ++index;
  }
  ASSERT_LT(index, results().size());
  const EighResult& ref = results()[index];
  const std::vector<float> a = randomMatrix(c);
  const EigenRun run = runFast(c.n, a);
  const int n = c.n;

  double scale = 0.0;
  for (double v : ref.values) scale = std::max(scale, std::fabs(v));
  for (int k = 0; k < n; ++k) {
    const double lapack = ref.values[n - 1 - k];
    EXPECT_NEAR(element(run.a, k + 1, k + 1), lapack, 2e-5 * scale) << "eigenvalue " << k;
    double gap = INFINITY;
    if (k > 0) gap = std::min(gap, std::fabs(ref.values[n - k] - lapack));
    if (k + 1 < n) gap = std::min(gap, std::fabs(ref.values[n - 2 - k] - lapack));
    if (gap > 1e-2 * scale) {
      double dot = 0.0;
      for (int i = 0; i < n; ++i) dot += run.r[k * n + i] * ref.vectors[(n - 1 - k) * n + i];
      EXPECT_NEAR(std::fabs(dot), 1.0, 1e-3) << "eigenvector " << k;
    }
    double residual = 0.0;
    for (int i = 1; i <= n; ++i) {
      double av = 0.0;
      for (int j = 1; j <= n; ++j) av += double(element(a, i, j)) * run.r[k * n + j - 1];
      residual = std::max(residual, std::fabs(av - lapack * run.r[k * n + i - 1]));
    }
    EXPECT_LT(residual, 1e-4 * scale) << "residual of pair " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Random, JacobiAgainstNumpy, ::testing::ValuesIn(kNumpyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Matrices in any units against numpy.linalg.eigh: the double-centred squared Euclidean distances
// of six objects with twelve values from 1 to 9, times factors that are not powers of two (with
// data in units of 1e9 the elements are near 1e20, whose squares overflow a float), and a matrix
// whose largest eigenvalue is near the largest float.

struct ScaleCase {
  const char* name;
  double factor;  // 0: the matrix with 3e38 beside the diagonal
};

const ScaleCase kScaleCases[] = {{"TimesTenToMinus20", 1e-20}, {"Times1", 1.0},   {"Times1e9", 1e9},
                                 {"Times1e15", 1e15},   {"Times1e20", 1e20}, {"Times1e30", 1e30},
                                 {"NearLargestFloat", 0.0}};

std::vector<float> scaleCaseMatrix(const ScaleCase& c) {
  constexpr int n = 6;
  if (c.factor == 0.0) {
    return packed(3, [](int i, int j) { return i == j ? float(i) : i == 1 && j == 3 ? 3.0e38f : 0.5f; });
  }
  std::mt19937 gen(44);
  std::uniform_int_distribution<int> value(1, 9);
  double x[n][12];
  for (auto& row : x) {
    for (double& v : row) v = value(gen);
  }
  double g[n][n];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double d2 = 0.0;
      for (int k = 0; k < 12; ++k) d2 += (x[i][k] - x[j][k]) * (x[i][k] - x[j][k]);
      g[i][j] = -0.5 * d2;
    }
  }
  double rowMean[n] = {};
  double grand = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) rowMean[i] += g[i][j] / n;
    grand += rowMean[i] / n;
  }
  return packed(n, [&](int i, int j) {
    return float((g[i - 1][j - 1] - rowMean[i - 1] - rowMean[j - 1] + grand) * c.factor);
  });
}

class JacobiScaleAgainstNumpy : public ::testing::TestWithParam<ScaleCase> {
 protected:
  static kvtest::ReferenceBatch& batch() {
    static kvtest::ReferenceBatch b("kv-jacobi-scale", [](const std::filesystem::path& dir) {
      std::ofstream in(dir / "in.txt");
      char text[32];
      for (const ScaleCase& c : kScaleCases) {
        const std::vector<float> a = scaleCaseMatrix(c);
        const int n = c.factor == 0.0 ? 3 : 6;
        in << n << '\n';
        for (int i = 1; i <= n; ++i) {
          for (int j = 1; j <= n; ++j) {
            std::snprintf(text, sizeof text, "%.9g ", double(element(a, std::min(i, j), std::max(i, j))));
            in << text;
          }
          in << '\n';
        }
      }
    });
    return b;
  }
};

// Eigenvalues to 1e-5 of the largest, and A v = lambda v to the same, in the matrix's own units.
TEST_P(JacobiScaleAgainstNumpy, EigenvaluesInTheMatrixUnits) {
  const ScaleCase& c = GetParam();
  ASSERT_EQ(batch().run(kvtest::Interpreter::Python, kEighScript), "");
  std::ifstream out(batch() / "out.txt");
  std::vector<double> values;
  for (const ScaleCase& k : kScaleCases) {
    const int n = k.factor == 0.0 ? 3 : 6;
    std::vector<double> w(n), v(std::size_t(n) * n);
    for (double& x : w) out >> x;
    for (double& x : v) out >> x;
    ASSERT_TRUE(out) << "short numpy output";
    if (std::strcmp(k.name, c.name) == 0) values = w;
  }
  const int n = static_cast<int>(values.size());
  const std::vector<float> a = scaleCaseMatrix(c);
  const EigenRun run = runFast(n, a);
  double largest = 0.0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  for (int k = 0; k < n; ++k) {
    const double lambda = element(run.a, k + 1, k + 1);
    EXPECT_NEAR(lambda / largest, values[n - 1 - k] / largest, 1e-5) << "eigenvalue " << k;
    for (int i = 1; i <= n; ++i) {
      double av = 0.0;
      for (int j = 1; j <= n; ++j) {
        av += double(element(a, std::min(i, j), std::max(i, j))) * run.r[k * n + j - 1];
      }
      EXPECT_NEAR(av / largest, lambda * run.r[k * n + i - 1] / largest, 1e-5)
          << "pair " << k << ", row " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, JacobiScaleAgainstNumpy, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
