// The numerical steps of canonical correlation analysis: data-pass sums, correlations, the
// canonical solution, weights, structure correlations, variance extracted and Bartlett's tests.
//
// The sums are taken in double about the first observation and the correlations rounded to float
// once; R11 is inverted in a copy of its own. A variable without spread, a left block singular up
// to rounding (pivot ratio below 1e-6) and a singular right block are reported as faults before any
// result is written; a negative eigenvalue within 1e-6 of the largest is taken as 0, a canonical
// correlation of 0 gets left weights of 0, and a perfect correlation's chi-square is infinite.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "jacobi_eigen.h"

namespace kv {

// A pivot ratio (smallest over largest pivot of the full-pivoting inversion) below this makes the
// left-set correlation block singular up to rounding: its single-precision "inverse" would be
// rounding noise, so the run stops instead of reporting it.
inline constexpr double kSingularPivotRatio = 1.0e-6;
// A negative eigenvalue no larger in magnitude than this fraction of the largest is a zero
// eigenvalue spoilt by rounding.
inline constexpr float kZeroEigenvalueRatio = 1.0e-6f;

// The sums of one pass over the observations, in double, about a shift (the first observation's
// values): one-pass sums about zero in single precision lose the whole variance of data with a
// large mean, and leave a constant variable a spurious spread; about a value inside the data's
// range they are exact for a constant variable.
class CorrelationSums {
 public:
  explicit CorrelationSums(std::int32_t variables);
  void add(std::span<const float> x);
  std::int32_t variables() const { return nv_; }
  std::int64_t observations() const { return n_; }
  double mean(std::int32_t j) const;
  // Sum over the observations of the squared deviations from the mean.
  double squaredDeviations(std::int32_t j) const;
  // Sum of the products of the deviations of variables j and k.
  double crossDeviations(std::int32_t j, std::int32_t k) const;

 private:
  std::int32_t nv_;
  std::int64_t n_ = 0;
  std::vector<double> shift_, sums_, products_;  // products_: (j, k), j <= k, at k * nv + j
  std::vector<double> d_;
};

enum class CorrelationFault { None, ZeroSpread, NotFinite };

struct CorrelationMatrix {
  // nv x nv, column by column, 1 on the diagonal; rounded to single precision once.
  std::vector<float> r;
  CorrelationFault fault = CorrelationFault::None;
  std::int32_t variable = 0;  // the first variable (from 1) with the fault
};

CorrelationMatrix correlationMatrix(const CorrelationSums& sums);

enum class CanonicalStatus {
  Solved,
  LeftSingular,        // R11 singular up to rounding
  RightSingular,       // R22 singular up to rounding
  EigenanalysisFailed, // a Jacobi run did not converge (`eigenanalysis` says how)
  NegativeEigenvalue,  // `index` (from 1) and `value`
  NegativeDispersion,
};

// The canonical problem R21 R11^-1 R12 b = lambda R22 b of order nr, from the nv x nv correlation
// matrix r (nv = nl + nr, the left set first). Its matrix has rank min(nl, nr) at most: that many
// solutions, the variates, are kept, and every later result has one column per variate.
struct CanonicalSolution {
  CanonicalStatus status = CanonicalStatus::Solved;
  JacobiResult eigenanalysis;
  std::int32_t index = 0;
  float value = 0.0f;
  std::int32_t nl = 0, nr = 0;
  std::int32_t variates = 0;        // min(nl, nr)
  std::vector<float> leftInverse;   // R11^-1, nl x nl
  std::vector<float> eigenvalues;   // variates, descending; tiny negative ones set to 0
  std::vector<float> vectors;       // nr x variates, unit columns
};

// Steps up to the eigen-analysis; the status is Solved, LeftSingular, RightSingular or
// EigenanalysisFailed.
CanonicalSolution solveCanonical(std::span<const float> r, std::int32_t nl, std::int32_t nr,
                                 const JacobiProgress& progress = {});

struct CanonicalWeights {
  CanonicalStatus status = CanonicalStatus::Solved;
  std::int32_t index = 0;  // the failing eigenvalue or dispersion (from 1)
  float value = 0.0f;
  std::vector<float> correlations;  // one canonical correlation per variate
  std::vector<float> left;          // nl x variates: a_j = R11^-1 R12 b_j / c_j (0 where c_j = 0)
  std::vector<float> right;         // nr x variates: b_j with b_j' R22 b_j = 1
};

// The right-set weights (eigenvectors scaled to unit variance) and the left-set weights; stops
// at the first negative eigenvalue or dispersion, row by row (lambda 1, every dispersion, lambda 2...).
CanonicalWeights canonicalWeights(std::span<const float> r, const CanonicalSolution& s);

// Products of blocks of r (nv x nv) with weights (k x columns), all column by column:
// rows [rowFrom, rowFrom + rows) and columns [colFrom, colFrom + k) of r times the weights.
std::vector<float> blockTimes(std::span<const float> r, std::int32_t nv, std::int32_t rowFrom, std::int32_t rows,
                              std::int32_t colFrom, std::int32_t k, std::span<const float> weights,
                              std::int32_t columns);

struct VarianceExtracted {
  std::vector<float> extracted;   // per variate, percent
  std::vector<float> redundancy;  // extracted x lambda
  float totalExtracted = 0.0f;
  float totalRedundancy = 0.0f;
};

// From the structure correlations (rows x variates) of one set.
VarianceExtracted varianceExtracted(std::span<const float> structure, std::int32_t rows,
                                    std::span<const float> eigenvalues);

struct BartlettTests {
  std::vector<double> lambda;     // Wilks' lambda with m = 0..variates-1 eigenvalues removed
  std::vector<double> chiSquare;  // +Infinity where lambda <= 0 (a perfect correlation)
};

BartlettTests bartlettTests(std::span<const float> eigenvalues, std::int64_t n, std::int32_t nv);

// The whole analysis from the sums of the data pass, up to the first fault: a correlation fault
// leaves everything after `correlations` empty, a solution that is not Solved everything after
// `solution`, weights that are not Solved everything after `weights`.
struct CanonicalCorrelationAnalysis {
  CorrelationMatrix correlations;
  CanonicalSolution solution;
  std::vector<float> percentages;       // the eigenvalues as percentages of their sum
  std::vector<float> roots;             // the canonical correlations, 0 for an eigenvalue not above 0
  CanonicalWeights weights;
  std::vector<float> leftStructure;     // nl x variates intraset correlations, R11 a_j
  std::vector<float> rightStructure;    // nr x variates, R22 b_j
  VarianceExtracted leftVariance, rightVariance;
  std::vector<float> leftInterset;      // nl x variates: R12 b_j
  std::vector<float> rightInterset;     // nr x variates: R21 a_j
  BartlettTests tests;

  bool complete() const {
    return correlations.fault == CorrelationFault::None && solution.status == CanonicalStatus::Solved &&
           weights.status == CanonicalStatus::Solved;
  }
};

CanonicalCorrelationAnalysis analyseCanonicalCorrelation(const CorrelationSums& sums, std::int32_t nl,
                                                         std::int32_t nr, const JacobiProgress& progress = {});

// The means and the standard deviations (divisor N) that standardize the data.
struct Standardization {
  std::vector<double> means, deviations;
};
Standardization standardization(const CorrelationSums& sums);

// The scores of one standardized observation z (nl + nr values, the left set first) on the first
// two canonical variates of each set: left 1, left 2, right 1, right 2 (0 for a second variate
// where there is one only).
std::array<float, 4> observationScores(std::span<const float> z, const CanonicalWeights& w, std::int32_t nl,
                                       std::int32_t nr);

}  // namespace kv
