// The file steps of an analysis launch that every front-end shares.
#include "launch_files.h"

#include <filesystem>
#include <system_error>

#include "atomic_save.h"
#include "exit_cleanup.h"
#include "file_lookup.h"
#include "work_files.h"

namespace kv::frontend {

namespace fs = std::filesystem;

namespace {

// The files of folder (not its folders) named like name in any letter case, name itself too.
std::vector<fs::path> filesNamedLike(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!equalIgnoringCase(it->path().filename().string(), name)) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    found.push_back(it->path());
  }
  return found;
}

// Deletes the entries of folder named like name in another letter case (name itself too when
// withName); false when one of them could not be deleted.
bool removeCaseVariants(const fs::path& folder, const std::string& name, bool withName) {
  bool removed = true;
  for (const fs::path& p : filesNamedLike(folder, name)) {
    if (!withName && p.filename().string() == name) continue;
    std::error_code removeError;
    fs::remove(p, removeError);
    if (removeError) removed = false;
  }
  return removed;
}

}  // namespace

bool passableFileName(std::string_view name) {
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string unpassableNameMessage(std::string_view name) {
  std::string shown;
  for (char c : name) {
    if (c == '\r' || c == '\n' || c == '\0') continue;
    shown += c;
  }
  return "The file name \"" + shown + "\" holds a line break and cannot be passed to the program.";
}

std::optional<std::string> openInputInTheWay(const MainFormState& state, const std::vector<WorkFile>& files) {
  std::vector<fs::path> touched;
  for (const WorkFile& f : files) {
    const fs::path path(f.path);
    for (fs::path& p : filesNamedLike(path.parent_path(), path.filename().string())) touched.push_back(std::move(p));
  }
  for (fs::path& p : filesNamedLike(fs::path(state.programDirectory), kSuccessMarker)) touched.push_back(std::move(p));
  for (const fs::path& p : touched) {
    if (isOpenInputFile(state, p.string())) return p.string();
  }
  return std::nullopt;
}

std::string openInputInTheWayMessage(const std::string& path) {
  return "The open file " + path +
         " has the name of a work file of the analysis, which would replace or delete it. Rename it or move it out "
         "of the program folder, then open it again.";
}

void writeWorkFiles(const std::vector<WorkFile>& files) {
  for (const WorkFile& f : files) {
    saveFileAtomically(f.path, f.bytes);
    const fs::path path(f.path);
    removeCaseVariants(path.parent_path(), path.filename().string(), false);
  }
}

bool removeSuccessMarker(const std::string& programDirectory) {
  removeCaseVariants(fs::path(programDirectory), kSuccessMarker, true);
  // The marker counts as gone only when no name of it in any letter case is left.
  std::error_code ec;
  const fs::path dir = programDirectory.empty() ? fs::path(".") : fs::path(programDirectory);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (equalIgnoringCase(it->path().filename().string(), kSuccessMarker) && !it->is_directory(typeError)) return false;
  }
  return true;
}

std::string successMarkerKeptMessage(const std::string& programDirectory) {
  return std::string("The file ") + kSuccessMarker + " of the last run could not be deleted from " + programDirectory +
         ".";
}

}  // namespace kv::frontend
