// Opening a workbook's record stream from a compound file or a plain BIFF file.
#include "workbook_source.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "compound_file.h"
#include "workbook_error.h"

namespace kv {
namespace {

// Turns a file name or a byte source into a record stream with its version code and record size
// limit. The name overload settles which file is meant and passes it to the source overload, which
// does all the format detection. The compound signature is tested first; without it, the first
// four bytes must be a known BOF header.
constexpr std::size_t kBiff8RecordLimit = 8224;
constexpr std::size_t kBiffRecordLimit = 2080;

std::string lowerAscii(std::string s) {
  // Only A to Z are folded, so names that differ in the case of an accented letter do not match.
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return s;
}

// The name as written if it exists, else a same-folder name equal but for letter case.
std::string resolveName(const std::string& fileName) {
  namespace fs = std::filesystem;
  // Lookup and folder listing report through ec instead of throwing; a folder that can't be listed
  // ends the loop and the name comes back as written.
  std::error_code ec;
  const fs::path path(fileName);
  if (fs::exists(path, ec) || path.filename().empty()) return fileName;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = lowerAscii(path.filename().string());
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (lowerAscii(it->path().filename().string()) == wanted)
      return (path.has_parent_path() ? dir / it->path().filename() : it->path().filename()).string();
  return fileName;
}

}  // namespace

WorkbookSource openWorkbookSource(const std::string& fileName) {
  // Only tests for a blank name; blanks around a real name are passed on with it.
  const auto first = fileName.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) throw WorkbookError("Filename is missing");
  return openWorkbookSource(std::make_shared<FileSource>(resolveName(fileName)));
}

WorkbookSource openWorkbookSource(std::shared_ptr<ByteSource> source) {
  WorkbookSource result;
  if (CompoundFile::hasSignature(*source)) {
    const CompoundFile file = CompoundFile::open(source);
    const CompoundEntry* entry = file.find("Workbook");
    result.versionCode = 6;
    result.recordLimit = kBiff8RecordLimit;
    // An entry called "Workbook" that is not a stream counts as absent, so "Book" is tried next.
    if (!entry || entry->type != CompoundEntry::Type::Stream) {
      entry = file.find("Book");
      result.versionCode = 5;
      result.recordLimit = kBiffRecordLimit;
    }
    if (!entry || entry->type != CompoundEntry::Type::Stream) throw WorkbookError("File is not a Excel Workbook");
    result.compound = true;
    result.stream = file.openStream(*entry);
    return result;
  }

  auto stream = std::make_unique<SourceStream>(source);
  std::array<std::uint8_t, 4> header{};
  if (stream->read(header) != header.size() || header[0] != 0x09) throw WorkbookError("File is not a Excel file");
  switch (header[1]) {
    case 0x00: result.versionCode = 1; break;
    case 0x02: result.versionCode = 2; break;
    case 0x04: result.versionCode = 3; break;
    case 0x08: result.versionCode = 4; break;
    default: throw WorkbookError("File is not a Excel file");
  }
  // The length is little-endian: header bytes 09 08 10 00 give 16, so the seek goes from 4 to 20.
  const std::uint16_t bodyLength = static_cast<std::uint16_t>(header[2] | (header[3] << 8));
  if (!stream->seek(stream->tell() + bodyLength)) throw WorkbookError("File is not a Excel file");
  result.recordLimit = kBiffRecordLimit;
  result.stream = std::move(stream);
  return result;
}

}  // namespace kv
