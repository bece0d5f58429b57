// Scratch folders and whole-file bytes for the contract tests.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

// A fresh folder under the system's temporary folder; the test removes it.
inline std::filesystem::path scratchDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("kv-" + tag + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a folder holds, by file name; a symbolic link shows as "@".
inline std::map<std::string, std::vector<std::uint8_t>> folderContent(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> content;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    content[e.path().filename().string()] = e.is_symlink() ? std::vector<std::uint8_t>{'@'} : readBytes(e.path());
  return content;
}

}  // namespace kv::test
