// The real program launcher: detached processes started with an argument list, never a shell.
#pragma once

#include <QString>
#include <QStringList>

#include "program_runner.h"

namespace kv::frontend {

class DetachedProgramRunner final : public ProgramRunner {
 public:
  // The console window host that shows an engine's lines; it lives in the program directory.
  static constexpr const char* kConsoleHost = "KVCONSOLE";

  bool runProgram(const std::string& fileName, const std::string& directory) override;
  bool runEngine(const std::string& engineName, const std::string& directory, const std::string& saveFolder) override;
  bool openDocument(const std::string& path) override;

  // The process id of the last program or engine host started; 0 before the first start and
  // after a failed one. The front-end never waits for it; tests that run real engines do.
  qint64 lastProcessId() const { return lastProcessId_; }

 private:
  bool start(const QString& program, const QStringList& arguments, const std::string& directory);
  qint64 lastProcessId_ = 0;
};

}  // namespace kv::frontend
