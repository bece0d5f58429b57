// The coefficient codes engines and front-ends exchange through the parameter files.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// Engine codes. 0 reads a semimatrix instead of computing one; 1 to 20 are presence-absence
// coefficients, 21 to 40 coefficients for quantitative data (16, 17 and 26 to 30 have no
// coefficient and are never written by a front-end).
inline constexpr std::int32_t kCodeSemimatrixRead = 0;
inline constexpr std::int32_t kCodeFirstBinary = 1;
inline constexpr std::int32_t kCodeLastBinary = 20;
inline constexpr std::int32_t kCodeFirstQuantitative = 21;
inline constexpr std::int32_t kCodeLastQuantitative = 40;
inline constexpr std::int32_t kCodeEuclideanDistance = 35;
inline constexpr std::int32_t kCodeGower = 41;
inline constexpr std::int32_t kCodeMixedDistance = 42;
inline constexpr std::int32_t kCodeGeneralizedDistance = 43;
// The ordinal coefficients as QORVEL numbers them (SULVI and RAUNEK use 0 to 2 in this order).
inline constexpr std::int32_t kCodeGoodmanKruskalLambda = 44;
inline constexpr std::int32_t kCodeKendallTau = 45;
inline constexpr std::int32_t kCodeDiscordance = 46;

// Front-end codes. The front-ends write 50 for the generalized distance, which the engines turn
// into 43 right after reading it. Their ordinal menu codes 60 to 62 never reach an engine: the
// front-end writes them as 44 to 46 for QORVEL and as 0 to 2 for SULVI and RAUNEK.
inline constexpr std::int32_t kCodeFrontEndGeneralizedDistance = 50;
inline constexpr std::int32_t kCodeFrontEndGoodmanKruskalLambda = 60;
inline constexpr std::int32_t kCodeFrontEndKendallTau = 61;
inline constexpr std::int32_t kCodeFrontEndDiscordance = 62;

// The code a front-end writes for the engine named (its program name) in place of its menu code.
// QORVEL takes the ordinal coefficients as 44 to 46; SULVI and RAUNEK take the menu code less 60,
// the ordinal kind 0 to 2. Every other code is written as it is: the engines themselves take 50
// as 43 right after reading it.
constexpr std::int32_t engineCoefficientCode(std::int32_t frontEndCode, std::string_view engine) {
  if (engine == "QORVEL" && frontEndCode >= kCodeFrontEndGoodmanKruskalLambda) {
    return frontEndCode - kCodeFrontEndGoodmanKruskalLambda + kCodeGoodmanKruskalLambda;
  }
  if (engine == "SULVI" || engine == "RAUNEK") return frontEndCode - kCodeFrontEndGoodmanKruskalLambda;
  return frontEndCode;
}

// The coefficient of a freshly started front-end, and the one it returns to when a semimatrix
// is closed or raw data replace it.
inline constexpr std::int32_t kFrontEndDefaultCoefficient = kCodeEuclideanDistance;

}  // namespace kv
