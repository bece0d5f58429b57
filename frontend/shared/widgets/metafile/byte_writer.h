// Little-endian fields appended to a byte array, as both metafile formats store them.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace kv::frontend {

class ByteWriter {
 public:
  explicit ByteWriter(QByteArray& out) : out_(out) {}
  ByteWriter& u8(std::uint8_t v) {
    out_.append(static_cast<char>(v));
    return *this;
  }
  ByteWriter& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
  ByteWriter& i16(int v) { return u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
  ByteWriter& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16)); }
  ByteWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  ByteWriter& f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u32(bits);
  }
  ByteWriter& bytes(const QByteArray& b) {
    out_.append(b);
    return *this;
  }
  ByteWriter& zeros(qsizetype n) {
    out_.append(n, '\0');
    return *this;
  }

 private:
  QByteArray& out_;
};

// A COLORREF: red in the low byte, then green, then blue.
inline std::uint32_t colourRef(unsigned rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace kv::frontend
