// The stress descent of one dimensionality: gradient steps until one of the five ends is met.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "pair_lists.h"

namespace kv {

// The ends of a descent, in the order they are tested within a pass.
enum class DescentEnd {
  SmallGradient,   // gradient norm at most 1e-6, or S = 0 (the gradient is not defined there)
  NoImprovement,   // the step search found no step within its trial limit
  MinimumReached,  // stress at most 0.01 after a step
  SmallChange,     // stress changed by at most 1e-6 in a step
  StepLimit,       // more than kMaxDescentSteps steps taken
  Inconsistent,    // the monotone regression was inconsistent: the run ends
};

inline constexpr std::int32_t kMaxDescentSteps = 250;

struct DescentResult {
  DescentEnd end = DescentEnd::SmallGradient;
  float stress = 0.0f;        // the final stress, as the end message shows it
  std::int32_t steps = 0;     // steps accepted
};

// Work space of n x d values each: the gradient and the step search's saved configuration.
struct DescentWork {
  std::span<float> gradient;
  std::span<float> saved;
};

// What a descent tells as it goes: the stress of a pass (`value`), a step taken (`step`, from 1,
// and the change of stress as `value`), or a step search that found no step.
enum class DescentStep { Stress, StepTaken, NoImprovement };
using DescentProgress = std::function<void(DescentStep what, std::int32_t step, float value)>;

// Descends from `configuration` (n x d column by column, normalised by the caller). Each pass
// evaluates the configuration (distances, fitted values, stress and its parts), forms the
// gradient and its norm, tells its stress, then either ends or takes one step (StepSearch with
// kStepTrialLimit trials) and tells the step or that there was none; after a step whose fit the
// search kept, the pass takes the fitted values as they are and computes only the distances and
// the stress. The end message is the caller's. On every end but Inconsistent the pair distances
// and fitted values are those of the configuration returned (they are recomputed after a step
// search, which leaves its last trial's values in them).
DescentResult descend(std::int32_t n, std::int32_t d, std::span<float> configuration, DescentWork work,
                      const PairLists& pairs, const DescentProgress& progress = {});

}  // namespace kv
