// The stress descent of one dimensionality.
#include "scaling_descent.h"

#include <cmath>

#include "configuration.h"
#include "kruskal_stress.h"
#include "monotone_regression.h"
#include "step_search.h"
#include "stress_gradient.h"

namespace kv {
namespace {

constexpr float kSmallGradientNorm = 1.0e-6f;
constexpr float kMinimumStress = 0.01f;
constexpr float kSmallStressChange = 1.0e-6f;

}  // namespace

DescentResult descend(std::int32_t n, std::int32_t d, std::span<float> configuration, DescentWork work,
                      const PairLists& pairs, const DescentProgress& progress) {
  const auto tell = [&progress](DescentStep what, std::int32_t step, float value) {
    if (progress) progress(what, step, value);
  };
  DescentResult result;
  std::int32_t step = 1;
  bool fitted = false;  // the fitted values are already those of the configuration
  for (;;) {
    StressParts parts;
    if (fitted) {
      ComputeConfigDistances(n, d, configuration, pairs.first, pairs.second, pairs.distances);
      parts = KruskalStress(pairs.distances, pairs.fitted);
    } else if (!evaluateConfiguration(n, d, configuration, pairs, parts)) {
      result.end = DescentEnd::Inconsistent;
      return result;
    }
    result.stress = parts.stress;
    // With S = 0 the fit is exact and the gradient's formula divides by S: the descent is over.
    const bool defined = parts.s != 0.0f;
    float norm = 0.0f;
    if (defined) {
      StressGradient(n, d, configuration, parts, pairs.first, pairs.second, pairs.distances, pairs.fitted,
                     work.gradient);
      norm = gradientNorm(n, d, work.gradient);
    }
    tell(DescentStep::Stress, step, result.stress);
    if (!defined || !(norm > kSmallGradientNorm)) {
      result.end = DescentEnd::SmallGradient;
      return result;  // the lists hold this configuration's values already
    }

    const StepSearchResult s =
        StepSearch(n, d, configuration, work.gradient, norm, result.stress, kStepTrialLimit, work.saved, pairs);
    if (s.status == StepSearchStatus::Inconsistent) {
      result.end = DescentEnd::Inconsistent;
      return result;
    }
    fitted = s.status == StepSearchStatus::Accepted && s.fittedKept;
    if (s.status == StepSearchStatus::NoImprovement) {
      tell(DescentStep::NoImprovement, step, result.stress);
      result.end = DescentEnd::NoImprovement;
    } else {
      ++result.steps;
      const float change = std::fabs(result.stress - s.newStress);
      result.stress = s.newStress;
      tell(DescentStep::StepTaken, step, change);
      if (!(result.stress > kMinimumStress)) {
        result.end = DescentEnd::MinimumReached;
      } else if (!(change > kSmallStressChange)) {
        result.end = DescentEnd::SmallChange;
      } else if (++step > kMaxDescentSteps) {
        result.end = DescentEnd::StepLimit;
      } else {
        continue;
      }
    }
    // The step search leaves its last trial's distances in the lists, and its fitted values unless
    // it kept those of the step it took.
    ComputeConfigDistances(n, d, configuration, pairs.first, pairs.second, pairs.distances);
    if (!fitted && MonotoneRegression(pairs) != RegressionStatus::Ok) {
      result.end = DescentEnd::Inconsistent;
    }
    return result;
  }
}

}  // namespace kv
