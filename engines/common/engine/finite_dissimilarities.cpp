// The stop for pair values that are not finite numbers, with a fast pass for the usual case.
#include "finite_dissimilarities.h"

#include <cmath>
#include <cstring>

#include "engine_error.h"
#include "format.h"
#include "packed_triangle.h"
#include "resemblance.h"

namespace kv {

std::string valueText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return listDirectedRecord({v}).substr(1);
}

namespace {

// Whether every value of the packed triangle, the diagonal included, is a finite number: a float
// is not when its exponent bits are all set. Two floats a 64-bit word, four words a step, no branch
// per value. A diagonal that is no number sends the check to the search of the pairs.
bool allValuesFinite(std::span<const float> semimatrix) {
  constexpr std::uint64_t kExponents = 0x7f8000007f800000u;
  constexpr std::uint64_t kCarry = 0x0080000000800000u;  // carries into bit 31 or 63 when all set
  std::uint64_t undefined[4] = {0, 0, 0, 0};
  const std::size_t words = semimatrix.size() / 2;
  const auto* bytes = reinterpret_cast<const unsigned char*>(semimatrix.data());
  std::size_t w = 0;
  for (; w + 4 <= words; w += 4) {
    for (std::size_t l = 0; l < 4; ++l) {
      std::uint64_t bits;
      std::memcpy(&bits, bytes + (w + l) * 8, sizeof bits);
      undefined[l] |= (bits & kExponents) + kCarry;
    }
  }
  for (; w < words; ++w) {
    std::uint64_t bits;
    std::memcpy(&bits, bytes + w * 8, sizeof bits);
    undefined[0] |= (bits & kExponents) + kCarry;
  }
  if (semimatrix.size() % 2 != 0) {
    std::uint32_t bits;
    std::memcpy(&bits, &semimatrix.back(), sizeof bits);
    undefined[0] |= ((bits & 0x7f800000u) + 0x00800000u) & 0x80000000u;
  }
  return ((undefined[0] | undefined[1] | undefined[2] | undefined[3]) & 0x8000000080000000u) == 0;
}

}  // namespace

void requireFiniteDissimilarities(std::span<const float> d, std::int32_t n, std::string_view consequence) {
  if (allValuesFinite(d.first(static_cast<std::size_t>(packedLength(n))))) return;
  const UndefinedPairs undefined = findUndefinedPairs(d, n);
  if (undefined.count == 0) return;
  std::string message = "the dissimilarity of objects " + std::to_string(undefined.first) + " and " +
                        std::to_string(undefined.second) + " is " + valueText(undefined.firstValue) + " (" +
                        std::to_string(undefined.count) + (undefined.count == 1 ? " pair" : " pairs") +
                        " without a finite value): " + std::string(consequence);
  // The values of a data file are finite when they are read: an infinite dissimilarity of them is
  // one whose squares or sums left single precision, which smaller units avoid.
  if (std::isinf(undefined.firstValue)) message += "\n" + std::string(kBeyondSinglePrecision);
  throw EngineError(message);
}

}  // namespace kv
