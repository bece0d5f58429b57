// The walk of an update after a fusion: every other active cluster's values against the two
// clusters fused, visited where they lie in the packed triangle.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "packed_triangle.h"

namespace kv {

// Calls f(k, d(k, p), d(k, q)) in ascending k for every cluster k other than p and q whose size is
// at least 1 (sizes[k - 1] is k's size; the semimatrix is packed, from 1). What f leaves in d(k, p)
// is stored there; f reads no d(k', p) of another k. Below both labels the two values lie in the
// rows of p and q, between them one in a row and one in row k, above both side by side in row k:
// the addresses come from the rows, with no position computed per value.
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
  // Above both labels every row is a new memory line or two: the values of a block of active rows
  // are read first in a loop of loads alone, so that their misses overlap, then updated in cache.
  constexpr std::size_t kBlock = 64;
  std::array<std::int32_t, kBlock> ks;
  std::array<float, kBlock> dp;
  std::array<float, kBlock> dq;
  std::int32_t k = hi + 1;
  while (k <= count) {
    std::size_t m = 0;
    for (; k <= count && m < kBlock; ++k) {
      if (active(k)) ks[m++] = k;
    }
    for (std::size_t i = 0; i < m; ++i) {
      const float* const rk = row(ks[i]);
      dp[i] = rk[p];
      dq[i] = rk[q];
    }
    for (std::size_t i = 0; i < m; ++i) {
      f(ks[i], dp[i], dq[i]);
      row(ks[i])[p] = dp[i];
    }
  }
}

}  // namespace kv
