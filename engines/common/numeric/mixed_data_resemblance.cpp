// Gower's coefficient (code 41) and the distance for mixed data (code 42) over characters of mixed kinds.
//
// Source of the per-kind scores: Gower (1971), "A general coefficient of similarity and some of
// its properties", Biometrics 27: 857-871. Ordinal characters are compared on mid-ranks, either by
// the relative rank difference or by the interchange measure, which discounts the rank distance
// that tied values account for.
#include "mixed_data_resemblance.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "engine_error.h"
#include "packed_triangle.h"

namespace kv {

// Pairs each present value with its object index, sorts, and walks the groups of equal values,
// writing ranks back through the stored index. For 5, 3, 3, 8 the return value is 4 - 1.5 = 2.5.
// An object with a missing value keeps whatever tie size an earlier character left there, so
// callers must test for a missing value before they read tieSizes.
float midRanks(std::span<float> row, std::span<std::int32_t> tieSizes) {
  assert(tieSizes.size() == row.size());
  std::vector<std::pair<float, std::int32_t>> present;
  present.reserve(row.size());
  for (std::size_t j = 0; j < row.size(); ++j) {
    // Written as a positive test so that NaN counts as missing.
    if (row[j] >= 0.0f) present.emplace_back(row[j], static_cast<std::int32_t>(j));
  }
  std::sort(present.begin(), present.end());
  // Ranks are given in tie groups of equal values; a group of T values ending at rank R shares
  // the mean of ranks R-T+1 .. R, that is T/2 + 1/2 + (R - T).
  float lowest = 0.0f;
  float highest = 0.0f;
  std::int64_t ranked = 0;
  // Each turn handles one tie group. The inner scan starts on the group's own first element, so it
  // advances by at least one and the loop ends.
  for (std::size_t first = 0; first < present.size();) {
    std::size_t last = first;
    while (last < present.size() && present[last].first == present[first].first) ++last;
    const auto ties = static_cast<std::int32_t>(last - first);
    ranked += ties;
    // ranked already includes this group, so ranked - ties is the number of values below it. For
    // the two 3s this gives 1 + 0.5 + 0 = 1.5, and for the 5 after them 0.5 + 0.5 + 2 = 3.
    const float rank = static_cast<float>(ties) / 2.0f + 0.5f + static_cast<float>(ranked - ties);
    for (std::size_t k = first; k < last; ++k) {
      row[static_cast<std::size_t>(present[k].second)] = rank;
      tieSizes[static_cast<std::size_t>(present[k].second)] = ties;
    }
    // Groups come in ascending order, so the first sets the lowest rank and the last the highest.
    // A single group leaves both equal and the range 0.
    if (first == 0) lowest = rank;
    highest = rank;
    first = last;
  }
  return highest - lowest;
}

// Compares t with the running total of the kind counts. With 2 binary and 3 multistate characters,
// t = 4 fails the bound 2 and passes the bound 5, so it is multistate. A kind with count 0 leaves
// the bound where it was and is passed over. The total is 64-bit so that adding the counts cannot
// overflow.
CharacterKind characterKind(const MixedCharacterKinds& kinds, std::int32_t t) {
  std::int64_t bound = kinds.binary;
  if (t < bound) return CharacterKind::Binary;
  bound += kinds.multistate;
  if (t < bound) return CharacterKind::Multistate;
  bound += kinds.ordinalInterchange;
  if (t < bound) return CharacterKind::OrdinalInterchange;
  bound += kinds.ordinalRankDifference;
  if (t < bound) return CharacterKind::OrdinalRankDifference;
  return CharacterKind::Interval;
}

MixedDataAccumulator::MixedDataAccumulator(std::int32_t code, const MixedCharacterKinds& kinds,
                                           std::int32_t nrow, std::int32_t ncol, std::span<float> d)
    : code_(code), kinds_(kinds), nrow_(nrow), ncol_(ncol), d_(d) {
  assert(code == 41 || code == 42);
  assert(nrow >= 0 && ncol >= 0);
  assert(d.size() == static_cast<std::size_t>(packedRowStart(ncol)));
  // The first operand is widened so that the whole sum is done in 64 bits; large counts then reach
  // the check below as they are instead of overflowing.
  const std::int64_t kinded = std::int64_t{kinds.binary} + kinds.multistate +
                              kinds.ordinalInterchange + kinds.ordinalRankDifference;
  if (kinds.binary < 0 || kinds.multistate < 0 || kinds.ordinalInterchange < 0 ||
      kinds.ordinalRankDifference < 0 || kinded > nrow) {
    throw EngineError("Mixed-data parameters: the numbers of binary, multistate and ordinal characters (" +
                      std::to_string(kinds.binary) + ", " + std::to_string(kinds.multistate) + ", " +
                      std::to_string(kinds.ordinalInterchange) + ", " +
                      std::to_string(kinds.ordinalRankDifference) +
                      ") must not be negative and must not exceed the " + std::to_string(nrow) +
                      " characters of the data");
  }
  std::fill(d_.begin(), d_.end(), 0.0f);
  tieSizes_.assign(static_cast<std::size_t>(ncol), 1);
  // One counter per packed position, so the same offset addresses a pair's score sum and its
  // count. Code 42 neither writes nor reads the counters.
  if (code_ == 41) notCompared_.assign(d_.size(), 0);
}


void MixedDataAccumulator::addCharacter(std::span<float> row) {
  assert(row.size() == static_cast<std::size_t>(ncol_));
  assert(next_ < nrow_);
  // The kind follows from the number of calls made so far, so rows must arrive in the order in
  // which the kinds are laid out.
  const CharacterKind kind = characterKind(kinds_, next_++);
  // A NaN compares false with everything: as a value it would pass every "missing" test and, in
  // the ranking, match no tie group. It is a missing value like any negative one.
  for (float& v : row) {
    if (std::isnan(v)) v = -1.0f;
  }
  float range = 0.0f;
  if (kind == CharacterKind::OrdinalInterchange || kind == CharacterKind::OrdinalRankDifference) {
    // From here on the row holds ranks, which start at 1, so a negative entry still means a
    // missing value in the loops below.
    range = midRanks(row, tieSizes_);
  } else if (kind == CharacterKind::Interval) {
    float largest = 0.0f;
    float smallest = 1.0e30f;
    for (const float v : row) {
      if (v < 0.0f) continue;
      largest = std::max(largest, v);
      smallest = std::min(smallest, v);
    }
    range = largest - smallest;  // <= 0: a constant character (or no value present)
  }
  if (code_ == 41) {
    addGower(kind, row, range);
  } else {
    addDistance(kind, row, range);
  }
}

// Each pair h < w is visited once, in packed row w. A pair either adds a score to its sum, adds
// one to its count of characters left out, or, when compared without agreement, changes neither.
void MixedDataAccumulator::addGower(CharacterKind kind, std::span<const float> x, float range) {
  const bool doubleZerosMatch = kinds_.doubleZeros == 2;
  for (std::int32_t w = 1; w < ncol_; ++w) {
    const float y = x[static_cast<std::size_t>(w)];
    const std::int64_t base = packedRowStart(w);
    float* s = d_.data() + base;
    std::int32_t* missing = notCompared_.data() + base;
    if (y < 0.0f) {
      // A missing value in w rules out this character for all pairs of the row; pairs in which w
      // is the smaller index are counted in later rows by the test on v.
      for (std::int32_t h = 0; h < w; ++h) ++missing[h];
      continue;
    }
    switch (kind) {
      case CharacterKind::Binary:
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v < 0.0f) {
            ++missing[h];
          } else if (v > 0.0f && y > 0.0f) {
            s[h] += 1.0f;
          } else if (v > 0.0f || y > 0.0f) {
            // a compared mismatch scores nothing
          } else if (doubleZerosMatch) {
            s[h] += 1.0f;
          } else {
            ++missing[h];
          }
        }
        break;
      case CharacterKind::Multistate:
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v < 0.0f) {
            ++missing[h];
          } else if (v == y) {
            s[h] += 1.0f;
          }
        }
        break;
      case CharacterKind::OrdinalInterchange:
      case CharacterKind::OrdinalRankDifference: {
        const bool interchange = kind == CharacterKind::OrdinalInterchange;
        // Half of the tie group beyond the object itself: 0 for an untied value, 1 for a group of
        // three.
        const float tieW = (static_cast<float>(tieSizes_[static_cast<std::size_t>(w)]) - 1.0f) / 2.0f;
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v < 0.0f) {
            // Tied objects hold the identical rank, so the exact comparison finds them. They must
            // not reach the interchange formula: with a tie size of 2 on each side the numerator
            // would be -1 and the score would exceed 1. The test on range also prevents a division
            // by zero.
            ++missing[h];
          } else if (range <= 0.0f || v == y) {
            s[h] += 1.0f;
          } else if (interchange) {
            const float tieH = (static_cast<float>(tieSizes_[static_cast<std::size_t>(h)]) - 1.0f) / 2.0f;
            // For 5, 3, 3, 8 the first two objects have ranks 3 and 1.5 and a range of 2.5: the
            // score is 1 - (1.5 - 0.5 - 0) / 2.5 = 0.6, against 1 - 1.5 / 2.5 = 0.4 by the plain
            // rank difference.
            s[h] += 1.0f - (std::abs(v - y) - tieH - tieW) / range;
          } else {
            s[h] += 1.0f - std::abs(v - y) / range;
          }
        }
        break;
      }
      case CharacterKind::Interval:
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v < 0.0f) {
            ++missing[h];
          } else if (range <= 0.0f) {
            s[h] += 1.0f;
          } else {
            s[h] += 1.0f - std::abs(v - y) / range;
          }
        }
        break;
    }
  }
}

// Missing values are skipped without being counted, so a sum is not scaled by the number of
// characters compared.
void MixedDataAccumulator::addDistance(CharacterKind kind, std::span<const float> x, float range) {
  for (std::int32_t w = 1; w < ncol_; ++w) {
    const float y = x[static_cast<std::size_t>(w)];
    if (y < 0.0f) continue;
    float* s = d_.data() + packedRowStart(w);
    switch (kind) {
      case CharacterKind::Binary:
      case CharacterKind::Multistate:
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          // Here a binary character is compared by equality, like a multistate one; a joint
          // absence adds nothing whatever doubleZeros says.
          if (v >= 0.0f && v != y) s[h] += 1.0f;
        }
        break;
      case CharacterKind::OrdinalInterchange: {
        const float tieW = (static_cast<float>(tieSizes_[static_cast<std::size_t>(w)]) - 1.0f) / 2.0f;
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v >= 0.0f && v != y) {
            const float tieH = (static_cast<float>(tieSizes_[static_cast<std::size_t>(h)]) - 1.0f) / 2.0f;
            // Two different ranks imply a range above zero, so this division needs no guard of its
            // own.
            const float q = (std::abs(v - y) - tieH - tieW) / range;
            s[h] += q * q;
          }
        }
        break;
      }
      case CharacterKind::OrdinalRankDifference:
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v >= 0.0f && v != y) {
            const float q = (v - y) / range;
            s[h] += q * q;
          }
        }
        break;
      case CharacterKind::Interval:
        // A constant character adds nothing; the break leaves only the switch, and the loop goes
        // on to the next w.
        if (range <= 0.0f) break;
        for (std::int32_t h = 0; h < w; ++h) {
          const float v = x[static_cast<std::size_t>(h)];
          if (v >= 0.0f) {
            const float q = (v - y) / range;
            s[h] += q * q;
          }
        }
        break;
    }
  }
}

void MixedDataAccumulator::finish() {
  assert(next_ == nrow_);
  if (code_ == 41) {
    for (std::size_t p = 0; p < d_.size(); ++p) {
      // With 5 characters, 1 of them left out and a score sum of 3, the result is 1 - 3 / 4 =
      // 0.25.
      d_[p] = 1.0f - d_[p] / static_cast<float>(nrow_ - notCompared_[p]);
    }
  } else {
    for (float& v : d_) {
      if (v > 0.0f) v = std::sqrt(v);
    }
  }
  // The pair loops never touch the diagonal, so under code 41 the formula above would leave 1
  // there for an object against itself; it has to be cleared after that step.
  for (std::int64_t j = 0; j < ncol_; ++j) d_[static_cast<std::size_t>(packedRowStart(j) + j)] = 0.0f;
  notCompared_ = {};
}

void computeMixedDataResemblance(std::span<const float> rows, std::int32_t nrow, std::int32_t ncol,
                                 std::int32_t code, const MixedCharacterKinds& kinds,
                                 std::span<float> d) {
  assert(rows.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
  MixedDataAccumulator accumulator(code, kinds, nrow, ncol, d);
  std::vector<float> row(static_cast<std::size_t>(ncol));
  for (std::int32_t t = 0; t < nrow; ++t) {
    // addCharacter overwrites its argument, hence the copy into a work row that is reused for each
    // character.
    const auto first = rows.begin() + static_cast<std::ptrdiff_t>(t) * ncol;
    std::copy(first, first + ncol, row.begin());
    accumulator.addCharacter(row);
  }
  accumulator.finish();
}

}  // namespace kv
