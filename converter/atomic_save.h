// Saving a file so that the target is either its old self or the complete new content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace kv {

// Writes bytes to a new temporary file beside path (created exclusively, never through an existing
// name), gives it the old file's permissions, and renames it over path only when every byte was
// written and the file closed without error. On failure the temporary file is removed, path is
// untouched, and WorkbookError says why.
void saveFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace kv
