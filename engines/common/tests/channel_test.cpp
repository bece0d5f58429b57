// Channels: free-format and "(A)" reads, record writes with truncation, rewind, deletion, faults.
#include "channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine_error.h"
#include "file_name.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace {

using kvtest::readFile;
using kvtest::writeFile;

// GoogleTest builds a new fixture object for every test, so each test has its own `dir` member and
// names such as d.dat can recur between tests.
class ChannelTest : public ::testing::Test {
 protected:
  kvtest::ScratchDir dir;
  // The returned full path serves twice: tests open it, and they build the expected error texts
  // from it, since channel messages start with the path.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = dir / name;
    writeFile(p, bytes);
    return p;
  }
};

// The first read needs six values and takes them from "1 2", "3" and "4 5 6", which makes three
// finished records. CR LF and bare LF line ends are mixed on purpose within one row.
TEST_F(ChannelTest, RowSpanningThreeLinesThenNextRowFromFollowingLine) {
  kv::Channel c(file("d.dat", "1 2\n3\r\n4 5 6\n7 8 9 10 11 12\n13 14 15 16 17 18\n"));
  std::vector<float> row(6);
  c.readReals(row);
  EXPECT_EQ(row, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(c.recordsDone(), 3);
  c.readReals(row);  // the rest of line 4 beyond its six values is not used
  EXPECT_EQ(row, (std::vector<float>{7, 8, 9, 10, 11, 12}));
  c.readReals(std::span<float>(row).first(2));  // extra values on the record are dropped
  EXPECT_EQ(row[0], 13);
  EXPECT_EQ(row[1], 14);
  // Values 15 to 18 were never asked for, yet the channel is at its end: a read finishes the whole
  // record in which its last value stands.
  EXPECT_TRUE(c.atEnd());
}

// Blanks or tabs around a comma form one separator with it; were " , " to count as two, "+3" would
// land one place later and shift all that follows. The signed exponent without a letter makes
// "1.5+3" 1.5e3, so 1500. Exact comparison is sound because the finite values chosen are all
// representable in a float.
TEST_F(ChannelTest, SeparatorsAndNumberForms) {
  kv::Channel c(file("d.dat", " 1.5D2,\t-2.5e-1 , +3 .5 6. 1.5+3 7d0 -INF nan Infinity\r\n"));
  std::vector<float> v(10);
  c.readReals(v);
  EXPECT_EQ(v[0], 150.0f);
  EXPECT_EQ(v[1], -0.25f);
  EXPECT_EQ(v[2], 3.0f);
  EXPECT_EQ(v[3], 0.5f);
  EXPECT_EQ(v[4], 6.0f);
  EXPECT_EQ(v[5], 1500.0f);
  EXPECT_EQ(v[6], 7.0f);
  EXPECT_EQ(v[7], -std::numeric_limits<float>::infinity());
  // NaN compares unequal even to itself, so only isnan can check it.
  EXPECT_TRUE(std::isnan(v[8]));
  EXPECT_EQ(v[9], std::numeric_limits<float>::infinity());
}

// The type of each pointer decides how its item is read. Inside quotes a blank does not end the
// item and a doubled apostrophe stands for one, while an unquoted text ends at the comma, so
// "word,99" gives the text "word" and the integer 99.
TEST_F(ChannelTest, MixedListWithTextItems) {
  kv::Channel c(file("p.kv$", "12 7 'it''s here' 0.25 word,99\nnext\n"));
  std::int32_t a = 0, b = 0, z = 0;
  float x = 0;
  std::string quoted, word;
  c.readList({&a, &b, &quoted, &x, &word, &z});
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(quoted, "it's here");
  EXPECT_EQ(x, 0.25f);
  EXPECT_EQ(word, "word");
  EXPECT_EQ(z, 99);
  EXPECT_EQ(c.readRecord(), "next");
}

// The integer read finishes record 1, so the first text read starts at LONGLABEL_XYZ; what the cut
// to 8 leaves over is dropped with its record. The CR must not show up among the padding blanks,
// an empty record gives all blanks, and a last line without a line end still counts as a record.
TEST_F(ChannelTest, TextReadCutsAndPadsWithCrLfInput) {
  kv::Channel c(file("l.lab", "3\r\nLONGLABEL_XYZ\r\nab\r\n\r\nlast-no-line-end"));
  EXPECT_EQ(c.readInteger(), 3);
  EXPECT_EQ(c.readText(8), "LONGLABE");
  EXPECT_EQ(c.readText(8), "ab      ");
  EXPECT_EQ(c.readText(8), "        ");
  EXPECT_EQ(c.readText(20), "last-no-line-end    ");
  EXPECT_TRUE(c.atEnd());
}

TEST_F(ChannelTest, SemimatrixOneValueALineReadsLikeEightALine) {
  // n = 5: 15 values.
  std::string oneALine, eightALine;
  // to_string writes six decimals, so the first line is "0.500000" and the last "7.500000"; both
  // layouts must still give equal floats.
  for (int k = 1; k <= 15; ++k) oneALine += std::to_string(k * 0.5) + "\r\n";
  eightALine = "0.5 1 1.5 2 2.5 3 3.5 4\n4.5 5 5.5 6 6.5 7 7.5\n";
  std::vector<float> a(15), b(15);
  kv::Channel(file("a.dis", oneALine)).readReals(a);
  kv::Channel(file("b.dis", eightALine)).readReals(b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a[14], 7.5f);
}

// `values` is how many reals the test asks for, and `message` is the text expected after the path
// and a comma.
struct FaultCase {
  const char* name;
  const char* content;
  int values;
  const char* message;
};

// The record named is the one being read when the fault shows. In "Short" the third value ends
// record 2 and the search for a fourth moves on, so the message says record 3, past the last line.
// 4e39 is a well-formed number but exceeds the largest float, about 3.4e38, hence its different
// wording.
const FaultCase kFaults[] = {
    {"Malformed", "1 2\n3 x4 5\n", 4, "record 2: expected a number, found 'x4'"},
    {"Short", "1 2\n3\n", 4, "record 3: end of file after 3 of 4 values"},
    {"Empty", "", 1, "record 1: end of file after 0 of 1 values"},
    {"OutOfRange", "1 2 3 4e39\n", 4, "record 1: a number out of range: '4e39'"},
    {"DoubleDot", "1 2 3 4..5\n", 4, "record 1: expected a number, found '4..5'"},
};

class ChannelFaultTest : public ChannelTest, public ::testing::WithParamInterface<FaultCase> {};

// The whole message is compared, not a part of it, so any change of wording in the channel needs
// the same change in kFaults.
TEST_P(ChannelFaultTest, MessageNamesFileAndRecord) {
  const std::string p = file("bad.dat", GetParam().content);
  kv::Channel c(p);
  std::vector<float> v(static_cast<std::size_t>(GetParam().values));
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { c.readReals(v); }), p + ", " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Faults, ChannelFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused item still uses up its record: the second call reports record 2 and the third reads
// the last line. The range is lopsided, so 2147483648 overflows while -2147483648 is the smallest
// valid integer.
TEST_F(ChannelTest, IntegerReadRefusesRealsAndOverflow) {
  kv::Channel c(file("i.kv$", "3.0\n2147483648\n-2147483648\n"));
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { c.readInteger(); }).find("record 1: expected an integer, found '3.0'"), std::string::npos);
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { c.readInteger(); }).find("record 2: an integer out of range"), std::string::npos);
  EXPECT_EQ(c.readInteger(), std::numeric_limits<std::int32_t>::min());
}

TEST_F(ChannelTest, WritingTruncatesOldLongerFile) {
  const std::string p = file("r.ord", "old 1\nold 2\nold 3\nold 4\n");
  {
    // The channel lives in its own block so that it is destroyed, and its output is in the file,
    // before the file is read back.
    kv::Channel c(p);
    c.writeRecord(" new 1");
    c.writeRecord("");
  }
  EXPECT_EQ(readFile(p), " new 1\r\n\r\n");
}

// Writing continues at the record after the last one read and discards everything behind it. Two
// records are read here, so the new text replaces "nothing" and "0" goes too; records already
// there keep their LF, while written ones end in CR LF.
TEST_F(ChannelTest, WriteAfterReadAndAfterRewindCutsTheRest) {
  const std::string p = file("WENDULOT.KV$", "5 3 21\nDATA.DAT\nnothing\n0\n");
  kv::Channel c(p);
  EXPECT_EQ(c.readInteger(), 5);
  EXPECT_EQ(c.readRecord(), "DATA.DAT");
  c.writeRecord("after two");
  // The channel stays open, so its buffered text must be flushed before the file is inspected.
  c.flush();
  EXPECT_EQ(readFile(p), "5 3 21\nDATA.DAT\nafter two\r\n");
  // The written record counts as the third, so the failing read names record 4.
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { c.readRecord(); }), p + ", record 4: end of file");
  c.rewind();
  c.writeRecord(" REPORT");
  c.close();
  EXPECT_EQ(readFile(p), " REPORT\r\n");
}

// Only six characters are compared because the text is padded to 100; the blank after "title"
// shows that padding has begun.
TEST_F(ChannelTest, RewindRereadsAndCloseWithDeletionRemoves) {
  const std::string p = file("t.dat", "title\n2 2\n");
  kv::Channel c(p);
  EXPECT_EQ(c.readText(100).substr(0, 6), "title ");
  c.rewind();
  EXPECT_EQ(c.readRecord(), "title");
  c.close(kv::CloseMode::Delete);
  EXPECT_FALSE(std::filesystem::exists(p));
}

// A missing input is not reported when the channel opens; it shows up as an end of file at record
// 1.
TEST_F(ChannelTest, MissingFileIsCreatedEmptyAndFailsAtFirstRead) {
  const std::string p = dir / "missing.dat";
  kv::Channel c(p);
  EXPECT_TRUE(std::filesystem::exists(p));
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { c.readRecord(); }), p + ", record 1: end of file");
}

TEST_F(ChannelTest, ReadOnlyFileReadsAndRefusesWrites) {
  const std::string p = file("ro.dat", "1 2\n");
  std::filesystem::permissions(p, std::filesystem::perms::owner_read);
  // A user such as root can write despite the file mode, and the refusal tested below would then
  // never come.
  if (::access(p.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
  kv::Channel c(p);
  EXPECT_EQ(c.readInteger(), 1);
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { c.writeRecord("x"); }).find("cannot write"), std::string::npos);
}

// Reading fewer values than a record holds skips the rest, so the next read starts at the next
// record; asking for more is an error, not a continuation into the following record.
TEST_F(ChannelTest, UnformattedRecordsRoundTrip) {
  const std::string p = dir / "T.TMP";
  kv::Channel c(p);
  const std::vector<float> a{1.5f, -2.0f, 3.25f}, b{4.0f};
  c.writeUnformatted(a);
  c.writeUnformatted(b);
  c.rewind();
  std::vector<float> first(2), second(1);
  c.readUnformatted(first);  // the third value of the record is skipped
  c.readUnformatted(second);
  EXPECT_EQ(first, (std::vector<float>{1.5f, -2.0f}));
  EXPECT_EQ(second, b);
  c.rewind();
  std::vector<float> tooMany(4);
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { c.readUnformatted(tooMany); }).find("record 1: unformatted record holds 3 values, 4 expected"),
            std::string::npos);
}

// The leading bytes claim a record far longer than the four bytes that follow. The length must be
// checked before it is used to read or skip.
TEST_F(ChannelTest, DamagedUnformattedLengthIsRefusedBeforeUse) {
  const std::string p = file("T.TMP", std::string("\xff\xff\xff\x7f", 4) + "abcd");
  kv::Channel c(p);
  std::vector<float> v(1);
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { c.readUnformatted(v); }).find("damaged unformatted record"), std::string::npos);
}

// The existing file is opened under the name it has on disk, and no second file appears under the
// requested spelling.
TEST_F(ChannelTest, LetterCaseVariantIsFound) {
  file("govir.KV$", "7\n");
  kv::Channel c(dir / "GOVIR.kv$");
  EXPECT_EQ(c.path().filename(), "govir.KV$");
  EXPECT_EQ(c.readInteger(), 7);
  EXPECT_FALSE(std::filesystem::exists(dir / "GOVIR.kv$"));
}

// Both files match "A.DAT" when case is ignored, but the exact spelling decides. "a.Dat" matches
// neither exactly, and picking one of the two could read the wrong data.
TEST_F(ChannelTest, ExactNameWinsAndAmbiguousVariantsAreAnError) {
  file("a.dat", "1\n");
  file("A.DAT", "2\n");
  EXPECT_EQ(kv::Channel(dir / "A.DAT").readInteger(), 2);
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { kv::Channel c(dir / "a.Dat"); }).find("differ from this name only in letter case"),
            std::string::npos);
}

// Regression: names were cut to 100 characters, so a longer name opened or created another file.
TEST_F(ChannelTest, NamesLongerThan100CharactersAreNotCut) {
  const std::string folder = dir / std::string(90, 'f');
  std::filesystem::create_directory(folder);
  const std::string p = folder + "/" + std::string(40, 'n') + ".dat";
  ASSERT_GT(p.size(), 130u);
  writeFile(p, "42\n");
  // The name is passed as it would come from a padded CR LF record; the path check below shows
  // that neither blanks nor CR stay in it.
  kv::Channel c(kv::fileNameFromRecord(p + "   \r"));
  EXPECT_EQ(c.readInteger(), 42);
  EXPECT_EQ(c.path().string(), p);
  // Nor at a NUL byte in the record, where the system would end the name.
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { kv::Channel cut(p + std::string(1, '\0') + "x"); }).find("NUL"), std::string::npos);
}

}  // namespace
