// The relocation engines' shared report blocks, line by line.
#include "partition_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(PartitionListing, SeedObjectsGoToReportAndWindow) {
  kv::StringSink report;
  kv::StringSink window;
  const std::vector<std::int32_t> seeds = {3, 12, 7, 1, 2, 4, 5, 6, 8, 9, 10};
  kv::writeSeedObjects(report, window, seeds);
  const Lines lines = {"     SEED OBJECTS:", "        3  12   7   1   2   4   5   6   8   9", "       10"};
  EXPECT_EQ(window.records, lines);
  Lines framed = lines;
  framed.insert(framed.begin(), "");
  framed.push_back("");
  EXPECT_EQ(report.records, framed);
}

// After twenty numbers the slash behind the group ends an empty record and the reversion to the
// group another, so the 21st number stands two empty lines further down.
TEST(PartitionListing, MembershipVectorTwentyALineInBlocksOfFive) {
  std::vector<std::int32_t> membership(23);
  for (std::size_t j = 0; j < membership.size(); ++j) membership[j] = static_cast<std::int32_t>(j % 3 + 1);
  kv::StringSink out;
  kv::writeFinalMembershipVector(out, membership);
  EXPECT_EQ(out.records, (Lines{"", "", " GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION", "",
                                "    1  2  3  1  2    3  1  2  3  1    2  3  1  2  3    1  2  3  1  2",
                                "", "", "    3  1  2"}));
  kv::StringSink initial;
  kv::writeInitialMembershipVector(initial, std::vector<std::int32_t>{2, 1});
  EXPECT_EQ(initial.records,
            (Lines{"", " GROUP MEMBERSHIP VECTOR FOR INITIAL PARTITION", "", "", "", "    2  1"}));
}

// Members in object order, ten numbers or five labels a line (the blanks after the last label of
// a line are not written); an empty cluster lists nothing.
TEST(PartitionListing, ClusterMembersAsNumbersOrLabels) {
  const std::vector<std::int32_t> membership = {2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  kv::StringSink numbers;
  kv::writeClusterMembers(numbers, 3, membership);
  EXPECT_EQ(numbers.records, (Lines{"", "     CLUSTER  1", "                  2", "", "     CLUSTER  2",
                                    "                  1   3   4   5   6   7   8   9  10  11", "                 12",
                                    "", "     CLUSTER  3", ""}));
  const std::vector<std::string> labels = {"Alpha   ", "Bravo   ", "Charlie ", "Delta   ", "Echo    ", "Foxtrot ",
                                           "Golf    ", "Hotel   ", "India   ", "Juliett ", "Kilo    ", "Lima    "};
  kv::StringSink named;
  kv::writeClusterMembers(named, 2, membership, &labels);
  EXPECT_EQ(named.records,
            (Lines{"", "     CLUSTER  1", "               Bravo   ", "", "     CLUSTER  2",
                   "               Alpha     Charlie   Delta     Echo      Foxtrot ",
                   "               Golf      Hotel     India     Juliett   Kilo    ",
                   "               Lima    "}));
}

TEST(PartitionListing, StepTable) {
  kv::StringSink out;
  kv::writeStepTableHeading(out, "SSQ", 469.5f);
  kv::writeStepLine(out, 1, 4, 1, 2, 372.8333f);
  const std::string label = "Delta   ";
  kv::writeStepLine(out, 12, 104, 10, 2, -0.5f, &label);
  EXPECT_EQ(out.records, (Lines{"", "", "  STEP   OBJECT FROM CLUSTER TO CLUSTER       SSQ", "",
                                "    0                                    0.46950E+03",
                                "    1      4            1          2     0.37283E+03",
                                "   12 104 Delta        10          2    -0.50000E+00"}));
}

}  // namespace
