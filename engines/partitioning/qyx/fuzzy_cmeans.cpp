// Fuzzy c-means updates: distances and weights object by object, centroids from double sums.
#include "fuzzy_cmeans.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "byte_counts.h"
#include "matrix_view.h"

namespace kv {

std::vector<float> seedCentroids(std::span<const float> values, std::int32_t variables,
                                 std::span<const std::int32_t> seeds) {
  const auto k = static_cast<Index>(seeds.size());
  std::vector<float> centroids(seeds.size() * static_cast<std::size_t>(variables));
  const ConstColumnMajorView<float> objects(values.data(), variables, static_cast<Index>(values.size()) / variables);
  const ColumnMajorView<float> byCluster(std::span<float>(centroids), variables, k);
  for (Index c = 0; c < k; ++c) {
    // Seeds count from 1 and columns from 0. With 2 variables, seed 3 copies the values at 4 and
    // 5.
    const std::span<const float> x = objects.column(seeds[static_cast<std::size_t>(c)] - 1);
    std::copy(x.begin(), x.end(), byCluster.column(c).begin());
  }
  return centroids;
}

std::uint64_t FuzzyCMeans::workBytes(std::int32_t objects, std::int32_t clusters) {
  // In floating point: counts read from a file may give more bytes than 64 bits hold.
  const double bytes = static_cast<double>(objects) * clusters * 4 * sizeof(float);
  // For 10,000 objects in 5 clusters the product is 10,000 * 5 * 4 * 4 = 800,000 bytes.
  return saturatedBytes(bytes);
}

// The values are only viewed, so the caller must keep them alive and unchanged for as long as the
// object is used; the centroids are taken over. The exponent is turned into the power of the
// distance ratios once: 1.5 gives 2 / 0.5 = 4.
FuzzyCMeans::FuzzyCMeans(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                         std::int32_t clusters, float exponent, std::vector<float> centroids)
    : values_(values),
      p_(variables),
      n_(objects),
      k_(clusters),
      m_(exponent),
      power_(2.0f / (exponent - 1.0f)),
      centroids_(std::move(centroids)) {
  assert(n_ >= 1 && p_ >= 1 && k_ >= 1 && m_ > 1.0f);
  assert(static_cast<std::int64_t>(values_.size()) >= std::int64_t{n_} * p_);
  assert(static_cast<std::int64_t>(centroids_.size()) == std::int64_t{k_} * p_);
  // Multiplied in 64 bits, since objects times clusters can exceed 32 bits.
  const auto cells = static_cast<std::size_t>(std::int64_t{n_} * k_);
  weights_.assign(cells, 0.0f);
  distances_.assign(cells, 0.0f);
  squared_.assign(cells, 0.0f);
  powered_.assign(cells, 0.0f);
}

FuzzyStep FuzzyCMeans::updateWeights() {
  const auto p = static_cast<std::size_t>(p_);
  const auto k = static_cast<std::size_t>(k_);
  const ConstColumnMajorView<float> objects(values_.data(), p_, n_);
  const ConstColumnMajorView<float> centroids(centroids_.data(), p_, k_);
  const ColumnMajorView<float> squared(squared_.data(), k_, n_);
  const ColumnMajorView<float> distances(distances_.data(), k_, n_);
  const ColumnMajorView<float> weights(weights_.data(), k_, n_);
  const ColumnMajorView<float> powered(powered_.data(), k_, n_);
  // Holds one object's new weights while its old ones are still in the table, so that the change
  // can be measured before they are overwritten.
  std::vector<float> r(k);
  float maximumChange = 0.0f;
  double objective = 0.0;
  for (Index i = 0; i < n_; ++i) {
    const float* x = objects.column(i).data();
    float* d2 = squared.column(i).data();
    float* d = distances.column(i).data();
    float* u = weights.column(i).data();
    float* w = powered.column(i).data();
    std::int32_t zeros = 0;
    float nearest = 0.0f;
    for (std::size_t c = 0; c < k; ++c) {
      const float* v = centroids.column(static_cast<Index>(c)).data();
      float s = 0.0f;
      for (std::size_t j = 0; j < p; ++j) {
        const float t = x[j] - v[j];
        s = s + t * t;
      }
      d2[c] = s;
      d[c] = std::sqrt(s);
      // Differences so small that their squares underflow to 0 count as distance 0 too, which
      // keeps the division by d[c] below away from zero.
      if (d[c] == 0.0f) ++zeros;
      if (c == 0 || d[c] < nearest) nearest = d[c];
    }
    if (zeros > 0) {
      // An object lying on two coinciding centroids gets 0.5 in each.
      const float share = 1.0f / static_cast<float>(zeros);
      for (std::size_t c = 0; c < k; ++c) r[c] = d[c] == 0.0f ? share : 0.0f;
    } else {
      float sum = 0.0f;
      for (std::size_t c = 0; c < k; ++c) {
        // With m = 2 the power is 2, so distances 1 and 2 give ratios 1 and 0.25, their sum is
        // 1.25, and the weights become 0.8 and 0.2.
        r[c] = std::pow(nearest / d[c], power_);
        sum = sum + r[c];
      }
      for (std::size_t c = 0; c < k; ++c) r[c] = r[c] / sum;
    }
    for (std::size_t c = 0; c < k; ++c) {
      // Must come before the assignment to u[c], or the change would always be 0.
      maximumChange = std::max(maximumChange, std::fabs(r[c] - u[c]));
      u[c] = r[c];
      w[c] = std::pow(u[c], m_);
      // Uses the distances to the centroids this update started from. For weights 0.8 and 0.2 at
      // distances 1 and 2 with m = 2, the object adds 0.64 * 1 + 0.04 * 4 = 0.8.
      objective += static_cast<double>(w[c]) * static_cast<double>(d2[c]);
    }
  }
  return {maximumChange, static_cast<float>(objective)};
}

// Works from the powers stored by the last updateWeights, so that must run first. Afterwards the
// stored weights and distances still belong to the previous centroids until updateWeights runs
// again.
void FuzzyCMeans::updateCentroids() {
  const auto p = static_cast<std::size_t>(p_);
  const auto k = static_cast<std::size_t>(k_);
  // The sums are collected apart from the centroids, so a cluster with no total can keep its old
  // centroid untouched.
  std::vector<double> sumsOf(centroids_.size(), 0.0);
  const ColumnMajorView<double> sums(std::span<double>(sumsOf), p_, k_);
  const ColumnMajorView<float> centroids(std::span<float>(centroids_), p_, k_);
  const ConstColumnMajorView<float> objects(values_.data(), p_, n_);
  const ConstColumnMajorView<float> powered(powered_.data(), k_, n_);
  std::vector<double> totals(k, 0.0);
  for (Index i = 0; i < n_; ++i) {
    const float* x = objects.column(i).data();
    const float* w = powered.column(i).data();
    for (std::size_t c = 0; c < k; ++c) {
      // A zero power adds nothing to the total or the sums, so the pass over the variables is
      // saved.
      if (w[c] == 0.0f) continue;
      const double wc = w[c];
      totals[c] += wc;
      double* s = sums.column(static_cast<Index>(c)).data();
      for (std::size_t j = 0; j < p; ++j) s[j] += wc * static_cast<double>(x[j]);
    }
  }
  for (std::size_t c = 0; c < k; ++c) {
    if (totals[c] == 0.0) continue;
    const std::span<const double> s = sums.column(static_cast<Index>(c));
    const std::span<float> centroid = centroids.column(static_cast<Index>(c));
    for (std::size_t j = 0; j < p; ++j) centroid[j] = static_cast<float>(s[j] / totals[c]);
  }
}

std::int32_t iterateFuzzyCMeans(FuzzyCMeans& run, std::int32_t maxSteps, float threshold,
                                const std::function<void(std::int32_t, const FuzzyStep&)>& onStep) {
  for (std::int32_t t = 0;; ++t) {
    const FuzzyStep step = run.updateWeights();
    onStep(t, step);
    // Stopping before the centroid update leaves weights, distances and centroids that belong
    // together; pairwiseSeparation combines all three. With maxSteps 50, t runs from 0 to 50,
    // which is 51 weight updates and 50 centroid updates.
    if (t >= maxSteps || step.maximumChange < threshold) return t;
    run.updateCentroids();
  }
}

}  // namespace kv
