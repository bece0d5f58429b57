// Decimal texts of reals and integers for fixed fields and list-directed records.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::format_number {

// Longest text a fixed field can produce: sign, 309 integer digits of the largest double, the
// point and the most decimals a layout may ask for (see kMaxDecimals).
inline constexpr int kMaxDecimals = 255;
inline constexpr int kBufferSize = 640;

// A number's text for one field. `optionalZero` is the index of the zero before the decimal point
// of a value below one ("0.500", "-0.5000E+00"), which may be left out when that makes the value
// fit its field; -1 when there is none.
struct NumberText {
  char text[kBufferSize];
  int length = 0;
  int optionalZero = -1;
  std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

// Fixed-point text with `decimals` digits after the point: the exact value of x rounded to that
// many decimals, exact ties away from zero; a result of zero carries no minus sign; decimals == 0
// still writes the point ("3."). Infinities and NaN give "Infinity", "-Infinity", "NaN".
void fixedText(double x, int decimals, NumberText& out);

// Exponent text 0.d1d2...dD followed by `letter` and a signed exponent of at least two digits,
// with D = digits significant digits, rounded as fixedText rounds.
void exponentText(double x, int digits, char letter, NumberText& out);

// Shortest text that reads back as the same value of the item's own type; "-0" is written "0".
// Returns the length written into buf (which needs 32 characters).
int shortestText(double x, char* buf);
int shortestText(float x, char* buf);

// Decimal integer; returns the length written into buf (which needs 24 characters).
int integerText(std::int64_t v, char* buf);

}  // namespace kv::format_number
