// Correspondence analysis: the margins, the table's check, the residual matrix and the coordinates.
#include "correspondence_analysis.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "packed_triangle.h"

namespace kv {

namespace {

// Carries a table from its margins to coordinates in steps that the caller chains. The margins
// come first, then the residual matrix, whose eigenvectors, found elsewhere, become the variables'
// standard coordinates; the objects are weighted means of those, and variableCentroids averages
// the objects in turn. Each function given `next` reads the objects once from the first, so the
// caller must return the source to its start between them. The coordinate steps divide by the
// margins unchecked and rely on a table that came through correspondenceMatrix without a fault.
std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i); }

// A NaN fails the comparison with 0; positive infinity passes it and is caught by isfinite.
bool fitValue(float x) { return x >= 0.0f && std::isfinite(x); }

}  // namespace

CorrespondenceTable correspondenceTable(DataPassSums sums) {
  CorrespondenceTable t;
  t.objects = sums.objects;
  t.variables = sums.variables;
  t.objectTotals = std::move(sums.objectTotals);
  t.variableTotals.resize(at(sums.variables));
  for (std::int32_t j = 0; j < sums.variables; ++j) t.variableTotals[at(j)] = sums.columnSum(j);
  t.grandTotal = sums.grandTotal;
  return t;
}

CorrespondenceMatrix correspondenceMatrix(const CorrespondenceTable& table, const ObjectRecords& next) {
  const std::int32_t p = table.variables;
  const double n = table.grandTotal;
  CorrespondenceMatrix m;
  TableFault& fault = m.fault;
  for (std::int64_t i = 0; i < table.objects; ++i)
    if (table.objectTotals[at(i)] == 0.0) fault.zeroObjects.push_back(i + 1);
  for (std::int32_t j = 0; j < p; ++j)
    if (table.variableTotals[at(j)] == 0.0) fault.zeroVariables.push_back(j + 1);
  // With a zero margin the residuals are not numbers: the pass then only looks for a bad value,
  // which names the fault better when it is what made a total 0.
  const bool accumulate = fault.zeroObjects.empty() && fault.zeroVariables.empty();

  // With a negative total a root here can be NaN. It reaches no result, because such a total needs
  // a negative value somewhere and the pass below returns at that value.
  std::vector<double> c(at(p)), rootC(at(p));
  for (std::size_t j = 0; j < at(p); ++j) {
    c[j] = table.variableTotals[j] / n;
    rootC[j] = std::sqrt(c[j]);
  }
  // Left empty when a margin is 0, as nothing is then accumulated. Otherwise p(p + 1) / 2
  // elements, 20,100 for 200 variables.
  std::vector<double> sums(accumulate ? at(packedLength(p)) : 0, 0.0);
  std::vector<float> x(at(p));
  std::vector<double> z(at(p));
  for (std::int64_t i = 0; i < table.objects; ++i) {
    next(x);
    for (std::size_t j = 0; j < at(p); ++j) {
      if (!fitValue(x[j])) {
        // Returns at once, with the matrix still empty and the source standing just after this
        // object. Any zero totals found above stay in the fault beside the bad value.
        fault.badValue = true;
        fault.object = i + 1;
        fault.variable = static_cast<std::int32_t>(j + 1);
        fault.value = x[j];
        return m;
      }
    }
    if (!accumulate) continue;
    const double r = table.objectTotals[at(i)] / n;
    const double rootR = std::sqrt(r);
    // For the rows (3, 1) and (1, 3), N is 8 and every margin proportion 0.5, so the first z is
    // (0.375 - 0.25) / 0.5 = 0.25 and the second -0.25. Over both objects the packed sums become
    // 0.125, -0.125, 0.125, whose one nonzero eigenvalue is 0.25.
    for (std::size_t j = 0; j < at(p); ++j) z[j] = (static_cast<double>(x[j]) / n - r * c[j]) / (rootR * rootC[j]);
    // Column k of the packed triangle holds the pairs (0..k, k) side by side.
    double* column = sums.data();
    for (std::size_t k = 0; k < at(p); ++k) {
      const double zk = z[k];
      for (std::size_t j = 0; j <= k; ++j) column[j] += z[j] * zk;
      column += k + 1;
    }
  }
  if (fault.any()) return m;
  m.packed.resize(sums.size());
  for (std::size_t e = 0; e < sums.size(); ++e) m.packed[e] = static_cast<float>(sums[e]);
  return m;
}

std::vector<double> standardVariableCoordinates(const CorrespondenceTable& table, const ComponentsEigen& eigen) {
  const auto p = at(table.variables);
  const auto r = at(eigen.axes);
  std::vector<double> g(p * r);
  for (std::size_t j = 0; j < p; ++j) {
    const double rootC = std::sqrt(table.variableTotals[j] / table.grandTotal);
    // In the same example the eigenvector (0.707, -0.707) over sqrt(0.5) gives the variables 1 and
    // -1.
    for (std::size_t k = 0; k < r; ++k) g[k * p + j] = static_cast<double>(eigen.vectors[k * p + j]) / rootC;
  }
  return g;
}

std::vector<float> objectCoordinates(const CorrespondenceTable& table, const ComponentsEigen& eigen,
                                     const std::vector<double>& standardVariables, CorrespondenceScaling scaling,
                                     const ObjectRecords& next) {
  const auto p = at(table.variables);
  const auto r = at(eigen.axes);
  assert(standardVariables.size() == p * r);
  // Principal coordinates over the singular value are the standard ones.
  std::vector<double> divisor(r, 1.0);
  // The divisor stays 1 for objects at the centroid. Otherwise it is the root of the eigenvalue,
  // so each kept axis needs an eigenvalue above 0.
  if (scaling != CorrespondenceScaling::ObjectsAtCentroid) {
    for (std::size_t k = 0; k < r; ++k) divisor[k] = std::sqrt(static_cast<double>(eigen.eigenvalues[k]));
  }
  std::vector<float> f(at(table.objects) * r);
  std::vector<float> x(p);
  for (std::int64_t i = 0; i < table.objects; ++i) {
    next(x);
    const double total = table.objectTotals[at(i)];
    for (std::size_t k = 0; k < r; ++k) {
      const double* g = standardVariables.data() + k * p;
      double sum = 0.0;
      for (std::size_t j = 0; j < p; ++j) sum += static_cast<double>(x[j]) * g[j];
      // Row (3, 1) with variables at 1 and -1 gives (3 - 1) / 4 = 0.5, the principal coordinate;
      // divided by sqrt(0.25) it becomes 1, the standard one. Axes run fastest here, while g holds
      // one axis after another.
      f[at(i) * r + k] = static_cast<float>(sum / total / divisor[k]);
    }
  }
  return f;
}

std::vector<float> variableCentroids(const CorrespondenceTable& table, std::int32_t axes,
                                     const std::vector<float>& objects, const ObjectRecords& next) {
  const auto p = at(table.variables);
  const auto r = at(axes);
  assert(objects.size() == at(table.objects) * r);
  std::vector<double> sums(p * r, 0.0);
  std::vector<float> x(p);
  for (std::int64_t i = 0; i < table.objects; ++i) {
    next(x);
    for (std::size_t k = 0; k < r; ++k) {
      const double f = objects[at(i) * r + k];
      double* column = sums.data() + k * p;
      for (std::size_t j = 0; j < p; ++j) column[j] += static_cast<double>(x[j]) * f;
    }
  }
  std::vector<float> g(p * r);
  for (std::size_t k = 0; k < r; ++k)
    for (std::size_t j = 0; j < p; ++j) g[k * p + j] = static_cast<float>(sums[k * p + j] / table.variableTotals[j]);
  return g;
}

}  // namespace kv
