// DORPE run as a program on parameter files laid out as the hierarchical front-end writes them:
// the report, the tree file, the sequence file and the marker; the first division of random data
// against an independent computation in numpy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dorpe_launch.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_DORPE_PROGRAM;

// Eight objects, four variables. Worked by hand (algorithm 2, the information fall): variable 1
// splits the whole set 4 + 4 at the level 32 ln 8 - 8 ln 4 - 2 (2 ln 2 + 6 ln 6) - 3 ln 3 - 5 ln 5
// = 19.83505; in objects 1 to 4 variables 2 and 3 split 2 + 2 on different members (ambiguous,
// at 8 ln 4 - 8 ln 2 = 5.54518); objects 5 to 8 are divided by variable 4 at
// 4 ln 4 - 3 ln 3 = 2.24934 into 5, 6, 7 (which nothing divides) and 8.
const char* const kEight =
    "Eight objects\r\n"
    " 4 8\r\n"
    "1 1 1 1 0 0 0 0\r\n"
    "1 1 0 0 0 0 0 0\r\n"
    "1 0 1 0 0 0 0 0\r\n"
    "0 0 0 0 1 1 1 0\r\n";
const char* const kEightAsRows =
    "Eight objects\r\n"
    " 8 4\r\n"
    "1 1 1 0\r\n1 1 0 0\r\n1 0 1 0\r\n1 0 0 0\r\n0 0 0 1\r\n0 0 0 1\r\n0 0 0 1\r\n0 0 0 0\r\n";
const char* const kVariableLabels = "4\r\nvarA\r\nvarB\r\nvarC\r\nvarD\r\n";

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

struct Output : kvtest::EngineOutcome {
  std::string tree;
  std::string sequence;
};

Output runDorpe(const kvtest::ScratchDir& dir, const kvtest::DorpeLaunch& launch) {
  Output o;
  kvtest::runEngine(o, kProgram, dir.path(), "dorpe.KV$", kvtest::dorpeParameterFile(launch));
  o.tree = kvtest::readFile(dir / launch.tree);
  if (launch.sequenceFile != "nothing") o.sequence = kvtest::readFile(dir / launch.sequenceFile);
  return o;
}

kvtest::DorpeLaunch eightObjects() {
  kvtest::DorpeLaunch l;
  l.rows = 4;
  l.columns = 8;
  l.algorithm = 2;
  l.sequence = 2;
  l.sequenceFile = "eight.seq";
  l.variableLabels = 1;
  l.variableLabelFile = "eight.lab";
  return l;
}

// Every line of the report, from the layouts of the header, the division lines and blocks.
TEST(DorpeRun, ReportOfTheInformationFall) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kEight);
  kvtest::writeFile(dir / "eight.lab", kVariableLabels);
  const Output o = runDorpe(dir, eightObjects());
  ASSERT_EQ(o.status, 0);
  EXPECT_TRUE(o.marker);
  const std::string blank8(8, ' ');
  const std::vector<std::string> expected = {
      " ***   KAL-VOR PROGRAM DORPE - ver. March 00 ***",
      " ***      MONOTHETIC DIVISIVE CLUSTERING     ***",
      " ***    USING INFORMATION THEORY CRITERIA    ***",
      "",
      "",
      " MONOTHETIC DIVISIVE CLUSTERING BY PROGRAM DORPE",
      "",
      " " + padded("Eight objects", 100),
      "",
      " INPUT AND RUN PARAMETERS",
      " NUMBER OF VARIABLES (ROWS) =          4",
      " NUMBER OF OBJECTS (COLS) =            8",
      " SIZE OF CLUSTERS NOT DIVIDED =        2",
      " LABELS FOR VARIABLES =          " + padded("USED", 30),
      " SEQUENCE OF OBJECTS IN DENDROGRAM = " + padded("SAVED", 30),
      " DIVISION ALGORITHM =            " + padded("INFORMATION FALL MAXIMIZED", 30),
      " LABELS FOR OBJECTS =            " + padded("NOT USED", 30),
      "",
      "  INPUT DATA READ FROM FILE " + padded("data.dat", 100),
      "  SEQUENCE OF OBJECTS SAVED IN FILE " + padded("eight.seq", 100),
      "  LABELS FOR SPECIES READ FROM FILE " + padded("eight.lab", 100),
      "",
      "                          CLUSTERING RESULTS",
      "",
      " DIVISION    HIERARCHIC     DIVISIVE             DISTRIBUTION",
      "               LEVEL      ATTRIBUTE(S)",
      "",
      "",
      "     1         19.83505    1 varA    ",
      "",
      "                                     1 varA     IS POSSESSED BY   4 OBJECTS",
      "",
      "                                           1   2   3   4",
      "",
      "                                     1 varA     IS NOT POSSESSED BY   4 OBJECTS",
      "",
      "                                           5   6   7   8",
      "",
      "     2          5.54518    3 varC    ",
      "                           2 varB                  DIFFERENT",
      "",
      "                           ---THIS STEP MUST BE IGNORED---",
      "                             THERE IS NO POSSIBILITY FOR",
      "                               UNAMBIGUOUS SUBDIVISION",
      "                                   OF THIS CLUSTER",
      "",
      "",
      "",
      "     2          2.24934    4 varD    ",
      "",
      "                                     4 varD     IS POSSESSED BY   3 OBJECTS",
      "",
      "                                           5   6   7",
      "",
      "                                     4 varD     IS NOT POSSESSED BY   1 OBJECTS",
      "",
      "                                           8",
      "",
      "",
      "                           IT IS NOT POSSIBLE TO SUBDIVIDE THE",
      "                           FOLLOWING GROUP FOR LACK OF DIVISIVE",
      "                           ATTRIBUTE",
      "",
      "                              5   6   7",
      "",
      "",
      "",
      "                  THE ANALYSIS IS COMPLETED      ",
      "                  MAXIMUM  AUTOMATIC STOPPING LEVEL=       5.545177",
  };
  EXPECT_EQ(o.report, expected);
  // The tree file: the chains of the undivided parts (5, 6, 7 and 1 to 4) at level 0 and the two
  // divisions, the whole set last.
  EXPECT_EQ(o.tree, "Tree from " + padded("Eight objects", 100) +
                        "\r\n 8\r\n 5 6 1 1 0\r\n 5 7 2 1 0\r\n 8 5 1 3 2.2493405\r\n 1 2 1 1 0\r\n"
                        " 1 3 2 1 0\r\n 1 4 3 1 0\r\n 5 1 4 4 19.835045\r\n");
  // Each division's first part above its second; an undivided part in increasing order.
  EXPECT_EQ(o.sequence, "Sequence from " + padded("Eight objects", 100) +
                            "\r\n 8\r\n   8   5   6   7   1   2   3   4\r\n");
  // The window: the header once more, the text dendrogram after the report's last line.
  const auto heading = std::find(o.console.begin(), o.console.end(), "   DENDROGRAM OF OBJECTS");
  ASSERT_NE(heading, o.console.end());
  EXPECT_EQ(*(heading + 1), "");
  EXPECT_EQ(*(heading + 2), "");
  EXPECT_EQ(*(heading + 4), "   Min. level= 0.0000E+00");
  EXPECT_EQ(*(heading + 5), "   Max. level= 0.1984E+02");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
}

// The Part's worked case under algorithm 1: four objects split 2 + 2 by two variables alike: the
// score 4 ln 2 over the single-precision ln 2 prints as 4.00000, variable 2 is chosen and
// variable 1 is "AS". Object labels (flag 2) label the dendrogram; sequence option 1 is shown as
// "SAVED" but writes nothing.
TEST(DorpeRun, MutualInformationWithObjectLabels) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", "Four objects\r\n 2 4\r\n 1 1 0 0\r\n 1 1 0 0\r\n");
  kvtest::writeFile(dir / "sites.lab", "4\r\nAlder\r\nBirch\r\nCedarwood\r\nDogwood\r\n");
  kvtest::DorpeLaunch l;
  l.rows = 2;
  l.columns = 4;
  l.minimumSize = 0;
  l.sequence = 1;
  l.sequenceFile = "never.seq";
  l.objectLabels = 2;
  l.objectLabelFile = "sites.lab";
  const Output o = runDorpe(dir, l);
  ASSERT_EQ(o.status, 0);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(fs::exists(dir.path() / "never.seq"));
  const auto has = [&o](const std::string& line) {
    return std::find(o.report.begin(), o.report.end(), line) != o.report.end();
  };
  EXPECT_TRUE(has(" SIZE OF CLUSTERS NOT DIVIDED =        1"));
  EXPECT_TRUE(has(" SEQUENCE OF OBJECTS IN DENDROGRAM = " + padded("SAVED", 30)));
  EXPECT_TRUE(has(" DIVISION ALGORITHM =            " + padded("MUT. INFO. OF VARIABLES", 30)));
  EXPECT_TRUE(has(" LABELS FOR OBJECTS =            " + padded("USED", 30)));
  EXPECT_TRUE(has("  LABELS FOR OBJECTS READ FROM FILE " + padded("sites.lab", 100)));
  EXPECT_FALSE(has("  SEQUENCE OF OBJECTS SAVED IN FILE " + padded("never.seq", 100)));
  EXPECT_TRUE(has("     1          4.00000    2         "));
  // (25X,I3,1X,A8,13X,'AS',1X,I3,1X,A8) with blank labels.
  EXPECT_TRUE(has(std::string(25, ' ') + "  1" + std::string(1 + 8 + 13, ' ') + "AS" + "   2" + std::string(9, ' ')));
  EXPECT_TRUE(has("                  MAXIMUM  AUTOMATIC STOPPING LEVEL=       0.000000"));
  // Both parts have two objects: neither is examined again (a minimum of 0 acts as 2).
  EXPECT_EQ(std::count_if(o.report.begin(), o.report.end(),
                          [](const std::string& s) { return s.find("IS NOT POSSIBLE") != std::string::npos; }),
            0);
  EXPECT_EQ(o.tree, "Tree from " + padded("Four objects", 100) + "\r\n 4\r\n 1 2 1 1 0\r\n 3 4 1 1 0\r\n 1 3 2 2 4\r\n");
  const auto labelled = [&o](const std::string& start) {
    return std::any_of(o.console.begin(), o.console.end(),
                       [&](const std::string& s) { return s.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(labelled(" Alder    *"));
  EXPECT_TRUE(labelled(" Cedarwoo *"));
}

// Identical objects: nothing divides them, the run ends normally with every object joining at
// level 0; 25 objects give a sequence file of twenty numbers and five.
TEST(DorpeRun, IdenticalObjectsJoinAtLevelZero) {
  kvtest::ScratchDir dir;
  std::string data = "Twenty-five alike\r\n 3 25\r\n";
  for (const char* v : {"1", "0", "3.5"}) {
    for (int j = 0; j < 25; ++j) data += std::string(" ") + v;
    data += "\r\n";
  }
  kvtest::writeFile(dir / "data.dat", data);
  kvtest::DorpeLaunch l;
  l.rows = 3;
  l.columns = 25;
  l.sequence = 2;
  l.sequenceFile = "alike.seq";
  const Output o = runDorpe(dir, l);
  ASSERT_EQ(o.status, 0);
  EXPECT_TRUE(o.marker);
  const auto block = std::find(o.report.begin(), o.report.end(), "                           ATTRIBUTE");
  ASSERT_NE(block, o.report.end());
  ASSERT_LT(block + 4, o.report.end());
  EXPECT_EQ(*(block + 2), "                              1   2   3   4   5   6   7   8   9  10");
  EXPECT_EQ(*(block + 3), "                             11  12  13  14  15  16  17  18  19  20");
  EXPECT_EQ(*(block + 4), "                             21  22  23  24  25");
  std::string tree = "Tree from " + padded("Twenty-five alike", 100) + "\r\n 25\r\n";
  for (int i = 2; i <= 25; ++i) tree += " 1 " + std::to_string(i) + " " + std::to_string(i - 1) + " 1 0\r\n";
  EXPECT_EQ(o.tree, tree);
  const std::vector<std::string> sequence = kvtest::lines(o.sequence);
  ASSERT_EQ(sequence.size(), 4u);
  EXPECT_EQ(sequence[1], " 25");
  EXPECT_EQ(sequence[2], "   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19  20");
  EXPECT_EQ(sequence[3], "  21  22  23  24  25");
}

// Objects as rows: the data are transposed, the header keeps the counts of the parameter file,
// and the result is that of the same data as columns; the transposed copy is gone afterwards.
TEST(DorpeRun, TransposedDataKeepTheParameterCountsInTheHeader) {
  kvtest::ScratchDir columns;
  kvtest::writeFile(columns / "data.dat", kEight);
  kvtest::writeFile(columns / "eight.lab", kVariableLabels);
  const Output expected = runDorpe(columns, eightObjects());

  kvtest::ScratchDir rows;
  kvtest::writeFile(rows / "data.dat", kEightAsRows);
  kvtest::writeFile(rows / "eight.lab", kVariableLabels);
  kvtest::DorpeLaunch l = eightObjects();
  l.rows = 8;
  l.columns = 4;
  l.transpose = 1;
  const Output o = runDorpe(rows, l);
  ASSERT_EQ(o.status, 0);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(fs::exists(rows.path() / "NEWDATA.kv$"));
  EXPECT_NE(std::find(o.report.begin(), o.report.end(), " NUMBER OF VARIABLES (ROWS) =          8"), o.report.end());
  EXPECT_NE(std::find(o.report.begin(), o.report.end(), " NUMBER OF OBJECTS (COLS) =            4"), o.report.end());
  EXPECT_EQ(o.tree, expected.tree);
  EXPECT_EQ(o.sequence, expected.sequence);
  const auto results = [](const std::vector<std::string>& report) {
    return std::vector<std::string>(std::find(report.begin(), report.end(), "                          CLUSTERING RESULTS"),
                                    report.end());
  };
  EXPECT_EQ(results(o.report), results(expected.report));
}

// ---- the first division of random data against numpy ----

struct RandomSet {
  std::string name;
  std::int32_t variables, objects;
  double density;
};

const RandomSet kRandomSets[] = {{"sparse", 12, 40, 0.2}, {"even", 9, 67, 0.5}, {"dense", 15, 130, 0.8}};

// For each set and algorithm: the chosen variable (the later of equal scores), the level of the
// division (algorithm 1 the best score in bits, 2 the information of the whole set in natural
// logarithms) and the objects possessing the variable.
constexpr const char* kFirstDivisionScript = R"PY(
import numpy as np
ln2 = float(np.float32(np.log(2.0)))
def nent(x):
    n = len(x); h = int(x.sum())
    return -sum(c * np.log(c / n) for c in (h, n - h) if c > 0)
for name in open("sets.txt").read().split():
    x = (np.loadtxt(name + ".dat", skiprows=2, ndmin=2) > 0).astype(int).T   # objects x variables
    n, p = x.shape
    varying = [i for i in range(p) if 0 < x[:, i].sum() < n]
    mutual = np.zeros(p)
    for i in varying:
        for k in varying:
            if k != i:
                t = np.array([[np.sum((x[:, i] == u) & (x[:, k] == v)) for v in (1, 0)] for u in (1, 0)], float)
                e = np.outer(t.sum(1), t.sum(0)) / n
                mutual[i] += sum(o * np.log(o / f) for o, f in zip(t.ravel(), e.ravel()) if o > 0)
    mutual /= ln2
    total = sum(nent(x[:, i]) for i in range(p))
    fall = np.zeros(p)
    for i in varying:
        has = x[:, i] == 1
        fall[i] = (total - sum(nent(x[has, k]) + nent(x[~has, k]) for k in range(p))) / ln2
    for algorithm, scores, level in ((1, mutual, None), (2, fall, total)):
        best = max(range(p), key=lambda i: (scores[i], i))
        members = " ".join(str(j + 1) for j in range(n) if x[j, best])
        with open("%s.%d.out" % (name, algorithm), "w") as f:
            f.write("%d %.17g\n%s\n" % (best + 1, scores[best] if level is None else level, members))
)PY";

class FirstDivisionBatch {
 public:
  static FirstDivisionBatch& get() {
    static FirstDivisionBatch batch;
    return batch;
  }
  const kvtest::ReferenceBatch& dir() const { return scratch_; }
  // The one Python run, on the first case that asks; its outcome serves every later case.
  const std::string& error() { return scratch_.run(kvtest::Interpreter::Python, kFirstDivisionScript); }

 private:
  FirstDivisionBatch() : scratch_("kv-dorpe-first-division") {
    std::mt19937 gen(1313);
    std::ofstream list(scratch_ / "sets.txt");
    for (const RandomSet& s : kRandomSets) {
      std::bernoulli_distribution present(s.density);
      std::vector<float> values(static_cast<std::size_t>(s.variables) * s.objects);
      for (float& v : values) v = present(gen) ? 1.0f + static_cast<float>(gen() % 5) : 0.0f;
      kvtest::writeDataFile(scratch_ / (s.name + ".dat"), "Random " + s.name, s.variables, s.objects, values);
      list << s.name << '\n';
    }
  }

  kvtest::ReferenceBatch scratch_;
};

struct FirstDivisionCase {
  RandomSet set;
  int algorithm;
  friend void PrintTo(const FirstDivisionCase& c, std::ostream* os) { *os << c.set.name << c.algorithm; }
};

class FirstDivision : public ::testing::TestWithParam<FirstDivisionCase> {};

TEST_P(FirstDivision, MatchesNumpy) {
  KV_REQUIRE_REFERENCE(kvtest::Interpreter::Python);
  const FirstDivisionCase& c = GetParam();
  FirstDivisionBatch& batch = FirstDivisionBatch::get();
  ASSERT_EQ(batch.error(), "");
  std::ifstream reference(batch.dir() / (c.set.name + "." + std::to_string(c.algorithm) + ".out"));
  int variable = 0;
  double level = 0.0;
  reference >> variable >> level;
  reference.ignore(1);
  std::string members;
  std::getline(reference, members);

  kvtest::ScratchDir dir;
  fs::copy_file(batch.dir() / (c.set.name + ".dat"), dir.path() / "data.dat");
  kvtest::DorpeLaunch l;
  l.rows = c.set.variables;
  l.columns = c.set.objects;
  l.algorithm = c.algorithm;
  const Output o = runDorpe(dir, l);
  ASSERT_EQ(o.status, 0) << kvtest::readFile(dir / "dorpe.KV$");
  const auto heading = std::find(o.report.begin(), o.report.end(), "               LEVEL      ATTRIBUTE(S)");
  ASSERT_LT(heading + 3, o.report.end());
  std::istringstream line(*(heading + 3));
  int number = 0, ourVariable = 0;
  double ourLevel = 0.0;
  line >> number >> ourLevel >> ourVariable;
  EXPECT_EQ(number, 1);
  EXPECT_EQ(ourVariable, variable);
  EXPECT_NEAR(ourLevel, level, 5.000001e-6) << *(heading + 3);
  // The objects possessing it, ten a line after the caption.
  std::string listed;
  for (auto it = heading + 7; it < o.report.end() && !it->empty(); ++it) listed += *it;
  std::istringstream numbers(listed);
  std::vector<int> ours{std::istream_iterator<int>(numbers), std::istream_iterator<int>()};
  std::istringstream theirs(members);
  EXPECT_EQ(ours, (std::vector<int>{std::istream_iterator<int>(theirs), std::istream_iterator<int>()}));
}

std::vector<FirstDivisionCase> firstDivisionCases() {
  std::vector<FirstDivisionCase> cases;
  for (const RandomSet& s : kRandomSets)
    for (const int a : {1, 2}) cases.push_back({s, a});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomData, FirstDivision, ::testing::ValuesIn(firstDivisionCases()),
                         [](const ::testing::TestParamInfo<FirstDivisionCase>& info) {
                           return info.param.set.name + "Algorithm" + std::to_string(info.param.algorithm);
                         });

}  // namespace
