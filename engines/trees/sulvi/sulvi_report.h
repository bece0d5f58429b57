// The report blocks of SULVI, each written to one sink (the report and the window, as a rule).
#pragma once

#include <cstdint>
#include <string>

#include "ordinal_agglomeration.h"
#include "record_sink.h"

namespace kv {

// The input options as SULVI numbers them.
enum SulviInput : std::int32_t { kSulviRawData = 0, kSulviDissimilarities = 1, kSulviRanks = 2 };

struct SulviReportHead {
  std::string title;                     // 100 characters; the head shows the first 60
  std::int32_t variables = 0;            // as the parameter file gives them
  std::int32_t objects = 0;
  std::int32_t input = kSulviRawData;    // 0 to 2
  std::int32_t coefficient = 0;          // raw data: the ordinal coefficient, 0 to 2
  std::int32_t sequenceOption = 0;       // 0 to 2
  std::int32_t saveDissimilarities = 0;  // 0 or 1
  std::int32_t saveRanks = -1;           // -1 (0 in the parameter file) or 1: not saved, saved
  std::int32_t labels = 0;               // 0 to 2
};

// The banner lines in free format, then two empty lines.
void writeSulviBanner(RecordSink& out);

// The head: the title and the input options, each option by its name.
void writeSulviHead(RecordSink& out, const SulviReportHead& head);

// The column headings of the fusion lines.
void writeCycleHeading(RecordSink& out);

// The line of cycle t: the clusters fused, their sizes, the criterion and its ties (blank when
// the criterion is undefined).
void writeFusion(RecordSink& out, std::int32_t t, const OrdinalFusion& fusion);

}  // namespace kv
