// Reader of compound files: every structure is checked against the file before it is used.
#include "compound_file.h"

#include <algorithm>
#include <cstring>

#include "byte_reader.h"
#include "utf8.h"
#include "workbook_error.h"

namespace kv {
namespace {

std::string sectorText(std::uint32_t sector) {
  switch (sector) {
    case cfb::kEndOfChain: return "the end mark";
    case cfb::kFreeSector: return "the free mark";
    case cfb::kFatSector: return "the FAT mark";
    case cfb::kDifatSector: return "the DIFAT mark";
    default: return "sector " + std::to_string(sector);
  }
}

// Names in a storage are compared without regard to case; the stream names this suite looks for
// are ASCII, so folding ASCII letters is enough.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return fold(x) == fold(y);
         });
}

std::uint64_t unitsFor(std::uint64_t bytes, unsigned shift) {
  return (bytes >> shift) + ((bytes & ((std::uint64_t{1} << shift) - 1)) != 0 ? 1 : 0);
}

}  // namespace

bool CompoundFile::hasSignature(ByteSource& source) {
  std::uint8_t head[8];
  return source.size() >= 8 && source.readAt(0, head) && std::memcmp(head, cfb::kSignature, 8) == 0;
}

CompoundFile CompoundFile::openFile(const std::string& path) {
  return open(std::make_shared<FileSource>(path));
}

CompoundFile CompoundFile::open(std::shared_ptr<ByteSource> source) {
  CompoundFile file(std::move(source));
  if (!hasSignature(*file.source_)) throw WorkbookError(file.source_->name() + ": not a compound file");
  if (file.source_->size() < cfb::kHeaderSize) file.fail("the file is shorter than its header");
  std::vector<std::uint8_t> header(cfb::kHeaderSize);
  if (!file.source_->readAt(0, header)) file.fail("the header cannot be read");
  file.readHeader(header);
  file.readFat(header);
  file.readDirectory();
  file.listTopLevel();
  return file;
}

void CompoundFile::fail(const std::string& what) const {
  throw WorkbookError(source_->name() + ": damaged compound file: " + what);
}

void CompoundFile::readHeader(std::span<const std::uint8_t> header) {
  const std::uint8_t* h = header.data();
  majorVersion_ = loadU16(h + 26);
  if (const std::uint16_t order = loadU16(h + 28); order != 0xFFFE)
    fail("byte order mark " + std::to_string(order) + " instead of 65534");
  sectorShift_ = loadU16(h + 30);
  if (sectorShift_ != 9 && sectorShift_ != 12)
    fail("sector shift " + std::to_string(sectorShift_) + " (only 512- and 4096-byte sectors exist)");
  if (const unsigned mini = loadU16(h + 32); mini != cfb::kMiniSectorShift)
    fail("mini sector shift " + std::to_string(mini) + " instead of 6");
  if (const std::uint32_t cutoff = loadU32(h + 56); cutoff != cfb::kMiniStreamCutoff)
    fail("mini stream cutoff " + std::to_string(cutoff) + " instead of 4096");
  fatSectorCount_ = loadU32(h + 44);
  firstDirectorySector_ = loadU32(h + 48);
  firstMiniFatSector_ = loadU32(h + 60);
  miniFatSectorCount_ = loadU32(h + 64);
  firstDifatSector_ = loadU32(h + 68);
  difatSectorCount_ = loadU32(h + 72);

  // With 4096-byte sectors the header occupies the whole first sector. A last sector that is
  // only partly present still counts: a stream may end inside it; reads check what they need.
  const std::uint64_t size = source_->size();
  const std::uint64_t first = std::uint64_t{1} << sectorShift_;
  sectorCount_ = size > first ? unitsFor(size - first, sectorShift_) : 0;
  sectorCount_ = std::min<std::uint64_t>(sectorCount_, std::uint64_t{cfb::kMaxRegularSector} + 1);
  if (fatSectorCount_ > sectorCount_)
    fail("the header counts " + std::to_string(fatSectorCount_) + " FAT sectors but the file holds " +
         std::to_string(sectorCount_) + " sectors");
  if (difatSectorCount_ > sectorCount_)
    fail("the header counts " + std::to_string(difatSectorCount_) + " DIFAT sectors but the file holds " +
         std::to_string(sectorCount_) + " sectors");
}

// Metadata sectors (FAT, DIFAT, directory, mini FAT) must be whole: a cut one would read as
// zeros, which look like valid empty entries and would hide the damage.
std::vector<std::uint8_t> CompoundFile::readSector(std::uint32_t sector, const char* what) const {
  const std::uint64_t offset = sectorOffset(sector);
  std::vector<std::uint8_t> bytes(sectorSize());
  if (offset > source_->size() || bytes.size() > source_->size() - offset)
    fail(std::string("the ") + what + " sector " + std::to_string(sector) + " runs past the end of the file");
  if (!source_->readAt(offset, bytes))
    fail(std::string("the ") + what + " sector " + std::to_string(sector) + " cannot be read");
  return bytes;
}

void CompoundFile::readFat(std::span<const std::uint8_t> header) {
  std::vector<std::uint32_t> fatSectors;
  fatSectors.reserve(fatSectorCount_);
  for (std::size_t i = 0; i < cfb::kHeaderDifatEntries && fatSectors.size() < fatSectorCount_; ++i)
    fatSectors.push_back(loadU32(header.data() + 76 + 4 * i));

  const std::size_t perDifat = sectorSize() / 4 - 1;  // the last word links to the next DIFAT sector
  std::vector<bool> seen(static_cast<std::size_t>(sectorCount_), false);
  std::uint32_t next = firstDifatSector_;
  while (fatSectors.size() < fatSectorCount_) {
    if (next >= sectorCount_)
      fail("the DIFAT chain refers to " + sectorText(next) + " before all " +
           std::to_string(fatSectorCount_) + " FAT sectors are listed");
    if (seen[next]) fail("the DIFAT chain is cyclic at sector " + std::to_string(next));
    seen[next] = true;
    const auto sector = readSector(next, "DIFAT");
    for (std::size_t j = 0; j < perDifat && fatSectors.size() < fatSectorCount_; ++j)
      fatSectors.push_back(loadU32(sector.data() + 4 * j));
    next = loadU32(sector.data() + 4 * perDifat);
  }

  const std::size_t perFat = sectorSize() / 4;
  fat_.assign(fatSectors.size() * perFat, cfb::kFreeSector);
  for (std::size_t k = 0; k < fatSectors.size(); ++k) {
    if (fatSectors[k] >= sectorCount_)
      fail("FAT sector " + std::to_string(k) + " is at " + sectorText(fatSectors[k]) + ", beyond the file's " +
           std::to_string(sectorCount_) + " sectors");
    const auto sector = readSector(fatSectors[k], "FAT");
    for (std::size_t j = 0; j < perFat; ++j) fat_[k * perFat + j] = loadU32(sector.data() + 4 * j);
  }
}

// A chain of known length is followed for that many steps and then checked for a repeated sector
// by sorting, so that opening a stream costs time in proportion to the stream, not to the file.
// A chain of unknown length (directory, mini FAT) carries a visited mark per sector instead.
std::vector<std::uint32_t> CompoundFile::followChain(const std::vector<std::uint32_t>& table,
                                                     std::uint64_t limit, std::uint32_t start,
                                                     std::optional<std::uint64_t> count,
                                                     const std::string& what) const {
  limit = std::min<std::uint64_t>(limit, table.size());
  if (count && *count > limit)
    fail(what + ": its size needs " + std::to_string(*count) + " sectors but only " + std::to_string(limit) +
         " exist; the size goes beyond the file");
  std::vector<std::uint32_t> chain;
  if (count) chain.reserve(static_cast<std::size_t>(*count));
  std::vector<bool> seen(count ? 0 : static_cast<std::size_t>(limit), false);
  std::uint32_t sector = start;
  while (!count || chain.size() < *count) {
    if (sector == cfb::kEndOfChain && !count) break;
    if (sector == cfb::kEndOfChain)
      fail(what + ": its sector chain ends after " + std::to_string(chain.size()) + " of the " +
           std::to_string(*count) + " sectors its size needs");
    if (sector >= limit)
      fail(what + ": its sector chain refers to " + sectorText(sector) + ", out of range (" +
           std::to_string(limit) + " sectors)");
    if (!count) {
      if (seen[sector]) fail(what + ": its sector chain is cyclic at sector " + std::to_string(sector));
      seen[sector] = true;
    }
    chain.push_back(sector);
    sector = table[sector];
  }
  if (count) {
    std::vector<std::uint32_t> sorted = chain;
    std::sort(sorted.begin(), sorted.end());
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end())
      fail(what + ": its sector chain is cyclic at sector " + std::to_string(*twice));
  }
  return chain;
}

void CompoundFile::readDirectory() {
  const auto chain = followChain(fat_, sectorCount_, firstDirectorySector_, std::nullopt, "the directory");
  if (chain.empty()) fail("the directory is empty");
  const std::size_t perSector = sectorSize() / cfb::kDirectoryEntrySize;
  directory_.reserve(chain.size() * perSector);
  for (const std::uint32_t s : chain) {
    const auto sector = readSector(s, "directory");
    for (std::size_t e = 0; e < perSector; ++e) {
      const std::uint8_t* p = sector.data() + e * cfb::kDirectoryEntrySize;
      RawEntry entry;
      // The name length counts bytes with the terminating zero, so the name is its first
      // length / 2 - 1 code units (the field holds at most 64 bytes). What stands in the
      // terminator's place is not part of the name, whatever it holds.
      const std::size_t nameUnits = std::min<std::size_t>(loadU16(p + 64), 64) / 2;
      for (std::size_t i = 0; i + 1 < nameUnits; ++i) {
        const char16_t c = static_cast<char16_t>(loadU16(p + 2 * i));
        if (c == 0) break;
        entry.name += c;
      }
      entry.type = p[66];
      entry.left = loadU32(p + 68);
      entry.right = loadU32(p + 72);
      entry.child = loadU32(p + 76);
      entry.start = loadU32(p + 116);
      // With 512-byte sectors only the low 32 bits of the size are meaningful: older writers
      // left the high word undefined.
      entry.size = sectorShift_ == 9 ? loadU32(p + 120) : loadU64(p + 120);
      directory_.push_back(std::move(entry));
    }
  }
  if (directory_[0].type != 5) fail("directory entry 0 is not the root storage");
}

// In-order walk of the root's red-black tree of children. Each entry may be met once; meeting one
// again means the tree has a loop.
void CompoundFile::listTopLevel() {
  std::vector<bool> seen(directory_.size(), false);
  seen[0] = true;
  std::vector<std::uint32_t> stack;
  std::uint32_t current = directory_[0].child;
  while (current != cfb::kNoStream || !stack.empty()) {
    while (current != cfb::kNoStream) {
      if (current >= directory_.size())
        fail("the directory tree refers to entry " + std::to_string(current) + " of " +
             std::to_string(directory_.size()));
      if (seen[current]) fail("the directory tree has a loop at entry " + std::to_string(current));
      seen[current] = true;
      stack.push_back(current);
      current = directory_[current].left;
    }
    current = stack.back();
    stack.pop_back();
    const RawEntry& raw = directory_[current];
    if (raw.type != 1 && raw.type != 2)
      fail("directory entry " + std::to_string(current) + " in the tree is neither a storage nor a stream");
    CompoundEntry entry;
    entry.name = utf8FromUtf16(raw.name);
    entry.type = raw.type == 1 ? CompoundEntry::Type::Storage : CompoundEntry::Type::Stream;
    entry.size = raw.type == 2 ? raw.size : 0;
    entry.id = current;
    entry.startSector = raw.start;
    entries_.push_back(std::move(entry));
    current = raw.right;
  }
}

const CompoundEntry* CompoundFile::find(std::string_view name) const {
  for (const auto& e : entries_)
    if (equalIgnoringCase(e.name, name)) return &e;
  return nullptr;
}

std::vector<std::uint32_t> CompoundFile::readMiniFat() const {
  const auto chain = followChain(fat_, sectorCount_, firstMiniFatSector_,
                                 miniFatSectorCount_ ? std::optional<std::uint64_t>(miniFatSectorCount_)
                                                     : std::nullopt,
                                 "the mini FAT");
  std::vector<std::uint32_t> miniFat;
  miniFat.reserve(chain.size() * (sectorSize() / 4));
  for (const std::uint32_t s : chain) {
    const auto sector = readSector(s, "mini FAT");
    for (std::size_t j = 0; j < sector.size(); j += 4) miniFat.push_back(loadU32(sector.data() + j));
  }
  return miniFat;
}

// The file offsets of a chain in regular sectors, checked to hold `bytes` bytes of data.
std::vector<std::uint64_t> CompoundFile::regularOffsets(std::uint32_t start, std::uint64_t bytes,
                                                        const std::string& what) const {
  const std::uint64_t fileSize = source_->size();
  const std::uint64_t count = unitsFor(bytes, sectorShift_);
  if (count > sectorCount_)
    fail(what + ": its size of " + std::to_string(bytes) + " bytes goes beyond the file of " +
         std::to_string(fileSize) + " bytes");
  const auto chain = followChain(fat_, sectorCount_, start, count, what);
  std::vector<std::uint64_t> offsets;
  offsets.reserve(chain.size());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::uint64_t offset = sectorOffset(chain[i]);
    const std::uint64_t need = std::min<std::uint64_t>(sectorSize(), bytes - (std::uint64_t{i} << sectorShift_));
    if (offset > fileSize || need > fileSize - offset)
      fail(what + ": its size of " + std::to_string(bytes) + " bytes goes beyond the end of the file");
    offsets.push_back(offset);
  }
  return offsets;
}

// Built at the first small stream and kept, with its error if it is broken, so that a file of
// many small streams is not walked again for each.
const CompoundFile::MiniStream& CompoundFile::miniStream() const {
  if (!mini_) {
    auto mini = std::make_shared<MiniStream>();
    try {
      mini->container = regularOffsets(directory_[0].start, directory_[0].size, "the mini stream");
      mini->fat = readMiniFat();
    } catch (const WorkbookError& e) {
      mini->error = e.what();
    }
    mini_ = std::move(mini);
  }
  if (!mini_->error.empty()) throw WorkbookError(mini_->error);
  return *mini_;
}

std::unique_ptr<CompoundStream> CompoundFile::openStream(const CompoundEntry& entry) const {
  if (entry.id >= directory_.size() || directory_[entry.id].type != 2)
    fail("\"" + entry.name + "\" is not a stream");
  // Start and size come from this file's directory, whatever the caller's copy of the entry says.
  const RawEntry& raw = directory_[entry.id];
  const std::string what = "stream \"" + entry.name + "\"";
  const std::uint64_t size = raw.size;
  auto stream = std::unique_ptr<CompoundStream>(new CompoundStream);
  stream->source_ = source_;
  stream->size_ = size;

  if (size >= cfb::kMiniStreamCutoff) {
    stream->unitShift_ = sectorShift_;
    stream->unitOffsets_ = regularOffsets(raw.start, size, what);
    return stream;
  }

  // Small streams live in the mini stream: the root entry's own stream, cut into 64-byte sectors.
  stream->unitShift_ = cfb::kMiniSectorShift;
  if (size == 0) return stream;
  const RawEntry& root = directory_[0];
  const MiniStream& mini = miniStream();
  const std::uint64_t miniSectors = unitsFor(root.size, cfb::kMiniSectorShift);
  const std::uint64_t count = unitsFor(size, cfb::kMiniSectorShift);
  if (count > miniSectors)
    fail(what + ": its size of " + std::to_string(size) + " bytes goes beyond the mini stream of " +
         std::to_string(root.size) + " bytes");
  const auto chain = followChain(mini.fat, miniSectors, raw.start, count, what + " (mini stream)");
  stream->unitOffsets_.reserve(chain.size());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::uint64_t at = std::uint64_t{chain[i]} << cfb::kMiniSectorShift;
    const std::uint64_t need = std::min<std::uint64_t>(64, size - (std::uint64_t{i} << cfb::kMiniSectorShift));
    if (need > root.size - at)
      fail(what + ": its size of " + std::to_string(size) + " bytes goes beyond the mini stream");
    stream->unitOffsets_.push_back(mini.container[at >> sectorShift_] + (at & (sectorSize() - 1)));
  }
  return stream;
}

bool CompoundStream::seek(std::uint64_t position) {
  if (position > size_) return false;
  pos_ = position;
  return true;
}

std::size_t CompoundStream::read(std::span<std::uint8_t> out) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - pos_));
  const std::uint64_t unit = std::uint64_t{1} << unitShift_;
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t within = pos_ & (unit - 1);
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(unit - within, n - done));
    if (!source_->readAt(unitOffsets_[static_cast<std::size_t>(pos_ >> unitShift_)] + within,
                         out.subspan(done, chunk)))
      throw WorkbookError(source_->name() + ": read failed at stream position " + std::to_string(pos_));
    pos_ += chunk;
    done += chunk;
  }
  return n;
}

}  // namespace kv
