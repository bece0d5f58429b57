// Tests of the compound-file writer (read back by olefile and by our reader) and of its saving.
#include "compound_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "byte_reader.h"
#include "compound_file.h"
#include "olefile_reference.h"
#include "workbook_error.h"

namespace kv {
namespace {

// Builds compound files of chosen sizes with buildCompoundFile and checks them from three sides:
// olefile, this project's own reader, and the raw header counts and file sizes. The parameterised
// tests carry only an index into kCases, and written() turns it into the stream, the file bytes
// and olefile's result, which they share. Those are built once, on first use, so the tests can run
// in any order or singly. The remaining tests call buildCompoundFile or saveCompoundFile directly,
// covering name rules, replacement of a file and failed saves.
struct WriteCase {
  const char* name;
  std::size_t size;
  unsigned sectorShift;
  // PastHeaderDifat traces both counts: 8,000,000 bytes fill 15,625 sectors, and with one
  // directory, 124 FAT and one DIFAT sector that makes 15,751 entries, which need 124 sectors of
  // 128. The 15 FAT sectors beyond the header's 109 fit one DIFAT sector.
  std::uint32_t fatSectors;    // expected header counts, 0 = not checked
  // Compared as it stands, so a 0 here demands a header count of zero.
  std::uint32_t difatSectors;
};

// 109 FAT sectors of 512 bytes map 13,952 sectors (about 7.1 MB); beyond that the DIFAT chain
// lists the rest, 127 FAT sectors per DIFAT sector.
const WriteCase kCases[] = {
    {"Empty", 0, 9, 1, 0},
    {"OneByte", 1, 9, 1, 0},
    {"OneMiniSector", 64, 9, 1, 0},
    {"Small", 100, 9, 1, 0},
    {"BelowCutoff", 4095, 9, 1, 0},
    {"AtCutoff", 4096, 9, 1, 0},
    {"AboveCutoff", 4097, 9, 1, 0},
    {"Medium", 100000, 9, 2, 0},
    {"PastHeaderDifat", 8000000, 9, 124, 1},
    {"TwoDifatSectors", 16000000, 9, 247, 2},
    {"Sector4096Small", 100, 12, 1, 0},
    {"Sector4096Large", 70000, 12, 1, 0},
};

struct Written {
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> file;
  test::OleResult olefile;
};

// Every case is built, saved and handed to olefile in one python run.
const Written& written(std::size_t index) {
  // The static runs the lambda once, on the first call; later calls return references into the
  // same vector. The scratch directory is local to the lambda, so whatever tests need later must
  // be held in Written, not on disk.
  static const std::vector<Written> all = [] {
    namespace fs = std::filesystem;
    const kvtest::ScratchDir scratch("kv-writer");
    const fs::path dir = scratch.path();
    std::vector<Written> w(std::size(kCases));
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < w.size(); ++i) {
      w[i].stream = test::patternBytes(kCases[i].size, static_cast<std::uint32_t>(i + 1));
      w[i].file = buildCompoundFile("Workbook", w[i].stream, kCases[i].sectorShift);
      files.push_back(dir / (std::string(kCases[i].name) + ".xls"));
      kvtest::writeBytes(files.back(), w[i].file);
    }
    const auto results = test::extractWithOlefile(files);
    // Results are matched by position, so files must be pushed in the order of kCases.
    for (std::size_t i = 0; i < w.size(); ++i) w[i].olefile = results[i];
    return w;
  }();
  return all[index];
}

class WriterTest : public testing::TestWithParam<std::size_t> {};

TEST_P(WriterTest, OlefileReadsTheSameStreamBytes) {
  const Written& w = written(GetParam());
  ASSERT_TRUE(w.olefile.ok) << w.olefile.error;
  ASSERT_EQ(w.olefile.streams.size(), 1u);
  ASSERT_EQ(w.olefile.streams.count("Workbook"), 1u);
  EXPECT_TRUE(w.olefile.streams.at("Workbook") == w.stream);
}

TEST_P(WriterTest, OurReaderReadsItBack) {
  const Written& w = written(GetParam());
  const CompoundFile file = CompoundFile::open(std::make_shared<MemorySource>(w.file, "written.xls"));
  ASSERT_EQ(file.entries().size(), 1u);
  EXPECT_EQ(file.entries()[0].name, "Workbook");
  EXPECT_EQ(file.entries()[0].size, w.stream.size());
  auto stream = file.openStream(file.entries()[0]);
  EXPECT_TRUE(readRest(*stream) == w.stream);
}

TEST_P(WriterTest, HeaderCountsTheFatAndDifat) {
  const WriteCase& c = kCases[GetParam()];
  const Written& w = written(GetParam());
  const std::size_t sector = std::size_t{1} << c.sectorShift;
  EXPECT_EQ(w.file.size() % sector, 0u);
  EXPECT_EQ(loadU16(w.file.data() + 26), c.sectorShift == 9 ? 3 : 4);
  EXPECT_EQ(loadU32(w.file.data() + 44), c.fatSectors);
  EXPECT_EQ(loadU32(w.file.data() + 72), c.difatSectors);
  // Streams under 4,096 bytes (and only they) use the mini FAT.
  const bool mini = c.size > 0 && c.size < 4096;
  // Size 0 needs no mini sectors at all, and 4,096 is already an ordinary stream, so both expect a
  // count of zero here.
  EXPECT_EQ(loadU32(w.file.data() + 64) > 0, mini);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WriterTest, testing::Range<std::size_t>(0, std::size(kCases)),
                         [](const auto& info) { return std::string(kCases[info.param].name); });

TEST(CompoundWriter, IsDeterministicAndCompact) {
  const auto stream = test::patternBytes(3000);
  const auto a = buildCompoundFile("Book", stream);
  EXPECT_EQ(a, buildCompoundFile("Book", stream));
  // Header, FAT, directory, mini FAT and the 47 mini sectors of the mini stream in 6 sectors.
  EXPECT_EQ(a.size(), 512u * (1 + 1 + 1 + 1 + 6));
  // At the cutoff the data moves to 4096 / 512 = 8 ordinary sectors and the mini FAT disappears,
  // giving 5,632 bytes.
  EXPECT_EQ(buildCompoundFile("Workbook", test::patternBytes(4096)).size(), 512u * (1 + 1 + 1 + 8));
}

TEST(CompoundWriter, RejectsNamesTheFormatForbids) {
  const auto stream = test::patternBytes(10);
  // The last name has 32 characters; with its terminator it would need 33 code units where a
  // directory entry has room for 32. The 31-character name below is the longest that fits.
  for (const char* bad : {"", "a/b", "a\\b", "a:b", "a!b", "0123456789012345678901234567890X"})
    EXPECT_THROW(buildCompoundFile(bad, stream), WorkbookError) << bad;
  EXPECT_NO_THROW(buildCompoundFile("0123456789012345678901234567890", stream));
}

TEST(AtomicSave, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  const fs::path target = dir / "book.xls";
  kvtest::writeBytes(target, {1, 2, 3});
  // Sets mode 0640 on the old target, which the new file must still have after the save.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto stream = test::patternBytes(5000);
  saveCompoundFile(target, "Workbook", stream);
  EXPECT_EQ(kvtest::readBytes(target), buildCompoundFile("Workbook", stream));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The one entry is the target itself; a leftover temporary file would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A failed save reaches the converter as its own error, with the saver's message.
TEST(AtomicSave, FailureIsAWorkbookErrorNamingTheFile) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  try {
    saveCompoundFile(dir / "missing" / "book.xls", "Workbook", test::patternBytes(10));
    ADD_FAILURE();
  } catch (const WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("missing/book.xls: cannot"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace kv
