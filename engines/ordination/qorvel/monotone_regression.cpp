// Monotone regression by pooling adjacent blocks, with double block sums and integer block counts.
#include "monotone_regression.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

#include "configuration.h"

namespace kv {

namespace {

// The blocks found so far stand on a stack: each tie run comes as a new block and is merged with
// the block below it while that block's mean is not below its own. The least-squares fit is unique
// and every merge pools two adjacent blocks out of order, as the alternating up-and-down passes do;
// this form reads each position once and checks each block boundary about once, where the passes
// revisit the neighbours of every block after every merge and a fit near its end (many small
// blocks) spent most of a trial there.
//
// The top block and the one under it stay in registers, their counts as doubles (exact: at most
// 2^31 - 1), and the blocks under the top also go to the work vectors (entry k: its length and
// its sum): the check of each new block, the check of the block under the top and most merges
// then wait on no store, load or conversion. The merges are the double additions a stack kept
// wholly in the vectors makes, in the same order.
//
// Bounded: the stack is at every moment the fit of the pairs read so far, and its sum of squared
// residuals, the sum of their squared distances less each block's squared sum over its count, is
// at most the whole fit's (the whole fit, cut there, is one of the fits it is the best of). The
// pairs not yet read add at least the misfit of any pieces of them fitted on their own: the whole
// fit, kept to the positions of one piece, never decreases along them (tie runs held to one value
// or not). Before the stack starts, the pairs are taken in groups of kGroupPairs, each group as
// four interleaved pieces of eight positions, and each piece's own least-squares non-decreasing
// fit is found; the sums of those misfits from every kChunkPairs-th pair to the end are kept. So
// a trial far above the limit ends before its regression, and one a little above ends as soon as
// the pairs read and the pieces after them together show it. Every kCheckPairs pairs, while the
// stack is short enough to read, the two are compared with the limit.
constexpr std::int64_t kCheckPairs = std::int64_t{1} << 14;
constexpr std::int64_t kCheckBlocks = std::int64_t{1} << 12;
constexpr std::int64_t kGroupPairs = 32;
constexpr std::int64_t kChunkPairs = 4096;
static_assert(kChunkPairs % kGroupPairs == 0);

enum class FitEnd { Done, Broken, Exceeded };

using Float4 = float __attribute__((vector_size(16)));

// The misfit of the four pieces of the group at x (positions x[4j + l], j = 0..7, for piece l),
// each fitted on its own: the fitted value at position i of a piece is the largest, over the
// starts a <= i, of the smallest mean of positions a..b over the ends b >= i (the max-min form of
// the least-squares non-decreasing fit, free of branches, four pieces a vector, the loops
// unrolled so that everything stays in registers). In float, whose rounding is far within the
// margin the callers leave; a misfit that overflows counts as 0.
double groupMisfit(const float* x) {
  constexpr int kLength = 8;
  Float4 v[kLength];
#pragma GCC unroll 8
  for (int j = 0; j < kLength; ++j) std::memcpy(&v[j], x + 4 * j, sizeof v[j]);
  constexpr float kInverse[kLength + 1] = {0.0f,     1.0f,     1.0f / 2, 1.0f / 3, 1.0f / 4,
                                           1.0f / 5, 1.0f / 6, 1.0f / 7, 1.0f / 8};
  Float4 fit[kLength];
#pragma GCC unroll 8
  for (int a = 0; a < kLength; ++a) {
    Float4 mean[kLength];
    Float4 total = v[a];
    mean[a] = v[a];
#pragma GCC unroll 8
    for (int b = a + 1; b < kLength; ++b) {
      total += v[b];
      mean[b] = total * kInverse[b - a + 1];
    }
    Float4 lowest = mean[kLength - 1];
#pragma GCC unroll 8
    for (int b = kLength - 1; b >= a; --b) {
      lowest = mean[b] < lowest ? mean[b] : lowest;
      fit[b] = a == 0 ? lowest : (lowest > fit[b] ? lowest : fit[b]);
    }
  }
  Float4 misfit = {0.0f, 0.0f, 0.0f, 0.0f};
#pragma GCC unroll 8
  for (int j = 0; j < kLength; ++j) {
    const Float4 r = v[j] - fit[j];
    misfit += r * r;
  }
  const double total = (static_cast<double>(misfit[0]) + static_cast<double>(misfit[1])) +
                       (static_cast<double>(misfit[2]) + static_cast<double>(misfit[3]));
  return total <= static_cast<double>(std::numeric_limits<float>::max()) ? total : 0.0;
}

// The misfit of the pieces of chunk c of the distances x (a whole chunk).
double chunkPieces(const float* x, std::int64_t c) {
  double chunk = 0.0;
  for (std::int64_t g = c * kChunkPairs; g < (c + 1) * kChunkPairs; g += kGroupPairs) chunk += groupMisfit(x + g);
  return chunk;
}

void storeDouble(std::span<float> scratch, std::int64_t k, double value) {
  std::memcpy(scratch.data() + 2 * k, &value, sizeof value);
}

double loadDouble(std::span<const float> scratch, std::int64_t k) {
  double value;
  std::memcpy(&value, scratch.data() + 2 * k, sizeof value);
  return value;
}

// Bounded with chunkPiecesStored: the misfit of each chunk's pieces is in the fitted-value
// vector already, as storeDouble leaves it.
template <bool Bounded>
FitEnd fit(std::span<const std::int32_t> runs, std::span<const float> distances, std::span<float> fitted,
           RegressionWork work, double misfitLimit, bool chunkPiecesStored = false) {
  const auto m = static_cast<std::int64_t>(distances.size());
  if (m == 0) return FitEnd::Done;
  const float* x = distances.data();
  std::int32_t* length = work.blockLengths.data();
  double* sum = work.blockSums.data();

  // A tie run's sum, 0 plus its distances in order.
  const auto runSum = [x](std::int64_t s, std::int64_t run) {
    double total = 0.0;
    for (std::int64_t t = s; t < s + run; ++t) total += static_cast<double>(x[t]);
    return total;
  };

  std::int64_t run = runs[0];
  if (run < 1 || run > m) return FitEnd::Broken;
  std::int64_t checked = 0;  // pairs whose squares are in `squares`
  double squares = 0.0;
  std::int64_t nextCheck = kCheckPairs;
  std::int64_t below = 0;  // blocks under the top
  // Bounded: the misfit of the pieces from chunk c on, as a double in fitted[2c] and
  // fitted[2c + 1] (free until the expansion writes the fit, after the last check).
  const std::int64_t chunks = Bounded ? m / kChunkPairs : 0;
  if constexpr (Bounded) {
    double after = 0.0;
    for (std::int64_t c = chunks; c-- > 0;) {
      after += chunkPiecesStored ? loadDouble(fitted, c) : chunkPieces(x, c);
      storeDouble(fitted, c, after);
    }
    if (after > misfitLimit) return FitEnd::Exceeded;
  }
  const auto piecesFrom = [&](std::int64_t s) {
    const std::int64_t c = (s + kChunkPairs - 1) / kChunkPairs;
    return c < chunks ? loadDouble(fitted, c) : 0.0;
  };
  double underSum = 0.0;  // the block under the top, when there is one (below > 0)
  double underCount = 1.0;
  double topSum = runSum(0, run);
  auto topCount = static_cast<double>(run);
  for (std::int64_t s = run; s < m;) {
    if constexpr (Bounded) {
      if (s >= nextCheck) {
        nextCheck = s + kCheckPairs;
        for (; checked < s; ++checked) squares += static_cast<double>(x[checked]) * static_cast<double>(x[checked]);
        if (below < kCheckBlocks) {
          double pooled = topSum * topSum / topCount;
          for (std::int64_t k = 0; k < below; ++k) pooled += sum[k] * sum[k] / static_cast<double>(length[k]);
          if (squares - pooled + piecesFrom(s) > misfitLimit) return FitEnd::Exceeded;
        }
      }
    }
    run = runs[s];
    double blockSum;
    double blockCount;
    // mean of the top >= mean of the new block, with the counts multiplied across rather than
    // divided: a division per check was most of a trial's time. A pair of its own (the common
    // case) skips the loop of runSum and the product with its count of 1, which is exact.
    bool above;
    if (run == 1) {
      blockSum = 0.0 + static_cast<double>(x[s]);
      blockCount = 1.0;
      s += 1;
      above = !(topSum >= blockSum * topCount);
    } else {
      if (run < 1 || run > m - s) return FitEnd::Broken;
      blockSum = runSum(s, run);
      blockCount = static_cast<double>(run);
      s += run;
      above = !(topSum * blockCount >= blockSum * topCount);
    }
    if (above) {
      length[below] = static_cast<std::int32_t>(topCount);
      sum[below] = topSum;
      ++below;
      underSum = topSum;
      underCount = topCount;
      topSum = blockSum;
      topCount = blockCount;
      continue;
    }
    topSum = topSum + blockSum;
    topCount += blockCount;
    while (below > 0 && underSum * topCount >= topSum * underCount) {
      --below;
      topSum = underSum + topSum;
      topCount += underCount;
      if (below > 0) {
        underSum = sum[below - 1];
        underCount = static_cast<double>(length[below - 1]);
      }
    }
  }
  length[below] = static_cast<std::int32_t>(topCount);
  sum[below] = topSum;

  // Expansion: a single value keeps its distance; a block's mean goes to each of its positions.
  std::int64_t s = 0;
  for (std::int64_t k = 0; k <= below; ++k) {
    const std::int64_t blockLength = length[k];
    if (blockLength == 1) {
      fitted[s] = x[s];
    } else {
      const auto value = static_cast<float>(sum[k] / static_cast<double>(blockLength));
      std::fill(fitted.begin() + s, fitted.begin() + s + blockLength, value);
    }
    s += blockLength;
  }
  return s == m ? FitEnd::Done : FitEnd::Broken;
}

}  // namespace

RegressionStatus MonotoneRegression(std::span<const std::int32_t> runs, std::span<const float> distances,
                                    std::span<float> fitted, RegressionWork work) {
  assert(runs.size() == distances.size() && fitted.size() == distances.size());
  assert(work.blockLengths.size() == distances.size() && work.blockSums.size() == distances.size());
  if (fit<false>(runs, distances, fitted, work, 0.0) == FitEnd::Done) return RegressionStatus::Ok;
  return RegressionStatus::Inconsistent;
}

namespace {

BoundedRegression boundedFit(const PairLists& pairs, double misfitLimit, bool chunkPiecesStored) {
  assert(pairs.runs.size() == pairs.distances.size() && pairs.fitted.size() == pairs.distances.size());
  assert(pairs.work.blockLengths.size() == pairs.distances.size() &&
         pairs.work.blockSums.size() == pairs.distances.size());
  switch (fit<true>(pairs.runs, pairs.distances, pairs.fitted, pairs.work, misfitLimit, chunkPiecesStored)) {
    case FitEnd::Done: return BoundedRegression::Fitted;
    case FitEnd::Exceeded: return BoundedRegression::Exceeded;
    case FitEnd::Broken: break;
  }
  return BoundedRegression::Inconsistent;
}

}  // namespace

BoundedRegression MonotoneRegressionWithin(const PairLists& pairs, double misfitLimit) {
  return boundedFit(pairs, misfitLimit, false);
}

BoundedRegression DistancesAndRegressionWithin(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                                               const PairLists& pairs, double misfitLimit) {
  assert(pairs.fitted.size() == pairs.distances.size());
  const std::int64_t m = pairs.size();
  const std::int64_t chunks = m / kChunkPairs;
  double pieces = 0.0;
  for (std::int64_t c = 0; c * kChunkPairs < m; ++c) {
    const auto start = static_cast<std::size_t>(c * kChunkPairs);
    const auto count = static_cast<std::size_t>(std::min(kChunkPairs, m - c * kChunkPairs));
    ComputeConfigDistances(n, d, configuration, pairs.first.subspan(start, count), pairs.second.subspan(start, count),
                           pairs.distances.subspan(start, count));
    if (c < chunks) {
      const double chunk = chunkPieces(pairs.distances.data(), c);
      storeDouble(pairs.fitted, c, chunk);
      pieces += chunk;
      if (pieces > misfitLimit) return BoundedRegression::Exceeded;
    }
  }
  return boundedFit(pairs, misfitLimit, true);
}

}  // namespace kv
