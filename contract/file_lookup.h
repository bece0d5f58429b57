// Finding a file by name whatever its letter case on disk: the one rule every program follows.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace kv {

// Where a name points. The suite's files were named on a system that ignores letter case, and its
// programs spell one file differently (a front-end writes "GOVIR.kv$", the engine opens
// "govir.KV$"), so each program looks a name up this way.
struct FileLookup {
  // The path to use: the name as written, or its one letter-case variant. When the name is
  // ambiguous this is the name as written, which does not exist.
  std::filesystem::path path;
  // Two or more entries of the folder differ from the name only in letter case: no one of them
  // is the file meant, so the name is refused. Every such entry, sorted, in the form of path.
  std::vector<std::filesystem::path> candidates;

  bool ambiguous() const { return !candidates.empty(); }
};

// A name that exists as written (a dangling symbolic link included) is used as written.
// Otherwise the folder it names (the working directory for a bare name) is searched for entries
// whose last component differs only in ASCII letter case: one is used, two or more are
// ambiguous. With none, or when the folder cannot be read, the name is used as written, so that
// a new file gets exactly that name and a missing one fails where it is opened. Only the last
// component is matched this way; folders are taken as written. Never throws for a file system
// fault.
FileLookup lookUpFile(std::string_view name);

// True when a and b are equal ignoring ASCII letter case.
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kv
