// WIXOR run as a program on parameter files laid out as the non-hierarchical front-end writes
// them: the report, the partition, the seeds' data and label files, the marker; the cases that
// the radius decides, worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "partition_files.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;
using Clusters = std::vector<std::int32_t>;

const std::string kProgram = KV_WIXOR_PROGRAM;

// A real as the front-end writes E(w): a blank or the sign, d.ddd...E, the exponent's sign and
// four digits (w - 9 digits after the point).
std::string eField(double value, int width) {
  char mantissa[64];
  std::snprintf(mantissa, sizeof mantissa, "%.*E", width - 9, value);
  std::string s(mantissa);
  const std::size_t e = s.find('E');
  const int exponent = std::stoi(s.substr(e + 1));
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  s = s.substr(0, e) + tail;
  if (s[0] != '-') s = " " + s;
  return s;
}

struct Launch {
  std::int32_t rows = 6;
  std::int32_t cols = 2;
  std::int32_t code = 35;
  double radius = 5.0;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  double random = 0.4711;
  std::string data = "sites.dat";
  std::string partition = "quick.par";
  std::string selected = "SelectedObjects.dat";
  std::string labels = "ClSelObjects.lab";
};

// Sateluk's record: I(10) rows, I(10) columns, I(4) code, a blank, E(23) radius, a blank, I(3)
// transposition, I(3) detail, E(20) random real; then the four names and a closing 0.
std::string parameterFile(const Launch& l) {
  char head[64];
  std::snprintf(head, sizeof head, "%10d%10d%4d ", l.rows, l.cols, l.code);
  char flags[16];
  std::snprintf(flags, sizeof flags, "%3d%3d", l.transpose, l.detail);
  return std::string(head) + eField(l.radius, 23) + " " + flags + eField(l.random, 20) + "\r\n" + l.data + "\r\n" +
         l.partition + "\r\n" + l.selected + "\r\n" + l.labels + "\r\n0\r\n";
}

// Six sites of two values, one a record: three within 5 of each other, (0, 0) and (3, 4) exactly
// 5 apart; two 1 apart; one far from all.
const char* const kSites =
    "Six sites\r\n"
    "         6         2\r\n"
    "  0  0\r\n  3  4\r\n  0  1\r\n 20 20\r\n 20 21\r\n 50  0\r\n";
// The same sites as columns.
const char* const kSitesAsColumns =
    "Six sites\r\n"
    " 2 6\r\n"
    "  0  3  0 20 20 50\r\n"
    "  0  4  1 20 21  0\r\n";

struct Outcome {
  int status = -1;
  std::vector<std::string> console;
  std::vector<std::string> report;
  std::string partition, selected, labels;
  bool marker = false;
  bool transposedCopy = false;
};

Outcome runWith(const Launch& l, const std::map<std::string, std::string>& files) {
  kvtest::ScratchDir dir;
  for (const auto& [name, bytes] : files) kvtest::writeFile(dir / name, bytes);
  // Sateluk writes "WIXOR.kv$"; the engine opens "wixor.KV$" whatever the letter case.
  kvtest::writeFile(dir / "WIXOR.kv$", parameterFile(l));
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  Outcome o;
  o.status = r.status;
  o.console = kvtest::lines(r.output);
  o.report = kvtest::lines(kvtest::readFile(dir / "WIXOR.kv$"));
  o.partition = kvtest::readFile(dir / l.partition);
  o.selected = kvtest::readFile(dir / l.selected);
  o.labels = kvtest::readFile(dir / l.labels);
  o.marker = fs::exists(dir.path() / "SUCCES.KV$");
  o.transposedCopy = fs::exists(dir.path() / "NEWDATA.kv$");
  return o;
}

// The cluster numbers of a written partition file.
Clusters readPartition(const std::string& text, std::int32_t n) {
  std::istringstream in(text);
  std::int32_t count = 0;
  in >> count;
  EXPECT_EQ(count, n);
  Clusters c(static_cast<std::size_t>(n));
  for (auto& x : c) in >> x;
  return c;
}

// The seeds' object numbers of a written label file (the count line skipped).
std::vector<std::int32_t> readSeedLabels(const std::string& text) {
  std::vector<std::string> l = kvtest::lines(text);
  std::vector<std::int32_t> seeds;
  for (std::size_t i = 1; i < l.size(); ++i) {
    EXPECT_EQ(l[i].size(), 8u) << "label [" << l[i] << "]";
    seeds.push_back(std::stoi(l[i]));
  }
  return seeds;
}

// The records of the selected-object data file after its two head lines.
std::vector<std::vector<float>> readSelectedRecords(const std::string& text) {
  std::vector<std::string> l = kvtest::lines(text);
  std::vector<std::vector<float>> records;
  for (std::size_t i = 2; i < l.size(); ++i) {
    std::istringstream in(l[i]);
    std::vector<float> r;
    for (float x; in >> x;) r.push_back(x);
    records.push_back(r);
  }
  return records;
}

// Cluster numbers renumbered by first appearance: two partitions are the same when these are.
Clusters canonical(const Clusters& c) {
  std::map<std::int32_t, std::int32_t> renumber;
  Clusters out;
  for (std::int32_t x : c) out.push_back(renumber.try_emplace(x, static_cast<std::int32_t>(renumber.size() + 1)).first->second);
  return out;
}

// The random real 0.4711 starts the generator at 471; its first draws put the seeds of six
// objects at 5, then 1, then (1 taken) the first unclustered object after it, 6. Seed 5 takes 4
// (distance 1); seed 1 takes 2 (distance 5, the radius) and 3 (1); 6 is alone.
const std::vector<std::string> kDetailLines = {
    "",
    "         1. SEED OBJECT IS              5",
    "               OBJECT INCLUDED:         4   DISSIMILARITY=         0.10000E+01",
    "",
    "         2. SEED OBJECT IS              1",
    "               OBJECT INCLUDED:         2   DISSIMILARITY=         0.50000E+01",
    "               OBJECT INCLUDED:         3   DISSIMILARITY=         0.10000E+01",
    "",
    "         3. SEED OBJECT IS              6",
};

TEST(WixorRun, ReportAndFilesWithDetail) {
  Launch l;
  l.detail = 1;
  const Outcome o = runWith(l, {{"sites.dat", kSites}});
  ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(o.transposedCopy);
  ASSERT_GE(o.console.size(), 4u);
  EXPECT_EQ(o.console[0], "   *   KAL-VOR PROGRAM  WIXOR - ver. JAN 2000  *");
  EXPECT_EQ(o.console[1], "   *    QUICK CLUSTERING OF LARGE DATA SETS    *");
  EXPECT_EQ(o.console[2], "");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");

  const std::string title = "Six sites" + std::string(91, ' ');
  const auto path = [](const std::string& name) { return name + std::string(100 - name.size(), ' '); };
  const std::vector<std::string> head = {
      "",
      "  QUICK CLUSTERING BY PROGRAM WIXOR",
      "",
      " " + title,
      "",
      "",
      " INPUT AND RUN PARAMETERS",
      " NO. OF ROWS          =     6",
      " NO. OF COLUMNS       =     2",
      " COEFFICIENT          =EUCLIDEAN DISTANCE            ",
      " RADIUS OF CLUSTERS   =   0.500000E+01",
      "",
      "",
      "  INPUT DATA READ FROM FILE " + path("sites.dat"),
      "  GROUP MEMBERSHIP VECTOR SAVED IN FILE " + path("quick.par"),
      "  DATA FOR SEED OBJECTS SAVED IN FILE " + path("SelectedObjects.dat"),
      "  SEED ID. NUMBERS SAVED AS LABELS IN " + path("ClSelObjects.lab"),
  };
  std::vector<std::string> expected = head;
  expected.insert(expected.end(), kDetailLines.begin(), kDetailLines.end());
  EXPECT_EQ(o.report, expected);
  // The window shows the report's lines after the banner, then the stop.
  const std::vector<std::string> shown(o.console.begin() + 3, o.console.end() - 2);
  EXPECT_EQ(shown, expected);

  EXPECT_EQ(o.partition, " 6\r\n       2       2       2       1       1       3\r\n");
  EXPECT_EQ(o.labels, " 3  labels from WIXOR " + title + "\r\n       5\r\n       1\r\n       6\r\n");
  const std::vector<std::string> selected = kvtest::lines(o.selected);
  ASSERT_EQ(selected.size(), 5u);
  EXPECT_EQ(selected[0], "  Seed data from " + title);
  EXPECT_EQ(selected[1], "           3           2");
  EXPECT_EQ(readSelectedRecords(o.selected), (std::vector<std::vector<float>>{{20, 21}, {0, 0}, {50, 0}}));
}

// Without the detailed output the report lists the seeds alone.
TEST(WixorRun, SeedsOnlyWithoutDetail) {
  const Outcome o = runWith(Launch{}, {{"sites.dat", kSites}});
  ASSERT_EQ(o.status, 0);
  const std::vector<std::string> tail(o.report.end() - 6, o.report.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", kDetailLines[1], "", kDetailLines[4], "", kDetailLines[8]}));
  EXPECT_EQ(std::count_if(o.report.begin(), o.report.end(),
                          [](const std::string& s) { return s.find("OBJECT INCLUDED") != std::string::npos; }),
            0);
}

// Objects as columns: the front-end's flag 1 transposes first (two empty window lines, no
// warning); the results are those of the same sites as records, and NEWDATA.kv$ stays.
TEST(WixorRun, ColumnsAsObjectsTransposed) {
  Launch l;
  l.rows = 2;
  l.cols = 6;
  l.transpose = 1;
  l.detail = 1;
  const Outcome o = runWith(l, {{"sites.dat", kSitesAsColumns}});
  ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
  EXPECT_TRUE(o.marker);
  EXPECT_TRUE(o.transposedCopy);
  ASSERT_GE(o.console.size(), 6u);
  EXPECT_EQ(o.console[3], "");
  EXPECT_EQ(o.console[4], "");
  EXPECT_EQ(o.console[5], "");
  EXPECT_EQ(o.console[6], "  QUICK CLUSTERING BY PROGRAM WIXOR");
  EXPECT_EQ(o.partition, " 6\r\n       2       2       2       1       1       3\r\n");
  EXPECT_EQ(readSeedLabels(o.labels), (std::vector<std::int32_t>{5, 1, 6}));
  EXPECT_EQ(readSelectedRecords(o.selected), (std::vector<std::vector<float>>{{20, 21}, {0, 0}, {50, 0}}));
  EXPECT_EQ(o.report[7], " NO. OF ROWS          =     2");
  const std::vector<std::string> tail(o.report.end() - static_cast<std::ptrdiff_t>(kDetailLines.size()), o.report.end());
  EXPECT_EQ(tail, kDetailLines);
}

// The parameter file's counts are only shown: counts that disagree with the counts line are
// named at once on the console and again at the end of the report, and the run is that of the
// file's own counts, with or without a transposition.
TEST(WixorRun, DisagreeingParameterCountsAreWarnedAndNotUsed) {
  struct Orientation {
    std::int32_t transpose;
    const char* data;
    std::int32_t rows, cols;  // the parameter file's, against the counts line's
    const char* counts;
  };
  for (const Orientation& c : {Orientation{0, kSites, 7, 2, "(7 ROWS, 2 COLUMNS)"},
                               Orientation{1, kSitesAsColumns, 2, 9, "(2 ROWS, 9 COLUMNS)"}}) {
    SCOPED_TRACE(c.transpose);
    Launch l;
    l.transpose = c.transpose;
    l.rows = c.rows;
    l.cols = c.cols;
    const Outcome o = runWith(l, {{"sites.dat", c.data}});
    ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
    const std::string fileCounts = c.transpose == 0 ? "(6 ROWS, 2 COLUMNS)" : "(2 ROWS, 6 COLUMNS)";
    const std::string warning = " WARNING: COUNTS LINE OF 'sites.dat' " + fileCounts + " DISAGREES WITH wixor.KV$ " +
                                c.counts + "; THOSE OF 'sites.dat' ARE USED";
    EXPECT_NE(std::find(o.console.begin(), o.console.end(), warning), o.console.end());
    ASSERT_FALSE(o.report.empty());
    EXPECT_EQ(o.report.back(), warning);
    EXPECT_EQ(o.partition, " 6\r\n       2       2       2       1       1       3\r\n");
  }
}

struct Case {
  const char* name;
  std::int32_t code;
  double radius;
  std::vector<std::vector<float>> objects;
  Clusters partition;  // as a partition (renumbered by first appearance)
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

const Case kCases[] = {
    // (0, 0) and (3, 4) are exactly 5 apart: on the radius the object joins whichever is the seed.
    {"DistanceEqualToRadiusJoins", 35, 5.0, {{0, 0}, {3, 4}}, {1, 1}},
    {"RadiusJustBelowDistance", 35, 4.9999, {{0, 0}, {3, 4}}, {1, 2}},
    {"EqualToSeedJoins", 35, 0.0, {{1, 2}, {1, 2}, {5, 5}}, {1, 1, 2}},
    {"CityBlockEqualToSeedJoins", 31, 0.0, {{7, 1, 2}, {1, 2, 2}, {7, 1, 2}}, {1, 2, 1}},
    // Under the chord distance an object proportional to the seed is at 0.
    {"ChordProportionalJoins", 36, 0.0, {{1, 2}, {2, 4}, {1, 0}}, {1, 1, 2}},
    // A constant object has no correlation with anything: it stays out of every cluster and is a
    // cluster of its own.
    {"UndefinedCorrelationStaysOut", 21, 0.5, {{1, 2, 3}, {5, 5, 5}, {2, 4, 6}}, {1, 2, 1}},
    {"JaccardNothingPresentStaysOut", 4, 0.9, {{0, 0, 0}, {0, 0, 0}, {1, 0, 1}}, {1, 2, 3}},
};

std::string dataFile(const std::vector<std::vector<float>>& objects) {
  std::ostringstream s;
  s << "Hand case\r\n " << objects.size() << " " << objects[0].size() << "\r\n";
  for (const auto& o : objects) {
    for (float x : o) s << " " << x;
    s << "\r\n";
  }
  return s.str();
}

class RadiusCase : public ::testing::TestWithParam<Case> {};

TEST_P(RadiusCase, Partition) {
  const Case& c = GetParam();
  Launch l;
  l.code = c.code;
  l.radius = c.radius;
  l.rows = static_cast<std::int32_t>(c.objects.size());
  l.cols = static_cast<std::int32_t>(c.objects[0].size());
  // Two random reals, so that each case is seen from different seeds.
  for (const double random : {0.4711, 0.05}) {
    l.random = random;
    const Outcome o = runWith(l, {{"sites.dat", dataFile(c.objects)}});
    ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
    const Clusters p = readPartition(o.partition, l.rows);
    EXPECT_EQ(canonical(p), c.partition) << "random real " << random;
  }
}

INSTANTIATE_TEST_SUITE_P(Hand, RadiusCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A radius below every dissimilarity: every object is a seed, in the order drawn, and the
// selected-object data file holds the whole data set in that order. 32,701 objects of 4 values
// (130,804 values, not a large data set) may make more than 32,700 clusters.
TEST(WixorRun, RadiusBelowEveryDistanceEveryObjectASeed) {
  const std::int32_t n = 32701;
  std::ostringstream data;
  data << "Many objects\r\n " << n << " 4\r\n";
  for (std::int32_t j = 1; j <= n; ++j) data << j << " " << j % 7 << " " << -j << " 0.5\r\n";
  Launch l;
  l.rows = n;
  l.cols = 4;
  l.radius = 0.5;
  const Outcome o = runWith(l, {{"sites.dat", data.str()}});
  ASSERT_EQ(o.status, 0) << o.console.back();
  EXPECT_TRUE(o.marker);
  const std::vector<std::int32_t> seeds = readSeedLabels(o.labels);
  ASSERT_EQ(seeds.size(), static_cast<std::size_t>(n));
  std::vector<std::int32_t> sorted = seeds;
  std::sort(sorted.begin(), sorted.end());
  for (std::int32_t j = 1; j <= n; ++j) ASSERT_EQ(sorted[static_cast<std::size_t>(j - 1)], j);
  const Clusters p = readPartition(o.partition, n);
  const std::vector<std::vector<float>> records = readSelectedRecords(o.selected);
  ASSERT_EQ(records.size(), static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    const std::int32_t j = seeds[k];
    ASSERT_EQ(p[static_cast<std::size_t>(j - 1)], static_cast<std::int32_t>(k + 1));
    ASSERT_EQ(records[k], (std::vector<float>{static_cast<float>(j), static_cast<float>(j % 7),
                                              static_cast<float>(-j), 0.5f}));
  }
}

// The same random real gives the same run.
TEST(WixorRun, SameRealSameRun) {
  Launch l;
  l.random = 0.123;
  l.detail = 1;
  const Outcome a = runWith(l, {{"sites.dat", kSites}});
  const Outcome b = runWith(l, {{"sites.dat", kSites}});
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.partition, b.partition);
  EXPECT_EQ(a.labels, b.labels);
}

}  // namespace
