// TIRVEC: neighbour joining of a semimatrix into an unrooted tree, or a tree rooted at its
// midpoint or on an outgroup's edge, with the report, the tree files and the additive tree diagram.

#include <cstdint>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "engine_frame.h"
#include "finite_dissimilarities.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "tirvec_report.h"
#include "tirvec_run.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kTirvecParameterFile;

struct Parameters {
  std::int32_t n = 0;
  std::int32_t treeFormat = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t outgroup = 0;
  std::int32_t distancesOption = 0;
  std::int32_t branchOrder = 0;
  std::string semimatrixFile, treeFile, distanceFile, labelFile;
};

// The six integers of record 1, each within what the run can use: at least three objects (the
// criterion divides by r - 2), a tree format and a labels flag the report tables name, and for
// the outgroup root an outgroup among the objects. The within-tree distances option and the
// branch-order option take any value.
Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.n, &q.treeFormat, &q.labelsFlag, &q.outgroup, &q.distancesOption, &q.branchOrder});
  const std::int64_t record = p.recordsDone();
  requireParameterAtLeast(p, record, "number of objects", q.n, 3);
  requireParameterIn(p, record, "tree format", q.treeFormat, 0, 2);
  requireParameterIn(p, record, "labels flag", q.labelsFlag, 0, 1);
  if (q.treeFormat == 2) requireParameterIn(p, record, "outgroup object", q.outgroup, 1, q.n);
  q.semimatrixFile = f.readFileName();
  q.treeFile = f.readFileName();
  q.distanceFile = f.readFileName();
  q.labelFile = f.readFileName();
  return q;
}

// The settings of the joining; the title is the semimatrix file's.
TirvecSettings settingsOf(const Parameters& q) {
  TirvecSettings settings;
  settings.n = q.n;
  settings.treeFormat = q.treeFormat;
  settings.outgroup = q.outgroup;
  settings.distancesOption = q.distancesOption;
  settings.branchOrder = q.branchOrder;
  return settings;
}

// Read and check the parameters, declare the files and the memory, then the report head, the
// semimatrix, the joining, its report blocks, tree files and diagram, and the marker last.
void run(EngineFrame& f) {
  const Parameters q = readParameters(f);
  TirvecSettings settings = settingsOf(q);
  f.declareInput("semimatrix file", q.semimatrixFile);
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  f.declareOutput("tree file", q.treeFile);
  if (writesWithinTreeDistances(settings)) f.declareOutput("within-tree distance file", q.distanceFile);
  // A counts record that disagrees with n is only a warning (n comes from the parameter file), but
  // a file too small for n(n+1)/2 values stops the run before they size anything.
  previewDataCounts(f.dataWarnings(), q.semimatrixFile, kParameterFile, 0, q.n, false, true);
  if (q.labelsFlag != 0 && q.treeFormat != 0) previewLabelFile(q.labelFile, q.n);
  f.requireMemory(addBytes(arrayBytes(std::uint64_t(packedLength(q.n)), sizeof(float)),
                           neighbourJoiningRunBytes(q.n, q.treeFormat)),
                  "the neighbour joining of " + std::to_string(q.n) + " objects");
  f.startReport();

  Channel& data = f.channel(kDataChannel);
  std::int32_t rows = 0;
  std::int32_t n = q.n;
  TirvecHead head;
  head.title = openDataFile(data, q.semimatrixFile, false, f.console(), std::nullopt, rows, n);
  head.n = q.n;
  head.treeFormat = q.treeFormat;
  head.outgroup = q.outgroup;
  head.labelsFlag = q.labelsFlag;
  head.semimatrixFile = q.semimatrixFile;
  head.treeFile = q.treeFile;
  head.labelFile = q.labelFile;
  head.distanceFile = q.distanceFile;
  settings.title = head.title;
  writeTirvecHead(f.both(), head);
  std::vector<float> d = readSemimatrix(data, q.n);
  warnRowEnds(f.dataWarnings(), data);
  // A tree needs a finite dissimilarity for every pair: the criterion of a NaN is never chosen and
  // an infinity makes every length undefined.
  requireFiniteDissimilarities(d, q.n, "no tree can be built");
  // The unrooted layout lists node numbers only: its label file is never read.
  std::vector<std::string> labels;
  if (q.labelsFlag != 0 && q.treeFormat != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, q.n);

  NeighbourJoiningResult result = joinNeighbours(settings, d);
  writeJoiningReport(f.both(), settings, result);
  writeJoiningTreeFile(f.open(kResultFileChannel, q.treeFile), settings, result);
  f.close(kResultFileChannel);
  if (writesWithinTreeDistances(settings)) {
    writeWithinTreeDistanceFile(f.open(kResultFileChannel, q.distanceFile), settings.title, q.n, d);
    f.close(kResultFileChannel);
  }
  printJoiningDiagram(f.console(), settings, result, labels);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() { return kv::runEngine(kv::kTirvecParameterFile, kv::run); }
