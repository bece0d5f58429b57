// Free-format reading of text files: numbers separated by blanks and line ends, and whole lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv::frontend {

// A cursor over the whole text of a file. Blanks, tabs and line ends before a number are skipped
// and the number is the run of characters up to the next blank, tab or line end; the whole run
// must be a number. A line read takes the rest of the current line and moves to
// the next one.
class FreeFormatText {
 public:
  enum class Status { Ok, End, Bad };

  explicit FreeFormatText(std::string text) : text_(std::move(text)) {}

  // The rest of the current line without its CR LF or LF; nullopt at the end of the text.
  std::optional<std::string> readLine();
  void skipLine();

  // A 32-bit integer token ("12", "-3", "+4"); Bad for anything else (including "3.0").
  Status readInt(std::int32_t& value);
  // A finite real token ("1.5", "-2e3", ".5"); Bad for anything else (including "nan").
  Status readReal(double& value);

  // Characters not yet read: an upper bound on what the rest of the file can hold.
  std::size_t remaining() const { return text_.size() - pos_; }

 private:
  // The next token, or an empty view at the end of the text.
  std::string_view nextToken();

  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace kv::frontend
