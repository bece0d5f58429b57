// TIRVEC run as a program on parameter files laid out as the hierarchical front-end writes them:
// the three tree formats end to end, and one failing run per stop, each without a success marker.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"


namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_TIRVEC_PROGRAM;

// The defaults describe a run that succeeds, so a test overrides just the fields it is about. The
// integers stand in the order of the parameter record.
struct Launch {
  std::int32_t n = 6;
  std::int32_t format = 0;
  std::int32_t labels = 0;
  std::int32_t outgroup = 0;
  std::int32_t withinTree = 0;
  std::int32_t branchOrder = 0;
  std::string matrix = "sites.dis";
  std::string tree = "UnrootedAddTree.utr";
  std::string distances = "TreDist.dis";
  std::string labelFile = "sites.lab";
};

// Line 1 n:10 tree-shape:3 labels:3 outgroup:10 within-tree:3 dendrogram-shape:3, then the four
// names; no closing record. The front-end names the file after the engine in capitals.
std::string parameterFile(const Launch& l) {
  char line[128];
  // The widths add up to 32 characters, so the default n, 6, lands in column 10 and the zeros in
  // columns 13, 16, 26, 29 and 32. A width is only a minimum: a value that fills its field would
  // touch the one before it.
  std::snprintf(line, sizeof line, "%10d%3d%3d%10d%3d%3d\r\n", l.n, l.format, l.labels, l.outgroup, l.withinTree,
                l.branchOrder);
  // All four names are written whatever the options are, because the program reads all four before
  // it decides which files it needs.
  return line + l.matrix + "\r\n" + l.tree + "\r\n" + l.distances + "\r\n" + l.labelFile + "\r\n";
}

// Six sites: a nearly additive matrix, its counts record deliberately different from n.
const std::string kSemimatrix =
    "Six sites by percentage difference\r\n 99\r\n"
    "  0\r\n  3.1  0\r\n  6.2  5.9  0\r\n  7.0  6.8  4.1  0\r\n  8.3  8.0  5.4  3.3  0\r\n"
    "  9.1  8.9  6.2  4.0  2.2  0\r\n";
const std::string kLabels = "6\r\nalder\r\nbirch\r\ncedar\r\ndogwood\r\nelm\r\nfir\r\n";

// parameterFile is the file's content after the run: the report once the program has started it,
// the untouched input if it stopped earlier.
struct Outcome {
  int status = -1;
  std::vector<std::string> console;
  std::string parameterFile;
  bool marker = false;
};

// Writes the inputs under fixed names, so a launch must keep matrix and labelFile at their
// defaults. The label file is there even when the launch does not ask for it. Each caller passes
// its own scratch directory, so a marker found afterwards comes from this run.
Outcome runIn(const fs::path& dir, const Launch& l, const std::string& semimatrix = kSemimatrix,
              const std::string& labels = kLabels) {
  kvtest::writeFile((dir / "TIRVEC.kv$").string(), parameterFile(l));
  kvtest::writeFile((dir / "sites.dis").string(), semimatrix);
  kvtest::writeFile((dir / "sites.lab").string(), labels);
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir);
  Outcome o;
  o.status = r.status;
  o.console = kvtest::lines(r.output);
  o.parameterFile = kvtest::readFile((dir / "TIRVEC.kv$").string());
  o.marker = fs::exists(dir / "SUCCES.KV$");
  return o;
}

// Matches any part of a line, so a caller can give the fixed wording and leave out the numbers
// around it.
bool has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// Fills a text up to a fixed-width report field: "UNROOTED" at width 40 gets 32 blanks. The text
// must not be longer than the width, as the subtraction is unsigned.
std::string padded(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

TEST(TirvecProgram, UnrootedTreeWithLabelsNamedButNotRead) {
  kvtest::ScratchDir dir;
  Launch l;
  l.labels = 1;
  l.withinTree = 2;  // not written for the unrooted format
  l.outgroup = 77;   // printed whatever it is
  // The unusable label text does no harm, because labels are read only for the rooted formats.
  // Outgroup 77 passes because its range is checked only for format 2.
  const Outcome o = runIn(dir.path(), l, kSemimatrix, "not a label file");
  ASSERT_EQ(o.status, 0) << o.parameterFile;
  EXPECT_TRUE(o.marker);
  const std::vector<std::string> report = kvtest::lines(o.parameterFile);
  // Stops here on a short report, since the checks below index straight into it.
  ASSERT_GT(report.size(), 20u);
  EXPECT_EQ(report[1], "********************************************");
  EXPECT_EQ(report[2], "***  NEIGHBOR JOINING by PROGRAM KALVOR  ***");
  EXPECT_EQ(report[7], " " + padded("Six sites by percentage difference", 100));
  EXPECT_EQ(report[9], " NUMBER OF OBJECTS =       6");
  EXPECT_EQ(report[10], " TREE FORMAT =         " + padded("UNROOTED", 40));
  EXPECT_EQ(report[11], " OUTGROUP OBJ. IF USED=   77");
  EXPECT_EQ(report[12], " LABELS FOR OBJECTS=   " + padded("USED", 40));
  EXPECT_EQ(report[13], " DISTANCES FROM FILE   " + padded("sites.dis", 40));
  EXPECT_EQ(report[14], " TREE SAVED in FILE    " + padded("UnrootedAddTree.utr", 40));
  EXPECT_EQ(report[15], " LABELS READ FROM FILE " + padded("sites.lab", 40));
  EXPECT_EQ(report[16], " tree dist. SAVED IN   " + padded("TreDist.dis", 40));
  EXPECT_TRUE(has(report, " New node  Old node 1   Length     Old node 2    Length"));
  EXPECT_TRUE(has(report, " TOTAL TREE LENGTH: "));
  EXPECT_TRUE(has(report, " LONGEST SEQUENCE OF OBJECTS IN TREE"));
  // The counts record says 99 and the launch says 6. That gives a warning on the console while the
  // run goes on with 6.
  EXPECT_TRUE(has(o.console, "COUNTS LINE OF 'sites.dis'"));
  const std::vector<std::string> tree = kvtest::lines(kvtest::readFile((dir.path() / "UnrootedAddTree.utr").string()));
  // Two heading records, then 2n - 3 = 9 and 2n - 2 = 10 records, the edge and node counts of an
  // unrooted binary tree with six leaves.
  ASSERT_EQ(tree.size(), 2u + 9u + 10u);
  EXPECT_EQ(tree[0], " Unrooted NJ tree from " + padded("Six sites by percentage difference", 100));
  EXPECT_EQ(tree[1], " 10 6");
  EXPECT_FALSE(fs::exists(dir.path() / "TreDist.dis"));
}

TEST(TirvecProgram, MidpointRootWithLabelsAndDistances) {
  kvtest::ScratchDir dir;
  Launch l;
  l.format = 1;
  l.labels = 1;
  l.withinTree = 2;
  l.branchOrder = 1;
  l.tree = "RootedAddTree.adt";
  const Outcome o = runIn(dir.path(), l);
  ASSERT_EQ(o.status, 0) << o.parameterFile;
  EXPECT_TRUE(o.marker);
  EXPECT_TRUE(has(kvtest::lines(o.parameterFile), " MAX. DIST. "));
  EXPECT_TRUE(has(o.console, "   ADDITIVE TREE OF OBJECTS"));
  EXPECT_TRUE(has(o.console, " dogwood  "));
  // The diagram goes to the console alone, so the report must not contain it.
  EXPECT_FALSE(has(kvtest::lines(o.parameterFile), "ADDITIVE TREE"));
  const std::vector<std::string> tree = kvtest::lines(kvtest::readFile((dir.path() / "RootedAddTree.adt").string()));
  // Two heading records, n - 1 = 5 fusions and n = 6 leaf levels.
  ASSERT_EQ(tree.size(), 2u + 5u + 6u);
  EXPECT_EQ(tree[0], "NJ tree from " + padded("Six sites by percentage difference", 100));
  const std::vector<std::string> d = kvtest::lines(kvtest::readFile((dir.path() / "TreDist.dis").string()));
  ASSERT_EQ(d.size(), 2u + 7u);  // row 6 runs on to a second line of "(5f12.4)"
  EXPECT_EQ(d[1], " 6");
  EXPECT_EQ(d[2], "      0.0000");
  // d[7] is the first part of row 6, five values of 12 characters each. The sixth value, the zero
  // diagonal, is left alone on d[8].
  EXPECT_EQ(d[7].size(), 60u);
  EXPECT_EQ(d[8], "      0.0000");
}

TEST(TirvecProgram, OutgroupRoot) {
  kvtest::ScratchDir dir;
  Launch l;
  l.format = 2;
  l.outgroup = 6;
  l.tree = "RootedAddTree.adt";
  const Outcome o = runIn(dir.path(), l);
  ASSERT_EQ(o.status, 0) << o.parameterFile;
  EXPECT_TRUE(o.marker);
  const std::vector<std::string> tree = kvtest::lines(kvtest::readFile((dir.path() / "RootedAddTree.adt").string()));
  // Again 2 + 5 + 6 records, which puts the fifth and last fusion at index 6.
  ASSERT_EQ(tree.size(), 13u);
  // The outgroup is fused last.
  EXPECT_EQ(tree[6].substr(0, 7), " 1 6 5 ");
  EXPECT_FALSE(fs::exists(dir.path() / "TreDist.dis"));
}

// name becomes the test's name, so it must be unique and made of letters and digits. message need
// only be part of a console line.
struct Failure {
  const char* name;
  Launch launch;
  std::string semimatrix;
  std::string message;
  bool parameterFileKept;  // stopped before the report started
};

Launch launch(std::int32_t n, std::int32_t format, std::int32_t labels, std::int32_t outgroup) {
  Launch l;
  l.n = n;
  l.format = format;
  l.labels = labels;
  l.outgroup = outgroup;
  return l;
}

// Title, counts record and the one-value first row of a triangle. Each case appends its remaining
// rows.
const std::string kThree = "three\r\n3\r\n0\r\n";
// The cases marked true stop at a parameter check or at the preview of the data file: TooFewValues
// holds 3 values where six objects need 21. The others stop once the report has begun. In
// OutgroupAtNoDistance objects 1 and 2 are 4 apart, but object 3 is at distance 0 from both, so
// its edge offers no place for a root.
const Failure kFailures[] = {
    {"TwoObjects", launch(2, 0, 0, 0), kThree + "1 0\r\n", "number of objects 2 must be at least 3", true},
    {"TreeFormat3", launch(6, 3, 0, 0), kSemimatrix, "tree format 3 is not defined", true},
    {"LabelsFlag2", launch(6, 0, 2, 0), kSemimatrix, "labels flag 2 is not defined", true},
    {"OutgroupZero", launch(6, 2, 0, 0), kSemimatrix, "outgroup object 0 is not defined", true},
    {"OutgroupBeyondN", launch(6, 2, 0, 7), kSemimatrix, "outgroup object 7 is not defined", true},
    {"NotANumber", launch(3, 0, 0, 0), kThree + "1 0\r\nnan 2 0\r\n",
     "the dissimilarity of objects 1 and 3 is NaN", false},
    {"MidpointOfZeros", launch(3, 1, 0, 0), kThree + "0 0\r\n0 0 0\r\n",
     "no two objects lie at a positive distance in the tree", false},
    {"OutgroupAtNoDistance", launch(3, 2, 0, 3), kThree + "4 0\r\n0 0 0\r\n",
     "outgroup object 3: no object lies at a positive distance", false},
    {"FusionPassFusesNothing", launch(5, 1, 0, 0), "five\r\n5\r\n0\r\n1 0\r\n8 4 0\r\n4 8 5 0\r\n8 0 8 1 0\r\n",
     "a pass over the 4 clusters left fused none", false},
    {"NoPairChosen", launch(3, 0, 0, 0), kThree + "-1e30 0\r\n-1e30 -1e30 0\r\n",
     "join 1: no pair of nodes has a criterion below 3.0E23", false},
    {"TooFewValues", launch(6, 0, 0, 0), "six\r\n6\r\n0\r\n1 0\r\n", "semimatrix values", true},
};

class TirvecFailure : public testing::TestWithParam<Failure> {};

TEST_P(TirvecFailure, StopsWithoutMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  Launch l = f.launch;
  // One name for every format, so that the last check can look for the same file in all cases.
  l.tree = "tree.out";
  const Outcome o = runIn(dir.path(), l, f.semimatrix);
  EXPECT_NE(o.status, 0);
  EXPECT_FALSE(o.marker);
  EXPECT_TRUE(has(o.console, f.message)) << testing::PrintToString(o.console);
  if (f.parameterFileKept) {
    // Compared whole, which shows that an early stop leaves the user's parameters as they were.
    EXPECT_EQ(o.parameterFile, parameterFile(l));
  } else {
    EXPECT_TRUE(has(kvtest::lines(o.parameterFile), "NEIGHBOR JOINING by PROGRAM KALVOR"));
  }
  // The tree file is opened only after the joining and its report blocks, so none of these stops
  // may leave one behind.
  EXPECT_FALSE(fs::exists(dir.path() / "tree.out"));
}

INSTANTIATE_TEST_SUITE_P(Stops, TirvecFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

// A label file shorter than n stops the rooted run before any result file is written.
TEST(TirvecProgram, ShortLabelFileStopsBeforeTheTreeFile) {
  kvtest::ScratchDir dir;
  Launch l;
  l.format = 1;
  l.labels = 1;
  l.tree = "RootedAddTree.adt";
  // The count of 6 agrees with n and only the names run out, so the count record alone cannot
  // reveal the shortage.
  const Outcome o = runIn(dir.path(), l, kSemimatrix, "6\r\nalder\r\nbirch\r\n");
  EXPECT_NE(o.status, 0);
  EXPECT_FALSE(o.marker);
  EXPECT_TRUE(has(o.console, "sites.lab")) << testing::PrintToString(o.console);
  EXPECT_FALSE(fs::exists(dir.path() / "RootedAddTree.adt"));
}

}  // namespace
