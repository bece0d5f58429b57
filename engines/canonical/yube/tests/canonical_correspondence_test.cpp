// The canonical correspondence kernels against the plain forms they replace: the inversion of the
// diagonal block by Gauss-Jordan elimination with the full products, and one pass over the objects
// per axis. Both must give the same floats, bit for bit; then the normalizations the scores rely on.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "canonical_correspondence.h"
#include "invert_matrix_gauss_jordan.h"
#include "symmetric_eigen.h"

namespace {

using kv::CanonicalAxes;
using kv::CorrespondenceSums;

// One parameter set of the suite, filled by position in the instantiation at the end: Shape{60,
// 30, 4, 7u, 0.1, 0.3} is 60 objects, 30 left-set and 4 right-set variables, seed 7, about a tenth
// of the species absent everywhere and about three tenths of the other counts zero.
struct Shape {
  std::int32_t objects, left, right;
  std::uint32_t seed;
  double zeroSpeciesShare;  // left-set variables with a total of 0
  double absentShare;       // zeros among the other values
};

// A table of counts with some species absent everywhere, and continuous right-set values.
struct Table {
  Shape shape;
  std::vector<std::vector<float>> left, right;  // per object
};

// Draws the whole table from one seeded generator, so the order of the draws is part of the data:
// an added, dropped or moved draw changes every value after it.
Table makeTable(const Shape& s) {
  std::mt19937 random(s.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<bool> absent(static_cast<std::size_t>(s.left));
  // The elements of vector<bool> are reached through temporary proxies, which auto&& can bind and
  // a plain auto& cannot.
  for (auto&& a : absent) a = unit(random) < s.zeroSpeciesShare;
  // Species 0 is exempt here and from the absence draw below, so it counts at least 1 in each
  // object. That keeps every row total positive, which the weighted averages need as a divisor.
  absent[0] = false;
  Table t{s, {}, {}};
  for (std::int32_t i = 0; i < s.objects; ++i) {
    std::vector<float> y(static_cast<std::size_t>(s.left)), z(static_cast<std::size_t>(s.right));
    for (std::int32_t j = 0; j < s.left; ++j) {
      // The short circuit decides how many numbers are drawn: an absent species draws none,
      // species 0 skips the absence draw, and a zero draws no count. Non-zero counts are whole
      // numbers from 1 to 40, since a draw of 0.5 gives floor(20) + 1 = 21.
      const bool zero = absent[static_cast<std::size_t>(j)] || (j > 0 && unit(random) < s.absentShare);
      y[static_cast<std::size_t>(j)] = zero ? 0.0f : static_cast<float>(std::floor(unit(random) * 40.0) + 1.0);
    }
    for (auto& v : z) v = static_cast<float>(unit(random) * 20.0 - 5.0);
    t.left.push_back(y);
    t.right.push_back(z);
  }
  return t;
}

// Runs both passes in the order the class needs: all objects added, then the centring, then all
// objects again for S12, and S22 last because it is built from the centred values. EXPECT_TRUE is
// used since the ASSERT forms return void and cannot stand in a function with a result.
CorrespondenceSums sumsOf(const Table& t) {
  CorrespondenceSums s(t.shape.objects, t.shape.left, t.shape.right);
  for (std::size_t i = 0; i < t.left.size(); ++i) EXPECT_TRUE(s.addObject(t.left[i], t.right[i]));
  s.centre();
  // The object number passed here counts from 0, unlike the numbers in BadValue and
  // zeroTotalObjects, which count from 1.
  for (std::size_t i = 0; i < t.left.size(); ++i) s.addCrossProducts(static_cast<std::int32_t>(i), t.left[i]);
  s.weightedCrossProducts();
  return s;
}

::testing::AssertionResult sameBits(const std::vector<float>& ours, const std::vector<float>& plain) {
  if (ours.size() != plain.size()) return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << plain.size();
  for (std::size_t e = 0; e < ours.size(); ++e) {
    // Comparing the bit patterns is stricter than ==: 0 and -0 differ here, and two NaNs with the
    // same bits agree. A change in the order of the float operations therefore shows even when it
    // moves a result by one unit in the last place.
    if (std::bit_cast<std::uint32_t>(ours[e]) != std::bit_cast<std::uint32_t>(plain[e])) {
      return ::testing::AssertionFailure() << "element " << e << ": " << ours[e] << " and " << plain[e];
    }
  }
  return ::testing::AssertionSuccess();
}

class CorrespondenceKernels : public ::testing::TestWithParam<Shape> {};

// The starting matrix whole (NV x NV), S11 inverted by elimination, and the plain products.
TEST_P(CorrespondenceKernels, ReciprocalsEqualTheEliminationAndTheFullProducts) {
  const Table t = makeTable(GetParam());
  const CorrespondenceSums s = sumsOf(t);
  const std::int32_t nl = s.left(), nr = s.right(), nv = nl + nr;
  // Column-major position in the NV x NV matrix. The cast comes first, so the product is formed in
  // size_t and not in 32 bits.
  const auto at = [nv](std::int32_t i, std::int32_t j) { return static_cast<std::size_t>(j) * nv + i; };
  std::vector<float> big(static_cast<std::size_t>(nv) * nv, 0.0f);
  for (std::int32_t j = 0; j < nl; ++j) big[at(j, j)] = s.columnTotals()[static_cast<std::size_t>(j)];
  for (std::int32_t j = 0; j < nl; ++j)
    for (std::int32_t k = 0; k < nr; ++k) {
      // S12 goes to the right of the diagonal block and its transpose S21 below it, because the
      // plain products read both from the full matrix while the class holds one of them.
      big[at(j, nl + k)] = s.s12()[static_cast<std::size_t>(k) * nl + j];
      big[at(nl + k, j)] = big[at(j, nl + k)];
    }
  for (std::int32_t k = 0; k < nr; ++k)
    for (std::int32_t l = 0; l < nr; ++l) big[at(nl + k, nl + l)] = s.s22()[static_cast<std::size_t>(l) * nr + k];
  bool anyZero = false;
  for (float c : s.columnTotals()) anyZero = anyZero || c == 0.0f;
  // The call is given order nl inside leading dimension nv, so it works on the leading block in
  // place. The products below read C^-1 from there and rely on the S12 and S21 blocks around it
  // keeping their values.
  const kv::InversionResult inverted = kv::InvertMatrixGaussJordan(nl, big, nv);
  // A species with a total of 0 puts a zero on the diagonal, so Singular is the expected status
  // for such a table. The block is used all the same, since its non-zero pivots are already
  // reciprocals by then.
  EXPECT_EQ(inverted.status, anyZero ? kv::InversionStatus::Singular : kv::InversionStatus::Inverted);

  std::vector<float> p(static_cast<std::size_t>(nr) * nl), reduced(static_cast<std::size_t>(nr) * nr),
      scaled(static_cast<std::size_t>(nl) * nr);
  for (std::int32_t k = 0; k < nr; ++k)
    for (std::int32_t l = 0; l < nl; ++l) {
      // Single precision, a start at 0 and increasing m are all part of the reference: the terms
      // with a zero of C^-1 are added too, and p = S21 C^-1 is rounded to float before the next
      // product uses it.
      float sum = 0.0f;
      for (std::int32_t m = 0; m < nl; ++m) sum = sum + big[at(nl + k, m)] * big[at(m, l)];
      p[static_cast<std::size_t>(l) * nr + k] = sum;
    }
  for (std::int32_t k = 0; k < nr; ++k)
    for (std::int32_t l = 0; l < nr; ++l) {
      float sum = 0.0f;
      for (std::int32_t m = 0; m < nl; ++m) sum = sum + p[static_cast<std::size_t>(m) * nr + k] * big[at(m, nl + l)];
      reduced[static_cast<std::size_t>(l) * nr + k] = sum;
    }
  for (std::int32_t j = 0; j < nl; ++j)
    for (std::int32_t l = 0; l < nr; ++l) {
      float sum = 0.0f;
      for (std::int32_t m = 0; m < nl; ++m) sum = sum + big[at(j, m)] * big[at(m, nl + l)];
      scaled[static_cast<std::size_t>(l) * nl + j] = sum;
    }

  const std::vector<float> reciprocals = kv::reciprocalTotals(s.columnTotals());
  EXPECT_TRUE(sameBits(kv::reducedMatrix(s, reciprocals), reduced));
  EXPECT_TRUE(sameBits(kv::scaledCrossProducts(s, reciprocals), scaled));
}

struct Solved {
  CanonicalAxes axes;
  std::vector<float> u;
  float factor = 0;
};

Solved solve(const CorrespondenceSums& s) {
  const std::int32_t nr = s.right();
  const std::vector<float> reciprocals = kv::reciprocalTotals(s.columnTotals());
  std::vector<float> reduced = kv::reducedMatrix(s, reciprocals);
  // The solver gets its own copies of both matrices. canonicalAxes needs S22 as summed for the
  // dispersions, so it reads s.s22() and not this copy.
  std::vector<float> s22 = s.s22();
  std::vector<float> lambda(static_cast<std::size_t>(nr)), v(static_cast<std::size_t>(nr) * nr);
  EXPECT_EQ(kv::GeneralizedSymmetricEigen(nr, nr, reduced, s22, lambda, v).status, kv::GeneralizedEigenStatus::Solved);
  Solved out;
  out.axes = kv::canonicalAxes(lambda, v, s.s22(), nr);
  out.u = kv::leftScores(kv::scaledCrossProducts(s, reciprocals), out.axes, s.left(), out.factor);
  return out;
}

// One pass for all axes against a pass per axis, for every score option.
TEST_P(CorrespondenceKernels, OnePassEqualsAPassPerAxis) {
  const Table t = makeTable(GetParam());
  const CorrespondenceSums s = sumsOf(t);
  const Solved solved = solve(s);
  const CanonicalAxes& a = solved.axes;
  // With no axis kept, both sides would be empty and compare equal without testing anything, so
  // the test stops here.
  ASSERT_GE(a.kept, 1);
  const std::int32_t n = s.objects(), nl = s.left(), nr = s.right();
  for (std::int32_t option = 0; option <= 3; ++option) {
    std::size_t next = 0;
    const kv::ObjectScores ours = kv::objectScores(s, solved.u, a, option, [&](std::span<float> y) {
      std::copy(t.left[next].begin(), t.left[next].end(), y.begin());
      ++next;
    });
    // The callback must have been called once per object: a pass for each axis would have read
    // beyond the table.
    EXPECT_EQ(next, t.left.size());
    std::vector<float> scores(static_cast<std::size_t>(n) * a.kept), correlations(static_cast<std::size_t>(a.kept));
    for (std::int32_t l = 0; l < a.kept; ++l) {
      // Option 3 reports LC scores but still correlates them with WA scores, which then have
      // divisor 1 as in option 0.
      const float divisor = option == 1 ? a.roots[static_cast<std::size_t>(l)]
                            : option == 2 ? a.eigenvalues[static_cast<std::size_t>(l)]
                                          : 1.0f;
      double sa = 0, saa = 0, sx = 0, sxx = 0, sax = 0;
      for (std::int32_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (std::int32_t j = 0; j < nl; ++j) sum = sum + t.left[i][j] * solved.u[static_cast<std::size_t>(l) * nl + j];
        // Two divisions one after the other, each rounded to float. Dividing once by the product
        // of row total and divisor could change the last bit.
        const float wa = sum / s.rowTotals()[static_cast<std::size_t>(i)] / divisor;
        float lc = 0.0f;
        // The centred value is formed again from the table and the mean, so this comparison also
        // covers the centring done inside the sums.
        for (std::int32_t k = 0; k < nr; ++k)
          lc = lc + (t.right[i][k] - s.means()[static_cast<std::size_t>(k)]) * a.weights[static_cast<std::size_t>(l) * nr + k];
        scores[static_cast<std::size_t>(l) * n + i] = option == 3 ? lc : wa;
        sa += wa;
        // Widening before the multiplication keeps the square of a float exact in double; the
        // rounding is left to the sums.
        saa += static_cast<double>(wa) * wa;
        sx += lc;
        sxx += static_cast<double>(lc) * lc;
        sax += static_cast<double>(wa) * lc;
      }
      correlations[static_cast<std::size_t>(l)] =
          static_cast<float>((sax - sx * sa / n) / std::sqrt((saa - sa * sa / n) * (sxx - sx * sx / n)));
    }
    EXPECT_TRUE(sameBits(ours.scores, scores)) << "option " << option;
    EXPECT_TRUE(sameBits(ours.correlations, correlations)) << "option " << option;
  }
}

// After the normalization every kept axis's LC scores have a row-total-weighted sum of squares of
// 1, every biplot row has unit length over the kept axes, and a zero-total species scores 0.
TEST_P(CorrespondenceKernels, NormalizationsAndZeroTotalSpecies) {
  const Table t = makeTable(GetParam());
  const CorrespondenceSums s = sumsOf(t);
  const Solved solved = solve(s);
  const CanonicalAxes& a = solved.axes;
  const std::int32_t n = s.objects(), nl = s.left(), nr = s.right();
  for (std::int32_t l = 0; l < a.kept; ++l) {
    // Summed in double, so what remains against 1 is the single-precision error of the weights and
    // centred values, which the tolerance of 1e-4 allows for.
    double ss = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      double x = 0;
      for (std::int32_t k = 0; k < nr; ++k)
        x += static_cast<double>(s.centred()[static_cast<std::size_t>(k) * n + i]) * a.weights[static_cast<std::size_t>(l) * nr + k];
      ss += s.rowTotals()[static_cast<std::size_t>(i)] * x * x;
    }
    EXPECT_NEAR(ss, 1.0, 1e-4) << "axis " << l + 1;
  }
  const std::vector<float> biplot = kv::biplotScores(s.s22(), a);
  for (std::int32_t k = 0; k < nr; ++k) {
    double length = 0;
    for (std::int32_t l = 0; l < a.kept; ++l) length += std::pow(biplot[static_cast<std::size_t>(l) * nr + k], 2);
    EXPECT_NEAR(length, 1.0, 1e-5) << "variable " << k + 1;
  }
  for (std::int32_t j = 0; j < nl; ++j) {
    if (s.columnTotals()[static_cast<std::size_t>(j)] != 0.0f) continue;
    // The loop runs over all NR columns, since those of the axes not kept are also filled. The
    // zero is exact because the species' reciprocal is 0 and so its whole row of C^-1 S12 is 0.
    for (std::int32_t l = 0; l < nr; ++l) EXPECT_EQ(solved.u[static_cast<std::size_t>(l) * nl + j], 0.0f);
  }
  EXPECT_TRUE(solved.factor == 1.0f || solved.factor == 10.0f || solved.factor == 100.0f);
}

// The shapes include a single right-set variable, which leaves one axis, and a table with more
// species (70) than objects (40).
INSTANTIATE_TEST_SUITE_P(Tables, CorrespondenceKernels,
                         ::testing::Values(Shape{60, 30, 4, 7u, 0.1, 0.3}, Shape{25, 12, 3, 99u, 0.25, 0.5},
                                           Shape{80, 41, 6, 1234u, 0.05, 0.6}, Shape{9, 5, 1, 5u, 0.2, 0.2},
                                           Shape{40, 70, 5, 31u, 0.3, 0.7}));

// The scaling factor comes from the largest magnitude on the first two kept axes: 1 from 1.0 on,
// 10 from 0.1 up to 1.0, 100 below.
TEST(CorrespondenceFactor, ThresholdsOnTheFirstTwoKeptAxes) {
  struct Row {
    float value;
    float factor;
  };
  // The values lie on and just beside the two thresholds. For 0.99 the score is 0.495 / 0.5 =
  // 0.99, which is below 1.0, so the factor is 10 and u[0] becomes 9.9.
  for (const Row& r : {Row{1.0f, 1.0f}, Row{0.99f, 10.0f}, Row{0.1f, 10.0f}, Row{0.0999f, 100.0f}, Row{2.5f, 1.0f}}) {
    CanonicalAxes a;
    a.eigenvalues = {0.25f, 0.04f, 0.01f};
    // A root of 0.5 is a power of two, so multiplying by it and dividing by it again returns
    // r.value exactly, and 0.1f reaches the comparison unrounded. Axis 3 comes to 50 / 0.1 = 500,
    // which would force factor 1 if it counted.
    a.roots = {0.5f, 0.2f, 0.1f};
    // The identity as B makes the scores equal to `scaled` divided by the roots, column by column.
    a.weights = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    a.kept = 3;
    // One variable: its value / rho on axis 1 is r.value; axis 3 (never decisive) is larger.
    const std::vector<float> scaled = {r.value * 0.5f, 0.0f, 50.0f};
    float factor = 0;
    const std::vector<float> u = kv::leftScores(scaled, a, 1, factor);
    EXPECT_EQ(factor, r.factor) << r.value;
    EXPECT_FLOAT_EQ(u[0], r.value * r.factor);
  }
}

}  // namespace
