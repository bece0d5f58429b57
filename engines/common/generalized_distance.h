// The generalized (Mahalanobis) distance between objects, coefficient code 43.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "record_sink.h"
#include "work_files.h"

namespace kv {

class Channel;

// The channel of the scratch file kGeneralizedDistanceFile that carries the distances from the
// routine to the engine's semimatrix.
inline constexpr int kGeneralizedDistanceChannel = 3;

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

// The whole computation on data in memory: covariances, their inverse, the distance rows. When the
// covariance matrix is singular (a pivot below the threshold, or no more objects than variables,
// which makes it singular whatever the rounding) it writes to `console` two empty lines and
// " SINGULAR MATRIX. ANALYSIS TERMINATED" and throws EngineError with an empty message (the
// message is already shown; the run stops without a success marker).
void generalizedDistance(RecordSink& console, std::span<const float> a, std::int32_t nrow,
                         std::int32_t ncol, const std::function<void(std::span<const float>)>& emitRow);

// The routine as the engines call it for code 43: reads the nrow data rows from `data` (standing
// at the first data row, one free-format read per row, untransformed), computes the distances and
// writes them to `scratch` (gendis.tmp, opened by the caller), one free-format record per object
// j holding d(j,1..j), then rewinds `scratch`. Read in sequence, the records give the packed
// semimatrix: the caller reads its ncol(ncol+1)/2 values back in one free-format read and closes
// the scratch file with deletion. A singular covariance matrix stops the run as above.
void ComputeGeneralizedDistance(RecordSink& console, Channel& data, Channel& scratch,
                                std::int32_t nrow, std::int32_t ncol);

}  // namespace kv
