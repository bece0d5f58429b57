// The engines' fixed name tables: coefficients, standardizations, tie treatments and flags.
#pragma once

#include <cstdint>
#include <string_view>

#include "coefficient_catalogue.h"

namespace kv {

// Every name is a field of exactly this many characters, blank-padded, as the reports print it.
inline constexpr std::size_t kCodeNameWidth = 30;

// The 30-character name of a coefficient code as the reports print it (the catalogue's name,
// padded; codes 44 to 46, the ordinal coefficients only QORVEL offers, have QORVEL's own wording).
// Throws EngineError for a code without a coefficient (isDefinedCoefficientCode), naming the
// defined codes as the catalogue holds them ("defined: 0 to 15, 18 to 25, 31 to 46").
std::string_view coefficientName(std::int32_t code);
// The same name without the padding, for messages; throws as coefficientName.
std::string_view coefficientBareName(std::int32_t code);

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

// The 30-character names of the relocation engines' starting partitions 0 to 4 ("FROM AN INPUT
// PARTITION", "RANDOM", "FROM INPUT SEEDS", "FROM RANDOM SEEDS", "FARTHEST POINTS AS SEEDS");
// throws EngineError otherwise. The bare name is the same without the padding, for messages.
std::string_view startingPartitionName(std::int32_t start);
std::string_view startingPartitionBareName(std::int32_t start);

}  // namespace kv
