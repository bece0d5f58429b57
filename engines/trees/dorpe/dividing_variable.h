// Choice of the variable that divides a cluster: the two information criteria, the tie test and
// how a tied variable relates to the chosen one.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {

// Scores are natural-logarithm sums divided by the single-precision ln 2, widened: the bits the
// reports show (4 ln 2 / this is 3.99999999..., printed 4.00000).
inline constexpr double kLnTwoDivisor = static_cast<double>(0.6931472f);
// Two scores tie when they differ by less than the single-precision 1.0E-7, widened.
inline constexpr double kTieTolerance = static_cast<double>(1.0e-7f);

// The division algorithms of the parameter file.
enum class DivisionAlgorithm : std::int32_t { MutualInformation = 1, InformationFall = 2 };

// The information statistic of the 2 x 2 table (a, b; c, d) with total n: n times the mutual
// information of the two variables in natural-logarithm units,
//   f(a) + f(b) + f(c) + f(d) + n ln n - f(a + b) - f(c + d) - f(a + c) - f(b + d),
// f(x) = x ln x for x > 1 and 0 otherwise (summed left to right). n ln n has no guard: n >= 1.
double Info2x2(double a, double b, double c, double d, double n);

// The outcome of one choice. Variables are numbered from 1.
struct VariableChoice {
  double best = 0.0;              // 0: the cluster cannot be divided
  std::int32_t bestVariable = 0;  // the later variable of equal scores
  double clusterInformation = 0.0;  // information fall only: the cluster's information (ln units)
  std::vector<double> scores;     // every variable's score in bits (0 for a constant one)
};

namespace detail {
inline double xLogX(double x) { return x * std::log(x); }
inline bool varies(std::int32_t count, std::int32_t size) { return count != 0 && count != size; }
}  // namespace detail

// Algorithm 1: a variable's score is the sum of the information statistics of its tables with
// every other variable within the cluster, over the pairs where neither is constant (pairs taken
// in increasing order of the first and then the second variable, so each score sums its terms in
// increasing order of the partner). When every score is 0 the best variable is the last one.
//
// `Cluster` gives size(), variables(), count(i) and both(i, k) (variables from 0): BitCluster in
// the engine, ByteCluster as the plain definition.
template <class Cluster>
VariableChoice ChooseDividingVariable(const Cluster& cluster, double lnTwoDivisor = kLnTwoDivisor) {
  const std::int32_t nvar = cluster.variables();
  const std::int32_t m = cluster.size();
  const double n = m;
  VariableChoice choice;
  choice.scores.assign(static_cast<std::size_t>(nvar), 0.0);
  std::vector<std::int32_t> varying;
  for (std::int32_t i = 0; i < nvar; ++i) {
    if (detail::varies(cluster.count(i), m)) varying.push_back(i);
  }
  for (std::size_t x = 0; x < varying.size(); ++x) {
    const std::int32_t i = varying[x];
    const std::int32_t ci = cluster.count(i);
    for (std::size_t y = x + 1; y < varying.size(); ++y) {
      const std::int32_t k = varying[y];
      const std::int32_t ck = cluster.count(k);
      const std::int32_t a = cluster.both(i, k);
      const double info = Info2x2(a, ci - a, ck - a, m + a - ci - ck, n);
      choice.scores[static_cast<std::size_t>(i)] += info;
      choice.scores[static_cast<std::size_t>(k)] += info;
    }
  }
  for (std::int32_t i = 0; i < nvar; ++i) {
    double& s = choice.scores[static_cast<std::size_t>(i)];
    s /= lnTwoDivisor;
    if (s >= choice.best) {
      choice.best = s;
      choice.bestVariable = i + 1;
    }
  }
  return choice;
}

// Algorithm 2: a variable's score is how far the information of the cluster (the sum over its
// varying variables of n ln n - h ln h - (n - h) ln (n - h), h the members possessing the
// variable) falls when the cluster is divided by it, in bits. Constant variables keep the score 0
// and are never compared: when no variable varies, best is 0 and the best variable 0.
template <class Cluster>
VariableChoice ChooseByInformationFall(const Cluster& cluster, double lnTwoDivisor = kLnTwoDivisor) {
  const std::int32_t nvar = cluster.variables();
  const std::int32_t m = cluster.size();
  const double n = m;
  VariableChoice choice;
  choice.scores.assign(static_cast<std::size_t>(nvar), 0.0);
  const double nLogN = detail::xLogX(n);
  double total = 0.0;
  std::vector<std::int32_t> varying;
  for (std::int32_t i = 0; i < nvar; ++i) {
    const std::int32_t h = cluster.count(i);
    if (!detail::varies(h, m)) {
      total -= nLogN;
    } else {
      total -= detail::xLogX(h);
      total -= detail::xLogX(n - h);
      varying.push_back(i);
    }
  }
  total += nvar * nLogN;
  // A constant partner k adds nothing: its counts within either part are 0 or the whole part.
  for (const std::int32_t i : varying) {
    const double h = cluster.count(i);
    const double r = n - h;
    double remaining = 0.0;
    for (const std::int32_t k : varying) {
      if (k == i) continue;
      const double c1 = cluster.both(i, k);
      const double c0 = cluster.count(k) - c1;
      if (c0 != 0.0 && c0 != r) remaining += detail::xLogX(r) - detail::xLogX(c0) - detail::xLogX(r - c0);
      if (c1 != 0.0 && c1 != h) remaining += detail::xLogX(h) - detail::xLogX(c1) - detail::xLogX(h - c1);
    }
    double& s = choice.scores[static_cast<std::size_t>(i)];
    s = (total - remaining) / lnTwoDivisor;
    if (s >= choice.best) {
      choice.best = s;
      choice.bestVariable = i + 1;
    }
  }
  choice.clusterInformation = total;
  return choice;
}

template <class Cluster>
VariableChoice chooseVariable(DivisionAlgorithm algorithm, const Cluster& cluster) {
  return algorithm == DivisionAlgorithm::MutualInformation ? ChooseDividingVariable(cluster)
                                                           : ChooseByInformationFall(cluster);
}

// How a variable tied with the dividing one splits the cluster: on the same members ("AS"), on
// exactly the other members ("INVERSE"), or otherwise ("DIFFERENT", which makes the division
// ambiguous).
enum class Relation { As, Inverse, Different };

struct TiedVariable {
  std::int32_t variable = 0;  // from 1
  Relation relation = Relation::As;
};

// The variables other than the chosen one whose score lies within kTieTolerance of the best, in
// increasing order, each with its relation to the chosen variable over the members.
template <class Cluster>
std::vector<TiedVariable> examineTies(const Cluster& cluster, const VariableChoice& choice) {
  std::vector<TiedVariable> ties;
  const std::int32_t d = choice.bestVariable - 1;
  const std::int32_t m = cluster.size();
  for (std::int32_t l = 0; l < cluster.variables(); ++l) {
    if (l == d || !(std::fabs(choice.scores[static_cast<std::size_t>(l)] - choice.best) < kTieTolerance)) continue;
    // Members where the two variables disagree: present in exactly one of them.
    const std::int32_t disagree = cluster.count(l) + cluster.count(d) - 2 * cluster.both(l, d);
    const Relation r = disagree == 0 ? Relation::As : disagree == m ? Relation::Inverse : Relation::Different;
    ties.push_back({l + 1, r});
  }
  return ties;
}

}  // namespace kv
