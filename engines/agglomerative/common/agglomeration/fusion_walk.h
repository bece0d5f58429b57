// The walk of an update after a fusion: every other active cluster's values against the two
// clusters fused, visited where they lie in the packed triangle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "packed_triangle.h"

namespace kv {

// Calls f(k, d(k, p), d(k, q)) in ascending k for every cluster k other than p and q whose size is
// at least 1, d(k, p) as a reference to the semimatrix entry (packed, from 1; sizes[k - 1] is k's
// size). Below both labels the two values lie in the rows of p and q, between them one in a row and
// one in row k, above both side by side in row k: the addresses come from the rows, with no
// position computed per value.
template <typename F>
void forEachOtherCluster(std::int32_t p, std::int32_t q, std::span<float> semimatrix, std::span<const float> sizes,
                         F&& f) {
  const auto count = static_cast<std::int32_t>(sizes.size());
  float* const d = semimatrix.data();
  // row(k)[j] is the value of k and j for j <= k.
  const auto row = [d](std::int32_t k) { return d + (packedRowStart(k - 1) - 1); };
  const auto active = [&sizes](std::int32_t k) { return !(sizes[static_cast<std::size_t>(k - 1)] < 1.0f); };
  const std::int32_t lo = std::min(p, q);
  const std::int32_t hi = std::max(p, q);
  float* const rp = row(p);
  float* const rq = row(q);
  for (std::int32_t k = 1; k < lo; ++k) {
    if (active(k)) f(k, rp[k], rq[k]);
  }
  for (std::int32_t k = lo + 1; k < hi; ++k) {
    if (!active(k)) continue;
    float* const rk = row(k);
    if (p < q) {
      f(k, rk[p], rq[k]);
    } else {
      f(k, rp[k], rk[q]);
    }
  }
  for (std::int32_t k = hi + 1; k <= count; ++k) {
    if (!active(k)) continue;
    float* const rk = row(k);
    f(k, rk[p], rk[q]);
  }
}

}  // namespace kv
