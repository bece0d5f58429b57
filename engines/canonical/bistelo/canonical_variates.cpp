// Canonical variates: eigenproblem, Bartlett's tests, scaled coefficients, structure and centroids.
#include "canonical_variates.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "matrix_view.h"
#include "unit_diagonal_eigen.h"

namespace kv {

namespace {

// The 95% point of chi-square with 2 degrees of freedom: the confidence circle of a centroid in
// the plane of two spherized variates.
constexpr float kChiSquare95TwoDf = 5.99f;

// v' (M / divisor) v for the unit eigenvector in column k of v.
float quadraticForm(std::span<const float> m, std::span<const float> v, std::int32_t k, std::int32_t p,
                    float divisor) {
  float sum = 0.0f;
  const ConstColumnMajorView<float> mm(m, p, p);
  const ConstColumnMajorView<float> vm(v, p, p);
  for (std::int32_t i = 0; i < p; ++i) {
    float row = 0.0f;
    // Each element is divided before it is multiplied, so the sum is built from variances and
    // covariances rather than from raw sums of products.
    for (std::int32_t j = 0; j < p; ++j) row += (mm(i, j) / divisor) * vm(j, k);
    sum += vm(i, k) * row;
  }
  return sum;
}

}  // namespace

// Solves B v = lambda W v, then derives the tests, the scaled weights, the structure and the
// centroids from the eigenvectors. The order matters: the weights are needed for the centroids,
// and the standard deviations and correlations for the structure.
CanonicalVariates computeCanonicalVariates(const GroupSscp& sscp, std::span<const double> sizes,
                                           std::int32_t objects, ScoreType type, const JacobiProgress& progress) {
  const std::int32_t p = sscp.variables;
  const auto g = static_cast<std::int32_t>(sizes.size());
  assert(p >= 1 && g >= 2 && sscp.groupMeans.size() == sizes.size());
  const auto pp = static_cast<std::size_t>(p) * static_cast<std::size_t>(p);
  CanonicalVariates cv;
  cv.variables = p;
  cv.variates = std::min(p, g - 1);
  const std::int32_t kk = cv.variates;

  std::vector<float> between(pp);
  std::vector<float> within = sscp.within;  // overwritten by the whitening; sscp.within is W0
  // The total splits into T = B + W, so the between-group part is found by subtraction.
  for (std::size_t e = 0; e < pp; ++e) between[e] = sscp.total[e] - sscp.within[e];
  std::vector<float> lambda(static_cast<std::size_t>(p));
  std::vector<float> v(pp);
  const GeneralizedEigenResult solved = generalizedEigenUnitDiagonal(p, p, between, within, lambda, v, progress);
  cv.status = solved.status;
  cv.eigenanalysis = solved.eigenanalysis;
  // Nothing below can be formed without eigenvectors, so the caller gets the status and empty
  // result vectors.
  if (solved.status != GeneralizedEigenStatus::Solved) return cv;

  const float n = static_cast<float>(objects);
  const float groups = static_cast<float>(g);
  const float vars = static_cast<float>(p);
  const auto k0 = static_cast<std::size_t>(kk);
  cv.eigenvalues.assign(lambda.begin(), lambda.begin() + static_cast<std::ptrdiff_t>(kk));
  // The sum covers the K kept eigenvalues, so the percentages share out 100 among them:
  // eigenvalues 3 and 1 give 75 and 25. The canonical correlation for 3 is sqrt(3 / 4) = 0.866.
  float sum = 0.0f;
  for (float l : cv.eigenvalues) sum += l;
  cv.percentages.resize(k0);
  cv.canonicalCorrelations.resize(k0);
  for (std::size_t k = 0; k < k0; ++k) {
    cv.percentages[k] = 100.0f * cv.eigenvalues[k] / sum;
    cv.canonicalCorrelations[k] = std::sqrt(cv.eigenvalues[k] / (1.0f + cv.eigenvalues[k]));
  }
  cv.wilksLambda.resize(k0);
  cv.chiSquare.resize(k0);
  cv.degreesOfFreedom.resize(k0);
  // Bartlett's multiplier: 50 objects, 4 variables and 3 groups give 49 - 3.5 = 45.5.
  const float multiplier = n - 1.0f - (vars + groups) / 2.0f;
  float wilks = 1.0f;
  // Runs from the last variate to the first so that one running product serves every test.
  // Eigenvalues 3 and 1 give 0.5 at k = 1 and 0.125 at k = 0. The test after the decrement lets
  // the unsigned index stop at 0 without wrapping.
  for (std::size_t k = k0; k-- > 0;) {
    wilks *= 1.0f / (1.0f + cv.eigenvalues[k]);
    cv.wilksLambda[k] = wilks;
    cv.chiSquare[k] = -multiplier * std::log(wilks);
    const auto removed = static_cast<float>(k);
    // With 3 groups and 4 variables this gives 2 x 4 = 8 for k = 0 and 1 x 3 = 3 for k = 1.
    cv.degreesOfFreedom[k] = static_cast<std::int32_t>(std::lround((groups - removed - 1.0f) * (vars - removed)));
  }

  // a_k scales variate k to unit variance in the dispersion of the score type; u_k to unit
  // total-sample variance, which the structure correlations need for both types.
  const bool spherized = type == ScoreType::Spherized;
  cv.weights.resize(static_cast<std::size_t>(p) * k0);
  std::vector<float> unitTotal(static_cast<std::size_t>(p) * k0);
  const ColumnMajorView<float> weights(std::span<float>(cv.weights), p, kk);
  const ColumnMajorView<float> unitTotalm(std::span<float>(unitTotal), p, kk);
  const ConstColumnMajorView<float> vm(std::span<const float>(v), p, p);
  for (std::int32_t k = 0; k < kk; ++k) {
    // The divisor goes with the matrix: N - G for the pooled within-group dispersion, N - 1 for
    // the total. Dividing v by sigma makes the variate's variance 1 in that dispersion.
    const float sigma = std::sqrt(spherized ? quadraticForm(sscp.within, v, k, p, n - groups)
                                            : quadraticForm(sscp.total, v, k, p, n - 1.0f));
    // For non-spherized scores sigma already refers to the total sample, so the second quadratic
    // form is skipped.
    const float tau = spherized ? std::sqrt(quadraticForm(sscp.total, v, k, p, n - 1.0f)) : sigma;
    for (std::int32_t i = 0; i < p; ++i) {
      weights(i, k) = vm(i, k) / sigma;
      unitTotalm(i, k) = vm(i, k) / tau;
    }
  }

  cv.totalSd.resize(static_cast<std::size_t>(p));
  const ConstColumnMajorView<float> total(std::span<const float>(sscp.total), p, p);
  // A variable with no spread would make the divisions below fail, but it also gives W a zero row
  // and so belongs to the singular case that has returned above.
  for (std::int32_t i = 0; i < p; ++i) cv.totalSd[i] = std::sqrt(total(i, i) / (n - 1.0f));
  cv.correlations.resize(pp);
  const ColumnMajorView<float> correlations(std::span<float>(cv.correlations), p, p);
  for (std::int32_t j = 0; j < p; ++j) {
    for (std::int32_t i = 0; i < p; ++i) {
      correlations(i, j) = total(i, j) / ((n - 1.0f) * cv.totalSd[i] * cv.totalSd[j]);
    }
  }
  cv.structure.resize(static_cast<std::size_t>(p) * k0);
  const ColumnMajorView<float> structure(std::span<float>(cv.structure), p, kk);
  for (std::int32_t k = 0; k < kk; ++k) {
    for (std::int32_t i = 0; i < p; ++i) {
      float c = 0.0f;
      // Sums r_ij sd_j u_jk over j, which is the covariance of variable i with variate k divided
      // by sd_i. As u gives the variate unit total variance, this is already the correlation.
      for (std::int32_t j = 0; j < p; ++j) c += correlations(i, j) * (cv.totalSd[j] * unitTotalm(j, k));
      structure(i, k) = c;
    }
  }
  cv.communalities.assign(static_cast<std::size_t>(p), 0.0f);
  cv.traceShares.assign(k0, 0.0f);
  for (std::int32_t k = 0; k < kk; ++k) {
    for (std::int32_t i = 0; i < p; ++i) {
      const float c = structure(i, k);
      // The same squares are added both ways: across variates for a variable's communality, across
      // variables for a variate's share.
      cv.communalities[i] += c * c;
      cv.traceShares[k] += c * c;
    }
  }
  // The trace of a P x P correlation matrix is P, so a sum of 1.5 on 4 variables becomes 37.5
  // percent.
  for (float& e : cv.traceShares) e = 100.0f * e / vars;

  cv.centroids.resize(static_cast<std::size_t>(g) * k0);
  const ColumnMajorView<float> centroids(std::span<float>(cv.centroids), g, kk);
  for (std::int32_t k = 0; k < kk; ++k) {
    for (std::int32_t gi = 0; gi < g; ++gi) {
      float z = 0.0f;
      for (std::int32_t j = 0; j < p; ++j) {
        // Uses the same centring and weights as objectScores, so a centroid is the mean of its
        // group's scores up to rounding.
        z += (sscp.groupMeans[gi][j] - sscp.grandMean[j]) * weights(j, k);
      }
      centroids(gi, k) = z;
    }
  }
  if (spherized) {
    // The sizes as read are used, not the rounded ones. A group of 25 gets sqrt(5.99 / 25) = 0.49.
    for (double size : sizes) cv.radii.push_back(std::sqrt(kChiSquare95TwoDf / static_cast<float>(size)));
  }
  return cv;
}

// Needs a solved cv, x and grandMean with P values each, and room for K scores. It is called once
// per object in the second pass, so it works in the caller's buffers and allocates nothing itself.
void objectScores(const CanonicalVariates& cv, std::span<const float> grandMean, std::span<const float> x,
                  std::span<float> scores) {
  const std::int32_t p = cv.variables;
  const ConstColumnMajorView<float> weights(std::span<const float>(cv.weights), p, cv.variates);
  for (std::int32_t k = 0; k < cv.variates; ++k) {
    float y = 0.0f;
    for (std::int32_t j = 0; j < p; ++j) y += (x[j] - grandMean[j]) * weights(j, k);
    scores[k] = y;
  }
}

}  // namespace kv
