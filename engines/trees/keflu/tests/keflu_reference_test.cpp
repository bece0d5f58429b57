// KEFLU's four criteria against a Python oracle from the definitions, on presence-absence data
// without identical objects: pooled entropy sum_l N h2(c_l / N) and mutual information
// sum_l N h2(c_l / N) - N H(joint states), in bits. For every fusion of a run as the front-end
// asks for it (closest pairs, arbitrary ties) the oracle recomputes the value fused and the new
// cluster's measure, and every pair of clusters then: the pair fused has the smallest value (the
// first pass of the mutual-information criteria, by reciprocal nearest neighbours on the objects'
// values, is left out of that check). One Python run for the whole binary.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "keflu_launch.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace kv {
namespace {

using kvtest::Interpreter;

constexpr std::int32_t kObjects = 16;
constexpr std::int32_t kVariables = 7;

// Reads events.txt ("run criterion", then "single a b" or "group a1 b1 a2 b2 ..." per fusion event:
// the dendrogram file's rows, where a cluster goes on under the smaller label) and prints per event "check criterion event value minimum measure parts": the
// criterion of the pair fused (of a group: its measure less its parts'), the smallest over all
// pairs of clusters then, the new cluster's measure, and the sum of its parts' measures.
constexpr const char* kPython = R"PY(
import itertools
import numpy as np
x = (np.loadtxt("data.dat", skiprows=2, ndmin=2) > 0).astype(int).T  # objects x variables

def h2(c, n):
    if c == 0 or c == n: return 0.0
    f = c / n
    return -n * (f * np.log2(f) + (1 - f) * np.log2(1 - f))

def measure(criterion, members):
    rows = x[[m - 1 for m in members]]
    n = len(members)
    pooled = sum(h2(int(c), n) for c in rows.sum(axis=0))
    if criterion <= 2: return pooled
    _, counts = np.unique(rows, axis=0, return_counts=True)
    joint = -sum(c * np.log2(c / n) for c in counts)
    return pooled - joint

def value(criterion, a, b):
    u = measure(criterion, a + b)
    if criterion in (2, 4): u -= measure(criterion, a) + measure(criterion, b)
    return u

runs = []
for line in open("events.txt"):
    f = line.split()
    if f[0] == "run": runs.append((int(f[1]), []))
    else:
        v = [int(t) for t in f[1:]]
        runs[-1][1].append((f[0], list(zip(v[0::2], v[1::2]))))
for criterion, events in runs:
    members = {i: [i] for i in range(1, len(x) + 1)}
    for e, (kind, pairs) in enumerate(events, 1):
        smallest = min(value(criterion, members[i], members[j]) for i, j in itertools.combinations(sorted(members), 2))
        labels = sorted({l for pair in pairs for l in pair})
        parts = sum(measure(criterion, members[l]) for l in labels)
        if kind == "single":
            fused = value(criterion, members[pairs[0][0]], members[pairs[0][1]])
        for a, b in pairs:
            keep, gone = min(a, b), max(a, b)
            members[keep] = members[keep] + members.pop(gone)
        union = members[min(labels)]
        if kind == "group":
            fused = measure(criterion, union) - parts
        print("check", criterion, e, repr(fused), repr(smallest), repr(measure(criterion, union)), repr(parts))
)PY";

// A fusion event of the report: one pair with its values, or a tie group of several fusions with
// its closing line's values.
struct Event {
  bool group = false;
  int fusions = 1;
  std::vector<double> values;
  int firstSize = 0, secondSize = 0;
};

std::vector<Event> events(const std::vector<std::string>& report) {
  std::vector<Event> out;
  int grouped = 0;
  for (const std::string& line : report) {
    const std::vector<keflutest::FusionLine> f = keflutest::fusionLines({line});
    if (!f.empty()) {
      if (f[0].values.empty()) {
        ++grouped;
      } else {
        out.push_back({false, 1, f[0].values, f[0].sizeP, f[0].sizeQ});
      }
      continue;
    }
    if (grouped > 0 && (line.find("HIERARCHIC LEVEL") != std::string::npos ||
                        line.find("RESULTS OF THIS FUSION") != std::string::npos)) {
      Event group{true, grouped, {}, 0, 0};
      std::istringstream in(line.substr(line.find_first_of("0123456789-", line.find_first_of("=N"))));
      for (std::string v; in >> v;) group.values.push_back(std::stod(v));
      out.push_back(group);
      grouped = 0;
    }
  }
  return out;
}

// The label pairs of the dendrogram file's rows.
std::vector<std::pair<int, int>> dendrogramRows(const std::vector<std::string>& text) {
  std::vector<std::pair<int, int>> rows;
  for (std::size_t k = 2; k < text.size(); ++k) {
    std::istringstream in(text[k]);
    std::pair<int, int> row;
    if (in >> row.first >> row.second) rows.push_back(row);
  }
  return rows;
}

bool near(double ours, double reference) { return std::fabs(ours - reference) <= 1e-4 * (1.0 + std::fabs(reference)); }

class KefluReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvtest::ScratchDir("keflu");
    // Presences with probability 1/2, every object different from the others.
    std::mt19937 random(2511);
    std::vector<float> x(static_cast<std::size_t>(kObjects * kVariables));
    std::set<std::vector<int>> seen;
    for (std::int32_t j = 0; j < kObjects; ++j) {
      std::vector<int> object(kVariables);
      do {
        for (int& v : object) v = static_cast<int>(random() >> 31);
      } while (!seen.insert(object).second);
      for (std::int32_t t = 0; t < kVariables; ++t) x[static_cast<std::size_t>(t * kObjects + j)] = static_cast<float>(object[static_cast<std::size_t>(t)]);
    }
    kvtest::writeDataFile(*dir_ / "data.dat", "Sixteen objects", kVariables, kObjects, x);
    std::ofstream out(*dir_ / "events.txt");
    for (int criterion = 1; criterion <= 4; ++criterion) {
      keflutest::Launch l;
      l.rows = kVariables;
      l.columns = kObjects;
      l.criterion = criterion;
      kvtest::writeFile((dir_->path() / keflutest::kParameterFile).string(), l.text());
      const kvtest::RunResult run = kvtest::runProgram(KV_KEFLU_PROGRAM, dir_->path());
      Run& r = runs_[criterion];
      r.output = run.output;
      r.ok = run.status == 0;
      r.events = events(kvtest::lines(kvtest::readFile((dir_->path() / keflutest::kParameterFile).string())));
      const auto rows = dendrogramRows(kvtest::lines(kvtest::readFile((dir_->path() / "Dendrogram.den").string())));
      out << "run " << criterion << "\n";
      std::size_t next = 0;
      for (const Event& e : r.events) {
        out << (e.group ? "group" : "single");
        for (int f = 0; f < e.fusions && next < rows.size(); ++f, ++next) {
          out << " " << rows[next].first << " " << rows[next].second;
        }
        out << "\n";
      }
      r.ok = r.ok && next == rows.size() && rows.size() == static_cast<std::size_t>(kObjects - 1);
    }
    out.close();
    if (kvtest::referenceAvailable(Interpreter::Python)) {
      std::istringstream in(kvtest::runReference(Interpreter::Python, kPython, dir_->path()));
      std::string word;
      int criterion = 0, e = 0;
      Check c;
      while (in >> word >> criterion >> e >> c.value >> c.minimum >> c.measure >> c.parts) {
        checks_[criterion].push_back(c);
      }
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  struct Run {
    bool ok = false;
    std::string output;
    std::vector<Event> events;
  };
  struct Check {
    double value = 0.0, minimum = 0.0, measure = 0.0, parts = 0.0;
  };
  static kvtest::ScratchDir* dir_;
  static std::map<int, Run> runs_;
  static std::map<int, std::vector<Check>> checks_;
};
kvtest::ScratchDir* KefluReference::dir_ = nullptr;
std::map<int, KefluReference::Run> KefluReference::runs_;
std::map<int, std::vector<KefluReference::Check>> KefluReference::checks_;

TEST_F(KefluReference, EveryFusionMatchesTheDefinitions) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  for (int criterion = 1; criterion <= 4; ++criterion) {
    SCOPED_TRACE("criterion " + std::to_string(criterion));
    const Run& r = runs_.at(criterion);
    ASSERT_TRUE(r.ok) << r.output;
    const std::vector<Check>& checks = checks_[criterion];
    ASSERT_EQ(checks.size(), r.events.size());
    std::size_t fusions = 0;
    std::size_t minimal = 0;
    const bool increase = criterion == 2 || criterion == 4;
    for (std::size_t e = 0; e < checks.size(); ++e) {
      SCOPED_TRACE("event " + std::to_string(e + 1));
      const Event& ev = r.events[e];
      const Check& c = checks[e];
      fusions += static_cast<std::size_t>(ev.fusions);
      const double level = ev.values.back();
      EXPECT_PRED2(near, level, c.measure);
      if (increase) {
        ASSERT_EQ(ev.values.size(), 2u);
        EXPECT_PRED2(near, ev.values[0], c.value);
      } else {
        EXPECT_PRED2(near, level, c.value);
      }
      // Closest pairs from the second pass of mutual information on, from the first otherwise.
      if (!ev.group && (criterion <= 2 || ev.firstSize > 1 || ev.secondSize > 1)) {
        EXPECT_PRED2(near, c.value, c.minimum);
        ++minimal;
      }
    }
    EXPECT_EQ(fusions, static_cast<std::size_t>(kObjects - 1));
    EXPECT_GE(minimal, 8u);
  }
}

}  // namespace
}  // namespace kv
