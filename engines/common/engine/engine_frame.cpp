// The frame every engine main follows: console, channels, parameter file turned report, marker, stop.
#include "engine_frame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "display_text.h"
#include "file_lookup.h"
#include "file_name.h"

namespace kv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReportSuffix = ".report-";

bool namedByParameters(const fs::path& parameters, const fs::path& file);

// Removes the report files that runs killed before their end left beside `target`: names of the
// form "<target's name>.report-<process id>" (any letter case) whose process no longer runs, and
// that no record of the parameter file names (an input, however it is called).
void removeStaleReports(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = target.filename().string() + std::string(kReportSuffix);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() || !equalIgnoringCase(entry.substr(0, prefix.size()), prefix)) continue;
    const std::string digits = entry.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid()) continue;
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH && !namedByParameters(target, it->path())) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Deletes the letter-case variants of the success marker in the working directory that `remove`
// accepts. A marker holds nothing; a file of that name that holds something may be a user's input,
// to be refused by the declarations rather than destroyed.
template <class Accept>
void deleteMarkers(Accept remove) {
  std::error_code ec;
  fs::directory_iterator it(".", ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    if (!equalIgnoringCase(it->path().filename().string(), kSuccessMarker)) continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode) || !remove(it->path(), info)) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) {
      throw EngineError(it->path().filename().string() + ": cannot delete the marker of an earlier run: " +
                        std::strerror(errno));
    }
  }
}

// What can go before the run knows its inputs: an empty file, or a link to nothing.
bool holdsNothing(const fs::path& file, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) {
    struct stat target {};
    return ::stat(file.c_str(), &target) != 0 && errno == ENOENT;
  }
  return S_ISREG(info.st_mode) && info.st_size == 0;
}

// True when a record of the parameter file names `file`: an input the engine had not declared yet
// when the run stopped.
bool namedByParameters(const fs::path& parameters, const fs::path& file) {
  std::FILE* in = std::fopen(parameters.c_str(), "rb");
  if (in == nullptr) return false;
  FileIdentity target;
  try {
    target = identifyFile(file.string());
  } catch (const EngineError&) {
    std::fclose(in);
    return true;  // keep what cannot be told apart
  }
  bool named = false;
  std::string record;
  for (int c = 0; !named && c != EOF;) {
    c = std::fgetc(in);
    if (c != '\n' && c != EOF) {
      record += static_cast<char>(c);
      continue;
    }
    const std::string name = fileNameFromRecord(record);
    record.clear();
    if (name.empty() || name.find('\0') != std::string::npos) continue;
    try {
      named = sameFile(identifyFile(name), target);
    } catch (const EngineError&) {
    }
  }
  std::fclose(in);
  return named;
}

// One record a text line of `message`, stray bytes and control characters shown escaped.
void showMessage(RecordSink& out, std::string_view message) {
  while (!message.empty()) {
    const std::size_t cut = message.find('\n');
    out.writeRecord(displayText(message.substr(0, cut)));
    if (cut == std::string_view::npos) break;
    message.remove_prefix(cut + 1);
  }
}

}  // namespace

EngineFrame::EngineFrame(std::string parameterFileName, int parameterChannel, RecordSink* consoleSink)
    : parameterFileName_(std::move(parameterFileName)),
      parameterChannel_(parameterChannel),
      console_(consoleSink != nullptr ? consoleSink : &stdoutConsole_) {
  // The scratch files this run may create: only those not there now can be its own.
  for (const RunWorkFile& w : workFilesOfRun(parameterFileName_)) {
    if (std::string_view(w.use) != "writes and deletes") continue;
    try {
      const fs::path path = resolveFileName(w.name);
      std::error_code ec;
      if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) absentScratchFiles_.push_back(path);
    } catch (const EngineError&) {
      // Several files differ from the name only in letter case: none is this run's.
    }
  }
}

EngineFrame::~EngineFrame() {
  // A frame left without its stop step (a test) keeps the parameter file.
  if (!reportFile_.empty() && !reportPlaced_) {
    try {
      channel(parameterChannel_).close(CloseMode::Keep);
    } catch (...) {
    }
    discardReport();
  }
}  // the other channels close themselves, keeping their files

void EngineFrame::banner(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) console_->writeRecord(line);
  console_->writeRecord("");
}

fs::path EngineFrame::reportFilePath(const fs::path& target, long processId) {
  fs::path path = target;
  path += std::string(kReportSuffix) + std::to_string(processId);
  return path;
}

Channel& EngineFrame::openParameters() {
  runFiles_.addParameterFile(parameterFileName_);
  fs::path target = resolveFileName(parameterFileName_);
  // A link stays a link: the report replaces the file it points to.
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path real = fs::canonical(target, ec);
    if (!ec) target = real;
  }
  reportTarget_ = target;
  removeStaleReports(reportTarget_);
  Channel& p = channel(parameterChannel_);
  p.openPath(parameterFileName_, resolveFileName(parameterFileName_), false);
  // The report will replace this file: a run that could not put it there stops before it writes
  // anything (a transposed copy, a scratch file), not after.
  checkReportCanReplace();
  return p;
}

void EngineFrame::checkReportCanReplace() const {
  // A parameter file the user protected is not replaced.
  if (::faccessat(AT_FDCWD, reportTarget_.c_str(), W_OK, AT_EACCESS) != 0) {
    throw EngineError(parameterFileName_ + ": the report cannot replace it: " + std::strerror(errno));
  }
  const fs::path folder = reportTarget_.has_parent_path() ? reportTarget_.parent_path() : fs::path(".");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    throw EngineError(parameterFileName_ + ": the report cannot replace it: its folder cannot be written: " +
                      std::strerror(errno));
  }
}

std::string EngineFrame::readFileName() { return fileNameFromRecord(parameters().readRecord()); }

void EngineFrame::declareInput(std::string_view role, std::string_view name) { runFiles_.addInput(role, name); }

void EngineFrame::declareOutput(std::string_view role, std::string_view name) {
  runFiles_.addOutput(role, name);
  noteIfNew(resolveFileName(name));
}

void EngineFrame::noteIfNew(const fs::path& path) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) return;
  if (std::find(newFiles_.begin(), newFiles_.end(), path) == newFiles_.end()) newFiles_.push_back(path);
}

void EngineFrame::requireMemory(std::uint64_t bytes, std::string_view what) {
  const std::optional<std::uint64_t> available = availableMemory();
  if (available && bytes > *available) {
    throw EngineError("not enough memory for " + std::string(what) + ": " + byteText(bytes) + " needed, " +
                      byteText(*available) + " available");
  }
}

void EngineFrame::startReport() {
  // Every input is declared by now, and none is the marker: what is left of an earlier run goes.
  deleteMarkers([](const fs::path&, const struct stat&) { return true; });
  Channel& p = parameters();
  if (reportTarget_.empty()) reportTarget_ = p.path();
  checkReportCanReplace();
  struct stat info {};
  const mode_t mode = ::stat(reportTarget_.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0666;
  const fs::path file = reportFilePath(reportTarget_, static_cast<long>(::getpid()));
  ::unlink(file.c_str());  // an earlier process of this number was killed
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw EngineError(parameterFileName_ + ": cannot start the report " + quotedName(file.filename().string()) +
                      ": " + std::strerror(errno));
  }
  ::fchmod(fd, mode);
  ::close(fd);
  reportFile_ = file;
  p.close(CloseMode::Keep);
  p.openPath(parameterFileName_, reportFile_, false);
  reportStarted_ = true;
}

void EngineFrame::placeReport() {
  if (reportFile_.empty() || reportPlaced_) return;
  Channel& p = channel(parameterChannel_);
  if (p.isOpen()) p.flushToDisk();
  if (::rename(reportFile_.c_str(), reportTarget_.c_str()) != 0) {
    throw EngineError(parameterFileName_ + ": cannot replace it by the report: " + std::strerror(errno));
  }
  reportPlaced_ = true;
}

void EngineFrame::discardReport() {
  if (reportFile_.empty() || reportPlaced_) return;
  ::unlink(reportFile_.c_str());
  reportFile_.clear();
}

RecordSink& EngineFrame::report() {
  if (!reportStarted_) throw EngineError("internal fault: report written before the parameters were read");
  return parameters();
}

RecordSink& EngineFrame::both() {
  if (!both_) both_.emplace(report(), *console_);
  return *both_;
}

void EngineFrame::stopWithBlock(const std::function<void(RecordSink&)>& block) {
  kv::stopWithBlock(reportStarted_ ? both() : console(), block);
}

Channel& EngineFrame::open(int number, std::string_view name) {
  Channel& c = channels_[number];
  // Two files on one number: the first would be closed behind its user's back.
  assert(!c.isOpen() || c.name() == name);
  noteIfNew(resolveFileName(name));
  c.open(name);
  return c;
}

void EngineFrame::close(int number, CloseMode mode) {
  auto it = channels_.find(number);
  if (it != channels_.end()) it->second.close(mode);
}

void EngineFrame::DataWarningSink::writeRecord(std::string_view line) {
  frame_.console().writeRecord(line);
  lines.emplace_back(line);
}

void EngineFrame::reportDataWarnings() {
  if (!reportStarted_ || dataWarnings_.reported || dataWarnings_.lines.empty()) return;
  dataWarnings_.reported = true;
  Channel& p = parameters();
  p.writeRecord("");
  for (const std::string& line : dataWarnings_.lines) p.writeRecord(line);
}

void EngineFrame::writeSuccessMarker() {
  reportDataWarnings();
  for (auto& [number, c] : channels_) {
    if (c.isOpen()) c.flush();
  }
  // The report is in place before the marker says the run is complete.
  placeReport();
  Channel& marker = channel(kMarkerChannel);
  marker.open(kSuccessMarker);
  const bool stale = marker.sizeInBytes() != 0;
  marker.close();
  if (stale) {
    // The marker is an empty file whatever an old file of that name held.
    std::error_code ec;
    std::filesystem::resize_file(marker.path(), 0, ec);
    if (ec) throw EngineError(std::string(kSuccessMarker) + ": cannot empty: " + ec.message());
  }
  marked_ = true;
}

void EngineFrame::removeMarkers() {
  // Before the report the folder is as the user left it: a file called like the marker that holds
  // something is the user's (the report's start takes it away), and the parameter file may name
  // one as an input that the engine had not yet declared (a result of that name is refused, and
  // the file is the marker).
  const fs::path parameters = reportTarget_.empty() ? resolveFileName(parameterFileName_) : reportTarget_;
  const bool userFiles = !reportStarted_ && !marked_;
  deleteMarkers([&](const fs::path& file, const struct stat& info) {
    if (!userFiles) return true;
    if (!holdsNothing(file, info)) return false;
    return runFiles_.namedAsOutput(file.string()) || !namedByParameters(parameters, file);
  });
}

void EngineFrame::stop(std::string_view message) {
  if (stopped_) return;
  // Files first: a report that cannot be completed is a failure, and " STOP " stays the last line.
  std::string failure;
  bool reportComplete = true;
  for (auto& [number, c] : channels_) {
    try {
      c.close(CloseMode::Keep);
    } catch (const EngineError& e) {
      if (failure.empty()) failure = e.what();
      if (number == parameterChannel_) reportComplete = false;
    }
  }
  if (reportStarted_ && !reportPlaced_ && !reportFile_.empty()) {
    // A run that stopped before its report's first line would leave neither its parameters nor
    // its reason: the parameter file stays.
    std::error_code ec;
    const bool reportEmpty = fs::file_size(reportFile_, ec) == 0 && !ec;
    if (reportEmpty) {
      discardReport();
    } else if (reportComplete) {
      try {
        placeReport();
      } catch (const EngineError& e) {
        if (failure.empty()) failure = e.what();
        discardReport();
      }
    } else {
      discardReport();
      failure += "\n" + parameterFileName_ + " is kept as it was: the report could not be written whole";
    }
  }
  if (!failure.empty()) throw EngineError(failure);
  stopped_ = true;
  console_->writeRecord(" STOP ");
  if (!message.empty()) console_->writeRecord(message);
}

void EngineFrame::reportStopReason(std::string_view reason) {
  if (!reportStarted_ || reason.empty()) return;
  Channel& p = channel(parameterChannel_);
  try {
    // An empty report keeps the parameter file (stop): the reason alone must not replace it.
    if (!p.isOpen() || p.sizeInBytes() == 0) return;
    p.writeRecord("");
    showMessage(p, reason);
  } catch (const EngineError&) {
    // The stop step finds the channel's fault again and keeps the parameter file.
  }
}

void EngineFrame::removeScratchFiles() {
  for (const fs::path& path : absentScratchFiles_) {
    // A channel of this run opened it: not a file another process made meanwhile.
    const bool opened = std::any_of(channels_.begin(), channels_.end(), [&path](const auto& entry) {
      return entry.second.path().lexically_normal() == path.lexically_normal();
    });
    std::error_code ec;
    if (!opened || fs::symlink_status(path, ec).type() != fs::file_type::regular) continue;
    fs::remove(path, ec);
  }
}

void EngineFrame::removeEmptyNewFiles() {
  for (const fs::path& path : newFiles_) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::regular) continue;
    if (fs::file_size(path, ec) != 0 || ec) continue;
    fs::remove(path, ec);
  }
}

int runEngine(std::string parameterFileName, const std::function<void(EngineFrame&)>& body) {
  return runEngine(std::move(parameterFileName), kParameterChannel, body);
}

int runEngine(std::string parameterFileName, int parameterChannel,
              const std::function<void(EngineFrame&)>& body, RecordSink* consoleSink) {
  // A window host that goes away must not kill the run half-way through its files.
  std::signal(SIGPIPE, SIG_IGN);
  EngineFrame frame(std::move(parameterFileName), parameterChannel, consoleSink);
  std::string failure;
  try {
    // A marker an earlier run left would make this run's failure look like a success.
    deleteMarkers(holdsNothing);
    body(frame);
    frame.stop(" ");
    return 0;
  } catch (const ReportedStop&) {
    // The block that says why is in the report and the window already.
  } catch (const EngineError& e) {
    failure = e.what();
    if (failure.empty()) failure = "internal fault: the run stopped without saying why";
  } catch (const std::bad_alloc&) {
    failure = "not enough memory for this problem";
  } catch (const std::exception& e) {
    failure = std::string("internal fault: ") + e.what();
  } catch (...) {
    failure = "internal fault: an unknown exception";
  }
  try {
    frame.removeMarkers();
  } catch (const EngineError&) {
    // The failure at hand is the one to tell.
  }
  showMessage(frame.console(), failure);
  frame.reportStopReason(failure);
  try {
    frame.stop(" ");
  } catch (const EngineError& e) {
    // The channels are closed now; what failed in closing them is said once, then the stop line.
    std::string_view more = e.what();
    if (more.starts_with(failure)) more.remove_prefix(failure.size());
    if (more.starts_with("\n")) more.remove_prefix(1);
    showMessage(frame.console(), more);
    try {
      frame.stop(" ");
    } catch (const EngineError&) {
    }
  }
  frame.removeScratchFiles();
  frame.removeEmptyNewFiles();
  return 1;
}

}  // namespace kv
