// Shared parameter-file records: the mixed-data record only for the codes that take it.
#include <gtest/gtest.h>

#include "parameter_records.h"

namespace kv::frontend {
namespace {

TEST(ParameterRecords, MixedDataRecordFollowsOnlyTheGowerCodes) {
  const MixedDataParameters m{2, 3, 1, 0, 2};
  EXPECT_EQ(mixedDataRecord(41, m), "    2    3    1    0  2\r\n");
  EXPECT_EQ(mixedDataRecord(42, m), "    2    3    1    0  2\r\n");
  for (const std::int32_t code : {0, 35, 40, 43, 60}) EXPECT_EQ(mixedDataRecord(code, m), "") << code;
}

TEST(ParameterRecords, NamesOneALineAndTheFileNamedAfterItsEngine) {
  EXPECT_EQ(nameLines({"data.dat", "nothing", ""}), "data.dat\r\nnothing\r\n\r\n");
  EXPECT_EQ(nameLines({}), "");
  EXPECT_EQ(parameterFileName("FOSKAM"), "FOSKAM.kv$");
}

}  // namespace
}  // namespace kv::frontend
