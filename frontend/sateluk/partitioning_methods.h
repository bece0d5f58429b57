// Sateluk's "&Method" menu as a table, and the coefficient-menu rules that follow from the method.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "main_form_state.h"
#include "selection_menus.h"

namespace kv::frontend {

// One method item: its handler's name, caption, method code, engine, status text for panel 0,
// whether it reads "No. of clusters:" and whether it can save the dissimilarity matrix.
struct PartitioningMethod {
  const char* objectName;
  const char* caption;
  std::int32_t code;
  const char* engine;
  const char* statusText;
  bool clustersEdit;
  bool matrixBox;
};

inline constexpr std::int32_t kKMeans = 1;
inline constexpr std::int32_t kMultiplePartitioning = 2;
inline constexpr std::int32_t kQuickClustering = 3;
inline constexpr std::int32_t kGlobalOptimization = 4;
inline constexpr std::int32_t kFuzzyClustering = 5;
inline constexpr std::int32_t kOrdinalClustering = 6;

// In menu order, codes 1 to 6.
std::span<const PartitioningMethod> partitioningMethods();
const PartitioningMethod& partitioningMethod(std::int32_t code);

// Only global optimization and ordinal clustering take a semimatrix.
inline bool partitioningTakesSemimatrix(std::int32_t method) {
  return method == kGlobalOptimization || method == kOrdinalClustering;
}

// Sateluk's UpdateCoefficientMenus as a change: the menus, and for quick clustering and global
// optimization whether "&Weighted dissimilarity" and "Genera&lized distance..." are offered.
struct SatelukMenuChanges {
  MenuChanges menus;
  std::optional<bool> weightedAndGeneralized;
};
SatelukMenuChanges satelukCoefficientMenuChanges(std::int32_t method, InputKind input, std::int32_t code);

// What a method choice does to the coefficient before the menus are updated: quick clustering
// always, and every method but ordinal clustering after an ordinal coefficient, take Euclidean
// distance; ordinal clustering takes the Goodman-Kruskal lambda with raw data and code 0 with a
// semimatrix. A semimatrix otherwise keeps its code 0. nullopt: the coefficient stays.
std::optional<std::int32_t> coefficientAfterMethodChoice(std::int32_t method, InputKind input, std::int32_t code);

}  // namespace kv::frontend
