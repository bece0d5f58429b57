// QYX run as a program on parameter files laid out as the non-hierarchical front-end writes them:
// labels, transposition, standardization, ten clusters, objects on two centroids; the report, the
// fuzzy membership file and the marker. numpy recomputes, in one run for all launches, the
// weights from the reported centroids and the coefficients from the membership file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "partition_files.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_QYX_PROGRAM;

// Twelve objects in two variables, three groups: near (0,0), near (10,10) and near (0,10).
// Objects as columns; the same objects as rows for the transposed launch.
const char* const kData =
    "Three groups\r\n"
    "         2        12\r\n"
    " 0 1 0 1 10 11 10 11   0  1  0 0.5\r\n"
    " 0 0 1 1 10 10 11 11.5 10 10 11 12\r\n";
const char* const kRows =
    "Three groups\r\n12 2\r\n0 0\r\n1 0\r\n0 1\r\n1 1\r\n10 10\r\n11 10\r\n10 11\r\n11 11.5\r\n0 10\r\n1 10\r\n0 11\r\n"
    "0.5 12\r\n";
const char* const kLabels =
    "12 labels\r\nA1\r\nA2\r\nA3\r\nA4\r\nB1\r\nB2\r\nB3\r\nB4LongLabel\r\nC1\r\nC2\r\nC3\r\nC4\r\n";
// Objects 1 and 2 coincide: with three clusters they hold centroids 1 and 3 and weigh 0.5 in each.
const char* const kTwins = "Twins\r\n 2 3\r\n 1 1 4\r\n 2 2 6\r\n";

struct Launch {
  const char* name;
  std::int32_t cols;
  std::int32_t rows;
  std::int32_t clusters;
  const char* fuzziness;  // E(23)
  std::int32_t standardization;
  std::int32_t labels;
  std::int32_t transpose;
  std::string data;
  std::string labelFile;
  std::int32_t objects;   // as the run sees them
  std::int32_t variables;
  double weightTolerance = 1e-3;  // of the weights recomputed from the centroids printed in E11.4
  friend void PrintTo(const Launch& l, std::ostream* os) { *os << l.name; }
};

// Sateluk's record: I(10) columns, I(10) rows, I(10) clusters, blank, E(23) fuzziness, blank,
// I(5) standardization, blank, E(23) constant, blank, I(3) labels, I(3) transposition; the data,
// label and membership files; " 0 ".
std::string parameterFile(const Launch& l) {
  char line[200];
  std::snprintf(line, sizeof line, "%10d%10d%10d %s %5d  2.00000000000000E+0000 %3d%3d\r\n", l.cols, l.rows,
                l.clusters, l.fuzziness, l.standardization, l.labels, l.transpose);
  return std::string(line) + l.data + "\r\n" + l.labelFile + "\r\nFuzPart.ord\r\n 0 \r\n";
}

const Launch kLaunches[] = {
    {"ThreeClusters", 12, 2, 3, " 2.00000000000000E+0000", 0, 0, 0, "groups.dat", "nothing", 12, 2},
    {"TwoClustersWithLabels", 12, 2, 2, " 1.50000000000000E+0000", 0, 2, 0, "groups.dat", "groups.lab", 12, 2},
    {"RowsStandardizedWithLabels", 2, 12, 3, " 2.50000000000000E+0000", 1, 2, 1, "rows.dat", "groups.lab", 12, 2},
    // Ten centroids among twelve objects lie a few tenths from objects, where the four printed
    // decimals of a value near 11 move a distance by about 1e-3 of itself.
    {"TenClusters", 12, 2, 10, " 2.00000000000000E+0000", 0, 0, 0, "groups.dat", "nothing", 12, 2, 5e-3},
    {"ObjectOnTwoCentroids", 3, 2, 3, " 2.00000000000000E+0000", 0, 0, 0, "twins.dat", "nothing", 3, 2},
};

struct Outcome {
  int status = -1;
  std::vector<std::string> console;
  std::vector<std::string> report;
  std::string membership;
  bool marker = false;
  bool scratchLeft = false;
  std::map<std::string, double> reference;  // numpy's comparisons, by name
};

using kvtest::countOf;

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// For every launch: the data as the run uses them, the centroids as the report prints them and
// the weights of the membership file go to numpy, which recomputes the weights by the fuzzy
// c-means formula (objects on a centroid share it equally) and the five coefficients and the
// separation table; it prints the largest differences and the recomputed values.
const char* const kScript = R"(
import glob, os
import numpy as np
for case in sorted(os.listdir("ref")):
    x = np.loadtxt(os.path.join("ref", case, "x.txt"), ndmin=2)
    v = np.loadtxt(os.path.join("ref", case, "v.txt"), ndmin=2)
    u = np.loadtxt(os.path.join("ref", case, "u.txt"), ndmin=2)
    m = float(open(os.path.join("ref", case, "m.txt")).read())
    n, k = u.shape
    d = np.sqrt(((x[:, None, :] - v[None, :, :]) ** 2).sum(axis=2))
    zero = d == 0
    with np.errstate(divide="ignore", invalid="ignore"):
        f = 1.0 / ((d[:, :, None] / d[:, None, :]) ** (2 / (m - 1))).sum(axis=2)
    rows = zero.any(axis=1)
    f[rows] = zero[rows] / zero[rows].sum(axis=1, keepdims=True)
    s = (u ** 2).sum()
    with np.errstate(divide="ignore", invalid="ignore"):
        h = -np.where(u > 0, u * np.log(np.where(u > 0, u, 1)), 0).sum() / n
        nh = h / (1 - k / n)
        reach = (u * d).max(axis=0)
        sep = ((v[:, None, :] - v[None, :, :]) ** 2).sum(axis=2) / (reach[:, None] + reach[None, :])
    np.fill_diagonal(sep, 0)
    print(case, "weights", np.abs(f - u).max())
    for name, value in (("S", s), ("F", s / n), ("FN", (k * s / n - 1) / (k - 1)), ("H", h), ("HN", nh)):
        print(case, name, repr(float(value)))
    print(case, "sep", " ".join(repr(float(a)) for a in sep.ravel()))
)";

// The transformation numpy applies before recomputing: none, or code 1 (deviations from the mean
// over the standard deviation with divisor n - 1).
std::vector<double> transformed(std::vector<double> x, std::int32_t n, std::int32_t p, std::int32_t code) {
  if (code == 0) return x;
  for (std::int32_t v = 0; v < p; ++v) {
    double mean = 0.0, ss = 0.0;
    for (std::int32_t i = 0; i < n; ++i) mean += x[i * p + v];
    mean /= n;
    for (std::int32_t i = 0; i < n; ++i) ss += (x[i * p + v] - mean) * (x[i * p + v] - mean);
    const double sd = std::sqrt(ss / (n - 1));
    for (std::int32_t i = 0; i < n; ++i) x[i * p + v] = (x[i * p + v] - mean) / sd;
  }
  return x;
}

// The objects' raw values, object by object.
std::vector<double> rawObjects(const Launch& l) {
  std::istringstream in(std::string(l.data == "twins.dat" ? kTwins : kData));
  std::string skip;
  std::getline(in, skip);
  std::getline(in, skip);
  std::vector<double> rows;
  for (double value; in >> value;) rows.push_back(value);
  const std::int32_t n = l.objects, p = l.variables;
  std::vector<double> x(static_cast<std::size_t>(n * p));
  for (std::int32_t v = 0; v < p; ++v)
    for (std::int32_t i = 0; i < n; ++i) x[i * p + v] = rows[v * n + i];
  return x;
}

// The centroids as the report prints them: the lines after "  VARIABLE" up to the membership
// heading, each a variable number and its k values (E11.4).
std::vector<double> reportedCentroids(const std::vector<std::string>& report, std::int32_t p, std::int32_t k) {
  std::vector<double> values;
  const std::size_t from = indexOf(report, "  VARIABLE");
  std::istringstream in;
  std::string text;
  for (std::size_t i = from + 1; i < report.size() && report[i] != "  MEMBERSHIP WEIGHTS"; ++i) text += report[i] + " ";
  in.str(text);
  std::vector<double> byVariable;
  for (std::int32_t v = 0; v < p; ++v) {
    double number = 0;
    in >> number;
    for (std::int32_t c = 0; c < k; ++c) {
      double value = 0;
      in >> value;
      byVariable.push_back(value);
    }
  }
  values.resize(static_cast<std::size_t>(k * p));
  for (std::int32_t v = 0; v < p; ++v)
    for (std::int32_t c = 0; c < k; ++c) values[c * p + v] = byVariable[v * k + c];
  return values;
}

void writeMatrix(const fs::path& file, const std::vector<double>& values, std::int32_t columns) {
  std::ofstream out(file);
  out.precision(17);
  for (std::size_t i = 0; i < values.size(); ++i) out << values[i] << ((i + 1) % columns == 0 ? "\n" : " ");
}

Outcome runLaunch(const Launch& l, const fs::path& dir) {
  fs::create_directories(dir);
  kvtest::writeFile((dir / "groups.dat").string(), kData);
  kvtest::writeFile((dir / "rows.dat").string(), kRows);
  kvtest::writeFile((dir / "groups.lab").string(), kLabels);
  kvtest::writeFile((dir / "twins.dat").string(), kTwins);
  // The front-end writes "QYX.kv$"; the engine opens "QYX.KV$" whatever the letter case.
  kvtest::writeFile((dir / "QYX.kv$").string(), parameterFile(l));
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir);
  Outcome o;
  o.status = r.status;
  o.console = kvtest::lines(r.output);
  o.report = kvtest::lines(kvtest::readFile((dir / "QYX.kv$").string()));
  o.membership = kvtest::readFile((dir / "FuzPart.ord").string());
  o.marker = fs::exists(dir / "SUCCES.KV$");
  o.scratchLeft = fs::exists(dir / "NEWDATA.kv$");
  return o;
}

// Every launch run once, then numpy once on all of them.
const std::map<std::string, Outcome>& outcomes() {
  static const std::map<std::string, Outcome> all = [] {
    std::map<std::string, Outcome> out;
    kvtest::ScratchDir work("qyx-end-to-end");
    bool inputs = true;
    for (const Launch& l : kLaunches) {
      Outcome o = runLaunch(l, work.path() / "runs" / l.name);
      const fs::path ref = work.path() / "ref" / l.name;
      fs::create_directories(ref);
      const kv::FuzzyMemberships f = kv::readFuzzyMemberships(o.membership);
      inputs = inputs && f.objects == l.objects && f.clusters == l.clusters;
      writeMatrix(ref / "x.txt", transformed(rawObjects(l), l.objects, l.variables, l.standardization), l.variables);
      writeMatrix(ref / "v.txt", reportedCentroids(o.report, l.variables, l.clusters), l.variables);
      writeMatrix(ref / "u.txt", f.weights, l.clusters);
      kvtest::writeFile((ref / "m.txt").string(), std::string(l.fuzziness));
      out[l.name] = std::move(o);
    }
    if (inputs && kvtest::referenceAvailable(kvtest::Interpreter::Python)) {
      std::istringstream lines(kvtest::runReference(kvtest::Interpreter::Python, kScript, work.path()));
      for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string launch, name;
        words >> launch >> name;
        // strtod reads "inf" and "nan" as Python prints them.
        std::string word;
        for (int i = 0; words >> word; ++i) {
          out[launch].reference[name == "sep" ? "sep" + std::to_string(i) : name] = std::strtod(word.c_str(), nullptr);
        }
      }
    }
    return out;
  }();
  return all;
}

// The numbers of a report line after its caption (a caption ending in "=").
double valueAfter(const std::vector<std::string>& report, const std::string& caption) {
  for (const std::string& l : report)
    if (l.rfind(caption, 0) == 0) return std::strtod(l.c_str() + caption.size(), nullptr);
  ADD_FAILURE() << "no line " << caption;
  return 0.0;
}

class QyxRun : public ::testing::TestWithParam<Launch> {};

TEST_P(QyxRun, ReportMembershipFileAndMarker) {
  const Launch& l = GetParam();
  const Outcome& o = outcomes().at(l.name);
  ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(o.scratchLeft) << "NEWDATA.kv$ left behind";
  ASSERT_GE(o.console.size(), 5u);
  EXPECT_EQ(o.console[0], "");
  EXPECT_EQ(o.console[1], "*** KAL-VOR PROGRAM QYX - ver. Jan. 00 ***");
  EXPECT_EQ(o.console[2], "***     FUZZY C-MEANS CLUSTERING       ***");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(countOf(o.console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"), l.transpose);

  // The head.
  ASSERT_GT(o.report.size(), 20u);
  EXPECT_EQ(o.report[1], " FUZZY C-MEANS CLUSTERING BY PROGRAM QYX");
  const std::string title = l.data == "twins.dat" ? "Twins" : "Three groups";
  EXPECT_EQ(o.report[3], " " + title + std::string(100 - title.size(), ' '));
  EXPECT_EQ(o.report[5], " INPUT AND RUN PARAMETERS");
  char line[160];
  std::snprintf(line, sizeof line, " NUMBER OF INDIVIDUALS  =          %5d", l.objects);
  EXPECT_EQ(o.report[7], line);
  std::snprintf(line, sizeof line, " NUMBER OF CLUSTERS =              %5d", l.clusters);
  EXPECT_EQ(o.report[9], line);
  EXPECT_EQ(o.report[10], " MAX. NO. OF ITERATION STEPS =        50");
  EXPECT_EQ(o.report[11], " ITERATION THRESHOLD =             0.010");
  EXPECT_EQ(o.report[13], std::string(" STANDARDIZATION =                 ") +
                              (l.standardization == 0 ? "NOT USED                      " : "BY STANDARD DEVIATION         "));
  EXPECT_EQ(o.report[15], std::string(" LABELS FOR INDIVIDUALS =          ") +
                              (l.labels == 0 ? "NOT USED                      " : "USED                          "));
  EXPECT_EQ(countOf(o.report, "  LABELS READ FROM FILE "), l.labels != 0);
  EXPECT_EQ(countOf(o.report, "  CLUSTER MEMBERSHIP WEIGHTS IN FILE FuzPart.ord"), 1);

  // The step table: steps 0, 1, ... without a gap; the last one's change below the threshold.
  const std::size_t heading = indexOf(o.report, "  STEP      MAX. CHANGE OF WEIGHTS     SUM OF SQUARES");
  ASSERT_LT(heading, o.report.size());
  int steps = 0;
  double lastChange = 1.0;
  for (std::size_t i = heading + 2; i < o.report.size() && !o.report[i].empty(); ++i, ++steps) {
    int t = -1;
    double change = 0, objective = 0;
    ASSERT_EQ(std::sscanf(o.report[i].c_str(), "%d %lf %lf", &t, &change, &objective), 3) << o.report[i];
    EXPECT_EQ(t, steps);
    EXPECT_EQ(o.report[i].size(), 53u);
    lastChange = change;
  }
  EXPECT_GE(steps, 2);
  EXPECT_LT(lastChange, 0.01);
  EXPECT_EQ(countOf(o.report, "  ITERATIONS TERMINATED"), 1);

  // The membership file: its header, n and k, every object's weights summing to 1; the report
  // shows the same weights in F7.4.
  const kv::FuzzyMemberships f = kv::readFuzzyMemberships(o.membership);
  EXPECT_EQ(f.title, "  FUZZY CLUSTERS FROM " + title + std::string(100 - title.size(), ' '));
  ASSERT_EQ(f.objects, l.objects);
  ASSERT_EQ(f.clusters, l.clusters);
  const std::vector<std::string> fileLines = kvtest::lines(o.membership);
  EXPECT_EQ(fileLines.size(), 2u + static_cast<std::size_t>(l.objects) * (l.clusters > 8 ? 2 : 1));
  std::vector<std::int32_t> highest(static_cast<std::size_t>(l.objects));
  for (std::int32_t i = 0; i < l.objects; ++i) {
    double sum = 0.0;
    const double* u = f.weights.data() + static_cast<std::size_t>(i) * l.clusters;
    for (std::int32_t c = 0; c < l.clusters; ++c) sum += u[c];
    EXPECT_NEAR(sum, 1.0, 5e-4) << "object " << i + 1;
    const std::int32_t best = static_cast<std::int32_t>(std::max_element(u, u + l.clusters) - u);
    highest[static_cast<std::size_t>(i)] = std::count(u, u + l.clusters, u[best]) > 1 ? 0 : best + 1;
  }
  const std::size_t weightsAt = indexOf(o.report, "  INDIVIDUAL");
  ASSERT_LT(weightsAt, o.report.size());
  {
    std::string text;
    for (std::size_t i = weightsAt + 2; i < o.report.size() && o.report[i].rfind(" PARTITION", 0) != 0; ++i)
      text += o.report[i] + "\n";
    std::istringstream in(text);
    for (std::int32_t i = 0; i < l.objects; ++i) {
      int object = 0;
      in >> object;
      EXPECT_EQ(object, i + 1);
      std::string label;
      if (l.labels != 0) in >> label;
      for (std::int32_t c = 0; c < l.clusters; ++c) {
        double shown = -1;
        in >> shown;
        EXPECT_NEAR(shown, f.weights[static_cast<std::size_t>(i * l.clusters + c)], 6e-5);
      }
    }
  }
  if (l.labels != 0) {
    EXPECT_EQ(countOf(o.report, "      8 B4LongLa  "), 1);
  }

  // The partition by the highest weight lists each object under its cluster (0: the list of
  // objects without a unique maximum).
  std::string listed;
  for (std::size_t i = indexOf(o.report, " PARTITION DEFINED BY THE HIGHEST WEIGHT FOR EACH INDIVIDUAL");
       i < o.report.size() && o.report[i].rfind("  COEFFICIENT", 0) != 0; ++i)
    listed += o.report[i] + "\n";
  std::string expected = " PARTITION DEFINED BY THE HIGHEST WEIGHT FOR EACH INDIVIDUAL\n\n";
  for (std::int32_t c = 1; c <= l.clusters; ++c) {
    char head[32];
    std::snprintf(head, sizeof head, "\n CLUSTER%3d:", c);
    expected += head;
    int inLine = 0;
    for (std::int32_t i = 0; i < l.objects; ++i) {
      if (highest[static_cast<std::size_t>(i)] != c) continue;
      if (inLine == 10) expected += "\n            ", inLine = 0;
      char number[16];
      std::snprintf(number, sizeof number, "%4d", i + 1);
      expected += number;
      ++inLine;
    }
    expected += "\n";
  }
  if (std::count(highest.begin(), highest.end(), 0) > 0) {
    expected += "\n\n OBJECTS WITHOUT UNIQUE MAXIMUM WEIGHT\n\n";
    for (std::int32_t i = 0; i < l.objects; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d", i + 1);
      if (highest[static_cast<std::size_t>(i)] == 0) expected += number;
    }
    expected += "\n";
  }
  expected += "\n\n\n";
  EXPECT_EQ(listed, expected);

  // The window shows every report line in the same order.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console, 0, true));

  // numpy: the weights by the formula from the printed centroids (E11.4, so 1e-3), the
  // coefficients from the printed weights (F10.4 in the file, F10.5 in the report).
  if (o.reference.empty()) GTEST_SKIP() << "numpy not installed (./kv test installs it)";
  EXPECT_LT(o.reference.at("weights"), l.weightTolerance);
  const std::pair<const char*, const char*> coefficients[] = {
      {"S", "  COEFFICIENT OF OVERALL SEPARATION="}, {"F", "  BEZDEK PARTITION COEFFICIENT="},
      {"FN", "  PART. COEFF. NORMALIZED="}, {"H", "  PARTITION ENTROPY="}, {"HN", "  NORMALIZED PARTITION ENTROPY="}};
  for (const auto& [name, caption] : coefficients) {
    const double reference = o.reference.at(name);
    const double ours = valueAfter(o.report, caption);
    if (std::isinf(reference)) {
      EXPECT_EQ(ours, reference) << name;
    } else {
      // Each file weight is within 5e-5 of the run's; S moves by at most 1e-4 an object, F and its
      // normalized form by 1e-4 (times k/(k-1)), the entropies by about 5e-4 a weight rounded to 0.
      const std::string which = name;
      const double tolerance = which == "S" ? 1e-4 * l.objects + 1e-5
                               : which[0] == 'F' ? 2e-4 + 1e-5
                                                 : 6e-4 * l.clusters;
      EXPECT_NEAR(ours, reference, tolerance) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Launches, QyxRun, ::testing::ValuesIn(kLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

// Objects 1 and 2 coincide and k = n: they take 0.5 in centroids 1 and 3 and cluster 0; the
// normalized entropy divides by 1 - k/n = 0 and the separation of clusters 1 and 3 by
// R(1) + R(3) = 0; the report prints what the writer makes of them and the run succeeds.
TEST(QyxObjectOnTwoCentroids, UndefinedCoefficientsPrintedRunSucceeds) {
  const Outcome& o = outcomes().at("ObjectOnTwoCentroids");
  ASSERT_EQ(o.status, 0);
  const kv::FuzzyMemberships f = kv::readFuzzyMemberships(o.membership);
  EXPECT_EQ(f.weights, (std::vector<double>{0.5, 0, 0.5, 0.5, 0, 0.5, 0, 1, 0}));
  EXPECT_EQ(countOf(o.report, "  NORMALIZED PARTITION ENTROPY=       Infinity"), 1);
  const std::size_t table = indexOf(o.report, "  PAIRWISE SEPARATION COEFFICIENTS FOR CLUSTERS");
  ASSERT_LT(table + 7, o.report.size());
  EXPECT_EQ(o.report[table + 5], "     1        0.0000      Infinity           NaN");
  EXPECT_EQ(o.report[table + 7], "     3           NaN      Infinity        0.0000");
}

}  // namespace
