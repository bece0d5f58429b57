// TELIRAB: the minimum spanning tree on the clustering frame's steps, in its own order: labels
// before the report head, one header block, the STEP block, the plane layout and the
// spanning-tree file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clustering_frame.h"
#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "data_files.h"
#include "engine_frame.h"
#include "format.h"
#include "memory_need.h"
#include "spanning_tree.h"
#include "spanning_tree_report.h"
#include "tree_input.h"

namespace kv {
namespace {

// The frame's description with what only a tree engine has: one header block in place of the
// title and input options, and the role of an input file that holds a tree.
struct SpanningTreeEngineDescription : ClusteringEngineDescription {
  std::string_view headerLayout;
  std::string_view treeInputRole;
};

SpanningTreeEngineDescription makeDescription() {
  SpanningTreeEngineDescription d;
  d.parameterFile = kTelirabParameterFile;
  d.banner = {"***  KAL-VOR PROGRAM TELIRAB - ver. March 00  ***", "***            CONSTRUCTION OF                ***",
              "***         MINIMUM SPANNING TREES            ***"};
  d.bannerBlankLines = 1;
  d.transposeWarning = kWarningRowsAreObjects;
  d.rawDataLine = " INPUT DATA READ FROM FILE ";
  d.semimatrixReadLine = " INPUT DATA READ FROM FILE ";
  d.dendrogramFileLine = " TREE DATA SAVED IN FILE ";
  d.semimatrixFileLine = " OUTPUT MATRIX IS WRITTEN TO FILE ";
  d.saveRule = SaveRule::OptionTwoAnyCode;
  d.dendrogramFileRole = "spanning-tree file";
  d.headerLayout =
      "(//' CONSTRUCTION OF MINIMUM SPANNING TREE BY ','PROGRAM TELIRAB'//1X,a100//' INPUT AND RUN PARAMETERS'//"
      "' NUMBER OF VARIABLES (ROWS) =   ',I7/' NUMBER OF OBJECTS (COLS) =     ',I7/"
      "' CONSTANT FOR TRANSFORMATION =  ',F7.3/' DISSIMILARITY COEFFICIENT =    ',A30/"
      "' DATA STANDARDIZATION =         ',A30/' DISSIMILARITY MATRIX =         ',A30/"
      "' LABELS FOR OBJECTS =           ',A30/)";
  d.treeInputRole = "tree file";
  return d;
}

// A negative coefficient code: the input file holds the tree's edges, no dissimilarities.
bool readsTree(const ClusteringRun& run) { return run.code < 0; }

// Records 1 to 3, then the mixed-data record for codes 41 and 42. A tree is never transposed,
// like a semimatrix.
ClusteringRun readTelirabParameters(Channel& p) {
  ClusteringRun run;
  p.readList({&run.nrow, &run.ncol, &run.transpose});
  run.countsRecord = p.recordsDone();
  p.readList({&run.code});
  run.codeRecord = p.recordsDone();
  p.readList({&run.standardization, &run.saveOption, &run.labelsFlag, &run.constant});
  run.optionsRecord = p.recordsDone();
  readCoefficientParameters(p, run);
  if (readsTree(run)) run.transpose = 0;
  return run;
}

// Input, spanning-tree file, label file, saved semimatrix.
ClusteringFileNames readTelirabFileNames(EngineFrame& frame) {
  ClusteringFileNames names;
  names.input = frame.readFileName();
  names.dendrogram = frame.readFileName();
  names.labels = frame.readFileName();
  names.semimatrix = frame.readFileName();
  return names;
}

// The tree, its layout, the labels and the Prim work per object, generously.
std::uint64_t treeBytes(std::int32_t n) { return arrayBytes(static_cast<std::uint64_t>(n), 256); }

// The run-safety calls of the frame, with a tree file in place of data when the code is negative:
// it is checked as a semimatrix run (no variables, no transposition), must hold the n - 1 edges,
// and needs no semimatrix.
void checkAndDeclare(EngineFrame& frame, const SpanningTreeEngineDescription& description, ClusteringRun& run) {
  if (!readsTree(run)) {
    checkClusteringRun(frame.parameters(), run);
    declareClusteringFiles(frame, description, run);
    const PreviewedCounts counts = previewClusteringInput(frame, run);
    if (counts.known) requireClusteringMemory(frame, run, counts, treeBytes(counts.columns));
    if (counts.known && run.labelsFlag != 0) previewLabelFile(run.files.labels, counts.columns);
    return;
  }
  ClusteringRun asRead = run;
  asRead.code = kCodeSemimatrixRead;
  checkClusteringRun(frame.parameters(), asRead);
  frame.declareInput(description.treeInputRole, run.files.input);
  if (run.labelsFlag != 0) frame.declareInput("label file", run.files.labels);
  frame.declareOutput(description.dendrogramFileRole, run.files.dendrogram);
  requireTwoObjects(run.ncol);
  DataFilePreview(run.files.input).checkHolds(treeInputValues(run.ncol), "object numbers of the tree's edges");
  frame.requireMemory(treeBytes(run.ncol), "the spanning tree of " + std::to_string(run.ncol) + " objects");
  if (run.labelsFlag != 0) previewLabelFile(run.files.labels, run.ncol);
}

// The input line, the saved matrix when it is written, the spanning-tree file, an empty line.
void writeFileLines(RecordSink& out, const SpanningTreeEngineDescription& description, const ClusteringRun& run) {
  writeFileLine(out, description.rawDataLine, run.files.input);
  if (savesSemimatrix(description, run)) writeFileLine(out, description.semimatrixFileLine, run.files.semimatrix);
  writeFileLine(out, description.dendrogramFileLine, run.files.dendrogram);
  writeListDirected(out, std::span<const FormatItem>{});
}

void writeHeader(RecordSink& out, const SpanningTreeEngineDescription& description, const ClusteringRun& run,
                 std::string_view title) {
  // A tree read has no coefficient: its name is left blank.
  const std::string blank(kCodeNameWidth, ' ');
  const std::string_view coefficient = readsTree(run) ? std::string_view(blank) : coefficientName(run.code);
  writeFormatted(out, description.headerLayout,
                 {title, run.nrow, run.ncol, run.constant, coefficient, standardizationName(run.standardization),
                  matrixOptionName(run.saveOption), labelsFlagName(run.labelsFlag)});
  writeFileLines(out, description, run);
}

// Order of a run: read and check the parameters, declare the files and the memory, start the
// report, read the input and the labels, the report head, the tree (built from the semimatrix, or
// read), its layout and report blocks, the spanning-tree file, the marker last.
void run(EngineFrame& frame) {
  static const SpanningTreeEngineDescription description = makeDescription();
  for (const std::string_view line : description.banner) frame.console().writeRecord(line);
  frame.console().writeRecord("");

  ClusteringRun run = readTelirabParameters(frame.openParameters());
  run.files = readTelirabFileNames(frame);
  checkAndDeclare(frame, description, run);
  frame.startReport();

  Channel& data = frame.channel(kDataChannel);
  std::int32_t nrow = run.nrow;
  std::int32_t n = run.ncol;
  const std::string title = openDataFile(data, run.files.input, run.transpose == 1, frame.console(),
                                         description.transposeWarning, nrow, n);
  requireTwoObjects(n);
  std::vector<std::string> labels;
  if (run.labelsFlag != 0) labels = readLabelFile(frame.channel(kLabelChannel), run.files.labels, n);

  for (const std::string_view line : description.banner) frame.report().writeRecord(line);
  frame.report().writeRecord("");
  writeHeader(frame.console(), description, run, title);
  writeHeader(frame.report(), description, run, title);

  SpanningTree tree;
  if (readsTree(run)) {
    tree = readGivenTree(data, n);
    closeDataFile(data);
  } else {
    LargeFloatArray d = clusteringSemimatrix(frame, data, run, nrow, n, title, savesSemimatrix(description, run));
    requireFiniteDissimilarities(d, n, kCannotBeClassified);
    tree = BuildSpanningTree(d, n);
    LargeFloatArray().swap(d);
    // Any labels flag labels the steps, as it labels the coordinates.
    writeSpanningTreeSteps(frame.both(), tree, labels);
  }
  writePositionsNotice(frame.console());

  Channel& treeFile = frame.open(kResultFileChannel, run.files.dendrogram);
  writeTreeFileEdges(treeFile, title, n, tree.edges);
  const SpanningTreeLayout layout = layOutSpanningTree(n, tree);
  writeLongestPath(frame.both(), layout);
  writeCoordinateTable(frame.both(), layout, labels);
  writeTreeFileCoordinates(treeFile, layout);
  frame.close(kResultFileChannel);
  frame.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() { return kv::runEngine(kv::kTelirabParameterFile, kv::run); }
