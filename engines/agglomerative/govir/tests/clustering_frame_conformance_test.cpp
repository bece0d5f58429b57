// What the clustering frame does the same for every engine on it, run on each engine as a program
// with its parameter file as the hierarchical front-end writes it: which save options write the
// semimatrix file and which name it, the sequence file, the labels, and the transposition (of raw
// data only).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "daltos_launch.h"
#include "govir_launch.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/front_end_fields.h"
#include "zurk_launch.h"

namespace {

using kvtest::readFile;
using kvtest::writeFile;

// Three objects on a line at 0, 1 and 3 (one variable): d(1,2) = 1, d(1,3) = 3, d(2,3) = 2; as
// data, and as the semimatrix a run reads (code 0).
const std::string kLine = "Three on a line\r\n1 3\r\n0 1 3\r\n";
const std::string kLineMatrix = "Three on a line\r\n3\r\n0\r\n1 0\r\n3 2 0\r\n";
// The same three objects as the rows of a file to be transposed.
const std::string kRows = "Rows\r\n3 2\r\n0 0\r\n1 0\r\n3 0\r\n";

// The parameters the frame reads, whatever the engine's record layout.
struct FrameLaunch {
  int code = 35, rows = 1, columns = 3, transpose = 0, save = 0, sequence = 0, labels = 0;
  std::string data = "data.dat", sequenceFile = "nothing", labelFile = "nothing", matrix = "nothing";
};

// An engine's parameter file: its own launch with the frame's parameters set.
template <class Launch>
std::string parameterText(Launch l, const FrameLaunch& f) {
  l.code = f.code, l.rows = f.rows, l.columns = f.columns, l.transpose = f.transpose, l.save = f.save;
  l.sequence = f.sequence, l.labels = f.labels;
  l.data = f.data, l.sequenceFile = f.sequenceFile, l.labelFile = f.labelFile, l.matrix = f.matrix;
  return l.text();
}

// One engine on the frame: its program, its parameter file, and where its report differs.
struct FrameEngine {
  const char* name;
  const char* parameterFile;
  std::function<std::string(const FrameLaunch&)> parameters;
  // Which save options write the semimatrix file, for a semimatrix computed and one read.
  std::function<bool(int save, bool read)> writesMatrix;
  std::string saveOption;        // the report head's save option, before its value
  std::string matrixFileLine;    // the file line of the saved semimatrix, before the name
  std::string sequenceFileLine;  // the file line of the sequence file, before the name
  std::string variablesLine;     // the report head's count of variables, 4 as the parameter file gives it
  std::vector<double> lineLevels;  // the levels of the three objects on a line

  friend void PrintTo(const FrameEngine& e, std::ostream* os) { *os << e.name; }
};

const std::vector<FrameEngine>& engines() {
  static const std::vector<FrameEngine> all = {
      {"GOVIR", govirtest::kParameterFile,
       [](const FrameLaunch& f) {
         govirtest::Launch l;
         l.strategy = 1;  // single link: the levels are the two smallest distances
         return parameterText(l, f);
       },
       [](int save, bool read) { return save == 2 && !read; }, " DISTANCES OR DISSIMILARITIES = ",
       "  DISS. SEMIMATRIX SAVED IN FILE ", "  SEQUENCE OF OBJECTS SAVED IN FILE ",
       " NUMBER OF VARIABLES (ROWS)=          4", {1.0, 2.0}},
      {"ZURK", zurktest::kParameterFile,
       [](const FrameLaunch& f) {
         zurktest::Launch l;
         l.strategy = 2;  // mean dissimilarity within the new cluster
         return parameterText(l, f);
       },
       [](int save, bool) { return save != 0; }, " DISTANCES =                   ", "  MATRIX SAVED IN FILE ",
       "  SEQUENCE OF OBJECTS SAVED IN FILE ", " NUMBER OF VARIABLES (ROWS) =      4", {1.0, 2.0}},
      // The ratio of the within to the between mean: 0.4 after (1,2), the closing fusion at
      // 0.4 (1 + 1/20).
      {"DALTOS", daltostest::kParameterFile,
       [](const FrameLaunch& f) { return parameterText(daltostest::Launch{}, f); },
       [](int save, bool read) { return save == 2 && !read; }, " DISTANCE MATRIX =            ",
       "  OUTPUT MATRIX IS WRITTEN TO FILE ", "  SEQUENCE OF OBJECTS SAVED IN FILE",
       " NUMBER OF VARIABLES (ROWS) =     4", {0.4, 0.42}},
  };
  return all;
}

// An option's value as the report head shows it.
std::string savedField(int option) {
  const std::string name = option == 0 ? "NOT SAVED" : "SAVED";
  return name + std::string(30 - name.size(), ' ');
}

class FrameRun : public kvtest::EngineRunTest {
 protected:
  explicit FrameRun(const FrameEngine& engine)
      : EngineRunTest(kvtest::binDir() / engine.name, engine.parameterFile), engine_(engine) {}

  void run(const FrameLaunch& f) { runOn(engine_.parameters(f)); }
  void expectLevels(const std::vector<double>& want) {
    const std::vector<double> got = kvtest::dendrogramLevels(file("Dendrogram.den"));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "level " << k + 1;
  }

  const FrameEngine& engine_;
};

// ---- save options ----

struct SaveCase {
  const char* name;
  int code;  // 35 computes the Euclidean distances, 0 reads the semimatrix
  int save;
};

const SaveCase kSaveCases[] = {{"ComputedNone", 35, 0}, {"ComputedOne", 35, 1}, {"ComputedTwo", 35, 2},
                               {"ReadNone", 0, 0},      {"ReadOne", 0, 1},      {"ReadTwo", 0, 2}};

class FrameSave : public FrameRun, public ::testing::WithParamInterface<std::tuple<FrameEngine, SaveCase>> {
 protected:
  FrameSave() : FrameRun(std::get<0>(GetParam())) {}
};

// Only option 2 names the matrix file in the report; which options write it is the engine's rule.
TEST_P(FrameSave, MatrixFileAndItsLine) {
  const SaveCase& c = std::get<1>(GetParam());
  const bool read = c.code == 0;
  writeFile(dir / "data.dat", read ? kLineMatrix : kLine);
  FrameLaunch f;
  f.code = c.code;
  if (read) f.rows = 0;
  f.save = c.save;
  f.matrix = "saved.dis";
  run(f);
  expectSuccess();
  const bool written = engine_.writesMatrix(c.save, read);
  EXPECT_EQ(exists("saved.dis"), written);
  if (written) {
    EXPECT_EQ(file("saved.dis"), (std::vector<std::string>{" Matrix from " + padded("Three on a line"), " 3",
                                                           "     0.000", "     1.000     0.000",
                                                           "     3.000     2.000     0.000"}));
  }
  EXPECT_EQ(has(report(), engine_.matrixFileLine + padded("saved.dis")), c.save == 2);
  EXPECT_TRUE(has(report(), engine_.saveOption + savedField(c.save)));
  EXPECT_EQ(readFile(dir / "data.dat"), read ? kLineMatrix : kLine);
}

// ---- sequence file ----

class FrameSequence : public FrameRun, public ::testing::WithParamInterface<std::tuple<FrameEngine, int>> {
 protected:
  FrameSequence() : FrameRun(std::get<0>(GetParam())) {}
};

// Option 2 writes the objects in the dendrogram's order and names the file; 1 only says so.
TEST_P(FrameSequence, OnlyOptionTwoWritesTheFile) {
  const int option = std::get<1>(GetParam());
  writeFile(dir / "data.dat", kLine);
  FrameLaunch f;
  f.sequence = option;
  f.sequenceFile = "Sequence.dat";
  run(f);
  expectSuccess();
  EXPECT_TRUE(has(report(), " SEQUENCE OF OBJECTS IN DENDROGRAM = " + savedField(option)));
  EXPECT_EQ(has(report(), engine_.sequenceFileLine + padded("Sequence.dat")), option == 2);
  EXPECT_EQ(exists("Sequence.dat"), option == 2);
  if (option != 2) return;
  const std::vector<std::string> sequence = file("Sequence.dat");
  ASSERT_EQ(sequence.size(), 3u);
  EXPECT_EQ(sequence[0], "Sequence from " + padded("Three on a line"));
  EXPECT_EQ(sequence[1], " 3");
  // (1,2) fuses first, then 3 joins: the order is the recorded one.
  EXPECT_EQ(sequence[2], " 1 2 3");
}

// ---- labels and transposition ----

class FrameEngineRun : public FrameRun, public ::testing::WithParamInterface<FrameEngine> {
 protected:
  FrameEngineRun() : FrameRun(GetParam()) {}
};

// The labels flag 2 reads the label file: the report names it and the text dendrogram shows the
// labels, cut to eight characters.
TEST_P(FrameEngineRun, LabelsNameTheObjectsOfTheTextDendrogram) {
  writeFile(dir / "data.dat", kLine);
  writeFile(dir / "sites.lab", "3\r\nalpha\r\nbeta\r\ngammadelta\r\n");
  FrameLaunch f;
  f.labels = 2;
  f.labelFile = "sites.lab";
  run(f);
  expectSuccess();
  EXPECT_TRUE(has(report(), "  LABELS READ FROM FILE " + padded("sites.lab")));
  const std::vector<std::string> head = report();
  EXPECT_TRUE(std::any_of(head.begin(), head.end(), [](const std::string& line) {
    return line.starts_with(" LABELS FOR OBJECTS =") && line.ends_with(" USED                          ");
  }));
  EXPECT_TRUE(contains(console, " gammadel "));
  EXPECT_TRUE(contains(console, " alpha "));
}

// The rows of the data file are the objects: a warning, the parameter file's counts in the report
// (4 variables, where the file has 3 rows), the line's levels, no copy left and the file kept.
TEST_P(FrameEngineRun, TranspositionClassifiesTheRows) {
  writeFile(dir / "data.dat", kRows);
  FrameLaunch f;
  f.rows = 4;
  f.columns = 2;
  f.transpose = 1;
  run(f);
  expectSuccess();
  EXPECT_TRUE(has(console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"));
  EXPECT_TRUE(has(report(), engine_.variablesLine));
  expectLevels(engine_.lineLevels);
  EXPECT_FALSE(exists("NEWDATA.kv$"));
  EXPECT_EQ(readFile(dir / "data.dat"), kRows);
}

// A semimatrix read is never transposed, whatever the flag says.
TEST_P(FrameEngineRun, SemimatrixIsNeverTransposed) {
  writeFile(dir / "line.dis", kLineMatrix);
  FrameLaunch f;
  f.code = 0;
  f.rows = 0;
  f.transpose = 1;
  f.data = "line.dis";
  run(f);
  expectSuccess();
  EXPECT_FALSE(exists("NEWDATA.kv$"));
  EXPECT_FALSE(contains(console, "WARNING: ROWS"));
  EXPECT_EQ(readFile(dir / "line.dis"), kLineMatrix);
  expectLevels(engine_.lineLevels);
}

std::string engineName(const FrameEngine& e) { return e.name; }

INSTANTIATE_TEST_SUITE_P(Engines, FrameSave,
                         ::testing::Combine(::testing::ValuesIn(engines()), ::testing::ValuesIn(kSaveCases)),
                         [](const auto& info) {
                           return engineName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });
INSTANTIATE_TEST_SUITE_P(Engines, FrameSequence,
                         ::testing::Combine(::testing::ValuesIn(engines()), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return engineName(std::get<0>(info.param)) + "Option" +
                                  std::to_string(std::get<1>(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(Engines, FrameEngineRun, ::testing::ValuesIn(engines()),
                         [](const auto& info) { return engineName(info.param); });

}  // namespace
