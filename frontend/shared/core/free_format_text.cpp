// Free-format reading of text files: numbers separated by blanks and line ends, and whole lines.
#include "free_format_text.h"

#include <charconv>
#include <cmath>

namespace kv::frontend {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// from_chars accepts no leading '+'; a free-format number may carry one.
std::string_view dropPlus(std::string_view token) {
  // A sign after the plus keeps the plus in place, so "+-3" fails in from_chars instead of reading
  // as -3. A lone "+" is kept too and is Bad, not an empty token that would pass for End.
  if (token.size() > 1 && token.front() == '+' && token[1] != '-' && token[1] != '+') token.remove_prefix(1);
  return token;
}

}  // namespace

std::optional<std::string> FreeFormatText::readLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  const std::size_t end = text_.find('\n', pos_);
  std::size_t stop = end == std::string::npos ? text_.size() : end;
  std::string line = text_.substr(pos_, stop - pos_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Moves past the LF, so text ending in LF yields no extra empty line after its last one.
  pos_ = end == std::string::npos ? text_.size() : end + 1;
  return line;
}

void FreeFormatText::skipLine() { (void)readLine(); }

std::string_view FreeFormatText::nextToken() {
  while (pos_ < text_.size() && isSeparator(text_[pos_])) ++pos_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !isSeparator(text_[pos_])) ++pos_;
  // The cursor stays on the separator after the token, so a readLine or skipLine that follows a
  // number still works on that number's line. The view points into text_.
  return std::string_view(text_).substr(start, pos_ - start);
}

FreeFormatText::Status FreeFormatText::readInt(std::int32_t& value) {
  const std::string_view token = dropPlus(nextToken());
  if (token.empty()) return Status::End;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // Parsing stops at the first character that does not fit, "." in "3.0", so ptr must reach the
  // token's end. A Bad token is consumed, but value keeps its old content.
  if (ec != std::errc() || ptr != token.data() + token.size()) return Status::Bad;
  value = v;
  return Status::Ok;
}

FreeFormatText::Status FreeFormatText::readReal(double& value) {
  const std::string_view token = dropPlus(nextToken());
  if (token.empty()) return Status::End;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // from_chars itself accepts "inf" and "nan"; the finite test turns them away.
  if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(v)) return Status::Bad;
  value = v;
  return Status::Ok;
}

}  // namespace kv::frontend
