// A partition cut from a dendrogram file at a chosen number of clusters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::frontend {

// One fusion of the dendrogram file: the labels of the two clusters fused, their sizes (carried
// along, not used) and the level.
struct FusionRecord {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t sizeA = 0;
  std::int32_t sizeB = 0;
  double level = 0;
};

struct DendrogramFile {
  std::string title;  // line 1 whole
  std::int32_t objects = 0;
  std::vector<FusionRecord> fusions;  // the n - 1 records in file order
};

// Title line, n as the first number of line 2 (the rest of the line skipped), then n - 1 records
// of four integers and one real in free format. InputFileError "Error in input file!" when n is
// missing, below 2 or more than the file can hold; "Error in input file! Row r" when record r
// cannot be read or names a label outside 1..n.
DendrogramFile parseDendrogram(std::string text);

struct DendrogramCut {
  std::vector<std::int32_t> clusters;  // objects 1..n at index 0..n-1, numbered 1, 2, ...
  // The last fusion applied ties in level with the next one: another order of the tied fusions
  // would give another partition.
  bool equivocal = false;
};

// The records sorted by level, ascending and stable; in each, the smaller label taken as a; then
// the first n - k of them applied (the objects of cluster b join the cluster of object a); the
// clusters numbered 1, 2, ... in the order of their first object. k >= n leaves every object
// alone. k below 1 is InputFileError "Error in input file!".
DendrogramCut cutDendrogram(const DendrogramFile& dendrogram, std::int32_t k);

// The number of clusters from the value typed into the prompt: rounded to the nearest integer,
// a half to the even neighbour, and held within the 32-bit range.
std::int32_t clusterCountFromValue(double value);

inline constexpr const char* kEquivocalPartition = " Partition is equivocal";

}  // namespace kv::frontend
