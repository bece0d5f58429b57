// The coefficient-code adjustments every coefficient-computing engine makes right after reading it.
#include "coefficient_code.h"

#include "channel.h"

namespace kv {

// Rewrites the caller's code and flag in place and tests the rewritten code, so that a code
// outside the mixed-data family leaves the parameter channel where it stood.
std::optional<MixedDataParameters> adjustCoefficientCode(Channel& parameters, std::int32_t& code,
                                                         std::int32_t& transposeFlag) {
  if (code == kCodeSemimatrixRead) transposeFlag = 0;
  if (code == kCodeFrontEndGeneralizedDistance) code = kCodeGeneralizedDistance;
  if (!hasFamily(code, CoefficientFamily::MixedData)) return std::nullopt;
  MixedDataParameters p;
  // The order of the list is the order of the values in the record.
  parameters.readList({&p.binaryCount, &p.multistateCount, &p.ordinalInterchangeCount,
                       &p.ordinalRankDifferenceCount, &p.doubleZeros});
  return p;
}

}  // namespace kv
