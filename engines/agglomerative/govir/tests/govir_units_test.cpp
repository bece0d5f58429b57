// The generalized distance does not depend on the variables' units: GOVIR (strategy 3, code 50)
// on R's iris measured in centimetres, in metres or in mixed units saves the distances of R's
// mahalanobis; an exact collinearity stops the run in any unit. One R run writes the measurements
// and the reference distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "govir_launch.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/test_data.h"

namespace kv {
namespace {

using govirtest::Launch;
using kvtest::Interpreter;

constexpr std::int32_t kFlowers = 150;

// iris.txt: the four measurements of each flower, a line each; mahalanobis.txt: the distance of
// every pair (i, j), j <= i, in the order of a semimatrix.
constexpr const char* kScript = R"(
x <- as.matrix(iris[, 1:4])
write.table(format(x, digits = 17), "iris.txt", quote = FALSE, row.names = FALSE, col.names = FALSE)
S <- cov(x)
d <- unlist(lapply(seq_len(nrow(x)), function(i) sqrt(mahalanobis(x[seq_len(i), , drop = FALSE], x[i, ], S))))
write(format(d, digits = 15), "mahalanobis.txt", ncolumns = 1)
)";

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-govir-units");
  return b;
}

struct UnitsCase {
  const char* name;
  std::vector<float> factors;  // applied to the centimetres, one per variable
  bool collinear;              // a fifth variable, the sum of the petal measurements
  const char* message;         // "" when the run ends normally
};

void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

// The data file: variables as rows, flowers as columns.
std::vector<float> measurements(const UnitsCase& c, const std::vector<double>& iris) {
  const std::int32_t variables = c.collinear ? 5 : 4;
  std::vector<float> rows(static_cast<std::size_t>(variables * kFlowers));
  for (std::int32_t j = 0; j < kFlowers; ++j) {
    for (std::int32_t t = 0; t < 4; ++t) {
      rows[static_cast<std::size_t>(t * kFlowers + j)] =
          static_cast<float>(iris[static_cast<std::size_t>(j * 4 + t)] * c.factors[static_cast<std::size_t>(t)]);
    }
    if (c.collinear) {
      rows[static_cast<std::size_t>(4 * kFlowers + j)] =
          static_cast<float>((iris[static_cast<std::size_t>(j * 4 + 2)] + iris[static_cast<std::size_t>(j * 4 + 3)]) *
                             c.factors[2]);
    }
  }
  return rows;
}

class GovirUnits : public kvtest::EngineRunTest, public ::testing::WithParamInterface<UnitsCase> {
 protected:
  GovirUnits() : EngineRunTest(KV_GOVIR_PROGRAM, govirtest::kParameterFile) {}
};

TEST_P(GovirUnits, DistancesAreThoseOfRWhateverTheUnits) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(batch().run(Interpreter::R, kScript), "");
  const UnitsCase& c = GetParam();
  const std::vector<double> iris = kvtest::readNumbers(batch() / "iris.txt");
  ASSERT_EQ(iris.size(), static_cast<std::size_t>(4 * kFlowers));
  const std::int32_t variables = c.collinear ? 5 : 4;
  kvtest::writeDataFile(dir / "iris.dat", "Iris", variables, kFlowers, measurements(c, iris));
  const std::uint64_t before = kvtest::fileChecksum(dir / "iris.dat");
  Launch l;
  l.rows = variables;
  l.columns = kFlowers;
  l.code = 50;
  l.strategy = 3;
  l.save = 2;
  l.data = "iris.dat";
  l.matrix = "iris.dis";
  runOn(l.text());
  EXPECT_EQ(kvtest::fileChecksum(dir / "iris.dat"), before);
  if (*c.message != '\0') {
    EXPECT_NE(result.status, 0);
    EXPECT_FALSE(exists("SUCCES.KV$"));
    EXPECT_TRUE(has(console, c.message)) << result.output;
    EXPECT_FALSE(exists("Dendrogram.den"));
    // The report that replaced the parameter file ends with the same reason.
    const std::vector<std::string> report = this->report();
    ASSERT_FALSE(report.empty());
    EXPECT_NE(std::find(report.end() - std::min<std::ptrdiff_t>(4, std::ssize(report)), report.end(), c.message),
              report.end())
        << "the report does not end with the reason";
    return;
  }
  ASSERT_NO_FATAL_FAILURE(expectSuccess());
  const std::vector<std::string> saved = file("iris.dis");
  ASSERT_GT(saved.size(), 2u);
  std::string values;
  for (std::size_t k = 2; k < saved.size(); ++k) values += saved[k] + "\n";
  kvtest::writeFile(dir / "values.txt", values);
  const std::vector<double> ours = kvtest::readNumbers(dir / "values.txt");
  const std::vector<double> want = kvtest::readNumbers(batch() / "mahalanobis.txt");
  ASSERT_EQ(ours.size(), want.size());
  // The matrix file keeps three decimals.
  for (std::size_t k = 0; k < want.size(); ++k) ASSERT_NEAR(ours[k], want[k], 1.5e-3) << "pair " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GovirUnits,
    ::testing::Values(UnitsCase{"Centimetres", {1, 1, 1, 1}, false, ""},
                      // Every pivot of the covariance matrix in metres is below 0.001.
                      UnitsCase{"Metres", {0.01f, 0.01f, 0.01f, 0.01f}, false, ""},
                      UnitsCase{"MixedUnits", {1000, 1, 0.001f, 1}, false, ""},
                      UnitsCase{"CollinearInMetres", {0.01f, 0.01f, 0.01f, 0.01f}, true,
                                " SINGULAR MATRIX. ANALYSIS TERMINATED"},
                      UnitsCase{"CollinearInCentimetres", {1, 1, 1, 1}, true, " SINGULAR MATRIX. ANALYSIS TERMINATED"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
