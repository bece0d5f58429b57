// The series of k-means partitions into 2, 3, ... clusters, each new cluster seeded with the object
// farthest from its own cluster's centroid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "matrix_view.h"

namespace kv {

// A seed object (from 1) and its squared distance from the centroid it was measured against;
// object 0 when no object lies at a positive distance.
struct SeedObject {
  std::int32_t object = 0;
  float distance = 0.0f;
  bool found() const { return object != 0; }
};

// How the relocation for one number of clusters ended.
struct Relocation {
  std::int32_t passes = 0;  // assignment passes, the last one included
  // A pass changed memberships without lowering the sum of squares: rounding would let the passes
  // go round for ever, so the relocation ends there (exact arithmetic never gets here).
  bool stalled = false;
  double sumOfSquares = 0.0;  // of the final partition, each object to its cluster's centroid
};

// The state of the series. Distances are squared Euclidean distances summed in single precision
// over the variables in their order; centroids are means summed in double and rounded to single
// precision once. An assignment pass is vectorised over objects, each lane doing the scalar
// operations, so any vector width gives the same floats.
class MultiplePartitions {
 public:
  // values: the p values of object j (from 0) at j * p ... j * p + p - 1 (the engines' data
  // matrix, variables as rows, stored column by column). Precondition: n >= 1, p >= 1.
  MultiplePartitions(std::span<const float> values, std::int32_t variables, std::int32_t objects);

  // The most memory a series of these counts up to maximumClusters clusters holds at once beside
  // the values, in bytes (saturating at the largest value): their variable-major copy (rows padded
  // to whole vector blocks), the centroids of at most n clusters with their double sums, and a few
  // integers per object.
  static std::uint64_t workBytes(std::int32_t objects, std::int32_t variables, std::int32_t maximumClusters);

  // The object with the strictly largest distance from the centroid of all objects (scanned from
  // object 1, starting at 0), and that centroid in grandCentroid().
  SeedObject firstSeed();
  // Two clusters: cluster 2 is the seed alone (its centroid the seed's values), cluster 1's
  // centroid the mean of all other objects; no other object has a cluster yet.
  void startTwoClusters(std::int32_t seed);

  // Lloyd's batch passes: every object to the cluster whose centroid is nearest (the lowest
  // number among equally near ones), then every centroid the mean of its members, until a pass
  // changes nothing. A cluster that empties keeps its last centroid.
  Relocation relocate();

  // The object with the strictly largest distance from its own cluster's centroid (from object 1,
  // starting at 0).
  SeedObject nextSeed() const;
  // The seed leaves its cluster (whose centroid becomes the mean of the rest) and forms a new
  // cluster alone, numbered clusters() + 1, whose centroid is its values.
  void splitOff(std::int32_t seed);

  std::int32_t clusters() const { return clusters_; }
  // Cluster 1..clusters() of objects 1..n (index 0 for object 1); 0 before the first relocation.
  const std::vector<std::int32_t>& membership() const { return membership_; }
  const std::vector<std::int32_t>& sizes() const { return sizes_; }
  // Cluster c's (from 0) centroid at c * p ... c * p + p - 1.
  const std::vector<float>& centroids() const { return centroids_; }
  const std::vector<float>& grandCentroid() const { return grand_; }

 private:
  float distance(std::int32_t object, const float* centroid) const;
  void recomputeCentroids();
  void meanOfMembers(std::int32_t cluster);
  void addCluster();
  // Cluster c's (from 0) centroid in column c.
  ColumnMajorView<float> centroidColumns() { return {centroids_.data(), p_, clusters_}; }

  std::int32_t p_;
  std::int32_t n_;
  std::int64_t stride_;              // row length of byVariable_: n rounded up to whole blocks
  ConstColumnMajorView<float> byObject_;  // as given: variable v of object j at (v, j)
  std::vector<float> byVariable_;         // variable v of object j at v * stride_ + j
  std::int32_t clusters_ = 0;
  std::vector<float> centroids_;
  std::vector<std::int32_t> sizes_;
  std::vector<std::int32_t> membership_;
  std::vector<float> grand_;
};

namespace detail {
// The vector width of the assignment pass, chosen from the processor at first use. Tests and the
// benchmark force each width in turn: all of them give the same floats.
enum class AssignKernel { Automatic, Sse, Avx2 };
// Returns false (and changes nothing) when the processor lacks the instructions.
bool setAssignKernel(AssignKernel kernel);
}  // namespace detail

}  // namespace kv
