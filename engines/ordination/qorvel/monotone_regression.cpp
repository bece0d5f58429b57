// Monotone regression by pooling adjacent blocks, with double block sums and integer block counts.
#include "monotone_regression.h"

#include <algorithm>
#include <cassert>
#include <cmath>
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
//
// Guided: the trials of a descent move little from one to the next, and a fit late in a descent
// has a few hundred blocks of thousands of pairs each, which the stack built pair by pair, most
// of its time on branches it could not predict. The blocks of the last fit are tried first, as
// stretches (below).
constexpr std::int64_t kCheckPairs = std::int64_t{1} << 14;
constexpr std::int64_t kCheckBlocks = std::int64_t{1} << 12;
constexpr std::int64_t kGroupPairs = 32;
constexpr std::int64_t kChunkPairs = 4096;
static_assert(kChunkPairs % kGroupPairs == 0);

// Refit: the fit found holds a stretch of the guide, and the stack alone might round one of its
// values to another float (sameInAnyOrder); the caller fits again without the guide.
enum class FitEnd { Done, Broken, Exceeded, Refit };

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

// A stretch of the guide taken as one block: its positions and the sum of their distances.
struct WholeStretch {
  std::int64_t start;
  std::int64_t length;
  double sum;
};

// How often a stretch of the guide that does not pool whole is cut in two and its parts tried
// again; what is still left over goes to the stack pair by pair.
constexpr int kCutDepth = 8;

// The distances y[0..length-1] summed in double: four lanes of checked / 4 positions in a row,
// then the rest, then the lanes and the rest together.
struct LaneSums {
  double lane[4];
  double total;
};

LaneSums laneSum(const float* y, std::int64_t length, std::int64_t checked) {
  const std::int64_t q = checked / 4;
  LaneSums sums{{0.0, 0.0, 0.0, 0.0}, 0.0};
  for (std::int64_t i = 0; i < q; ++i) {
#pragma GCC unroll 4
    for (int l = 0; l < 4; ++l) sums.lane[l] += static_cast<double>(y[l * q + i]);
  }
  double tail = 0.0;
  for (std::int64_t k = 4 * q; k < length; ++k) tail += static_cast<double>(y[k]);
  sums.total = ((sums.lane[0] + sums.lane[1]) + (sums.lane[2] + sums.lane[3])) + tail;
  return sums;
}

// The stretches of the guide. Positions s..s+length-1 pool into one block in the fit of any pairs
// that hold them in a row when the fit of those positions alone is one block, that is when the
// mean of each run of them from s that ends at a tie run's end is not below the mean of them all
// (a larger fit that split them would leave a first part whose mean is below the rest's). Such a
// stretch then stands for its tie runs in the stack, which pools it with the neighbours it would
// have pooled them with: pooling adjacent violators in any order ends in the same fit.
//
// take() keeps each stretch that pools whole, with its sum in double. One that does not is cut
// after the position where the excess of its distances from s over their mean is lowest,
// and each part is tried the same way, at most kCutDepth cuts deep; what is left goes to the
// stack. A part is known to pool whole, and needs only its sum, when the excess was nowhere below
// 0 on its side of the cut: with its own mean its excess is then not below 0 either. The positions checked are those before
// checkEnd, the start of the last tie run of the lists, whose later positions hold 1 in `runs`
// without ending a run. The sum and the excess run as four lanes of consecutive positions, each
// lane starting from the sum of those before it.
class Stretches {
 public:
  Stretches(const float* x, const std::int32_t* runs, std::int64_t checkEnd) : x_(x), runs_(runs), checkEnd_(checkEnd) {}

  // The stretches that pool whole of s..s+length-1, in order, in place of the last call's.
  void take(std::int64_t s, std::int64_t length) {
    count_ = 0;
    next_ = 0;
    cut(s, length, kCutDepth);
  }

  // The next stretch when it starts at s (else nullptr, and s is taken as before).
  const WholeStretch* at(std::int64_t s) {
    if (next_ == count_ || out_[next_].start != s) return nullptr;
    return &out_[next_++];
  }

 private:
  void cut(std::int64_t s, std::int64_t length, int depth);
  void add(std::int64_t s, std::int64_t length) {
    out_[count_++] = WholeStretch{s, length, laneSum(x_ + s, length, checkedOf(s, length)).total};
  }
  std::int64_t checkedOf(std::int64_t s, std::int64_t length) const {
    return std::max<std::int64_t>(0, std::min(length - 1, checkEnd_ - s));
  }

  const float* x_;
  const std::int32_t* runs_;
  std::int64_t checkEnd_;
  WholeStretch out_[1 << kCutDepth];
  int count_ = 0;
  int next_ = 0;
};

void Stretches::cut(std::int64_t s, std::int64_t length, int depth) {
  if (length < 2) return;
  const std::int64_t checked = checkedOf(s, length);
  const std::int64_t q = checked / 4;
  const float* y = x_ + s;
  const std::int32_t* r = runs_ + s;
  const LaneSums sums = laneSum(y, length, checked);
  const double* lane = sums.lane;
  const double total = sums.total;
  const double mean = total / static_cast<double>(length);
  const double laneMean = static_cast<double>(q) * mean;

  // Lane by lane: the excess, its lowest value below 0 and where, the lowest before that, and
  // the last position where it is below 0.
  double excess[4];
  excess[0] = 0.0;
  for (int l = 1; l < 4; ++l) excess[l] = excess[l - 1] + (lane[l - 1] - laneMean);
  double lowest[4] = {0.0, 0.0, 0.0, 0.0};
  double before[4] = {0.0, 0.0, 0.0, 0.0};
  std::int64_t where[4] = {0, 0, 0, 0};
  std::int64_t lastBelow[4] = {-1, -1, -1, -1};
  const auto step = [&](int l, std::int64_t k) {
    excess[l] += static_cast<double>(y[k]) - mean;
    const bool end = r[k] == 1;
    const bool lower = end & (excess[l] < lowest[l]);
    before[l] = lower ? lowest[l] : before[l];
    lowest[l] = lower ? excess[l] : lowest[l];
    where[l] = lower ? k : where[l];
    lastBelow[l] = (end & (excess[l] < 0.0)) ? k : lastBelow[l];
  };
  for (std::int64_t i = 0; i < q; ++i) {
#pragma GCC unroll 4
    for (int l = 0; l < 4; ++l) step(l, l * q + i);
  }
  for (std::int64_t k = 4 * q; k < checked; ++k) step(3, k);

  int low = -1;
  for (int l = 0; l < 4; ++l) {
    if (lowest[l] < (low < 0 ? 0.0 : lowest[low])) low = l;
  }
  if (low < 0) {
    out_[count_++] = WholeStretch{s, length, total};
    return;
  }
  if (depth == 0) return;
  const std::int64_t at = where[low];
  bool leftWhole = before[low] == 0.0;
  for (int l = 0; l < low; ++l) leftWhole &= lowest[l] == 0.0;
  bool rightWhole = true;
  for (int l = 0; l < 4; ++l) rightWhole &= lastBelow[l] <= at;
  const auto part = [&](std::int64_t start, std::int64_t partLength, bool whole) {
    if (partLength < 2) return;
    if (whole) {
      add(start, partLength);
    } else {
      cut(start, partLength, depth - 1);
    }
  };
  part(s, at + 1, leftWhole);
  part(s + at + 1, length - at - 1, rightWhole);
}

// Whether the mean of the block of distances y[0..length-1] (none negative) rounds to the same
// float from `sum` as from a sum of them added in any other order. Double sums of them in any
// order lie within (length - 1) units of the last place of their total, so the float is the same
// when it is the same at the ends of that interval about the mean (widened for the divisions):
// almost always so, unless the mean lies within about `length` units of the double's last place
// of halfway between two floats. Such a mean is mostly exact (the mean of two floats is halfway
// as often as not): every order adds exactly when the total is below 2^53 units of the last place
// of the smallest distance above 0.
bool sameInAnyOrder(const float* y, std::int64_t length, double sum) {
  const double mean = sum / static_cast<double>(length);
  const double apart = std::fabs(mean) * (2.0 * static_cast<double>(length) + 4.0) * 0x1p-53;
  const auto value = static_cast<float>(mean);
  if (static_cast<float>(mean - apart) == value && static_cast<float>(mean + apart) == value) return true;
  float smallest = std::numeric_limits<float>::infinity();
  for (std::int64_t k = 0; k < length; ++k) {
    if (y[k] > 0.0f && y[k] < smallest) smallest = y[k];
  }
  if (!(smallest < std::numeric_limits<float>::infinity())) return sum == 0.0;
  int exponent = 0;
  std::frexp(smallest, &exponent);  // smallest = f 2^exponent, f in [1/2, 1): a unit of its last place is 2^(exponent - 24)
  return sum >= 0.0 && sum < std::ldexp(1.0, std::max(exponent, -125) - 24 + 53);
}

// Bounded with chunkPiecesStored: the misfit of each chunk's pieces is in the fitted-value
// vector already, as storeDouble leaves it.
// useGuide false: the guide is only kept (the refit of a fit that used it).
template <bool Bounded>
FitEnd fit(std::span<const std::int32_t> runs, std::span<const float> distances, std::span<float> fitted,
           RegressionWork work, double misfitLimit, bool chunkPiecesStored = false, bool useGuide = true) {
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

  // The next block from s, in blockSum and blockCount: a stretch of the guide that pools whole,
  // or else the tie run at s (false: a broken tie run).
  RegressionGuide* guide = work.guide;
  const std::int64_t guideBlocks = guide != nullptr && useGuide ? guide->blocks : 0;
  bool stretched = false;  // a stretch of the guide was taken whole
  std::int64_t g = 0;
  std::int64_t guideNext = 0;  // where the guide's next block starts
  Stretches stretches(x, runs.data(), guide != nullptr ? guide->finalRunStart : 0);
  double blockSum;
  double blockCount;
  const auto next = [&](std::int64_t& s) {
    if (s == guideNext && g < guideBlocks) {
      const std::int64_t length = guide->blockLengths[static_cast<std::size_t>(g++)];
      guideNext = s + length;
      stretches.take(s, length <= m - s ? length : 0);
    }
    if (const WholeStretch* whole = stretches.at(s)) {
      stretched = true;
      blockSum = whole->sum;
      blockCount = static_cast<double>(whole->length);
      s += whole->length;
      return true;
    }
    const std::int64_t run = runs[static_cast<std::size_t>(s)];
    if (run == 1) {
      blockSum = 0.0 + static_cast<double>(x[s]);
      blockCount = 1.0;
      s += 1;
      return true;
    }
    if (run < 1 || run > m - s) return false;
    blockSum = runSum(s, run);
    blockCount = static_cast<double>(run);
    s += run;
    return true;
  };

  std::int64_t s = 0;
  if (!next(s)) return FitEnd::Broken;
  double underSum = 0.0;  // the block under the top, when there is one (below > 0)
  double underCount = 1.0;
  double topSum = blockSum;
  double topCount = blockCount;
  while (s < m) {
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
    if (!next(s)) return FitEnd::Broken;
    // mean of the top >= mean of the new block, with the counts multiplied across rather than
    // divided: a division per check was most of a trial's time. A pair of its own (the common
    // case) skips the product with its count of 1, which is exact.
    const bool above =
        blockCount == 1.0 ? !(topSum >= blockSum * topCount) : !(topSum * blockCount >= blockSum * topCount);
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
  // A block that took a stretch whole added its distances in another order than the stack alone:
  // its float must be the stack's.
  if (stretched) {
    std::int64_t start = 0;
    for (std::int64_t k = 0; k <= below; ++k) {
      if (length[k] > 1 && !sameInAnyOrder(x + start, length[k], sum[k])) return FitEnd::Refit;
      start += length[k];
    }
  }

  // Expansion: a single value keeps its distance; a block's mean goes to each of its positions.
  s = 0;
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
  if (s != m) return FitEnd::Broken;
  if (guide != nullptr) {
    assert(static_cast<std::int64_t>(guide->blockLengths.size()) >= m);
    std::copy_n(length, below + 1, guide->blockLengths.begin());
    guide->blocks = below + 1;
  }
  return FitEnd::Done;
}

}  // namespace

RegressionStatus MonotoneRegression(std::span<const std::int32_t> runs, std::span<const float> distances,
                                    std::span<float> fitted, RegressionWork work) {
  assert(runs.size() == distances.size() && fitted.size() == distances.size());
  assert(work.blockLengths.size() == distances.size() && work.blockSums.size() == distances.size());
  FitEnd end = fit<false>(runs, distances, fitted, work, 0.0);
  if (end == FitEnd::Refit) end = fit<false>(runs, distances, fitted, work, 0.0, false, false);
  return end == FitEnd::Done ? RegressionStatus::Ok : RegressionStatus::Inconsistent;
}

namespace {

BoundedRegression boundedFit(const PairLists& pairs, double misfitLimit, bool chunkPiecesStored) {
  assert(pairs.runs.size() == pairs.distances.size() && pairs.fitted.size() == pairs.distances.size());
  assert(pairs.work.blockLengths.size() == pairs.distances.size() &&
         pairs.work.blockSums.size() == pairs.distances.size());
  FitEnd end = fit<true>(pairs.runs, pairs.distances, pairs.fitted, pairs.work, misfitLimit, chunkPiecesStored);
  // The refit runs to the end: the fit just found was within the limit.
  if (end == FitEnd::Refit) end = fit<false>(pairs.runs, pairs.distances, pairs.fitted, pairs.work, 0.0, false, false);
  switch (end) {
    case FitEnd::Done: return BoundedRegression::Fitted;
    case FitEnd::Exceeded: return BoundedRegression::Exceeded;
    case FitEnd::Broken:
    case FitEnd::Refit: break;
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
