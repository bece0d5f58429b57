// The engine's console: the lines an engine shows in its window, written to standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv {

// One record becomes one line of the stream, exactly as written (first character included,
// nothing overprinted), ended by a line feed and flushed at once so that a window host reading
// the pipe shows each line as it arrives. Write failures (a closed pipe) are ignored: the console
// is a display, and the files decide success.
class Console : public RecordSink {
 public:
  explicit Console(std::FILE* stream = stdout) : stream_(stream) {}
  void writeRecord(std::string_view line) override;

 private:
  std::FILE* stream_;
};

// Sends every record to two sinks in turn: a report block that goes to the report and the window.
class BothSink : public RecordSink {
 public:
  BothSink(RecordSink& first, RecordSink& second) : first_(&first), second_(&second) {}
  void writeRecord(std::string_view line) override {
    first_->writeRecord(line);
    second_->writeRecord(line);
  }

 private:
  RecordSink* first_;
  RecordSink* second_;
};

}  // namespace kv
