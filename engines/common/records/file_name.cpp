// Where an engine's file name points: the name as written, else its one letter-case variant.
#include "file_name.h"

#include "engine_error.h"
#include "file_lookup.h"

namespace kv {

// Folders play no part: "a/Run.dat" and "b/RUN.DAT" count as equal.
bool sameFileNameIgnoringCase(std::string_view a, std::string_view b) {
  return equalIgnoringCase(std::filesystem::path(a).filename().string(),
                           std::filesystem::path(b).filename().string());
}

std::string fileNameFromRecord(std::string_view record) {
  std::size_t end = record.size();
  // The test on end comes first, so a record of blanks alone gives an empty name instead of
  // reading before its start. Leading blanks stay part of the name.
  while (end > 0 && (record[end - 1] == ' ' || record[end - 1] == '\t' || record[end - 1] == '\r')) {
    --end;
  }
  return std::string(record.substr(0, end));
}

std::filesystem::path resolveFileName(std::string_view name) {
  FileLookup found = lookUpFile(name);
  if (found.ambiguous()) {
    std::string list;
    for (const auto& c : found.candidates) list += (list.empty() ? "" : ", ") + c.filename().string();
    throw EngineError(std::string(name) + ": several files differ from this name only in letter case (" +
                      list + ")");
  }
  // The path is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(found.path);
}

}  // namespace kv
