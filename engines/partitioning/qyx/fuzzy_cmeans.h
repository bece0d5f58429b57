// Fuzzy c-means: centroids started on far-apart objects, then alternating membership and centroid
// updates with the fuzziness exponent m.
//
// The updates are in single precision with double sums for the centroids and the objective; each
// object's weights come from k powers of its distances relative to the nearest.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

// What one membership update gives: the largest change of a weight against the previous weights
// (all 0 before the first update) and the objective J = sum over objects and clusters of
// u^m * d^2.
struct FuzzyStep {
  float maximumChange = 0.0f;
  float objective = 0.0f;
};

// The centroids of the farthest-point start: centroid c is object seeds[c] (from 1). values holds
// object j's (from 0) p values at j * p ... j * p + p - 1; the result cluster c's at c * p.
std::vector<float> seedCentroids(std::span<const float> values, std::int32_t variables,
                                 std::span<const std::int32_t> seeds);

// The alternating updates, in single precision as the engine computes: distances, weights and the
// powers u^m and 2/(m - 1) are floats; the sums over all objects (the centroids' weighted sums
// and the objective) are accumulated in double and rounded to float once.
class FuzzyCMeans {
 public:
  // values: object j's (from 0) p values at j * p; centroids: cluster c's at c * p.
  // Preconditions: n >= 1, p >= 1, k >= 1, m > 1, values finite.
  FuzzyCMeans(std::span<const float> values, std::int32_t variables, std::int32_t objects, std::int32_t clusters,
              float exponent, std::vector<float> centroids);

  // The memory of the four n x k tables (weights, distances, squared distances, powers) in bytes,
  // saturating at the largest value.
  static std::uint64_t workBytes(std::int32_t objects, std::int32_t clusters);

  // Distances of every object to every centroid, then the new weights. An object at distance 0
  // from z centroids gets 1/z in each of them and 0 elsewhere; any other object gets
  //   u(i, c) = 1 / sum over l of (D(c, i) / D(l, i))^(2/(m - 1)),
  // evaluated as r(c) / sum over l of r(l) with r(l) = (Dmin(i) / D(l, i))^(2/(m - 1)), Dmin(i)
  // the object's nearest distance: the same quantity with k powers an object instead of k^2, and
  // no power that can overflow (each r lies in [0, 1], the nearest centroid's is 1), so an
  // exponent near 1 gives nearly hard weights and never Infinity / Infinity.
  FuzzyStep updateWeights();

  // Each centroid the mean of the objects weighted by u^m of the current weights. A cluster whose
  // weights are all 0 (or whose powers u^m all underflow) keeps its centroid: 0/0 would spread
  // NaN through every later distance and weight.
  void updateCentroids();

  std::int32_t variables() const { return p_; }
  std::int32_t objects() const { return n_; }
  std::int32_t clusters() const { return k_; }
  // Object i's weight in cluster c at i * k + c.
  const std::vector<float>& weights() const { return weights_; }
  // Object i's distance to centroid c at i * k + c, from the last updateWeights.
  const std::vector<float>& distances() const { return distances_; }
  // Cluster c's centroid at c * p.
  const std::vector<float>& centroids() const { return centroids_; }

 private:
  std::span<const float> values_;
  std::int32_t p_;
  std::int32_t n_;
  std::int32_t k_;
  float m_;
  float power_;                  // 2 / (m - 1)
  std::vector<float> centroids_;
  std::vector<float> weights_;
  std::vector<float> distances_;
  std::vector<float> squared_;   // squared distances, i * k + c
  std::vector<float> powered_;   // u^m of the current weights, i * k + c
};

// The iteration with the engine's stop rule: step t = 0, 1, ... updates the weights and reports
// them through onStep(t, step); the run stops after step maxSteps or at the first step whose
// maximum change is below threshold, otherwise the centroids are updated and t rises. The first
// step compares with the all-zero start, so it stops only when every weight is below threshold.
// Returns the last step's number (maxSteps + 1 steps at most).
std::int32_t iterateFuzzyCMeans(FuzzyCMeans& run, std::int32_t maxSteps, float threshold,
                                const std::function<void(std::int32_t, const FuzzyStep&)>& onStep);

}  // namespace kv
