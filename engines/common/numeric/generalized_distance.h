// The generalized (Mahalanobis) distance between objects, coefficient code 43.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

// The covariance matrix (divisor ncol - 1) of the nrow variables over the ncol objects, nrow x nrow,
// column by column. `a` is the nrow x ncol data matrix (variables by objects) column by column, as
// readDataMatrix delivers it; the same holds for every `a` below. The sums are taken
// about the means in double and rounded once, since the one-pass form P - S(i)S(j)/n cancels.
std::vector<float> covarianceMatrix(std::span<const float> a, std::int32_t nrow, std::int32_t ncol);

// Inverts the n x n matrix c (column by column) in place by Gauss-Jordan elimination with pivots
// searched along the row (column interchanges, undone at the end as row interchanges), in single
// precision. Returns false, leaving c partly reduced, when the pivot chosen at some step is below
// 0.001 in absolute value or is not a number: the matrix is then treated as singular.
bool invertGaussJordan(std::span<float> c, std::int32_t n);

// The distances between the ncol objects under the metric `inverse` (nrow x nrow, column by
// column): d(j,k) = sqrt((x_j - x_k)' inverse (x_j - x_k)). Calls emitRow once per object j, in
// order, with the j + 1 values d(j,1..j) (objects from 1), the last being 0: read in sequence the
// rows give the packed semimatrix. The quadratic form is summed in double; a value that comes out
// below zero (the rounded inverse is not exactly positive definite) gives 0, never a negative or
// NaN dissimilarity.
void generalizedDistanceRows(std::span<const float> a, std::int32_t nrow, std::int32_t ncol,
                             std::span<const float> inverse,
                             const std::function<void(std::span<const float>)>& emitRow);

enum class GeneralizedDistanceStatus { Computed, Singular };

// The whole computation on data in memory: covariances, their inverse, the distance rows. Returns
// Singular, before any row is emitted, when the covariance matrix is singular: a variable without
// variance, a pivot below the threshold of invertGaussJordan once the matrix is scaled to unit
// diagonal (a relative test, so that the variables' units do not matter), or no more objects than
// variables, which makes it singular whatever the rounding.
[[nodiscard]] GeneralizedDistanceStatus generalizedDistance(
    std::span<const float> a, std::int32_t nrow, std::int32_t ncol,
    const std::function<void(std::span<const float>)>& emitRow);

}  // namespace kv
