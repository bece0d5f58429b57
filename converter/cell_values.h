// Cell values of workbook records: RK numbers, error codes and the general text of a number.
#pragma once

#include <cstdint>
#include <string>

#include "workbook_locale.h"

namespace kv {

// The published RK encoding: bit 1 set, a signed 30-bit integer in bits 2 to 31; clear, the upper
// 30 bits of an IEEE 64-bit float whose lower 34 bits are zero. Bit 0 set: divided by 100.
double DecodeRK(std::uint32_t rk);

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"; any other code "#???".
std::string errorText(std::uint8_t code);

// The shortest decimal form with up to 15 significant digits, in fixed notation from 1E-05 up
// to below 1E+15 and as mantissa and exponent ("1.5E-06", "1E+15") outside; "NaN", "Infinity"
// and "-Infinity" for values that are not numbers.
std::string generalText(double value, const WorkbookLocale& locale);

// The decimal digits of a finite value >= 0 rounded to `decimals` places, half away from zero,
// taken from its 15 significant digits (so 0.125 gives 0.13 and 1.005 gives 1.01, as shown by
// spreadsheets). `integer` has no leading zeros but at least one digit.
struct FixedDigits {
  std::string integer;
  std::string fraction;  // exactly `decimals` digits
};
FixedDigits fixedDigits(double value, int decimals);

// The 15 significant digits of a finite value > 0 without trailing zeros, and the power of ten
// of the first one (1234.5 gives "12345" and 3).
struct SignificantDigits {
  std::string digits;
  int exponent = 0;
};
SignificantDigits significantDigits(double value);
// The same rounding for a value given by its significant digits (exponent may be shifted).
FixedDigits fixedDigits(const SignificantDigits& sig, int decimals);

}  // namespace kv
