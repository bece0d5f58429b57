// Presence bit sets and the cluster counts taken from them or from the byte form.
#include "presence_sets.h"

#include <bit>

namespace kv {

namespace {

// Counts how many members of a cluster possess one variable, or two at once, by two routes meant
// to give the same integers. BitCluster masks each variable's row with the member bits once, after
// which a pair needs only ANDs and population counts; ByteCluster walks the objects and tests
// membership each time. Both take their single-variable counts in the constructor. Word counts
// round up: 64 objects need one word, 65 need two.
std::int64_t wordsFor(std::int32_t objects) { return (std::int64_t{objects} + 63) / 64; }

std::int32_t countBothPortable(const std::uint64_t* a, const std::uint64_t* b, std::int64_t words) {
  std::int32_t c = 0;
  for (std::int64_t w = 0; w < words; ++w) c += std::popcount(a[w] & b[w]);
  return c;
}

#if defined(__x86_64__)
// The processor's population-count instruction, where it has one: the baseline x86-64 build
// otherwise counts bits with a sequence of shifts and masks, at half the speed.
[[gnu::target("popcnt")]] std::int32_t countBothPopcnt(const std::uint64_t* a, const std::uint64_t* b,
                                                         std::int64_t words) {
  std::int32_t c = 0;
  for (std::int64_t w = 0; w < words; ++w) c += std::popcount(a[w] & b[w]);
  return c;
}
#endif

// The processor is asked once, on the first call, and the choice is kept in a static.
// countBothPopcnt must be reached only through this test, since its instruction is invalid on a
// processor without it.
BitCluster::CountBoth countBothKernel() {
#if defined(__x86_64__)
  static const BitCluster::CountBoth kernel =
      __builtin_cpu_supports("popcnt") ? countBothPopcnt : countBothPortable;
  return kernel;
#else
  return countBothPortable;
#endif
}

}  // namespace

PresenceBits::PresenceBits(std::int32_t variables, std::int32_t objects)
    : variables_(variables),
      objects_(objects),
      words_(wordsFor(objects)),
      bits_(static_cast<std::size_t>(variables * wordsFor(objects)), 0) {}

ObjectMask emptyMask(std::int32_t objects) { return ObjectMask(static_cast<std::size_t>(wordsFor(objects)), 0); }

BitCluster::BitCluster(const PresenceBits& presence, const ObjectMask& members)
    : countBoth_(countBothKernel()),
      variables_(presence.variables()),
      words_(presence.words()),
      masked_(static_cast<std::size_t>(presence.variables() * presence.words())),
      counts_(static_cast<std::size_t>(presence.variables()), 0) {
  // The size comes from the mask alone, so a bit set past the last object would count as a member.
  for (const std::uint64_t w : members) size_ += std::popcount(w);
  for (std::int32_t i = 0; i < variables_; ++i) {
    const std::span<const std::uint64_t> row = presence.row(i);
    std::uint64_t* out = masked().column(i).data();
    std::int32_t c = 0;
    for (std::int64_t w = 0; w < words_; ++w) {
      // For a row 1100 and members 1, 3 and 4, only the bit of object 1 survives, so the count is
      // 1.
      out[w] = row[static_cast<std::size_t>(w)] & members[static_cast<std::size_t>(w)];
      c += std::popcount(out[w]);
    }
    counts_[static_cast<std::size_t>(i)] = c;
  }
}

// Keeps spans, not copies: the presence bytes and the membership must outlive the cluster, because
// both() reads them again.
ByteCluster::ByteCluster(std::span<const std::uint8_t> presence, std::int32_t variables,
                         std::span<const std::int32_t> membership)
    : presence_(presence), variables_(variables), membership_(membership),
      counts_(static_cast<std::size_t>(variables), 0) {
  const auto objects = static_cast<std::int32_t>(membership.size());
  const ConstColumnMajorView<std::uint8_t> byObject(presence.data(), variables, objects);
  for (std::int32_t j = 0; j < objects; ++j) {
    if (membership[static_cast<std::size_t>(j)] != j + 1) continue;
    ++size_;
    for (std::int32_t i = 0; i < variables; ++i) {
      if (byObject(i, j) != 0) ++counts_[static_cast<std::size_t>(i)];
    }
  }
}

// Nothing is cached, so each call passes over all objects, members or not; with i equal to k the
// result is count(i).
std::int32_t ByteCluster::both(std::int32_t i, std::int32_t k) const {
  const auto objects = static_cast<std::int32_t>(membership_.size());
  const ConstColumnMajorView<std::uint8_t> byObject(presence_.data(), variables_, objects);
  std::int32_t c = 0;
  for (std::int32_t j = 0; j < objects; ++j) {
    if (membership_[static_cast<std::size_t>(j)] != j + 1) continue;
    if (byObject(i, j) != 0 && byObject(k, j) != 0) ++c;
  }
  return c;
}

}  // namespace kv
