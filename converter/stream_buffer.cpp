// The stream a workbook writer fills, in memory.
#include "stream_buffer.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string>

#include "workbook_error.h"

namespace kv {

void StreamBuffer::seek(std::uint64_t position) {
  if (position > bytes_.size())
    throw WorkbookError("stream seek to " + std::to_string(position) + " beyond its end at " +
                        std::to_string(bytes_.size()));
  pos_ = static_cast<std::size_t>(position);
}

// Data taken from the buffer itself (a copy within the stream) is copied out first: growing the
// buffer may move its bytes, and overlapping ranges must read the old content.
bool StreamBuffer::aliases(std::span<const std::uint8_t> data) const {
  const std::less<const std::uint8_t*> before;  // a total order even between unrelated arrays
  const std::uint8_t* begin = bytes_.data();
  return !data.empty() && !bytes_.empty() && before(data.data(), begin + bytes_.size()) &&
         before(begin, data.data() + data.size());
}

void StreamBuffer::write(std::span<const std::uint8_t> data) {
  if (aliases(data)) {
    const std::vector<std::uint8_t> copy(data.begin(), data.end());
    write(copy);
    return;
  }
  const std::size_t overlap = std::min(data.size(), bytes_.size() - pos_);
  std::copy_n(data.begin(), overlap, bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
  bytes_.insert(bytes_.end(), data.begin() + static_cast<std::ptrdiff_t>(overlap), data.end());
  pos_ += data.size();
}

void StreamBuffer::writeU16(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  write(b);
}

void StreamBuffer::writeU32(std::uint32_t v) {
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  write(b);
}

void StreamBuffer::writeF64(double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
  write(b);
}

void StreamBuffer::insert(std::uint64_t position, std::span<const std::uint8_t> data) {
  if (position > bytes_.size())
    throw WorkbookError("stream insertion at " + std::to_string(position) + " beyond its end at " +
                        std::to_string(bytes_.size()));
  if (aliases(data)) {
    const std::vector<std::uint8_t> copy(data.begin(), data.end());
    insert(position, copy);
    return;
  }
  bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(position), data.begin(), data.end());
  if (pos_ >= position) pos_ += data.size();
}

}  // namespace kv
