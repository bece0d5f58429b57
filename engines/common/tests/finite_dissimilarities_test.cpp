// The stop for pair values that are not finite numbers: every kind of them is found wherever it
// lies, the diagonal is never looked at, and the message names the first pair in memory order.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine_error.h"
#include "finite_dissimilarities.h"
#include "packed_triangle.h"

namespace kv {
namespace {

struct FiniteCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::int32_t>> at;  // pairs (i < j) given the value
  float value;
  const char* message;  // "" when the run goes on
};

const float kInf = std::numeric_limits<float>::infinity();

// Regression: an infinite dissimilarity of finite data was blamed on the value alone; the stop now
// says that the data left single precision and that smaller units help. A NaN says nothing more.
const FiniteCase kFiniteCases[] = {
    {"LargestFiniteValues", {{1, 2}, {4, 5}}, std::numeric_limits<float>::max(), ""},
    {"PlusInfinityLast", {{4, 5}}, kInf,
     "the dissimilarity of objects 4 and 5 is Infinity (1 pair without a finite value): the objects cannot be "
     "compared\nfrom finite data, an infinite value is a square, product or sum beyond single precision (about "
     "3.4E+38): rescaling the data to smaller units helps"},
    {"MinusInfinity", {{2, 3}}, -kInf,
     "the dissimilarity of objects 2 and 3 is -Infinity (1 pair without a finite value): the objects cannot be "
     "compared\nfrom finite data, an infinite value is a square, product or sum beyond single precision (about "
     "3.4E+38): rescaling the data to smaller units helps"},
    {"NaNTwiceFirstInMemoryOrder", {{3, 4}, {1, 5}}, std::numeric_limits<float>::quiet_NaN(),
     "the dissimilarity of objects 3 and 4 is NaN (2 pairs without a finite value): the objects cannot be "
     "compared"},
};

class FiniteDissimilaritiesTest : public ::testing::TestWithParam<FiniteCase> {};

TEST_P(FiniteDissimilaritiesTest, StopsOnlyForPairValuesThatAreNoNumbers) {
  const FiniteCase& c = GetParam();
  constexpr std::int32_t n = 5;
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 1.5f);
  // The diagonal holds what a semimatrix file may hold there: never a reason to stop.
  for (std::int32_t i = 1; i <= n; ++i) {
    const float diagonal = i % 2 == 0 ? kInf : std::numeric_limits<float>::quiet_NaN();
    d[static_cast<std::size_t>(SemimatrixPosition(i, i) - 1)] = diagonal;
  }
  for (const auto& [i, j] : c.at) d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = c.value;
  if (std::string(c.message).empty()) {
    EXPECT_NO_THROW(requireFiniteDissimilarities(d, n, "the objects cannot be compared"));
    return;
  }
  try {
    requireFiniteDissimilarities(d, n, "the objects cannot be compared");
    FAIL() << "no stop";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, FiniteDissimilaritiesTest, ::testing::ValuesIn(kFiniteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
