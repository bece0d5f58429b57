// BISTELO's first pass on the objects' values: sums of squares and products in double, F ratios.
#include "bistelo_group_pass.h"

#include <algorithm>
#include <cstddef>

#include "matrix_view.h"

namespace kv {

// The matrices start at zero. Call startGroup, then add for each object, then endGroup, once per
// group, and result after the last group. within_ is not reset between groups, so one instance
// serves one data set.
GroupSums::GroupSums(std::int32_t variables)
    : p_(variables),
      mean_(static_cast<std::size_t>(variables)),
      comoment_(static_cast<std::size_t>(variables) * static_cast<std::size_t>(variables)),
      within_(static_cast<std::size_t>(variables) * static_cast<std::size_t>(variables)) {}

void GroupSums::startGroup() {
  count_ = 0;
  std::fill(mean_.begin(), mean_.end(), 0.0);
  std::fill(comoment_.begin(), comoment_.end(), 0.0);
}

// Takes at least p_ values. For one variable with values 2 then 4, the first adds 2 * 0 and leaves
// the mean at 2; the second adds 2 * 1 and leaves it at 3, giving 2, the squared deviations about
// 3.
void GroupSums::add(std::span<const float> x) {
  ++count_;
  const double n = static_cast<double>(count_);
  // Every deviation from the old mean is kept before the products are formed, because each product
  // pairs an old-mean deviation with a new-mean one.
  std::vector<double> before(static_cast<std::size_t>(p_));
  for (std::int32_t i = 0; i < p_; ++i) {
    before[i] = x[i] - mean_[i];
    mean_[i] += before[i] / n;
  }
  for (std::int32_t j = 0; j < p_; ++j) {
    const double after = x[j] - mean_[j];
    double* column = ColumnMajorView<double>(comoment_.data(), p_, p_).column(j).data();
    for (std::int32_t i = 0; i <= j; ++i) column[i] += before[i] * after;
  }
}

// Only the upper triangle is pooled, as add fills no other. The size and mean are pushed together,
// so index g means the same group in both lists.
void GroupSums::endGroup() {
  const ColumnMajorView<double> within(within_.data(), p_, p_);
  const ConstColumnMajorView<double> comoment(comoment_.data(), p_, p_);
  for (std::int32_t j = 0; j < p_; ++j) {
    for (std::int32_t i = 0; i <= j; ++i) within(i, j) += comoment(i, j);
  }
  sizes_.push_back(count_);
  means_.push_back(mean_);
}

// Needs at least one object, since the grand mean divides by the total count.
GroupSscp GroupSums::result() const {
  const auto p = static_cast<std::size_t>(p_);
  std::int64_t total = 0;
  for (std::int64_t n : sizes_) total += n;
  std::vector<double> grand(p, 0.0);
  for (std::size_t g = 0; g < means_.size(); ++g) {
    for (std::size_t i = 0; i < p; ++i) grand[i] += static_cast<double>(sizes_[g]) * means_[g][i];
  }
  for (double& m : grand) m /= static_cast<double>(total);
  // Groups of 2 and 1 objects with means 1 and 4 have grand mean 2 and give 2 * 1 + 1 * 4 = 6.
  std::vector<double> between(p * p, 0.0);
  const ColumnMajorView<double> betweenm(between.data(), p_, p_);
  for (std::size_t g = 0; g < means_.size(); ++g) {
    const double n = static_cast<double>(sizes_[g]);
    for (std::int32_t j = 0; j < p_; ++j) {
      const double dj = means_[g][j] - grand[j];
      for (std::int32_t i = 0; i <= j; ++i) betweenm(i, j) += n * (means_[g][i] - grand[i]) * dj;
    }
  }
  GroupSscp r;
  r.variables = p_;
  r.total.resize(p * p);
  r.within.resize(p * p);
  const ConstColumnMajorView<double> within(within_.data(), p_, p_);
  const ColumnMajorView<float> rWithin(r.within.data(), p_, p_);
  const ColumnMajorView<float> rTotal(r.total.data(), p_, p_);
  for (std::int32_t j = 0; j < p_; ++j) {
    for (std::int32_t i = 0; i <= j; ++i) {
      const double w = within(i, j);
      // The upper triangle is mirrored here, so readers of the result may index either half.
      rWithin(i, j) = rWithin(j, i) = static_cast<float>(w);
      rTotal(i, j) = rTotal(j, i) = static_cast<float>(w + betweenm(i, j));
    }
  }
  for (const auto& m : means_) r.groupMeans.emplace_back(m.begin(), m.end());
  r.grandMean.assign(grand.begin(), grand.end());
  return r;
}

// Needs two or more groups and more objects than groups, or a divisor is zero. With 3 groups, 10
// objects, total 30 and within 14, the mean squares are 16 / 2 = 8 and 14 / 7 = 2, ratio 4.
UnivariateF univariateFRatios(const GroupSscp& sscp, std::span<const std::int32_t> sizes) {
  const auto groups = static_cast<std::int32_t>(sizes.size());
  std::int64_t objects = 0;
  for (std::int32_t size : sizes) objects += size;
  UnivariateF f;
  f.betweenDf = groups - 1;
  f.withinDf = static_cast<std::int32_t>(objects - groups);
  const ConstColumnMajorView<float> totalSscp(std::span<const float>(sscp.total), sscp.variables, sscp.variables);
  const ConstColumnMajorView<float> withinSscp(std::span<const float>(sscp.within), sscp.variables, sscp.variables);
  for (std::int32_t i = 0; i < sscp.variables; ++i) {
    const float total = totalSscp(i, i);
    const float within = withinSscp(i, i);
    const float among = (total - within) / static_cast<float>(f.betweenDf);
    const float withinSquare = within / static_cast<float>(f.withinDf);
    f.among.push_back(among);
    f.within.push_back(withinSquare);
    // A variable constant inside every group has a zero divisor here, so its ratio is not finite.
    f.ratio.push_back(among / withinSquare);
  }
  return f;
}

}  // namespace kv
