// A record sink that keeps what it receives, for tests of routines that write records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv::test {

struct RecordCapture : RecordSink {
  std::vector<std::string> lines;
  void writeRecord(std::string_view line) override { lines.emplace_back(line); }
};

}  // namespace kv::test
