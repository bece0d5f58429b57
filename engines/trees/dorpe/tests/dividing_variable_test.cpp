// The choice of the dividing variable: the worked cases of the criteria and the tie test, and bit
// sets against the byte form on random clusters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dividing_variable.h"
#include "presence_sets.h"

namespace kv {
namespace {

// A small data set written as the report reads it: one string per variable, one character per
// object ('1' present).
struct Data {
  std::vector<std::uint8_t> bytes;       // object-major, as ByteCluster takes them
  std::vector<std::int32_t> membership;  // every object a member
  PresenceBits bits;
  ObjectMask all;
  std::int32_t variables = 0;
};

Data makeData(const std::vector<std::string>& rows) {
  Data d;
  d.variables = static_cast<std::int32_t>(rows.size());
  const auto n = static_cast<std::int32_t>(rows.front().size());
  d.bytes.assign(static_cast<std::size_t>(n) * d.variables, 0);
  d.bits = PresenceBits(d.variables, n);
  d.all = emptyMask(n);
  for (std::int32_t j = 0; j < n; ++j) {
    d.membership.push_back(j + 1);
    addObject(d.all, j);
    for (std::int32_t i = 0; i < d.variables; ++i) {
      if (rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] == '1') {
        d.bytes[static_cast<std::size_t>(j) * d.variables + i] = 1;
        d.bits.set(i, j);
      }
    }
  }
  return d;
}

struct ChoiceCase {
  const char* name;
  DivisionAlgorithm algorithm;
  std::vector<std::string> rows;
  double best;          // expected best score (bits); 0 when the cluster cannot be divided
  std::int32_t variable;
  std::vector<TiedVariable> ties;
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

constexpr auto kMutual = DivisionAlgorithm::MutualInformation;
constexpr auto kFall = DivisionAlgorithm::InformationFall;
// 4 ln 2 over the single-precision ln 2: a table splitting 4 objects 2 + 2 twice alike.
const double kFourBits = 4.0 * std::log(2.0) / kLnTwoDivisor;

const ChoiceCase kChoiceCases[] = {
    {"IdenticalObjectsMutual", kMutual, {"1111", "0000", "1111"}, 0.0, 3, {}},
    {"IdenticalObjectsFall", kFall, {"1111", "0000", "1111"}, 0.0, 0, {}},
    // One varying variable has no partner under algorithm 1; algorithm 2 divides by it (its own
    // information, 4 objects split 1 + 3).
    {"OneVaryingMutual", kMutual, {"1110", "1111"}, 0.0, 2, {}},
    {"OneVaryingFall", kFall, {"1110", "1111"},
     (4 * std::log(4.0) - 3 * std::log(3.0)) / kLnTwoDivisor, 1, {}},
    // Two variables dividing 4 objects 2 + 2 alike: the later one is chosen, the other is "AS".
    {"TwoAlikeMutual", kMutual, {"1100", "1100"}, kFourBits, 2, {{1, Relation::As}}},
    {"TwoAlikeFall", kFall, {"1100", "1100"}, 2 * kFourBits, 2, {{1, Relation::As}}},
    {"InverseMutual", kMutual, {"1100", "0011"}, kFourBits, 2, {{1, Relation::Inverse}}},
    // Four variables of equal scores, two pairs dividing otherwise: ambiguous.
    {"DifferentMutual", kMutual, {"1100", "1100", "1010", "1010"}, kFourBits, 4,
     {{1, Relation::Different}, {2, Relation::Different}, {3, Relation::As}}},
    {"DifferentFall", kFall, {"110000", "000011", "001100"}, -1.0, 3,
     {{1, Relation::Different}, {2, Relation::Different}}},
};

class ChoiceOfVariable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceOfVariable, BestScoreVariableAndTies) {
  const ChoiceCase& c = GetParam();
  const Data d = makeData(c.rows);
  const BitCluster cluster(d.bits, d.all);
  const VariableChoice choice = chooseVariable(c.algorithm, cluster);
  if (c.best >= 0.0) {
    EXPECT_NEAR(choice.best, c.best, 1e-12);
  }
  EXPECT_EQ(choice.bestVariable, c.variable);
  if (choice.best == 0.0) return;
  const std::vector<TiedVariable> ties = examineTies(cluster, choice);
  ASSERT_EQ(ties.size(), c.ties.size());
  for (std::size_t t = 0; t < ties.size(); ++t) {
    EXPECT_EQ(ties[t].variable, c.ties[t].variable);
    EXPECT_EQ(ties[t].relation, c.ties[t].relation) << "tie " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceOfVariable, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The 2 + 2 case prints as 4.00000 though it lies just below 4.
TEST(ChoiceOfVariable, TwoAlikeScoreLiesJustBelowFour) {
  const Data d = makeData({"1100", "1100"});
  const VariableChoice choice = ChooseDividingVariable(BitCluster(d.bits, d.all));
  EXPECT_LT(choice.best, 4.0);
  EXPECT_GT(choice.best, 3.9999999);
}

// The tie test on the single-precision 1.0E-7: a difference just below ties, one of exactly that
// value does not.
TEST(ChoiceOfVariable, TieToleranceIsTheSinglePrecisionConstant) {
  const Data d = makeData({"1100", "1010", "1001"});
  const BitCluster cluster(d.bits, d.all);
  VariableChoice choice;
  choice.best = 2 * kTieTolerance;  // differences from it are exact
  choice.bestVariable = 3;
  choice.scores = {choice.best - std::nextafter(kTieTolerance, 0.0), choice.best - kTieTolerance, choice.best};
  EXPECT_EQ(kTieTolerance, 1.0000000116860974e-7);
  ASSERT_LT(std::fabs(choice.scores[0] - choice.best), kTieTolerance);
  ASSERT_EQ(std::fabs(choice.scores[1] - choice.best), kTieTolerance);
  const std::vector<TiedVariable> ties = examineTies(cluster, choice);
  ASSERT_EQ(ties.size(), 1u);
  EXPECT_EQ(ties[0].variable, 1);
  EXPECT_EQ(ties[0].relation, Relation::Different);
}

TEST(Info2x2, IsTheTotalTimesTheMutualInformation) {
  // Cells of 0 and 1 contribute nothing; independence gives 0.
  EXPECT_DOUBLE_EQ(Info2x2(2, 0, 0, 2, 4), 4 * std::log(2.0));
  EXPECT_NEAR(Info2x2(1, 1, 1, 1, 4), 0.0, 1e-15);
  EXPECT_NEAR(Info2x2(3, 1, 0, 0, 4), 0.0, 1e-15);
}

// Random presence data whose object counts are not multiples of 64, random clusters: the bit sets
// give the byte form's counts and so the very same scores.
TEST(BitSets, AgreeWithTheByteForm) {
  std::mt19937 gen(3107);
  for (const std::int32_t n : {1, 5, 63, 65, 130, 201}) {
    for (const double density : {0.1, 0.5, 0.9}) {
      const std::int32_t p = 1 + static_cast<std::int32_t>(gen() % 17);
      std::bernoulli_distribution present(density);
      std::bernoulli_distribution member(0.6);
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * p, 0);
      PresenceBits bits(p, n);
      std::vector<std::int32_t> membership(static_cast<std::size_t>(n), 0);
      ObjectMask mask = emptyMask(n);
      for (std::int32_t j = 0; j < n; ++j) {
        if (member(gen)) {
          membership[static_cast<std::size_t>(j)] = j + 1;
          addObject(mask, j);
        }
        for (std::int32_t i = 0; i < p; ++i) {
          if (present(gen)) {
            bytes[static_cast<std::size_t>(j) * p + i] = 1;
            bits.set(i, j);
          }
        }
      }
      if (membership[0] == 0) {  // a cluster is never empty
        membership[0] = 1;
        addObject(mask, 0);
      }
      const ByteCluster byteForm(bytes, p, membership);
      const BitCluster bitForm(bits, mask);
      SCOPED_TRACE("n = " + std::to_string(n) + ", p = " + std::to_string(p));
      ASSERT_EQ(bitForm.size(), byteForm.size());
      for (std::int32_t i = 0; i < p; ++i) {
        ASSERT_EQ(bitForm.count(i), byteForm.count(i)) << "variable " << i;
        for (std::int32_t k = 0; k < p; ++k) ASSERT_EQ(bitForm.both(i, k), byteForm.both(i, k)) << i << ", " << k;
      }
      for (const DivisionAlgorithm a : {kMutual, kFall}) {
        const VariableChoice x = chooseVariable(a, byteForm);
        const VariableChoice y = chooseVariable(a, bitForm);
        EXPECT_EQ(x.scores, y.scores);
        EXPECT_EQ(x.bestVariable, y.bestVariable);
        EXPECT_EQ(x.clusterInformation, y.clusterInformation);
      }
    }
  }
}

}  // namespace
}  // namespace kv
