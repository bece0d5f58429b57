// Test helper: extracts the top-level streams of many compound files with olefile in one run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kv::test {

struct OleResult {
  bool ok = false;
  std::string error;
  std::map<std::string, std::vector<std::uint8_t>> streams;  // by name
};

inline std::filesystem::path sourceDir() {
  const char* dir = std::getenv("KV_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(KV_TEST_SOURCE_DIR);
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh scratch folder under the system's temporary folder.
inline std::filesystem::path scratchDir(const std::string& tag) {
  namespace fs = std::filesystem;
  for (int i = 0;; ++i) {
    fs::path dir = fs::temp_directory_path() / ("kv-" + tag + "-" + std::to_string(std::rand()) + std::to_string(i));
    if (fs::create_directory(dir)) return dir;
  }
}

inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One python process for all files. Results come back in the order of the files.
inline std::vector<OleResult> extractWithOlefile(const std::vector<std::filesystem::path>& files) {
  namespace fs = std::filesystem;
  const fs::path out = scratchDir("olefile");
  std::string command = "/usr/bin/python3 " +
                        shellQuote((sourceDir() / "converter/tests/olefile_extract.py").string()) + " " +
                        shellQuote(out.string());
  for (const auto& f : files) command += " " + shellQuote(f.string());
  std::vector<OleResult> results(files.size());
  if (std::system(command.c_str()) != 0) {
    for (auto& r : results) r.error = "the olefile run failed: " + command;
    fs::remove_all(out);
    return results;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path error = out / (std::to_string(i) + ".error");
    if (fs::exists(error)) {
      std::ifstream in(error);
      std::getline(in, results[i].error);
      continue;
    }
    std::ifstream list(out / (std::to_string(i) + ".list"));
    std::string line;
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      std::string index, size, name;
      std::getline(fields, index, '\t');
      std::getline(fields, size, '\t');
      std::getline(fields, name);
      results[i].streams[name] = readBytes(out / (std::to_string(i) + "." + index + ".bin"));
    }
    results[i].ok = true;
  }
  fs::remove_all(out);
  return results;
}

// Deterministic filler bytes, different at every position so that misplaced sectors show.
inline std::vector<std::uint8_t> patternBytes(std::size_t n, std::uint32_t seed = 12345) {
  std::vector<std::uint8_t> bytes(n);
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

}  // namespace kv::test
