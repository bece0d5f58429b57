// Tests of saving a file atomically: links, permissions, long names and failures that lose nothing.
#include "atomic_save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace kv {
namespace {

using kvtest::readBytes;
using kvtest::writeBytes;

// What a folder holds, by file name; a symbolic link shows as "@".
std::map<std::string, std::vector<std::uint8_t>> folderContent(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> content;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    content[e.path().filename().string()] = e.is_symlink() ? std::vector<std::uint8_t>{'@'} : readBytes(e.path());
  return content;
}

// Text is saved byte for byte over the old file, which keeps its permission bits; no temporary
// file is left beside it.
TEST(AtomicSave, TextReplacesTheTargetByteForByte) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  writeBytes(dir / "Velku.Ini", {'o', 'l', 'd'});
  fs::permissions(dir / "Velku.Ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  saveFileAtomically(dir / "Velku.Ini", std::string_view("10\r\nArial\r\n\xE9\r\n"));
  EXPECT_EQ(folderContent(dir), (std::map<std::string, std::vector<std::uint8_t>>{
                                    {"Velku.Ini", {'1', '0', '\r', '\n', 'A', 'r', 'i', 'a', 'l', '\r', '\n', 0xE9, '\r', '\n'}}}));
  EXPECT_EQ(fs::status(dir / "Velku.Ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A link to a workbook stays a link and the workbook behind it gets the new content, saved beside
// it; a link whose target is missing is replaced, never followed to create a file elsewhere.
TEST(AtomicSave, SymbolicLinks) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  fs::create_directory(dir / "data");
  fs::create_directory(dir / "work");
  writeBytes(dir / "data" / "book.xls", {1, 2, 3});
  fs::permissions(dir / "data" / "book.xls", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("../data/book.xls", dir / "work" / "link.xls");
  const std::vector<std::uint8_t> bytes = {4, 5, 6, 7};
  saveFileAtomically(dir / "work" / "link.xls", bytes);
  EXPECT_TRUE(fs::is_symlink(dir / "work" / "link.xls"));
  EXPECT_EQ(readBytes(dir / "data" / "book.xls"), bytes);
  EXPECT_EQ(fs::status(dir / "data" / "book.xls").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(folderContent(dir / "data").size(), 1u);
  EXPECT_EQ(folderContent(dir / "work").size(), 1u);

  fs::create_symlink("../data/absent.xls", dir / "work" / "dangling.xls");
  saveFileAtomically(dir / "work" / "dangling.xls", bytes);
  EXPECT_FALSE(fs::is_symlink(dir / "work" / "dangling.xls"));
  EXPECT_EQ(readBytes(dir / "work" / "dangling.xls"), bytes);
  EXPECT_FALSE(fs::exists(dir / "data" / "absent.xls"));
}

// A new file gets the permissions any new file gets; a name near the 255-byte limit still saves
// (the temporary name is kept short enough).
TEST(AtomicSave, NewFilesAndLongNames) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  const mode_t mask = ::umask(027);
  saveFileAtomically(dir / "new.xls", std::vector<std::uint8_t>{1});
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "new.xls").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  const std::string longName = std::string(251, 'b') + ".xls";
  saveFileAtomically(dir / longName, std::vector<std::uint8_t>{2});
  saveFileAtomically(dir / longName, std::vector<std::uint8_t>{3});  // and replaces it
  EXPECT_EQ(readBytes(dir / longName), std::vector<std::uint8_t>{3});
  EXPECT_EQ(folderContent(dir).size(), 2u);
}

// A file its owner made read-only is not replaced behind its back (a rename needs only the
// folder's rights). The superuser may write any file, as with an ordinary write.
TEST(AtomicSave, ReadOnlyFileIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write a read-only file";
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  writeBytes(dir / "book.xls", {1, 2, 3});
  fs::permissions(dir / "book.xls", fs::perms::owner_read);
  EXPECT_THROW(saveFileAtomically(dir / "book.xls", std::vector<std::uint8_t>{9}), SaveError);
  EXPECT_EQ(folderContent(dir), (std::map<std::string, std::vector<std::uint8_t>>{{"book.xls", {1, 2, 3}}}));
}

TEST(AtomicSave, FailureLeavesEverythingAsItWas) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir scratch("kv-save");
  const fs::path dir = scratch.path();
  const std::vector<std::uint8_t> bytes = {9, 8, 7};
  // The rename cannot replace a folder holding a file: the folder stays, no temporary remains.
  fs::create_directory(dir / "book.xls");
  writeBytes(dir / "book.xls" / "keep", bytes);
  EXPECT_THROW(saveFileAtomically(dir / "book.xls", bytes), SaveError);
  EXPECT_EQ(readBytes(dir / "book.xls" / "keep"), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A folder that does not exist: nothing is created.
  try {
    saveFileAtomically(dir / "missing" / "book.xls", bytes);
    ADD_FAILURE();
  } catch (const SaveError& e) {
    EXPECT_NE(std::string(e.what()).find("missing/book.xls"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace kv
