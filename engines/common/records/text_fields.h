// Fixed-length texts of the engines (titles, labels) and the header record of result files.
#pragma once

#include <string>
#include <string_view>

#include "record_sink.h"

namespace kv {

inline constexpr std::size_t kTitleLength = 100;  // the data title, held blank-padded
inline constexpr std::size_t kLabelLength = 8;    // object and variable labels

// `text` cut or blank-padded to exactly `length` characters (what an "(A)" read into a text of
// that length holds).
inline std::string fixedText(std::string_view text, std::size_t length) {
  std::string s(text.substr(0, length));
  s.resize(length, ' ');
  return s;
}

// The first record of a text result file: the caption followed by the whole 100-character title,
// trailing blanks included (" Matrix from " + title is 113 characters).
inline std::string resultHeader(std::string_view caption, std::string_view title) {
  return std::string(caption) + fixedText(title, kTitleLength);
}

// A file name as the reports show it after their captions: at least 100 characters, blank-padded,
// never cut (names are read whole).
inline std::string reportPath(std::string_view path) {
  std::string s(path);
  if (s.size() < kTitleLength) s.resize(kTitleLength, ' ');
  return s;
}

inline void writeResultHeader(RecordSink& out, std::string_view caption, std::string_view title) {
  out.writeRecord(resultHeader(caption, title));
}

}  // namespace kv
