// The coefficient parameters of an engine that reads or computes dissimilarities: the record, its
// reading and checks, and the request it makes of the coefficient dispatch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "coefficient_catalogue.h"
#include "coefficient_dispatch.h"
#include "mixed_data_parameters.h"

namespace kv {

class Channel;

// What every coefficient-computing engine reads besides its own parameters. Each engine reads the
// values in its own record layout (readList into these fields), then calls readCoefficientParameters.
struct CoefficientParameters {
  std::int32_t code = 0;             // after readCoefficientParameters: 50 is already 43
  std::int32_t standardization = 0;  // codes 1 to 40: TransformVariable's code
  float constant = 0.0f;             // its constant C
  std::int32_t transpose = 0;        // 1: the rows of the data file are the objects
  std::optional<MixedDataParameters> mixed;  // codes 41 and 42
  std::int64_t mixedRecord = 0;              // where the mixed-data record stands (from 1)

  // The dispatch's request for the nrow variables (rows) and ncol objects (columns) the run
  // works with, after any transposition. The ordinal coefficients are not offered.
  CoefficientRequest request(std::int32_t nrow, std::int32_t ncol) const;
};

// Finishes the reading, right after the record that holds the code:
//  - code 0 (a semimatrix is read) switches the transposition flag off: a semimatrix is never
//    transposed;
//  - code 50, the front-ends' number for the generalized distance, becomes 43;
//  - codes 41 and 42 are followed by one free-format record of five integers, read here into
//    `mixed`, its place noted in `mixedRecord`.
void readCoefficientParameters(Channel& parameters, CoefficientParameters& c);

// "coefficient code 45 (Kendall tau) is not offered by <by>"; a code without a coefficient is
// named without a name.
std::string coefficientNotOffered(std::int32_t code, std::string_view by);

// Stops (parameterFault at `record`) for a code without a coefficient ("coefficient code 47 is
// not defined") and for the ordinal coefficients, which only non-metric scaling offers
// (coefficientNotOffered by `by`).
void requireNonOrdinalCoefficient(const Channel& parameters, std::int64_t record, std::int32_t code,
                                  std::string_view by);

// Stops (parameterFault at `record`) for a transposition flag outside 0 and 1 or, without a
// transposition, fewer than one variable (`rows`, as the parameter file gives them); a semimatrix
// read has neither.
void requireCoefficientCounts(const Channel& parameters, std::int64_t record, const CoefficientParameters& c,
                              std::int32_t rows);

// The mixed-data record (codes 41 and 42; nothing otherwise): the counts of each kind of character
// at least 0, the double-zero flag 0 to 2.
void requireMixedRecord(const Channel& parameters, const CoefficientParameters& c);

// The binary, multistate and ordinal characters of the mixed-data record (codes 41 and 42; nothing
// otherwise) must not outnumber the `variables` of the data; otherwise a parameter fault at the
// mixed-data record, e.g. "WENDULOT.KV$, record 3: the 4 binary, multistate and ordinal characters
// exceed the 3 variables of the data".
void requireMixedCharactersFit(const Channel& parameters, const CoefficientParameters& c, std::int32_t variables);

}  // namespace kv
