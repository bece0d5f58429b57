// Fixed-layout fields of the parameter and data files the front-ends write: I(w), E(w), F(w.d).
#include "parameter_fields.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kv::frontend {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number too wide for its field goes after one blank; one that fits is right-aligned.
std::string fitted(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) return " " + text;
  text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// Adds one unit in the last place of a string of decimal digits; true when it carried out of the
// first digit (the digits are then all zero and a leading 1 is due).
bool incrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  return true;
}

// printf writes the exact decimal expansion of a double when asked for enough digits; the digits
// are taken apart from the radix character, which follows the C library's locale.
struct ExactScientific {
  std::string digits;  // the first significant digit, then the rest of the expansion
  int exponent = 0;
};

ExactScientific exactScientific(double magnitude) {
  // 767 significant digits hold the expansion of any double.
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, "%.800E", magnitude);
  ExactScientific s;
  const char* p = buffer;
  for (; *p && *p != 'E'; ++p) {
    if (isDigit(*p)) s.digits += *p;
  }
  if (*p == 'E') s.exponent = std::atoi(p + 1);
  return s;
}

// The digits of a magnitude in fixed point with precision digits after the point, correctly
// rounded by printf (exact with enough digits: a double's fraction has at most 1074).
struct FixedDigits {
  std::string whole;
  std::string fraction;
};

FixedDigits fixedDigits(double magnitude, int precision) {
  std::vector<char> buffer(static_cast<std::size_t>(precision) + 320);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, magnitude);
  FixedDigits d;
  const char* p = buffer.data();
  for (; isDigit(*p); ++p) d.whole += *p;
  for (; *p && !isDigit(*p); ++p) {
  }
  for (; isDigit(*p); ++p) d.fraction += *p;
  return d;
}

std::string exponentForm(bool negative, const ExactScientific& exact, int decimals) {
  std::string mantissa = exact.digits.substr(0, static_cast<std::size_t>(decimals) + 1);
  int exponent = exact.exponent;
  // The expansion is exact, so a 5 followed by anything is at or above the half: away from zero.
  if (exact.digits[static_cast<std::size_t>(decimals) + 1] >= '5' && incrementDigits(mantissa)) {
    mantissa.insert(mantissa.begin(), '1');
    mantissa.pop_back();
    ++exponent;
  }
  if (mantissa.find_first_not_of('0') == std::string::npos) {
    negative = false;
    exponent = 0;
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string text(1, negative ? '-' : ' ');
  text += mantissa[0];
  text += '.';
  text.append(mantissa, 1);
  return text + tail;
}

// The single-precision value the engine's reader makes of text.
bool readsAs(const std::string& text, float target) {
  std::string_view v(text);
  if (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  float read = 0;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), read);
  return ec == std::errc() && ptr == v.data() + v.size() && read == target;
}

}  // namespace

std::string fieldI(std::int64_t value, int width) { return fitted(std::to_string(value), width); }

std::string fieldE(double value, int width) {
  assert(width >= 10 && std::isfinite(value));
  const bool negative = std::signbit(value) && value != 0;
  const ExactScientific exact = exactScientific(std::fabs(value));
  const float target = static_cast<float>(value);
  // Seventeen digits after the first name any double; the engine's float needs at most nine.
  const int shortest = width - 9;
  const int longest = shortest > 16 ? shortest : 16;
  std::string text;
  for (int decimals = shortest; decimals <= longest; ++decimals) {
    text = exponentForm(negative, exact, decimals);
    if (!std::isfinite(target) || readsAs(text, target)) break;
  }
  if (static_cast<int>(text.size()) <= width) return text;
  return text.front() == ' ' ? text : " " + text;
}

std::string fieldF(double value, int width, int decimals) {
  assert(std::isfinite(value) && decimals >= 0 && decimals <= 20);
  // Twenty digits beyond the last kept decide its rounding unless they read exactly 5 and zeros,
  // which may be a true tie or a value just below one: then the exact expansion decides.
  FixedDigits fixed = fixedDigits(std::fabs(value), decimals + 20);
  const std::string tail = fixed.fraction.substr(static_cast<std::size_t>(decimals));
  if (tail.front() == '5' && tail.find_first_not_of('0', 1) == std::string::npos) {
    fixed = fixedDigits(std::fabs(value), 1100);
  }
  std::string digits = fixed.whole + fixed.fraction.substr(0, static_cast<std::size_t>(decimals));
  if (fixed.fraction[static_cast<std::size_t>(decimals)] >= '5' && incrementDigits(digits)) {
    digits.insert(digits.begin(), '1');
  }
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = (std::signbit(value) && !zero) ? "-" : "";
  const std::size_t wholeDigits = digits.size() - static_cast<std::size_t>(decimals);
  text.append(digits, 0, wholeDigits);
  if (decimals > 0) text += "." + digits.substr(wholeDigits);
  return fitted(text, width);
}

ParameterRecord& ParameterRecord::add(std::string_view field) {
  const auto numeric = [](char c) { return isDigit(c) || c == '-' || c == '+' || c == '.'; };
  if (!text_.empty() && !field.empty() && numeric(text_.back()) && numeric(field.front())) text_ += ' ';
  text_ += field;
  return *this;
}

}  // namespace kv::frontend
