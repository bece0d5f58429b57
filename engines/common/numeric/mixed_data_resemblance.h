// Gower's coefficient (code 41) and the distance for mixed data (code 42) over characters of mixed kinds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// How many characters of each kind the data rows hold, in this order: binary, multistate, ordinal
// compared by the interchange measure, ordinal compared by the relative rank difference, then
// interval for the rest. doubleZeros 2 counts a joint absence in a binary character as a match;
// any other value leaves such a pair out of the comparison.
struct MixedCharacterKinds {
  std::int32_t binary = 0;
  std::int32_t multistate = 0;
  std::int32_t ordinalInterchange = 0;
  std::int32_t ordinalRankDifference = 0;
  std::int32_t doubleZeros = 0;
};

enum class CharacterKind { Binary, Multistate, OrdinalInterchange, OrdinalRankDifference, Interval };

// The kind of character t (from 0) under `kinds`: the kinds follow one another in the data rows.
CharacterKind characterKind(const MixedCharacterKinds& kinds, std::int32_t t);

// Replaces the non-negative values of an ordinal row by their mid-ranks (ties get the mean of the
// ranks they share; 5, 3, 3, 8 become 3, 1.5, 1.5, 4), sets tieSizes[j] to the size of object j's
// tie group and returns the range of the ranks given (0 when fewer than two values are present).
// Negative values (missing) are left as they are.
float midRanks(std::span<float> row, std::span<std::int32_t> tieSizes);

// Accumulates the per-pair sums one character (data row) at a time, so that only one row is held,
// then finishes them into the packed semimatrix (lower triangle with diagonal, row by row).
//
// Code 41: 1 - (sum of similarity scores) / (number of characters compared for the pair).
// Code 42: the square root of the sum of squared per-character differences.
// A negative or NaN value is missing: the character is not compared for that pair. For code 41
// the number of characters left out is counted per pair in an integer of its own, apart from the
// float score sum, so the result stays the formula's for any number of characters. A pair with no
// comparable character gets 0/0 (NaN) under code 41, as the formula gives.
class MixedDataAccumulator {
 public:
  // d receives the sums as they grow; it must hold ncol(ncol+1)/2 values and outlive the object.
  // code must be 41 or 42, the kind counts non-negative with a sum of at most nrow.
  MixedDataAccumulator(std::int32_t code, const MixedCharacterKinds& kinds, std::int32_t nrow,
                       std::int32_t ncol, std::span<float> d);

  // Adds the next character in file order; the row is used as work space (NaN becomes missing,
  // ordinal values become ranks). Call exactly nrow times, then finish().
  void addCharacter(std::span<float> row);

  // Turns the sums into dissimilarities; the diagonal becomes 0.
  void finish();

 private:
  void addGower(CharacterKind kind, std::span<const float> x, float range);
  void addDistance(CharacterKind kind, std::span<const float> x, float range);

  std::int32_t code_;
  MixedCharacterKinds kinds_;
  std::int32_t nrow_;
  std::int32_t ncol_;
  std::span<float> d_;
  std::int32_t next_ = 0;
  std::vector<std::int32_t> tieSizes_;
  // Code 41 only: per packed position, the characters that could not be compared.
  std::vector<std::int32_t> notCompared_;
};

// Whole-matrix convenience (tests, callers that hold the data): `rows` holds nrow rows of ncol
// values one after another; it is copied row by row, so the caller's data stay unchanged.
void computeMixedDataResemblance(std::span<const float> rows, std::int32_t nrow, std::int32_t ncol,
                                 std::int32_t code, const MixedCharacterKinds& kinds,
                                 std::span<float> d);

}  // namespace kv
