// Parsing of single numeric items as they appear in free-format (list-directed) input.
#include "number_parse.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <limits>
#include <string>

namespace kv {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Checks the real syntax of an unsigned token (digits with at most one point and at least one
// digit, then optionally an exponent: 'e', 'E', 'd' or 'D' with an optional sign, or a bare sign,
// followed by at least one digit) and rewrites it into the form from_chars takes (exponent letter
// 'e'). Returns false when the token is not a real.
bool normalizeUnsignedReal(std::string_view t, std::string& out) {
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++mantissaDigits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  out.assign(t.substr(0, i));
  if (i == t.size()) return true;
  const char c = lower(t[i]);
  if (c == 'e' || c == 'd') {
    ++i;
  } else if (c != '+' && c != '-') {
    return false;
  }
  out.push_back('e');
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.push_back(t[i++]);
  const std::size_t exponentStart = i;
  while (i < t.size() && isDigit(t[i])) ++i;
  if (i == exponentStart || i != t.size()) return false;
  out.append(t.substr(exponentStart));
  return true;
}

// Clinger's fast path: a plain decimal (digits with at most one point) whose digits form an
// integer m that the type holds exactly and whose k decimals make 10^k exact too is m / 10^k, and
// one IEEE division of two exact operands is correctly rounded. It covers nearly every value of a
// data file ("123.456", "0.25", "7") without the general parser.
template <typename Real>
struct FastDecimal;
template <>
struct FastDecimal<float> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 24;
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};
template <>
struct FastDecimal<double> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 53;
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};

template <typename Real>
bool parsePlainDecimal(std::string_view t, Real& value) {
  constexpr int kMaxDecimals = static_cast<int>(std::size(FastDecimal<Real>::kPow10)) - 1;
  std::uint64_t m = 0;
  int digits = 0;
  int decimals = -1;  // -1 until the point
  for (const char c : t) {
    if (isDigit(c)) {
      if (++digits > 19) return false;  // 19 digits cannot overflow 64 bits
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  const int k = decimals < 0 ? 0 : decimals;
  if (digits == 0 || m > FastDecimal<Real>::kMaxMantissa || k > kMaxDecimals) return false;
  value = static_cast<Real>(m) / FastDecimal<Real>::kPow10[k];
  return true;
}

template <typename Real>
ParseStatus parseRealImpl(std::string_view token, Real& value) {
  bool negative = false;
  std::string_view t = token;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (Real fast; parsePlainDecimal(t, fast)) {
    value = negative ? -fast : fast;
    return ParseStatus::Ok;
  }
  if (equalsIgnoringCase(t, "inf") || equalsIgnoringCase(t, "infinity")) {
    value = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
    return ParseStatus::Ok;
  }
  if (equalsIgnoringCase(t, "nan")) {
    value = std::numeric_limits<Real>::quiet_NaN();
    return ParseStatus::Ok;
  }
  // Most tokens are already in from_chars form ("12.5", "3", "1.5E-3"); they skip the copy.
  thread_local std::string normalized;
  std::string_view text = t;
  bool plain = !t.empty();
  for (char c : t) {
    if (!(isDigit(c) || c == '.')) {
      plain = false;
      break;
    }
  }
  if (!plain) {
    if (!normalizeUnsignedReal(t, normalized)) return ParseStatus::Malformed;
    text = normalized;
  } else if (t.find('.') != t.rfind('.') || t == ".") {
    return ParseStatus::Malformed;
  }
  Real parsed{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed,
                                      std::chars_format::general);
  if (result.ptr != text.data() + text.size()) return ParseStatus::Malformed;
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars refuses both overflow and underflow; strtod tells them apart.
    const std::string copy(text);
    const double wide = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(wide) || std::fabs(wide) > static_cast<double>(std::numeric_limits<Real>::max())) {
      return ParseStatus::OutOfRange;
    }
    parsed = static_cast<Real>(wide);
  } else if (result.ec != std::errc()) {
    return ParseStatus::Malformed;
  }
  value = negative ? -parsed : parsed;
  return ParseStatus::Ok;
}

}  // namespace

ParseStatus parseReal(std::string_view token, float& value) { return parseRealImpl(token, value); }
ParseStatus parseReal(std::string_view token, double& value) { return parseRealImpl(token, value); }

ParseStatus parseInteger(std::string_view token, std::int32_t& value) {
  std::string_view t = token;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  const std::size_t firstDigit = (!t.empty() && t[0] == '-' && token[0] != '+') ? 1 : 0;
  if (t.size() <= firstDigit || !isDigit(t[firstDigit])) return ParseStatus::Malformed;
  std::int32_t parsed = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), parsed);
  if (result.ptr != t.data() + t.size()) {
    // A malformed tail wins over a range fault: "99999999999x" is not a number at all.
    for (const char* p = result.ptr; p != t.data() + t.size(); ++p) {
      if (!isDigit(*p)) return ParseStatus::Malformed;
    }
  }
  if (result.ec == std::errc::result_out_of_range) return ParseStatus::OutOfRange;
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) return ParseStatus::Malformed;
  value = parsed;
  return ParseStatus::Ok;
}

}  // namespace kv
