// The report blocks of WIXOR, each written to one sink (the report and the window, as a rule).
#pragma once

#include <cstdint>
#include <string>

#include "record_sink.h"

namespace kv {

struct WixorReportHead {
  std::string title;           // 100 characters
  std::int32_t rows = 0;       // as the parameter file gives them (the run takes the data file's)
  std::int32_t columns = 0;
  std::int32_t code = 0;
  float radius = 0.0f;
  std::string dataFile;
  std::string partitionFile;
  std::string selectedDataFile;
  std::string selectedLabelFile;
};
void writeWixorHead(RecordSink& out, const WixorReportHead& head);

// Seed `cluster` is object `object`.
void writeSeedLine(RecordSink& out, std::int32_t cluster, std::int32_t object);

// With the detailed output: an object that joined the last seed, and its dissimilarity.
void writeInclusionLine(RecordSink& out, std::int32_t object, float dissimilarity);

// The stop of a large data set whose clusters would exceed `limit` (window and report).
void writeTooManyClusters(RecordSink& out, std::int32_t limit);

}  // namespace kv
