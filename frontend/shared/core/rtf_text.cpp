// The plain text of a rich-text (RTF) document, enough to show an about text.
#include "rtf_text.h"

#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv::frontend {

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Latin-1.
std::uint32_t fromCp1252(unsigned char c) {
  static constexpr std::uint16_t kHigh[32] = {
      0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
  return c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : c;
}

bool isSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr",
      "footerl", "footerr", "listtable", "listoverridetable", "generator", "rsidtbl", "xmlnstbl",
      "themedata", "colorschememapping", "latentstyles", "datastore", "object", "fldinst", "filetbl"};
  for (std::string_view s : kSkipped) {
    if (word == s) return true;
  }
  return false;
}

struct GroupState {
  bool skip = false;
  int unicodeSkip = 1;  // \ucN: characters that stand in for each \uN
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string rtfPlainText(const std::string& rtf) {
  std::string out;
  std::vector<GroupState> stack{GroupState{}};
  int pendingSkip = 0;  // fallback characters still to drop after a \uN
  const std::size_t n = rtf.size();
  auto emit = [&](std::uint32_t cp) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (!stack.back().skip) appendUtf8(out, cp);
  };
  for (std::size_t i = 0; i < n;) {
    const char c = rtf[i];
    if (c == '{') {
      stack.push_back(stack.back());
      ++i;
    } else if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else if (c != '\\') {
      emit(fromCp1252(static_cast<unsigned char>(c)));
      ++i;
    } else if (i + 1 >= n) {
      break;
    } else if (const char next = rtf[i + 1]; next == '\\' || next == '{' || next == '}') {
      emit(static_cast<unsigned char>(next));
      i += 2;
    } else if (next == '\'') {
      const int hi = i + 2 < n ? hexValue(rtf[i + 2]) : -1;
      const int lo = i + 3 < n ? hexValue(rtf[i + 3]) : -1;
      if (hi >= 0 && lo >= 0) emit(fromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
      i += hi >= 0 && lo >= 0 ? 4 : 2;
    } else if (next == '*') {
      stack.back().skip = true;
      i += 2;
    } else if (next == '~') {
      emit(0xA0);
      i += 2;
    } else if (next == '_') {
      emit('-');
      i += 2;
    } else if (!std::isalpha(static_cast<unsigned char>(next))) {
      if (next == '\r' || next == '\n') emit('\n');  // a backslash before a line end is \par
      i += 2;
    } else {
      std::size_t j = i + 1;
      while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
      const std::string_view word(rtf.data() + i + 1, j - i - 1);
      bool negative = false;
      long param = 0;
      bool hasParam = false;
      if (j < n && rtf[j] == '-') {
        negative = true;
        ++j;
      }
      while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j]))) {
        if (param < 1000000) param = param * 10 + (rtf[j] - '0');
        hasParam = true;
        ++j;
      }
      if (negative) param = -param;
      if (j < n && rtf[j] == ' ') ++j;
      i = j;
      if (word == "par" || word == "line" || word == "sect" || word == "page") {
        emit('\n');
      } else if (word == "tab") {
        emit('\t');
      } else if (word == "u" && hasParam) {
        long cp = param < 0 ? param + 65536 : param;
        if (cp < 0 || cp > 0x10FFFF) cp = 0xFFFD;
        emit(static_cast<std::uint32_t>(cp));
        pendingSkip = stack.back().unicodeSkip;
      } else if (word == "uc" && hasParam) {
        stack.back().unicodeSkip = static_cast<int>(param < 0 ? 0 : param);
      } else if (word == "emdash") {
        emit(0x2014);
      } else if (word == "endash") {
        emit(0x2013);
      } else if (word == "bullet") {
        emit(0x2022);
      } else if (word == "lquote") {
        emit(0x2018);
      } else if (word == "rquote") {
        emit(0x2019);
      } else if (word == "ldblquote") {
        emit(0x201C);
      } else if (word == "rdblquote") {
        emit(0x201D);
      } else if (isSkippedDestination(word)) {
        stack.back().skip = true;
      }
    }
  }
  return out;
}

}  // namespace kv::frontend
