// Hierarchies in other units: GOVIR (UPGMA, centroid, median), ZURK Ward and DALTOS on meadow.dat
// and R's USArrests times 10^k give the hierarchy of the data as they are, with levels times
// 10^(k d) for levels of dimension d, or stop without a marker, saying where single precision ends
// and that rescaling the data helps; never a marker beside Infinity, NaN or another hierarchy.
// The hierarchies and levels of GOVIR and ZURK come from R's hclust (Ward's levels as the sum of
// squares of each new cluster, computed from the data); DALTOS, which no library implements, is
// held to its own run on the data as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "daltos_launch.h"
#include "govir_launch.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "zurk_launch.h"

namespace kv {
namespace {

using kvtest::Interpreter;

// usarrests.dat: R's USArrests as a data file (4 variables as rows, 50 states as columns). Each
// reference line: "<data>-<method> f<k> <level> <members of the new cluster...>".
constexpr const char* kScript = R"(
a <- as.matrix(USArrests)
con <- file("usarrests.dat", "wb")
writeLines(c("USArrests", "4 50", apply(t(a), 1, function(r) paste(format(r, digits = 15), collapse = " "))), con, sep = "\r\n")
close(con)
lines <- readLines("meadow.dat")[-(1:2)]
meadow <- t(matrix(as.numeric(unlist(strsplit(trimws(lines), "[[:space:]]+"))), nrow = 9, byrow = TRUE))
members <- function(h, k) { m <- h$merge[k, ]; unlist(lapply(m, function(e) if (e < 0) -e else members(h, e))) }
for (set in list(list("meadow", meadow), list("usarrests", a))) {
  x <- set[[2]]
  d <- dist(x)
  out <- function(name, h, level) for (k in seq_len(nrow(h$merge))) {
    m <- sort(members(h, k))
    cat(paste0(set[[1]], "-", name), paste0("f", k), format(level(h, k, m), digits = 15), m, "\n")
  }
  out("upgma", hclust(d, "average"), function(h, k, m) h$height[k])
  out("centroid", hclust(d^2, "centroid"), function(h, k, m) sqrt(h$height[k]))
  out("median", hclust(d^2, "median"), function(h, k, m) sqrt(h$height[k]))
  out("ward", hclust(d^2, "ward.D"), function(h, k, m) sum(scale(x[m, , drop = FALSE], scale = FALSE)^2))
}
)";

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-agglomeration-scales", [](const std::filesystem::path& dir) {
    kvtest::writeFile(dir / "meadow.dat", kvtest::readFile(kvtest::sourceDir() / "examples" / "meadow.dat"));
  });
  return b;
}

struct ScaleCase {
  const char* name;
  const char* data;       // meadow or usarrests
  const char* engine;     // GOVIR, ZURK or DALTOS
  int strategy;           // GOVIR's or ZURK's sorting strategy
  const char* method;     // the reference's name of it; "" for DALTOS
  int dimension;          // of the levels in the data's units (DALTOS's ratios: 0)
  int power;              // the data times 10^power
  bool mayStop;           // levels beyond what single precision holds
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

struct Shape {
  int rows;
  int columns;
};
Shape shapeOf(const ScaleCase& c) { return std::string(c.data) == "meadow" ? Shape{9, 12} : Shape{4, 50}; }

std::string parameters(const ScaleCase& c) {
  const std::string engine = c.engine;
  const Shape s = shapeOf(c);
  if (engine == "DALTOS") {
    daltostest::Launch l;
    l.rows = s.rows, l.columns = s.columns, l.data = "scaled.dat", l.tree = "scaled.den";
    return l.text();
  }
  if (engine == "ZURK") {
    zurktest::Launch l;
    l.rows = s.rows, l.columns = s.columns, l.strategy = c.strategy, l.data = "scaled.dat", l.tree = "scaled.den";
    return l.text();
  }
  govirtest::Launch l;
  l.rows = s.rows, l.columns = s.columns, l.strategy = c.strategy, l.data = "scaled.dat", l.tree = "scaled.den";
  return l.text();
}

std::string parameterFile(const ScaleCase& c) {
  const std::string engine = c.engine;
  return engine == "DALTOS" ? daltostest::kParameterFile
         : engine == "ZURK" ? zurktest::kParameterFile
                            : govirtest::kParameterFile;
}

// The data file with every value written as itself times 10^power (exact decimal text).
std::string scaledData(const ScaleCase& c, int power) {
  const std::vector<std::string> in = kvtest::lines(kvtest::readFile(batch() / (std::string(c.data) + ".dat")));
  std::string out;
  for (std::size_t r = 0; r < in.size(); ++r) {
    if (r < 2) {
      out += in[r] + "\r\n";
      continue;
    }
    std::istringstream values(in[r]);
    std::string v;
    while (values >> v) out += " " + v + (power == 0 ? "" : "e" + std::to_string(power));
    out += "\r\n";
  }
  return out;
}

// Every cluster a hierarchy forms, as its members in ascending order ("1 2 5"), with its level.
using Clusters = std::map<std::string, double>;

std::string membersText(std::vector<int> members) {
  std::sort(members.begin(), members.end());
  std::string s;
  for (const int m : members) s += (s.empty() ? "" : " ") + std::to_string(m);
  return s;
}

// From a dendrogram file: each record "p q size-of-p size-of-q level", p absorbing q.
Clusters clustersOf(const std::filesystem::path& file, int objects) {
  const std::vector<std::string> text = kvtest::lines(kvtest::readFile(file));
  std::vector<std::vector<int>> members(static_cast<std::size_t>(objects) + 1);
  for (int o = 1; o <= objects; ++o) members[static_cast<std::size_t>(o)] = {o};
  Clusters out;
  for (std::size_t r = 2; r < text.size(); ++r) {
    std::istringstream in(text[r]);
    int p = 0, q = 0, np = 0, nq = 0;
    double level = 0.0;
    if (!(in >> p >> q >> np >> nq >> level)) continue;
    auto& mp = members.at(static_cast<std::size_t>(p));
    auto& mq = members.at(static_cast<std::size_t>(q));
    mp.insert(mp.end(), mq.begin(), mq.end());
    mq.clear();
    out[membersText(mp)] = level;
  }
  return out;
}

Clusters referenceClusters(const ScaleCase& c) {
  const auto tables = kvtest::parseCaseTables(batch().output(Interpreter::R));
  const kvtest::ReferenceTable& table = tables.at(std::string(c.data) + "-" + c.method);
  Clusters out;
  for (const auto& [fusion, values] : table) {
    std::vector<int> members;
    for (std::size_t v = 1; v < values.size(); ++v) members.push_back(static_cast<int>(values[v]));
    out[membersText(members)] = values.front();
  }
  return out;
}

struct ScaledRun {
  kvtest::ScratchDir dir{"kv-scales"};
  kvtest::EngineOutcome outcome;
};

void run(ScaledRun& r, const ScaleCase& c, int power) {
  kvtest::writeFile(r.dir.path() / "scaled.dat", scaledData(c, power));
  kvtest::runEngine(r.outcome, kvtest::binDir() / c.engine, r.dir.path(), parameterFile(c), parameters(c));
}

class AgglomerationScales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(AgglomerationScales, GiveTheUnscaledHierarchyOrStopNamingTheLimit) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(batch().run(Interpreter::R, kScript), "");
  const ScaleCase& c = GetParam();
  const int objects = shapeOf(c).columns;
  Clusters want;
  if (*c.method != '\0') {
    want = referenceClusters(c);
  } else {
    ScaledRun plain;
    run(plain, c, 0);
    ASSERT_TRUE(plain.outcome.marker.has_value());
    want = clustersOf(plain.dir.path() / "scaled.den", objects);
  }
  ASSERT_EQ(want.size(), static_cast<std::size_t>(objects - 1));

  ScaledRun scaled;
  run(scaled, c, c.power);
  for (const std::string& line : scaled.outcome.report) {
    ASSERT_EQ(line.find("NaN"), std::string::npos) << line;
    ASSERT_EQ(line.find("Infinity"), std::string::npos) << line;
  }
  if (!scaled.outcome.marker) {
    EXPECT_TRUE(c.mayStop) << "stopped at 1E" << c.power;
    EXPECT_NE(scaled.outcome.status, 0);
    std::string console;
    for (const std::string& line : scaled.outcome.console) console += line + "\n";
    EXPECT_NE(console.find("rescaling the data helps"), std::string::npos) << console;
    EXPECT_NE(console.find("3.4028235E+38"), std::string::npos) << console;
    EXPECT_FALSE(std::filesystem::exists(scaled.dir.path() / "scaled.den"));
    return;
  }
  const Clusters got = clustersOf(scaled.dir.path() / "scaled.den", objects);
  ASSERT_EQ(got.size(), want.size());
  const double factor = std::pow(10.0, c.power * c.dimension);
  for (const auto& [members, level] : want) {
    const auto found = got.find(members);
    ASSERT_NE(found, got.end()) << "no cluster of objects " << members;
    // Single-precision levels of data that are floats of the decimal text: a difference of two
    // close values carries their rounding (2^-24 of each) over |x| / |x - y|, here up to about 25.
    EXPECT_NEAR(found->second / factor, level, 5e-6 * std::fabs(level)) << "cluster of objects " << members;
  }
}

// UPGMA's and the roots of centroid's and median's levels are distances; Ward's are squares, which
// a float holds only for meadow's distances from about 1E-19 to 1E18; DALTOS's are ratios.
const ScaleCase kScaleCases[] = {
    {"MeadowUpgmaTimes1Em30", "meadow", "GOVIR", 3, "upgma", 1, -30, false},
    {"MeadowUpgmaTimes1E30", "meadow", "GOVIR", 3, "upgma", 1, 30, false},
    {"MeadowCentroidTimes1Em30", "meadow", "GOVIR", 4, "centroid", 1, -30, false},
    {"MeadowCentroidTimes1E15", "meadow", "GOVIR", 4, "centroid", 1, 15, false},
    {"MeadowCentroidTimes1E30", "meadow", "GOVIR", 4, "centroid", 1, 30, false},
    {"MeadowMedianTimes1Em20", "meadow", "GOVIR", 6, "median", 1, -20, false},
    {"MeadowMedianTimes1E15", "meadow", "GOVIR", 6, "median", 1, 15, false},
    {"MeadowMedianTimes1E30", "meadow", "GOVIR", 6, "median", 1, 30, false},
    {"MeadowWardTimes1", "meadow", "ZURK", 6, "ward", 2, 0, false},
    {"MeadowWardTimes1Em30", "meadow", "ZURK", 6, "ward", 2, -30, true},
    {"MeadowWardTimes1Em23", "meadow", "ZURK", 6, "ward", 2, -23, true},
    {"MeadowWardTimes1Em10", "meadow", "ZURK", 6, "ward", 2, -10, false},
    {"MeadowWardTimes1E15", "meadow", "ZURK", 6, "ward", 2, 15, false},
    {"MeadowWardTimes1E17", "meadow", "ZURK", 6, "ward", 2, 17, false},
    {"MeadowWardTimes1E30", "meadow", "ZURK", 6, "ward", 2, 30, true},
    {"MeadowDaltosTimes1Em30", "meadow", "DALTOS", 0, "", 0, -30, false},
    {"MeadowDaltosTimes1E30", "meadow", "DALTOS", 0, "", 0, 30, false},
    {"MeadowDaltosTimes1E36", "meadow", "DALTOS", 0, "", 0, 36, false},
    {"UsArrestsUpgmaTimes1E30", "usarrests", "GOVIR", 3, "upgma", 1, 30, false},
    {"UsArrestsCentroidTimes1Em20", "usarrests", "GOVIR", 4, "centroid", 1, -20, false},
    {"UsArrestsCentroidTimes1E30", "usarrests", "GOVIR", 4, "centroid", 1, 30, false},
    {"UsArrestsMedianTimes1E15", "usarrests", "GOVIR", 6, "median", 1, 15, false},
    {"UsArrestsWardTimes1", "usarrests", "ZURK", 6, "ward", 2, 0, false},
    {"UsArrestsWardTimes1Em20", "usarrests", "ZURK", 6, "ward", 2, -20, true},
    {"UsArrestsWardTimes1E15", "usarrests", "ZURK", 6, "ward", 2, 15, false},
    {"UsArrestsWardTimes1E30", "usarrests", "ZURK", 6, "ward", 2, 30, true},
    {"UsArrestsDaltosTimes1E36", "usarrests", "DALTOS", 0, "", 0, 36, false},
    {"UsArrestsDaltosTimes1Em30", "usarrests", "DALTOS", 0, "", 0, -30, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AgglomerationScales, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
