// A program launcher for tests: records what the front-end asked to start or open.
#pragma once

#include <string>
#include <vector>

#include "program_runner.h"

namespace kv::frontend {

class RecordingRunner final : public ProgramRunner {
 public:
  struct Call {
    std::string what;  // "program", "engine" or "document"
    std::string name;
    std::string directory;
  };
  bool succeed = true;  // the answer every request gets
  std::vector<Call> calls;
  std::vector<std::string> engineSaveFolders;  // the console's save folder of every engine run

  bool runProgram(const std::string& fileName, const std::string& directory) override {
    calls.push_back({"program", fileName, directory});
    return succeed;
  }
  bool runEngine(const std::string& engineName, const std::string& directory, const std::string& saveFolder) override {
    calls.push_back({"engine", engineName, directory});
    engineSaveFolders.push_back(saveFolder);
    return succeed;
  }
  bool openDocument(const std::string& path) override {
    calls.push_back({"document", path, {}});
    return succeed;
  }
};

}  // namespace kv::frontend
