// Work files found whatever their letter case, refused when two files differ only in it, and kept
// when they are open inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exit_cleanup.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "launch_files.h"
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
  MainFormState s = state();
  s.writtenWorkFiles.runStarting({dir_ + "Eigenv.kv$"});
  write("EIGENV.KV$", "x");  // by the run
  write("VELKU.INI", "3\r\n");
  EXPECT_EQ(resolveFileName(dir_ + "Eigenv.kv$"), dir_ + "EIGENV.KV$");
  EXPECT_EQ(resolveFileNameForWriting(dir_ + "Eigenv.kv$"), dir_ + "EIGENV.KV$");
  EXPECT_TRUE(fileExists(dir_ + "Eigenv.kv$"));
  EXPECT_EQ(loadProgramSettings(dir_, profile_).lineWidth, 3);
  EXPECT_TRUE(cleanUpAtExit(s, profile_, {}));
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

// The exit deletes a work file only when the front-end wrote it or saw a run change it, and never
// a file the user has open, whatever its name.
struct ExitCase {
  const char* name;
  std::map<std::string, std::string> before;  // the program folder before the session's run
  bool run;                                    // a run starts (the eigenvalue file a possible output)
  std::map<std::string, std::string> byRun;    // what the run writes
  std::string lastParameterFile;
  bool parameterFileWritten;  // by the front-end
  std::string dataFile;       // the open data file, the open column label file
  std::string labelFile;
  std::map<std::string, std::string> after;
};

const ExitCase kExitCases[] = {
    {"NoRunSeen", {{"EIGENV.KV$", "mine"}, {"WENDULOT.KV$", "mine"}}, false, {}, "WENDULOT.KV$", false, "", "",
     {{"EIGENV.KV$", "mine"}, {"WENDULOT.KV$", "mine"}}},
    {"RunLeftItAlone", {{"EIGENV.KV$", "mine"}}, true, {}, "", false, "", "", {{"EIGENV.KV$", "mine"}}},
    {"RunWroteIt", {}, true, {{"EIGENV.KV$", "2\r\n 60 40\r\n"}}, "", false, "", "", {}},
    {"RunRewroteIt", {{"EIGENV.KV$", "old"}}, true, {{"EIGENV.KV$", "2\r\n 60 40\r\n"}}, "", false, "", "", {}},
    {"ParameterFileWritten", {{"WENDULOT.KV$", "report"}}, true, {}, "WENDULOT.KV$", true, "", "", {}},
    {"OpenDataNamedLikeEigenvalueFile", {{"EIGENV.KV$", "t\r\n1 2\r\n1 2\r\n"}}, true,
     {{"EIGENV.KV$", "changed"}}, "", false, "EIGENV.KV$", "", {{"EIGENV.KV$", "changed"}}},
    {"OpenDataNamedLikeParameterFile", {{"WENDULOT.KV$", "data"}}, true, {}, "WENDULOT.KV$", true, "WENDULOT.KV$",
     "", {{"WENDULOT.KV$", "data"}}},
    {"OpenLabelsNamedLikeMarker", {{"succes.kv$", "1\r\nsite\r\n"}}, false, {}, "", false, "", "succes.kv$",
     {{"succes.kv$", "1\r\nsite\r\n"}}},
};

class ExitCleanupTest : public ProgramFilesTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCleanupTest, DeletesOnlyWorkFilesItSawWritten) {
  const ExitCase& c = GetParam();
  for (const auto& [name, text] : c.before) write(name, text);
  MainFormState s = state();
  if (!c.lastParameterFile.empty()) s.lastParameterFile = dir_ + c.lastParameterFile;
  if (c.parameterFileWritten) s.writtenWorkFiles.wroteFile(s.lastParameterFile);
  if (c.run) s.writtenWorkFiles.runStarting({dir_ + "Eigenv.kv$"});
  for (const auto& [name, text] : c.byRun) write(name, text);
  if (!c.dataFile.empty()) s.dataFilePath = dir_ + c.dataFile;
  if (!c.labelFile.empty()) s.columnLabelFile = dir_ + c.labelFile;
  EXPECT_TRUE(cleanUpAtExit(s, profile_, {.deleteTemporaryFiles = true, .saveGraphicsSettings = false}));
  EXPECT_EQ(files(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitCleanupTest, testing::ValuesIn(kExitCases),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// A launch replaces its work files and deletes the success marker in every letter case: an open
// input among them, found as the same file whatever its name's spelling, stops it.
struct LaunchCase {
  const char* name;
  std::map<std::string, std::string> before;  // the program folder (a name with a folder: below it)
  std::map<std::string, std::string> links;   // symbolic link -> target, both in the folder
  std::string dataFile;
  std::string matrixFile;
  std::string columnLabels;
  std::string rowLabels;
  std::vector<std::string> workFiles;
  std::string inTheWay;  // the file named back; empty when the launch may go on
};

const LaunchCase kLaunchCases[] = {
    {"NoOpenInputNamedLikeAWorkFile", {{"sites.dat", "d"}, {"WENDULOT.kv$", "p"}, {"SUCCES.KV$", ""}}, {},
     "sites.dat", "", "sites.lab", "", {"WENDULOT.kv$"}, ""},
    {"DataIsTheParameterFile", {{"WENDULOT.kv$", "d"}}, {}, "WENDULOT.kv$", "", "", "", {"WENDULOT.kv$"},
     "WENDULOT.kv$"},
    {"DataIsAVariantOfTheParameterFile", {{"wendulot.KV$", "d"}, {"WENDULOT.kv$", "p"}}, {}, "wendulot.KV$", "", "",
     "", {"WENDULOT.kv$"}, "wendulot.KV$"},
    {"DataIsTheFirstOfTwoWorkFiles", {{"GROUPS.KV$", "d"}}, {}, "GROUPS.KV$", "", "", "",
     {"GROUPS.KV$", "WENDULOT.kv$"}, "GROUPS.KV$"},
    {"SemimatrixIsTheMarker", {{"SUCCES.KV$", "m"}}, {}, "", "SUCCES.KV$", "", "", {"HASKORIN.kv$"}, "SUCCES.KV$"},
    {"RowLabelsAreAVariantOfTheMarker", {{"sites.dat", "d"}, {"Succes.kv$", "l"}}, {}, "sites.dat", "", "",
     "Succes.kv$", {"WENDULOT.kv$"}, "Succes.kv$"},
    {"ColumnLabelsAreTheParameterFile", {{"sites.dat", "d"}, {"WENDULOT.kv$", "l"}}, {}, "sites.dat", "",
     "WENDULOT.kv$", "", {"WENDULOT.kv$"}, "WENDULOT.kv$"},
    {"ParameterFileLinksToTheData", {{"sites.dat", "d"}}, {{"WENDULOT.kv$", "sites.dat"}}, "sites.dat", "", "", "",
     {"WENDULOT.kv$"}, "WENDULOT.kv$"},
    {"DataOfTheSameNameInAnotherFolder", {{"other/WENDULOT.kv$", "d"}, {"other/SUCCES.KV$", "l"}}, {},
     "other/WENDULOT.kv$", "", "other/SUCCES.KV$", "", {"WENDULOT.kv$"}, ""},
};

class LaunchGuardTest : public ProgramFilesTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchGuardTest, AnOpenInputAmongTheWorkFilesIsNamed) {
  const LaunchCase& c = GetParam();
  for (const auto& [name, text] : c.before) {
    fs::create_directories(fs::path(dir_ + name).parent_path());
    write(name, text);
  }
  for (const auto& [link, target] : c.links) fs::create_symlink(target, dir_ + link);
  MainFormState s = state();
  for (const auto& [field, name] : {std::pair{&s.dataFilePath, c.dataFile}, std::pair{&s.matrixFilePath, c.matrixFile},
                                    std::pair{&s.columnLabelFile, c.columnLabels},
                                    std::pair{&s.rowLabelFile, c.rowLabels}}) {
    if (!name.empty()) *field = dir_ + name;
  }
  std::vector<WorkFile> work;
  for (const std::string& name : c.workFiles) work.push_back({dir_ + name, "new"});
  const std::optional<std::string> found = openInputInTheWay(s, work);
  if (c.inTheWay.empty()) {
    EXPECT_EQ(found, std::nullopt);
  } else {
    EXPECT_EQ(found, dir_ + c.inTheWay);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchGuardTest, testing::ValuesIn(kLaunchCases),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::frontend
