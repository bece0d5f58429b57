// Test helper: extracts the top-level streams of many compound files with olefile in one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"

namespace kv::test {

struct OleResult {
  bool ok = false;
  std::string error;
  std::map<std::string, std::vector<std::uint8_t>> streams;  // by name
};

// One python process for all files. Results come back in the order of the files.
inline std::vector<OleResult> extractWithOlefile(const std::vector<std::filesystem::path>& files) {
  namespace fs = std::filesystem;
  const kvtest::ScratchDir out("kv-olefile");
  std::vector<std::string> arguments{out.path().string()};
  for (const auto& f : files) arguments.push_back(f.string());
  const kvtest::RunResult run = kvtest::runScript(
      kvtest::Interpreter::Python, kvtest::sourceDir() / "converter/tests/olefile_extract.py", arguments, out.path());
  std::vector<OleResult> results(files.size());
  if (run.status != 0) {
    for (auto& r : results) r.error = "the olefile run failed: " + run.error;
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
      results[i].streams[name] = kvtest::readBytes(out / (std::to_string(i) + "." + index + ".bin"));
    }
    results[i].ok = true;
  }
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
