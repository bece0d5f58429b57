// The coefficient routines as the engines call them: rows from the data channel, progress and
// warnings on the console, a singular covariance matrix as the end of the run.
#include "coefficient_routines.h"

#include <cmath>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "data_files.h"
#include "engine_error.h"
#include "format.h"
#include "generalized_distance.h"
#include "reported_stop.h"
#include "transform_variable.h"

namespace kv {
namespace {

// Only a count of exactly 1 takes the singular: 1 gives "1 PAIR OF OBJECTS", 2 gives "2 PAIRS OF
// OBJECTS".
std::string objectCount(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " PAIR OF OBJECTS" : " PAIRS OF OBJECTS");
}

// Meant for NaN and the infinities alone: a finite value would come out as one of the infinity
// texts. NaN has to be tested first, because NaN > 0 is false and would give "-Infinity".
std::string ieeeText(float v) {
  if (std::isnan(v)) return "NaN";
  return v > 0.0f ? "Infinity" : "-Infinity";
}

// The distances that divide by nothing that can be zero: an infinite value of theirs is a
// distance too large for single precision, whatever the units (the data are scaled first).
bool withoutDivision(std::int32_t code) {
  return code == 31 || code == 32 || code == 35 || code == 38 || code == 40;
}

}  // namespace

std::string undefinedPairsWarning(std::int32_t code, const UndefinedPairs& undefined) {
  if (undefined.count == 0) return {};
  // The catalogue is asked for a name only when it defines the code; code 99, if undefined there,
  // would read "COEFFICIENT 99".
  std::string name = isDefinedCoefficientCode(code) ? std::string(coefficientBareName(code))
                                                    : "COEFFICIENT " + std::to_string(code);
  // The value of the first pair alone picks the wording for the whole count. An infinity under a
  // code outside the list above is still put down to a division by zero.
  const std::string_view why = std::isinf(undefined.firstValue) && withoutDivision(code)
                                   ? " UNDEFINED (BEYOND SINGLE PRECISION) FOR "
                                   : " UNDEFINED (DIVISION BY ZERO) FOR ";
  return " WARNING: " + name + std::string(why) + objectCount(undefined.count) +
         ", FIRST " + std::to_string(undefined.first) + " AND " + std::to_string(undefined.second) +
         ": " + ieeeText(undefined.firstValue);
}

void warnUndefinedPairs(RecordSink& console, std::int32_t code, const UndefinedPairs& undefined) {
  // The text is empty when there are no pairs, and writing it would leave a blank record on the
  // console.
  if (undefined.count == 0) return;
  console.writeRecord(undefinedPairsWarning(code, undefined));
}

void TransformVariable(Channel& channel, std::span<float> x, std::int32_t opt, float c, std::int64_t rowNumber) {
  const DataRowPlace place = readDataRow(channel, x, rowNumber);
  // With code 0 the row stays as read; readDataRow has already refused any value that is not
  // finite.
  if (opt == 0) return;
  // The transformation overwrites x, so the values as they stand in the file are kept for the
  // message that quotes them.
  const std::vector<float> raw(x.begin(), x.end());
  TransformVariable(x, opt, c);
  requireFiniteTransform(raw, x, place, opt);
}

void writeMixedDataTreatment(RecordSink& console, const MixedCharacterKinds& kinds, std::int32_t nrow) {
  // 2 includes double zeros; every other value excludes them (1 is shown blank).
  std::string_view doubleZeros = "excluded  ";
  if (kinds.doubleZeros == 1) doubleZeros = "          ";
  if (kinds.doubleZeros == 2) doubleZeros = "included  ";
  // What the four counts leave over: 10 rows with 2 binary, 3 multistate, 1 and 0 ordinal
  // characters give 4. Nothing here stops a negative result, so the counts must have been checked
  // before.
  const std::int32_t interval = nrow - kinds.binary - kinds.multistate - kinds.ordinalInterchange -
                                kinds.ordinalRankDifference;
  // The items are matched to the I7 and A fields by position, so a line moved in the layout needs
  // the same move in the list.
  writeFormatted(console,
                 "(/5X,'Treatment of mixed data:'//"
                 "6X,'No. of binary characters =         ',I7/"
                 "6X,'No. of multistate characters =     ',I7/"
                 "6X,'No. of ordinal characters '/"
                 "6X,'  to be treated by interchange measure'/"
                 "6X,'  (Formula 2ab) =                  ',I7/"
                 "6X,'No. of ordinal characters '/"
                 "6X,'  used in relative rank diff.'/"
                 "6X,'  (Formula 3) =                    ',I7/"
                 "6X,'No. of interval characters =       ',I7/"
                 "6X,'Double zeros ',A/)",
                 {kinds.binary, kinds.multistate, kinds.ordinalInterchange, kinds.ordinalRankDifference,
                  interval, doubleZeros});
}

void ComputeMixedDataResemblance(RecordSink& console, std::span<float> d, Channel& data,
                                 std::int32_t code, const MixedDataParameters& parameters,
                                 std::int32_t nrow, std::int32_t ncol) {
  const MixedCharacterKinds kinds{.binary = parameters.binaryCount,
                                  .multistate = parameters.multistateCount,
                                  .ordinalInterchange = parameters.ordinalInterchangeCount,
                                  .ordinalRankDifference = parameters.ordinalRankDifferenceCount,
                                  .doubleZeros = parameters.doubleZeros};
  // Built before the treatment block is written, so that counts it refuses are never shown as a
  // valid treatment.
  MixedDataAccumulator accumulator(code, kinds, nrow, ncol, d);  // checks the counts first
  writeMixedDataTreatment(console, kinds, nrow);
  std::vector<float> row(static_cast<std::size_t>(ncol));
  // The accumulator is told how many characters there are of each kind, not the kind of each row,
  // so the rows must reach it in file order. One buffer serves all rows; the whole matrix is never
  // held.
  for (std::int32_t t = 0; t < nrow; ++t) {
    data.readReals(row);
    accumulator.addCharacter(row);
  }
  accumulator.finish();
}

void generalizedDistance(RecordSink& console, std::span<const float> a, std::int32_t nrow,
                         std::int32_t ncol, const std::function<void(std::span<const float>)>& emitRow) {
  // The call without a console is the kernel's overload, which reports singularity as a status;
  // this wrapper turns that status into the end of the run.
  if (generalizedDistance(a, nrow, ncol, emitRow) == GeneralizedDistanceStatus::Computed) return;
  stopWithBlock(console, [](RecordSink& out) { writeFormatted(out, "151(//' SINGULAR MATRIX. ANALYSIS TERMINATED')", {}); });
}

void ComputeGeneralizedDistance(RecordSink& console, Channel& data, Channel& scratch,
                                std::int32_t nrow, std::int32_t ncol) {
  // The whole matrix is read and checked for finite values before the first record goes to
  // scratch.
  const DataMatrix x = readDataMatrix(data, nrow, ncol);
  // Kept outside the callback so that its storage is reused from row to row.
  std::vector<FormatItem> items;
  generalizedDistance(console, x.values, nrow, ncol, [&](std::span<const float> row) {
    items.assign(row.begin(), row.end());
    // Each emitted row becomes one record: 3 objects give records of 1, 2 and 3 values, together
    // the 3*4/2 = 6 of the packed semimatrix.
    scratch.writeRecord(listDirectedRecord(items));
  });
  // Reached only when the distances were computed, since a singular matrix ends the run in the
  // call above. Without it the caller's read would start after the last record.
  scratch.rewind();
}

void ComputeOrdinalCoefficients(RecordSink& console, std::span<const float> a, std::int32_t nrow,
                                std::int32_t ncol, OrdinalKind kind, std::span<float> d) {
  writeListDirected(console, {std::string_view("computing coefficients underway")});
  writeListDirected(console, {});
  ComputeOrdinalCoefficients(a, nrow, ncol, kind, d);
  // QORVEL's codes for the kinds name the coefficient in the warning.
  warnUndefinedPairs(console, static_cast<std::int32_t>(kind) + 44, findUndefinedPairs(d, ncol));
}

}  // namespace kv
