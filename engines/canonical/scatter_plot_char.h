// The canonical engines' scattergram: the line-printer scattergram with a relabelled header,
// shifted object numbers and a wider left margin.
#pragma once

#include <cstdint>
#include <span>

#include "printer_scatter_plot.h"
#include "record_sink.h"

namespace kv {

// Header flag values and the horizontal axis value that asks for shifted numbers.
inline constexpr std::int32_t kScatterHeader = 9;
inline constexpr std::int32_t kScatterHeaderFirstAxis = 111;
inline constexpr std::int32_t kScatterShiftedFirstAxis = 101;

// The style: "DIMENSION " with a blank, ticks in ten columns, "OVERLAPPING OBJECTS", grid lines
// indented by three blanks; header shown and no offset (ScatterPlotChar sets both per call).
const ScatterPlotStyle& scatterPlotCharStyle();

// Draws axes horizontalAxis and verticalAxis (from 1) of the n objects in objectsByAxes (object i
// on axis a at (a - 1) * n + i, from 1) to the console, as PrinterScatterPlot does, except:
// - horizontalAxis 101 draws axis 1 and shows every object number plus numberOffset; the
//   caller's variable is set to 1;
// - headerFlag 9 prints the header block; 111 prints it naming 1 as the vertical axis (the
//   coordinates still come from verticalAxis) and sets the caller's variable to 9; any other value
//   prints neither the header nor the overlap heading.
// Both variables are updated even when nothing is drawn (all values 0 on an axis). Throws
// EngineError when an axis or the matrix does not hold the coordinates.
void ScatterPlotChar(RecordSink& console, std::int32_t& horizontalAxis, std::int32_t verticalAxis,
                     std::int32_t n, std::int32_t& headerFlag,
                     std::span<const float> objectsByAxes, std::int32_t numberOffset);

}  // namespace kv
