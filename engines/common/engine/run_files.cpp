// The files one run reads and writes, as its engine declares them, checked before anything is written.
#include "run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "display_text.h"
#include "engine_error.h"
#include "file_lookup.h"
#include "file_name.h"
#include "work_files.h"

namespace kv {
namespace fs = std::filesystem;

namespace {

// Every refusal goes through here, so the role always stands before the quoted name, as in "score
// file 'A.DAT'".
std::string named(std::string_view role, std::string_view name) {
  return std::string(role) + " " + quotedName(name);
}

// A leading blank is invisible in most listings; say so when a file is not found.
std::string blankNote(std::string_view name) {
  // The test for an empty name comes first because front() on an empty view is undefined. The
  // returned text opens with its own blank so that it can be appended straight after "does not
  // exist".
  return !name.empty() && (name.front() == ' ' || name.front() == '\t') ? " (the name begins with a blank)" : "";
}

// Both declarations call this before identifyFile, so that no lookup runs on an unusable name. A
// NUL must be refused because the system calls take c_str() and would stop at it: a name of "A",
// NUL, "B" would be checked as "A".
void checkName(std::string_view role, std::string_view name) {
  if (name.empty()) throw EngineError(std::string(role) + ": no file name given");
  if (name.find('\0') != std::string_view::npos) {
    throw EngineError(named(role, name) + ": a file name holds a NUL character");
  }
}

}  // namespace

// Fills two kinds of identity at once: device and inode when the file can be reached, and folder
// plus entry in every case. sameFile needs the second kind as soon as one of the two files is not
// there yet.
FileIdentity identifyFile(std::string_view name) {
  FileIdentity id;
  const fs::path path = resolveFileName(name);
  struct stat info {};
  // stat follows links, so a link and its target get the same device and inode. Any failure, not
  // just a missing file, leaves exists false and the two numbers at zero.
  if (::stat(path.c_str(), &info) == 0) {
    id.exists = true;
    id.device = static_cast<std::uint64_t>(info.st_dev);
    id.inode = static_cast<std::uint64_t>(info.st_ino);
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  fs::path folder = absolute.parent_path();
  // weakly_canonical resolves the part of the path that exists and accepts a tail that does not,
  // so the folder of a file still to be created can be compared too. If it fails, the absolute
  // folder is kept as it stands.
  const fs::path canonical = fs::weakly_canonical(folder, ec);
  if (!ec) folder = canonical;
  id.folder = folder.lexically_normal();
  id.entry = path.filename().string();
  return id;
}

// Symmetric in its arguments. Device and inode decide alone when both files exist, so two hard
// links in different folders are one file, and two existing files whose names differ only in
// letter case stay two.
bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  // Reached when at least one file is missing. With neither on disk, 'SCORES.DAT' and 'scores.dat'
  // in one folder compare equal, while the same entry in two folders does not. The folders are
  // compared exactly; only the entry ignores letter case.
  return a.folder == b.folder && equalIgnoringCase(a.entry, b.entry);
}

// addOutput walks this list whatever engine runs, because a result written under one of these
// names could be taken for, or destroyed by, the work of another engine. A new work file therefore
// needs its entry here as well as its rows in runWorkFiles. The list is built on the first call
// and shared afterwards.
const std::vector<WorkFile>& suiteWorkFiles() {
  static const std::vector<WorkFile> files = {
      {kSuccessMarker, "success marker"},
      {kEigenvalueFileName, "eigenvalue file"},
      {kShepardFileName, "Shepard diagram file"},
      {kGroupedDataFileName, "grouped data file"},
      {kTransposedDataFile, "transposed data copy"},
      {kPairSumFile, "pair-sum scratch file"},
      {kGeneralizedDistanceFile, "generalized-distance scratch file"},
      {kObjectRecordsFile, "scratch file of HASKORIN"},
      {kStandardizedDataFile, "standardized data file of PELDUAR"},
      {kSscpScratchFile, "scratch file of BISTELO"},
      {kMeansScratchFile, "scratch file of BISTELO"},
      {kQorvelParameterFile, "parameter file of QORVEL"},
      {kHaskorinParameterFile, "parameter file of HASKORIN"},
      {kWendulotParameterFile, "parameter file of WENDULOT"},
      {kPelduarParameterFile, "parameter file of PELDUAR"},
      {kBisteloParameterFile, "parameter file of BISTELO"},
      {kYubeParameterFile, "parameter file of YUBE"},
      {kDaltosParameterFile, "parameter file of DALTOS"},
      {kZurkParameterFile, "parameter file of ZURK"},
      {kGovirParameterFile, "parameter file of GOVIR"},
      {kTelirabParameterFile, "parameter file of TELIRAB"},
      {kTirvecParameterFile, "parameter file of TIRVEC"},
      {kKefluParameterFile, "parameter file of KEFLU"},
      {kDorpeParameterFile, "parameter file of DORPE"},
      {kSulviParameterFile, "parameter file of SULVI"},
      {kFoskamParameterFile, "parameter file of FOSKAM"},
      {kQyxParameterFile, "parameter file of QYX"},
      {kRaunekParameterFile, "parameter file of RAUNEK"},
      {kPuthalParameterFile, "parameter file of PUTHAL"},
      {kWixorParameterFile, "parameter file of WIXOR"},
      {kGandemParameterFile, "parameter file of GANDEM"},
  };
  return files;
}

// Every file a run writes or deletes in the working directory besides the files its parameter
// file names, by engine (grep the engines for the names of work_files.h when one changes). A file
// touched only under an option is refused as an input whatever the option of the run: the names are
// the suite's own, and a user's file of that name is one option away from being lost.
const std::vector<RunWorkFile>& runWorkFiles() {
  // described() joins use and when without a separator, so each non-empty condition must begin
  // with a blank, while the verbs carry none. A missing blank would show up in the message as
  // "writes and deletesfor coefficient 39".
  constexpr const char* kEvery = "";
  constexpr const char* kCode39 = " for coefficient 39";
  constexpr const char* kCode50 = " for coefficient 50";
  constexpr const char* kTransposing = " when it transposes the data";
  constexpr const char* kWrites = "writes";
  constexpr const char* kWritesDeletes = "writes and deletes";
  constexpr const char* kEigenvalues = "eigenvalue file";
  constexpr const char* kPairSums = "pair-sum scratch file";
  constexpr const char* kGeneralized = "generalized-distance scratch file";
  constexpr const char* kTransposed = "transposed data copy";
  // One row stands for one engine and one file, so a file shared by several engines is repeated
  // with the verb and condition that hold for each. The order of the rows matters only for which
  // conflict is reported first.
  static const std::vector<RunWorkFile> table = {
      // The frame: the marker of an earlier run goes, this run's comes last.
      {"every engine", nullptr, kSuccessMarker, "success marker", "deletes and writes", kEvery},

      {"QORVEL", kQorvelParameterFile, kShepardFileName, "Shepard diagram file", kWrites, " for two dimensions"},
      {"QORVEL", kQorvelParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"QORVEL", kQorvelParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"QORVEL", kQorvelParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      {"HASKORIN", kHaskorinParameterFile, kEigenvalueFileName, kEigenvalues, kWrites, kEvery},
      {"HASKORIN", kHaskorinParameterFile, kObjectRecordsFile, "object scratch file", kWritesDeletes, kEvery},
      {"HASKORIN", kHaskorinParameterFile, kTransposedDataFile, kTransposed, kWrites, kTransposing},

      {"WENDULOT", kWendulotParameterFile, kEigenvalueFileName, kEigenvalues, kWrites, kEvery},
      {"WENDULOT", kWendulotParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"WENDULOT", kWendulotParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"WENDULOT", kWendulotParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      {"PELDUAR", kPelduarParameterFile, kStandardizedDataFile, "standardized data file", kWrites, kEvery},
      {"PELDUAR", kPelduarParameterFile, kEigenvalueFileName, kEigenvalues, kWrites, kEvery},

      {"BISTELO", kBisteloParameterFile, kSscpScratchFile, "sums-of-squares scratch file", kWritesDeletes, kEvery},
      {"BISTELO", kBisteloParameterFile, kMeansScratchFile, "means scratch file", kWritesDeletes, kEvery},
      {"BISTELO", kBisteloParameterFile, kEigenvalueFileName, kEigenvalues, kWrites, kEvery},

      {"YUBE", kYubeParameterFile, kObjectRecordsFile, "object scratch file", kWritesDeletes, kEvery},
      {"YUBE", kYubeParameterFile, kEigenvalueFileName, kEigenvalues, kWrites, kEvery},

      {"DALTOS", kDaltosParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"DALTOS", kDaltosParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"DALTOS", kDaltosParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      {"ZURK", kZurkParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"ZURK", kZurkParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"ZURK", kZurkParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      {"GOVIR", kGovirParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"GOVIR", kGovirParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"GOVIR", kGovirParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      {"TELIRAB", kTelirabParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"TELIRAB", kTelirabParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"TELIRAB", kTelirabParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      // TIRVEC reads a semimatrix as it is: no work file besides the marker.
      {"KEFLU", kKefluParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},
      {"DORPE", kDorpeParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},
      {"SULVI", kSulviParameterFile, kTransposedDataFile, kTransposed, kWrites, kTransposing},

      {"FOSKAM", kFoskamParameterFile, kPairSumFile, kPairSums, kWritesDeletes, kCode39},
      {"FOSKAM", kFoskamParameterFile, kGeneralizedDistanceFile, kGeneralized, kWritesDeletes, kCode50},
      {"FOSKAM", kFoskamParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},

      {"QYX", kQyxParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},
      {"RAUNEK", kRaunekParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},
      {"PUTHAL", kPuthalParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},
      {"WIXOR", kWixorParameterFile, kTransposedDataFile, kTransposed, kWrites, kTransposing},
      {"GANDEM", kGandemParameterFile, kTransposedDataFile, kTransposed, kWritesDeletes, kTransposing},
  };
  return table;
}

// Selects by parameter file rather than by engine name, since that is what a run knows of itself.
// The rows come back in table order, the marker first: WENDULOT's parameter file gives the marker
// and its four own rows, five in all.
std::vector<RunWorkFile> workFilesOfRun(std::string_view parameterFile) {
  std::vector<RunWorkFile> files;
  for (const RunWorkFile& w : runWorkFiles()) {
    // The null test must come first: a row for every run has no parameter file name to compare.
    if (w.parameterFile == nullptr || equalIgnoringCase(w.parameterFile, parameterFile)) files.push_back(w);
  }
  return files;
}

namespace {

// "the eigenvalue file 'EIGENV.KV$' that WENDULOT writes"
std::string described(const RunWorkFile& w) {
  // For a conditional row this gives, for example, "the pair-sum scratch file '...' that ZURK
  // writes and deletes for coefficient 39". The leading "the" lets callers put it in mid-sentence;
  // addParameterFile, which starts a message with it, capitalizes it.
  return "the " + named(w.role, w.name) + " that " + w.engine + " " + w.use + w.when;
}

// A name the run would open for writing that cannot take a file: a folder, or a symbolic link whose
// target does not exist (opening it would create a file elsewhere, or fail). Empty when it can.
std::string cannotTakeAFile(std::string_view name) {
  // Returns the fault as text that begins with a blank, to be appended directly to the quoted
  // name. An empty result means no fault of these two kinds; permissions and file type are left to
  // the caller.
  const fs::path path = resolveFileName(name);
  struct stat info {};
  // lstat looks at the entry itself, which is what makes a link to nowhere visible; stat would
  // report it as simply missing. A name with no entry at all is no fault here, as the run may
  // create it.
  if (::lstat(path.c_str(), &info) != 0) return {};
  if (S_ISLNK(info.st_mode)) {
    struct stat target {};
    // Only ENOENT means that the target is missing. After another failure, such as a loop of
    // links, target is still zeroed and so does not count as a folder; for an output, the stat in
    // addOutput then reports the error.
    if (::stat(path.c_str(), &target) != 0 && errno == ENOENT) {
      std::error_code ec;
      const fs::path to = fs::read_symlink(path, ec);
      // The message shows where the link points, since the user may not know it is a link. If the
      // link cannot be read, "?" takes the place of the target and the refusal still stands.
      return " is a symbolic link to " + quotedName(ec ? std::string("?") : to.string()) + ", which does not exist";
    }
    if (S_ISDIR(target.st_mode)) return " is a folder, not a file";
    return {};
  }
  if (S_ISDIR(info.st_mode)) return " is a folder, not a file";
  return {};
}

}  // namespace

void RunFiles::addParameterFile(std::string_view name) {
  // Stored before anything else because the loop below and every addInput take the run's work
  // files from it. Declare the parameter file first: an input is compared only with entries
  // already stored and with the rows of this engine, and until the name is set only the marker row
  // applies.
  parameterFile_ = std::string(name);
  for (const RunWorkFile& w : workFilesOfRun(parameterFile_)) {
    if (const std::string fault = cannotTakeAFile(w.name); !fault.empty()) {
      std::string message = described(w) + fault + ": rename or remove it";
      // described() begins with a lower-case "the", and here it opens the sentence.
      message[0] = 'T';
      throw EngineError(message);
    }
  }
  // addInput either throws or appends exactly one entry, so back() on the next line is certain to
  // be the parameter file. The flag is set afterwards because addInput creates each entry as a
  // plain input.
  addInput("parameter file", name);
  entries_.back().replaced = true;
}

// Searches in order of declaration and returns a pointer into entries_, which the next push_back
// may invalidate. Callers use it only to build a message before they store their own entry.
const RunFiles::Entry* RunFiles::clash(const FileIdentity& identity) const {
  for (const Entry& e : entries_) {
    if (sameFile(e.identity, identity)) return &e;
  }
  return nullptr;
}

void RunFiles::addInput(std::string_view role, std::string_view name) {
  checkName(role, name);
  // The entry is built here but stored only at the end, so clash() cannot find it while it is
  // being checked and a refused input leaves no trace.
  Entry entry{std::string(role), std::string(name), identifyFile(name), false};
  const fs::path path = resolveFileName(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // errno is copied at once, since the string building that follows may make calls that change
    // it.
    const int error = errno;
    if (error == ENOENT) throw EngineError(named(role, name) + " does not exist" + blankNote(name));
    throw EngineError(named(role, name) + " cannot be read: " + std::strerror(error));
  }
  if (S_ISDIR(info.st_mode)) throw EngineError(named(role, name) + " is a folder, not a file");
  // AT_EACCESS tests with the effective user and group, the ones that count when the file is
  // opened; plain access() would test the real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
    throw EngineError(named(role, name) + " cannot be read: " + std::strerror(errno));
  }
  // Two plain inputs may share a file, so a clash alone is no error; only an output or the
  // parameter file refuses it. With an output the advice is to rename the output, since the input
  // is the user's existing data.
  if (const Entry* other = clash(entry.identity); other != nullptr && other->output) {
    throw EngineError(named(other->role, other->name) + " is the same file as the " + named(role, name) +
                      ": give the " + other->role + " another name");
  } else if (other != nullptr && other->replaced) {
    throw EngineError(named(role, name) + " is the same file as the " + named(other->role, other->name) +
                      ", which the report replaces: rename the " + std::string(role));
  }
  // The run would overwrite or delete it before, while or after reading it.
  for (const RunWorkFile& w : workFilesOfRun(parameterFile_)) {
    // Compares identities rather than names, so an input that reaches a work file through a link
    // or another path is refused too. The parameter file passes through this check as well.
    if (sameFile(identifyFile(w.name), entry.identity)) {
      throw EngineError(named(role, name) + " is the same file as " + described(w) + ": rename the " +
                        std::string(role));
    }
  }
  entries_.push_back(std::move(entry));
}

void RunFiles::addOutput(std::string_view role, std::string_view name) {
  checkName(role, name);
  Entry entry{std::string(role), std::string(name), identifyFile(name), true};
  // Recorded before the checks that follow, so that namedAsOutput still knows the file after a
  // refusal. A name that checkName or identifyFile rejects never gets this far and is not
  // recorded.
  outputsNamed_.push_back(entry.identity);
  // Stricter than for an input: any declared file is a clash, whether it is read or written. The
  // newly declared output is the one to be renamed.
  if (const Entry* other = clash(entry.identity); other != nullptr) {
    throw EngineError(named(role, name) + " is the same file as the " + named(other->role, other->name) +
                      ": give the " + std::string(role) + " another name");
  }
  // Uses the list of the whole suite, not workFilesOfRun: an output named like a scratch file is
  // refused even if this engine never touches that file.
  for (const WorkFile& w : suiteWorkFiles()) {
    if (sameFile(identifyFile(w.name), entry.identity)) {
      throw EngineError(named(role, name) + " is the same file as the " + named(w.role, w.name) +
                        ", a work file of the suite: give the " + std::string(role) + " another name");
    }
  }
  // Must come before the stat below, which follows links: a link to nowhere would fail there with
  // ENOENT and pass for a file that can be created.
  if (const std::string fault = cannotTakeAFile(name); !fault.empty()) {
    throw EngineError(named(role, name) + fault + ": give the " + std::string(role) + " another name");
  }
  const fs::path path = resolveFileName(name);
  struct stat info {};
  // The result splits three ways: an existing file must be regular and writable, an error other
  // than ENOENT means that the name cannot be used, and ENOENT leads to the checks on the folder.
  // errno is tested directly after the failed call, with nothing in between to change it.
  if (::stat(path.c_str(), &info) == 0) {
    // A device or a pipe takes a result without keeping it (or refuses it half-way): no result
    // can be read back from one.
    if (!S_ISREG(info.st_mode)) {
      throw EngineError(named(role, name) + " is not a regular file: give the " + std::string(role) +
                        " the name of a file");
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      throw EngineError(named(role, name) + " cannot be written: " + std::strerror(errno));
    }
  } else if (errno != ENOENT) {
    // A name too long for the file system, a folder on the way that is a file, a loop of links:
    // the file could not be created either.
    throw EngineError(named(role, name) + " cannot be created: " + std::strerror(errno));
  } else {
    // A bare name such as 'res.dat' has no parent path, and stat on an empty path fails, so the
    // working directory is named as "."; 'out/res.dat' gives 'out'.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
      throw EngineError(named(role, name) + " cannot be created: the folder " + quotedName(folder.string()) +
                        " does not exist");
    }
    // Creating an entry takes both write and search permission on the folder, hence the two flags
    // together.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      throw EngineError(named(role, name) + " cannot be created: " + std::strerror(errno));
    }
  }
  // Reached only by an accepted output, so entries_ holds no refused file, unlike outputsNamed_.
  entries_.push_back(std::move(entry));
}

// The name is identified anew at each call. An output that did not exist when declared but has
// been created since still matches, because its stored identity says it is missing and sameFile
// then compares folder and entry.
bool RunFiles::namedAsOutput(std::string_view name) const {
  const FileIdentity identity = identifyFile(name);
  for (const FileIdentity& output : outputsNamed_) {
    if (sameFile(output, identity)) return true;
  }
  return false;
}

}  // namespace kv
