// The declared files of a run against the files the run writes or deletes on its own: an input
// that is one of them is refused with both names, and so is a work file or a result that cannot
// take a file (a folder, a link to nowhere).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine_error.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "run_files.h"

namespace {

namespace fs = std::filesystem;

// Each entry of the table is a small run played out in a scratch working directory. The prepare
// step lays out files, folders or links, the parameter file is created and declared first because
// its name decides which work files the run owns, and then the declare step adds inputs or
// outputs. The first EngineError ends the sequence and its text is compared whole with the
// expected one, so the wording is tested along with the decision. A last test asks directly for
// the work files of a name that belongs to no engine.
struct Case {
  const char* name;
  const char* parameterFile;              // the run's identity, declared first
  std::function<void()> prepare;          // in the working directory
  std::function<void(kv::RunFiles&)> declare;
  const char* message;                    // the whole message, or "" when the declarations pass
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
  // failing case would be shown as raw bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Every file gets the same bytes. In WorkFileOfAnotherEngine the parameter file and the data file
// therefore have equal contents and still pass, which shows that sameness is not judged by
// content.
void file(const char* name) { kvtest::writeFile(name, "Title\r\n 1 1\r\n 1\r\n"); }

const Case kCases[] = {
    {"LabelFileIsTheEigenvalueFile", "WENDULOT.KV$", [] { file("EIGENV.KV$"); },
     [](kv::RunFiles& r) { r.addInput("label file", "EIGENV.KV$"); },
     "label file 'EIGENV.KV$' is the same file as the eigenvalue file 'EIGENV.KV$' that WENDULOT writes: "
     "rename the label file"},
    {"InAnotherLetterCase", "wendulot.kv$", [] { file("eigenv.kv$"); },
     [](kv::RunFiles& r) { r.addInput("label file", "eigenv.kv$"); },
     "label file 'eigenv.kv$' is the same file as the eigenvalue file 'EIGENV.KV$' that WENDULOT writes: "
     "rename the label file"},
    {"ThroughALink", "HASKORIN.KV$",
     [] {
       // The target is created under the work file's own name, so only following the link connects
       // rows.dat with T.TMP; the two names have nothing in common.
       file("T.TMP");
       fs::create_symlink("T.TMP", "rows.dat");
     },
     [](kv::RunFiles& r) { r.addInput("data file", "rows.dat"); },
     "data file 'rows.dat' is the same file as the object scratch file 'T.TMP' that HASKORIN writes and deletes: "
     "rename the data file"},
    {"UnderAnOptionOfTheEngine", "govir.KV$", [] { file("tmp.kv$"); },
     [](kv::RunFiles& r) { r.addInput("data file", "tmp.kv$"); },
     "data file 'tmp.kv$' is the same file as the pair-sum scratch file 'TMP.KV$' that GOVIR writes and deletes "
     "for coefficient 39: rename the data file"},
    {"TheMarkerInARunOfAnyName", "OTHER.KV$", [] { file("SUCCES.KV$"); },
     [](kv::RunFiles& r) { r.addInput("data file", "SUCCES.KV$"); },
     "data file 'SUCCES.KV$' is the same file as the success marker 'SUCCES.KV$' that every engine deletes and "
     "writes: rename the data file"},
    {"TheParameterFileUnderAnotherRole", "PELDUAR.KV$", [] {},
     [](kv::RunFiles& r) { r.addInput("data file", "./pelduar.kv$"); },
     "data file './pelduar.kv$' is the same file as the parameter file 'PELDUAR.KV$', which the report replaces: "
     "rename the data file"},
    // Another engine's work file, or a file of that name in another folder, is an ordinary input.
    {"WorkFileOfAnotherEngine", "QYX.KV$", [] { file("EIGENV.KV$"); },
     [](kv::RunFiles& r) { r.addInput("data file", "EIGENV.KV$"); }, ""},
    {"WorkFileNameInAnotherFolder", "WENDULOT.KV$",
     [] {
       fs::create_directory("kept");
       file("kept/EIGENV.KV$");
     },
     [](kv::RunFiles& r) { r.addInput("label file", "kept/EIGENV.KV$"); }, ""},
    // The run's own work files must take a file.
    {"WorkFileIsAFolder", "BISTELO.KV$",
     [] {
       // Nothing is declared after the parameter file, so this refusal has to come from
       // addParameterFile itself.
       fs::create_directory("MEANS.TM$");
     },
     [](kv::RunFiles&) {},
     "The means scratch file 'MEANS.TM$' that BISTELO writes and deletes is a folder, not a file: rename or "
     "remove it"},
    {"WorkFileIsALinkToNowhere", "QORVEL.KV$",
     [] {
       // The folder plots is never created, which leaves the link dangling; the message quotes the
       // target as it is stored in the link.
       fs::create_symlink("plots/shepard.txt", "QORVEL.BP$");
     },
     [](kv::RunFiles&) {},
     "The Shepard diagram file 'QORVEL.BP$' that QORVEL writes for two dimensions is a symbolic link to "
     "'plots/shepard.txt', which does not exist: rename or remove it"},
    {"FolderOfAnotherEnginesWorkFile", "QYX.KV$",
     [] {
       fs::create_directory("EIGENV.KV$");
     },
     [](kv::RunFiles&) {}, ""},
    {"ResultIsALinkToNowhere", "QYX.KV$", [] { fs::create_symlink("new.res", "out.res"); },
     [](kv::RunFiles& r) { r.addOutput("fuzzy membership file", "out.res"); },
     "fuzzy membership file 'out.res' is a symbolic link to 'new.res', which does not exist: give the fuzzy "
     "membership file another name"},
    {"ResultIsALinkToAFile", "QYX.KV$",
     [] {
       // Same link name and role as the case before, but the target exists, so a link as such is
       // no reason to refuse a result.
       file("old.res");
       fs::create_symlink("old.res", "out.res");
     },
     [](kv::RunFiles& r) { r.addOutput("fuzzy membership file", "out.res"); }, ""},
};

class RunFilesTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The working directory belongs to the whole process, so it is saved here and restored in
    // TearDown, which runs before dir_ is destroyed.
    previous_ = fs::current_path();
    fs::current_path(dir_.path());  // the work files are the working directory's
  }
  void TearDown() override { fs::current_path(previous_); }

 private:
  kvtest::ScratchDir dir_{"kv-run-files"};
  fs::path previous_;
};

TEST_P(RunFilesTest, RefusesWhatTheRunWouldDestroyOrFailOn) {
  const Case& c = GetParam();
  c.prepare();
  kv::RunFiles files;
  // Stays empty when nothing throws, so one comparison catches both a missing refusal and an
  // unexpected one.
  std::string message;
  try {
    // Created after prepare and before the declaration, so that later names can be compared with a
    // file that exists on disk, as './pelduar.kv$' is.
    if (!fs::exists(c.parameterFile)) file(c.parameterFile);
    files.addParameterFile(c.parameterFile);
    c.declare(files);
  } catch (const kv::EngineError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Declarations, RunFilesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunWorkFiles, AParameterFileNoEngineOpensHasTheMarkerAlone) {
  const auto files = kv::workFilesOfRun("FRAMETST.KV$");
  // A fatal assertion, because files[0] below must not be read from an empty list.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_STREQ(files[0].name, "SUCCES.KV$");
}

}  // namespace
