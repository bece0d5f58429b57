// Bounded little-endian reading of a byte range: every field is checked against what remains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv {

// A cursor over bytes that it does not own. Every read checks its width against the bytes left;
// a read that does not fit returns nullopt, leaves the position where it was and marks the reader
// failed. The mark is sticky, so a parser may read a run of fields with value_or(...) and test
// ok() once at the end. Reads "at" an absolute offset do not move the cursor.
class ByteReader {
 public:
  struct Failure {
    std::size_t offset;  // where the failed field starts
    std::size_t wanted;  // its width in bytes
    std::size_t size;    // the size of the whole range
  };

  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  bool atEnd() const { return pos_ == bytes_.size(); }
  bool ok() const { return !failure_; }
  const std::optional<Failure>& failure() const { return failure_; }
  // The first failure in words, e.g. "a field of 4 bytes at offset 10 runs past the end of 12 bytes".
  std::string failureText() const;

  std::optional<std::uint8_t> u8() { return advance(u8At(pos_), 1); }
  std::optional<std::uint16_t> u16() { return advance(u16At(pos_), 2); }
  std::optional<std::uint32_t> u32() { return advance(u32At(pos_), 4); }
  std::optional<std::uint64_t> u64() { return advance(u64At(pos_), 8); }
  std::optional<std::int16_t> i16() { return advance(i16At(pos_), 2); }
  std::optional<std::int32_t> i32() { return advance(i32At(pos_), 4); }
  std::optional<double> f64() { return advance(f64At(pos_), 8); }
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t n) { return advance(bytesAt(pos_, n), n); }
  // A reader over the next n bytes; this reader moves past them.
  std::optional<ByteReader> sub(std::size_t n);
  bool skip(std::size_t n);
  // Absolute position in [0, size()].
  bool seek(std::size_t offset);

  std::optional<std::uint8_t> u8At(std::size_t offset);
  std::optional<std::uint16_t> u16At(std::size_t offset);
  std::optional<std::uint32_t> u32At(std::size_t offset);
  std::optional<std::uint64_t> u64At(std::size_t offset);
  std::optional<std::int16_t> i16At(std::size_t offset);
  std::optional<std::int32_t> i32At(std::size_t offset);
  std::optional<double> f64At(std::size_t offset);
  std::optional<std::span<const std::uint8_t>> bytesAt(std::size_t offset, std::size_t n);

 private:
  bool fits(std::size_t offset, std::size_t n);
  std::uint64_t little(std::size_t offset, std::size_t n) const;
  template <typename T>
  std::optional<T> advance(std::optional<T> value, std::size_t n) {
    if (value) pos_ += n;
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::optional<Failure> failure_;
};

// Little-endian loads from a buffer the caller has already checked.
inline std::uint16_t loadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t loadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t loadU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(loadU32(p)) | (static_cast<std::uint64_t>(loadU32(p + 4)) << 32);
}

}  // namespace kv
