// The engines' fixed name tables: coefficients, standardizations, tie treatments and flags.
#include "code_tables.h"

#include <array>
#include <span>
#include <string>

#include "engine_error.h"
#include "starting_partition_codes.h"

namespace kv {
namespace {

// Tie treatments 0 to 2 and standardizations 0 to 6; the coefficient names come from the
// catalogue.
constexpr std::array<std::string_view, 3> kTieNames = {"ARBITRARY", "SINGLE LINK RESOLUTION",
                                                       "SUBOPTIMAL FUSION"};
constexpr std::array<std::string_view, 7> kStandardizationNames = {
    "NOT USED", "BY STANDARD DEVIATION", "BY RANGE", "LOGARITHM", "CLYMO", "POWER",
    "ARC SIN-SQ. ROOT"};

// Two further tables: the matrix-saving option and the labels flag, 0 to 2 each.
constexpr std::array<std::string_view, 6> kFlagNames = {"NOT SAVED", "SAVED", "SAVED",
                                                        "NOT USED",  "USED",  "USED"};

// The starting partitions of the relocation engines (PUTHAL, FOSKAM), by their codes.
constexpr std::array<std::string_view, kStartLast + 1> kStartNames = {"FROM AN INPUT PARTITION", "RANDOM", "FROM INPUT SEEDS",
                                                         "FROM RANDOM SEEDS", "FARTHEST POINTS AS SEEDS"};

// Ordinal coefficients: SULVI's and RAUNEK's wording for their kinds 0 to 2.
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
static_assert(allFit(kTieNames) && allFit(kStandardizationNames) && allFit(kFlagNames) &&
              allFit(kOrdinalNames) && allFit(kStartNames));

// The catalogue's names by code, 0 to 46, in fields of 30 (the catalogue keeps them that short);
// codes without a coefficient stay blank and are never shown.
constexpr std::size_t kCodes = 47;
constexpr std::array<char, kCodes * kCodeNameWidth> coefficientText() {
  std::array<char, kCodes * kCodeNameWidth> text{};
  for (char& c : text) c = ' ';
  for (const Coefficient& c : coefficients()) {
    for (std::size_t k = 0; k < c.name.size(); ++k) {
      text[static_cast<std::size_t>(c.code) * kCodeNameWidth + k] = c.name[k];
    }
  }
  return text;
}

constexpr auto kTieText = padTable(kTieNames);
constexpr auto kStandardizationText = padTable(kStandardizationNames);
constexpr auto kCoefficientText = coefficientText();
constexpr auto kFlagText = padTable(kFlagNames);
constexpr auto kOrdinalText = padTable(kOrdinalNames);
constexpr auto kStartText = padTable(kStartNames);

template <std::size_t M>
std::string_view field(const std::array<char, M>& text, std::size_t entry) {
  return {text.data() + entry * kCodeNameWidth, kCodeNameWidth};
}

[[noreturn]] void undefinedCode(const char* what, std::int32_t code, std::string_view defined) {
  throw EngineError(std::string(what) + " " + std::to_string(code) + " is not defined (defined: " +
                    std::string(defined) + ")");
}

// The catalogue's codes as runs of consecutive codes, "0 to 15, 18 to 25, 31 to 46"; a run of two
// reads "A and B", a single code stands alone.
std::string definedCoefficientCodes() {
  const std::span<const Coefficient> all = coefficients();
  std::string text;
  for (std::size_t first = 0; first < all.size();) {
    std::size_t last = first;
    while (last + 1 < all.size() && all[last + 1].code == all[last].code + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(all[first].code);
    if (last > first) text += (last == first + 1 ? " and " : " to ") + std::to_string(all[last].code);
    first = last + 1;
  }
  return text;
}

void requireDefinedCoefficient(std::int32_t code) {
  if (!isDefinedCoefficientCode(code)) undefinedCode("coefficient code", code, definedCoefficientCodes());
}

void requireStartingPartition(std::int32_t start) {
  if (start < kStartFromPartition || start > kStartLast) undefinedCode("starting partition", start, "0 to 4");
}

}  // namespace

std::string_view coefficientName(std::int32_t code) {
  requireDefinedCoefficient(code);
  return field(kCoefficientText, static_cast<std::size_t>(code));
}

std::string_view coefficientBareName(std::int32_t code) {
  requireDefinedCoefficient(code);
  return findCoefficient(code)->name;
}

std::string_view standardizationName(std::int32_t code) {
  if (code < 0 || code > 6) undefinedCode("standardization code", code, "0 to 6");
  return field(kStandardizationText, static_cast<std::size_t>(code));
}

std::string_view tieTreatmentName(std::int32_t code) {
  if (code < 0 || code > 2) undefinedCode("tie treatment code", code, "0 to 2");
  return field(kTieText, static_cast<std::size_t>(code));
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

std::string_view startingPartitionName(std::int32_t start) {
  requireStartingPartition(start);
  return field(kStartText, static_cast<std::size_t>(start));
}

std::string_view startingPartitionBareName(std::int32_t start) {
  requireStartingPartition(start);
  return kStartNames[static_cast<std::size_t>(start)];
}

}  // namespace kv
