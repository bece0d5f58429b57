// The fixed-layout fields of the front-ends' parameter and data files. Expected texts are worked
// out by hand from the field definitions.
#include <gtest/gtest.h>

#include "parameter_fields.h"

namespace kv::frontend {
namespace {

struct ECase {
  const char* name;
  double value;
  int width;
  const char* text;
};

class ExponentField : public testing::TestWithParam<ECase> {};

TEST_P(ExponentField, Text) { EXPECT_EQ(fieldE(GetParam().value, GetParam().width), GetParam().text); }

const ECase kExponent[] = {
    // The form of the written-out examples: one digit after the point fills E(10) exactly.
    {"Two", 2.0, 10, " 2.0E+0000"},
    {"Zero", 0.0, 10, " 0.0E+0000"},
    {"NegativeZero", -0.0, 10, " 0.0E+0000"},
    {"NegativeQuarter", -0.25, 10, "-2.5E-0001"},
    {"Half", 0.5, 10, " 5.0E-0001"},
    {"Ten", 10.0, 10, " 1.0E+0001"},
    {"Tenth", 0.1, 10, " 1.0E-0001"},  // "1.0E-0001" reads back as the float of 0.1
    // More digits when one would hand the engine another float; the field widens.
    {"LogBaseE", 2.718, 10, " 2.718E+0000"},
    {"NegativeWidened", -2.718, 10, " -2.718E+0000"},
    {"Eighth", 0.125, 10, " 1.25E-0001"},
    {"NinePointNineSix", 9.96, 10, " 9.96E+0000"},  // "1.0E+0001" would be 10
    {"Large", 123456.0, 10, " 1.23456E+0005"},
    {"Small", 1.5e-7, 10, " 1.5E-0007"},
    // E(20) keeps eleven digits after the point.
    {"RandomHalf", 0.5, 20, " 5.00000000000E-0001"},
    {"RandomNearOne", 1.0 - 0x1p-24, 20, " 9.99999940395E-0001"},
    // 2^-18 = 3.814697265625E-6: an exact tie at the twelfth digit, rounded away from zero.
    {"ExactTie", 0x1p-18, 20, " 3.81469726563E-0006"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ExponentField, testing::ValuesIn(kExponent),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntegerField, RightAlignedOrAfterOneBlank) {
  EXPECT_EQ(fieldI(35, 4), "  35");
  EXPECT_EQ(fieldI(0, 3), "  0");
  EXPECT_EQ(fieldI(-1, 3), " -1");
  EXPECT_EQ(fieldI(999, 3), "999");
  EXPECT_EQ(fieldI(12345, 3), " 12345");  // too wide: in full, after one blank
  EXPECT_EQ(fieldI(-100, 3), " -100");
  EXPECT_EQ(fieldI(2147483647, 10), "2147483647");
}

TEST(FixedField, FourteenWideFourDecimals) {
  EXPECT_EQ(fieldF(1.5, 14, 4), "        1.5000");
  EXPECT_EQ(fieldF(-1.5, 14, 4), "       -1.5000");
  EXPECT_EQ(fieldF(-0.00004, 14, 4), "        0.0000");  // no minus on a zero
  EXPECT_EQ(fieldF(0.125, 6, 2), "  0.13");             // exact ties away from zero
  EXPECT_EQ(fieldF(-0.125, 6, 2), " -0.13");
  EXPECT_EQ(fieldF(0.03125, 14, 4), "        0.0313");  // 1/32: an exact tie at the fifth decimal
  EXPECT_EQ(fieldF(2.675, 6, 2), "  2.67");  // 2.67499999... in binary: no tie
  EXPECT_EQ(fieldF(99.99996, 14, 4), "      100.0000");
  EXPECT_EQ(fieldF(1e15, 14, 4), " 1000000000000000.0000");
  EXPECT_EQ(fieldF(7, 3, 0), "  7");
}

TEST(ParameterRecord, NumbersNeverTouch) {
  // A negative constant fills its E(10) field: after an I(3) flag it gets one blank.
  EXPECT_EQ(ParameterRecord().i(1, 3).e(-0.25, 10).line(), "  1 -2.5E-0001\r\n");
  EXPECT_EQ(ParameterRecord().i(1, 3).e(0.25, 10).line(), "  1 2.5E-0001\r\n");
  EXPECT_EQ(ParameterRecord().i(5, 5).blank().e(2.0, 10).line(), "    5  2.0E+0000\r\n");
  EXPECT_EQ(ParameterRecord().i(123, 3).i(456, 3).line(), "123 456\r\n");
  EXPECT_EQ(ParameterRecord().i(12, 3).i(4, 3).line(), " 12  4\r\n");
}

}  // namespace
}  // namespace kv::frontend
