// RAUNEK run as a program on parameter files laid out as the non-hierarchical front-end writes
// them: starts from files and at random, searches, labels, raw data, the report and the partition
// file; and the runs it refuses. Partitions and T(k) worked by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The path comes from a macro that the build has to define, so the tests start the built program
// itself and call none of its functions.
const std::string kProgram = KV_RAUNEK_PROGRAM;

// Four points on a line (0, 10, 11, 21) and three at 0.2, 0.2, 0.5 apart.
const char* const kLine = "Line\r\n 4\r\n0\r\n10 0\r\n11 1 0\r\n21 11 10 0\r\n";
// Each matrix is a lower triangle with its zero diagonal: here d12 = 0.2, d13 = 0.2 and d23 = 0.5,
// so the first two values tie.
const char* const kThree = "Three\r\n 3\r\n0\r\n0.2 0\r\n0.2 0.5 0\r\n";
// Six points in two well-separated groups {1,2,3} {4,5,6}.
const char* const kSix = "Six points\r\n 6\r\n0\r\n1 0\r\n2 1 0\r\n10 11 12 0\r\n11 10 9 1 0\r\n12 13 10 2 1 0\r\n";
// The fifth label has twelve characters. The label case looks for its first eight only, which a
// longer printed label would match as well.
const char* const kSixLabels = "6\r\nAlpha\r\nBravo\r\nCharlie\r\nDelta\r\nEchoEchoEcho\r\nFoxtrot\r\n";
// Raw data, 3 variables by 5 objects; object 5 holds one value three times (no Kendall tau).
const char* const kRaw = "Raw\r\n 3 5\r\n1 2 3 1 7\r\n2 1 2 3 7\r\n3 3 1 2 7\r\n";

// The settings of one run. The defaults make a complete one: distances from six.dis, 6 objects, 2
// clusters and a single search from a random start. A case therefore states only what it changes,
// but it must keep objects in step with the data file it names.
struct Launch {
  std::int32_t rows = 0, objects = 6, input = 1, coefficient = 0, clusters = 2, start = 0, searches = 1;
  std::int32_t labels = 0, transpose = 0, detail = 0;
  // Held as text and copied into the record unchanged, so printf's own exponent layout plays no
  // part.
  const char* random = "  4.71100000000E-0001";
  std::string data = "six.dis", labelFile = "nothing", startFile = "nothing", partition = "out.par";
};

// Sateluk's record: I(10) I(10) I(5) I(10) I(6) I(3) I(10) I(3) I(3) I(3) E(20), then the paths.
std::string parameterFile(const Launch& l) {
  // The widths are minimums: a longer number would push every later field to the right. The
  // largest number used here, 999999999, has nine digits and still fits its ten characters.
  char line[200];
  std::snprintf(line, sizeof line, "%10d%10d%5d%10d%6d%3d%10d%3d%3d%3d%s\r\n", l.rows, l.objects, l.input, l.coefficient,
                l.clusters, l.start, l.searches, l.labels, l.transpose, l.detail, l.random);
  // The order of the four names is fixed: data, labels, start, partition. A name that a run does
  // not use still takes up its line, as "nothing". The failure tests also call this function to
  // rebuild the text they expect to find unchanged.
  return std::string(line) + l.data + "\r\n" + l.labelFile + "\r\n" + l.startFile + "\r\n" + l.partition + "\r\n0\r\n";
}

// What a run leaves behind: its exit status and window output, the report, the partition file, and
// whether SUCCES.KV$ was there afterwards.
struct Outcome {
  kvtest::RunResult result;
  std::string report;
  std::string partition;
  bool marker = false;
};

// Writes every shared fixture and the parameter file, then runs the program in the directory.
// RAUNEK.KV$ serves twice: it carries the parameters in and is read back as the report, so after
// an early refusal the report is still the parameter text. Files special to a case, such as
// start.par or big.dis, must be written before this call, under names other than the fixtures',
// which are overwritten here.
Outcome launch(const kvtest::ScratchDir& dir, const Launch& l) {
  kvtest::writeFile(dir / "line.dis", kLine);
  kvtest::writeFile(dir / "three.dis", kThree);
  kvtest::writeFile(dir / "six.dis", kSix);
  kvtest::writeFile(dir / "six.lab", kSixLabels);
  kvtest::writeFile(dir / "raw.dat", kRaw);
  kvtest::writeFile(dir / "RAUNEK.KV$", parameterFile(l));
  Outcome r;
  r.result = kvtest::runProgram(kProgram, dir.path());
  r.report = kvtest::readFile(dir / "RAUNEK.KV$");
  r.partition = kvtest::readFile(dir / l.partition);
  r.marker = fs::exists(dir / "SUCCES.KV$");
  return r;
}

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
int count(const std::string& text, const std::string& what) {
  int c = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++c;
  return c;
}

// One successful run and what it must leave. An empty partition means that the cluster lines are
// not compared.
struct Case {
  const char* name;
  Launch launch;
  std::string startFile;           // written as start.par when not empty
  std::vector<std::string> shown;  // report lines in this order
  std::vector<std::string> absent;
  std::string partition;           // the partition file's cluster lines
};

// Takes the settings by value, so an edit never reaches another case. The plain function pointer
// accepts only lambdas without captures.
Launch with(Launch l, void (*edit)(Launch&)) {
  edit(l);
  return l;
}

// In the first case the start {1,4} {2,3} has rank sum 7 over 2 pairs, which gives 0.5. With
// object 1 moved, {1,2,3} has 2.5 + 4.5 + 1 = 8 over 3 of the 6 pairs: 1 - (8 - 6) / (3 * 3) =
// 0.77778. In the second, seq.txt lists the objects in cluster order and then the sizes 2 and 4,
// so objects 1 and 4 start in cluster 1 and the membership is 1 2 2 1 2 2.
const Case kCases[] = {
    {"InputPartitionRunsOnceAndHeaderShowsSearchesRead",
     with({}, [](Launch& l) { l.data = "line.dis"; l.objects = 4; l.start = 1; l.searches = 5; l.detail = 1;
                              // ReportAndPartitionFile writes the start text under this name, and
                              // the header line expected below quotes it, so the two must change
                              // together.
                              l.startFile = "start.par"; }),
     " 4\r\n 1 2 2 1\r\n",
     {" NO. OF SEARCHES =                     5", " INITIAL PARTITION READ FROM FILE start.par",
      " INITIAL PARTITION", "  1 2 2 1", "  STARTING T(k)= 0.5",
      // Objects 1 and 4 joining {2,3} tie; the first is made.
      " OBJECT    1 RELOCATED FROM GROUP   1 TO  2 NEW T(k)= 0.77778",
      " NO FURTHER IMPROVEMENT POSSIBLE. ITERATIONS STOP", " FINAL PARTITION ", "  2 2 2 1",
      "  CLUSTER SIZES:    1   3"},
     {" ITER.:", " BEST RESULT", " OBJECT    4"},
     "      2      2      2      1\r\n"},
    {"ObjectSequenceWithLabels",
     with({}, [](Launch& l) { l.start = 2; l.labels = 1; l.labelFile = "six.lab"; l.startFile = "seq.txt"; }),
     "1 4 2 3 5 6\r\n2 4\r\n",
     {" LABELS FOR OBJECTS READ FROM FILE six.lab", " INITIAL PARTITION", "  1 2 2 1 2 2", " FINAL PARTITION ",
      " CLUSTER    1", "Alpha", "Bravo", "Charlie", " CLUSTER    2", "Delta", "EchoEcho", "Foxtrot",
      "  CLUSTER SIZES:    3   3"},
     {" OBJECT "},
     "      1      1      1      2      2\r\n      2\r\n"},
    {"SeveralSearchesListTheBestWithLabels",
     with({}, [](Launch& l) { l.searches = 3; l.detail = 1; l.labels = 1; l.labelFile = "six.lab"; }),
     "",
     {"  ITER.: 1      MAX. T(k) REACHED= 1", " FINAL PARTITION ", "  ITER.: 3",
      " BEST RESULT =    1.0000000", " BEST PARTITION: ", " CLUSTER    1", "Alpha",
      " LOWER BOUND FOR     3 RANDOM PARTITIONS=", " UPPER BOUND FOR     3 RANDOM PARTITIONS=    1.0000"},
     {" OBJECT ", " INITIAL PARTITION\r", " STARTING T(k)"},
     ""},
    {"RawDataKendallTau",
     with({}, [](Launch& l) { l.data = "raw.dat"; l.input = 0; l.coefficient = 1; l.rows = 3; l.objects = 4;
                              // This case asks for four of the five objects in raw.dat. That
                              // leaves out object 5, whose equal values have no tau;
                              // ConstantObjectRawData asks for all five and must fail.
                              l.random = "  5.00000000000E-0004"; }),
     "",
     {" INPUT OPTION =                    RAW DATA", " COEFFICIENT (IF COMPUTED NOW)=    KENDALL TAU",
      " FINAL PARTITION "},
     {},
     ""},
};

class RaunekRun : public ::testing::TestWithParam<Case> {};

// Writes the start file if there is one, runs the program and checks the report, the window output
// and the partition file. A nonzero status ends the test at once and prints the window output,
// since the later checks would only repeat the failure.
TEST_P(RaunekRun, ReportAndPartitionFile) {
  const Case& c = GetParam();
  kvtest::ScratchDir dir("kv-raunek");
  if (!c.startFile.empty()) kvtest::writeFile(dir / c.launch.startFile, c.startFile);
  const Outcome r = launch(dir, c.launch);
  ASSERT_EQ(r.result.status, 0) << r.result.output;
  EXPECT_TRUE(r.marker);
  // Position 4 is the place after two empty lines of CR and LF.
  EXPECT_EQ(r.report.find("   CLUSTER ANALYSIS PERFORMED BY PROGRAM RAUNEK"), 4u);
  EXPECT_EQ(r.report.find("KAL-VOR PROGRAM RAUNEK"), std::string::npos) << "the banner is the window's";
  EXPECT_NE(r.result.output.find("***   KAL-VOR PROGRAM RAUNEK  - ver. Jan. 01  ***"), std::string::npos);
  // Each search begins after the previous match, which enforces the order and keeps one line from
  // serving twice. Without this, " INITIAL PARTITION" would match the header line " INITIAL
  // PARTITION READ FROM FILE start.par" again.
  std::size_t at = 0;
  for (const std::string& line : c.shown) {
    const std::size_t found = r.report.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": '" << line << "'\n" << r.report;
    at = found + line.size();
  }
  // These are looked for in the whole report. An entry ending in "\r" matches only where the line
  // ends there, so a longer line with the same beginning is still allowed.
  for (const std::string& line : c.absent) EXPECT_EQ(r.report.find(line), std::string::npos) << line;
  // Searching backwards from position 0 can match only at the start, so this tests a prefix
  // without scanning the file.
  ASSERT_EQ(r.partition.rfind(" " + std::to_string(c.launch.objects) + "   PARTITION FROM ", 0), 0u) << r.partition;
  if (!c.partition.empty()) {
    // Skips the first line and compares the rest exactly: seven characters a number, five numbers
    // a line.
    EXPECT_EQ(r.partition.substr(r.partition.find("\r\n") + 2), c.partition);
  }
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RaunekRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With several searches the file holds the best partition, which on two clear groups is them.
TEST(RaunekRun, SeveralSearchesWriteTheBestPartition) {
  kvtest::ScratchDir dir("kv-raunek");
  Launch l;
  l.searches = 4;
  const Outcome r = launch(dir, l);
  ASSERT_EQ(r.result.status, 0) << r.result.output;
  const std::string cluster = r.partition.substr(r.partition.find("\r\n") + 2);
  // The random start decides which group is called cluster 1, so both numberings are right.
  EXPECT_TRUE(cluster == "      1      1      1      2      2\r\n      2\r\n" ||
              cluster == "      2      2      2      1      1\r\n      1\r\n")
      << cluster;
  // One heading for each search; the best partition comes under a heading of its own and does not
  // add a fifth.
  EXPECT_EQ(count(r.report, " FINAL PARTITION "), 4);
}

// Ranks as read: 0.2, 0.2, 0.5 ranked to 1.5, 1.5, 3 give the same run as those ranks read.
TEST(RaunekRun, RankedDistancesRunAsTheRanksRead) {
  // Separate directories, because each run replaces RAUNEK.KV$ and writes out.par.
  kvtest::ScratchDir a("kv-raunek"), b("kv-raunek");
  Launch l;
  l.data = "three.dis";
  l.objects = 3;
  l.detail = 1;
  const Outcome ranked = launch(a, l);
  // The two values of 0.2 share ranks 1 and 2, hence 1.5 each, and 0.5 takes rank 3.
  kvtest::writeFile(b / "ranks.dis", "Three\r\n 3\r\n0\r\n1.5 0\r\n1.5 3 0\r\n");
  l.data = "ranks.dis";
  l.input = 2;
  const Outcome read = launch(b, l);
  ASSERT_EQ(ranked.result.status, 0) << ranked.result.output;
  ASSERT_EQ(read.result.status, 0) << read.result.output;
  // The headers differ in data file and input option, so the comparison starts at the heading of
  // the initial partition. If that heading is missing, substr throws and the test fails.
  const auto tail = [](const std::string& s) { return s.substr(s.find(" INITIAL PARTITION\r")); };
  EXPECT_EQ(tail(ranked.report), tail(read.report));
  EXPECT_EQ(ranked.partition, read.partition);
}

// A run that must be refused. The message need only occur somewhere in the window output.
// reportUntouched says that the refusal comes before the parameter file is overwritten.
struct Failure {
  const char* name;
  Launch launch;
  std::string startFile;
  std::string message;
  bool reportUntouched;
};

// Most cases spoil one setting of a run that otherwise works. The two with false fail later, when
// the random starts are drawn or the coefficients computed, so their RAUNEK.KV$ is not compared.
// In the last, object 5 forms a pair with each of the other four, which are the 4 pairs in its
// message.
const Failure kFailures[] = {
    {"OneCluster", with({}, [](Launch& l) { l.clusters = 1; }), "", "number of clusters 1 must be at least 2", true},
    {"AsManyClustersAsObjects", with({}, [](Launch& l) { l.clusters = 6; }), "",
     "number of clusters 6 must be at least 2 and below the 6 objects", true},
    {"InputOptionOutsideTable", with({}, [](Launch& l) { l.input = 3; }), "", "input option 3 is not defined", true},
    {"CoefficientOutsideTable", with({}, [](Launch& l) { l.coefficient = 3; }), "",
     "ordinal coefficient 3 is not defined", true},
    {"InitialPartitionOutsideTable", with({}, [](Launch& l) { l.start = 3; }), "",
     "initial partition 3 is not defined", true},
    {"LabelsOutsideTable", with({}, [](Launch& l) { l.labels = 4; l.labelFile = "six.lab"; }), "",
     "labels flag 4 is not defined", true},
    {"NoSearches", with({}, [](Launch& l) { l.searches = 0; }), "", "number of searches 0 must be at least 1", true},
    // Searches that would run for days are refused before anything is read: at most 99,999, and
    // fewer the more objects each search relocates.
    {"SearchesBillion", with({}, [](Launch& l) { l.searches = 999999999; }), "",
     "number of searches 999999999 is more than the 99999 that 6 objects allow", true},
    {"SearchesBeyondWhatTheObjectsAllow",
     with({}, [](Launch& l) { l.data = "many.dis"; l.objects = 2000; l.clusters = 5; l.searches = 30000; }), "",
     "number of searches 30000 is more than the 25012 that 2000 objects allow", true},
    // The bound comes first: a data file that is not there is not even looked for.
    {"SearchesBoundedBeforeTheDataFile", with({}, [](Launch& l) { l.data = "none.dis"; l.searches = 999999999; }),
     "", "number of searches 999999999 is more than the 99999 that 6 objects allow", true},
    {"MembershipOutsideClusters", with({}, [](Launch& l) { l.start = 1; l.startFile = "start.par"; }),
     " 6\r\n 1 2 3 1 2 1\r\n", "start.par", true},
    {"OneClusterHoldsAll", with({}, [](Launch& l) { l.start = 1; l.startFile = "start.par"; }),
     " 6\r\n 2 2 2 2 2 2\r\n", "every object is in cluster 2", true},
    {"MissingData", with({}, [](Launch& l) { l.data = "none.dis"; }), "", "none.dis", true},
    {"ClustersNeverFill", with({}, [](Launch& l) { l.data = "big.dis"; l.objects = 100; l.clusters = 90; }), "",
     "1,000 random partitions of 100 objects left one of the 90 clusters empty", false},
    // Object 5 holds one value throughout: no Goodman-Kruskal coefficient with any other.
    {"ConstantObjectRawData",
     with({}, [](Launch& l) { l.data = "raw.dat"; l.input = 0; l.rows = 3; l.objects = 5; }), "",
     "the dissimilarity of objects 1 and 5 is NaN (4 pairs without a finite value): an object whose values are all "
     "equal has no ordinal coefficient",
     false},
};

class RaunekFailure : public ::testing::TestWithParam<Failure> {};

// Prepares the special files, runs the program, and then checks that the inputs are unchanged,
// that no marker or partition file exists, and that the window names the reason.
TEST_P(RaunekFailure, StopsWithAMessageAndNoMarker) {
  const Failure& c = GetParam();
  kvtest::ScratchDir dir("kv-raunek");
  if (!c.startFile.empty()) kvtest::writeFile(dir / c.launch.startFile, c.startFile);
  if (c.launch.data == "big.dis") {
    std::string big = "Big\r\n 100\r\n";
    for (int i = 1; i <= 100; ++i) {
      // Off the diagonal the values run from 1 to 50: for i = 2, j = 1 it is (14 + 13) % 50 + 1 =
      // 28.
      for (int j = 1; j < i; ++j) big += std::to_string((i * 7 + j * 13) % 50 + 1) + " ";
      big += "0\r\n";
    }
    kvtest::writeFile(dir / "big.dis", big);
  }
  if (c.launch.data == "many.dis") {
    // Only its size is looked at before the refusal.
    kvtest::writeFile(dir / "many.dis", "Many\r\n 2000\r\n" + std::string(2001000, '1'));
  }
  // Taken before the run, and used only for big.dis and many.dis, which have no constant text to
  // compare with. A fixture may not have been written yet at this point.
  const std::uint64_t before = kvtest::fileChecksum(dir / c.launch.data);
  const Outcome r = launch(dir, c.launch);
  for (const auto& [name, text] : {std::pair{"line.dis", kLine}, {"three.dis", kThree}, {"six.dis", kSix},
                                   {"six.lab", kSixLabels}, {"raw.dat", kRaw}}) {
    EXPECT_EQ(kvtest::fileChecksum(dir / name), kvtest::checksum(text)) << name;
  }
  if (c.launch.data == "big.dis" || c.launch.data == "many.dis") {
    EXPECT_EQ(kvtest::fileChecksum(dir / c.launch.data), before);
  }
  EXPECT_NE(r.result.status, 0);
  EXPECT_FALSE(r.marker);
  EXPECT_FALSE(fs::exists(dir / c.launch.partition));
  EXPECT_NE(r.result.output.find(c.message), std::string::npos) << r.result.output;
  EXPECT_NE(r.result.output.find(" STOP "), std::string::npos);
  if (c.reportUntouched) {
    // The file must still be the parameter record, character for character.
    EXPECT_EQ(r.report, parameterFile(c.launch));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RaunekFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: raw data holding "nan", "inf" or "-inf" ended with a marker, the value ranked as if
// it were a number. The run stops naming the value and where it stands, as every engine does.
TEST(RaunekNotFiniteData, StopsNamingTheValueAndItsPlace) {
  const struct {
    const char* written;
    const char* message;
  } cases[] = {{"nan", "bad.dat, record 4: the value in row 2, column 3 is NaN, not a finite number"},
               {"inf", "bad.dat, record 4: the value in row 2, column 3 is Infinity, not a finite number"},
               {"-inf", "bad.dat, record 4: the value in row 2, column 3 is -Infinity, not a finite number"}};
  for (const auto& c : cases) {
    kvtest::ScratchDir dir("kv-raunek");
    // The title, the sizes and row 1 are records 1 to 3, so the bad value in row 2 stands in
    // record 4.
    const std::string data = std::string("Raw\r\n 3 5\r\n1 2 3 1 7\r\n2 1 ") + c.written + " 3 7\r\n3 3 1 2 7\r\n";
    kvtest::writeFile(dir / "bad.dat", data);
    // All five objects are asked for, and the constant object 5 would stop the run in any case.
    // Only the check on the message shows that the bad value was the reason.
    const Outcome r = launch(dir, with({}, [](Launch& l) {
                                 l.data = "bad.dat";
                                 l.input = 0;
                                 l.rows = 3;
                                 l.objects = 5;
                               }));
    EXPECT_NE(r.result.status, 0) << c.written;
    EXPECT_FALSE(r.marker) << c.written;
    EXPECT_NE(r.result.output.find(c.message), std::string::npos) << r.result.output;
    EXPECT_EQ(kvtest::readFile(dir / "bad.dat"), data);
  }
}

}  // namespace
