// Random-access sources of bytes (a file or memory) and the sequential stream the reader walks.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

// Whole-range random access. readAt fills all of out or reports false; it never reads past size().
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  virtual bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // The name used in messages: the file path, or what the caller called the memory.
  virtual const std::string& name() const = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(std::vector<std::uint8_t> bytes, std::string name);
  std::uint64_t size() const override { return bytes_.size(); }
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  const std::string& name() const override { return name_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::string name_;
};

// A regular file opened for reading; its size is taken once, at opening. A read that starts
// where the last one ended goes on in the stream's buffer: seeking would discard it, and record
// after record is read in order.
class FileSource : public ByteSource {
 public:
  // Throws WorkbookError naming the path and the system's reason.
  explicit FileSource(const std::string& path);
  std::uint64_t size() const override { return size_; }
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  const std::string& name() const override { return path_; }

 private:
  std::string path_;
  std::ifstream in_;
  std::uint64_t size_ = 0;
  // Where the file stream stands, or kUnknown after a failed read.
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  std::uint64_t next_ = kUnknown;
};

// A sequential stream with absolute seeking: what the record loop reads.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  virtual std::uint64_t size() const = 0;
  virtual std::uint64_t tell() const = 0;
  // Moves to an absolute position in [0, size()]; false (position unchanged) otherwise.
  virtual bool seek(std::uint64_t position) = 0;
  // Reads up to out.size() bytes; fewer only at the end of the stream. Throws WorkbookError when
  // the underlying file can no longer deliver bytes it held at opening.
  virtual std::size_t read(std::span<std::uint8_t> out) = 0;
};

// Every byte of a source, as a stream (a plain record file).
class SourceStream : public ByteStream {
 public:
  explicit SourceStream(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {}
  std::uint64_t size() const override { return source_->size(); }
  std::uint64_t tell() const override { return pos_; }
  bool seek(std::uint64_t position) override;
  std::size_t read(std::span<std::uint8_t> out) override;

 private:
  std::shared_ptr<ByteSource> source_;
  std::uint64_t pos_ = 0;
};

// Another stream read ahead in chunks: the record loop asks for a few bytes at a time, and each
// of those would otherwise go down to the file. Holds at most one chunk; seeking within it reads
// nothing.
class BufferedStream : public ByteStream {
 public:
  explicit BufferedStream(std::unique_ptr<ByteStream> inner, std::size_t chunk = std::size_t{1} << 16);
  std::uint64_t size() const override { return inner_->size(); }
  std::uint64_t tell() const override { return pos_; }
  bool seek(std::uint64_t position) override;
  std::size_t read(std::span<std::uint8_t> out) override;

 private:
  std::unique_ptr<ByteStream> inner_;
  std::size_t chunk_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t start_ = 0;  // the stream position of buffer_[0]
  std::uint64_t pos_ = 0;
};

// Reads what remains of a stream (from its current position) into memory.
std::vector<std::uint8_t> readRest(ByteStream& stream);

}  // namespace kv
