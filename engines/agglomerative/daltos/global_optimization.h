// DALTOS's clustering step: agglomeration by global optimization of the within/between mean
// dissimilarity ratio, with its tie procedure and the two consensus rules.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "merge_matrix.h"

namespace kv {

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

// One entry of the agglomeration's account, in the order of the run; the report lays each out as
// its lines (daltos_report.h).
enum class DaltosStepKind {
  Heading,               // the column heading that opens the account
  ZeroFusion,            // a fusion at dissimilarity 0: number, classes, sizes, pair counts
  Fusion,                // a step's fusion of one pair: the same with its level and the two means
  StrictConsensus,       // consensus: the fusions at 0 are done (window only)
  TiedPairs,             // a tie: the heading of its pairs
  TiedPair,              // one tied pair of classes (first, second)
  TooManyTied,           // more than 35 tied classes (their count in first): a stop
  TieTableFull,          // a tied class beyond the rows of the tie table: a stop (window only)
  MultipleFusion,        // every tied class is fused at once
  SimultaneousFusions,   // the tie's groups that are fused at once
  GroupFusion,           // one fusion of a tie group: number, classes, sizes
  SuboptimalFollows,     // no tied pair is fused: suboptimal fusion follows
  NotFusedHere,          // suboptimal fusion: the heading of the tied classes left alone
  NotFusedClass,         // one of them (in first)
  SingleLinkRefused,     // single-link resolution would leave one class
  SingleLinkResolution,  // the heading of the single-link fusions
  StepResults,           // a tie step's partition: its ratio, pair counts and means
  ClassesIsolated,       // consensus: every class left is isolated from the others
  NoSuboptimalFusion,    // no candidate is left
  NoHierarchy,           // no fusion at all: a stop
  UnfusedHeading,        // the heading of the classes the steps left
  UnfusedClass,          // one of them: class (first) and size (firstSize)
};

struct DaltosStep {
  DaltosStepKind kind = DaltosStepKind::Heading;
  std::int32_t fusion = 0;  // the fusion's number, from 1
  std::int32_t first = 0;   // classes by their representatives, or a count
  std::int32_t second = 0;
  std::int32_t firstSize = 0;
  std::int32_t secondSize = 0;
  float level = 0.0f;  // a fusion's criterion, a step's ratio
  std::int64_t withinPairs = 0;  // the pairs within and between classes after the fusion or step
  std::int64_t betweenPairs = 0;
  float withinMean = 0.0f;
  float betweenMean = 0.0f;
};

struct DaltosResult {
  DaltosEnd end = DaltosEnd::Complete;
  std::int32_t stepFusions = 0;  // fusions made before the closing step
  float maxLevel = 0.0f;         // Lmax, the highest level of those fusions
  float finalLevel = 0.0f;       // Lf, the level of the closing fusions (0 after a stop)
  std::int32_t sortedSteps = 0;  // steps selected from the least sums of the sorted form
  std::vector<DaltosStep> steps;  // the account of the run, a stop's last
};

// Builds the hierarchy of the n objects of `semimatrix` (packed, SemimatrixPosition from 1; read
// only). On every end but a stop, `merge` (n objects) holds n - 1 fusions with their levels: the
// smaller representative first, each size before the fusion beside its label. The result holds
// the account of the run, a stop's entry last. The within sums and T are accumulated in double
// and rounded once to single precision; the means and ratios then follow the single-precision
// formulas.
DaltosResult GlobalOptimizationAgglomeration(std::span<const float> semimatrix, std::int32_t n,
                                             const DaltosOptions& options, MergeMatrix& merge);

}  // namespace kv
