// The stream a workbook writer fills: written at a movable position, then saved whole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// Stands in for a writable stream of a compound file: the writer goes back to fill in positions
// it learns later and inserts a table in front of bytes already written. Little-endian.
class StreamBuffer {
 public:
  std::uint64_t size() const { return bytes_.size(); }
  std::uint64_t tell() const { return pos_; }
  // An absolute position in [0, size()]; throws WorkbookError beyond the end.
  void seek(std::uint64_t position);
  void seekEnd() { pos_ = bytes_.size(); }
  // Overwrites from the current position on and extends the stream where it runs past the end.
  // Data may come from the stream's own bytes (a copy within the stream).
  void write(std::span<const std::uint8_t> data);
  void writeU8(std::uint8_t v) { write(std::span<const std::uint8_t>(&v, 1)); }
  void writeU16(std::uint16_t v);
  void writeU32(std::uint32_t v);
  void writeF64(double v);
  // Moves every byte from `position` on forward by data.size() and puts data in the gap. The
  // current position is moved with the bytes when it lies at or after `position`.
  void insert(std::uint64_t position, std::span<const std::uint8_t> data);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  bool aliases(std::span<const std::uint8_t> data) const;
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace kv
