// Step-length search by halving and doubling, on the trial pipeline of the stress descent.
#include "step_search.h"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstddef>
#include <limits>

#include "configuration.h"
#include "matrix_view.h"
#include "monotone_regression.h"

namespace kv {

bool evaluateConfiguration(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                           const PairLists& pairs, StressParts& parts) {
  ComputeConfigDistances(n, d, configuration, pairs.first, pairs.second, pairs.distances);
  if (MonotoneRegression(pairs) != RegressionStatus::Ok) return false;
  parts = KruskalStress(pairs.distances, pairs.fitted);
  return true;
}

namespace {

// A trial's stress needs only be known to lie above the stress it is asked about with this much
// to spare (relative) for the search to be told so: far beyond the rounding of its sums and
// divisions.
constexpr double kAboveMargin = 1.002;

// The sum over the object pairs of their squared distances, from the coordinates: for each
// dimension, n times the sum of the squared coordinates less the square of their sum, in double.
// It differs from the sum of the squared float distances by their rounding only, far within the
// margin, and needs no pass over the pairs.
double pairSquareSum(std::int32_t n, std::int32_t d, std::span<const float> configuration) {
  const ConstColumnMajorView<float> coordinates(configuration.data(), n, d);
  double total = 0.0;
  for (std::int32_t k = 0; k < d; ++k) {
    double sum = 0.0;
    double squares = 0.0;
    for (const float c : coordinates.column(k)) {
      sum += static_cast<double>(c);
      squares += static_cast<double>(c) * static_cast<double>(c);
    }
    total += static_cast<double>(n) * squares - sum * sum;
  }
  return total;
}

void moveAgainst(std::span<float> configuration, std::span<const float> saved,
                 std::span<const float> gradient, std::size_t entries, float t, float norm) {
  for (std::size_t e = 0; e < entries; ++e) configuration[e] = saved[e] - t * gradient[e] / norm;
}

}  // namespace

StepSearchResult StepSearch(std::int32_t n, std::int32_t d, std::span<float> configuration,
                            std::span<const float> gradient, float gradientNorm, float stress,
                            std::int32_t trialLimit, std::span<float> saved, const PairLists& pairs) {
  const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(d);
  assert(configuration.size() >= entries && gradient.size() >= entries && saved.size() >= entries);
  std::copy_n(configuration.begin(), entries, saved.begin());

  // The two fitted-value vectors, and the step each one holds the fit of (NaN: none). The same
  // step gives the same configuration, so a match is the accepted fit. One vector holds the fit
  // of the lowest stress found so far (the last of equal ones) and each trial is fitted into the
  // other: the step the search accepts has the lowest stress of the trials it fitted whole (the
  // bracket moves on only while the stress falls), and it may lie two trials back, where
  // taking the vectors in turn would have written over it.
  const bool spare = pairs.spareFitted.size() == pairs.fitted.size() && !pairs.fitted.empty();
  const std::span<float> fits[2] = {pairs.fitted, spare ? pairs.spareFitted : pairs.fitted};
  float fitOf[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  std::size_t turn = 0;
  float lowest = std::numeric_limits<float>::quiet_NaN();  // the stress of fits[1 - turn] (NaN: none)
  PairLists trial = pairs;

  // A trial whose stress the search needs only to know above a given stress (orAbove) gives up
  // its regression as soon as the misfit shows that much (S / T above orAbove, T from the
  // distances); it is then reported as infinite and its fit is not kept.
  const StepLength step = searchStepLength(stress, trialLimit, [&](float t, bool* stop, float orAbove) {
    moveAgainst(configuration, saved, gradient, entries, t, gradientNorm);
    if (NormalizeConfiguration(n, d, configuration) != NormalizeStatus::Ok)
      return std::numeric_limits<float>::quiet_NaN();
    trial.fitted = fits[turn];
    fitOf[turn] = std::numeric_limits<float>::quiet_NaN();
    if (std::isnan(orAbove)) {
      ComputeConfigDistances(n, d, configuration, pairs.first, pairs.second, pairs.distances);
      if (MonotoneRegression(trial) != RegressionStatus::Ok) {
        *stop = true;
        return 0.0f;
      }
    } else {
      const double above = kAboveMargin * static_cast<double>(orAbove);
      const double limit = above * above * pairSquareSum(n, d, configuration);
      switch (DistancesAndRegressionWithin(n, d, configuration, trial, limit)) {
        case BoundedRegression::Fitted: break;
        case BoundedRegression::Exceeded: return std::numeric_limits<float>::infinity();
        case BoundedRegression::Inconsistent: *stop = true; return 0.0f;
      }
    }
    const StressParts parts = KruskalStress(pairs.distances, trial.fitted);
    fitOf[turn] = spare ? t : std::numeric_limits<float>::quiet_NaN();
    if (spare && (std::isnan(lowest) || parts.stress <= lowest)) {
      lowest = parts.stress;
      turn = 1 - turn;
    }
    return parts.stress;
  });

  StepSearchResult result;
  if (step.accepted) {
    moveAgainst(configuration, saved, gradient, entries, step.alpha, gradientNorm);
    // The accepted step was a trial already, so it normalises as it did then.
    [[maybe_unused]] const NormalizeStatus normalized = NormalizeConfiguration(n, d, configuration);
    assert(normalized == NormalizeStatus::Ok);
    result.status = StepSearchStatus::Accepted;
    result.newStress = step.stress;
    if (fitOf[0] == step.alpha) {
      result.fittedKept = true;
    } else if (fitOf[1] == step.alpha) {
      std::copy(pairs.spareFitted.begin(), pairs.spareFitted.end(), pairs.fitted.begin());
      result.fittedKept = true;
    }
    return result;
  }
  std::copy_n(saved.begin(), entries, configuration.begin());
  result.newStress = stress;
  result.status = step.stopped ? StepSearchStatus::Inconsistent : StepSearchStatus::NoImprovement;
  return result;
}

}  // namespace kv
