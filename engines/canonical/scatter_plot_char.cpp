// The canonical engines' scattergram as a style of the common line-printer scattergram.
#include "scatter_plot_char.h"

#include <algorithm>
#include <string>

#include "engine_error.h"

namespace kv {

// Draws one scattergram from two columns of a coordinate matrix through the common
// drawScatterPlot. The layouts sit in one constant style; each call copies it, settles numbering
// and heading from two marker values, checks that both columns exist and passes them on as views.
const ScatterPlotStyle& scatterPlotCharStyle() {
  static const ScatterPlotStyle style{
      "110(////3X,'HORIZONTAL AXIS IS DIMENSION ',I3/ 3X,'VERTICAL AXIS IS DIMENSION ', I5/3X///"
      "10X,'HORIZONTAL AXIS'//3X,'MINIMUM VALUE=',F15.5/3X,'MAXIMUM VALUE=',F15.5/3X,   "
      "'SCALING UNIT =',F15.5/3X,'ONE TICK=',F10.3///10X,'VERTICAL AXIS'//3X,'MINIMUM VALUE=',"
      "F15.5/3X,'MAXIMUM VALUE=',F15.5/3X,'SCALING UNIT =',F15.5/3X,'ONE TICK=',F10.3//3X,  "
      "'OVERLAPPING OBJECTS (NOT PLOTTED)'//3X,'ID.NUMBER',8X,   'COORDINATES'/)",
      "111(3X,125A1)", true, 0};
  return style;
}

// Rewrites both reference arguments for the caller: the shifted marker becomes axis 1, the
// first-axis header flag becomes kScatterHeader. This happens even when n is below 1 or the axes
// are refused, so a repeat call with the same variables sees the plain values.
void ScatterPlotChar(RecordSink& console, std::int32_t& horizontalAxis, std::int32_t verticalAxis,
                     std::int32_t n, std::int32_t& headerFlag,
                     std::span<const float> objectsByAxes, std::int32_t numberOffset) {
  ScatterPlotStyle style = scatterPlotCharStyle();
  style.numberOffset = 0;
  if (horizontalAxis == kScatterShiftedFirstAxis) {
    horizontalAxis = 1;
    style.numberOffset = numberOffset;
  }
  // Kept because headerFlag is overwritten below while the final call still needs the original
  // choice.
  const bool firstAxisHeader = headerFlag == kScatterHeaderFirstAxis;
  style.printHeader = headerFlag == kScatterHeader || firstAxisHeader;
  if (firstAxisHeader) headerFlag = kScatterHeader;
  if (n < 1) return;

  const std::int64_t objects = n;
  // The larger axis reaches furthest into the matrix, so one test covers both: 50 objects on axes
  // 1 and 3 need 150 values.
  const std::int64_t axisMax = std::max(horizontalAxis, verticalAxis);
  if (std::min(horizontalAxis, verticalAxis) < 1 ||
      axisMax * objects > static_cast<std::int64_t>(objectsByAxes.size())) {
    throw EngineError("SCATTERGRAM: AXES " + std::to_string(horizontalAxis) + " AND " +
                      std::to_string(verticalAxis) + " OF " + std::to_string(n) +
                      " OBJECTS ARE NOT IN THE COORDINATE MATRIX");
  }
  const auto x = objectsByAxes.subspan(static_cast<std::size_t>((horizontalAxis - 1) * objects),
                                       static_cast<std::size_t>(objects));
  const auto y = objectsByAxes.subspan(static_cast<std::size_t>((verticalAxis - 1) * objects),
                                       static_cast<std::size_t>(objects));
  drawScatterPlot(console, horizontalAxis, firstAxisHeader ? 1 : verticalAxis, x, y, style);
}

}  // namespace kv
