// GOVIR's choices by sorting strategy: names, fusion mode, the squared codes and the level.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "agglomeration_driver.h"
#include "lance_williams.h"
#include "squared_codes.h"

namespace kv {

// The names of strategies 1 to 8, and the width of the field the report header prints them in.
inline constexpr std::string_view kGovirStrategyNames[] = {
    "SINGLE LINK", "COMPLETE LINK", "AVERAGE LINK (upgma)", "CENTROID", "BETA-FLEXIBLE", "MEDIAN",
    "SIMPLE AVERAGE (wpgma)", "FLEXIBLE UPGMA"};
inline constexpr std::size_t kGovirStrategyNameWidth = 30;

inline constexpr bool isGovirStrategy(std::int32_t strategy) { return strategy >= 1 && strategy <= 8; }

inline constexpr std::string_view govirStrategyName(std::int32_t strategy) {
  return kGovirStrategyNames[static_cast<std::size_t>(strategy - 1)];
}

// Centroid and median work on squared values and report the square roots of their levels.
inline constexpr bool worksOnSquares(std::int32_t strategy) {
  return strategy == static_cast<std::int32_t>(SortingStrategy::Centroid) ||
         strategy == static_cast<std::int32_t>(SortingStrategy::Median);
}

// Whether the values are squared before the agglomeration.
inline constexpr bool squaresValues(std::int32_t strategy, std::int32_t code) {
  return worksOnSquares(strategy) && isSquaredCode(code);
}

// Closest pairs for the strategies whose values may shrink after a fusion (centroid,
// beta-flexible, median, flexible UPGMA) and for suboptimal fusion; reciprocal nearest
// neighbours otherwise.
inline constexpr FusionMode govirFusionMode(std::int32_t strategy, std::int32_t tieTreatment) {
  const bool closest = strategy == 4 || strategy == 5 || strategy == 6 || strategy == 8 || tieTreatment == 2;
  return closest ? FusionMode::ClosestPairs : FusionMode::ReciprocalNearestNeighbours;
}

// The reported level of a fusion: the square root of a positive pair value for centroid and median,
// whatever the code; the value itself otherwise.
inline float govirLevel(std::int32_t strategy, float value) {
  return worksOnSquares(strategy) && value > 0.0f ? std::sqrt(value) : value;
}

}  // namespace kv
