// Helpers of the global-optimization tests: semimatrices, consensus counts, and a run that keeps
// every line with its target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global_optimization.h"
#include "merge_matrix.h"
#include "packed_triangle.h"

namespace kv::daltostest {

inline float& at(std::vector<float>& d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

// n objects, every pair at `value`, diagonal 0.
inline std::vector<float> uniform(std::int32_t n, float value) {
  std::vector<float> d(static_cast<std::size_t>(semimatrixLength(n)), value);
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
  std::vector<float> d(static_cast<std::size_t>(semimatrixLength(n)), 0.0f);
  for (std::int32_t j = 2; j <= n; ++j)
    for (std::int32_t i = 1; i < j; ++i)
      for (const auto& part : partitions) at(d, i, j) += part[std::size_t(i - 1)] != part[std::size_t(j - 1)] ? 1.0f : 0.0f;
  return d;
}

struct RunOutput {
  DaltosResult result;
  MergeMatrix merge;
  // Each line prefixed with its target: "B|" report and window, "W|" window only, "R|" report only.
  std::vector<std::string> lines;
};

inline RunOutput run(const std::vector<float>& d, std::int32_t n, const DaltosOptions& options) {
  RunOutput r;
  r.result = GlobalOptimizationAgglomeration(d, n, options, r.merge, [&](DaltosLineTarget t, std::string_view line) {
    const char* tag = t == DaltosLineTarget::ReportAndWindow ? "B|" : t == DaltosLineTarget::WindowOnly ? "W|" : "R|";
    r.lines.push_back(tag + std::string(line));
  });
  return r;
}

}  // namespace kv::daltostest
