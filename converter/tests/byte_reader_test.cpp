// Tests of the bounded byte reader: values, bounds, sticky failure, sub-readers.
#include "byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace kv {
namespace {

const std::vector<std::uint8_t> kRecord = {
    0x7F,                                            // u8 127
    0x34, 0x12,                                      // u16 0x1234
    0x78, 0x56, 0x34, 0x12,                          // u32 0x12345678
    0xFE, 0xFF,                                      // i16 -2
    0xFD, 0xFF, 0xFF, 0xFF,                          // i32 -3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // f64 1.5
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88,  // u64
};

TEST(ByteReader, ReadsLittleEndianFieldsInSequence) {
  ByteReader r(kRecord);
  EXPECT_EQ(r.u8(), 0x7F);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.u32(), 0x12345678u);
  EXPECT_EQ(r.i16(), -2);
  EXPECT_EQ(r.i32(), -3);
  EXPECT_EQ(r.f64(), 1.5);
  EXPECT_EQ(r.u64(), 0x8807060504030201ull);
  EXPECT_TRUE(r.atEnd());
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.u16At(1), 0x1234);  // absolute reads do not move the cursor
  EXPECT_TRUE(r.atEnd());
}

// Every width against every buffer length: the last field that fits is read, one byte further fails.
TEST(ByteReader, EachWidthStopsExactlyAtTheEnd) {
  for (std::size_t size = 0; size <= 9; ++size) {
    const std::vector<std::uint8_t> bytes(size, 0xAB);
    for (std::size_t width : {1u, 2u, 4u, 8u}) {
      ByteReader r(bytes);
      auto at = [&](std::size_t offset) -> bool {
        switch (width) {
          case 1: return r.u8At(offset).has_value();
          case 2: return r.u16At(offset).has_value();
          case 4: return r.u32At(offset).has_value();
          default: return r.u64At(offset).has_value();
        }
      };
      if (size >= width) {
        EXPECT_TRUE(at(size - width)) << size << " " << width;
      }
      EXPECT_FALSE(at(size - width + 1)) << size << " " << width;
      EXPECT_FALSE(r.ok());
    }
  }
}

TEST(ByteReader, FailedReadKeepsPositionAndTheFirstFailureSticks) {
  ByteReader r(std::span<const std::uint8_t>(kRecord).first(5));
  ASSERT_EQ(r.u16(), 0x347F);
  EXPECT_EQ(r.u32(), std::nullopt);  // 3 bytes left
  EXPECT_EQ(r.position(), 2u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u16(), 0x7812);  // a later field that fits is still delivered ...
  EXPECT_FALSE(r.ok());        // ... but the reader stays failed
  ASSERT_TRUE(r.failure());
  EXPECT_EQ(r.failure()->offset, 2u);
  EXPECT_EQ(r.failure()->wanted, 4u);
  EXPECT_EQ(r.failureText(), "a field of 4 bytes at offset 2 runs past the end of 5 bytes");
  EXPECT_EQ(r.u8().value_or(0), 0x56);
  EXPECT_EQ(r.u8().value_or(0), 0);  // value_or lets a parser read on and test ok() once
}

TEST(ByteReader, HugeOffsetsAndLengthsDoNotWrap) {
  ByteReader r(kRecord);
  constexpr auto kMax = std::numeric_limits<std::size_t>::max();
  EXPECT_FALSE(r.u32At(kMax - 1));
  EXPECT_FALSE(r.bytesAt(4, kMax - 2));
  EXPECT_FALSE(r.bytes(kMax));
  EXPECT_FALSE(r.skip(kMax));
  EXPECT_FALSE(r.seek(kRecord.size() + 1));
  EXPECT_TRUE(r.seek(kRecord.size()));
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(r.failure()->offset, kMax - 1);
}

TEST(ByteReader, SubReaderIsBoundedToItsOwnBytes) {
  ByteReader r(kRecord);
  ASSERT_TRUE(r.skip(1));
  auto sub = r.sub(2);
  ASSERT_TRUE(sub);
  EXPECT_EQ(r.position(), 3u);
  EXPECT_EQ(sub->u16(), 0x1234);
  EXPECT_EQ(sub->u8(), std::nullopt);  // the parent has more, the sub-reader does not
  EXPECT_FALSE(sub->ok());
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.sub(kRecord.size()));
}

TEST(ByteReader, EmptyRangeReadsNothing) {
  ByteReader r;
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(r.u8(), std::nullopt);
  auto none = r.bytes(0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace kv
