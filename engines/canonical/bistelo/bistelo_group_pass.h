// BISTELO's first pass over the grouped data, on the objects' values: group sizes, group and
// total sums of squares and products, and the univariate F ratios.
//
// Each group's sums of squares and products are accumulated in double about its running mean, and
// the total matrix is formed as the within-group one plus the between-group part, rounded to float
// once: a one-pass float sum of raw products is plainly wrong for data with a large mean.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "canonical_variates.h"

namespace kv {

// Group means, pooled within-group and total SSCP of objects added group by group. Each group is
// accumulated in double by the updating (Welford) form, about its running mean, and T is formed
// as W plus the between-group part about the grand mean: a one-pass raw sum of x_i x_j loses
// every digit of the variance to the mean's square for data with a large mean, in float and,
// with large enough means, in double too.
class GroupSums {
 public:
  explicit GroupSums(std::int32_t variables);
  void startGroup();
  void add(std::span<const float> x);
  void endGroup();
  // Rounded to float once.
  GroupSscp result() const;

 private:
  std::int32_t p_;
  std::int64_t count_ = 0;
  std::vector<double> mean_;
  std::vector<double> comoment_;  // the group's SSCP about its mean, upper triangle by columns
  std::vector<double> within_;    // P x P
  std::vector<std::int64_t> sizes_;
  std::vector<std::vector<double>> means_;
};

// The univariate F ratios of every variable, from the diagonals of T and W: the among-group and
// within-group mean squares (G - 1 and N - G degrees of freedom) and their ratio, in float.
struct UnivariateF {
  std::int32_t betweenDf = 0;
  std::int32_t withinDf = 0;
  std::vector<float> among, within, ratio;
};
UnivariateF univariateFRatios(const GroupSscp& sscp, std::span<const std::int32_t> sizes);

}  // namespace kv
