// Lookups by name that can miss (a result button, a settings command of the Graphics menu): a
// misspelt name ends the program with the name in every build, instead of a null button or the
// first command of the table bound in its place.
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "front_end_window.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "test_profile.h"

using namespace kv::frontend;

namespace {

// A main form with one result button, whose lookups the test calls.
class LookupFrontEnd final : public FrontEndWindow {
 public:
  LookupFrontEnd(const std::string& dir, WidgetDialogs& dialogs, ProgramRunner& runner)
      : FrontEndWindow(testProfile(), dir, dialogs, runner) {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    const ResultButtonRow rows[] = {{"GraphButton1", "&Graph"}};
    addResultButtons(panel, layout, rows);
  }
  QPushButton* button(const char* name) const { return resultButton(name); }
  void graphicsMenu(const char* settingsName) {
    std::vector<GraphicsMenuRow> rows(1);
    rows[0].name = settingsName;
    createGraphicsMenu(rows, {});
  }
};

int fatalPipe = -1;

// Hands the fatal message to the parent and ends the child before Qt aborts it.
void sendFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  const QByteArray bytes = message.toUtf8();
  [[maybe_unused]] const ssize_t written = ::write(fatalPipe, bytes.constData(), static_cast<size_t>(bytes.size()));
  ::_exit(3);
}

struct ChildEnd {
  bool fatal = false;  // ended by the fatal message, not by a return or a signal
  QString message;
};

// Runs `call` in a child process and says how it ended.
ChildEnd runInChild(const std::function<void()>& call) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    fatalPipe = fds[1];
    qInstallMessageHandler(sendFatal);
    call();
    ::_exit(0);
  }
  ::close(fds[1]);
  QByteArray text;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 3, QString::fromUtf8(text)};
}

}  // namespace

class MisspeltNamesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingRunner> runner_;
  std::unique_ptr<LookupFrontEnd> window_;

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    runner_ = std::make_unique<RecordingRunner>();
    window_ = std::make_unique<LookupFrontEnd>(dir_->path().toStdString(), *dialogs_, *runner_);
  }
  void cleanup() { window_.reset(); }

  void misspeltNameFailsLoudly_data() {
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("result button, known") << 0 << QByteArray("GraphButton1") << QString();
    QTest::newRow("result button, misspelt")
        << 0 << QByteArray("GrafButton1")
        << QStringLiteral("FrontEndWindow::resultButton: no result button named \"GrafButton1\"");
    QTest::newRow("settings command, known") << 1 << QByteArray("Labelfont1") << QString();
    QTest::newRow("settings command, misspelt")
        << 1 << QByteArray("Labelfont2") << QStringLiteral("settingsCommand: no settings command named \"Labelfont2\"");
  }
  void misspeltNameFailsLoudly() {
    QFETCH(int, lookup);
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    LookupFrontEnd& w = *window_;
    const ChildEnd end = runInChild([&w, lookup, name] {
      if (lookup == 0) {
        if (w.button(name.constData()) == nullptr) ::_exit(4);
      } else {
        w.graphicsMenu(name.constData());
      }
    });
    QCOMPARE(end.fatal, !expected.isEmpty());
    QCOMPARE(end.message, expected);
  }
};

QTEST_MAIN(MisspeltNamesTest)
#include "misspelt_names_qtest.moc"
