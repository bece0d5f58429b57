// The shared string table a BIFF8 writer collects: distinct strings, packed into SST and CONTINUE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

// A string in BIFF8's record form: Latin-1 bytes when every character is at most U+00FF, else
// UTF-16 code units (little-endian); count is in characters of that form.
struct Biff8Text {
  bool wide = false;
  std::size_t count = 0;
  std::vector<std::uint8_t> bytes;
};
Biff8Text biff8Text(std::string_view utf8);

class SharedStringWriter {
 public:
  // The 0-based index of text (UTF-8) in the table, adding it on first use; nullopt, and nothing
  // added, when it has more than maxCount characters.
  std::optional<std::uint32_t> add(std::string_view utf8, std::size_t maxCount = 32767);
  std::size_t size() const { return entries_.size(); }
  void clear();

  // The SST record and the CONTINUE records after it, headers included. Each record body holds at
  // most recordLimit bytes. A string that does not fit into what the current record has left
  // starts the next record; a string longer than a whole record goes on in CONTINUE records, each
  // piece after an option byte, UTF-16 pieces cut between characters (never inside a surrogate
  // pair). The SST gives the number of distinct strings as both of its counts.
  std::vector<std::uint8_t> records(std::size_t recordLimit = 8224) const;

 private:
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<Biff8Text> entries_;
};

}  // namespace kv
