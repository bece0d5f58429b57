// Whole-file reads and writes, text lines, a checksum, and where the sources and programs are.
#include "kvtest/files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kvtest {
namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  // A file that did not open inserts nothing, so the result is an empty string, the same as for an
  // empty file.
  s << in.rdbuf();
  return s.str();
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators keep blanks and line ends, which formatted reading would skip.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a failed last write shows in the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // A final LF adds no empty line, but an inner one does: "a\n\nb\n" gives "a", "" and "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    // Without the cast, a signed char holding 0xFF would widen to 64 one bits and change the sum.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// A file that cannot be read has the checksum of an empty one.
std::uint64_t fileChecksum(const fs::path& file) { return checksum(readFile(file)); }

fs::path sourceDir() {
  const char* dir = std::getenv("KV_SOURCE_DIR");
  // A variable set to an empty text counts as unset.
  return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path(KV_TESTSUPPORT_SOURCE_DIR);
}

fs::path binDir() {
  const char* dir = std::getenv("KV_BIN_DIR");
  return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path(KV_TESTSUPPORT_BIN_DIR);
}

}  // namespace kvtest
