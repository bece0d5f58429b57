// Canonical correlation analysis: the numerical steps, free of files and reports.
#include "canonical_correlation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "invert_matrix_gauss_jordan.h"
#include "matrix_view.h"
#include "symmetric_eigen.h"

namespace kv {

// The n_ count starts at 0 and each vector at zeros, sized once here, so add allocates nothing.
// Memory grows with the square of the number of variables and does not depend on the number of
// observations.
CorrelationSums::CorrelationSums(std::int32_t variables)
    : nv_(variables),
      shift_(static_cast<std::size_t>(variables)),
      sums_(static_cast<std::size_t>(variables)),
      products_(static_cast<std::size_t>(variables) * static_cast<std::size_t>(variables)),
      d_(static_cast<std::size_t>(variables)) {}

// Takes one observation of nv_ values. The first copy takes the whole span while the loops read
// nv_ elements, so x must hold exactly nv_ values.
void CorrelationSums::add(std::span<const float> x) {
  // The shift must be set before n_ is raised and must not change afterwards, because the
  // accumulated sums are all relative to it. Finite values of the first observation thus give
  // deviations of 0 and add only to the count.
  if (n_ == 0) std::copy(x.begin(), x.end(), shift_.begin());
  ++n_;
  for (std::int32_t j = 0; j < nv_; ++j) {
    d_[j] = static_cast<double>(x[j]) - shift_[j];
    sums_[j] += d_[j];
  }
  for (std::int32_t k = 0; k < nv_; ++k) {
    const double dk = d_[k];
    // A zero deviation adds nothing to column k, so the column is skipped. An infinite or
    // undefined deviation of another variable still reaches that variable's own sum and diagonal
    // product, where correlationMatrix finds it.
    if (dk == 0.0) continue;
    double* column = ColumnMajorView<double>(products_.data(), nv_, nv_).column(k).data();
    // Only rows 0 to k are filled, which is the upper triangle; crossDeviations orders its indices
    // to match.
    for (std::int32_t j = 0; j <= k; ++j) column[j] += d_[j] * dk;
  }
}

// Adds the mean deviation back to the shift. Before any observation this is 0/0, a NaN, which
// correlationMatrix reports as NotFinite.
double CorrelationSums::mean(std::int32_t j) const {
  return shift_[j] + sums_[j] / static_cast<double>(n_);
}

// Moves the products from the shift to the mean by subtracting the product of the sums over n.
// Values 3, 5, 10 have shift 3 and deviations 0, 2, 7: 53 - 9 * 9 / 3 = 26, the same as 9 + 1 + 16
// about the mean 6.
double CorrelationSums::crossDeviations(std::int32_t j, std::int32_t k) const {
  // The lower triangle of products_ stays at zero, so the smaller index must be the row.
  if (j > k) std::swap(j, k);
  return ConstColumnMajorView<double>(products_.data(), nv_, nv_)(j, k) - sums_[j] * sums_[k] / static_cast<double>(n_);
}

double CorrelationSums::squaredDeviations(std::int32_t j) const { return crossDeviations(j, j); }

// Checks every variable before m.r is allocated, so a fault returns with an empty matrix and the
// number of the first variable concerned. The spreads gathered by the check then serve as the
// divisors.
CorrelationMatrix correlationMatrix(const CorrelationSums& sums) {
  const std::int32_t nv = sums.variables();
  CorrelationMatrix m;
  std::vector<double> spread(static_cast<std::size_t>(nv));
  for (std::int32_t j = 0; j < nv; ++j) {
    spread[j] = sums.squaredDeviations(j);
    // This test comes before the one for zero spread because a NaN compares false with <= 0 and
    // would pass it.
    if (!std::isfinite(spread[j]) || !std::isfinite(sums.mean(j))) {
      m.fault = CorrelationFault::NotFinite;
      m.variable = j + 1;
      return m;
    }
    // A single observation ends here too: its deviations from itself are all 0.
    if (spread[j] <= 0.0) {
      m.fault = CorrelationFault::ZeroSpread;
      m.variable = j + 1;
      return m;
    }
  }
  m.r.assign(static_cast<std::size_t>(nv) * static_cast<std::size_t>(nv), 0.0f);
  const ColumnMajorView<float> rm(std::span<float>(m.r), nv, nv);
  for (std::int32_t j = 0; j < nv; ++j) {
    rm(j, j) = 1.0f;
    for (std::int32_t i = 0; i < j; ++i) {
      const double c = sums.crossDeviations(i, j) / std::sqrt(spread[i] * spread[j]);
      // Rounding can carry the quotient slightly beyond 1 in magnitude, so it is clamped; one
      // value is written to both halves, which keeps R exactly symmetric.
      rm(i, j) = rm(j, i) = static_cast<float>(std::clamp(c, -1.0, 1.0));
    }
  }
  return m;
}

// Reduces the problem to a symmetric one of order nr: invert R11, form T and A, then solve A
// against R22. On an early return variates is still 0, and after LeftSingular leftInverse need not
// hold an inverse.
CanonicalSolution solveCanonical(std::span<const float> r, std::int32_t nl, std::int32_t nr,
                                 const JacobiProgress& progress) {
  const std::int32_t nv = nl + nr;
  CanonicalSolution s;
  s.nl = nl;
  s.nr = nr;
  // R11 is inverted in a copy of its own, so that R keeps the block for the structure correlations.
  s.leftInverse.resize(static_cast<std::size_t>(nl) * nl);
  const ConstColumnMajorView<float> rm(r, nv, nv);
  const ColumnMajorView<float> inverse(std::span<float>(s.leftInverse), nl, nl);
  for (std::int32_t j = 0; j < nl; ++j)
    for (std::int32_t i = 0; i < nl; ++i) inverse(i, j) = rm(i, j);
  const InversionResult inversion = InvertMatrixGaussJordan(nl, s.leftInverse, nl);
  // The negated comparison also refuses a NaN ratio. Pivots of 1 and 1e-7 give a ratio of 1e-7,
  // below the limit, although the inversion itself reports Inverted. Its NotFinite status ends as
  // LeftSingular as well.
  if (inversion.status != InversionStatus::Inverted || !(inversion.pivotRatio >= kSingularPivotRatio)) {
    s.status = CanonicalStatus::LeftSingular;
    return s;
  }
  // T = R21 R11^-1 (nr x nl), A = T R12 (nr x nr), B = R22; sums in double, rounded once.
  std::vector<float> t(static_cast<std::size_t>(nr) * nl);
  const ColumnMajorView<float> tm(std::span<float>(t), nr, nl);
  for (std::int32_t j = 0; j < nl; ++j) {
    for (std::int32_t i = 0; i < nr; ++i) {
      double sum = 0.0;
      // The right set follows the left in R, so row nl + i of the first nl columns is row i of
      // R21.
      for (std::int32_t k = 0; k < nl; ++k) sum += static_cast<double>(rm(nl + i, k)) * inverse(k, j);
      tm(i, j) = static_cast<float>(sum);
    }
  }
  std::vector<float> a(static_cast<std::size_t>(nr) * nr), b(a.size());
  const ColumnMajorView<float> am(std::span<float>(a), nr, nr);
  const ColumnMajorView<float> bm(std::span<float>(b), nr, nr);
  for (std::int32_t j = 0; j < nr; ++j) {
    for (std::int32_t i = 0; i < nr; ++i) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < nl; ++k) sum += static_cast<double>(tm(i, k)) * rm(k, nl + j);
      am(i, j) = static_cast<float>(sum);
      // B is a copy of R22, so the caller's R stays untouched for the later products.
      bm(i, j) = rm(nl + i, nl + j);
    }
  }
  // A is symmetric in exact arithmetic; its lower triangle is what the eigen-analysis reads, so
  // make both halves the mean of the two.
  for (std::int32_t j = 0; j < nr; ++j)
    for (std::int32_t i = j + 1; i < nr; ++i) am(i, j) = am(j, i) = 0.5f * (am(i, j) + am(j, i));
  s.eigenvalues.assign(static_cast<std::size_t>(nr), 0.0f);
  s.vectors.assign(static_cast<std::size_t>(nr) * nr, 0.0f);
  const GeneralizedEigenResult g = GeneralizedSymmetricEigen(nr, nr, a, b, s.eigenvalues, s.vectors, progress);
  // A singular R22 has a status of its own; the other failures share EigenanalysisFailed and pass
  // on the Jacobi result.
  if (g.status == GeneralizedEigenStatus::SecondMatrixSingular) {
    s.status = CanonicalStatus::RightSingular;
    return s;
  }
  if (g.status != GeneralizedEigenStatus::Solved) {
    s.status = CanonicalStatus::EigenanalysisFailed;
    s.eigenanalysis = g.eigenanalysis;
    return s;
  }
  // The scale is the largest magnitude, not the largest value. With 0.8 as the largest, -5e-7 lies
  // within 8e-7 and becomes 0, while -1e-5 stays negative and is later reported by
  // canonicalWeights.
  float largest = 0.0f;
  for (float l : s.eigenvalues) largest = std::max(largest, std::fabs(l));
  for (float& l : s.eigenvalues)
    if (l < 0.0f && -l <= kZeroEigenvalueRatio * largest) l = 0.0f;
  // A has rank min(nl, nr) at most: beyond it the eigenvalues are zeros spoilt by rounding and
  // their vectors arbitrary, so only the leading min(nl, nr) solutions are canonical variates.
  s.variates = std::min(nl, nr);
  // Cutting the tails keeps the leading solutions because the eigenvalues are in descending order
  // and the vectors are stored column by column. With nl = 2 and nr = 5, 5 eigenvalues become 2
  // and 25 vector elements become 10, the first two columns.
  s.eigenvalues.resize(static_cast<std::size_t>(s.variates));
  s.vectors.resize(static_cast<std::size_t>(nr) * static_cast<std::size_t>(s.variates));
  return s;
}

// rowFrom and colFrom count from 0. The weights have leading dimension k, so k must be both the
// width of the block of r and the number of rows of the weights. Each element is summed in double
// and rounded once.
std::vector<float> blockTimes(std::span<const float> r, std::int32_t nv, std::int32_t rowFrom, std::int32_t rows,
                              std::int32_t colFrom, std::int32_t k, std::span<const float> weights,
                              std::int32_t columns) {
  std::vector<float> out(static_cast<std::size_t>(rows) * columns);
  const ConstColumnMajorView<float> rm(r, nv, nv);
  const ConstColumnMajorView<float> wm(weights, k, columns);
  const ColumnMajorView<float> product(std::span<float>(out), rows, columns);
  for (std::int32_t j = 0; j < columns; ++j) {
    for (std::int32_t i = 0; i < rows; ++i) {
      double sum = 0.0;
      for (std::int32_t m = 0; m < k; ++m) sum += static_cast<double>(rm(rowFrom + i, colFrom + m)) * wm(m, j);
      product(i, j) = static_cast<float>(sum);
    }
  }
  return out;
}

// Scales the eigenvectors to unit variance for the right weights, then derives the left weights
// from them, so the right side must be finished first. On a failure both weight matrices are still
// empty, and only the correlations before the failing step are set.
CanonicalWeights canonicalWeights(std::span<const float> r, const CanonicalSolution& s) {
  const std::int32_t nl = s.nl, nr = s.nr, nv = nl + nr, k = s.variates;
  CanonicalWeights w;
  // Dispersions d_j = v_j' R22 v_j.
  const std::vector<float> r22v = blockTimes(r, nv, nl, nr, nl, nr, s.vectors, k);
  std::vector<double> dispersion(static_cast<std::size_t>(k));
  const ConstColumnMajorView<float> vectors(std::span<const float>(s.vectors), nr, k);
  const ConstColumnMajorView<float> r22vm(std::span<const float>(r22v), nr, k);
  for (std::int32_t j = 0; j < k; ++j) {
    double sum = 0.0;
    for (std::int32_t m = 0; m < nr; ++m) sum += static_cast<double>(vectors(m, j)) * r22vm(m, j);
    dispersion[j] = sum;
  }
  w.correlations.assign(static_cast<std::size_t>(k), 0.0f);
  for (std::int32_t i = 0; i < k; ++i) {
    const float l = s.eigenvalues[i];
    // Written as a negation so that a NaN eigenvalue also stops here instead of going through the
    // square root.
    if (!(l >= 0.0f)) {
      w.status = CanonicalStatus::NegativeEigenvalue;
      w.index = i + 1;
      w.value = l;
      return w;
    }
    w.correlations[i] = std::sqrt(l);
    // The dispersions do not depend on i, yet the check stays inside the loop: it fixes which
    // fault is reported first, a bad dispersion coming before a negative second eigenvalue.
    for (std::int32_t j = 0; j < k; ++j) {
      if (!(dispersion[j] >= 0.0)) {
        w.status = CanonicalStatus::NegativeDispersion;
        w.index = j + 1;
        w.value = static_cast<float>(dispersion[j]);
        return w;
      }
    }
  }
  w.right = s.vectors;
  const ColumnMajorView<float> right(std::span<float>(w.right), nr, k);
  for (std::int32_t j = 0; j < k; ++j) {
    // A dispersion of 4 gives a scale of 0.5. A dispersion of exactly 0 gives a column of zeros
    // instead of a division by zero.
    const double scale = dispersion[j] > 0.0 ? 1.0 / std::sqrt(dispersion[j]) : 0.0;
    for (std::int32_t i = 0; i < nr; ++i) right(i, j) = static_cast<float>(right(i, j) * scale);
  }
  // a_j = R11^-1 (R12 b_j) / c_j; a correlation of 0 leaves its variate without left weights.
  const std::vector<float> r12b = blockTimes(r, nv, 0, nl, nl, nr, w.right, k);
  w.left.assign(static_cast<std::size_t>(nl) * k, 0.0f);
  const ConstColumnMajorView<float> inverse(std::span<const float>(s.leftInverse), nl, nl);
  const ConstColumnMajorView<float> r12bm(std::span<const float>(r12b), nl, k);
  const ColumnMajorView<float> left(std::span<float>(w.left), nl, k);
  for (std::int32_t j = 0; j < k; ++j) {
    // The column keeps the zeros from assign, and the division by the correlation below is
    // avoided.
    if (w.correlations[j] == 0.0f) continue;
    for (std::int32_t i = 0; i < nl; ++i) {
      double sum = 0.0;
      for (std::int32_t m = 0; m < nl; ++m) sum += static_cast<double>(inverse(i, m)) * r12bm(m, j);
      // Dividing by the correlation gives the left variate unit variance too: a' R11 a = b' R21
      // R11^-1 R12 b / c^2, which is lambda / lambda = 1.
      left(i, j) = static_cast<float>(sum / w.correlations[j]);
    }
  }
  return w;
}

// Averages the squared loadings of each variate over the variables of the set. Loadings 0.6 and
// 0.8 give 100 * (0.36 + 0.64) / 2 = 50 percent, and an eigenvalue of 0.5 makes the redundancy 25.
VarianceExtracted varianceExtracted(std::span<const float> structure, std::int32_t rows,
                                    std::span<const float> eigenvalues) {
  VarianceExtracted v;
  // Here nr is the number of variates, taken from the eigenvalues, not the size of the right set.
  const auto nr = static_cast<std::int32_t>(eigenvalues.size());
  const ConstColumnMajorView<float> loadings(structure, rows, nr);
  for (std::int32_t j = 0; j < nr; ++j) {
    double sum = 0.0;
    for (std::int32_t i = 0; i < rows; ++i) {
      const double p = loadings(i, j);
      sum += p * p;
    }
    const auto extracted = static_cast<float>(100.0 * sum / rows);
    v.extracted.push_back(extracted);
    v.redundancy.push_back(extracted * eigenvalues[j]);
    v.totalExtracted += extracted;
    v.totalRedundancy += v.redundancy.back();
  }
  return v;
}

// Runs from the last eigenvalue back, so that lambda[k] is the product of 1 - eigenvalue from k
// on. Eigenvalues 0.5 and 0.2 give lambda[1] = 0.8 and lambda[0] = 0.4; with n = 100 and nv = 4
// the factor is 99 - 2.5 = 96.5, and chiSquare[0] is about 88.4.
BartlettTests bartlettTests(std::span<const float> eigenvalues, std::int64_t n, std::int32_t nv) {
  const auto nr = eigenvalues.size();
  BartlettTests t;
  t.lambda.assign(nr, 1.0);
  t.chiSquare.assign(nr, 0.0);
  double product = 1.0;
  std::vector<bool> perfect(nr, false);  // some eigenvalue from k on is 1 or more
  for (std::size_t k = nr; k-- > 0;) {
    product *= 1.0 - static_cast<double>(eigenvalues[k]);
    t.lambda[k] = product;
    // The sign of the product is not enough: eigenvalues 1.2 and 1.1 give (-0.2) * (-0.1) = 0.02,
    // which is positive. The flag therefore carries forward to every smaller k.
    perfect[k] = eigenvalues[k] >= 1.0f || (k + 1 < nr && perfect[k + 1]);
  }
  const double factor = (static_cast<double>(n) - 1.0) - (static_cast<double>(nv) + 1.0) / 2.0;
  for (std::size_t k = 0; k < nr; ++k) {
    // A perfect canonical correlation leaves no residual: the statistic is infinite, not undefined.
    t.chiSquare[k] = !perfect[k] && t.lambda[k] > 0.0 ? -factor * std::log(t.lambda[k]) : std::numeric_limits<double>::infinity();
  }
  return t;
}

// Runs the steps in order of dependence and returns at the first fault with what is filled so far.
// nl + nr must equal the number of variables in sums, since R is read with that leading dimension.
CanonicalCorrelationAnalysis analyseCanonicalCorrelation(const CorrelationSums& sums, std::int32_t nl,
                                                         std::int32_t nr, const JacobiProgress& progress) {
  CanonicalCorrelationAnalysis a;
  a.correlations = correlationMatrix(sums);
  if (a.correlations.fault != CorrelationFault::None) return a;
  const std::vector<float>& r = a.correlations.r;
  const std::int32_t nv = nl + nr;
  a.solution = solveCanonical(r, nl, nr, progress);
  if (a.solution.status != CanonicalStatus::Solved) return a;
  const std::vector<float>& e = a.solution.eigenvalues;
  double total = 0.0;
  for (float l : e) total += l;
  for (float l : e) a.percentages.push_back(static_cast<float>(100.0 * l / total));
  // Taken before the weights, so the roots are there even when canonicalWeights stops at a
  // negative eigenvalue, which counts as 0 here.
  for (float l : e) a.roots.push_back(l > 0.0f ? std::sqrt(l) : 0.0f);
  a.weights = canonicalWeights(r, a.solution);
  if (a.weights.status != CanonicalStatus::Solved) return a;
  const CanonicalWeights& w = a.weights;
  const std::int32_t k = a.solution.variates;
  a.leftStructure = blockTimes(r, nv, 0, nl, 0, nl, w.left, k);
  a.leftVariance = varianceExtracted(a.leftStructure, nl, e);
  a.rightStructure = blockTimes(r, nv, nl, nr, nl, nr, w.right, k);
  a.rightVariance = varianceExtracted(a.rightStructure, nr, e);
  // The interset products pair one set's rows with the other set's columns and weights, so the
  // block width matches the weights' rows.
  a.leftInterset = blockTimes(r, nv, 0, nl, nl, nr, w.right, k);
  a.rightInterset = blockTimes(r, nv, nl, nr, 0, nl, w.left, k);
  a.tests = bartlettTests(e, sums.observations(), nv);
  return a;
}

// Divides by n, not n - 1: a sum of squares of 26 over 3 observations gives sqrt(26 / 3), about
// 2.94. A constant variable gets a deviation of 0.
Standardization standardization(const CorrelationSums& sums) {
  const std::int32_t nv = sums.variables();
  const auto n = static_cast<double>(sums.observations());
  Standardization s;
  s.means.resize(static_cast<std::size_t>(nv));
  s.deviations.resize(s.means.size());
  for (std::int32_t j = 0; j < nv; ++j) {
    s.means[j] = sums.mean(j);
    s.deviations[j] = std::sqrt(sums.squaredDeviations(j) / n);
  }
  return s;
}

// Each score is the sum of the standardized values times one weight column. The number of columns
// comes from w.correlations, so w must be a solved result.
std::array<float, 4> observationScores(std::span<const float> z, const CanonicalWeights& w, std::int32_t nl,
                                       std::int32_t nr) {
  // Column c of a weight matrix of `rows` rows; 0 for a second column that is not there.
  const auto k = static_cast<std::int32_t>(w.correlations.size());
  const auto weight = [k](const std::vector<float>& m, std::int32_t rows, std::int32_t i, std::int32_t c) {
    return c < k ? ConstColumnMajorView<float>(m.data(), rows, k)(i, c) : 0.0f;
  };
  double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  for (std::int32_t i = 0; i < nl; ++i) {
    a1 += static_cast<double>(z[i]) * weight(w.left, nl, i, 0);
    a2 += static_cast<double>(z[i]) * weight(w.left, nl, i, 1);
  }
  for (std::int32_t i = 0; i < nr; ++i) {
    // The right set's values start at z[nl], after those of the left set.
    b1 += static_cast<double>(z[nl + i]) * weight(w.right, nr, i, 0);
    b2 += static_cast<double>(z[nl + i]) * weight(w.right, nr, i, 1);
  }
  return {static_cast<float>(a1), static_cast<float>(a2), static_cast<float>(b1), static_cast<float>(b2)};
}

}  // namespace kv
