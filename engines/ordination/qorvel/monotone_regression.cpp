// Monotone regression by pooling adjacent blocks, with double block sums and integer block counts.
#include "monotone_regression.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "format.h"

namespace kv {

void writeInternalReasonsStop(RecordSink& messages) {
  writeFormatted(messages, "99(/' ANALYSIS STOPS FOR INTERNAL REASONS'/)", {});
}

namespace {

// The blocks found so far stand on a stack kept in the work vectors (entry k: its length and its
// sum; the stack never holds more entries than positions read, so it fits): each tie run comes
// as a new block and is merged with the block below it while that block's mean is not below its
// own. The least-squares fit is unique and every merge pools two adjacent blocks out of order, as
// the alternating up-and-down passes do; this form reads each position once and checks each
// block boundary about once, where the passes revisit the neighbours of every block after every
// merge and a fit near its end (many small blocks) spent most of a trial there.
bool fit(std::span<const std::int32_t> runs, std::span<const float> distances,
         std::span<float> fitted, RegressionWork work) {
  const auto m = static_cast<std::int64_t>(distances.size());
  const float* x = distances.data();
  std::int32_t* length = work.blockLengths.data();
  double* sum = work.blockSums.data();

  std::int64_t top = -1;  // the last block on the stack
  for (std::int64_t s = 0; s < m;) {
    const std::int64_t run = runs[s];
    if (run < 1 || run > m - s) return false;
    double blockSum = 0.0;
    for (std::int64_t t = s; t < s + run; ++t) blockSum += static_cast<double>(x[t]);
    std::int64_t blockLength = run;
    // mean below >= mean of the new block, with the counts (exact in double) multiplied across
    // rather than divided: a division per check was most of a trial's time.
    while (top >= 0 && sum[top] * static_cast<double>(blockLength) >= blockSum * static_cast<double>(length[top])) {
      blockSum = sum[top] + blockSum;
      blockLength += length[top];
      --top;
    }
    ++top;
    length[top] = static_cast<std::int32_t>(blockLength);
    sum[top] = blockSum;
    s += run;
  }

  // Expansion: a single value keeps its distance; a block's mean goes to each of its positions.
  std::int64_t s = 0;
  for (std::int64_t k = 0; k <= top; ++k) {
    const std::int64_t blockLength = length[k];
    if (blockLength == 1) {
      fitted[s] = x[s];
    } else {
      const auto value = static_cast<float>(sum[k] / static_cast<double>(blockLength));
      std::fill(fitted.begin() + s, fitted.begin() + s + blockLength, value);
    }
    s += blockLength;
  }
  return s == m;
}

}  // namespace

RegressionStatus MonotoneRegression(RecordSink& messages, std::span<const std::int32_t> runs,
                                    std::span<const float> distances, std::span<float> fitted,
                                    RegressionWork work) {
  assert(runs.size() == distances.size() && fitted.size() == distances.size());
  assert(work.blockLengths.size() == distances.size() && work.blockSums.size() == distances.size());
  if (fit(runs, distances, fitted, work)) return RegressionStatus::Ok;
  writeInternalReasonsStop(messages);
  return RegressionStatus::Inconsistent;
}

}  // namespace kv
