// YUBE run as a program: the report head, labels, one constraining variable, and the runs it
// refuses (bad parameters, a value or total it cannot take, collinear constraining variables).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "yube_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace yubetest;

const std::string kProgram = KV_YUBE_PROGRAM;
const std::string kTitle = "Beetles in 12 pitfall traps";
constexpr std::int32_t kObjects = 12;
constexpr std::int32_t kSpecies = 6;

// Rows: six species counts, then the given right-set values of the trap.
std::vector<float> table(std::int32_t right, float (*value)(std::int32_t i, std::int32_t k), std::int32_t species = kSpecies) {
  // Values are laid out trap by trap, so a row is `species` + `right` numbers wide, and the launch
  // used with them must state the same two counts.
  std::vector<float> v;
  for (std::int32_t i = 0; i < kObjects; ++i) {
    // Fixed arithmetic in place of random numbers: trap 1, species 2 gives (7 + 10 + 2) % 11 = 8.
    // The 1 added for species 0 keeps each trap's total above zero, since an object without any
    // count is refused.
    for (std::int32_t j = 0; j < species; ++j) v.push_back(static_cast<float>((i * 7 + j * 5 + i * j) % 11 + (j == 0 ? 1 : 0)));
    for (std::int32_t k = 0; k < right; ++k) v.push_back(value(i, k));
  }
  return v;
}

// An irregular but repeatable right-set value: trap 1, variable 0 gives (4 * 2 * 37) % 19 = 11,
// plus 0.5, so 11.5. The remainder varies with k, which keeps the columns from being copies of
// each other.
float soil(std::int32_t i, std::int32_t k) { return static_cast<float>(((i + 3) * (k + 2) * 37) % 19) + 0.5f * i; }

// Sets the counts that fit table() with its default species; the other members keep the defaults
// of Launch. A test that changes `left` must pass the same number to table().
Launch launch(std::int32_t right, std::int32_t axes = 2) {
  Launch l;
  l.objects = kObjects;
  l.left = kSpecies;
  l.right = right;
  l.axes = axes;
  return l;
}

Outcome runCase(const std::string& stem, const Launch& l, const std::vector<float>& values,
                const std::string& labelsVariables = "", const std::string& labelsObjects = "") {
  // The static list holds each ScratchDir until the test program ends, beyond the return of this
  // function. Growth of the vector moves the pointers and leaves the directories' objects in
  // place.
  static std::vector<std::unique_ptr<kvtest::ScratchDir>> dirs;
  dirs.push_back(std::make_unique<kvtest::ScratchDir>(stem));
  const fs::path d = dirs.back()->path();
  kvtest::writeDataFile(d / l.data, kTitle, l.objects, l.left + l.right, values);
  // A label file is written when its text is given, under the name held in the launch, so a caller
  // has to set the flag, the file name and the text together.
  if (!labelsVariables.empty()) kvtest::writeFile((d / l.variableLabelFile).string(), labelsVariables);
  if (!labelsObjects.empty()) kvtest::writeFile((d / l.objectLabelFile).string(), labelsObjects);
  return runYube(kProgram, d, l);
}

// Looks for the text within single console lines, so a message that is split over two lines would
// not be found.
bool consoleHas(const Outcome& o, const std::string& text) {
  return std::any_of(o.console.begin(), o.console.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

TEST(YubeProgram, ReportHeadAndLabelledLines) {
  Launch l = launch(2);
  l.variableLabels = 1;
  l.variableLabelFile = "vars.lab";
  l.objectLabels = 2;
  l.objectLabelFile = "traps.lab";
  // The first line of a label file is the number of labels: 6 species and 2 right-set variables
  // make 8, with the species first.
  std::string vars = "8\r\n";
  for (const char* s : {"Carabus", "Pterost", "Abax", "Nebria", "Harpalus", "Amara", "pH", "Moisture"}) vars += std::string(s) + "\r\n";
  std::string traps = "12\r\n";
  // These labels are longer than the report has room for. The check for " Trap 12   " further down
  // finds blanks where "in the wood" would follow, so it also tests that the label is cut.
  for (int i = 0; i < kObjects; ++i) traps += "Trap " + std::to_string(i + 1) + " in the wood\r\n";
  const Outcome o = runCase("yube-labels", l, table(2, soil), vars, traps);
  ASSERT_EQ(o.status, 0) << (o.console.empty() ? "" : o.console.back());
  ASSERT_TRUE(o.marker.has_value());
  // Guards the copy of the first 16 lines, which would run past the end of a shorter report.
  ASSERT_GT(o.report.size(), 16u);
  const std::vector<std::string> head(o.report.begin(), o.report.begin() + 16);
  // The title and file names stand in fields of 100 characters: the title has 27 characters and is
  // followed by 73 blanks, cca.dat has 7 and is followed by 93.
  const std::vector<std::string> expected = {
      "",
      "  CANONICAL CORRESPONDENCE ANALYSIS",
      "",
      "  " + kTitle + std::string(100 - kTitle.size(), ' '),
      "",
      "   NUMBER OF OBSERVATIONS - ROWS =             12",
      "   NO. OF CRITERION VARIABLES - LEFT =          6",
      "   NO. OF CONSTRAINING VARIABLES - RIGHT =      2",
      "   SCORES =                               WA, SYMMETRIC WEIGHTING       ",
      "   LABELS FOR VARIABLES =                 USED                          ",
      "   LABELS FOR OBJECTS =                   USED                          ",
      "",
      "  INPUT DATA READ FROM FILE cca.dat" + std::string(93, ' '),
      "  OBJECT SCORES SAVED IN FILE objscores" + std::string(91, ' '),
      "  VARIABLE SCORES SAVED IN FILE varscores" + std::string(91, ' '),
      "  LABELS FOR VARIABLES READ FROM FILE vars.lab" + std::string(92, ' '),
  };
  EXPECT_EQ(head, expected);
  // Labelled lines: the right set by its overall numbers, objects by their labels.
  const auto labelled = [&](const std::string& prefix) {
    // rfind with position 0 can match at the start of the line and nowhere else, which makes it a
    // test for a prefix.
    return std::any_of(o.report.begin(), o.report.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(labelled("    1 Carabus "));
  EXPECT_TRUE(labelled("    7 pH       "));
  EXPECT_TRUE(labelled("    8 Moisture "));
  EXPECT_TRUE(labelled(" Trap 12   "));
  // Two axes: the three scattergrams, the right set numbered from 7.
  EXPECT_EQ(std::count(o.console.begin(), o.console.end(), kPlotLine), 3);
  EXPECT_EQ(o.variableScores->header, " Variable scores from " + kTitle + std::string(100 - kTitle.size(), ' '));
  EXPECT_EQ(o.objectScores->header, " Object scores from " + kTitle + std::string(100 - kTitle.size(), ' '));
}

// One constraining variable and two axes asked for: one column, no scattergrams, the marker.
TEST(YubeProgram, OneConstrainingVariableWritesOneColumn) {
  // Two axes are asked for but one right-set variable yields one eigenvalue, so the number of axes
  // written must follow the analysis and not the request.
  const Outcome o = runCase("yube-one", launch(1, 2), table(1, soil));
  ASSERT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value());
  ASSERT_TRUE(o.variableScores && o.objectScores);
  // The counts are the variables of both sets together, the axes written, and the sizes of the
  // left and right sets: 7, 1, 6, 1.
  EXPECT_EQ(o.variableScores->counts, (std::vector<double>{kSpecies + 1, 1, kSpecies, 1}));
  EXPECT_EQ(o.objectScores->counts, (std::vector<double>{kObjects, 1}));
  for (const auto& r : o.variableScores->rows) EXPECT_EQ(r.size(), 1u);
  for (const auto& r : o.objectScores->rows) EXPECT_EQ(r.size(), 1u);
  EXPECT_EQ(std::count(o.console.begin(), o.console.end(), kPlotLine), 0);
  EXPECT_TRUE(consoleHas(o, "NO SCATTERGRAMS"));
  // The single biplot score has unit length.
  EXPECT_NEAR(std::fabs(o.variableScores->rows.back().at(0)), 1.0, 1e-6);
  // A single eigenvalue is the whole of the sum, so its percentage is 100.
  EXPECT_EQ(numbersIn(o.eigenvalues.value()), (std::vector<double>{1, 100}));
}

// Three species and four constraining variables: at most two axes carry anything; the others are
// rounding (negative or within rounding of 0), are not kept, and are not written.
TEST(YubeProgram, AxesWithinRoundingOfZeroAreNotKept) {
  Launch l = launch(4, 4);
  // With three species, each trap's shares add up to 1, so they vary in 3 - 1 = 2 independent
  // directions. Two of the four eigenvalues can then differ from zero, whatever the right set
  // holds.
  l.left = 3;
  const Outcome o = runCase("yube-rank", l, table(4, soil, 3));
  ASSERT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value());
  EXPECT_EQ(o.variableScores->counts, (std::vector<double>{7, 2, 3, 4}));
  EXPECT_EQ(o.objectScores->counts, (std::vector<double>{kObjects, 2}));
  for (const auto& r : o.objectScores->rows) EXPECT_EQ(r.size(), 2u);
  // EIGENV.KV$ lists all four; each one not kept has its window note.
  EXPECT_EQ(numbersIn(o.eigenvalues.value()).size(), 5u);
  // Either message counts, because rounding decides whether an eigenvalue that should be zero
  // comes out slightly below or slightly above it. Four eigenvalues less two kept axes leave two
  // notes.
  std::int32_t notes = 0;
  for (const std::string& line : o.console)
    if (line.find("IS NEGATIVE") != std::string::npos || line.find("IS ZERO UP TO ROUNDING") != std::string::npos) ++notes;
  EXPECT_EQ(notes, 2);
  // Dividing left-set scores by the root of a zero eigenvalue would give infinite values, so no
  // console line may show one.
  for (const std::string& line : o.console) EXPECT_EQ(line.find("Infinity"), std::string::npos) << line;
  EXPECT_EQ(std::count(o.console.begin(), o.console.end(), kPlotLine), 3);
}

// One run that must stop: the launch, a table of matching size, and a piece of the expected
// message. The name becomes part of the test name, so it has to be unique and made of letters,
// digits or underscores.
struct Refused {
  const char* name;
  Launch launch;
  std::vector<float> values;
  const char* message;
  bool eigenvalueFile;  // written before the stop
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
  // raw bytes of the struct.
  friend void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }
};

float dummies(std::int32_t i, std::int32_t k) {
  // The fourth column is an ordinary variable; the collinearity comes from the first three. Trap
  // 4, for example, has 4 % 3 = 1 and so holds 0, 1, 0 in them.
  if (k == 3) return soil(i, 0);
  return i % 3 == k ? 1.0f : 0.0f;  // three classes: the full set of dummies adds up to 1
}

// Object and variable count from 0 here, while the program's message counts from 1: withValue(3,
// 2, -1) changes element 3 * 8 + 2 = 26, which is reported as object 4, variable 3.
std::vector<float> withValue(std::int32_t object, std::int32_t variable, float value) {
  std::vector<float> v = table(2, soil);
  v[static_cast<std::size_t>(object) * (kSpecies + 2) + static_cast<std::size_t>(variable)] = value;
  return v;
}

std::vector<float> emptyObject() {
  std::vector<float> v = table(2, soil);
  // Clears elements 32 to 37, the six species of the fifth trap, and leaves its two right-set
  // values, so the row's total is what gets refused.
  for (std::int32_t j = 0; j < kSpecies; ++j) v[4 * (kSpecies + 2) + static_cast<std::size_t>(j)] = 0.0f;
  return v;
}

// Takes the launch by value and returns the changed copy, so a case can be written as one
// expression in the list below. The plain function pointer accepts lambdas without captures.
Launch with(Launch l, void (*adjust)(Launch&)) {
  adjust(l);
  return l;
}

class YubeRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(YubeRefuses, StopsWithAMessageAndNoMarker) {
  const Refused& r = GetParam();
  const Outcome o = runCase("yube-refused", r.launch, r.values);
  EXPECT_NE(o.status, 0);
  EXPECT_FALSE(o.marker.has_value());
  EXPECT_TRUE(consoleHas(o, r.message)) << "console ends: " << (o.console.size() > 3 ? o.console[o.console.size() - 3] : "");
  EXPECT_FALSE(o.objectScores.has_value());
  EXPECT_FALSE(o.variableScores.has_value());
  // The eigenvalue file must exist exactly when the case says so: a run refused for its parameters
  // or data leaves none, while one that finds no axis has already written its eigenvalues.
  EXPECT_EQ(o.eigenvalues.has_value(), r.eigenvalueFile);
}

// Table widths follow the launches: the dummies need four right-set columns, and OneSpecies lowers
// `left` and the table's species together. In ConstantVariable both columns are constant, 4 and 1.
INSTANTIATE_TEST_SUITE_P(
    Runs, YubeRefuses,
    ::testing::Values(
        Refused{"FullDummySet", launch(4), table(4, dummies), "COLLINEAR OR CONSTANT", false},
        Refused{"ConstantVariable", launch(2), table(2, [](std::int32_t, std::int32_t k) { return k == 0 ? 4.0f : 1.0f * k; }),
                "COLLINEAR OR CONSTANT", false},
        Refused{"ZeroTotalObject", launch(2), emptyObject(), "OBJECTS WITH A ZERO TOTAL", false},
        Refused{"NegativeValue", launch(2), withValue(3, 2, -1.0f), "OBJECT       4, VARIABLE       3 HOLDS -0.100000E+01", false},
        // One species: nothing to constrain, every eigenvalue is rounding; EIGENV.KV$ is written.
        Refused{"OneSpecies", with(launch(2), [](Launch& l) { l.left = 1; }), table(2, soil, 1), "NO CANONICAL AXIS", true},
        Refused{"NoAxes", launch(2, 0), table(2, soil), "number of axes 0 must be at least 1", false},
        Refused{"ScoreOption", with(launch(2), [](Launch& l) { l.option = 4; }), table(2, soil), "score option 4", false},
        Refused{"LabelFlag", with(launch(2), [](Launch& l) { l.objectLabels = 3; }), table(2, soil), "object labels flag 3",
                false},
        Refused{"NoObjects", with(launch(2), [](Launch& l) { l.objects = 0; }), {}, "number of objects 0", false}),
    [](const ::testing::TestParamInfo<Refused>& i) { return std::string(i.param.name); });

// A refused parameter leaves the parameter file as it was.
TEST(YubeProgram, RefusedParametersKeepTheParameterFile) {
  // Zero axes is a refused parameter, so the run has to stop before it writes a line of the
  // report. What is read back must equal the parameter text line by line.
  const Launch l = launch(2, 0);
  const Outcome o = runCase("yube-kept", l, table(2, soil));
  EXPECT_EQ(o.report, kvtest::lines(parameterFile(l)));
}

}  // namespace
