// The engines' fixed name tables: coefficients, standardizations, tie treatments and flags.
#include "code_tables.h"

#include <array>
#include <string>

#include "engine_error.h"

namespace kv {
namespace {

// The report tables are one text of fixed 30-character fields, indexed by position: the tie
// treatments 0 to 2 at entries 1 to 3, the coefficients 0 to 43 at entries 4 to 47, the
// standardizations 0 to 6 at entries 48 to 54 (entries from 1).
constexpr std::array<std::string_view, 54> kNames = {
    "ARBITRARY", "SINGLE LINK RESOLUTION", "SUBOPTIMAL FUSION",
    "DISTANCE MATRIX READ", "PHI", "BARONI-URBANI - BUSER 1", "YULE", "JACCARD", "SIMPLE MATCHING",
    "RUSSELL - RAO", "SORENSEN", "ROGERS - TANIMOTO", "BARONI-URBANI - BUSER 2", "OCHIAI",
    "ANDERBERG 1", "ANDERBERG 2", "KULCZYNSKI SYMMETRIC", "SOKAL - SNEATH", "FAITH", "", "",
    "CHORD D. (BINARY CASE)", "EUCLIDEAN D. (BINARY CASE)", "WEIGHTED DISS.", "CORRELATION",
    "PERCENTAGE DIFFERENCE", "RUZICKA", "SIMILARITY RATIO", "HORN", "", "", "", "", "",
    "CITY BLOCK METRIC", "MEAN CHARACTER DIFFERENCE", "CANBERRA METRIC", "CANBERRA M./NO. OF VARS",
    "EUCLIDEAN DISTANCE", "CHORD DISTANCE", "ANGULAR SEPARATION", "PENROSE SIZE", "PENROSE SHAPE",
    "BALAKRISHNAN - SHANGVI", "GOWER", "DISTANCE FOR MIXED DATA", "GENERALIZED DISTANCE",
    "NOT USED", "BY STANDARD DEVIATION", "BY RANGE", "LOGARITHM", "CLYMO", "POWER",
    "ARC SIN-SQ. ROOT"};

// Two further tables: the matrix-saving option and the labels flag, 0 to 2 each.
constexpr std::array<std::string_view, 6> kFlagNames = {"NOT SAVED", "SAVED", "SAVED",
                                                        "NOT USED",  "USED",  "USED"};

// Ordinal coefficients: QORVEL's wording for its codes 44 to 46, SULVI's and RAUNEK's for 0 to 2.
constexpr std::array<std::string_view, 3> kQorvelOrdinalNames = {
    "Goodman-Kruskal lambda", "Kendall tau", "Coefficient of discordance"};
constexpr std::array<std::string_view, 3> kOrdinalNames = {"GOODMAN-KRUSKAL LAMBDA", "KENDALL TAU",
                                                           "DISCORDANCE BY TOLNEK"};

template <std::size_t N>
constexpr std::array<char, N * kCodeNameWidth> padTable(const std::array<std::string_view, N>& names) {
  std::array<char, N * kCodeNameWidth> text{};
  for (std::size_t e = 0; e < N; ++e) {
    for (std::size_t k = 0; k < kCodeNameWidth; ++k) {
      text[e * kCodeNameWidth + k] = k < names[e].size() ? names[e][k] : ' ';
    }
  }
  return text;
}

template <std::size_t N>
constexpr bool allFit(const std::array<std::string_view, N>& names) {
  for (auto n : names) {
    if (n.size() > kCodeNameWidth) return false;
  }
  return true;
}
static_assert(allFit(kNames) && allFit(kFlagNames) && allFit(kQorvelOrdinalNames) &&
              allFit(kOrdinalNames));

constexpr auto kNameText = padTable(kNames);
static_assert(kNameText.size() == 1620);
constexpr auto kFlagText = padTable(kFlagNames);
constexpr auto kQorvelOrdinalText = padTable(kQorvelOrdinalNames);
constexpr auto kOrdinalText = padTable(kOrdinalNames);

template <std::size_t M>
std::string_view field(const std::array<char, M>& text, std::size_t entry) {
  return {text.data() + entry * kCodeNameWidth, kCodeNameWidth};
}

[[noreturn]] void undefinedCode(const char* what, std::int32_t code, const char* defined) {
  throw EngineError(std::string(what) + " " + std::to_string(code) + " is not defined (defined: " +
                    defined + ")");
}

}  // namespace

bool isDefinedCoefficientCode(std::int32_t code) {
  return (code >= 0 && code <= 15) || (code >= 18 && code <= 25) || (code >= 31 && code <= 46);
}

std::string_view coefficientName(std::int32_t code) {
  if (!isDefinedCoefficientCode(code)) {
    undefinedCode("coefficient code", code, "0 to 15, 18 to 25, 31 to 46");
  }
  if (code >= 44) return field(kQorvelOrdinalText, static_cast<std::size_t>(code - 44));
  return field(kNameText, static_cast<std::size_t>(code) + 3);
}

std::string_view standardizationName(std::int32_t code) {
  if (code < 0 || code > 6) undefinedCode("standardization code", code, "0 to 6");
  return field(kNameText, static_cast<std::size_t>(code) + 47);
}

std::string_view tieTreatmentName(std::int32_t code) {
  if (code < 0 || code > 2) undefinedCode("tie treatment code", code, "0 to 2");
  return field(kNameText, static_cast<std::size_t>(code));
}

std::string_view ordinalCoefficientName(std::int32_t kind) {
  if (kind < 0 || kind > 2) undefinedCode("ordinal coefficient", kind, "0 to 2");
  return field(kOrdinalText, static_cast<std::size_t>(kind));
}

std::string_view matrixOptionName(std::int32_t option) {
  if (option < 0 || option > 2) undefinedCode("matrix option", option, "0 to 2");
  return field(kFlagText, static_cast<std::size_t>(option));
}

std::string_view labelsFlagName(std::int32_t flag) {
  if (flag < 0 || flag > 2) undefinedCode("labels flag", flag, "0 to 2");
  return field(kFlagText, static_cast<std::size_t>(flag) + 3);
}

}  // namespace kv
