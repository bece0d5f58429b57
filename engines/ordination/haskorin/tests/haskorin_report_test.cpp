// HASKORIN's name tables: every entry at its table's width, the "not applicable" entries included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "haskorin_report.h"

namespace {

// Checks lookup functions that turn a numeric code into fixed-width text. Each row of the table
// below pairs a function with a code and the expected text; the parameterized test calls the
// function and compares the whole result, padding included. The rows share no state, so their
// order does not matter.
struct Name {
  const char* name;
  std::string_view (*lookup)(std::int32_t);
  std::int32_t code;
  // Leading blanks belong in this text; the test adds the trailing ones.
  const char* text;
  // Must be at least the length of text, or the unsigned subtraction in the test wraps.
  std::size_t width;
  friend void PrintTo(const Name& n, std::ostream* os) { *os << n.name; }
};

const Name kNames[] = {
    {"CrossProducts", kv::analysisTypeName, 1, "PCA FROM CROSS PRODUCTS", 50},
    {"Correspondence", kv::analysisTypeName, 4, "CORRESPONDENCE ANALYSIS", 50},
    {"Correlations", kv::variableScoreOptionName, 0, "CORRELATIONS OF VAR. WITH COMPONENTS", 50},
    {"Eigenvectors", kv::variableScoreOptionName, 2, "EIGENVECTORS AS COORDINATES OF VAR.", 50},
    {"VariableScoresNotApplicable", kv::variableScoreOptionName, -1, "NOT APPLICABLE", 50},
    // Two of the scaling names begin with a blank.
    {"ObjectsAtCentroid", kv::scalingName, 0, "OBJECTS AT CENTROID OF VARIABLES", 50},
    {"Symmetric", kv::scalingName, 1, " SYMMETRIC WEIGHTING", 50},
    {"VariablesAtCentroid", kv::scalingName, 2, "VARIABLES AT CENTROID OF OBJECTS", 50},
    {"ScalingNotApplicable", kv::scalingName, -1, " NOT APPLICABLE", 50},
    {"Short", kv::printoutName, 0, "SHORT", 30},
    {"DetailedTwo", kv::printoutName, 2, "DETAILED", 30},
    {"ToUnity", kv::objectScoreOptionName, 1, "NORMALIZED TO UNITY", 50},
    {"ObjectScoresNotApplicable", kv::objectScoreOptionName, -1, "NOT APPLICABLE", 50},
};

class HaskorinNames : public ::testing::TestWithParam<Name> {};

TEST_P(HaskorinNames, EntryIsBlankPaddedToItsTable) {
  const Name& n = GetParam();
  const std::string text = n.text;
  // SHORT has 5 characters at width 30, so 25 blanks follow; one more or fewer fails.
  EXPECT_EQ(n.lookup(n.code), text + std::string(n.width - text.size(), ' '));
}

// GoogleTest needs these names unique, in letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tables, HaskorinNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<Name>& info) { return std::string(info.param.name); });

}  // namespace
