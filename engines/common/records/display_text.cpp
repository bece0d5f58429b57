// Text from files as messages show it: control and stray bytes escaped, names quoted.
#include "display_text.h"

#include "utf8.h"

namespace kv {

std::string displayText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Going through unsigned char keeps bytes from 0x80 up positive; as a signed char they would
    // fail the 0x80 test and index kHex with a negative number.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (const std::size_t n = utf8CharacterLength(text.substr(i)); n != 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    // Just one byte is consumed here, so after a broken sequence the scan tries again at the very
    // next byte.
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
    ++i;
  }
  return out;
}

std::string quotedName(std::string_view name) { return "'" + displayText(name) + "'"; }

}  // namespace kv
