// Readers and checks of partition, seed, object-sequence and fuzzy membership files, and the
// partition file a front-end writes.
#include "partition_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kv {
namespace {

using Clusters = std::vector<std::int32_t>;

// ---- what reads well ----

struct ReadCase {
  // Becomes the last part of the test's name through the generator given to
  // INSTANTIATE_TEST_SUITE_P, so it must be unique in its table and hold only letters, digits and
  // underscores.
  const char* name;
  const char* text;
  // The number of objects the caller already knows. It decides how many numbers are read; the
  // count in the text does not.
  std::int32_t objects;
  // The highest cluster number accepted; 0 lifts the upper bound, as in NoUpperBound, where
  // cluster 7 passes with three objects.
  std::int32_t clusters;
  Clusters expected;
  std::int32_t announced;
};

// The entries from CountAlone to TabsAndCommas hold one partition in different layouts, so a
// reader that depends on line breaks, column widths or one kind of separator fails here.
const ReadCase kMembershipCases[] = {
    {"CountAlone", "6\r\n 1 2 1 3 3 2\r\n", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    {"CountAndTitle", "6  PARTITION FROM meadow sites 1988\r\n 1 2 1 3 3 2\r\n", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    // Numbers that look like part of a title after the count are skipped with the rest of line 1.
    {"TitleWithNumbers", " 6 2 2 2 2 2 2\r\n1 2 1 3 3 2\r\n", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    {"OneALine", "6\r\n1\r\n2\r\n1\r\n3\r\n3\r\n2\r\n", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    {"FiveALineInWidthSeven", "6\r\n      1      2      1      3      3\r\n      2\r\n", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    {"LfEndsAndNoLastLineEnd", "6\n1 2 1\n3 3 2", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    {"TabsAndCommas", "6\t\r\n1,2,1\t3, 3 ,2\r\n", 6, 3, {1, 2, 1, 3, 3, 2}, 6},
    // A file of several blocks is read as its first block, the 2-cluster partition.
    {"FirstOfSeveralBlocks",
     "         4\r\n         1         2         1         2\r\n"
     "         4\r\n         1         3         1         2\r\n",
     4, 2, {1, 2, 1, 2}, 4},
    // Engines read only the first n numbers: a count above n is Sateluk's warning, not a fault.
    {"CountAboveN", "12\r\n1 1 2 2 1 2 3 3 3 1 2 3\r\n", 10, 3, {1, 1, 2, 2, 1, 2, 3, 3, 3, 1}, 12},
    {"NoUpperBound", "3\r\n7 1 7\r\n", 3, 0, {7, 1, 7}, 3},
};

// Runs as Files/MembershipRead, which keeps it apart from the plain TEST of the same suite name
// below.
class MembershipRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MembershipRead, GivesTheClusterOfEveryObject) {
  const ReadCase& c = GetParam();
  const MembershipArray m = readMembershipArray(c.text, c.objects, c.clusters);
  EXPECT_EQ(m.clusters, c.expected);
  EXPECT_EQ(m.announced, c.announced);
}

INSTANTIATE_TEST_SUITE_P(Files, MembershipRead, ::testing::ValuesIn(kMembershipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves up would
// give 3 and 4. The upper bound is off (0), and the word after the count is skipped.
TEST(MembershipRead, RoundedRealsGiveGroupNumbersHalfToEven) {
  const MembershipArray m =
      readMembershipArray("5 groups\r\n1.0 2.4 2.5 3.5 1E0\r\n", 5, 0, ClusterNumberForm::RoundedReals);
  EXPECT_EQ(m.clusters, (Clusters{1, 2, 2, 4, 1}));
}

// The file lists the objects cluster by cluster, then the cluster sizes; the reader turns this
// round into one cluster number per object. Sizes 2 3 1 cut 2 5 1 3 4 6 after positions 2 and 5,
// so objects 2 and 5 get cluster 1, and object 1, third in the list, gets cluster 2.
TEST(ObjectSequence, ListsClustersOneAfterAnother) {
  // Clusters {2, 5}, {1, 3, 4}, {6}.
  EXPECT_EQ(readObjectSequence("2 5 1 3 4 6\r\n2 3 1\r\n", 6, 3), (Clusters{2, 1, 2, 2, 1, 3}));
  // Numbers split over lines any way.
  EXPECT_EQ(readObjectSequence("2\r\n5 1\r\n3\r\n4 6\r\n2\r\n3 1\r\n", 6, 3), (Clusters{2, 1, 2, 2, 1, 3}));
}

// The 0 is accepted because 3 + 2 already covers the 5 objects; SizeZeroTooEarly below shows the
// refusal when it comes before that. Objects 1, 2 and 5 fall in cluster 1, objects 3 and 4 in
// cluster 2.
TEST(ObjectSequence, SizeZeroEndsThePartitionEarly) {
  // Two clusters of a partition into at most four: the sizes end with a 0, with or without the
  // remaining zeros.
  const Clusters expected{1, 1, 2, 2, 1};
  EXPECT_EQ(readObjectSequence("1 2 5 3 4\r\n3 2 0 0\r\n", 5, 4), expected);
  EXPECT_EQ(readObjectSequence("1 2 5 3 4\r\n3 2 0\r\n", 5, 4), expected);
}

TEST(ObjectSequence, SeveralPairsReadOnFromOneCursor) {
  FreeFormatCursor cursor("1 2 3 4\r\n2 2 9 9 ignored\r\n4 3 2 1\r\n1 3\r\n");
  EXPECT_EQ(readObjectSequence(cursor, 4, 2), (Clusters{1, 1, 2, 2}));
  EXPECT_EQ(readObjectSequence(cursor, 4, 2), (Clusters{2, 2, 2, 1}));
}

TEST(SeedFile, SurplusSeedsAreNotRead) {
  // Five seeds for three clusters: the fourth names no object of the data and is never read.
  const SeedList s = readSeedFile("5 seeds\r\n 4 9 1 400 -3\r\n", 10, 3);
  // The position gives the cluster: object 4 seeds cluster 1, object 9 cluster 2 and object 1
  // cluster 3.
  EXPECT_EQ(s.seeds, (Clusters{4, 9, 1}));
  EXPECT_EQ(s.announced, 5);
}

// Reading by value, not by line, joins the eight weights of one line with the two of the next. The
// title keeps its leading blanks but loses its line end.
TEST(FuzzyMemberships, TenWeightsOnTwoLinesReadAsOneRow) {
  std::string text = "  FUZZY CLUSTERS FROM Ten clusters\r\n 2 10\r\n";
  text += "    0.1000    0.1000    0.1000    0.1000    0.1000    0.1000    0.1000    0.1000\r\n";
  text += "    0.1000    0.1000\r\n";
  text += "    0.5000    0.0500    0.0500    0.0500    0.0500    0.0500    0.0500    0.0500\r\n";
  text += "    0.0500    0.1000\r\n";
  const FuzzyMemberships f = readFuzzyMemberships(text);
  EXPECT_EQ(f.title, "  FUZZY CLUSTERS FROM Ten clusters");
  EXPECT_EQ(f.objects, 2);
  EXPECT_EQ(f.clusters, 10);
  ASSERT_EQ(f.weights.size(), 20u);
  // Weights are stored object after object, so with ten clusters index 9 is object 1 in cluster
  // 10, index 10 is object 2 in cluster 1, and index 19 is the last weight of object 2.
  EXPECT_DOUBLE_EQ(f.weights[9], 0.1);
  EXPECT_DOUBLE_EQ(f.weights[10], 0.5);
  EXPECT_DOUBLE_EQ(f.weights[19], 0.1);
}

// ---- the partition file a front-end writes ----

TEST(FrontEndPartition, TenALineThenOneMoreBlank) {
  // 23 objects give two full lines and a rest of three, so both kinds of line end are compared
  // below.
  Clusters c;
  for (int i = 0; i < 23; ++i) c.push_back(i % 3 + 1);
  const std::string text = frontEndPartitionText(c);
  // A full line ends right after its tenth number. On the short line a blank follows the last
  // number too, and one more is written before the line end, hence the two blanks after the final
  // 2.
  EXPECT_EQ(text,
            "23\r\n1 2 3 1 2 3 1 2 3 1\r\n2 3 1 2 3 1 2 3 1 2\r\n3 1 2  \r\n");
  // The text must also read back to the same clusters, so the closing blanks may not count as a
  // value.
  EXPECT_EQ(readMembershipArray(text, 23, 3).clusters, c);
  // A multiple of ten ends with a line holding one blank.
  const Clusters ten(10, 1);
  EXPECT_EQ(frontEndPartitionText(ten), "10\r\n1 1 1 1 1 1 1 1 1 1\r\n \r\n");
  EXPECT_EQ(readMembershipArray(frontEndPartitionText(ten), 10, 1).clusters, ten);
}

// ---- what is refused, and where ----

struct Malformed {
  const char* name;
  // Held as a function so that the reader runs inside the test's try block; called directly in the
  // table, it would throw while the table is being built.
  std::function<void()> read;
  // Counted from 1. A value of the wrong kind or out of range is reported on its own line; a value
  // missing at the end of the text on the line after the last one, with or without a final line
  // end. ShortFile has three lines and expects 4.
  std::int64_t line;
  const char* reason;  // a part of the message
  // Found by GoogleTest when it prints a parameter; without it the entry would be shown as raw
  // bytes.
  friend void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }
};

// Some entries pin the order of checks. In NegativeSize 5 and -1 add up to the right total of 4,
// so the sum alone would accept them. In GroupBelowOneWithoutUpperBound 0.4 is rounded to 0 before
// the range is checked. FuzzyCountsBeyondTheFile needs a 64-bit product: 100000 times 100000 does
// not fit in 32 bits.
const Malformed kMalformed[] = {
    {"MissingCount", [] { readMembershipArray("", 3, 2); }, 1, "end of file after 0 of 1 values: the number of objects"},
    {"CountNotANumber", [] { readMembershipArray("three\r\n1 2 1\r\n", 3, 2); }, 1,
     "the number of objects: expected an integer, found 'three'"},
    {"ShortFile", [] { readMembershipArray("4\r\n1 2\r\n1\r\n", 4, 2); }, 4,
     "end of file after 3 of 4 values: the cluster number of object 4 missing"},
    {"ShortFileWithoutLastLineEnd", [] { readMembershipArray("4\r\n1 2\r\n1", 4, 2); }, 4,
     "end of file after 3 of 4 values"},
    {"ClusterZero", [] { readMembershipArray("4\r\n1 2\r\n0 1\r\n", 4, 2); }, 3,
     "cluster number 0 of object 3 is outside 1 to 2"},
    {"ClusterMinusOne", [] { readMembershipArray("4\r\n1 -1 2 1\r\n", 4, 2); }, 2,
     "cluster number -1 of object 2 is outside 1 to 2"},
    {"ClusterKPlusOne", [] { readMembershipArray("4\r\n1 2\r\n2\r\n3\r\n", 4, 2); }, 4,
     "cluster number 3 of object 4 is outside 1 to 2"},
    {"ClusterNotANumber", [] { readMembershipArray("4\r\n1 2 x 1\r\n", 4, 2); }, 2,
     "the cluster number of object 3: expected an integer, found 'x'"},
    {"ClusterWithDecimals", [] { readMembershipArray("4\r\n1 2 2.0 1\r\n", 4, 2); }, 2,
     "expected an integer, found '2.0'"},
    {"RoundedGroupNotANumber", [] { readMembershipArray("2\r\n1 NaN\r\n", 2, 0, ClusterNumberForm::RoundedReals); },
     2, "the cluster number of object 2: expected a number, found 'NaN'"},
    {"GroupBelowOneWithoutUpperBound",
     [] { readMembershipArray("3\r\n2 0.4 1\r\n", 3, 0, ClusterNumberForm::RoundedReals); }, 2,
     "cluster number 0 of object 2 is below 1"},
    {"SeedNPlusOne", [] { readSeedFile("3\r\n2 4\r\n5\r\n", 4, 3); }, 3,
     "the seed of cluster 3 is object 5, outside 1 to 4"},
    {"SeedZero", [] { readSeedFile("2\r\n0 1\r\n", 4, 2); }, 2, "the seed of cluster 1 is object 0"},
    {"SeedTwice", [] { readSeedFile("3\r\n2 4 2\r\n", 4, 3); }, 2, "object 2 seeds both cluster 1 and cluster 3"},
    {"TooFewSeeds", [] { readSeedFile("3\r\n2 4\r\n", 4, 3); }, 3, "the seed of cluster 3 missing"},
    {"ObjectListedTwice", [] { readObjectSequence("1 3\r\n2 3\r\n2 2\r\n", 4, 2); }, 2,
     "object 3 is listed twice, at positions 2 and 4 of the sequence"},
    {"ObjectOutsideRange", [] { readObjectSequence("1 3 2 5\r\n2 2\r\n", 4, 2); }, 1,
     "object 5 at position 4 of the sequence is outside 1 to 4"},
    {"SizesSumToNMinusOne", [] { readObjectSequence("1 3 2 4\r\n2 1\r\n", 4, 2); }, 2,
     "the cluster sizes add up to 3, not to the 4 objects"},
    {"SizesSumToNPlusOne", [] { readObjectSequence("1 3 2 4\r\n2\r\n3\r\n", 4, 2); }, 3,
     "the cluster sizes add up to 5, not to the 4 objects"},
    {"SizeZeroTooEarly", [] { readObjectSequence("1 3 2 4\r\n3 0 1\r\n", 4, 3); }, 2,
     "the cluster sizes add up to 3"},
    {"NegativeSize", [] { readObjectSequence("1 3 2 4\r\n5 -1\r\n", 4, 2); }, 2, "the size of cluster 2 is -1"},
    {"SequenceNotANumber", [] { readObjectSequence("1 3 two 4\r\n2 2\r\n", 4, 2); }, 1,
     "the object at position 3 of the sequence: expected an integer, found 'two'"},
    {"FuzzyCountsNotPositive", [] { readFuzzyMemberships("t\r\n0 3\r\n"); }, 2,
     "the numbers of objects and clusters must be positive"},
    {"FuzzyWeightMissing", [] { readFuzzyMemberships("t\r\n2 2\r\n0.5 0.5\r\n0.5\r\n"); }, 5,
     "the weight of object 2 in cluster 2 missing"},
    // A count no text of this size can fill ends at the end of the text, never sizing storage.
    {"FuzzyCountsBeyondTheFile", [] { readFuzzyMemberships("t\r\n100000 100000\r\n0.5\r\n"); }, 4,
     "end of file after 1 of 10000000000 values"},
    {"FuzzyTitleMissing", [] { readFuzzyMemberships(""); }, 1, "the title line missing"},
};

class MalformedFile : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedFile, IsRefusedNamingLineAndItem) {
  const Malformed& m = GetParam();
  try {
    m.read();
    // Reached only when the reader accepted the text. An exception of another type is not caught
    // below and fails the test as well.
    FAIL() << "accepted";
  } catch (const PartitionFileError& e) {
    EXPECT_EQ(e.line(), m.line) << e.what();
    // A search, not a comparison, because the table gives only the telling part of some messages.
    EXPECT_NE(e.reason().find(m.reason), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()), "line " + std::to_string(e.line()) + ": " + e.reason());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFile, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty string means no fault, and as many clusters as objects is still allowed. The third
// argument is the noun put into the message, so each caller can name its own quantity.
TEST(ClusterCount, NoMoreClustersThanObjects) {
  EXPECT_EQ(clusterCountFault(3, 3, "number of clusters"), "");
  EXPECT_EQ(clusterCountFault(4, 3, "number of clusters"), "the number of clusters is 4, more than the 3 objects");
  EXPECT_EQ(clusterCountFault(0, 3, "number of clusters"), "the number of clusters is 0, below 1");
  // The readers take the counts as checked: a caller that did not check is a programming fault.
  EXPECT_THROW(readSeedFile("1\r\n1\r\n", 1, 2), std::invalid_argument);
  EXPECT_THROW(readObjectSequence("1\r\n1\r\n", 1, 2), std::invalid_argument);
}

}  // namespace
}  // namespace kv
