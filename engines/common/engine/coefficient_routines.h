// The coefficient routines as the engines call them: rows from the data channel, progress and
// warnings on the console, a singular covariance matrix as the end of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "coefficient_catalogue.h"
#include "mixed_data_parameters.h"
#include "mixed_data_resemblance.h"
#include "ordinal_coefficients.h"
#include "record_sink.h"
#include "resemblance.h"

namespace kv {

class Channel;

// The console warning for undefined pairs (empty when there are none), naming the coefficient,
// the number of pairs, the first pair and its value, e.g.
// " WARNING: JACCARD UNDEFINED (DIVISION BY ZERO) FOR 2 PAIRS OF OBJECTS, FIRST 3 AND 7: NaN";
// an infinite distance of a coefficient without a division (city block, Euclidean and the like)
// says BEYOND SINGLE PRECISION instead.
std::string undefinedPairsWarning(std::int32_t code, const UndefinedPairs& undefined);
void warnUndefinedPairs(RecordSink& console, std::int32_t code, const UndefinedPairs& undefined);

// Reads data row `rowNumber` (from 1) of x.size() values from `channel` (readDataRow: one
// free-format read, starting at the next record, every value finite) and transforms it
// (TransformVariable); a value the transformation leaves without a finite result stops the run,
// named with its place (requireFiniteTransform).
void TransformVariable(Channel& channel, std::span<float> x, std::int32_t opt, float c, std::int64_t rowNumber);

// The window block that introduces the mixed-data computation: the number of characters of each
// kind (the interval ones are the nrow left over) and whether double zeros count.
void writeMixedDataTreatment(RecordSink& console, const MixedCharacterKinds& kinds, std::int32_t nrow);

// Codes 41 and 42: checks the counts, shows the treatment block on the window, then reads the
// nrow characters from `data` (standing at the first data row), one free-format read per row,
// untransformed, and leaves the dissimilarities in d (ncol(ncol+1)/2 values).
void ComputeMixedDataResemblance(RecordSink& console, std::span<float> d, Channel& data,
                                 std::int32_t code, const MixedDataParameters& parameters,
                                 std::int32_t nrow, std::int32_t ncol);

// The generalized distance on data in memory (see the kernel). A singular covariance matrix
// writes two empty lines and " SINGULAR MATRIX. ANALYSIS TERMINATED" to `console` (the report
// and the window once the report has started) and ends the run there (stopWithBlock): no success
// marker.
void generalizedDistance(RecordSink& console, std::span<const float> a, std::int32_t nrow,
                         std::int32_t ncol, const std::function<void(std::span<const float>)>& emitRow);

// Code 43: reads the nrow data rows from `data` (standing at the first data row, one free-format
// read per row, untransformed), computes the distances and writes them to `scratch` (gendis.tmp,
// opened by the caller), one free-format record per object j holding d(j,1..j), then rewinds
// `scratch`. Read in sequence, the records give the packed semimatrix: the caller reads its
// ncol(ncol+1)/2 values back in one free-format read and closes the scratch file with deletion.
// A singular covariance matrix stops the run as above.
void ComputeGeneralizedDistance(RecordSink& console, Channel& data, Channel& scratch,
                                std::int32_t nrow, std::int32_t ncol);

// Codes 44 to 46: writes " computing coefficients underway" and an empty line to the console,
// computes (see the kernel), then one warning naming the pairs whose denominator is zero.
void ComputeOrdinalCoefficients(RecordSink& console, std::span<const float> a, std::int32_t nrow,
                                std::int32_t ncol, OrdinalKind kind, std::span<float> d);

}  // namespace kv
