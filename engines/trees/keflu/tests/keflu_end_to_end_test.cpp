// KEFLU as a program on parameter files as the hierarchical front-end writes them: the report,
// hand-worked levels, tie treatments, the forced first pass of the mutual-information criteria,
// and the runs that stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "keflu_launch.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/front_end_fields.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

using keflutest::Launch;
using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
namespace fs = std::filesystem;

// Three objects on three variables: (0,0,0), (0,0,1), (0,1,1). Under criterion 3 the pairs (1,2)
// and (2,3) are both at 0, a chain.
const std::string kChain = "Chain\r\n3 3\r\n0 0 0\r\n0 0 1\r\n0 1 1\r\n";

// n objects, object j present in variable j alone: every pair differs in two variables.
std::string diagonal(int n) {
  std::string s = "Diagonal\r\n" + std::to_string(n) + " " + std::to_string(n) + "\r\n";
  for (int l = 1; l <= n; ++l) {
    for (int j = 1; j <= n; ++j) s += j == l ? "1 " : "0 ";
    s += "\r\n";
  }
  return s;
}

class KefluRun : public kvtest::EngineRunTest {
 protected:
  KefluRun() : EngineRunTest(KV_KEFLU_PROGRAM, keflutest::kParameterFile) {}

  void run(const Launch& l) { runOn(l.text()); }
  static bool inOrder(const std::vector<std::string>& text, const std::vector<std::string>& block) {
    return std::search(text.begin(), text.end(), block.begin(), block.end()) != text.end();
  }
  // The levels of the dendrogram file.
  std::vector<double> levels() const { return kvtest::dendrogramLevels(file("Dendrogram.den")); }
};

TEST_F(KefluRun, ReportAsTheFrontEndReadsIt) {
  // Four objects: 1 and 2 differ in one variable, 3 and 4 in one, the pairs across in three.
  writeFile(dir / "data.dat", "Four sites\r\n3 4\r\n1 1 0 0\r\n1 0 0 1\r\n0 0 1 1\r\n");
  Launch l;
  l.columns = 4;
  l.criterion = 2;
  run(l);
  expectSuccess();
  const auto r = report();
  const std::vector<std::string> head = {
      "***   KAL-VOR PROGRAM KEFLU - ver. MARCH 00 ***",
      "***         HIERARCHICAL CLUSTERING         ***",
      "***     BY INFORMATION THEORY CRITERIA      ***",
      "",
      "",
      "",
      " CLUSTER ANALYSIS PERFORMED BY PROGRAM KEFLU",
      "",
      " Four sites" + std::string(50, ' '),
      "",
      "",
      " INPUT OPTIONS",
      "",
      " NUMBER OF VARIABLES (ROWS) =        3",
      " NUMBER OF OBJECTS (COLS) =          4",
      " SORTING STRATEGY =            MIN. INC. POOLED ENTROPY      ",
      " SEQUENCE OF OBJECTS IN DENDROGRAM = NOT SAVED                     ",
      " TREATMENT OF TIES =           ARBITRARY                     ",
      " FUSION ALGORITHM =            CLOSEST PAIRS                 ",
      " LABELS FOR OBJECTS =          NOT USED                      ",
      "",
      "",
      "  INPUT DATA READ FROM FILE " + padded("data.dat"),
      "  DENDROGRAM MERGE MATRICES IN FILE " + padded("Dendrogram.den"),
      "",
      "",
      "                          CLUSTERING RESULTS",
      "",
      "",
      " FUSION  GROUPS AMALGAMATED   SIZE OF GROUPS   INCREASE OF      HETEROGENEITY OF",
      "                                              HETEROGENEITY       NEW CLUSTER",
      "",
      "",
      // Two objects differing in one variable: 2 bits; closest pairs, the lower labels first.
      "    1         1 AND    2         1 AND   1    0.20000000E+01    0.2000000000E+01",
      "    2         3 AND    4         1 AND   1    0.20000000E+01    0.2000000000E+01",
  };
  ASSERT_NO_FATAL_FAILURE(kvtest::expectBeginsWith(r, head));
  // All four: each variable present in two of four objects, 4 bits each.
  const auto fusions = keflutest::fusionLines(r);
  ASSERT_EQ(fusions.size(), 3u);
  EXPECT_NEAR(fusions[2].values[1], 12.0, 1e-5);
  EXPECT_NEAR(fusions[2].values[0], 8.0, 1e-5);
  EXPECT_EQ(levels(), (std::vector<double>{2.0, 2.0, 12.0}));
  EXPECT_FALSE(contains(r, "DENDROGRAM OF OBJECTS"));
  EXPECT_TRUE(has(console, "   DENDROGRAM OF OBJECTS"));
  EXPECT_EQ(console[console.size() - 2], " STOP ");
}

// The chain under criterion 3: the forced first pass (reciprocal nearest neighbours, single-link
// resolution) leaves a chain alone unless the file asks for single-link resolution itself; then
// all three fuse at their mutual information 3 log2 3 - 4.
TEST_F(KefluRun, ChainOfTheMutualInformationExample) {
  writeFile(dir / "data.dat", kChain);
  Launch l;
  l.criterion = 3;
  l.ties = 0;
  run(l);
  EXPECT_NE(result.status, 0);
  EXPECT_FALSE(exists("SUCCES.KV$"));
  EXPECT_TRUE(has(console, "NO SUBOPTIMAL FUSIONS POSSIBLE"));
  EXPECT_TRUE(has(report(), " NO SUBOPTIMAL FUSIONS POSSIBLE"));
  EXPECT_FALSE(contains(report(), "(CYCLE"));

  l.ties = 1;
  run(l);
  expectSuccess();
  const double level = 3.0 * std::log2(3.0) - 4.0;
  EXPECT_TRUE(inOrder(report(), {"           TYPE-D TIES ENCOUNTERED - SINGLE LINKAGE RESOLUTION FOLLOWS",
                                  "    1         1 AND    2         1 AND   1",
                                  "    2         2 AND    3         2 AND   1",
                                  "           HIERARCHIC LEVEL =                 0.75488758E+00"}))
      << readFile(dir / keflutest::kParameterFile);
  const std::vector<double> v = levels();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], level, 1e-6);
  EXPECT_EQ(v[1], v[0]);
}

// Three identical objects and a fourth that differs from them in two variables, under criterion 4:
// the identical ones fuse in the first pass at 0 as one type A group.
TEST_F(KefluRun, IdenticalObjectsFuseFirstAtZero) {
  writeFile(dir / "data.dat", "Identical\r\n3 4\r\n1 1 1 0\r\n0 0 0 1\r\n1 1 1 0\r\n");
  Launch l;
  l.columns = 4;
  l.criterion = 4;
  run(l);
  expectSuccess();
  EXPECT_TRUE(inOrder(report(), {"           TYPE A TIES ENCOUNTERED - MULTIPLE FUSION FOLLOWS",
                                  "    1         1 AND    2         1 AND   1",
                                  "    2         1 AND    3         2 AND   1",
                                  "           RESULTS OF THIS FUSION             0.00000000E+00    0.0000000000E+00"}))
      << readFile(dir / keflutest::kParameterFile);
  EXPECT_EQ(levels()[0], 0.0);
}

// Objects 5, 6 and 7 are identical but end in different clusters, where the joint-state terms of
// the mutual information no longer count them: {3,6} and {7,8} have no mutual information, their
// union -1.51 bits. The pair is fused at that value (below -1) and the run completes.
TEST_F(KefluRun, NegativeIncreaseOfMutualInformationIsFused) {
  writeFile(dir / "data.dat",
            "Identical apart\r\n4 8\r\n0 1 0 1 0 0 0 0\r\n0 1 1 1 0 0 0 0\r\n0 0 1 0 1 1 1 0\r\n0 1 0 0 0 0 0 0\r\n");
  Launch l;
  l.rows = 4;
  l.columns = 8;
  l.criterion = 4;
  run(l);
  expectSuccess();
  const auto fusions = keflutest::fusionLines(report());
  ASSERT_EQ(fusions.size(), 7u);
  EXPECT_EQ(fusions[4].p * 10 + fusions[4].q, 37);
  EXPECT_NEAR(fusions[4].values[0], 24.0 - 16.0 - 6.0 * std::log2(3.0), 1e-5);
}

// Suboptimal fusion runs by closest pairs whatever the file's algorithm; algorithm 0 writes a
// cycle heading at every pass.
TEST_F(KefluRun, FusionAlgorithmInEffectAndCycleHeadings) {
  writeFile(dir / "data.dat", "Four sites\r\n3 4\r\n1 1 0 0\r\n1 0 0 1\r\n0 0 1 1\r\n");
  Launch l;
  l.columns = 4;
  l.algorithm = 0;
  l.ties = 2;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " FUSION ALGORITHM =            CLOSEST PAIRS                 "));
  EXPECT_FALSE(contains(report(), "(CYCLE"));
  l.ties = 0;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " FUSION ALGORITHM =            RECIPROCAL NEAREST NEIGHBORS  "));
  EXPECT_TRUE(has(report(), "                            (CYCLE   1)"));
  EXPECT_TRUE(has(report(), "                            (CYCLE   2)"));
}

// Abundances count by presence alone; the rows of a transposed file are the objects, while the
// header shows the counts of the parameter file.
TEST_F(KefluRun, TranspositionAndPresence) {
  writeFile(dir / "data.dat", "Rows\r\n3 2\r\n5.5 0\r\n0.1 -3\r\n0 7\r\n");
  Launch l;
  l.rows = 3;
  l.columns = 2;
  l.transpose = 1;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"));
  EXPECT_TRUE(has(report(), " NUMBER OF VARIABLES (ROWS) =        3"));
  EXPECT_FALSE(exists("NEWDATA.kv$"));
  // Objects (1,0), (1,0), (0,1): the first two are identical; all three hold 3 h2(1/3) bits in
  // each variable.
  const std::vector<double> v = levels();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_NEAR(v[1], 6.0 * std::log2(3.0) - 4.0, 1e-5);
}

TEST_F(KefluRun, SequenceOptionOneWritesNoFileAndLabels) {
  writeFile(dir / "data.dat", kChain);
  writeFile(dir / "sites.lab", "3\r\nalpha\r\nbeta\r\ngammadelta\r\n");
  Launch l;
  l.sequence = 1;
  l.sequenceFile = "Sequence.dat";
  l.labels = 2;
  l.labelFile = "sites.lab";
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " SEQUENCE OF OBJECTS IN DENDROGRAM = SAVED                         "));
  EXPECT_FALSE(contains(report(), " SEQUENCE OF OBJECTS SAVED IN FILE"));
  EXPECT_FALSE(exists("Sequence.dat"));
  EXPECT_TRUE(contains(console, " gammadel "));
  l.sequence = 2;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), "  SEQUENCE OF OBJECTS SAVED IN FILE " + padded("Sequence.dat")));
  EXPECT_EQ(file("Sequence.dat")[0], "Sequence from " + padded("Chain"));
}

struct StopCase {
  const char* name;
  std::string data;
  int rows, columns, criterion, ties, algorithm, labels, sequence;
  std::vector<std::string> window;  // lines of the window, in order
  bool parametersKept;
};

const StopCase kStopCases[] = {
    {"TooManyTiedObjects", diagonal(102), 102, 102, 1, 1, 1, 0, 0,
     {"     ABNORMAL TERMINATION", "     TOO MANY TIED OBJECTS"}, false},
    {"TooManyTiedObjectsInTheFirstPassOfMutualInformation", diagonal(102), 102, 102, 3, 0, 1, 0, 0,
     {"     ABNORMAL TERMINATION", "     TOO MANY TIED OBJECTS"}, false},
    {"CriterionFive", kChain, 3, 3, 5, 0, 1, 0, 0, {"KEFLU.KV$, record 2: criterion 5 is not defined (defined: 1 to 4)"}, true},
    {"TieTreatmentThree", kChain, 3, 3, 1, 3, 1, 0, 0,
     {"KEFLU.KV$, record 3: tie treatment code 3 is not defined (defined: 0 to 2)"}, true},
    {"FusionAlgorithmTwo", kChain, 3, 3, 1, 0, 2, 0, 0,
     {"KEFLU.KV$, record 3: fusion algorithm 2 is not defined (defined: 0 and 1)"}, true},
    {"LabelsFlagThree", kChain, 3, 3, 1, 0, 1, 3, 0,
     {"KEFLU.KV$, record 3: labels flag 3 is not defined (defined: 0 to 2)"}, true},
    {"SequenceOptionThree", kChain, 3, 3, 1, 0, 1, 0, 3,
     {"KEFLU.KV$, record 3: sequence option 3 is not defined (defined: 0 to 2)"}, true},
    {"MissingDataFile", "", 3, 3, 1, 0, 1, 0, 0, {}, true},
    // A NaN is neither present nor absent: named, not counted as an absence.
    {"NaNValue", "Chain\r\n3 3\r\n0 0 0\r\n0 nan 1\r\n0 1 1\r\n", 3, 3, 1, 0, 1, 0, 0,
     {"in.dat, record 4: the value in row 2, column 2 is NaN, not a finite number"},
     false},
};

class KefluStop : public KefluRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(KefluStop, EndsWithAMessageAndNoMarker) {
  const StopCase& c = GetParam();
  if (!c.data.empty()) writeFile(dir / "in.dat", c.data);
  writeFile(dir / "SUCCES.KV$", "");  // from an earlier run
  Launch l;
  l.data = "in.dat";
  l.rows = c.rows;
  l.columns = c.columns;
  l.criterion = c.criterion;
  l.ties = c.ties;
  l.algorithm = c.algorithm;
  l.labels = c.labels;
  l.sequence = c.sequence;
  run(l);
  EXPECT_NE(result.status, 0);
  EXPECT_FALSE(exists("SUCCES.KV$"));
  EXPECT_FALSE(exists("Dendrogram.den") && !file("Dendrogram.den").empty());
  auto from = console.begin();
  for (const std::string& line : c.window) {
    from = std::find(from, console.end(), line);
    ASSERT_NE(from, console.end()) << line << "\n" << result.output;
  }
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  if (c.data.empty()) {
    EXPECT_FALSE(exists("in.dat"));  // a missing input is not created
  } else {
    EXPECT_EQ(readFile(dir / "in.dat"), c.data);
  }
  if (c.parametersKept) {
    EXPECT_EQ(readFile(dir / keflutest::kParameterFile), l.text());
  } else if (std::find(c.window.begin(), c.window.end(), "     ABNORMAL TERMINATION") != c.window.end()) {
    EXPECT_TRUE(has(report(), "     ABNORMAL TERMINATION"));
    EXPECT_EQ(report().back(), console[console.size() - 3]);  // the window's reason ends the report
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KefluStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
