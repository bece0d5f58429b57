// Saving a file so that the target is either its old self or the complete new content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

// Why a save failed, as a complete message naming the file; the caller shows it or maps it to
// its own error type.
class SaveError : public std::runtime_error {
 public:
  explicit SaveError(const std::string& message) : std::runtime_error(message) {}
};

// Writes bytes to a new temporary file beside the target (created exclusively, never through an
// existing name), flushes it to the disk, gives it the old file's permission bits, and renames it
// over the target only when every byte was written and the file closed without error. The target
// is path itself or, when path is a symbolic link to an existing file, that file (the link stays).
// An existing file that may not be written is refused. On failure the temporary file is removed,
// the target is untouched, and SaveError says why.
void saveFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The same for text, saved byte for byte.
void saveFileAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace kv
