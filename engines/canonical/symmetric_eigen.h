// Eigen-analysis of full symmetric matrices, and of the generalized problem A v = lambda B v.
#pragma once

#include <cstdint>
#include <span>

#include "record_sink.h"

namespace kv {

enum class EigenStatus {
  Solved,
  // A matrix element is infinite or undefined.
  NotFinite,
  // The off-diagonal norm is beyond single precision.
  BeyondSinglePrecision,
  // A threshold stage of the Jacobi method did not end.
  NoConvergence,
  // The second matrix of the generalized problem has an eigenvalue at or below
  // kSingularEigenvalueRatio times its largest (or no positive one): it is singular or not
  // positive definite up to rounding, and whitening with it would divide by (nearly) zero.
  SecondMatrixSingular,
};

// An eigenvalue of B at or below this fraction of the largest makes B singular up to rounding:
// single-precision eigenvalues of B carry absolute errors of a few units of 1e-7 times the largest.
inline constexpr float kSingularEigenvalueRatio = 1.0e-6f;

// Matrices below are single-precision, column by column with leading dimension ld >= n (element
// (i, j), from 1, at (j - 1) * ld + i); only the leading n x n block is read or written, so a span
// of (n - 1) * ld + n values suffices. `progress` receives the Jacobi method's window lines.
// Throws EngineError when ld < n or a span is too small (a programming fault).

// Eigenvalues (descending, into lambda[0..n-1]) and unit eigenvectors (column k of v for
// lambda[k]) of the symmetric matrix m, of which only the lower triangle with the diagonal is
// read. The triangle is packed row by row and handed to JacobiEigen.
EigenStatus SymmetricEigenPacked(RecordSink& progress, std::int32_t n, std::int32_t ld,
                                 std::span<const float> m, std::span<float> lambda,
                                 std::span<float> v);

// The generalized problem A v = lambda B v, A symmetric and B symmetric positive definite, by
// whitening: B = U D U', W = U |D|^(-1/2), then the eigen-analysis of C = W'AW, whose eigenvectors
// Y give X = WY. Every product sums over k in ascending order in single precision (vectorised
// across elements only, so each element is the plain loop's float).
//
// On success lambda holds the generalized eigenvalues in descending order, v the eigenvectors X
// scaled to unit length (column k for lambda[k]), b the whitening matrix W and a the eigenvectors
// X scaled so that X'BX = I.
//
// When B is singular up to rounding (SecondMatrixSingular), a and b are unchanged and lambda and
// v hold the eigen-analysis of B. On any other failure the contents of a, b, lambda and v are
// unspecified.
EigenStatus GeneralizedSymmetricEigen(RecordSink& progress, std::int32_t n, std::int32_t ld,
                                      std::span<float> a, std::span<float> b,
                                      std::span<float> lambda, std::span<float> v);

}  // namespace kv
