// Tests of the in-memory stream a workbook writer fills.
#include "stream_buffer.h"

#include <gtest/gtest.h>

#include "byte_reader.h"
#include "workbook_error.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(StreamBuffer, WritesLittleEndianAndPatchesEarlierFields) {
  StreamBuffer s;
  s.writeU16(0x0809);
  s.writeU32(0);  // a position filled in later
  s.writeF64(0.001);
  const std::uint64_t end = s.tell();
  s.seek(2);
  s.writeU32(0xAABBCCDD);
  EXPECT_EQ(s.size(), end);  // overwriting does not grow the stream
  s.seekEnd();
  s.writeU8(7);
  ByteReader r(s.bytes());
  EXPECT_EQ(r.u16(), 0x0809);
  EXPECT_EQ(r.u32(), 0xAABBCCDDu);
  EXPECT_EQ(r.f64(), 0.001);
  EXPECT_EQ(r.u8(), 7);
  EXPECT_TRUE(r.atEnd());
}

TEST(StreamBuffer, WriteAcrossTheEndOverwritesThenExtends) {
  StreamBuffer s;
  s.write(Bytes{1, 2, 3});
  s.seek(2);
  s.write(Bytes{8, 9, 10});
  EXPECT_EQ(s.bytes(), (Bytes{1, 2, 8, 9, 10}));
  EXPECT_EQ(s.tell(), 5u);
}

TEST(StreamBuffer, InsertMovesLaterBytesAndThePosition) {
  StreamBuffer s;
  s.write(Bytes{1, 2, 3, 4});
  s.insert(2, Bytes{7, 7});
  EXPECT_EQ(s.bytes(), (Bytes{1, 2, 7, 7, 3, 4}));
  EXPECT_EQ(s.tell(), 6u);  // was at the end, stays at the end
  s.seek(1);
  s.insert(3, Bytes{5});
  EXPECT_EQ(s.tell(), 1u);  // before the insertion point: unchanged
  s.insert(6, Bytes{});
  EXPECT_EQ(s.size(), 7u);
}

// Copies within the stream: the source range is read as it was before the write or insertion,
// also when the stream grows past its reserved room and its bytes move.
TEST(StreamBuffer, CopiesWithinTheStreamReadTheOldBytes) {
  StreamBuffer s;
  s.write(Bytes{1, 2, 3, 4});
  s.seek(2);
  s.write(std::span(s.bytes()).first(4));  // overlaps itself and runs past the end
  EXPECT_EQ(s.bytes(), (Bytes{1, 2, 1, 2, 3, 4}));
  s.insert(1, std::span(s.bytes()).subspan(2, 3));
  EXPECT_EQ(s.bytes(), (Bytes{1, 1, 2, 3, 2, 1, 2, 3, 4}));
  StreamBuffer big;
  big.write(Bytes(1000, 5));
  big.seekEnd();
  for (int i = 0; i < 5; ++i) big.write(big.bytes());  // each write doubles the stream
  EXPECT_EQ(big.bytes(), Bytes(32000, 5));
  big.insert(0, big.bytes());
  EXPECT_EQ(big.size(), 64000u);
}

TEST(StreamBuffer, PositionsBeyondTheEndAreRefused) {
  StreamBuffer s;
  s.write(Bytes{1});
  EXPECT_THROW(s.seek(2), WorkbookError);
  EXPECT_THROW(s.insert(2, Bytes{1}), WorkbookError);
  EXPECT_EQ(s.tell(), 1u);
}

}  // namespace
}  // namespace kv
