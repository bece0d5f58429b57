// KEFLU's information statistics of clusters of presence-absence data: the frequency table, the
// pooled entropy and mutual information of a cluster, the four fusion criteria, the initial pair
// values and the merge of two clusters' statistics.
//
// `InformationCriteria` keeps the frequency table as counts less 127, one column of 32-bit integers
// per cluster, merges it at every fusion and recomputes, at the end of every pass (the driver's
// `endOfPass` call-out), the pair values of the clusters formed in it. x ln x and ln x come from
// tables of the counts 0 to n built to give the float of the direct expressions, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "matrix_view.h"

namespace kv {

// The names of criteria 1 to 4 (1 and 3 end where the report's field ends, inside their last
// word), and the width of the field the report header prints them in.
inline constexpr std::string_view kKefluCriterionNames[] = {
    "MIN. POOLED ENTROPY IN NEW CLU", "MIN. INC. POOLED ENTROPY", "MIN. MUTUAL INFO. IN NEW CLUST",
    "MIN. INC. MUTUAL INFO."};
inline constexpr std::size_t kKefluCriterionNameWidth = 30;

inline constexpr std::string_view kefluCriterionName(std::int32_t criterion) {
  return kKefluCriterionNames[static_cast<std::size_t>(criterion - 1)];
}

// Criteria 1 and 2 measure pooled entropy, 3 and 4 mutual information; 2 and 4 the increase a
// fusion brings over the heterogeneities of the two clusters.
inline constexpr bool measuresMutualInformation(std::int32_t criterion) { return criterion > 2; }
inline constexpr bool measuresIncrease(std::int32_t criterion) { return criterion == 2 || criterion == 4; }

// ln x as the engine computes it, 0.6931472 * log2 x in float, and x ln x from it: every natural
// logarithm of the criteria is one of these.
float engineLog(float x);
float engineXLogX(float x);

// engineXLogX and engineLog for the counts 0 to n, each the same float the direct expressions give
// (a count of 0 is never looked up: a variable absent or present throughout a cluster is
// constant). Direct evaluation instead when `tabulated` is false.
class LogTerms {
 public:
  explicit LogTerms(std::int32_t n, bool tabulated = true);
  float xLogX(std::int32_t x) const {
    return tabulated_ ? xLogX_[static_cast<std::size_t>(x)] : engineXLogX(static_cast<float>(x));
  }
  float log(std::int32_t x) const {
    return tabulated_ ? log_[static_cast<std::size_t>(x)] : engineLog(static_cast<float>(x));
  }

 private:
  bool tabulated_;
  std::vector<float> xLogX_;
  std::vector<float> log_;
};

// The statistics of every cluster (labels 1 to n) and the criterion they serve.
class InformationCriteria {
 public:
  // The presences of `variables` rows of n values (row l at presence[(l - 1) * n], nonzero for a
  // value above 0.0): the frequency table, sizes 1.0, joint-state terms as read (1.0).
  InformationCriteria(std::int32_t criterion, std::int32_t variables, std::int32_t n, bool tabulated = true);

  std::int32_t criterion() const { return criterion_; }
  std::int32_t variables() const { return p_; }
  std::int32_t objects() const { return n_; }

  // Object j's value of variable l (both from 1): present when above 0.0 (NaN is absent).
  void setValue(std::int32_t l, std::int32_t j, float value);

  // Initial values, once all values are set: every pair of objects from the number m of variables
  // in which they agree, (P - m) * 2 under criteria 1 and 2 and (P - 1 - m) * 2 under 3 and 4 (0
  // for identical objects); the diagonal 0; under 3 and 4 the joint-state terms of sets of
  // identical objects (c log2 c on the lowest-numbered, 0 on the others).
  void InitialValues(std::span<float> semimatrix);

  // p absorbs q: frequencies, sizes and (criteria 3 and 4) joint-state terms.
  void MergeClusterCounts(std::int32_t p, std::int32_t q);

  // The criterion value of the union of clusters h and u (the heterogeneities of h and u on the
  // diagonal for criteria 2 and 4).
  float pairValue(std::span<const float> semimatrix, std::int32_t h, std::int32_t u) const;
  // The heterogeneity of cluster c afresh: its pooled entropy (criteria 1 and 2) or mutual
  // information (3 and 4).
  float clusterMeasure(std::int32_t c) const;

  // Recomputes the pair values of the clusters in `changed` (those formed in the pass just ended)
  // against every other active cluster; two objects alone keep their initial value.
  void FusionCriterion(std::span<float> semimatrix, std::span<const std::int32_t> changed);

  float size(std::int32_t c) const { return sizes_[static_cast<std::size_t>(c - 1)]; }
  float jointState(std::int32_t c) const { return joint_[static_cast<std::size_t>(c - 1)]; }
  // The number of objects of cluster c in which variable l is present.
  std::int32_t count(std::int32_t l, std::int32_t c) const { return entry(l, c) + kOffset; }

  // The stored entries: counts less 127, so that an object alone holds -127 or -126.
  static constexpr std::int32_t kOffset = 127;

  // The bytes of the statistics of n objects on p variables.
  static std::uint64_t bytes(std::int32_t variables, std::int32_t n);

 private:
  struct TermSum {
    float s = 0.0f;              // the sum of the variables' terms over ln 2
    std::int32_t constants = 0;  // variables absent or present throughout
  };
  std::int32_t entry(std::int32_t l, std::int32_t c) const { return table()(l - 1, c - 1); }
  // The table as p x n (variable, cluster) and the presence bits as words x n (word, object).
  ColumnMajorView<std::int32_t> table() { return {table_.data(), p_, n_}; }
  ConstColumnMajorView<std::int32_t> table() const { return {table_.data(), p_, n_}; }
  ColumnMajorView<std::uint64_t> bits() { return {bits_.data(), static_cast<Index>(words_), n_}; }
  ConstColumnMajorView<std::uint64_t> bits() const { return {bits_.data(), static_cast<Index>(words_), n_}; }
  // The term sum of a cluster of size `size` whose counts are column a (+ column b, when b is not
  // 0) with the offsets removed.
  TermSum termSum(std::int32_t a, std::int32_t b, float size) const;
  float measure(const TermSum& t, float size, float joint) const;

  std::int32_t criterion_;
  std::int32_t p_;
  std::int32_t n_;
  float P_;
  float P1_;
  float ln2_;
  LogTerms logs_;
  std::vector<std::int32_t> table_;  // p entries per cluster, cluster after cluster
  std::vector<float> sizes_;
  std::vector<float> joint_;
  std::vector<std::uint64_t> bits_;  // presences of every object, for the initial agreements
  std::size_t words_;
};

}  // namespace kv
