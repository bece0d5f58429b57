// Checks of the values read from a parameter file, made before the report starts.
#include "parameter_checks.h"

#include "channel.h"
#include "mixed_data_parameters.h"
#include "engine_error.h"

namespace kv {

// Stops a run on a parameter value outside its defined range, naming the parameter file, the
// record and the value. The range checks return silently when the value fits and otherwise build
// their text and end here, where the exception is thrown. The mixed-data check chains them over
// the fields of one record, so the first bad field ends the run and later ones go unreported.
void parameterFault(const Channel& parameters, std::int64_t record, std::string_view what) {
  throw EngineError(parameters.name() + ", record " + std::to_string(record) + ": " + std::string(what));
}

void requireParameterIn(const Channel& parameters, std::int64_t record, std::string_view parameter,
                        std::int64_t value, std::int64_t low, std::int64_t high) {
  if (value >= low && value <= high) return;
  // The wording follows the width of the range: 0 and 1 reads "0 and 1", while 0 and 2 reads "0 to
  // 2".
  const std::string defined = std::to_string(low) + (high == low + 1 ? " and " : " to ") + std::to_string(high);
  parameterFault(parameters, record,
                 std::string(parameter) + " " + std::to_string(value) + " is not defined (defined: " + defined + ")");
}

void requireParameterAtLeast(const Channel& parameters, std::int64_t record, std::string_view parameter,
                             std::int64_t value, std::int64_t least) {
  if (value >= least) return;
  parameterFault(parameters, record,
                 std::string(parameter) + " " + std::to_string(value) + " must be at least " + std::to_string(least));
}

void requireMixedDataParameters(const Channel& parameters, std::int64_t record, const MixedDataParameters& m) {
  // These calls share one record number, so the parameter's name is what tells the user which
  // value is wrong.
  requireParameterAtLeast(parameters, record, "number of binary characters", m.binaryCount, 0);
  requireParameterAtLeast(parameters, record, "number of multistate characters", m.multistateCount, 0);
  requireParameterAtLeast(parameters, record, "number of ordinal characters (interchange measure)",
                          m.ordinalInterchangeCount, 0);
  requireParameterAtLeast(parameters, record, "number of ordinal characters (relative rank difference)",
                          m.ordinalRankDifferenceCount, 0);
  requireParameterIn(parameters, record, "double-zero flag", m.doubleZeros, 0, 2);
}

}  // namespace kv
