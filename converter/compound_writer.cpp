// Writer of compound files holding one stream: FAT, DIFAT, directory, mini FAT and data.
#include "compound_writer.h"

#include <algorithm>
#include <string>

#include "atomic_save.h"
#include "compound_file.h"
#include "workbook_error.h"

namespace kv {
namespace {

void putU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

void checkName(std::string_view name) {
  const bool ok = !name.empty() && name.size() <= 31 && std::all_of(name.begin(), name.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '/' && c != '\\' && c != ':' && c != '!';
  });
  if (!ok) throw WorkbookError("invalid stream name \"" + std::string(name) + "\"");
}

// One 128-byte directory entry: name, type, black colour, no siblings, the given child, chain
// start and size. Class id, state bits and times stay zero.
void putEntry(std::vector<std::uint8_t>& b, std::size_t at, std::string_view name, std::uint8_t type,
              std::uint32_t child, std::uint32_t start, std::uint32_t size) {
  for (std::size_t i = 0; i < name.size(); ++i) putU16(b, at + 2 * i, static_cast<unsigned char>(name[i]));
  putU16(b, at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
  b[at + 66] = type;
  b[at + 67] = 1;
  putU32(b, at + 68, cfb::kNoStream);
  putU32(b, at + 72, cfb::kNoStream);
  putU32(b, at + 76, child);
  putU32(b, at + 116, start);
  putU32(b, at + 120, size);
}

}  // namespace

std::vector<std::uint8_t> buildCompoundFile(std::string_view streamName, std::span<const std::uint8_t> stream,
                                            unsigned sectorShift) {
  checkName(streamName);
  if (sectorShift != 9 && sectorShift != 12) throw WorkbookError("sector shift must be 9 or 12");
  if (stream.size() >= 0x80000000u) throw WorkbookError("a stream of 2 GiB or more cannot be saved");
  const std::uint64_t ss = std::uint64_t{1} << sectorShift;
  const std::uint64_t perFat = ss / 4;
  const std::uint64_t n = stream.size();
  const bool mini = n > 0 && n < cfb::kMiniStreamCutoff;

  // Sector counts of everything but the FAT and DIFAT; then the FAT must also cover itself and
  // the DIFAT, which it needs only past the 109 FAT sectors the header lists.
  const std::uint64_t miniSectors = mini ? ceilDiv(n, 64) : 0;
  const std::uint64_t miniFatSectors = mini ? ceilDiv(miniSectors * 4, ss) : 0;
  const std::uint64_t dataSectors = mini ? ceilDiv(miniSectors * 64, ss) : ceilDiv(n, ss);
  const std::uint64_t dirSectors = 1;
  std::uint64_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const std::uint64_t total = fatSectors + difatSectors + dirSectors + miniFatSectors + dataSectors;
    const std::uint64_t f = ceilDiv(total, perFat);
    const std::uint64_t d = f > cfb::kHeaderDifatEntries ? ceilDiv(f - cfb::kHeaderDifatEntries, perFat - 1) : 0;
    if (f == fatSectors && d == difatSectors) break;
    fatSectors = f;
    difatSectors = d;
  }
  const std::uint64_t firstDifat = fatSectors;
  const std::uint64_t dirSector = firstDifat + difatSectors;
  const std::uint64_t firstMiniFat = dirSector + dirSectors;
  const std::uint64_t firstData = firstMiniFat + miniFatSectors;
  const std::uint64_t totalSectors = firstData + dataSectors;

  std::vector<std::uint8_t> out(static_cast<std::size_t>((totalSectors + 1) * ss), 0);
  auto sectorAt = [&](std::uint64_t s) { return static_cast<std::size_t>((s + 1) * ss); };
  auto u32 = [](std::uint64_t v) { return static_cast<std::uint32_t>(v); };

  // Header.
  std::copy(std::begin(cfb::kSignature), std::end(cfb::kSignature), out.begin());
  putU16(out, 24, 0x003E);
  putU16(out, 26, sectorShift == 9 ? 3 : 4);
  putU16(out, 28, 0xFFFE);
  putU16(out, 30, static_cast<std::uint16_t>(sectorShift));
  putU16(out, 32, cfb::kMiniSectorShift);
  putU32(out, 40, sectorShift == 9 ? 0 : u32(dirSectors));  // version 3 leaves this zero
  putU32(out, 44, u32(fatSectors));
  putU32(out, 48, u32(dirSector));
  putU32(out, 56, cfb::kMiniStreamCutoff);
  putU32(out, 60, mini ? u32(firstMiniFat) : cfb::kEndOfChain);
  putU32(out, 64, u32(miniFatSectors));
  putU32(out, 68, difatSectors ? u32(firstDifat) : cfb::kEndOfChain);
  putU32(out, 72, u32(difatSectors));
  for (std::uint64_t i = 0; i < cfb::kHeaderDifatEntries; ++i)
    putU32(out, static_cast<std::size_t>(76 + 4 * i), i < fatSectors ? u32(i) : cfb::kFreeSector);

  // DIFAT sectors: the FAT sectors past the header's 109, then the link to the next one.
  for (std::uint64_t d = 0; d < difatSectors; ++d) {
    const std::size_t base = sectorAt(firstDifat + d);
    for (std::uint64_t j = 0; j < perFat - 1; ++j) {
      const std::uint64_t fat = cfb::kHeaderDifatEntries + d * (perFat - 1) + j;
      putU32(out, static_cast<std::size_t>(base + 4 * j), fat < fatSectors ? u32(fat) : cfb::kFreeSector);
    }
    putU32(out, static_cast<std::size_t>(base + 4 * (perFat - 1)),
           d + 1 < difatSectors ? u32(firstDifat + d + 1) : cfb::kEndOfChain);
  }

  // FAT: its own sectors, the DIFAT sectors, then one chain each for the directory, the mini FAT
  // and the data (the mini stream or the stream itself); the rest is free.
  auto setFat = [&](std::uint64_t sector, std::uint32_t value) {
    putU32(out, static_cast<std::size_t>(sectorAt(sector / perFat) + 4 * (sector % perFat)), value);
  };
  auto chainFat = [&](std::uint64_t first, std::uint64_t count) {
    for (std::uint64_t s = first; s < first + count; ++s)
      setFat(s, s + 1 < first + count ? u32(s + 1) : cfb::kEndOfChain);
  };
  for (std::uint64_t s = 0; s < fatSectors * perFat; ++s) setFat(s, cfb::kFreeSector);
  for (std::uint64_t s = 0; s < fatSectors; ++s) setFat(s, cfb::kFatSector);
  for (std::uint64_t s = firstDifat; s < dirSector; ++s) setFat(s, cfb::kDifatSector);
  chainFat(dirSector, dirSectors);
  chainFat(firstMiniFat, miniFatSectors);
  chainFat(firstData, dataSectors);

  // Directory: the root (owning the mini stream, if any), the stream, and unused entries.
  const std::size_t dir = sectorAt(dirSector);
  putEntry(out, dir, "Root Entry", 5, 1, mini ? u32(firstData) : cfb::kEndOfChain,
           mini ? u32(miniSectors * 64) : 0);
  putEntry(out, dir + cfb::kDirectoryEntrySize, streamName, 2, cfb::kNoStream,
           n == 0 ? cfb::kEndOfChain : (mini ? 0 : u32(firstData)), u32(n));
  for (std::size_t e = 2; e < ss / cfb::kDirectoryEntrySize; ++e) {
    const std::size_t at = dir + e * cfb::kDirectoryEntrySize;
    putU32(out, at + 68, cfb::kNoStream);
    putU32(out, at + 72, cfb::kNoStream);
    putU32(out, at + 76, cfb::kNoStream);
  }

  // Mini FAT: one chain over the mini sectors from 0.
  for (std::uint64_t m = 0; m < miniFatSectors * perFat; ++m) {
    const std::size_t at = static_cast<std::size_t>(sectorAt(firstMiniFat + m / perFat) + 4 * (m % perFat));
    putU32(out, at, m + 1 < miniSectors ? u32(m + 1) : (m + 1 == miniSectors ? cfb::kEndOfChain : cfb::kFreeSector));
  }

  // Data: contiguous from firstData, zero padded to the sector (mini sector) boundary.
  std::copy(stream.begin(), stream.end(), out.begin() + static_cast<std::ptrdiff_t>(sectorAt(firstData)));
  return out;
}

void saveCompoundFile(const std::filesystem::path& path, std::string_view streamName,
                      std::span<const std::uint8_t> stream) {
  const std::vector<std::uint8_t> bytes = buildCompoundFile(streamName, stream);
  try {
    saveFileAtomically(path, bytes);
  } catch (const SaveError& e) {
    throw WorkbookError(e.what());
  }
}

}  // namespace kv
