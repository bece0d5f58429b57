// The partition set reader's counts where no partition or one object decides them, and the bare
// saved form across the writer's chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packed_triangle.h"
#include "partition_set.h"
#include "record_sink.h"

namespace kv {
namespace {

TEST(PartitionSet, NoPartitionLeavesEveryCountZero) {
  EXPECT_EQ(readConsensusSemimatrix("", PartitionSetForm::ClassLists, 4, 0), std::vector<float>(10, 0.0f));
}

// Three partitions of three objects (any integers): 3 apart from 1 in all of them, 2 apart from 1
// and from 3 in two.
TEST(PartitionSet, CountsTheDisagreementsOfEveryPair) {
  const std::vector<float> d =
      readConsensusSemimatrix("7 7 8\n1 2 3\n-4 0 0\n", PartitionSetForm::ClassNumbers, 3, 3);
  EXPECT_EQ(d, (std::vector<float>{0, 2, 0, 3, 2, 0}));
}

// 100 objects give 5,050 values: 631 full lines and one of two values, also where the writer
// starts a new chunk of values.
TEST(PartitionSet, BareSemimatrixRunsOnEightValuesALine) {
  std::vector<float> packed(static_cast<std::size_t>(packedLength(100)));
  for (std::size_t p = 0; p < packed.size(); ++p) packed[p] = static_cast<float>(p % 7);
  StringSink out;
  writeBareSemimatrix(out, packed);
  ASSERT_EQ(out.records.size(), 632u);
  for (std::size_t r = 0; r < 631; ++r) ASSERT_EQ(out.records[r].size(), 80u) << r;
  EXPECT_EQ(out.records[631], "     1.000     2.000");
  // Value 4096, the first of the second chunk, is 4096 % 7 = 1 at line 513, field 1.
  EXPECT_EQ(out.records[512].substr(0, 10), "     1.000");
}

}  // namespace
}  // namespace kv
