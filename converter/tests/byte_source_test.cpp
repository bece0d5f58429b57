// Tests of the byte sources and streams the reader walks: a file read in order and out of order,
// and the read-ahead stream across its chunks, both against the bytes themselves.
#include "byte_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kvtest/files.h"
#include "workbook_error.h"
#include "kvtest/scratch_dir.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 131 + i / 256) & 0xFF);
  return b;
}

struct Step {
  std::uint64_t seek;  // where the read starts
  std::size_t length;  // bytes asked for
};

struct StreamCase {
  const char* name;
  std::size_t chunk;
  std::vector<Step> steps;
};

// A file of 100 bytes read through chunks of 16 (or more than the file).
const StreamCase kCases[] = {
    {"InOrderAcrossChunks", 16, {{0, 4}, {4, 14}, {18, 30}, {48, 4}}},
    {"BackwardWithinAChunk", 16, {{20, 4}, {17, 2}, {16, 16}}},
    {"BackwardToAnEarlierChunk", 16, {{70, 10}, {3, 5}, {71, 9}}},
    {"LongerThanAChunk", 16, {{5, 60}, {1, 99}}},
    {"PastTheEnd", 16, {{90, 20}, {100, 5}, {0, 3}}},
    {"ChunkLargerThanTheFile", 1000, {{50, 50}, {0, 100}, {99, 2}}},
};

class Buffered : public testing::TestWithParam<StreamCase> {};

TEST_P(Buffered, GivesTheBytesOfTheFileWhereverItReads) {
  const StreamCase& c = GetParam();
  const Bytes bytes = pattern(100);
  const kvtest::ScratchDir dir("kv-byte-source");
  kvtest::writeFile(dir / "data.bin", std::string(bytes.begin(), bytes.end()));
  BufferedStream s(std::make_unique<SourceStream>(std::make_shared<FileSource>(dir / "data.bin")), c.chunk);
  EXPECT_EQ(s.size(), 100u);
  for (const Step& step : c.steps) {
    ASSERT_TRUE(s.seek(step.seek));
    Bytes out(step.length, 0xEE);
    const std::size_t n = s.read(out);
    const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(step.length, 100 - step.seek));
    ASSERT_EQ(n, expected) << "at " << step.seek;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                           bytes.begin() + static_cast<std::ptrdiff_t>(step.seek)))
        << "at " << step.seek;
    EXPECT_EQ(s.tell(), step.seek + n);
  }
  EXPECT_FALSE(s.seek(101));
}

INSTANTIATE_TEST_SUITE_P(Table, Buffered, testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

// A file cut short after it was opened: every read of the bytes it lost is an error, also the
// one after a failed read, never bytes of an earlier attempt.
TEST(Buffered, AFileCutAfterOpeningFailsEveryRead) {
  const Bytes bytes = pattern(100);
  const kvtest::ScratchDir dir("kv-byte-source");
  kvtest::writeFile(dir / "data.bin", std::string(bytes.begin(), bytes.end()));
  BufferedStream s(std::make_unique<SourceStream>(std::make_shared<FileSource>(dir / "data.bin")), 16);
  std::filesystem::resize_file(dir / "data.bin", 10);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(s.seek(50));
    Bytes out(4);
    EXPECT_THROW(s.read(out), WorkbookError) << "attempt " << attempt;
  }
}

// Reads that follow each other go on without seeking; one that jumps still gets its own bytes,
// and a failed read does not leave the next one at the wrong place.
TEST(FileSource, ReadsInAndOutOfOrder) {
  const Bytes bytes = pattern(5000);
  const kvtest::ScratchDir dir("kv-byte-source");
  kvtest::writeFile(dir / "data.bin", std::string(bytes.begin(), bytes.end()));
  FileSource f(dir / "data.bin");
  const Step steps[] = {{0, 10}, {10, 10}, {4000, 1000}, {20, 7}, {27, 1}, {4990, 20}, {4990, 10}, {0, 5000}};
  for (const Step& step : steps) {
    Bytes out(step.length);
    const bool fits = step.seek + step.length <= bytes.size();
    EXPECT_EQ(f.readAt(step.seek, out), fits) << "at " << step.seek;
    if (fits) {
      EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(step.seek)))
          << "at " << step.seek;
    }
  }
}

}  // namespace
}  // namespace kv
