// The additive tree diagram as a variant of the text dendrogram.
#include "additive_tree.h"

#include "print_dendrogram.h"

namespace kv {

void PrintAdditiveTree(MergeMatrix& merge, std::span<float> leafLevels, std::int32_t mode,
                       std::span<const std::string> labels, std::int32_t branchOrder,
                       RecordSink& console) {
  DendrogramPrintOptions options;
  options.mode = mode;
  options.branchOrder = branchOrder;
  options.labels = labels;
  options.headingLayout = kAdditiveTreeHeading;
  options.extraWidth = 5;
  options.scaleFromZero = true;
  options.leafLevels = leafLevels;
  PrintDendrogram(merge, console, options);
}

}  // namespace kv
