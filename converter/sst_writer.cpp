// Packing of the shared string table into an SST record and its CONTINUE records.
#include "sst_writer.h"

#include <algorithm>

#include "biff_text.h"

namespace kv {
namespace {

// Collects distinct strings and packs them into an SST record followed by CONTINUE records. Adding
// a string looks it up by its UTF-8 bytes, and a new one is converted to record form and appended,
// so its index is its place in the packed order. Packing walks those entries in that order and
// writes through a sink that keeps one record open at a time. Strings too long for one record are
// cut by a helper that counts whole characters.
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;

// Appends records to one byte vector, the length of the open record patched as it grows.
class RecordSink {
 public:
  explicit RecordSink(std::vector<std::uint8_t>& out) : out_(out) {}
  // Writes the id and a zero length. The open record must be finished before the next start,
  // because finish patches the header at start_, which moves here.
  void start(std::uint16_t id) {
    start_ = out_.size();
    out_.push_back(static_cast<std::uint8_t>(id));
    out_.push_back(static_cast<std::uint8_t>(id >> 8));
    out_.push_back(0);
    out_.push_back(0);
  }
  // Body bytes so far, without the 4 header bytes, which is what the record limit applies to.
  std::size_t used() const { return out_.size() - start_ - 4; }
  void put8(std::uint8_t v) { out_.push_back(v); }
  void put16(unsigned v) {
    put8(static_cast<std::uint8_t>(v));
    put8(static_cast<std::uint8_t>(v >> 8));
  }
  void put32(std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  }
  void putBytes(const std::uint8_t* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
  void finish() {
    const std::size_t n = used();
    out_[start_ + 2] = static_cast<std::uint8_t>(n);
    out_[start_ + 3] = static_cast<std::uint8_t>(n >> 8);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t start_ = 0;
};

// How many of the characters from `from` on fit into `room` bytes: whole characters, and for
// UTF-16 never the first half of a surrogate pair alone.
std::size_t charsThatFit(const Biff8Text& t, std::size_t from, std::size_t room) {
  const std::size_t width = t.wide ? 2 : 1;
  std::size_t n = std::min(t.count - from, room / width);
  // A cut matters only if characters remain after it. With U+1F600 stored as D83D DE00 and room
  // for 3 bytes, n is 1, the last unit is D83D, and n drops to 0 so that the pair moves on whole.
  if (t.wide && n > 0 && from + n < t.count) {
    const std::size_t last = from + n - 1;
    const unsigned unit = t.bytes[2 * last] | (t.bytes[2 * last + 1] << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF) --n;
  }
  return n;
}

}  // namespace

Biff8Text biff8Text(std::string_view utf8) {
  const std::u32string chars = utf8ToCodePoints(utf8);
  Biff8Text t;
  // One character above U+00FF makes the whole string UTF-16.
  t.wide = std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0xFF; });
  if (!t.wide) {
    t.count = chars.size();
    t.bytes.assign(chars.begin(), chars.end());
    return t;
  }
  auto unit = [&t](unsigned u) {
    t.bytes.push_back(static_cast<std::uint8_t>(u));
    t.bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    ++t.count;
  };
  for (char32_t c : chars) {
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00. Such a character adds 2 to
      // count, and so also counts twice against maxCount in add.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return t;
}

std::optional<std::uint32_t> SharedStringWriter::add(std::string_view utf8, std::size_t maxCount) {
  std::string key(utf8);
  if (const auto it = index_.find(key); it != index_.end()) return it->second;
  Biff8Text t = biff8Text(utf8);
  if (t.count > maxCount) return std::nullopt;
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(std::move(t));
  index_.emplace(std::move(key), index);
  return index;
}

void SharedStringWriter::clear() {
  // Both go together, since the map holds positions in entries_.
  index_.clear();
  entries_.clear();
}

std::vector<std::uint8_t> SharedStringWriter::records(std::size_t recordLimit) const {
  std::vector<std::uint8_t> out;
  RecordSink sink(out);
  sink.start(kSst);
  sink.put32(static_cast<std::uint32_t>(entries_.size()));
  sink.put32(static_cast<std::uint32_t>(entries_.size()));
  // Stays false for the first string, so the SST is not closed with nothing but its two counts.
  bool recordHasEntry = false;
  for (const Biff8Text& t : entries_) {
    const std::size_t width = t.wide ? 2 : 1;
    // The 3 is the 16-bit character count plus the option byte, which therefore stay in one record
    // with the start of the text.
    if (recordHasEntry && sink.used() + 3 + t.bytes.size() > recordLimit) {
      sink.finish();
      sink.start(kContinue);
    }
    recordHasEntry = true;
    sink.put16(static_cast<unsigned>(t.count));
    sink.put8(t.wide ? 1 : 0);
    // By now used() includes those 3 bytes. At the default limit, a first string of 9000 Latin-1
    // characters puts 8224 - 11 = 8213 into the SST and 787 into a CONTINUE.
    std::size_t done = charsThatFit(t, 0, recordLimit - sink.used());
    sink.putBytes(t.bytes.data(), done * width);
    while (done < t.count) {
      sink.finish();
      sink.start(kContinue);
      sink.put8(t.wide ? 1 : 0);
      // The repeated option byte takes one byte of the limit.
      const std::size_t n = charsThatFit(t, done, recordLimit - 1);
      sink.putBytes(t.bytes.data() + done * width, n * width);
      done += n;
    }
  }
  sink.finish();
  return out;
}

}  // namespace kv
