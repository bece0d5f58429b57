// Hostile compound files: broken chains, sizes, sector shifts and directory trees end in clear errors.
#include <gtest/gtest.h>

#include <functional>

#include "compound_file.h"
#include "compound_writer.h"
#include "olefile_reference.h"
#include "workbook_error.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Our writer's layout with 512-byte sectors and one FAT sector: the header, FAT at sector 0
// (file offset 512), the directory at sector 1 (offset 1024; entry k at 1024 + 128 k), then for a
// small stream the mini FAT at sector 2 (offset 1536) and the mini stream at sector 3, for a
// larger one the data from sector 2 on.
constexpr std::size_t kFat = 512;
constexpr std::size_t kDir = 1024;
constexpr std::size_t kMiniFat = 1536;
std::size_t fatEntry(std::uint32_t sector) { return kFat + 4 * sector; }
std::size_t entry(std::uint32_t id) { return kDir + 128 * id; }

struct HostileCase {
  const char* name;
  std::size_t streamSize;
  std::function<void(Bytes&)> damage;
  const char* message;  // a part of the expected message
};

const HostileCase kCases[] = {
    // Cyclic chains.
    {"StreamChainCycle", 5000, [](Bytes& b) { put32(b, fatEntry(3), 2); }, "cyclic at sector 2"},
    {"StreamChainSelfLoop", 5000, [](Bytes& b) { put32(b, fatEntry(2), 2); }, "cyclic at sector 2"},
    {"DirectoryChainCycle", 5000, [](Bytes& b) { put32(b, fatEntry(1), 1); }, "the directory: its sector chain is cyclic"},
    {"MiniChainCycle", 100, [](Bytes& b) { put32(b, kMiniFat, 0); }, "(mini stream): its sector chain is cyclic"},
    {"MiniFatChainCycle", 100, [](Bytes& b) { put32(b, 64, 2); put32(b, fatEntry(2), 2); },
     "the mini FAT: its sector chain"},
    {"DifatChainCycle", 200000,
     [](Bytes& b) {
       put32(b, 44, 237);  // FAT sectors beyond the header's 109 entries
       for (std::size_t i = 0; i < 109; ++i) put32(b, 76 + 4 * i, 0);
       put32(b, 68, 10);
       put32(b, 72, 1);
       std::fill(b.begin() + 512 * 11, b.begin() + 512 * 12, 0);
       put32(b, 512 * 12 - 4, 10);
     },
     "the DIFAT chain is cyclic at sector 10"},
    // Out-of-range sectors and entries.
    {"StreamStartOutOfRange", 5000, [](Bytes& b) { put32(b, entry(1) + 116, 100000); }, "refers to sector 100000, out of range"},
    {"ChainLinkOutOfRange", 5000, [](Bytes& b) { put32(b, fatEntry(4), 5000); }, "refers to sector 5000, out of range"},
    {"ChainLinkFreeMark", 5000, [](Bytes& b) { put32(b, fatEntry(4), 0xFFFFFFFF); }, "refers to the free mark"},
    {"FatSectorOutOfRange", 5000, [](Bytes& b) { put32(b, 76, 9999); }, "FAT sector 0 is at sector 9999"},
    {"DirectoryStartOutOfRange", 5000, [](Bytes& b) { put32(b, 48, 777); }, "the directory: its sector chain refers to sector 777"},
    {"MiniStartOutOfRange", 100, [](Bytes& b) { put32(b, entry(1) + 116, 40); }, "refers to sector 40, out of range"},
    {"DifatStartOutOfRange", 5000, [](Bytes& b) { put32(b, 44, 110); put32(b, 68, 0xFFFFFF00); },
     "the header counts 110 FAT sectors but the file holds 12"},
    {"DifatMissing", 200000, [](Bytes& b) { put32(b, 44, 110); }, "the DIFAT chain refers to the end mark"},
    {"TreeEntryOutOfRange", 5000, [](Bytes& b) { put32(b, entry(1) + 72, 1000); }, "refers to entry 1000 of 4"},
    // Sizes beyond the file.
    {"StreamSizeBeyondFile", 5000, [](Bytes& b) { put32(b, entry(1) + 120, 1000000000); }, "goes beyond the file"},
    {"StreamSizeBeyondChain", 5000, [](Bytes& b) { put32(b, entry(1) + 120, 6000); }, "ends after 10 of the 12 sectors"},
    {"MiniSizeBeyondMiniStream", 100, [](Bytes& b) { put32(b, entry(1) + 120, 4000); }, "beyond the mini stream"},
    {"MiniStreamBeyondFile", 100, [](Bytes& b) { put32(b, entry(0) + 120, 1000000000); }, "the mini stream: its size"},
    {"FatCountBeyondFile", 5000, [](Bytes& b) { put32(b, 44, 0xFFFFFFFF); }, "counts 4294967295 FAT sectors"},
    {"DifatCountBeyondFile", 5000, [](Bytes& b) { put32(b, 72, 0x7FFFFFFF); }, "DIFAT sectors but the file holds"},
    {"TruncatedBySectors", 5000, [](Bytes& b) { b.resize(512 * 6); }, "goes beyond the file of 3072 bytes"},
    {"TruncatedInLastSector", 5000, [](Bytes& b) { b.resize(b.size() - 200); }, "beyond the end of the file"},
    {"DirectorySectorCut", 5000, [](Bytes& b) { b.resize(kDir + 234); }, "directory sector 1 runs past the end"},
    {"ShorterThanHeader", 0, [](Bytes& b) { b.resize(300); }, "shorter than its header"},
    // Sector shifts and header fields this format does not have.
    {"SectorShift7", 5000, [](Bytes& b) { put16(b, 30, 7); }, "sector shift 7"},
    {"SectorShift10", 5000, [](Bytes& b) { put16(b, 30, 10); }, "sector shift 10"},
    {"SectorShift16", 5000, [](Bytes& b) { put16(b, 30, 16); }, "sector shift 16"},
    {"SectorShift65535", 5000, [](Bytes& b) { put16(b, 30, 0xFFFF); }, "sector shift 65535"},
    {"MiniSectorShift5", 100, [](Bytes& b) { put16(b, 32, 5); }, "mini sector shift 5"},
    {"MiniCutoffZero", 100, [](Bytes& b) { put32(b, 56, 0); }, "mini stream cutoff 0"},
    {"ByteOrder", 5000, [](Bytes& b) { put16(b, 28, 0xFEFF); }, "byte order mark"},
    // Loops in the directory tree.
    {"TreeSelfLoop", 5000, [](Bytes& b) { put32(b, entry(1) + 68, 1); }, "loop at entry 1"},
    {"TreeTwoEntryLoop", 5000, [](Bytes& b) { put32(b, entry(1) + 72, 2); put32(b, entry(2) + 68, 1); }, "loop at entry 1"},
    {"TreeBackToRoot", 5000, [](Bytes& b) { put32(b, entry(1) + 72, 0); }, "loop at entry 0"},
    {"RootNotRoot", 5000, [](Bytes& b) { b[entry(0) + 66] = 1; }, "entry 0 is not the root"},
    {"UnusedEntryInTree", 5000, [](Bytes& b) { b[entry(1) + 66] = 0; }, "neither a storage nor a stream"},
    {"NoSignature", 5000, [](Bytes& b) { b[7] = 0; }, "not a compound file"},
};

// Opens, lists and reads every stream, as a caller would; returns the error's message.
std::string openListAndRead(Bytes bytes) {
  try {
    const CompoundFile file = CompoundFile::open(std::make_shared<MemorySource>(std::move(bytes), "hostile.xls"));
    for (const auto& e : file.entries())
      if (e.type == CompoundEntry::Type::Stream) readRest(*file.openStream(e));
  } catch (const WorkbookError& e) {
    return e.what();
  }
  return "no error";
}

class HostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, EndsInAClearError) {
  const HostileCase& c = GetParam();
  Bytes bytes = buildCompoundFile("Workbook", test::patternBytes(c.streamSize));
  ASSERT_EQ(openListAndRead(bytes), "no error");  // the undamaged file is sound
  c.damage(bytes);
  const std::string message = openListAndRead(bytes);
  EXPECT_EQ(message.rfind("hostile.xls: ", 0), 0u) << message;
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A compound file whose directory fills `dirSectors` sectors (4 entries each), every entry but
// the root an empty stream; the root's children hang one below the other on their left (or
// right) links, a tree as deep as it has entries.
Bytes spineDirectory(std::uint32_t dirSectors, bool left) {
  const std::uint32_t fatSectors = (dirSectors + 126) / 127;  // 128 entries each, own ones included
  const std::uint32_t total = fatSectors + dirSectors;
  Bytes b(512 * (std::size_t{total} + 1), 0);
  const Bytes sound = buildCompoundFile("Workbook", {});
  std::copy_n(sound.begin(), 76, b.begin());  // signature, versions, shifts, cutoff
  put32(b, 44, fatSectors);
  put32(b, 48, fatSectors);
  put32(b, 60, 0xFFFFFFFE);
  put32(b, 64, 0);
  put32(b, 68, 0xFFFFFFFE);
  put32(b, 72, 0);
  for (std::uint32_t i = 0; i < 109; ++i) put32(b, 76 + 4 * i, i < fatSectors ? i : 0xFFFFFFFF);
  for (std::uint32_t s = 0; s < fatSectors * 128; ++s)
    put32(b, 512 + 4 * s, s < fatSectors ? 0xFFFFFFFD : s + 1 < total ? s + 1 : s + 1 == total ? 0xFFFFFFFE : 0xFFFFFFFF);
  const std::uint32_t count = dirSectors * 4;
  for (std::uint32_t e = 0; e < count; ++e) {
    const std::size_t at = 512 * (std::size_t{fatSectors} + 1) + 128 * std::size_t{e};
    const std::u16string name = e == 0 ? u"Root Entry" : u"S" + std::u16string(1, static_cast<char16_t>(u'A' + e % 26));
    for (std::size_t i = 0; i < name.size(); ++i) put16(b, at + 2 * i, name[i]);
    put16(b, at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    b[at + 66] = e == 0 ? 5 : 2;
    const std::uint32_t next = e > 0 && e + 1 < count ? e + 1 : 0xFFFFFFFF;
    put32(b, at + 68, left ? next : 0xFFFFFFFF);
    put32(b, at + 72, left ? 0xFFFFFFFF : next);
    put32(b, at + 76, e == 0 ? 1 : 0xFFFFFFFF);
    put32(b, at + 116, 0xFFFFFFFE);
  }
  return b;
}

// A directory of 50,000 entries in one tree as deep as that: listed in order, in time and memory
// in proportion to the file (the walk keeps its own stack, not the program's).
TEST(Hostile, DeepDirectoryTreesAreWalkedWithoutRecursion) {
  for (const bool left : {true, false}) {
    const Bytes b = spineDirectory(12500, left);
    const CompoundFile file = CompoundFile::open(std::make_shared<MemorySource>(b, "deep.xls"));
    ASSERT_EQ(file.entries().size(), 49999u);
    EXPECT_EQ(file.entries().front().id, left ? 49999u : 1u);
    EXPECT_EQ(file.entries().back().id, left ? 1u : 49999u);
    EXPECT_EQ(openListAndRead(b), "no error");
  }
}

// With 4096-byte sectors sizes are 64-bit: a size near 2^64 is refused as beyond the file, with
// no arithmetic wrapping on the way (the directory is at file offset 8192).
TEST(Hostile, HugeSizesOfFilesWith4096ByteSectors) {
  struct Case { std::size_t streamSize; std::size_t entryId; std::uint64_t size; const char* message; };
  const Case cases[] = {
      {70000, 1, 0x8000000000000000ull, "stream \"Workbook\": its size of 9223372036854775808 bytes goes beyond"},
      {70000, 1, ~0ull, "goes beyond the file"},
      {100, 0, ~0ull, "the mini stream: its size of 18446744073709551615 bytes goes beyond"},
      {100, 0, 0xFFFFFFFFFFFFFFC0ull, "the mini stream: its size"},
  };
  for (const auto& c : cases) {
    Bytes b = buildCompoundFile("Workbook", test::patternBytes(c.streamSize), 12);
    put32(b, 8192 + 128 * c.entryId + 120, static_cast<std::uint32_t>(c.size));
    put32(b, 8192 + 128 * c.entryId + 124, static_cast<std::uint32_t>(c.size >> 32));
    const std::string message = openListAndRead(b);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// Writers may leave out the padding after a stream's last byte; the stream reads whole.
TEST(Hostile, StreamEndingInsideACutLastSectorReads) {
  const Bytes stream = test::patternBytes(5000);
  Bytes b = buildCompoundFile("Workbook", stream);
  b.resize(1536 + 5000);  // data start at sector 2, file offset 1536
  const CompoundFile file = CompoundFile::open(std::make_shared<MemorySource>(b, "cut.xls"));
  EXPECT_EQ(readRest(*file.openStream(file.entries().at(0))), stream);
}

// A file cut anywhere before the end of its data, and a file with any single header word set to a large value, is read or
// refused with a WorkbookError; nothing else escapes.
TEST(Hostile, EveryCutAndEveryHeaderWordIsHandled) {
  const Bytes sound = buildCompoundFile("Workbook", test::patternBytes(5000));
  for (std::size_t cut = 0; cut < sound.size() - 512; cut += 37) {  // the last 512 hold padding
    Bytes b(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_NE(openListAndRead(b), "no error") << cut;
  }
  for (std::size_t at = 8; at < 512; at += 4) {
    for (std::uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
      Bytes b = sound;
      put32(b, at, value);
      openListAndRead(b);
    }
  }
}

}  // namespace
}  // namespace kv
