// QORVEL run as a program on parameter files laid out as the ordination front-end writes them: the
// final stress checked against the stress of the written scores under sklearn's isotonic
// regression, and against vegan's monoMDS from the same start; one Python and one R run in all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "qorvel_launch.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using kvtest::QorvelLaunch;

const std::string kProgram = KV_QORVEL_PROGRAM;
const std::string kTitle = "Test stand: 8 ordinal variables on 16 objects";
constexpr std::int32_t kVariables = 8;
constexpr std::int32_t kObjects = 16;

// ---- test data ----

// Small integer scores 0 to 4 along a gradient, rows are variables: many ties within an object
// (which the ordinal coefficients treat differently) and tied distances between objects.
std::vector<float> testTable() {
  std::vector<float> v(static_cast<std::size_t>(kVariables * kObjects));
  std::uint32_t state = 20260511u;
  for (std::int32_t t = 0; t < kVariables; ++t)
    for (std::int32_t j = 0; j < kObjects; ++j) {
      state = state * 1664525u + 1013904223u;
      const int noise = static_cast<int>((state >> 12) % 3) - 1;
      const int trend = (j * (t % 3 + 1) / 5 + t) % 5;
      v[static_cast<std::size_t>(t * kObjects + j)] = static_cast<float>(std::clamp(trend + noise, 0, 4));
    }
  return v;
}

// Six points whose distances all differ, and their Euclidean semimatrix: a start that fits it
// exactly.
const double kExactPoints[][2] = {{0.0, 0.0}, {1.1, 0.2}, {0.3, 2.3}, {3.1, 1.4}, {1.7, 4.5}, {5.3, 2.9}};

std::string exactSemimatrix() {
  std::string s = "Six points\r\n 6\r\n";
  char buf[64];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j <= i; ++j) {
      const double d = std::hypot(kExactPoints[i][0] - kExactPoints[j][0], kExactPoints[i][1] - kExactPoints[j][1]);
      std::snprintf(buf, sizeof buf, " %.9g", d);
      s += buf;
    }
    s += "\r\n";
  }
  return s;
}

// A score file as the engines write it: eight values of F10.4 a line, each row on new lines.
std::string scoreFile(int objects, int columns, const std::vector<double>& values) {
  std::string s = " Earlier scores\r\n " + std::to_string(objects) + " " + std::to_string(columns) + "\r\n";
  char buf[32];
  for (int i = 0; i < objects; ++i) {
    for (int k = 0; k < columns; ++k) {
      std::snprintf(buf, sizeof buf, "%10.4f", values[static_cast<std::size_t>(i * columns + k)]);
      s += buf;
      if (k % 8 == 7 || k == columns - 1) s += "\r\n";
    }
  }
  return s;
}

std::vector<double> startValues(int objects, int columns, std::uint32_t seed) {
  std::vector<double> v;
  for (int i = 0; i < objects * columns; ++i) {
    seed = seed * 1664525u + 1013904223u;
    v.push_back(static_cast<double>((seed >> 8) % 20001) / 10000.0 - 1.0);
  }
  return v;
}

// ---- the cases ----

struct Case {
  const char* name;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  QorvelLaunch launch;
  const char* dissimilarities;  // how the references obtain them (see kPythonScript)
  const char* coefficient;      // the report's DISTANCE FUNCTION
  bool monoMDS;                 // compared with monoMDS from the same initial coordinates
};

QorvelLaunch with(std::int32_t code, void (*adjust)(QorvelLaunch&) = nullptr) {
  QorvelLaunch l;
  l.columns = kObjects;
  l.rows = kVariables;
  l.code = code;
  if (adjust) adjust(l);
  return l;
}

const Case kCases[] = {
    {"Euclidean35RandomSavedMatrix",
     with(35, [](QorvelLaunch& l) { l.matrixFlag = 2; l.matrix = "saved.dis"; }), "euclidean", "EUCLIDEAN DISTANCE",
     false},
    {"Euclidean35FromFile", with(35, [](QorvelLaunch& l) { l.initialFlag = 1; l.initial = "start2.ord"; }),
     "euclidean", "EUCLIDEAN DISTANCE", true},
    // A semimatrix with tied values; matrix option 2 names a matrix file that is not written, and
    // a transposition flag left from earlier data is ignored.
    {"CityBlockSemimatrix0",
     with(0, [](QorvelLaunch& l) {
       l.rows = 0; l.data = "cityblock.dis"; l.matrixFlag = 2; l.matrix = "unwritten.dis"; l.transpose = 1;
       l.initialFlag = 1; l.initial = "start2.ord";
     }),
     "cityblock.dis", "DISTANCE MATRIX READ", true},
    // The same semimatrix in large units: only the order of the dissimilarities enters the fit, so
    // the solution is that of the plain one; at 1e37 the largest value, 3.2e38, is near the float
    // limit and the Shepard file still gives it as itself.
    {"CityBlockSemimatrixTimes1e9",
     with(0, [](QorvelLaunch& l) { l.rows = 0; l.data = "cityblock_e9.dis"; l.initialFlag = 1; l.initial = "start2.ord"; }),
     "cityblock_e9.dis", "DISTANCE MATRIX READ", true},
    {"CityBlockSemimatrixTimes1e15",
     with(0, [](QorvelLaunch& l) { l.rows = 0; l.data = "cityblock_e15.dis"; l.initialFlag = 1; l.initial = "start2.ord"; }),
     "cityblock_e15.dis", "DISTANCE MATRIX READ", true},
    {"CityBlockSemimatrixTimes1e37",
     with(0, [](QorvelLaunch& l) { l.rows = 0; l.data = "cityblock_e37.dis"; l.initialFlag = 1; l.initial = "start2.ord"; }),
     "cityblock_e37.dis", "DISTANCE MATRIX READ", true},
    // The start of Euclidean35FromFile times 1e20: its squares overflow a float, yet it is the same
    // configuration once normalised.
    {"Euclidean35FromFileTimes1e20", with(35, [](QorvelLaunch& l) { l.initialFlag = 1; l.initial = "start2_e20.ord"; }),
     "euclidean", "EUCLIDEAN DISTANCE", true},
    {"FourDimensions", with(35, [](QorvelLaunch& l) { l.dimensions = 4; l.seed = 0.9061; }), "euclidean",
     "EUCLIDEAN DISTANCE", false},
    // The objects are the rows of the file: 16 labels for 16 objects although the parameter file
    // counts the 8 columns.
    {"TransposedWithLabels",
     with(31, [](QorvelLaunch& l) {
       l.transpose = 1; l.columns = kVariables; l.rows = kObjects; l.data = "data_t.dat";
       l.labelFlag = 2; l.labels = "objects.lab";
     }),
     "cityblock", "CITY BLOCK METRIC", false},
    {"Lambda44", with(44), "gamma", "Goodman-Kruskal lambda", false},
    {"Tau45", with(45), "taub", "Kendall tau", false},
    {"Discordance46", with(46, [](QorvelLaunch& l) { l.seed = 0.0005; }), "discordance",
     "Coefficient of discordance", false},
    // Nine columns a row span two lines; the first three are the start, as from a file of three.
    {"NineColumnStart", with(35, [](QorvelLaunch& l) { l.dimensions = 3; l.initialFlag = 1; l.initial = "start9.ord"; }),
     "euclidean", "EUCLIDEAN DISTANCE", false},
    {"ThreeColumnStart", with(35, [](QorvelLaunch& l) { l.dimensions = 3; l.initialFlag = 1; l.initial = "start3.ord"; }),
     "euclidean", "EUCLIDEAN DISTANCE", false},
    {"ExactFit",
     with(0, [](QorvelLaunch& l) {
       l.columns = 6; l.rows = 0; l.data = "exact.dis"; l.initialFlag = 1; l.initial = "exact.ord";
     }),
     "exact.dis", "DISTANCE MATRIX READ", false},
};

// ---- what a run leaves ----

struct Outcome : kvtest::EngineOutcome {
  std::optional<std::string> scores;
  std::optional<std::string> shepard;
  std::optional<std::string> savedMatrix;
  bool scratchLeft = false;
};

using kvtest::countContaining;
using kvtest::findLineContaining;
using kvtest::numbersIn;

// The final stress of the solution in d dimensions, from its end message.
std::optional<double> finalStress(const std::vector<std::string>& report, int d) {
  char head[64];
  std::snprintf(head, sizeof head, " DIMENSIONALITY USED BELOW =%5d", d);
  const std::size_t at = findLineContaining(report, head);
  const std::size_t end = findLineContaining(report, "FINAL STRESS =", at);
  if (end >= report.size()) return std::nullopt;
  return numbersIn(report[end].substr(report[end].find('=') + 1)).at(0);
}

// The scores of a score file: one row of values per object.
std::vector<std::vector<double>> scoreRows(const std::string& text) {
  const std::vector<std::string> s = kvtest::lines(text);
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 2; i < s.size(); ++i) rows.push_back(numbersIn(s[i]));
  return rows;
}

// ---- the suite: every program run, then one Python and one R run ----

// For each case "<name> <dissimilarities> <score file>": "<name>.stress" holds the stress of the
// scores (formula 1 against sklearn's isotonic fit, tied dissimilarities sharing one fitted value)
// and "<name>.dis" the dissimilarities in the pair order (1,2), (1,3), ... as the references
// compute them.
constexpr const char* kPythonScript = R"PY(
import numpy as np
from scipy.spatial.distance import pdist
from scipy.stats import kendalltau
from sklearn.isotonic import IsotonicRegression

objects = np.loadtxt("data.dat", skiprows=2).T  # one row per object

def packed_file(name):
    # title, n, then the lower triangle with its diagonal row by row
    v = np.array(" ".join(open(name).read().splitlines()[2:]).split(), dtype=float)
    n = int(round((np.sqrt(8 * len(v) + 1) - 1) / 2))
    m = np.zeros((n, n))
    m[np.tril_indices(n)] = v
    i, j = np.triu_indices(n, 1)
    return m[j, i]

def ordinal(kind):
    n, p = objects.shape
    g, h = np.triu_indices(p, 1)
    out = []
    for a in range(n):
        for b in range(a + 1, n):
            x, y = objects[a], objects[b]
            if kind == "taub":
                out.append(1 - kendalltau(x, y).statistic)
                continue
            F = C = Q = 0
            for gg, hh in zip(g, h):
                u, v = x[gg] - x[hh], y[gg] - y[hh]
                if u != 0 and v != 0:
                    same = (u > 0) == (v > 0)
                    C += same
                    Q += not same
                    F += 1 if same else -1
                elif u != 0 or v != 0:
                    for value in (x[gg], y[gg], y[hh], x[hh]):
                        if value < 0:
                            break
                        if value == 0:
                            F -= 1
                            break
                else:
                    s = x[gg] + y[gg] + x[hh] + y[hh]
                    if s == 0:
                        F += 1
                    elif s > 0:
                        s1 = x[gg] + x[hh]
                        if s1 == 0:
                            F -= 1
                        elif s1 > 0:
                            s2 = y[gg] + y[hh]
                            F += 0 if s2 < 0 else (-1 if s2 == 0 else 1)
            out.append(1 - (C - Q) / (C + Q) if kind == "gamma" else 1 - 2 * F / (p * (p - 1)))
    return np.array(out)

def dissimilarities(how):
    if how == "euclidean":
        return pdist(objects)
    if how == "cityblock":
        return pdist(objects, "cityblock")
    if how in ("gamma", "taub", "discordance"):
        return ordinal(how)
    return packed_file(how)

for line in open("cases.txt"):
    name, how, scores = line.split()
    d = dissimilarities(how)
    np.savetxt(name + ".dis", d, fmt="%.17g")
    lines = open(scores).read().splitlines()
    n, k = (int(t) for t in lines[1].split()[:2])
    x = np.array(" ".join(lines[2:]).split(), dtype=float).reshape(n, k)
    dist = pdist(x)
    fitted = IsotonicRegression(increasing=True).fit(d, dist).predict(d)
    stress = np.sqrt(np.sum((dist - fitted) ** 2) / np.sum(dist ** 2))
    open(name + ".stress", "w").write("%.17g\n" % stress)
)PY";

// Every program run, then the references, once per test binary.
class Batch {
 public:
  static Batch& get() {
    static Batch batch;
    return batch;
  }
  const Outcome& outcome(const std::string& name) const { return outcomes_.at(name); }
  const fs::path& root() const { return dir_.path(); }
  const std::string& pythonError() const { return pythonError_; }
  const std::string& rError() const { return rError_; }

 private:
  Batch() : dir_("qorvel-e2e") {
    const fs::path root = dir_.path();
    const std::vector<float> table = testTable();
    kvtest::writeDataFile(root / "data.dat", kTitle, kVariables, kObjects, table);
    kvtest::writeDataFile(root / "data_t.dat", kTitle, kObjects, kVariables,
                          kvtest::transposed(table, kVariables, kObjects));
    const std::vector<float> cityBlock = kvtest::cityBlockSemimatrix(table, kVariables, kObjects);
    kvtest::writeSemimatrixDataFile(root / "cityblock.dis", kTitle, kObjects, cityBlock);
    for (const auto& [name, factor] : {std::pair{"cityblock_e9.dis", 1e9f}, std::pair{"cityblock_e15.dis", 1e15f},
                                       std::pair{"cityblock_e37.dis", 1e37f}}) {
      std::vector<float> scaled = cityBlock;
      for (float& v : scaled) v *= factor;
      kvtest::writeSemimatrixDataFile(root / name, kTitle, kObjects, scaled);
    }
    kvtest::writeFile((root / "exact.dis").string(), exactSemimatrix());
    std::vector<double> exact;
    for (const auto& p : kExactPoints) exact.insert(exact.end(), {p[0], p[1]});
    kvtest::writeFile((root / "exact.ord").string(), scoreFile(6, 2, exact));
    kvtest::writeFile((root / "start2.ord").string(), scoreFile(kObjects, 2, startValues(kObjects, 2, 7u)));
    std::string huge = " Earlier scores in large units\r\n " + std::to_string(kObjects) + " 2\r\n";
    const std::vector<double> start2 = startValues(kObjects, 2, 7u);
    for (int i = 0; i < kObjects; ++i) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " %.4fE+20 %.4fE+20\r\n", start2[2 * i], start2[2 * i + 1]);
      huge += buf;
    }
    kvtest::writeFile((root / "start2_e20.ord").string(), huge);
    const std::vector<double> nine = startValues(kObjects, 9, 11u);
    std::vector<double> three;
    for (int i = 0; i < kObjects; ++i)
      three.insert(three.end(), nine.begin() + i * 9, nine.begin() + i * 9 + 3);
    kvtest::writeFile((root / "start9.ord").string(), scoreFile(kObjects, 9, nine));
    kvtest::writeFile((root / "start3.ord").string(), scoreFile(kObjects, 3, three));
    std::string labels = std::to_string(kObjects) + "\r\n";
    for (int j = 1; j <= kObjects; ++j) labels += "Site number " + std::to_string(j) + "\r\n";  // cut to 8
    kvtest::writeFile((root / "objects.lab").string(), labels);

    std::string cases;
    for (const Case& c : kCases) {
      const fs::path runDir = root / c.name;
      fs::create_directory(runDir);
      for (const char* f : {"data.dat", "data_t.dat", "cityblock.dis", "cityblock_e9.dis", "cityblock_e15.dis",
                            "cityblock_e37.dis", "exact.dis", "exact.ord", "start2.ord", "start2_e20.ord",
                            "start3.ord", "start9.ord", "objects.lab"})
        fs::copy_file(root / f, runDir / f);
      const QorvelLaunch& l = c.launch;
      Outcome& o = outcomes_[c.name];
      kvtest::runEngine(o, kProgram, runDir, "QORVEL.KV$", kvtest::qorvelParameterFile(l));
      o.scores = kvtest::readIfExists(runDir / l.scores);
      o.shepard = kvtest::readIfExists(runDir / "QORVEL.BP$");
      if (l.matrix != "nothing") o.savedMatrix = kvtest::readIfExists(runDir / l.matrix);
      o.scratchLeft = fs::exists(runDir / "NEWDATA.kv$") || fs::exists(runDir / "gendis.tmp");
      if (o.scores) cases += std::string(c.name) + " " + c.dissimilarities + " " + c.name + "/" + l.scores + "\n";
    }
    kvtest::writeFile((root / "cases.txt").string(), cases);

    if (kvtest::referenceAvailable(Interpreter::Python)) {
      try {
        kvtest::runReference(Interpreter::Python, kPythonScript, root);
      } catch (const std::exception& e) {
        pythonError_ = e.what();
      }
    }
    if (kvtest::referenceAvailable(Interpreter::R)) {
      std::string script =
          "suppressMessages(library(vegan))\n"
          "x <- t(as.matrix(read.table('data.dat', skip = 2)))\n"
          "semimatrix <- function(f) { v <- scan(f, skip = 2, quiet = TRUE)\n"
          "  n <- as.integer(round((sqrt(8 * length(v) + 1) - 1) / 2)); m <- matrix(0, n, n)\n"
          "  m[upper.tri(m, diag = TRUE)] <- v; m <- m + t(m); diag(m) <- 0; as.dist(m) }\n"
          "init <- as.matrix(read.table('start2.ord', skip = 2))\n"
          "run <- function(name, d) {\n"
          "  m <- monoMDS(d, y = init, k = 2, model = 'global', weakties = FALSE, scaling = FALSE, pc = FALSE)\n"
          "  write(format(m$stress, digits = 17), paste0(name, '.monomds')) }\n";
      for (const Case& c : kCases) {
        if (!c.monoMDS) continue;
        const std::string how = c.dissimilarities;
        script += "run('" + std::string(c.name) + "', " +
                  (how == "euclidean" ? std::string("dist(x)") : "semimatrix('" + how + "')") + ")\n";
      }
      try {
        kvtest::runReference(Interpreter::R, script, root);
      } catch (const std::exception& e) {
        rError_ = e.what();
      }
    }
  }

  kvtest::ScratchDir dir_;
  std::map<std::string, Outcome> outcomes_;
  std::string pythonError_;
  std::string rError_;
};

const Outcome& outcomeOf(const std::string& name) { return Batch::get().outcome(name); }
fs::path root() { return Batch::get().root(); }

class QorvelRuns : public ::testing::TestWithParam<Case> {
 protected:
  static const Outcome& outcome() { return outcomeOf(GetParam().name); }
};

TEST_P(QorvelRuns, EndsNormallyWithMarkerAfterEveryFile) {
  const Outcome& o = outcome();
  EXPECT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value()) << "no SUCCES.KV$";
  EXPECT_TRUE(o.marker->empty());
  ASSERT_GE(o.console.size(), 2u);
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(o.console.back(), " ");
  EXPECT_FALSE(o.scratchLeft);
  EXPECT_TRUE(o.scores.has_value());
  EXPECT_TRUE(o.shepard.has_value());
}

TEST_P(QorvelRuns, ReportHoldsOneSolutionPerDimensionality) {
  const Case& c = GetParam();
  const Outcome& o = outcome();
  const std::string coefficient = std::string(" DISTANCE FUNCTION =              ") + c.coefficient +
                                  std::string(30 - std::string(c.coefficient).size(), ' ');
  EXPECT_LT(findLineContaining(o.report, coefficient), o.report.size()) << coefficient;
  const int dims = c.launch.dimensions;
  EXPECT_EQ(countContaining(o.report, " DIMENSIONALITY USED BELOW ="), static_cast<std::size_t>(dims - 1));
  EXPECT_EQ(countContaining(o.report, "FINAL STRESS ="), static_cast<std::size_t>(dims - 1));
  EXPECT_EQ(countContaining(o.report, " COORDINATES OF OBJECTS"), static_cast<std::size_t>(dims - 1));
  // The diagrams go to the window only: a Shepard diagram per dimensionality, the stress diagram
  // when more than one was analysed.
  EXPECT_EQ(countContaining(o.console, " SHEPARD DIAGRAM (ORIG. DISTANCES VS ORD. DISTANCES)"), static_cast<std::size_t>(dims - 1));
  EXPECT_EQ(countContaining(o.console, " DIAGRAM OF STRESS VS DIMENSIONS"), dims >= 3 ? 1u : 0u);
  EXPECT_EQ(countContaining(o.report, "SHEPARD DIAGRAM"), 0u);
  for (int d = dims; d >= 2; --d) EXPECT_TRUE(finalStress(o.report, d).has_value()) << d << " dimensions";

  const std::string initial = "INITIAL COORDINATES READ FROM FILE ";
  EXPECT_EQ(countContaining(o.report, initial), c.launch.initialFlag == 1 ? 1u : 0u);
  EXPECT_EQ(countContaining(o.report, " MATRIX SAVED IN FILE " + c.launch.matrix), c.launch.matrixFlag == 2 ? 1u : 0u);
  EXPECT_EQ(countContaining(o.report, " LABELS READ FROM "), c.launch.labelFlag != 0 ? 1u : 0u);
}

TEST_P(QorvelRuns, ScoreFileHoldsTheTwoDimensionalSolution) {
  const Case& c = GetParam();
  const Outcome& o = outcome();
  ASSERT_TRUE(o.scores.has_value());
  const std::vector<std::string> s = kvtest::lines(*o.scores);
  ASSERT_GE(s.size(), 2u);
  const bool six = c.launch.data == "exact.dis";
  const std::string& title = six ? std::string("Six points") : kTitle;
  EXPECT_EQ(s[0], " QORVEL scores from " + title + std::string(100 - title.size(), ' '));
  const int n = six ? 6 : kObjects;
  EXPECT_EQ(s[1], " " + std::to_string(n) + " 2");
  const auto rows = scoreRows(*o.scores);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(n));
  // The report shows the same coordinates with three decimals, after the two-dimensional heading.
  const std::size_t heading = findLineContaining(o.report, " COORDINATES OF OBJECTS", findLineContaining(o.report, " DIMENSIONALITY USED BELOW =    2"));
  ASSERT_LT(heading, o.report.size());
  double sumSquares = 0;
  for (int i = 0; i < n; ++i) {
    const auto& row = rows[static_cast<std::size_t>(i)];
    ASSERT_EQ(row.size(), 2u) << "object " << i + 1;
    sumSquares += row[0] * row[0] + row[1] * row[1];
    const std::string& line = o.report[heading + 3 + static_cast<std::size_t>(i)];
    const std::vector<double> shown = numbersIn(line.substr(c.launch.labelFlag != 0 ? 14 : 4));
    ASSERT_EQ(shown.size(), 2u) << line;
    EXPECT_NEAR(shown[0], row[0], 6e-4) << line;
    EXPECT_NEAR(shown[1], row[1], 6e-4) << line;
    if (c.launch.labelFlag != 0) {
      char head[32];
      std::snprintf(head, sizeof head, " %3d Site num ", i + 1);
      EXPECT_EQ(line.substr(0, 14), head);
    }
  }
  // The configuration is normalised: its total sum of squares is 1.
  EXPECT_NEAR(sumSquares, 1.0, 2e-3);
}

TEST_P(QorvelRuns, FinalStressIsTheStressOfTheScoresUnderIsotonicRegression) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(Batch::get().pythonError(), "");
  const Outcome& o = outcome();
  const std::optional<double> ours = finalStress(o.report, 2);
  ASSERT_TRUE(ours.has_value());
  const std::vector<double> reference = kvtest::readNumbers(root() / (std::string(GetParam().name) + ".stress"));
  ASSERT_EQ(reference.size(), 1u);
  EXPECT_NEAR(*ours, reference[0], 5e-4);
}

TEST_P(QorvelRuns, StressIsNoWorseThanMonoMDSFromTheSameStart) {
  if (!GetParam().monoMDS) GTEST_SKIP() << "no monoMDS run for this case";
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(Batch::get().rError(), "");
  const std::optional<double> ours = finalStress(outcome().report, 2);
  ASSERT_TRUE(ours.has_value());
  const std::vector<double> theirs = kvtest::readNumbers(root() / (std::string(GetParam().name) + ".monomds"));
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_LE(*ours, theirs[0] + 0.01) << "monoMDS stress " << theirs[0];
}

// The Shepard file: cells of a 110 x 303 grid holding a distance, then those holding a fitted
// value, as (distance, dissimilarity) pairs; the largest dissimilarity falls into the top row and
// is written as itself.
TEST_P(QorvelRuns, ShepardFileListsTheCellsOfTheTwoDimensionalFit) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(Batch::get().pythonError(), "");
  const Outcome& o = outcome();
  ASSERT_TRUE(o.shepard.has_value());
  const std::vector<std::string> s = kvtest::lines(*o.shepard);
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0].rfind(" SHEPARD DIAGRAM from ", 0), 0u) << s[0];
  const std::vector<double> d = kvtest::readNumbers(root() / (std::string(GetParam().name) + ".dis"));
  const double largest = *std::max_element(d.begin(), d.end());
  std::size_t at = 1;
  for (int list = 0; list < 2; ++list) {
    ASSERT_LT(at, s.size());
    const int count = static_cast<int>(numbersIn(s[at++]).at(0));
    EXPECT_GE(count, 1);
    EXPECT_LE(count, static_cast<int>(d.size()));
    double top = -1;
    for (int i = 0; i < count; ++i, ++at) {
      ASSERT_LT(at, s.size());
      const std::vector<double> xy = numbersIn(s[at]);
      ASSERT_EQ(xy.size(), 2u) << s[at];
      top = std::max(top, xy[1]);
    }
    EXPECT_NEAR(top, largest, 1e-5 * largest) << "list " << list + 1;
  }
  EXPECT_EQ(at, s.size());
}

INSTANTIATE_TEST_SUITE_P(Launches, QorvelRuns, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A row of nine values spans two lines of the initial-coordinates file; the start keeps its first
// three, so the run is the one from a file of those three columns.
TEST(QorvelRunPairs, WideInitialRowsGiveTheStartOfTheirFirstColumns) {
  const Outcome& nine = outcomeOf("NineColumnStart");
  const Outcome& three = outcomeOf("ThreeColumnStart");
  ASSERT_TRUE(nine.scores.has_value() && three.scores.has_value());
  EXPECT_EQ(*nine.scores, *three.scores);
  EXPECT_EQ(finalStress(nine.report, 3), finalStress(three.report, 3));
}

// Dissimilarities in large units keep their order, ties included, so the scores and the stress
// are those of the same semimatrix in its own units; the Shepard file's points are those of the
// plain run, the dissimilarities scaled (a value on the edge of a cell may fall into the next).
TEST(QorvelRunPairs, LargeUnitsGiveTheSolutionOfTheirOrder) {
  const Outcome& plain = outcomeOf("CityBlockSemimatrix0");
  ASSERT_TRUE(plain.scores.has_value() && plain.shepard.has_value());
  for (const auto& [name, factor] : {std::pair{"CityBlockSemimatrixTimes1e9", 1e9}, std::pair{"CityBlockSemimatrixTimes1e15", 1e15},
                                     std::pair{"CityBlockSemimatrixTimes1e37", 1e37}}) {
    SCOPED_TRACE(name);
    const Outcome& scaled = outcomeOf(name);
    ASSERT_TRUE(scaled.scores.has_value() && scaled.shepard.has_value());
    EXPECT_EQ(scoreRows(*scaled.scores), scoreRows(*plain.scores));
    EXPECT_EQ(finalStress(scaled.report, 2), finalStress(plain.report, 2));
    const std::vector<std::string> a = kvtest::lines(*plain.shepard);
    const std::vector<std::string> b = kvtest::lines(*scaled.shepard);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 1; k < a.size(); ++k) {
      const std::vector<double> u = numbersIn(a[k]);
      const std::vector<double> v = numbersIn(b[k]);
      ASSERT_EQ(u.size(), v.size()) << b[k];
      if (u.size() != 2) continue;  // a count line
      EXPECT_EQ(v[0], u[0]);
      EXPECT_NEAR(v[1], u[1] * factor, factor * 32 / 100) << b[k];
    }
  }
}

// A start that fits exactly has S = 0 at once: the descent ends at the first pass with stress 0.
TEST(QorvelRunPairs, ExactStartEndsWithSmallGradientAndZeroStress) {
  const Outcome& o = outcomeOf("ExactFit");
  EXPECT_LT(findLineContaining(o.report, "   SMALL NORM OF GRADIENT REACHED, FINAL STRESS =      0.00000000"), o.report.size());
  EXPECT_EQ(countContaining(o.console, "CHANGE OF STRESS"), 0u);
}

// The saved matrix holds the Euclidean distances of the objects, (8F10.3) a row.
TEST(QorvelRunPairs, SavedMatrixHoldsTheDissimilarities) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(Batch::get().pythonError(), "");
  const Outcome& o = outcomeOf("Euclidean35RandomSavedMatrix");
  ASSERT_TRUE(o.savedMatrix.has_value());
  const std::vector<std::string> s = kvtest::lines(*o.savedMatrix);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], " Matrix from " + kTitle + std::string(100 - kTitle.size(), ' '));
  EXPECT_EQ(s[1], " 16");
  std::vector<double> packed;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto v = numbersIn(s[i]);
    packed.insert(packed.end(), v.begin(), v.end());
  }
  const std::vector<double> d = kvtest::readNumbers(root() / "Euclidean35RandomSavedMatrix.dis");
  const std::vector<double> expected = kvtest::packedFromCondensed(kObjects, d);
  ASSERT_EQ(packed.size(), expected.size());
  for (std::size_t i = 0; i < packed.size(); ++i) EXPECT_NEAR(packed[i], expected[i], 5e-4) << i;
  // Code 0 names the matrix file in the report but writes none.
  EXPECT_FALSE(outcomeOf("CityBlockSemimatrix0").savedMatrix.has_value());
}

}  // namespace
