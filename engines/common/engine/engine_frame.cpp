// The frame every engine main follows: console, channels, parameter file turned report, marker, stop.
#include "engine_frame.h"

#include <cassert>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>

#include "file_name.h"

namespace kv {

EngineFrame::EngineFrame(std::string parameterFileName, int parameterChannel, RecordSink* consoleSink)
    : parameterFileName_(std::move(parameterFileName)),
      parameterChannel_(parameterChannel),
      console_(consoleSink != nullptr ? consoleSink : &stdoutConsole_) {}

EngineFrame::~EngineFrame() = default;  // channels close themselves, keeping their files

void EngineFrame::banner(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) console_->writeRecord(line);
  console_->writeRecord("");
}

Channel& EngineFrame::openParameters() { return open(parameterChannel_, parameterFileName_); }

std::string EngineFrame::readFileName() { return fileNameFromRecord(parameters().readRecord()); }

void EngineFrame::startReport() {
  parameters().rewind();
  reportStarted_ = true;
}

RecordSink& EngineFrame::report() {
  if (!reportStarted_) throw EngineError("internal fault: report written before the parameters were read");
  return parameters();
}

RecordSink& EngineFrame::both() {
  if (!both_) both_.emplace(report(), *console_);
  return *both_;
}

Channel& EngineFrame::open(int number, std::string_view name) {
  Channel& c = channels_[number];
  // Two files on one number: the first would be closed behind its user's back.
  assert(!c.isOpen() || c.name() == name);
  c.open(name);
  return c;
}

void EngineFrame::close(int number, CloseMode mode) {
  auto it = channels_.find(number);
  if (it != channels_.end()) it->second.close(mode);
}

void EngineFrame::writeSuccessMarker() {
  for (auto& [number, c] : channels_) {
    if (c.isOpen()) c.flush();
  }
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

void EngineFrame::stop(std::string_view message) {
  if (stopped_) return;
  // Files first: a report that cannot be completed is a failure, and " STOP " stays the last line.
  std::string failure;
  for (auto& [number, c] : channels_) {
    try {
      c.close(CloseMode::Keep);
    } catch (const EngineError& e) {
      if (failure.empty()) failure = e.what();
    }
  }
  if (!failure.empty()) throw EngineError(failure);
  stopped_ = true;
  console_->writeRecord(" STOP ");
  if (!message.empty()) console_->writeRecord(message);
}

namespace {

void showMessage(RecordSink& console, std::string_view message) {
  while (!message.empty()) {
    const std::size_t cut = message.find('\n');
    console.writeRecord(message.substr(0, cut));
    if (cut == std::string_view::npos) break;
    message.remove_prefix(cut + 1);
  }
}

}  // namespace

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
    body(frame);
    frame.stop(" ");
    return 0;
  } catch (const EngineError& e) {
    failure = e.what();
  } catch (const std::bad_alloc&) {
    failure = "not enough memory for this problem";
  } catch (const std::exception& e) {
    failure = std::string("internal fault: ") + e.what();
  } catch (...) {
    failure = "internal fault: an unknown exception";
  }
  if (frame.marked()) {
    std::error_code ec;
    std::filesystem::remove(resolveFileName(kSuccessMarker), ec);
  }
  showMessage(frame.console(), failure);
  try {
    frame.stop(" ");
  } catch (const EngineError& e) {
    showMessage(frame.console(), e.what());
  }
  return 1;
}

}  // namespace kv
