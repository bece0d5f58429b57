// The report blocks of QYX: head, step table, centroids, membership weights, the partition by the
// highest weight, the partition coefficients and the pairwise separation table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzzy_cmeans.h"
#include "fuzzy_partition_summary.h"
#include "record_sink.h"

namespace kv {

// The run's fixed limits, printed in the head.
inline constexpr std::int32_t kQyxMaximumSteps = 50;
inline constexpr float kQyxThreshold = 0.01f;

struct QyxReportHead {
  std::string title;              // 100 characters
  std::int32_t objects = 0;       // as the run uses them (swapped by a transposition)
  std::int32_t variables = 0;
  std::int32_t clusters = 0;
  float fuzziness = 0.0f;
  std::int32_t standardization = 0;  // 0 to 6
  float constant = 0.0f;
  bool labels = false;
  std::string dataFile;
  std::string labelFile;          // shown with labels
  std::string membershipFile;
};
// The title, the input and run parameters and the file lines, then an empty line.
void writeQyxHead(RecordSink& out, const QyxReportHead& head);

// "3333(//'  STEP      MAX. CHANGE OF WEIGHTS     SUM OF SQUARES'/)" and the step lines
// "251(I5,12X,F8.6,8X,E20.7)".
void writeFuzzyStepHeading(RecordSink& out);
void writeFuzzyStepLine(RecordSink& out, std::int32_t step, const FuzzyStep& values);

// "401(...)" and one "404(I5,1X,5E11.4/(6X,5E11.4))" block per variable: its value in every
// centroid. centroids: cluster c's p values at c * p.
void writeCentroids(RecordSink& out, std::span<const float> centroids, std::int32_t variables,
                    std::int32_t clusters);

// "405(//'  MEMBERSHIP WEIGHTS'//'  INDIVIDUAL'/)", then one object's line: "407(I6,4X,(10F7.4/))"
// or, with a label, "499(1X,I6,1X,A8,2X,(8F7.4/18X,2F7.4))". object counts from 1.
void writeMembershipHeading(RecordSink& out);
void writeMembershipLine(RecordSink& out, std::int32_t object, std::span<const float> weights,
                         const std::string* label = nullptr);

// "699(...)", the members of each cluster in "760(/' CLUSTER',I3,':',10I4/(12X,10I4))", then,
// when some object has cluster 0, "770(...)" and those objects in "(20I4)".
void writeHighestWeightPartition(RecordSink& out, std::span<const std::int32_t> partition, std::int32_t clusters);

// "451(...)" with the five coefficients.
void writePartitionCoefficients(RecordSink& out, const PartitionCoefficients& c);

// "531(...)" and one "541(I6,5F14.4/(6X,5F14.4))" block per cluster with its row of the table.
void writePairwiseSeparation(RecordSink& out, std::span<const float> table, std::int32_t clusters);

}  // namespace kv
