// The line-printer scattergram: grid, axis lines, ticks, object numbers or counts, overlap list.
#include "printer_scatter_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_error.h"
#include "format.h"

namespace kv {
namespace {

// Cell codes: 0..9 print as the digit; then blank, the horizontal line and the vertical line.
constexpr std::uint8_t kBlank = 10;
constexpr std::uint8_t kDash = 11;
constexpr std::uint8_t kBar = 12;
constexpr std::string_view kCellCharacters = "0123456789 -|";
constexpr std::string_view kFrame = ".";
constexpr std::int64_t kLabelledObjectsAtMost = 500;

// A real cell position truncated toward zero and clamped to 1..last. A position that is not a
// number or infinite (an infinite or undefined coordinate, a zero scaling unit) goes to cell 1;
// nothing out of range is ever converted to an integer.
int cellOf(double position, int last) {
  if (!std::isfinite(position) || position < 1.0) return 1;
  if (position >= static_cast<double>(last)) return last;
  return static_cast<int>(position);
}

// Tick step for an axis range: the last of the tests that holds wins.
float tickStep(float range) {
  float step = 0.2f;
  if (range > 2.0f) step = 0.5f;
  if (range > 12.0f) step = 1.0f;
  if (range > 40.0f) step = 10.0f;
  return step;
}

// Tick positions k * step (k != 0, by repeated single-precision addition from 0) inside
// [low, high]. A walk ends where the next position would leave the range or where adding the step
// no longer changes the position (from 2^28 on for a step of 10, or toward an infinite end).
template <class Mark>
void walkTicks(float low, float high, float step, Mark mark) {
  for (float t = 0.0f;;) {
    const float next = t + step;
    if (next == t || !(next <= high)) break;
    t = next;
    if (t >= low) mark(t);
  }
  for (float t = 0.0f;;) {
    const float next = t - step;
    if (next == t || !(next >= low)) break;
    t = next;
    if (t <= high) mark(t);
  }
}

struct AxisScale {
  float min;
  float max;
  float unit;
};

AxisScale scaleOf(std::span<const float> v, int cells) {
  AxisScale s{v[0], v[0], 0.0f};
  for (float value : v) {
    if (value > s.max) s.max = value;
    if (value < s.min) s.min = value;
  }
  s.unit = (s.max - s.min) / static_cast<float>(cells);
  return s;
}

}  // namespace

const ScatterPlotStyle& printerScatterPlotStyle() {
  static const ScatterPlotStyle style{
      "110(////3X,'HORIZONTAL AXIS IS DIMENSION',I3/ 3X,'VERTICAL AXIS IS DIMENSION',I5/3X///"
      "10X,'HORIZONTAL AXIS'//3X,'MINIMUM VALUE=',F15.5/3X,'MAXIMUM VALUE=',F15.5/3X,   "
      "'SCALING UNIT =',F15.5/3X,'ONE TICK=',F9.3///10X,'VERTICAL AXIS'//3X,'MINIMUM VALUE=',"
      "F15.5/3X,'MAXIMUM VALUE=',F15.5/3X,'SCALING UNIT =',F15.5/3X,'ONE TICK=',F9.3//3X,  "
      "'OVERLAPPING POINTS (NOT PLOTTED)'//3X,'ID.NUMBER',8X,   'COORDINATES'/)",
      "111(1X,125A1)", true, 0};
  return style;
}

void drawScatterPlot(RecordSink& console, std::int32_t horizontalAxis, std::int32_t verticalAxis,
                     std::span<const float> x, std::span<const float> y,
                     const ScatterPlotStyle& style) {
  if (x.empty() || x.size() != y.size()) return;
  const auto n = static_cast<std::int64_t>(x.size());

  // Grid: h rows by w columns, row 1 at the top.
  const int h = static_cast<int>(std::clamp<std::int64_t>(n / 2 + n / 4, 30, 80));
  const int w = h + 20;
  std::vector<std::uint8_t> grid(static_cast<std::size_t>(h) * w, kBlank);
  auto cell = [&](int row, int col) -> std::uint8_t& {
    return grid[static_cast<std::size_t>(row - 1) * w + (col - 1)];
  };

  const AxisScale xs = scaleOf(x, w);
  const AxisScale ys = scaleOf(y, h);
  // The two formulas are not mirror images: the horizontal minimum lands in column 1, the
  // vertical minimum in row h - 1.
  auto colOf = [&](float v) {
    return cellOf((double(v) - double(xs.min) + double(xs.unit)) / double(xs.unit), w);
  };
  auto rowOf = [&](float v) {
    return cellOf(double(h) - (double(v) - double(ys.min) + double(ys.unit)) / double(ys.unit), h);
  };

  bool horizontalLine = false;
  bool verticalLine = false;
  int lineRow = 0;
  int lineCol = 0;
  if (ys.min <= 0.0f && 0.0f <= ys.max) {
    if (!(ys.unit > 0.0f)) return;  // every vertical value is 0
    lineRow = rowOf(0.0f);
    for (int c = 1; c <= w; ++c) cell(lineRow, c) = kDash;
    horizontalLine = true;
  }
  if (xs.min <= 0.0f && 0.0f <= xs.max) {
    if (!(xs.unit > 0.0f)) return;  // every horizontal value is 0
    lineCol = colOf(0.0f);
    for (int r = 1; r <= h; ++r) cell(r, lineCol) = kBar;
    verticalLine = true;
  }

  const float horizontalStep = tickStep(xs.max - xs.min);
  const float verticalStep = tickStep(ys.max - ys.min);
  if (horizontalLine) {
    walkTicks(xs.min, xs.max, horizontalStep, [&](float t) { cell(lineRow, colOf(t)) = kBar; });
  }
  if (verticalLine) {
    walkTicks(ys.min, ys.max, verticalStep, [&](float t) { cell(rowOf(t), lineCol) = kDash; });
  }

  if (style.printHeader) {
    writeFormatted(console, Layout::parse(style.headerLayout),
                   {horizontalAxis, verticalAxis, xs.min, xs.max, xs.unit,
                    horizontalLine ? horizontalStep : 0.0f, ys.min, ys.max, ys.unit,
                    verticalLine ? verticalStep : 0.0f});
  }

  const Layout overlap = Layout::parse("801(I9,5F15.5)");
  const bool countMode = n > kLabelledObjectsAtMost;
  for (std::int64_t i = 1; i <= n; ++i) {
    const float xi = x[i - 1];
    const float yi = y[i - 1];
    const int r = rowOf(yi);
    int c = colOf(xi);
    if (countMode) {
      std::uint8_t& v = cell(r, c);
      v = v == kBlank ? 1 : v <= 8 ? v + 1 : 0;
      continue;
    }
    // Digits go from the point's cell rightwards, moved left at the right edge; they are written
    // only into cells without a digit, so earlier objects keep their places.
    const std::int64_t shown = i + style.numberOffset;
    int digits = 0;
    if (shown >= 0 && shown < 10) {
      digits = 1;
    } else if (shown >= 10 && shown < 100) {
      digits = 2;
    } else if (shown >= 100 && shown < 1000) {
      digits = 3;
    }
    bool drawn = false;
    if (digits > 0) {
      c = std::min(c, w - digits + 1);
      drawn = true;
      for (int k = 0; k < digits; ++k) drawn = drawn && cell(r, c + k) >= kBlank;
      if (drawn) {
        std::int64_t rest = shown;
        for (int k = digits - 1; k >= 0; --k) {
          cell(r, c + k) = static_cast<std::uint8_t>(rest % 10);
          rest /= 10;
        }
      }
    }
    if (!drawn) writeFormatted(console, overlap, {shown, xi, yi});
  }

  writeFormatted(console, Layout::parse("115(//)"), std::span<const FormatItem>{});
  const Layout gridLine = Layout::parse(style.gridLineLayout);
  std::vector<FormatItem> items(static_cast<std::size_t>(w) + 2, FormatItem{kFrame});
  writeFormatted(console, gridLine, items);
  for (int r = 1; r <= h; ++r) {
    for (int c = 1; c <= w; ++c) items[c] = kCellCharacters.substr(cell(r, c), 1);
    items.front() = kFrame;
    items.back() = kFrame;
    writeFormatted(console, gridLine, items);
  }
  std::fill(items.begin(), items.end(), FormatItem{kFrame});
  writeFormatted(console, gridLine, items);
}

void PrinterScatterPlot(RecordSink& console, std::int32_t horizontalAxis,
                        std::int32_t verticalAxis, std::int32_t n, std::int32_t layoutMode,
                        std::int32_t leadingDimension, std::span<const float> axesByObjects,
                        std::span<const float> objectsByAxes) {
  if (n < 1) return;
  const std::int64_t axisMax = std::max(horizontalAxis, verticalAxis);
  const std::int64_t objects = n;
  const bool byObjects = layoutMode == 1;
  const bool fits =
      std::min(horizontalAxis, verticalAxis) >= 1 &&
      (byObjects ? leadingDimension >= 1 &&
                       (objects - 1) * leadingDimension + axisMax <=
                           static_cast<std::int64_t>(axesByObjects.size())
                 : axisMax * objects <= static_cast<std::int64_t>(objectsByAxes.size()));
  if (!fits) {
    throw EngineError("SCATTERGRAM: AXES " + std::to_string(horizontalAxis) + " AND " +
                      std::to_string(verticalAxis) + " OF " + std::to_string(n) +
                      " OBJECTS ARE NOT IN THE COORDINATE MATRIX");
  }
  std::vector<float> x(static_cast<std::size_t>(n));
  std::vector<float> y(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < objects; ++i) {
    if (byObjects) {
      x[i] = axesByObjects[i * leadingDimension + horizontalAxis - 1];
      y[i] = axesByObjects[i * leadingDimension + verticalAxis - 1];
    } else {
      x[i] = objectsByAxes[(horizontalAxis - 1) * objects + i];
      y[i] = objectsByAxes[(verticalAxis - 1) * objects + i];
    }
  }
  drawScatterPlot(console, horizontalAxis, verticalAxis, x, y, printerScatterPlotStyle());
}

}  // namespace kv
