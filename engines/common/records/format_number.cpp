// Correctly rounded decimal texts of reals (ties away from zero) and shortest round-trip texts.
#include "format_number.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kv::format_number {
namespace {

// Powers of ten that are exact doubles (10^22 is the last one).
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool setNonFinite(double x, NumberText& out) {
  const char* word = nullptr;
  if (std::isnan(x)) {
    word = "NaN";
  } else if (std::isinf(x)) {
    word = x < 0 ? "-Infinity" : "Infinity";
  } else {
    return false;
  }
  out.length = static_cast<int>(std::strlen(word));
  std::memcpy(out.text, word, static_cast<std::size_t>(out.length));
  out.optionalZero = -1;
  return true;
}

// True when ax * 10^k (ax finite, positive) lies exactly halfway between two integers.
// With ax = m * 2^t, m odd: ax * 10^k * 2 = m * 5^k * 2^(t+k+1) must be an odd integer, so
// t + k + 1 == 0 and, for k < 0, 5^-k must divide m (impossible once 5^-k exceeds 2^53).
bool isExactTie(double ax, int k) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(ax);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int t;
  if (biased == 0) {
    t = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    t = biased - 1075;
  }
  if (m == 0) return false;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  t += zeros;
  if (t + k + 1 != 0) return false;
  if (k >= 0) return true;
  if (-k > 22) return false;
  std::uint64_t p = 1;
  for (int i = 0; i < -k; ++i) p *= 5;
  return m % p == 0;
}

// Adds one to the decimal digit string [first, last); returns true on a carry out of the front.
bool incrementDigits(char* first, char* last) {
  for (char* p = last; p != first;) {
    --p;
    if (*p == '9') {
      *p = '0';
    } else {
      ++*p;
      return false;
    }
  }
  return true;
}

// Copies the digits of text (skipping '.') into dst; returns the count.
int copyDigits(const char* first, const char* last, char* dst) {
  int n = 0;
  for (const char* p = first; p != last; ++p) {
    if (*p != '.') dst[n++] = *p;
  }
  return n;
}

// Digits of round(ax * 10^decimals), ties away from zero, no leading zeros except for zero itself.
int roundedFixedDigits(double ax, int decimals, char* digits) {
  // Fast path: the product in double is within half an ulp of the exact one; when it is clearly
  // away from a rounding boundary (n + 1/2) the rounded integer is certain.
  if (decimals <= 22) {
    const double y = ax * kPow10[decimals];
    if (y < 0x1p52) {
      const double whole = std::floor(y);
      const double fraction = y - whole;  // exact below 2^52
      if (std::fabs(fraction - 0.5) > y * 0x1p-51) {
        const std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
        return static_cast<int>(std::to_chars(digits, digits + 24, n).ptr - digits);
      }
    }
  }
  char tmp[kBufferSize];
  if (isExactTie(ax, decimals)) {
    // The value has exactly decimals + 1 decimals, the last a 5: drop it and round up.
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::fixed, decimals + 1);
    assert(r.ec == std::errc{} && r.ptr[-1] == '5');
    int n = copyDigits(tmp, r.ptr - 1, digits + 1);
    if (incrementDigits(digits + 1, digits + 1 + n)) {
      digits[0] = '1';
      return n + 1;
    }
    std::memmove(digits, digits + 1, static_cast<std::size_t>(n));
    return n;
  }
  // Not a tie: the correctly rounded result does not depend on the tie rule.
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::fixed, decimals);
  assert(r.ec == std::errc{});
  return copyDigits(tmp, r.ptr, digits);
}

}  // namespace

void fixedText(double x, int decimals, NumberText& out) {
  assert(decimals >= 0 && decimals <= kMaxDecimals);
  if (setNonFinite(x, out)) return;
  char digits[kBufferSize];
  int n = roundedFixedDigits(std::fabs(x), decimals, digits);
  if (n < decimals + 1) {  // pad so that at least one digit stands before the point
    const int pad = decimals + 1 - n;
    std::memmove(digits + pad, digits, static_cast<std::size_t>(n));
    std::memset(digits, '0', static_cast<std::size_t>(pad));
    n = decimals + 1;
  }
  bool allZero = true;
  for (int i = 0; i < n && allZero; ++i) allZero = digits[i] == '0';
  char* p = out.text;
  if (std::signbit(x) && !allZero) *p++ = '-';
  const int whole = n - decimals;
  out.optionalZero = (whole == 1 && digits[0] == '0') ? static_cast<int>(p - out.text) : -1;
  std::memcpy(p, digits, static_cast<std::size_t>(whole));
  p += whole;
  *p++ = '.';
  std::memcpy(p, digits + whole, static_cast<std::size_t>(decimals));
  p += decimals;
  out.length = static_cast<int>(p - out.text);
}

void exponentText(double x, int digits, char letter, NumberText& out) {
  assert(digits >= 1 && digits <= kMaxDecimals);
  if (setNonFinite(x, out)) return;
  const double ax = std::fabs(x);
  char mant[kBufferSize];
  int exponent = 0;  // value = 0.mant * 10^exponent
  if (ax == 0) {
    std::memset(mant, '0', static_cast<std::size_t>(digits));
  } else {
    char tmp[kBufferSize];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::scientific, digits - 1);
    assert(r.ec == std::errc{});
    const char* e = static_cast<const char*>(std::memchr(tmp, 'e', static_cast<std::size_t>(r.ptr - tmp)));
    int e10 = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, r.ptr, e10);
    copyDigits(tmp, e, mant);
    exponent = e10 + 1;
    if (isExactTie(ax, digits - exponent)) {
      r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::scientific, digits);
      e = static_cast<const char*>(std::memchr(tmp, 'e', static_cast<std::size_t>(r.ptr - tmp)));
      if (e[-1] == '5') {
        copyDigits(tmp, e - 1, mant);
        if (incrementDigits(mant, mant + digits)) {
          mant[0] = '1';
          ++exponent;
        }
      }
    }
  }
  char* p = out.text;
  if (std::signbit(x) && ax != 0) *p++ = '-';
  out.optionalZero = static_cast<int>(p - out.text);
  *p++ = '0';
  *p++ = '.';
  std::memcpy(p, mant, static_cast<std::size_t>(digits));
  p += digits;
  *p++ = letter;
  *p++ = exponent < 0 ? '-' : '+';
  const int ae = exponent < 0 ? -exponent : exponent;
  if (ae < 10) *p++ = '0';
  p = std::to_chars(p, p + 4, ae).ptr;
  out.length = static_cast<int>(p - out.text);
}

namespace {
template <typename T>
int shortest(T x, char* buf) {
  if (std::isnan(x)) {
    std::memcpy(buf, "NaN", 3);
    return 3;
  }
  if (std::isinf(x)) {
    const char* word = x < 0 ? "-Infinity" : "Infinity";
    const int n = x < 0 ? 9 : 8;
    std::memcpy(buf, word, static_cast<std::size_t>(n));
    return n;
  }
  if (x == 0) x = 0;  // -0 reads back equal; print it without a sign
  return static_cast<int>(std::to_chars(buf, buf + 32, x).ptr - buf);
}
}  // namespace

int shortestText(double x, char* buf) { return shortest(x, buf); }
int shortestText(float x, char* buf) { return shortest(x, buf); }

int integerText(std::int64_t v, char* buf) {
  return static_cast<int>(std::to_chars(buf, buf + 24, v).ptr - buf);
}

}  // namespace kv::format_number
