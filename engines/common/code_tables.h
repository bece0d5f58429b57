// The engines' fixed name tables (coefficients, standardizations, tie treatments, flags) and the
// coefficient-code adjustments made right after a parameter file's numeric records are read.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// Every name is a field of exactly this many characters, blank-padded, as the reports print it.
inline constexpr std::size_t kCodeNameWidth = 30;

// Coefficient codes with a meaning. 50 is the front-ends' spelling of 43 (see adjustCoefficientCode).
inline constexpr std::int32_t kCoefficientMatrixRead = 0;
inline constexpr std::int32_t kCoefficientGower = 41;
inline constexpr std::int32_t kCoefficientMixedData = 42;
inline constexpr std::int32_t kCoefficientGeneralizedDistance = 43;
inline constexpr std::int32_t kCoefficientGeneralizedDistanceAlias = 50;

// True for the codes that name a coefficient: 0 to 15, 18 to 25 and 31 to 46. The codes 16, 17,
// 26 to 30 and everything above 46 have no coefficient.
bool isDefinedCoefficientCode(std::int32_t code);

// The 30-character name of a coefficient code as the reports print it. Codes 44 to 46 (the ordinal
// coefficients only QORVEL offers) get QORVEL's own wording. Throws EngineError for a code without
// a coefficient, instead of reading past the table or printing blanks.
std::string_view coefficientName(std::int32_t code);

// The 30-character name of a standardization code 0 to 6; throws EngineError for any other code.
// (TransformVariable itself treats an unknown code as 1; the name lookup refuses it so that a
// report never shows a neighbouring table's text.)
std::string_view standardizationName(std::int32_t code);

// The 30-character name of a tie treatment code 0 to 2; throws EngineError otherwise.
std::string_view tieTreatmentName(std::int32_t code);

// The names SULVI and RAUNEK print for their own ordinal coefficient numbers 0 to 2.
std::string_view ordinalCoefficientName(std::int32_t kind);

// "NOT SAVED" / "SAVED" / "SAVED" for a matrix-saving option 0, 1, 2; "NOT USED" / "USED" / "USED"
// for a labels flag 0, 1, 2. Both throw EngineError outside 0 to 2.
std::string_view matrixOptionName(std::int32_t option);
std::string_view labelsFlagName(std::int32_t flag);

// The five integers that follow the numeric records when the coefficient code is 41 or 42.
struct MixedDataParameters {
  std::int32_t binaryCount = 0;        // NBIN
  std::int32_t multistateCount = 0;    // NMULTI
  std::int32_t ordinalInterchange = 0; // NORDA
  std::int32_t ordinalRankDiff = 0;    // NORDB
  std::int32_t doubleZeros = 0;        // DZ: 0 excluded, 2 included
};

// What reading a coefficient code changes: code 0 switches transposition off (a semimatrix is never
// transposed), code 50 becomes 43, and codes 41 and 42 are followed by the mixed-data record.
struct CoefficientCodeAdjustment {
  std::int32_t code;
  std::int32_t transposition;
  bool mixedDataRecordFollows;
};
CoefficientCodeAdjustment adjustCoefficientCode(std::int32_t code, std::int32_t transposition);

}  // namespace kv
