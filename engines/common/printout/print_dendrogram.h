// The sideways text dendrogram of a merge matrix, its leaf order and the sequence file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "merge_matrix.h"
#include "record_sink.h"

namespace kv {

// Headings of the printers built on PrintDendrogram.
inline constexpr std::string_view kDendrogramHeading = "3(//3X,'DENDROGRAM OF OBJECTS'/)";
inline constexpr std::string_view kDivisiveDendrogramHeading = "(//3X,'DENDROGRAM OF OBJECTS'//)";
inline constexpr std::string_view kAdditiveTreeHeading =
    "(//3X,'ADDITIVE TREE OF OBJECTS'/ '   (Reversed branches not shown)'// )";

// How the object numbers of the sequence file follow its first two records.
enum class SequenceLayout {
  ListDirected,   // one list-directed record (the agglomerative engines)
  TwentyPerLine,  // "(20I4)" records (the divisive engine)
};

// What to draw. The defaults are the agglomerative engines' dendrogram; the divisive printer
// changes the heading and the sequence layout, the additive-tree printer the heading, the width
// (extraWidth 5), the scale (from zero) and passes its leaf levels.
struct DendrogramPrintOptions {
  std::string_view title = {};  // the data title; held as 100 characters in the sequence file
  // 2: every chart line omits the last column; any other value prints the full width.
  std::int32_t mode = 1;
  // 0 keeps the rows as recorded; 1 puts the larger cluster of a row first, 2 the smaller (equal
  // sizes never swap); any other value swaps every row. Swaps stay in the caller's matrix.
  std::int32_t branchOrder = 0;
  // Non-empty: the labels of objects 1..n (first 8 characters shown), printed instead of numbers.
  std::span<const std::string> labels = {};
  // When set, the sequence file is written to it (the caller passes it when its sequence option
  // is 2 or more, and closes it afterwards).
  RecordSink* sequenceFile = nullptr;
  SequenceLayout sequenceLayout = SequenceLayout::ListDirected;
  std::string_view headingLayout = kDendrogramHeading;
  // The chart is 2n + extraWidth columns, bounded to 20..90.
  std::int32_t extraWidth = 0;
  // false: the scale runs from min((2n)^2, lowest level) to max(0, highest level);
  // true: from 0 to max(0, highest level).
  bool scaleFromZero = false;
  // Non-empty (n values): each object's own level. A level above the first node the object joins
  // is lowered to it (in place), and the object's line is blank left of its level's column, so
  // that branch lengths show.
  std::span<float> leafLevels = {};
};

// Leaf order and positions: leafOrder[p - 1] is the object (from 1) printed at position p,
// positions[i - 1] the position of object i.
struct DendrogramOrder {
  std::vector<std::int32_t> leafOrder;
  std::vector<std::int32_t> positions;
};

// Width of the chart for n objects: 2n + extraWidth, bounded to 20..90.
std::int32_t dendrogramWidth(std::int32_t n, std::int32_t extraWidth = 0);

// Column (1..width) of a level on a scale starting at `minimum` with step `unit`:
// trunc((level - minimum + unit) / unit), worked in double and clamped in floating point before
// the conversion; a zero scale (0/0) and any other undefined quotient give column 1.
std::int32_t levelColumn(float level, float minimum, float unit, std::int32_t width);

// Applies the branch-order option to the rows (see DendrogramPrintOptions::branchOrder).
void applyBranchOrder(MergeMatrix& merge, std::int32_t branchOrder);

// Leaf order of the hierarchy, built from the last fusion back to the first: a row's first
// cluster takes the upper part of the block of positions of the cluster the row formed, its
// label object on top. Throws EngineError when the rows do not describe a hierarchy of the n
// objects (a label outside 1..n, sizes that leave the block, an object that gets no position).
DendrogramOrder dendrogramOrder(const MergeMatrix& merge);

// Writes the heading, the sequence file when asked, then (for two or more objects) the level
// range, the scale line of "I" and two chart lines per object to `console`. Everything that can
// fail is checked before anything is written.
DendrogramOrder PrintDendrogram(MergeMatrix& merge, RecordSink& console,
                                const DendrogramPrintOptions& options);

}  // namespace kv
