// Reader of compound files (structured storage): header, DIFAT, FAT, mini FAT, directory, streams.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

namespace kv {

// The constants of the compound file binary format as published for Windows structured storage.
namespace cfb {
inline constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr unsigned kMiniSectorShift = 6;
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kHeaderDifatEntries = 109;
inline constexpr std::size_t kDirectoryEntrySize = 128;
}  // namespace cfb

struct CompoundEntry {
  enum class Type { Storage, Stream };
  std::string name;         // UTF-8
  Type type = Type::Stream;
  std::uint64_t size = 0;   // streams only
  std::uint32_t id = 0;     // index in the directory
  std::uint32_t startSector = 0;
};

// One stream of a compound file. Its sector chain was followed and checked when it was opened,
// so reads only translate positions into file offsets.
class CompoundStream : public ByteStream {
 public:
  std::uint64_t size() const override { return size_; }
  std::uint64_t tell() const override { return pos_; }
  bool seek(std::uint64_t position) override;
  std::size_t read(std::span<std::uint8_t> out) override;

 private:
  friend class CompoundFile;
  std::shared_ptr<ByteSource> source_;
  std::vector<std::uint64_t> unitOffsets_;  // file offset of each sector (or mini sector)
  unsigned unitShift_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t pos_ = 0;
};

// An opened compound file. Every count, sector number and size read from the file is checked
// against what the file holds before it sizes an allocation or indexes a table; every chain is
// followed with a visited mark. A broken file ends in a WorkbookError naming the file and the
// structure, in time and memory proportional to the file's size. Opening a stream costs time in
// proportion to the stream. Not safe for concurrent use (the mini stream map is built lazily).
class CompoundFile {
 public:
  // True when the source starts with the compound-file signature.
  static bool hasSignature(ByteSource& source);
  static CompoundFile open(std::shared_ptr<ByteSource> source);
  static CompoundFile openFile(const std::string& path);

  unsigned sectorSize() const { return 1u << sectorShift_; }
  unsigned majorVersion() const { return majorVersion_; }
  // The top-level elements (children of the root storage) in the directory tree's order.
  const std::vector<CompoundEntry>& entries() const { return entries_; }
  // A top-level element by name, without regard to letter case.
  const CompoundEntry* find(std::string_view name) const;
  // Follows and checks the entry's chain; throws WorkbookError when it is broken.
  std::unique_ptr<CompoundStream> openStream(const CompoundEntry& entry) const;

 private:
  struct RawEntry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t left = 0, right = 0, child = 0, start = 0;
    std::uint64_t size = 0;
  };

  explicit CompoundFile(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {}
  [[noreturn]] void fail(const std::string& what) const;
  void readHeader(std::span<const std::uint8_t> header);
  void readFat(std::span<const std::uint8_t> header);
  void readDirectory();
  void listTopLevel();
  std::uint64_t sectorOffset(std::uint32_t sector) const {
    return (static_cast<std::uint64_t>(sector) + 1) << sectorShift_;
  }
  std::vector<std::uint8_t> readSector(std::uint32_t sector, const char* what) const;
  // The sectors of a chain: exactly `count` of them, or up to its end mark when count is unset.
  std::vector<std::uint32_t> followChain(const std::vector<std::uint32_t>& table, std::uint64_t limit,
                                         std::uint32_t start, std::optional<std::uint64_t> count,
                                         const std::string& what) const;
  std::vector<std::uint32_t> readMiniFat() const;
  std::vector<std::uint64_t> regularOffsets(std::uint32_t start, std::uint64_t bytes, const std::string& what) const;
  struct MiniStream {
    std::vector<std::uint64_t> container;  // file offset of each regular sector of the mini stream
    std::vector<std::uint32_t> fat;        // the mini FAT
    std::string error;                     // why the mini stream is unusable, if it is
  };
  const MiniStream& miniStream() const;

  std::shared_ptr<ByteSource> source_;
  unsigned majorVersion_ = 0;
  unsigned sectorShift_ = 0;
  std::uint64_t sectorCount_ = 0;  // sectors that begin inside the file
  std::uint32_t fatSectorCount_ = 0, firstDirectorySector_ = 0;
  std::uint32_t firstMiniFatSector_ = 0, miniFatSectorCount_ = 0;
  std::uint32_t firstDifatSector_ = 0, difatSectorCount_ = 0;
  std::vector<std::uint32_t> fat_;
  std::vector<RawEntry> directory_;
  std::vector<CompoundEntry> entries_;
  mutable std::shared_ptr<const MiniStream> mini_;  // built by the first small stream's opening
};

}  // namespace kv
