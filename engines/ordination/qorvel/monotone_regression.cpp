// Up-and-down blocks monotone regression with double block sums and integer block counts.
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

// Blocks are runs of consecutive positions [s, s + length). The length sits at both ends so that a
// block is found from either neighbour; its sum sits at its start. The length is also the block's
// count of values, so no count is stored apart.
class Blocks {
 public:
  Blocks(std::int64_t m, RegressionWork work)
      : m_(m), length_(work.blockLengths.data()), sum_(work.blockSums.data()) {}

  // The length of the block that starts at s (ends at e); false when no block fits there.
  bool lengthForward(std::int64_t s, std::int64_t& length) const {
    length = length_[s];
    return length >= 1 && length <= m_ - s;
  }
  bool lengthBackward(std::int64_t e, std::int64_t& length) const {
    length = length_[e];
    return length >= 1 && length <= e + 1;
  }
  double mean(std::int64_t s, std::int64_t length) const {
    return sum_[s] / static_cast<double>(length);
  }
  // Joins the block at s (length a) and the one right after it (length b).
  void join(std::int64_t s, std::int64_t a, std::int64_t b) {
    const auto length = static_cast<std::int32_t>(a + b);
    length_[s] = length;
    length_[s + a + b - 1] = length;
    sum_[s] += sum_[s + a];
  }
  void set(std::int64_t s, std::int64_t length, double sum) {
    length_[s] = static_cast<std::int32_t>(length);
    length_[s + length - 1] = static_cast<std::int32_t>(length);
    sum_[s] = sum;
  }

 private:
  std::int64_t m_;
  std::int32_t* length_;
  double* sum_;
};

bool fit(std::span<const std::int32_t> runs, std::span<const float> distances,
         std::span<float> fitted, RegressionWork work) {
  const auto m = static_cast<std::int64_t>(distances.size());
  const float* x = distances.data();
  Blocks blocks(m, work);

  // The tie runs are the first blocks.
  for (std::int64_t s = 0; s < m;) {
    const std::int64_t length = runs[s];
    if (length < 1 || length > m - s) return false;
    double sum = 0.0;
    for (std::int64_t t = s; t < s + length; ++t) sum += static_cast<double>(x[t]);
    blocks.set(s, length, sum);
    s += length;
  }

  // Up-and-down pass: the current block is checked against its successor (up) and its
  // predecessor (down) in turn until two checks in a row merge nothing; then it is final for now
  // and the next block becomes current.
  std::int64_t s = 0;
  while (m > 0) {
    bool up = true;
    int satisfied = 0;
    std::int64_t length = 0;
    while (satisfied < 2) {
      if (!blocks.lengthForward(s, length)) return false;
      const std::int64_t e = s + length - 1;
      const double mean = blocks.mean(s, length);
      if (up) {
        if (e < m - 1) {
          std::int64_t next = 0;
          if (!blocks.lengthForward(e + 1, next)) return false;
          if (mean >= blocks.mean(e + 1, next)) {
            blocks.join(s, length, next);
            satisfied = 0;
          } else {
            ++satisfied;
          }
        } else {
          ++satisfied;
        }
      } else {
        if (s == 0) {
          ++satisfied;
        } else {
          std::int64_t previous = 0;
          if (!blocks.lengthBackward(s - 1, previous)) return false;
          const std::int64_t s0 = s - previous;
          if (blocks.mean(s0, previous) >= mean) {
            blocks.join(s0, previous, length);
            satisfied = 0;
            s = s0;
          } else {
            ++satisfied;
          }
        }
      }
      up = !up;
    }
    if (!blocks.lengthForward(s, length)) return false;
    if (s + length >= m) break;
    s += length;
  }

  // Expansion: a single value keeps its distance; a block's mean goes to each of its positions.
  for (std::int64_t s = 0; s < m;) {
    std::int64_t length = 0;
    if (!blocks.lengthForward(s, length)) return false;
    if (length == 1) {
      fitted[s] = x[s];
    } else {
      const auto value = static_cast<float>(blocks.mean(s, length));
      std::fill(fitted.begin() + s, fitted.begin() + s + length, value);
    }
    s += length;
  }
  return true;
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
