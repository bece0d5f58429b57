// The text editor's file on disk: read or created, its encoding kept, written back with CR LF.
#include "editor_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "atomic_save.h"
#include "text_encoding.h"
#include "utf8.h"

namespace kv::frontend {

namespace {

std::string systemReason(const std::string& path, const char* what, int error) {
  return "Cannot " + std::string(what) + " file \"" + path + "\": " + std::strerror(error);
}

// The Windows-1252 byte of each code point the code page holds, 0 where it holds none; the bytes
// the code page leaves undefined (0x81, 0x8D, ...) were read as the C1 controls of their value
// and go back to it, so every byte a file held is written back unchanged.
int cp1252Byte(char32_t cp) {
  static const auto table = [] {
    std::array<std::pair<char32_t, unsigned char>, 32> high{};
    for (int b = 0x80; b <= 0x9F; ++b) high[static_cast<std::size_t>(b - 0x80)] = {codePointFromCp1252(static_cast<unsigned char>(b)), static_cast<unsigned char>(b)};
    return high;
  }();
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (const auto& [point, byte] : table) {
    if (point == cp) return byte;
  }
  return -1;
}

// The code point at s[i] of valid UTF-8, advancing i past it.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
  ++i;
  for (; extra > 0 && i < s.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
  return cp;
}

std::string hex(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace

EditorText decodeEditorText(const std::string& bytes) {
  EditorText result;
  result.encoding = isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  const std::string utf8 = utf8FromFileText(bytes);
  result.text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\r') {
      result.text += utf8[i];
    } else {
      result.text += '\n';
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    }
  }
  return result;
}

std::string encodeEditorText(const std::string& text, TextEncoding encoding) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = nextCodePoint(text, i);
    if (cp == '\n') {
      out += "\r\n";
      ++line;
    } else if (encoding == TextEncoding::Utf8) {
      out.append(text, start, i - start);
    } else {
      const int byte = cp1252Byte(cp);
      if (byte < 0) {
        throw EditorFileError("The character \"" + text.substr(start, i - start) + "\" (" + hex(cp) + ") in line " +
                              std::to_string(line) +
                              " cannot be written in this file's encoding (Windows-1252). Nothing was saved.");
      }
      out += static_cast<char>(byte);
    }
  }
  return out;
}

EditorText openEditorFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) throw EditorFileError(systemReason(path, "open", errno));
    // O_EXCL: a file that appeared meanwhile is never truncated.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw EditorFileError(systemReason(path, "create", errno));
    ::close(fd);
    return {};
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw EditorFileError(systemReason(path, "read", error));
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return decodeEditorText(bytes);
}

void saveEditorFile(const std::string& path, const std::string& text, TextEncoding encoding) {
  const std::string bytes = encodeEditorText(text, encoding);
  try {
    saveFileAtomically(path, bytes);
  } catch (const SaveError& e) {
    throw EditorFileError(e.what());
  }
}

}  // namespace kv::frontend
