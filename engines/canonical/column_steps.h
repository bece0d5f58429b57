// The column steps of the canonical kernels: one multiple of a column added to or taken from
// another, several elements at a time.
#pragma once

#include <cstddef>
#include <cstring>

namespace kv::detail {

// Each lane performs the scalar operation (the build forbids contraction into fused
// multiply-adds), so the results are the floats of the plain element-by-element loop.
using ColumnLanes = float __attribute__((vector_size(32)));
inline constexpr std::size_t kColumnLanes = sizeof(ColumnLanes) / sizeof(float);

// y[i] = y[i] + x[i] * s for i < len.
inline void addScaled(float* __restrict y, const float* __restrict x, float s, std::size_t len) {
  std::size_t i = 0;
  for (; i + kColumnLanes <= len; i += kColumnLanes) {
    ColumnLanes u;
    ColumnLanes w;
    std::memcpy(&u, y + i, sizeof u);
    std::memcpy(&w, x + i, sizeof w);
    u = u + w * s;
    std::memcpy(y + i, &u, sizeof u);
  }
  for (; i < len; ++i) y[i] = y[i] + x[i] * s;
}

// y[i] = y[i] - s * x[i] for i < len.
inline void subtractScaled(float* __restrict y, const float* __restrict x, float s,
                           std::size_t len) {
  std::size_t i = 0;
  for (; i + kColumnLanes <= len; i += kColumnLanes) {
    ColumnLanes u;
    ColumnLanes w;
    std::memcpy(&u, y + i, sizeof u);
    std::memcpy(&w, x + i, sizeof w);
    u = u - s * w;
    std::memcpy(y + i, &u, sizeof u);
  }
  for (; i < len; ++i) y[i] = y[i] - s * x[i];
}

}  // namespace kv::detail
