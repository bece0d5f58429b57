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

// A file a run writes or deletes in the working directory without the user naming it: one row of
// the table over the twenty engines. The message that refuses an input of that name reads
// "<role> '<name>' that <engine> <use><when>".
struct RunWorkFile {
  const char* engine;         // the program, or "every engine"
  const char* parameterFile;  // the engine's parameter file, the run's identity; nullptr: every run
  const char* name;
  const char* role;
  const char* use;   // "writes", "writes and deletes"
  const char* when;  // "" for every run, or the runs that touch it: " for coefficient 39"
};
const std::vector<RunWorkFile>& runWorkFiles();
// The rows of the engine whose parameter file is `parameterFile` (any letter case), with the rows of
// every run: the success marker alone for a parameter file no engine opens.
std::vector<RunWorkFile> workFilesOfRun(std::string_view parameterFile);

// The declared files of one run. Each declaration is checked at once and throws EngineError with
// a message naming the role and the file (and the other role for a clash), for example
//   "score file 'DATA.DAT' is the same file as the data file 'data.dat': give the score file
//    another name".
class RunFiles {
 public:
  // The parameter file, the run's identity: the work files of the run are those of its engine
  // (workFilesOfRun). Declared as an input that the report replaces, so no other input may be it.
  // Every work file of the run is checked here: none may be a folder or a symbolic link to a file
  // that does not exist, since the run would fail on it only after its analysis.
  void addParameterFile(std::string_view name);
  // An input must exist, be a file and be readable; it is never created. It must not be a work
  // file of the run (the run would overwrite or delete it) nor the parameter file.
  void addInput(std::string_view role, std::string_view name);
  // An output must not be a declared input, another declared output or a work file of the suite,
  // and must be writable (an existing regular file, not a device or a pipe) or creatable (a name
  // the file system takes, in a folder that exists and may be written, not a symbolic link to
  // nowhere).
  void addOutput(std::string_view role, std::string_view name);
  // True when an output declared so far, refused or not, is the file `name` reaches: a file the
  // run was to write, not one it reads.
  bool namedAsOutput(std::string_view name) const;

 private:
  struct Entry {
    std::string role;
    std::string name;
    FileIdentity identity;
    bool output = false;
    bool replaced = false;  // the parameter file, replaced by the report
  };
  // The first declared file that `identity` reaches, or nullptr.
  const Entry* clash(const FileIdentity& identity) const;
  std::vector<Entry> entries_;
  std::vector<FileIdentity> outputsNamed_;
  std::string parameterFile_;
};

}  // namespace kv
