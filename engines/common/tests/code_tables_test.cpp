// Tests of the fixed name tables.
#include "code_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_error.h"

namespace kv {
namespace {

// resize also cuts, so an expected name longer than the field would be compared only up to the
// field width.
std::string padded(std::string s) {
  s.resize(kCodeNameWidth, ' ');
  return s;
}

// Both parameterized suites share this type. In kNames `name` is the expected table entry; in
// kUndefined it is the wording that the error message must contain. `label` becomes part of the
// test name, so it must be unique within its suite and made of letters and digits only.
struct NameCase {
  const char* label;
  std::string_view (*lookup)(std::int32_t);
  std::int32_t code;
  const char* name;
};

class NameTable : public ::testing::TestWithParam<NameCase> {};

// The padding is part of the comparison: a lookup that returned "PHI" without its trailing blanks
// would fail here.
TEST_P(NameTable, GivesThePaddedThirtyCharacterName) {
  const NameCase& c = GetParam();
  EXPECT_EQ(std::string(c.lookup(c.code)), padded(c.name));
}

// The coefficient entries include both ends of each run of defined codes (0 and 15, 18 and 25, 31
// and 46), where a table shifted by one place would show. Letter case counts: coefficient 44 is in
// mixed case, while ordinal code 0 has the same words in capitals. The bare-name test further down
// walks this list too, so an entry added here is checked there as well if its lookup has a bare
// form.
const NameCase kNames[] = {
    {"TieArbitrary", tieTreatmentName, 0, "ARBITRARY"},
    {"TieSuboptimal", tieTreatmentName, 2, "SUBOPTIMAL FUSION"},
    {"MatrixRead", coefficientName, 0, "DISTANCE MATRIX READ"},
    {"Phi", coefficientName, 1, "PHI"},
    {"Jaccard", coefficientName, 4, "JACCARD"},
    {"Faith", coefficientName, 15, "FAITH"},
    {"ChordBinary", coefficientName, 18, "CHORD D. (BINARY CASE)"},
    {"Horn", coefficientName, 25, "HORN"},
    {"CityBlock", coefficientName, 31, "CITY BLOCK METRIC"},
    {"MeanCharacter", coefficientName, 32, "MEAN CHARACTER DIFFERENCE"},
    {"PenroseShape", coefficientName, 39, "PENROSE SHAPE"},
    {"Balakrishnan", coefficientName, 40, "BALAKRISHNAN - SHANGVI"},
    {"Gower", coefficientName, 41, "GOWER"},
    {"Generalized", coefficientName, 43, "GENERALIZED DISTANCE"},
    {"QorvelLambda", coefficientName, 44, "Goodman-Kruskal lambda"},
    {"QorvelDiscordance", coefficientName, 46, "Coefficient of discordance"},
    {"NoStandardization", standardizationName, 0, "NOT USED"},
    {"BySd", standardizationName, 1, "BY STANDARD DEVIATION"},
    {"ArcSine", standardizationName, 6, "ARC SIN-SQ. ROOT"},
    {"OrdinalLambda", ordinalCoefficientName, 0, "GOODMAN-KRUSKAL LAMBDA"},
    {"OrdinalDiscordance", ordinalCoefficientName, 2, "DISCORDANCE BY TOLNEK"},
    {"MatrixNotSaved", matrixOptionName, 0, "NOT SAVED"},
    {"MatrixSavedTwo", matrixOptionName, 2, "SAVED"},
    {"LabelsNotUsed", labelsFlagName, 0, "NOT USED"},
    {"LabelsUsed", labelsFlagName, 1, "USED"},
    {"StartRandomSeeds", startingPartitionName, 3, "FROM RANDOM SEEDS"},
};
INSTANTIATE_TEST_SUITE_P(Entries, NameTable, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

// Codes outside a table, or naming blank entries, must stop the run rather than print a
// neighbouring table's text (a standardization code of 9 would otherwise read past the table).
class UndefinedCode : public ::testing::TestWithParam<NameCase> {};

// Both the kind of code and its number must be in the message, the minus sign included for
// negative codes. An exception of another type is not caught here and fails the test through
// GoogleTest.
TEST_P(UndefinedCode, StopsWithAMessageNamingTheCode) {
  const NameCase& c = GetParam();
  try {
    c.lookup(c.code);
    FAIL() << "no error for code " << c.code;
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(std::to_string(c.code)), std::string::npos) << e.what();
  }
}

// The coefficient codes are the edges of the two gaps (16 and 17, 26 and 30), the first code past
// the end (47), one further out and a negative one. The other tables are tried just outside a
// limit, such as 3 where 2 is the last code, except for standardization 9, which lies further past
// its last code, 6.
const NameCase kUndefined[] = {
    {"Coefficient16", coefficientName, 16, "coefficient code"},
    {"Coefficient17", coefficientName, 17, "coefficient code"},
    {"Coefficient26", coefficientName, 26, "coefficient code"},
    {"Coefficient30", coefficientName, 30, "coefficient code"},
    {"Coefficient47", coefficientName, 47, "coefficient code"},
    {"Coefficient50", coefficientName, 50, "coefficient code"},
    {"CoefficientNegative", coefficientName, -1, "coefficient code"},
    {"Standardization9", standardizationName, 9, "standardization code"},
    {"StandardizationNegative", standardizationName, -1, "standardization code"},
    {"Tie3", tieTreatmentName, 3, "tie treatment code"},
    {"Ordinal3", ordinalCoefficientName, 3, "ordinal coefficient"},
    {"Matrix3", matrixOptionName, 3, "matrix option"},
    {"LabelsNegative", labelsFlagName, -1, "labels flag"},
};
INSTANTIATE_TEST_SUITE_P(Codes, UndefinedCode, ::testing::ValuesIn(kUndefined),
                         [](const auto& info) { return std::string(info.param.label); });

// The defined codes in the message are the catalogue's, as runs of consecutive codes.
TEST(CoefficientCodes, UndefinedCodeMessageListsTheDefinedRanges) {
  // The padded and the bare lookup must refuse a code with the same text.
  for (auto lookup : {coefficientName, coefficientBareName}) {
    try {
      lookup(16);
      FAIL() << "no error for code 16";
    } catch (const EngineError& e) {
      // The full text is compared, so defining a new coefficient, say 47 or one inside a gap,
      // changes the listed runs and this string has to follow.
      EXPECT_EQ(std::string(e.what()), "coefficient code 16 is not defined (defined: 0 to 15, 18 to 25, 31 to 46)");
    }
  }
}

// The bare names are the padded fields without their padding, for messages.
TEST(CodeNames, BareNamesAreTheFieldsWithoutPadding) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.label);
    // The lookup pointer tells which table an entry came from. Entries of tables other than these
    // two pass through without a check.
    if (c.lookup == coefficientName) {
      EXPECT_EQ(std::string(coefficientBareName(c.code)), c.name);
    } else if (c.lookup == startingPartitionName) {
      EXPECT_EQ(std::string(startingPartitionBareName(c.code)), c.name);
    }
  }
}

// Codes 0 and 4 are the ends of the defined range, and 5 and -1 are their first neighbours outside
// it.
TEST(CodeNames, StartingPartitionBareNamesAndUndefinedStart) {
  EXPECT_EQ(startingPartitionBareName(0), "FROM AN INPUT PARTITION");
  EXPECT_EQ(startingPartitionBareName(4), "FARTHEST POINTS AS SEEDS");
  EXPECT_THROW(startingPartitionBareName(5), EngineError);
  EXPECT_THROW(startingPartitionBareName(-1), EngineError);
}

// The loop starts below zero and runs well past 46, so a missing bounds check on either side would
// show. The condition spells out the gaps by hand instead of asking the tables, which keeps the
// expectation independent of them: 47 codes less 2 and 5 leave 40 defined. A new coefficient code
// must be added here too.
TEST(CoefficientCodes, DefinedExactlyWhereTheTableHasAName) {
  for (std::int32_t code = -2; code <= 60; ++code) {
    const bool named = code >= 0 && code <= 46 && code != 16 && code != 17 &&
                       !(code >= 26 && code <= 30);
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all wrong codes.
    EXPECT_EQ(isDefinedCoefficientCode(code), named) << code;
  }
}

}  // namespace
}  // namespace kv
