// Tests of the compound-file reader and the workbook source against olefile and our fixtures.
#include "compound_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "byte_reader.h"
#include "compound_writer.h"
#include "olefile_reference.h"
#include "workbook_error.h"
#include "workbook_source.h"

namespace kv {
namespace {

using test::OleResult;

const std::vector<std::string> kFixtures = {
    "libreoffice_small.xls",   "libreoffice_medium.xls",   "sheetjs_small_biff8.xls",
    "sheetjs_medium_biff8.xls", "sheetjs_small_biff5.xls", "sheetjs_medium_biff5.xls",
};

std::filesystem::path fixture(const std::string& name) {
  return kvtest::sourceDir() / "converter/tests/fixtures" / name;
}

// olefile's view of every fixture, from one python run for the whole test binary.
const OleResult& reference(const std::string& name) {
  static const std::vector<OleResult> results = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& f : kFixtures) files.push_back(fixture(f));
    return test::extractWithOlefile(files);
  }();
  const auto it = std::find(kFixtures.begin(), kFixtures.end(), name);
  return results.at(static_cast<std::size_t>(it - kFixtures.begin()));
}

std::vector<std::uint8_t> readAll(ByteStream& s) {
  s.seek(0);
  return readRest(s);
}

class FixtureTest : public testing::TestWithParam<std::string> {};

TEST_P(FixtureTest, EveryTopLevelStreamEqualsOlefile) {
  const OleResult& ref = reference(GetParam());
  ASSERT_TRUE(ref.ok) << ref.error;
  const CompoundFile file = CompoundFile::openFile(fixture(GetParam()).string());
  std::map<std::string, std::vector<std::uint8_t>> ours;
  for (const auto& entry : file.entries()) {
    if (entry.type != CompoundEntry::Type::Stream) continue;
    auto stream = file.openStream(entry);
    EXPECT_EQ(stream->size(), entry.size);
    ours[entry.name] = readAll(*stream);
  }
  EXPECT_EQ(ours, ref.streams);
}

TEST_P(FixtureTest, WorkbookSourceIsTheRecordStream) {
  const OleResult& ref = reference(GetParam());
  ASSERT_TRUE(ref.ok) << ref.error;
  const bool biff8 = ref.streams.count("Workbook") == 1;
  WorkbookSource source = openWorkbookSource(fixture(GetParam()).string());
  EXPECT_TRUE(source.compound);
  EXPECT_EQ(source.versionCode, biff8 ? 6 : 5);
  EXPECT_EQ(source.recordLimit, biff8 ? 8224u : 2080u);
  EXPECT_EQ(source.stream->tell(), 0u);
  const auto bytes = readRest(*source.stream);
  EXPECT_EQ(bytes, ref.streams.at(biff8 ? "Workbook" : "Book"));
  // The first record of the stream is a BOF (low byte 09h) of BIFF8 or BIFF5.
  ByteReader r(bytes);
  EXPECT_EQ(r.u16(), 0x0809);
  r.skip(2);
  EXPECT_EQ(r.u16(), biff8 ? 0x0600 : 0x0500);
}

// Reads in odd-sized pieces from odd absolute positions, across sector and mini-sector edges.
TEST_P(FixtureTest, SeekTellAndPiecewiseReadsMatch) {
  const OleResult& ref = reference(GetParam());
  ASSERT_TRUE(ref.ok) << ref.error;
  WorkbookSource source = openWorkbookSource(fixture(GetParam()).string());
  const auto& whole = ref.streams.at(source.versionCode == 6 ? "Workbook" : "Book");
  ByteStream& s = *source.stream;
  for (std::uint64_t start : {std::uint64_t{0}, std::uint64_t{63}, std::uint64_t{511}, whole.size() / 2,
                              std::uint64_t{whole.size() - 1}}) {
    ASSERT_TRUE(s.seek(start));
    std::vector<std::uint8_t> got;
    std::vector<std::uint8_t> piece(77);
    while (std::size_t n = s.read(piece)) got.insert(got.end(), piece.begin(), piece.begin() + n);
    EXPECT_EQ(s.tell(), whole.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin() + static_cast<std::ptrdiff_t>(start),
                           whole.end()));
    EXPECT_EQ(got.size(), whole.size() - start);
  }
  EXPECT_FALSE(s.seek(whole.size() + 1));
  EXPECT_EQ(s.tell(), whole.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return info.param.substr(0, info.param.size() - 4); });

TEST(WorkbookSource, PlainBiff2FileStartsAfterItsBof) {
  const auto path = fixture("sheetjs_small_biff2.xls");
  const auto bytes = kvtest::readBytes(path);
  WorkbookSource source = openWorkbookSource(path.string());
  EXPECT_FALSE(source.compound);
  EXPECT_EQ(source.versionCode, 1);
  EXPECT_EQ(source.recordLimit, 2080u);
  const std::size_t bofEnd = 4 + (bytes[2] | (bytes[3] << 8));
  EXPECT_EQ(source.stream->tell(), bofEnd);
  EXPECT_EQ(source.stream->size(), bytes.size());
  EXPECT_EQ(readRest(*source.stream), std::vector<std::uint8_t>(bytes.begin() + bofEnd, bytes.end()));
}

std::shared_ptr<ByteSource> memory(std::vector<std::uint8_t> bytes) {
  return std::make_shared<MemorySource>(std::move(bytes), "test.xls");
}

std::string errorOf(std::shared_ptr<ByteSource> source) {
  try {
    openWorkbookSource(std::move(source));
  } catch (const WorkbookError& e) {
    return e.what();
  }
  return "no error";
}

TEST(WorkbookSource, PlainFileNeedsABofOfAKnownVersion) {
  struct Case { std::vector<std::uint8_t> bytes; int version; };
  const Case cases[] = {
      {{0x09, 0x00, 0x00, 0x00}, 1},
      {{0x09, 0x02, 0x02, 0x00, 0xAA, 0xBB}, 2},
      {{0x09, 0x04, 0x00, 0x00}, 3},
      {{0x09, 0x08, 0x00, 0x00}, 4},
      {{0x09, 0x06, 0x00, 0x00}, 0},        // high byte 06h is no BIFF version
      {{0x08, 0x08, 0x00, 0x00}, 0},        // not a BOF
      {{0x09, 0x08, 0x00}, 0},              // header cut short
      {{}, 0},                              // empty file
      {{0x09, 0x08, 0x10, 0x00, 0x01}, 0},  // BOF body runs past the end
  };
  for (const auto& c : cases) {
    if (c.version) {
      WorkbookSource s = openWorkbookSource(memory(c.bytes));
      EXPECT_EQ(s.versionCode, c.version);
      EXPECT_EQ(s.stream->tell(), c.bytes.size());
    } else {
      EXPECT_EQ(errorOf(memory(c.bytes)), "File is not a Excel file");
    }
  }
}

// Adds an empty stream as directory entry `id` (an unused slot of our writer's one directory
// sector) and hangs it left of entry 1.
std::vector<std::uint8_t> withSecondStream(std::vector<std::uint8_t> file, const std::string& name) {
  const std::size_t dir = 512 * (1 + loadU32(file.data() + 48));
  const std::size_t at = dir + 2 * 128;
  std::fill(file.begin() + at, file.begin() + at + 128, 0);
  for (std::size_t i = 0; i < name.size(); ++i) file[at + 2 * i] = static_cast<std::uint8_t>(name[i]);
  file[at + 64] = static_cast<std::uint8_t>(2 * (name.size() + 1));
  file[at + 66] = 2;
  for (std::size_t off : {68u, 72u, 76u}) std::fill_n(file.begin() + at + off, 4, 0xFF);
  const std::uint8_t end[4] = {0xFE, 0xFF, 0xFF, 0xFF};
  std::copy_n(end, 4, file.begin() + at + 116);
  const std::uint8_t two[4] = {2, 0, 0, 0};
  std::copy_n(two, 4, file.begin() + dir + 128 + 68);
  return file;
}

TEST(WorkbookSource, WorkbookIsPreferredToBookAndNamesIgnoreCase) {
  const auto records = test::patternBytes(300);
  // "Workbook" beside an empty "Book": BIFF8 from "Workbook".
  WorkbookSource both = openWorkbookSource(memory(withSecondStream(buildCompoundFile("Workbook", records), "Book")));
  EXPECT_EQ(both.versionCode, 6);
  EXPECT_EQ(readRest(*both.stream), records);
  // Letter case does not matter.
  WorkbookSource upper = openWorkbookSource(memory(buildCompoundFile("WORKBOOK", records)));
  EXPECT_EQ(upper.versionCode, 6);
  WorkbookSource book = openWorkbookSource(memory(buildCompoundFile("book", records)));
  EXPECT_EQ(book.versionCode, 5);
  EXPECT_EQ(book.recordLimit, 2080u);
  EXPECT_EQ(readRest(*book.stream), records);
  EXPECT_EQ(errorOf(memory(buildCompoundFile("Workbook2", records))), "File is not a Excel Workbook");
}

TEST(WorkbookSource, FileNamesAreCheckedAndMatchedWithoutCase) {
  namespace fs = std::filesystem;
  try {
    openWorkbookSource(std::string(" \t "));
    ADD_FAILURE();
  } catch (const WorkbookError& e) {
    EXPECT_STREQ(e.what(), "Filename is missing");
  }
  const kvtest::ScratchDir scratch("kv-source");
  const fs::path dir = scratch.path();
  EXPECT_THROW(openWorkbookSource((dir / "absent.xls").string()), WorkbookError);
  const auto records = test::patternBytes(5000);
  saveCompoundFile(dir / "Data.XLS", "Workbook", records);
  WorkbookSource s = openWorkbookSource((dir / "data.xls").string());
  EXPECT_EQ(readRest(*s.stream), records);
  EXPECT_THROW(openWorkbookSource(dir.string()), WorkbookError);  // a folder is no workbook
}

// The name is the first length / 2 - 1 code units of the field: what stands in the terminator's
// place is not part of it, whatever it holds.
TEST(CompoundFile, EntryNamesEndWhereTheirLengthSays) {
  struct Case { std::u16string field; std::uint16_t length; std::string name; };
  const Case cases[] = {
      {u"WorkbookX", 18, "Workbook"},  // no zero in the terminator's place
      {u"Workbook", 18, "Workbook"},
      {u"Workbook", 19, "Workbook"},   // an odd length counts whole code units
      {u"Workbook", 16, "Workboo"},
      {u"Workbook", 0, ""},
      {u"Wo", 18, "Wo"},               // a zero inside the length ends the name early
      {std::u16string(32, u'A'), 400, std::string(31, 'A')},  // the field holds 64 bytes at most
  };
  const auto base = buildCompoundFile("Workbook", test::patternBytes(300));
  const std::size_t at = 512 * (1 + loadU32(base.data() + 48)) + 128;  // directory entry 1
  for (const auto& c : cases) {
    auto bytes = base;
    std::fill_n(bytes.begin() + at, 64, 0);
    for (std::size_t i = 0; i < c.field.size(); ++i) {
      bytes[at + 2 * i] = static_cast<std::uint8_t>(c.field[i]);
      bytes[at + 2 * i + 1] = static_cast<std::uint8_t>(c.field[i] >> 8);
    }
    bytes[at + 64] = static_cast<std::uint8_t>(c.length);
    bytes[at + 65] = static_cast<std::uint8_t>(c.length >> 8);
    const CompoundFile file = CompoundFile::open(memory(bytes));
    ASSERT_EQ(file.entries().size(), 1u);
    EXPECT_EQ(file.entries()[0].name, c.name) << c.length;
    EXPECT_EQ(file.find("Workbook") != nullptr, c.name == "Workbook") << c.length;
  }
}

// A version-4 file (4096-byte sectors) through the same reader, small and large streams.
TEST(CompoundFile, ReadsFilesOf4096ByteSectors) {
  for (std::size_t size : {100u, 5000u, 70000u}) {
    const auto records = test::patternBytes(size, static_cast<std::uint32_t>(size));
    const CompoundFile file = CompoundFile::open(memory(buildCompoundFile("Workbook", records, 12)));
    EXPECT_EQ(file.sectorSize(), 4096u);
    EXPECT_EQ(file.majorVersion(), 4u);
    ASSERT_EQ(file.entries().size(), 1u);
    EXPECT_EQ(readAll(*file.openStream(file.entries()[0])), records);
  }
}

}  // namespace
}  // namespace kv
