// WENDULOT in any units a float holds: the meadow counts and USArrests times powers of ten from
// 1e-30 to 1e30 give the analysis of the data as read (the same count, percentages and, times the
// unit to the coordinates' degree, eigenvalues and coordinates to their printed digits), or stop
// before the results with a message that names the limit. Never a success marker beside an
// infinite or undefined value or another count of axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/units.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

const std::string kProgram = KV_WENDULOT_PROGRAM;

struct Data {
  const char* name;
  std::int32_t variables;
  std::int32_t objects;
  bool fromR;  // written by R (USArrests, variables as rows); otherwise an example file
};
const Data kMeadow{"meadow", 9, 12, false};
const Data kUSArrests{"USArrests", 4, 50, true};

struct Case {
  std::string name;
  Data data;
  std::int32_t code;
  int exponent;  // the data times 10^exponent
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// The degree of the coordinates in the data's values (the eigenvalues have twice it): CANBERRA's
// terms are ratios, BALAKRISHNAN - SHANGVI's a square over a sum.
double coordinateDegree(std::int32_t code) {
  switch (code) {
    case 33: return 0.0;
    case 40: return 0.5;
    default: return 1.0;
  }
}

std::vector<Case> makeCases() {
  std::vector<Case> cases;
  const auto add = [&](const Data& d, std::int32_t code, int exponent) {
    cases.push_back({std::string(d.name) + "Code" + std::to_string(code) + (exponent < 0 ? "TenToMinus" : "TenTo") +
                         std::to_string(std::abs(exponent)),
                     d, code, exponent});
  };
  for (const Data& d : {kMeadow, kUSArrests}) {
    for (std::int32_t code : {33, 35, 38, 40}) {
      for (int exponent : {-30, -20, 15, 30}) add(d, code, exponent);
    }
  }
  // The scales of the faults once found: 11 and 6 positive eigenvalues in place of 9, and
  // percentages that overflowed.
  add(kMeadow, 35, -21);
  add(kMeadow, 35, -23);
  add(kMeadow, 35, 17);
  add(kMeadow, 38, -10);
  return cases;
}

struct Outcome {
  kvtest::EngineOutcome run;
  std::vector<std::string> eigenvalueFile;
  std::vector<std::string> scores;
};

class WendulotUnits : public ::testing::TestWithParam<Case> {
 protected:
  static kvtest::ReferenceBatch& batch() {
    static kvtest::ReferenceBatch b("kv-wendulot-units");
    return b;
  }
  static std::string dataText(const Data& d) {
    if (!d.fromR) return kvtest::readFile(fs::path(KV_EXAMPLES_DIR) / (std::string(d.name) + ".dat"));
    return kvtest::usArrestsData(batch(), kvtest::UsArrestsLayout::StatesAsColumns);
  }
  static Outcome run(const Case& c, int exponent) {
    kvtest::ScratchDir dir("wendulot-units");
    const std::string text = dataText(c.data);
    kvtest::writeInUnits(dir / "data.dat", text, exponent);
    char line[160];
    std::snprintf(line, sizeof line, "%4d\r\n%10d%10d%3d%5d%3d%3d %5d %s%5d%3d\r\n", c.code, c.data.variables,
                  c.data.objects, 0, 0, 0, 0, 2, "2.0E+0000", 2, 0);
    Outcome o;
    kvtest::runEngine(o.run, kProgram, dir.path(), "WENDULOT.KV$",
                      std::string(line) + "data.dat\r\nscores\r\nnothing\r\nnothing\r\n0\r\n");
    if (fs::exists(dir / "EIGENV.KV$")) o.eigenvalueFile = kvtest::lines(kvtest::readFile(dir / "EIGENV.KV$"));
    if (fs::exists(dir / "scores")) o.scores = kvtest::lines(kvtest::readFile(dir / "scores"));
    return o;
  }
  // The data as read, run once per data set and code.
  static const Outcome& plain(const Case& c) {
    static std::map<std::string, Outcome> runs;
    const std::string key = std::string(c.data.name) + std::to_string(c.code);
    if (!runs.count(key)) runs.emplace(key, run(c, 0));
    return runs.at(key);
  }
};

std::vector<double> eigenvalues(const std::vector<std::string>& report) {
  const std::size_t from = kvtest::findLine(report, "  EIGENVALUES");
  const std::size_t to = kvtest::findLine(report, "  SUM OF POSITIVE EIGENVALUES", from);
  std::vector<double> v;
  for (const auto& row : kvtest::numberRows(report, from + 1, to)) v.insert(v.end(), row.begin(), row.end());
  return v;
}

std::string positiveCount(const std::vector<std::string>& report) {
  const std::size_t at = kvtest::findLine(report, "  NUMBER OF POSITIVE EIGENVALUES");
  return at + 1 < report.size() ? report[at + 1] : "";
}

TEST_P(WendulotUnits, GiveTheAnalysisOfTheDataAsReadOrSayWhyNot) {
  const Case& c = GetParam();
  if (c.data.fromR) KV_REQUIRE_REFERENCE(Interpreter::R);
  const Outcome& p = plain(c);
  const Outcome s = run(c, c.exponent);
  const bool ordinary = c.exponent >= -20 && c.exponent <= 15;
  if (!s.run.marker.has_value() && !ordinary && kvtest::refusedForTheRange(s.run)) return;
  // Otherwise the run ends as the data as read do: a marker, or the same stop after its results.
  ASSERT_EQ(s.run.marker.has_value(), p.run.marker.has_value());
  ASSERT_EQ(s.run.status, p.run.status);
  ASSERT_FALSE(kvtest::showsNonFinite(s.run.report));
  ASSERT_FALSE(kvtest::showsNonFinite(s.eigenvalueFile));
  ASSERT_FALSE(kvtest::showsNonFinite(s.scores));
  EXPECT_EQ(positiveCount(s.run.report), positiveCount(p.run.report));
  if (!p.run.marker.has_value()) {
    ASSERT_GE(s.run.console.size(), 3u);
    ASSERT_GE(p.run.console.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(s.run.console.end() - 3, s.run.console.end()),
              std::vector<std::string>(p.run.console.end() - 3, p.run.console.end()));
  }

  // EIGENV.KV$: the count, then percentages, which carry no unit.
  ASSERT_FALSE(p.eigenvalueFile.empty());
  const std::vector<double> pf = kvtest::flat(kvtest::numberRows(p.eigenvalueFile, 0, p.eigenvalueFile.size()));
  const std::vector<double> sf = kvtest::flat(kvtest::numberRows(s.eigenvalueFile, 0, s.eigenvalueFile.size()));
  ASSERT_EQ(sf.size(), pf.size());
  EXPECT_EQ(sf.at(0), pf.at(0));
  for (std::size_t i = 1; i < pf.size(); ++i) EXPECT_NEAR(sf[i], pf[i], 1e-3) << "percentage " << i;

  // The eigenvalues, printed with five decimals, and the coordinates, with three: each printed
  // value stands for one within half a unit of its last decimal, in its own units.
  const double degree = coordinateDegree(c.code);
  const std::vector<double> pe = eigenvalues(p.run.report);
  const std::vector<double> se = eigenvalues(s.run.report);
  ASSERT_EQ(se.size(), pe.size());
  const double unit = std::pow(10.0, degree * c.exponent);
  const double squared = unit * unit;
  for (std::size_t i = 0; i < pe.size(); ++i) {
    EXPECT_NEAR(se[i], pe[i] * squared, 1e-4 * std::fabs(pe[0]) * squared + 5e-6 * (squared + 1.0))
        << "eigenvalue " << i + 1;
  }
  ASSERT_GE(p.scores.size(), 2u);
  kvtest::expectColumnsScaled(kvtest::numberRows(p.scores, 2, p.scores.size()),
                              kvtest::numberRows(s.scores, 2, s.scores.size()), unit, 1e-4, 5e-4 * (unit + 1.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, WendulotUnits, ::testing::ValuesIn(makeCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
