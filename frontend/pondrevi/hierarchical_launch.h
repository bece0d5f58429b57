// Pondrevi's analysis launch as plain data: the launch values and the parameter file of each of
// its eight engines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launch_input.h"
#include "work_files.h"

namespace kv::frontend {

// Everything one launch writes. The per-run values start as below at every "&Analyze"; the
// sequence and ranked-matrix names are carried over from the last launch that asked for them.
struct HierarchicalLaunch : LaunchInput {
  std::int32_t method = 3;
  std::int32_t ties = 0;              // 0 arbitrary, 1 single link, 2 suboptimal fusion
  double flexibleParameter = 0.0;     // beta or lambda
  std::int32_t dendrogramShape = 0;   // the engines' branch-order option
  std::int32_t treeShape = 1;         // neighbour joining: 0 unrooted, 1 midpoint, 2 outgroup rooting
  std::int32_t outgroupObject = 1;
  std::int32_t minClusterSize = 2;    // division methods
  std::int32_t inputType = 0;         // ordinal clustering: 0 raw data, 1 dissimilarities, 2 ranks

  std::string treeFile = "dendrogram";
  std::string matrixOutput = "  ";
  std::int32_t saveMatrix = 0;  // 2 saves the semimatrix
  std::int32_t sequence = 0;    // 2 writes the sequence file
  std::int32_t withinTree = 0;  // 2 writes the within-tree distances
  std::int32_t rank = -1;       // 1 saves the ranked matrix
  std::string sequenceFile;
  std::string rankedMatrixFile;
  std::string labelFile = kNoFile;       // the labels of the classified dimension
  std::string otherLabelFile = kNoFile;  // the labels of the other dimension
  std::int32_t labels = 0;       // 2 when the classified dimension has labels
  std::int32_t otherLabels = 0;  // 1 when the other dimension has labels
  std::int32_t transposition = 0;  // 1 when the rows are classified
};

// "GOVIR", "ZURK", "KEFLU", "DORPE", "TIRVEC", "TELIRAB", "DALTOS" or "SULVI"; empty for a code
// that selects no engine.
std::string hierarchicalEngine(std::int32_t method);
// The parameter file's name in the program directory: the engine's name and ".kv$".
std::string hierarchicalParameterFileName(std::int32_t method);

// The parameter file of the launch's engine, CR LF after every record.
std::string hierarchicalParameterFile(const HierarchicalLaunch& launch);

// Every name the parameter file carries, in its order.
std::vector<std::string> hierarchicalParameterNames(const HierarchicalLaunch& launch);

}  // namespace kv::frontend
