// The plain text of a rich-text (RTF) document, enough to show an about text.
#include "rtf_text.h"

#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text_encoding.h"
#include "utf8.h"

namespace kv::frontend {

namespace {

// Turns RTF into UTF-8 text in one forward scan. Each step of rtfPlainText looks at the character
// at i, handles a brace, a plain character or a backslash sequence, and moves i past it. Text goes
// out through emit, which consults the two pieces of shared state: the top of the group stack and
// the count of fallback characters still to drop. Words listed here, like \*, silence their group
// and the groups inside it until its closing brace.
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
  // The bottom state stands for text outside braces and is never popped, so stack.back() stays
  // valid.
  std::vector<GroupState> stack{GroupState{}};
  int pendingSkip = 0;  // fallback characters still to drop after a \uN
  const std::size_t n = rtf.size();
  auto emit = [&](std::uint32_t cp) {
    // The count runs down before skip is looked at, so characters of a silenced group use it up
    // too.
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (!stack.back().skip) appendUtf8(out, cp);
  };
  for (std::size_t i = 0; i < n;) {
    const char c = rtf[i];
    if (c == '{') {
      // An inner group starts as a copy, inheriting skip and unicodeSkip; popping it brings back
      // the outer values.
      stack.push_back(stack.back());
      ++i;
    } else if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else if (c != '\\') {
      emit(codePointFromCp1252(static_cast<unsigned char>(c)));
      ++i;
    } else if (i + 1 >= n) {
      break;
    } else if (const char next = rtf[i + 1]; next == '\\' || next == '{' || next == '}') {
      emit(static_cast<unsigned char>(next));
      i += 2;
    } else if (next == '\'') {
      const int hi = i + 2 < n ? hexValue(rtf[i + 2]) : -1;
      const int lo = i + 3 < n ? hexValue(rtf[i + 3]) : -1;
      if (hi >= 0 && lo >= 0) emit(codePointFromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
      // A full pair such as \'e9 gives 14 * 16 + 9 = 233 and takes four characters. Otherwise only
      // \' is passed over, and what follows is read as text.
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
        // The test keeps param at 9999999 or less, so it cannot overflow; further digits are
        // consumed but ignored.
        if (param < 1000000) param = param * 10 + (rtf[j] - '0');
        hasParam = true;
        ++j;
      }
      if (negative) param = -param;
      // One space ends the control word and is not text; a second one is.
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
