// The real program launcher: detached processes started with an argument list, never a shell.
#pragma once

#include "program_runner.h"

namespace kv::frontend {

class DetachedProgramRunner final : public ProgramRunner {
 public:
  // The console window host that shows an engine's lines; it lives in the program directory.
  static constexpr const char* kConsoleHost = "KVCONSOLE";

  bool runProgram(const std::string& fileName, const std::string& directory) override;
  bool runEngine(const std::string& engineName, const std::string& directory) override;
  bool openDocument(const std::string& path) override;
};

}  // namespace kv::frontend
