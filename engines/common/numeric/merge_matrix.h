// The merge matrix of a hierarchical classification: recording fusions and relabelling them.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

// One fusion: the labels of the two clusters joined and their sizes, each size beside its label.
// A cluster is named by the number (from 1) of one of its objects.
struct MergeRow {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t firstSize = 0;
  std::int32_t secondSize = 0;

  friend bool operator==(const MergeRow&, const MergeRow&) = default;
};

// The record of a hierarchy of n objects: n - 1 fusions in the order they were made, with one
// level (criterion value, dissimilarity) per fusion. Fusion k (from 1) is rows[k - 1] and
// levels[k - 1]. The engine owns it; the routines below rewrite rows in place where they say so.
struct MergeMatrix {
  std::int32_t objectCount = 0;
  std::vector<MergeRow> rows;
  std::vector<float> levels;

  MergeMatrix() = default;
  explicit MergeMatrix(std::int32_t n)
      : objectCount(n), rows(n > 1 ? n - 1 : 0), levels(n > 1 ? n - 1 : 0) {}

  std::int32_t fusionCount() const { return static_cast<std::int32_t>(rows.size()); }
  MergeRow& row(std::int32_t k) { return rows.at(static_cast<std::size_t>(k - 1)); }
  const MergeRow& row(std::int32_t k) const { return rows.at(static_cast<std::size_t>(k - 1)); }
  float& level(std::int32_t k) { return levels.at(static_cast<std::size_t>(k - 1)); }
  float level(std::int32_t k) const { return levels.at(static_cast<std::size_t>(k - 1)); }
};

// Stores fusion k (1..n-1) of clusters a and b with sizes na and nb: the smaller label goes first
// and each size stays with its label. The caller sets the level of fusion k itself.
void RecordFusion(MergeMatrix& merge, std::int32_t k, std::int32_t a, std::int32_t b,
                  std::int32_t na, std::int32_t nb);

// Gives every cluster of every row the smallest object number of that cluster: for each fusion r
// in order, the larger of its two (current) labels becomes the smaller in all later rows. Rows are
// neither reordered nor swapped within, so a row's first label may afterwards be the larger one;
// readers of the dendrogram file must not assume any order within a row.
void relabelMergeMatrix(MergeMatrix& merge);

}  // namespace kv
