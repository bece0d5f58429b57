// The twenty methods of the "Utilities" dialog: against numpy on one small matrix, compared after
// the 14.4 format of the files written, and the edge cases worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "kvtest/reference.h"
#include "parameter_fields.h"
#include "standardize_data.h"

namespace kv::frontend {
namespace {

using kvtest::Interpreter;

DataMatrix matrix(std::int32_t rows, std::int32_t columns, std::vector<double> values) {
  return DataMatrix(rows, columns, std::move(values));
}

// Zeros, negatives above -1 (the logarithm of x + 1 stays real), a constant row (row 2) and a
// constant column (column 3), a negative row total (row 4).
const DataMatrix kData = matrix(5, 4, {0.3, 0.0, 0.5, 0.9,    //
                                       0.5, 0.5, 0.5, 0.5,    //
                                       -0.4, 0.8, 0.5, 0.0,   //
                                       0.0, 0.0, 0.5, -0.6,   //
                                       1.0, -0.2, 0.5, 0.7});

// The constant of each method that takes one; the power's 1/c = 2 keeps negative values real.
double constantOf(int method) { return method == 5 ? 10.0 : method == 6 ? 2.0 : method == 7 ? 0.5 : 2.0; }

// Each method computed with numpy's own reductions, printed as "method row column value" with the
// files' rounding: the exact binary value, ties away from zero, no minus on a zero.
const char* const kScript = R"(
import numpy as np
from decimal import Decimal, ROUND_HALF_UP
A = np.array([[0.3, 0.0, 0.5, 0.9], [0.5, 0.5, 0.5, 0.5], [-0.4, 0.8, 0.5, 0.0],
              [0.0, 0.0, 0.5, -0.6], [1.0, -0.2, 0.5, 0.7]])
def safe(cond, num, den):
    with np.errstate(divide='ignore', invalid='ignore'):
        return np.where(cond, num / np.where(cond, den, 1.0), 0.0)
rm = A.mean(axis=1, keepdims=True); cm = A.mean(axis=0, keepdims=True)
rs = A.std(axis=1, ddof=1, keepdims=True); cs = A.std(axis=0, ddof=1, keepdims=True)
rmin = A.min(axis=1, keepdims=True); rmax = A.max(axis=1, keepdims=True)
cmin = A.min(axis=0, keepdims=True); cmax = A.max(axis=0, keepdims=True)
rt = A.sum(axis=1, keepdims=True); ct = A.sum(axis=0, keepdims=True)
rq = (A * A).sum(axis=1, keepdims=True); cq = (A * A).sum(axis=0, keepdims=True)
r = {}
r[1] = safe(rs > 0, A - rm, rs)
r[2] = safe(cs > 0, A - cm, cs)
r[3] = safe(rmax > rmin, A - rmin, rmax - rmin)
r[4] = safe(cmax > cmin, A - cmin, cmax - cmin)
r[5] = np.log1p(A) / np.log(10.0)
r[6] = (1 - np.exp(-2.0 * A)) / (1 - np.exp(-2.0))
r[7] = np.power(A, 1 / 0.5)
r[8] = np.where(A > 0, np.arcsin(np.sqrt(np.clip(A, 0, None))), 0.0)
r[9] = safe(rt > 0, A, rt)
r[10] = safe(rt > 0, 100 * A, rt)
r[11] = safe(ct > 0, A, ct)
r[12] = safe(ct > 0, 100 * A, ct)
r[13] = safe(rmax > 0, A, rmax)
r[14] = safe(cmax > 0, A, cmax)
r[15] = A - rm
r[16] = A - cm
r[17] = A - rm - cm + A.mean()
r[18] = (A > 0).astype(float)
r[19] = safe(rq > 0, A, np.sqrt(rq))
r[20] = safe(cq > 0, A, np.sqrt(cq))
for m in range(1, 21):
    for i in range(A.shape[0]):
        for j in range(A.shape[1]):
            t = str(Decimal(float(r[m][i, j])).quantize(Decimal('0.0001'), rounding=ROUND_HALF_UP))
            if t == '-0.0000':
                t = '0.0000'
            print(m, i + 1, j + 1, t)
)";

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-utility-methods");
  return b;
}

// "method row column" -> the reference's text.
std::map<std::string, std::string> referenceTexts() {
  std::map<std::string, std::string> texts;
  std::istringstream in(batch().output(Interpreter::Python));
  std::string m, i, j, t;
  while (in >> m >> i >> j >> t) texts[m + " " + i + " " + j] = t;
  return texts;
}

std::string trimmed(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

class AgainstNumpy : public testing::TestWithParam<int> {};

TEST_P(AgainstNumpy, EveryValueAfterTheFileFormat) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kScript), "");
  const int method = GetParam();
  const auto texts = referenceTexts();
  const DataMatrix out = StandardizeDataMatrix(kData, method, constantOf(method));
  ASSERT_FALSE(firstNonFinite(out));
  for (std::int32_t i = 1; i <= 5; ++i) {
    for (std::int32_t j = 1; j <= 4; ++j) {
      const std::string key = std::to_string(method) + " " + std::to_string(i) + " " + std::to_string(j);
      ASSERT_TRUE(texts.count(key)) << key;
      const std::string field = fieldF(out.at(i, j), 14, 4);
      EXPECT_EQ(field.size(), 14u) << key;
      EXPECT_EQ(trimmed(field), texts.at(key)) << "method " << kUtilityMethodNames[method - 1] << ", row " << i
                                                << ", column " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, AgainstNumpy, testing::Range(1, 21),
                         [](const auto& info) { return "Method" + std::to_string(info.param); });

// Column j of the result, top to bottom.
std::vector<double> column(const DataMatrix& m, std::int32_t j) {
  std::vector<double> c;
  for (std::int32_t i = 1; i <= m.rows(); ++i) c.push_back(m.at(i, j));
  return c;
}
std::vector<double> row(const DataMatrix& m, std::int32_t i) {
  std::vector<double> r;
  for (std::int32_t j = 1; j <= m.columns(); ++j) r.push_back(m.at(i, j));
  return r;
}

TEST(StandardizeDataMatrix, StandardDeviationOfColumnOneTwoThree) {
  const DataMatrix out = StandardizeDataMatrix(matrix(3, 2, {1, 5, 2, 5, 3, 5}), 2, 2.0);
  EXPECT_EQ(column(out, 1), (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(column(out, 2), (std::vector<double>{0, 0, 0}));  // a constant column has no spread
}

TEST(StandardizeDataMatrix, StandardDeviationOfRowsOnOneColumnIsZero) {
  const DataMatrix out = StandardizeDataMatrix(matrix(3, 1, {4, -2, 7}), 1, 2.0);
  EXPECT_EQ(column(out, 1), (std::vector<double>{0, 0, 0}));
}

// Three times 0.1 has the mean 0.10000000000000002: the deviations are not exactly 0, yet a row of
// equal values has no spread and gives zeros, not +-0.577.
TEST(StandardizeDataMatrix, RowOfEqualInexactValuesStandardizesToZero) {
  for (const int method : {1, 3}) {
    const DataMatrix out = StandardizeDataMatrix(matrix(1, 3, {0.1, 0.1, 0.1}), method, 2.0);
    EXPECT_EQ(row(out, 1), (std::vector<double>{0, 0, 0})) << method;
  }
  const DataMatrix columns = StandardizeDataMatrix(matrix(3, 1, {0.1, 0.1, 0.1}), 2, 2.0);
  EXPECT_EQ(column(columns, 1), (std::vector<double>{0, 0, 0}));
}

TEST(StandardizeDataMatrix, ZeroOrNegativeColumnTotalGivesZeros) {
  const DataMatrix x = matrix(3, 2, {1, -1, 2, 0, -3, -1});  // column totals 0 and -2
  for (const int method : {11, 12}) {
    const DataMatrix out = StandardizeDataMatrix(x, method, 2.0);
    EXPECT_EQ(column(out, 1), (std::vector<double>{0, 0, 0})) << method;
    EXPECT_EQ(column(out, 2), (std::vector<double>{0, 0, 0})) << method;
  }
}

TEST(StandardizeDataMatrix, PowerWithTwoTakesSquareRoots) {
  const DataMatrix out = StandardizeDataMatrix(matrix(1, 4, {0, 4, 2.25, 10}), 7, 2.0);
  EXPECT_EQ(row(out, 1), (std::vector<double>{0, 2, 1.5, std::sqrt(10.0)}));
}

// The range of a column starts from its first value: values far below -1 000 000 still span 0..1.
TEST(StandardizeDataMatrix, RangeOfColumnsBelowMinusOneMillion) {
  const DataMatrix out = StandardizeDataMatrix(matrix(3, 1, {-3e6, -2e6, -4e6}), 4, 2.0);
  EXPECT_EQ(column(out, 1), (std::vector<double>{0.5, 1, 0}));
  // Above 100 000 000 likewise.
  const DataMatrix high = StandardizeDataMatrix(matrix(2, 1, {2e8, 4e8}), 4, 2.0);
  EXPECT_EQ(column(high, 1), (std::vector<double>{0, 1}));
}

TEST(StandardizeDataMatrix, DivisionByColumnMaximumOfNegativeColumnIsZero) {
  const DataMatrix out = StandardizeDataMatrix(matrix(2, 1, {-3e6, -2e6}), 14, 2.0);
  EXPECT_EQ(column(out, 1), (std::vector<double>{0, 0}));
}

struct Refusal {
  const char* name;
  int method;
  double constant;
  DataMatrix data;
  MatrixCell cell;
};

class OutsideTheDomain : public testing::TestWithParam<Refusal> {};

// Each gives NaN or an infinity at one entry; the command names it and writes nothing.
TEST_P(OutsideTheDomain, FirstNonFiniteEntryIsNamed) {
  const Refusal& r = GetParam();
  const std::optional<MatrixCell> cell = firstNonFinite(StandardizeDataMatrix(r.data, r.method, r.constant));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->row, r.cell.row);
  EXPECT_EQ(cell->column, r.cell.column);
}

const Refusal kRefusals[] = {
    {"LogarithmOfZero", 5, 10.0, matrix(2, 2, {1, 2, 3, -1}), {2, 2}},
    {"LogarithmOfNegative", 5, 2.0, matrix(2, 2, {1, -2, 3, -1}), {1, 2}},
    {"ArcsineAboveOne", 8, 2.0, matrix(1, 3, {0.5, 1.0, 1.5}), {1, 3}},
    {"RootOfNegative", 7, 2.0, matrix(2, 1, {4, -4}), {2, 1}},
    {"ClymoWithZero", 6, 0.0, matrix(1, 2, {1, 2}), {1, 1}},
    {"PowerOverflows", 7, 0.001, matrix(1, 2, {1, 10}), {1, 2}},
};
INSTANTIATE_TEST_SUITE_P(Cases, OutsideTheDomain, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandardizeDataMatrix, RefusalMessageNamesRowAndColumn) {
  EXPECT_EQ(nonFiniteMessage({3, 2}), "The transformation has no real result in row 3, column 2. Nothing was written.");
}

TEST(UtilityConstant, PromptsAndTheChecksOfTheStandardizationMenu) {
  EXPECT_STREQ(utilityConstantPrompt(5), "Enter base of logarithm");
  EXPECT_STREQ(utilityConstantPrompt(6), "Enter exponent");
  EXPECT_STREQ(utilityConstantPrompt(7), "Enter c in exponent 1/c");
  EXPECT_EQ(utilityConstantPrompt(4), nullptr);
  EXPECT_EQ(utilityConstantPrompt(8), nullptr);
  EXPECT_EQ(utilityConstantCode(5), 3);
  EXPECT_EQ(utilityConstantCode(7), 5);
}

}  // namespace
}  // namespace kv::frontend
