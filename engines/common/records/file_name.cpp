// Where an engine's file name points: the name as written, else its one letter-case variant.
#include "file_name.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine_error.h"

namespace kv {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool sameFileNameIgnoringCase(std::string_view a, std::string_view b) {
  const std::string lastA = std::filesystem::path(a).filename().string();
  const std::string lastB = std::filesystem::path(b).filename().string();
  return equalFold(lastA, lastB);
}

std::string fileNameFromRecord(std::string_view record) {
  std::size_t end = record.size();
  while (end > 0 && (record[end - 1] == ' ' || record[end - 1] == '\t' || record[end - 1] == '\r')) {
    --end;
  }
  return std::string(record.substr(0, end));
}

std::filesystem::path resolveFileName(std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path written{std::string(name)};
  std::error_code ec;
  if (fs::exists(fs::symlink_status(written, ec)) || written.filename().empty()) return written;

  const fs::path folder = written.has_parent_path() ? written.parent_path() : fs::path(".");
  const std::string wanted = written.filename().string();
  std::vector<fs::path> matches;
  fs::directory_iterator it(folder, ec);
  if (ec) return written;  // A missing or unreadable folder fails at the open, with its reason.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string candidate = it->path().filename().string();
    if (equalFold(candidate, wanted)) {
      matches.push_back(written.has_parent_path() ? written.parent_path() / candidate : fs::path(candidate));
    }
  }
  if (matches.empty()) return written;
  if (matches.size() > 1) {
    std::sort(matches.begin(), matches.end());
    std::string list;
    for (const auto& m : matches) list += (list.empty() ? "" : ", ") + m.filename().string();
    throw EngineError(std::string(name) + ": several files differ from this name only in letter case (" +
                      list + ")");
  }
  return matches.front();
}

}  // namespace kv
