// Eigen-analysis of full symmetric matrices, and of the generalized problem A v = lambda B v.
#pragma once

#include <cstdint>
#include <span>

#include "jacobi_eigen.h"

namespace kv {

// An eigenvalue of B at or below this fraction of the largest makes B singular up to rounding:
// single-precision eigenvalues of B carry absolute errors of a few units of 1e-7 times the largest.
inline constexpr float kSingularEigenvalueRatio = 1.0e-6f;

enum class GeneralizedEigenStatus {
  Solved,
  // One of the two Jacobi runs failed; `eigenanalysis` says how.
  EigenanalysisFailed,
  // B has an eigenvalue at or below kSingularEigenvalueRatio times its largest (or no positive
  // one): it is singular, or not positive definite, up to rounding, and whitening with it would
  // divide by (nearly) zero.
  SecondMatrixSingular,
};

struct GeneralizedEigenResult {
  GeneralizedEigenStatus status = GeneralizedEigenStatus::Solved;
  // The failing Jacobi run's result when EigenanalysisFailed, else Converged.
  JacobiResult eigenanalysis;
};

// Matrices below are single-precision, column by column with leading dimension ld >= n (element
// (i, j), from 1, at (j - 1) * ld + i); only the leading n x n block is read or written, so a span
// of (n - 1) * ld + n values suffices (precondition). `progress` receives the Jacobi runs' steps.

// Eigenvalues (descending, into lambda[0..n-1]) and unit eigenvectors (column k of v for
// lambda[k]) of the symmetric matrix m, of which only the lower triangle with the diagonal is
// read. The triangle is packed row by row and handed to JacobiEigen. A triangle that holds an
// infinite or undefined value, on the diagonal too, gives NotFinite before any work.
[[nodiscard]] JacobiResult SymmetricEigenPacked(std::int32_t n, std::int32_t ld,
                                                std::span<const float> m, std::span<float> lambda,
                                                std::span<float> v,
                                                const JacobiProgress& progress = {});

// The generalized problem A v = lambda B v, A symmetric and B symmetric positive definite, by
// whitening: B = U D U', W = U |D|^(-1/2), then the eigen-analysis of C = W'AW, whose eigenvectors
// Y give X = WY. Every product sums over k in ascending order in single precision (vectorised
// across elements only, so each element is the plain loop's float).
//
// On success lambda holds the generalized eigenvalues in descending order, v the eigenvectors X
// scaled to unit length (column k for lambda[k]), b the whitening matrix W and a the eigenvectors
// X scaled so that X'BX = I.
//
// When B is singular up to rounding, a and b are unchanged and lambda and v hold the
// eigen-analysis of B. When a Jacobi run fails, the contents of a, b, lambda and v are
// unspecified.
[[nodiscard]] GeneralizedEigenResult GeneralizedSymmetricEigen(std::int32_t n, std::int32_t ld,
                                                               std::span<float> a,
                                                               std::span<float> b,
                                                               std::span<float> lambda,
                                                               std::span<float> v,
                                                               const JacobiProgress& progress = {});

}  // namespace kv
