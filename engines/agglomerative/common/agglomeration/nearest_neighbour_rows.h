// The nearest-neighbour tie lists of the agglomeration driver's full sweep, read row by row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tie_lists.h"

namespace kv {

// The table NearestNeighbourTies fills, to the bit and with the same Overflow answer, from one
// pass over the packed triangle in memory order for the minima and one for the lists instead of
// two passes down its columns. Every cluster still meets its partners in the same order (those
// below it, then those above it, each in ascending label order), so the minima, the lists and the
// cut of a full list under tie treatment 0 come out the same. `active` is scratch.
[[nodiscard]] TieListStatus NearestNeighbourTiesByRows(std::span<const float> criterion,
                                                       std::span<const float> sizes, float startValue,
                                                       std::int32_t tieTreatment, float threshold,
                                                       NeighbourTable& table, std::vector<std::int32_t>& active);

}  // namespace kv
