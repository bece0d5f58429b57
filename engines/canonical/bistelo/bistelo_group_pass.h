// BISTELO's first pass over the grouped data: group sizes, group and total sums of squares and
// products, the scratch files that carry them, and the univariate F ratios.
//
// Each group's sums of squares and products are accumulated in double about its running mean, and
// the total matrix is formed as the within-group one plus the between-group part, rounded to float
// once: a one-pass float sum of raw products is plainly wrong for data with a large mean. The
// scratch files `SSCP.TM$` and `MEANS.TM$` carry round-trip digits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "canonical_variates.h"
#include "channel.h"
#include "record_sink.h"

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

// Group means, pooled within-group and total SSCP of objects added group by group. Each group is
// accumulated in double by the updating (Welford) form, about its running mean, and T is formed
// as W plus the between-group part about the grand mean: a one-pass raw sum of x_i x_j loses
// every digit of the variance to the mean's square for data with a large mean, in float and,
// with large enough means, in double too.
class GroupSums {
 public:
  explicit GroupSums(std::int32_t variables);
  void startGroup();
  void add(std::span<const float> x);
  void endGroup();
  // Rounded to float once.
  GroupSscp result() const;

 private:
  std::int32_t p_;
  std::int64_t count_ = 0;
  std::vector<double> mean_;
  std::vector<double> comoment_;  // the group's SSCP about its mean, upper triangle by columns
  std::vector<double> within_;    // P x P
  std::vector<std::int64_t> sizes_;
  std::vector<std::vector<double>> means_;
};

// The first pass: rewinds `data`, skips the title and the counts with the sizes, reads the groups'
// objects (`sizes`, the rounded sizes, objects a group; each object one free-format read of P
// values starting a new record), writes G + 1 mean records to `means` and the upper triangles of
// T and W, P records each, to `sscp` (list-directed, digits that read back the same float), and
// writes the F ratio block to `out`. Returns what it wrote.
GroupSscp BisteloGroupPass(Channel& data, std::int32_t variables, std::span<const std::int32_t> sizes,
                           Channel& sscp, Channel& means, RecordSink& out);

// The matrices and means back from the rewound scratch files (each triangle copied to the other).
GroupSscp readGroupSscp(Channel& sscp, Channel& means, std::int32_t variables, std::int32_t groups);

}  // namespace kv
