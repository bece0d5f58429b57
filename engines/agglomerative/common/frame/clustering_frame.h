// The run frame of the clustering engines: parameter file, input and semimatrix, report head,
// clustering step, dendrogram file, text dendrogram, success marker.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channel.h"
#include "coefficient_parameters.h"
#include "data_files.h"
#include "finite_dissimilarities.h"
#include "large_array.h"
#include "merge_matrix.h"
#include "record_sink.h"

namespace kv {

class EngineFrame;

// When the computed or read semimatrix is written to the semimatrix file.
enum class SaveRule {
  OptionTwoComputedOnly,  // save option 2, and never for a semimatrix read (code 0)
  AnyOptionAnyCode,       // any save option but 0, a semimatrix read included
  OptionTwoAnyCode,       // save option 2, a semimatrix read included (never for a negative code,
                          // which reads no values)
};

// What differs from one engine to the next in the frame's own steps.
struct ClusteringEngineDescription {
  const char* parameterFile = "";  // for runEngine
  std::array<std::string_view, 3> banner{};
  std::int32_t bannerBlankLines = 2;           // after the banner, in the window and the report
  std::string_view titleLayout = "(//1X,(A60/))";
  std::string_view transposeWarning = kWarningRowsClassified;
  std::string_view rawDataLine = " INPUT RAW DATA READ FROM FILE ";
  std::string_view semimatrixReadLine = " INPUT DISS. SEMIMATRIX READ FROM FILE ";
  std::string_view dendrogramFileLine = " DENDROGRAM MERGE MATRIX IN FILE ";
  std::string_view sequenceFileLine = " SEQUENCE OF OBJECTS SAVED IN FILE ";
  std::string_view semimatrixFileLine = " DISS. SEMIMATRIX SAVED IN FILE ";
  std::string_view labelsFileLine = " LABELS READ FROM FILE ";
  SaveRule saveRule = SaveRule::OptionTwoComputedOnly;
  // The role of the result file of the hierarchy in the messages of the run's checks.
  std::string_view dendrogramFileRole = "dendrogram file";
};

// The five file names, in the order the parameter file holds them.
struct ClusteringFileNames {
  std::string input;       // raw data, or a semimatrix with code 0
  std::string dendrogram;
  std::string sequence;    // written with sequence option 2
  std::string labels;      // read when the labels flag is not 0
  std::string semimatrix;  // the saved semimatrix
};

// The parameters the frame itself uses, as the engine read them: the coefficient parameters
// (readCoefficientParameters) and the frame's options.
struct ClusteringRun : CoefficientParameters {
  std::int32_t nrow = 0;       // NROW and NCOL of the parameter file (the report shows these)
  std::int32_t ncol = 0;
  std::int32_t sequenceOption = 0;
  std::int32_t saveOption = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t branchOrder = 0;
  ClusteringFileNames files;
  // The records (from 1) the engine read these from, named by the messages of the checks.
  std::int64_t countsRecord = 0;   // NROW, NCOL and the transposition flag
  std::int64_t codeRecord = 0;     // the coefficient code
  std::int64_t optionsRecord = 0;  // sequence and save options, standardization, labels flag
};

// An engine's steps inside the frame.
class ClusteringEngine {
 public:
  virtual ~ClusteringEngine() = default;
  // Reads the parameter records before the file names (readCoefficientParameters right after the
  // record with the code), notes the records in the run, and checks the engine's own parameters
  // (parameter_checks.h); the frame checks those of ClusteringRun. Both happen while the
  // parameter file is intact.
  virtual ClusteringRun readParameters(Channel& parameters) = 0;
  // The file names, one a record (by default the five of readClusteringFileNames).
  virtual ClusteringFileNames readFileNames(EngineFrame& frame);
  // Files the engine reads or writes besides the frame's, declared to the frame by role.
  virtual void declareFiles(EngineFrame& /*frame*/, const ClusteringRun& /*run*/) {}
  // The bytes of the engine's own arrays for n objects, alive while it clusters and ends its run
  // (the driver's work, copies of the values), beyond the semimatrix, the merge matrix and the
  // text dendrogram that the frame counts.
  virtual std::uint64_t memoryNeed(std::int32_t /*n*/) const { return 0; }
  // The input-options block, written once to the window and once to the report.
  virtual void writeInputOptions(RecordSink& out, const ClusteringRun& run) = 0;
  // After the semimatrix is complete and saved: changes of the values before clustering.
  virtual void prepare(std::span<float> /*semimatrix*/, std::int32_t /*n*/) {}
  // The hierarchy of the n objects (the semimatrix is the engine's to overwrite).
  virtual MergeMatrix cluster(EngineFrame& frame, std::span<float> semimatrix, std::int32_t n) = 0;
  // After the dendrogram file is written (its labels rewritten): the engine's own end steps. The
  // semimatrix is as the clustering left it, the engine's to overwrite.
  virtual void afterDendrogram(EngineFrame& /*frame*/, MergeMatrix& /*merge*/, std::span<float> /*semimatrix*/) {}
};

// The steps, for engines that take the frame apart. In runClusteringFrame's order:

// The five names, one a record, read whole.
ClusteringFileNames readClusteringFileNames(EngineFrame& frame);
// Stops (EngineError naming the parameter file, the record and the parameter) for a code without a
// coefficient or with one that classifications do not use (the ordinal ones), a transposition flag
// outside 0 and 1, fewer than one variable, a sequence option, save option or labels flag outside 0
// to 2, a standardization outside 0 to 6, and mixed-data counts below 0 or a double-zero flag
// outside 0 to 2.
void checkClusteringRun(const Channel& parameters, const ClusteringRun& run);
// Declares the frame's files to the frame: the input (data or semimatrix file) and the label file
// when the labels flag is set; the dendrogram file, the sequence file with option 2 and the
// semimatrix file when the description saves it.
void declareClusteringFiles(EngineFrame& frame, const ClusteringEngineDescription& description,
                            const ClusteringRun& run);
// The input looked at before the report starts: a console warning when its counts record
// disagrees with the parameter file, and a stop when it cannot hold the values the counts ask for
// (checkHolds), so that such counts size nothing. Returns the counts the run will classify: its
// objects as the columns, the variables that describe them as the rows.
PreviewedCounts previewClusteringInput(EngineFrame& frame, const ClusteringRun& run);
// Stops, while the parameter file is intact, when the mixed-data characters outnumber the
// variables of the data or the run needs more memory than the machine has (clusteringMemoryNeed
// with the engine's own bytes). Only for counts that are known.
void requireClusteringMemory(EngineFrame& frame, const ClusteringRun& run, const PreviewedCounts& counts,
                             std::uint64_t engineBytes);
// The bytes a run holds at its peak: the packed semimatrix throughout, with either what its
// producer needs (the data rows, a transposition, a coefficient's work arrays) or what the
// clustering and the end of the run need (the engine's own arrays, the merge matrix, the labels
// and the text dendrogram).
std::uint64_t clusteringMemoryNeed(const ClusteringRun& run, const PreviewedCounts& counts,
                                   std::uint64_t engineBytes);
// The file lines: the dendrogram file always; sequence and semimatrix files with option 2; labels
// when the flag is not 0; then an empty line.
void writeClusteringFileLines(RecordSink& out, const ClusteringEngineDescription& description,
                              const ClusteringRun& run);
// Stops when fewer than two objects are to be classified.
void requireTwoObjects(std::int32_t n);
// What the stop for pair values that are not finite numbers (requireFiniteDissimilarities) says
// follows for a classification.
inline constexpr std::string_view kCannotBeClassified = "the objects cannot be classified";
// Whether the description's save rule writes the semimatrix file.
bool savesSemimatrix(const ClusteringEngineDescription& description, const ClusteringRun& run);
// The semimatrix of n objects: read from the open data file (which is then closed) or computed
// from its nrow rows with the run's coefficient; written to the semimatrix file when save is set.
LargeFloatArray clusteringSemimatrix(EngineFrame& frame, Channel& data, const ClusteringRun& run,
                                     std::int32_t nrow, std::int32_t n, std::string_view title, bool save);
// The text dendrogram in the given print mode to the window, with the sequence file when the
// sequence option is 2; every result file is closed afterwards. The branch order's swaps stay in
// merge.
void printClusteringDendrogram(EngineFrame& frame, MergeMatrix& merge, const ClusteringRun& run,
                               std::string_view title, std::span<const std::string> labels, std::int32_t mode);

// A whole run: banner; parameters and names, checked; files declared, input previewed, memory
// required (each stops the run with the parameter file untouched); report from here; input (transposed when asked);
// report banner, title, options and file lines; labels; the semimatrix read or computed, saved,
// prepared and checked; clustering; dendrogram file; the engine's end steps; text dendrogram and
// sequence file; success marker.
void runClusteringFrame(EngineFrame& frame, const ClusteringEngineDescription& description,
                        ClusteringEngine& engine);

// A frame engine's program: runEngine on the description's parameter file, with
// runClusteringFrame as the run. Returns the exit status.
int runClusteringEngine(const ClusteringEngineDescription& description, ClusteringEngine& engine);

}  // namespace kv
