// HASKORIN's principal components in any units a float holds: the meadow counts and USArrests
// times powers of ten from 1e-30 to 1e30 give the analysis of the data as read (the same count
// and percentages and, times the unit to their degree, eigenvalues and object scores to their
// printed digits), or stop before the results with a message that names the limit. Never a
// success marker beside an infinite or undefined value or another count of components.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "haskorin_runs.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/units.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using namespace haskorintest;

const std::string kProgram = KV_HASKORIN_PROGRAM;

struct Data {
  const char* name;
  std::int32_t rows;
  std::int32_t cols;
  std::int32_t transpose;  // 1: the rows are the objects
  bool fromR;              // written by R (USArrests); otherwise an example file
};
const Data kMeadow{"meadow", 9, 12, 0, false};
const Data kUSArrests{"USArrests", 50, 4, 1, true};

struct Case {
  std::string name;
  Data data;
  std::int32_t type;  // 1 cross products, 2 covariances, 3 correlations
  int exponent;       // the data times 10^exponent
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::vector<Case> makeCases() {
  std::vector<Case> cases;
  const auto add = [&](const Data& d, std::int32_t type, int exponent) {
    cases.push_back({std::string(d.name) + "Type" + std::to_string(type) + (exponent < 0 ? "TenToMinus" : "TenTo") +
                         std::to_string(std::abs(exponent)),
                     d, type, exponent});
  };
  for (const Data& d : {kMeadow, kUSArrests}) {
    for (std::int32_t type : {1, 2, 3}) {
      for (int exponent : {-30, -20, -10, 15, 30}) add(d, type, exponent);
    }
  }
  // The scales of the faults once found: 6 components in place of 9, a score file without rows
  // and undefined percentages, cross products and covariances beyond single precision.
  add(kMeadow, 2, -22);
  add(kMeadow, 2, -24);
  add(kMeadow, 1, 17);
  add(kMeadow, 2, 18);
  return cases;
}

struct Outcome {
  kvtest::EngineOutcome run;
  std::vector<std::string> eigenvalueFile;
  std::vector<std::string> objectScores;
};

class HaskorinUnits : public ::testing::TestWithParam<Case> {
 protected:
  static kvtest::ReferenceBatch& batch() {
    static kvtest::ReferenceBatch b("kv-haskorin-units");
    return b;
  }
  static std::string dataText(const Data& d) {
    if (!d.fromR) return kvtest::readFile(fs::path(KV_EXAMPLES_DIR) / (std::string(d.name) + ".dat"));
    return kvtest::usArrestsData(batch(), kvtest::UsArrestsLayout::StatesAsRows);
  }
  static Outcome run(const Case& c, int exponent) {
    kvtest::ScratchDir dir("haskorin-units");
    const std::string text = dataText(c.data);
    kvtest::writeInUnits(dir / "data.dat", text, exponent);
    Launch l;
    l.rows = c.data.rows;
    l.cols = c.data.cols;
    l.type = c.type;
    l.transpose = c.data.transpose;
    l.variableScores = 0;
    l.printout = 1;  // the detailed report: the matrix and every share of variance
    l.data = "data.dat";
    Outcome o;
    kvtest::runEngine(o.run, kProgram, dir.path(), "HASKORIN.KV$", parameterFile(l));
    if (fs::exists(dir / "EIGENV.KV$")) o.eigenvalueFile = kvtest::lines(kvtest::readFile(dir / "EIGENV.KV$"));
    if (fs::exists(dir / "objscores")) o.objectScores = kvtest::lines(kvtest::readFile(dir / "objscores"));
    return o;
  }
  // The data as read, run once per data set and type.
  static const Outcome& plain(const Case& c) {
    static std::map<std::string, Outcome> runs;
    const std::string key = std::string(c.data.name) + std::to_string(c.type);
    if (!runs.count(key)) runs.emplace(key, run(c, 0));
    return runs.at(key);
  }
};

TEST_P(HaskorinUnits, GiveTheAnalysisOfTheDataAsReadOrSayWhyNot) {
  const Case& c = GetParam();
  if (c.data.fromR) KV_REQUIRE_REFERENCE(Interpreter::R);
  const Outcome& p = plain(c);
  ASSERT_TRUE(p.run.marker.has_value());
  const Outcome s = run(c, c.exponent);
  const bool ordinary = c.exponent >= -20 && c.exponent <= 15;
  if (!ordinary && kvtest::refusedForTheRange(s.run)) return;
  ASSERT_EQ(s.run.status, 0);
  ASSERT_TRUE(s.run.marker.has_value());
  ASSERT_FALSE(kvtest::showsNonFinite(s.run.report));
  ASSERT_FALSE(kvtest::showsNonFinite(s.eigenvalueFile));
  ASSERT_FALSE(kvtest::showsNonFinite(s.objectScores));
  const std::string countLine = "   NUMBER OF POSITIVE EIGENVALUES =";
  EXPECT_EQ(s.run.report.at(kvtest::findLineContaining(s.run.report, countLine)),
            p.run.report.at(kvtest::findLineContaining(p.run.report, countLine)));

  // EIGENV.KV$: the count, then percentages, which carry no unit.
  const std::vector<double> pf = kvtest::flat(kvtest::numberRows(p.eigenvalueFile, 0, p.eigenvalueFile.size()));
  const std::vector<double> sf = kvtest::flat(kvtest::numberRows(s.eigenvalueFile, 0, s.eigenvalueFile.size()));
  ASSERT_EQ(sf.size(), pf.size());
  ASSERT_FALSE(pf.empty());
  EXPECT_EQ(sf[0], pf[0]);
  for (std::size_t i = 1; i < pf.size(); ++i) EXPECT_NEAR(sf[i], pf[i], 1e-3) << "percentage " << i;

  // The eigenvalues, printed to four significant digits, and the object scores, with four
  // decimals: of degree 2 and 1 in the values, but for standardized variables (type 3).
  const double unit = c.type == 3 ? 1.0 : std::pow(10.0, c.exponent);
  const std::vector<double> pe = blockNumbers(p.run.report, findLine(p.run.report, "   EIGENVALUES") + 1);
  const std::vector<double> se = blockNumbers(s.run.report, findLine(s.run.report, "   EIGENVALUES") + 1);
  ASSERT_EQ(se.size(), pe.size());
  for (std::size_t i = 0; i < pe.size(); ++i) {
    const double expected = pe[i] * unit * unit;
    EXPECT_NEAR(se[i], expected, 1e-3 * std::fabs(expected) + 1e-5 * pe[0] * unit * unit) << "eigenvalue " << i + 1;
  }
  ASSERT_GE(p.objectScores.size(), 2u);
  kvtest::expectColumnsScaled(kvtest::numberRows(p.objectScores, 2, p.objectScores.size()),
                              kvtest::numberRows(s.objectScores, 2, s.objectScores.size()), unit, 1e-4,
                              5e-5 * (unit + 1.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, HaskorinUnits, ::testing::ValuesIn(makeCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
