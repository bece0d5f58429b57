// Where finished text records go: a file channel, the console, or both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Receives one finished record at a time: the text of one line, without its line end.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void writeRecord(std::string_view line) = 0;
};

// Keeps the records in memory: for tests and for blocks that are built before they are sent.
class StringSink : public RecordSink {
 public:
  void writeRecord(std::string_view line) override { records.emplace_back(line); }
  std::vector<std::string> records;
};

}  // namespace kv
