// Front-end runs with the real engines: a scratch program directory and a bounded wait for each run.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "detached_program_runner.h"

namespace kv::frontend {

// How a started program ended, as a shell reports it (exit code, 128 + signal), or that it
// overstayed its bound and was killed.
struct RunOutcome {
  bool ended = false;  // false: nothing was started, or the run overstayed and was killed
  int status = -1;     // -1 when unknown
  QString description;
};

// A program directory for a front-end under test, with the real launcher:
// - a scratch folder holding links to the built programs named (from KV_BIN_DIR) and to the
//   console window host KVCONSOLE, and copies of example files (from KV_SOURCE_DIR/examples);
// - the real DetachedProgramRunner, which keeps the process id of what it started;
// - KVCONSOLE_CLOSE_AT_END in this process's environment, so that the console window of each
//   engine closes by itself and exits with the engine's status;
// - this process as the reaper of orphaned descendants, so that the detached host's status can be
//   read and nothing it started is left behind.
// A run that overstays its bound is killed by its id, with every process it started, and the
// wait fails. The destructor does the same to a run still going.
class RealEngineRuns {
 public:
  explicit RealEngineRuns(const QStringList& programs);
  ~RealEngineRuns();
  RealEngineRuns(const RealEngineRuns&) = delete;
  RealEngineRuns& operator=(const RealEngineRuns&) = delete;

  // Empty when the directory is ready; otherwise what is missing (a program not built, say).
  const QString& problem() const { return problem_; }
  QString directory() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  DetachedProgramRunner& runner() { return runner_; }

  // Copies examples/<name> into the directory (as `as` when given); false when it cannot.
  bool copyExample(const QString& name, const QString& as = {});

  // Waits at most boundMs for the last program the runner started, keeping the events flowing.
  RunOutcome waitForLastRun(int boundMs = 60000);

 private:
  // Kills pid and every process below it, each by its id, and reaps what is ours to reap.
  static void killTree(qint64 pid);

  QTemporaryDir dir_;
  DetachedProgramRunner runner_;
  QString problem_;
  qint64 waitedFor_ = 0;  // the last run already waited for
};

}  // namespace kv::frontend
