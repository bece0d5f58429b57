// Disagreement counts of hand-made partition sets: any labels in membership vectors, object
// sequences ended early by a zero size, and the consensus of identical partitions.
#include "consensus_semimatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "packed_triangle.h"
#include "partition_files.h"
#include "ratio_relocation.h"

namespace {

using kv::PartitionForm;
using Clusters = std::vector<std::int32_t>;

float at(const std::vector<float>& d, std::int64_t i, std::int64_t j) {
  return d[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)];
}

// Labels 7 and 12 are two groups; -3 and 0 two more: the pairs sharing a label lose 1 a
// partition, the diagonal keeps p.
TEST(DisagreementSemimatrix, AnyLabelsMakeGroups) {
  const std::vector<float> d =
      kv::readDisagreementSemimatrix("7 12 7 12\r\n-3 -3 0 0\r\n", PartitionForm::MembershipVectors, 4, 2, 2);
  const float expected[4][4] = {{2, 1, 1, 2}, {1, 2, 2, 1}, {1, 2, 2, 1}, {2, 1, 1, 2}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= i; ++j) EXPECT_EQ(at(d, i, j), expected[i - 1][j - 1]) << i << ", " << j;
}

// A size of 0 ends a sequence's list of groups: 3 2 0 makes two groups of a three-cluster run.
// The first line of the text is data (the run also takes it as its title).
TEST(DisagreementSemimatrix, ZeroSizeEndsTheGroups) {
  const std::vector<float> d = kv::readDisagreementSemimatrix("5 4 3 2 1\r\n3 2 0\r\n1 2 3 4 5\r\n1 1 3\r\n",
                                                              PartitionForm::ObjectSequences, 5, 3, 2);
  // First: {5,4,3} {2,1}; second: {1} {2} {3,4,5}.
  EXPECT_EQ(at(d, 1, 2), 1.0f);
  EXPECT_EQ(at(d, 3, 4), 0.0f);
  EXPECT_EQ(at(d, 4, 5), 0.0f);
  EXPECT_EQ(at(d, 3, 5), 0.0f);
  EXPECT_EQ(at(d, 2, 3), 2.0f);
  EXPECT_EQ(at(d, 5, 5), 2.0f);
}

struct Refused {
  const char* name;
  const char* text;
  PartitionForm form;
  std::int64_t line;
};

const Refused kRefused[] = {
    {"ObjectListedTwice", "1 2 2 4\r\n2 2\r\n", PartitionForm::ObjectSequences, 1},
    {"SizesShort", "1 2 3 4\r\n2 1\r\n", PartitionForm::ObjectSequences, 2},
    {"SecondPartitionMissing", "1 2 3 4\r\n2 2\r\n", PartitionForm::ObjectSequences, 3},
    {"LabelNotANumber", "1 1 x 2\r\n1 2 1 2\r\n", PartitionForm::MembershipVectors, 1},
    {"VectorShort", "1 1 2 2\r\n1 2\r\n", PartitionForm::MembershipVectors, 3},
};

class DisagreementRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(DisagreementRefused, NamesTheLine) {
  const Refused& r = GetParam();
  try {
    kv::readDisagreementSemimatrix(r.text, r.form, 4, 2, 2);
    FAIL() << "accepted";
  } catch (const kv::PartitionFileError& e) {
    EXPECT_EQ(e.line(), r.line) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DisagreementRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// p identical partitions and the same partition as the start: every within pair disagrees 0
// times, so the ratio is 0 and nothing moves.
TEST(Consensus, IdenticalPartitionsGiveRatioZeroAndNoMove) {
  const std::vector<float> d = kv::readDisagreementSemimatrix(
      "1 1 2 2 3 3 1\r\n1 1 2 2 3 3 1\r\n1 1 2 2 3 3 1\r\n", PartitionForm::MembershipVectors, 7, 3, 3);
  const Clusters start{1, 1, 2, 2, 3, 3, 1};
  kv::RatioRelocation r(d, 7, 3, start);
  EXPECT_EQ(r.ratio(), 0.0);
  EXPECT_EQ(r.withinSum(), 0.0);
  EXPECT_FALSE(r.step().has_value());
  EXPECT_EQ(r.membership(), start);
}

}  // namespace
