// Tests of the coefficient dispatch through the record layer: read, computed, scratch file, errors.
#include "coefficient_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "engine_error.h"
#include "engine_frame.h"
#include "generalized_distance.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "mixed_data_resemblance.h"
#include "ordinal_coefficients.h"
#include "resemblance.h"
#include "transform_variable.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Builds a request from the four values the tests vary. The other members, such as mixed and
// offersOrdinal, keep their defaults, so a test that needs them sets them on the returned copy.
CoefficientRequest request(std::int32_t code, std::int32_t nrow, std::int32_t ncol,
                           std::int32_t standardization = 0) {
  CoefficientRequest r;
  r.code = code;
  r.nrow = nrow;
  r.ncol = ncol;
  r.standardization = standardization;
  return r;
}

// Each case runs in a fresh working directory, as an engine runs in the program directory.
class Dispatch : public ::testing::Test {
 protected:
  // previous_ is initialized before the body changes directory, so it holds the directory the
  // destructor goes back to. That destructor body runs before the members are destroyed, so the
  // process has left dir_ by the time dir_ goes away.
  Dispatch() : dir_("kv-dispatch"), previous_(fs::current_path()) { fs::current_path(dir_.path()); }
  ~Dispatch() override { fs::current_path(previous_); }

  // Binary mode keeps the "\r\n" of the test texts as written on every platform. The temporary
  // stream closes at the end of the statement, so the file is complete before anything opens it.
  void writeText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  // Opens `name` on channel 1 as an engine does (optionally transposed) and dispatches.
  std::vector<float> dispatch(const std::string& name, CoefficientRequest request, bool transpose = false) {
    // For a transposed file openDataFile replaces nrow and ncol with the counts of the copy, and
    // the dispatch must see those. The request is taken by value, so the caller's counts stay as
    // they were.
    openDataFile(frame_.channel(kDataChannel), name, transpose, frame_.console(), std::nullopt,
                 request.nrow, request.ncol);
    return obtainDissimilarities(frame_, frame_.channel(kDataChannel), request);
  }

  // Declaration order matters here: frame_ holds a pointer to console_ and is destroyed before it,
  // and dir_ is destroyed last, after the frame with its channels.
  kvtest::ScratchDir dir_;
  fs::path previous_;
  StringSink console_;
  EngineFrame frame_{"TEST.KV$", kParameterChannel, &console_};
};

TEST_F(Dispatch, CodeZeroReadsTheSemimatrixAcrossAnyLineBreaks) {
  // The third row of the semimatrix, 2.5 3.5 0, is split over two lines. The result is packed row
  // by row with the diagonal: (1,1), (2,1), (2,2), (3,1), (3,2), (3,3).
  writeText("m.dis", "title\r\n3\r\n0\r\n1.5 0\r\n2.5\r\n3.5 0\r\n");
  const std::vector<float> d = dispatch("m.dis", request(0, 3, 3));
  EXPECT_EQ(d, (std::vector<float>{0, 1.5f, 0, 2.5f, 3.5f, 0}));
  EXPECT_TRUE(console_.records.empty());
}

TEST_F(Dispatch, ComputesFromRowsThatSpanSeveralLines) {
  // Two variables, three objects: (0,0), (3,4), (6,8); the first row spans two lines.
  writeText("d.dat", "title\r\n2 3\r\n0 3\r\n6\r\n0 4 8 99\r\n");
  // Code 35 gives sqrt(3² + 4²) = 5 for objects 1 and 2, and sqrt(6² + 8²) = 10 for 1 and 3. The
  // 99 after the third value of the last row is surplus and must not count.
  const std::vector<float> d = dispatch("d.dat", request(35, 2, 3));
  EXPECT_EQ(d, (std::vector<float>{0, 5, 0, 10, 5, 0}));
  EXPECT_FALSE(frame_.channel(kDataChannel).isOpen());
}

TEST_F(Dispatch, TransformsEveryRowBeforeTheCoefficient) {
  const std::vector<float> rows = {1, 2, 3, 4, 10, 20, 30, 45, 0, 5, 1, 2};
  kvtest::writeDataFile("d.dat", "title", 3, 4, rows);
  const std::vector<float> d =
      dispatch("d.dat", request(35, 3, 4, 2));
  std::vector<float> transformed = rows;
  transformRows(transformed, 3, 4, 2, 0.0f);
  // Four objects give 4 * 5 / 2 = 10 packed values, diagonal included.
  std::vector<float> expected(10);
  ComputeResemblanceMatrix(transformed, 3, 4, 35, expected);
  EXPECT_EQ(d, expected);
}

TEST_F(Dispatch, TransposedInputIsComputedAndItsScratchCopyDeleted) {
  // Stored as objects by variables; transposed, the objects are again the columns.
  kvtest::writeDataFile("d.dat", "title", 3, 2, std::vector<float>{0, 0, 3, 4, 6, 8});
  // The request carries the file's own counts, 3 by 2, which the transposition turns into 2
  // variables and 3 objects. Code 31 sums absolute differences: 3 + 4 = 7 for objects 1 and 2, 6 +
  // 8 = 14 for 1 and 3.
  const std::vector<float> d = dispatch("d.dat", request(31, 3, 2), true);
  EXPECT_EQ(d, (std::vector<float>{0, 7, 0, 14, 7, 0}));
  EXPECT_FALSE(fs::exists(kTransposedDataFile));
  EXPECT_TRUE(fs::exists("d.dat"));
}

TEST_F(Dispatch, PenroseShapeRoundTripsItsSumsThroughTheScratchFileAndDeletesIt) {
  std::vector<float> rows(7 * 9);
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = std::sin(static_cast<float>(k)) * 1000.0f + 0.1f * k;
  kvtest::writeDataFile("d.dat", "title", 7, 9, rows);
  const std::vector<float> d = dispatch("d.dat", request(39, 7, 9));
  std::vector<float> inMemory(45);
  ComputeResemblanceMatrix(rows, 7, 9, 39, inMemory);
  // The comparison is exact, so a sum that lost even its last digits in the scratch file could
  // show up as a different coefficient. The 45 values are the 9 * 10 / 2 pairs of nine objects,
  // diagonal included.
  EXPECT_EQ(d, inMemory);
  EXPECT_FALSE(fs::exists(kPairSumFile));
}

TEST_F(Dispatch, ScratchFileHoldsOneRecordPerPairAndGivesBackTheSameValues) {
  // The values strain a text record in different ways: a fraction without a finite binary form, a
  // very small exponent, many digits before the point, and zero.
  const std::vector<double> sums = {1.0 / 3.0, 2.5e-30, 123456789.123, 0.0};
  Channel& channel = frame_.open(kPairSumChannel, kPairSumFile);
  ScratchFilePairSums scratch(channel);
  scratch.keep(sums);
  // The file is read through a second stream while the channel is still open, so records held in
  // the channel's buffer must reach the disk first.
  channel.flush();
  std::ifstream file(kPairSumFile);
  std::string line;
  int records = 0;
  while (std::getline(file, line)) ++records;
  EXPECT_EQ(records, 4);
  std::vector<double> back(4);
  scratch.recall(back);
  EXPECT_EQ(back, sums);
}

TEST_F(Dispatch, UndefinedPairsAreKeptAndNamedInOneConsoleWarning) {
  // JACCARD: objects 2 and 3 have no presence at all.
  kvtest::writeDataFile("d.dat", "title", 3, 3, std::vector<float>{1, 0, 0, 0, 0, 0, 1, 0, 0});
  // By columns, object 1 is (1,0,1) and objects 2 and 3 are (0,0,0). Pair 1-2 has a denominator of
  // 2 and is defined as 0 / 2, but pair 2-3 is 0 / 0. In the packed result that pair, (3,2), is
  // element 4.
  const std::vector<float> d = dispatch("d.dat", request(4, 3, 3));
  EXPECT_TRUE(std::isnan(d[4]));
  ASSERT_EQ(console_.records.size(), 1u);
  EXPECT_EQ(console_.records[0],
            " WARNING: JACCARD UNDEFINED (DIVISION BY ZERO) FOR 1 PAIR OF OBJECTS, FIRST 2 AND 3: NaN");
}

TEST_F(Dispatch, MixedDataCodesReadTheirCharactersAndShowTheTreatment) {
  // 1 binary, 1 multistate, 1 ordinal (interchange), 1 interval character; -1 is missing.
  const std::vector<float> rows = {1, 0, 0, -1, 2, 2, 3, 1, 5, 3, 3, 8, 0.5f, -1, 1.5f, 2.5f};
  // The interval character is not counted here: it is the one left over when the three counted
  // characters are taken from the four rows.
  const MixedDataParameters parameters{.binaryCount = 1, .multistateCount = 1,
                                       .ordinalInterchangeCount = 1, .doubleZeros = 2};
  for (const std::int32_t code : {41, 42}) {
    kvtest::writeDataFile("d.dat", "title", 4, 4, rows);
    // console_ is shared by both passes, so it is emptied to let the count of 14 records below
    // apply to the current code alone.
    console_.records.clear();
    CoefficientRequest r = request(code, 4, 4);
    r.mixed = parameters;
    const std::vector<float> d = dispatch("d.dat", r);
    std::vector<float> expected(10);
    computeMixedDataResemblance(rows, 4, 4, code, {1, 1, 1, 0, 2}, expected);
    EXPECT_EQ(d, expected) << "code " << code;
    ASSERT_EQ(console_.records.size(), 14u);
    EXPECT_EQ(console_.records[1], "     Treatment of mixed data:");
    EXPECT_FALSE(frame_.channel(kDataChannel).isOpen());
  }
}

TEST_F(Dispatch, GowerNamesPairsWithNothingToCompare) {
  kvtest::writeDataFile("d.dat", "title", 2, 3, std::vector<float>{1, -1, 2, 4, -1, 5});
  CoefficientRequest r = request(41, 2, 3);
  r.mixed = MixedDataParameters{};
  // Object 2 has both characters missing, so it shares nothing with object 1 or with object 3,
  // which makes 2 undefined pairs. Pair 1-3 can still be compared. Element 1 is pair (2,1), the
  // first one named.
  const std::vector<float> d = dispatch("d.dat", r);
  EXPECT_TRUE(std::isnan(d[1]));
  EXPECT_EQ(console_.records.back(),
            " WARNING: GOWER UNDEFINED (DIVISION BY ZERO) FOR 2 PAIRS OF OBJECTS, FIRST 1 AND 2: NaN");
}

TEST_F(Dispatch, GeneralizedDistanceTravelsThroughItsScratchFileAndDeletesIt) {
  // Variables (0,1,2) and (0,1,0): every two of the three objects are 2 apart.
  kvtest::writeDataFile("d.dat", "title", 2, 3, std::vector<float>{0, 1, 2, 0, 1, 0});
  // The objects are (0,0), (1,1) and (2,0). With divisor n - 1 the variances are 1 and 1/3 and the
  // covariance is 0, so pair 1-2 gives sqrt(1/1 + 1/(1/3)) = 2 and pair 1-3 gives sqrt(4/1) = 2.
  const std::vector<float> d = dispatch("d.dat", request(43, 2, 3));
  const std::vector<float> expected{0, 2, 0, 2, 2, 0};
  ASSERT_EQ(d.size(), expected.size());
  for (std::size_t p = 0; p < d.size(); ++p) EXPECT_NEAR(d[p], expected[p], 1e-6) << p;
  EXPECT_FALSE(fs::exists(kGeneralizedDistanceFile));
  EXPECT_FALSE(frame_.channel(kDataChannel).isOpen());
  EXPECT_TRUE(console_.records.empty());
}

TEST_F(Dispatch, SingularCovarianceStopsAndLeavesTheScratchFile) {
  // The second variable is twice the first, so the covariance matrix is (1 2; 2 4) with
  // determinant 1 * 4 - 2 * 2 = 0 and has no inverse.
  kvtest::writeDataFile("d.dat", "title", 2, 3, std::vector<float>{1, 2, 3, 2, 4, 6});
  EXPECT_THROW(dispatch("d.dat", request(43, 2, 3)), EngineError);
  EXPECT_EQ(console_.records,
            (std::vector<std::string>{"", "", " SINGULAR MATRIX. ANALYSIS TERMINATED"}));
  // The stop leaves this channel to be closed by the test. Closing it must not delete the file,
  // which the next line looks for.
  frame_.close(kGeneralizedDistanceChannel);
  EXPECT_TRUE(fs::exists(kGeneralizedDistanceFile));
}

TEST_F(Dispatch, OrdinalCodesAreTheKindsOfTheOrdinalRoutine) {
  const std::vector<float> rows = {1, 3, 2, 0, 2, 2, 4, 0, 3, 1, 6, 5};  // 3 variables, 4 objects
  std::vector<float> columns(12);
  // The ordinal routine takes its data object by object, while the file is written variable by
  // variable. Value g of object j goes to j * 3 + g, so the first object becomes 1, 2, 3.
  for (int g = 0; g < 3; ++g)
    for (int j = 0; j < 4; ++j) columns[j * 3 + g] = rows[g * 4 + j];
  for (const std::int32_t code : {44, 45, 46}) {
    kvtest::writeDataFile("d.dat", "title", 3, 4, rows);
    console_.records.clear();
    CoefficientRequest r = request(code, 3, 4);
    r.offersOrdinal = true;
    const std::vector<float> d = dispatch("d.dat", r);
    std::vector<float> expected(10, 0.0f);
    StringSink ignored;
    // Codes 44, 45 and 46 map to kinds 0, 1 and 2. The reference run reports to its own sink, so
    // console_ holds just the records of the dispatch.
    ComputeOrdinalCoefficients(ignored, columns, 3, 4, static_cast<OrdinalKind>(code - 44), expected);
    EXPECT_EQ(d, expected) << "code " << code;
    EXPECT_EQ(console_.records.front(), " computing coefficients underway");
    frame_.close(kDataChannel);
  }
}

struct RefusedCase {
  const char* label;
  std::int32_t code;
  std::int32_t standardization;
  std::int32_t nrow;
  std::int32_t ncol;
  // Gives the request a default mixed-data record, so that code 42 gets past the check for a
  // missing record and fails on the size of the file instead.
  bool mixedRecord;
  bool offersOrdinal;
  const char* message;  // a part of the message
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from Dispatch.
class Refused : public Dispatch, public ::testing::WithParamInterface<RefusedCase> {};

// Codes and counts that cannot be served stop the run; nothing is computed or left behind.
TEST_P(Refused, StopsWithAMessage) {
  // The file itself is a valid 2 by 2 matrix. Each stop therefore comes from the request, as with
  // 2000 by 2000, which asks for 4,000,000 values where the file holds 4.
  writeText("d.dat", "title\r\n2 2\r\n1 2\r\n3 4\r\n");
  const RefusedCase& c = GetParam();
  CoefficientRequest r = request(c.code, c.nrow, c.ncol, c.standardization);
  if (c.mixedRecord) r.mixed = MixedDataParameters{};
  r.offersOrdinal = c.offersOrdinal;
  try {
    dispatch("d.dat", r);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(kPairSumFile));
}

const RefusedCase kRefused[] = {
    {"Code16", 16, 0, 2, 2, false, false, "coefficient code 16 is not defined"},
    {"Code17", 17, 0, 2, 2, false, false, "coefficient code 17 is not defined"},
    {"Code27", 27, 0, 2, 2, false, false, "coefficient code 27 is not defined"},
    {"Code47", 47, 0, 2, 2, false, false, "coefficient code 47 is not defined"},
    {"Code99", 99, 0, 2, 2, false, false, "coefficient code 99 is not defined"},
    {"Standardization9", 35, 9, 2, 2, false, false, "standardization code 9 is not defined"},
    {"OrdinalNotOffered", 45, 0, 2, 2, false, false, "not offered by this program"},
    {"GowerWithoutRecord", 41, 0, 2, 2, false, false, "mixed-data parameter record"},
    {"MixedDataBeyondTheFile", 42, 0, 2000, 2000, true, false, "d.dat"},
    {"GeneralizedBeyondTheFile", 43, 0, 2000, 2000, false, false, "d.dat"},
    {"OrdinalBeyondTheFile", 44, 0, 2000, 2000, false, true, "d.dat"},
    {"NoObjects", 35, 0, 2, 0, false, false, "number of objects 0"},
    {"NegativeVariables", 35, 0, -4, 2, false, false, "number of variables -4"},
    {"MoreDataThanTheFileHolds", 35, 0, 2000, 2000, false, false, "d.dat"},
};
// The label becomes part of the test name, so labels must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, Refused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kv
