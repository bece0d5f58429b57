// ZURK against R hclust(ward.D2) and a Python oracle of the criteria. Ward on tie-free points:
// every cluster's change is R's height squared over 2 and its level its sum of squares about its
// centroid. Every strategy, by closest pairs: at each fusion the oracle recomputes every
// candidate's criterion from the object-level sums (lambda flexible from its recurrence) and
// checks that the pair fused has the smallest, with the values reported. One R and one Python run
// for the whole binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "zurk_launch.h"

namespace kv {
namespace {

using kvtest::Interpreter;

constexpr std::int32_t kWardObjects = 40;
constexpr std::int32_t kOracleObjects = 13;
constexpr std::int32_t kVariables = 3;
constexpr double kLambda = -0.25;

// Variable t of object j at [t * objects + j]; positive, so that percentage difference applies.
std::vector<float> points(std::int32_t objects, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(0.5f, 10.0f);
  std::vector<float> x(static_cast<std::size_t>(objects * kVariables));
  for (float& v : x) v = uniform(random);
  return x;
}

// Per merge of hclust(ward.D2): the members, height^2 / 2 and the sum of squares about the
// members' centroid.
constexpr const char* kR = R"R(
x <- t(as.matrix(read.table("ward.dat", skip = 2)))
h <- hclust(dist(x), "ward.D2")
members <- list()
for (i in seq_len(nrow(h$merge))) {
  side <- function(m) if (m < 0) -m else members[[m]]
  members[[i]] <- sort(c(side(h$merge[i, 1]), side(h$merge[i, 2])))
  m <- members[[i]]
  centred <- sweep(x[m, , drop = FALSE], 2, colMeans(x[m, , drop = FALSE]))
  cat("ward", paste(m, collapse = ","), format(h$height[i]^2 / 2, digits = 17),
      format(sum(centred^2), digits = 17), "\n")
}
)R";

// Reads runs.txt ("run strategy code" then "p q value heterogeneity" per fusion, p absorbing q)
// and prints per fusion "check strategy code f criterion minimum heterogeneity": the criterion of
// the pair fused, the smallest over all pairs of clusters then, and the new cluster's.
constexpr const char* kPython = R"PY(
import itertools
import numpy as np
from scipy.spatial.distance import pdist, squareform
x = np.loadtxt("oracle.dat", skiprows=2, ndmin=2).T
LAMBDA = -0.25

def values(strategy, code):
    d = squareform(pdist(x, "euclidean" if code == 35 else "braycurtis"))
    return d ** 2 if strategy in (3, 4, 6, 7) and code == 35 else d

def check(strategy, code, fusions):
    e = values(strategy, code)
    n = len(e)
    members = {i: [i] for i in range(1, n + 1)}
    def w(u): return sum(e[i - 1, j - 1] for i, j in itertools.combinations(u, 2))
    def pairs(u): return len(u) * (len(u) - 1) / 2
    def mean(u): return w(u) / pairs(u) if len(u) > 1 else 0.0
    def ssq(u): return w(u) / len(u)
    def var(u): return w(u) / len(u) ** 2
    def het(u): return {2: mean, 5: mean, 8: mean, 3: ssq, 6: ssq, 4: var, 7: var}[strategy](u)
    def crit(a, b):
        u = a + b
        if strategy in (2, 3, 4): return het(u)
        if strategy == 5:
            pooled = pairs(a) + pairs(b)
            return mean(u) - ((w(a) + w(b)) / pooled if pooled > 0 else 0.0)
        if strategy == 6: return ssq(u) - ssq(a) - ssq(b)
        if strategy == 7: return var(u) - (len(a) * var(a) + len(b) * var(b)) / (len(a) + len(b))
        return mean(u) - (mean(a) + mean(b)) / 2
    # Lambda flexible has no object-level form: its recurrence, in double.
    value = {(i, j): e[i - 1, j - 1] for i, j in itertools.combinations(range(1, n + 1), 2)}
    h = {i: 0.0 for i in range(1, n + 1)}
    for f, (p, q) in enumerate(fusions, 1):
        labels = sorted(members)
        if strategy == 1:
            ours = value[(min(p, q), max(p, q))]
            smallest = min(value[pair] for pair in itertools.combinations(labels, 2))
            a = (1 - 3 * LAMBDA) / 3
            for k in labels:
                if k in (p, q): continue
                kp, kq = (min(k, p), max(k, p)), (min(k, q), max(k, q))
                value[kp] = a * (value[kp] + value[kq] + ours) + LAMBDA * (h[p] + h[q] + h[k])
            h[p] = ours
            new = ours
        else:
            ours = crit(members[p], members[q])
            smallest = min(crit(members[i], members[j]) for i, j in itertools.combinations(labels, 2))
            new = het(members[p] + members[q])
        members[p] = members[p] + members[q]
        del members[q]
        print("check", strategy, code, f, repr(ours), repr(smallest), repr(new))

runs = []
for line in open("runs.txt"):
    f = line.split()
    if f[0] == "run": runs.append((int(f[1]), int(f[2]), []))
    else: runs[-1][2].append((int(f[0]), int(f[1])))
for strategy, code, fusions in runs:
    check(strategy, code, fusions)
)PY";

using Members = std::set<int>;

// A ZURK run read back: its report's fusion lines.
struct ZurkResult {
  bool ok = false;
  std::string output;
  std::vector<zurktest::FusionLine> fusions;
};

// Per fusion: the members of the new cluster, its change (the value fused) and its level.
struct Cluster {
  double change = 0.0;
  double level = 0.0;
};

std::map<Members, Cluster> clusters(const std::vector<zurktest::FusionLine>& fusions, std::int32_t n) {
  std::vector<Members> members(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) members[static_cast<std::size_t>(i)] = {i};
  std::map<Members, Cluster> out;
  for (const zurktest::FusionLine& f : fusions) {
    Members& p = members[static_cast<std::size_t>(f.p)];
    Members& q = members[static_cast<std::size_t>(f.q)];
    p.insert(q.begin(), q.end());
    q.clear();
    out[p] = {f.values.at(f.values.size() - 1), f.values.at(0)};
  }
  return out;
}

bool near(double ours, double reference, double relative = 1e-4, double absolute = 1e-5) {
  return std::fabs(ours - reference) <= absolute + relative * std::fabs(reference);
}

class ZurkReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvtest::ScratchDir("zurk");
    kvtest::writeDataFile(*dir_ / "ward.dat", "Forty points", kVariables, kWardObjects, points(kWardObjects, 2501));
    kvtest::writeDataFile(*dir_ / "oracle.dat", "Thirteen points", kVariables, kOracleObjects,
                           points(kOracleObjects, 2502));
    if (kvtest::referenceAvailable(Interpreter::R)) {
      std::istringstream in(kvtest::runReference(Interpreter::R, kR, dir_->path()));
      std::string word, list;
      double change = 0.0, ssq = 0.0;
      while (in >> word >> list >> change >> ssq) {
        Members m;
        std::istringstream items(list);
        for (std::string item; std::getline(items, item, ',');) m.insert(std::stoi(item));
        ward_[m] = {change, ssq};
      }
    }
    // Every strategy on both codes by closest pairs, then one oracle run on all of them.
    std::ofstream runs(*dir_ / "runs.txt");
    for (int strategy = 1; strategy <= 8; ++strategy) {
      for (const int code : {35, 22}) {
        const ZurkResult r = runZurk("oracle.dat", kOracleObjects, strategy, code, 1);
        runs_[{strategy, code}] = r;
        runs << "run " << strategy << " " << code << "\n";
        for (const zurktest::FusionLine& f : r.fusions) runs << f.p << " " << f.q << "\n";
      }
    }
    runs.close();
    if (kvtest::referenceAvailable(Interpreter::Python)) {
      std::istringstream in(kvtest::runReference(Interpreter::Python, kPython, dir_->path()));
      std::string word;
      int strategy = 0, code = 0, f = 0;
      Check c;
      while (in >> word >> strategy >> code >> f >> c.criterion >> c.minimum >> c.heterogeneity) {
        checks_[{strategy, code}].push_back(c);
      }
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static ZurkResult runZurk(const std::string& data, std::int32_t n, int strategy, int code, int algorithm) {
    zurktest::Launch l;
    l.rows = kVariables;
    l.columns = n;
    l.strategy = strategy;
    l.code = code;
    l.algorithm = algorithm;
    l.lambda = kLambda;
    l.data = data;
    kvtest::writeFile((dir_->path() / zurktest::kParameterFile).string(), l.text());
    const kvtest::RunResult run = kvtest::runProgram(KV_ZURK_PROGRAM, dir_->path());
    ZurkResult z;
    z.output = run.output;
    if (run.status != 0) return z;
    z.fusions = zurktest::fusionLines(kvtest::lines(kvtest::readFile((dir_->path() / zurktest::kParameterFile).string())));
    z.ok = static_cast<std::int32_t>(z.fusions.size()) == n - 1;
    return z;
  }

  struct Check {
    double criterion = 0.0;
    double minimum = 0.0;
    double heterogeneity = 0.0;
  };
  static kvtest::ScratchDir* dir_;
  static std::map<Members, Cluster> ward_;
  static std::map<std::pair<int, int>, ZurkResult> runs_;
  static std::map<std::pair<int, int>, std::vector<Check>> checks_;
};
kvtest::ScratchDir* ZurkReference::dir_ = nullptr;
std::map<Members, Cluster> ZurkReference::ward_;
std::map<std::pair<int, int>, ZurkResult> ZurkReference::runs_;
std::map<std::pair<int, int>, std::vector<ZurkReference::Check>> ZurkReference::checks_;

// Reciprocal nearest neighbours (as the front-end asks) and closest pairs build the same clusters
// as hclust: each with change h^2/2 and level its sum of squares.
TEST_F(ZurkReference, WardFollowsHclustWardD2) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(ward_.size(), static_cast<std::size_t>(kWardObjects - 1));
  for (const int algorithm : {0, 1}) {
    SCOPED_TRACE("fusion algorithm " + std::to_string(algorithm));
    const ZurkResult z = runZurk("ward.dat", kWardObjects, 6, 35, algorithm);
    ASSERT_TRUE(z.ok) << z.output;
    const std::map<Members, Cluster> ours = clusters(z.fusions, kWardObjects);
    ASSERT_EQ(ours.size(), ward_.size());
    for (const auto& [members, reference] : ward_) {
      const auto it = ours.find(members);
      ASSERT_NE(it, ours.end()) << "a cluster of hclust is missing, of " << members.size() << " objects";
      EXPECT_PRED2([](double a, double b) { return near(a, b); }, it->second.change, reference.change);
      EXPECT_PRED2([](double a, double b) { return near(a, b); }, it->second.level, reference.level);
    }
  }
}

TEST_F(ZurkReference, EveryFusionIsTheSmallestCriterionOfItsStep) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  for (int strategy = 1; strategy <= 8; ++strategy) {
    for (const int code : {35, 22}) {
      SCOPED_TRACE("strategy " + std::to_string(strategy) + ", code " + std::to_string(code));
      const ZurkResult& z = runs_.at({strategy, code});
      ASSERT_TRUE(z.ok) << z.output;
      const std::vector<Check>& checks = checks_[{strategy, code}];
      ASSERT_EQ(checks.size(), z.fusions.size());
      for (std::size_t f = 0; f < checks.size(); ++f) {
        SCOPED_TRACE("fusion " + std::to_string(f + 1));
        const Check& c = checks[f];
        const std::vector<double>& v = z.fusions[f].values;
        const double value = v.back();   // the criterion value fused (the change for 5 to 8)
        const double level = v.front();  // the new cluster's heterogeneity
        EXPECT_PRED2([](double a, double b) { return near(a, b); }, value, c.criterion);
        EXPECT_PRED2([](double a, double b) { return near(a, b); }, c.criterion, c.minimum);
        EXPECT_PRED2([](double a, double b) { return near(a, b); }, level, c.heterogeneity);
      }
    }
  }
}

}  // namespace
}  // namespace kv
