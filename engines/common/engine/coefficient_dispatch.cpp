// The coefficient dispatch: the packed semimatrix of dissimilarities, read or computed by code.
#include "coefficient_dispatch.h"

#include <algorithm>
#include <string>

#include "byte_counts.h"
#include "channel.h"
#include "code_tables.h"
#include "coefficient_parameters.h"
#include "data_files.h"
#include "engine_error.h"
#include "engine_frame.h"
#include "format.h"
#include "packed_triangle.h"

namespace kv {
namespace {

std::string codeText(std::int32_t code) { return "coefficient code " + std::to_string(code); }

// Every check that needs no file: the run stops here, before anything is read or written.
void checkRequest(const CoefficientRequest& r) {
  coefficientName(r.code);  // throws for a code without a coefficient
  const CoefficientFamily family = findCoefficient(r.code)->family;
  if (family == CoefficientFamily::Ordinal && !r.offersOrdinal) {
    throw EngineError(coefficientNotOffered(r.code, "this program"));
  }
  if (r.ncol < 1) {
    throw EngineError("number of objects " + std::to_string(r.ncol) + " must be at least 1");
  }
  if (family != CoefficientFamily::SemimatrixRead && r.nrow < 1) {
    throw EngineError("number of variables " + std::to_string(r.nrow) + " must be at least 1");
  }
  if (isResemblanceCode(r.code)) standardizationName(r.standardization);  // throws outside 0..6
  if (family == CoefficientFamily::MixedData && !r.mixed) {
    throw EngineError(codeText(r.code) + " needs the mixed-data parameter record");
  }
}

template <class Array>
Array semimatrixLengthOf(std::int32_t ncol) {
  return Array(static_cast<std::size_t>(packedLength(ncol)));
}

template <class Array>
Array computed(EngineFrame& frame, Channel& data, const CoefficientRequest& r) {
  const auto nrow = static_cast<std::size_t>(r.nrow);
  const auto ncol = static_cast<std::size_t>(r.ncol);
  checkCountFitsFile(data, static_cast<std::int64_t>(nrow * ncol), "data values");
  std::vector<float> rows(nrow * ncol);
  for (std::size_t t = 0; t < nrow; ++t) {
    TransformVariable(data, std::span<float>(rows).subspan(t * ncol, ncol), r.standardization, r.constant,
                      static_cast<std::int64_t>(t) + 1);
  }
  Array d = semimatrixLengthOf<Array>(r.ncol);
  UndefinedPairs undefined;
  if (findCoefficient(r.code)->needsScratchFile) {
    ScratchFilePairSums scratch(frame.open(kPairSumChannel, kPairSumFile));
    undefined = ComputeResemblanceMatrix(rows, r.nrow, r.ncol, r.code, d, &scratch);
    frame.close(kPairSumChannel, CloseMode::Delete);
  } else {
    undefined = ComputeResemblanceMatrix(rows, r.nrow, r.ncol, r.code, d);
  }
  warnUndefinedPairs(frame.console(), r.code, undefined);
  return d;
}

}  // namespace

template <class Array>
Array obtainDissimilarities(EngineFrame& frame, Channel& data, const CoefficientRequest& request) {
  checkRequest(request);
  Array d;
  switch (findCoefficient(request.code)->family) {
    case CoefficientFamily::SemimatrixRead:
      d = readSemimatrix<Array>(data, request.ncol);
      warnRowEnds(frame.dataWarnings(), data);
      return d;  // the file stays open
    case CoefficientFamily::Binary:
    case CoefficientFamily::Quantitative:
      d = computed<Array>(frame, data, request);
      break;
    case CoefficientFamily::MixedData:
      d = mixedDataDissimilarities<Array>(frame, data, request);
      break;
    case CoefficientFamily::GeneralizedDistance:
      d = generalizedDistances<Array>(frame, data, request);
      break;
    case CoefficientFamily::Ordinal:
      d = ordinalDissimilarities<Array>(frame, data, request);
      warnRowEnds(frame.dataWarnings(), data);
      return d;  // the file stays open
  }
  warnRowEnds(frame.dataWarnings(), data);
  closeDataFile(data);
  return d;
}

std::uint64_t coefficientWorkBytes(std::int32_t code, bool transpose, std::int32_t nrow, std::int32_t n) {
  const auto objects = static_cast<std::uint64_t>(n);
  const auto rows = static_cast<std::uint64_t>(nrow);
  const std::uint64_t packed = arrayBytes(static_cast<std::uint64_t>(packedLength(n)), sizeof(float));
  const std::uint64_t values = arrayBytes(rows, objects);
  std::uint64_t bytes = 0;
  switch (findCoefficient(code)->family) {
    case CoefficientFamily::SemimatrixRead:
      break;
    case CoefficientFamily::Binary:
    case CoefficientFamily::Quantitative:
      bytes = arrayBytes(values, sizeof(float));
      if (findCoefficient(code)->needsScratchFile) bytes = addBytes(bytes, arrayBytes(packed, 2));
      break;
    case CoefficientFamily::MixedData:
      bytes = addBytes(arrayBytes(objects, 2 * sizeof(std::int32_t)), code == kCodeGower ? packed : 0);
      break;
    case CoefficientFamily::GeneralizedDistance:
      // The data, a copy of it with its variables rescaled (data beyond the covariances' range),
      // the objects and their images in double, one variable's values, and the covariance matrix
      // with its inverse.
      bytes = addBytes(addBytes(arrayBytes(values, 2 * sizeof(float) + 2 * sizeof(double)),
                                arrayBytes(objects, sizeof(float))),
                       arrayBytes(arrayBytes(rows, rows), 2 * sizeof(float)));
      break;
    case CoefficientFamily::Ordinal:
      bytes = arrayBytes(values, sizeof(float));
      break;
  }
  if (transpose) bytes = std::max(bytes, arrayBytes(values, 2 * sizeof(float)));
  return bytes;
}

template <class Array>
Array mixedDataDissimilarities(EngineFrame& frame, Channel& data, const CoefficientRequest& request) {
  // The rows are read one at a time; the check keeps a count the file cannot fill from sizing d.
  checkCountFitsFile(data, std::int64_t{request.nrow} * request.ncol, "data values");
  Array d = semimatrixLengthOf<Array>(request.ncol);
  ComputeMixedDataResemblance(frame.console(), d, data, request.code, *request.mixed, request.nrow,
                              request.ncol);
  warnUndefinedPairs(frame.console(), request.code, findUndefinedPairs(d, request.ncol));
  return d;
}

template <class Array>
Array generalizedDistances(EngineFrame& frame, Channel& data, const CoefficientRequest& request) {
  Channel& scratch = frame.open(kGeneralizedDistanceChannel, kGeneralizedDistanceFile);
  // A singular covariance matrix stops the run: once the report has begun, it says so as well.
  ComputeGeneralizedDistance(frame.reportStarted() ? frame.both() : frame.console(), data, scratch, request.nrow,
                             request.ncol);
  Array d = semimatrixLengthOf<Array>(request.ncol);
  scratch.readReals(d);
  frame.close(kGeneralizedDistanceChannel, CloseMode::Delete);
  return d;
}

template <class Array>
Array ordinalDissimilarities(EngineFrame& frame, Channel& data, const CoefficientRequest& request) {
  const DataMatrix a = readDataMatrix(data, request.nrow, request.ncol);
  Array d = semimatrixLengthOf<Array>(request.ncol);
  ComputeOrdinalCoefficients(frame.console(), a.values, request.nrow, request.ncol,
                             static_cast<OrdinalKind>(request.code - 44), d);
  return d;
}

template std::vector<float> obtainDissimilarities(EngineFrame&, Channel&, const CoefficientRequest&);
template LargeFloatArray obtainDissimilarities(EngineFrame&, Channel&, const CoefficientRequest&);

void ScratchFilePairSums::keep(std::span<const double> sums) {
  for (double s : sums) channel_.writeRecord(listDirectedRecord({s}));
  channel_.rewind();
}

void ScratchFilePairSums::recall(std::span<double> sums) {
  // One record per pair; a free-format read of all of them reads the records in the same order.
  channel_.readReals(sums);
}

}  // namespace kv
