// libFuzzer target: open arbitrary bytes as a compound file, list it, read every stream whole and
// in pieces, and open it as a workbook source. Any outcome but a WorkbookError is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compound_file.h"
#include "workbook_error.h"
#include "workbook_source.h"

namespace {

void readPiecewise(kv::ByteStream& stream) {
  std::vector<std::uint8_t> piece(97);
  stream.seek(stream.size() / 3);
  while (stream.read(piece) > 0) {
  }
  stream.seek(0);
  kv::readRest(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto source = std::make_shared<kv::MemorySource>(std::vector<std::uint8_t>(data, data + size), "fuzz.xls");
  try {
    const kv::CompoundFile file = kv::CompoundFile::open(source);
    for (const auto& entry : file.entries()) {
      if (entry.type != kv::CompoundEntry::Type::Stream) continue;
      try {
        readPiecewise(*file.openStream(entry));
      } catch (const kv::WorkbookError&) {
      }
    }
    file.find("workbook");
  } catch (const kv::WorkbookError&) {
  }
  try {
    kv::WorkbookSource workbook = kv::openWorkbookSource(source);
    readPiecewise(*workbook.stream);
  } catch (const kv::WorkbookError&) {
  }
  return 0;
}
