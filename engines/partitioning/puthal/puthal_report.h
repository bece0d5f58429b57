// The report blocks only PUTHAL writes: head, file lines, run headings, the best result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kmeans_relocation.h"

#include "record_sink.h"

namespace kv {

// The names of the input partition kinds 0..2 (those of the starting partitions are
// startingPartitionName of code_tables.h); empty for any other number.
std::string_view inputPartitionName(std::int32_t kind);

struct PuthalReportHead {
  std::string title;             // 100 characters
  std::int32_t variables = 0;    // as the run uses them (swapped by a transposition)
  std::int32_t objects = 0;
  std::int32_t clusters = 0;
  std::int32_t start = 0;
  std::int32_t inputKind = 0;
  std::int32_t searches = 0;     // as read
  std::int32_t labelsFlag = 0;
  std::string dataFile;
  std::string labelFile;         // shown with labels
  std::string startFile;         // shown for a start from a file or from input seeds
  std::string partitionFile;
};
// The title block, the run parameters and the file lines, then an empty line.
void writePuthalHead(RecordSink& out, const PuthalReportHead& head);

// "6(//,4X,'  RUN ',I4//5X,'INITIAL PARTITION GENERATED ','AT RANDOM'/)".
void writeRunHeading(RecordSink& out, std::int32_t run);
// "7(5X,'INITIAL PARTITION'/)".
void writeInitialPartitionHeading(RecordSink& out);
// "8(/)", before every relocation.
void writeRelocationGap(RecordSink& out);
// "625(//4X,' FINAL CLUSTERS:'/)".
void writeFinalClustersHeading(RecordSink& out);

// One search's blocks after its heading: the seed objects of a seeded start (to the report and
// the window), then to both the initial partition (listed runs), the gap, the step table (listed
// runs), the final membership vector and the final clusters (listed runs). labels: one for each
// object, or null.
struct PuthalSearch {
  std::vector<std::int32_t> seeds;       // empty for a start from a partition
  std::vector<std::int32_t> membership;  // the starting partition
  RelocationResult relocation;
};
void writePuthalSearch(RecordSink& report, RecordSink& window, RecordSink& both, const PuthalSearch& search,
                       std::int32_t clusters, bool listed, const std::vector<std::string>* labels);
// "770(/'-----'//'  Best result =',e22.10,' in iteration ',i10)".
void writeBestResult(RecordSink& out, double sumOfSquares, std::int32_t run);

}  // namespace kv
