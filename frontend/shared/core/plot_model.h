// The plot model: the coordinates, labels, axes, ranges and scale factor of the current scattergram.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::frontend {

// 0 objects, 1 variables, 2 objects and variables (biplot, joint plot, triplot).
enum class PlotKind { Objects = 0, Variables = 1, ObjectsAndVariables = 2 };

// Extreme coordinates on the two plotted axes. A fresh range starts at +100000 / -100000, so that
// the first point sets both ends.
struct PlotRange {
  static constexpr double kStart = 100000;
  double minX = kStart, maxX = -kStart, minY = kStart, maxY = -kStart;

  void include(double x, double y) {
    if (x > maxX) maxX = x;
    if (x < minX) minX = x;
    if (y > maxY) maxY = y;
    if (y < minY) minY = y;
  }
  void unite(const PlotRange& other) {
    if (other.maxX > maxX) maxX = other.maxX;
    if (other.minX < minX) minX = other.minX;
    if (other.maxY > maxY) maxY = other.maxY;
    if (other.minY < minY) minY = other.minY;
  }
};

struct PlotModel {
  std::int32_t n = 0;   // objects, or the variables of a variable plot
  std::int32_t nv = 0;  // variables of the biplot family
  std::int32_t p = 0;   // axes in the score files
  // (n + nv + 1) x (p + 1) values used from index 1: rows 1..n, then n+1..n+nv.
  std::vector<double> coordinates;
  // n + nv + 3 entries used from 1, each a label file's line trimmed; empty without labels.
  std::vector<std::string> labels;
  std::int32_t horizontalAxis = 1;
  std::int32_t verticalAxis = 2;
  PlotRange ranges;        // the plotted ranges
  PlotRange objectRanges;  // the objects alone, in the biplot family
  double scaleFactor = 1;  // multiplier of the variable coordinates in the biplot family
  PlotKind kind = PlotKind::Objects;
  bool labelsRead = false;
  bool valid = false;        // the last read succeeded: the plot may be displayed
  bool renderReady = false;  // a first rendering happened
  double aspectRatio = 1;    // horizontal range / vertical range
  std::vector<double> groupRadii;  // group count + 1 used from 1: confidence-circle radii
  // The chart window's last chart size; 0 when a new plot has not been sized yet.
  std::int32_t rememberedWidth = 0;
  std::int32_t rememberedHeight = 0;

  void resize(std::int32_t rows, std::int32_t axes) {
    p = axes;
    coordinates.assign(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(axes + 1), 0.0);
  }
  std::int32_t rows() const { return n + nv; }
  double at(std::int32_t row, std::int32_t axis) const { return coordinates[index(row, axis)]; }
  double& at(std::int32_t row, std::int32_t axis) { return coordinates[index(row, axis)]; }
  // Row i on the plotted axes.
  double x(std::int32_t row) const { return at(row, horizontalAxis); }
  double y(std::int32_t row) const { return at(row, verticalAxis); }
  const std::string& label(std::int32_t row) const {
    static const std::string kNone;
    return row >= 0 && static_cast<std::size_t>(row) < labels.size() ? labels[static_cast<std::size_t>(row)] : kNone;
  }

 private:
  std::size_t index(std::int32_t row, std::int32_t axis) const {
    assert(row >= 0 && axis >= 0 && axis <= p);
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(p + 1) + static_cast<std::size_t>(axis);
    assert(i < coordinates.size());
    return i;
  }
};

// The biplot scale factor: the larger object extent over the larger variable extent, each
// measured from the origin; then the variable ranges (model.ranges) are scaled by it and widened
// to cover the object ranges. Variables all at the origin give the factor 1.
void RecomputeAxisRanges(PlotModel& model);

// "  Scale factor = " and the factor in 10 characters with 4 decimals.
std::string scaleFactorText(double scaleFactor);

// A label file's line without the blanks and control characters around it.
std::string trimLabel(const std::string& line);

}  // namespace kv::frontend
