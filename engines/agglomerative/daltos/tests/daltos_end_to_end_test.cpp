// DALTOS as a program in its clustering mode, on parameter files as the hierarchical front-end
// writes them: the report head and file lines, the coefficient codes, the transposition, the save
// and sequence options, the tie codes, long titles and labels, and the runs that stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "daltos_launch.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/front_end_fields.h"
#include "kvtest/test_data.h"

namespace {

using daltostest::field;
using daltostest::Launch;
using kvtest::readFile;
using kvtest::writeFile;

// Three objects on a line at 0, 1 and 3 (one variable): d(1,2) = 1, d(1,3) = 3, d(2,3) = 2, T = 6.
// Fusing 1 and 2 leaves within mean 1 and between mean 5/2, ratio 0.4; 2 and 3 gives 2 / 2 = 1 and
// 1 and 3 gives 3 / 1.5 = 2. The closing fusion stands at 0.4 (1 + 1/20) = 0.42 (w = 2n limited
// to 20). The ratio does not change when every value is multiplied by one factor, so Gower
// (|x - y| / 3) and the generalized distance (|x - y| / s) give the same levels.
const std::string kLine = "Three on a line\r\n1 3\r\n0 1 3\r\n";
const std::string kLineMatrix = "Three on a line\r\n3\r\n0\r\n1 0\r\n3 2 0\r\n";
const std::vector<double> kLineLevels = {0.4, 0.42};
const std::string kLineFusion = "    1     1     2     1     1   0.400000         1         2    1.000   2.500";

// Four objects whose two smallest pairs (1,2) and (2,3) tie at 1: d(1,3) = 3, the pairs with 4 at 5.
const std::string kChain = "Chain\r\n4\r\n0\r\n1 0\r\n3 1 0\r\n5 5 5 0\r\n";

class DaltosRun : public kvtest::EngineRunTest {
 protected:
  DaltosRun() : EngineRunTest(KV_DALTOS_PROGRAM, daltostest::kParameterFile) {}

  void run(const Launch& l) { runOn(l.text()); }
  std::vector<double> levels(const std::string& name) const { return kvtest::dendrogramLevels(file(name)); }
  // Each line in `wanted` occurs in `text`, in this order.
  static void expectInOrder(const std::vector<std::string>& text, const std::vector<std::string>& wanted) {
    auto from = text.begin();
    for (const std::string& line : wanted) {
      from = std::find(from, text.end(), line);
      ASSERT_NE(from, text.end()) << "missing, or out of order: \"" << line << "\"";
    }
  }
  static void expectLevels(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "level " << k + 1;
  }
};

TEST_F(DaltosRun, ReportAsTheFrontEndReadsIt) {
  writeFile(dir / "data.dat", kLine);
  run(Launch{});
  expectSuccess();
  const std::vector<std::string> head = {
      "***   KAL-VOR PROGRAM DALTOS - ver. March 00  ***",
      "***        HIERARCHICAL  CLUSTERING           ***",
      "***         BY GLOBAL OPTIMIZATION            ***",
      "",
      "",
      " CLUSTERING PERFORMED BY PROGRAM DALTOS",
      "",
      " Three on a line" + std::string(45, ' '),
      "",
      " INPUT PARAMETERS",
      " NUMBER OF OBJECTS (COLS) =       3",
      " NUMBER OF VARIABLES (ROWS) =     1",
      " COEFFICIENT =                " + field("EUCLIDEAN DISTANCE"),
      " SEQUENCE OF OBJECTS IN DENDROGRAM = " + field("NOT SAVED"),
      " RESOLUTION OF TIE BREAKS =   " + field("SINGLE LINK RESOLUTION"),
      " LABELS FOR OBJECTS =         " + field("NOT USED"),
      " STANDARDIZATION OF DATA =    " + field("NOT USED"),
      " CONSTANT USED IN STAND. =     2.000",
      " DISTANCE MATRIX =            " + field("NOT SAVED"),
      "",
      "",
      "  INPUT DATA READ FROM FILE " + padded("data.dat"),
      "  DENDROGRAM DATA ARE WRITTEN IN FILE " + padded("Dendrogram.den"),
      "",
      std::string(45, ' ') + "NUMBER OF DISTANCES   AVG. DISTANCE",
  };
  const auto r = report();
  ASSERT_NO_FATAL_FAILURE(kvtest::expectBeginsWith(r, head));
  expectInOrder(r, {kLineFusion, "", " CLASSES NOT FUSED       SIZE", "", "         1                2",
                    "         3                1"});
  EXPECT_FALSE(contains(r, "DENDROGRAM OF OBJECTS"));  // the text dendrogram is in the window only
  // The window: the banner, the header before the report starts, then the file lines and the run.
  expectInOrder(console, {"***   KAL-VOR PROGRAM DALTOS - ver. March 00  ***", " CLUSTERING PERFORMED BY PROGRAM DALTOS",
                          "  DENDROGRAM DATA ARE WRITTEN IN FILE " + padded("Dendrogram.den"), kLineFusion,
                          "   DENDROGRAM OF OBJECTS"});
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  const auto den = file("Dendrogram.den");
  ASSERT_EQ(den.size(), 4u);
  EXPECT_EQ(den[0], "Dendrogram from " + padded("Three on a line"));
  expectLevels(levels("Dendrogram.den"), kLineLevels);
}

// The four producers of the semimatrix on the three points, each with its report name.
struct CodeCase {
  const char* name;
  int code;
  const char* mixed;
  const std::string* data;
  const char* coefficient;
};

const CodeCase kCodeCases[] = {
    {"SemimatrixRead", 0, "", &kLineMatrix, "DISTANCE MATRIX READ"},
    {"EuclideanDistance", 35, "", &kLine, "EUCLIDEAN DISTANCE"},
    {"GowerOnOneIntervalCharacter", 41, "    0    0    0    0  0", &kLine, "GOWER"},
    {"GeneralizedDistance", 43, "", &kLine, "GENERALIZED DISTANCE"},
    {"GeneralizedDistanceAsTheFrontEndWritesIt", 50, "", &kLine, "GENERALIZED DISTANCE"},
};

class DaltosCode : public DaltosRun, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(DaltosCode, GivesTheLevelsOfTheThreePoints) {
  const CodeCase& c = GetParam();
  writeFile(dir / "data.dat", *c.data);
  Launch l;
  l.code = c.code;
  l.mixed = c.mixed;
  if (c.code == 0) l.rows = 0;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " COEFFICIENT =                " + field(c.coefficient)));
  // The level, W and B; the means that follow are in the coefficient's units.
  EXPECT_TRUE(contains(report(), kLineFusion.substr(0, 60)));
  expectLevels(levels("Dendrogram.den"), kLineLevels);
  EXPECT_FALSE(exists("gendis.tmp"));
  EXPECT_EQ(readFile(dir / "data.dat"), *c.data);
}

INSTANTIATE_TEST_SUITE_P(Codes, DaltosCode, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rest of the transposition is the frame's (clustering_frame_conformance_test in GOVIR's tests).
TEST_F(DaltosRun, TranspositionWarningComesBeforeTheHeader) {
  writeFile(dir / "data.dat", "Rows\r\n3 2\r\n0 0\r\n1 0\r\n3 0\r\n");
  Launch l;
  l.rows = 4;
  l.columns = 2;
  l.transpose = 1;
  run(l);
  expectSuccess();
  // The window shows the header before the report starts, after the transposition's warning.
  expectInOrder(console, {" WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED", " CLUSTERING PERFORMED BY PROGRAM DALTOS"});
  EXPECT_TRUE(has(report(), " NUMBER OF OBJECTS (COLS) =       2"));
}

struct TieCase {
  const char* name;
  int ties;
  const char* resolution;
  std::vector<std::string> lines;
  std::vector<double> levels;
};

const TieCase kTieCases[] = {
    {"SingleLinkResolution", 0, "SINGLE LINK RESOLUTION",
     {"               TIES ENCOUNTERED - TIED PAIRS ARE", "          1     2", "          2     3",
      "               SINGLE LINK RESOLUTION(S)=", "    1     1     2     1     1", "    2     1     3     2     1",
      "               THE RESULTS:     0.333333         3         3    1.667   5.000"},
     {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0 * 1.05}},
    {"SuboptimalFusion", 1, "SUBOPTIMAL FUSION",
     {"               TIES ENCOUNTERED - TIED PAIRS ARE",
      "               NO FUSION OF THE OBJECTS LISTED ABOVE - SUBOPTIMAL FUSION FOLLOWS",
      "    1     1     3     1     1   0.882353         1         5    3.000   3.400"},
     {15.0 / 17.0, 1.0 / 3.0, 15.0 / 17.0 * 1.05}},
};

class DaltosTies : public DaltosRun, public ::testing::WithParamInterface<TieCase> {};

TEST_P(DaltosTies, EntangledPairOfTies) {
  const TieCase& c = GetParam();
  writeFile(dir / "chain.dis", kChain);
  Launch l;
  l.code = 0;
  l.rows = 0;
  l.columns = 4;
  l.data = "chain.dis";
  l.ties = c.ties;
  run(l);
  expectSuccess();
  const auto r = report();
  EXPECT_TRUE(has(r, " RESOLUTION OF TIE BREAKS =   " + field(c.resolution)));
  expectInOrder(r, c.lines);
  expectLevels(levels("Dendrogram.den"), c.levels);
}

INSTANTIATE_TEST_SUITE_P(Codes, DaltosTies, ::testing::ValuesIn(kTieCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaltosRun, LongTitleIsCutInTheHeaderOnly) {
  const std::string title = "Meadow sites sampled in the wet summer along the northern transect, second visit";
  ASSERT_GT(title.size(), 60u);
  writeFile(dir / "data.dat", title + "\r\n1 3\r\n0 1 3\r\n");
  Launch l;
  l.sequence = 2;
  l.sequenceFile = "Sequence.dat";
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " " + title.substr(0, 60)));
  EXPECT_FALSE(contains(report(), title));
  EXPECT_EQ(file("Dendrogram.den")[0], "Dendrogram from " + padded(title));
  EXPECT_EQ(file("Sequence.dat")[0], "Sequence from " + padded(title));
}

class DaltosStop : public DaltosRun, public ::testing::WithParamInterface<kvtest::FailureCase> {};

TEST_P(DaltosStop, EndsWithAMessageAndNoMarker) {
  const kvtest::FailureCase& c = GetParam();
  writeFile(dir / c.file, c.contents);
  writeFile(dir / "SUCCES.KV$", "");  // from an earlier run
  runOn(c.parameters);
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(result, dir.path(), c.message));
  EXPECT_EQ(readFile(dir / c.file), c.contents);
  if (c.parametersKept) {
    EXPECT_EQ(readFile(dir / daltostest::kParameterFile), c.parameters);
  } else {
    EXPECT_TRUE(has(report(), " CLUSTERING PERFORMED BY PROGRAM DALTOS"));
    EXPECT_FALSE(exists("Dendrogram.den"));
    // The report says why the run stopped, as the window does (regression: the tie table's stop
    // was shown in the window only).
    const std::vector<std::string> r = report();
    EXPECT_TRUE(std::any_of(r.begin(), r.end(), [&c](const std::string& line) {
      return line.find(c.message) != std::string::npos;
    })) << c.message;
  }
}

Launch onMatrix(int columns, int ties = 0) {
  Launch l;
  l.code = 0;
  l.rows = 0;
  l.columns = columns;
  l.data = "in.dat";
  l.ties = ties;
  return l;
}

Launch onData(int code, int rows, int columns) {
  Launch l;
  l.code = code;
  l.rows = rows;
  l.columns = columns;
  l.data = "in.dat";
  return l;
}

std::string textWithFirstLine(const Launch& l, const std::string& first) {
  std::string s = l.text();
  return first + s.substr(s.find("\r\n"));
}

Launch withTies(Launch l, int ties) {
  l.ties = ties;
  return l;
}

const std::string kEquidistant = kvtest::equidistantSemimatrix(36);
const std::string kEquidistant31 = kvtest::equidistantSemimatrix(31);
const std::string kConstant = "Constant\r\n3 3\r\n1 5 2\r\n1 6 4\r\n1 7 9\r\n";

const kvtest::FailureCase kStopCases[] = {
    {"NonFiniteDissimilarity", onData(21, 3, 3).text(), "in.dat", kConstant.c_str(),
     "the dissimilarity of objects 1 and 2 is NaN (2 pairs without a finite value): the objects cannot be classified",
     false},
    {"NoHierarchyToPrint", onMatrix(2).text(), "in.dat", "Two\r\n2\r\n0\r\n4 0\r\n",
     "               THERE IS NO HIERARCHY TO PRINT", false},
    {"TooManyTiedObjects", onMatrix(36).text(), "in.dat", kEquidistant.c_str(), " TOO MANY TIED OBJECTS", false},
    // 31 tied classes: within the limit of 35, beyond the 30 rows of the tie table.
    {"TieTableFull", onMatrix(31).text(), "in.dat", kEquidistant31.c_str(), " too many tied objects", false},
    {"NegativeMode", textWithFirstLine(onMatrix(3), " -1 "), "in.dat", kLineMatrix.c_str(),
     "DALTOS.KV$, record 1: mode -1 must be at least 0", true},
    {"OrdinalCode", onData(44, 1, 3).text(), "in.dat", kLine.c_str(), "DALTOS.KV$, record 2: coefficient code 44", true},
    {"CodeAboveTheTable", onData(47, 1, 3).text(), "in.dat", kLine.c_str(),
     "DALTOS.KV$, record 2: coefficient code 47 is not defined", true},
    {"TieCodeTwo", withTies(onMatrix(3), 2).text(), "in.dat", kLineMatrix.c_str(),
     "DALTOS.KV$, record 2: tie code 2 is not defined (defined: 0 and 1)", true},
    {"TieCodeBelowZero", withTies(onMatrix(3), -1).text(), "in.dat", kLineMatrix.c_str(),
     "DALTOS.KV$, record 2: tie code -1 is not defined (defined: 0 and 1)", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DaltosStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
