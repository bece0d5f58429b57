// Helpers of the global-optimization tests: semimatrices, consensus counts, and a run that keeps
// every line with its target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "daltos_report.h"
#include "global_optimization.h"
#include "merge_matrix.h"
#include "packed_triangle.h"
#include "record_sink.h"

namespace kv::daltostest {

inline float& at(std::vector<float>& d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

// n objects, every pair at `value`, diagonal 0.
inline std::vector<float> uniform(std::int32_t n, float value) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), value);
  for (std::int32_t o = 1; o <= n; ++o) at(d, o, o) = 0.0f;
  return d;
}

struct PairValue {
  std::int32_t i;
  std::int32_t j;
  float value;
};

inline std::vector<float> withPairs(std::int32_t n, float others, std::vector<PairValue> pairs) {
  std::vector<float> d = uniform(n, others);
  for (const PairValue& p : pairs) at(d, p.i, p.j) = p.value;
  return d;
}

// Disagreement counts: in how many partitions (class numbers of objects 1..n) two objects differ.
inline std::vector<float> disagreements(std::int32_t n, const std::vector<std::vector<int>>& partitions) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  for (std::int32_t j = 2; j <= n; ++j)
    for (std::int32_t i = 1; i < j; ++i)
      for (const auto& part : partitions) at(d, i, j) += part[std::size_t(i - 1)] != part[std::size_t(j - 1)] ? 1.0f : 0.0f;
  return d;
}

// The lines written to one target, each prefixed with its tag, in a list kept for all targets.
class TaggedLines final : public RecordSink {
 public:
  TaggedLines(const char* tag, std::vector<std::string>& lines) : tag_(tag), lines_(lines) {}
  void writeRecord(std::string_view line) override { lines_.push_back(tag_ + std::string(line)); }

 private:
  const char* tag_;
  std::vector<std::string>& lines_;
};

struct RunOutput {
  DaltosResult result;
  MergeMatrix merge;
  // Each line prefixed with its target: "B|" report and window, "W|" window only, "R|" report only.
  std::vector<std::string> lines;
};

inline RunOutput run(const std::vector<float>& d, std::int32_t n, const DaltosOptions& options) {
  RunOutput r;
  r.result = GlobalOptimizationAgglomeration(d, n, options, r.merge);
  TaggedLines both{"B|", r.lines};
  TaggedLines window{"W|", r.lines};
  TaggedLines report{"R|", r.lines};
  writeAgglomerationSteps(r.result.steps, both, window, report);
  return r;
}

}  // namespace kv::daltostest
