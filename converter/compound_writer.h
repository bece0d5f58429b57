// Writer of compound files holding one stream, deterministic byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace kv {

// The whole compound file for one stream named streamName (ASCII, 1 to 31 characters, none of
// / \ : !). sectorShift 9 gives a version-3 file of 512-byte sectors (what workbooks use); 12 a
// version-4 file of 4096-byte sectors. Streams under 4,096 bytes go into the mini stream; past 109
// FAT sectors the FAT is listed in DIFAT sectors. Times and class ids are zero, so equal input
// gives equal bytes. Throws WorkbookError for a bad name or a stream of 2 GiB or more.
std::vector<std::uint8_t> buildCompoundFile(std::string_view streamName, std::span<const std::uint8_t> stream,
                                            unsigned sectorShift = 9);

// buildCompoundFile, saved with saveFileAtomically; a failed save throws WorkbookError with its
// message.
void saveCompoundFile(const std::filesystem::path& path, std::string_view streamName,
                      std::span<const std::uint8_t> stream);

}  // namespace kv
