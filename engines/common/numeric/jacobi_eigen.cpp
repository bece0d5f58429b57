// Cyclic threshold Jacobi eigen-analysis on a column-by-column working copy of a packed matrix.
#include "jacobi_eigen.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "byte_counts.h"
#include "packed_triangle.h"
#include "power_of_two_scaling.h"

namespace kv {
namespace {

// ---------------------------------------------------------------------------------------------
// The plane rotation of two vectors, the one inner loop of the method:
//   x = a*c - b*s;  b = a*s + b*c;  a = x
// Each lane performs exactly the scalar operations (no fused multiply-add: the build forbids
// contraction), so any vector width stores the same floats as the scalar loop.

using Vec4 = float __attribute__((vector_size(16)));
using Vec8 = float __attribute__((vector_size(32)));
using Vec16 = float __attribute__((vector_size(64)));

template <class V>
[[gnu::always_inline]] inline void rotateLanes(float* __restrict a, float* __restrict b,
                                                std::size_t len, float c, float s) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  std::size_t i = 0;
  for (; i + kLanes <= len; i += kLanes) {
    V u;
    V w;
    std::memcpy(&u, a + i, sizeof(V));
    std::memcpy(&w, b + i, sizeof(V));
    const V x = u * c - w * s;
    w = u * s + w * c;
    std::memcpy(a + i, &x, sizeof(V));
    std::memcpy(b + i, &w, sizeof(V));
  }
  for (; i < len; ++i) {
    const float u = a[i];
    const float w = b[i];
    const float x = u * c - w * s;
    b[i] = u * s + w * c;
    a[i] = x;
  }
}

// One rotation of kVectors vectors u, carried in registers, against the kVectors vectors at w:
// w = u*s + w*c, u = u*c - w*s, lane by lane.
template <class V, std::size_t kVectors>
[[gnu::always_inline]] inline void rotateCarried(V (&u)[kVectors], float* w, float c, float s) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  V wv[kVectors];
  V x[kVectors];
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(&wv[v], w + v * kLanes, sizeof(V));
  for (std::size_t v = 0; v < kVectors; ++v) x[v] = u[v] * c - wv[v] * s;
  for (std::size_t v = 0; v < kVectors; ++v) wv[v] = u[v] * s + wv[v] * c;
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(w + v * kLanes, &wv[v], sizeof(V));
  for (std::size_t v = 0; v < kVectors; ++v) u[v] = x[v];
}

// A rotation as recorded for the eigenvector columns. The eigenvectors are never read while the
// method runs, so their rotations are collected and applied later, a band of rows at a time: each
// band of every column stays in cache for the whole list instead of two columns streaming through
// memory per rotation. Each element still sees its rotations in the order they were made.
struct PlaneRotation {
  std::uint32_t p;
  std::uint32_t q;
  float c;
  float s;
};

// Consecutive rotations of one row loop share their first column p: (p, q1), (p, q2), ... A chunk
// of column p stays in registers while the rotations of the run pass over it, and only the q
// columns go through memory. Each element still sees the same operations in the same order: p's
// element every rotation of the run in turn, a q column's element its own rotation (a q may repeat
// in a run, as (1, 2) sweep after sweep for order 2; it is reloaded each time).
//
// The rotations of a run form a chain through p's values, each waiting for the one before, so
// several vectors of column p are carried at once: their chains interleave and the processor is
// not left waiting on one. A band too narrow for four vectors takes two, or one.
//
// The q columns of a band lie a column's stride apart, further than the processor's own
// prefetching looks, so the lines of the rotation kPrefetchAhead places later in the list (in
// this run or the next) are asked for while this one is computed.
constexpr std::size_t kPrefetchAhead = 8;

template <class V, std::size_t kVectors>
[[gnu::always_inline]] inline void applyRunChains(float* r, std::size_t ld,
                                                   const PlaneRotation* run, std::size_t count,
                                                   std::size_t first,
                                                   const PlaneRotation* listEnd) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  constexpr std::size_t kBytes = kVectors * sizeof(V);
  float* cp = r + run[0].p * ld + first;
  V u[kVectors];
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(&u[v], cp + v * kLanes, sizeof(V));
  for (std::size_t k = 0; k < count; ++k) {
    const float c = run[k].c;
    const float s = run[k].s;
    float* cq = r + run[k].q * ld + first;
    if (static_cast<std::size_t>(listEnd - (run + k)) > kPrefetchAhead) {
      const char* ahead = reinterpret_cast<const char*>(r + run[k + kPrefetchAhead].q * ld + first);
      for (std::size_t b = 0; b < kBytes; b += 64) __builtin_prefetch(ahead + b, 1, 3);
    }
    rotateCarried<V, kVectors>(u, cq, c, s);
  }
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(cp + v * kLanes, &u[v], sizeof(V));
}

template <class V>
[[gnu::always_inline]] inline void applyRunLanes(float* r, std::size_t ld,
                                                  const PlaneRotation* run, std::size_t count,
                                                  std::size_t first, std::size_t len,
                                                  const PlaneRotation* listEnd) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  std::size_t i = 0;
  for (; i + 4 * kLanes <= len; i += 4 * kLanes) {
    applyRunChains<V, 4>(r, ld, run, count, first + i, listEnd);
  }
  if (i + 2 * kLanes <= len) {
    applyRunChains<V, 2>(r, ld, run, count, first + i, listEnd);
    i += 2 * kLanes;
  }
  if (i + kLanes <= len) {
    applyRunChains<V, 1>(r, ld, run, count, first + i, listEnd);
    i += kLanes;
  }
  if (i < len) {
    float* cp = r + run[0].p * ld + first + i;
    for (std::size_t k = 0; k < count; ++k) {
      rotateLanes<V>(cp, r + run[k].q * ld + first + i, len - i, run[k].c, run[k].s);
    }
  }
}

template <class V>
[[gnu::always_inline]] inline void applyLanes(float* r, std::size_t ld, const PlaneRotation* list,
                                               std::size_t count, std::size_t first,
                                               std::size_t len) {
  for (std::size_t k = 0; k < count;) {
    std::size_t end = k + 1;
    while (end < count && list[end].p == list[k].p) ++end;
    applyRunLanes<V>(r, ld, list + k, end - k, first, len, list + count);
    k = end;
  }
}

constexpr std::size_t kTile = 16;
// The later rows of a pass follow a group of one block of 16 columns behind the row before:
// wider groups carry more chains at once but crowd the second-level cache, and were slower.
constexpr std::size_t kGroupCols = kTile;
// Pivot rows per pass over the triangle, at most; a divisor of the block height. Several rows
// share a pass only where the working copy is larger than the caches hold (kSharedPassBytes):
// while it stays in cache, the later rows' lane updates cost more than the passes they save.
constexpr std::size_t kRows = 16;
constexpr std::size_t kSharedPassBytes = std::size_t{16} << 20;

// A later pivot row of a pass (see Workspace::sweepRows) against a group of columns: the
// rotations it made left of the group, in order, each mixing the row's elements in the group's
// columns (one lane per column, carried in vectors) with the group's row k (a row of the tile).
// The same operations per element as the plain rotation, u*c - w*s and u*s + w*c.
template <class V>
[[gnu::always_inline]] inline void chainLanes(float* row, float* tile, const PlaneRotation* list,
                                               std::size_t count, std::size_t k0) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  constexpr std::size_t kVectors = kGroupCols / kLanes;
  V u[kVectors];
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(&u[v], row + v * kLanes, sizeof(V));
  for (std::size_t k = 0; k < count; ++k) {
    rotateCarried<V, kVectors>(u, tile + (list[k].q - k0) * kGroupCols, list[k].c, list[k].s);
  }
  for (std::size_t v = 0; v < kVectors; ++v) std::memcpy(row + v * kLanes, &u[v], sizeof(V));
}

// A 16 x 16 tile copied transposed: dst[c * ldd + r] = src[r * lds + c] for r, c below 16. The
// working copy is stored by columns; a block of 16 rows is moved between it and a row-major panel.

#if !defined(__x86_64__) && !defined(__i386__)
void transposeTileScalar(const float* src, std::size_t lds, float* dst, std::size_t ldd) {
  for (std::size_t r = 0; r < kTile; ++r) {
    for (std::size_t c = 0; c < kTile; ++c) dst[c * ldd + r] = src[r * lds + c];
  }
}
#else
void transposeTileSse(const float* src, std::size_t lds, float* dst, std::size_t ldd) {
  for (std::size_t bi = 0; bi < kTile; bi += 4) {
    for (std::size_t bj = 0; bj < kTile; bj += 4) {
      const float* from = src + bi * lds + bj;
      __m128 r0 = _mm_loadu_ps(from);
      __m128 r1 = _mm_loadu_ps(from + lds);
      __m128 r2 = _mm_loadu_ps(from + 2 * lds);
      __m128 r3 = _mm_loadu_ps(from + 3 * lds);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      float* to = dst + bj * ldd + bi;
      _mm_storeu_ps(to, r0);
      _mm_storeu_ps(to + ldd, r1);
      _mm_storeu_ps(to + 2 * ldd, r2);
      _mm_storeu_ps(to + 3 * ldd, r3);
    }
  }
}

[[gnu::target("avx2")]] void transposeTileAvx2(const float* src, std::size_t lds, float* dst,
                                               std::size_t ldd) {
  for (std::size_t bi = 0; bi < kTile; bi += 8) {
    for (std::size_t bj = 0; bj < kTile; bj += 8) {
      const float* from = src + bi * lds + bj;
      const __m256 r0 = _mm256_loadu_ps(from);
      const __m256 r1 = _mm256_loadu_ps(from + lds);
      const __m256 r2 = _mm256_loadu_ps(from + 2 * lds);
      const __m256 r3 = _mm256_loadu_ps(from + 3 * lds);
      const __m256 r4 = _mm256_loadu_ps(from + 4 * lds);
      const __m256 r5 = _mm256_loadu_ps(from + 5 * lds);
      const __m256 r6 = _mm256_loadu_ps(from + 6 * lds);
      const __m256 r7 = _mm256_loadu_ps(from + 7 * lds);
      const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
      const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
      const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
      const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
      const __m256 t4 = _mm256_unpacklo_ps(r4, r5);
      const __m256 t5 = _mm256_unpackhi_ps(r4, r5);
      const __m256 t6 = _mm256_unpacklo_ps(r6, r7);
      const __m256 t7 = _mm256_unpackhi_ps(r6, r7);
      const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
      const __m256 u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
      const __m256 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
      const __m256 u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
      const __m256 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
      const __m256 u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
      const __m256 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
      const __m256 u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
      float* to = dst + bj * ldd + bi;
      _mm256_storeu_ps(to, _mm256_permute2f128_ps(u0, u4, 0x20));
      _mm256_storeu_ps(to + ldd, _mm256_permute2f128_ps(u1, u5, 0x20));
      _mm256_storeu_ps(to + 2 * ldd, _mm256_permute2f128_ps(u2, u6, 0x20));
      _mm256_storeu_ps(to + 3 * ldd, _mm256_permute2f128_ps(u3, u7, 0x20));
      _mm256_storeu_ps(to + 4 * ldd, _mm256_permute2f128_ps(u0, u4, 0x31));
      _mm256_storeu_ps(to + 5 * ldd, _mm256_permute2f128_ps(u1, u5, 0x31));
      _mm256_storeu_ps(to + 6 * ldd, _mm256_permute2f128_ps(u2, u6, 0x31));
      _mm256_storeu_ps(to + 7 * ldd, _mm256_permute2f128_ps(u3, u7, 0x31));
    }
  }
}
#endif

struct Kernels {
  void (*rotate)(float*, float*, std::size_t, float, float);
  void (*apply)(float*, std::size_t, const PlaneRotation*, std::size_t, std::size_t, std::size_t);
  void (*transposeTile)(const float*, std::size_t, float*, std::size_t);
  void (*chain)(float*, float*, const PlaneRotation*, std::size_t, std::size_t);
};

void rotateSse(float* a, float* b, std::size_t len, float c, float s) {
  rotateLanes<Vec4>(a, b, len, c, s);
}
void applySse(float* r, std::size_t ld, const PlaneRotation* list, std::size_t count,
              std::size_t first, std::size_t len) {
  applyLanes<Vec4>(r, ld, list, count, first, len);
}
void chainSse(float* row, float* tile, const PlaneRotation* list, std::size_t count,
              std::size_t k0) {
  chainLanes<Vec4>(row, tile, list, count, k0);
}
#if defined(__x86_64__) || defined(__i386__)
constexpr Kernels kSse{rotateSse, applySse, transposeTileSse, chainSse};
#else
constexpr Kernels kSse{rotateSse, applySse, transposeTileScalar, chainSse};
#endif

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void rotateAvx2(float* a, float* b, std::size_t len, float c, float s) {
  rotateLanes<Vec8>(a, b, len, c, s);
}
[[gnu::target("avx2")]] void applyAvx2(float* r, std::size_t ld, const PlaneRotation* list,
                                       std::size_t count, std::size_t first, std::size_t len) {
  applyLanes<Vec8>(r, ld, list, count, first, len);
}
[[gnu::target("avx2")]] void chainAvx2(float* row, float* tile, const PlaneRotation* list,
                                       std::size_t count, std::size_t k0) {
  chainLanes<Vec8>(row, tile, list, count, k0);
}
constexpr Kernels kAvx2{rotateAvx2, applyAvx2, transposeTileAvx2, chainAvx2};

[[gnu::target("avx512f")]] void rotateAvx512(float* a, float* b, std::size_t len, float c,
                                             float s) {
  rotateLanes<Vec16>(a, b, len, c, s);
}
[[gnu::target("avx512f")]] void applyAvx512(float* r, std::size_t ld, const PlaneRotation* list,
                                            std::size_t count, std::size_t first,
                                            std::size_t len) {
  applyLanes<Vec16>(r, ld, list, count, first, len);
}
[[gnu::target("avx512f")]] void chainAvx512(float* row, float* tile, const PlaneRotation* list,
                                            std::size_t count, std::size_t k0) {
  chainLanes<Vec16>(row, tile, list, count, k0);
}
constexpr Kernels kAvx512{rotateAvx512, applyAvx512, transposeTileAvx2, chainAvx512};
#endif

const Kernels* pickKernels(detail::JacobiKernel kernel) {
  using detail::JacobiKernel;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool avx512 = __builtin_cpu_supports("avx512f");
  const bool avx2 = __builtin_cpu_supports("avx2");
  switch (kernel) {
    case JacobiKernel::Automatic: return avx512 ? &kAvx512 : avx2 ? &kAvx2 : &kSse;
    case JacobiKernel::Avx512: return avx512 ? &kAvx512 : nullptr;
    case JacobiKernel::Avx2: return avx2 ? &kAvx2 : nullptr;
    case JacobiKernel::Sse: return &kSse;
  }
  return nullptr;
#else
  return kernel == JacobiKernel::Automatic || kernel == JacobiKernel::Sse ? &kSse : nullptr;
#endif
}

std::atomic<const Kernels*> chosenKernels{nullptr};

const Kernels& currentKernels() {
  const Kernels* k = chosenKernels.load(std::memory_order_relaxed);
  if (k == nullptr) {
    k = pickKernels(detail::JacobiKernel::Automatic);
    chosenKernels.store(k, std::memory_order_relaxed);
  }
  return *k;
}

// The rotation that annihilates element (p, q) given a_pp, a_qq and a_pq, and the new values of
// those three elements.
struct Rotation {
  float c;
  float s;
  float c2;
  float s2;
  float sc;
  void setPivots(float app, float aqq, float apq, float& newPp, float& newQq,
                 float& newPq) const {
    const float x = 2.0f * apq * sc;
    newPp = app * c2 + aqq * s2 - x;
    newQq = app * s2 + aqq * c2 + x;
    newPq = (app - aqq) * sc + apq * (c2 - s2);
  }
};

[[gnu::always_inline]] inline Rotation rotationOf(float app, float aqq, float apq) {
  const float x = 0.5f * (app - aqq);
  float y = -apq / std::sqrt(apq * apq + x * x);
  if (x < 0.0f) y = -y;
  Rotation rot;
  rot.s = y / std::sqrt(2.0f * (1.0f + std::sqrt(1.0f - y * y)));
  rot.s2 = rot.s * rot.s;
  rot.c = std::sqrt(1.0f - rot.s2);
  rot.c2 = rot.c * rot.c;
  rot.sc = rot.s * rot.c;
  return rot;
}

// Pivot rows per pass as tests force it; 0 chooses by the size of the working copy.
std::atomic<std::size_t> forcedRowsPerPass{0};
// Sweeps per threshold as tests force it; 0 is kJacobiMaxSweepsPerThreshold.
std::atomic<int> forcedSweepLimit{0};

// Storage on 64-byte boundaries. With the stride a whole number of lines, every column then starts
// a line: a block of 16 rows is one line, not two, for the panel, and the widest vector loads
// never straddle lines. Arrays of a huge page or more start on a huge page and ask the system for
// huge pages: the panel and the eigenvector bands touch one line in each of thousands of columns,
// and with small pages each column is a page of its own to look up.
template <class T>
struct LineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlign{64};
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::align_val_t kHugeAlign{kHugePage};
  LineAllocator() = default;
  template <class U>
  explicit LineAllocator(const LineAllocator<U>&) {}
  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes, kAlign));
    void* data = ::operator new(bytes, kHugeAlign);
#ifdef __linux__
    // Only advice: where huge pages are unavailable the array simply keeps small ones.
    madvise(data, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(data);
  }
  void deallocate(T* data, std::size_t count) noexcept {
    if (count * sizeof(T) < kHugePage) {
      ::operator delete(data, kAlign);
    } else {
      ::operator delete(data, kHugeAlign);
    }
  }
  bool operator==(const LineAllocator&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Working copy: the upper triangle column by column, with a padded stride: column j holds the
// elements (i, j), i <= j, contiguous, so every element is stored once and there is no second copy
// to keep current. The eigenvector columns have the same stride.
//
// The rotation (p, q), p < q, needs rows p and q whole. During the row loop of p, row p is held
// contiguous in `pivot_` (gathered from column p and from row p of the later columns, scattered
// back when the loop ends). Of row q, the part left of the diagonal is column q itself; the part
// right of it, (q, j) for j > q, lies one element per column. The later rows are therefore taken
// in aligned blocks of 16: the first rotation in a block copies the block's rows of all columns
// beyond it, one 64-byte line per column, into the row-major `panel_`, and the block's end copies
// them back. The few elements (q, j) with j inside the block are fetched one by one around each
// rotation, since a later row of the block reads them as part of its column.
//
// Where the triangle is larger than the caches hold, each pass over it costs the time to stream
// it through memory, so one pass serves kRows pivot rows (see sweepRows): only the first uses the
// panel; the others follow it a group of 16 columns behind and work on the columns while they are
// still in cache.
class Workspace {
 public:
  // Columns start on 64-byte lines, and the stride is an odd number of lines: a walk along a row
  // with a power-of-two stride would fall into a handful of cache sets and evict itself.
  static std::size_t rotationBytes(std::size_t n) {
    return (kPendingLimit + (kRows - 1) * n) * sizeof(PlaneRotation);
  }
  static std::size_t paddedStride(std::size_t n) {
    std::size_t lines = (n + 15) / 16;
    if (lines % 2 == 0) ++lines;
    return lines * 16;
  }
  // The floats allocated besides the matrix and the eigenvectors: the pivot rows, the panel and
  // the tile.
  static std::size_t rowBuffersFloats(std::size_t n) {
    return (kTile + kRows) * paddedStride(n) + kTile * kGroupCols;
  }

  Workspace(std::int32_t n, std::span<const float> packed)
      : n_(static_cast<std::size_t>(n)),
        ld_(paddedStride(n_)),
        m_(n_ * ld_, 0.0f),
        r_(n_ * ld_, 0.0f),
        pivot_(ld_, 0.0f),
        later_((kRows - 1) * ld_, 0.0f),
        panel_(kTile * ld_, 0.0f),
        tile_(kTile * kGroupCols, 0.0f),
        laterRotations_(std::make_unique_for_overwrite<PlaneRotation[]>((kRows - 1) * n_)) {
    std::size_t pos = 0;
    for (std::size_t j = 0; j < n_; ++j) {
      float* cj = col(j);
      for (std::size_t i = 0; i <= j; ++i, ++pos) cj[i] = packed[pos];
    }
    for (std::size_t j = 0; j < n_; ++j) rcol(j)[j] = 1.0f;
    const std::size_t forced = forcedRowsPerPass.load(std::memory_order_relaxed);
    if (forced != 0) {
      rowsPerPass_ = forced;
    } else if (m_.size() * sizeof(float) > kSharedPassBytes) {
      rowsPerPass_ = kRows;
    }
  }

  float* col(std::size_t j) { return m_.data() + j * ld_; }
  float* laterRow(std::size_t j) { return later_.data() + (j - 1) * ld_; }
  PlaneRotation* laterList(std::size_t j) { return laterRotations_.get() + (j - 1) * n_; }
  float* rcol(std::size_t j) { return r_.data() + j * ld_; }

  // One sweep over the upper triangle at threshold tau; true when anything was rotated. The
  // pivot rows are taken rowsPerPass_ at a time, or as many as are left with rotations to make.
  bool sweep(float tau, const Kernels& kernels) {
    bool any = false;
    for (std::size_t p = 0; p + 1 < n_; p += rowsPerPass_) {
      any |= sweepRows(p, std::min(rowsPerPass_, n_ - 1 - p), tau, kernels);
    }
    return any;
  }

  // The row loops of pivots p0 .. p0+rows-1 (all in one block of 16) in one pass over the
  // triangle; for one row, the plain row loop. Every element still sees the rotations in the
  // plain order: those of an earlier pivot row before those of a later one, and each row's in its
  // own order.
  //
  // Row p0 goes block by block as in the single loop. Each later row p follows the row before it
  // a group of columns behind: its rotation (p, q) needs element (p, q) after the earlier rows'
  // rotations, of which those that touch it, (e, p) and (e, q), are done once the earlier row e
  // has passed column q; likewise elements (k, q), k < q. So when the rows before it have passed
  // a group of columns, row p's element in each of them is brought up to date by its rotations
  // so far (one lane per column), then row p makes its rotations in the group in order, each over
  // the part of its two rows left of the diagonal. The part right of it, (q, j) for j > q, must
  // wait for the earlier rows to pass column j: it is part of the lane update of column j. Row
  // p's rotations also mix the columns of the earlier pivot rows, which those rows are still
  // changing; they are applied to them when the pass is over.
  bool sweepRows(std::size_t p0, std::size_t rows, float tau, const Kernels& kernels) {
    float* r0 = pivot_.data();
    gatherRow(p0, r0);
    for (std::size_t j = 1; j < rows; ++j) laterCount_[j] = 0;
    bool rotated = false;
    const std::size_t first = p0 / kTile * kTile;
    for (std::size_t t0 = first; t0 < n_; t0 += kTile) {
      const std::size_t b1 = std::min(n_, t0 + kTile);
      rotated |= rotateBlock(p0, t0, b1, tau, kernels);
      for (std::size_t j = 1; j < rows; ++j) {
        // Row p0+j left of its diagonal is final for the earlier rows once they have passed
        // the first group, which holds their rotations (e, p0+j).
        if (t0 == first) std::memcpy(laterRow(j), col(p0 + j), (p0 + j + 1) * sizeof(float));
        rotated |= laterRowInGroup(p0, j, t0, b1, tau, kernels);
      }
    }
    for (std::size_t j = 1; j < rows; ++j) {
      const std::size_t pj = p0 + j;
      for (std::size_t k = 0; k < laterCount_[j]; ++k) {
        const PlaneRotation& rot = laterList(j)[k];
        for (std::size_t e = 0; e < j; ++e) {
          float* re = e == 0 ? r0 : laterRow(e);
          const float u = re[pj];
          const float w = re[rot.q];
          re[pj] = u * rot.c - w * rot.s;
          re[rot.q] = u * rot.s + w * rot.c;
        }
      }
    }
    if (!rotated) return false;
    // Last row first: each row's copy of an earlier pivot row's element is the stale mirror.
    for (std::size_t j = rows - 1; j >= 1; --j) scatterRow(p0 + j, laterRow(j));
    scatterRow(p0, r0);
    for (std::size_t j = 1; j < rows; ++j) {
      for (std::size_t k = 0; k < laterCount_[j]; ++k) {
        pending_[pendingCount_++] = laterList(j)[k];
        if (pendingCount_ == kPendingLimit) applyPending(kernels);
      }
    }
    return true;
  }

  // Row p (held in `pivot_`) against rows t0 .. b1-1; true when it rotated any.
  bool rotateBlock(std::size_t p, std::size_t t0, std::size_t b1, float tau,
                   const Kernels& kernels) {
    const float* rp = pivot_.data();
    bool panelHeld = false;
    for (std::size_t q = std::max(t0, p + 1); q < b1; ++q) {
      if (!(std::fabs(rp[q]) >= tau)) continue;
      if (!panelHeld) {
        movePanel(t0, b1, true, kernels);
        panelHeld = true;
      }
      rotatePair(p, q, t0, b1, kernels);
    }
    if (panelHeld) movePanel(t0, b1, false, kernels);
    return panelHeld;
  }

  // Row p0+j in the columns g0 .. g1-1, which the rows before it have passed.
  bool laterRowInGroup(std::size_t p0, std::size_t j, std::size_t g0, std::size_t g1, float tau,
                       const Kernels& kernels) {
    const std::size_t pj = p0 + j;
    float* rj = laterRow(j);
    const std::size_t lo = std::max(g0, pj + 1);
    if (lo >= g1) return false;
    for (std::size_t q = lo; q < g1; ++q) rj[q] = col(q)[pj];
    const std::size_t earlier = laterCount_[j];
    if (earlier > 0) {
      if (lo == g0 && g1 - g0 == kGroupCols) {
        chainGroup(j, g0, earlier, kernels);
      } else {
        for (std::size_t q = lo; q < g1; ++q) chainColumn(j, q, 0, earlier);
      }
    }
    bool rotated = false;
    for (std::size_t q = lo; q < g1; ++q) {
      chainColumn(j, q, earlier, laterCount_[j]);
      if (!(std::fabs(rj[q]) >= tau)) continue;
      rotateLater(pj, j, q, kernels);
      rotated = true;
    }
    return rotated;
  }

  // Rotations from..to-1 of row p0+j on its element in column q and the rows they pair it with.
  void chainColumn(std::size_t j, std::size_t q, std::size_t from, std::size_t to) {
    float* rj = laterRow(j);
    const PlaneRotation* list = laterList(j);
    float* cq = col(q);
    float u = rj[q];
    for (std::size_t k = from; k < to; ++k) {
      const PlaneRotation& rot = list[k];
      const float w = cq[rot.q];
      const float x = u * rot.c - w * rot.s;
      cq[rot.q] = u * rot.s + w * rot.c;
      u = x;
    }
    rj[q] = u;
  }

  // The same for a whole group of columns g0 .. g0+kGroupCols-1, all right of the rows the first
  // `count` rotations pair with: 16 rows of the group's columns at a time are copied transposed
  // into `tile_`, so that each rotation is a vector operation across the columns.
  void chainGroup(std::size_t j, std::size_t g0, std::size_t count, const Kernels& kernels) {
    float* tile = tile_.data();
    float* row = laterRow(j) + g0;
    const PlaneRotation* list = laterList(j);
    for (std::size_t k = 0; k < count;) {
      const std::size_t k0 = list[k].q / kTile * kTile;
      std::size_t end = k + 1;
      while (end < count && list[end].q < k0 + kTile) ++end;
      for (std::size_t b = 0; b < kGroupCols; b += kTile) {
        kernels.transposeTile(col(g0 + b) + k0, ld_, tile + b, kGroupCols);
      }
      kernels.chain(row, tile, list + k, end - k, k0);
      for (std::size_t b = 0; b < kGroupCols; b += kTile) {
        kernels.transposeTile(tile + b, kGroupCols, col(g0 + b) + k0, ld_);
      }
      k = end;
    }
  }

  // The rotation (pj, q) of a later row j, over the part of rows pj and q left of q. The elements
  // of the earlier pivot rows' columns come out as garbage: row pj's are mirrors of the earlier
  // rows' own (those count, and get this rotation at the end of the pass), column q's are
  // overwritten from the earlier rows.
  void rotateLater(std::size_t pj, std::size_t j, std::size_t q, const Kernels& kernels) {
    float* rj = laterRow(j);
    float* cq = col(q);
    const float app = rj[pj];
    const float aqq = cq[q];
    const float apq = rj[q];
    const Rotation rot = rotationOf(app, aqq, apq);
    kernels.rotate(rj, cq, q, rot.c, rot.s);
    laterList(j)[laterCount_[j]++] = {static_cast<std::uint32_t>(pj),
                                       static_cast<std::uint32_t>(q), rot.c, rot.s};
    rot.setPivots(app, aqq, apq, rj[pj], cq[q], rj[q]);
    cq[pj] = rj[q];
  }

  // Row p whole, from column p and from row p of the later columns, and back.
  void gatherRow(std::size_t p, float* row) {
    std::memcpy(row, col(p), (p + 1) * sizeof(float));
    for (std::size_t j = p + 1; j < n_; ++j) row[j] = col(j)[p];
  }
  void scatterRow(std::size_t p, const float* row) {
    std::memcpy(col(p), row, (p + 1) * sizeof(float));
    for (std::size_t j = p + 1; j < n_; ++j) col(j)[p] = row[j];
  }

  // Rows t0 .. t0+15 of the columns from b1 on, between the columns (load) and the panel (store
  // back). Those columns are at least b1 long, so the 16 rows are all elements of the triangle.
  void movePanel(std::size_t t0, std::size_t b1, bool load, const Kernels& kernels) {
    float* panel = panel_.data();
    std::size_t j = b1;
    for (; j + kTile <= n_; j += kTile) {
      if (load) {
        kernels.transposeTile(col(j) + t0, ld_, panel + j, ld_);
      } else {
        kernels.transposeTile(panel + j, ld_, col(j) + t0, ld_);
      }
    }
    for (; j < n_; ++j) {
      float* cj = col(j) + t0;
      for (std::size_t r = 0; r < kTile; ++r) {
        if (load) {
          panel[r * ld_ + j] = cj[r];
        } else {
          cj[r] = panel[r * ld_ + j];
        }
      }
    }
  }

  // The rotation (p, q) with q in the block of rows t0 .. b1-1 whose panel is held.
  void rotatePair(std::size_t p, std::size_t q, std::size_t t0, std::size_t b1,
                  const Kernels& kernels) {
    float* rp = pivot_.data();
    float* cq = col(q);
    float* right = panel_.data() + (q - t0) * ld_;
    const float app = rp[p];
    const float aqq = cq[q];
    const float apq = rp[q];

    const Rotation rot = rotationOf(app, aqq, apq);
    const float c = rot.c;
    const float s = rot.s;

    // Row q left of the diagonal is column q; right of it, the panel row, whose entries inside
    // the block are fetched from their columns and put back. Element p of both rows comes out
    // of this as garbage and is set below; element q of row p is not touched.
    for (std::size_t j = q + 1; j < b1; ++j) right[j] = col(j)[q];
    kernels.rotate(rp, cq, q, c, s);
    kernels.rotate(rp + q + 1, right + q + 1, n_ - q - 1, c, s);
    for (std::size_t j = q + 1; j < b1; ++j) col(j)[q] = right[j];
    pending_[pendingCount_++] = {static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(q), c, s};
    if (pendingCount_ == kPendingLimit) applyPending(kernels);

    rot.setPivots(app, aqq, apq, rp[p], cq[q], rp[q]);
    cq[p] = rp[q];
  }

  // Applies the recorded rotations to the eigenvector columns, a band of rows at a time, sized so
  // that the band of all n columns stays within a typical second-level cache, but never below 32
  // rows: the widest vectors then still carry two chains through each run (one chain of 16 lanes
  // leaves the processor waiting on every rotation, and from about 4,000 columns on that wait,
  // not the cache, was what the pass cost).
  void applyPending(const Kernels& kernels) {
    if (pendingCount_ == 0) return;
    const std::size_t band = std::max<std::size_t>(32, (65536 / n_) / 16 * 16);
    for (std::size_t first = 0; first < n_; first += band) {
      kernels.apply(r_.data(), ld_, pending_.get(), pendingCount_, first,
                    std::min(band, n_ - first));
    }
    pendingCount_ = 0;
  }

  void writeBack(std::span<float> packed, std::span<float> r) {
    std::vector<std::size_t> order(n_);
    std::vector<float> diag(n_);
    for (std::size_t i = 0; i < n_; ++i) {
      order[i] = i;
      diag[i] = col(i)[i];
    }
    // The exchange sort of the plain algorithm, on the values only: it is not stable, so the
    // column order it produces is reproduced by running it, then each column is moved once.
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = i; j < n_; ++j) {
        if (diag[i] < diag[j]) {
          std::swap(diag[i], diag[j]);
          std::swap(order[i], order[j]);
        }
      }
    }
    std::size_t pos = 0;
    for (std::size_t j = 0; j < n_; ++j) {
      const float* cj = col(j);
      for (std::size_t i = 0; i < j; ++i, ++pos) packed[pos] = cj[i];
      packed[pos++] = diag[j];
    }
    for (std::size_t j = 0; j < n_; ++j) {
      std::memcpy(r.data() + j * n_, rcol(order[j]), n_ * sizeof(float));
    }
  }

 private:
  std::size_t n_;
  std::size_t ld_;
  std::vector<float, LineAllocator<float>> m_;
  std::vector<float, LineAllocator<float>> r_;
  std::vector<float, LineAllocator<float>> pivot_;
  // The later pivot rows of a pass of sweepRows (row j at (j-1) * ld_), and their rotations in
  // order (row j's at (j-1) * n_), which join `pending_` after the pass, behind the earlier rows'.
  std::vector<float, LineAllocator<float>> later_;
  std::vector<float, LineAllocator<float>> panel_;
  std::vector<float, LineAllocator<float>> tile_;
  std::unique_ptr<PlaneRotation[]> laterRotations_;
  std::size_t laterCount_[kRows] = {};
  std::size_t rowsPerPass_ = 1;
  static constexpr std::size_t kPendingLimit = std::size_t{1} << 15;
  std::unique_ptr<PlaneRotation[]> pending_ =
      std::make_unique_for_overwrite<PlaneRotation[]>(kPendingLimit);
  std::size_t pendingCount_ = 0;
};

// The plain algorithm's diagonal-only path: the exchange sort on the packed diagonal with r the
// identity.
void sortDiagonalOnly(std::int32_t n, std::span<float> a, std::span<float> r) {
  const std::size_t nn = static_cast<std::size_t>(n);
  std::vector<std::size_t> order(nn);
  for (std::size_t i = 0; i < nn; ++i) order[i] = i;
  auto diag = [&](std::size_t i) -> float& {
    return a[static_cast<std::size_t>(SemimatrixPosition(i + 1, i + 1) - 1)];
  };
  for (std::size_t i = 0; i < nn; ++i) {
    for (std::size_t j = i; j < nn; ++j) {
      if (diag(i) < diag(j)) {
        std::swap(diag(i), diag(j));
        std::swap(order[i], order[j]);
      }
    }
  }
  std::fill(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(nn * nn), 0.0f);
  for (std::size_t j = 0; j < nn; ++j) r[j * nn + order[j]] = 1.0f;
}

// The power of two 2^e by which the matrix is multiplied before the rotations
// (power_of_two_scaling.h): the rotations sum the squares of the n^2 elements, and the last
// threshold, 1.0e-6 of the off-diagonal norm over n, is a pivot whose square must stay normal, so
// the smallest intermediate that matters is (1e-6 M / n)^2 for a largest element M. A matrix
// holding an infinite or undefined value keeps it, for the sum of squares below to find.
int scaleExponent(std::int64_t nn, std::span<const float> a) {
  const double order = static_cast<double>(nn);
  return powerOfTwoScaleExponent(a, {2, 2.0 * order * order, 1, 1.0e-12 / (order * order)});
}

// The rotations on a matrix whose norm is in range, as the plain algorithm makes them. The matrix
// was multiplied by 2^e: the thresholds are shown and returned times 2^-e, in the caller's units.
JacobiResult rotateToDiagonal(std::int32_t n, std::span<float> a, std::span<float> r,
                              const JacobiProgress& progress, int e) {
  const std::int64_t nn = n;
  auto shown = [e](float threshold) { return e == 0 ? threshold : std::ldexp(threshold, -e); };

  // Off-diagonal sum of squares in single precision, in storage order.
  float sum = 0.0f;
  {
    std::size_t pos = 0;
    for (std::int64_t j = 0; j < nn; ++j, ++pos) {
      for (std::int64_t i = 0; i < j; ++i, ++pos) sum += a[pos] * a[pos];
    }
  }
  // In range the sum cannot overflow: only an infinite or undefined element makes it so.
  if (!std::isfinite(sum)) return {JacobiStatus::NotFinite};
  if (!(sum > 0.0f)) {
    sortDiagonalOnly(n, a, r);
    return {};
  }
  const float norm = 1.414f * std::sqrt(sum);
  const float order = static_cast<float>(n);
  const float finalThreshold = norm * 1.0e-6f / order;

  if (progress) progress(JacobiStep::Underway, shown(finalThreshold));

  const int sweepLimit = forcedSweepLimit.load(std::memory_order_relaxed) > 0
                             ? forcedSweepLimit.load(std::memory_order_relaxed)
                             : kJacobiMaxSweepsPerThreshold;
  const Kernels& kernels = currentKernels();
  Workspace work(n, a);
  float threshold = norm;
  for (;;) {
    threshold = threshold / order;
    if (progress) progress(JacobiStep::Stage, shown(threshold));
    int sweeps = 0;
    for (;;) {
      if (++sweeps > sweepLimit) {
        return {JacobiStatus::NoConvergence, shown(threshold), sweepLimit};
      }
      if (!work.sweep(threshold, kernels)) break;
    }
    if (!(threshold > finalThreshold)) break;
  }
  work.applyPending(kernels);
  work.writeBack(a, r);
  return {};
}

}  // namespace

JacobiResult JacobiEigen(std::int32_t n, std::span<float> a, std::span<float> r,
                         const JacobiProgress& progress) {
  if (n < 1) return {};
  const std::int64_t nn = n;
  assert(static_cast<std::int64_t>(a.size()) >= packedLength(nn));
  assert(static_cast<std::int64_t>(r.size()) >= nn * nn);

  const auto length = static_cast<std::size_t>(packedLength(nn));
  const int e = scaleExponent(nn, a.first(length));
  scaleByPowerOfTwo(a.first(length), e);
  const JacobiResult result = rotateToDiagonal(n, a, r, progress, e);
  if (result.status != JacobiStatus::Converged || e == 0) return result;
  scaleByPowerOfTwo(a.first(length), -e);
  for (std::int64_t i = 1; i <= nn; ++i) {
    if (std::isinf(a[static_cast<std::size_t>(SemimatrixPosition(i, i) - 1)])) {
      return {JacobiStatus::BeyondSinglePrecision};
    }
  }
  return result;
}

JacobiProgress progressInCallerUnits(const JacobiProgress& progress, int power) {
  if (power == 0 || !progress) return progress;
  return [progress, power](JacobiStep step, float threshold) { progress(step, std::ldexp(threshold, power)); };
}

std::uint64_t JacobiEigenWorkspaceBytes(std::int32_t n) {
  if (n < 1) return 0;
  // Computed in floating point: an order read from a file may give more bytes than 64 bits hold.
  const double nn = static_cast<double>(n);
  const std::size_t order = static_cast<std::size_t>(n);
  const double bytes =
      2.0 * nn * static_cast<double>(Workspace::paddedStride(order)) * sizeof(float) +
      static_cast<double>(Workspace::rowBuffersFloats(order)) * sizeof(float) +
      static_cast<double>(Workspace::rotationBytes(order)) +
      nn * (sizeof(std::size_t) + sizeof(float));
  return saturatedBytes(bytes);
}

namespace detail {
bool setJacobiKernel(JacobiKernel kernel) {
  const Kernels* k = pickKernels(kernel);
  if (k == nullptr) return false;
  chosenKernels.store(k, std::memory_order_relaxed);
  return true;
}

void setJacobiSweepLimit(int sweeps) {
  forcedSweepLimit.store(std::max(0, sweeps), std::memory_order_relaxed);
}

bool setJacobiRowsPerPass(int rows) {
  if (rows < 0 || rows > static_cast<int>(kRows) || (rows != 0 && kRows % rows != 0)) return false;
  forcedRowsPerPass.store(static_cast<std::size_t>(rows), std::memory_order_relaxed);
  return true;
}
}  // namespace detail

}  // namespace kv
