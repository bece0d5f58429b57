// The chart's content: point, arrow and bar series, the axes, the title, colours and margins.
#include "chart_model.h"

#include <algorithm>
#include <cmath>

namespace kv::frontend {

namespace {

// Keeps the chart's series in one list of owned base pointers and works out from the visible ones
// the range of the data and the margin their pointers need. Each add function returns a reference
// to the new heap object, which stays valid while further series are added and ends with its
// removal. The code casts by kind(), so a series must report the kind of its real class.
const char* const kPointerStyleNames[kPointerStyles] = {
    "Rectangle", "Circle", "Triangle", "Down triangle", "Cross", "Diagonal cross", "Star", "Diamond", "Small dot"};

// The range grows with each finite point. The first one sets both ends, so the initial zeros do
// not count: a single point (5, 7) gives 5 to 5 and 7 to 7.
struct Bounds {
  bool valid = false;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  void add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!valid) {
      minX = maxX = x;
      minY = maxY = y;
      valid = true;
      return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// The distance between neighbouring bar positions over all bar series (1 when there is one).
double barSlot(const std::vector<std::unique_ptr<Series>>& series) {
  std::vector<double> xs;
  for (const auto& s : series) {
    if (!s->visible || s->kind() != SeriesKind::Bar) continue;
    for (const ChartBar& b : static_cast<const BarSeries&>(*s).bars) {
      if (std::isfinite(b.x) && std::isfinite(b.value)) xs.push_back(b.x);
    }
  }
  std::sort(xs.begin(), xs.end());
  double slot = 0;
  // Takes the smallest gap above zero between sorted neighbours; bars of different series at the
  // same x give zero and are skipped. Positions 1, 1, 3, 4 have gaps 0, 2, 1, so the slot is 1.
  for (std::size_t i = 1; i < xs.size(); ++i) {
    const double d = xs[i] - xs[i - 1];
    if (d > 0 && (slot == 0 || d < slot)) slot = d;
  }
  return slot > 0 ? slot : 1.0;
}

}  // namespace

// The value indexes the name table unchecked, so it must be a real style; pointerStyleFromIndex
// turns an out-of-range number into Rectangle.
QString pointerStyleName(PointerStyle style) {
  return QString::fromLatin1(kPointerStyleNames[static_cast<int>(style)]);
}

PointerStyle pointerStyleFromIndex(int index) {
  return index >= 0 && index < kPointerStyles ? static_cast<PointerStyle>(index) : PointerStyle::Rectangle;
}

PointSeries& ChartModel::addPointSeries() {
  series_.push_back(std::make_unique<PointSeries>());
  return static_cast<PointSeries&>(*series_.back());
}

ArrowSeries& ChartModel::addArrowSeries() {
  series_.push_back(std::make_unique<ArrowSeries>());
  return static_cast<ArrowSeries&>(*series_.back());
}

BarSeries& ChartModel::addBarSeries() {
  series_.push_back(std::make_unique<BarSeries>());
  return static_cast<BarSeries&>(*series_.back());
}

void ChartModel::removeSeries(const Series& series) {
  // Compares addresses, not contents. The series is destroyed here, so references to it must not
  // be used afterwards; one that is not in the list changes nothing.
  std::erase_if(series_, [&](const std::unique_ptr<Series>& s) { return s.get() == &series; });
}

ChartExtremes ChartModel::extremes() const {
  Bounds b;
  const double slot = barSlot(series_);
  for (const auto& s : series_) {
    if (!s->visible) continue;
    switch (s->kind()) {
      case SeriesKind::Point:
        for (const ChartPoint& p : static_cast<const PointSeries&>(*s).points) b.add(p.x, p.y);
        break;
      case SeriesKind::Arrow:
        for (const ChartArrow& a : static_cast<const ArrowSeries&>(*s).arrows) {
          // Tested as a whole, because add alone would still count the good end of an arrow with a
          // bad one.
          if (!std::isfinite(a.x0) || !std::isfinite(a.y0) || !std::isfinite(a.x1) || !std::isfinite(a.y1)) continue;
          b.add(a.x0, a.y0);
          b.add(a.x1, a.y1);
        }
        break;
      case SeriesKind::Bar:
        for (const ChartBar& bar : static_cast<const BarSeries&>(*s).bars) {
          if (!std::isfinite(bar.x) || !std::isfinite(bar.value)) continue;
          // Two opposite corners of the bar, from the zero line to its value. With slot 1, a bar
          // at 3 of value -2 covers 2.5 to 3.5 and -2 to 0, so zero is in the range whenever a bar
          // counts.
          b.add(bar.x - slot / 2, 0);
          b.add(bar.x + slot / 2, bar.value);
        }
        break;
    }
  }
  // With no finite data the flag is false and the four numbers are zeros without meaning.
  return {b.valid, b.minX, b.maxX, b.minY, b.maxY};
}

int ChartModel::pointerMargin() const {
  int margin = 0;
  for (const auto& s : series_) {
    if (!s->visible || s->kind() != SeriesKind::Point) continue;
    const auto& p = static_cast<const PointSeries&>(*s);
    if (!p.pointerVisible || !p.enlargesMargins || p.points.empty()) continue;
    // The largest pointer over all series decides: one 6 wide and 9 high asks for 10. Series
    // without points or with hidden pointers ask for nothing.
    margin = std::max({margin, p.width + 1, p.height + 1});
  }
  return margin;
}

}  // namespace kv::frontend
