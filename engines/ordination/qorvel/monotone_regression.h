// Kruskal's monotone regression of the distances on the order of the dissimilarities.
#pragma once

#include <cstdint>
#include <span>

#include "pair_lists.h"

namespace kv {

enum class RegressionStatus { Ok, Inconsistent };

// The unweighted least-squares fit of `distances` (taken in the sorted dissimilarity order) by
// values that never decrease along that order, each tie run of dissimilarities held to one common
// value (the secondary approach to ties). Blocks of adjacent values are pooled while their means
// are out of order (equal means pool too), the tie runs being the first blocks: Kruskal's
// up-and-down blocks method, in the one-pass form that pools each new block with the blocks
// before it (pooling adjacent violators in any order ends in the same fit).
//
// Block sums are kept in double and every fitted value is rounded to float once. A block length
// below 1 or a block that leaves the lists (a broken tie-run vector) ends the fit: Inconsistent
// comes back (the run then ends) and `fitted` is unspecified.
//
// With a guide in `work`, the fit first tries the guide's blocks (those of the last fit carried
// to its end): a stretch of them that pools into one block whatever surrounds it is taken as one
// block in two passes over it, where the stack would take it tie run by tie run, and the rest
// goes to the stack as before. The fit is the same; a stretch adds its distances in another
// order than the stack, and a block whose float could then differ is fitted again by the stack
// alone, so the floats are the stack's too (apart from block means equal to the last bits of a
// double, which pool or not by their rounding). Each fit carried to its end leaves its blocks in
// the guide. The guide belongs to the tie runs it was made with.
//
// runs, work.blockLengths, work.blockSums and fitted are as long as distances, and so is the
// guide's vector.
[[nodiscard]] RegressionStatus MonotoneRegression(std::span<const std::int32_t> runs,
                                                 std::span<const float> distances, std::span<float> fitted,
                                                 RegressionWork work);

// The same on the pair lists' own vectors.
[[nodiscard]] inline RegressionStatus MonotoneRegression(const PairLists& pairs) {
  return MonotoneRegression(pairs.runs, pairs.distances, pairs.fitted, pairs.work);
}

// The same fit, given up once its sum of squared residuals is known to be above misfitLimit: the
// fit of the pairs read so far, plus the misfit of short interleaved pieces of the pairs after
// them each fitted on its own, at most the whole fit's, is compared with the limit before the fit
// starts and every 16,384 pairs. Fitted: the fit is complete, the same floats as
// MonotoneRegression's. Exceeded: the sum is above the limit (the pieces' float rounding aside)
// and `fitted` is unspecified. Inconsistent: as MonotoneRegression.
enum class BoundedRegression { Fitted, Exceeded, Inconsistent };
[[nodiscard]] BoundedRegression MonotoneRegressionWithin(const PairLists& pairs, double misfitLimit);

// The distances of the configuration (ComputeConfigDistances, n objects, d dimensions) into the
// lists 4,096 pairs at a time, the pieces of each stretch fitted as it is computed, then
// MonotoneRegressionWithin on them; given up as soon as the pieces of the stretches so far show
// the limit exceeded, the later distances then left uncomputed (Exceeded: `distances` and
// `fitted` unspecified).
[[nodiscard]] BoundedRegression DistancesAndRegressionWithin(std::int32_t n, std::int32_t d,
                                                             std::span<const float> configuration,
                                                             const PairLists& pairs, double misfitLimit);

}  // namespace kv
