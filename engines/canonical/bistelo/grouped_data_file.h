// BISTELO's grouped data file and scratch files: the group sizes after the counts, the objects
// read group by group into the sums, and the sums carried through `SSCP.TM$` and `MEANS.TM$` with
// round-trip digits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "canonical_variates.h"
#include "channel.h"

namespace kv {

// The counts record and the group sizes after it (on the same record or on the following ones),
// read as one free-format list from a data channel standing after the title: the three counts are
// read and dropped, the G sizes are returned as read (reals: "4.0" is a size).
std::vector<double> readGroupSizes(Channel& data, std::int32_t groups);

// The sizes rounded to the nearest integer, after the checks the rest of the run relies on: every
// size at least 1 and the sizes adding up to `objects` (N of the parameter file). Throws
// EngineError naming the data file and the group otherwise.
std::vector<std::int32_t> roundedGroupSizes(std::span<const double> sizes, std::int32_t objects,
                                            std::string_view dataName);

// The first pass: rewinds `data`, skips the title and the counts with the sizes, and reads the
// groups' objects (`sizes`, the rounded sizes, objects a group; each object one free-format read
// of P values starting a new record) into GroupSums.
GroupSscp readGroupedObjects(Channel& data, std::int32_t variables, std::span<const std::int32_t> sizes);

// G + 1 mean records to `means` and the upper triangles of T and W, P records each, to `sscp`
// (list-directed, digits that read back the same float).
void writeGroupScratchFiles(Channel& sscp, Channel& means, const GroupSscp& r);

// The matrices and means back from the rewound scratch files (each triangle copied to the other).
GroupSscp readGroupSscp(Channel& sscp, Channel& means, std::int32_t variables, std::int32_t groups);

}  // namespace kv
