// The twenty standardizations and transformations of the "Utilities" dialog, over raw data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "input_data.h"

namespace kv::frontend {

inline constexpr int kUtilityMethods = 20;

// The items of the "Utilities" dialog, method 1 first; an item's text also opens the title of the
// file it writes.
extern const std::array<const char*, kUtilityMethods> kUtilityMethodNames;

// The methods that take a constant, with the label of their prompt, else nullptr: 5 (the base of
// the logarithm), 6 (Clymo's c), 7 (c of the exponent 1/c).
const char* utilityConstantPrompt(int method);
// The code of the Standardization menu that asks and checks the constant of the same kind (3, 4
// or 5), so that both commands refuse the same constants.
std::int32_t utilityConstantCode(int method);

// Method 1 to 20 over the n x m values of x: the work matrix of the same size. Row statistics
// run over the m values of a row, column statistics over the n values of a column; an entry a
// method leaves unwritten is 0. A row or column whose values are all equal has no spread, so
// its standard deviations and ranges give 0 (a sum of squared deviations from a rounded mean
// would not be exactly 0). Values outside a method's domain come back as NaN or infinities;
// firstNonFinite finds them before anything is written.
DataMatrix StandardizeDataMatrix(const DataMatrix& x, int method, double constant);

struct MatrixCell {
  std::int32_t row = 0;
  std::int32_t column = 0;
};
// The first entry, row by row, that is NaN or infinite.
std::optional<MatrixCell> firstNonFinite(const DataMatrix& m);
// The message for it: the command writes nothing.
std::string nonFiniteMessage(const MatrixCell& cell);

}  // namespace kv::frontend
