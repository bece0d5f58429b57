// The information statistic of a 2 x 2 table.
#include "dividing_variable.h"

namespace kv {

namespace {
// An empty cell gives 0 here, where 0 * log(0) would be NaN and spoil the whole sum; a count of 1
// contributes 0 either way.
double guardedXLogX(double x) { return x > 1.0 ? x * std::log(x) : 0.0; }
}  // namespace

double Info2x2(double a, double b, double c, double d, double n) {
  const double ab = a + b;
  const double cd = c + d;
  const double ac = a + c;
  const double bd = b + d;
  return guardedXLogX(a) + guardedXLogX(b) + guardedXLogX(c) + guardedXLogX(d) + n * std::log(n) -
         guardedXLogX(ab) - guardedXLogX(cd) - guardedXLogX(ac) - guardedXLogX(bd);
}

}  // namespace kv
