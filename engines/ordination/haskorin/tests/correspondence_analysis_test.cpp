// Correspondence analysis kernels: a 2 x 2 table's inertia by hand, the coordinates' normalizations
// and centroid relations, and the table's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "correspondence_analysis.h"

namespace {

// Objects as rows, one object's values read at each call.
struct Table {
  std::int32_t objects;
  std::int32_t variables;
  std::vector<float> values;

  kv::DataPassSums sums() const {
    kv::DataPassSums s(variables, false);
    for (std::int32_t i = 0; i < objects; ++i) s.add(row(i));
    return s;
  }
  // Values lie object after object, so object i (from 0) starts at i * variables: in the 5 x 4
  // table below, object 2 starts at value 8. The span points into values and must not outlive the
  // table.
  std::span<const float> row(std::int32_t i) const {
    return std::span<const float>(values).subspan(static_cast<std::size_t>(i * variables),
                                                  static_cast<std::size_t>(variables));
  }
  // A reader from the first object; each pass takes a fresh one.
  kv::ObjectRecords reader() const {
    // The position is held by shared pointer so that copies of the reader advance one common
    // counter. The lambda also keeps a pointer to this table, which must outlive it, and nothing
    // stops a read past the last object: a pass may take at most objects records.
    auto next = std::make_shared<std::int32_t>(0);
    return [this, next](std::span<float> x) {
      const auto r = row((*next)++);
      std::copy(r.begin(), r.end(), x.begin());
    };
  }
};

struct Analysis {
  kv::CorrespondenceTable table;
  kv::ComponentsEigen eigen;
};

// Takes a table through the kernels in their required order: the totals from one pass over the
// data, the matrix from a second pass with a fresh reader, then the eigen-analysis of order
// variables. The totals stay in the result because the coordinate functions need them again.
Analysis analyse(const Table& t, std::int32_t axes) {
  Analysis a;
  a.table = kv::correspondenceTable(t.sums());
  kv::CorrespondenceMatrix m = kv::correspondenceMatrix(a.table, t.reader());
  EXPECT_FALSE(m.fault.any());
  a.eigen = kv::componentsEigen(m.packed, t.variables, axes, {});
  return a;
}

// The only inertia of a 2 x 2 table is phi^2 = (ad - bc)^2 / (r1 r2 c1 c2), from its margins.
TEST(CorrespondenceAnalysis, TwoByTwoInertiaIsPhiSquared) {
  const Table t{2, 2, {10, 20, 30, 40}};
  const Analysis a = analyse(t, 2);
  // With the margins 30, 70 and 40, 60 this is (400 - 600)^2 / 5040000 = 0.0079365.
  const double phi2 = (10.0 * 40 - 20.0 * 30) * (10.0 * 40 - 20.0 * 30) / (30.0 * 70 * 40 * 60);
  ASSERT_EQ(a.eigen.eigenvalues.size(), 2u);
  EXPECT_NEAR(a.eigen.eigenvalues[0], phi2, 1e-6 * phi2);
  // The matrix has order 2 but the table only one real dimension, so the second eigenvalue is the
  // trivial one, 0 up to rounding.
  EXPECT_NEAR(a.eigen.eigenvalues[1], 0.0, 1e-7);
  // Standard coordinates of the variables: +-sqrt(c2/c1) and -+sqrt(c1/c2).
  const std::vector<double> g = kv::standardVariableCoordinates(a.table, a.eigen);
  // An eigenvector's sign is arbitrary, so the sizes are compared first: sqrt(1.5) = 1.2247 and
  // sqrt(0.6667) = 0.8165. The signs must still differ, since the mean weighted by the column
  // masses is 0: 0.4 * 1.2247 = 0.6 * 0.8165.
  EXPECT_NEAR(std::fabs(g[0]), std::sqrt(0.6 / 0.4), 1e-5);
  EXPECT_NEAR(std::fabs(g[1]), std::sqrt(0.4 / 0.6), 1e-5);
  EXPECT_LT(g[0] * g[1], 0.0);
}

// The relations that define the scalings, on a table with three non-trivial axes.
TEST(CorrespondenceAnalysis, ScalingsKeepTheirNormsAndCentroids) {
  const Table t{5, 4, {12, 3, 0, 1, 8, 6, 2, 0, 2, 9, 7, 1, 0, 4, 10, 6, 1, 0, 3, 11}};
  // A 5 x 4 table has at most min(5, 4) - 1 = 3 non-trivial axes, so all of them are kept and no
  // division by sigma below meets the trivial 0.
  constexpr std::int32_t kAxes = 3;
  const Analysis a = analyse(t, kAxes);
  ASSERT_EQ(a.eigen.axes, kAxes);
  const double n = a.table.grandTotal;
  const std::vector<double> g = kv::standardVariableCoordinates(a.table, a.eigen);
  const std::vector<float> principal =
      kv::objectCoordinates(a.table, a.eigen, g, kv::CorrespondenceScaling::ObjectsAtCentroid, t.reader());
  const std::vector<float> standard =
      kv::objectCoordinates(a.table, a.eigen, g, kv::CorrespondenceScaling::Symmetric, t.reader());
  const std::vector<float> standardToo =
      kv::objectCoordinates(a.table, a.eigen, g, kv::CorrespondenceScaling::VariablesAtCentroid, t.reader());
  // Exact equality is meant: both scalings ask for the same standard object coordinates, and
  // differ only in what is done with the variables.
  EXPECT_EQ(standard, standardToo);
  const std::vector<float> variables = kv::variableCentroids(a.table, kAxes, standard, t.reader());
  for (std::int32_t k = 0; k < kAxes; ++k) {
    const double lambda = a.eigen.eigenvalues[static_cast<std::size_t>(k)];
    const double sigma = std::sqrt(lambda);
    double variableNorm = 0, objectNorm = 0, standardNorm = 0;
    for (std::int32_t j = 0; j < t.variables; ++j) {
      // Variable coordinates are stored axis by axis (k * variables + j), object coordinates
      // object by object (i * kAxes + k); swapping the two layouts would mix axes without any
      // error.
      const double v = g[static_cast<std::size_t>(k * t.variables + j)];
      variableNorm += a.table.variableTotals[static_cast<std::size_t>(j)] / n * v * v;
      // A variable at the centroid of the standard objects lies at its standard coordinate times sigma.
      EXPECT_NEAR(variables[static_cast<std::size_t>(k * t.variables + j)], v * sigma, 1e-5)
          << "variable " << j + 1 << ", axis " << k + 1;
    }
    for (std::int32_t i = 0; i < t.objects; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * kAxes + k);
      const double r = a.table.objectTotals[static_cast<std::size_t>(i)] / n;
      // Weighted by the object masses, the squares of principal coordinates sum to the axis'
      // inertia and those of standard coordinates to 1.
      objectNorm += r * principal[at] * principal[at];
      standardNorm += r * standard[at] * standard[at];
      EXPECT_NEAR(standard[at], principal[at] / sigma, 1e-5);
    }
    EXPECT_NEAR(variableNorm, 1.0, 1e-5) << "axis " << k + 1;
    EXPECT_NEAR(standardNorm, 1.0, 1e-5) << "axis " << k + 1;
    EXPECT_NEAR(objectNorm, lambda, 1e-5 * lambda) << "axis " << k + 1;
  }
}

// Objects and variables are numbered from 1, in the zero lists too. For a case without a bad
// value, object and variable stay 0 and are not compared.
struct FaultCase {
  const char* name;
  Table table;
  bool badValue;
  std::int64_t object;
  std::int32_t variable;
  std::vector<std::int64_t> zeroObjects;
  std::vector<std::int32_t> zeroVariables;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

const FaultCase kFaults[] = {
    {"Negative", {3, 2, {1, 2, 3, -1, 1, 1}}, true, 2, 2, {}, {}},
    {"NotANumber", {2, 2, {1, NAN, 3, 1}}, true, 1, 2, {}, {}},
    {"Infinite", {2, 2, {1, 2, INFINITY, 1}}, true, 2, 1, {}, {}},
    // The bad value is named even where it made totals 0 (those zero totals are found too).
    {"NegativeCancelsItsObject", {2, 2, {1, -1, 3, 1}}, true, 1, 2, {1}, {2}},
    {"ZeroObjects", {4, 2, {1, 2, 0, 0, 3, 1, 0, 0}}, false, 0, 0, {2, 4}, {}},
    {"ZeroVariable", {2, 3, {1, 0, 2, 3, 0, 1}}, false, 0, 0, {}, {2}},
    {"Both", {3, 3, {1, 0, 2, 0, 0, 0, 3, 0, 1}}, false, 0, 0, {2}, {2}},
};

class CorrespondenceTableFault : public ::testing::TestWithParam<FaultCase> {};

// The fault is reported through the result: packed stays empty, and the zero totals are listed
// whether or not a bad value was found.
TEST_P(CorrespondenceTableFault, IsFoundAndLeavesNoMatrix) {
  const FaultCase& c = GetParam();
  const kv::CorrespondenceMatrix m = kv::correspondenceMatrix(kv::correspondenceTable(c.table.sums()), c.table.reader());
  EXPECT_TRUE(m.fault.any());
  EXPECT_TRUE(m.packed.empty());
  EXPECT_EQ(m.fault.badValue, c.badValue);
  if (c.badValue) {
    EXPECT_EQ(m.fault.object, c.object);
    EXPECT_EQ(m.fault.variable, c.variable);
  }
  EXPECT_EQ(m.fault.zeroObjects, c.zeroObjects);
  EXPECT_EQ(m.fault.zeroVariables, c.zeroVariables);
}

INSTANTIATE_TEST_SUITE_P(Tables, CorrespondenceTableFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
