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

std::string named(std::string_view role, std::string_view name) {
  return std::string(role) + " " + quotedName(name);
}

// A leading blank is invisible in most listings; say so when a file is not found.
std::string blankNote(std::string_view name) {
  return !name.empty() && (name.front() == ' ' || name.front() == '\t') ? " (the name begins with a blank)" : "";
}

void checkName(std::string_view role, std::string_view name) {
  if (name.empty()) throw EngineError(std::string(role) + ": no file name given");
  if (name.find('\0') != std::string_view::npos) {
    throw EngineError(named(role, name) + ": a file name holds a NUL character");
  }
}

}  // namespace

FileIdentity identifyFile(std::string_view name) {
  FileIdentity id;
  const fs::path path = resolveFileName(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    id.exists = true;
    id.device = static_cast<std::uint64_t>(info.st_dev);
    id.inode = static_cast<std::uint64_t>(info.st_ino);
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  fs::path folder = absolute.parent_path();
  const fs::path canonical = fs::weakly_canonical(folder, ec);
  if (!ec) folder = canonical;
  id.folder = folder.lexically_normal();
  id.entry = path.filename().string();
  return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.folder == b.folder && equalIgnoringCase(a.entry, b.entry);
}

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

const RunFiles::Entry* RunFiles::clash(const FileIdentity& identity) const {
  for (const Entry& e : entries_) {
    if (sameFile(e.identity, identity)) return &e;
  }
  return nullptr;
}

void RunFiles::addInput(std::string_view role, std::string_view name) {
  checkName(role, name);
  Entry entry{std::string(role), std::string(name), identifyFile(name), false};
  const fs::path path = resolveFileName(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) throw EngineError(named(role, name) + " does not exist" + blankNote(name));
    throw EngineError(named(role, name) + " cannot be read: " + std::strerror(error));
  }
  if (S_ISDIR(info.st_mode)) throw EngineError(named(role, name) + " is a folder, not a file");
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
    throw EngineError(named(role, name) + " cannot be read: " + std::strerror(errno));
  }
  if (const Entry* other = clash(entry.identity); other != nullptr && other->output) {
    throw EngineError(named(other->role, other->name) + " is the same file as the " + named(role, name) +
                      ": give the " + other->role + " another name");
  }
  entries_.push_back(std::move(entry));
}

void RunFiles::addOutput(std::string_view role, std::string_view name) {
  checkName(role, name);
  Entry entry{std::string(role), std::string(name), identifyFile(name), true};
  if (const Entry* other = clash(entry.identity); other != nullptr) {
    throw EngineError(named(role, name) + " is the same file as the " + named(other->role, other->name) +
                      ": give the " + std::string(role) + " another name");
  }
  for (const WorkFile& w : suiteWorkFiles()) {
    if (sameFile(identifyFile(w.name), entry.identity)) {
      throw EngineError(named(role, name) + " is the same file as the " + named(w.role, w.name) +
                        ", a work file of the suite: give the " + std::string(role) + " another name");
    }
  }
  const fs::path path = resolveFileName(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw EngineError(named(role, name) + " is a folder, not a file");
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
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
      throw EngineError(named(role, name) + " cannot be created: the folder " + quotedName(folder.string()) +
                        " does not exist");
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      throw EngineError(named(role, name) + " cannot be created: " + std::strerror(errno));
    }
  }
  entries_.push_back(std::move(entry));
}

}  // namespace kv
