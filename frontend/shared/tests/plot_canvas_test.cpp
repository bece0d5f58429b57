// Score files read into the plot model: plain, two-set and canonical-variates files, refused
// files and their messages, labels, the title rule, biplots and their scale factor, new axes.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "plot_canvas.h"
#include "program_files.h"
#include "tree_overlay.h"
#include "input_files.h"
#include "value_prompts.h"

namespace kv::frontend {
namespace {

namespace fs = std::filesystem;

// Answers the canvas's dialogs without a screen: messages are kept in the order shown, and each
// question comes back as cancelled or empty. A test can therefore compare the whole list, which
// also catches a message too many.
class Recorder final : public UserDialogs {
 public:
  std::vector<std::string> messages;
  void showMessage(const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> openFileName(const FileQuestion&) override { return std::nullopt; }
  std::optional<std::string> saveFileName(const FileQuestion&) override { return std::nullopt; }
  Answer askQuestion(const std::string&, bool) override { return Answer::Cancel; }
  std::optional<std::string> promptValue(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
  std::optional<FontSetting> chooseFont(const FontSetting&) override { return std::nullopt; }
};

// Drives a PlotCanvas through the state it shares with the main form: a test sets fields of
// state_, calls a Show method, then reads the model, the menus, the messages and the values
// collected by the three callbacks.
class PlotCanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    // write() joins directory and file name directly, so the separator has to be there already.
    state_.programDirectory = withTrailingSeparator(scratch_.path().string());
    canvas_.titleShown = [this](const std::string& t) { titlesShown_.push_back(t); };
    canvas_.axisCountShown = [this](std::int32_t p) { axisCounts_.push_back(p); };
    canvas_.labellingChanged = [this] { ++labellingChanges_; };
  }
  void write(const std::string& name, const std::string& text) {
    kvtest::writeFile(state_.programDirectory + name, text);
  }
  // A scattergram of objects from "scores.ord" with the given label path.
  void showObjects(const std::string& scores, const std::string& labelPath = "nothing") {
    // Repeated calls reuse one file name, so each call must replace the scores of the last. Flags
    // such as canonicalVariates and twoSetFile are not touched here; a test sets them before the
    // call.
    write("scores.ord", scores);
    state_.plot.objectPlot = true;
    state_.plot.plottedScoreFile = "scores.ord";
    state_.plot.plottedLabelFile = labelPath;
    canvas_.ShowScattergram();
  }

  kvtest::ScratchDir scratch_{"kv-plot-canvas"};
  MainFormState state_;
  Recorder dialogs_;
  // Declared after state_ and dialogs_ because it is built from both: members are constructed in
  // this order and destroyed in reverse.
  PlotCanvas canvas_{state_, dialogs_};
  std::vector<std::string> titlesShown_;
  std::vector<std::int32_t> axisCounts_;
  int labellingChanges_ = 0;
};

// A title, the counts n and p, then one row per object. By column, axis 1 spans -1.5..1, axis 2
// spans -1..0.75 and axis 3 spans -3..2; the range checks below rest on these numbers.
const char* const kPlain =
    "Meadow sites, PCoA\r\n"
    "         3         3\r\n"
    "   -1.5000    0.2500    2.0000\r\n"
    "    0.5000   -1.0000    0.0000\r\n"
    "    1.0000    0.7500   -3.0000\r\n";

// The count comes first, then one label a line, padded with blanks, a tab and a control character
// that reading has to strip.
const char* const kLabels = "3\r\n  Hill 1  \r\n\tSlope 2\r\nRiverbank \x01\r\n";

struct ReadCase {
  const char* name;
  bool canonicalVariates;
  bool twoSetFile;
  std::string scores;
  std::int32_t n, p;
  // In the order minX, maxX, minY, maxY; x is axis 1 and y is axis 2 here.
  PlotRange ranges;
  std::vector<double> lastRow;  // axes 1..p of row n
  std::int32_t left, right;                // with the two-set flag
  std::vector<std::int32_t> groupSizes;    // with the canonical-variates flag
  // Element 0 is a filler, so the radius of group g is at index g.
  std::vector<double> radii;               // from index 1
};

// Values are read as one stream, whatever the line breaks: "1.5", "-2 3e0 4.25" with n = 2 and p =
// 2 gives rows (1.5, -2) and (3, 4.25), while text after the counts is skipped. After n and p, a
// two-set file has its left and right counts (4 2 1 3: 1 and 3), and a canonical-variates file the
// number of groups and their sizes (5 2 2 3 2: two groups, of 3 and 2).
const ReadCase kReadCases[] = {
    {"Plain", false, false, kPlain, 3, 3, {-1.5, 1.0, -1.0, 0.75}, {1.0, 0.75, -3.0}, 0, 0, {}, {}},
    {"PlainValuesAcrossLines", false, false,
     "t\n 2 2 ignored rest\n1.5\n-2 3e0 4.25\n", 2, 2, {1.5, 3.0, -2.0, 4.25}, {3.0, 4.25}, 0, 0, {}, {}},
    {"TwoSetCounts", false, true,
     "Variables of two sets\r\n 4 2 1 3\r\n 1 0 0 1 -1 0 0 -2\r\n", 4, 2, {-1, 1, -2, 1}, {0, -2}, 1, 3, {}, {}},
    {"CanonicalVariates", true, false,
     "CVA scores\r\n 5 2 2 3 2\r\n 1 1 2 1 1.5 2 -1 -1 -2 -1.5\r\n 0.75 1.25\r\n", 5, 2, {-2, 2, -1.5, 2},
     {-2, -1.5}, 0, 0, {3, 2}, {0, 0.75, 1.25}},
    // The engine writes the count record on one line; sizes continued on the next are read on.
    {"CanonicalSizesOnTheNextLine", true, false,
     "CVA\n 4 3 2 3\n 1\n 1 2 3  4 5 6  7 8 9  1 1 1\n 2 3\n", 4, 3, {1, 7, 1, 8}, {1, 1, 1}, 0, 0, {3, 1},
     {0, 2, 3}},
    // Non-spherized scores end after the rows, as BISTELO writes them: no confidence circles.
    {"CanonicalNonSpherizedWithoutRadii", true, false, "CVA\r\n 3 2 2 2 1\r\n 1 1 2 1 -1 -1\r\n", 3, 2,
     {-1, 2, -1, 1}, {-1, -1}, 0, 0, {2, 1}, {0, 0, 0}},
};

class ScoreFileReads : public PlotCanvasTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ScoreFileReads, FillThePlotModel) {
  const ReadCase& c = GetParam();
  // Both flags decide how the count line is read, so they must be set before the file is shown.
  state_.plot.canonicalVariates = c.canonicalVariates;
  state_.plot.twoSetFile = c.twoSetFile;
  showObjects(c.scores);
  // Stops here on a refused file, since the model would then hold nothing worth comparing. The
  // streamed front() is evaluated only on failure, when the list has an element.
  ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
  const PlotModel& m = canvas_.model();
  EXPECT_TRUE(m.valid);
  EXPECT_TRUE(m.renderReady);
  EXPECT_EQ(m.kind, PlotKind::Objects);
  EXPECT_EQ(m.n, c.n);
  EXPECT_EQ(m.p, c.p);
  // The whole list is compared, so the axis count must be reported exactly once per plot.
  EXPECT_EQ(axisCounts_, std::vector<std::int32_t>{c.p});
  // Exact comparison works because the values in the table are multiples of 0.25, which binary
  // floating point holds without rounding.
  EXPECT_EQ(m.ranges.minX, c.ranges.minX);
  EXPECT_EQ(m.ranges.maxX, c.ranges.maxX);
  EXPECT_EQ(m.ranges.minY, c.ranges.minY);
  EXPECT_EQ(m.ranges.maxY, c.ranges.maxY);
  // The model counts rows and axes from 1, the expected vector from 0: for "Plain", at(3, 3) is
  // compared with lastRow[2], -3.
  for (std::int32_t k = 1; k <= c.p; ++k) EXPECT_EQ(m.at(c.n, k), c.lastRow[static_cast<std::size_t>(k - 1)]) << k;
  // Width over height of the data; for "Plain" 2.5 / 1.75.
  EXPECT_EQ(m.aspectRatio, (c.ranges.maxX - c.ranges.minX) / (c.ranges.maxY - c.ranges.minY));
  if (c.twoSetFile) {
    EXPECT_EQ(state_.leftCount, c.left);
    EXPECT_EQ(state_.rightCount, c.right);
  }
  if (c.canonicalVariates) {
    EXPECT_EQ(state_.plot.groupCount, static_cast<std::int32_t>(c.groupSizes.size()));
    // Group sizes start at index 0, unlike the radii on the next line.
    EXPECT_EQ(state_.plot.groupSizes, c.groupSizes);
    EXPECT_EQ(m.groupRadii, c.radii);
  }
  EXPECT_FALSE(m.labelsRead);
}

INSTANTIATE_TEST_SUITE_P(PlotCanvas, ScoreFileReads, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  bool canonicalVariates;
  std::string scores;
  std::string labelPath;
  std::string labels;  // written as "sites.lab" when not empty
  std::string message;
};

// Which message appears depends on the check that fails: p = 1 is one dimension, while p = 0 or n
// = 0 is a bad parameter. Group sizes must each be acceptable as well as add up to n: 5 and -1
// make 4 and are still refused, as are 1 + 1 and 3 + 3 for n = 4. Text that is no number, or a
// file that ends early (5 values where 3 x 2 are needed), is an input file error.
const RefusedCase kRefusedCases[] = {
    {"CanonicalOneAxis", true, "CVA\n 4 1 2 2 2\n 1 2 3 4\n 1 1\n", "nothing", "", kOneDimension},
    {"CanonicalNoAxes", true, "CVA\n 4 0 2 2 2\n", "nothing", "", kBadInputParameters},
    {"CanonicalGroupCountMissing", true, "CVA\n 4 2\n 0.5 1 2 3\n", "nothing", "", kGroupSizesMissing},
    {"CanonicalZeroGroups", true, "CVA\n 4 2 0\n", "nothing", "", kGroupSizesMissing},
    {"CanonicalMoreGroupsThanObjects", true, "CVA\n 2 2 3 1 1 1\n", "nothing", "", kGroupSizesMissing},
    {"CanonicalSizeUnreadable", true, "CVA\n 4 2 2 3 x\n", "nothing", "", kInputFileError},
    // The groups take consecutive rows: sizes must cover the n objects exactly.
    {"CanonicalNegativeSize", true, "CVA\n 4 2 2 5 -1\n 1 2 3 4 5 6 7 8\n 1 1\n", "nothing", "", kGroupSizesMissing},
    {"CanonicalSizesShortOfN", true, "CVA\n 4 2 2 1 1\n 1 2 3 4 5 6 7 8\n 1 1\n", "nothing", "", kGroupSizesMissing},
    {"CanonicalRadiusNotANumber", true, "CVA\n 4 2 2 2 2\n 1 2 3 4 5 6 7 8\n 1 x\n", "nothing", "", kInputFileError},
    {"CanonicalSizesBeyondN", true, "CVA\n 4 2 2 3 3\n 1 2 3 4 5 6 7 8\n 1 1\n", "nothing", "", kGroupSizesMissing},
    {"PlainOneAxis", false, "One axis\n 3 1\n 1\n 2\n 3\n", "nothing", "", kOneDimension},
    {"PlainNoObjects", false, "Empty\n 0 2\n", "nothing", "", kBadInputParameters},
    {"PlainCountsUnreadable", false, "Title\n three 2\n", "nothing", "", kInputFileError},
    {"EmptyFile", false, "", "nothing", "", kInputFileError},
    {"ValueMissing", false, "Short\n 3 2\n 1 2\n 3 4\n 5\n", "nothing", "", kInputFileError},
    {"ValueNotANumber", false, "Bad\n 2 2\n 1 2\n 3 NaN\n", "nothing", "", kInputFileError},
    // Two thousand million rows cannot stand in a file of a few bytes: refused before any memory
    // is sized from the count.
    {"CountBeyondTheFile", false, "Huge\n 2000000000 2000000000\n 1 2\n", "nothing", "", kInputFileError},
    {"CapitalNothingIsAFileName", false, kPlain, "Nothing", "", "Cannot open file \"Nothing\"."},
    {"TooFewLabels", false, kPlain, "sites.lab", "3\r\nHill 1\r\nSlope 2\r\n", kInputFileError},
    {"LabelCountUnreadable", false, kPlain, "sites.lab", "three\r\nA\r\nB\r\nC\r\n", kInputFileError},
    {"ZeroRange", false, "Flat\n 3 2\n 1 5\n 1 6\n 1 7\n", "nothing", "", kZeroRange},
};

class RefusedScoreFiles : public PlotCanvasTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedScoreFiles, ShowTheirMessageAndLeaveThePlotNotValid) {
  const RefusedCase& c = GetParam();
  // An earlier plot stays as it was.
  showObjects(kPlain);
  // Without a valid plot beforehand, the check for false further down would prove nothing.
  ASSERT_TRUE(canvas_.model().valid);
  state_.plot.canonicalVariates = c.canonicalVariates;
  // A case with a label path but no labels leaves the file unwritten, so that opening it fails.
  if (!c.labels.empty()) write("sites.lab", c.labels);
  showObjects(c.scores, c.labelPath);
  // One message exactly: reading ends at the first failure and nothing is reported twice.
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{c.message});
  EXPECT_FALSE(canvas_.model().valid);
  // A refused file leaves the rows of the earlier plot in the model, although it is no longer
  // valid. The zero-range file is left out: its rows are readable, and it has only two axes, so
  // there is no third to compare.
  if (c.message != kZeroRange) {
    EXPECT_EQ(canvas_.model().n, 3);
    EXPECT_EQ(canvas_.model().at(3, 3), -3.0);
  }
}

INSTANTIATE_TEST_SUITE_P(PlotCanvas, RefusedScoreFiles, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotCanvasTest, LabelsAreTrimmedAndLowerCaseNothingMeansNone) {
  write("sites.lab", kLabels);
  showObjects(kPlain, "sites.lab");
  ASSERT_TRUE(canvas_.model().valid);
  EXPECT_TRUE(canvas_.model().labelsRead);
  // Index 0 is unused, so object i has its label at i. The two blanks after the third label belong
  // to the list and are compared too.
  EXPECT_EQ(canvas_.model().labels, (std::vector<std::string>{"", "Hill 1", "Slope 2", "Riverbank", "", ""}));
  // Runs after a plot with labels, so labelsRead has to go back to false and not keep its earlier
  // value.
  for (const std::string none : {"", "nothing"}) {
    showObjects(kPlain, none);
    EXPECT_TRUE(canvas_.model().valid);
    EXPECT_FALSE(canvas_.model().labelsRead);
  }
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(PlotCanvasTest, ScoreFileTitleReplacesTheTitleOnlyWithoutAnOpenInput) {
  state_.title = "Old";
  showObjects(kPlain);
  EXPECT_EQ(state_.title, "Meadow sites, PCoA");
  EXPECT_EQ(titlesShown_, std::vector<std::string>{"Meadow sites, PCoA"});
  // A data file path in the state marks an open input, whose own title then takes precedence over
  // that of the score file.
  state_.dataFilePath = state_.programDirectory + "meadow.dat";
  state_.title = "Plant counts";
  showObjects(kPlain);
  EXPECT_EQ(state_.title, "Plant counts");
  // Still the one call from the first plot: a title that stays is not announced again.
  EXPECT_EQ(titlesShown_.size(), 1u);
}

TEST_F(PlotCanvasTest, RememberedAxesBeyondTheFileFallBackToTheFirstTwo) {
  state_.plotAxisX = 3;
  state_.plotAxisY = 1;
  showObjects(kPlain);
  EXPECT_EQ(canvas_.model().horizontalAxis, 3);
  EXPECT_EQ(canvas_.model().verticalAxis, 1);
  EXPECT_EQ(canvas_.model().ranges.minX, -3.0);  // axis 3 horizontally
  // Axis 2 exists, but 5 is beyond the file's three axes. One bad axis resets the pair, to 1 and
  // 2, and the text for the vertical axis is rewritten with it.
  state_.plotAxisX = 2;
  state_.plotAxisY = 5;
  state_.plot.axisYText = "5";
  showObjects(kPlain);
  EXPECT_TRUE(canvas_.model().valid);
  EXPECT_EQ(canvas_.model().horizontalAxis, 1);
  EXPECT_EQ(canvas_.model().verticalAxis, 2);
  EXPECT_EQ(state_.plotAxisX, 1);
  EXPECT_EQ(state_.plotAxisY, 2);
  EXPECT_EQ(state_.plot.axisYText, "2");
}

TEST_F(PlotCanvasTest, VariablePlotAndObjectPlotSetTheKindAndTheMenuItems) {
  state_.plot.variablePlot = true;
  showObjects(kPlain);
  // The object-plot flag wins when both are set.
  EXPECT_EQ(canvas_.model().kind, PlotKind::Objects);
  // showObjects would set this flag again, so the file is written and shown by hand.
  state_.plot.objectPlot = false;
  write("scores.ord", kPlain);
  canvas_.ShowScattergram();
  EXPECT_EQ(canvas_.model().kind, PlotKind::Variables);
  EXPECT_FALSE(canvas_.menus().objectItemsEnabled);
  EXPECT_TRUE(canvas_.menus().variableItemsEnabled);
}

TEST_F(PlotCanvasTest, EveryRenderingChecksTheModesAndSetsTheCaptions) {
  state_.objectLabelling = 2;
  state_.axesNotProportional = true;
  showObjects(kPlain);
  const PlotMenus& m = canvas_.menus();
  EXPECT_TRUE(m.canvasItemsEnabled);
  EXPECT_EQ(m.objectLabelling, 2);
  EXPECT_EQ(m.variableLabelling, 1);
  EXPECT_TRUE(m.notProportional);
  // The two captions differ in their trailing blanks, two here and one for the chart. A biplot
  // appends the scale text, which itself starts with two, giving four and three blanks there.
  EXPECT_EQ(m.canvasCaption, "Scattergram.  ");
  EXPECT_EQ(m.chartCaption, "Scattergram. ");
}

// Hand example: objects span x -2..4, y -3..1; variables x -1..0.5, y -0.25..1. The object
// extent from the origin is max(4, 3) = 4, the variables' max(1, 1) = 1, so the factor is 4 and
// the scaled variables (x -4..2, y -1..4) widen the object ranges to x -4..4, y -3..4.
TEST(RecomputeAxisRanges, ScalesTheVariablesToTheObjectsAndUnitesTheRanges) {
  PlotModel m;
  m.objectRanges = {-2, 4, -3, 1};
  m.ranges = {-1, 0.5, -0.25, 1};
  // Going in, ranges holds the variables' extent alone; coming out, it holds the united, scaled
  // one.
  RecomputeAxisRanges(m);
  EXPECT_EQ(m.scaleFactor, 4.0);
  EXPECT_EQ(m.ranges.minX, -4.0);
  EXPECT_EQ(m.ranges.maxX, 4.0);
  EXPECT_EQ(m.ranges.minY, -3.0);
  EXPECT_EQ(m.ranges.maxY, 4.0);

  // Variable scores all 0 (0 / 0 or x / 0): the factor is 1.
  for (const PlotRange objects : {PlotRange{0, 0, 0, 0}, PlotRange{-1, 2, -1, 1}}) {
    PlotModel zero;
    zero.objectRanges = objects;
    zero.ranges = {0, 0, 0, 0};
    RecomputeAxisRanges(zero);
    EXPECT_EQ(zero.scaleFactor, 1.0);
    // The variables add only the origin to the ranges, so maxX is 0 for the first objects and 2
    // for the second.
    EXPECT_EQ(zero.ranges.maxX, std::max(0.0, objects.maxX));
  }
}

TEST(PlotTexts, ScaleFactorFieldAndLabelTrim) {
  // The number is right-aligned in ten places after "= ": 0.5000 gets four more blanks, 12345.6780
  // fits exactly, and 123456.5000 runs over to the right without losing digits.
  EXPECT_EQ(scaleFactorText(0.5), "  Scale factor =     0.5000");
  EXPECT_EQ(scaleFactorText(12345.678), "  Scale factor = 12345.6780");
  EXPECT_EQ(scaleFactorText(123456.5), "  Scale factor = 123456.5000");
  // Blanks, tabs and control characters below the blank are cut at both ends; 0x7f is not one of
  // them and stays.
  EXPECT_EQ(trimLabel(" \t Wet 1\x7f"), "Wet 1\x7f");
  EXPECT_EQ(trimLabel("\x02Riverbank\r"), "Riverbank");
}

class BiplotTest : public PlotCanvasTest {
 protected:
  void SetUp() override {
    // Must come first: it sets the program directory that write() uses.
    PlotCanvasTest::SetUp();
    state_.plot.biplot = true;
    state_.objectScoreFile = "objects.ord";
    state_.variableScoreFile = "variables.ord";
    // Objects x -0.5..1, y -1..0.25: extent 1. Variables x -2..1, y -0.5..2: extent 2. Factor 0.5.
    write("objects.ord", "Sites\r\n 3 2\r\n 1 0.25\r\n -0.5 -1\r\n 0 0\r\n");
    write("variables.ord", "Species\r\n 4 2 1 3\r\n -2 0\r\n 1 -0.5\r\n 0.5 2\r\n 0 1\r\n");
  }
};

TEST_F(BiplotTest, ScaleFactorCaptionAndRanges) {
  canvas_.ShowBiplot();
  ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
  const PlotModel& m = canvas_.model();
  EXPECT_TRUE(m.valid);
  EXPECT_EQ(m.kind, PlotKind::ObjectsAndVariables);
  EXPECT_EQ(m.n, 3);
  EXPECT_EQ(m.nv, 4);
  // Variables follow the objects in the model, so row 5 is 3 + 2, the second variable. Its score
  // is kept as read; scaled by 0.5 it would be -0.25.
  EXPECT_EQ(m.at(5, 2), -0.5);
  EXPECT_EQ(m.scaleFactor, 0.5);
  // Scaled by 0.5 the variables span x -1..0.5 and y -0.25..1; united with the objects' x -0.5..1
  // and y -1..0.25 this gives -1..1 both ways.
  EXPECT_EQ(m.ranges.minX, -1.0);
  EXPECT_EQ(m.ranges.maxX, 1.0);
  EXPECT_EQ(m.ranges.minY, -1.0);
  EXPECT_EQ(m.ranges.maxY, 1.0);
  EXPECT_EQ(canvas_.menus().chartCaption, "Scattergram.   Scale factor =     0.5000");
  EXPECT_EQ(canvas_.menus().canvasCaption, "Scattergram.    Scale factor =     0.5000");
  // The title is that of the object file, not "Species".
  EXPECT_EQ(state_.title, "Sites");
}

TEST_F(BiplotTest, WithoutLabelFilesBothModesBecomeNumbers) {
  state_.objectLabelling = 0;
  state_.variableLabelling = 2;
  canvas_.ShowBiplot();
  EXPECT_EQ(state_.objectLabelling, 1);
  EXPECT_EQ(state_.variableLabelling, 1);
  EXPECT_EQ(canvas_.menus().objectLabelling, 1);
  EXPECT_EQ(canvas_.menus().variableLabelling, 1);
  // Both modes changed, yet the callback runs once for the plot.
  EXPECT_EQ(labellingChanges_, 1);
  write("species.lab", "4\r\n Abies\r\n Betula \r\n Carex\r\n Drosera\r\n");
  state_.variableLabelFile = "species.lab";
  state_.variableLabelling = 0;
  canvas_.ShowBiplot();
  EXPECT_EQ(state_.variableLabelling, 0);
  // Label numbers run on from the three objects: 5 is the second variable.
  EXPECT_EQ(canvas_.model().label(5), "Betula");
  EXPECT_FALSE(canvas_.model().labelsRead);  // set by the object labels only
}

TEST_F(BiplotTest, JointPlotUnitesTheRangesAndShowsNoScale) {
  state_.jointPlot = true;
  canvas_.ShowBiplot();
  const PlotModel& m = canvas_.model();
  EXPECT_EQ(m.scaleFactor, 1.0);
  // Unscaled, the variables reach further than the objects: x down to -2 and y up to 2.
  EXPECT_EQ(m.ranges.minX, -2.0);
  EXPECT_EQ(m.ranges.maxY, 2.0);
  EXPECT_EQ(canvas_.menus().chartCaption, "Scattergram. ");
}

TEST_F(BiplotTest, TriplotReadsTheSetCounts) {
  state_.triplot = true;
  canvas_.ShowBiplot();
  EXPECT_TRUE(canvas_.model().valid);
  // From the count line "4 2 1 3" of the variable file, after n and p.
  EXPECT_EQ(state_.leftCount, 1);
  EXPECT_EQ(state_.rightCount, 3);
}

TEST_F(BiplotTest, FilesWithDifferentAxesAreRefused) {
  // Three axes against the two of the object file.
  write("variables.ord", "Species\r\n 2 3\r\n 1 2 3\r\n 4 5 6\r\n");
  canvas_.ShowBiplot();
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{kInputFileError});
  EXPECT_FALSE(canvas_.model().valid);
  // Leaves only the message of the next plot for the comparison.
  dialogs_.messages.clear();
  write("variables.ord", "Species\r\n -4 2\r\n");
  canvas_.ShowBiplot();
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{kBadInputParameters});
}

TEST_F(PlotCanvasTest, NewAxesAsksUntilBothAxesExist) {
  showObjects(kPlain);
  // Axis 4 is beyond the three in the file, "x" is no integer, and " 1" passes despite its blank.
  // There is one answer per expected question; a fourth question would find the queue empty.
  std::deque<AxisTexts> typed = {{"4", "1"}, {"x", "1"}, {"3", " 1"}};
  std::vector<std::string> shown;
  canvas_.Newaxes1Click([&](const std::string& caption, const AxisTexts& texts) -> std::optional<AxisTexts> {
    shown.push_back(caption + "|" + texts.horizontal + "|" + texts.vertical);
    AxisTexts t = typed.front();
    typed.pop_front();
    return t;
  });
  // After a refusal the question shows what was typed last, not the axes in use.
  EXPECT_EQ(shown, (std::vector<std::string>{"New axes (1 to 3)|1|2", "New axes (1 to 3)|4|1", "New axes (1 to 3)|x|1"}));
  EXPECT_EQ(dialogs_.messages, (std::vector<std::string>{kAxisNotAvailable, notAnIntegerMessage("x")}));
  const PlotModel& m = canvas_.model();
  EXPECT_EQ(m.horizontalAxis, 3);
  EXPECT_EQ(m.verticalAxis, 1);
  EXPECT_EQ(state_.plotAxisX, 3);
  EXPECT_EQ(state_.plotAxisY, 1);
  // The text is kept as typed, blank included.
  EXPECT_EQ(state_.plot.axisYText, " 1");
  EXPECT_EQ(m.ranges.minX, -3.0);
  EXPECT_EQ(m.ranges.maxX, 2.0);
  EXPECT_EQ(m.ranges.minY, -1.5);
  EXPECT_EQ(m.ranges.maxY, 1.0);

  // Closed without "OK": the axes stay.
  canvas_.Newaxes1Click([](const std::string&, const AxisTexts&) { return std::optional<AxisTexts>(); });
  EXPECT_EQ(canvas_.model().horizontalAxis, 3);
}

TEST(TreeOverlayEdges, CountAndObjectNumbersAreChecked) {
  const std::string tree = " Tree from meadow\r\n     4 objects\r\n      1      2\r\n      2      3  x\r\n      2      4\r\n"
                           "      0      0   0.0000   0.0000\r\n";
  const auto edges = readTreeOverlayEdges(tree, 4);
  // Four objects are joined by three edges. Text after a pair, such as the "x", is skipped, and
  // the closing row of zeros gives no edge.
  EXPECT_EQ(edges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {2, 3}, {2, 4}}));
  // Turns the outcome into text: the exception's message, or "accepted" when nothing is thrown, so
  // that a missing refusal shows up as a plain mismatch.
  const auto message = [&](const std::string& text, std::int32_t n) {
    try {
      readTreeOverlayEdges(text, n);
    } catch (const InputFileError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(message(tree, 5), kTreeObjectsDiffer);
  // In turn: object 7 of 3, object 0, one edge where three objects need two, and no count at all.
  EXPECT_EQ(message(" T\n 3\n 1 2\n 2 7\n", 3), kInputFileError);
  EXPECT_EQ(message(" T\n 3\n 1 2\n 0 1\n", 3), kInputFileError);
  EXPECT_EQ(message(" T\n 3\n 1 2\n", 3), kInputFileError);
  EXPECT_EQ(message(" T\n", 3), kInputFileError);
}

}  // namespace
}  // namespace kv::frontend
