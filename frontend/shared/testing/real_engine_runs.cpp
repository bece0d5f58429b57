// Front-end runs with the real engines: a scratch program directory and a bounded wait for each run.
#include "real_engine_runs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace kv::frontend {

namespace {

// The parent of pid from /proc/<pid>/stat; 0 when the process is gone.
qint64 parentOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // The command name stands in parentheses and may hold blanks: the fields after it are safe.
  const qsizetype close = text.lastIndexOf(')');
  if (close < 0) return 0;
  const QList<QByteArray> fields = text.mid(close + 2).split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Every process below root, deepest last.
std::vector<qint64> descendantsOf(qint64 root) {
  std::vector<qint64> found{root};
  for (std::size_t k = 0; k < found.size(); ++k) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const qint64 pid = entry.toLongLong(&number);
      if (number && pid != root && parentOf(pid) == found[k]) found.push_back(pid);
    }
  }
  found.erase(found.begin());
  return found;
}

QString describe(int status) {
  return status >= 128 ? QStringLiteral("ended on signal %1").arg(status - 128)
                       : QStringLiteral("ended with status %1").arg(status);
}

}  // namespace

RealEngineRuns::RealEngineRuns(const QStringList& programs) {
  // The runner starts detached programs: without this, they would become the children of init,
  // and neither their status nor their end could be read here.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  qputenv("KVCONSOLE_CLOSE_AT_END", "1");
  if (!dir_.isValid()) {
    problem_ = QStringLiteral("no scratch folder: ") + dir_.errorString();
    return;
  }
  const QString bin = qEnvironmentVariable("KV_BIN_DIR");
  if (bin.isEmpty()) {
    problem_ = QStringLiteral("KV_BIN_DIR is not set");
    return;
  }
  QStringList all = programs;
  all << QString::fromLatin1(DetachedProgramRunner::kConsoleHost);
  for (const QString& program : all) {
    const QString target = QDir(bin).filePath(program);
    if (!QFile::exists(target)) {
      problem_ = program + QStringLiteral(" is not built in ") + bin;
      return;
    }
    if (!QFile::link(target, dir_.filePath(program))) {
      problem_ = QStringLiteral("cannot link ") + target;
      return;
    }
  }
}

RealEngineRuns::~RealEngineRuns() {
  const qint64 last = runner_.lastProcessId();
  if (last > 0 && last != waitedFor_) killTree(last);
}

bool RealEngineRuns::copyExample(const QString& name, const QString& as) {
  const QString source = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/") + name;
  const QString target = dir_.filePath(as.isEmpty() ? name : as);
  QFile::remove(target);
  return QFile::copy(source, target) &&
         QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

RunOutcome RealEngineRuns::waitForLastRun(int boundMs) {
  RunOutcome outcome;
  const qint64 pid = runner_.lastProcessId();
  if (pid <= 0 || pid == waitedFor_) {
    outcome.description = QStringLiteral("nothing was started");
    return outcome;
  }
  waitedFor_ = pid;
  QDeadlineTimer deadline(boundMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (done == pid) {
      outcome.ended = true;
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      outcome.description = describe(outcome.status);
      return outcome;
    }
    if (done < 0 && errno == ECHILD && ::kill(static_cast<pid_t>(pid), 0) != 0) {
      // Not ours to reap (no subreaper on this system) and already gone: its status is lost.
      outcome.ended = true;
      outcome.description = QStringLiteral("ended; status unknown");
      return outcome;
    }
    if (deadline.hasExpired()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  killTree(pid);
  outcome.description = QStringLiteral("still running after %1 ms: killed").arg(boundMs);
  return outcome;
}

void RealEngineRuns::killTree(qint64 pid) {
  std::vector<qint64> tree = descendantsOf(pid);
  tree.insert(tree.begin(), pid);
  // Stopped first, so that none of them starts another process or notices the others' end.
  for (qint64 p : tree) ::kill(static_cast<pid_t>(p), SIGSTOP);
  for (auto p = tree.rbegin(); p != tree.rend(); ++p) ::kill(static_cast<pid_t>(*p), SIGKILL);
  // The host is ours; the processes it started become ours when it dies. Each is reaped by its
  // id, with a bound, so that a process that is not ours to reap cannot hold the test.
  for (qint64 p : tree) {
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
      const pid_t done = ::waitpid(static_cast<pid_t>(p), nullptr, WNOHANG);
      if (done == p || (done < 0 && errno == ECHILD)) break;
      QThread::msleep(5);
    }
  }
}

}  // namespace kv::frontend
