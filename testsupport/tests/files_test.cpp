// Tests of the file helpers and the scratch folder.
#include "kvtest/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/errors.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Two folders with the same stem live at once, which shows that the stem alone does not decide the
// name.
TEST(ScratchDir, IsFreshPerObjectAndGoneWithItsContents) {
  fs::path kept;
  {
    const kvtest::ScratchDir a("kv-scratch");
    const kvtest::ScratchDir b("kv-scratch");
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_empty(a.path()));
    fs::create_directories(a.path() / "sub" / "deeper");
    kvtest::writeFile(a.path() / "sub" / "deeper" / "f.txt", "x");
    // The path is copied out because the object is gone when the check after the block needs it.
    kept = a.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(Files, WholeFilesRoundTripByteForByte) {
  const kvtest::ScratchDir dir("kv-files");
  // The length is given because the text holds a zero byte: without it the string would end after
  // the 6 bytes of "line\r\n".
  const std::string bytes("line\r\n\0binary\xff", 14);
  kvtest::writeFile(dir / "a.bin", bytes);
  EXPECT_EQ(kvtest::readFile(dir / "a.bin"), bytes);
  kvtest::writeBytes(dir / "b.bin", {0, 1, 255});
  EXPECT_EQ(kvtest::readBytes(dir / "b.bin"), (std::vector<std::uint8_t>{0, 1, 255}));
  // The new text is shorter than the 14 bytes before it, so a leftover tail would show.
  kvtest::writeFile(dir / "a.bin", "short");  // a write replaces the whole file
  EXPECT_EQ(kvtest::readFile(dir / "a.bin"), "short");
  // A missing file reads as empty text, while writing into a missing folder throws.
  EXPECT_EQ(kvtest::readFile(dir / "missing"), "");
  EXPECT_NE(kvtest::errorOf<std::runtime_error>(
                [&] { kvtest::writeFile(dir.path() / "no" / "such" / "folder", "x"); }),
            "");
}

TEST(Files, LinesDropOneCarriageReturnAndNoFinalEmptyLine) {
  // The lone "\r\n" in the middle gives an empty line, and "c" counts although no newline ends it.
  EXPECT_EQ(kvtest::lines("a\r\nb\n\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  // Only the carriage return next to the newline belongs to the line end; the one before it is
  // content.
  EXPECT_EQ(kvtest::lines("x\r\r\n"), (std::vector<std::string>{"x\r"}));
  EXPECT_TRUE(kvtest::lines("").empty());
}

TEST(Files, ChecksumIsFnv1aAndTellsFilesApart) {
  EXPECT_EQ(kvtest::checksum(""), 14695981039346656037ull);  // the FNV-1a offset basis
  EXPECT_EQ(kvtest::checksum("a"), 0xaf63dc4c8601ec8cull);   // published FNV-1a 64 test vector
  const kvtest::ScratchDir dir("kv-files");
  kvtest::writeFile(dir / "f", "report");
  EXPECT_EQ(kvtest::fileChecksum(dir / "f"), kvtest::checksum("report"));
  EXPECT_NE(kvtest::checksum("report"), kvtest::checksum("Report"));
}

TEST(Files, SourceDirHoldsThisTest) {
  // The path is spelled out from the source root, so moving or renaming this test file means
  // changing it here.
  EXPECT_TRUE(fs::exists(kvtest::sourceDir() / "testsupport" / "tests" / "files_test.cpp"));
}

}  // namespace
