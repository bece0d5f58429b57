// The coefficient dispatch: the packed semimatrix of dissimilarities, read or computed by code.
//
// `coefficientWorkBytes` is what a coefficient's producer holds besides the semimatrix; every
// engine that computes one adds it to its memory need.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "channel_map.h"
#include "coefficient_routines.h"
#include "large_array.h"
#include "mixed_data_parameters.h"
#include "resemblance.h"

namespace kv {

class Channel;
class EngineFrame;

// What an engine knows when it needs its dissimilarities.
struct CoefficientRequest {
  std::int32_t code = 0;             // as adjusted after reading (50 is already 43)
  std::int32_t standardization = 0;  // codes 1 to 40: TransformVariable's code
  float constant = 0.0f;             // its constant C
  std::int32_t nrow = 0;             // NROW: rows (variables) of the data file
  std::int32_t ncol = 0;             // NCOL: columns (objects)
  std::optional<MixedDataParameters> mixed;  // codes 41 and 42
  bool offersOrdinal = false;        // codes 44 to 46 are QORVEL's only
};

// The packed semimatrix (NCOL(NCOL+1)/2 values) by the code:
//   0        read whole from the data channel (a semimatrix file);
//   1 to 40  each data row read and transformed (TransformVariable), then ComputeResemblanceMatrix;
//            PENROSE SHAPE keeps its first-pass sums in TMP.KV$ (deleted afterwards);
//   41, 42   ComputeMixedDataResemblance; 43 ComputeGeneralizedDistance; 44 to 46
//            ComputeOrdinalCoefficients.
// Precondition: the data file is open on `data` and stands at its first data row. After codes
// 1 to 43 `data` is closed, with deletion when it holds NEWDATA.kv$. Pairs whose coefficient
// is 0/0 keep their IEEE value and are named in one console warning; so are data rows whose
// values did not end at a line end (warnRowEnds).
// Throws EngineError, before anything is read, for a code without a coefficient, a code this engine
// does not offer, a standardization code outside 0 to 6 (codes 1 to 40), or counts that cannot be
// a matrix; and for data the file does not hold.
// Array: std::vector<float>, or LargeFloatArray for a semimatrix that may be large.
template <class Array = std::vector<float>>
Array obtainDissimilarities(EngineFrame& frame, Channel& data, const CoefficientRequest& request);

// The bytes the producer of `code`'s dissimilarities holds besides the semimatrix itself (packed
// float values of n objects): the data rows it reads (or transposes), the pair sums of PENROSE
// SHAPE, the generalized distance's rescaled copy of the data, its objects, their images and the
// covariance matrix with its inverse. Counts from files saturate rather than wrap (byte_counts.h). Precondition: a defined
// code.
std::uint64_t coefficientWorkBytes(std::int32_t code, bool transpose, std::int32_t nrow, std::int32_t n);

// The entry points of the coefficients computed by other routines (codes 41 to 46).
template <class Array = std::vector<float>>
Array mixedDataDissimilarities(EngineFrame& frame, Channel& data, const CoefficientRequest& request);
template <class Array = std::vector<float>>
Array generalizedDistances(EngineFrame& frame, Channel& data, const CoefficientRequest& request);
template <class Array = std::vector<float>>
Array ordinalDissimilarities(EngineFrame& frame, Channel& data, const CoefficientRequest& request);

// Keeps the first-pass pair sums of PENROSE SHAPE in a text scratch file: one free-format record
// per pair, written with enough digits to read back the same value, then rewound.
class ScratchFilePairSums : public PairSumScratch {
 public:
  explicit ScratchFilePairSums(Channel& channel) : channel_(channel) {}
  void keep(std::span<const double> sums) override;
  void recall(std::span<double> sums) override;

 private:
  Channel& channel_;
};

}  // namespace kv
