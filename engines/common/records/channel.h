// A channel: one open file read and written record by record, as the engines address their files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record_sink.h"

namespace kv {

enum class CloseMode { Keep, Delete };

// One item of a free-format (list-directed) read. A string item takes one word (text up to the
// next blank, comma or tab) or a quoted text ('...' or "...", a doubled quote standing for one).
using ListItem = std::variant<std::int32_t*, float*, double*, std::string*>;

// A sequential file of text records (lines) with the record layer's rules:
//  - open: an existing file (or its letter-case variant, see resolveFileName) is opened for reading
//    and writing at its start; a missing one is created empty. A file that may not be written is
//    opened for reading only and fails at its first write. When neither works, the message gives
//    the reason the first attempt failed (a folder that may not be written, a read-only disk).
//  - text read from the start of a file: a UTF-8 byte-order mark is skipped; a file in UTF-16 is
//    refused with a message saying so.
//  - every read statement starts at the next record and consumes whole records; a free-format read
//    takes as many records as its list needs and drops the rest of its last record.
//  - a record read accepts LF and CR LF line ends; a last line without a line end is a record.
//  - writing a record ends the file after it (writes after reads or a rewind cut the old rest), and
//    each written record ends in CR LF.
//  - faults (end of file, a malformed or out-of-range number, an I/O failure) throw EngineError
//    with a message naming the file and the record, e.g. "data.dat, record 5: expected a number,
//    found 'x1'".
// Reads and writes are buffered; the file is complete on disk after close(), rewind() or flush().
// Reading is built for large matrices: one pass over a line buffer, numbers by std::from_chars.
class Channel : public RecordSink {
 public:
  Channel() = default;
  explicit Channel(std::string_view name) { open(name); }
  ~Channel() override;  // closes, keeping the file; a failure to flush here is not reported
  Channel(Channel&& other) noexcept;
  Channel& operator=(Channel&& other) noexcept;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Opens `name` (closing, with Keep, whatever was open). The name is used whole, never cut.
  void open(std::string_view name);
  // Opens the file at `path` exactly as given (no letter-case lookup), naming it `name` in
  // messages; with `create` false a missing file is an error and nothing is created.
  void openPath(std::string_view name, const std::filesystem::path& path, bool create = true);
  void close(CloseMode mode = CloseMode::Keep);
  // Next read or write starts at the beginning; a write after it truncates the file there.
  void rewind();
  // Writes buffered records to the file; throws EngineError when the system refuses.
  void flush();
  // flush(), then waits until the file's data are on the disk.
  void flushToDisk();

  bool isOpen() const { return fd_ >= 0; }
  // The name as the engine gave it (used in messages) and the path actually opened.
  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }
  // Records read or written since the start of the file (the record about to be read is this + 1).
  std::int64_t recordsDone() const { return records_; }
  // Size of the file in bytes (including records still buffered for writing).
  std::int64_t sizeInBytes();
  // Bytes from the current position to the end of the file.
  std::int64_t bytesRemaining();

  // ---- reading ----
  // True when no record is left to read.
  bool atEnd();
  // The next record whole, without its line end.
  std::string readRecord();
  // The "(A)" read: the next record cut or blank-padded to `length` characters.
  std::string readText(std::size_t length);
  // Consumes one record (an "(A)" read into a numeric item, an empty list-directed read).
  void skipRecord();
  // Free-format reads that fill the whole span (an empty span consumes one record).
  void readReals(std::span<float> values);
  void readReals(std::span<double> values);
  // One free-format read of values that make up consecutive rows, row k ending after the first
  // rowEnds[k] values (ascending): a row whose last value is followed by another on its line counts
  // among the leftovers, as the last row's rest does, so that a row one value short shows.
  void readReals(std::span<float> values, std::span<const std::int64_t> rowEnds);
  void readIntegers(std::span<std::int32_t> values);
  // A free-format read of a mixed list: channel.readList({&nrow, &ncol, &code, &constant}).
  void readList(std::initializer_list<ListItem> items);
  // One free-format integer: the first value of the next record; the rest of the record is skipped.
  std::int32_t readInteger();

  // ---- writing ----
  // Writes one text record (CR LF is added) and ends the file after it.
  void writeRecord(std::string_view line) override;

  // ---- unformatted records (scratch files only) ----
  // One record of single-precision reals, framed by its length in bytes before and after
  // (32-bit little-endian), in the machine's own float layout.
  void writeUnformatted(std::span<const float> values);
  // Reads the next unformatted record into `values`; a record longer than the list has its rest
  // skipped, a shorter one is an error.
  void readUnformatted(std::span<float> values);

  // Free-format reads whose last record held more than the values read: the rest of that record
  // is ignored by the rules, which silently misreads a data row written with a decimal comma or
  // with too many or too few values on a line. Rows of a read given its row ends count alike.
  // Counted since open(), rewind() or clearLeftovers().
  struct Leftovers {
    std::int64_t reads = 0;        // how many such reads (or rows)
    std::int64_t firstRecord = 0;  // the record holding the first one's rest
  };
  const Leftovers& leftovers() const { return leftovers_; }
  // The record of the first value after the current read position (the first record holding
  // more than blanks, commas and line ends), or 0 when nothing but those is left: values a read
  // of the declared counts never reached. Looks ahead without moving.
  std::int64_t recordOfValuesLeft() const;
  void clearLeftovers() { leftovers_ = {}; }

  // Builds the message of a fault at the record about to be read: "<name>, record <n>: <what>".
  [[noreturn]] void fail(std::string_view what) const;

 private:
  enum class Mode { Read, Write };
  struct Token;

  // Returns the next line (without line end) and advances past it; false at end of file.
  void switchToRead();
  bool nextLine(std::string_view& line);
  void fillBuffer();
  void switchToWrite();
  void readBytesExactly(void* out, std::size_t count);
  template <typename Sink>
  void readValues(std::size_t count, Sink&& store, const char* kind, std::span<const std::int64_t> rowEnds = {});
  void countLeftover(std::int64_t record);
  [[noreturn]] void failRecord(std::int64_t record, std::string_view what) const;
  [[noreturn]] void failSystem(std::string_view action, int error) const;

  int fd_ = -1;
  bool writable_ = false;
  std::string name_;
  std::filesystem::path path_;
  Mode mode_ = Mode::Read;
  std::int64_t records_ = 0;
  // Read buffer: bytes [begin_, end_) of buffer_ are file bytes from offset bufferOffset_ + begin_.
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::int64_t bufferOffset_ = 0;
  bool eof_ = false;
  // Write buffer, written at writeOffset_ once full or flushed.
  std::string pending_;
  std::int64_t writeOffset_ = 0;
  Leftovers leftovers_;
};

}  // namespace kv
