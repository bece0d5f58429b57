// Presence-absence data of DORPE and the counts of one cluster: bit sets, counted with population
// counts, and the byte form beside them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "matrix_view.h"

namespace kv {

// One bit per object for each variable: bit j of variable i is set when variable i is present in
// object j (both from 0). Rows are whole 64-bit words; the bits past the last object stay clear.
class PresenceBits {
 public:
  PresenceBits() = default;
  PresenceBits(std::int32_t variables, std::int32_t objects);

  std::int32_t variables() const { return variables_; }
  std::int32_t objects() const { return objects_; }
  std::int64_t words() const { return words_; }

  void set(std::int32_t variable, std::int32_t object) {
    byVariable()(object / 64, variable) |= std::uint64_t{1} << (object % 64);
  }
  bool has(std::int32_t variable, std::int32_t object) const {
    return (byVariable()(object / 64, variable) >> (object % 64)) & 1u;
  }
  std::span<const std::uint64_t> row(std::int32_t variable) const { return byVariable().column(variable); }

 private:
  // The bits as words x variables: a variable's row is a column of the view.
  ColumnMajorView<std::uint64_t> byVariable() { return {bits_.data(), words_, variables_}; }
  ConstColumnMajorView<std::uint64_t> byVariable() const { return {bits_.data(), words_, variables_}; }

  std::int32_t variables_ = 0;
  std::int32_t objects_ = 0;
  std::int64_t words_ = 0;
  std::vector<std::uint64_t> bits_;
};

// A set of objects (from 0) as bits, in the word layout of PresenceBits.
using ObjectMask = std::vector<std::uint64_t>;
ObjectMask emptyMask(std::int32_t objects);
inline void addObject(ObjectMask& mask, std::int32_t object) {
  mask[static_cast<std::size_t>(object / 64)] |= std::uint64_t{1} << (object % 64);
}
inline bool inMask(const ObjectMask& mask, std::int32_t object) {
  return (mask[static_cast<std::size_t>(object / 64)] >> (object % 64)) & 1u;
}

// The counts the choosers ask of a cluster: its size, how many members possess each variable,
// and how many possess both of two variables. Each variable's row is masked by the membership
// once, so a pair costs one AND and one population count per word: the same integers as counting
// member by member, without a membership test per object.
class BitCluster {
 public:
  BitCluster(const PresenceBits& presence, const ObjectMask& members);

  std::int32_t size() const { return size_; }
  std::int32_t variables() const { return variables_; }
  std::int32_t count(std::int32_t variable) const { return counts_[static_cast<std::size_t>(variable)]; }
  std::int32_t both(std::int32_t i, std::int32_t k) const {
    return countBoth_(masked().column(i).data(), masked().column(k).data(), words_);
  }

  // The population count of a AND b over `words` words.
  using CountBoth = std::int32_t (*)(const std::uint64_t* a, const std::uint64_t* b, std::int64_t words);

 private:
  // The masked rows as words x variables, one variable's row to a column.
  ColumnMajorView<std::uint64_t> masked() { return {masked_.data(), words_, variables_}; }
  ConstColumnMajorView<std::uint64_t> masked() const { return {masked_.data(), words_, variables_}; }

  CountBoth countBoth_;
  std::int32_t variables_ = 0;
  std::int64_t words_ = 0;
  std::int32_t size_ = 0;
  std::vector<std::uint64_t> masked_;
  std::vector<std::int32_t> counts_;
};

// The byte form: presence[j * variables + i] is 1 when variable i is present in object j (the
// variable index runs fastest), and object j belongs to the cluster exactly when membership[j]
// is j + 1 (0 otherwise). Every count is taken member by member, as the plain definition reads;
// it is the yardstick of the bit sets.
class ByteCluster {
 public:
  ByteCluster(std::span<const std::uint8_t> presence, std::int32_t variables,
              std::span<const std::int32_t> membership);

  std::int32_t size() const { return size_; }
  std::int32_t variables() const { return variables_; }
  std::int32_t count(std::int32_t variable) const { return counts_[static_cast<std::size_t>(variable)]; }
  std::int32_t both(std::int32_t i, std::int32_t k) const;

 private:
  std::span<const std::uint8_t> presence_;
  std::int32_t variables_ = 0;
  std::span<const std::int32_t> membership_;
  std::int32_t size_ = 0;
  std::vector<std::int32_t> counts_;
};

}  // namespace kv
