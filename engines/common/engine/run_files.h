// The files one run reads and writes, as its engine declares them, checked before anything is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Where a file name leads when the record layer opens it: the name as written or its one
// letter-case variant (resolveFileName), links followed. Two names reach one file when both
// exist and are one file (a link, another letter case, a second path to it), or when neither
// exists yet and they name one entry of one folder ignoring letter case (the second would open
// the file the first created).
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::filesystem::path folder;  // absolute, links resolved
  std::string entry;             // the last component as resolved
};

// Throws EngineError for a name that several files match in different letter case.
FileIdentity identifyFile(std::string_view name);
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// The work files of the suite in the working directory, by their role ("eigenvalue file"): no
// engine may write a result over one of them.
struct WorkFile {
  const char* name;
  const char* role;
};
const std::vector<WorkFile>& suiteWorkFiles();

// The declared files of one run. Each declaration is checked at once and throws EngineError with
// a message naming the role and the file (and the other role for a clash), for example
//   "score file 'DATA.DAT' is the same file as the data file 'data.dat': give the score file
//    another name".
class RunFiles {
 public:
  // An input must exist, be a file and be readable; it is never created.
  void addInput(std::string_view role, std::string_view name);
  // An output must not be a declared input, another declared output or a work file of the suite,
  // and must be writable (an existing regular file, not a device or a pipe) or creatable (a name
  // the file system takes, in a folder that exists and may be written).
  void addOutput(std::string_view role, std::string_view name);

 private:
  struct Entry {
    std::string role;
    std::string name;
    FileIdentity identity;
    bool output = false;
  };
  // The first declared file that `identity` reaches, or nullptr.
  const Entry* clash(const FileIdentity& identity) const;
  std::vector<Entry> entries_;
};

}  // namespace kv
