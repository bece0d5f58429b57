// The table of built-in sheet functions by number: names and argument counts, for both formula
// directions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

struct ExcelFunction {
  std::uint8_t minArgs = 1;
  std::uint8_t maxArgs = 1;
  std::string_view name;
};

// Numbers 0 to 356. Numbers without a function are named by their own number ("202", "255" for
// add-in calls), so a name that starts with a digit is no function name.
inline constexpr std::size_t kExcelFunctionCount = 357;
const std::array<ExcelFunction, kExcelFunctionCount>& TExcelFunctions();

// The number of a function name (upper case), or nullopt.
std::optional<std::uint16_t> findExcelFunction(std::string_view upperName);

}  // namespace kv
