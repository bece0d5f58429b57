// KEFLU's options for the agglomeration driver.
#include "keflu_agglomeration.h"

namespace kv {

AgglomerationOptions kefluOptions(std::int32_t criterion, std::int32_t ties, std::int32_t algorithm, std::int32_t n,
                                  std::int32_t p) {
  AgglomerationOptions options;
  options.settings = {algorithm == 1 ? FusionMode::ClosestPairs : FusionMode::ReciprocalNearestNeighbours, ties};
  options.tieListDepth = kKefluTieListDepth;
  // n p p, formed in double: above every pooled entropy (at most p bits an object) and mutual
  // information of a cluster.
  options.startValue = static_cast<float>(static_cast<double>(n) * p * p);
  // Mutual information starts by reciprocal nearest neighbours with single-link resolution; a chain
  // in that first pass waits for a later one unless the treatment asked for is single-link
  // resolution itself. A listed chain of suboptimal fusion keeps its partners.
  if (measuresMutualInformation(criterion)) options.firstPass = PassSettings{FusionMode::ReciprocalNearestNeighbours, 1};
  options.firstPassLeavesChains = true;
  options.ignoredTiesKeepCount = true;
  return options;
}

}  // namespace kv
