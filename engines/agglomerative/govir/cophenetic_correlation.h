// The cophenetic values of a hierarchy and their correlation with the values it was built from.
#pragma once

#include <cstdint>
#include <span>

#include "merge_matrix.h"

namespace kv {

// Fills `cophenetic` (packed with the diagonal, SemimatrixPosition from 1, n(n+1)/2 values) with
// the level of the fusion that first joins each pair of objects, diagonal 0. `merge` must hold the
// labels as WriteDendrogramFile leaves them (a fused cluster known by the smaller label from then
// on); each row is put in the order (smaller label, larger label, their sizes), its only change.
void CopheneticValues(MergeMatrix& merge, std::span<float> cophenetic);

// The product-moment correlation over the n(n-1)/2 pairs of objects between x (the values the
// hierarchy was built from, through `squareRootX`: the square root of every value above 0, as the
// levels of the centroid and median strategies are reported) and y (the cophenetic values), both
// packed with the diagonal. Centred sums in double, rounded once: exact enough for any n where a
// one-pass float sum stalls. Two objects, or a constant x or y, give 0/0 (NaN).
float CorrelatePairs(std::span<const float> x, std::span<const float> y, std::int32_t n, bool squareRootX);

// CorrelatePairs of x with the cophenetic values of `merge` (its rows put in label order, as
// CopheneticValues leaves them), made one row at a time instead of held in a second triangle. The
// values of x may have been moved between pairs of objects that the same fusion joins (they share
// one cophenetic value): the sums then take the same terms in another order. The sum of the
// cophenetic values is taken fusion by fusion (level times the pairs joined). `merge` must hold
// the sizes of the clusters it joins.
float CopheneticCorrelation(MergeMatrix& merge, std::span<const float> x, bool squareRootX);

}  // namespace kv
