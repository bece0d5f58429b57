// The report blocks of GANDEM, each written to one sink (the report and the window, as a rule).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv {

struct GandemReportHead {
  std::string title;              // 100 characters
  std::int32_t variables = 0;     // as the run uses them (swapped by a transposition)
  std::int32_t objects = 0;
  std::int32_t maximumClusters = 0;
  bool labels = false;
  std::string dataFile;
  std::string partitionFile;
  std::string labelFile;          // shown only with labels
};
void writeGandemHead(RecordSink& out, const GandemReportHead& head);

// The seed of step K - 1: its object number, its label when one is given (the first seed with
// labels), and its squared distance from the centroid it was measured against.
void writeStepBlock(RecordSink& out, std::int32_t step, std::int32_t seed, float distance,
                    const std::string* label = nullptr);

// The partition into K clusters: each cluster's members in object order, as object numbers
// twenty a line or, with labels, as labels five a line.
void writeFinalPartition(RecordSink& out, std::int32_t clusters, std::span<const std::int32_t> membership,
                         const std::vector<std::string>* labels);

// The relocation for K clusters ended on a pass that did not lower the sum of squares.
void writeRelocationStalled(RecordSink& out, std::int32_t clusters);

// No object lies apart from its cluster's centroid: the series ends with `clusters` clusters.
void writeSeriesEnd(RecordSink& out, std::int32_t clusters);

// All objects lie at their common centroid: there is no seed for a second cluster.
void writeNoSecondSeed(RecordSink& out);

}  // namespace kv
