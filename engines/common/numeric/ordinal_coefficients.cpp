// Rank-based dissimilarities between objects that order their variables: Goodman-Kruskal, Kendall tau-b, discordance.
//
// Sources: Goodman and Kruskal (1954), "Measures of association for cross classifications", JASA
// 49: 732-764 (gamma, which ignores tied pairs); Kendall (1945), "The treatment of ties in ranking
// problems", Biometrika 33: 239-251 (tau-b). The discordance score adds a treatment of pairs tied
// at zero meant for abundance data.
#include "ordinal_coefficients.h"

#include <cassert>
#include <cmath>

namespace kv {

namespace {

// -1, 0 or +1; a NaN difference counts as a tie.
inline int signOf(float u) { return (u > 0.0f) - (u < 0.0f); }

// Change of F for the variable pair (g, h) when exactly one object ties it: the four values are
// examined in the order a(g), b(g), b(h), a(h); the first negative one leaves the pair out, the
// first zero makes it discordant; four positive values leave it out as well.
inline int oneTiedScore(float ag, float bg, float bh, float ah) {
  for (const float value : {ag, bg, bh, ah}) {
    if (value < 0.0f) return 0;
    if (value == 0.0f) return -1;
  }
  return 0;
}

// Change of F when both objects tie the pair: by the signs of the sum of the four values, then of
// each object's two values. Non-negative data: tied at zero in both is concordant, tied at zero in
// exactly one is discordant, tied at positive values in both is concordant.
inline int bothTiedScore(float ag, float bg, float ah, float bh) {
  const float all = ag + bg + ah + bh;
  if (all < 0.0f) return 0;
  if (all == 0.0f) return 1;
  if (all > 0.0f) {
    const float first = ag + ah;
    if (first < 0.0f) return 0;
    if (first == 0.0f) return -1;
    if (first > 0.0f) {
      const float second = bg + bh;
      if (second < 0.0f) return 0;
      if (second == 0.0f) return -1;
      if (second > 0.0f) return 1;
    }
  }
  return 0;  // a NaN sum
}

struct PairCounts {
  std::int64_t concordant = 0;
  std::int64_t discordant = 0;
  std::int64_t tiedFirst = 0;   // variable pairs tied in the first object
  std::int64_t tiedSecond = 0;  // ... in the second
};

PairCounts countPairs(const float* a, const float* b, std::int32_t nrow) {
  PairCounts counts;
  for (std::int32_t g = 0; g + 1 < nrow; ++g) {
    const float ag = a[g];
    const float bg = b[g];
    std::int32_t c = 0, q = 0, t1 = 0, t2 = 0;
    for (std::int32_t h = g + 1; h < nrow; ++h) {
      const int su = signOf(ag - a[h]);
      const int sv = signOf(bg - b[h]);
      const int product = su * sv;
      c += product > 0;
      q += product < 0;
      t1 += su == 0;
      t2 += sv == 0;
    }
    counts.concordant += c;
    counts.discordant += q;
    counts.tiedFirst += t1;
    counts.tiedSecond += t2;
  }
  return counts;
}

std::int64_t discordanceScore(const float* a, const float* b, std::int32_t nrow) {
  std::int64_t f = 0;
  for (std::int32_t g = 0; g + 1 < nrow; ++g) {
    const float ag = a[g];
    const float bg = b[g];
    for (std::int32_t h = g + 1; h < nrow; ++h) {
      const float u = ag - a[h];
      const float v = bg - b[h];
      const bool tiedA = !(u > 0.0f || u < 0.0f);
      const bool tiedB = !(v > 0.0f || v < 0.0f);
      if (!tiedA && !tiedB) {
        f += signOf(u) * signOf(v);
      } else if (tiedA != tiedB) {
        f += oneTiedScore(ag, bg, b[h], a[h]);
      } else {
        f += bothTiedScore(ag, bg, a[h], b[h]);
      }
    }
  }
  return f;
}

}  // namespace

void ComputeOrdinalCoefficients(std::span<const float> a, std::int32_t nrow, std::int32_t ncol,
                                OrdinalKind kind, std::span<float> d) {
  assert(a.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
  assert(d.size() == static_cast<std::size_t>(SemimatrixPosition(ncol, ncol)));
  if (ncol < 2) return;

  const auto m = static_cast<std::size_t>(nrow);
  // Twice the number of variable pairs.
  const double twicePairs = static_cast<double>(nrow) * (static_cast<double>(nrow) - 1.0);
  for (std::int32_t j1 = 1; j1 < ncol; ++j1) {
    const float* first = a.data() + static_cast<std::size_t>(j1 - 1) * m;
    for (std::int32_t j2 = j1 + 1; j2 <= ncol; ++j2) {
      const float* second = a.data() + static_cast<std::size_t>(j2 - 1) * m;
      double value = 0.0;
      if (kind == OrdinalKind::Discordance) {
        value = 1.0 - 2.0 * static_cast<double>(discordanceScore(first, second, nrow)) / twicePairs;
      } else {
        const PairCounts k = countPairs(first, second, nrow);
        const auto cq = static_cast<double>(k.concordant - k.discordant);
        if (kind == OrdinalKind::GoodmanKruskal) {
          value = 1.0 - cq / static_cast<double>(k.concordant + k.discordant);
        } else {
          const double untiedFirst = twicePairs - 2.0 * static_cast<double>(k.tiedFirst);
          const double untiedSecond = twicePairs - 2.0 * static_cast<double>(k.tiedSecond);
          value = 1.0 - 2.0 * cq / std::sqrt(untiedFirst * untiedSecond);
        }
      }
      d[static_cast<std::size_t>(SemimatrixPosition(j1, j2) - 1)] = static_cast<float>(value);
    }
  }
}

}  // namespace kv
