// The line-printer scattergram: a character picture of the objects on two ordination axes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "record_sink.h"

namespace kv {

// What differs between the engines' scattergrams; everything else (grid, cells, axes, ticks,
// labels, counts, overlap list) is common.
struct ScatterPlotStyle {
  // Header block; items: horizontal and vertical axis numbers (integers), then minimum, maximum,
  // scaling unit and tick step of the horizontal axis and of the vertical axis (reals). Its last
  // lines are the heading of the overlap list.
  std::string_view headerLayout;
  // One frame or grid line; items: one single-character text per cell.
  std::string_view gridLineLayout;
  bool printHeader = true;
  // Added to every object number shown (in the grid and in the overlap list).
  std::int32_t numberOffset = 0;
};

// The ordination engines' style: header with "OVERLAPPING POINTS", lines indented by one blank.
const ScatterPlotStyle& printerScatterPlotStyle();

// Draws the N = x.size() objects at (x[i], y[i]) to the console (y.size() must equal x.size()).
// With more than 500 objects each cell counts the objects in it (modulo 10); otherwise each
// object is drawn by its number and one that does not fit is listed under the header. Writes
// nothing at all when every coordinate on an axis whose range contains 0 is 0.
void drawScatterPlot(RecordSink& console, std::int32_t horizontalAxis, std::int32_t verticalAxis,
                     std::span<const float> x, std::span<const float> y,
                     const ScatterPlotStyle& style);

// The engines' entry: axes horizontalAxis and verticalAxis (from 1) of n objects, read with
// layoutMode 1 from the axes-by-objects matrix (object i on axis a at (i-1)*leadingDimension + a,
// from 1) and otherwise from the objects-by-axes matrix (at (a-1)*n + i). The picture goes to the
// console only. Throws EngineError when an axis or the matrix does not hold the coordinates.
void PrinterScatterPlot(RecordSink& console, std::int32_t horizontalAxis,
                        std::int32_t verticalAxis, std::int32_t n, std::int32_t layoutMode,
                        std::int32_t leadingDimension, std::span<const float> axesByObjects,
                        std::span<const float> objectsByAxes);

}  // namespace kv
