// BISTELO's first pass: sizes, sums of squares and products in double, scratch files, F ratios.
#include "bistelo_group_pass.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine_error.h"
#include "format.h"

namespace kv {

namespace {

std::size_t at(std::int32_t i, std::int32_t j, std::int32_t p) {
  return static_cast<std::size_t>(j) * static_cast<std::size_t>(p) + static_cast<std::size_t>(i);
}

void writeRow(Channel& out, std::span<const float> values) {
  std::vector<FormatItem> items(values.begin(), values.end());
  writeListDirected(out, items);
}

}  // namespace

std::vector<double> readGroupSizes(Channel& data, std::int32_t groups) {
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
    if (!(size < static_cast<double>(objects) + 0.5)) {
      throw EngineError(group + " has more objects (" + listDirectedRecord({size}).substr(1) + ") than the " +
                        std::to_string(objects) + " objects of the run");
    }
    rounded.push_back(static_cast<std::int32_t>(std::round(size)));
    sum += rounded.back();
  }
  if (sum != objects) {
    throw EngineError(std::string(dataName) + ": the group sizes add up to " + std::to_string(sum) + ", not to the " +
                      std::to_string(objects) + " objects of the run");
  }
  return rounded;
}

GroupSums::GroupSums(std::int32_t variables)
    : p_(variables),
      mean_(static_cast<std::size_t>(variables)),
      comoment_(static_cast<std::size_t>(variables) * static_cast<std::size_t>(variables)),
      within_(static_cast<std::size_t>(variables) * static_cast<std::size_t>(variables)) {}

void GroupSums::startGroup() {
  count_ = 0;
  std::fill(mean_.begin(), mean_.end(), 0.0);
  std::fill(comoment_.begin(), comoment_.end(), 0.0);
}

void GroupSums::add(std::span<const float> x) {
  ++count_;
  const double n = static_cast<double>(count_);
  std::vector<double> before(static_cast<std::size_t>(p_));
  for (std::int32_t i = 0; i < p_; ++i) {
    before[i] = x[i] - mean_[i];
    mean_[i] += before[i] / n;
  }
  for (std::int32_t j = 0; j < p_; ++j) {
    const double after = x[j] - mean_[j];
    double* column = &comoment_[at(0, j, p_)];
    for (std::int32_t i = 0; i <= j; ++i) column[i] += before[i] * after;
  }
}

void GroupSums::endGroup() {
  for (std::int32_t j = 0; j < p_; ++j) {
    for (std::int32_t i = 0; i <= j; ++i) within_[at(i, j, p_)] += comoment_[at(i, j, p_)];
  }
  sizes_.push_back(count_);
  means_.push_back(mean_);
}

GroupSscp GroupSums::result() const {
  const auto p = static_cast<std::size_t>(p_);
  std::int64_t total = 0;
  for (std::int64_t n : sizes_) total += n;
  std::vector<double> grand(p, 0.0);
  for (std::size_t g = 0; g < means_.size(); ++g) {
    for (std::size_t i = 0; i < p; ++i) grand[i] += static_cast<double>(sizes_[g]) * means_[g][i];
  }
  for (double& m : grand) m /= static_cast<double>(total);
  std::vector<double> between(p * p, 0.0);
  for (std::size_t g = 0; g < means_.size(); ++g) {
    const double n = static_cast<double>(sizes_[g]);
    for (std::int32_t j = 0; j < p_; ++j) {
      const double dj = means_[g][j] - grand[j];
      for (std::int32_t i = 0; i <= j; ++i) between[at(i, j, p_)] += n * (means_[g][i] - grand[i]) * dj;
    }
  }
  GroupSscp r;
  r.variables = p_;
  r.total.resize(p * p);
  r.within.resize(p * p);
  for (std::int32_t j = 0; j < p_; ++j) {
    for (std::int32_t i = 0; i <= j; ++i) {
      const double w = within_[at(i, j, p_)];
      r.within[at(i, j, p_)] = r.within[at(j, i, p_)] = static_cast<float>(w);
      r.total[at(i, j, p_)] = r.total[at(j, i, p_)] = static_cast<float>(w + between[at(i, j, p_)]);
    }
  }
  for (const auto& m : means_) r.groupMeans.emplace_back(m.begin(), m.end());
  r.grandMean.assign(grand.begin(), grand.end());
  return r;
}

GroupSscp BisteloGroupPass(Channel& data, std::int32_t variables, std::span<const std::int32_t> sizes,
                           Channel& sscp, Channel& means, RecordSink& out) {
  const auto groups = static_cast<std::int32_t>(sizes.size());
  data.rewind();
  data.skipRecord();
  readGroupSizes(data, groups);
  GroupSums sums(variables);
  std::vector<float> x(static_cast<std::size_t>(variables));
  std::int64_t objects = 0;
  for (std::int32_t size : sizes) {
    sums.startGroup();
    for (std::int32_t o = 0; o < size; ++o) {
      data.readReals(std::span<float>(x));
      sums.add(x);
    }
    sums.endGroup();
    objects += size;
  }
  GroupSscp r = sums.result();
  for (const auto& m : r.groupMeans) writeRow(means, m);
  writeRow(means, r.grandMean);
  const auto p = static_cast<std::size_t>(variables);
  for (const std::vector<float>* m : {&r.total, &r.within}) {
    for (std::size_t i = 0; i < p; ++i) {
      std::vector<float> row;
      for (std::size_t j = i; j < p; ++j) row.push_back((*m)[j * p + i]);
      writeRow(sscp, row);
    }
  }

  const auto betweenDf = static_cast<std::int32_t>(groups - 1);
  const auto withinDf = static_cast<std::int32_t>(objects - groups);
  writeFormatted(out,
                 "(//' UNIVARIATE F RATIOS WITH ',I5,' AND ', I5,' D.F.'//' VARIABLE      AMONG GROUP SSQ    "
                 "WITHIN GROUP SSQ     F RATIO'/)",
                 {betweenDf, withinDf});
  for (std::int32_t i = 0; i < variables; ++i) {
    const float total = r.total[at(i, i, variables)];
    const float within = r.within[at(i, i, variables)];
    const float among = (total - within) / static_cast<float>(betweenDf);
    const float withinSquare = within / static_cast<float>(withinDf);
    writeFormatted(out, "(I6,F20.2,F21.2,F15.3)", {i + 1, among, withinSquare, among / withinSquare});
  }
  return r;
}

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
