// WENDULOT's eigen-analysis in any units and its count of positive eigenvalues, against R's
// cmdscale: data in units from 1e-20 to 1e15 give the same analysis, and the eigenvalues that are
// zero in exact arithmetic (beyond the rank of the data, and the trivial one of double centring)
// do not count as axes in the report or in EIGENV.KV$.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

const std::string kProgram = KV_WENDULOT_PROGRAM;

struct Case {
  const char* name;
  const char* rData;        // an R expression for the objects-by-variables table
  std::int32_t code;        // coefficient
  std::int32_t standardize; // standardization code
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Twelve objects with six values from 1 to 9 in units of 1e-20 up to 1e15: with 1e9 the
// double-centred squared distances are near 1e20, whose squares overflow a float. USArrests
// standardized has rank 4 among 50 objects; nine objects on five variables of which three are
// independent (x, 10 - x, x^2, 2x and a cycle) have rank 3.
#define KV_SIXBYTWELVE "matrix(c(3,7,1,9,4,4,8,2,6,5,1,9,2,2,7,3,8,5,6,1,9,4,7,3,5,8,2,6,1,7,4,9,3,3,6,2," \
                       "9,1,5,7,2,8,6,4,8,2,7,1,3,6,4,9,5,5,1,8,2,7,6,3,4,9,8,2,5,6,1,7,3,4,9,5), 12)"
const Case kCases[] = {
    {"UnitsTenToMinus20", KV_SIXBYTWELVE " * 1e-20", 35, 0},
    {"Units1", KV_SIXBYTWELVE, 35, 0},
    {"Units1e9", KV_SIXBYTWELVE " * 1e9", 35, 0},
    {"Units1e15", KV_SIXBYTWELVE " * 1e15", 35, 0},
    {"USArrestsStandardized", "USArrests", 35, 1},
    {"RankBelowObjects", "matrix(c(1:9, 9:1, (1:9)^2, 2 * (1:9), rep(c(1, 2, 3), 3)), 9, 5)", 35, 0},
};
#undef KV_SIXBYTWELVE

class WendulotEigenvalues : public ::testing::TestWithParam<Case> {
 protected:
  static kvtest::ReferenceBatch& batch() {
    static kvtest::ReferenceBatch b("kv-wendulot-eigen");
    return b;
  }
  // Per case: the data file (variables as rows, objects as columns, as WENDULOT reads it), R's
  // non-zero eigenvalues and its first two axes.
  static const std::string& referenceRun() {
    static const std::string error = [] {
      std::string script =
          "out <- function(name, x, standardize) {\n"
          "  x <- as.matrix(x); dimnames(x) <- NULL\n"
          "  con <- file(paste0(name, '.dat'), 'wb')\n"
          "  writeLines(c(name, paste(ncol(x), nrow(x))), con, sep = '\\r\\n')\n"
          "  for (j in seq_len(ncol(x))) writeLines(paste(format(x[, j], digits = 9), collapse = ' '), con, "
          "sep = '\\r\\n')\n"
          "  close(con)\n"
          "  y <- as.matrix(read.table(paste0(name, '.dat'), skip = 2))\n"
          "  if (standardize) y <- t(scale(t(y)))\n"
          "  r <- cmdscale(dist(t(y)), k = 2, eig = TRUE)\n"
          "  e <- r$eig; e <- e[e > 1e-9 * e[1]]\n"
          "  write(format(e, digits = 17), paste0(name, '.eig'), ncolumns = 1)\n"
          "  write(format(t(r$points), digits = 17), paste0(name, '.pts'), ncolumns = 2) }\n";
      for (const Case& c : kCases) {
        script += "out('" + std::string(c.name) + "', " + c.rData + ", " + (c.standardize ? "TRUE" : "FALSE") + ")\n";
      }
      return batch().run(Interpreter::R, script);
    }();
    return error;
  }
};

std::vector<double> numbersOfLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::vector<double> v;
  for (std::size_t i = from; i < to && i < lines.size(); ++i) {
    const auto n = kvtest::numbersIn(lines[i]);
    v.insert(v.end(), n.begin(), n.end());
  }
  return v;
}

TEST_P(WendulotEigenvalues, CountPercentagesAndAxesMatchCmdscale) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  const Case& c = GetParam();
  ASSERT_EQ(referenceRun(), "");
  const std::string stem = c.name;
  const std::vector<double> eig = kvtest::readNumbers(batch() / (stem + ".eig"));
  const std::vector<double> points = kvtest::readNumbers(batch() / (stem + ".pts"));
  const std::vector<double> counts =
      kvtest::numbersIn(kvtest::lines(kvtest::readFile(batch() / (stem + ".dat")))[1]);
  ASSERT_EQ(counts.size(), 2u);
  const auto variables = static_cast<std::int32_t>(counts[0]);
  const auto objects = static_cast<std::int32_t>(counts[1]);
  ASSERT_EQ(points.size(), 2u * static_cast<std::size_t>(objects));

  kvtest::ScratchDir dir("wendulot-eigen");
  fs::copy_file(batch() / (stem + ".dat"), dir / "data.dat");
  char line[160];
  std::snprintf(line, sizeof line, "%4d\r\n%10d%10d%3d%5d%3d%3d %5d %s%5d%3d\r\n", c.code, variables, objects, 0,
                c.standardize, 0, 0, 2, "2.0E+0000", 2, 0);
  kvtest::EngineOutcome o;
  kvtest::runEngine(o, kProgram, dir.path(), "WENDULOT.KV$",
                    std::string(line) + "data.dat\r\nscores\r\nnothing\r\nnothing\r\n0\r\n");
  ASSERT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value()) << "no SUCCES.KV$";

  const std::vector<std::string>& r = o.report;
  const std::size_t sumAt = kvtest::findLine(r, "  SUM OF POSITIVE EIGENVALUES");
  ASSERT_LT(sumAt + 3, r.size());
  const std::size_t rank = eig.size();
  EXPECT_EQ(kvtest::numbersIn(r[sumAt + 3]), std::vector<double>{double(rank)});
  double sum = 0.0;
  for (double e : eig) sum += e;
  const std::size_t pctAt = kvtest::findLine(r, "  EIGENVALUES AS PERCENT", sumAt);
  const std::size_t cumAt = kvtest::findLine(r, "  CUMULATIVE PERCENTAGE OF EIGENVALUES", pctAt);
  const std::vector<double> percent = numbersOfLines(r, pctAt + 1, cumAt);
  ASSERT_EQ(percent.size(), rank);
  for (std::size_t i = 0; i < rank; ++i) {
    EXPECT_NEAR(percent[i], 100.0 * eig[i] / sum, 0.006) << "percentage " << i + 1;
  }
  // The sum printed with five decimals, in the data's units squared.
  EXPECT_NEAR(kvtest::numbersIn(r[sumAt + 1]).at(0), sum, 1e-4 * sum + 5e-6);

  const std::vector<std::string> file = kvtest::lines(kvtest::readFile(dir / "EIGENV.KV$"));
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(kvtest::numbersIn(file[0]), std::vector<double>{double(rank)});
  const std::vector<double> filed = numbersOfLines(file, 1, file.size());
  ASSERT_EQ(filed.size(), rank);
  for (std::size_t i = 0; i < rank; ++i) {
    EXPECT_NEAR(filed[i], 100.0 * eig[i] / sum, 1e-3) << "EIGENV.KV$ value " << i + 1;
  }

  // The two axes up to their signs, relative to the largest coordinate, wherever the score file's
  // three decimals can show them.
  const std::vector<std::string> scores = kvtest::lines(kvtest::readFile(dir / "scores"));
  ASSERT_EQ(scores.size(), 2u + static_cast<std::size_t>(objects));
  for (int k = 0; k < 2; ++k) {
    double largest = 0.0, dot = 0.0;
    for (std::int32_t i = 0; i < objects; ++i) {
      largest = std::max(largest, std::fabs(points[2 * i + k]));
      dot += kvtest::numbersIn(scores[2 + i]).at(k) * points[2 * i + k];
    }
    if (largest < 1.0) continue;
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (std::int32_t i = 0; i < objects; ++i) {
      EXPECT_NEAR(sign * kvtest::numbersIn(scores[2 + i]).at(k), points[2 * i + k], 2e-4 * largest + 5e-4)
          << "object " << i + 1 << ", axis " << k + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WendulotEigenvalues, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
