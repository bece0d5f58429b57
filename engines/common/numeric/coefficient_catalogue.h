// The coefficient catalogue: every coefficient code with its name, family and what it needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "coefficient_codes.h"

namespace kv {

// The codes engines and front-ends exchange are the contract's (coefficient_codes.h); this is what
// the engines know about each of them.

// The one coefficient that keeps first-pass sums in a scratch file between its two passes.
inline constexpr std::int32_t kCodePenroseShape = 39;

enum class CoefficientFamily {
  SemimatrixRead,       // 0: the dissimilarities are read, not computed
  Binary,               // presence and absence (a value above zero is a presence)
  Quantitative,         // on the values themselves
  MixedData,            // characters of mixed kinds, with their own parameter record
  GeneralizedDistance,  // on the inverted covariance matrix of the variables
  Ordinal,              // on how each object orders the variables (QORVEL only)
};

struct Coefficient {
  std::int32_t code;
  std::string_view name;  // as the reports print it, before the padding to 30 characters
  CoefficientFamily family;
  // Distances in their own right, whose squares enter principal coordinates analysis; the others
  // (one minus a similarity, a semimatrix read) are taken as squared distances already.
  bool squaredForPrincipalCoordinates;
  bool needsScratchFile;  // TMP.KV$ for PENROSE SHAPE's two passes, gendis.tmp for code 43
  // Euclidean-type distances (and a semimatrix read), which the sum-of-squares, variance and
  // centroid clustering criteria square before they cluster; the others are used as they are.
  bool squaredForClustering;
};

namespace catalogue_detail {
using F = CoefficientFamily;
inline constexpr std::array<Coefficient, 40> kAll = {{
    {kCodeSemimatrixRead, "DISTANCE MATRIX READ", F::SemimatrixRead, false, false, true},
    {1, "PHI", F::Binary, false, false, false},
    {2, "BARONI-URBANI - BUSER 1", F::Binary, false, false, false},
    {3, "YULE", F::Binary, false, false, false},
    {4, "JACCARD", F::Binary, false, false, false},
    {5, "SIMPLE MATCHING", F::Binary, false, false, false},
    {6, "RUSSELL - RAO", F::Binary, false, false, false},
    {7, "SORENSEN", F::Binary, false, false, false},
    {8, "ROGERS - TANIMOTO", F::Binary, false, false, false},
    {9, "BARONI-URBANI - BUSER 2", F::Binary, false, false, false},
    {10, "OCHIAI", F::Binary, false, false, false},
    {11, "ANDERBERG 1", F::Binary, false, false, false},
    {12, "ANDERBERG 2", F::Binary, false, false, false},
    {13, "KULCZYNSKI SYMMETRIC", F::Binary, false, false, false},
    {14, "SOKAL - SNEATH", F::Binary, false, false, false},
    {15, "FAITH", F::Binary, false, false, false},
    {18, "CHORD D. (BINARY CASE)", F::Binary, false, false, true},
    {19, "EUCLIDEAN D. (BINARY CASE)", F::Binary, true, false, true},
    {20, "WEIGHTED DISS.", F::Binary, true, false, false},
    {21, "CORRELATION", F::Quantitative, false, false, false},
    {22, "PERCENTAGE DIFFERENCE", F::Quantitative, true, false, false},
    {23, "RUZICKA", F::Quantitative, true, false, false},
    {24, "SIMILARITY RATIO", F::Quantitative, true, false, false},
    {25, "HORN", F::Quantitative, false, false, false},
    {31, "CITY BLOCK METRIC", F::Quantitative, true, false, false},
    {32, "MEAN CHARACTER DIFFERENCE", F::Quantitative, true, false, false},
    {33, "CANBERRA METRIC", F::Quantitative, true, false, false},
    {34, "CANBERRA M./NO. OF VARS", F::Quantitative, true, false, false},
    {kCodeEuclideanDistance, "EUCLIDEAN DISTANCE", F::Quantitative, true, false, true},
    {36, "CHORD DISTANCE", F::Quantitative, true, false, true},
    {37, "ANGULAR SEPARATION", F::Quantitative, true, false, false},
    {38, "PENROSE SIZE", F::Quantitative, true, false, true},
    {kCodePenroseShape, "PENROSE SHAPE", F::Quantitative, true, true, true},
    {40, "BALAKRISHNAN - SHANGVI", F::Quantitative, true, false, true},
    {kCodeGower, "GOWER", F::MixedData, true, false, false},
    {kCodeMixedDistance, "DISTANCE FOR MIXED DATA", F::MixedData, true, false, true},
    {kCodeGeneralizedDistance, "GENERALIZED DISTANCE", F::GeneralizedDistance, false, true, true},
    {kCodeGoodmanKruskalLambda, "Goodman-Kruskal lambda", F::Ordinal, false, false, false},
    {kCodeKendallTau, "Kendall tau", F::Ordinal, false, false, false},
    {kCodeDiscordance, "Coefficient of discordance", F::Ordinal, false, false, false},
}};
inline constexpr std::int32_t kHighestCode = kCodeDiscordance;
}  // namespace catalogue_detail

// Every coefficient, in ascending code order. Codes 16, 17, 26 to 30 and everything below 0 or
// above 46 have none.
constexpr std::span<const Coefficient> coefficients() { return catalogue_detail::kAll; }

// Position of a code's coefficient in the catalogue; -1 for a code without one. Lookups compare
// positions rather than pointers, which stay constant expressions in every build (the sanitizers
// make pointer comparisons inside constant evaluation non-constant).
constexpr std::ptrdiff_t coefficientIndex(std::int32_t code) {
  if (code < 0 || code > catalogue_detail::kHighestCode) return -1;
  for (std::size_t k = 0; k < catalogue_detail::kAll.size(); ++k) {
    if (catalogue_detail::kAll[k].code == code) return static_cast<std::ptrdiff_t>(k);
  }
  return -1;
}

// The coefficient of a code; nullptr for a code without one.
constexpr const Coefficient* findCoefficient(std::int32_t code) {
  const std::ptrdiff_t k = coefficientIndex(code);
  return k < 0 ? nullptr : &catalogue_detail::kAll[static_cast<std::size_t>(k)];
}

constexpr bool isDefinedCoefficientCode(std::int32_t code) { return coefficientIndex(code) >= 0; }

constexpr bool hasFamily(std::int32_t code, CoefficientFamily family) {
  const std::ptrdiff_t k = coefficientIndex(code);
  return k >= 0 && catalogue_detail::kAll[static_cast<std::size_t>(k)].family == family;
}

// The codes the resemblance kernel computes: the binary and quantitative families (1 to 15,
// 18 to 25, 31 to 40).
constexpr bool isResemblanceCode(std::int32_t code) {
  return hasFamily(code, CoefficientFamily::Binary) || hasFamily(code, CoefficientFamily::Quantitative);
}

namespace catalogue_detail {
// Codes ascending, names within their 30-character field, families within the contract's ranges.
constexpr bool wellFormed() {
  for (std::size_t k = 0; k < kAll.size(); ++k) {
    const Coefficient& c = kAll[k];
    if (c.name.size() > 30 || (k > 0 && kAll[k - 1].code >= c.code)) return false;
    if ((c.family == F::Binary) != (c.code >= kCodeFirstBinary && c.code <= kCodeLastBinary)) return false;
    if ((c.family == F::Quantitative) !=
        (c.code >= kCodeFirstQuantitative && c.code <= kCodeLastQuantitative)) {
      return false;
    }
  }
  return kAll.back().code == kHighestCode;
}
static_assert(wellFormed());
}  // namespace catalogue_detail
static_assert(!isDefinedCoefficientCode(16) && !isDefinedCoefficientCode(30) &&
              isDefinedCoefficientCode(31) && !isDefinedCoefficientCode(47));
static_assert(isResemblanceCode(1) && isResemblanceCode(40) && !isResemblanceCode(41));

}  // namespace kv
