// Fixed and exponent fields checked against exact decimal arithmetic (Python's decimal module).
#include "format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/reference.h"

namespace kv {
namespace {

// Reads "F d hex" / "E d hex" lines from in.txt and prints the field text: the exact binary value
// rounded half away from zero (ROUND_HALF_UP in decimal's terms) to d decimals or d significant
// digits.
constexpr const char* kReference = R"PY(
import sys, math
from decimal import Decimal, getcontext, ROUND_HALF_UP
getcontext().prec = 2000
def fixed(x, d):
    if math.isinf(x): return 'Infinity' if x > 0 else '-Infinity'
    q = Decimal(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    s = format(abs(q), 'f') + ('.' if d == 0 else '')
    return ('-' if x < 0 and q != 0 else '') + s
def expo(x, n):
    if x == 0:
        m, e = '0' * n, 0
    else:
        a = abs(Decimal(x)); e = a.adjusted() + 1
        q = a.scaleb(-e).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)
        if q >= 1:
            e += 1
            q = a.scaleb(-e).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)
        m = format(q, 'f')[2:]
    return ('-' if x < 0 else '') + '0.' + m + 'E' + ('-' if e < 0 else '+') + '%02d' % abs(e)
for line in open('in.txt'):
    kind, d, h = line.split()
    x = float.fromhex(h)
    print(fixed(x, int(d)) if kind == 'F' else expo(x, int(d)))
)PY";

// One field to check. The same double goes to Python as a hexadecimal literal and to the engine as
// it stands, so both sides round the same binary value.
struct Probe {
  char kind;  // 'F' or 'E'
  // Decimals after the point for 'F', significant digits for 'E'. An 'E' probe needs at least 1,
  // since its mantissa is written as 0.ddd.
  int digits;
  double value;
};

// The seed is fixed, so repeated runs with one standard library test the same values; another
// library's distributions may draw others.
std::vector<double> probeValues() {
  std::vector<double> v = {0.0, 0.5, 0.125, 0.0625, 2.5, 1.0005, 0.1, 1e-300, 5e-324, 1e300,
                           125.0, 1250000.0, 4.35, 2.675, 0.045, 1e22, 9.5, 99.5, 0.95, 999999.5};
  std::mt19937_64 rng(20240101);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-25, 25);
  for (int i = 0; i < 150; ++i) {
    const double x = unit(rng) * std::pow(10.0, exponent(rng));
    v.push_back(x);
    v.push_back(static_cast<double>(static_cast<float>(x)));  // widened floats
  }
  // Exact ties at various places and their neighbours one ulp away on either side.
  std::uniform_int_distribution<int> odd(0, 100000);
  // An odd number over 2^j has exactly j decimals, the last a 5, so it is a tie when rounded to j
  // - 1 decimals: 11 / 2^3 = 1.375 must give 1.38 at two. The numerators stay at or below 200001,
  // so each tie is an exact double.
  for (int j = 1; j <= 20; ++j) {
    const double tie = std::ldexp(2.0 * odd(rng) + 1.0, -j);
    v.push_back(tie);
    v.push_back(std::nextafter(tie, 0.0));
    v.push_back(std::nextafter(tie, 1e308));
  }
  // The size is taken before the loop because the loop appends to the same vector; testing
  // v.size() instead would never end.
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

// Removes the padding of a right-aligned field. The text must hold a non-blank character: for a
// blank one the search gives npos and substr throws.
std::string trimLeft(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

TEST(FormatRounding, MatchesExactDecimalReference) {
  std::vector<Probe> probes;
  for (double x : probeValues()) {
    for (int d : {0, 1, 2, 3, 5, 8, 15, 20, 25}) probes.push_back({'F', d, x});
    for (int d : {1, 2, 4, 7, 10, 17}) probes.push_back({'E', d, x});
  }

  // All probes go into one input file, one line each, so Python starts once for the whole set.
  kvtest::ReferenceBatch batch("kv-format-reference", [&](const std::filesystem::path& dir) {
    std::ofstream in(dir / "in.txt");
    char hex[64];
    for (const Probe& p : probes) {
      // %a writes the double exactly and float.fromhex reads back the same bits; a decimal text
      // could move a value off its tie.
      std::snprintf(hex, sizeof hex, "%a", p.value);
      in << p.kind << ' ' << p.digits << ' ' << hex << '\n';
    }
  });
  ASSERT_EQ(batch.run(kvtest::Interpreter::Python, kReference), "");
  const std::vector<std::string> expected = kvtest::lines(batch.output(kvtest::Interpreter::Python));
  // Output and probes are matched by index, so a missing or extra line must stop the test here.
  ASSERT_EQ(expected.size(), probes.size());

  int failures = 0;
  // Stops after 20 mismatches, so that one broken rounding rule does not flood the log.
  for (std::size_t i = 0; i < probes.size() && failures < 20; ++i) {
    const Probe& p = probes[i];
    // 999 columns hold even -1e300 with 25 decimals (328 columns), so neither widening nor a
    // dropped leading zero can disturb the comparison.
    const std::string layout = std::string("(") + p.kind + "999." + std::to_string(p.digits) + ")";
    const auto records = formatRecords(layout, {p.value});
    ASSERT_EQ(records.size(), 1u);
    const std::string got = trimLeft(records[0]);
    if (got != expected[i]) {
      ++failures;
      ADD_FAILURE() << layout << " of " << std::hexfloat << p.value << std::defaultfloat << ": got "
                    << got << ", exact rounding gives " << expected[i];
    }
  }
}

}  // namespace
}  // namespace kv
