// The generalized problem A v = lambda B v solved with B scaled to unit diagonal, so that the
// singularity test on B and the single-precision eigen-analysis do not depend on the variables'
// units.
#pragma once

#include <cstdint>
#include <span>

#include "jacobi_eigen.h"
#include "symmetric_eigen.h"

namespace kv {

// With S = diag(B)^(-1/2), the problem (S A S) y = lambda (S B S) y has the same eigenvalues and
// the eigenvectors v = S y: changing a variable's unit changes B and A by the same factors and
// leaves S B S as it is. GeneralizedSymmetricEigen is run on the scaled pair and the results are
// turned back: v the eigenvectors of the original problem at unit length, a the eigenvectors
// scaled so that X'BX = I, b the whitening matrix of B (S times that of S B S). In exact
// arithmetic the results are those of GeneralizedSymmetricEigen on A and B.
//
// A diagonal element of B that is not a positive finite number (a variable without spread) makes
// B singular: SecondMatrixSingular, before any eigen-analysis. Otherwise the status is that of the
// scaled run, whose test of B's eigenvalues is then relative to each variable's own spread. When
// the status is not Solved the contents of a, b, lambda and v are unspecified.
[[nodiscard]] GeneralizedEigenResult generalizedEigenUnitDiagonal(std::int32_t n, std::int32_t ld,
                                                                  std::span<float> a, std::span<float> b,
                                                                  std::span<float> lambda, std::span<float> v,
                                                                  const JacobiProgress& progress = {});

}  // namespace kv
