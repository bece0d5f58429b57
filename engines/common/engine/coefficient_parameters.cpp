// The coefficient parameters of an engine that reads or computes dissimilarities: the record, its
// reading and checks, and the request it makes of the coefficient dispatch.
#include "coefficient_parameters.h"

#include "channel.h"
#include "code_tables.h"
#include "parameter_checks.h"

namespace kv {

// Carries an engine's coefficient settings from the parameter file to the dispatch.
// readCoefficientParameters comes first, since it settles the code and fills the mixed-data
// record; the require functions then test the values and report a fault at the record they are
// given or the one remembered. The request copies the settings untested and leaves the
// transposition flag out.
CoefficientRequest CoefficientParameters::request(std::int32_t nrow, std::int32_t ncol) const {
  CoefficientRequest r;
  r.code = code;
  r.standardization = standardization;
  r.constant = constant;
  r.nrow = nrow;
  r.ncol = ncol;
  r.mixed = mixed;
  return r;
}

void readCoefficientParameters(Channel& parameters, CoefficientParameters& c) {
  if (c.code == kCodeSemimatrixRead) c.transpose = 0;
  if (c.code == kCodeFrontEndGeneralizedDistance) c.code = kCodeGeneralizedDistance;
  if (!hasFamily(c.code, CoefficientFamily::MixedData)) return;
  MixedDataParameters p;
  parameters.readList({&p.binaryCount, &p.multistateCount, &p.ordinalInterchangeCount,
                       &p.ordinalRankDifferenceCount, &p.doubleZeros});
  c.mixed = p;
  // Taken after the read, so the record just read is counted: with two records before it, this is
  // 3.
  c.mixedRecord = parameters.recordsDone();
}

std::string coefficientNotOffered(std::int32_t code, std::string_view by) {
  std::string text = "coefficient code " + std::to_string(code);
  // The name is looked up for defined codes only, because coefficientBareName throws for others
  // and would replace this message.
  if (isDefinedCoefficientCode(code)) text += " (" + std::string(coefficientBareName(code)) + ")";
  return text + " is not offered by " + std::string(by);
}

void requireNonOrdinalCoefficient(const Channel& parameters, std::int64_t record, std::int32_t code,
                                  std::string_view by) {
  if (!isDefinedCoefficientCode(code)) {
    parameterFault(parameters, record, "coefficient code " + std::to_string(code) + " is not defined");
  }
  if (hasFamily(code, CoefficientFamily::Ordinal)) parameterFault(parameters, record, coefficientNotOffered(code, by));
}

void requireCoefficientCounts(const Channel& parameters, std::int64_t record, const CoefficientParameters& c,
                              std::int32_t rows) {
  if (c.code == kCodeSemimatrixRead) return;
  requireParameterIn(parameters, record, "transposition flag", c.transpose, 0, 1);
  // With transposition the file's rows are the objects, so their count says nothing about the
  // variables.
  if (c.transpose == 0) requireParameterAtLeast(parameters, record, "number of variables (rows)", rows, 1);
}

void requireMixedRecord(const Channel& parameters, const CoefficientParameters& c) {
  if (c.mixed) requireMixedDataParameters(parameters, c.mixedRecord, *c.mixed);
}

void requireMixedCharactersFit(const Channel& parameters, const CoefficientParameters& c, std::int32_t variables) {
  if (!c.mixed) return;
  const MixedDataParameters& m = *c.mixed;
  // The first operand is widened, so the whole sum runs in 64 bits and large counts cannot
  // overflow. Counts 2, 1, 1 and 0 give 4: a fault with 3 variables, accepted with 4 or more.
  const std::int64_t kinded =
      std::int64_t{m.binaryCount} + m.multistateCount + m.ordinalInterchangeCount + m.ordinalRankDifferenceCount;
  if (kinded > variables) {
    parameterFault(parameters, c.mixedRecord,
                   "the " + std::to_string(kinded) + " binary, multistate and ordinal characters exceed the " +
                       std::to_string(variables) + " variables of the data");
  }
}

}  // namespace kv
