// Data-pass sums, the analysed matrix, the eigen-analysis summary and the scores of principal components.
#include "principal_components.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "packed_triangle.h"
#include "power_of_two_scaling.h"

namespace kv {

namespace {

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i); }

// The float nearest x, with the exponent range of a double: the float itself wherever it is
// normal, and 24 significant bits still where a float would have left its normal range.
double toSinglePrecision(double x) {
  int exponent = 0;
  const double fraction = std::frexp(x, &exponent);
  return std::ldexp(static_cast<double>(static_cast<float>(fraction)), exponent);
}

// Eigenvalue k in the data's units, in double: exact where its float has left the normal range.
double lambdaOf(const ComponentsEigen& eigen, std::int32_t k) {
  return std::ldexp(static_cast<double>(eigen.matrixEigenvalues[at(k)]), -eigen.scale);
}

}  // namespace

DataPassSums::DataPassSums(std::int32_t variableCount, bool crossProducts)
    : variables(variableCount),
      withCrossProducts(crossProducts),
      shift(at(variableCount), 0.0),
      shiftedSums(at(variableCount), 0.0),
      shiftedCrossProducts(crossProducts ? at(packedLength(variableCount)) : 0, 0.0) {}

void DataPassSums::add(std::span<const float> values) {
  assert(static_cast<std::int64_t>(values.size()) == variables);
  const std::size_t p = at(variables);
  if (objects == 0) {
    for (std::size_t j = 0; j < p; ++j) shift[j] = values[j];
  }
  // The deviations from the shift, once, in double: each product of two of them is then exact
  // enough that only the sums round.
  std::vector<double>& d = deviations_;
  d.resize(p);
  double total = 0.0;
  double squares = 0.0;
  for (std::size_t j = 0; j < p; ++j) {
    const double x = values[j];
    if (notFinite.object == 0 && !std::isfinite(x)) {
      notFinite = {objects + 1, static_cast<std::int32_t>(j) + 1, values[j]};
    }
    total += x;
    squares += x * x;
    d[j] = x - shift[j];
    shiftedSums[j] += d[j];
  }
  if (withCrossProducts) {
    // Column k of the packed triangle holds the pairs (0..k, k) side by side.
    double* column = shiftedCrossProducts.data();
    for (std::size_t k = 0; k < p; ++k) {
      const double dk = d[k];
      if (dk != 0.0) {
        for (std::size_t j = 0; j <= k; ++j) column[j] += d[j] * dk;
      }
      column += k + 1;
    }
  }
  objectTotals.push_back(total);
  objectSumsOfSquares.push_back(squares);
  grandTotal += total;
  ++objects;
}

double DataPassSums::columnSum(std::int32_t j) const {
  return shiftedSums[at(j)] + static_cast<double>(objects) * shift[at(j)];
}

double DataPassSums::crossProduct(std::int32_t j, std::int32_t k) const {
  // sum x_j x_k = sum d_j d_k + c_k sum d_j + c_j sum d_k + n c_j c_k, with d = x - c.
  const double cj = shift[at(j)];
  const double ck = shift[at(k)];
  return shiftedCrossProducts[at(packedIndex(j, k))] + ck * shiftedSums[at(j)] + cj * shiftedSums[at(k)] +
         static_cast<double>(objects) * cj * ck;
}

double DataPassSums::covariance(std::int32_t j, std::int32_t k) const {
  const double n = static_cast<double>(objects);
  return (shiftedCrossProducts[at(packedIndex(j, k))] - shiftedSums[at(j)] * shiftedSums[at(k)] / n) / (n - 1.0);
}

ComponentsMatrix componentsMatrix(const DataPassSums& sums, ComponentsType type) {
  assert(sums.withCrossProducts);
  const std::int32_t p = sums.variables;
  const double n = static_cast<double>(sums.objects);
  ComponentsMatrix m;
  m.type = type;
  m.objects = sums.objects;
  m.variables = p;
  VariableStatistics& s = m.statistics;
  s.means.resize(at(p));
  s.deviations.resize(at(p));
  s.variances.resize(at(p));
  s.shares.resize(at(p));
  m.means.resize(at(p));
  m.deviations.resize(at(p));
  double pooled = 0.0;
  for (std::int32_t j = 0; j < p; ++j) {
    const double mean = sums.columnSum(j) / n;
    // A rounding that leaves a slightly negative variance gives a deviation that is not a number,
    // which the zero-variance test catches.
    const double deviation = std::sqrt(sums.covariance(j, j));
    m.means[at(j)] = mean;
    m.deviations[at(j)] = deviation;
    s.means[at(j)] = static_cast<float>(mean);
    const float sd = static_cast<float>(deviation);
    s.deviations[at(j)] = sd;
    s.variances[at(j)] = sd * sd;
    pooled += static_cast<double>(sd) * sd;
    // The shifted sums are exact for a constant variable, so zero variance is zero: a threshold on
    // the deviation would refuse a variable for the unit it is measured in.
    if (!(deviation > 0.0)) s.zeroVariance.push_back(j + 1);
  }
  s.pooledVariance = static_cast<float>(pooled);
  // The shares are ratios of the variances: taken on the deviations times the power of two that
  // keeps their squares normal (power_of_two_scaling.h), the floats of the plain formula at every
  // scale, where the variances themselves may overflow or vanish.
  {
    std::vector<float> variances = s.deviations;
    scaleByPowerOfTwo(variances, powerOfTwoScaleExponent(variances, {2, static_cast<double>(std::max(p, 1)), 1}));
    double scaledPool = 0.0;
    for (float& v : variances) {
      scaledPool += static_cast<double>(v) * v;
      v = v * v;
    }
    s.shares = eigenvaluePercentages(variances, p, static_cast<float>(scaledPool));
  }
  if (type == ComponentsType::CrossProducts) {
    s.sumsOfSquares.resize(at(p));
    double total = 0.0;
    for (std::int32_t j = 0; j < p; ++j) {
      const double a = sums.crossProduct(j, j);
      s.sumsOfSquares[at(j)] = toSinglePrecision(a);
      total += a;
    }
    s.totalSumOfSquares = toSinglePrecision(total);
  }
  const auto finite = [](const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
  };
  const auto inRange = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
  if (!std::isfinite(s.pooledVariance) || !inRange(s.totalSumOfSquares) || !finite(s.deviations) ||
      !finite(s.variances) || !std::all_of(s.sumsOfSquares.begin(), s.sumsOfSquares.end(), inRange)) {
    s.beyondSinglePrecision = true;
  }
  if (!s.zeroVariance.empty()) return m;

  // Cross products and covariances are of degree 2 in the data: each is rounded to float times
  // 2^scale, the square of the power of two (power_of_two_scaling.h) that brings the root of the
  // largest diagonal element near 1 when the elements would leave the normal range of a float.
  // Scaled in double before the rounding, each float is the plain one times 2^scale.
  if (type != ComponentsType::Correlations) {
    double largest = 0.0;
    for (std::int32_t j = 0; j < p; ++j) {
      largest = std::max(largest, type == ComponentsType::CrossProducts ? sums.crossProduct(j, j)
                                                                           : sums.covariance(j, j));
    }
    const double root = std::sqrt(largest);
    if (root > static_cast<double>(std::numeric_limits<float>::max())) {
      m.scale = -2 * std::ilogb(root);
    } else {
      const float shown = static_cast<float>(root);
      m.scale = 2 * powerOfTwoScaleExponent(std::span<const float>(&shown, 1), {2, 1.0, 1});
    }
  }
  m.packed.resize(at(packedLength(p)));
  for (std::int32_t k = 0; k < p; ++k) {
    for (std::int32_t j = 0; j <= k; ++j) {
      double a = 0.0;
      switch (type) {
        case ComponentsType::CrossProducts:
          a = sums.crossProduct(j, k);
          break;
        case ComponentsType::Covariances:
          a = sums.covariance(j, k);
          break;
        case ComponentsType::Correlations:
          a = j == k ? 1.0 : sums.covariance(j, k) / (m.deviations[at(j)] * m.deviations[at(k)]);
          break;
      }
      m.packed[at(packedIndex(j, k))] = static_cast<float>(m.scale == 0 ? a : std::ldexp(a, m.scale));
    }
  }
  return m;
}

ComponentsEigen componentsEigen(std::vector<float> packed, std::int32_t variables,
                                std::int32_t axesRequested, const JacobiProgress& progress, int scale) {
  ComponentsEigen e;
  const std::vector<float> diagonal = packedDiagonal(packed, variables);
  e.vectors.resize(at(variables) * at(variables));
  e.status = JacobiEigen(variables, packed, e.vectors, progressInCallerUnits(progress, -scale));
  e.status.threshold = std::ldexp(e.status.threshold, -scale);
  if (e.status.status != JacobiStatus::Converged) {
    e.vectors.clear();
    return e;
  }
  // The count, the sum and the percentages are found in the matrix's units, where every eigenvalue
  // is a normal float, and the eigenvalues then brought back to the data's.
  e.eigenvalues = packedDiagonal(packed, variables);
  e.positive = positiveEigenvalues(e.eigenvalues, e.vectors, diagonal);
  e.percentages = eigenvaluePercentages(e.eigenvalues, e.positive.count, e.positive.sum);
  e.cumulative = e.percentages;
  accumulatePercentages(e.cumulative);
  e.axes = std::max(0, std::min(e.positive.count, axesRequested));
  e.matrixEigenvalues = e.eigenvalues;
  e.scale = scale;
  e.matrixPositiveSum = e.positive.sum;
  if (!eigenvaluesInCallerUnits(e.eigenvalues, e.positive, -scale)) {
    e.status.status = JacobiStatus::BeyondSinglePrecision;
    e.vectors.clear();
  }
  return e;
}

ComponentScores componentScores(const ComponentsMatrix& matrix, const ComponentsEigen& eigen,
                                VariableScoring variableScoring, ObjectScoring objectScoring,
                                const ObjectRecords& next) {
  const std::int32_t p = matrix.variables;
  const std::int64_t n = matrix.objects;
  const std::int32_t r = eigen.axes;
  const bool crossProducts = matrix.type == ComponentsType::CrossProducts;
  const double rootOfDegrees = std::sqrt(static_cast<double>(n) - 1.0);
  ComponentScores s;
  s.axes = r;
  s.objects.resize(at(n) * at(r));
  s.objectPercentages.resize(at(n) * at(r));
  s.variables.resize(at(p) * at(r));

  std::vector<double> divisor(at(r), 1.0);
  if (!crossProducts && objectScoring == ObjectScoring::ToUnity) {
    for (std::int32_t k = 0; k < r; ++k)
      divisor[at(k)] = std::sqrt(lambdaOf(eigen, k)) * rootOfDegrees;
  }
  // The eigenvectors of the kept components, widened once.
  std::vector<double> u(at(p) * at(r));
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = eigen.vectors[i];

  // Type 1 correlates the raw variables with the scores: their covariances, summed about the first
  // object's values (of the variables and of the scores) for the reason the data pass gives.
  std::vector<double> xShift, xSums, fShift, fSums, fSquares, products;
  if (crossProducts) {
    xShift.resize(at(p));
    xSums.assign(at(p), 0.0);
    fShift.resize(at(r));
    fSums.assign(at(r), 0.0);
    fSquares.assign(at(r), 0.0);
    products.assign(at(p) * at(r), 0.0);
  }

  std::vector<float> x(at(p));
  std::vector<double> y(at(p));
  std::vector<double> f(at(r));
  for (std::int64_t i = 0; i < n; ++i) {
    next(x);
    double variation = 0.0;
    for (std::size_t j = 0; j < at(p); ++j) {
      double v = x[j];
      if (!crossProducts) {
        v -= matrix.means[j];
        if (matrix.type == ComponentsType::Correlations) v /= matrix.deviations[j];
      }
      y[j] = v;
      variation += v * v;
    }
    for (std::int32_t k = 0; k < r; ++k) {
      const double* uk = u.data() + at(k) * at(p);
      double sum = 0.0;
      for (std::size_t j = 0; j < at(p); ++j) sum += y[j] * uk[j];
      f[at(k)] = sum;
      s.objectPercentages[at(i) * at(r) + at(k)] = static_cast<float>(sum * sum * 100.0 / variation);
      s.objects[at(i) * at(r) + at(k)] = static_cast<float>(sum / divisor[at(k)]);
    }
    if (crossProducts) {
      if (i == 0) {
        for (std::size_t j = 0; j < at(p); ++j) xShift[j] = x[j];
        for (std::size_t k = 0; k < at(r); ++k) fShift[k] = f[k];
      }
      for (std::size_t j = 0; j < at(p); ++j) {
        y[j] = x[j] - xShift[j];
        xSums[j] += y[j];
      }
      for (std::size_t k = 0; k < at(r); ++k) {
        const double e = f[k] - fShift[k];
        fSums[k] += e;
        fSquares[k] += e * e;
        double* column = products.data() + k * at(p);
        for (std::size_t j = 0; j < at(p); ++j) column[j] += y[j] * e;
      }
    }
  }

  const double objects = static_cast<double>(n);
  for (std::int32_t k = 0; k < r; ++k) {
    const double lambda = lambdaOf(eigen, k);
    const double* uk = u.data() + at(k) * at(p);
    float* g = s.variables.data() + at(k) * at(p);
    if (crossProducts) {
      const double scoreDeviation =
          std::sqrt((fSquares[at(k)] - fSums[at(k)] * fSums[at(k)] / objects) / (objects - 1.0));
      const double* column = products.data() + at(k) * at(p);
      for (std::size_t j = 0; j < at(p); ++j) {
        const double covariance = (column[j] - xSums[j] * fSums[at(k)] / objects) / (objects - 1.0);
        g[j] = static_cast<float>(covariance / (matrix.deviations[j] * scoreDeviation));
      }
      continue;
    }
    const bool covariances = matrix.type == ComponentsType::Covariances;
    for (std::size_t j = 0; j < at(p); ++j) {
      double v = uk[j];
      switch (variableScoring) {
        case VariableScoring::Correlations:
          v *= std::sqrt(lambda);
          if (covariances) v /= matrix.deviations[j];
          break;
        case VariableScoring::Covariances:
          v *= covariances ? std::sqrt(lambda) : lambda;
          break;
        case VariableScoring::Eigenvectors:
          break;
      }
      g[j] = static_cast<float>(v);
    }
  }

  if (!crossProducts) {
    // A variable's variance is the sum over the positive eigenvalues of u^2 lambda (1 for
    // standardized variables).
    s.variablePercentages.resize(at(p) * at(r));
    for (std::int32_t j = 0; j < p; ++j) {
      double total = 1.0;
      if (matrix.type == ComponentsType::Covariances) {
        total = 0.0;
        for (std::int32_t t = 0; t < eigen.positive.count; ++t) {
          const double v = eigen.vectors[at(t) * at(p) + at(j)];
          total += v * v * lambdaOf(eigen, t);
        }
      }
      for (std::int32_t k = 0; k < r; ++k) {
        const double v = u[at(k) * at(p) + at(j)];
        s.variablePercentages[at(k) * at(p) + at(j)] =
            static_cast<float>(v * v * 100.0 * lambdaOf(eigen, k) / total);
      }
    }
  }
  return s;
}

}  // namespace kv
