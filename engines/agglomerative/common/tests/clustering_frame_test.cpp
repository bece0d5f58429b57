// The clustering run frame as a program: parameters, input, saved semimatrix, report, dendrogram
// and sequence files, marker, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "agglomeration_report.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
namespace fs = std::filesystem;

// Four objects (columns) in the plane: (0,0), (3,0), (0,4), (10,10).
const char* const kPoints = "Four points\r\n2 4\r\n0 3 0 10\r\n0 0 4 10\r\n";
// The same as a semimatrix file (distances to three decimals).
const char* const kPointsMatrix = "Four distances\r\n4\r\n0\r\n3 0\r\n4 5 0\r\n14.142 12.207 11.662 0\r\n";

// The defaults describe a run that succeeds on kPoints: 2 rows, 4 columns, coefficient code 35,
// strategy 1, nothing saved and no labels. A test changes just the fields it is about, then hands
// the object to run.
struct Records {
  std::int32_t nrow = 2, ncol = 4, transpose = 0, strategy = 1;
  std::int32_t code = 35, sequence = 0, standardization = 0, save = 0, ties = 0, labels = 0, branch = 0;
  std::string input = "DATA.DAT", dendrogram = "TREE.DEN", sequenceFile = "TREE.SEQ", labelFile = "nothing",
              matrix = "TREE.DIS";

  // As the front-end writes the distance-optimization parameter file.
  std::string text() const {
    // The three numeric records need 76 characters at these widths. A width is a minimum, so a
    // longer number is not cut but pushes the rest along, and one that fills its field would run
    // into its neighbour. The constant 0.0 and beta -0.25 are the same in all tests; the overflow
    // case in kStopCases relies on that beta.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%10d%10d%3d\r\n%3d\r\n%4d%3d%5d%3d%3d%3d%3d%10.3f%10.3f\r\n", nrow, ncol,
                  transpose, strategy, code, sequence, standardization, save, ties, labels, branch, 0.0, -0.25);
    // The order of the names is fixed by position: input, dendrogram, sequence, label, semimatrix.
    // All five are written even when the options leave a file unused.
    return std::string(buffer) + input + "\r\n" + dendrogram + "\r\n" + sequenceFile + "\r\n" + labelFile + "\r\n" +
           matrix + "\r\n0\r\n";
  }
};

// Gives each test its own scratch directory. Input files are written there first, then run writes
// the parameter file and starts the test engine in that directory, and the other helpers look at
// what it left behind.
class ClusteringFrameTest : public ::testing::Test {
 protected:
  kvtest::ScratchDir dir;

  // The engine's report goes to the same name as the parameter file. After a normal run
  // CLUSTTST.KV$ therefore holds the report, and after a stop before the report it still holds
  // r.text().
  kvtest::RunResult run(const Records& r) {
    writeFile(dir / "CLUSTTST.KV$", r.text());
    return kvtest::runProgram(KV_CLUSTER_FRAME_TEST_ENGINE, dir.path());
  }
  bool exists(const std::string& name) const { return fs::exists(dir.path() / name); }
  std::vector<std::string> file(const std::string& name) const { return lines(readFile(dir / name)); }
  // Compares whole lines, so leading and trailing blanks count; padded and the written-out blanks
  // in the expected texts exist for this.
  bool has(const std::vector<std::string>& text, const std::string& line) const {
    return std::find(text.begin(), text.end(), line) != text.end();
  }
  // File names and titles are filled to 100 characters in the output. The argument must not be
  // longer than that, as the unsigned subtraction would wrap round to a huge count.
  std::string padded(const std::string& s) const { return s + std::string(100 - s.size(), ' '); }
};

TEST_F(ClusteringFrameTest, NormalRunWritesReportDendrogramSavedMatrixAndSequence) {
  writeFile(dir / "DATA.DAT", kPoints);
  Records r;
  r.sequence = 2;
  r.save = 2;
  const auto result = run(r);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(exists("SUCCES.KV$"));

  const auto report = file("CLUSTTST.KV$");
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[0], "*** KAL-VOR PROGRAM CLUSTTST - test frame ***");
  EXPECT_EQ(report[3], "");
  EXPECT_EQ(report[4], "");
  // "Four points" has 11 characters, so 49 blanks fill the title to 60.
  EXPECT_TRUE(has(report, " Four points" + std::string(49, ' ')));  // the title, cut at 60
  EXPECT_TRUE(has(report, "  DENDROGRAM MERGE MATRIX IN FILE " + padded("TREE.DEN")));
  EXPECT_TRUE(has(report, "  SEQUENCE OF OBJECTS SAVED IN FILE " + padded("TREE.SEQ")));
  EXPECT_TRUE(has(report, "  DISS. SEMIMATRIX SAVED IN FILE " + padded("TREE.DIS")));
  // The labels flag is 0, so the label file name from the parameter file must not show up anywhere
  // in the report.
  EXPECT_FALSE(has(report, "  LABELS READ FROM FILE " + padded("nothing")));
  EXPECT_TRUE(has(report, "  INPUT RAW DATA READ FROM FILE " + padded("DATA.DAT")));
  EXPECT_TRUE(has(report, "                          CLUSTERING RESULTS "));
  // One line with " AND " for each fusion: four objects take three.
  EXPECT_EQ(std::count_if(report.begin(), report.end(), [](const std::string& s) { return s.find(" AND ") != std::string::npos; }), 3);
  EXPECT_EQ(readFile(dir / "CLUSTTST.KV$").find("nothing"), std::string::npos);

  // Single link on the four points, each row giving the two clusters, their sizes and the level.
  // Objects 1 and 2 fuse at 3; object 3 joins that pair at min(4, 5) = 4; object 4 joins the three
  // at min(14.142, 12.207, 11.662), which is the root of 136, 11.661903.
  EXPECT_EQ(file("TREE.DEN"), (std::vector<std::string>{"Dendrogram from " + padded("Four points"), " 4", " 1 2 1 1 3",
                                                          " 1 3 2 1 4", " 1 4 3 1 11.661903"}));
  // The saved semimatrix rounds to three decimals in fields of ten, while the levels above come
  // from the unrounded values: 11.662 here against 11.661903 there.
  EXPECT_EQ(file("TREE.DIS"), (std::vector<std::string>{" Matrix from " + padded("Four points"), " 4", "     0.000",
                                                          "     3.000     0.000", "     4.000     5.000     0.000",
                                                          "    14.142    12.207    11.662     0.000"}));
  EXPECT_EQ(file("TREE.SEQ"), (std::vector<std::string>{"Sequence from " + padded("Four points"), " 4", " 1 2 3 4"}));

  const auto console = lines(result.output);
  EXPECT_EQ(console.front(), "*** KAL-VOR PROGRAM CLUSTTST - test frame ***");
  EXPECT_TRUE(has(console, "   DENDROGRAM OF OBJECTS"));
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  // Every report line is in the window too (the text dendrogram only in the window).
  for (const std::string& line : report) EXPECT_TRUE(has(console, line)) << line;
  EXPECT_EQ(readFile(dir / "CLUSTTST.KV$").find("DENDROGRAM OF OBJECTS"), std::string::npos);
}

// Code 0 reads a ready semimatrix. Transposition and save option 2 are both switched on here to
// show that neither has an effect on such input: no transposed copy, no warning, no saved matrix,
// and the input unchanged byte for byte.
TEST_F(ClusteringFrameTest, SemimatrixReadIsNeverTransposedNorSavedAndStaysAsItWas) {
  writeFile(dir / "POINTS.DIS", kPointsMatrix);
  Records r;
  r.code = 0;
  r.transpose = 1;
  r.save = 2;
  r.input = "POINTS.DIS";
  const auto result = run(r);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(exists("SUCCES.KV$"));
  EXPECT_EQ(readFile(dir / "POINTS.DIS"), kPointsMatrix);
  EXPECT_FALSE(exists("NEWDATA.kv$"));
  EXPECT_FALSE(exists("TREE.DIS"));
  EXPECT_EQ(result.output.find("WARNING"), std::string::npos);
  const auto report = file("CLUSTTST.KV$");
  EXPECT_TRUE(has(report, "  INPUT DISS. SEMIMATRIX READ FROM FILE " + padded("POINTS.DIS")));
  EXPECT_TRUE(has(report, " DISSIMILARITY COEFFICIENT =    DISTANCE MATRIX READ          "));
  // The level is 11.662, not the 11.661903 of the raw data run, because the file holds the
  // distances to three decimals.
  EXPECT_EQ(file("TREE.DEN").back(), " 1 4 3 1 11.662");
}

TEST_F(ClusteringFrameTest, TranspositionClassifiesTheRowsAndDeletesItsCopy) {
  // Four rows (the objects after transposition) of two values; the parameter file's counts are
  // shown in the report but the data file's decide n.
  writeFile(dir / "DATA.DAT", "Rows as objects\r\n4 2\r\n0 0\r\n3 0\r\n0 4\r\n10 10\r\n");
  Records r;
  // Wrong on purpose: the 9 has to appear in the options part of the report, yet four objects must
  // be clustered.
  r.nrow = 9;
  r.ncol = 9;
  r.transpose = 1;
  const auto result = run(r);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_FALSE(exists("NEWDATA.kv$"));
  EXPECT_TRUE(has(lines(result.output), " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"));
  const auto report = file("CLUSTTST.KV$");
  EXPECT_TRUE(has(report, " NUMBER OF VARIABLES (ROWS)=          9"));
  // A title, the number of objects and n - 1 fusions make five lines for n = 4; the parameter
  // file's 9 would give ten.
  EXPECT_EQ(file("TREE.DEN").size(), 5u);
  EXPECT_EQ(file("TREE.DEN").back(), " 1 4 3 1 11.661903");
}

TEST_F(ClusteringFrameTest, FrontEndCodeFiftyIsTheGeneralizedDistance) {
  writeFile(dir / "DATA.DAT", "Five objects\r\n2 5\r\n1 2 4 7 3\r\n2 1 5 3 8\r\n");
  Records r;
  r.ncol = 5;
  r.code = 50;
  r.save = 2;
  const auto result = run(r);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(exists("SUCCES.KV$"));
  // The working file of the generalized distance must be gone after the run.
  EXPECT_FALSE(exists("gendis.tmp"));
  EXPECT_TRUE(has(file("CLUSTTST.KV$"), " DISSIMILARITY COEFFICIENT =    GENERALIZED DISTANCE          "));
  // A title, the number of objects and one row for each of the five objects.
  EXPECT_EQ(file("TREE.DIS").size(), 7u);
}

// One combination of coefficient code and save option, with whether the semimatrix file must exist
// afterwards. Code 0 stands for a matrix that is read, 35 for one computed from the data.
struct SaveCase {
  const char* name;
  std::int32_t code;
  std::int32_t save;
  bool written;
};

const SaveCase kSaveCases[] = {
    {"ComputedOptionZero", 35, 0, false}, {"ComputedOptionOne", 35, 1, false}, {"ComputedOptionTwo", 35, 2, true},
    {"ReadOptionOne", 0, 1, false},       {"ReadOptionTwo", 0, 2, false},
};

// Takes the directory and helpers from the fixture and the parameter from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class SaveOptionTest : public ClusteringFrameTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveOptionTest, OnlyOptionTwoOfAComputedMatrixWritesTheFile) {
  const SaveCase& c = GetParam();
  // Both inputs are written for each case, and the code decides below which one the parameter file
  // names.
  writeFile(dir / "DATA.DAT", kPoints);
  writeFile(dir / "POINTS.DIS", kPointsMatrix);
  Records r;
  r.code = c.code;
  r.save = c.save;
  r.input = c.code == 0 ? "POINTS.DIS" : "DATA.DAT";
  const auto result = run(r);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(exists("TREE.DIS"), c.written);
  // The report names the file for option 2 whatever the code; option 1 prints "SAVED" only.
  EXPECT_EQ(has(file("CLUSTTST.KV$"), "  DISS. SEMIMATRIX SAVED IN FILE " + padded("TREE.DIS")), c.save == 2);
  // The option name fills an A30 field: "NOT SAVED" needs 21 blanks after it and "SAVED" 25.
  EXPECT_TRUE(has(file("CLUSTTST.KV$"), std::string(" DISTANCES OR DISSIMILARITIES = ") +
                                            (c.save == 0 ? "NOT SAVED                     " : "SAVED                         ")));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveOptionTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClusteringFrameTest, LabelsAreShownInTheTextDendrogram) {
  writeFile(dir / "DATA.DAT", kPoints);
  writeFile(dir / "NAMES.LAB", "4\r\nalpha\r\nbeta\r\ngammadelta\r\nomega\r\n");
  Records r;
  r.labels = 2;
  r.labelFile = "NAMES.LAB";
  const auto result = run(r);
  ASSERT_EQ(result.status, 0) << result.output;
  // The text dendrogram shows the first eight characters of a label, so "gammadelta" appears as
  // "gammadel".
  EXPECT_NE(result.output.find(" gammadel "), std::string::npos);
  EXPECT_TRUE(has(file("CLUSTTST.KV$"), "  LABELS READ FROM FILE " + padded("NAMES.LAB")));
}

// One run that must stop, with what it must leave behind. An empty window, report or fragment text
// is not checked. The window text must be a complete line; fragment is for messages where just a
// part is compared.
struct StopCase {
  const char* name;
  std::string data;      // the input file DATA.IN
  std::int32_t code;
  std::int32_t ncol;
  std::int32_t ties;
  std::int32_t sequence;
  std::string window;    // a line the window shows
  std::string report;    // a line the report holds ("" none); the parameters stay when "PARAMETERS"
  // A plain function pointer, so the lambdas in the table cannot capture anything. A case that
  // needs fragment but no changes has to pass nullptr here to reach it.
  void (*adjust)(Records&) = nullptr;  // further changes of the parameter file
  std::string fragment = "";           // a text the window shows within a line
};

// Builds the wide data line of the memory case: 3000000 times "0 " is 6 million characters,
// reserved in one go. The count must not be negative, as the cast would turn it into a huge size.
std::string repeated(const std::string& s, int times) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// How the less obvious cases come about: 27 equidistant objects give each one 26 tied partners,
// above the engine's list depth of 25. The overflow case reaches 3.75E38 - 0.25E38 = 3.5E38,
// beyond the largest float of about 3.4E38. A semimatrix of 400 objects with its diagonal has 400
// * 401 / 2 = 80200 values. For 3000000 objects it would have about 4.5E12, some 18 TB as floats.
const StopCase kStopCases[] = {
    {"TooManyTiedObjects", kvtest::equidistantSemimatrix(27), 0, 27, 1, 0, "TOO MANY TIED OBJECTS", ""},
    {"TooManyTiedObjectsTexts", kvtest::equidistantSemimatrix(27), 0, 27, 1, 0,
     "     RUN THE PROGRAM WITHOUT TIE BREAKS", ""},
    {"UndefinedPairFromAConstantObject", "Constant\r\n3 3\r\n1 5 2\r\n1 6 4\r\n1 7 9\r\n", 21, 3, 0, 0,
     "the dissimilarity of objects 1 and 2 is NaN (2 pairs without a finite value): the objects cannot be classified", ""},
    {"OneObject", "One\r\n1\r\n0\r\n", 0, 1, 0, 0, "number of objects 1: a classification needs at least two objects",
     "PARAMETERS"},
    // Beta-flexible (beta -0.25) after the fusion at 1E38: 0.625 (3E38 + 3E38) - 0.25E38 overflows.
    {"UpdateBeyondTheFloatRange", "Far\r\n3\r\n0\r\n1e38 0\r\n3e38 3e38 0\r\n", 0, 3, 0, 0,
     std::string(kv::kClusteringValueBeyondFloat), "", [](Records& r) { r.strategy = 5; }},
    {"SequenceOptionWithoutAName", kPointsMatrix, 0, 4, 0, 5, "", "PARAMETERS"},
    {"TieTreatmentWithoutAName", kPointsMatrix, 0, 4, 3, 0,
     "CLUSTTST.KV$, record 3: tie treatment code 3 is not defined (defined: 0 to 2)", "PARAMETERS"},
    {"SequenceOptionOutOfRange", kPointsMatrix, 0, 4, 0, 3,
     "CLUSTTST.KV$, record 3: sequence option 3 is not defined (defined: 0 to 2)", "PARAMETERS"},
    {"OrdinalCoefficient", kPoints, 45, 4, 0, 0,
     "CLUSTTST.KV$, record 3: coefficient code 45 (Kendall tau) is not offered by the classification programs",
     "PARAMETERS"},
    {"TranspositionFlagOutOfRange", kPoints, 35, 4, 0, 0,
     "CLUSTTST.KV$, record 1: transposition flag 2 is not defined (defined: 0 and 1)", "PARAMETERS",
     [](Records& r) { r.transpose = 2; }},
    // The files are declared before the report starts: nothing is created or overwritten.
    {"MissingInput", kPointsMatrix, 0, 4, 0, 0, "semimatrix file 'ABSENT.DIS' does not exist", "PARAMETERS",
     [](Records& r) { r.input = "ABSENT.DIS"; }},
    {"DendrogramFileIsTheInput", kPointsMatrix, 0, 4, 0, 0,
     "dendrogram file 'data.in' is the same file as the semimatrix file 'DATA.IN': give the dendrogram file "
     "another name",
     "PARAMETERS", [](Records& r) { r.dendrogram = "data.in"; }},
    {"SequenceFileIsTheDendrogramFile", kPointsMatrix, 0, 4, 0, 2,
     "sequence file 'TREE.DEN' is the same file as the dendrogram file 'TREE.DEN': give the sequence file another "
     "name",
     "PARAMETERS", [](Records& r) { r.sequenceFile = "TREE.DEN"; }},
    {"SavedMatrixIsTheInput", kPoints, 35, 4, 0, 0,
     "matrix file 'DATA.IN' is the same file as the data file 'DATA.IN': give the matrix file another name",
     "PARAMETERS", [](Records& r) { r.save = 2; r.matrix = "DATA.IN"; }},
    {"MissingLabelFile", kPointsMatrix, 0, 4, 0, 0, "label file 'NAMES.LAB' does not exist", "PARAMETERS",
     [](Records& r) { r.labels = 2; r.labelFile = "NAMES.LAB"; }},
    // Counts the data file cannot fill size nothing; counts it can fill but memory cannot hold do not run.
    {"CountsTheFileCannotHold", kPointsMatrix, 0, 400, 0, 0, "", "PARAMETERS", nullptr,
     "80200 semimatrix values expected"},
    {"TooManyObjectsForMemory", "Wide\r\n1 3000000\r\n" + repeated("0 ", 3000000) + "\r\n", 35, 3000000, 0, 0,
     "", "PARAMETERS", [](Records& r) { r.nrow = 1; }, "not enough memory for the classification of 3000000 objects"},
};

// Joins the fixture with the table in the same way as SaveOptionTest.
class StopTest : public ClusteringFrameTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, EndsWithAMessageAndNoMarker) {
  const StopCase& c = GetParam();
  writeFile(dir / "DATA.IN", c.data);
  Records r;
  r.input = "DATA.IN";
  r.code = c.code;
  r.nrow = 3;
  r.ncol = c.ncol;
  r.ties = c.ties;
  r.sequence = c.sequence;
  // Runs after the shared fields are set, so a case can override them, as MissingInput does with
  // the input name and TooManyObjectsForMemory with nrow.
  if (c.adjust != nullptr) c.adjust(r);
  const auto result = run(r);
  EXPECT_NE(result.status, 0);
  EXPECT_FALSE(exists("SUCCES.KV$"));
  EXPECT_FALSE(exists("TREE.DEN"));  // result files are opened only when they are written
  // The input must survive the stop, which matters most where an output file was given the input's
  // own name.
  EXPECT_EQ(readFile(dir / "DATA.IN"), c.data);
  const auto console = lines(result.output);
  if (!c.window.empty()) {
    EXPECT_TRUE(has(console, c.window)) << result.output;
  }
  if (!c.fragment.empty()) {
    EXPECT_NE(result.output.find(c.fragment), std::string::npos) << result.output;
  }
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  if (c.report == "PARAMETERS") {
    // Equal bytes show that the run stopped before the report was opened over the parameter file.
    EXPECT_EQ(readFile(dir / "CLUSTTST.KV$"), r.text());
  } else if (!c.report.empty()) {
    EXPECT_TRUE(has(file("CLUSTTST.KV$"), c.report));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The label file announces four labels and holds two. The missing dendrogram file shows that the
// run ended before its results were written.
TEST_F(ClusteringFrameTest, ShortLabelFileStopsBeforeTheClustering) {
  writeFile(dir / "DATA.DAT", kPoints);
  writeFile(dir / "NAMES.LAB", "4\r\nalpha\r\nbeta\r\n");
  Records r;
  r.labels = 2;
  r.labelFile = "NAMES.LAB";
  const auto result = run(r);
  EXPECT_NE(result.status, 0);
  EXPECT_FALSE(exists("SUCCES.KV$"));
  EXPECT_FALSE(exists("TREE.DEN"));
}

}  // namespace
