// The numerical steps of principal coordinates analysis around the eigen-analysis.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "eigenvalue_summary.h"
#include "jacobi_eigen.h"

namespace kv {

// The power k of the transformation a = -0.5 d^k: 2 for the coefficients that are distances in
// their own right (squaredForPrincipalCoordinates in the catalogue), whose squares enter Gower's
// transformation; 1 for the one-minus-similarity coefficients and a semimatrix read from a file
// (code 0), whose values are taken as squared distances already (their square roots are the
// metric ones).
std::int32_t dissimilarityExponent(std::int32_t coefficientCode);

// Replaces every element d of the packed semimatrix by -0.5 * d^exponent (exponent 1 or 2).
void transformDissimilarities(std::span<float> packed, std::int32_t exponent);

// Double-centres the symmetric matrix of order n held packed (lower triangle with its diagonal,
// row by row): a_ij - m_i - m_j + g with m the row means of the full matrix and g the grand mean
// (Gower 1966). The means are summed in double and rounded once: the centred elements are
// differences of similar magnitudes, so error in the means goes straight into the small
// eigenvalues. rowMeans (n values) receives m.
void doubleCentre(std::span<float> packed, std::int32_t n, std::span<float> rowMeans);

// Scales column k (k < axes) of an eigenvector matrix of n rows (column by column) by the square
// root of eigenvalue k: the principal coordinates of the n objects on axis k.
void scaleToCoordinates(std::span<float> vectors, std::int32_t n, std::int32_t axes,
                        std::span<const float> eigenvalues);

// Everything the report and the result files show of one analysis.
struct PrincipalCoordinates {
  JacobiResult eigen;                 // anything but Converged leaves the rest empty
  std::vector<float> eigenvalues;     // all n, in descending order
  PositiveEigenvalues positive;
  std::vector<float> percentages;     // of the positive eigenvalues, 100 * e_i / sum
  std::vector<float> cumulative;      // their running sums
  std::int32_t axes = 0;              // kept: no more than there are positive eigenvalues
  std::vector<float> vectors;         // n x n eigenvectors, column by column, unscaled
  std::vector<float> coordinates;     // n x axes coordinates, column by column
};

// The whole analysis of the packed semimatrix d of n objects (consumed): Gower's transformation
// with the coefficient's exponent, double centring, the eigen-analysis (its progress goes to
// `progress`), the eigenvalue summaries, and the coordinates on the first axesRequested axes.
PrincipalCoordinates principalCoordinates(std::vector<float> d, std::int32_t n,
                                          std::int32_t coefficientCode, std::int32_t axesRequested,
                                          const JacobiProgress& progress);

}  // namespace kv
