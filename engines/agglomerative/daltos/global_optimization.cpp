// Agglomeration by global optimization: every candidate fusion is scored by the within/between
// mean ratio of the whole partition it would leave, the smallest wins, ties by DALTOS's procedure.
#include "global_optimization.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "format.h"
#include "packed_triangle.h"
#include "partition_ratio_criterion.h"

namespace kv {
namespace {

// The "no candidate" value of the selection, and the mark of a pair excluded from it.
constexpr float kHuge = 1.0E31f;
constexpr std::int32_t kMaxTiedClasses = 35;
constexpr std::int32_t kTieTableRows = 30;

constexpr std::string_view kHeading =
    "(45X,'NUMBER OF DISTANCES   AVG. DISTANCE'/' FUSION   CLASSES      SIZES',5X,'LEVEL         "
    "WITHIN /', 'BETWEEN    WITHIN/BETWEEN'/52X,'GROUPS',14X,'GROUPS')";
constexpr std::string_view kFusionLine = "(I5,4I6,1X,F10.6,2I10,1X,2F8.3/)";
constexpr std::string_view kGroupFusionLine = "(I5,4I6)";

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
                     MergeMatrix& merge, const DaltosLineSink& lines)
      : d_(d), n_(n), options_(options), merge_(merge), lines_(lines),
        pairCount_(std::int64_t(n) * (n - 1) / 2),
        size_(std::size_t(n) + 1, 1), member_(std::size_t(n)),
        criteria_(std::size_t(semimatrixLength(n)), 0.0f) {
    assert(std::int64_t(d.size()) >= semimatrixLength(n));
    size_[0] = 0;
    for (std::int32_t o = 1; o <= n; ++o) member_[std::size_t(o - 1)] = o;
    if (options.form == DaltosCriterionForm::ClassPairSums) {
      classSums_.assign(d.begin(), d.begin() + semimatrixLength(n));
      for (std::int64_t o = 1; o <= n; ++o) classSums_[std::size_t(SemimatrixPosition(o, o) - 1)] = 0.0;
    }
    merge_ = MergeMatrix(n);
  }

  DaltosResult run();

 private:
  float d(std::int32_t i, std::int32_t j) const {
    return d_[std::size_t(SemimatrixPosition(i, j) - 1)];
  }
  void emit(DaltosLineTarget target, std::string_view layout, std::initializer_list<FormatItem> items) {
    for (const std::string& record : formatRecords(layout, items)) lines_(target, record);
  }
  void emitText(DaltosLineTarget target, std::string_view text) { lines_(target, text); }

  double currentWithinSum() const;
  double candidateWithinSum(std::int32_t i, std::int32_t j) const;
  Means candidateMeans(std::int32_t i, std::int32_t j) const {
    return meansOf(candidateWithinSum(i, j), w_ + std::int64_t(size_[std::size_t(i)]) * size_[std::size_t(j)],
                   pairCount_, total_);
  }
  void fuse(std::int32_t i, std::int32_t j, float level);
  bool step(DaltosResult& result);
  void evaluate(Selection& selection, float& lowWithin, float& lowBetween);
  void reselect(Selection& selection) const;
  TieOutcome tieProcedure(const Selection& selection, std::int32_t stepFirst, DaltosResult& result);
  void stepResults(std::int32_t stepFirst, bool writeLine);
  void closingStep(DaltosResult& result);

  std::span<const float> d_;
  std::int32_t n_;
  DaltosOptions options_;
  MergeMatrix& merge_;
  const DaltosLineSink& lines_;
  std::int64_t pairCount_;
  std::vector<std::int32_t> size_;    // by representative, from 1; 0 for a number no longer a class
  std::vector<std::int32_t> member_;  // the representative of each object (object o at o - 1)
  std::vector<float> criteria_;       // the candidates' criteria at the packed position of (i, j)
  std::vector<double> classSums_;     // S(a, b) at the packed position of (a, b); class-pair form
  std::vector<std::int32_t> active_;  // the active classes at the start of a step, ascending
  double withinSum_ = 0.0;            // the current within sum; class-pair form
  std::int64_t w_ = 0;                // W, the within-class object pairs
  float total_ = 0.0f;                // T
  std::int32_t k_ = 1;                // the number of the next fusion
  float maxLevel_ = 0.0f;             // Lmax
};

double GlobalOptimization::currentWithinSum() const {
  if (options_.form == DaltosCriterionForm::ClassPairSums) return withinSum_;
  return PartitionRatioCriterion<double>(1, 1, pairCount_, double(total_), d_, member_).withinSum;
}

double GlobalOptimization::candidateWithinSum(std::int32_t i, std::int32_t j) const {
  if (options_.form == DaltosCriterionForm::ClassPairSums)
    return withinSum_ + classSums_[std::size_t(SemimatrixPosition(i, j) - 1)];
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
  if (options_.form == DaltosCriterionForm::ClassPairSums) {
    withinSum_ += classSums_[std::size_t(SemimatrixPosition(i, j) - 1)];
    for (std::int32_t x = 1; x <= n_; ++x) {
      if (x == i || x == j || size_[std::size_t(x)] == 0) continue;
      classSums_[std::size_t(SemimatrixPosition(i, x) - 1)] +=
          classSums_[std::size_t(SemimatrixPosition(j, x) - 1)];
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
  const bool classSums = options_.form == DaltosCriterionForm::ClassPairSums;
  selection.reset();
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
        const float dij = d_[pos];
        const float within = (dij + withinSum) / pairW;
        if (within < lowWithin) lowWithin = within;
        const float between = (total_ - withinSum - dij) / pairB;
        c = within / between;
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

// The results line of a step's tie procedure, and its level for every fusion of the step.
void GlobalOptimization::stepResults(std::int32_t stepFirst, bool writeLine) {
  const Means m = meansOf(currentWithinSum(), w_, pairCount_, total_);
  if (writeLine)
    emit(DaltosLineTarget::ReportAndWindow, "(14X,' THE RESULTS:',F13.6,2I10,1X,2F8.3/)",
         {m.ratio, w_, pairCount_ - w_, m.within, m.between});
  for (std::int32_t f = stepFirst; f < k_; ++f) merge_.level(f) = m.ratio;
  if (k_ > stepFirst && m.ratio > maxLevel_) maxLevel_ = m.ratio;
}

TieOutcome GlobalOptimization::tieProcedure(const Selection& selection, std::int32_t stepFirst,
                                            DaltosResult& result) {
  constexpr auto both = DaltosLineTarget::ReportAndWindow;
  emit(both, "(/14X,' TIES ENCOUNTERED - TIED PAIRS ARE')", {});
  for (const auto& [a, b] : selection.ties) emit(both, "(5X,2I6)", {a, b});

  std::vector<std::int32_t> tied;
  for (const auto& [a, b] : selection.ties) {
    tied.push_back(a);
    tied.push_back(b);
  }
  std::sort(tied.begin(), tied.end());
  tied.erase(std::unique(tied.begin(), tied.end()), tied.end());
  const auto p = static_cast<std::int32_t>(tied.size());
  if (p > kMaxTiedClasses) {
    emit(both, "(//14X,' MORE THAN 35 OBJECTS TIED (',I5,')'/)", {p});
    emitText(both, " TOO MANY TIED OBJECTS");
    result.end = DaltosEnd::TooManyTiedClasses;
    return TieOutcome::Stop;
  }
  if (p > std::min(kTieTableRows, n_)) {
    emitText(DaltosLineTarget::WindowOnly, " too many tied objects");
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
    emit(both, m == std::int64_t(p) * (p - 1) / 2 ? "(14X,' MULTIPLE FUSION')"
                                                   : "(14X,' SIMULTANEOUS FUSION(S) BELOW')",
         {});
    std::int32_t fusedClasses = 0;
    for (std::int32_t u = 0; u < p; ++u) {
      if (state[u] != State::Clean) continue;
      for (std::int32_t v = 0; v < p; ++v) {
        if (v == u || !table[u][v]) continue;
        const std::int32_t a = tied[u];
        const std::int32_t b = tied[v];
        emit(both, kGroupFusionLine, {k_, a, b, size_[std::size_t(a)], size_[std::size_t(b)]});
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
      emit(both,
           "(14X,' NO FUSION OF THE OBJECTS LISTED ABOVE',' - SUBOPTIMAL FUSION FOLLOWS'/)", {});
      for (const auto& [a, b] : selection.ties) criteria_[std::size_t(SemimatrixPosition(a, b) - 1)] = kHuge;
      return TieOutcome::SelectAgain;
    }
    if (suboptimal) {
      emit(both, "(14X,' OBJECTS NOT FUSED HERE')", {});
      for (std::int32_t u = 0; u < p; ++u)
        if (state[u] == State::Entangled) emit(both, "(I13)", {tied[u]});
    } else if (std::int64_t(p) + k_ > n_) {
      emit(both,
           "(/14X,' ALL CLASSES SHOULD BE FUSED FOR SINGLE LINK', ' RESOLUTION OF THIS TIE'/14X,"
           "' THIS IS NOT ALLOWED SINCE THE', ' FUSION LEVEL IS UNDEFINED FOR ONE CLASS'/)",
           {});
      // Group fusions already made in this step get the ratio of the partition after them, not
      // the level 0 that would draw their classes as identical objects.
      if (k_ > stepFirst) stepResults(stepFirst, false);
      result.end = DaltosEnd::SingleLinkRefused;
      return TieOutcome::EndAgglomeration;
    } else {
      emit(both, "(14X,' SINGLE LINK RESOLUTION(S)=')", {});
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
          emit(both, kGroupFusionLine, {k_, a, b, size_[std::size_t(a)], size_[std::size_t(b)]});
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
  constexpr auto both = DaltosLineTarget::ReportAndWindow;
  const std::int32_t stepFirst = k_;
  active_.clear();
  for (std::int32_t c = 1; c <= n_; ++c)
    if (size_[std::size_t(c)] > 0) active_.push_back(c);
  float lowWithin = kHuge;
  float lowBetween = kHuge;
  Selection selection;
  evaluate(selection, lowWithin, lowBetween);
  if (options_.consensus) {
    const auto p = static_cast<float>(options_.partitionCount);
    if (lowBetween >= p && lowWithin >= p) {
      emit(both, "(/14X,' ALL CONSENSUS CLASSES ARE ISOLATED'/)", {});
      result.end = DaltosEnd::ClassesIsolated;
      return false;
    }
  }
  for (;;) {
    if (selection.best >= kHuge) {
      emit(both, "(/14X,' SUBOPTIMAL FUSION IMPOSSIBLE AT ANY LEVEL'/)", {});
      result.end = DaltosEnd::NoSuboptimalFusion;
      return false;
    }
    if (selection.ties.size() == 1) {
      const auto [i, j] = selection.ties.front();
      const Means m = candidateMeans(i, j);
      const std::int64_t w = w_ + std::int64_t(size_[std::size_t(i)]) * size_[std::size_t(j)];
      emit(both, kFusionLine,
           {k_, i, j, size_[std::size_t(i)], size_[std::size_t(j)], selection.best, w,
            pairCount_ - w, m.within, m.between});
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
  constexpr auto both = DaltosLineTarget::ReportAndWindow;
  result.stepFusions = k_ - 1;
  result.maxLevel = maxLevel_;
  if (result.stepFusions == 0) {
    emit(both, "(/14X,' THERE IS NO HIERARCHY TO PRINT'/)", {});
    emitText(DaltosLineTarget::ReportOnly, " NO HIERARCHY TO PRINT");
    result.end = DaltosEnd::NoHierarchy;
    return;
  }
  emit(both, "(//' CLASSES NOT FUSED       SIZE'/)", {});
  for (std::int32_t c = 1; c <= n_; ++c)
    if (size_[std::size_t(c)] > 0) emit(both, "(I10,I17)", {c, size_[std::size_t(c)]});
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
  constexpr auto both = DaltosLineTarget::ReportAndWindow;
  DaltosResult result;
  emit(both, kHeading, {});

  // Zero-distance fusions: object j joins class i when d(i, j) with object i itself is not
  // above 0.
  for (std::int32_t i = 1; i < n_; ++i) {
    if (size_[std::size_t(i)] == 0) continue;
    for (std::int32_t j = i + 1; j <= n_; ++j) {
      if (size_[std::size_t(j)] == 0 || !(d(i, j) <= 0.0f)) continue;
      const std::int32_t ni = size_[std::size_t(i)];
      emit(both, kFusionLine, {k_, i, j, ni, 1, 0.0f, w_ + ni, pairCount_ - w_ - ni});
      fuse(i, j, 0.0f);
    }
  }
  if (options_.consensus) emit(DaltosLineTarget::WindowOnly, "(/' STRICT CONSENSUS FOUND')", {});

  // T in double, rounded once: a single-precision running sum stalls above a few thousand objects.
  double total = 0.0;
  for (std::int64_t pos = 0; pos < semimatrixLength(n_); ++pos) total += d_[std::size_t(pos)];
  for (std::int64_t o = 1; o <= n_; ++o) total -= d_[std::size_t(SemimatrixPosition(o, o) - 1)];
  total_ = static_cast<float>(total);

  do {
    if (!step(result)) break;
  } while (k_ < n_ - 1);
  if (isStop(result.end)) {
    result.stepFusions = k_ - 1;
    result.maxLevel = maxLevel_;
    return result;
  }
  closingStep(result);
  return result;
}

}  // namespace

DaltosResult GlobalOptimizationAgglomeration(std::span<const float> semimatrix, std::int32_t n,
                                             const DaltosOptions& options, MergeMatrix& merge,
                                             const DaltosLineSink& lines) {
  assert(n >= 0);
  GlobalOptimization agglomeration(semimatrix, n, options, merge, lines);
  return agglomeration.run();
}

}  // namespace kv
