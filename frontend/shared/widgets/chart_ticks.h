// Axis ticks of the chart: steps of 1, 2 or 5 times a power of ten and their decimal labels.
#pragma once

#include <QString>
#include <vector>

namespace kv::frontend {

struct AxisRange {
  double min = 0;
  double max = 1;
};

// A range the axis can draw: finite, with min < max. A zero-width range (one value) is widened
// around the value, an inverted one is swapped, a non-finite end becomes the other end.
AxisRange drawableRange(double min, double max);

struct Tick {
  double value;
  QString label;
};

struct AxisTicks {
  double step = 0;               // 0 when the range has no ticks
  std::vector<Tick> major;       // ascending
  std::vector<double> minor;     // between and beside the major ticks, inside the range
};

// Ticks inside [range.min, range.max] with the smallest nice step that leaves at most maxTicks
// major ticks (at least 2 are allowed). Each label is the shortest decimal of the multiple
// k x m x 10^e, built from the integers k x m and e rather than from the rounded double, so
// 3 x 0.1 reads "0.3". With wholeSteps the step is at least 1, so every major tick stands at a
// whole number (axes that count things: bar 1, 2, ...).
AxisTicks niceTicks(AxisRange range, int maxTicks, bool wholeSteps = false);

// The decimal text of digits x 10^exponent, without trailing zeros ("-0.0035", "1000000").
QString decimalText(long long digits, int exponent);

}  // namespace kv::frontend
