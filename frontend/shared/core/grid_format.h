// The data grid's text of a value: fixed point, two decimals, right-aligned in six characters.
#pragma once

#include <string>

namespace kv::frontend {

// 1.5 -> "  1.50"; wider values take the width they need. Exact decimal ties round half away
// from zero and a value that rounds to zero shows without a minus sign.
std::string formatGridValue(double value);

}  // namespace kv::frontend
