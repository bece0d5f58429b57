// The shared string table: strings read across SST and CONTINUE records, with width switches.
#include "shared_strings.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "biff_text.h"
#include "byte_reader.h"
#include "workbook_error.h"

namespace kv {
namespace {

constexpr std::uint16_t kContinue = 0x003C;

std::string hex2(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2X", v & 0xFFu);
  return text;
}

// The body of the current record, read straight from the stream. Every read or skip counts
// against the bytes the record has left; a record never counts as holding more than the stream.
class RecordBody {
 public:
  RecordBody(ByteStream& stream, std::uint16_t length) : stream_(stream) { start(length); }

  std::uint64_t left() const { return left_; }

  void read(std::span<std::uint8_t> out) {
    need(out.size());
    if (stream_.read(out) != out.size()) throw WorkbookError("SST Buffer owerflow (" + std::to_string(out.size()) + ")");
    left_ -= out.size();
  }
  std::uint8_t u8() {
    std::array<std::uint8_t, 1> b{};
    read(b);
    return b[0];
  }
  std::uint16_t u16() {
    std::array<std::uint8_t, 2> b{};
    read(b);
    return loadU16(b.data());
  }
  std::uint32_t u32() {
    std::array<std::uint8_t, 4> b{};
    read(b);
    return loadU32(b.data());
  }
  void skip(std::uint64_t n) {
    need(n);
    stream_.seek(stream_.tell() + n);
    left_ -= n;
  }
  // Passes over what the current record has left and enters the next record, a CONTINUE.
  void nextContinue() {
    finish();
    std::array<std::uint8_t, 4> header{};
    const std::uint64_t at = stream_.tell();
    if (stream_.read(header) != header.size() || loadU16(header.data()) != kContinue) {
      stream_.seek(at);  // the record loop reads that record itself
      throw WorkbookError("CONTINUE record missing");
    }
    start(loadU16(header.data() + 2));
  }
  void finish() {
    stream_.seek(stream_.tell() + left_);
    left_ = 0;
  }

 private:
  void start(std::uint16_t length) {
    const std::uint64_t pos = stream_.tell();
    left_ = std::min<std::uint64_t>(length, stream_.size() - std::min(pos, stream_.size()));
  }
  void need(std::uint64_t n) const {
    if (n > left_) throw WorkbookError("SST Buffer owerflow (" + std::to_string(n) + ")");
  }

  ByteStream& stream_;
  std::uint64_t left_ = 0;
};

// Characters of one string: what fits in the current record, then the rest in CONTINUE records,
// each of which starts with an option byte of its own that may change the width.
std::u16string readCharacters(RecordBody& body, std::size_t count, bool wide) {
  std::u16string units;
  std::vector<std::uint8_t> bytes;
  for (bool firstPiece = true; units.size() < count; firstPiece = false) {
    if (!firstPiece) {  // the piece before ended with its record
      body.nextContinue();
      const std::uint8_t option = body.u8();
      if (option > 1) throw WorkbookError("Unknown string [" + hex2(option) + "] in SST");
      wide = option == 1;
    }
    const std::size_t width = wide ? 2 : 1;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count - units.size(), body.left() / width));
    bytes.resize(n * width);
    body.read(bytes);
    for (std::size_t i = 0; i < n; ++i)
      units += wide ? static_cast<char16_t>(loadU16(bytes.data() + 2 * i)) : static_cast<char16_t>(bytes[i]);
  }
  return units;
}

SharedString readString(RecordBody& body) {
  if (body.left() < 3) body.nextContinue();
  const std::uint16_t count = body.u16();
  const std::uint8_t option = body.u8();
  // Bits 0 (UTF-16), 2 (extended data) and 3 (rich text) are known; any other bit is refused.
  if ((option & ~0x0Du) != 0)
    throw WorkbookError("Unhandled string in SST [" + hex2(option) + "]");
  SharedString s;
  std::uint16_t runCount = 0;
  std::uint32_t extSize = 0;
  if (option & 0x08) {
    if (body.left() < 2) body.nextContinue();
    runCount = body.u16();
    s.rich = true;
  }
  if (option & 0x04) extSize = body.u32();
  s.text = utf8FromUtf16(readCharacters(body, count, option & 0x01));
  if (s.rich) {
    const std::size_t size = std::size_t{runCount} * 4;
    if (size > body.left()) body.nextContinue();
    std::vector<std::uint8_t> bytes(size);
    body.read(bytes);
    s.runs.resize(runCount);
    for (std::size_t i = 0; i < runCount; ++i) s.runs[i] = {loadU16(&bytes[4 * i]), loadU16(&bytes[4 * i + 2])};
  }
  // The extended (phonetic) data is not kept; it is skipped, which counts as a read, and never
  // sizes an allocation.
  body.skip(extSize);
  return s;
}

}  // namespace

void readSharedStrings(ByteStream& stream, std::uint16_t length, SharedStringTable& table) {
  RecordBody body(stream, length);
  try {
    body.u32();  // total count of uses, not needed
    // The unique count is only a loop bound: every string consumes bytes of the records, so a
    // false count ends in an error at the end of the records, never in a large allocation.
    const std::uint32_t unique = body.u32();
    for (std::uint32_t i = 0; i < unique; ++i) table.push_back(readString(body));
  } catch (const WorkbookError&) {
    body.finish();
    throw;
  }
  body.finish();
}

}  // namespace kv
