// The numerical steps of principal components analysis: data-pass sums, the analysed matrix, scores.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "eigenvalue_summary.h"
#include "jacobi_eigen.h"

namespace kv {

// The three forms of the analysis, by the code the parameter file gives them.
enum class ComponentsType : std::int32_t { CrossProducts = 1, Covariances = 2, Correlations = 3 };

// The sums of one pass over the objects, in double. The cross products and column sums are taken
// about a shift, the first object's values: a one-pass sum of squares about zero loses the whole
// variance of data with a large mean (altitudes, years) to rounding, and would leave a constant
// variable with a spurious non-zero variance; about a value inside the data's range the sums are
// exact for a constant variable and lose nothing to a large mean.
struct DataPassSums {
  std::int32_t variables = 0;
  std::int64_t objects = 0;
  bool withCrossProducts = true;     // false: column sums and object totals only
  std::vector<double> shift;         // the first object's values
  std::vector<double> shiftedSums;   // sum over the objects of x_j - shift_j
  // sum of (x_j - shift_j)(x_k - shift_k), j <= k (from 0), packed column by column at
  // k(k+1)/2 + j: the layout JacobiEigen takes.
  std::vector<double> shiftedCrossProducts;
  std::vector<double> objectTotals;          // per object, sum of its values
  std::vector<double> objectSumsOfSquares;   // per object, sum of its squared values
  double grandTotal = 0.0;
  // The first value that is not a finite number, in the objects' order (object 0: none).
  struct Place {
    std::int64_t object = 0;  // from 1
    std::int32_t variable = 0;  // from 1
    float value = 0.0f;
  } notFinite;

  DataPassSums(std::int32_t variableCount, bool crossProducts);
  // Adds one object's values (variables of them).
  void add(std::span<const float> values);
  // Sum over the objects of x_j, and of x_j * x_k, recovered from the shifted sums.
  double columnSum(std::int32_t j) const;
  double crossProduct(std::int32_t j, std::int32_t k) const;
  // (sum of x_j x_k - sum x_j * sum x_k / n) / (n - 1), from the shifted sums.
  double covariance(std::int32_t j, std::int32_t k) const;

 private:
  std::vector<double> deviations_;  // the object being added, less the shift
};

// What the report shows of the variables before the analysis.
struct VariableStatistics {
  std::vector<float> means;
  std::vector<float> deviations;     // standard deviations, divisor n - 1
  std::vector<float> variances;      // deviations squared
  std::vector<float> shares;         // variance as a percentage of the pooled variance
  float pooledVariance = 0.0f;       // the sum of the variances
  // Variables (from 1) whose deviation is 0 or not a number: they stop the run.
  std::vector<std::int32_t> zeroVariance;
  // Cross products only: each variable's sum of squares about the origin, and their total.
  // Each rounded to single precision's 24 significant bits, though not to its exponent range: they
  // are shown to four significant digits, which a float below its normal range has lost.
  std::vector<double> sumsOfSquares;
  double totalSumOfSquares = 0.0;
  // A statistic beyond single precision: the data's squares cannot be shown in their units.
  bool beyondSinglePrecision = false;
};

// The variable statistics and the matrix to analyse: raw cross products (type 1), covariances
// (type 2) or correlations with an exact unit diagonal (type 3), packed as JacobiEigen takes it.
// Every element is computed from the double sums and rounded once. The matrix is left empty when a
// variable has zero variance.
struct ComponentsMatrix {
  ComponentsType type = ComponentsType::Covariances;
  std::int64_t objects = 0;
  std::int32_t variables = 0;
  VariableStatistics statistics;
  std::vector<double> means;         // the statistics' means and deviations before rounding
  std::vector<double> deviations;
  std::vector<float> packed;
  int scale = 0;                     // packed holds the matrix times 2^scale: 0 at ordinary scales
};
ComponentsMatrix componentsMatrix(const DataPassSums& sums, ComponentsType type);

// The eigen-analysis of the matrix and what the report shows of it.
struct ComponentsEigen {
  JacobiResult status;               // anything but Converged leaves the rest empty
  std::vector<float> eigenvalues;    // all of them, in descending order
  PositiveEigenvalues positive;
  std::vector<float> percentages;    // of the positive eigenvalues, 100 * lambda / their sum
  std::vector<float> cumulative;     // their running sums
  std::vector<float> vectors;        // variables x variables, eigenvector k in column k
  std::int32_t axes = 0;             // components kept: the request, at most the positive count
  // As found on the matrix times 2^scale: the report and the scores take them from there, in
  // double, where a float in the data's units may have left its normal range.
  std::vector<float> matrixEigenvalues;
  float matrixPositiveSum = 0.0f;
  int scale = 0;
};
// `packed` holds the matrix times 2^scale (ComponentsMatrix::scale); the eigenvalues come back in
// the data's units, and a status of BeyondSinglePrecision when they cannot be shown there. A
// component counts when its eigenvalue lies above a bound of its own scale (positiveEigenvalues with
// the eigenvectors and the diagonal).
ComponentsEigen componentsEigen(std::vector<float> packed, std::int32_t variables,
                                std::int32_t axesRequested, const JacobiProgress& progress, int scale = 0);

// The scaling of the variable scores (loadings), by the code the parameter file gives it.
enum class VariableScoring : std::int32_t { Correlations = 0, Covariances = 1, Eigenvectors = 2 };
// The scaling of the object scores: sum of squares (n - 1) lambda, or one.
enum class ObjectScoring : std::int32_t { ToLambda = 0, ToUnity = 1 };

// Reads the next object's values into the span (one per variable).
using ObjectRecords = std::function<void(std::span<float>)>;

// Everything the score stage shows, for the kept components.
struct ComponentScores {
  std::int32_t axes = 0;
  // Object i (from 0) on component k at i * axes + k: the axes-by-objects layout.
  std::vector<float> objects;
  // The share of each object's variation (types 2 and 3: its squared analysed values; type 1: its
  // squared raw values) that each component accounts for, in percent, in the same layout. An object
  // whose variation is 0 gets a value that is not a number.
  std::vector<float> objectPercentages;
  // Variable j (from 0) on component k at k * variables + j: the objects-by-axes layout.
  std::vector<float> variables;
  // Types 2 and 3: the share of each variable's variance each component accounts for, in percent.
  std::vector<float> variablePercentages;
};

// The object scores, read from `next` for each of the matrix's objects in turn, and the variable
// scores: for type 1 the correlations of each variable with each component's scores (the scoring
// options do not apply); for types 2 and 3 the eigenvectors scaled as `variableScoring` says.
// Every score is summed in double and rounded once.
ComponentScores componentScores(const ComponentsMatrix& matrix, const ComponentsEigen& eigen,
                                VariableScoring variableScoring, ObjectScoring objectScoring,
                                const ObjectRecords& next);

}  // namespace kv
