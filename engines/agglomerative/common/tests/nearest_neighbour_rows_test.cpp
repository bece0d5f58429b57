// The row-order tie lists against the column-order ones they replace: the same minima (to the bit),
// lists, counts and overflow answer, on tied data with absorbed clusters, short lists and
// thresholds.
#include "nearest_neighbour_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "packed_triangle.h"
#include "tie_lists.h"

namespace kv {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ScanCase {
  const char* name;
  std::int32_t n;
  std::int32_t values;  // pair values drawn from 1..values
  std::int32_t capacity;
  bool specials;        // signed zeros, infinities, NaN and the start value among them
};

const ScanCase kScanCases[] = {
    {"FewValuesShortLists", 40, 3, 2, false},
    {"FewValuesListsOfFive", 70, 4, 5, false},
    {"ManyValuesListsOfTwentyFive", 90, 60, 25, false},
    {"SpecialValues", 50, 3, 4, true},
};

class NearestNeighbourRowsTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(NearestNeighbourRowsTest, SameTableAsTheColumnScan) {
  const ScanCase& c = GetParam();
  constexpr float kStart = 2.0E30f;
  const float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), kStart, 3.0E30f};
  std::int32_t overflows = 0;
  std::int32_t cuts = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(1, c.values);
    std::vector<float> d(static_cast<std::size_t>(packedLength(c.n)), 0.0f);
    for (float& v : d) {
      v = static_cast<float>(value(random));
      if (c.specials && random() % 4 == 0) v = specials[random() % std::size(specials)];
    }
    std::vector<float> sizes(static_cast<std::size_t>(c.n), 1.0f);
    for (float& s : sizes) {
      if (random() % 3 == 0) s = 0.0f;
    }
    for (const std::int32_t ties : {0, 1, 2}) {
      for (const float threshold : {-inf, 1.0f}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", ties " + std::to_string(ties) + ", threshold " +
                     std::to_string(threshold));
        NeighbourTable columns(c.n, c.capacity);
        NeighbourTable rows(c.n, c.capacity);
        std::vector<std::int32_t> scratch;
        const TieListStatus expected = NearestNeighbourTies(d, sizes, kStart, ties, threshold, columns);
        const TieListStatus got = NearestNeighbourTiesByRows(d, sizes, kStart, ties, threshold, rows, scratch);
        ASSERT_EQ(got, expected);
        // After an overflow the run stops: the partly filled table is read by nothing.
        if (expected == TieListStatus::Overflow) {
          ++overflows;
          continue;
        }
        for (std::int32_t i = 1; i <= c.n; ++i) {
          ASSERT_TRUE(sameBits(rows.minimum(i), columns.minimum(i))) << "cluster " << i;
          ASSERT_EQ(rows.count(i), columns.count(i)) << "cluster " << i;
          for (std::int32_t k = 1; k <= columns.count(i); ++k) ASSERT_EQ(rows.entry(i, k), columns.entry(i, k));
          if (ties == 0 && columns.count(i) == c.capacity) ++cuts;
        }
      }
    }
  }
  // Both the stop and the cut of a full list were met.
  if (c.capacity < 25) {
    EXPECT_GT(overflows, 0);
    EXPECT_GT(cuts, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(TiedData, NearestNeighbourRowsTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
