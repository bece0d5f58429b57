// The frame every engine main follows: console, channels, parameter file turned report, marker, stop.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "channel.h"
#include "channel_map.h"
#include "console.h"
#include "engine_error.h"
#include "record_sink.h"
#include "work_files.h"

namespace kv {

// One engine run. Typical main:
//
//   int main() {
//     return kv::runEngine(kv::kWendulotParameterFile, [](kv::EngineFrame& f) {
//       f.banner({"***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***", "***  ...  ***"});
//       kv::Channel& p = f.openParameters();
//       p.readList({&nrow, &ncol, &code, ...});
//       auto mixed = kv::adjustCoefficientCode(p, code, transpose);
//       std::string dataName = f.readFileName();
//       f.startReport();                         // the parameter file becomes the report
//       kv::writeFormatted(f.both(), layout, {...});
//       ...
//       f.writeSuccessMarker();                  // last file step
//     });
//   }
//
// Channels are kept in a table by number, as the engines address them; a Channel& stays valid for
// the whole run (reopening a number reuses the same object).
class EngineFrame {
 public:
  // `consoleSink` replaces standard output (tests); it must outlive the frame.
  explicit EngineFrame(std::string parameterFileName, int parameterChannel = kParameterChannel,
                       RecordSink* consoleSink = nullptr);
  ~EngineFrame();
  EngineFrame(const EngineFrame&) = delete;
  EngineFrame& operator=(const EngineFrame&) = delete;

  // The banner: the given lines, then an empty line, to the window only.
  void banner(std::initializer_list<std::string_view> lines);

  // Opens the parameter file on its channel (kParameterChannel, or kAlternateParameterChannel). A missing file is
  // created empty (and the first read then fails), a letter-case variant is found (resolveFileName).
  Channel& openParameters();
  Channel& parameters() { return channel(parameterChannel_); }
  // One file name: the next parameter record whole, without trailing blanks (never cut).
  std::string readFileName();
  // Rewinds the parameter channel: from here on report() writes into it, the first record
  // truncating the parameter records away.
  void startReport();
  bool reportStarted() const { return reportStarted_; }

  // Where blocks go: the window only, the report only (after startReport), or both.
  RecordSink& console() { return *console_; }
  RecordSink& report();
  RecordSink& both();

  // The channel table (numbers from channel_map.h). channel(n) exists even when closed. open()
  // reopens a channel's own file from its start; opening a number that is still open for another
  // file is a programming fault, asserted.
  Channel& channel(int number) { return channels_[number]; }
  Channel& open(int number, std::string_view name);
  void close(int number, CloseMode mode = CloseMode::Keep);

  // The success marker: writes out every open channel (so a failed write is still reported as a
  // failure), then creates SUCCES.KV$ empty on channel 15 and closes it. Call it as the last file
  // step of a normal end (some engines finish one file after it).
  void writeSuccessMarker();
  bool marked() const { return marked_; }

  // The stop step: every channel closed, files kept; then the console line " STOP " followed by
  // the stop message as a line of its own (the engines pass " ", so the window ends with " STOP "
  // and a blank line). runEngine calls it; an engine does not.
  void stop(std::string_view message = " ");

 private:
  std::string parameterFileName_;
  int parameterChannel_;
  Console stdoutConsole_;
  RecordSink* console_;
  std::map<int, Channel> channels_;
  std::optional<BothSink> both_;
  bool reportStarted_ = false;
  bool marked_ = false;
  bool stopped_ = false;
};

// The engine boundary. Runs `body` in a fresh frame with standard output as the console.
//  - normal return: the stop step, exit status 0 (the body created the marker, or chose not to);
//  - EngineError: its message (one console line per text line; none when empty: an engine that
//    has written its own stop message to the console throws EngineError("") to end the run)
//    then the stop step; no marker; exit status 1. A marker the body wrote before the fault is
//    removed, since the run did not end normally;
//  - out of memory and other exceptions: the same, with a message saying so.
int runEngine(std::string parameterFileName, const std::function<void(EngineFrame&)>& body);
int runEngine(std::string parameterFileName, int parameterChannel,
              const std::function<void(EngineFrame&)>& body, RecordSink* consoleSink = nullptr);

}  // namespace kv
