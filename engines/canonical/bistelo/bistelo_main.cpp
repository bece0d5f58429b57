// BISTELO: canonical variates analysis of grouped data, report and result files.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bistelo_group_pass.h"
#include "bistelo_report.h"
#include "canonical_variates.h"
#include "channel.h"
#include "channel_map.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "format.h"
#include "grouped_data_file.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "printer_scatter_plot.h"
#include "score_file.h"
#include "work_files.h"

namespace kv {

namespace {

// Runs one discriminant analysis from a parameter file to a printed report and result files,
// reading the data file twice. The counts and codes are range-checked first, then the files, the
// memory and the group sizes, and only after that does the report begin. The first pass gathers
// sums of squares and products, which travel through two scratch files and come back as the input
// of the eigenproblem. The second pass turns each object into scores with the weights that problem
// yields. Errors are thrown out of run, so the success marker, its last step, is not reached by a
// run that failed.
constexpr const char* kParameterFile = kBisteloParameterFile;
// BISTELO saves no matrix, so the matrix file's channel carries its second scratch file; the
// eigenvalue file and the two score files go one after another on the result channel.
constexpr int kSscpChannel = kEngineScratchChannel;
constexpr int kMeansChannel = kMatrixFileChannel;

// The names the head prints: the score type at its own index, a label flag at flag + 2.
constexpr std::array<std::string_view, 5> kNames = {"NOT SPHERIZED", "SPHERIZED", "NOT USED", "USED", "USED"};

// Holds the parameter file's values in the order they are read. A label flag of 1 or 2 has the
// same effect here: anything but 0 means that labels are read and printed. type() and spherized()
// both test for 1, so the dispersion used for scaling and the extra output file follow the same
// choice.
struct Parameters {
  std::int32_t variables = 0;
  std::int32_t groups = 0;
  std::int32_t objects = 0;
  std::int32_t scoreType = 0;
  std::int32_t variableLabelsFlag = 0;
  std::int32_t objectLabelsFlag = 0;
  std::string dataFile, objectScoreFile, variableScoreFile, variableLabelFile, objectLabelFile;
  ScoreType type() const { return scoreType == 1 ? ScoreType::Spherized : ScoreType::NonSpherized; }
  bool spherized() const { return scoreType == 1; }
};

// Every count sizes storage or divides and every code indexes the name table: a value out of
// range stops the run here, with the parameter file intact.
Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  // Taken before the read, so the range checks can name the record at which the six numbers start.
  const std::int64_t record = p.recordsDone() + 1;
  p.readList({&q.variables, &q.groups, &q.objects, &q.scoreType, &q.variableLabelsFlag, &q.objectLabelsFlag});
  requireParameterAtLeast(p, record, "number of variables", q.variables, 1);
  requireParameterAtLeast(p, record, "number of groups", q.groups, 2);
  // More objects than groups keeps the within-group divisor N - G at 1 or above. The bound is
  // formed in 64 bits because groups + 1 would overflow at the largest 32-bit count.
  requireParameterAtLeast(p, record, "number of objects (more than the groups)", q.objects,
                          std::int64_t{q.groups} + 1);
  requireParameterIn(p, record, "score type", q.scoreType, 0, 1);
  requireParameterIn(p, record, "variable labels flag", q.variableLabelsFlag, 0, 2);
  requireParameterIn(p, record, "object labels flag", q.objectLabelsFlag, 0, 2);
  // All five names are read whatever the flags and the score type say, so the parameter file must
  // supply each of them even when its file is not used. Their order is part of the file's layout.
  q.dataFile = f.readFileName();
  q.objectScoreFile = f.readFileName();
  q.variableScoreFile = f.readFileName();
  q.variableLabelFile = f.readFileName();
  q.objectLabelFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the P x P matrices of the pass (double) and of the
// eigenproblem with the Jacobi workspace (float), and the N x K scores.
std::uint64_t memoryNeed(const Parameters& q) {
  const auto p = static_cast<std::uint64_t>(q.variables);
  // The between-group matrix has rank at most G - 1, which limits the variates: 6 variables on 4
  // groups give k = 3.
  const auto k = static_cast<std::uint64_t>(std::min(q.variables, q.groups - 1));
  // With 4-byte floats and 8-byte doubles this is 64 bytes per matrix element, so 100 variables
  // take 640,000 bytes. The counts were widened to 64 bits above, so that the products are not
  // formed in 32-bit arithmetic.
  std::uint64_t bytes = arrayBytes(arrayBytes(p, p), 3 * sizeof(double) + 10 * sizeof(float));
  bytes = addBytes(bytes, JacobiEigenWorkspaceBytes(q.variables));
  bytes = addBytes(bytes, arrayBytes(arrayBytes(static_cast<std::uint64_t>(q.groups), p + k), 2 * sizeof(double)));
  return addBytes(bytes, arrayBytes(arrayBytes(static_cast<std::uint64_t>(q.objects), k), sizeof(float)));
}

// Builds the text run throws when the solver reports a singular second matrix. The within-group
// matrix has rank at most N - G, so the clause about too few objects is added when P reaches that
// number: 10 variables, 12 objects and 3 groups give 10 >= 9.
std::string singularMessage(const Parameters& q) {
  std::string m = " THE POOLED WITHIN-GROUP MATRIX OF SUMS OF SQUARES AND PRODUCTS IS SINGULAR:\n";
  m += " A VARIABLE IS CONSTANT WITHIN EVERY GROUP OR A LINEAR COMBINATION OF OTHERS";
  if (q.variables >= q.objects - q.groups) {
    m += ",\n OR THERE ARE TOO FEW OBJECTS: " + std::to_string(q.variables) + " VARIABLES NEED MORE THAN " +
         std::to_string(q.objects - q.groups) + " (OBJECTS MINUS GROUPS)";
  }
  return m + "; NO CANONICAL VARIATES";
}

// Relies on the range checks of readParameters, since the flags and the score type index kNames
// directly: a label flag of 0 picks entry 2, "NOT USED", and 1 or 2 picks a "USED" entry.
void writeHead(RecordSink& out, const Parameters& q, const std::string& title) {
  writeFormatted(out,
                 "(/' CANONICAL VARIATES ANALYSIS (MULTIGROUP DISCRIMINANT'   /,' ANALYSIS)'//1X,a60// ' NUMBER OF "
                 "VARIABLES =      ',I7/ ' NUMBER OF GROUPS =         ',I7/ ' NUMBER OF OBSERVATIONS =   ',I7/ ' "
                 "LABELS FOR VARIABLES =     ',a30/ ' LABELS FOR OBJERCTS =      ',a30/ ' SCORES ARE =               "
                 "',a30//)",
                 {std::string_view(title), q.variables, q.groups, q.objects,
                  kNames[static_cast<std::size_t>(q.variableLabelsFlag + 2)],
                  kNames[static_cast<std::size_t>(q.objectLabelsFlag + 2)],
                  kNames[static_cast<std::size_t>(q.scoreType)]});
}

// Each optional line appears under the same condition that makes run read or write that file, so
// the two must change together. withData is false for the console, which leaves out the data
// file's name.
void writeFileLines(RecordSink& out, const Parameters& q, bool withData) {
  if (withData) writeListDirected(out, {" INPUT DATA READ FROM FILE ", std::string_view(q.dataFile)});
  writeListDirected(out, {" OBJECT SCORES WRITTEN ONTO FILE ", std::string_view(q.objectScoreFile)});
  if (q.spherized()) writeListDirected(out, {" VARIABLE SCORES WRITTEN ONTO FILE ", std::string_view(q.variableScoreFile)});
  if (q.variableLabelsFlag != 0) writeListDirected(out, {" VAR.LABELS READ FROM FILE ", std::string_view(q.variableLabelFile)});
  if (q.objectLabelsFlag != 0) writeListDirected(out, {" OBJ.LABELS READ FROM FILE ", std::string_view(q.objectLabelFile)});
  writeListDirected(out, {});
}

void run(EngineFrame& f) {
  constexpr std::array<std::string_view, 2> kBanner = {"***  KAL-VOR PROGRAM BISTELO - ver. Dec  00  ***",
                                                       "***       CANONICAL VARIATES ANALYSIS        ***"};
  f.banner({kBanner[0], kBanner[1]});
  const Parameters q = readParameters(f);
  // Before the report starts, with the parameter file untouched and nothing written: the files,
  // the memory, and the group sizes, which must be sound before any object is read (a larger sum
  // would overrun the scores, an empty group divide by zero).
  f.declareInput("data file", q.dataFile);
  if (q.variableLabelsFlag != 0) f.declareInput("variable label file", q.variableLabelFile);
  if (q.objectLabelsFlag != 0) f.declareInput("object label file", q.objectLabelFile);
  f.declareOutput("object score file", q.objectScoreFile);
  if (q.spherized()) f.declareOutput("variable score file", q.variableScoreFile);
  f.requireMemory(memoryNeed(q), "the canonical variates of " + std::to_string(q.variables) + " variables on " +
                                     std::to_string(q.objects) + " objects");
  Channel& data = f.open(kDataChannel, q.dataFile);
  const std::string title = readTitle(data);
  // G + 3 numbers are expected because three counts stand ahead of the group sizes. The check
  // comes before readGroupSizes allocates room for them.
  checkCountFitsFile(data, std::int64_t{q.groups} + 3, "counts and group sizes");
  // Both forms of the sizes are kept: the real values go to the centroid radii, the rounded ones
  // drive the loops over objects.
  const std::vector<double> sizesAsRead = readGroupSizes(data, q.groups);
  const std::vector<std::int32_t> sizes = roundedGroupSizes(sizesAsRead, q.objects, q.dataFile);
  // The product is formed in 64 bits, as 100,000 objects on 50,000 variables would already exceed
  // a 32-bit integer.
  checkCountFitsFile(data, std::int64_t{q.objects} * q.variables, "data values");

  std::vector<std::string> variableLabels;
  std::vector<std::string> objectLabels;
  if (q.variableLabelsFlag != 0) variableLabels = readLabelFile(f.channel(kLabelChannel), q.variableLabelFile, q.variables);
  if (q.objectLabelsFlag != 0) objectLabels = readLabelFile(f.channel(kLabelChannel), q.objectLabelFile, q.objects);

  f.startReport();
  for (std::string_view line : kBanner) f.report().writeRecord(line);
  f.report().writeRecord("");
  writeHead(f.both(), q, title);
  writeFileLines(f.report(), q, true);
  writeFileLines(f.console(), q, false);

  Channel& sscpFile = f.open(kSscpChannel, kSscpScratchFile);
  Channel& meansFile = f.open(kMeansChannel, kMeansScratchFile);
  {
    // The F ratios come straight from the first pass, before the matrices make their round trip
    // through the scratch files. The inner scope then frees these matrices, so they are not held
    // beside the copy read back below.
    const GroupSscp firstPass = readGroupedObjects(data, q.variables, sizes);
    writeGroupScratchFiles(sscpFile, meansFile, firstPass);
    writeUnivariateFRatios(f.both(), univariateFRatios(firstPass, sizes));
  }
  const GroupSscp sscp = readGroupSscp(sscpFile, meansFile, q.variables, q.groups);
  f.close(kSscpChannel, CloseMode::Delete);
  f.close(kMeansChannel, CloseMode::Delete);

  const CanonicalVariates cv =
      computeCanonicalVariates(sscp, sizesAsRead, q.objects, q.type(), eigenanalysisProgress(f.console()));
  // Both statuses have to be ruled out before anything else in cv is used, because
  // computeCanonicalVariates returns early with its vectors still empty. The report has been
  // started by now and keeps the sections written so far.
  if (cv.status == GeneralizedEigenStatus::SecondMatrixSingular) throw EngineError(singularMessage(q));
  if (cv.status == GeneralizedEigenStatus::EigenanalysisFailed) throw EngineError(eigenanalysisFailure(cv.eigenanalysis));
  const std::int32_t kk = cv.variates;

  writeVariatesSections(f.both(), cv, variableLabels);
  // The file receives the percentages, not the raw eigenvalues.
  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), cv.percentages);
  f.close(kResultFileChannel);
  writeCentroidSections(f.both(), cv, q.type());

  // The second pass: each object's scores as it is read; the rounded sizes of the first pass
  // govern it, so a size written "4.0" reads as it did then.
  const auto n = static_cast<std::size_t>(q.objects);
  std::vector<float> scores(n * static_cast<std::size_t>(kk));
  // Brings the data file back to its first object: the title record is skipped and the counts and
  // sizes are read again merely to move past them, with the result dropped.
  data.rewind();
  data.skipRecord();
  readGroupSizes(data, q.groups);
  data.clearLeftovers();
  std::vector<float> x(static_cast<std::size_t>(q.variables));
  std::vector<float> y(static_cast<std::size_t>(kk));
  for (std::size_t i = 0; i < n; ++i) {
    // A plain read is enough here, since the first pass has already put the same rows through
    // readDataRow.
    data.readReals(std::span<float>(x));
    objectScores(cv, sscp.grandMean, x, y);
    // Scores are stored variate by variate: with 10 objects, object 3 on variate 1, both counted
    // from 0, lands at 13. The report, the score file and the plot all take this layout.
    for (std::int32_t k = 0; k < kk; ++k) scores[static_cast<std::size_t>(k) * n + i] = y[static_cast<std::size_t>(k)];
  }
  warnRowEnds(f.dataWarnings(), data);
  writeObjectScoreSection(f.both(), scores, kk, sizes, q.type(), objectLabels);

  // The object score file carries at most 7 variates, while the report prints all kk. Because
  // scores is stored by variate, the first k7 columns are simply its beginning.
  const std::int32_t k7 = std::min(kk, 7);
  Channel& objectsOut = f.open(kResultFileChannel, q.objectScoreFile);
  writeScoreHeader(objectsOut, "BISTELO OBJECT SCORES FROM ", title, ScoreHeaderStyle::ListDirected);
  // The header counts are N, the number of variates written and G, followed by the G rounded
  // sizes; they must give k7 and not kk, to match the rows below.
  std::vector<std::int32_t> counts{q.objects, k7, q.groups};
  counts.insert(counts.end(), sizes.begin(), sizes.end());
  writeScoreCounts(objectsOut, counts);
  writeScoreRows(objectsOut, q.objects, k7, scores, q.objects, kScoreRowLayout4);
  // One radius per group follows the score rows. cv.radii is filled for spherized scores alone,
  // hence the condition.
  if (q.spherized()) {
    std::vector<FormatItem> radii(cv.radii.begin(), cv.radii.end());
    writeFormatted(objectsOut, kScoreRowLayout4, radii);
  }
  f.close(kResultFileChannel);
  if (q.spherized()) {
    Channel& variablesOut = f.open(kResultFileChannel, q.variableScoreFile);
    writeScoreHeader(variablesOut, "BISTELO VARIABLE SCORES FROM ", title, ScoreHeaderStyle::ListDirected);
    writeScoreCounts(variablesOut, std::vector<std::int32_t>{q.variables, kk, q.groups});
    writeScoreRows(variablesOut, q.variables, kk, cv.structure, q.variables, kScoreRowLayout4);
    f.close(kResultFileChannel);
  }

  // A single variate arises with two groups or with one variable, and leaves no second axis to
  // plot against.
  if (kk <= 1) {
    f.console().writeRecord("ONE DIMENSION, NO PLOT MADE");
  } else {
    PrinterScatterPlot(f.console(), 1, 2, q.objects, 2, kk, {}, scores);
  }
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

int main() { return kv::runEngine(kv::kParameterFile, kv::run); }
