// The Shepard diagram (dissimilarities against distances and fitted values) and the stress diagram.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "record_sink.h"

namespace kv {

enum class ShepardMode : std::int32_t { Shepard = 0, Stress = 1 };

// Draws a character diagram of y (vertical, row 1 at the top) against x1, marked "+", and x2,
// marked "o" (an "o" replaces a "+" in the same place), on a grid of 55 rows by 101 columns, of
// which 60 (Shepard mode) or 57 (stress mode) are printed between "x" frames, with its title,
// rulers, row labels and axis values, to `window`.
//
// Shepard mode: y = the sorted dissimilarities, x1 = the configuration distances, x2 = the fitted
// values, scaled to their ranges. When d is 2 and shepardFile is given, the Shepard file goes to it:
// "SHEPARD DIAGRAM from " with `title`, then the cells of a 110 x 303 grid that hold a distance
// (their count, then one "x y" pair a line, row by row from the bottom), then likewise the cells
// that hold a fitted value; a cell holding both is listed in both. The caller closes the file.
//
// Stress mode: y = the final stress of each dimensionality (0 to 1), x1 = x2 = the
// dimensionalities; the horizontal scale is fixed at 0 to 10.
//
// A zero range (all distances and fitted values equal, or all dissimilarities equal) is drawn as
// a range of 1, and every position is clamped into its grid before it is truncated (a position
// that is not a number goes to the first row or column), so no value reaches outside the grids.
// x1 and x2 are as long as y.
void DrawShepardDiagram(RecordSink& window, RecordSink* shepardFile, std::string_view title,
                        ShepardMode mode, std::int32_t d, std::span<const float> y,
                        std::span<const float> x1, std::span<const float> x2);

}  // namespace kv
