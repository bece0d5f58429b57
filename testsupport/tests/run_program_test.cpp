// Tests of running a program: the words reach it as they stand, its folder, input, output,
// error output and how it ended come back.
#include "kvtest/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Words a shell would have split, expanded or acted on.
class ArgumentsAsTheyStand : public ::testing::TestWithParam<std::string> {};

// printf uses its format again for each further argument, so the brackets show where words begin
// and end: "two words" must give "[two words][second]", while a split would give three pairs.
TEST_P(ArgumentsAsTheyStand, ReachTheProgramUnchanged) {
  const kvtest::ScratchDir dir("kv-run");
  const kvtest::RunResult r =
      kvtest::run({"/usr/bin/printf", "[%s]", GetParam(), "second"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(r.output, "[" + GetParam() + "][second]");
  // The child works in dir, so a touch carried out by a shell would leave its file there.
  EXPECT_FALSE(fs::exists(dir / "hacked"));
}

// The empty word must arrive as "[]" and not be dropped; "*" must not become a list of file names.
INSTANTIATE_TEST_SUITE_P(Words, ArgumentsAsTheyStand,
                         ::testing::Values("two words", "", "$(touch hacked)", "; touch hacked",
                                           "'quoted'", "*", "a\"b", "back\\slash", "tab\there"));

TEST(Run, WorksInTheGivenFolderWithTheGivenInput) {
  const kvtest::ScratchDir dir("kv-run");
  kvtest::writeFile(dir / "here.txt", "file in the folder\n");
  // The shell's three commands show the folder, the input and the folder's name in turn: a
  // relative file is found, cat copies the input, and pwd prints where it runs.
  const kvtest::RunResult r =
      kvtest::run({"/bin/sh", "-c", "cat here.txt; cat; pwd"}, dir.path(), "from input\n");
  EXPECT_EQ(r.status, 0);
  // The expected folder is made canonical because the temporary folder may be reached through a
  // symbolic link that pwd shows resolved.
  EXPECT_EQ(kvtest::lines(r.output),
            (std::vector<std::string>{"file in the folder", "from input",
                                      fs::canonical(dir.path()).string()}));
}

TEST(Run, KeepsOutputAndErrorApartAndGivesTheExitStatus) {
  const kvtest::ScratchDir dir("kv-run");
  const kvtest::RunResult r =
      kvtest::run({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, dir.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(r.error, "err\n");
}

TEST(Run, NamesTheSignalThatEndedTheProgram) {
  const kvtest::ScratchDir dir("kv-run");
  // $$ is the shell's own process number, so the program that was started is itself the one
  // killed, not a child of it.
  const kvtest::RunResult r =
      kvtest::run({"/bin/sh", "-c", "echo before; kill -SEGV $$"}, dir.path());
  // No exit took place, so status keeps the value -1, which no real exit status can equal.
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(r.output, "before\n");
}

TEST(Run, StandardInputIsEmptyWhenNoneIsGiven) {
  const kvtest::ScratchDir dir("kv-run");
  // cat ends only at the end of its input, so it would wait here if it had inherited an open
  // terminal.
  const kvtest::RunResult r = kvtest::run({"/bin/cat"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
}

TEST(Run, AProgramThatCannotStartIsStatus127WithTheReason) {
  const kvtest::ScratchDir dir("kv-run");
  const kvtest::RunResult missing = kvtest::run({dir / "no-such-program"}, dir.path());
  EXPECT_EQ(missing.status, 127);
  EXPECT_NE(missing.error.find("cannot start"), std::string::npos) << missing.error;
  // Not looked up on PATH: a bare name is a file in the folder.
  EXPECT_EQ(kvtest::run({"sh", "-c", "true"}, dir.path()).status, 127);
  // The program exists, so it is the missing folder alone that prevents the start.
  EXPECT_EQ(kvtest::run({"/bin/true"}, dir / "no-such-folder").status, 127);
  // An empty list is turned away before anything is spawned, with the same status as a failed
  // start.
  EXPECT_EQ(kvtest::run({}, dir.path()).status, 127);
}

TEST(Run, RunProgramStartsWithoutArguments) {
  const kvtest::ScratchDir dir("kv-run");
  // The script prints its number of arguments, so "0" proves that none were added.
  kvtest::writeFile(dir / "count.sh", "#!/bin/sh\necho $#\necho kept >&2\n");
  // The script is started directly by its path, which needs the execute permission.
  fs::permissions(dir / "count.sh", fs::perms::owner_all);
  const kvtest::RunResult r = kvtest::runProgram(dir / "count.sh", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "0\n");
  EXPECT_EQ(r.error, "kept\n");
}

TEST(FindOnPath, FindsAnExecutableAndNothingForAMissingName) {
  EXPECT_FALSE(kvtest::findOnPath("sh").empty());
  // Nothing found is an empty path and not an exception, which callers such as the Rscript lookup
  // test for.
  EXPECT_TRUE(kvtest::findOnPath("kv-no-such-program-anywhere").empty());
}

}  // namespace
