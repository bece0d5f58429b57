// Ordinal agglomeration: the fusion of the pair of clusters whose partition has the smallest
// standardized sum of within-cluster ranks.
//
// The incremental search keeps the rank sums between clusters in double, updated at each fusion:
// O(n^3) in all, against O(n^5) for the straightforward search, which the tests keep beside it. The
// sums are exact (mid-ranks are half-integers) and the pair counts exact integers, so the criteria
// equal those of straightforward single-precision sums while those are exact (about 85 objects) and
// stay exact beyond.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

// One fusion: clusters `first` < `second` (each named by its smallest object, from 1) with their
// sizes; the criterion of the chosen partition and the number of candidates that had it.
struct OrdinalFusion {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t firstSize = 0;
  std::int32_t secondSize = 0;
  float criterion = 0.0f;
  std::int32_t ties = 0;
  // false when the criterion is undefined: two objects, whose only partition into one cluster
  // has a zero denominator. The criterion and the tie count then mean nothing.
  bool defined = true;

  friend bool operator==(const OrdinalFusion&, const OrdinalFusion&) = default;
};

// How a cycle finds each candidate's criterion.
enum class OrdinalSearch {
  // Rank sums between every two clusters, kept in double and updated at each fusion: a
  // candidate's within-cluster sum is the current one plus its pair's sum. O(n^3) in all.
  Incremental,
  // Every candidate's trial partition summed afresh over all object pairs in single precision,
  // as the method was first written: O(n^5). Kept to check the incremental form.
  Straightforward,
};

// Agglomerates n >= 2 objects on the ranks of their dissimilarities (packed semimatrix, lower
// triangle with its diagonal, row by row; the diagonal is not read). A cycle tries every pair of
// clusters r < s (r ascending, then s) and fuses the first one whose trial partition has the
// smallest criterion
//   C = (SW - NW(NW + 1)/2) / (NW(P - NW)),
// SW the sum of the ranks of all within-cluster pairs of the partition, NW their number and
// P = n(n-1)/2: 0 when the within-cluster pairs hold the smallest ranks, 1 when the largest.
// C is worked in double and rounded to float, and candidates are compared as floats; `ties`
// counts the candidates equal to the smallest. When two clusters remain they are fused without
// a search, and the fusion repeats the criterion and tie count of the cycle before.
//
// The incremental form keeps SW exact (mid-ranks are half-integers), and NW and P as exact
// integers; the straightforward form sums SW in float and holds NW and P as floats, which is
// exact while the sum of all ranks stays below 2^23 (about 85 objects). Both give the same
// fusions there.
//
// `onFusion` is called with each fusion as it is made (the engine writes its report line).
std::vector<OrdinalFusion> agglomerateOrdinal(std::span<const float> ranks, std::int32_t n,
                                              OrdinalSearch search = OrdinalSearch::Incremental,
                                              const std::function<void(const OrdinalFusion&)>& onFusion = {});

}  // namespace kv
