// BISTELO's grouped data file and its scratch files.
#include "grouped_data_file.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "bistelo_group_pass.h"
#include "data_files.h"
#include "engine_error.h"
#include "format.h"

namespace kv {

namespace {

// Moves grouped observations and their cross-product matrices between files and memory. The group
// sizes are read as reals, checked and rounded, and the rounded sizes then decide which rows of
// the data file belong to which group as GroupSums accumulates them. The resulting matrices are
// written to two scratch files and read back into the same structure. Those files carry no
// headings, so the writer and the reader must keep to one order and one row length.
void writeRow(Channel& out, std::span<const float> values) {
  std::vector<FormatItem> items(values.begin(), values.end());
  writeListDirected(out, items);
}

}  // namespace

std::vector<double> readGroupSizes(Channel& data, std::int32_t groups) {
  requireCountsLine(data);
  // Three counts stand before the sizes; they are read to get past them and then dropped. For 2
  // groups, 5 numbers are read and the last 2 returned.
  std::vector<double> list(static_cast<std::size_t>(groups) + 3);
  data.readReals(std::span<double>(list));
  return {list.begin() + 3, list.end()};
}

std::vector<std::int32_t> roundedGroupSizes(std::span<const double> sizes, std::int32_t objects,
                                            std::string_view dataName) {
  std::vector<std::int32_t> rounded;
  std::int64_t sum = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    const double size = sizes[g];
    const std::string group = std::string(dataName) + ": group " + std::to_string(g + 1);
    // Compared in floating point before any conversion: a size may be NaN or huge.
    if (!(size >= 0.5)) throw EngineError(group + " has no objects (size " + listDirectedRecord({size}).substr(1) + ")");
    // Written as a negated comparison, like the test above, because a comparison with NaN is false
    // and so ends in the error. The upper bound also guarantees that the rounded size fits 32
    // bits.
    if (!(size < static_cast<double>(objects) + 0.5)) {
      throw EngineError(group + " has more objects (" + listDirectedRecord({size}).substr(1) + ") than the " +
                        std::to_string(objects) + " objects of the run");
    }
    // Halves round away from zero, so 2.5 becomes 3 and the smallest accepted size, 0.5, becomes
    // 1; no group ends up empty.
    rounded.push_back(static_cast<std::int32_t>(std::round(size)));
    // Added up in 64 bits, since several sizes that each pass the bound could together exceed a
    // 32-bit integer.
    sum += rounded.back();
  }
  if (sum != objects) {
    throw EngineError(std::string(dataName) + ": the group sizes add up to " + std::to_string(sum) + ", not to the " +
                      std::to_string(objects) + " objects of the run");
  }
  return rounded;
}

GroupSscp readGroupedObjects(Channel& data, std::int32_t variables, std::span<const std::int32_t> sizes) {
  const auto groups = static_cast<std::int32_t>(sizes.size());
  // Starts again from the top, so the result does not depend on how far the caller had read.
  data.rewind();
  data.skipRecord();
  readGroupSizes(data, groups);
  GroupSums sums(variables);
  std::vector<float> x(static_cast<std::size_t>(variables));
  // Counts objects over all groups, so that readDataRow receives a number running from 1 through
  // the whole file.
  std::int64_t object = 0;
  for (std::int32_t size : sizes) {
    sums.startGroup();
    for (std::int32_t o = 0; o < size; ++o) {
      // A NaN or an infinity would reach the sums of squares and products, and the inversion
      // would call the matrix singular: the value is named where it stands instead.
      readDataRow(data, std::span<float>(x), ++object);
      sums.add(x);
    }
    sums.endGroup();
  }
  return sums.result();
}

// The means file gets one row per group and then the grand mean. The matrices are symmetric, so T
// and then W are stored as upper triangles: 3 variables give rows of 3, 2 and 1 values.
void writeGroupScratchFiles(Channel& sscp, Channel& means, const GroupSscp& r) {
  for (const auto& m : r.groupMeans) writeRow(means, m);
  writeRow(means, r.grandMean);
  const auto p = static_cast<std::size_t>(r.variables);
  for (const std::vector<float>* m : {&r.total, &r.within}) {
    for (std::size_t i = 0; i < p; ++i) {
      std::vector<float> row;
      for (std::size_t j = i; j < p; ++j) row.push_back((*m)[j * p + i]);
      writeRow(sscp, row);
    }
  }
}

// Reads in exactly the order writeGroupScratchFiles wrote, after rewinding both channels from
// where writing ended.
GroupSscp readGroupSscp(Channel& sscp, Channel& means, std::int32_t variables, std::int32_t groups) {
  GroupSscp r;
  r.variables = variables;
  const auto p = static_cast<std::size_t>(variables);
  sscp.rewind();
  means.rewind();
  for (std::vector<float>* m : {&r.total, &r.within}) {
    m->assign(p * p, 0.0f);
    for (std::size_t i = 0; i < p; ++i) {
      std::vector<float> row(p - i);
      sscp.readReals(std::span<float>(row));
      // Row i begins at the diagonal, hence the offset j - i. Each value is put in both triangles,
      // since later code reads the matrices as full.
      for (std::size_t j = i; j < p; ++j) (*m)[j * p + i] = (*m)[i * p + j] = row[j - i];
    }
  }
  r.groupMeans.assign(static_cast<std::size_t>(groups), std::vector<float>(p));
  for (auto& m : r.groupMeans) means.readReals(std::span<float>(m));
  r.grandMean.resize(p);
  means.readReals(std::span<float>(r.grandMean));
  return r;
}

}  // namespace kv
