// Where finished text records go: a file channel, the console, or both.
#pragma once

#include <string_view>

namespace kv {

// Receives one finished record at a time: the text of one line, without its line end.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void writeRecord(std::string_view line) = 0;
};

}  // namespace kv
