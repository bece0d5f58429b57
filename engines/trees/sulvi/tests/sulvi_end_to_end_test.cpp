// SULVI run as a program on parameter files laid out as the hierarchical front-end writes them:
// the report, the saved dissimilarities and ranks, the dendrogram and sequence files, the text
// dendrogram and the marker, for each input option.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sulvi_launch.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_SULVI_PROGRAM;

// A title longer than the header's 60 columns: the result files carry all of it.
const std::string kTitle = "Four sites of the upper meadow, dissimilarities by hand, title past sixty";

// The pair values (1,2)=1, (1,3)=5, (1,4)=6, (2,3)=4, (2,4)=3, (3,4)=2 are their own ranks. Worked
// by hand, C = (SW - NW(NW+1)/2) / (NW(6 - NW)): cycle 1 fuses 1 and 2 (rank 1, C = 0); cycle 2
// fuses 3 and 4 (SW = 1 + 2, NW = 2: C = 0, against 4/9 for adding 3 or 4 to {1,2}); the last
// fusion repeats C = 0 and its one tie. The second record's object count (9) is not used.
std::string fourSites() {
  return kTitle + "\r\n 9\r\n 0\r\n 1 0\r\n 5 4 0\r\n 6 3 2 0\r\n";
}

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

using Output = kvtest::EngineOutcome;

Output runSulvi(const kvtest::ScratchDir& dir, const kvtest::SulviLaunch& launch) {
  Output o;
  kvtest::runEngine(o, kProgram, dir.path(), "SULVI.KV$", kvtest::sulviParameterFile(launch));
  return o;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The report from the cycle head on.
std::vector<std::string> cycles(const std::vector<std::string>& report) {
  const auto head = std::find_if(report.begin(), report.end(),
                                 [](const std::string& s) { return s.rfind("   CYCLE", 0) == 0; });
  return std::vector<std::string>(head, report.end());
}

const std::string kBlankName(30, ' ');

// Every line of the report, the ranked semimatrix, the dendrogram and sequence files, and the
// window's own lines. A matrix read is never saved as dissimilarities, while the header shows the
// flag as given.
TEST(SulviRun, DissimilaritiesOfFourSites) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "four.dis", fourSites());
  kvtest::SulviLaunch l;
  l.rows = 4;
  l.columns = 4;
  l.data = "four.dis";
  l.sequence = 2;
  l.sequenceFile = "four.seq";
  l.saveRanks = 1;
  l.rankFile = "Rankedmtx.dis";
  l.saveDissimilarities = 1;
  l.matrixFile = "never.dis";
  const Output o = runSulvi(dir, l);
  ASSERT_EQ(o.status, 0) << kvtest::readFile(dir / "SULVI.KV$");
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(fs::exists(dir.path() / "never.dis"));
  const std::vector<std::string> expected = {
      " ***                                       ***",
      " *** KAL-VOR PROGRAM SULVI  - ver. Apr 00  ***",
      " ***    ORDINAL HIERARCHICAL CLUSTERING    ***",
      " ***                                       ***",
      "",
      "",
      "",
      kTitle.substr(0, 60),
      "",
      " INPUT OPTIONS",
      "",
      " NUMBER OF VARIABLES (ROWS) =              4",
      " NUMBER OF OBJECTS (COLS) =                4",
      " INPUT OPTION =                      " + padded("DISTANCES", 30),
      " COEFFICIENT =                       " + kBlankName,
      " SEQUENCE OF OBJECTS IN DENDROGRAM = " + padded("SAVED", 30),
      " SAVE DISSIM. MATRIX =               " + padded("DISTANCES SAVED", 30),
      " SAVE RANKS MATRIX =                 " + padded("RANKS SAVED", 30),
      " LABELS FOR OBJECTS =                " + padded("NOT USED", 30),
      "",
      "",
      "   CYCLE       CLUSTERS      SIZES    CRITERION           NO. OF TIED PAIRS",
      "",
      "       1      1      2      1      1 0.0000000            1",
      "       2      3      4      1      1 0.0000000            1",
      "       3      1      3      2      2 0.0000000            1",
      // The fixture's counts record disagrees with the parameter file: the report says so too.
      "",
      " WARNING: COUNTS LINE OF 'four.dis' (9 OBJECTS) DISAGREES WITH SULVI.KV$ (4 OBJECTS); THOSE OF SULVI.KV$ "
      "ARE USED",
  };
  EXPECT_EQ(o.report, expected);
  EXPECT_EQ(kvtest::readFile(dir / "Rankedmtx.dis"),
            " Ranks from " + padded(kTitle, 100) +
                "\r\n 4\r\n       0.0\r\n       1.0       0.0\r\n       5.0       4.0       0.0\r\n"
                "       6.0       3.0       2.0       0.0\r\n");
  EXPECT_EQ(kvtest::readFile(dir / "tree.den"), "Dendrogram from " + padded(kTitle, 100) +
                                                     "\r\n 4\r\n 1 2 1 1 1\r\n 3 4 1 1 2\r\n 1 3 2 2 3\r\n");
  EXPECT_EQ(kvtest::readFile(dir / "four.seq"), "Sequence from " + padded(kTitle, 100) + "\r\n 4\r\n 1 2 3 4\r\n");
  // The window: the ranking's progress line, and the levels 1 to n - 1 of the text dendrogram.
  EXPECT_TRUE(has(o.console, " ranking distances underway "));
  EXPECT_TRUE(has(o.console, "   Min. level= 0.1000E+01"));
  EXPECT_TRUE(has(o.console, "   Max. level= 0.3000E+01"));
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
}

// Input option 2: the values are the ranks, so nothing is ranked and no ranked file is written
// although the flag asks for one; a matrix is never saved as dissimilarities, while the header
// shows the flags as given. The transposition flag and the coefficient are not used.
TEST(SulviRun, RanksReadAreUsedAsTheyStand) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "four.dis", fourSites());
  kvtest::SulviLaunch l;
  l.rows = 4;
  l.columns = 4;
  l.transpose = 1;
  l.data = "four.dis";
  l.input = 2;
  l.saveDissimilarities = 1;
  l.matrixFile = "never.dis";
  l.saveRanks = 1;
  l.rankFile = "never.rnk";
  const Output o = runSulvi(dir, l);
  ASSERT_EQ(o.status, 0) << kvtest::readFile(dir / "SULVI.KV$");
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(fs::exists(dir.path() / "never.dis"));
  EXPECT_FALSE(fs::exists(dir.path() / "never.rnk"));
  EXPECT_FALSE(has(o.console, " ranking distances underway "));
  EXPECT_TRUE(has(o.report, " INPUT OPTION =                      " + padded("RANKS", 30)));
  EXPECT_TRUE(has(o.report, " COEFFICIENT =                       " + kBlankName));
  EXPECT_TRUE(has(o.report, " SAVE DISSIM. MATRIX =               " + padded("DISTANCES SAVED", 30)));
  EXPECT_TRUE(has(o.report, " SAVE RANKS MATRIX =                 " + padded("RANKS SAVED", 30)));
  // The values are their own ranks: the same hierarchy as from the dissimilarities.
  kvtest::ScratchDir other;
  kvtest::writeFile(other / "four.dis", fourSites());
  kvtest::SulviLaunch d;
  d.rows = 4;
  d.columns = 4;
  d.data = "four.dis";
  d.saveRanks = 0;
  const Output od = runSulvi(other, d);
  ASSERT_EQ(od.status, 0);
  EXPECT_TRUE(has(od.report, " SAVE RANKS MATRIX =                 " + padded("NO SAVE", 30)));
  EXPECT_EQ(cycles(o.report), cycles(od.report));
  EXPECT_EQ(kvtest::readFile(dir / "tree.den"), kvtest::readFile(other / "tree.den"));
}

// Ranks read may lie far above the number of pairs: every criterion then exceeds 10000, and the
// smallest is fused all the same. (2,4) = 60001 gives (60001 - 1)/5 = 12000.
TEST(SulviRun, RanksAboveThePairCountFuse) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "big.rnk", "Large ranks\r\n 4\r\n 0\r\n 70001 0\r\n 80000 100000 0\r\n 90000 60001 110000 0\r\n");
  kvtest::SulviLaunch l;
  l.columns = 4;
  l.input = 2;
  l.data = "big.rnk";
  const Output o = runSulvi(dir, l);
  ASSERT_EQ(o.status, 0) << kvtest::readFile(dir / "SULVI.KV$");
  EXPECT_TRUE(has(o.report, "       1      2      4      1      1 12000.0000000            1"));
}

// Two objects: one fusion at level 1, its criterion and tie count left blank.
TEST(SulviRun, TwoObjectsGiveOneFusionWithoutCriterion) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "two.dis", "Two\r\n 2\r\n 0\r\n 3.5 0\r\n");
  kvtest::SulviLaunch l;
  l.rows = 2;
  l.columns = 2;
  l.data = "two.dis";
  const Output o = runSulvi(dir, l);
  ASSERT_EQ(o.status, 0) << kvtest::readFile(dir / "SULVI.KV$");
  EXPECT_TRUE(o.marker);
  EXPECT_EQ(o.report.back(), "       1      1      2      1      1");
  EXPECT_EQ(kvtest::readFile(dir / "tree.den"), "Dendrogram from " + padded("Two", 100) + "\r\n 2\r\n 1 2 1 1 1\r\n");
  EXPECT_TRUE(has(o.console, "   Min. level= 0.1000E+01"));
  EXPECT_TRUE(has(o.console, "   Max. level= 0.1000E+01"));
}

// Raw data, Kendall's tau, objects as the rows of the file: the data are transposed (the copy
// NEWDATA.kv$ stays), the header keeps the counts of record 1, the saved dissimilarities are the
// coefficients before ranking, and the hierarchy is that of the same data as columns. Labels
// name the objects in the text dendrogram.
TEST(SulviRun, RawDataTransposedWithLabels) {
  // Five objects by four variables. Objects 1 and 2 order the variables alike (tau 1), object 3
  // reverses them (tau -1): their dissimilarities are 0 and 2.
  const std::string columns =
      "Five objects\r\n 4 5\r\n 1 2 4 1 3\r\n 2 3 3 3 1\r\n 3 4 2 2 4\r\n 4 5 1 4 2\r\n";
  const std::string rows =
      "Five objects\r\n 5 4\r\n 1 2 3 4\r\n 2 3 4 5\r\n 4 3 2 1\r\n 1 3 2 4\r\n 3 1 4 2\r\n";
  const std::string labels = "5\r\nAlder\r\nBirch\r\nCedarwood\r\nDogwood\r\nElm\r\n";
  kvtest::SulviLaunch l;
  l.input = 0;
  l.coefficient = 1;
  l.data = "five.dat";
  l.saveDissimilarities = 1;
  l.matrixFile = "five.dis";
  l.labels = 2;
  l.labelFile = "five.lab";

  kvtest::ScratchDir plain;
  kvtest::writeFile(plain / "five.dat", columns);
  kvtest::writeFile(plain / "five.lab", labels);
  l.rows = 4;
  l.columns = 5;
  const Output expected = runSulvi(plain, l);
  ASSERT_EQ(expected.status, 0) << kvtest::readFile(plain / "SULVI.KV$");

  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "five.dat", rows);
  kvtest::writeFile(dir / "five.lab", labels);
  l.rows = 5;
  l.columns = 4;
  l.transpose = 1;
  const Output o = runSulvi(dir, l);
  ASSERT_EQ(o.status, 0) << kvtest::readFile(dir / "SULVI.KV$");
  EXPECT_TRUE(o.marker);
  EXPECT_TRUE(fs::exists(dir.path() / "NEWDATA.kv$"));
  EXPECT_TRUE(has(o.report, " NUMBER OF VARIABLES (ROWS) =              5"));
  EXPECT_TRUE(has(o.report, " NUMBER OF OBJECTS (COLS) =                4"));
  EXPECT_TRUE(has(o.report, " INPUT OPTION =                      " + padded("RAW DATA", 30)));
  EXPECT_TRUE(has(o.report, " COEFFICIENT =                       " + padded("KENDALL TAU", 30)));
  EXPECT_TRUE(has(o.report, " SAVE DISSIM. MATRIX =               " + padded("DISTANCES SAVED", 30)));
  EXPECT_TRUE(has(o.report, " LABELS FOR OBJECTS =                " + padded("USED", 30)));
  EXPECT_TRUE(has(o.console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"));
  EXPECT_TRUE(has(o.console, " computing coefficients underway"));
  EXPECT_EQ(cycles(o.report), cycles(expected.report));
  EXPECT_EQ(kvtest::readFile(dir / "tree.den"), kvtest::readFile(plain / "tree.den"));
  const std::vector<std::string> saved = kvtest::lines(kvtest::readFile(dir / "five.dis"));
  ASSERT_EQ(saved.size(), 7u);
  EXPECT_EQ(saved[0], " Matrix from " + padded("Five objects", 100));
  EXPECT_EQ(saved[1], " 5");
  EXPECT_EQ(saved[3], "     0.000     0.000");
  EXPECT_EQ(saved[4], "     2.000     2.000     0.000");
  EXPECT_EQ(kvtest::readFile(dir / "five.dis"), kvtest::readFile(plain / "five.dis"));
  const auto labelled = [&o](const std::string& start) {
    return std::any_of(o.console.begin(), o.console.end(), [&](const std::string& s) { return s.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(labelled(" Alder    *"));
  EXPECT_TRUE(labelled(" Cedarwoo *"));
}

}  // namespace
