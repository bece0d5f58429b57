// KEFLU's information statistics and fusion criteria.
#include "information_criteria.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "packed_triangle.h"

namespace kv {
namespace {

// Keeps the presence counts of each cluster and turns them into fusion values in a packed triangle
// that the caller owns. setValue has to fill in the objects before InitialValues, which compares
// them through their presence bits; merges leave those bits alone. From then on MergeClusterCounts
// folds one cluster into another, and FusionCriterion refreshes the pairs of the changed clusters
// through pairValue, termSum and measure. A size of 0 marks an absorbed cluster. Under criteria 2
// and 4 the caller must keep the diagonal current, since the code here writes it only once, as
// zeros.
constexpr float kLogTwoFactor = 0.6931472f;

// Labels and positions both count from 1, hence the - 1. FusionCriterion passes its two labels in
// either order, so this relies on SemimatrixPosition accepting both.
float& at(std::span<float> d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}
float at(std::span<const float> d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

}  // namespace

float engineLog(float x) { return kLogTwoFactor * std::log2(x); }

// At 0 this would be 0 times minus infinity, which is NaN, so zero counts must be kept away from
// it.
float engineXLogX(float x) { return x * engineLog(x); }

LogTerms::LogTerms(std::int32_t n, bool tabulated) : tabulated_(tabulated) {
  if (!tabulated_) return;
  xLogX_.resize(static_cast<std::size_t>(n) + 1);
  log_.resize(static_cast<std::size_t>(n) + 1);
  // Slot 0 is never computed and stays 0.0; it is there so that a count indexes the tables
  // directly.
  for (std::int32_t x = 1; x <= n; ++x) {
    xLogX_[static_cast<std::size_t>(x)] = engineXLogX(static_cast<float>(x));
    log_[static_cast<std::size_t>(x)] = engineLog(static_cast<float>(x));
  }
}

InformationCriteria::InformationCriteria(std::int32_t criterion, std::int32_t variables, std::int32_t n,
                                         bool tabulated)
    : criterion_(criterion),
      p_(variables),
      n_(n),
      P_(static_cast<float>(variables)),
      P1_(static_cast<float>(variables - 1)),
      ln2_(engineLog(2.0f)),
      logs_(n, tabulated),
      table_(static_cast<std::size_t>(variables) * static_cast<std::size_t>(n), -kOffset),
      sizes_(static_cast<std::size_t>(n), 1.0f),
      joint_(static_cast<std::size_t>(n), 1.0f),
      words_((static_cast<std::size_t>(variables) + 63) / 64) {
  assert(variables >= 1 && n >= 1);
  // Sized here and not in the initializer list because words_ is declared after bits_ and so is
  // initialized later. 50 variables need one word per object, 65 need two.
  bits_.assign(words_ * static_cast<std::size_t>(n), 0);
}

// The factors are widened to 64 bits before multiplying, so large tables do not overflow. For 50
// variables and 2000 objects: 400000 + 16000 + 16008 + 16000 = 448008 bytes.
std::uint64_t InformationCriteria::bytes(std::int32_t variables, std::int32_t n) {
  const auto p = static_cast<std::uint64_t>(variables);
  const auto objects = static_cast<std::uint64_t>(n);
  const std::uint64_t words = (p + 63) / 64;
  // The table, sizes, joint-state terms, two log tables of n + 1 values and the presence bits.
  return p * objects * sizeof(std::int32_t) + objects * 2 * sizeof(float) + (objects + 1) * 2 * sizeof(float) +
         words * objects * sizeof(std::uint64_t);
}

void InformationCriteria::setValue(std::int32_t l, std::int32_t j, float value) {
  const bool present = value > 0.0f;
  // Assigns the count of a single object instead of adding to it, so a repeated call replaces the
  // value, and a call after a merge would wipe out the merged count.
  table()(l - 1, j - 1) = present ? 1 - kOffset : -kOffset;
  std::uint64_t& word = bits()((l - 1) / 64, j - 1);
  const std::uint64_t bit = std::uint64_t{1} << ((l - 1) % 64);
  word = present ? word | bit : word & ~bit;
}

void InformationCriteria::InitialValues(std::span<float> semimatrix) {
  const bool information = measuresMutualInformation(criterion_);
  const float base = information ? P1_ : P_;
  for (std::int32_t i = 1; i <= n_; ++i) {
    at(semimatrix, i, i) = 0.0f;
    joint_[static_cast<std::size_t>(i - 1)] = 1.0f;
  }
  for (std::int32_t i = 1; i < n_; ++i) {
    const std::uint64_t* a = bits().column(i - 1).data();
    for (std::int32_t j = i + 1; j <= n_; ++j) {
      const std::uint64_t* b = bits().column(j - 1).data();
      std::int32_t differ = 0;
      // Unused high bits of the last word are 0 in every object, so they never count as a
      // difference.
      for (std::size_t w = 0; w < words_; ++w) differ += std::popcount(a[w] ^ b[w]);
      const auto m = static_cast<float>(p_ - differ);
      float& v = at(semimatrix, i, j);
      // With 5 variables and 2 differences m is 3, giving 4 under criteria 1 and 2 and 2 under 3
      // and 4. With no difference the latter would give -2, which is why identical objects are set
      // to 0 below.
      v = (base - m) * 2.0f;
      if (information && differ == 0) {
        // Identical objects: the lowest-numbered of the set counts them all.
        v = 0.0f;
        float& e = joint_[static_cast<std::size_t>(i - 1)];
        // A negative term means that a lower-numbered twin has already counted object i. If 1, 2
        // and 3 are identical, object 1 reaches 3 and the others hold -1, so the pair (2, 3) adds
        // nothing.
        if (e >= 0.0f) {
          e += 1.0f;
          joint_[static_cast<std::size_t>(j - 1)] = -1.0f;
        }
      }
    }
  }
  for (float& e : joint_) {
    // The -1 marks become 0 here, and an object without a twin gets 1 log2 1 = 0 as well.
    e = information && e > 0.0f ? engineXLogX(e) / ln2_ : 0.0f;
  }
}

void InformationCriteria::MergeClusterCounts(std::int32_t p, std::int32_t q) {
  std::int32_t* a = table().column(p - 1).data();
  const std::int32_t* b = table().column(q - 1).data();
  // Both entries carry the offset, so one is added back: counts 3 and 2 are stored as -124 and
  // -125, and the sum -122 stands for 5.
  for (std::int32_t l = 0; l < p_; ++l) a[l] += b[l] + kOffset;
  float& sp = sizes_[static_cast<std::size_t>(p - 1)];
  float& sq = sizes_[static_cast<std::size_t>(q - 1)];
  sp += sq;
  // Column q keeps its old counts; the zero size alone makes FusionCriterion pass over it.
  sq = 0.0f;
  if (measuresMutualInformation(criterion_)) joint_[static_cast<std::size_t>(p - 1)] += joint_[static_cast<std::size_t>(q - 1)];
}

// Per variable, in order: N ln N when it is constant in the cluster, c ln c + (N - c) ln(N - c)
// otherwise; the running total rounded to float after every variable, then divided by ln 2.
InformationCriteria::TermSum InformationCriteria::termSum(std::int32_t a, std::int32_t b, float size) const {
  const std::int32_t* x = table().column(a - 1).data();
  const std::int32_t* y = b == 0 ? nullptr : table().column(b - 1).data();
  const auto n = static_cast<std::int32_t>(size);
  const float whole = logs_.xLogX(n);
  float total = 0.0f;
  std::int32_t constants = 0;
  for (std::int32_t l = 0; l < p_; ++l) {
    const std::int32_t c = y == nullptr ? x[l] + kOffset : x[l] + y[l] + 2 * kOffset;
    const auto cf = static_cast<float>(c);
    // Constant variables are taken apart so that no logarithm of 0 is needed; their term is N ln
    // N, since the other count is 0.
    if (cf == 0.0f || cf == size) {
      total = static_cast<float>(double{total} + whole);
      ++constants;
    } else {
      total = static_cast<float>(double{total} + logs_.xLogX(c) + logs_.xLogX(n - c));
    }
  }
  return {total / ln2_, constants};
}

// Pooled entropy P N ln N / ln 2 - S, or mutual information (P - 1) N ln N / ln 2 - S + J, the
// first term in double; 0 exactly when every variable (at most one, for mutual information) varies.
float InformationCriteria::measure(const TermSum& t, float size, float joint) const {
  const double logN = logs_.log(static_cast<std::int32_t>(size));
  if (!measuresMutualInformation(criterion_)) {
    // Returns an exact 0 when no variable varies, where the subtraction could leave a rounding
    // residue. Otherwise, for 4 objects and two variables with counts 4 and 1, the sum is 8 +
    // 4.755 and the entropy 16 - 12.755 = 3.245.
    if (t.constants == p_) return 0.0f;
    return static_cast<float>(double{P_} * size * logN / ln2_ - t.s);
  }
  if (t.constants >= p_ - 1) return 0.0f;
  return static_cast<float>(double{P1_} * size * logN / ln2_ - t.s + joint);
}

float InformationCriteria::pairValue(std::span<const float> semimatrix, std::int32_t h, std::int32_t u) const {
  const float size = sizes_[static_cast<std::size_t>(h - 1)] + sizes_[static_cast<std::size_t>(u - 1)];
  const float joint = joint_[static_cast<std::size_t>(h - 1)] + joint_[static_cast<std::size_t>(u - 1)];
  const float value = measure(termSum(h, u, size), size, joint);
  if (!measuresIncrease(criterion_)) return value;
  // The diagonal entries of h and u must already hold the measures of these clusters as they now
  // stand; a stale entry would distort the increase.
  return value - at(semimatrix, h, h) - at(semimatrix, u, u);
}

float InformationCriteria::clusterMeasure(std::int32_t c) const {
  const float size = sizes_[static_cast<std::size_t>(c - 1)];
  return measure(termSum(c, 0, size), size, joint_[static_cast<std::size_t>(c - 1)]);
}

void InformationCriteria::FusionCriterion(std::span<float> semimatrix, std::span<const std::int32_t> changed) {
  // A pair of two changed clusters is computed once, for the later of the two in `changed`.
  std::vector<std::size_t> order(static_cast<std::size_t>(n_), 0);
  // Holds each changed cluster's place in the list, from 1, with 0 for the unchanged. For {4, 7}
  // the pair is computed at the turn of 4; at the turn of 7, cluster 4 has place 1, below 2, and
  // is skipped.
  for (std::size_t r = 0; r < changed.size(); ++r) order[static_cast<std::size_t>(changed[r] - 1)] = r + 1;
  for (std::size_t r = 0; r < changed.size(); ++r) {
    const std::int32_t c = changed[r];
    // A cluster formed in the pass may have been absorbed later in the same pass.
    if (sizes_[static_cast<std::size_t>(c - 1)] == 0.0f) continue;
    for (std::int32_t k = 1; k <= n_; ++k) {
      const float sk = sizes_[static_cast<std::size_t>(k - 1)];
      if (k == c || sk == 0.0f) continue;
      const std::size_t other = order[static_cast<std::size_t>(k - 1)];
      if (other != 0 && other < r + 1) continue;
      if (sk == 1.0f && sizes_[static_cast<std::size_t>(c - 1)] == 1.0f) continue;
      // Passing the lower label first fixes the order of the float subtractions, so the value does
      // not depend on which cluster's turn it is.
      at(semimatrix, c, k) = pairValue(semimatrix, std::min(c, k), std::max(c, k));
    }
  }
}

}  // namespace kv
