// The drift clock, the lists of bounds and the heap of objects set aside above a bar.
#include "relocation_bounds.h"

#include <cmath>
#include <limits>

#include <immintrin.h>

namespace kv {
namespace {

// The pace is a running mean over about kPaceMoves moves.
constexpr double kPaceMoves = 16.0;

// The clock readings of the objects set aside are held in single precision, rounded down (so a
// bound runs out a little early, never late), which halves the memory the pass after every move
// reads. A reading above the largest float becomes the largest.
float readingBelow(double reading) {
  float f = static_cast<float>(std::min(reading, static_cast<double>(std::numeric_limits<float>::max())));
  if (static_cast<double>(f) > reading) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

// The entries of a list of readings at or below now (their places, in order, into expired and
// count), and the least of the others (+infinity when none). A float lies at or below now exactly
// when it lies at or below now rounded down to a float.
double expiryDefault(const float* until, std::size_t size, double now, std::int32_t* expired, std::size_t& count) {
  const float present = readingBelow(now);
  float lowest = std::numeric_limits<float>::infinity();
  std::size_t found = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (until[i] <= present) {
      expired[found++] = static_cast<std::int32_t>(i);
    } else {
      lowest = std::min(lowest, until[i]);
    }
  }
  count = found;
  return lowest;
}

// The same with AVX2 masks, sixteen readings a turn: the pass runs over every object set aside
// after every move, so it must cost well under a cycle a reading.
[[gnu::target("avx2")]] double expiryAvx2(const float* until, std::size_t size, double now, std::int32_t* expired,
                                          std::size_t& count) {
  const float below = readingBelow(now);
  const __m256 present = _mm256_set1_ps(below);
  const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
  __m256 least0 = infinity;
  __m256 least1 = infinity;
  std::size_t found = 0;
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const __m256 u0 = _mm256_loadu_ps(until + i);
    const __m256 u1 = _mm256_loadu_ps(until + i + 8);
    const __m256 out0 = _mm256_cmp_ps(u0, present, _CMP_LE_OQ);
    const __m256 out1 = _mm256_cmp_ps(u1, present, _CMP_LE_OQ);
    least0 = _mm256_min_ps(least0, _mm256_blendv_ps(u0, infinity, out0));
    least1 = _mm256_min_ps(least1, _mm256_blendv_ps(u1, infinity, out1));
    auto mask = static_cast<unsigned>(_mm256_movemask_ps(out0) | (_mm256_movemask_ps(out1) << 8));
    while (mask != 0) {
      expired[found++] = static_cast<std::int32_t>(i + static_cast<std::size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
  }
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, _mm256_min_ps(least0, least1));
  float lowest = lanes[0];
  for (const float l : lanes) lowest = std::min(lowest, l);
  for (; i < size; ++i) {
    if (until[i] <= below) {
      expired[found++] = static_cast<std::int32_t>(i);
    } else {
      lowest = std::min(lowest, until[i]);
    }
  }
  count = found;
  return lowest;
}

using ExpiryPass = double (*)(const float*, std::size_t, double, std::int32_t*, std::size_t&);

ExpiryPass expiryPass() {
  static const ExpiryPass pass = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? expiryAvx2 : expiryDefault;
  }();
  return pass;
}

}  // namespace

void DriftClock::start(std::int32_t clusters, double reach) {
  clusters_ = clusters;
  reach_ = reach;
  joinDrift_.assign(static_cast<std::size_t>(clusters), 0.0);
  leaveDrift_.assign(static_cast<std::size_t>(clusters), 0.0);
}

void DriftClock::advance(std::int32_t a, std::int32_t b, std::int32_t sizeA, std::int32_t sizeB, double shiftA,
                         double shiftB) {
  const auto joinRoot = [](std::int32_t m) { return m == 0 ? 0.0 : std::sqrt(static_cast<double>(m) / (m + 1)); };
  const auto leaveRoot = [](std::int32_t m) { return std::sqrt(static_cast<double>(m) / (m - 1)); };
  const auto joinDrop = [&](double shift, std::int32_t from, std::int32_t to) {
    return shift + reach_ * (std::fabs(joinRoot(to) - joinRoot(from)) + kRootRounding);
  };
  const auto leaveGrowth = [&](double shift, std::int32_t from, std::int32_t to) {
    if (from < 2 || to < 2) return 0.0;
    return leaveRoot(to) * shift + reach_ * (std::fabs(leaveRoot(to) - leaveRoot(from)) + kRootRounding);
  };
  const double dropA = joinDrop(shiftA, sizeA, sizeA - 1) * (1.0 + kMarginRounding);
  const double dropB = joinDrop(shiftB, sizeB, sizeB + 1) * (1.0 + kMarginRounding);
  const double growthA = leaveGrowth(shiftA, sizeA, sizeA - 1) * (1.0 + kMarginRounding);
  const double growthB = leaveGrowth(shiftB, sizeB, sizeB + 1) * (1.0 + kMarginRounding);
  const auto add = [](double& total, double step) { total += step + kRootRounding * total; };
  add(joinDrift_[static_cast<std::size_t>(a)], dropA);
  add(joinDrift_[static_cast<std::size_t>(b)], dropB);
  add(leaveDrift_[static_cast<std::size_t>(a)], growthA);
  add(leaveDrift_[static_cast<std::size_t>(b)], growthB);
  const double advance = std::max(dropA, dropB) + kRootRounding * clock_;
  clock_ += advance;
  pace_ += (advance + (growthA + growthB) / clusters_ - pace_) / kPaceMoves;
}

void BoundLists::start(std::int32_t objects, std::int32_t clusters) {
  const auto n = static_cast<std::size_t>(objects);
  const auto k = static_cast<std::size_t>(clusters);
  n_ = objects;
  k_ = clusters;
  until_.assign(k * k, {});
  object_.assign(k * k, {});
  least_.assign(k * k, std::numeric_limits<double>::infinity());
  slot_.assign(n * k, -1);
  margin_.assign(k, std::numeric_limits<double>::infinity());
  expired_.assign(n, 0);
}

void BoundLists::place(std::int32_t object, std::int32_t own, const DriftClock& clock) {
  const ColumnMajorView<std::int32_t> slotOf = slots();
  for (std::int32_t c = 0; c < k_; ++c) {
    if (c == own) continue;
    const double m = margin_[static_cast<std::size_t>(c)];
    const std::size_t list = listOf(own, c);
    std::int32_t& slot = slotOf(c, object);
    const float reading = m == std::numeric_limits<double>::infinity()
                              ? std::numeric_limits<float>::infinity()
                              : readingBelow(clockUntil(clock.pair(own, c), m));
    if (slot >= 0) {
      until_[list][static_cast<std::size_t>(slot)] = reading;
    } else {
      slot = static_cast<std::int32_t>(until_[list].size());
      until_[list].push_back(reading);
      object_[list].push_back(object);
    }
    least_[list] = std::min(least_[list], static_cast<double>(reading));
  }
}

void BoundLists::drop(std::int32_t object, std::int32_t own) {
  const ColumnMajorView<std::int32_t> slotOf = slots();
  for (std::int32_t c = 0; c < k_; ++c) {
    std::int32_t& slot = slotOf(c, object);
    if (slot < 0) continue;
    const std::size_t list = listOf(own, c);
    const auto i = static_cast<std::size_t>(slot);
    until_[list][i] = until_[list].back();
    object_[list][i] = object_[list].back();
    slotOf(c, object_[list][i]) = slot;
    until_[list].pop_back();
    object_[list].pop_back();
    slot = -1;
  }
}

double BoundLists::expiredEntries(const float* until, std::size_t size, double now, std::int32_t* expired,
                                  std::size_t& count) {
  return expiryPass()(until, size, now, expired, count);
}

void BarredObjects::start(std::int32_t objects) {
  objects_ = static_cast<std::size_t>(objects);
  heap_.clear();
  ticket_.assign(objects_, 0);
}

void BarredObjects::add(std::int32_t object, double bar) {
  if (heap_.size() >= 2 * objects_) {
    std::erase_if(heap_, [&](const Entry& e) { return e.ticket != ticket_[static_cast<std::size_t>(e.object)]; });
    std::make_heap(heap_.begin(), heap_.end(), higher);
  }
  heap_.push_back({bar, object, ticket_[static_cast<std::size_t>(object)]});
  std::push_heap(heap_.begin(), heap_.end(), higher);
}

}  // namespace kv
