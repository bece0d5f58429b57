// Axis ticks of the chart: steps of 1, 2 or 5 times a power of ten and their decimal labels.
#include "chart_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kv::frontend {

namespace {

// 10^e as the double nearest to the decimal value: dividing by an exact power of ten (|e| <= 22)
// gives the correctly rounded result, which multiplying by 10^-e does not.
double scaled(long long digits, int exponent) {
  const double d = static_cast<double>(digits);
  if (exponent >= 0) return d * std::pow(10.0, exponent);
  if (exponent >= -22) return d / std::pow(10.0, -exponent);
  return d * std::pow(10.0, exponent);
}

}  // namespace

AxisRange drawableRange(double min, double max) {
  if (!std::isfinite(min) && !std::isfinite(max)) return {0, 1};
  if (!std::isfinite(min)) min = max;
  if (!std::isfinite(max)) max = min;
  if (max < min) std::swap(min, max);
  // Ranges below the double's resolution at this magnitude count as one value: ticks between
  // them could not be told apart.
  const double magnitude = std::max(std::fabs(min), std::fabs(max));
  if (max - min <= magnitude * 1e-12) {
    const double centre = min / 2 + max / 2;
    const double half = centre == 0 ? 1.0 : std::fabs(centre) * 0.1;
    return {centre - half, centre + half};
  }
  // A range wider than the largest double would overflow max - min.
  if (!std::isfinite(max - min)) return {min / 2, max / 2};
  return {min, max};
}

QString decimalText(long long digits, int exponent) {
  if (digits == 0) return QStringLiteral("0");
  const bool negative = digits < 0;
  // |digits| as unsigned, safe for the most negative value.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(digits)
                                          : static_cast<unsigned long long>(digits);
  while (magnitude % 10 == 0) {
    magnitude /= 10;
    ++exponent;
  }
  QString text = QString::number(magnitude);
  if (exponent > 15 || exponent < -15 - static_cast<int>(text.size())) {
    // Too many zeros to write out: mantissa and exponent.
    QString mantissa = text.left(1);
    if (text.size() > 1) mantissa += QLatin1Char('.') + text.mid(1);
    const int e = exponent + static_cast<int>(text.size()) - 1;
    return (negative ? QStringLiteral("-") : QString()) + mantissa + QStringLiteral("E") + QString::number(e);
  }
  if (exponent >= 0) {
    text += QString(exponent, QLatin1Char('0'));
  } else {
    const int decimals = -exponent;
    if (text.size() <= decimals) text = QString(decimals - text.size() + 1, QLatin1Char('0')) + text;
    text.insert(text.size() - decimals, QLatin1Char('.'));
  }
  return negative ? QLatin1Char('-') + text : text;
}

AxisTicks niceTicks(AxisRange range, int maxTicks, bool wholeSteps) {
  AxisTicks result;
  range = drawableRange(range.min, range.max);
  maxTicks = std::max(maxTicks, 2);
  const double span = range.max - range.min;
  // The smallest m x 10^e (m in 1, 2, 5) with at most maxTicks multiples in the range; the
  // range holds at most span / step + 1 of them.
  const double rough = span / (maxTicks - 1);
  int exponent = static_cast<int>(std::floor(std::log10(rough)));
  if (wholeSteps) exponent = std::max(exponent, 0);
  long long mantissa = 1;
  const auto count = [&](long long m, int e) {
    const double step = scaled(m, e);
    return std::floor(range.max / step) - std::ceil(range.min / step) + 1;
  };
  for (int guard = 0; guard < 8; ++guard) {
    bool found = false;
    for (long long m : {1LL, 2LL, 5LL}) {
      if (count(m, exponent) <= maxTicks) {
        mantissa = m;
        found = true;
        break;
      }
    }
    if (found) break;
    ++exponent;
  }
  const double step = scaled(mantissa, exponent);
  result.step = step;
  const double first = std::ceil(range.min / step);
  const double last = std::floor(range.max / step);
  // Multiples beyond a long long would overflow the digit product; such ranges draw no ticks.
  if (!(std::fabs(first) < 1e15 && std::fabs(last) < 1e15) || last - first > 1000) {
    result.step = 0;
    return result;
  }
  for (auto k = static_cast<long long>(first); k <= static_cast<long long>(last); ++k) {
    const long long digits = k * mantissa;
    result.major.push_back({scaled(digits, exponent), decimalText(digits, exponent)});
  }
  // Minor ticks: four intervals between two major ticks, also before the first and after the
  // last major tick as far as the range goes.
  constexpr int kMinorIntervals = 4;
  const long long minorFirst = static_cast<long long>(first) * kMinorIntervals - kMinorIntervals;
  const long long minorLast = static_cast<long long>(last) * kMinorIntervals + kMinorIntervals;
  for (long long j = minorFirst; j <= minorLast; ++j) {
    if (j % kMinorIntervals == 0) continue;
    const double v = step * static_cast<double>(j) / kMinorIntervals;
    if (v >= range.min && v <= range.max) result.minor.push_back(v);
  }
  return result;
}

}  // namespace kv::frontend
