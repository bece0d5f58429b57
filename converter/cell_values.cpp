// Cell values: RK numbers, error texts, the general text and decimal digits of numbers.
#include "cell_values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv {

// Decodes stored numbers and error codes, and turns doubles into decimal text. Both number paths
// start from significantDigits, which reduces a value to at most 15 digits and a power of ten;
// fixedDigits then rounds those digits as text, and generalText places the decimal separator among
// them.
double DecodeRK(std::uint32_t rk) {
  double value = 0;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);  // arithmetic: keeps the sign
  } else {
    value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  // For example, 16h holds the integer 5 and 17h the same integer divided by 100, 0.05.
  return (rk & 0x01) ? value / 100 : value;
}

std::string errorText(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#???";
  }
}

SignificantDigits significantDigits(double value) {
  // d.dddddddddddddde[+-]xx, correctly rounded as printf's %.14e gives it, without its cost.
  char text[40] = {};
  std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, 14);
  SignificantDigits d;
  d.digits += text[0];
  // Fixed positions: the first digit at 0, the point at 1, fourteen digits from 2 to 15, "e" at 16
  // and the exponent's sign at 17. A minus sign in front would shift them all, so callers pass
  // positive values.
  for (int i = 2; i < 16; ++i) d.digits += text[i];
  d.exponent = std::atoi(text + 17);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

FixedDigits fixedDigits(double value, int decimals) {
  if (!(value > 0)) return {"0", std::string(static_cast<std::size_t>(decimals), '0')};
  return fixedDigits(significantDigits(value), decimals);
}

FixedDigits fixedDigits(const SignificantDigits& sig, int decimals) {
  FixedDigits out;
  // The digit of the place 10^place, zero outside the significant digits.
  auto digitAt = [&](int place) {
    const long k = static_cast<long>(sig.exponent) - place;
    return k >= 0 && k < static_cast<long>(sig.digits.size()) ? sig.digits[static_cast<std::size_t>(k)] : '0';
  };
  std::string all;
  for (int place = std::max(sig.exponent, 0); place >= -decimals; --place) all += digitAt(place);
  // Looks at the first dropped digit only. 1.005 to 2 places collects "100", sees 5 and becomes
  // "101", split into "1" and "01".
  if (digitAt(-decimals - 1) >= '5') {
    std::size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    // The carry ran through every digit: 9.99 to 1 place goes from "99" to "00" to "100". The
    // split below counts from the right, giving "10" and "0".
    if (i == 0) all.insert(all.begin(), '1');
    else ++all[i - 1];
  }
  const std::size_t intCount = all.size() - static_cast<std::size_t>(decimals);
  out.integer = all.substr(0, intCount);
  out.fraction = all.substr(intCount);
  const auto first = out.integer.find_first_not_of('0');
  out.integer = first == std::string::npos ? "0" : out.integer.substr(first);
  return out;
}

std::string generalText(double value, const WorkbookLocale& locale) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  std::string out = value < 0 ? "-" : "";
  SignificantDigits sig = significantDigits(std::fabs(value));
  if (sig.exponent >= -5 && sig.exponent < 15) {
    if (sig.exponent < 0) {
      // 0.00012 has digits "12" and exponent -4, so three zeros follow the separator.
      out += "0" + locale.decimalSeparator + std::string(static_cast<std::size_t>(-sig.exponent - 1), '0') + sig.digits;
    } else {
      const auto intCount = static_cast<std::size_t>(sig.exponent) + 1;
      if (sig.digits.size() <= intCount) {
        // 1500 has digits "15" and exponent 3, so two zeros fill its four integer places.
        out += sig.digits + std::string(intCount - sig.digits.size(), '0');
      } else {
        out += sig.digits.substr(0, intCount) + locale.decimalSeparator + sig.digits.substr(intCount);
      }
    }
    return out;
  }
  out += sig.digits.substr(0, 1);
  if (sig.digits.size() > 1) out += locale.decimalSeparator + sig.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", sig.exponent < 0 ? '-' : '+', std::abs(sig.exponent));
  return out + exponent;
}

}  // namespace kv
