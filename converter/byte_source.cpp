// Random-access sources of bytes and the plain sequential stream over one.
#include "byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "workbook_error.h"

namespace kv {

// Supplies bytes from memory or a file through readAt, and layers sequential streams on top.
// SourceStream turns its position into readAt calls, while BufferedStream fetches chunks from an
// inner stream and serves small reads from them. Sources report a bad range as false; SourceStream
// clamps to the size first, so a false there means a real read failure and becomes an exception.
MemorySource::MemorySource(std::vector<std::uint8_t> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

bool MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

FileSource::FileSource(const std::string& path) : path_(path) {
  std::error_code ec;
  // A path that does not exist passes this test, so the open below fails and reports the system's
  // reason.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    throw WorkbookError(path + ": not a regular file");
  errno = 0;
  in_.open(path, std::ios::binary);
  if (!in_) {
    const int err = errno;
    throw WorkbookError(path + ": cannot open: " + (err ? std::strerror(err) : "unknown reason"));
  }
  in_.seekg(0, std::ios::end);
  const auto end = in_.tellg();
  if (!in_ || end < 0) throw WorkbookError(path + ": cannot determine the file size");
  size_ = static_cast<std::uint64_t>(end);
}

bool FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > size_ || out.size() > size_ - offset) return false;
  if (out.empty()) return true;
  // next_ starts as kUnknown, so the first read seeks too. The clear comes first because a stream
  // left in a failed state would refuse to seek.
  if (offset != next_) {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
  }
  in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (in_.gcount() != static_cast<std::streamsize>(out.size())) {
    next_ = kUnknown;
    return false;
  }
  next_ = offset + out.size();
  return true;
}

bool SourceStream::seek(std::uint64_t position) {
  if (position > source_->size()) return false;
  pos_ = position;
  return true;
}

std::size_t SourceStream::read(std::span<std::uint8_t> out) {
  const std::uint64_t left = source_->size() - pos_;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, out.size()));
  if (!source_->readAt(pos_, out.first(n)))
    throw WorkbookError(source_->name() + ": read failed at byte " + std::to_string(pos_));
  pos_ += n;
  return n;
}

// A chunk of zero would make every refill empty and end reads early, hence the minimum of 1. The
// position continues from where the inner stream stands.
BufferedStream::BufferedStream(std::unique_ptr<ByteStream> inner, std::size_t chunk)
    : inner_(std::move(inner)), chunk_(std::max<std::size_t>(chunk, 1)), pos_(inner_->tell()) {}

bool BufferedStream::seek(std::uint64_t position) {
  if (position > inner_->size()) return false;
  // The inner stream is not moved here; read seeks it when the position lies outside the buffer.
  pos_ = position;
  return true;
}

std::size_t BufferedStream::read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (pos_ >= start_ && pos_ < start_ + buffer_.size()) {
      const auto at = static_cast<std::size_t>(pos_ - start_);
      const std::size_t n = std::min(buffer_.size() - at, out.size() - done);
      std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin() + static_cast<std::ptrdiff_t>(done));
      done += n;
      pos_ += n;
      continue;
    }
    if (pos_ >= inner_->size() || !inner_->seek(pos_)) break;
    // The last chunk shrinks to what is left: with 70000 bytes and a chunk of 65536, the second
    // refill asks for 4464.
    buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, inner_->size() - pos_)));
    try {
      buffer_.resize(inner_->read(buffer_));
    } catch (...) {
      buffer_.clear();  // nothing of a failed read is served later
      throw;
    }
    start_ = pos_;
    // An inner stream that delivers nothing would otherwise keep this loop running forever.
    if (buffer_.empty()) break;
  }
  return done;
}

std::vector<std::uint8_t> readRest(ByteStream& stream) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.size() - stream.tell()));
  bytes.resize(stream.read(bytes));
  return bytes;
}

}  // namespace kv
