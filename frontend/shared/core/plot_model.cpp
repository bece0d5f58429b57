// The plot model: the biplot scale factor and the texts made from the model.
#include "plot_model.h"

#include <algorithm>
#include <cmath>

#include "value_prompts.h"

namespace kv::frontend {

void RecomputeAxisRanges(PlotModel& model) {
  const PlotRange& o = model.objectRanges;
  PlotRange& v = model.ranges;
  const double a = std::max(std::fabs(o.minX), o.maxX);
  const double b = std::max(std::fabs(o.minY), o.maxY);
  const double c = std::max(std::fabs(v.minX), v.maxX);
  const double d = std::max(std::fabs(v.minY), v.maxY);
  const double objects = std::max(a, b), variables = std::max(c, d);
  // Variables all at the origin have no extent to scale: they stay where they are.
  model.scaleFactor = variables > 0 ? objects / variables : 1.0;
  v.minX *= model.scaleFactor;
  v.maxX *= model.scaleFactor;
  v.minY *= model.scaleFactor;
  v.maxY *= model.scaleFactor;
  v.unite(o);
}

std::string scaleFactorText(double scaleFactor) { return "  Scale factor = " + formatFixed(scaleFactor, 10, 4); }

std::string trimLabel(const std::string& line) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0, last = line.size();
  while (first < last && blank(line[first])) ++first;
  while (last > first && blank(line[last - 1])) --last;
  return line.substr(first, last - first);
}

}  // namespace kv::frontend
