// The report blocks only FOSKAM writes: head, file lines, search headings, the best result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ratio_relocation.h"
#include "record_sink.h"

namespace kv {

// The method names of the tasks 0 to 2; throws EngineError for another task.
std::string_view foskamMethodName(std::int32_t task);

struct FoskamReportHead {
  std::string title;                // 100 characters
  std::int32_t objects = 0;
  std::int32_t variables = 0;       // 0 for the consensus tasks
  std::int32_t code = 0;            // coefficient code (0 for the consensus tasks)
  std::int32_t task = 0;
  std::int32_t partitions = 0;      // consensus tasks; 0 otherwise
  std::int32_t clusters = 0;
  std::int32_t start = 0;
  std::int32_t searches = 0;        // as read
  std::int32_t labelsFlag = 0;
  std::int32_t standardization = 0;
  float constant = 0.0f;
  std::int32_t matrixOption = 0;
  std::string dataFile;
  std::string labelFile;            // shown with labels
  std::string startFile;            // shown for a start from a file or from input seeds
  std::string matrixFile;           // shown with matrix option 2
};

// The head with its parameter lines (two empty lines after them), then an empty line and the
// file lines; the report alone gets one more empty line after them. Names are looked up before
// anything is written, so an undefined code throws with nothing written.
void writeFoskamHead(RecordSink& report, RecordSink& window, const FoskamReportHead& head);

// "446(//,4X,' SEARCH',I4//5X,'INITIAL PARTITION GENERATED ','AT RANDOM'/)".
void writeSearchHeading(RecordSink& out, std::int32_t search);

// "4488(//' BEST RESULT '/' CRITERION VALUE =',F18.5,'   IN SEARCH ',I7//)".
void writeBestResult(RecordSink& out, float ratio, std::int32_t search);

// One search's blocks after its heading: the seed objects of a seeded start (listed runs, to the
// report and the window), then to both the initial membership vector and the step table (listed
// runs), the final membership vector and the final clusters. labels: one for each object, or null.
struct FoskamSearch {
  std::vector<std::int32_t> seeds;       // empty for a start from a partition
  std::vector<std::int32_t> membership;  // the starting partition
  RatioRelocationResult relocation;
};
void writeFoskamSearch(RecordSink& report, RecordSink& window, RecordSink& both, const FoskamSearch& search,
                       std::int32_t clusters, bool listed, const std::vector<std::string>* labels);

}  // namespace kv
