// The engine frame run as a real program: parameters, report, result file, marker, stop, failures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_frame.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace {

using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
namespace fs = std::filesystem;

const char* const kDataFile = "Sample data\r\n3 2\r\n1 2\r\n3 4\r\n5 6.5\r\n";

class EngineFrameTest : public ::testing::Test {
 protected:
  kvtest::ScratchDir dir;

  void parameters(const std::string& records, const std::string& name = "FRAMETST.KV$") {
    writeFile(dir / name, records);
  }
  kvtest::RunResult run() { return kvtest::runProgram(KV_FRAME_TEST_ENGINE, dir.path()); }
  bool marked() const { return fs::exists(dir.path() / "SUCCES.KV$"); }
  std::vector<std::string> file(const std::string& name) const { return lines(readFile(dir / name)); }
};

TEST_F(EngineFrameTest, NormalRunReplacesParametersByReportAndMarksSuccess) {
  writeFile(dir / "DATA.DAT", kDataFile);
  writeFile(dir / "SUMS.ORD", "a much longer old result file\nline 2\nline 3\nline 4\n");
  writeFile(dir / "SUCCES.KV$", "stale text");
  parameters("3 2 21 0 0\r\nDATA.DAT\r\nnothing\r\nSUMS.ORD\r\n0\r\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(marked());
  EXPECT_EQ(fs::file_size(dir.path() / "SUCCES.KV$"), 0u);

  const auto report = file("FRAMETST.KV$");
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(report[0], " FRAME TEST REPORT");  // the first block after the rewind, no parameter records
  EXPECT_EQ(report[2], " INPUT DATA READ FROM FILE DATA.DAT");
  EXPECT_EQ(readFile(dir / "FRAMETST.KV$").find("nothing"), std::string::npos);

  const auto console = lines(r.output);
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(console[0], "***  KAL-VOR PROGRAM FRAMETST - test frame  ***");
  EXPECT_EQ(console[2], "");
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  EXPECT_EQ(console.back(), " ");
  // Window-only lines never reach the report; report lines appear identically in the window.
  EXPECT_NE(r.output.find("+ progress shown in the window only"), std::string::npos);
  EXPECT_EQ(readFile(dir / "FRAMETST.KV$").find("progress"), std::string::npos);
  EXPECT_NE(r.output.find(report[2]), std::string::npos);

  // Result file: header of caption + 100-character title, then the sums; the old rest is gone.
  const auto sums = file("SUMS.ORD");
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0], " Sums from " + std::string("Sample data") + std::string(89, ' '));
  EXPECT_EQ(sums[1], " 9 12.5");
}

TEST_F(EngineFrameTest, ParameterFileInAnotherLetterCaseIsFound) {
  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 21 0 0\nDATA.DAT\nnothing\nsums.ord\n", "frametst.kv$");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(marked());
  EXPECT_FALSE(fs::exists(dir.path() / "FRAMETST.KV$"));
  EXPECT_EQ(file("frametst.kv$")[0], " FRAME TEST REPORT");
}

TEST_F(EngineFrameTest, TranspositionWorksOnScratchCopyAndDeletesIt) {
  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 21 1 0\nDATA.DAT\nnothing\nSUMS.ORD\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\n WARNING: ROWS OF DATA MATRIX WILL BE ORDINATED\n"), std::string::npos);
  // Rows of the input are now the columns: sums of the three input rows.
  EXPECT_EQ(file("SUMS.ORD")[1], " 3 7 11.5");
  EXPECT_FALSE(fs::exists(dir.path() / "NEWDATA.kv$"));
  EXPECT_EQ(readFile(dir / "DATA.DAT"), kDataFile);
}

TEST_F(EngineFrameTest, SemimatrixCodeSwitchesTranspositionOffAndCode50Becomes43) {
  writeFile(dir / "D.DIS", "Distances\n3\n0\n1 0\n2 3 0\n");
  parameters("0 3 0 1 0\nD.DIS\nnothing\nSUMS.ORD\n");
  auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(file("FRAMETST.KV$")[1], " CODE 0 TRANSPOSE 0");
  EXPECT_EQ(file("SUMS.ORD")[1], " 6");

  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 50 0 0\nDATA.DAT\nnothing\nSUMS.ORD\n");
  r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(file("FRAMETST.KV$")[1], " CODE 43 TRANSPOSE 0");
}

TEST_F(EngineFrameTest, MixedDataCodesReadTheFiveIntegerRecordBeforeTheNames) {
  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 41 0 0 extra values ignored\n2 1 0 0 2\nDATA.DAT\nnothing\nSUMS.ORD\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(file("FRAMETST.KV$")[2], " MIXED 2 2");
  EXPECT_EQ(file("FRAMETST.KV$")[3], " INPUT DATA READ FROM FILE DATA.DAT");
}

TEST_F(EngineFrameTest, LabelsAreCutToEightCharacters) {
  writeFile(dir / "DATA.DAT", kDataFile);
  writeFile(dir / "L.LAB", "2\r\nQuercus robur\r\nAcer\r\nextra\r\n");
  parameters("3 2 21 0 1\nDATA.DAT\nL.LAB\nSUMS.ORD\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" LABEL [Quercus ]\n LABEL [Acer    ]\n"), std::string::npos);
}

struct FailureCase {
  const char* name;
  const char* data;             // contents of DATA.DAT, nullptr for no file at all
  const char* messageContains;  // in the console, before the STOP line
};

const FailureCase kFailures[] = {
    {"MalformedNumber", "Sample\n3 2\n1 2\n3 four\n5 6\n", "DATA.DAT, record 4: expected a number, found 'four'"},
    {"ShortFile", "Sample\n3 2\n1 2\n3 4\n", "DATA.DAT, record 5: end of file after 0 of 2 values"},
    {"MissingFile", nullptr, "DATA.DAT, record 1: end of file"},
    {"TooFewLabels", "Sample\n3 2\n1 2\n3 4\n5 6\n", "L.LAB, record 3: end of file"},
};

class EngineFailureTest : public EngineFrameTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EngineFailureTest, StopsWithMessageNoMarkerAndNonZeroStatus) {
  if (GetParam().data != nullptr) writeFile(dir / "DATA.DAT", GetParam().data);
  writeFile(dir / "L.LAB", "2\nonly one\n");
  const bool labels = std::string(GetParam().name) == "TooFewLabels";
  parameters(std::string("3 2 21 0 ") + (labels ? "1" : "0") + "\nDATA.DAT\nL.LAB\nSUMS.ORD\n");
  const auto r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(marked());
  const auto console = lines(r.output);
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  EXPECT_EQ(console.back(), " ");
  EXPECT_NE(console[console.size() - 3].find(GetParam().messageContains), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "DATA.DAT"));  // a missing input is created empty
}

INSTANTIATE_TEST_SUITE_P(Failures, EngineFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFrameTest, MissingParameterFileFailsWithoutMarker) {
  const auto r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(marked());
  EXPECT_NE(r.output.find("parameter file 'FRAMETST.KV$' does not exist"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / "FRAMETST.KV$"));  // not created
}

TEST_F(EngineFrameTest, EngineStopMessageEndsRunWithoutMarker) {
  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 99 0 0\nDATA.DAT\nnothing\nSUMS.ORD\n");
  const auto r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(marked());
  const auto console = lines(r.output);
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console[console.size() - 3], " REQUEST OUTSIDE THE LIMITS. ANALYSIS TERMINATED");
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  EXPECT_EQ(console.back(), " ");
}

TEST_F(EngineFrameTest, FailureAfterTheMarkerTakesTheMarkerAway) {
  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 98 0 0\nDATA.DAT\nnothing\nSUMS.ORD\n");
  const auto r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(marked());
  EXPECT_NE(r.output.find("a file name is empty\n STOP \n \n"), std::string::npos) << r.output;
}

// Regression: a name longer than 100 characters used to be cut, opening another file.
TEST_F(EngineFrameTest, LongFileNamesAreReadWhole) {
  const std::string folder = std::string(70, 'd');
  fs::create_directory(dir.path() / folder);
  const std::string data = folder + "/" + std::string(50, 'x') + ".dat";
  writeFile(dir / data, kDataFile);
  parameters("3 2 21 0 0\n" + data + "\nnothing\n" + folder + "/" + std::string(60, 'r') + ".ord\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(lines(readFile(dir / (folder + "/" + std::string(60, 'r') + ".ord")))[1], " 9 12.5");
}

// A killed run leaves its report file beside the parameter file; the next run removes such files
// of its own parameter file whose process has ended, and nothing else.
TEST_F(EngineFrameTest, StaleReportFilesOfEndedRunsAreRemoved) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string stale = "FRAMETST.KV$.report-" + std::to_string(ended);
  const std::string running = "FRAMETST.KV$.report-" + std::to_string(::getpid());
  for (const std::string& name : {stale, running, std::string("OTHER.KV$.report-") + std::to_string(ended),
                                  std::string("FRAMETST.KV$.report-keep")}) {
    writeFile(dir / name, "partial report");
  }
  writeFile(dir / "DATA.DAT", kDataFile);
  parameters("3 2 21 0 0\r\nDATA.DAT\r\nnothing\r\nSUMS.ORD\r\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / stale));
  EXPECT_TRUE(fs::exists(dir.path() / running));
  EXPECT_TRUE(fs::exists(dir.path() / ("OTHER.KV$.report-" + std::to_string(ended))));
  EXPECT_TRUE(fs::exists(dir.path() / "FRAMETST.KV$.report-keep"));
  EXPECT_EQ(file("FRAMETST.KV$")[0], " FRAME TEST REPORT");
}

// Regression: an input named like a killed run's report was taken for one and deleted, and the
// run then said the data file did not exist. The sweep passes over a file the parameters name.
TEST_F(EngineFrameTest, StaleReportSweepKeepsAFileTheParametersName) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string input = "FRAMETST.KV$.report-" + std::to_string(ended);
  writeFile(dir / input, kDataFile);
  parameters("3 2 21 0 0\r\n" + input + "\r\nnothing\r\nSUMS.ORD\r\n");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readFile(dir / input), kDataFile);
  EXPECT_EQ(file("SUMS.ORD")[1], " 9 12.5");
}

// A parameter file reached through a link stays a link: the report replaces the file it points to.
TEST_F(EngineFrameTest, ReportReplacesTheFileALinkedParameterFilePointsTo) {
  writeFile(dir / "DATA.DAT", kDataFile);
  fs::create_directory(dir.path() / "kept");
  writeFile(dir / "kept/params.txt", "3 2 21 0 0\r\nDATA.DAT\r\nnothing\r\nSUMS.ORD\r\n");
  fs::create_symlink("kept/params.txt", dir.path() / "FRAMETST.KV$");
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "FRAMETST.KV$"));
  EXPECT_EQ(file("kept/params.txt")[0], " FRAME TEST REPORT");
}

// ---- what the report leaves, by where the run ends (the frame in this process) ----

// The parameter file as written, the record the body reads, and what the run must leave in its place.
constexpr const char* kInProcessParameters = "3 2 21\r\nDATA.DAT\r\n";

struct ReportEnd {
  const char* name;
  void (*body)(kv::EngineFrame& f);
  int status;
  std::vector<std::string> parameterFile;  // its lines after the run
  std::vector<std::string> window = {};    // lines the window ends with, when given
  friend void PrintTo(const ReportEnd& r, std::ostream* os) { *os << r.name; }
};

const ReportEnd kReportEnds[] = {
    // A stop between the start of the report and its first line (a transposed copy that the disk
    // could not hold): the parameters stay, for the next run and for the reader of the reason.
    {"StopBeforeTheFirstLineKeepsTheParameters",
     [](kv::EngineFrame& f) {
       f.startReport();
       throw kv::EngineError("NEWDATA.kv$, record 3: cannot write: No space left on device");
     },
     1, {"3 2 21", "DATA.DAT"}},
    // A report that replaces the parameter file says why the run ended there, as the window does.
    {"StopAfterTheHeadEndsTheReportWithTheReason",
     [](kv::EngineFrame& f) {
       f.startReport();
       f.report().writeRecord(" HEAD");
       throw kv::EngineError("data.dat, record 4: end of file");
     },
     1, {" HEAD", "", "data.dat, record 4: end of file"}},
    {"ReasonOfManyLinesEndsTheReportLineByLine",
     [](kv::EngineFrame& f) {
       f.startReport();
       f.both().writeRecord(" HEAD");
       throw kv::EngineError("first line\nsecond line with a \x01 byte");
     },
     1, {" HEAD", "", "first line", "second line with a \\x01 byte"}},
    {"FailureAfterTheMarkerEndsThePlacedReport",
     [](kv::EngineFrame& f) {
       f.startReport();
       f.report().writeRecord(" HEAD");
       f.writeSuccessMarker();
       throw kv::EngineError("LAST.DAT: cannot write");
     },
     1, {" HEAD", "", "LAST.DAT: cannot write"}},
    // A stop whose reason is the engine's own block: the block ends the report and the window,
    // and the boundary adds nothing.
    {"ReportedStopAddsNothing",
     [](kv::EngineFrame& f) {
       f.startReport();
       f.report().writeRecord(" HEAD");
       f.stopWithBlock([](kv::RecordSink& out) { out.writeRecord(" ANALYSIS TERMINATED"); });
     },
     1, {" HEAD", " ANALYSIS TERMINATED"}, {" ANALYSIS TERMINATED", " STOP "}},
    // Regression: a stop with an empty message left the report without its reason.
    {"StopWithoutAReasonIsAnInternalFault",
     [](kv::EngineFrame& f) {
       f.startReport();
       f.both().writeRecord(" HEAD");
       throw kv::EngineError("");
     },
     1, {" HEAD", "", "internal fault: the run stopped without saying why"},
     {" HEAD", "internal fault: the run stopped without saying why", " STOP "}},
    // Warnings given before the report and during it close the report of a normal end.
    {"DataWarningsCloseTheReport",
     [](kv::EngineFrame& f) {
       f.dataWarnings().writeRecord(" WARNING: BEFORE");
       f.startReport();
       f.report().writeRecord(" HEAD");
       f.dataWarnings().writeRecord(" WARNING: DURING");
       f.report().writeRecord(" RESULT");
       f.writeSuccessMarker();
     },
     0, {" HEAD", " RESULT", "", " WARNING: BEFORE", " WARNING: DURING"}},
    // A stopped run ends its report with its own last block.
    {"DataWarningsStayOutOfAStoppedReport",
     [](kv::EngineFrame& f) {
       f.startReport();
       f.report().writeRecord(" HEAD");
       f.dataWarnings().writeRecord(" WARNING: DURING");
       f.stopWithBlock([](kv::RecordSink& out) { out.writeRecord(" STOPPED"); });
     },
     1, {" HEAD", " STOPPED"}},
};

class ReportEndTest : public ::testing::TestWithParam<ReportEnd> {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(previous_); }
  kvtest::ScratchDir dir_{"kv-report-end"};

 private:
  fs::path previous_;
};

TEST_P(ReportEndTest, LeavesTheParameterFileOrAReportThatHoldsSomething) {
  const ReportEnd& c = GetParam();
  writeFile(dir_ / "FRAMETST.KV$", kInProcessParameters);
  kv::StringSink console;
  const int status = kv::runEngine(
      "FRAMETST.KV$", kv::kParameterChannel,
      [&](kv::EngineFrame& f) {
        kv::Channel& p = f.openParameters();
        p.readRecord();
        f.readFileName();
        c.body(f);
      },
      &console);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(lines(readFile(dir_ / "FRAMETST.KV$")), c.parameterFile);
  EXPECT_EQ(fs::exists(dir_.path() / "SUCCES.KV$"), c.status == 0);
  for (const auto& e : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(e.path().filename().string().find(".report-"), std::string::npos) << e.path();
  }
  if (!c.window.empty()) {
    ASSERT_GE(console.records.size(), c.window.size() + 1);
    EXPECT_EQ(std::vector<std::string>(console.records.end() - c.window.size() - 1, console.records.end() - 1), c.window);
  }
  // Every warning is shown in the window when it is given.
  for (const std::string& line : c.parameterFile) {
    if (line.starts_with(" WARNING")) {
      EXPECT_NE(std::count(console.records.begin(), console.records.end(), line), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, ReportEndTest, ::testing::ValuesIn(kReportEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// A stopped run takes away the results and work files it created and left empty, and nothing
// else: not a result it wrote, not a file that was there before (even empty), not a result it
// never created.
TEST(EngineFrameResults, AStopRemovesTheEmptyResultsItCreated) {
  kvtest::ScratchDir dir("kv-new-results");
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  writeFile(dir / "FRAMETST.KV$", kInProcessParameters);
  writeFile(dir / "old.res", "");
  kv::StringSink console;
  const int status = kv::runEngine(
      "FRAMETST.KV$", kv::kParameterChannel,
      [](kv::EngineFrame& f) {
        f.openParameters();
        for (const char* name : {"empty.res", "written.res", "old.res", "never.res"}) f.declareOutput("result", name);
        f.startReport();
        f.report().writeRecord(" HEAD");
        f.open(4, "empty.res");
        f.open(5, "written.res").writeRecord(" 1 2");
        f.open(7, "old.res");
        f.open(3, "SCRATCH.TM$");  // a work file, never declared
        throw kv::EngineError("data.dat, record 4: end of file");
      },
      &console);
  const bool emptyGone = !fs::exists("empty.res") && !fs::exists("SCRATCH.TM$");
  const bool writtenKept = fs::exists("written.res");
  const bool oldKept = fs::exists("old.res");
  const bool neverAbsent = !fs::exists("never.res");
  fs::current_path(previous);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(emptyGone);
  EXPECT_TRUE(writtenKept);
  EXPECT_TRUE(oldKept);
  EXPECT_TRUE(neverAbsent);
}

// Regression: HASKORIN stopped in its eigen-analysis left its T.TMP of 100 bytes. A stopped run
// removes the scratch files of its engine ("writes and deletes") that it created, whatever they
// hold; one that was there before the run, or a run that ends normally, leaves the file.
TEST(EngineFrameResults, AStopRemovesTheScratchFilesItCreated) {
  const struct {
    const char* name;
    bool before;
    bool stops;
    bool kept;
  } cases[] = {{"Created", false, true, false},
               {"ThereBefore", true, true, true},
               {"NormalEnd", false, false, true}};
  for (const auto& c : cases) {
    kvtest::ScratchDir dir("kv-scratch-files");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    writeFile(dir / "HASKORIN.KV$", kInProcessParameters);
    if (c.before) writeFile(dir / "T.TMP", "an earlier run's objects\r\n");
    kv::StringSink console;
    const int status = kv::runEngine(
        "HASKORIN.KV$", kv::kParameterChannel,
        [&c](kv::EngineFrame& f) {
          f.openParameters();
          f.startReport();
          f.report().writeRecord(" HEAD");
          f.open(kv::kEngineScratchChannel, "T.TMP").writeRecord(std::string(98, '1'));
          if (c.stops) throw kv::EngineError("eigenanalysis failed");
          f.writeSuccessMarker();
        },
        &console);
    const bool kept = fs::exists("T.TMP");
    fs::current_path(previous);
    EXPECT_EQ(status, c.stops ? 1 : 0) << c.name;
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

// A run that ends normally keeps every result, empty or not.
TEST(EngineFrameResults, ANormalEndKeepsAnEmptyResult) {
  kvtest::ScratchDir dir("kv-new-results");
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  writeFile(dir / "FRAMETST.KV$", kInProcessParameters);
  kv::StringSink console;
  const int status = kv::runEngine(
      "FRAMETST.KV$", kv::kParameterChannel,
      [](kv::EngineFrame& f) {
        f.openParameters();
        f.declareOutput("result", "empty.res");
        f.startReport();
        f.report().writeRecord(" HEAD");
        f.open(4, "empty.res");
        f.close(4);
        f.writeSuccessMarker();
      },
      &console);
  const bool kept = fs::exists("empty.res");
  fs::current_path(previous);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kept);
}

// Two files on one channel number would close the first behind its user's back.
TEST(EngineFrameDeathTest, OpeningANumberStillOpenForAnotherFileIsAProgrammingFault) {
  kvtest::ScratchDir dir;
  kv::StringSink console;
  kv::EngineFrame frame("NONE.KV$", kv::kParameterChannel, &console);
  frame.open(kv::kMatrixFileChannel, dir / "first.txt");
  frame.open(kv::kMatrixFileChannel, dir / "first.txt");  // its own file again
  EXPECT_DEBUG_DEATH(frame.open(kv::kMatrixFileChannel, dir / "second.txt"), "");
}

}  // namespace
