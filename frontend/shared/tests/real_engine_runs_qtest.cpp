// The harness of front-end runs with real engines: the program directory it prepares, the
// engine's status through the console window host, and a run that overstays its bound.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

#include "real_engine_runs.h"

using namespace kv::frontend;

namespace {

// The body runs under /bin/sh, so a few shell lines can play an engine with a chosen ending. The
// file is closed before it is made executable, because Linux refuses to execute a file that is
// still open for writing.
bool writeEngine(const QString& path, const QByteArray& body) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write("#!/bin/sh\n" + body);
  file.close();
  return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Gives 0 for a file that is missing, empty or not a number, so a caller can poll until the result
// is positive.
qint64 pidFrom(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// Signal 0 delivers nothing and only checks that the process exists. The test for a positive id
// comes first because kill takes 0 and negative ids as process groups. An ended process that its
// parent has not yet reaped still counts as alive.
bool alive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

}  // namespace

// Each test prepares its own program directory and is skipped, not failed, when that reports a
// problem. The runs themselves use small shell scripts, so their status and duration are known
// beforehand.
class RealEngineRunsTest : public QObject {
  Q_OBJECT

 private slots:
  void directoryHoldsLinksAndExamples() {
    RealEngineRuns runs({});
    if (!runs.problem().isEmpty()) QSKIP(qPrintable(runs.problem()));
    const QFileInfo host(runs.filePath(QStringLiteral("KVCONSOLE")));
    QVERIFY(host.isSymLink());
    QVERIFY(host.isExecutable());
    QVERIFY(runs.copyExample(QStringLiteral("meadow.dat")));
    QVERIFY(runs.copyExample(QStringLiteral("meadow.lab"), QStringLiteral("sites.lab")));
    QVERIFY(QFileInfo(runs.filePath(QStringLiteral("sites.lab"))).isWritable());
    QVERIFY(!runs.copyExample(QStringLiteral("no-such-example.dat")));
    QVERIFY(!RealEngineRuns({QStringLiteral("NO-SUCH-ENGINE")}).problem().isEmpty());
  }

  void statusOfTheEngineThroughItsConsole_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // The script's status is that of its last command: printf gives 0 here, while the second row
    // exits with 4 and leaves no marker file.
    QTest::newRow("normal end") << QByteArray("touch SUCCES.KV$\nprintf ' STOP \\r\\n'\n") << 0;
    QTest::newRow("error stop") << QByteArray("printf ' STOP \\r\\n'\nexit 4\n") << 4;
  }
  void statusOfTheEngineThroughItsConsole() {
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    RealEngineRuns runs({});
    if (!runs.problem().isEmpty()) QSKIP(qPrintable(runs.problem()));
    QVERIFY(writeEngine(runs.filePath(QStringLiteral("FAKE")), body));
    QVERIFY(runs.runner().runEngine("FAKE", runs.directory().toStdString(), {}));
    QVERIFY(runs.runner().lastProcessId() > 0);
    const RunOutcome outcome = runs.waitForLastRun(30000);
    QVERIFY2(outcome.ended, qPrintable(outcome.description));
    QCOMPARE(outcome.status, status);
    // The script creates the marker by a relative name, so finding it here also shows that the
    // engine ran in the program directory.
    QCOMPARE(QFile::exists(runs.filePath(QStringLiteral("SUCCES.KV$"))), status == 0);
    // A run is waited for once.
    QVERIFY(!runs.waitForLastRun(100).ended);
  }

  // The folder of the data goes to the console host as its second argument, which it takes.
  void consoleTakesTheDataFolder() {
    RealEngineRuns runs({});
    if (!runs.problem().isEmpty()) QSKIP(qPrintable(runs.problem()));
    QVERIFY(writeEngine(runs.filePath(QStringLiteral("FAKE")), "touch SUCCES.KV$\nprintf ' STOP \\r\\n'\n"));
    QVERIFY(runs.runner().runEngine("FAKE", runs.directory().toStdString(), QDir::tempPath().toStdString()));
    const RunOutcome outcome = runs.waitForLastRun(30000);
    QVERIFY2(outcome.ended, qPrintable(outcome.description));
    QCOMPARE(outcome.status, 0);
  }

  void failedStartLeavesNothingToWaitFor() {
    RealEngineRuns runs({});
    if (!runs.problem().isEmpty()) QSKIP(qPrintable(runs.problem()));
    // No script of this name was written, so the start itself must fail and leave the process id
    // at 0.
    QVERIFY(!runs.runner().runEngine("MISSING", runs.directory().toStdString(), {}));
    QCOMPARE(runs.runner().lastProcessId(), qint64{0});
    QVERIFY(!runs.waitForLastRun(100).ended);
  }

  // The console host, the engine and what the engine started are all killed by their ids.
  void runThatOverstaysIsKilledAndFails() {
    RealEngineRuns runs({});
    if (!runs.problem().isEmpty()) QSKIP(qPrintable(runs.problem()));
    // The shell records its own id, then that of its background sleep, and waits for it, so all
    // stay alive for about 60 seconds unless killed.
    QVERIFY(writeEngine(runs.filePath(QStringLiteral("SLOW")),
                        "echo $$ > engine.pid\nsleep 60 &\necho $! > child.pid\nwait\n"));
    QVERIFY(runs.runner().runEngine("SLOW", runs.directory().toStdString(), {}));
    const qint64 host = runs.runner().lastProcessId();
    // The child's id is written last, so once it can be read the engine's id is there too.
    QTRY_VERIFY_WITH_TIMEOUT(pidFrom(runs.filePath(QStringLiteral("child.pid"))) > 0, 15000);
    const qint64 engine = pidFrom(runs.filePath(QStringLiteral("engine.pid")));
    const qint64 child = pidFrom(runs.filePath(QStringLiteral("child.pid")));
    // Seen alive here, the three can't pass the later checks by having ended early.
    QVERIFY(alive(host) && alive(engine) && alive(child));
    const RunOutcome outcome = runs.waitForLastRun(300);
    QVERIFY(!outcome.ended);
    QVERIFY(outcome.description.contains(QLatin1String("killed")));
    QVERIFY(!alive(host));
    QVERIFY(!alive(engine));
    QVERIFY(!alive(child));
  }
};

QTEST_GUILESS_MAIN(RealEngineRunsTest)
#include "real_engine_runs_qtest.moc"
