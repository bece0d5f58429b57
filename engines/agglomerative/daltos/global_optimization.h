// DALTOS's clustering step: agglomeration by global optimization of the within/between mean
// dissimilarity ratio, with its tie procedure and the two consensus rules.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "merge_matrix.h"

namespace kv {

// Where one report line goes. Most lines go to the report and the window; the engine writes both.
enum class DaltosLineTarget { ReportAndWindow, WindowOnly, ReportOnly };

// Receives every line of the step, in order, already laid out (first character carriage control).
using DaltosLineSink = std::function<void(DaltosLineTarget, std::string_view)>;

// How the criterion of a candidate fusion is obtained.
enum class DaltosCriterionForm {
  // The class-pair sums kept in heaps, one for each product of the two class sizes: for a given
  // product the criterion grows with the sum, so a step reads each heap's least sums alone. Steps
  // whose criteria could fall outside that order (negative dissimilarities, a between mean that
  // could reach 0, consensus runs, three classes or fewer) score every candidate as ClassPairSums.
  SortedClassPairs,
  // Class-pair sums S(a, b), updated by adding rows at each fusion: O(1) per candidate, O(n^3) a run.
  ClassPairSums,
  // Every candidate rescans all object pairs (double sums): O(n^5) a run; the yardstick of tests.
  RescanPairs,
};

struct DaltosOptions {
  std::int32_t tieCode = 0;            // 0 (or below) single-link resolution, 1 or above suboptimal fusion
  bool consensus = false;              // the semimatrix holds disagreement counts of partitions
  std::int32_t partitionCount = 0;     // P, for the isolation test of consensus runs
  DaltosCriterionForm form = DaltosCriterionForm::SortedClassPairs;
};

// How the agglomeration ended. The first four go on to the closing step and a full merge matrix;
// the last three are stops: no dendrogram, no success marker.
enum class DaltosEnd {
  Complete,            // the step loop left two classes (or fewer)
  NoSuboptimalFusion,  // a step had no candidate ("SUBOPTIMAL FUSION IMPOSSIBLE AT ANY LEVEL")
  SingleLinkRefused,   // single-link resolution would have left one class
  ClassesIsolated,     // consensus: every class left is isolated from the others
  TooManyTiedClasses,  // more than 35 tied classes ("TOO MANY TIED OBJECTS")
  TieTableFull,        // a tied class beyond the rows of the tie table (" too many tied objects")
  NoHierarchy,         // no fusion at all ("THERE IS NO HIERARCHY TO PRINT")
};

inline bool isStop(DaltosEnd end) {
  return end == DaltosEnd::TooManyTiedClasses || end == DaltosEnd::TieTableFull ||
         end == DaltosEnd::NoHierarchy;
}

struct DaltosResult {
  DaltosEnd end = DaltosEnd::Complete;
  std::int32_t stepFusions = 0;  // fusions made before the closing step
  float maxLevel = 0.0f;         // Lmax, the highest level of those fusions
  float finalLevel = 0.0f;       // Lf, the level of the closing fusions (0 after a stop)
  std::int32_t sortedSteps = 0;  // steps selected from the least sums of the sorted form
};

// Builds the hierarchy of the n objects of `semimatrix` (packed, SemimatrixPosition from 1; read
// only). On every end but a stop, `merge` (n objects) holds n - 1 fusions with their levels: the
// smaller representative first, each size before the fusion beside its label. Every report line
// goes to `lines`; the stop texts of the stops are among them (" too many tied objects" as a
// window line). The within sums and T are accumulated in double and rounded once to single
// precision; the means and ratios then follow the single-precision formulas.
DaltosResult GlobalOptimizationAgglomeration(std::span<const float> semimatrix, std::int32_t n,
                                             const DaltosOptions& options, MergeMatrix& merge,
                                             const DaltosLineSink& lines);

}  // namespace kv
