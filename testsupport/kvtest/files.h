// Whole-file reads and writes, text lines, a checksum, and where the sources and programs are.
#pragma once

#include <cstdint>
#include <filesystem>

#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

// The bytes of a file ("" when it cannot be read: the caller's assertions say what was expected).
std::string readFile(const std::filesystem::path& file);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

// Replaces the file with `bytes`; throws std::runtime_error when it cannot be written.
void writeFile(const std::filesystem::path& file, std::string_view bytes);
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// The lines of a text, split at LF with one trailing CR removed from each.
std::vector<std::string> lines(std::string_view text);

// 64-bit FNV-1a of the bytes: equal files give equal sums, so a test can say "left as it was"
// without keeping a copy.
std::uint64_t checksum(std::string_view bytes);
std::uint64_t fileChecksum(const std::filesystem::path& file);

// The source tree: KV_SOURCE_DIR (set by ctest), else the tree this library was built from.
std::filesystem::path sourceDir();
// The program directory: KV_BIN_DIR (set by ctest), else the build's bin/ folder.
std::filesystem::path binDir();

}  // namespace kvtest
