// Agglomeration by global optimization: every candidate fusion is scored by the within/between
// mean ratio of the whole partition it would leave, the smallest wins, ties by DALTOS's procedure.
#include "global_optimization.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "packed_triangle.h"
#include "partition_ratio_criterion.h"

namespace kv {
namespace {

// The "no candidate" value of the selection, and the mark of a pair excluded from it.
constexpr float kHuge = 1.0E31f;
constexpr std::int32_t kMaxTiedClasses = 35;
constexpr std::int32_t kTieTableRows = 30;


struct Means {
  float ratio = 0.0f;
  float within = 0.0f;
  float between = 0.0f;
};

// The single-precision means of a partition with K within pairs whose dissimilarities sum to
// withinSum: the sum is rounded once, then the formulas run in single precision.
Means meansOf(double withinSum, std::int64_t k, std::int64_t pairCount, float total) {
  Means m;
  const float sum = static_cast<float>(withinSum);
  if (k > 0) m.within = sum / static_cast<float>(k);
  if (k == pairCount) return m;  // ratio and between mean stay 0
  m.between = (total - sum) / static_cast<float>(pairCount - k);
  m.ratio = m.within / m.between;
  return m;
}

// The criterion of two single objects i and j at dij: the within mean from the current within sum
// (a float) and W + 1 pairs, the between mean from the rest of T and NP - W - 1 pairs.
float singlesCriterion(float dij, float withinSum, float pairW, float pairB, float total, float& within) {
  within = (dij + withinSum) / pairW;
  const float between = (total - withinSum - dij) / pairB;
  return within / between;
}

// A candidate of the sorted form: classes i < j and their class-pair sum when the pair was formed.
struct SortedPair {
  double sum;
  std::int32_t i;
  std::int32_t j;
};

// The candidates whose two class sizes multiply to one product, the least sum on top. An entry
// holds as long as both classes keep their sizes (a fusion changes the size, so the product, of
// every pair of the absorbing class); `live` counts the entries that hold.
struct ProductHeap {
  std::vector<SortedPair> heap;
  std::int64_t live = 0;
  float top = 0.0f;  // the criterion of the top entry in the current step
};

// The heaps' order: the least sum on top.
struct LaterSum {
  bool operator()(const SortedPair& a, const SortedPair& b) const { return a.sum > b.sum; }
};
constexpr LaterSum laterSum;

// The best criterion of a step and every pair sharing it, whatever order the pairs are met in:
// the winner is the first pair in the scan order (i ascending, then j) and the tie list keeps
// that order once sorted.
struct Selection {
  float best = kHuge;
  std::vector<std::pair<std::int32_t, std::int32_t>> ties;

  void reset() {
    best = kHuge;
    ties.clear();
  }
  void consider(std::int32_t i, std::int32_t j, float c) {
    if (c < best) {
      best = c;
      ties.clear();
      ties.emplace_back(i, j);
    } else if (c == best) {
      ties.emplace_back(i, j);
    }  // a NaN is neither
  }
  void finish() { std::sort(ties.begin(), ties.end()); }
};

enum class TieOutcome { StepDone, SelectAgain, EndAgglomeration, Stop };

class GlobalOptimization {
 public:
  GlobalOptimization(std::span<const float> d, std::int32_t n, const DaltosOptions& options,
                     MergeMatrix& merge)
      : d_(d), n_(n), options_(options), merge_(merge),
        pairCount_(std::int64_t(n) * (n - 1) / 2),
        size_(std::size_t(n) + 1, 1), member_(std::size_t(n)),
        criteria_(std::size_t(packedLength(n)), 0.0f) {
    pairSums_ = options.form != DaltosCriterionForm::RescanPairs;
    assert(std::int64_t(d.size()) >= packedLength(n));
    size_[0] = 0;
    for (std::int32_t o = 1; o <= n; ++o) member_[std::size_t(o - 1)] = o;
    if (pairSums_) {
      classSums_.assign(d.begin(), d.begin() + packedLength(n));
      for (std::int64_t o = 1; o <= n; ++o) classSums_[std::size_t(SemimatrixPosition(o, o) - 1)] = 0.0;
    }
    merge_ = MergeMatrix(n);
  }

  DaltosResult run();

 private:
  float d(std::int32_t i, std::int32_t j) const {
    return d_[std::size_t(SemimatrixPosition(i, j) - 1)];
  }
  void record(DaltosStepKind kind) { steps_.push_back({kind}); }
  void recordClass(DaltosStepKind kind, std::int32_t c, std::int32_t size = 0) {
    DaltosStep s{kind};
    s.first = c;
    s.firstSize = size;
    steps_.push_back(s);
  }
  // A fusion of classes a and b as the k-th, with their sizes before it.
  void recordFusion(DaltosStepKind kind, std::int32_t a, std::int32_t b, std::int32_t na, std::int32_t nb) {
    DaltosStep s{kind};
    s.fusion = k_;
    s.first = a;
    s.second = b;
    s.firstSize = na;
    s.secondSize = nb;
    steps_.push_back(s);
  }

  double currentWithinSum() const;
  double candidateWithinSum(std::int32_t i, std::int32_t j) const;
  Means candidateMeans(std::int32_t i, std::int32_t j) const {
    return meansOf(candidateWithinSum(i, j), w_ + std::int64_t(size_[std::size_t(i)]) * size_[std::size_t(j)],
                   pairCount_, total_);
  }
  void fuse(std::int32_t i, std::int32_t j, float level);
  bool step(DaltosResult& result);
  void evaluate(Selection& selection, float& lowWithin, float& lowBetween);
  bool selectSorted(Selection& selection);
  void buildHeaps();
  void compact(ProductHeap& h, std::int64_t product) const;
  bool holds(const SortedPair& c, std::int64_t product) const {
    const std::int32_t ni = size_[std::size_t(c.i)];
    const std::int32_t nj = size_[std::size_t(c.j)];
    return ni > 0 && nj > 0 && std::int64_t(ni) * nj == product;
  }
  ProductHeap& heapFor(std::int64_t product, std::vector<ProductHeap*>& cache, std::int32_t size);
  void reselect(Selection& selection) const;
  TieOutcome tieProcedure(const Selection& selection, std::int32_t stepFirst, DaltosResult& result);
  void stepResults(std::int32_t stepFirst, bool recorded);
  void closingStep(DaltosResult& result);

  std::span<const float> d_;
  std::int32_t n_;
  DaltosOptions options_;
  MergeMatrix& merge_;
  std::vector<DaltosStep> steps_;
  std::int64_t pairCount_;
  std::vector<std::int32_t> size_;    // by representative, from 1; 0 for a number no longer a class
  std::vector<std::int32_t> member_;  // the representative of each object (object o at o - 1)
  std::vector<float> criteria_;       // the candidates' criteria at the packed position of (i, j)
  bool pairSums_ = false;             // the class-pair sums are kept (every form but RescanPairs)
  std::vector<double> classSums_;     // S(a, b) at the packed position of (a, b); class-pair forms
  // The sorted form: taken when every dissimilarity is a number of at least 0 and the run is no
  // consensus; the heaps are built at the first step that reads them.
  bool sorted_ = false;
  bool heapsBuilt_ = false;
  bool criteriaCurrent_ = false;      // criteria_ holds every candidate of this step
  std::unordered_map<std::int64_t, ProductHeap> heaps_;
  std::vector<double> largestSum_;    // per class (from 1): its largest sum with an active class
  std::vector<SortedPair> popped_;    // scratch of selectSorted
  std::vector<ProductHeap*> oldHeapsI_, oldHeapsJ_, newHeaps_;  // scratch of fuse, by size
  std::vector<std::int32_t> cachedSizes_;
  std::vector<std::int32_t> active_;  // the active classes at the start of a step, ascending
  double withinSum_ = 0.0;            // the current within sum; class-pair form
  std::int64_t w_ = 0;                // W, the within-class object pairs
  float total_ = 0.0f;                // T
  std::int32_t k_ = 1;                // the number of the next fusion
  float maxLevel_ = 0.0f;             // Lmax
};

double GlobalOptimization::currentWithinSum() const {
  if (pairSums_) return withinSum_;
  return PartitionRatioCriterion<double>(1, 1, pairCount_, double(total_), d_, member_).withinSum;
}

double GlobalOptimization::candidateWithinSum(std::int32_t i, std::int32_t j) const {
  if (pairSums_) return withinSum_ + classSums_[std::size_t(SemimatrixPosition(i, j) - 1)];
  const PartitionRatio<double> r =
      PartitionRatioCriterion<double>(i, j, pairCount_, double(total_), d_, member_);
  assert(r.withinCount == w_ + std::int64_t(size_[std::size_t(i)]) * size_[std::size_t(j)]);
  return r.withinSum;
}

// Class j joins class i < j: the row, the sizes, the membership and the class-pair sums.
void GlobalOptimization::fuse(std::int32_t i, std::int32_t j, float level) {
  const std::int32_t ni = size_[std::size_t(i)];
  const std::int32_t nj = size_[std::size_t(j)];
  RecordFusion(merge_, k_, i, j, ni, nj);
  merge_.level(k_) = level;
  w_ += std::int64_t(ni) * nj;
  if (pairSums_) {
    withinSum_ += classSums_[std::size_t(SemimatrixPosition(i, j) - 1)];
    double largest = 0.0;
    for (std::int32_t x = 1; x <= n_; ++x) {
      const std::int32_t nx = size_[std::size_t(x)];
      if (x == i || x == j || nx == 0) continue;
      double& sum = classSums_[std::size_t(SemimatrixPosition(i, x) - 1)];
      sum += classSums_[std::size_t(SemimatrixPosition(j, x) - 1)];
      if (!heapsBuilt_) continue;
      // The pairs of i and of j with x go; the pair of the union with x comes, under its product.
      --heapFor(std::int64_t(ni) * nx, oldHeapsI_, nx).live;
      --heapFor(std::int64_t(nj) * nx, oldHeapsJ_, nx).live;
      ProductHeap& h = heapFor(std::int64_t(ni + nj) * nx, newHeaps_, nx);
      h.heap.push_back({sum, std::min(i, x), std::max(i, x)});
      std::push_heap(h.heap.begin(), h.heap.end(), laterSum);
      ++h.live;
      // Sums only grow by fusions, so each class's largest sum stays exact.
      largestSum_[std::size_t(x)] = std::max(largestSum_[std::size_t(x)], sum);
      largest = std::max(largest, sum);
    }
    if (heapsBuilt_) {
      --heaps_[std::int64_t(ni) * nj].live;
      largestSum_[std::size_t(i)] = largest;
      for (const std::int32_t c : cachedSizes_) oldHeapsI_[std::size_t(c)] = oldHeapsJ_[std::size_t(c)] = newHeaps_[std::size_t(c)] = nullptr;
      cachedSizes_.clear();
    }
  }
  size_[std::size_t(i)] = ni + nj;
  for (std::int32_t& m : member_) {
    if (m == j) m = i;
  }
  size_[std::size_t(j)] = 0;
  ++k_;
}

// Scores every candidate and selects among them in one pass over the packed triangle.
void GlobalOptimization::evaluate(Selection& selection, float& lowWithin, float& lowBetween) {
  std::int32_t singles = 0;
  for (const std::int32_t c : active_) singles += size_[std::size_t(c)] == 1 ? 1 : 0;
  float withinSum = 0.0f;
  if (singles >= 2) withinSum = static_cast<float>(currentWithinSum());
  const float pairW = static_cast<float>(w_ + 1);
  const float pairB = static_cast<float>(pairCount_ - w_ - 1);
  const bool classSums = pairSums_;
  selection.reset();
  criteriaCurrent_ = true;
  // j outer and i inner keep to the memory order of the triangle; the selection sorts its ties.
  for (std::size_t jj = 1; jj < active_.size(); ++jj) {
    const std::int32_t j = active_[jj];
    const std::int32_t nj = size_[std::size_t(j)];
    const std::int64_t row = packedRowStart(j - 1);
    for (std::size_t ii = 0; ii < jj; ++ii) {
      const std::int32_t i = active_[ii];
      const std::int32_t ni = size_[std::size_t(i)];
      const std::size_t pos = std::size_t(row + i - 1);
      float c;
      if (ni + nj <= 2) {
        // Two single objects: the update formula from the current W and within sum.
        float within = 0.0f;
        c = singlesCriterion(d_[pos], withinSum, pairW, pairB, total_, within);
        if (within < lowWithin) lowWithin = within;
      } else {
        const double sum = classSums ? withinSum_ + classSums_[pos] : candidateWithinSum(i, j);
        const Means m = meansOf(sum, w_ + std::int64_t(ni) * nj, pairCount_, total_);
        if (m.between < lowBetween) lowBetween = m.between;
        c = m.ratio;
      }
      criteria_[pos] = c;
      selection.consider(i, j, c);
    }
  }
  selection.finish();
}

ProductHeap& GlobalOptimization::heapFor(std::int64_t product, std::vector<ProductHeap*>& cache, std::int32_t size) {
  ProductHeap*& h = cache[std::size_t(size)];
  if (h == nullptr) {
    if (oldHeapsI_[std::size_t(size)] == nullptr && oldHeapsJ_[std::size_t(size)] == nullptr &&
        newHeaps_[std::size_t(size)] == nullptr)
      cachedSizes_.push_back(size);
    h = &heaps_[product];
  }
  return *h;
}

void GlobalOptimization::buildHeaps() {
  heapsBuilt_ = true;
  oldHeapsI_.assign(std::size_t(n_) + 1, nullptr);
  oldHeapsJ_.assign(std::size_t(n_) + 1, nullptr);
  newHeaps_.assign(std::size_t(n_) + 1, nullptr);
  largestSum_.assign(std::size_t(n_) + 1, 0.0);
  // Each heap's room first, so that the pairs are written once: at the first step nearly all of
  // them usually share one product.
  std::unordered_map<std::int64_t, std::size_t> counts;
  for (std::size_t jj = 1; jj < active_.size(); ++jj) {
    const std::int32_t nj = size_[std::size_t(active_[jj])];
    std::size_t singles = 0;  // pairs of j with single objects, counted in one go
    for (std::size_t ii = 0; ii < jj; ++ii) {
      const std::int32_t ni = size_[std::size_t(active_[ii])];
      if (ni == 1) {
        ++singles;
      } else {
        ++counts[std::int64_t(ni) * nj];
      }
    }
    if (singles > 0) counts[nj] += singles;
  }
  for (const auto& [product, count] : counts) heaps_[product].heap.reserve(count);
  std::int64_t lastProduct = -1;
  ProductHeap* last = nullptr;
  for (std::size_t jj = 1; jj < active_.size(); ++jj) {
    const std::int32_t j = active_[jj];
    const std::int64_t row = packedRowStart(j - 1);
    for (std::size_t ii = 0; ii < jj; ++ii) {
      const std::int32_t i = active_[ii];
      const double sum = classSums_[std::size_t(row + i - 1)];
      const std::int64_t product = std::int64_t(size_[std::size_t(i)]) * size_[std::size_t(j)];
      if (product != lastProduct) {
        last = &heaps_[product];
        lastProduct = product;
      }
      last->heap.push_back({sum, i, j});
      ++last->live;
      largestSum_[std::size_t(i)] = std::max(largestSum_[std::size_t(i)], sum);
      largestSum_[std::size_t(j)] = std::max(largestSum_[std::size_t(j)], sum);
    }
  }
  for (auto& [product, h] : heaps_) std::make_heap(h.heap.begin(), h.heap.end(), laterSum);
}

void GlobalOptimization::compact(ProductHeap& h, std::int64_t product) const {
  h.heap.erase(std::remove_if(h.heap.begin(), h.heap.end(),
                              [&](const SortedPair& c) { return !holds(c, product); }),
               h.heap.end());
  std::make_heap(h.heap.begin(), h.heap.end(), laterSum);
}

// The selection of `evaluate` from the least sums of each product. For one product K = W + product
// is fixed, the within mean grows with the sum and the between mean falls; while every between
// mean stays above 0 (and every value is at least 0) the criterion never falls as the sum grows,
// so the least criterion of a product is that of its least sum, and the pairs that share the best
// criterion are the least sums of their products. False where that does not hold (the caller
// scores every candidate): three classes or fewer, or a between mean that could reach 0.
bool GlobalOptimization::selectSorted(Selection& selection) {
  if (!sorted_ || active_.size() < 4) return false;
  if (!heapsBuilt_) buildHeaps();
  std::int32_t singles = 0;
  double largest = 0.0;
  for (const std::int32_t c : active_) {
    singles += size_[std::size_t(c)] == 1 ? 1 : 0;
    largest = std::max(largest, largestSum_[std::size_t(c)]);
  }
  const float withinSum = singles >= 2 ? static_cast<float>(withinSum_) : 0.0f;
  const float pairW = static_cast<float>(w_ + 1);
  const float pairB = static_cast<float>(pairCount_ - w_ - 1);
  // The largest sum gives every product's smallest between mean an upper bound on its sum; the
  // largest between count (pairB) the smallest quotient.
  if (!((total_ - static_cast<float>(withinSum_ + largest)) / pairB > 0.0f)) return false;
  if (singles >= 2 && !((total_ - withinSum - static_cast<float>(largest)) / pairB > 0.0f)) return false;

  const auto criterion = [&](const SortedPair& c) {
    const std::int32_t ni = size_[std::size_t(c.i)];
    const std::int32_t nj = size_[std::size_t(c.j)];
    if (ni + nj <= 2) {
      float within = 0.0f;
      return singlesCriterion(static_cast<float>(c.sum), withinSum, pairW, pairB, total_, within);
    }
    return meansOf(withinSum_ + c.sum, w_ + std::int64_t(ni) * nj, pairCount_, total_).ratio;
  };
  const auto dropStale = [&](ProductHeap& h, std::int64_t product) {
    while (!h.heap.empty() && !holds(h.heap.front(), product)) {
      std::pop_heap(h.heap.begin(), h.heap.end(), laterSum);
      h.heap.pop_back();
    }
  };

  selection.reset();
  for (auto it = heaps_.begin(); it != heaps_.end();) {
    ProductHeap& h = it->second;
    if (h.live == 0) {
      it = heaps_.erase(it);
      continue;
    }
    if (h.heap.size() > 2 * std::size_t(h.live) + 64) compact(h, it->first);
    dropStale(h, it->first);
    h.top = criterion(h.heap.front());
    selection.consider(h.heap.front().i, h.heap.front().j, h.top);
    ++it;
  }
  if (selection.best < kHuge) {
    // Every further pair at the best criterion: after the top of a product that has it, in order of
    // sum, until the criterion grows.
    for (auto& [product, h] : heaps_) {
      if (!(h.top == selection.best)) continue;
      popped_.clear();
      std::pop_heap(h.heap.begin(), h.heap.end(), laterSum);
      popped_.push_back(h.heap.back());
      h.heap.pop_back();
      for (;;) {
        dropStale(h, product);
        if (h.heap.empty()) break;
        const SortedPair next = h.heap.front();
        const float c = criterion(next);
        if (!(c == selection.best)) break;
        selection.consider(next.i, next.j, c);
        std::pop_heap(h.heap.begin(), h.heap.end(), laterSum);
        h.heap.pop_back();
        popped_.push_back(next);
      }
      for (const SortedPair& c : popped_) {
        h.heap.push_back(c);
        std::push_heap(h.heap.begin(), h.heap.end(), laterSum);
      }
    }
  }
  selection.finish();
  return true;
}

void GlobalOptimization::reselect(Selection& selection) const {
  selection.reset();
  for (std::size_t jj = 1; jj < active_.size(); ++jj) {
    const std::int32_t j = active_[jj];
    const std::int64_t row = packedRowStart(j - 1);
    for (std::size_t ii = 0; ii < jj; ++ii) {
      const std::int32_t i = active_[ii];
      selection.consider(i, j, criteria_[std::size_t(row + i - 1)]);
    }
  }
  selection.finish();
}

// The results of a step's tie procedure (recorded when asked), and its level for every fusion of
// the step.
void GlobalOptimization::stepResults(std::int32_t stepFirst, bool recorded) {
  const Means m = meansOf(currentWithinSum(), w_, pairCount_, total_);
  if (recorded) {
    DaltosStep s{DaltosStepKind::StepResults};
    s.level = m.ratio;
    s.withinPairs = w_;
    s.betweenPairs = pairCount_ - w_;
    s.withinMean = m.within;
    s.betweenMean = m.between;
    steps_.push_back(s);
  }
  for (std::int32_t f = stepFirst; f < k_; ++f) merge_.level(f) = m.ratio;
  if (k_ > stepFirst && m.ratio > maxLevel_) maxLevel_ = m.ratio;
}

TieOutcome GlobalOptimization::tieProcedure(const Selection& selection, std::int32_t stepFirst,
                                            DaltosResult& result) {
  record(DaltosStepKind::TiedPairs);
  for (const auto& [a, b] : selection.ties) {
    DaltosStep s{DaltosStepKind::TiedPair};
    s.first = a;
    s.second = b;
    steps_.push_back(s);
  }

  std::vector<std::int32_t> tied;
  for (const auto& [a, b] : selection.ties) {
    tied.push_back(a);
    tied.push_back(b);
  }
  std::sort(tied.begin(), tied.end());
  tied.erase(std::unique(tied.begin(), tied.end()), tied.end());
  const auto p = static_cast<std::int32_t>(tied.size());
  if (p > kMaxTiedClasses) {
    recordClass(DaltosStepKind::TooManyTied, p);
    result.end = DaltosEnd::TooManyTiedClasses;
    return TieOutcome::Stop;
  }
  if (p > std::min(kTieTableRows, n_)) {
    record(DaltosStepKind::TieTableFull);
    result.end = DaltosEnd::TieTableFull;
    return TieOutcome::Stop;
  }

  // The tie graph over positions 0..p-1 (ascending representatives), each row its closed
  // neighbourhood.
  auto position = [&](std::int32_t c) {
    return std::int32_t(std::lower_bound(tied.begin(), tied.end(), c) - tied.begin());
  };
  std::vector<std::vector<char>> table(std::size_t(p), std::vector<char>(std::size_t(p), 0));
  for (const auto& [a, b] : selection.ties) {
    const std::int32_t u = position(a);
    const std::int32_t v = position(b);
    table[u][u] = table[v][v] = table[u][v] = table[v][u] = 1;
  }
  enum class State { Clean, Entangled, Done };
  std::vector<State> state(std::size_t(p), State::Clean);
  std::int32_t clean = 0;
  for (std::int32_t u = 0; u < p; ++u) {
    for (std::int32_t v = 0; v < p && state[u] == State::Clean; ++v) {
      if (v == u) continue;
      std::int32_t one = 0;
      std::int32_t bothOnes = 0;
      for (std::int32_t col = 0; col < p; ++col) {
        one += table[u][col] != table[v][col] ? 1 : 0;
        bothOnes += table[u][col] && table[v][col] ? 1 : 0;
      }
      if (one > 0 && bothOnes > 0) state[u] = State::Entangled;
    }
    clean += state[u] == State::Clean ? 1 : 0;
  }

  const auto m = static_cast<std::int64_t>(selection.ties.size());
  bool groupsDone = false;
  if (m == std::int64_t(p) * (p - 1) / 2 || clean > 0) {
    record(m == std::int64_t(p) * (p - 1) / 2 ? DaltosStepKind::MultipleFusion
                                               : DaltosStepKind::SimultaneousFusions);
    std::int32_t fusedClasses = 0;
    for (std::int32_t u = 0; u < p; ++u) {
      if (state[u] != State::Clean) continue;
      for (std::int32_t v = 0; v < p; ++v) {
        if (v == u || !table[u][v]) continue;
        const std::int32_t a = tied[u];
        const std::int32_t b = tied[v];
        recordFusion(DaltosStepKind::GroupFusion, a, b, size_[std::size_t(a)], size_[std::size_t(b)]);
        fuse(a, b, 0.0f);
        state[v] = State::Done;
        fusedClasses += 2;
      }
      state[u] = State::Done;
    }
    groupsDone = fusedClasses >= p;
  }

  if (!groupsDone) {
    const bool suboptimal = options_.tieCode >= 1;
    if (suboptimal && clean == 0) {
      record(DaltosStepKind::SuboptimalFollows);
      if (!criteriaCurrent_) {
        // The sorted step scored only the least sums: every candidate is scored now (no fusion has
        // been made in this step, so the criteria are the step's own).
        Selection all;
        float lowWithin = kHuge;
        float lowBetween = kHuge;
        evaluate(all, lowWithin, lowBetween);
      }
      for (const auto& [a, b] : selection.ties) criteria_[std::size_t(SemimatrixPosition(a, b) - 1)] = kHuge;
      return TieOutcome::SelectAgain;
    }
    if (suboptimal) {
      record(DaltosStepKind::NotFusedHere);
      for (std::int32_t u = 0; u < p; ++u)
        if (state[u] == State::Entangled) recordClass(DaltosStepKind::NotFusedClass, tied[u]);
    } else if (std::int64_t(p) + k_ > n_) {
      record(DaltosStepKind::SingleLinkRefused);
      // Group fusions already made in this step get the ratio of the partition after them, not
      // the level 0 that would draw their classes as identical objects.
      if (k_ > stepFirst) stepResults(stepFirst, false);
      result.end = DaltosEnd::SingleLinkRefused;
      return TieOutcome::EndAgglomeration;
    } else {
      record(DaltosStepKind::SingleLinkResolution);
      std::vector<char> absorbed(std::size_t(p), 0);
      for (std::int32_t u = p - 1; u >= 1; --u) {
        if (state[u] != State::Entangled) continue;
        for (std::int32_t v = u - 1; v >= 0; --v) {
          if (state[v] != State::Entangled) continue;
          bool share = false;
          for (std::int32_t col = 0; col < p && !share; ++col) share = table[u][col] && table[v][col];
          if (!share) continue;
          for (std::int32_t col = 0; col < p; ++col) table[v][col] = table[v][col] || table[u][col];
          absorbed[u] = 1;
        }
      }
      for (std::int32_t u = 0; u < p; ++u) {
        if (state[u] != State::Entangled || absorbed[u]) continue;
        for (std::int32_t v = u + 1; v < p; ++v) {
          if (!table[u][v]) continue;
          const std::int32_t a = tied[u];
          const std::int32_t b = tied[v];
          recordFusion(DaltosStepKind::GroupFusion, a, b, size_[std::size_t(a)], size_[std::size_t(b)]);
          fuse(a, b, 0.0f);
        }
      }
    }
  }
  stepResults(stepFirst, true);
  return TieOutcome::StepDone;
}

// One step: evaluation, selection and a fusion or the tie procedure. False ends the agglomeration.
bool GlobalOptimization::step(DaltosResult& result) {
  const std::int32_t stepFirst = k_;
  active_.clear();
  for (std::int32_t c = 1; c <= n_; ++c)
    if (size_[std::size_t(c)] > 0) active_.push_back(c);
  float lowWithin = kHuge;
  float lowBetween = kHuge;
  Selection selection;
  criteriaCurrent_ = false;
  if (selectSorted(selection)) {
    ++result.sortedSteps;
  } else {
    evaluate(selection, lowWithin, lowBetween);
  }
  if (options_.consensus) {
    const auto p = static_cast<float>(options_.partitionCount);
    if (lowBetween >= p && lowWithin >= p) {
      record(DaltosStepKind::ClassesIsolated);
      result.end = DaltosEnd::ClassesIsolated;
      return false;
    }
  }
  for (;;) {
    if (selection.best >= kHuge) {
      record(DaltosStepKind::NoSuboptimalFusion);
      result.end = DaltosEnd::NoSuboptimalFusion;
      return false;
    }
    if (selection.ties.size() == 1) {
      const auto [i, j] = selection.ties.front();
      const Means m = candidateMeans(i, j);
      const std::int64_t w = w_ + std::int64_t(size_[std::size_t(i)]) * size_[std::size_t(j)];
      recordFusion(DaltosStepKind::Fusion, i, j, size_[std::size_t(i)], size_[std::size_t(j)]);
      DaltosStep& s = steps_.back();
      s.level = selection.best;
      s.withinPairs = w;
      s.betweenPairs = pairCount_ - w;
      s.withinMean = m.within;
      s.betweenMean = m.between;
      fuse(i, j, selection.best);
      if (selection.best > maxLevel_) maxLevel_ = selection.best;
      return true;
    }
    switch (tieProcedure(selection, stepFirst, result)) {
      case TieOutcome::StepDone: return true;
      case TieOutcome::SelectAgain: reselect(selection); break;
      case TieOutcome::EndAgglomeration:
      case TieOutcome::Stop: return false;
    }
  }
}

void GlobalOptimization::closingStep(DaltosResult& result) {
  result.stepFusions = k_ - 1;
  result.maxLevel = maxLevel_;
  if (result.stepFusions == 0) {
    record(DaltosStepKind::NoHierarchy);
    result.end = DaltosEnd::NoHierarchy;
    return;
  }
  record(DaltosStepKind::UnfusedHeading);
  for (std::int32_t c = 1; c <= n_; ++c)
    if (size_[std::size_t(c)] > 0) recordClass(DaltosStepKind::UnfusedClass, c, size_[std::size_t(c)]);
  const std::int32_t width = std::clamp(2 * n_, 20, 90);
  float finalLevel = maxLevel_ + maxLevel_ / static_cast<float>(width);
  if (finalLevel == 0.0f) finalLevel = 1.0f;
  result.finalLevel = finalLevel;
  std::int32_t anchor = 0;
  for (std::int32_t c = 1; c <= n_; ++c) {
    if (size_[std::size_t(c)] == 0) continue;
    if (anchor == 0) {
      anchor = c;
      continue;
    }
    RecordFusion(merge_, k_, anchor, c, size_[std::size_t(anchor)], size_[std::size_t(c)]);
    merge_.level(k_) = finalLevel;
    size_[std::size_t(anchor)] += size_[std::size_t(c)];
    size_[std::size_t(c)] = 0;
    ++k_;
  }
}

DaltosResult GlobalOptimization::run() {
  DaltosResult result;
  record(DaltosStepKind::Heading);

  // Zero-distance fusions: object j joins class i when d(i, j) with object i itself is not
  // above 0.
  for (std::int32_t i = 1; i < n_; ++i) {
    if (size_[std::size_t(i)] == 0) continue;
    for (std::int32_t j = i + 1; j <= n_; ++j) {
      if (size_[std::size_t(j)] == 0 || !(d(i, j) <= 0.0f)) continue;
      const std::int32_t ni = size_[std::size_t(i)];
      recordFusion(DaltosStepKind::ZeroFusion, i, j, ni, 1);
      steps_.back().withinPairs = w_ + ni;
      steps_.back().betweenPairs = pairCount_ - w_ - ni;
      fuse(i, j, 0.0f);
    }
  }
  if (options_.consensus) record(DaltosStepKind::StrictConsensus);

  // T in double, rounded once: a single-precision running sum stalls above a few thousand objects.
  double total = 0.0;
  bool nonnegative = true;
  for (std::int64_t pos = 0; pos < packedLength(n_); ++pos) {
    total += d_[std::size_t(pos)];
    nonnegative = nonnegative && d_[std::size_t(pos)] >= 0.0f;
  }
  for (std::int64_t o = 1; o <= n_; ++o) total -= d_[std::size_t(SemimatrixPosition(o, o) - 1)];
  total_ = static_cast<float>(total);
  sorted_ = options_.form == DaltosCriterionForm::SortedClassPairs && !options_.consensus && nonnegative &&
            std::isfinite(total_);

  do {
    if (!step(result)) break;
  } while (k_ < n_ - 1);
  if (isStop(result.end)) {
    result.stepFusions = k_ - 1;
    result.maxLevel = maxLevel_;
  } else {
    closingStep(result);
  }
  result.steps = std::move(steps_);
  return result;
}

}  // namespace

DaltosResult GlobalOptimizationAgglomeration(std::span<const float> semimatrix, std::int32_t n,
                                             const DaltosOptions& options, MergeMatrix& merge) {
  assert(n >= 0);
  GlobalOptimization agglomeration(semimatrix, n, options, merge);
  return agglomeration.run();
}

}  // namespace kv
