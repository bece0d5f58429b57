// Every channel number the engines and their shared routines use, and the scratch files' names.
#pragma once

#include "work_files.h"

namespace kv {

// Channels an engine opens for its own files. A number is a key in the frame's channel table:
// opening a number that is still open for another file is a programming fault (asserted).
inline constexpr int kDataChannel = 1;        // the data file, or NEWDATA.kv$ after transposition
inline constexpr int kLabelChannel = 2;       // a label file, read and closed at once
inline constexpr int kMatrixFileChannel = 3;  // the saved semimatrix file
inline constexpr int kResultFileChannel = 4;  // result files written one after another
inline constexpr int kEngineScratchChannel = 5;  // an engine's own scratch file (HASKORIN's T.TMP)
inline constexpr int kStartingPartitionChannel = 6;  // an input partition or seed file, read and closed at once
inline constexpr int kStartingConfigurationChannel = 7;  // QORVEL's initial coordinates, read whole
inline constexpr int kParameterChannel = 9;   // the parameter file, then the report
inline constexpr int kAlternateParameterChannel = 8;  // WIXOR's and GANDEM's parameter file
inline constexpr int kMarkerChannel = 15;     // SUCCES.KV$, opened and closed at once

// Channels of the shared routines' scratch files: above every number an engine uses for its own
// files, so that a scratch file never meets an engine's open file on one number.
inline constexpr int kPairSumChannel = 20;              // PENROSE SHAPE's first-pass sums
inline constexpr int kGeneralizedDistanceChannel = 21;  // the generalized distances

// The scratch files on kPairSumChannel, kGeneralizedDistanceChannel and (after transposition)
// kDataChannel are kPairSumFile, kGeneralizedDistanceFile and kTransposedDataFile of work_files.h,
// where every work file's name is spelled once for engines and front-ends alike.

static_assert([] {
  const int numbers[] = {kDataChannel,      kLabelChannel,       kMatrixFileChannel,
                         kResultFileChannel, kParameterChannel,   kAlternateParameterChannel,
                         kMarkerChannel,     kPairSumChannel,     kGeneralizedDistanceChannel,
                         kStartingConfigurationChannel, kEngineScratchChannel,
                         kStartingPartitionChannel};
  for (int a : numbers) {
    int same = 0;
    for (int b : numbers) same += a == b ? 1 : 0;
    if (same != 1) return false;
  }
  return true;
}(), "every role has a channel number of its own");

}  // namespace kv
