// The one way a front-end starts other programs and opens documents.
#pragma once

#include <string>

namespace kv::frontend {

// Real front-ends start detached processes; tests record the requests. Nobody waits for a
// started program: the front-end learns of its end only through the files it leaves.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts the program fileName (relative to directory) with no arguments and directory as its
  // working directory. False when it could not be started.
  virtual bool runProgram(const std::string& fileName, const std::string& directory) = 0;
  // Starts a computation engine inside the console window host of the directory; the console's
  // Save As starts in saveFolder (the folder of the data) when it is not empty.
  virtual bool runEngine(const std::string& engineName, const std::string& directory,
                         const std::string& saveFolder) = 0;
  // Opens a document with the desktop's viewer. False when no viewer took it.
  virtual bool openDocument(const std::string& path) = 0;
};

}  // namespace kv::frontend
