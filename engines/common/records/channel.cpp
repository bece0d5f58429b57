// A channel: one open file read and written record by record, as the engines address their files.
#include "channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine_error.h"
#include "file_name.h"
#include "number_parse.h"

namespace kv {
namespace {

// Starting size of the read buffer, which doubles only when one line fills it; recordOfValuesLeft
// reads ahead in chunks of the same size.
constexpr std::size_t kInitialBuffer = 1 << 20;
// Writes gather in pending_ until this many bytes wait, so a write error may surface at a later
// record or at close().
constexpr std::size_t kWriteChunk = 1 << 20;

// The comma is just another blank here: "1,,2" holds two values, not three with an empty one
// between. CR counts too, so text with CR line ends still splits into values.
bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Quotes a token for a message, cut to 40 characters so that a damaged file cannot flood it.
std::string shown(std::string_view token) {
  constexpr std::size_t kMax = 40;
  std::string s = "'";
  s += token.substr(0, kMax);
  if (token.size() > kMax) s += "...";
  return s + "'";
}

// Editors put it before the first line of a text saved as UTF-8; it is not part of the text.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The first line of a file in UTF-16: its byte-order mark, or (without one) text whose every
// other byte is NUL, as digits and Latin letters are in UTF-16.
bool looksLikeUtf16(std::string_view firstLine) {
  if (firstLine.starts_with("\xFF\xFE") || firstLine.starts_with("\xFE\xFF")) return true;
  // An even number of bytes, at most 16, so that both halves of each pair are seen. "5" CR LF in
  // little-endian UTF-16 arrives cut at the LF byte as 35 00 0D 00: the odd bytes are NUL, the
  // even ones are not.
  const std::size_t n = std::min<std::size_t>(firstLine.size(), 16) & ~std::size_t{1};
  if (n < 2) return false;
  bool evenNul = true, oddNul = true, evenText = true, oddText = true;
  for (std::size_t i = 0; i < n; ++i) {
    const bool nul = firstLine[i] == '\0';
    if (i % 2 == 0) {
      evenNul = evenNul && nul;
      evenText = evenText && !nul;
    } else {
      oddNul = oddNul && nul;
      oddText = oddText && !nul;
    }
  }
  return (evenNul && oddText) || (oddNul && evenText);
}

// Whether the file's first line ends at a CR that no LF follows (a file saved with the line ends
// of old Macintosh systems): looked at only when a read met the end of the file, so that the
// message can say why.
bool endsLinesInCrAlone(int fd) {
  char head[4096];
  // pread leaves the channel's own reading position alone.
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  if (n <= 0) return false;
  const std::string_view text(head, static_cast<std::size_t>(n));
  const std::size_t cr = text.find('\r');
  // A CR as the last byte looked at proves nothing, since the byte after it is not known.
  if (cr == std::string_view::npos || cr + 1 >= text.size()) return false;
  const std::size_t lf = text.find('\n');
  return text[cr + 1] != '\n' && (lf == std::string_view::npos || lf > cr);
}

// Gives, for example, "an integer out of range: '99999999999'" or "expected a number, found
// 'abc'"; the kind carries its own article.
std::string parseMessage(ParseStatus status, std::string_view token, const char* kind) {
  if (status == ParseStatus::OutOfRange) return std::string(kind) + " out of range: " + shown(token);
  return std::string("expected ") + kind + ", found " + shown(token);
}

}  // namespace

Channel::~Channel() {
  try {
    close(CloseMode::Keep);
  } catch (...) {
    // A destructor cannot report; callers that need the file complete close it explicitly.
  }
}

Channel::Channel(Channel&& other) noexcept { *this = std::move(other); }

Channel& Channel::operator=(Channel&& other) noexcept {
  if (this != &other) {
    // The function is noexcept, so an error from writing this channel's waiting records must end
    // here; letting it out would terminate the program.
    try {
      close(CloseMode::Keep);
    } catch (...) {
    }
    // The source is left with -1, so its destructor finds nothing to close and the descriptor
    // keeps a single owner.
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    mode_ = other.mode_;
    records_ = other.records_;
    buffer_ = std::move(other.buffer_);
    begin_ = other.begin_;
    end_ = other.end_;
    bufferOffset_ = other.bufferOffset_;
    eof_ = other.eof_;
    pending_ = std::move(other.pending_);
    writeOffset_ = other.writeOffset_;
  }
  return *this;
}

// The name is stored before it is checked, so that later messages speak of the file asked for. A
// missing file is created.
void Channel::open(std::string_view name) {
  close(CloseMode::Keep);
  name_ = std::string(name);
  if (name.empty()) throw EngineError("a file name is empty");
  // The system would end the name at a NUL byte and open another file than the one named.
  if (name.find('\0') != std::string_view::npos) throw EngineError("a file name holds a NUL character");
  openPath(name, resolveFileName(name), true);
}

// Leaves the channel in read mode at offset 0. A write before any read therefore cuts the file to
// nothing and replaces its contents, while reading first keeps the records already read.
void Channel::openPath(std::string_view name, const std::filesystem::path& path, bool create) {
  close(CloseMode::Keep);
  name_ = std::string(name);
  path_ = path;
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  // Saved at once, because the retry below overwrites errno.
  const int firstError = errno;
  // Only the first attempt can give write access; after a read-only retry this stays false and
  // switchToWrite refuses.
  writable_ = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // an input file the user keeps read-only
  }
  if (fd < 0) {
    // The first attempt's reason: a file that could not be created in a folder that may not be
    // written is "Permission denied", not the "No such file" of the read-only retry.
    throw EngineError(name_ + ": cannot open: " + std::strerror(firstError));
  }
  struct stat info {};
  // Positions, truncation and size checks all rely on a regular file, so pipes and devices are
  // turned away.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw EngineError(name_ + ": cannot open: not a regular file");
  }
  // Set only after every check has passed, so a failed open leaves the channel closed.
  fd_ = fd;
  mode_ = Mode::Read;
  records_ = 0;
  begin_ = end_ = 0;
  bufferOffset_ = 0;
  eof_ = false;
  pending_.clear();
  writeOffset_ = 0;
  leftovers_ = {};
}

// Does nothing on a closed channel, so repeated calls are harmless. A write error is held back
// until the descriptor is closed and the buffers are released, then thrown; records still waiting
// at that point are dropped.
void Channel::close(CloseMode mode) {
  if (fd_ < 0) return;
  std::string failure;
  try {
    flush();
  } catch (const EngineError& e) {
    failure = e.what();
  }
  ::close(fd_);
  fd_ = -1;
  if (mode == CloseMode::Delete) ::unlink(path_.c_str());
  buffer_.clear();
  buffer_.shrink_to_fit();
  pending_.clear();
  begin_ = end_ = 0;
  if (!failure.empty()) throw EngineError(failure);
}

// Waiting records go out first, because the position is then reset to the start. A write straight
// after a rewind empties the file, as after opening.
void Channel::rewind() {
  if (fd_ < 0) fail("rewind of a channel that is not open");
  flush();
  mode_ = Mode::Read;
  records_ = 0;
  begin_ = end_ = 0;
  bufferOffset_ = 0;
  eof_ = false;
  leftovers_ = {};
}

// pwrite may take only part of the data. Offset and pending_ advance together after each piece, so
// a later call goes on at the right byte even after an error.
void Channel::flush() {
  while (!pending_.empty()) {
    const ssize_t n = ::pwrite(fd_, pending_.data(), pending_.size(), writeOffset_);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so it is reported as a full disk rather than retried for
    // ever.
    if (n <= 0) failSystem("cannot write", n < 0 ? errno : ENOSPC);
    writeOffset_ += n;
    pending_.erase(0, static_cast<std::size_t>(n));
  }
}

void Channel::flushToDisk() {
  if (fd_ < 0) return;
  flush();
  // EINVAL means that the file does not support synchronizing, which is no loss of data and is let
  // pass.
  if (::fdatasync(fd_) != 0 && errno != EINVAL) failSystem("cannot write", errno);
}

std::int64_t Channel::sizeInBytes() {
  if (fd_ < 0) return 0;
  // In write mode the file was cut at the writing position, so its size is what has been written
  // plus what still waits.
  if (mode_ == Mode::Write) return writeOffset_ + static_cast<std::int64_t>(pending_.size());
  struct stat info {};
  if (::fstat(fd_, &info) != 0) failSystem("cannot inspect", errno);
  return info.st_size;
}

std::int64_t Channel::bytesRemaining() {
  if (fd_ < 0 || mode_ == Mode::Write) return 0;
  // bufferOffset_ + begin_ is the file offset of the next unread byte. The lower bound of 0 covers
  // a file that shrank while open.
  return std::max<std::int64_t>(0, sizeInBytes() - (bufferOffset_ + static_cast<std::int64_t>(begin_)));
}

// Names the record after the last one completed, the one being worked on. The CR hint depends on
// the message beginning with "end of file", so callers must keep that wording.
void Channel::fail(std::string_view what) const {
  if (what.starts_with("end of file") && fd_ >= 0 && endsLinesInCrAlone(fd_)) {
    failRecord(records_ + 1, std::string(what) +
                                 " (its lines end in CR alone, which is read as one line: save it with LF or "
                                 "CR LF line ends)");
  }
  failRecord(records_ + 1, what);
}

// For callers that know the record: once nextLine has counted a line, its number is records_, not
// records_ + 1.
void Channel::failRecord(std::int64_t record, std::string_view what) const {
  throw EngineError(name_ + ", record " + std::to_string(record) + ": " + std::string(what));
}

void Channel::failSystem(std::string_view action, int error) const {
  throw EngineError(name_ + ", record " + std::to_string(records_ + 1) + ": " + std::string(action) +
                    ": " + std::strerror(error));
}

// ---- reading ----

void Channel::fillBuffer() {
  // Unread bytes slide to the front. With begin_ 900, end_ 1000 and bufferOffset_ 5000, 100 bytes
  // move and the offset becomes 5900, so the next read still starts at file offset 6000. Views
  // into the buffer are invalid afterwards.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    bufferOffset_ += static_cast<std::int64_t>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < kInitialBuffer) buffer_.resize(kInitialBuffer);
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer_.data() + end_, buffer_.size() - end_,
                              bufferOffset_ + static_cast<std::int64_t>(end_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failSystem("cannot read", errno);
    // Only a read of 0 bytes marks the end; a short read is normal and the callers ask again.
    if (n == 0) eof_ = true;
    end_ += static_cast<std::size_t>(n);
    return;
  }
}

// Reading after writing: the file ends at the last record written.
void Channel::switchToRead() {
  // Reading starts where writing stopped, so the next line read meets the end of the file; earlier
  // records need a rewind() first. The flush must precede the use of writeOffset_, which it
  // advances.
  if (mode_ != Mode::Write) return;
  flush();
  mode_ = Mode::Read;
  bufferOffset_ = writeOffset_;
  begin_ = end_ = 0;
  eof_ = false;
}

// Hands out a view into buffer_, without copying, valid until the buffer is next filled or
// released. Returns false, with the record count unchanged, only when no byte is left.
bool Channel::nextLine(std::string_view& line) {
  if (fd_ < 0) fail("read from a channel that is not open");
  switchToRead();
  // Taken before the loop, which moves begin_ past the line.
  const bool atFileStart = bufferOffset_ + static_cast<std::int64_t>(begin_) == 0;
  // Counted from begin_, so it stays right when fillBuffer slides the data, and a long line is not
  // searched again from its start.
  std::size_t searched = 0;  // bytes after begin_ already known to hold no line end
  for (;;) {
    // Computed anew each round, since fillBuffer may move or reallocate the data.
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* hit = available > searched ? std::memchr(start + searched, '\n', available - searched) : nullptr;
    if (hit != nullptr) {
      const std::size_t length = static_cast<const char*>(hit) - start;
      line = std::string_view(start, length);
      begin_ += length + 1;
      break;
    }
    searched = available;
    // A last line without a line end still counts as a record; a file that ends in LF has no extra
    // empty record after it.
    if (eof_) {
      if (available == 0) return false;
      line = std::string_view(start, available);
      begin_ = end_;
      break;
    }
    fillBuffer();
  }
  if (atFileStart) {
    if (looksLikeUtf16(line)) {
      throw EngineError(name_ + ": the file is written in UTF-16; save it as plain text (UTF-8) and run again");
    }
    if (line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
  }
  // Drops the CR of a CR LF pair; one CR at most, so others stay in the text.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++records_;
  return true;
}

// Number of the first later record that holds a value, or 0 if there is none. It looks ahead
// without moving the reading position. With 3 records read and an empty line, an empty line and
// "5" left, the answer is 6.
std::int64_t Channel::recordOfValuesLeft() const {
  if (fd_ < 0 || mode_ == Mode::Write) return 0;
  // A DOS end-of-file mark (Ctrl-Z) is no value either.
  const auto blank = [](char c) { return isSeparator(c) || c == '\n' || c == '\x1A' || c == '\0'; };
  std::int64_t record = records_ + 1;
  const auto scan = [&](std::string_view bytes) {
    for (char c : bytes) {
      if (!blank(c)) return true;
      if (c == '\n') ++record;
    }
    return false;
  };
  if (scan(std::string_view(buffer_.data() + begin_, end_ - begin_))) return record;
  // The search goes on in the file just behind the buffered bytes, into a separate chunk, so
  // buffer_ stays untouched.
  std::int64_t offset = bufferOffset_ + static_cast<std::int64_t>(end_);
  std::vector<char> chunk(kInitialBuffer);
  for (;;) {
    const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the search like the end of the file does.
    if (n <= 0) return 0;
    if (scan(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) return record;
    offset += n;
  }
}

// An empty buffer is not yet the end: it is filled until a byte or the end of the file appears. A
// remaining blank line counts as not at the end.
bool Channel::atEnd() {
  if (fd_ < 0) return true;
  if (mode_ == Mode::Write) return true;
  while (begin_ == end_ && !eof_) fillBuffer();
  return begin_ == end_;
}

std::string Channel::readRecord() {
  std::string_view line;
  if (!nextLine(line)) fail("end of file");
  return std::string(line);
}

// Always gives exactly `length` characters: "AB" read with length 4 becomes "AB" and two blanks,
// and a longer line is cut, its rest dropped.
std::string Channel::readText(std::size_t length) {
  std::string_view line;
  if (!nextLine(line)) fail("end of file");
  std::string text(line.substr(0, length));
  text.resize(length, ' ');
  return text;
}

void Channel::skipRecord() {
  std::string_view line;
  if (!nextLine(line)) fail("end of file");
}

// Keeps the record of the first leftover only; later ones just raise the count. Opening and
// rewinding start the count afresh.
void Channel::countLeftover(std::int64_t record) {
  if (leftovers_.reads == 0) leftovers_.firstRecord = record;
  ++leftovers_.reads;
}

// One free-format read statement of `count` items. `store(index, token)` parses and stores item
// `index`; `wantsText(index)` says whether it is a text item (which may be quoted).
template <typename Sink>
void Channel::readValues(std::size_t count, Sink&& sink, const char* kind, std::span<const std::int64_t> rowEnds) {
  std::size_t filled = 0;
  std::string_view line;
  std::size_t nextRow = 0;  // the first row in rowEnds not yet complete
  // The body runs at least once, so a read of no items still consumes one record. Values may
  // spread over several lines, and the next read always starts on a new line.
  do {
    bool rowEndedOnLine = false;
    if (!nextLine(line)) {
      fail(count == 0 ? std::string("end of file")
                      : "end of file after " + std::to_string(filled) + " of " + std::to_string(count) +
                            " values");
    }
    const char* p = line.data();
    const char* const end = p + line.size();
    while (filled < count) {
      while (p != end && isSeparator(*p)) ++p;
      if (p == end) break;
      // Another value follows on the line where a row ended. With rowEnds {3, 6} and the line "1 2
      // 3 4", the 4 is counted as a leftover but still stored as the fourth value.
      if (rowEndedOnLine) {
        countLeftover(records_);
        rowEndedOnLine = false;
      }
      const char* tokenStart = p;
      std::string_view token;
      // Only text items treat a quote as a delimiter; for numbers it stays part of the token.
      // After the closing quote the next item may follow without a separator.
      if ((*p == '\'' || *p == '"') && sink.wantsText(filled)) {
        // A quoted text: runs to the matching quote; a doubled quote inside is one quote.
        const char quote = *p++;
        std::string text;
        bool closed = false;
        while (p != end) {
          if (*p == quote) {
            if (p + 1 != end && p[1] == quote) {
              text.push_back(quote);
              p += 2;
              continue;
            }
            ++p;
            closed = true;
            break;
          }
          text.push_back(*p++);
        }
        // A quoted text cannot continue on the next line.
        if (!closed) failRecord(records_, "unterminated quoted text " + shown({tokenStart, std::size_t(p - tokenStart)}));
        sink.storeText(filled, std::move(text));
        ++filled;
        continue;
      }
      while (p != end && !isSeparator(*p)) ++p;
      token = std::string_view(tokenStart, static_cast<std::size_t>(p - tokenStart));
      const ParseStatus status = sink.store(filled, token);
      if (status != ParseStatus::Ok) failRecord(records_, parseMessage(status, token, sink.kind(filled, kind)));
      ++filled;
      // A loop, because several rows can end at the same count when a row is empty.
      while (nextRow < rowEnds.size() && static_cast<std::int64_t>(filled) >= rowEnds[nextRow]) {
        ++nextRow;
        rowEndedOnLine = filled < count;  // the last row's rest is looked at below
      }
    }
    if (filled == count && count > 0) {
      while (p != end && isSeparator(*p)) ++p;
      // Values beyond the last one asked for are counted, then lost with the rest of the line.
      if (p != end) countLeftover(records_);
    }
  } while (filled < count);
}

namespace {

// Feeds readValues with numbers of one type; the element type selects the integer or the real
// parser.
template <typename T>
struct SpanSink {
  std::span<T> values;
  const char* kindName;
  ParseStatus store(std::size_t i, std::string_view token) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      return parseInteger(token, values[i]);
    } else {
      return parseReal(token, values[i]);
    }
  }
  bool wantsText(std::size_t) const { return false; }
  // Not reached, since wantsText is false, but readValues needs it to compile.
  void storeText(std::size_t, std::string&&) {}
  const char* kind(std::size_t, const char* k) const { return k; }
};

// Feeds readValues with items of mixed types, each a pointer to the caller's variable. The
// initializer_list only refers to its elements, so the sink must not outlive the readList call.
struct ListSink {
  std::initializer_list<ListItem> items;
  const ListItem& at(std::size_t i) const { return *(items.begin() + i); }
  ParseStatus store(std::size_t i, std::string_view token) {
    return std::visit(
        [&](auto* target) -> ParseStatus {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, std::string>) {
            // Unquoted text ends at the first separator and cannot fail to parse.
            target->assign(token);
            return ParseStatus::Ok;
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return parseInteger(token, *target);
          } else {
            return parseReal(token, *target);
          }
        },
        at(i));
  }
  bool wantsText(std::size_t i) const { return std::holds_alternative<std::string*>(at(i)); }
  // std::get throws on another item type; readValues calls this only where wantsText is true.
  void storeText(std::size_t i, std::string&& text) { *std::get<std::string*>(at(i)) = std::move(text); }
  const char* kind(std::size_t i, const char*) const {
    return std::holds_alternative<std::int32_t*>(at(i)) ? "an integer" : "a number";
  }
};

}  // namespace

void Channel::readReals(std::span<float> values) {
  readValues(values.size(), SpanSink<float>{values, "a number"}, "a number");
}

// rowEnds holds running totals, not row lengths: two rows of three values are {3, 6}.
void Channel::readReals(std::span<float> values, std::span<const std::int64_t> rowEnds) {
  readValues(values.size(), SpanSink<float>{values, "a number"}, "a number", rowEnds);
}

void Channel::readReals(std::span<double> values) {
  readValues(values.size(), SpanSink<double>{values, "a number"}, "a number");
}

void Channel::readIntegers(std::span<std::int32_t> values) {
  readValues(values.size(), SpanSink<std::int32_t>{values, "an integer"}, "an integer");
}

void Channel::readList(std::initializer_list<ListItem> items) {
  readValues(items.size(), ListSink{items}, "a number");
}

// Consumes the whole record, not just its first value.
std::int32_t Channel::readInteger() {
  std::int32_t value = 0;
  readIntegers(std::span<std::int32_t>(&value, 1));
  return value;
}

// ---- writing ----

void Channel::switchToWrite() {
  if (!writable_) failSystem("cannot write", EACCES);
  const std::int64_t offset = bufferOffset_ + static_cast<std::int64_t>(begin_);
  // Done before any member changes, so a failure leaves the channel in read mode at the same
  // position.
  if (::ftruncate(fd_, offset) != 0) failSystem("cannot write", errno);
  writeOffset_ = offset;
  mode_ = Mode::Write;
  begin_ = end_ = 0;
  bufferOffset_ = offset;
  eof_ = false;
}

void Channel::writeRecord(std::string_view line) {
  if (fd_ < 0) fail("write to a channel that is not open");
  if (mode_ != Mode::Write) switchToWrite();
  pending_.append(line);
  // Records end in CR LF on every platform; nextLine takes both off again.
  pending_.append("\r\n");
  ++records_;
  if (pending_.size() >= kWriteChunk) flush();
}

// ---- unformatted records ----

void Channel::writeUnformatted(std::span<const float> values) {
  if (fd_ < 0) fail("write to a channel that is not open");
  // Checked before the switch to writing, so an oversized record does not truncate the file.
  if (values.size_bytes() > 0x7fffffffu) fail("unformatted record too long");
  if (mode_ != Mode::Write) switchToWrite();
  const std::uint32_t length = static_cast<std::uint32_t>(values.size_bytes());
  char marker[4];
  // The byte count, low byte first, stands before and after the data. Three floats give 0C 00 00
  // 00, 12 bytes of data and the marker again, 20 bytes in all. The values themselves keep the
  // machine's byte order.
  for (int b = 0; b < 4; ++b) marker[b] = static_cast<char>((length >> (8 * b)) & 0xff);
  pending_.append(marker, 4);
  pending_.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
  pending_.append(marker, 4);
  ++records_;
  if (pending_.size() >= kWriteChunk) flush();
}

// Takes bytes across as many buffer fills as needed; with a null `out` they are skipped.
void Channel::readBytesExactly(void* out, std::size_t count) {
  char* dest = static_cast<char*>(out);
  while (count > 0) {
    if (begin_ == end_) {
      if (eof_) fail("end of file inside an unformatted record");
      fillBuffer();
      continue;
    }
    const std::size_t n = std::min(count, end_ - begin_);
    if (dest != nullptr) {
      std::memcpy(dest, buffer_.data() + begin_, n);
      dest += n;
    }
    begin_ += n;
    count -= n;
  }
}

void Channel::readUnformatted(std::span<float> values) {
  if (fd_ < 0) fail("read from a channel that is not open");
  switchToRead();
  // Separates a file that ends between records from one that breaks off inside a record.
  if (atEnd()) fail("end of file");
  unsigned char head[4];
  readBytesExactly(head, 4);
  const std::uint32_t length = head[0] | (head[1] << 8) | (head[2] << 16) | (std::uint32_t(head[3]) << 24);
  // The leading marker is already consumed, so the data and the 4-byte closing marker must still
  // fit in the file. Testing this first stops a wrong length from being followed; the 64-bit sum
  // cannot wrap.
  if (length % sizeof(float) != 0 || static_cast<std::int64_t>(length) + 4 > bytesRemaining()) {
    fail("damaged unformatted record");
  }
  // A longer record is accepted: its first values are taken and the rest is skipped below, so that
  // the closing marker is read from the right place.
  if (length / sizeof(float) < values.size()) {
    fail("unformatted record holds " + std::to_string(length / sizeof(float)) + " values, " +
         std::to_string(values.size()) + " expected");
  }
  readBytesExactly(values.data(), values.size_bytes());
  readBytesExactly(nullptr, length - values.size_bytes());
  unsigned char tail[4];
  readBytesExactly(tail, 4);
  if (std::memcmp(head, tail, 4) != 0) fail("damaged unformatted record");
  ++records_;
}

}  // namespace kv
