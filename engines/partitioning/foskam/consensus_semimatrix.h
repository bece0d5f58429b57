// The disagreement semimatrix of a set of partitions, and the consensus tasks' input partitions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kv {

// How the consensus tasks give their input partitions.
enum class PartitionForm {
  MembershipVectors,  // n cluster labels a partition; only equal labels matter (any integers)
  ObjectSequences,    // n object numbers cluster by cluster, then up to k cluster sizes
};

// Counts, for every pair of the n objects, the partitions that put them in different clusters:
// every element starts at the number of partitions p (the diagonal stays there), and each
// partition added takes 1 from each pair it puts together. Exact while p <= 2^24.
class DisagreementSemimatrix {
 public:
  DisagreementSemimatrix(std::int32_t objects, std::int32_t partitions);
  // One partition: labels of objects 1..n; objects with equal labels share a cluster.
  void add(std::span<const std::int32_t> labels);
  // The packed semimatrix (d(i, j) at packedIndex).
  std::vector<float> take() { return std::move(packed_); }

 private:
  std::int32_t n_;
  std::vector<float> packed_;
  std::vector<std::int32_t> order_;  // objects sorted by label, then number
};

// Reads the p partitions of `text` one after another, each read starting on a new line (the
// text's first line included), and returns their disagreement semimatrix. Object sequences are
// checked as readObjectSequence checks them (k the number of clusters); membership vectors may
// hold any integers. Faults are PartitionFileError (partition_files.h) naming the line and item.
// Precondition: 1 <= k <= n, p >= 1.
std::vector<float> readDisagreementSemimatrix(std::string_view text, PartitionForm form, std::int32_t objects,
                                              std::int32_t clusters, std::int32_t partitions);

}  // namespace kv
