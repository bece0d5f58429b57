// The files Velku's analysis launch reads again (two-set counts, groups, partitions) and the
// grouped data file it writes for canonical variates analysis.
#include <gtest/gtest.h>

#include "input_files.h"
#include "ordination_launch.h"

namespace kv::frontend {
namespace {

// Checks the launch's text readers and its grouped-file writer on literal strings, without opening
// files. Each reader that has many edge cases gets a table of cases, a parameterized test that
// runs the reader on one entry, and an instantiation that names each run after its entry. The
// partition reader has a separate test for accepted input, because its refusals are exceptions
// whose message is compared. The last test compares the writer's whole output, line ends included.
struct TwoSetCase {
  const char* name;
  const char* text;
  bool countsRead;
  std::optional<std::int32_t> left;
};

class TwoSetCounts : public testing::TestWithParam<TwoSetCase> {};

TEST_P(TwoSetCounts, FromTheCountsLineOnly) {
  const TwoSetHeader h = readTwoSetHeader(GetParam().text);
  EXPECT_EQ(h.countsRead, GetParam().countsRead);
  EXPECT_EQ(h.left, GetParam().left);
  // The title and counts are the same in every readable case, so they are fixed here; a new case
  // with another header needs fields of its own.
  if (h.countsRead) {
    EXPECT_EQ(h.title, "Sites");
    EXPECT_EQ(h.rows, 20);
    EXPECT_EQ(h.columns, 10);
  }
}

// The left count is accepted when both sets have members and add up to the columns: 4 + 6 = 10
// passes, 4 + 5 = 9 does not, and 0 + 10 adds up but has an empty left set. A refused pair leaves
// the left count unset while the rows and columns still count as read.
const TwoSetCase kTwoSet[] = {
    {"Carried", "Sites\r\n 20 10 4 6\r\n1 2 3\r\n", true, 4},
    {"CarriedWithText", "Sites\n20 10 4 6 species then soil\n", true, 4},
    {"OnlyRowsAndColumns", "Sites\n20 10\n0.5 1.5 2\n", true, std::nullopt},
    // Whole numbers on the first data line are data, not the two counts.
    {"WholeNumbersBelow", "Sites\n20 10\n4 6 1 1 1\n", true, std::nullopt},
    {"DoNotAddUp", "Sites\n20 10 4 5\n", true, std::nullopt},
    {"EmptyLeftSet", "Sites\n20 10 0 10\n", true, std::nullopt},
    {"NotIntegers", "Sites\n20 10 4.0 6.0\n", true, std::nullopt},
    {"NoCounts", "Sites\ntwenty ten\n", false, std::nullopt},
    {"Empty", "", false, std::nullopt},
};
// GoogleTest needs these names to be unique within the suite and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TwoSetCounts, testing::ValuesIn(kTwoSet),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a group count there are no sizes to compare, so sizesMatch is not looked at in that
// case.
struct GroupCase {
  const char* name;
  const char* text;
  std::optional<std::int32_t> groups;
  bool sizesMatch;
};

class GroupsInDataFile : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupsInDataFile, CountAndSizes) {
  const GroupedHeader h = readGroupedHeader(GetParam().text);
  // Stops the case here, since the later checks mean nothing without the counts.
  ASSERT_TRUE(h.countsRead);
  EXPECT_EQ(h.rows, 30);
  EXPECT_EQ(h.columns, 4);
  EXPECT_EQ(h.groups, GetParam().groups);
  if (h.groups) {
    EXPECT_EQ(groupSizesMatch(GetParam().text, *h.groups, h.rows), GetParam().sizesMatch);
  }
}

// The sizes must add up to the 30 rows: 10 + 10 + 9 = 29 fails. The count of 2000000000 still fits
// 32 bits, and the check must answer false when the text runs out of sizes.
const GroupCase kGroups[] = {
    {"SizesOnTheCountsLine", "Iris\n30 4 3 10 10 10\n1 2 3 4\n", 3, true},
    {"SizesOnTheLinesBelow", "Iris\n30 4 3\n10\n10 10\n1 2 3 4\n", 3, true},
    {"SizesDoNotAddUp", "Iris\n30 4 3 10 10 9\n1 2 3 4\n", 3, false},
    {"SizesRounded", "Iris\n30 4 3 10.4 9.6 10\n", 3, true},
    {"SizeNotANumber", "Iris\n30 4 3 10 ten 10\n", 3, false},
    {"FileEndsFirst", "Iris\n30 4 2000000000 10 10 10\n", 2000000000, false},
    {"NoGroupCount", "Iris\n30 4\n3 10 10 10\n", std::nullopt, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, GroupsInDataFile, testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Partition, GroupsOfTheObjects) {
  // The second argument is the number of objects expected. Text after the count on the first line
  // is ignored, and the group numbers may run over several lines.
  const Partition p =
      readPartition(" 6  PARTITION FROM sites\r\n      2      1      2      1      1\r\n      3\r\n", 6);
  EXPECT_EQ(p.groupOf, (std::vector<std::int32_t>{2, 1, 2, 1, 1, 3}));
  EXPECT_EQ(p.groups, 3);
  EXPECT_EQ(readPartition("3\n1.0 2.0 1.0\n", 3).groups, 2);  // whole numbers written as reals
}

struct PartitionRefusal {
  const char* name;
  const char* text;
  const char* message;
};

class PartitionRefused : public testing::TestWithParam<PartitionRefusal> {};

TEST_P(PartitionRefused, WithTheMessage) {
  try {
    readPartition(GetParam().text, 4);
    // Reached only if nothing was thrown. An exception of another type passes the catch below and
    // fails the test too.
    FAIL() << "accepted";
  } catch (const InputFileError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// The test expects 4 objects. Value and object numbers in the messages count from 1 and leave out
// the leading count, so the x in "1 2 x 2" is value 3. In the last case every number lies within 1
// to 4, yet group 2 is skipped, which is refused as well.
const PartitionRefusal kRefusals[] = {
    {"FewerObjects", "3\n1 2 1\n", "Diff. no of objects specified in files"},
    {"MoreObjects", "5\n1 2 1 2 1\n", "Diff. no of objects specified in files"},
    {"CountNotANumber", "four\n1 2 1 2\n", "Error in input file!"},
    {"MissingNumber", "4\n1 2 1\n", "Error in input file! Value 4"},
    {"NotANumber", "4\n1 2 x 2\n", "Error in input file! Value 3"},
    {"Fraction", "4\n1 2 2.5 1\n",
     "The group number of object 3 is not a whole number from 1 to the number of objects."},
    {"Zero", "4\n1 0 2 1\n", "The group number of object 2 is not a whole number from 1 to the number of objects."},
    {"Negative", "4\n1 2 -1 1\n",
     "The group number of object 3 is not a whole number from 1 to the number of objects."},
    {"BeyondObjects", "4\n1 2 1 1000000\n",
     "The group number of object 4 is not a whole number from 1 to the number of objects."},
    {"EmptyGroup", "4\n1 3 1 3\n", "Group 2 of the partition has no member."},
};
INSTANTIATE_TEST_SUITE_P(Cases, PartitionRefused, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroupedDataFile, GroupByGroupOneValueALine) {
  // Values are given object by object: object 1 is (1.5, 2) and object 2 is (-0.25, 3).
  const DataMatrix data(4, 2, {1.5, 2, -0.25, 3, 10, 20.125, 7, 0});
  const Partition partition{{2, 1, 2, 1}, 2};
  // The counts line holds objects, variables and groups in fields of 10, then come the group
  // sizes. Objects are reordered by group but keep their order within it, and each value takes 14
  // characters with four decimals.
  EXPECT_EQ(groupedDataFile("Four objects", data, partition),
            "Four objects\r\n"
            "         4         2         2\r\n"
            "2\r\n"
            "2\r\n"
            "       -0.2500\r\n"  // group 1: objects 2 and 4
            "        3.0000\r\n"
            "        7.0000\r\n"
            "        0.0000\r\n"
            "        1.5000\r\n"  // group 2: objects 1 and 3
            "        2.0000\r\n"
            "       10.0000\r\n"
            "       20.1250\r\n");
}

}  // namespace
}  // namespace kv::frontend
