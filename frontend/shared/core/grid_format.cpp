// The data grid's text of a value: fixed point, two decimals, right-aligned in six characters.
#include "grid_format.h"

#include <cmath>
#include <cstdio>

namespace kv::frontend {

std::string formatGridValue(double value) {
  char buffer[400];
  // A double times 100 is exact in the 64-bit mantissa of long double, so an exact decimal tie
  // is seen as such and rounded away from zero (printf would round it to even).
  const long double hundredths = static_cast<long double>(value) * 100.0L;
  if (std::isfinite(value) && std::fabs(hundredths) < 9e18L) {
    long double whole = std::round(hundredths);  // half away from zero
    if (whole == 0) whole = 0;                   // no "-0.00"
    const long long cents = static_cast<long long>(whole);
    const unsigned long long magnitude = static_cast<unsigned long long>(cents < 0 ? -cents : cents);
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
  }
  std::string text(buffer);
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

}  // namespace kv::frontend
