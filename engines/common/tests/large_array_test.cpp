// Tests of the zeroed arrays for large semimatrices: every size, either side of the 2 MB blocks
// taken from the system, reads zero, holds what is written at both ends and copies whole.
#include "large_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kv {
namespace {

constexpr std::size_t kFloatsPerHugePage = ZeroedPagesAllocator<float>::kHugePage / sizeof(float);

class LargeArraySizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LargeArraySizes, ZeroedWritableAndCopied) {
  const std::size_t count = GetParam();
  for (int round = 0; round < 2; ++round) {  // the second round may reuse the memory of the first
    LargeFloatArray a(count);
    ASSERT_EQ(a.size(), count);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float v) { return v == 0.0f; }));
    if (count * sizeof(float) >= ZeroedPagesAllocator<float>::kHugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % ZeroedPagesAllocator<float>::kHugePage, 0u);
    }
    if (count == 0) continue;
    for (std::size_t i = 0; i < count; i += 997) a[i] = static_cast<float>(i % 1000) + 0.5f;
    a.front() = -1.0f;
    a.back() = -2.0f;
    const LargeFloatArray copy = a;
    EXPECT_TRUE(std::equal(a.begin(), a.end(), copy.begin(), copy.end()));
    LargeFloatArray moved = std::move(a);
    EXPECT_EQ(moved.back(), -2.0f);
    LargeFloatArray().swap(moved);
    EXPECT_TRUE(moved.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(EitherSideOfHugePages, LargeArraySizes,
                         ::testing::Values(std::size_t{0}, std::size_t{1}, std::size_t{1001}, kFloatsPerHugePage - 1,
                                           kFloatsPerHugePage, kFloatsPerHugePage + 1, 3 * kFloatsPerHugePage + 7,
                                           std::size_t{32004000}));  // the semimatrix of 8,000 objects

}  // namespace
}  // namespace kv
