// Data matrix, semimatrix and label files; transposition into NEWDATA.kv$; the semimatrix writer.
#include "data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "coefficient_routines.h"
#include "console.h"
#include "engine_error.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "packed_triangle.h"
#include "text_fields.h"

namespace {

using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
namespace fs = std::filesystem;

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir.path());  // NEWDATA.kv$ is made in the working directory
  }
  void TearDown() override { fs::current_path(previous_); }
  kvtest::ScratchDir dir;
  fs::path previous_;
};

TEST_F(DataFilesTest, TransposesThreeByTwo) {
  writeFile("IN.DAT", "Three by two\r\n3 2 extra\r\n1 2\r\n3 4\r\n5 6\r\n");
  kv::Channel data("IN.DAT");
  kv::StringSink window;
  std::int32_t nrow = 99, ncol = 99;  // parameter-file counts, replaced by the file's
  kv::TransposeDataFile(data, window, kv::kWarningRowsClassified, nrow, ncol);
  EXPECT_EQ(nrow, 2);
  EXPECT_EQ(ncol, 3);
  EXPECT_EQ(window.records, (std::vector<std::string>{"", std::string(kv::kWarningRowsClassified), ""}));

  const auto out = lines(readFile("NEWDATA.kv$"));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], kv::fixedText("Three by two", 100));
  EXPECT_EQ(words(out[1]), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(out[1][0], ' ');
  // The channel is rewound on the copy and reads like any data file.
  EXPECT_EQ(data.path(), "NEWDATA.kv$");
  kv::skipTitleAndCounts(data);
  const kv::DataMatrix m = kv::readDataMatrix(data, nrow, ncol);
  EXPECT_EQ(m.values, (std::vector<float>{1, 2, 3, 4, 5, 6}));  // column by column of the transpose
  EXPECT_EQ(m.at(0, 2), 5);
  EXPECT_EQ(m.at(1, 0), 2);
  kv::closeDataFile(data);
  EXPECT_FALSE(fs::exists("NEWDATA.kv$"));
  EXPECT_EQ(readFile("IN.DAT"), "Three by two\r\n3 2 extra\r\n1 2\r\n3 4\r\n5 6\r\n");
}

TEST_F(DataFilesTest, TransposesThreeByFiveWithRowsOverSeveralLines) {
  writeFile("IN.DAT", "T\n3 5\n1 2 3\n4 5\n6 7 8 9 10 99 99\n11 12 13 14 15\n");
  kv::Channel data("IN.DAT");
  kv::StringSink window;
  std::int32_t nrow = 0, ncol = 0;
  kv::TransposeDataFile(data, window, std::nullopt, nrow, ncol);
  EXPECT_EQ(window.records, (std::vector<std::string>{"", ""}));  // no warning: two empty lines
  data.close();
  const auto out = lines(readFile("NEWDATA.kv$"));
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(words(out[1]), (std::vector<std::string>{"5", "3"}));
  EXPECT_EQ(words(out[2]), (std::vector<std::string>{"1", "6", "11"}));
  EXPECT_EQ(words(out[6]), (std::vector<std::string>{"5", "10", "15"}));
}

TEST_F(DataFilesTest, TransposedValuesReadBackToTheSameFloats) {
  writeFile("IN.DAT", "T\n2 3\n0.1 3.3333333 1e-7\n-2.5e30 123456.79 7\n");
  kv::Channel data("IN.DAT");
  kv::StringSink window;
  std::int32_t nrow = 0, ncol = 0;
  kv::TransposeDataFile(data, window, std::nullopt, nrow, ncol);
  kv::skipTitleAndCounts(data);
  const kv::DataMatrix m = kv::readDataMatrix(data, nrow, ncol);
  EXPECT_EQ(m.values, (std::vector<float>{0.1f, 3.3333333f, 1e-7f, -2.5e30f, 123456.79f, 7.0f}));
}

TEST_F(DataFilesTest, CountsBeyondTheFileAreRefusedBeforeAllocating) {
  writeFile("HUGE.DAT", "T\n2000000000 2000000000\n1 2\n");
  kv::Channel data("HUGE.DAT");
  kv::StringSink window;
  std::int32_t nrow = 0, ncol = 0;
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { kv::TransposeDataFile(data, window, std::nullopt, nrow, ncol); })
                .find("HUGE.DAT, record 3: end of file: 4000000000000000000 data values expected"),
            std::string::npos);

  writeFile("NEG.DAT", "T\n-3 2\n1 2\n");
  kv::Channel neg("NEG.DAT");
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { kv::TransposeDataFile(neg, window, std::nullopt, nrow, ncol); })
                .find("NEG.DAT, record 2: the counts of rows and columns must be positive"),
            std::string::npos);

  writeFile("S.DIS", "T\n100000\n0\n1 0\n");
  kv::Channel semi("S.DIS");
  kv::skipTitleAndCounts(semi);
  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { kv::readSemimatrix(semi, 100000); }).find("S.DIS, record 3: end of file"),
            std::string::npos);
}

TEST_F(DataFilesTest, OpenDataFileSkipsTitleAndCountsAndKeepsParameterCounts) {
  writeFile("IN.DAT", "My title\n3 2\n1 2\n3 4\n5 6\n");
  kv::Channel data;
  kv::StringSink window;
  std::int32_t nrow = 3, ncol = 2;
  const std::string title = kv::openDataFile(data, "IN.DAT", false, window, std::nullopt, nrow, ncol);
  EXPECT_EQ(title, kv::fixedText("My title", 100));
  EXPECT_TRUE(window.records.empty());
  std::vector<float> row(2);
  const kv::DataRowPlace place = kv::readDataRow(data, row, 1);
  EXPECT_EQ(row, (std::vector<float>{1, 2}));
  EXPECT_EQ(place.valueText(2), "IN.DAT, record 3: the value in row 1, column 2");
  kv::closeDataFile(data);
  EXPECT_TRUE(fs::exists("IN.DAT"));  // the user's input is kept
}

// Regression: closing the data channel deleted any input named NEWDATA.kv$, and transposing such
// an input wrote the copy over it.
TEST_F(DataFilesTest, InputNamedLikeTheScratchCopyIsNeverLost) {
  const std::string input = "User title\n2 2\n1 2\n3 4\n";
  writeFile("newdata.KV$", input);
  kv::Channel data;
  kv::StringSink window;
  std::int32_t nrow = 2, ncol = 2;
  kv::openDataFile(data, "NEWDATA.kv$", false, window, std::nullopt, nrow, ncol);
  kv::closeDataFile(data);
  EXPECT_EQ(readFile("newdata.KV$"), input);

  EXPECT_NE(kvtest::errorOf<kv::EngineError>([&] { kv::openDataFile(data, "NEWDATA.kv$", true, window, std::nullopt, nrow, ncol); })
                .find("cannot be named NEWDATA.kv$"),
            std::string::npos);
  kv::closeDataFile(data);
  EXPECT_EQ(readFile("newdata.KV$"), input);
  EXPECT_EQ(nrow, 2);
}

// Regression: a NaN in the data reached the engines' arithmetic and was reported by its
// consequence ("EUCLIDEAN DISTANCE UNDEFINED (DIVISION BY ZERO) FOR 49 PAIRS", then "EIGENANALYSIS
// IMPOSSIBLE"), or not at all. Every reader of data rows names the value and where it stands.
struct NotFiniteCase {
  const char* name;
  const char* file;
  enum Reader { Matrix, Rows, Transposed, Standardized } reader;
  std::int32_t standardization;
  const char* message;
  std::int32_t rows = 2, cols = 3;
  friend void PrintTo(const NotFiniteCase& c, std::ostream* os) { *os << c.name; }
};

const NotFiniteCase kNotFiniteCases[] = {
    {"NaN", "T\r\n2 3\r\n1 2 3\r\n4 nan 6\r\n", NotFiniteCase::Matrix, 0,
     "X.DAT, record 4: the value in row 2, column 2 is NaN, not a finite number"},
    {"Infinity", "T\r\n2 3\r\n1 inf 3\r\n4 5 6\r\n", NotFiniteCase::Rows, 0,
     "X.DAT, record 3: the value in row 1, column 2 is Infinity, not a finite number"},
    {"MinusInfinityInARowOverTwoRecords", "T\r\n2 3\r\n1 2 3\r\n4 5\r\n-inf\r\n", NotFiniteCase::Matrix, 0,
     "X.DAT, records 4 to 5: the value in row 2, column 3 is -Infinity, not a finite number"},
    // The transposed copy is made from checked rows: the user's file and record are named.
    {"BeforeTransposition", "T\r\n2 3\r\n1 2 3\r\n4 5 NaN\r\n", NotFiniteCase::Transposed, 0,
     "X.DAT, record 4: the value in row 2, column 3 is NaN, not a finite number"},
    {"ArcsinAboveOne", "T\r\n2 3\r\n0.25 0.5 1\r\n0 1.5 0.5\r\n", NotFiniteCase::Standardized, 6,
     "X.DAT, record 4: the value in row 2, column 2 is 1.5; standardization 6, the arcsin of the square "
     "root, is defined for values from 0 to 1 only"},
    {"ArcsinBelowZero", "T\r\n1 3\r\n0.25 -0.5 1\r\n", NotFiniteCase::Standardized, 6,
     "X.DAT, record 3: the value in row 1, column 2 is -0.5; standardization 6, the arcsin of the square "
     "root, is defined for values from 0 to 1 only", 1},
    {"LogarithmAtMinusOne", "T\r\n1 3\r\n2 -1 5\r\n", NotFiniteCase::Standardized, 3,
     "X.DAT, record 3: the value in row 1, column 2 is -1; standardization 3, the logarithm of the value "
     "plus 1, is defined for values above -1 only", 1},
};

class NotFiniteData : public ::testing::TestWithParam<NotFiniteCase> {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir.path());
  }
  void TearDown() override { fs::current_path(previous_); }
  kvtest::ScratchDir dir;
  fs::path previous_;
};

TEST_P(NotFiniteData, NamesTheValueAndItsPlace) {
  const NotFiniteCase& c = GetParam();
  writeFile("X.DAT", c.file);
  kv::Channel data;
  kv::StringSink window;
  std::int32_t nrow = c.rows, ncol = c.cols;
  const std::string message = kvtest::errorOf<kv::EngineError>([&] {
    kv::openDataFile(data, "X.DAT", c.reader == NotFiniteCase::Transposed, window, std::nullopt, nrow, ncol);
    std::vector<float> row(static_cast<std::size_t>(ncol));
    switch (c.reader) {
      case NotFiniteCase::Matrix:
      case NotFiniteCase::Transposed:
        kv::readDataMatrix(data, nrow, ncol);
        break;
      case NotFiniteCase::Rows:
        for (std::int32_t i = 1; i <= nrow; ++i) kv::readDataRow(data, row, i);
        break;
      case NotFiniteCase::Standardized:
        for (std::int32_t i = 1; i <= nrow; ++i) kv::TransformVariable(data, row, c.standardization, 10.0f, i);
        break;
    }
  });
  EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Readers, NotFiniteData, ::testing::ValuesIn(kNotFiniteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFilesTest, LabelsCutToEightAndPadded) {
  writeFile("L.LAB", "3 labels follow\r\nPinus sylvestris\r\nAbies\r\n  x\r\nnot read\r\n");
  kv::Channel labels;
  const auto got = kv::readLabelFile(labels, "L.LAB", 3);
  EXPECT_EQ(got, (std::vector<std::string>{"Pinus sy", "Abies   ", "  x     "}));
  EXPECT_FALSE(labels.isOpen());
}

// A label keeps its 8-byte field, cut where a character ends: UTF-8 names lose whole characters,
// never half of one, and control characters become blanks.
struct LabelCase {
  const char* name;
  std::string line;
  std::string label;
};

const LabelCase kLabelCases[] = {
    {"Long", "Pinus sylvestris", "Pinus sy"},
    {"Short", "Abies", "Abies   "},
    {"Empty", "", "        "},
    {"TwoByteCharacterAcrossTheCut", "\xC3\x84rger \xC3\xBC" "ber", "\xC3\x84rger  "},  // Ärger über
    {"TwoByteCharacterEndingAtTheCut", "Gr\xC3\xBC" "nerle", "Gr\xC3\xBCnerl"},     // Grünerle
    {"ThreeByteCharacters", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC  "},  // €€€
    {"FourByteCharactersFillingTheField", "\xF0\x9F\x8C\xB2\xF0\x9F\x8C\xB2x", "\xF0\x9F\x8C\xB2\xF0\x9F\x8C\xB2"},
    {"Nul", std::string("Ab\0cd", 5), "Ab cd   "},
    {"Tab", "Alder\tx", "Alder x "},
    {"Delete", "a\x7F" "b", "a b     "},
    // A single-byte code page is no UTF-8: its bytes stay as they are, eight of them.
    {"Latin1", "\xC4rger \xFC" "ber", "\xC4rger \xFC" "b"},
};

class LabelField : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelField, KeepsEightBytesOfWholeCharacters) {
  EXPECT_EQ(kv::labelField(GetParam().line), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelField, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty counts line was passed over by the free-format read: the first data row was taken for
// the counts and the run stopped at the end of the file, one row short.
struct CountsLineCase {
  const char* name;
  std::string data;
  void (*read)(const std::string& name);
};

void openUntransposed(const std::string& name) {
  kv::Channel data;
  kv::StringSink window;
  std::int32_t nrow = 2, ncol = 2;
  kv::openDataFile(data, name, false, window, std::nullopt, nrow, ncol);
}

void openTransposed(const std::string& name) {
  kv::Channel data;
  kv::StringSink window;
  std::int32_t nrow = 2, ncol = 2;
  kv::openDataFile(data, name, true, window, std::nullopt, nrow, ncol);
}

void preview(const std::string& name) { kv::DataFilePreview preview(name); }

const CountsLineCase kCountsLineCases[] = {
    {"Empty", "T\r\n\r\n1 2\r\n3 4\r\n", openUntransposed},
    {"Blanks", "T\r\n \t , \r\n1 2\r\n3 4\r\n", openUntransposed},
    {"EmptyInTheFileToTranspose", "T\r\n\r\n1 2\r\n3 4\r\n", openTransposed},
    {"EmptyLookedAtBeforeTheRun", "T\n\n1 2\n3 4\n", preview},
};

class CountsLine : public DataFilesTest, public ::testing::WithParamInterface<CountsLineCase> {};

TEST_P(CountsLine, EmptyIsNamed) {
  writeFile("IN.DAT", GetParam().data);
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { GetParam().read("IN.DAT"); }),
            "IN.DAT, record 2: the counts line is empty (the line after the title holds the counts)");
  EXPECT_FALSE(fs::exists("NEWDATA.kv$"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CountsLine, ::testing::ValuesIn(kCountsLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counts a run will use, judged from the counts record before the report starts: the
// parameter file's unless the file is transposed, the engine's own check given them before the
// file is measured, and the file measured against them.
struct PreviewCase {
  const char* name;
  std::string data;
  std::int32_t rows, columns;  // the parameter file's
  bool transposed, semimatrix;
  bool refuse;                        // the engine's check stops the run
  kv::PreviewedCounts expected;       // when the preview ends without an error
  std::vector<std::string> checked;   // what the check was given, "rows x columns"
  std::string warning;                // the console's one record, or none
  std::string error;                  // the stop, or none
};

const std::string kTwoByThree = "T\n 2 3\n1 2 3\n4 5 6\n";

const PreviewCase kPreviewCases[] = {
    {"AgreeingCounts", kTwoByThree, 2, 3, false, false, false, {2, 3, true}, {"2 x 3"}, "", ""},
    {"DisagreeingCountsKeepTheParameterFiles", kTwoByThree, 2, 2, false, false, false, {2, 2, true}, {"2 x 2"},
     " WARNING: COUNTS LINE OF 'in.dat' (2 ROWS, 3 COLUMNS) DISAGREES WITH P.KV$ (2 ROWS, 2 COLUMNS); THOSE OF P.KV$ "
     "ARE USED",
     ""},
    {"TransposedTakesTheFileCountsSwapped", kTwoByThree, 9, 9, true, false, false, {3, 2, true}, {"3 x 2"},
     " WARNING: COUNTS LINE OF 'in.dat' (2 ROWS, 3 COLUMNS) DISAGREES WITH P.KV$ (9 ROWS, 9 COLUMNS); THOSE OF "
     "'in.dat' ARE USED",
     ""},
    // The transposition refuses such a record with its own message; nothing is judged before it.
    {"TransposedWithoutPositiveCountsIsNotKnown", "T\n 0 3\n", 0, 3, true, false, true, {0, 3, false}, {}, "", ""},
    {"SemimatrixComparesTheOrderAlone", "T\n 3\n0\n1 0\n2 3 0\n", 7, 3, false, true, false, {7, 3, true},
     {"7 x 3"}, "", ""},
    {"FileTooSmallForTheCounts", "T\n 2 3\n1 2\n", 2, 3, false, false, false, {}, {"2 x 3"}, "",
     "in.dat, record 3: end of file: 6 data values expected, the 4 bytes left cannot hold them"},
    {"CheckComesBeforeTheFileIsMeasured", "T\n 2 3\n1 2\n", 2, 3, false, false, true, {}, {"2 x 3"}, "",
     "refused"},
};

class Preview : public DataFilesTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(Preview, JudgesTheCountsTheRunWillUse) {
  const PreviewCase& c = GetParam();
  writeFile("in.dat", c.data);
  kv::StringSink console;
  std::vector<std::string> checked;
  const auto check = [&](const kv::PreviewedCounts& counts) {
    checked.push_back(std::to_string(counts.rows) + " x " + std::to_string(counts.columns));
    if (c.refuse) throw kv::EngineError("refused");
  };
  kv::PreviewedCounts counts;
  const std::string error = kvtest::errorOf<kv::EngineError>([&] {
    kv::DataFilePreview preview("in.dat");
    counts = kv::previewDataCounts(console, preview, "in.dat", "P.KV$", c.rows, c.columns, c.transposed,
                                   c.semimatrix, check);
  });
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(checked, c.checked);
  EXPECT_EQ(console.records, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  if (!c.error.empty()) return;
  EXPECT_EQ(counts.rows, c.expected.rows);
  EXPECT_EQ(counts.columns, c.expected.columns);
  EXPECT_EQ(counts.known, c.expected.known);
}

INSTANTIATE_TEST_SUITE_P(Cases, Preview, ::testing::ValuesIn(kPreviewCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Semimatrix rows that do not end at a line end count as the data rows that do not: a row one
// value short, made up by one at the end of the file, shifts every value after it.
struct SemimatrixRowsCase {
  const char* name;
  std::string data;     // four objects: 0 | 1 0 | 2 3 0 | 4 5 6 0
  std::string warning;  // the warning the read leads to, "" for none
};

const SemimatrixRowsCase kSemimatrixRowsCases[] = {
    {"RowByRow", "T\r\n 4\r\n 0\r\n 1 0\r\n 2 3 0\r\n 4 5 6 0\r\n", ""},
    {"OneValueALine", "T\n4\n0\n1\n0\n2\n3\n0\n4\n5\n6\n0\n", ""},
    {"RowsOverTwoLines", "T\n4\n0\n1\n0\n2 3\n0\n4 5\n6 0\n", ""},
    {"RowOneShortMadeUpAtTheEnd", "T\r\n 4\r\n 0\r\n 1 0\r\n 2 3\r\n 4 5 6 0\r\n 0.000\r\n",
     " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: RECORD 6 OF 'S.DIS'"},
    {"TwoRowsShort", "T\n4\n0\n1\n0 2 3\n0 4 5\n6 0\n",
     " WARNING: 2 DATA ROWS DO NOT END AT A LINE END, THE FIRST IN RECORD 5 OF 'S.DIS'"},
    // Valid in free format, but nothing tells it from rows that slipped: warned of.
    {"AllOnOneLine", "T\n4\n0 1 0 2 3 0 4 5 6 0\n",
     " WARNING: 3 DATA ROWS DO NOT END AT A LINE END, THE FIRST IN RECORD 3 OF 'S.DIS'"},
    {"LastRowLong", "T\n4\n0\n1 0\n2 3 0\n4 5 6 0 9\n",
     " WARNING: 1 DATA ROW DOES NOT END AT A LINE END: RECORD 6 OF 'S.DIS'"},
};

class SemimatrixRows : public DataFilesTest, public ::testing::WithParamInterface<SemimatrixRowsCase> {};

TEST_P(SemimatrixRows, ThoseNotEndingAtALineEndAreWarnedOf) {
  const SemimatrixRowsCase& c = GetParam();
  writeFile("S.DIS", c.data);
  kv::Channel in("S.DIS");
  kv::skipTitleAndCounts(in);
  EXPECT_EQ(kv::readSemimatrix(in, 4).size(), 10u);
  kv::StringSink console;
  kv::warnRowEnds(console, in);
  EXPECT_EQ(console.records, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
}

INSTANTIATE_TEST_SUITE_P(Cases, SemimatrixRows, ::testing::ValuesIn(kSemimatrixRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFilesTest, SemimatrixWriterRoundTrip) {
  const std::int32_t n = 10;
  std::vector<float> packed(static_cast<std::size_t>(kv::packedLength(n)));
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= i; ++j) {
      packed[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)] = i == j ? 0.0f : 0.125f * (i + 2 * j);
    }
  }
  {
    kv::Channel out("SAVED.DIS");
    kv::writeSemimatrixFile(out, " Matrix from ", "Example", n, packed);
  }
  const auto text = lines(readFile("SAVED.DIS"));
  EXPECT_EQ(text[0].size(), 113u);
  EXPECT_EQ(text[0].substr(0, 20), " Matrix from Example");
  EXPECT_EQ(words(text[1]), (std::vector<std::string>{"10"}));
  EXPECT_EQ(text.size(), 2u + 8u + 2u * 2u);  // rows 9 and 10 take two lines of eight fields
  EXPECT_EQ(text[2], "     0.000");
  kv::Channel in("SAVED.DIS");
  kv::skipTitleAndCounts(in);
  EXPECT_EQ(kv::readSemimatrix(in, n), packed);  // the values are exact in three decimals
  // The same values into the array a large run keeps its semimatrix in.
  in.rewind();
  kv::skipTitleAndCounts(in);
  const kv::LargeFloatArray large = kv::readSemimatrix<kv::LargeFloatArray>(in, n);
  EXPECT_TRUE(std::equal(large.begin(), large.end(), packed.begin(), packed.end()));

  // A vector shorter than the semimatrix of n objects is refused, not read beyond its end.
  kv::StringSink sink;
  EXPECT_THROW(kv::writeSemimatrixFile(sink, " Matrix from ", "x", n + 1, packed), kv::EngineError);
}

}  // namespace
