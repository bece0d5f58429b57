// WENDULOT runs on hostile parameter and data files: none loses a user's file, each says why it stops.
//
// One row a fault: the files a user has, the run, and what it must leave: the exit status, the
// success marker (every row starts with a stale one from an earlier run), a console text, and the
// checksum of every file that was there before (the parameter file too, when the run stops before
// its report starts).
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_WENDULOT_PROGRAM;
constexpr const char* kParameterFile = "WENDULOT.KV$";
constexpr const char* kReportPrefix = "WENDULOT.KV$.report-";

// 3 variables on 5 objects, and a semimatrix of 5 objects.
const std::string kData =
    "Five objects\r\n"
    "         3         5\r\n"
    "  1.0  2.0  4.0  7.0  3.0\r\n"
    "  0.0  1.5  1.0  5.0  2.0\r\n"
    "  2.0  2.0  0.5  1.0  6.0\r\n";
const std::string kSemimatrix = "Distances\r\n 5\r\n 0\r\n 1 0\r\n 2 1 0\r\n 3 2 1 0\r\n 4 3 2 1 0\r\n";
const std::string kLabels = "5\r\nAlder\r\nBirch\r\nCedar\r\nDogwood\r\nElm\r\n";

// ---- the parameter file as the front-end writes it ----

struct Record2 {
  int nrow = 3, ncol = 5, transpose = 0, standardization = 0, matrix = 0, labels = 0, axes = 2;
  int coordinates = 2, printout = 0;
};

struct Launch {
  int code = 35;
  Record2 r{};
  const char* mixed = nullptr;  // record 3 of codes 41 and 42
  const char* data = "data.dat";
  const char* score = "scores.ord";
  const char* labels = "nothing";
  const char* matrix = "nothing";
};

std::string parameterFile(const Launch& l) {
  char line[160];
  std::snprintf(line, sizeof line, "%4d\r\n%10d%10d%3d%5d%3d%3d %5d  2.0E+0000%5d%3d\r\n", l.code, l.r.nrow, l.r.ncol,
                l.r.transpose, l.r.standardization, l.r.matrix, l.r.labels, l.r.axes, l.r.coordinates, l.r.printout);
  std::string s = line;
  if (l.mixed != nullptr) s += std::string(l.mixed) + "\r\n";
  for (const char* name : {l.data, l.score, l.labels, l.matrix}) s += std::string(name) + "\r\n";
  return s + "0\r\n";
}

std::string utf16le(const std::string& ascii) {
  std::string s = "\xFF\xFE";
  for (char c : ascii) {
    s.push_back(c);
    s.push_back('\0');
  }
  return s;
}

// ---- the cases ----

struct File {
  std::string name;
  std::string contents;
};

struct RunLimits {
  long fileSize = 0;             // RLIMIT_FSIZE in bytes (0: none)
  bool ignoreFileSize = false;   // a write beyond it fails (as on a full disk) instead of killing
  bool unprivileged = false;     // permissions hold even for root
};

struct Expect {
  int status = 1;                // exit status, or minus the signal that killed the run
  bool marked = false;
  const char* message = "";      // a text the console shows
  bool parametersKept = true;    // WENDULOT.KV$ byte for byte as it was
  std::vector<std::string> absent = {};  // names that must not exist afterwards
  bool reportLeft = false;       // a killed run leaves its report file; the next run removes it
  const char* pattern = "";      // a console line matches this regular expression
  bool reportStarted = false;    // the report had begun, though the parameter file is kept
};

struct Fault {
  const char* name;
  Launch launch;
  std::vector<File> files;  // besides data.dat
  void (*prepare)(const fs::path& dir);
  RunLimits limits;
  Expect expect;
  friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
};

void noSetup(const fs::path&) {}

const Fault kFaults[] = {
    // A result named like an input, a work file of the suite or another result: nothing is written.
    {"ScoreFileIsTheDataFile", {.score = "data.dat"}, {}, noSetup, {},
     {.message = "score file 'data.dat' is the same file as the data file 'data.dat': give the score file another name"}},
    {"MatrixFileIsTheDataFile", {.r = {.matrix = 2}, .matrix = "data.dat"}, {}, noSetup, {},
     {.message = "matrix file 'data.dat' is the same file as the data file 'data.dat'"}},
    {"ScoreFileIsTheLabelFile", {.r = {.labels = 2}, .score = "sites.lab", .labels = "sites.lab"},
     {{"sites.lab", kLabels}}, noSetup, {},
     {.message = "score file 'sites.lab' is the same file as the label file 'sites.lab'"}},
    {"MatrixFileIsTheLabelFile", {.r = {.matrix = 1, .labels = 2}, .labels = "sites.lab", .matrix = "sites.lab"},
     {{"sites.lab", kLabels}}, noSetup, {},
     {.message = "matrix file 'sites.lab' is the same file as the label file 'sites.lab'"}},
    {"ScoreFileIsTheSemimatrixRead", {.code = 0, .r = {.nrow = 0}, .data = "d.dis", .score = "d.dis"},
     {{"d.dis", kSemimatrix}}, noSetup, {},
     {.message = "score file 'd.dis' is the same file as the semimatrix file 'd.dis'"}},
    {"ScoreFileIsTheDataFileInOtherLetterCase", {.score = "DATA.DAT"}, {}, noSetup, {},
     {.message = "score file 'DATA.DAT' is the same file as the data file 'data.dat'"}},
    {"ScoreFileIsALinkToTheDataFile", {.score = "link.ord"}, {},
     [](const fs::path& dir) { fs::create_symlink("data.dat", dir / "link.ord"); }, {},
     {.message = "score file 'link.ord' is the same file as the data file 'data.dat'"}},
    {"ScoreFileIsTheParameterFile", {.score = "wendulot.kv$"}, {}, noSetup, {},
     {.message = "score file 'wendulot.kv$' is the same file as the parameter file 'WENDULOT.KV$'"}},
    {"ScoreFileIsTheMarker", {.score = "SUCCES.KV$"}, {}, noSetup, {},
     {.message = "score file 'SUCCES.KV$' is the same file as the success marker 'SUCCES.KV$', a work file of the suite"}},
    {"MatrixFileIsTheEigenvalueFile", {.r = {.matrix = 2}, .matrix = "eigenv.kv$"}, {}, noSetup, {},
     {.message = "matrix file 'eigenv.kv$' is the same file as the eigenvalue file 'EIGENV.KV$', a work file of the suite",
      .absent = {"eigenv.kv$", "EIGENV.KV$"}}},
    {"MatrixFileIsTheScoreFile", {.r = {.matrix = 2}, .score = "out.ord", .matrix = "out.ord"}, {}, noSetup, {},
     {.message = "matrix file 'out.ord' is the same file as the score file 'out.ord'", .absent = {"out.ord"}}},

    // An interrupted run keeps the parameter file; the next run removes the report file it left.
    {"KilledWhileWritingTheReport", {}, {}, noSetup, {.fileSize = 1024},
     {.status = -SIGXFSZ, .reportLeft = true}},
    {"DiskFullWhileWritingTheReport", {}, {}, noSetup, {.fileSize = 1024, .ignoreFileSize = true},
     {.message = "WENDULOT.KV$ is kept as it was: the report could not be written whole", .reportStarted = true}},

    // A stale marker does not survive a failing run (every row starts with one).
    {"FailureAfterTheReportStarted", {},
     {{"data.dat", "Five objects\r\n 3 5\r\n 1 2 4 7 3\r\n 0 1.5 x 5 2\r\n 2 2 0.5 1 6\r\n"}}, noSetup, {},
     {.message = "data.dat, record 4: expected a number, found 'x'", .parametersKept = false}},

    // 1,000,000 objects from a 2 MB file: terabytes of arrays.
    {"MoreMemoryThanTheMachineHas", {.r = {.nrow = 1, .ncol = 1000000}, .data = "big.dat"}, {},
     [](const fs::path& dir) {
       std::string big = "One variable on a million objects\r\n 1 1000000\r\n";
       for (int i = 0; i < 1000000; ++i) big += i % 2 == 0 ? " 1" : " 2";
       kvtest::writeFile((dir / "big.dat").string(), big + "\r\n");
     },
     {}, {.pattern = "not enough memory for the principal coordinates of 1000000 objects: "
                     "[0-9.]+ TB needed, [0-9.]+ (KB|MB|GB|TB) available"}},

    // Results that cannot be written: the first reason, before anything is written.
    {"ScoreFileInAFolderThatMayNotBeWritten", {.score = "locked/scores.ord"}, {},
     [](const fs::path& dir) {
       fs::create_directory(dir / "locked");
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
     },
     {.unprivileged = true},
     {.message = "score file 'locked/scores.ord' cannot be created: Permission denied"}},
    {"ScoreFileReadOnly", {.score = "kept.ord"}, {{"kept.ord", "a result the user keeps\r\n"}},
     [](const fs::path& dir) { fs::permissions(dir / "kept.ord", fs::perms::owner_read); },
     {.unprivileged = true}, {.message = "score file 'kept.ord' cannot be written: Permission denied"}},

    // A missing input is said to be missing and is not created.
    {"MissingDataFile", {.data = "absent.dat"}, {}, noSetup, {},
     {.message = "data file 'absent.dat' does not exist", .absent = {"absent.dat"}}},
    {"MissingDataFileNamedWithALeadingBlank", {.data = " data.dat"}, {}, noSetup, {},
     {.message = "data file ' data.dat' does not exist (the name begins with a blank)", .absent = {" data.dat"}}},
    {"MissingLabelFile", {.r = {.labels = 2}, .labels = "absent.lab"}, {}, noSetup, {},
     {.message = "label file 'absent.lab' does not exist", .absent = {"absent.lab"}}},
    {"MissingParameterFile", {}, {}, [](const fs::path& dir) { fs::remove(dir / kParameterFile); }, {},
     {.message = "parameter file 'WENDULOT.KV$' does not exist", .absent = {kParameterFile}}},
    // A parameter file the report could not replace stops the run before anything is written,
    // and the message names no record.
    {"ReadOnlyParameterFile", {}, {},
     [](const fs::path& dir) { fs::permissions(dir / kParameterFile, fs::perms::owner_read); },
     {.unprivileged = true},
     {.message = "WENDULOT.KV$: the report cannot replace it: Permission denied", .absent = {"scores.ord"}}},
    {"ParameterFileWithLinesEndingInCrAlone", {}, {},
     [](const fs::path& dir) {
       std::string p = kvtest::readFile((dir / kParameterFile).string());
       p.erase(std::remove(p.begin(), p.end(), '\n'), p.end());
       kvtest::writeFile((dir / kParameterFile).string(), p);
     },
     {},
     {.message = "WENDULOT.KV$, record 2: end of file after 0 of 10 values (its lines end in CR alone, which is "
                 "read as one line: save it with LF or CR LF line ends)"}},

    // Rows misread under the free-format rules run to the end with one warning.
    {"DecimalComma", {},
     {{"data.dat", "Five objects\r\n 3 5\r\n 1 2 6,5 7 3\r\n 0 1.5 1 5 2\r\n 2 2 0.5 1 6\r\n"}}, noSetup, {},
     {.status = 0, .marked = true, .message = " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: RECORD 3 OF 'data.dat'",
      .parametersKept = false}},
    {"DecimalCommasInTwoRows", {},
     {{"data.dat", "Five objects\r\n 3 5\r\n 1 2 4 7 3\r\n 0 1,5 1 5 2\r\n 2 2 0,5 1 6\r\n"}}, noSetup, {},
     {.status = 0, .marked = true,
      .message = " WARNING: 2 DATA ROWS DO NOT END AT A LINE END, THE FIRST IN RECORD 4 OF 'data.dat'",
      .parametersKept = false}},
    {"LineWithOneValueTooMany", {},
     {{"data.dat", "Five objects\r\n 3 5\r\n 1 2 4 7 3\r\n 0 1.5 1 5 2 8\r\n 2 2 0.5 1 6\r\n"}}, noSetup, {},
     {.status = 0, .marked = true, .message = " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: RECORD 4 OF 'data.dat'",
      .parametersKept = false}},
    {"LineOneValueShort", {},
     {{"data.dat", "Five objects\r\n 3 5\r\n 1 2 4 7\r\n 0 1.5 1 5 2\r\n 2 2 0.5 1 6\r\n 9 9 9 9 9\r\n"}}, noSetup, {},
     {.status = 0, .marked = true, .message = " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: RECORD 4 OF 'data.dat'",
      .parametersKept = false}},
    {"TransposedRowsNameTheDataFile", {.r = {.nrow = 5, .ncol = 3, .transpose = 1}},
     {{"data.dat", "Three objects\r\n 5 3\r\n 1 2 4\r\n 0 1,5 1\r\n 2 2 0\r\n 7 3 1\r\n 5 2 6\r\n"}}, noSetup, {},
     {.status = 0, .marked = true, .message = " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: RECORD 4 OF 'data.dat'",
      .parametersKept = false, .absent = {"NEWDATA.kv$"}}},
    {"CountsLineDisagrees", {},
     {{"data.dat", "Five objects\r\n 3 6\r\n 1 2 4 7 3\r\n 0 1.5 1 5 2\r\n 2 2 0.5 1 6\r\n"}}, noSetup, {},
     {.status = 0, .marked = true,
      .message = " WARNING: COUNTS LINE OF 'data.dat' (3 ROWS, 6 COLUMNS) DISAGREES WITH WENDULOT.KV$ "
                 "(3 ROWS, 5 COLUMNS); THOSE OF WENDULOT.KV$ ARE USED",
      .parametersKept = false}},

    // Parameters outside what the engine defines stop the run before its report.
    {"TranspositionFlag5", {.r = {.transpose = 5}}, {}, noSetup, {},
     {.message = "WENDULOT.KV$, record 2: transposition flag 5 is not defined (defined: 0 and 1)"}},
    {"CoordinatesFlag9", {.r = {.coordinates = 9}}, {}, noSetup, {},
     {.message = "WENDULOT.KV$, record 2: coordinates flag 9 is not defined (defined: 0 to 2)"}},
    {"PrintoutFlag9", {.r = {.printout = 9}}, {}, noSetup, {},
     {.message = "WENDULOT.KV$, record 2: printout flag 9 is not defined (defined: 0 to 2)"}},
    {"NoAxes", {.r = {.axes = 0}}, {}, noSetup, {},
     {.message = "WENDULOT.KV$, record 2: number of axes requested 0 must be at least 1"}},
    {"NegativeObjectCountWithLabels", {.r = {.ncol = -5, .labels = 2}, .labels = "sites.lab"},
     {{"sites.lab", kLabels}}, noSetup, {},
     {.message = "WENDULOT.KV$, record 2: number of objects (columns) -5 must be at least 1"}},
    {"DoubleZeroFlag7", {.code = 41, .mixed = "    1    0    0    0  7"}, {}, noSetup, {},
     {.message = "WENDULOT.KV$, record 3: double-zero flag 7 is not defined (defined: 0 to 2)"}},
    {"MixedCharactersBeyondTheVariables", {.code = 42, .mixed = "    2    1    1    0  0"}, {}, noSetup, {},
     {.message = "WENDULOT.KV$, record 3: the 4 binary, multistate and ordinal characters exceed the 3 variables"}},

    // Encodings: a byte-order mark is skipped, UTF-16 is named, control bytes are escaped.
    {"ByteOrderMarks", {.r = {.labels = 2}, .labels = "sites.lab"},
     {{"data.dat", "\xEF\xBB\xBF" + kData}, {"sites.lab", "\xEF\xBB\xBF" + kLabels}},
     [](const fs::path& dir) {
       const std::string p = kvtest::readFile((dir / kParameterFile).string());
       kvtest::writeFile((dir / kParameterFile).string(), "\xEF\xBB\xBF" + p);
     },
     {}, {.status = 0, .marked = true, .message = "    1 Alder   ", .parametersKept = false}},
    {"Utf16ParameterFile", {}, {},
     [](const fs::path& dir) {
       const std::string p = kvtest::readFile((dir / kParameterFile).string());
       kvtest::writeFile((dir / kParameterFile).string(), utf16le(p));
     },
     {}, {.message = "WENDULOT.KV$: the file is written in UTF-16; save it as plain text (UTF-8) and run again"}},
    {"Utf16LabelFile", {.r = {.labels = 2}, .labels = "sites.lab"}, {{"sites.lab", utf16le(kLabels)}}, noSetup, {},
     {.message = "sites.lab: the file is written in UTF-16"}},
    {"ControlBytesInAValue", {},
     {{"data.dat", "Five objects\r\n 3 5\r\n 1 2 4 7 3\r\n 0 1.5 1\x01\x1b[2J 5 2\r\n 2 2 0.5 1 6\r\n"}}, noSetup, {},
     {.message = "data.dat, record 4: expected a number, found '1\\x01\\x1B[2J'", .parametersKept = false}},
};

// ---- running the program ----

struct ProgramRun {
  int status = 0;  // exit status, or minus the signal that ended it
  std::string console;
};

constexpr int kCannotDropPrivilege = 125;

// Runs WENDULOT in `dir` with standard output on a pipe, under `limits`.
ProgramRun runWendulot(const fs::path& dir, const RunLimits& limits) {
  int out[2];
  if (::pipe(out) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::dup2(out[1], 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (limits.fileSize > 0) {
      const struct rlimit size {static_cast<rlim_t>(limits.fileSize), static_cast<rlim_t>(limits.fileSize)};
      ::setrlimit(RLIMIT_FSIZE, &size);
    }
    if (limits.ignoreFileSize) std::signal(SIGXFSZ, SIG_IGN);
    if (limits.unprivileged && ::geteuid() == 0) {
      // Root passes every permission check; without these the program meets them as a user does.
      for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) ::_exit(kCannotDropPrivilege);
      }
    }
    ::execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ProgramRun r;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) r.console.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -1;
  return r;
}

// Every regular file under `dir` (links not followed) by its path relative to `dir`.
std::map<std::string, std::uint64_t> checksums(const fs::path& dir) {
  std::map<std::string, std::uint64_t> sums;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file() && !e.is_symlink()) {
      sums[fs::relative(e.path(), dir).string()] = kvtest::fileChecksum(e.path());
    }
  }
  return sums;
}

std::vector<std::string> reportFilesLeft(const fs::path& dir) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kReportPrefix, 0) == 0) left.push_back(name);
  }
  return left;
}

class WendulotFault : public ::testing::TestWithParam<Fault> {};

TEST_P(WendulotFault, LosesNoFileAndSaysWhy) {
  const Fault& f = GetParam();
  const Expect& x = f.expect;
  kvtest::ScratchDir scratch;
  const fs::path dir = scratch.path();
  kvtest::writeFile((dir / "data.dat").string(), kData);
  for (const File& file : f.files) kvtest::writeFile((dir / file.name).string(), file.contents);
  kvtest::writeFile((dir / kParameterFile).string(), parameterFile(f.launch));
  f.prepare(dir);
  kvtest::writeFile((dir / "SUCCES.KV$").string(), "left by an earlier run");
  const std::map<std::string, std::uint64_t> before = checksums(dir);

  const ProgramRun r = runWendulot(dir, f.limits);
  if (r.status == kCannotDropPrivilege) GTEST_SKIP() << "root here keeps its file permissions";

  EXPECT_EQ(r.status, x.status) << r.console;
  // A run that stops before its report leaves the folder as it was: a file called like the marker
  // that holds something stays (regression: it was deleted). A report takes it away.
  if (x.parametersKept && !x.marked && !x.reportLeft && !x.reportStarted && r.status >= 0) {
    EXPECT_EQ(kvtest::readFile(dir / "SUCCES.KV$"), "left by an earlier run");
  } else {
    EXPECT_EQ(fs::exists(dir / "SUCCES.KV$"), x.marked);
  }
  if (x.marked) {
    EXPECT_EQ(fs::file_size(dir / "SUCCES.KV$"), 0u);
  }
  if (*x.message != '\0') {
    EXPECT_NE(r.console.find(x.message), std::string::npos) << r.console;
  }
  const std::vector<std::string> console = kvtest::lines(r.console);
  if (*x.pattern != '\0') {
    const std::regex pattern(x.pattern);
    EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                            [&](const std::string& line) { return std::regex_match(line, pattern); }))
        << r.console;
  }
  if (r.status >= 0) {
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[console.size() - 2], " STOP ");
    EXPECT_EQ(console.back(), " ");
  }
  // The console shows no raw control byte, whatever the files held.
  EXPECT_EQ(std::count_if(r.console.begin(), r.console.end(),
                          [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F; }),
            0);

  const std::map<std::string, std::uint64_t> after = checksums(dir);
  for (const auto& [name, sum] : before) {
    if (name == "SUCCES.KV$" || (name == kParameterFile && !x.parametersKept)) continue;
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name << " is gone";
    EXPECT_EQ(it->second, sum) << name << " was changed";
  }
  if (!x.parametersKept) {
    EXPECT_NE(after.at(kParameterFile), before.at(kParameterFile)) << "no report";
  }
  for (const std::string& name : x.absent) EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;

  const std::vector<std::string> left = reportFilesLeft(dir);
  if (!x.reportLeft) {
    EXPECT_TRUE(left.empty()) << left.front();
    return;
  }
  // The next run, unhindered, completes and removes the report file the killed one left.
  ASSERT_EQ(left.size(), 1u);
  const ProgramRun again = runWendulot(dir, {});
  EXPECT_EQ(again.status, 0) << again.console;
  EXPECT_TRUE(fs::exists(dir / "SUCCES.KV$"));
  EXPECT_TRUE(reportFilesLeft(dir).empty());
  EXPECT_EQ(kvtest::lines(kvtest::readFile((dir / kParameterFile).string())).at(4),
            " PRINCIPAL CO-ORDINATES ANALYSIS PERFORMED BY PROGRAM WENDULOT");
}

INSTANTIATE_TEST_SUITE_P(Runs, WendulotFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
