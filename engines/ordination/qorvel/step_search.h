// The step-length search of the stress descent: halving, then doubling or halving to a bracket.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>

#include "kruskal_stress.h"
#include "pair_lists.h"

namespace kv {

// Trial configurations one search may evaluate.
inline constexpr std::int32_t kStepTrialLimit = 20;

enum class StepSearchStatus {
  Accepted,       // a step was taken: the configuration moved, newStress holds its stress
  NoImprovement,  // no step within the trial limit: the configuration is as on entry
  Inconsistent,   // the monotone regression was inconsistent: end the run
};

// The step length alone, on any stress function: at most trialLimit calls of
// stressAt(t, &stop, orAbove), which returns the trial stress at step t or sets stop (its
// regression was inconsistent). orAbove is NaN when the search uses the stress itself; otherwise
// the search only asks whether the stress is above orAbove, and any value above it may come back
// for a stress that is above it too. That is so in two places. In the shrinking phase, while the
// stress at 2 alpha is above the entry stress, orAbove is the entry stress: the stress at alpha
// then decides nothing unless it is not above the entry stress itself. In the bracketing phase,
// while previous is above current, orAbove is current: a next above current accepts current
// whatever its value ((previous - current) (current - next) is then below 0, or -infinity for
// an infinite next), and only a next not above current goes on into the bracket.
//
// Shrinking: try alpha = 1, 1/2, 1/4, ... while the stress at 2 alpha (twice the entry stress for
// the first trial) is above the entry stress. Direction: when the stress at alpha is above that
// at 2 alpha, go on doubling from 2 alpha, else halving. Bracketing: try factor * alpha until the
// last three stresses are not strictly monotone ((previous - current) (current - next) <= 0), and
// accept the middle one. Comparisons with NaN are false, so a NaN stress is never accepted.
struct StepLength {
  bool accepted = false;
  bool stopped = false;
  float alpha = 0.0f;       // the step accepted
  float stress = 0.0f;      // the stress at alpha
  std::int32_t trials = 0;  // calls of stressAt (a step tried again may need none)
};

template <class StressAt>
StepLength searchStepLength(float entryStress, std::int32_t trialLimit, StressAt&& stressAt) {
  StepLength r;
  constexpr float kExact = std::numeric_limits<float>::quiet_NaN();
  // The answers so far: a step tried again (the doubling that follows a shrinking phase comes
  // back to the step before the last two it halved from) takes its known answer, with no call,
  // when that answers the question: a stress (any value not above the orAbove it was asked with
  // is one), or a value above an orAbove at least as high as the one asked now. It still counts
  // as a trial of the search.
  struct Answer {
    float t;
    float orAbove;
    float value;
  };
  Answer answers[32];
  std::size_t answered = 0;
  auto trial = [&](float t, float orAbove) {
    for (std::size_t k = 0; k < answered; ++k) {
      const Answer& a = answers[k];
      if (a.t != t) continue;
      const bool stress = std::isnan(a.orAbove) || !(a.value > a.orAbove);
      if (stress || (!std::isnan(orAbove) && orAbove <= a.orAbove)) return a.value;
    }
    ++r.trials;
    const float value = stressAt(t, &r.stopped, orAbove);
    if (answered < std::size(answers)) answers[answered++] = Answer{t, orAbove, value};
    return value;
  };
  float alpha = 1.0f;
  float previous = 2.0f * entryStress;
  std::int32_t trials = 1;
  float current = 0.0f;
  for (;;) {
    current = trial(alpha, previous > entryStress ? entryStress : kExact);
    if (r.stopped) return r;
    if (!(previous > entryStress)) break;
    if (++trials > trialLimit) return r;
    alpha *= 0.5f;
    previous = current;
  }
  float factor = 0.5f;
  if (current > previous) {
    // The stress rose from 2 alpha to alpha: the bracket lies beyond 2 alpha.
    factor = 2.0f;
    const float stressAtAlpha = current;
    current = previous;
    previous = stressAtAlpha;
    alpha *= 2.0f;
  }
  for (;;) {
    const float next = trial(factor * alpha, previous > current ? current : kExact);
    if (r.stopped) return r;
    if ((previous - current) * (current - next) <= 0.0f) {
      r.accepted = true;
      r.alpha = alpha;
      r.stress = current;
      return r;
    }
    alpha *= factor;
    previous = current;
    current = next;
    if (++trials >= trialLimit) return r;
  }
}

// Distances, fitted values and stress of a configuration: ComputeConfigDistances,
// MonotoneRegression, KruskalStress. Returns false when the regression is inconsistent.
bool evaluateConfiguration(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                           const PairLists& pairs, StressParts& parts);

struct StepSearchResult {
  StepSearchStatus status = StepSearchStatus::NoImprovement;
  float newStress = 0.0f;
  bool fittedKept = false;  // Accepted only: the fitted values are those of the configuration returned
};

// Moves the configuration against the normalised gradient: each trial at step t is
// configuration = saved - t * gradient / norm, normalised, then evaluated. Accepted leaves the
// accepted configuration (normalised) and its stress; NoImprovement and Inconsistent restore the
// entry configuration. A trial configuration that cannot be normalised (all objects at one point)
// has a NaN stress.
//
// A trial the search needs only to know above a stress (the entry stress, or the stress of the
// bracket's middle) gives up its regression once the fit of the pairs read so far, with the
// pieces after them, shows a stress above that one (MonotoneRegressionWithin, with a margin far
// beyond rounding) and counts as infinite; every other trial is fitted whole.
//
// In every case the pair distances are those of the last trial evaluated (or only some of them,
// when that trial was given up while they were computed), not of the configuration returned,
// and the fitted values are unspecified unless fittedKept: with a spare fitted-value vector in
// the lists, one of it and `fitted` keeps the fit of the lowest stress so far and each
// trial is fitted into the other, and when that fit is the accepted step's it is left in `fitted`
// (the regression of the configuration returned would give the same floats). gradientNorm must be
// above 0; saved (n x d) is work space.
StepSearchResult StepSearch(std::int32_t n, std::int32_t d, std::span<float> configuration,
                            std::span<const float> gradient, float gradientNorm, float stress,
                            std::int32_t trialLimit, std::span<float> saved, const PairLists& pairs);

}  // namespace kv
