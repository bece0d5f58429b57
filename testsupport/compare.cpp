// Reading a reference's numbers and comparing them with ours element by element.
#include "kvtest/compare.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kvtest {
namespace fs = std::filesystem;

namespace {

// Loads reference numbers from text and compares float results with them, returning GoogleTest
// results that give the total of differing elements and spell out the first eight. Each comparison
// checks the sizes before it reads an element. The tolerance comparisons go through near, while
// sameFloats demands identical bits. packedFromCondensed rearranges a condensed matrix into the
// row-by-row lower triangle with diagonal that packedNear walks through. Values are printed with 9
// significant digits, enough to tell any two different floats apart.
std::string describe(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// The allowance grows with the reference: absolute 0.001 and relative 0.01 at a reference of 200
// allow 0.001 + 2 = 2.001. NaN matches only NaN. Infinities must be equal and are handled before
// the subtraction, since inf - inf would give NaN.
bool near(double ours, double ref, const Tolerance& tol) {
  if (std::isnan(ref) || std::isnan(ours)) return std::isnan(ref) && std::isnan(ours);
  if (std::isinf(ref) || std::isinf(ours)) return ours == ref;
  return std::fabs(ours - ref) <= tol.absolute + tol.relative * std::fabs(ref);
}

}  // namespace

// Splits on whitespace, so line breaks carry no meaning. NA counts as NaN, an empty file gives an
// empty vector, and a word that does not start as a number makes std::stod throw.
std::vector<double> readNumbers(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<double> values;
  std::string word;
  while (in >> word) {
    if (word == "nan" || word == "NaN" || word == "NA" || word == "-nan") {
      values.push_back(std::nan(""));
    } else if (word == "inf" || word == "Inf") {
      values.push_back(HUGE_VAL);
    } else if (word == "-inf" || word == "-Inf") {
      values.push_back(-HUGE_VAL);
    } else {
      values.push_back(std::stod(word));
    }
  }
  return values;
}

std::vector<double> packedFromCondensed(std::int32_t n, std::span<const double> condensed,
                                        double diagonal) {
  // 64-bit arithmetic, because n * (n - 1) no longer fits 32 bits from n = 46342 on.
  const std::int64_t nn = n;
  if (static_cast<std::int64_t>(condensed.size()) != nn * (nn - 1) / 2) {
    throw std::runtime_error("condensed length " + std::to_string(condensed.size()) +
                             " does not fit " + std::to_string(n) + " objects");
  }
  std::vector<double> packed;
  packed.reserve(static_cast<std::size_t>(nn * (nn + 1) / 2));
  for (std::int64_t w = 0; w < nn; ++w) {
    for (std::int64_t h = 0; h < w; ++h) {
      // Condensed order is 01, 02, 03, 12, 13, 23 for n = 4, and row h starts at h * (2n - h - 1)
      // / 2. For h = 1, w = 3 that is 3, plus w - h - 1 = 1, giving index 4, the pair 13.
      packed.push_back(condensed[static_cast<std::size_t>(h * (2 * nn - h - 1) / 2 + (w - h - 1))]);
    }
    packed.push_back(diagonal);
  }
  return packed;
}

::testing::AssertionResult packedNear(std::span<const float> ours,
                                      std::span<const double> reference, std::int32_t n,
                                      Tolerance tolerance) {
  const auto expected = static_cast<std::size_t>(n) * (static_cast<std::size_t>(n) + 1) / 2;
  if (ours.size() != expected || reference.size() != expected) {
    return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << reference.size()
                                         << ", expected " << expected << " for " << n << " objects";
  }
  std::ostringstream msg;
  std::size_t bad = 0;
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    // k runs through the packed array in step with i and j, so the message can name the pair of
    // objects, counted from 1.
    for (std::int32_t j = 1; j <= i; ++j, ++k) {
      if (near(ours[k], reference[k], tolerance)) continue;
      // Counting goes on after the eighth difference; only the listing stops.
      if (++bad <= 8) {
        msg << "\n  objects " << j << " and " << i << ": ours " << describe(ours[k])
            << ", reference " << describe(reference[k]);
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << bad << " of " << expected << " elements differ" << msg.str();
}

::testing::AssertionResult valuesNear(std::span<const float> ours,
                                      std::span<const double> reference, Tolerance tolerance) {
  if (ours.size() != reference.size()) {
    return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << reference.size();
  }
  std::ostringstream msg;
  std::size_t bad = 0;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    if (near(ours[k], reference[k], tolerance)) continue;
    if (++bad <= 8) {
      msg << "\n  [" << k << "]: ours " << describe(ours[k]) << ", reference "
          << describe(reference[k]);
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << bad << " of " << ours.size() << " values differ" << msg.str();
}

::testing::AssertionResult sameFloats(std::span<const float> ours, std::span<const float> reference) {
  if (ours.size() != reference.size()) {
    return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << reference.size();
  }
  std::ostringstream msg;
  std::size_t bad = 0;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    // Compares bits, not values: 0.0 and -0.0 differ here, while two NaNs with the same bits are
    // equal.
    if (std::memcmp(&ours[k], &reference[k], sizeof(float)) == 0) continue;
    if (++bad <= 8) {
      msg << "\n  [" << k << "]: ours " << describe(ours[k]) << ", reference " << describe(reference[k]);
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " of " << ours.size() << " floats differ" << msg.str();
}

}  // namespace kvtest
