// KEFLU's part of the agglomeration driver: its options (start value, the first pass of the
// mutual-information criteria) and its call-outs on the information statistics.
#pragma once

#include <cstdint>
#include <span>

#include "agglomeration_driver.h"
#include "information_criteria.h"
#include "packed_triangle.h"

namespace kv {

// R: the partners listed per cluster.
inline constexpr std::int32_t kKefluTieListDepth = 100;

// The driver's options for a criterion, tie treatment and fusion algorithm (after tie treatment 2
// has set it to 1) on n objects and p variables.
AgglomerationOptions kefluOptions(std::int32_t criterion, std::int32_t ties, std::int32_t algorithm, std::int32_t n,
                                  std::int32_t p);

// The driver's call-outs: the statistics merged at every fusion, the heterogeneity of a new
// cluster on its diagonal (criteria 2 and 4), the level of a tie group afresh, and the pair values
// of the clusters formed in a pass recomputed at its end.
class KefluCallouts {
 public:
  KefluCallouts(InformationCriteria& criteria, std::span<float> d) : criteria_(criteria), d_(d) {}

  // The call-outs refer to this object, which must outlive the driver's run.
  AgglomerationCallouts callouts() {
    AgglomerationCallouts c;
    c.update = [this](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float>,
                      std::span<float> sizes) { return update(p, q, value, newSize, sizes); };
    c.level = [this](float value, float result) { return level(value, result); };
    c.groupLevel = [this](const TieGroupFusions& g) { return groupLevel(g); };
    c.endOfPass = [this](std::span<const std::int32_t> changed) { criteria_.FusionCriterion(d_, changed); };
    return c;
  }

 private:
  float& diagonal(std::int32_t c) { return d_[static_cast<std::size_t>(SemimatrixPosition(c, c) - 1)]; }

  // The pair values stay as they are until the end of the pass; under criteria 2 and 4 the new
  // heterogeneity is diagonal(p) + diagonal(q) + the value fused. A tie group's fusions all read
  // p's diagonal as it was before the group, and add up the parts' heterogeneities.
  float update(std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> sizes) {
    float result = value;
    if (measuresIncrease(criteria_.criterion())) {
      if (!inFusion_) parts_ = diagonal(p);
      parts_ += diagonal(q);
      result = diagonal(p) + diagonal(q) + value;
    }
    inFusion_ = true;
    absorbing_ = p;
    criteria_.MergeClusterCounts(p, q);
    sizes[static_cast<std::size_t>(p - 1)] = newSize;
    sizes[static_cast<std::size_t>(q - 1)] = 0.0f;
    return result;
  }

  float level(float value, float result) {
    inFusion_ = false;
    if (!measuresIncrease(criteria_.criterion())) return value;
    diagonal(absorbing_) = result;
    return result;
  }

  GroupLevel groupLevel(const TieGroupFusions& g) {
    inFusion_ = false;
    const bool increase = measuresIncrease(criteria_.criterion());
    if (g.first == g.last) {
      if (!increase) return {g.lastValue, g.lastValue};
      diagonal(g.cluster) = g.lastUpdate;
      return {g.lastUpdate, g.lastValue};
    }
    const float measure = criteria_.clusterMeasure(g.cluster);
    if (!increase) return {measure, measure};
    diagonal(g.cluster) = measure;
    return {measure, measure - parts_};
  }

  InformationCriteria& criteria_;
  std::span<float> d_;
  bool inFusion_ = false;
  float parts_ = 0.0f;
  std::int32_t absorbing_ = 0;
};

}  // namespace kv
