// Every engine on inputs named like the files it writes or deletes on its own (the marker, scratch
// and eigenvalue files): such an input is refused before anything is written, and loses nothing.
// So is a run whose work file is a folder or a link to nowhere, or whose result is such a link.
//
// The work files of each engine are listed here as found in the engines, independently of the
// table the engines consult, so that an engine whose row was forgotten fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine_table.h"

namespace {

using namespace every_engine;
namespace fs = std::filesystem;

// The files each engine writes or deletes in its working directory without the user naming them,
// whatever its options (a coefficient, the transposition, the dimensions).
const std::map<std::string, std::vector<std::string>> kWorkFiles = {
    {"QORVEL", {"SUCCES.KV$", "QORVEL.BP$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"WENDULOT", {"SUCCES.KV$", "EIGENV.KV$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"HASKORIN", {"SUCCES.KV$", "EIGENV.KV$", "T.TMP", "NEWDATA.kv$"}},
    {"PELDUAR", {"SUCCES.KV$", "EIGENV.KV$", "PELDUAR.TM$"}},
    {"BISTELO", {"SUCCES.KV$", "EIGENV.KV$", "SSCP.TM$", "MEANS.TM$"}},
    {"YUBE", {"SUCCES.KV$", "EIGENV.KV$", "T.TMP"}},
    {"DALTOS", {"SUCCES.KV$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"ZURK", {"SUCCES.KV$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"GOVIR", {"SUCCES.KV$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"TELIRAB", {"SUCCES.KV$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"TIRVEC", {"SUCCES.KV$"}},
    {"KEFLU", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"DORPE", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"SULVI", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"FOSKAM", {"SUCCES.KV$", "TMP.KV$", "gendis.tmp", "NEWDATA.kv$"}},
    {"QYX", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"RAUNEK", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"PUTHAL", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"WIXOR", {"SUCCES.KV$", "NEWDATA.kv$"}},
    {"GANDEM", {"SUCCES.KV$", "NEWDATA.kv$"}},
};

std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The folder's entries (files, folders and links alike), with a checksum for each regular file.
std::map<std::string, std::uint64_t> entries(const fs::path& dir) {
  std::map<std::string, std::uint64_t> found;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const fs::file_status s = fs::symlink_status(e.path());
    found[e.path().filename().string()] = fs::is_regular_file(s) ? kvtest::fileChecksum(e.path()) : 0;
  }
  return found;
}

// The engine's parameter file naming `data` (and `labels` for a labelled run) and "out.res".
void writeParameters(const Engine& engine, const fs::path& dir, const std::string& data, const std::string& labels) {
  std::string parameters = labels.empty() ? engine.parameters : engine.labelled;
  parameters = replaced(parameters, "@DATA@", data);
  parameters = replaced(parameters, "@OUT@", "out.res");
  parameters = replaced(parameters, "@LAB@", labels);
  kvtest::writeFile(dir / engine.parameterFile, parameters);
}

// Runs the engine in `dir` and checks that it stopped having changed nothing: every entry of the
// folder is there as it was, none is added, and the console shows each of `texts`.
void expectRefusedLosingNothing(const Engine& engine, const fs::path& dir, const std::vector<std::string>& texts) {
  const auto before = entries(dir);
  const kvtest::RunResult r = kvtest::runProgram(kvtest::binDir() / engine.name, dir);
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_EQ(entries(dir), before) << "a file was written, changed or removed\n" << r.output;
  for (const std::string& text : texts) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
  const std::vector<std::string> console = kvtest::lines(r.output);
  ASSERT_GE(console.size(), 2u);
  EXPECT_EQ(console[console.size() - 2], " STOP ");
}

// ---- an input named like a work file ----

struct Slot {
  const char* name;
  bool labels;  // the object label file (engines that read one); otherwise the data file
  bool lowerCase;  // the input spelled in lower case: the lookup by letter case reaches it
  friend void PrintTo(const Slot& s, std::ostream* os) { *os << s.name; }
};

const Slot kSlots[] = {
    {"DataFile", false, false},
    {"DataFileInLowerCase", false, true},
    {"LabelFile", true, false},
};

class WorkFileInput : public ::testing::TestWithParam<std::tuple<Engine, Slot>> {};

TEST_P(WorkFileInput, IsRefusedBeforeAnythingIsWritten) {
  const auto& [engine, slot] = GetParam();
  ASSERT_EQ(kWorkFiles.count(engine.name), 1u);
  for (const std::string& work : kWorkFiles.at(engine.name)) {
    SCOPED_TRACE(work);
    kvtest::ScratchDir dir("work-file-input");
    const std::string input = slot.lowerCase ? lowerCase(work) : work;
    if (slot.labels) {
      kvtest::writeFile(dir.path() / "in.dat", engine.data);
      kvtest::writeFile(dir.path() / input, kLabels);
      writeParameters(engine, dir.path(), "in.dat", input);
    } else {
      kvtest::writeFile(dir.path() / input, engine.data);
      writeParameters(engine, dir.path(), input, "");
    }
    expectRefusedLosingNothing(engine, dir.path(),
                               {"file '" + input + "' is the same file as the ", "'" + work + "' that ", ": rename the "});
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, WorkFileInput, ::testing::ValuesIn(engineCases(kSlots)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The data file is the parameter file, which the report replaces.
class ParameterFileAsInput : public ::testing::TestWithParam<Engine> {};

TEST_P(ParameterFileAsInput, IsRefusedBeforeAnythingIsWritten) {
  const Engine& engine = GetParam();
  kvtest::ScratchDir dir("work-file-input");
  writeParameters(engine, dir.path(), engine.parameterFile, "");
  expectRefusedLosingNothing(engine, dir.path(),
                             {std::string("is the same file as the parameter file '") + engine.parameterFile +
                              "', which the report replaces"});
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParameterFileAsInput, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a work file or a result that cannot take a file ----

struct Obstacle {
  const char* name;
  void (*make)(const fs::path& at);
  const char* message;
  friend void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.name; }
};

const Obstacle kObstacles[] = {
    {"Folder", [](const fs::path& at) { fs::create_directory(at); }, "is a folder, not a file"},
    {"LinkIntoAMissingFolder", [](const fs::path& at) { fs::create_symlink("gone/file.res", at); },
     "is a symbolic link to 'gone/file.res', which does not exist"},
    {"LinkToAMissingFile", [](const fs::path& at) { fs::create_symlink("file.res", at); },
     "is a symbolic link to 'file.res', which does not exist"},
};

class WorkFileObstacle : public ::testing::TestWithParam<std::tuple<Engine, Obstacle>> {};

TEST_P(WorkFileObstacle, StopsTheRunBeforeAnythingIsWritten) {
  const auto& [engine, obstacle] = GetParam();
  for (const std::string& work : kWorkFiles.at(engine.name)) {
    // A link named like the marker goes like the marker, before anything else.
    if (work == "SUCCES.KV$" && std::string(obstacle.name) != "Folder") continue;
    SCOPED_TRACE(work);
    kvtest::ScratchDir dir("work-file-obstacle");
    kvtest::writeFile(dir.path() / "in.dat", engine.data);
    writeParameters(engine, dir.path(), "in.dat", "");
    obstacle.make(dir.path() / work);
    expectRefusedLosingNothing(engine, dir.path(), {"'" + work + "' that ", obstacle.message});
  }
}

TEST_P(WorkFileObstacle, AtTheResultNameStopsTheRunBeforeAnythingIsWritten) {
  const auto& [engine, obstacle] = GetParam();
  kvtest::ScratchDir dir("work-file-obstacle");
  kvtest::writeFile(dir.path() / "in.dat", engine.data);
  writeParameters(engine, dir.path(), "in.dat", "");
  obstacle.make(dir.path() / "out.res");
  expectRefusedLosingNothing(engine, dir.path(), {"'out.res' ", obstacle.message});
}

INSTANTIATE_TEST_SUITE_P(Obstacles, WorkFileObstacle,
                         ::testing::Combine(::testing::ValuesIn(kEngines), ::testing::ValuesIn(kObstacles)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- the marker of an earlier run ----

// A marker (an empty file) goes at once; a file of that name that holds something goes when the
// report starts, so a normal run leaves only its own empty marker.
TEST(WorkFileInputs, NormalRunsReplaceTheMarkerOfAnEarlierRunWhateverItHeld) {
  for (const Engine& engine : kEngines) {
    for (const char* stale : {"", "text of an earlier run"}) {
      kvtest::ScratchDir dir("work-file-marker");
      kvtest::writeFile(dir.path() / "succes.kv$", stale);
      const kvtest::RunResult r = runEngine(engine, dir.path(), {engine.data}, false);
      EXPECT_EQ(r.status, 0) << engine.name << "\n" << r.output;
      std::set<std::string> markers;
      for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        if (lowerCase(e.path().filename().string()) == "succes.kv$") markers.insert(e.path().filename().string());
      }
      EXPECT_EQ(markers.size(), 1u) << engine.name;
      for (const std::string& m : markers) EXPECT_EQ(fs::file_size(dir.path() / m), 0u) << engine.name;
    }
  }
}

// A run that fails before its report leaves the folder as the user left it: an empty marker of an
// earlier run goes, but a file of that name (any letter case) that holds something stays, whether
// or not its parameter file names it. Regression: such a file was deleted unless a record named it.
TEST(WorkFileInputs, EarlyFailureKeepsAFileNamedLikeTheMarkerThatHoldsSomething) {
  const struct {
    const char* file;
    bool holdsData;
    bool named;
    bool kept;
  } cases[] = {{"SUCCES.KV$", false, false, false},
               {"SUCCES.KV$", true, false, true},
               {"Succes.kv$", true, false, true},
               {"SUCCES.KV$", true, true, true}};
  for (const Engine& engine : kEngines) {
    for (const auto& c : cases) {
      kvtest::ScratchDir dir("work-file-marker");
      const std::string contents = c.holdsData ? std::string(engine.data) : std::string();
      kvtest::writeFile(dir.path() / c.file, contents);
      // The first record cannot be read: the run stops before any file name is read.
      std::string parameters = replaced(engine.parameters, "@DATA@", c.named ? c.file : "in.dat");
      parameters = replaced(parameters, "@OUT@", "out.res");
      parameters = "abc" + parameters.substr(parameters.find('\n') - 1);
      kvtest::writeFile(dir.path() / engine.parameterFile, parameters);
      const kvtest::RunResult r = kvtest::runProgram(kvtest::binDir() / engine.name, dir.path());
      EXPECT_NE(r.status, 0) << engine.name << "\n" << r.output;
      EXPECT_EQ(fs::exists(dir.path() / c.file), c.kept) << engine.name << " " << c.file << "\n" << r.output;
      if (c.kept) {
        EXPECT_EQ(kvtest::readFile(dir.path() / c.file), contents) << engine.name;
      }
      EXPECT_EQ(kvtest::readFile(dir.path() / engine.parameterFile), parameters) << engine.name;
    }
  }
}

}  // namespace
