// Step-length search by halving and doubling, on the trial pipeline of the stress descent.
#include "step_search.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>

#include "configuration.h"
#include "format.h"
#include "monotone_regression.h"

namespace kv {

bool evaluateConfiguration(RecordSink& messages, std::int32_t n, std::int32_t d,
                           std::span<const float> configuration, const PairLists& pairs,
                           StressParts& parts) {
  ComputeConfigDistances(n, d, configuration, pairs.first, pairs.second, pairs.distances);
  if (MonotoneRegression(messages, pairs) != RegressionStatus::Ok) return false;
  parts = KruskalStress(pairs.distances, pairs.fitted);
  return true;
}

namespace {

void moveAgainst(std::span<float> configuration, std::span<const float> saved,
                 std::span<const float> gradient, std::size_t entries, float t, float norm) {
  for (std::size_t e = 0; e < entries; ++e) configuration[e] = saved[e] - t * gradient[e] / norm;
}

}  // namespace

StepSearchResult StepSearch(RecordSink& window, RecordSink& reportAndWindow, std::int32_t n,
                            std::int32_t d, std::span<float> configuration,
                            std::span<const float> gradient, float gradientNorm, float stress,
                            std::int32_t trialLimit, std::span<float> saved, const PairLists& pairs) {
  const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(d);
  assert(configuration.size() >= entries && gradient.size() >= entries && saved.size() >= entries);
  std::copy_n(configuration.begin(), entries, saved.begin());

  // The two fitted-value vectors the trials take in turn, and the step each one holds the fit of
  // (NaN: none). The same step gives the same configuration, so a match is the accepted fit.
  const bool spare = pairs.spareFitted.size() == pairs.fitted.size() && !pairs.fitted.empty();
  const std::span<float> fits[2] = {pairs.fitted, spare ? pairs.spareFitted : pairs.fitted};
  float fitOf[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  std::size_t turn = 0;
  PairLists trial = pairs;

  const StepLength step = searchStepLength(stress, trialLimit, [&](float t, bool* stop) {
    moveAgainst(configuration, saved, gradient, entries, t, gradientNorm);
    if (NormalizeConfiguration(n, d, configuration) != NormalizeStatus::Ok)
      return std::numeric_limits<float>::quiet_NaN();
    trial.fitted = fits[turn];
    fitOf[turn] = std::numeric_limits<float>::quiet_NaN();
    StressParts parts;
    if (!evaluateConfiguration(reportAndWindow, n, d, configuration, trial, parts)) {
      *stop = true;
      return 0.0f;
    }
    fitOf[turn] = spare ? t : std::numeric_limits<float>::quiet_NaN();
    if (spare) turn = 1 - turn;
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
  if (step.stopped) {
    result.status = StepSearchStatus::Inconsistent;
  } else {
    result.status = StepSearchStatus::NoImprovement;
    writeFormatted(window, "1800(3X,' ANALYSIS STOPS, NO MORE OPTIMIZATION ')", {});
  }
  return result;
}

}  // namespace kv
