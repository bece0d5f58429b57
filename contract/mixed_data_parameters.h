// The mixed-data parameters: the extra parameter record of the coefficient codes 41 and 42.
#pragma once

#include <cstdint>

namespace kv {

// The five integers in record order, as the front-ends write them and the engines read them.
struct MixedDataParameters {
  std::int32_t binaryCount = 0;                 // NBIN
  std::int32_t multistateCount = 0;             // NMULTI
  std::int32_t ordinalInterchangeCount = 0;     // NORDA: ordinal characters, interchange measure
  std::int32_t ordinalRankDifferenceCount = 0;  // NORDB: ordinal characters, relative rank difference
  std::int32_t doubleZeros = 0;                 // DZ: 0 double zeros excluded, 2 included
};

}  // namespace kv
