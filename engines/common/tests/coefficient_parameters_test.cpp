// Tests of the coefficient parameters: the reading after the code's record, the checks and their
// messages, and the request handed to the dispatch.
#include "coefficient_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "channel.h"
#include "engine_error.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace kv {
namespace {

// A parameter file whose first record holds code and transposition flag, read as an engine reads
// it, with the rest of the file left for readCoefficientParameters.
struct ReadCase {
  const char* label;
  const char* text;
  std::int32_t code;       // after reading
  std::int32_t transpose;  // after reading
  bool mixed;
  const char* next;        // the record that follows, still unread
};

class ReadCoefficientParameters : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCoefficientParameters, AdjustsTheCodeAndReadsOnlyTheMixedRecord) {
  const ReadCase& c = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "PARAM.KV$", c.text);
  Channel p(dir / "PARAM.KV$");
  CoefficientParameters q;
  // Takes the first record, as an engine does before calling readCoefficientParameters. The
  // mixed-data record, if there is one, is then record 2, the number expected in mixedRecord
  // below.
  p.readList({&q.code, &q.transpose});
  readCoefficientParameters(p, q);
  EXPECT_EQ(q.code, c.code);
  EXPECT_EQ(q.transpose, c.transpose);
  // A fatal check, because the lines below dereference q.mixed, which must not happen when it is
  // empty.
  ASSERT_EQ(q.mixed.has_value(), c.mixed);
  if (c.mixed) {
    // The four counts in the file are all different, so two fields read in the wrong order would
    // be noticed.
    EXPECT_EQ(q.mixed->binaryCount, 1);
    EXPECT_EQ(q.mixed->multistateCount, 2);
    EXPECT_EQ(q.mixed->ordinalInterchangeCount, 3);
    EXPECT_EQ(q.mixed->ordinalRankDifferenceCount, 4);
    EXPECT_EQ(q.mixed->doubleZeros, 2);
    EXPECT_EQ(q.mixedRecord, 2);
  } else {
    EXPECT_EQ(q.mixedRecord, 0);
  }
  // Shows where reading stopped: for codes without mixed data the record after the code must still
  // be there, and for 41 and 42 exactly one record more is used up.
  EXPECT_EQ(p.readRecord(), c.next);
}

// Two cases change what was read: code 0 drops the transposition flag from 1 to 0, and code 50
// becomes 43 but keeps its flag. In the others both values come through unchanged.
const ReadCase kReads[] = {
    {"SemimatrixIsNeverTransposed", "0 1\nDATA.DAT\n", 0, 0, false, "DATA.DAT"},
    {"FrontEndGeneralizedDistanceIs43", "50 1\nDATA.DAT\n", 43, 1, false, "DATA.DAT"},
    {"EuclideanKeepsTransposition", "35 1\nDATA.DAT\n", 35, 1, false, "DATA.DAT"},
    {"GowerReadsTheMixedRecord", "41 0\n1 2 3 4 2\nDATA.DAT\n", 41, 0, true, "DATA.DAT"},
    {"MixedDistanceReadsTheMixedRecord", "42 1\n1 2 3 4 2\nDATA.DAT\n", 42, 1, true, "DATA.DAT"},
};
INSTANTIATE_TEST_SUITE_P(Codes, ReadCoefficientParameters, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CoefficientParameters, RequestCarriesTheParametersAndTheCountsOfTheRun) {
  CoefficientParameters q;
  q.code = 41;
  q.standardization = 3;
  q.constant = 2.5f;
  q.transpose = 1;
  q.mixed = MixedDataParameters{.binaryCount = 2, .doubleZeros = 1};
  // The counts are handed on as given, 7 and 9, even with the transposition flag set; request()
  // does not swap them. offersOrdinal stays false, so a program that offers the ordinal codes has
  // to set it itself.
  const CoefficientRequest r = q.request(7, 9);
  EXPECT_EQ(r.code, 41);
  EXPECT_EQ(r.standardization, 3);
  EXPECT_EQ(r.constant, 2.5f);
  EXPECT_EQ(r.nrow, 7);
  EXPECT_EQ(r.ncol, 9);
  ASSERT_TRUE(r.mixed.has_value());
  EXPECT_EQ(r.mixed->binaryCount, 2);
  EXPECT_EQ(r.mixed->doubleZeros, 1);
  EXPECT_FALSE(r.offersOrdinal);
}

TEST(CoefficientParameters, NotOfferedNamesTheCoefficientOnlyWhenItHasOne) {
  // The name in parentheses comes from the code, and the text after "by" is the caller's own. Code
  // 47 has no coefficient, so its parentheses are left out altogether.
  EXPECT_EQ(coefficientNotOffered(45, "FOSKAM"), "coefficient code 45 (Kendall tau) is not offered by FOSKAM");
  EXPECT_EQ(coefficientNotOffered(43, "principal coordinates analysis"),
            "coefficient code 43 (GENERALIZED DISTANCE) is not offered by principal coordinates analysis");
  EXPECT_EQ(coefficientNotOffered(47, "principal coordinates analysis"),
            "coefficient code 47 is not offered by principal coordinates analysis");
}

// The checks each stop with the parameter file, the record and the value; a value they accept
// passes silently.
struct CheckCase {
  const char* label;
  std::int32_t code;
  std::int32_t transpose;
  std::int32_t rows;
  const char* fault;  // after "<file>, record 3: "; empty when accepted
};

class CoefficientChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CoefficientChecks, StopAtTheRecordWithTheFault) {
  const CheckCase& c = GetParam();
  kvtest::ScratchDir dir;
  // The content does not matter: the channel is there to give the messages its name, and the
  // record number 3 is passed in by the caller.
  kvtest::writeFile(dir / "PARAM.KV$", "\n");
  const Channel p(dir / "PARAM.KV$");
  CoefficientParameters q;
  q.code = c.code;
  q.transpose = c.transpose;
  try {
    // The code is checked before the flag and the rows. Each failing case has a single fault, so
    // the message shows which check stopped it.
    requireNonOrdinalCoefficient(p, 3, q.code, "the classification programs");
    requireCoefficientCounts(p, 3, q, c.rows);
    // Reached when neither check throws, which is right only for cases with an empty fault. A case
    // that should have stopped fails here.
    EXPECT_STREQ(c.fault, "") << "no stop";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), p.name() + ", record 3: " + c.fault);
  }
}

// Zero rows are accepted for code 0 and for transposed data, where the data file supplies the
// counts. Code 4 with flag 0 and no rows is refused.
const CheckCase kChecks[] = {
    {"SemimatrixNeedsNoRows", 0, 0, 0, ""},
    {"TransposedNeedsNoRows", 35, 1, 0, ""},
    {"UndefinedCode", 16, 0, 3, "coefficient code 16 is not defined"},
    {"NegativeCode", -1, 0, 3, "coefficient code -1 is not defined"},
    {"OrdinalCode", 44, 0, 3,
     "coefficient code 44 (Goodman-Kruskal lambda) is not offered by the classification programs"},
    {"TranspositionTwo", 35, 2, 3, "transposition flag 2 is not defined (defined: 0 and 1)"},
    {"NoRows", 4, 0, 0, "number of variables (rows) 0 must be at least 1"},
};
INSTANTIATE_TEST_SUITE_P(Values, CoefficientChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CoefficientParameters, MixedChecksStopAtTheMixedRecordAndPassWithoutOne) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "PARAM.KV$", "\n");
  const Channel p(dir / "PARAM.KV$");
  CoefficientParameters q;
  q.code = 35;
  q.mixedRecord = 0;
  // With mixedRecord 0 and no mixed parameters both checks pass, even for 0 variables, so callers
  // can run them for every code.
  EXPECT_NO_THROW(requireMixedRecord(p, q));
  EXPECT_NO_THROW(requireMixedCharactersFit(p, q, 0));

  q.code = 41;
  q.mixedRecord = 4;
  q.mixed = MixedDataParameters{.binaryCount = 2, .multistateCount = 1, .ordinalRankDifferenceCount = 1};
  EXPECT_NO_THROW(requireMixedRecord(p, q));
  // The characters add up to 2 + 1 + 0 + 1 = 4. Four variables hold them exactly, with none left
  // as interval characters; three variables are one too few.
  EXPECT_NO_THROW(requireMixedCharactersFit(p, q, 4));
  try {
    requireMixedCharactersFit(p, q, 3);
    FAIL() << "no stop";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), p.name() + ", record 4: the 4 binary, multistate and ordinal characters "
                                                "exceed the 3 variables of the data");
  }
  // The counts stay valid, so the flag alone causes the stop: 3 is just above the allowed range of
  // 0 to 2. requireMixedRecord needs no variable count, unlike the check of the characters.
  q.mixed->doubleZeros = 3;
  try {
    requireMixedRecord(p, q);
    FAIL() << "no stop";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), p.name() + ", record 4: double-zero flag 3 is not defined (defined: 0 to 2)");
  }
}

}  // namespace
}  // namespace kv
