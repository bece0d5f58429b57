// Bounded little-endian reading of a byte range.
#include "byte_reader.h"

#include <bit>

namespace kv {

// Bounds-checked access in which the reads at an offset pass through fits, the one place that
// compares a range with the size and records a failure. Unsigned values are assembled by little,
// and the signed and floating reads reinterpret those bits. Cursor reads reuse the same functions
// and move only on success.
std::string ByteReader::failureText() const {
  if (!failure_) return {};
  return "a field of " + std::to_string(failure_->wanted) + " bytes at offset " +
         std::to_string(failure_->offset) + " runs past the end of " + std::to_string(failure_->size) +
         " bytes";
}

// Written as offset <= size && n <= size - offset so that no sum can wrap.
bool ByteReader::fits(std::size_t offset, std::size_t n) {
  if (offset <= bytes_.size() && n <= bytes_.size() - offset) return true;
  // Later failures do not overwrite the first, so failureText names the field where parsing first
  // went wrong.
  if (!failure_) failure_ = Failure{offset, n, bytes_.size()};
  return false;
}

std::uint64_t ByteReader::little(std::size_t offset, std::size_t n) const {
  std::uint64_t v = 0;
  // Starts at the highest byte: 34h 12h gives 12h, then 1234h. Callers must have checked the
  // range, and n may be at most 8.
  for (std::size_t i = n; i-- > 0;) v = (v << 8) | bytes_[offset + i];
  return v;
}

std::optional<std::uint8_t> ByteReader::u8At(std::size_t offset) {
  if (!fits(offset, 1)) return std::nullopt;
  return bytes_[offset];
}
std::optional<std::uint16_t> ByteReader::u16At(std::size_t offset) {
  if (!fits(offset, 2)) return std::nullopt;
  return static_cast<std::uint16_t>(little(offset, 2));
}
std::optional<std::uint32_t> ByteReader::u32At(std::size_t offset) {
  if (!fits(offset, 4)) return std::nullopt;
  return static_cast<std::uint32_t>(little(offset, 4));
}
std::optional<std::uint64_t> ByteReader::u64At(std::size_t offset) {
  if (!fits(offset, 8)) return std::nullopt;
  return little(offset, 8);
}
std::optional<std::int16_t> ByteReader::i16At(std::size_t offset) {
  auto v = u16At(offset);
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}
std::optional<std::int32_t> ByteReader::i32At(std::size_t offset) {
  auto v = u32At(offset);
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}
// IEEE 754 binary64, little-endian, as stored in the workbook records.
std::optional<double> ByteReader::f64At(std::size_t offset) {
  auto v = u64At(offset);
  if (!v) return std::nullopt;
  return std::bit_cast<double>(*v);
}
std::optional<std::span<const std::uint8_t>> ByteReader::bytesAt(std::size_t offset, std::size_t n) {
  if (!fits(offset, n)) return std::nullopt;
  return bytes_.subspan(offset, n);
}

std::optional<ByteReader> ByteReader::sub(std::size_t n) {
  auto b = bytes(n);
  if (!b) return std::nullopt;
  // The new reader counts offsets from its own start and keeps its own failure mark, so an overrun
  // inside it leaves this reader ok. Both view the same unowned bytes.
  return ByteReader(*b);
}

bool ByteReader::skip(std::size_t n) {
  if (!fits(pos_, n)) return false;
  pos_ += n;
  return true;
}

bool ByteReader::seek(std::size_t offset) {
  // Zero width admits offset == size(), the end position; anything beyond marks the reader failed.
  if (!fits(offset, 0)) return false;
  pos_ = offset;
  return true;
}

}  // namespace kv
