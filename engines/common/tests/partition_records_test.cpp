// The engines' partition, fuzzy membership and selected-object files: their layouts, and every
// writer's output read back by the shared readers and by the engines' own data and label readers.
#include "partition_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "engine_error.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "text_fields.h"

namespace {

using Clusters = std::vector<std::int32_t>;
using kv::PartitionFileStyle;

// Ends each record with carriage return and line feed, so the readers are also tested on text with
// that line ending.
std::string textOf(const std::vector<std::string>& records) {
  std::string s;
  for (const std::string& r : records) s += r + "\r\n";
  return s;
}

// Twelve objects in three clusters: two lines of "(5I7)" and one of two numbers.
const Clusters kTwelve{1, 2, 2, 3, 1, 1, 3, 2, 2, 1, 3, 3};
const std::string kTitle = "Meadow sites, 1988";

// The expected first record is written without the title's trailing blanks; the test checks the
// padding by length and strips it before comparing.
struct StyleCase {
  const char* name;
  PartitionFileStyle style;
  const char* firstRecord;
  const char* secondRecord;
};

const StyleCase kStyles[] = {
    {"Foskam", PartitionFileStyle::Foskam, " 12   Meadow sites, 1988", "      1      2      2      3      1"},
    {"Raunek", PartitionFileStyle::Raunek, " 12   PARTITION FROM Meadow sites, 1988",
     "      1      2      2      3      1"},
    {"Puthal", PartitionFileStyle::Puthal, " 12", "      1      2      2      3      1"},
    {"Wixor", PartitionFileStyle::Wixor, " 12", "       1       2       2       3       1       1       3       2       2       1"},
};

class PartitionWriter : public ::testing::TestWithParam<StyleCase> {};

// Every style is written from the same title and partition, compared with its layout and then read
// by one reader that is not told the style.
TEST_P(PartitionWriter, LayoutReadsBackAsTheSamePartition) {
  const StyleCase& c = GetParam();
  kv::StringSink out;
  kv::writePartitionFile(out, c.style, kTitle, kTwelve);
  ASSERT_GE(out.records.size(), 2u);
  // The title is kept whole in 100 characters, trailing blanks included.
  std::string first = out.records[0];
  // Only a record with a title is longer than 12 characters; the other styles write just \" 12\".
  // The 18 characters of the title are exchanged for 100 in the expected length: for Foskam 6 +
  // 100 = 106.
  if (first.size() > 12) {
    EXPECT_EQ(first.size(), std::string(c.firstRecord).size() - kTitle.size() + 100);
    first.erase(first.find_last_not_of(' ') + 1);
  }
  EXPECT_EQ(first, c.firstRecord);
  EXPECT_EQ(out.records[1], c.secondRecord);
  // Twelve numbers at ten a line take two lines, at five a line three lines; the first record
  // comes on top.
  EXPECT_EQ(out.records.size(), c.style == PartitionFileStyle::Wixor ? 3u : 4u);
  // The last two arguments are the number of objects and the highest cluster number accepted. The
  // count found at the head of the file comes back separately as announced.
  const kv::MembershipArray back = kv::readMembershipArray(textOf(out.records), 12, 3);
  EXPECT_EQ(back.clusters, kTwelve);
  EXPECT_EQ(back.announced, 12);
}

INSTANTIATE_TEST_SUITE_P(Styles, PartitionWriter, ::testing::ValuesIn(kStyles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartitionBlocks, SeveralBlocksReadAsTheFirst) {
  kv::StringSink out;
  const Clusters two{1, 2, 1, 1, 2, 2}, three{1, 3, 1, 1, 2, 2};
  kv::writePartitionBlock(out, two);
  kv::writePartitionBlock(out, three);
  EXPECT_EQ(out.records, (std::vector<std::string>{"         6", "         1         2         1         1         2",
                                                   "         2", "         6",
                                                   "         1         3         1         1         2",
                                                   "         2"}));
  // The second block contains cluster 3, yet reading with a limit of 2 succeeds: the reader stops
  // after the first block and does not hold what follows to the limit.
  EXPECT_EQ(kv::readMembershipArray(textOf(out.records), 6, 2).clusters, two);
}

TEST(FuzzyMembershipFile, TenWeightsTakeTwoLinesAndReadBack) {
  // The weights lie object by object, ten clusters each. Object 1 has 0.1 throughout. Object 2
  // starts at index 10 with 0.5, followed by eight times 0.05 and the 0.1 left at index 19, so its
  // weights also add up to 1.
  std::vector<float> w(20, 0.1f);
  w[10] = 0.5f;
  for (int c = 11; c < 19; ++c) w[static_cast<std::size_t>(c)] = 0.05f;
  kv::StringSink out;
  kv::writeFuzzyMembershipFile(out, kTitle, 2, 10, w);
  // Title, counts, and two lines for each of the two objects, as eight weights fit on a line.
  // Records 4 and 5 are therefore object 2.
  ASSERT_EQ(out.records.size(), 6u);
  EXPECT_EQ(out.records[0], "  FUZZY CLUSTERS FROM " + kv::fixedText(kTitle, 100));
  EXPECT_EQ(out.records[1], " 2 10");
  EXPECT_EQ(out.records[4], "    0.5000    0.0500    0.0500    0.0500    0.0500    0.0500    0.0500    0.0500");
  EXPECT_EQ(out.records[5], "    0.0500    0.1000");
  const kv::FuzzyMemberships f = kv::readFuzzyMemberships(textOf(out.records));
  EXPECT_EQ(f.objects, 2);
  EXPECT_EQ(f.clusters, 10);
  ASSERT_EQ(f.weights.size(), w.size());
  // Four decimals are written, so a weight read back may differ by half a unit of the last one.
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(f.weights[i], w[i], 5e-5) << i;
}

// The selected-object files are a raw data file and a label file: the engines' own readers take them.
TEST(SelectedObjectFiles, ReadBackAsDataAndLabels) {
  kvtest::ScratchDir dir;
  // The values range from 1e-7 to 1234567 and are compared exactly after the round trip, so the
  // data file must carry enough digits for any float among them.
  const std::vector<float> values{1.5f, -2.25f, 1e-7f, 3.0f, 0.1f, 1234567.0f};
  const Clusters seeds{7, 2};
  {
    // Both writing channels live only in this block, so they are gone before the same files are
    // opened for reading.
    kv::Channel data(dir / "SelectedObjects.dat");
    kv::writeSelectedObjectData(data, kTitle, 2, 3, values);
    kv::Channel labels(dir / "ClSelObjects.lab");
    kv::writeSelectedObjectLabels(labels, kTitle, seeds);
  }
  const std::vector<std::string> dataLines = kvtest::lines(kvtest::readFile(dir / "SelectedObjects.dat"));
  ASSERT_EQ(dataLines.size(), 4u);
  EXPECT_EQ(dataLines[0], "  Seed data from " + kv::fixedText(kTitle, 100));
  EXPECT_EQ(dataLines[1], "           2           3");
  const std::vector<std::string> labelLines = kvtest::lines(kvtest::readFile(dir / "ClSelObjects.lab"));
  EXPECT_EQ(labelLines, (std::vector<std::string>{" 2  labels from WIXOR " + kv::fixedText(kTitle, 100), "       7",
                                                  "       2"}));

  kv::Channel data(dir / "SelectedObjects.dat");
  // The matrix reader expects to stand on the first row, so the title and the counts have to be
  // passed first.
  kv::skipTitleAndCounts(data);
  const kv::DataMatrix m = kv::readDataMatrix(data, 2, 3);
  for (std::int32_t r = 0; r < 2; ++r)
    for (std::int32_t v = 0; v < 3; ++v) EXPECT_EQ(m.at(r, v), values[static_cast<std::size_t>(r * 3 + v)]);
  kv::Channel labels(dir / "ClSelObjects.lab");
  // Unlike the matrix reader, the label reader is given the channel at its start and passes the
  // heading record itself. The labels keep their leading blanks.
  EXPECT_EQ(kv::readLabels(labels, 2), (std::vector<std::string>{"       7", "       2"}));
}

// On a channel the readers go on from the record about to be read, and a fault names the file and
// its record.
TEST(ChannelReaders, FaultNamesFileAndRecord) {
  kvtest::ScratchDir dir;
  // The count in record 1 is followed by text, which the reader accepts. Memberships 1 and 2 fill
  // record 2, so the 0 is object 3 and stands in record 3.
  kvtest::writeFile(dir / "start.par", "4 start\r\n 1 2\r\n 0 1\r\n");
  kv::Channel in(dir / "start.par");
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { kv::readMembershipArray(in, 4, 2); }),
            dir / "start.par" + ", record 3: cluster number 0 of object 3 is outside 1 to 2");

  kvtest::writeFile(dir / "seeds.psd", "header line read before\r\n3\r\n 2 9 4\r\n");
  kv::Channel seeds(dir / "seeds.psd");
  // Consumes the heading before the reader takes over. The fault below still says record 3, which
  // shows that records are counted from the start of the file and not from where the reader began.
  seeds.skipRecord();
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { kv::readSeedFile(seeds, 5, 3); }),
            dir / "seeds.psd" + ", record 3: the seed of cluster 2 is object 9, outside 1 to 5");

  // The first line is the order of the objects, the second the cluster sizes. Size 1 takes object
  // 3 into cluster 1, size 3 takes objects 1, 2 and 4 into cluster 2. Listed by object number that
  // gives 2, 2, 1, 2.
  kvtest::writeFile(dir / "seq.par", "3 1 2 4\r\n1 3\r\n");
  kv::Channel seq(dir / "seq.par");
  EXPECT_EQ(kv::readObjectSequence(seq, 4, 2), (Clusters{2, 2, 1, 2}));
  // Opening a file that does not exist raises nothing yet; the fault comes with the first read, as
  // an end of file in record 1.
  kv::Channel empty(dir / "missing.par");
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { kv::readMembershipArray(empty, 4, 2); }),
            dir / "missing.par" + ", record 1: end of file after 0 of 1 values: the number of objects missing");
}

// An engine's own parser on a channel gets the rest of the file as one text, and its fault of a
// line names the file and the record that line is.
TEST(ChannelReaders, OwnParserFaultNamesFileAndRecord) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "parts.txt", "Title\r\n3 2\r\n1 2 x\r\n");
  kv::Channel in(dir / "parts.txt");
  in.skipRecord();
  // The return type is spelled out because the body only throws. The text shows what a parser
  // receives: the unread records, each ended by a plain line feed, without the carriage returns.
  const auto parse = [](std::string_view text) -> int {
    EXPECT_EQ(text, "3 2\n1 2 x\n");
    throw kv::PartitionFileError(2, "item 3 is no number");
  };
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { kv::readOnChannel(in, parse); }),
            dir / "parts.txt" + ", record 3: item 3 is no number");
}

}  // namespace
