// Records that the parameter files of several front-ends share.
#include "parameter_records.h"

#include "parameter_fields.h"
#include "selection_menus.h"

namespace kv::frontend {

// Builds text for parameter files: one fixed-width record of the mixed-data counts, and a list of
// names in the order given.
std::string mixedDataRecord(std::int32_t coefficientCode, const MixedDataParameters& m) {
  // An empty string rather than a blank line, so that appending it adds no record.
  if (!isMixedDataCode(coefficientCode)) return {};
  return ParameterRecord()
      .i(m.binaryCount, 5)
      .i(m.multistateCount, 5)
      .i(m.ordinalInterchangeCount, 5)
      .i(m.ordinalRankDifferenceCount, 5)
      .i(m.doubleZeros, 3)
      .line();
}

std::string nameLines(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += textLine(n);
  return text;
}

}  // namespace kv::frontend
