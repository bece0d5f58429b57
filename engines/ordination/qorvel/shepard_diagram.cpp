// Character grid and cell grid of the Shepard and stress diagrams, and the Shepard file.
#include "shepard_diagram.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

#include "format.h"
#include "power_of_two_scaling.h"

namespace kv {
namespace {

constexpr int kRows = 55;
constexpr int kColumns = 101;
constexpr int kCellRows = 110;
constexpr int kCellColumns = 303;

// trunc(position) clamped to 1..last, clamped in floating point first so that no out-of-range
// value is ever converted; NaN goes to 1.
int gridIndex(float position, int last) {
  if (!(position >= 1.0f)) return 1;
  if (position >= static_cast<float>(last)) return last;
  return static_cast<int>(position);
}

struct Scale {
  float xmin = 0.0f;
  float xr = 0.0f;
  float ymin = 0.0f;
  float ymax = 0.0f;
  float yr = 0.0f;
  // The dissimilarity axis is held in units of `unit`, a power of two (power_of_two_scaling.h): 1
  // at every ordinary scale (the floats are then those of the plain formulas), else near the
  // largest dissimilarity, so that their range and the products of a cell position with it stay
  // finite and normal.
  float unit = 1.0f;
};

void widen(float v, float& low, float& high) {
  if (v < low) low = v;
  if (v > high) high = v;
}

Scale scaleOf(ShepardMode mode, std::span<const float> y, std::span<const float> x1,
              std::span<const float> x2) {
  Scale s;
  if (mode == ShepardMode::Stress) {
    s.xmin = 0.0f;
    s.xr = 10.0f;
    s.ymin = 0.0f;
    s.ymax = 1.0f;
  } else if (!y.empty()) {
    float xmin = x1[0], xmax = x1[0];
    for (float v : x1) widen(v, xmin, xmax);
    for (float v : x2) widen(v, xmin, xmax);
    float ymin = y[0], ymax = y[0];
    for (float v : y) widen(v, ymin, ymax);
    // The grid forms a cell position (up to 110) times the range (up to twice the largest).
    s.unit = std::ldexp(1.0f, -powerOfTwoScaleExponent(y, {1, 2.0 * kCellRows, 1}));
    s.xmin = xmin;
    s.xr = xmax - xmin;
    s.ymin = ymin / s.unit;
    s.ymax = ymax / s.unit;
  }
  s.yr = s.ymax - s.ymin;
  // One value on an axis (two objects, equal dissimilarities, a collapsed configuration) has no
  // range to divide: it is drawn on a unit range instead.
  if (s.xr == 0.0f) s.xr = 1.0f;
  if (s.yr == 0.0f) s.yr = 1.0f;
  return s;
}

enum Cell : std::uint8_t { kEmpty = 0, kDistance = 1, kFitted = 2, kBoth = 3 };

void writeShepardFile(RecordSink& file, std::string_view title, const Scale& s,
                      const std::vector<std::uint8_t>& cells) {
  auto at = [&](int r, int c) { return cells[static_cast<std::size_t>(r - 1) * kCellColumns + (c - 1)]; };
  writeListDirected(file, {std::string_view("SHEPARD DIAGRAM from "), title});
  for (const Cell mark : {kDistance, kFitted}) {
    std::int32_t count = 0;
    for (std::uint8_t v : cells) count += (v & mark) != 0 ? 1 : 0;
    writeListDirected(file, {count});
    for (int r = 1; r <= kCellRows; ++r) {
      for (int c = 1; c <= kCellColumns; ++c) {
        if ((at(r, c) & mark) == 0) continue;
        const float x = static_cast<float>(c) * s.xr / static_cast<float>(kCellColumns) + s.xmin;
        const float y = (static_cast<float>(r) * s.yr / static_cast<float>(kCellRows) + s.ymin) * s.unit;
        writeListDirected(file, {x, y});
      }
    }
  }
}

}  // namespace

void DrawShepardDiagram(RecordSink& window, RecordSink* shepardFile, std::string_view title,
                        ShepardMode mode, std::int32_t d, std::span<const float> y,
                        std::span<const float> x1, std::span<const float> x2) {
  assert(x1.size() == y.size() && x2.size() == y.size());
  const bool shepard = mode == ShepardMode::Shepard;
  const bool withFile = shepard && d == 2 && shepardFile != nullptr;
  std::vector<char> grid(static_cast<std::size_t>(kRows) * kColumns, ' ');
  std::vector<std::uint8_t> cells;
  if (withFile) cells.assign(static_cast<std::size_t>(kCellRows) * kCellColumns, kEmpty);

  writeFormatted(window,
                 shepard ? "4000(//' SHEPARD DIAGRAM (ORIG. DISTANCES VS ORD. DISTANCES)'/)"
                         : "4001(//' DIAGRAM OF STRESS VS DIMENSIONS'/)",
                 {});

  const Scale s = scaleOf(mode, y, x1, x2);
  const float u = s.xr / (shepard ? 59.0f : 100.0f);
  const float v = s.yr / 54.0f;
  const float cu = s.xr / 302.0f;
  const float cv = s.yr / 109.0f;

  auto put = [&](int row, int column, char mark) {
    grid[static_cast<std::size_t>(row - 1) * kColumns + (column - 1)] = mark;
  };
  for (std::size_t m = 0; m < y.size(); ++m) {
    const float ym = y[m] / s.unit;
    const int row = gridIndex((s.ymax - ym) / v + 1.5f, kRows);
    put(row, gridIndex((x1[m] - s.xmin) / u + 1.5f, kColumns), '+');
    put(row, gridIndex((x2[m] - s.xmin) / u + 1.5f, kColumns), 'o');
    if (withFile) {
      const int r = kCellRows + 1 - gridIndex((s.ymax - ym) / cv + 1.5f, kCellRows);
      const auto cell = [&](float x) -> std::uint8_t& {
        const int c = gridIndex((x - s.xmin) / cu + 1.5f, kCellColumns);
        return cells[static_cast<std::size_t>(r - 1) * kCellColumns + (c - 1)];
      };
      std::uint8_t& c1 = cell(x1[m]);
      c1 = (c1 & kFitted) != 0 ? kBoth : kDistance;
      std::uint8_t& c2 = cell(x2[m]);
      c2 = (c2 & kDistance) != 0 ? kBoth : kFitted;
    }
  }
  if (withFile) writeShepardFile(*shepardFile, title, s, cells);

  const std::string_view ruler =
      shepard ? "3100(15X,'.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.')"
              : "3101(15X,'.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.x.')";
  const int printed = shepard ? 60 : 57;
  writeFormatted(window, "3003(///)", {});
  writeFormatted(window, ruler, {});
  static constexpr std::string_view kFrame = "x";
  std::vector<FormatItem> items;
  items.reserve(static_cast<std::size_t>(printed) + 3);
  float label = s.ymax + v;
  for (int row = 1; row <= kRows; ++row) {
    label -= v;
    items.clear();
    items.emplace_back(label * s.unit);
    items.emplace_back(kFrame);
    const char* line = grid.data() + static_cast<std::size_t>(row - 1) * kColumns;
    for (int c = 0; c < printed; ++c) items.emplace_back(std::string_view(line + c, 1));
    items.emplace_back(kFrame);
    writeFormatted(window, "3300('   ',F9.2,2X,103A1)", items);
  }
  writeFormatted(window, ruler, {});

  std::array<float, 12> ticks{};
  ticks[0] = s.xmin;
  for (std::size_t k = 1; k < ticks.size(); ++k) ticks[k] = ticks[k - 1] + 5.0f * u;
  if (shepard) {
    writeFormatted(window, "3301(15X,10F10.4)",
                   {ticks[1], ticks[3], ticks[5], ticks[7], ticks[9], ticks[11]});
  }
  writeFormatted(window, "3302(10X,11F10.4)",
                 {ticks[0], ticks[2], ticks[4], ticks[6], ticks[8], ticks[10]});
}

}  // namespace kv
