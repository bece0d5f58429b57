// Pondrevi's analysis launch as plain data: the parameter files of its eight engines.
#include "hierarchical_launch.h"

#include "coefficient_codes.h"
#include "hierarchical_methods.h"
#include "parameter_fields.h"
#include "parameter_records.h"

namespace kv::frontend {

namespace {

// Turns a filled-in HierarchicalLaunch into the text of one parameter file.
// hierarchicalParameterFile picks a builder by method code; each builder joins counts, options and
// names in its own engine's order. Small helpers for the counts, mixed-data and name records are
// shared, so a change to one of them reaches several engines. The launch window checks the same
// name list that is written here, so the two cannot drift apart. Nothing here checks a value or
// touches a file.
std::string mixedRecord(const HierarchicalLaunch& l) { return mixedDataRecord(l.coefficientCode, l.mixed); }

std::string counts(const HierarchicalLaunch& l) {
  return ParameterRecord().i(l.rowCount, 10).i(l.columnCount, 10).i(l.transposition, 3).line();
}

std::string names(const HierarchicalLaunch& l) { return nameLines(hierarchicalParameterNames(l)); }

// GOVIR and ZURK share their records; ZURK adds its fusion algorithm, reciprocal nearest
// neighbours (0), before the branch order.
std::string distanceOptimization(const HierarchicalLaunch& l, std::int32_t strategy, bool zurk) {
  ParameterRecord options;
  options.i(l.coefficientCode, 4)
      .i(l.sequence, 3)
      .i(l.standardizationCode, 5)
      .i(l.saveMatrix, 3)
      .i(l.ties, 3)
      .i(l.labels, 3);
  if (zurk) options.add(" 0 ");
  options.i(l.dendrogramShape, 3).blank().e(l.standardizationConstant, 10).blank().e(l.flexibleParameter, 10);
  // The strategy stands in a record of its own, between the counts and the options.
  return counts(l) + textLine(std::to_string(strategy)) + options.line() + mixedRecord(l) + names(l) + textLine("0");
}

// KEFLU's fusion algorithm is always closest pairs (1).
std::string keflu(const HierarchicalLaunch& l) {
  // KEFLU numbers its criteria from 1, so method codes 17 to 20 become 1 to 4: code 18 is written
  // as 2.
  return counts(l) + textLine(std::to_string(l.method - 16)) +
         ParameterRecord().i(l.sequence, 3).i(l.ties, 3).add(" 1 ").i(l.labels, 3).i(l.dendrogramShape, 3).line() +
         names(l) + textLine("0");
}

// Codes 21 and 22 become criteria 1 and 2. The flag for the other dimension's labels comes before
// that of the classified one, as their file names do in hierarchicalParameterNames. No closing "0"
// record follows the names.
std::string dorpe(const HierarchicalLaunch& l) {
  return counts(l) +
         ParameterRecord()
             .i(l.minClusterSize, 10)
             .i(l.sequence, 3)
             .i(l.otherLabels, 3)
             .i(l.labels, 3)
             .i(l.method - 20, 3)
             .i(l.dendrogramShape, 3)
             .line() +
         names(l);
}

// Only the column count is written, and for outgroup rooting askLaunch keeps the outgroup within 1
// to that count. The label flag is 0 or 1 here, so the launch's value 2 goes out as 1.
std::string tirvec(const HierarchicalLaunch& l) {
  return ParameterRecord()
             .i(l.columnCount, 10)
             .i(l.treeShape, 3)
             .i(l.labels > 0 ? 1 : 0, 3)
             .i(l.outgroupObject, 10)
             .i(l.withinTree, 3)
             .i(l.dendrogramShape, 3)
             .line() +
         names(l);
}

// The coefficient has a record to itself, and no sequence, ties or branch-order field is written.
std::string telirab(const HierarchicalLaunch& l) {
  return counts(l) + ParameterRecord().i(l.coefficientCode, 10).line() +
         ParameterRecord()
             .i(l.standardizationCode, 5)
             .i(l.saveMatrix, 3)
             .i(l.labels, 3)
             .blank()
             .e(l.standardizationConstant, 10)
             .line() +
         mixedRecord(l) + names(l) + textLine("0");
}

// The first record selects the clustering of one data set; the ties field is 0 for single link
// and 1 for suboptimal fusion.
std::string daltos(const HierarchicalLaunch& l) {
  return textLine(" 0 ") +
         ParameterRecord()
             .i(l.coefficientCode, 4)
             .i(l.rowCount, 10)
             .i(l.columnCount, 10)
             .i(l.sequence, 3)
             .i(l.standardizationCode, 5)
             .i(l.saveMatrix, 3)
             .i(l.ties - 1, 3)
             .i(l.labels, 3)
             .blank()
             .e(l.standardizationConstant, 10)
             .blank()
             .i(l.transposition, 3)
             .i(l.dendrogramShape, 3)
             .line() +
         mixedRecord(l) + names(l) + textLine("0");
}

// The ordinal coefficient is the menu code less 60 (-60 for a matrix, which SULVI does not read
// with matrix input).
std::string sulvi(const HierarchicalLaunch& l) {
  // The launch marks a saved semimatrix with 2, which becomes 1 here. The rank field stays -1
  // unless askLaunch got a name for the ranked matrix.
  return counts(l) +
         ParameterRecord()
             .i(l.inputType, 4)
             .i(engineCoefficientCode(l.coefficientCode, "SULVI"), 5)
             .i(l.saveMatrix == 2 ? 1 : 0, 3)
             .i(l.sequence, 3)
             .i(l.labels, 3)
             .i(l.dendrogramShape, 3)
             .i(l.rank, 5)
             .line() +
         names(l) + textLine("0");
}

}  // namespace

// A code that no menu item sets, such as 16, gives an empty name, and askLaunch then ends the
// launch before its first question.
std::string hierarchicalEngine(std::int32_t method) {
  const HierarchicalMethod* m = findHierarchicalMethod(method);
  return m ? m->engine : "";
}

std::string hierarchicalParameterFileName(std::int32_t method) { return parameterFileName(hierarchicalEngine(method)); }

// The position of a name is its meaning, so a file not asked for keeps its place with its default
// text; leaving it out would shift the names after it. TIRVEC and TELIRAB take the matrix and
// label names in opposite order.
std::vector<std::string> hierarchicalParameterNames(const HierarchicalLaunch& l) {
  if (isKefluMethod(l.method)) return {l.dataFile, l.treeFile, l.sequenceFile, l.labelFile};
  if (isDivisionMethod(l.method)) return {l.dataFile, l.treeFile, l.sequenceFile, l.otherLabelFile, l.labelFile};
  switch (l.method) {
    case kNeighbourJoining: return {l.dataFile, l.treeFile, l.matrixOutput, l.labelFile};
    case kSpanningTree: return {l.dataFile, l.treeFile, l.labelFile, l.matrixOutput};
    case kOrdinalClustering:
      return {l.dataFile, l.treeFile, l.sequenceFile, l.labelFile, l.matrixOutput, l.rankedMatrixFile};
    default: return {l.dataFile, l.treeFile, l.sequenceFile, l.labelFile, l.matrixOutput};
  }
}

std::string hierarchicalParameterFile(const HierarchicalLaunch& l) {
  if (isGovirMethod(l.method)) return distanceOptimization(l, l.method, false);
  // Codes 9 to 15 become ZURK's strategies 1 to 7: incremental sum of squares, code 14, is written
  // as 6.
  if (isZurkMethod(l.method)) return distanceOptimization(l, l.method - 8, true);
  if (isKefluMethod(l.method)) return keflu(l);
  if (isDivisionMethod(l.method)) return dorpe(l);
  switch (l.method) {
    case kNeighbourJoining: return tirvec(l);
    case kSpanningTree: return telirab(l);
    case kGlobalOptimization: return daltos(l);
    case kOrdinalClustering: return sulvi(l);
    default: return {};
  }
}

}  // namespace kv::frontend
