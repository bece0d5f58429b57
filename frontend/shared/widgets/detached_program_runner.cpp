// The real program launcher: detached processes started with an argument list, never a shell.
#include "detached_program_runner.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "program_files.h"

namespace kv::frontend {

namespace {

// The program file inside directory, found whatever its letter case; empty when there is none
// that may be run.
QString executableIn(const std::string& directory, const std::string& fileName) {
  const std::string path = resolveFileName(withTrailingSeparator(directory) + fileName);
  const QFileInfo info(QString::fromStdString(path));
  return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

}  // namespace

bool DetachedProgramRunner::start(const QString& program, const QStringList& arguments,
                                  const std::string& directory) {
  // Cleared before the attempt, so a failed start leaves 0 and not the id of an earlier process.
  lastProcessId_ = 0;
  qint64 pid = 0;
  // The directory becomes the working directory of the new process. Success means that the process
  // was launched; how it ends is not known here.
  if (!QProcess::startDetached(program, arguments, QString::fromStdString(directory), &pid)) return false;
  lastProcessId_ = pid;
  return true;
}

bool DetachedProgramRunner::runProgram(const std::string& fileName, const std::string& directory) {
  const QString program = executableIn(directory, fileName);
  // Cleared here too, because the return below never reaches start().
  lastProcessId_ = 0;
  if (program.isEmpty()) return false;
  return start(program, {}, directory);
}

bool DetachedProgramRunner::runEngine(const std::string& engineName, const std::string& directory,
                                      const std::string& saveFolder) {
  // The host is the program that gets started and the engine's full path is its first argument, so
  // both files must be found before anything runs.
  const QString host = executableIn(directory, kConsoleHost);
  const QString engine = executableIn(directory, engineName);
  lastProcessId_ = 0;
  if (host.isEmpty() || engine.isEmpty()) return false;
  QStringList arguments{engine};
  // An empty save folder is left out, not passed as an empty argument: the host gets one argument
  // or two.
  if (!saveFolder.empty()) arguments << QString::fromStdString(saveFolder);
  return start(host, arguments, directory);
}

bool DetachedProgramRunner::openDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace kv::frontend
