// Work files found whatever their letter case, and refused when two files differ only in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "exit_cleanup.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "program_files.h"

namespace kv::frontend {
namespace {

namespace fs = std::filesystem;

class ProgramFilesTest : public testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { kvtest::writeFile(dir_ + name, text); }
  // What the program directory holds, by file name.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> content;
    for (const auto& e : fs::directory_iterator(dir_)) {
      content[e.path().filename().string()] = kvtest::readFile(e.path());
    }
    return content;
  }
  MainFormState state() const {
    MainFormState s;
    s.programDirectory = dir_;
    s.graphics.lineWidth = 7;
    return s;
  }

  // One settings line: enough to see which file was written and what was read.
  static FrontEndProfile profile() {
    FrontEndProfile p;
    p.settingsFileName = "Velku.Ini";
    p.settingsLayout = {{SettingField::LineWidth, 0, "1"}};
    p.temporaryFiles = {"Eigenv.kv$"};
    return p;
  }

  kvtest::ScratchDir scratch_{"kv-program-files"};
  std::string dir_ = withTrailingSeparator(scratch_.path().string());
  const FrontEndProfile profile_ = profile();
};

TEST_F(ProgramFilesTest, TheOneLetterCaseVariantIsUsed) {
  write("EIGENV.KV$", "x");
  write("VELKU.INI", "3\r\n");
  EXPECT_EQ(resolveFileName(dir_ + "Eigenv.kv$"), dir_ + "EIGENV.KV$");
  EXPECT_EQ(resolveFileNameForWriting(dir_ + "Eigenv.kv$"), dir_ + "EIGENV.KV$");
  EXPECT_TRUE(fileExists(dir_ + "Eigenv.kv$"));
  EXPECT_EQ(loadProgramSettings(dir_, profile_).lineWidth, 3);
  EXPECT_TRUE(cleanUpAtExit(state(), profile_, {}));
  EXPECT_EQ(files(), (std::map<std::string, std::string>{{"VELKU.INI", "7\r\n"}}));
}

// Two files differing only in letter case: neither is the one meant, so nothing is read,
// deleted or written under that name, and the exit reports the settings file as not written.
TEST_F(ProgramFilesTest, AmbiguousNamesAreRefused) {
  const std::map<std::string, std::string> before = {
      {"EIGENV.KV$", "a"}, {"eigenv.KV$", "b"}, {"SUCCES.kv$", "c"}, {"succes.kv$", "d"},
      {"VELKU.INI", "3\r\n"}, {"velku.ini", "4\r\n"}};
  for (const auto& [name, text] : before) write(name, text);
  EXPECT_EQ(resolveFileName(dir_ + "Eigenv.kv$"), dir_ + "Eigenv.kv$");  // does not exist
  EXPECT_EQ(resolveFileNameForWriting(dir_ + "Eigenv.kv$"), std::nullopt);
  EXPECT_FALSE(fileExists(dir_ + "Eigenv.kv$"));
  deleteIfExists(dir_ + "Eigenv.kv$");
  EXPECT_EQ(loadProgramSettings(dir_, profile_).lineWidth, 1);  // the defaults
  EXPECT_FALSE(cleanUpAtExit(state(), profile_, {}));
  EXPECT_EQ(files(), before);
}

// A name that exists as written is used even beside its variants.
TEST_F(ProgramFilesTest, TheExactNameWinsOverVariants) {
  write("Velku.Ini", "3\r\n");
  write("VELKU.INI", "4\r\n");
  write("velku.ini", "5\r\n");
  EXPECT_EQ(loadProgramSettings(dir_, profile_).lineWidth, 3);
  EXPECT_TRUE(cleanUpAtExit(state(), profile_, {}));
  EXPECT_EQ(files(), (std::map<std::string, std::string>{
                         {"Velku.Ini", "7\r\n"}, {"VELKU.INI", "4\r\n"}, {"velku.ini", "5\r\n"}}));
}

}  // namespace
}  // namespace kv::frontend
