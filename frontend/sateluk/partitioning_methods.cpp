// Sateluk's "&Method" menu as a table, and the coefficient-menu rules that follow from the method.
#include "partitioning_methods.h"

#include <cassert>

#include "coefficient_codes.h"

namespace kv::frontend {

namespace {

// Holds the six partitioning methods as a constant table and works out what a choice of method
// means for the coefficient. satelukCoefficientMenuChanges turns method, input kind and
// coefficient code into menu and status panel changes, and coefficientAfterMethodChoice names the
// coefficient that replaces the current one, if any. Neither touches a window or keeps state: both
// return a description for the caller to apply. The rows must stay in the order of their codes,
// because lookup goes by position.
constexpr PartitioningMethod kMethods[] = {
    {"Kmeansclustering1", "&K-means clustering", kKMeans, "PUTHAL", "K-means clustering", true, false},
    {"Multiplepartitioning1", "&Multiple partitioning", kMultiplePartitioning, "GANDEM", "Multiple partitioning", false,
     false},
    {"Quickclustering1", "&Quick clustering", kQuickClustering, "WIXOR", "Quick clustering", false, false},
    {"Globaloptimization1", "&Global optimization", kGlobalOptimization, "FOSKAM", "Global optimization", true, true},
    {"Fuzzyclustering1", "&Fuzzy clustering", kFuzzyClustering, "QYX", "Fuzzy clustering", true, false},
    {"Ordinalclustering1", "&Ordinal clustering", kOrdinalClustering, "RAUNEK", "Ordinal clustering", true, false},
};

using G = CoefficientGroup;

}  // namespace

std::span<const PartitioningMethod> partitioningMethods() { return kMethods; }

// Codes start at 1 and the table at 0, so code 4 reads kMethods[3], the FOSKAM row. The caller
// must pass a code from 1 to 6.
const PartitioningMethod& partitioningMethod(std::int32_t code) {
  assert(code >= 1 && code <= 6);
  return kMethods[static_cast<std::size_t>(code - 1)];
}

SatelukMenuChanges satelukCoefficientMenuChanges(std::int32_t method, InputKind input, std::int32_t code) {
  SatelukMenuChanges out;
  MenuChanges& c = out.menus;
  // A mixed-data code is decided first, so it overrides both the input kind and the method.
  if (isMixedDataCode(code)) {
    c.objectsAs = false;
    c.coefficientMenu = true;
    c.standardizationMenu = false;
    return out;
  }
  if (input == InputKind::SemiMatrix) {
    c.standardizationMenu = false;
    c.coefficientMenu = false;
    return out;
  }
  if (input != InputKind::RawData) return out;
  switch (method) {
    case kKMeans:
    case kMultiplePartitioning:
      c.coefficientMenu = false;
      c.standardizationMenu = false;
      c.panelWidths[0] = 1673;
      break;
    case kQuickClustering:
    case kGlobalOptimization:
      c.coefficientMenu = true;
      c.group(G::Ordinal, false);
      // Set only in this branch: true for global optimization, false for quick clustering. For the
      // other methods it stays nullopt, meaning no statement about the two items.
      out.weightedAndGeneralized = method == kGlobalOptimization;
      if (code > 21) {
        c.standardizationMenu = true;
        c.widths(280, 220, 100);
      }
      // Must follow the test above, because it overrides it: with global optimization, code 50
      // first switches standardization on and then off here, while code 30 keeps it on. Codes 20
      // and 21 meet neither condition and leave standardization unassigned.
      if (code < 20 || code > 40 || method == kQuickClustering) {
        c.standardizationMenu = false;
        c.panelWidths[0] = 430;
        c.panelWidths[1] = 2243;
      }
      c.group(G::Binary, true).group(G::RatioScale, true).group(G::Mixed, method == kGlobalOptimization);
      break;
    case kFuzzyClustering:
      c.coefficientMenu = false;
      c.standardizationMenu = true;
      c.widths(430, 0, 1249);
      break;
    case kOrdinalClustering:
      c.coefficientMenu = true;
      c.group(G::Ordinal, true).group(G::Binary, false).group(G::RatioScale, false).group(G::Mixed, false);
      c.standardizationMenu = false;
      c.panelWidths[0] = 430;
      c.panelWidths[1] = 2249;
      break;
    default: break;
  }
  return out;
}

std::optional<std::int32_t> coefficientAfterMethodChoice(std::int32_t method, InputKind input, std::int32_t code) {
  if (method == kOrdinalClustering) {
    if (input == InputKind::RawData) return 60;
    if (input == InputKind::SemiMatrix) return kCodeSemimatrixRead;
    return std::nullopt;
  }
  // The coefficient of a semimatrix is the matrix itself, whatever the method.
  if (input == InputKind::SemiMatrix) return std::nullopt;
  // Reached with raw data and also with no input open, so quick clustering sets Euclidean distance
  // even before a file is read.
  if (method == kQuickClustering || isOrdinalCode(code)) return kCodeEuclideanDistance;
  return std::nullopt;
}

}  // namespace kv::frontend
