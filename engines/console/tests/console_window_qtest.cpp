// Tests of the console window with fake engines: shell scripts written into a scratch folder.
#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>

#include <memory>

#include "console_window.h"
#include "report_printing.h"
#include "scripted_dialogs.h"

using kv::ConsoleDialogs;
using kv::ConsoleWindow;
using kv::ScriptedDialogs;
using Answer = ConsoleDialogs::Answer;

namespace {

const QString kSaveQuestion = QStringLiteral("Save the Input/Output window?");

// What an engine's last lines look like after its stop step.
const char* const kStopTail = "printf ' STOP \\r\\n \\r\\n'\n";

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

QByteArray crlfText(const QStringList& lines) {
  QByteArray text;
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return text;
}

}  // namespace

class ConsoleWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowLayout();
  void linesArriveInOrderWhileEngineRuns();
  void linesShownExactly_data();
  void linesShownExactly();
  void burstOfLinesAllShown();
  void paneFollowsTheEndUnlessScrolledBack();
  void engineRunsInWorkingDirectoryWithoutInput();
  void closeQuestion_data();
  void closeQuestion();
  void saveAsAndSave();
  void saveAsStartsBesideTheData_data();
  void saveAsStartsBesideTheData();
  void saveAsAddsTheTextExtension_data();
  void saveAsAddsTheTextExtension();
  void saveFailureKeepsWindow();
  void printsToPdf();
  void printedLinesKeepTheirLayout_data();
  void printedLinesKeepTheirLayout();
  void engineCannotStart_data();
  void engineCannotStart();
  void engineEndings_data();
  void engineEndings();
  void closingWhileRunningEndsEngine_data();
  void closingWhileRunningEndsEngine();
  void programWithoutArgumentShowsUsage();
  void closeAtEndExitsWithTheEngineStatus_data();
  void closeAtEndExitsWithTheEngineStatus();

 private:
  // Writes an executable fake engine named `name` into the scratch folder.
  QString writeEngine(const QString& name, const QByteArray& body);
  // A window on the engine `name` in the scratch folder, shown.
  ConsoleWindow& openWindow(const QString& name);
  // Starts the engine and waits until the window reports its end.
  bool runToEnd(ConsoleWindow& window);
  // Closes through File > Exit; true when the window went away.
  bool exitWindow(ConsoleWindow& window);
  QString path(const QString& name) const { return dir_->filePath(name); }
  // Creates the file `name` in the scratch folder: the go-ahead a waiting fake engine looks for.
  void touch(const QString& name);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<ConsoleWindow> window_;
};

void ConsoleWindowTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  dialogs_ = std::make_unique<ScriptedDialogs>();
}

void ConsoleWindowTest::cleanup() {
  if (window_) {
    // The window must not outlive a script whose steps were not played; every test also ends
    // with every scripted dialog played and no dialog unexpected.
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
  }
  window_.reset();
  dialogs_.reset();
  dir_.reset();
}

QString ConsoleWindowTest::writeEngine(const QString& name, const QByteArray& body) {
  QFile file(path(name));
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write("#!/bin/sh\n" + body);
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return file.fileName();
}

void ConsoleWindowTest::touch(const QString& name) {
  QFile file(path(name));
  QVERIFY(file.open(QIODevice::WriteOnly));
}

ConsoleWindow& ConsoleWindowTest::openWindow(const QString& name) {
  window_ = std::make_unique<ConsoleWindow>(path(name), dir_->path(), *dialogs_);
  window_->show();
  return *window_;
}

bool ConsoleWindowTest::runToEnd(ConsoleWindow& window) {
  QSignalSpy ended(&window, &ConsoleWindow::engineEnded);
  window.startEngine();
  // The signal may already have come inside startEngine (an engine that cannot start).
  QDeadlineTimer deadline(15000);
  while (ended.count() == 0 && !deadline.hasExpired()) QTest::qWait(20);
  return ended.count() == 1 && !window.engineRunning();
}

bool ConsoleWindowTest::exitWindow(ConsoleWindow& window) {
  window.findChild<QAction*>("exitAction")->trigger();
  return !window.isVisible();
}

void ConsoleWindowTest::windowLayout() {
  writeEngine("WENDULOT", kStopTail);
  ConsoleWindow& window = openWindow("WENDULOT");
  QCOMPARE(window.windowTitle(), QStringLiteral("WENDULOT"));
  QCOMPARE(window.findChild<QGroupBox*>("inputOutputFrame")->title(), QStringLiteral("Input/Output"));

  QMenu* file = window.findChild<QMenu*>("fileMenu");
  QVERIFY(file);
  QCOMPARE(file->title(), QStringLiteral("&File"));
  QStringList items;
  for (QAction* action : file->actions())
    if (!action->isSeparator()) items << action->text();
  QCOMPARE(items, (QStringList{"&Save", "Save As...", "Print...", "&About...", "E&xit"}));

  // Fixed-layout reports need every character to have one width.
  const QPlainTextEdit* pane = window.findChild<QPlainTextEdit*>("inputOutputPane");
  // What the reader needs, not the font database's fixed-pitch flag (unset for some such faces).
  const QFontMetricsF metrics(pane->font());
  for (const char* text : {"iiii", "0000", "    "})
    QCOMPARE(metrics.horizontalAdvance(QString::fromLatin1(text)), metrics.horizontalAdvance(QStringLiteral("WWWW")));
  QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
  QVERIFY(pane->isReadOnly());

  dialogs_->expectAbout();
  window.findChild<QAction*>("aboutAction")->trigger();
  QVERIFY(dialogs_->aboutText().contains(path("WENDULOT")));
  QVERIFY(dialogs_->finished());
}

// The engine prints its first lines and then waits for the test's go-ahead, so the test sees the
// lines in the window while the engine is certainly still running.
void ConsoleWindowTest::linesArriveInOrderWhileEngineRuns() {
  writeEngine("QORVEL",
              "printf '***  KAL-VOR PROGRAM QORVEL  ***\\r\\n\\r\\n'\n"
              "n=0\n"
              "while [ ! -e go ]; do sleep 0.05; n=$((n+1)); [ $n -gt 400 ] && exit 9; done\n"
              "for i in 1 2 3 4 5; do printf '+ITERATION %d\\r\\n' $i; sleep 0.1; done\n" +
                  QByteArray(kStopTail));
  ConsoleWindow& window = openWindow("QORVEL");
  QSignalSpy ended(&window, &ConsoleWindow::engineEnded);
  window.startEngine();

  const QStringList head{"***  KAL-VOR PROGRAM QORVEL  ***", ""};
  QTRY_COMPARE_WITH_TIMEOUT(window.lines(), head, 10000);
  QVERIFY(window.engineRunning());
  QCOMPARE(ended.count(), 0);

  touch("go");
  // The iteration lines come one by one: the window shows a part of them while the engine runs.
  QTRY_VERIFY_WITH_TIMEOUT(window.lines().size() >= 3 && window.engineRunning(), 10000);
  QStringList seen = window.lines();
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);

  QStringList all = head;
  for (int i = 1; i <= 5; ++i) all << QStringLiteral("+ITERATION %1").arg(i);
  all << " STOP " << " ";
  QCOMPARE(window.lines(), all);
  QCOMPARE(seen, all.mid(0, seen.size()));

  // The window stays after the stop line until the user closes it.
  QTest::qWait(300);
  QVERIFY(window.isVisible());
  QVERIFY(window.statusBar()->currentMessage().contains("exit status 0"));
}

void ConsoleWindowTest::linesShownExactly_data() {
  QTest::addColumn<QByteArray>("output");
  QTest::addColumn<QStringList>("expected");
  const QByteArray wide = ' ' + QByteArray(8, ' ') +
                          QByteArray("    1.000     2.500    -3.125").repeated(4) + "  END";
  QTest::newRow("report with blanks and plus")
      << QByteArray(" INPUT DATA READ FROM FILE \r\n\r\n   \r\n+  12  0.1234\r\n  A  B  \r\n")
      << QStringList{" INPUT DATA READ FROM FILE ", "", "   ", "+  12  0.1234", "  A  B  "};
  QTest::newRow("first line empty") << QByteArray("\r\n\r\nX\r\n") << QStringList{"", "", "X"};
  QTest::newRow("LF only") << QByteArray("A\nB\n") << QStringList{"A", "B"};
  QTest::newRow("last line without end") << QByteArray("A\r\n STOP ") << QStringList{"A", " STOP "};
  QTest::newRow("wide fixed layout") << wide + "\r\n" << QStringList{QString::fromLatin1(wide)};
  QTest::newRow("Latin-1 title") << QByteArray(" Scores from Pr\xe9s sal\xe9s\r\n")
                                 << QStringList{QString::fromLatin1(" Scores from Pr\xe9s sal\xe9s")};
  QTest::newRow("no output") << QByteArray() << QStringList{};
}

// Every line is shown as written, and saving gives the same lines back, each ended by CR LF.
void ConsoleWindowTest::linesShownExactly() {
  QFETCH(QByteArray, output);
  QFETCH(QStringList, expected);
  QFile out(path("output.bin"));
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(output);
  out.close();
  writeEngine("DALTOS", "cat output.bin\n");
  ConsoleWindow& window = openWindow("DALTOS");
  QVERIFY(runToEnd(window));
  QCOMPARE(window.lines(), expected);

  dialogs_->expectSaveName(path("saved.txt"));
  QVERIFY(window.saveAs());
  QCOMPARE(readAll(path("saved.txt")), crlfText(expected));
}

// An engine that writes a great deal at once: every line arrives, in order, the very long one
// whole, and the pane ends on the last line.
void ConsoleWindowTest::burstOfLinesAllShown() {
  writeEngine("TELIRAB",
              "awk 'BEGIN { for (i = 1; i <= 100000; i++) printf \"+%6d   0.125\\r\\n\", i;\n"
              "             for (i = 0; i < 30000; i++) printf \"%9.3f \", i; printf \"\\r\\n\" }'\n" +
                  QByteArray(kStopTail));
  ConsoleWindow& window = openWindow("TELIRAB");
  QVERIFY(runToEnd(window));
  const QStringList lines = window.lines();
  QCOMPARE(lines.size(), 100003);
  for (int i : {1, 2, 4095, 65536, 99999, 100000})
    QCOMPARE(lines.at(i - 1), QStringLiteral("+%1   0.125").arg(i, 6));
  const QString wide = lines.at(100000);
  QCOMPARE(wide.size(), 30000 * 10);
  QVERIFY(wide.startsWith("    0.000     1.000 ") && wide.endsWith("29999.000 "));
  QCOMPARE(lines.mid(100001), (QStringList{" STOP ", " "}));
  const QScrollBar* bar = window.findChild<QPlainTextEdit*>("inputOutputPane")->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());
}

// New lines scroll into view; a user who scrolled back to read is left where he is until he
// scrolls to the end again.
void ConsoleWindowTest::paneFollowsTheEndUnlessScrolledBack() {
  const QByteArray block = "i=0; while [ $i -lt 200 ]; do i=$((i+1)); printf ' LINE %d\r\n' $i; done\n";
  const QByteArray wait = "n=0; while [ ! -e %1 ]; do sleep 0.05; n=$((n+1)); [ $n -gt 400 ] && exit 9; done\n";
  // The wide line makes a horizontal scroll bar appear once it is painted, which takes room after
  // the lines are in.
  writeEngine("SULVI", block + "printf '%0400d\\r\\n' 0\n" + QByteArray(wait).replace("%1", "go1") + block +
                           QByteArray(wait).replace("%1", "go2") + block + kStopTail);
  ConsoleWindow& window = openWindow("SULVI");
  auto* pane = window.findChild<QPlainTextEdit*>("inputOutputPane");
  QScrollBar* bar = pane->verticalScrollBar();
  QSignalSpy ended(&window, &ConsoleWindow::engineEnded);
  window.startEngine();
  QTRY_COMPARE_WITH_TIMEOUT(window.lines().size(), 201, 10000);
  // Settled once the sideways bar has taken its room, however long the painting took.
  QTRY_VERIFY_WITH_TIMEOUT(pane->horizontalScrollBar()->isVisible(), 10000);
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());

  bar->setValue(10);  // the user scrolls back
  touch("go1");
  QTRY_COMPARE_WITH_TIMEOUT(window.lines().size(), 401, 10000);
  QTest::qWait(100);
  QCOMPARE(bar->value(), 10);

  bar->setValue(bar->maximum());  // and to the end again
  touch("go2");
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);
  QCOMPARE(window.lines().size(), 603);
  QTRY_COMPARE(bar->value(), bar->maximum());
}

void ConsoleWindowTest::engineRunsInWorkingDirectoryWithoutInput() {
  writeEngine("HASKORIN",
              "echo \"args:$#\"\n"
              "pwd -P\n"
              "if read line; then echo 'read:data'; else echo 'read:end'; fi\n"
              "echo 'to error' >&2\n");
  // A relative engine name is taken relative to the working directory.
  window_ = std::make_unique<ConsoleWindow>("HASKORIN", dir_->path(), *dialogs_);
  QVERIFY(runToEnd(*window_));
  const QString realDir = QFileInfo(dir_->path()).canonicalFilePath();
  QCOMPARE(window_->lines(), (QStringList{"args:0", realDir, "read:end", "to error"}));
}

void ConsoleWindowTest::closeQuestion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("savedBefore");
  QTest::addColumn<QString>("nameAnswer");  // null: no file dialog expected
  QTest::addColumn<bool>("closed");
  QTest::addColumn<QString>("fileWritten");
  QTest::newRow("Cancel keeps the window") << int(Answer::Cancel) << false << QString() << false << QString();
  QTest::newRow("No closes without saving") << int(Answer::No) << false << QString() << true << QString();
  QTest::newRow("Yes asks a name and saves") << int(Answer::Yes) << false << "ZURK.txt" << true << "ZURK.txt";
  QTest::newRow("Yes then name cancelled keeps the window")
      << int(Answer::Yes) << false << "" << false << QString();
  QTest::newRow("Yes after a save saves there again")
      << int(Answer::Yes) << true << QString() << true << "earlier.txt";
}

void ConsoleWindowTest::closeQuestion() {
  QFETCH(int, answer);
  QFETCH(bool, savedBefore);
  QFETCH(QString, nameAnswer);
  QFETCH(bool, closed);
  QFETCH(QString, fileWritten);
  writeEngine("ZURK", "printf ' FUSION  1  2\\r\\n'\n" + QByteArray(kStopTail));
  ConsoleWindow& window = openWindow("ZURK");
  QVERIFY(runToEnd(window));
  const QStringList lines = window.lines();
  if (savedBefore) {
    dialogs_->expectSaveName(path("earlier.txt"));
    QVERIFY(window.saveAs());
    QFile::remove(path("earlier.txt"));
  }

  dialogs_->expectQuestion(kSaveQuestion, Answer(answer));
  if (!nameAnswer.isNull()) dialogs_->expectSaveName(nameAnswer.isEmpty() ? QString() : path(nameAnswer));
  const qsizetype questionAt = dialogs_->captions().size();
  QCOMPARE(exitWindow(window), closed);
  QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
  QCOMPARE(dialogs_->captions().at(questionAt), QStringLiteral("ZURK"));
  if (fileWritten.isEmpty()) {
    QCOMPARE(QDir(dir_->path()).entryList({"*.txt"}), QStringList());
  } else {
    QCOMPARE(readAll(path(fileWritten)), crlfText(lines));
  }
  if (!closed) {
    // The window is still usable: the user can close it later.
    dialogs_->expectQuestion(kSaveQuestion, Answer::No);
    QVERIFY(exitWindow(window));
  }
}

void ConsoleWindowTest::saveAsAndSave() {
  writeEngine("GOVIR", "printf ' LEVEL   0.250\\r\\n'\n" + QByteArray(kStopTail));
  ConsoleWindow& window = openWindow("GOVIR");
  QVERIFY(runToEnd(window));
  const QByteArray expected = crlfText({" LEVEL   0.250", " STOP ", " "});

  // Before any save, Save asks for a name like Save As, offering the engine's name in the
  // working directory.
  QVERIFY(QDir(dir_->path()).mkdir("reports"));
  dialogs_->expectSaveName(path("reports/first.txt"));
  window.findChild<QAction*>("saveAction")->trigger();
  QCOMPARE(readAll(path("reports/first.txt")), expected);

  // Save As offers the file of the last save and writes where the user says.
  dialogs_->expectSaveName(path("second.txt"));
  window.findChild<QAction*>("saveAsAction")->trigger();
  QCOMPARE(readAll(path("second.txt")), expected);
  QCOMPARE(dialogs_->suggestedPaths(), (QStringList{path("GOVIR.txt"), path("reports/first.txt")}));

  // Save replaces the file of the last save without asking.
  QFile::remove(path("second.txt"));
  window.findChild<QAction*>("saveAction")->trigger();
  QCOMPARE(readAll(path("second.txt")), expected);

  // A cancelled Save As writes nothing and keeps the last file for Save.
  dialogs_->expectSaveName(QString());
  QVERIFY(!window.saveAs());
  QCOMPARE(window.savedFile(), path("second.txt"));
  QVERIFY(dialogs_->finished());
}

// The front-end names the folder of the data: Save As offers the report there, not in the program
// folder; a folder that is not there (or none) leaves the working directory. Print proposes its
// PDF file in the same folder (a printer that prints on paper is kept as it is).
void ConsoleWindowTest::saveAsStartsBesideTheData_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("offered");
  QTest::newRow("data folder") << "data" << "data/GOVIR.txt";
  QTest::newRow("missing folder") << "gone" << "GOVIR.txt";
  QTest::newRow("none") << "" << "GOVIR.txt";
}

void ConsoleWindowTest::saveAsStartsBesideTheData() {
  QFETCH(QString, folder);
  QFETCH(QString, offered);
  QVERIFY(QDir(dir_->path()).mkdir("data"));
  writeEngine("GOVIR", QByteArray(kStopTail));
  ConsoleWindow& window = openWindow("GOVIR");
  window.setSaveFolder(folder.isEmpty() ? QString() : path(folder));
  QVERIFY(runToEnd(window));
  dialogs_->expectSaveName(QString());
  QVERIFY(!window.saveAs());
  QCOMPARE(dialogs_->suggestedPaths(), QStringList{path(offered)});
  dialogs_->expectPrinter(QString());
  window.findChild<QAction*>("printAction")->trigger();
  QCOMPARE(dialogs_->printsToFile().size(), 1);
  const QString pdf = path(offered).replace(QStringLiteral(".txt"), QStringLiteral(".pdf"));
  QCOMPARE(dialogs_->printProposals(), QStringList{dialogs_->printsToFile().front() ? pdf : QString()});
}

// A name typed without an extension is saved as a text file; replacing an existing file of that
// name is asked first, as the dialog asked only about the name as typed.
void ConsoleWindowTest::saveAsAddsTheTextExtension_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("existing");  // the file with the extension is there already
  QTest::addColumn<int>("answer");     // to the replace question, when asked
  QTest::addColumn<QString>("written");
  QTest::newRow("no extension") << "notes" << false << -1 << "notes.txt";
  QTest::newRow("own extension") << "notes.log" << false << -1 << "notes.log";
  QTest::newRow("existing, replaced") << "notes" << true << int(Answer::Yes) << "notes.txt";
  QTest::newRow("existing, kept") << "notes" << true << int(Answer::No) << "";
}

void ConsoleWindowTest::saveAsAddsTheTextExtension() {
  QFETCH(QString, typed);
  QFETCH(bool, existing);
  QFETCH(int, answer);
  QFETCH(QString, written);
  writeEngine("GOVIR", "printf ' LEVEL   0.250\\r\\n'\n" + QByteArray(kStopTail));
  ConsoleWindow& window = openWindow("GOVIR");
  QVERIFY(runToEnd(window));
  if (existing) {
    QFile old(path("notes.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("kept");
  }
  dialogs_->expectSaveName(path(typed));
  if (answer >= 0) {
    dialogs_->expectQuestion(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QDir::toNativeSeparators(path("notes.txt"))),
                             Answer(answer));
  }
  QCOMPARE(window.saveAs(), !written.isEmpty());
  QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
  QVERIFY(!QFileInfo(path("notes")).exists());
  if (written.isEmpty()) {
    QCOMPARE(readAll(path("notes.txt")), QByteArray("kept"));
  } else {
    QCOMPARE(readAll(path(written)), crlfText({" LEVEL   0.250", " STOP ", " "}));
    QCOMPARE(window.savedFile(), path(written));
  }
}

// A file that cannot be written is reported, nothing is lost, and the window does not close.
void ConsoleWindowTest::saveFailureKeepsWindow() {
  writeEngine("KEFLU", "printf ' TREE\\r\\n'\n");
  ConsoleWindow& window = openWindow("KEFLU");
  QVERIFY(runToEnd(window));
  const QString impossible = path("no-such-folder/KEFLU.txt");
  dialogs_->expectQuestion(kSaveQuestion, Answer::Yes);
  dialogs_->expectSaveName(impossible);
  dialogs_->expectError("no-such-folder");
  QVERIFY(!exitWindow(window));
  QVERIFY(window.isVisible());
  QCOMPARE(window.lines(), QStringList{" TREE"});
  QVERIFY(window.savedFile().isEmpty());

  // A name that is taken by a folder cannot be written over, whatever the user's rights.
  QVERIFY(QDir(dir_->path()).mkdir("KEFLU.txt"));
  dialogs_->expectSaveName(path("KEFLU.txt"));
  dialogs_->expectError("KEFLU.txt");
  QVERIFY(!window.saveAs());
  QVERIFY(QFileInfo(path("KEFLU.txt")).isDir());
  QVERIFY(window.savedFile().isEmpty());

  dialogs_->expectQuestion(kSaveQuestion, Answer::No);
  QVERIFY(exitWindow(window));
}

void ConsoleWindowTest::printsToPdf() {
  QByteArray body;
  for (int i = 1; i <= 120; ++i) body += QByteArray("printf '%5d   0.1234   1.5678\\r\\n' ") + QByteArray::number(i) + "\n";
  writeEngine("PELDUAR", body + kStopTail);
  ConsoleWindow& window = openWindow("PELDUAR");
  QVERIFY(runToEnd(window));

  dialogs_->expectPrinter(QString());  // the user cancels the print dialog: nothing happens
  window.findChild<QAction*>("printAction")->trigger();
  dialogs_->expectPrinter(path("report.pdf"));
  window.findChild<QAction*>("printAction")->trigger();
  QVERIFY(dialogs_->finished());

  const QByteArray pdf = readAll(path("report.pdf"));
  QVERIFY(pdf.startsWith("%PDF-"));
  QVERIFY(pdf.trimmed().endsWith("%%EOF"));
  // 122 lines need more than one page at any sensible font size.
  QVERIFY2(pdf.count("/Type /Page") - pdf.count("/Type /Pages") >= 2, "expected at least two pages");
  // The report keeps its fixed layout on paper: the embedded font is the monospace one.
  QVERIFY(pdf.contains("Mono"));
  QCOMPARE(QDir(dir_->path()).entryList({"*.pdf"}), QStringList{"report.pdf"});

  // A printer that cannot take the job (here a PDF file in a folder that does not exist) is
  // reported, not passed over in silence.
  dialogs_->expectPrinter(path("no-such-folder/report.pdf"));
  dialogs_->expectError("Printing failed.");
  window.findChild<QAction*>("printAction")->trigger();
  QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
}

void ConsoleWindowTest::printedLinesKeepTheirLayout_data() {
  QTest::addColumn<bool>("landscape");
  QTest::addColumn<int>("widest");      // characters of the widest line
  QTest::addColumn<bool>("ownSize");    // printed at the pane's own font size
  QTest::addColumn<int>("wrapped");     // lines that still need more than one printed line
  QTest::newRow("narrow report") << false << 62 << true << 0;
  QTest::newRow("file name lines") << false << 136 << false << 0;
  QTest::newRow("line-printer width") << false << 132 << false << 0;
  QTest::newRow("line-printer width, landscape") << true << 132 << true << 0;
  QTest::newRow("wide, landscape") << true << 200 << false << 0;
  QTest::newRow("beyond any legible size") << false << 1000 << false << 1;
}

// A report line is never broken on paper while a legible font can hold it; a line too wide
// even then wraps and keeps all its characters.
void ConsoleWindowTest::printedLinesKeepTheirLayout() {
  QFETCH(bool, landscape);
  QFETCH(int, widest);
  QFETCH(bool, ownSize);
  QFETCH(int, wrapped);
  QStringList lines{" SCATTERGRAM", "", QStringLiteral(" .%1.").arg(QString(48, ' ')), "+ITER 1"};
  QString wide = QStringLiteral("  INPUT DATA READ FROM FILE ");
  while (wide.size() < widest) wide += QString::number(wide.size() % 10);
  lines << wide + QString(40, ' ');  // trailing blanks, as file names are padded, take no room
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path("layout.pdf"));
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  const QFont paneFont("DejaVu Sans Mono", 9);
  const auto document = kv::printableReport(lines, paneFont, printer);
  QVERIFY(document->pageCount() >= 1);  // lays the document out

  const double size = document->defaultFont().pointSizeF();
  if (ownSize) QCOMPARE(size, 9.0);
  else QVERIFY2(size < 9.0 && size >= kv::kSmallestPrintPointSize, qPrintable(QString::number(size)));
  int broken = 0;
  int at = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++at) {
    QString expected = lines.at(at);
    while (expected.endsWith(' ')) expected.chop(1);
    QCOMPARE(block.text(), expected);
    if (block.layout()->lineCount() > 1) ++broken;
  }
  QCOMPARE(at, lines.size());
  QCOMPARE(broken, wrapped);
}

void ConsoleWindowTest::engineCannotStart_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<QByteArray>("content");  // empty: no such file
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing") << "TIRVEC" << QByteArray() << "no such file";
  QTest::newRow("not executable") << "SULVI" << QByteArray("#!/bin/sh\necho hi\n")
                                  << "not an executable program";
  QTest::newRow("folder") << "DORPE" << QByteArray("<dir>") << "not an executable program";
}

void ConsoleWindowTest::engineCannotStart() {
  QFETCH(QString, engine);
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);
  if (content == "<dir>") {
    QVERIFY(QDir(dir_->path()).mkdir(engine));
  } else if (!content.isEmpty()) {
    QFile file(path(engine));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  ConsoleWindow& window = openWindow(engine);
  QVERIFY(runToEnd(window));
  const QStringList lines = window.lines();
  QCOMPARE(lines.size(), 1);
  QVERIFY2(lines.first().contains("could not be started") && lines.first().contains(path(engine)) &&
               lines.first().contains(reason),
           qPrintable(lines.first()));
  QVERIFY(window.isVisible());
  QVERIFY(window.statusBar()->currentMessage().contains("could not be started"));
}

void ConsoleWindowTest::engineEndings_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("status");
  QTest::newRow("error stop with status")
      << QByteArray("printf ' SINGULAR MATRIX. ANALYSIS TERMINATED\\r\\n'\n" + QByteArray(kStopTail) + "exit 3\n")
      << QStringList{" SINGULAR MATRIX. ANALYSIS TERMINATED", " STOP ", " "} << "exit status 3";
  QTest::newRow("killed by a signal")
      << QByteArray("printf ' COMPUTING\\r\\n'\nkill -SEGV $$\n")
      << QStringList{" COMPUTING", "KVCONSOLE: the engine YUBE ended on signal 11 (Segmentation fault)"}
      << "signal 11";
  QTest::newRow("aborted mid-line")
      << QByteArray("printf ' PARTIAL'\nkill -ABRT $$\n")
      << QStringList{" PARTIAL", "KVCONSOLE: the engine YUBE ended on signal 6 (Aborted)"}
      << "signal 6";
}

// However the engine ends, its own lines stay as written; a signal is explained after them.
void ConsoleWindowTest::engineEndings() {
  QFETCH(QByteArray, body);
  QFETCH(QStringList, expected);
  QFETCH(QString, status);
  writeEngine("YUBE", body);
  ConsoleWindow& window = openWindow("YUBE");
  QVERIFY(runToEnd(window));
  QCOMPARE(window.lines(), expected);
  QVERIFY2(window.statusBar()->currentMessage().contains(status),
           qPrintable(window.statusBar()->currentMessage()));
  QVERIFY(window.isVisible());
}

// Closing the window while the engine runs says that it stops the analysis; Cancel keeps both,
// and No stops the engine and removes the report it had half written (the parameter file and the
// files of other runs stay). No engine is left behind.
void ConsoleWindowTest::closingWhileRunningEndsEngine_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("reportPrefix");
  QTest::newRow("No") << int(Answer::No) << "RAUNEK.KV$";
  QTest::newRow("Yes saves first") << int(Answer::Yes) << "RAUNEK.KV$";
  QTest::newRow("parameter file in lower case") << int(Answer::No) << "raunek.KV$";
}

void ConsoleWindowTest::closingWhileRunningEndsEngine() {
  QFETCH(int, answer);
  QFETCH(QString, reportPrefix);
  writeEngine("RAUNEK", "echo $$ > pid\n"
                        "printf 'old\\r\\n' > " + reportPrefix.toUtf8().replace("$", "\\$") + "\n"
                        "printf ' REPORT\\r\\n' > " + reportPrefix.toUtf8().replace("$", "\\$") + ".report-$$\n"
                        "printf ' START\\r\\n'\n"
                        "while :; do sleep 0.1; done\n");
  touch("GOVIR.KV$.report-1");  // another run's: the next run of GOVIR deals with it
  ConsoleWindow& window = openWindow("RAUNEK");
  window.startEngine();
  QTRY_COMPARE_WITH_TIMEOUT(window.lines(), QStringList{" START"}, 10000);
  const QByteArray pid = readAll(path("pid")).trimmed();
  QVERIFY(!pid.isEmpty());
  const QString report = reportPrefix + ".report-" + QString::fromLatin1(pid);
  QVERIFY(QFile::exists(path(report)));

  const QString question =
      QStringLiteral("RAUNEK is still running: closing this window stops the analysis.\n\n"
                     "Save the Input/Output window?");
  dialogs_->expectQuestion(question, Answer::Cancel);
  QVERIFY(!exitWindow(window));
  QVERIFY(window.engineRunning());
  QVERIFY(QFile::exists(path(report)));

  dialogs_->expectQuestion(question, Answer(answer));
  if (Answer(answer) == Answer::Yes) dialogs_->expectSaveName(path("RAUNEK.txt"));
  QVERIFY(exitWindow(window));
  QVERIFY(!window.engineRunning());
  QVERIFY(!QFile::exists("/proc/" + QString::fromLatin1(pid)));
  QVERIFY2(!QFile::exists(path(report)), qPrintable(report));
  QCOMPARE(readAll(path(reportPrefix)), QByteArray("old\r\n"));
  QVERIFY(QFile::exists(path("GOVIR.KV$.report-1")));
  if (Answer(answer) == Answer::Yes) QCOMPARE(readAll(path("RAUNEK.txt")), crlfText({" START"}));
}

void ConsoleWindowTest::programWithoutArgumentShowsUsage() {
  const QString program = qEnvironmentVariable("KV_BIN_DIR") + "/KVCONSOLE";
  if (!QFile::exists(program)) QSKIP("KVCONSOLE not built beside the tests");
  QProcess process;
  process.start(program, {});
  QVERIFY(process.waitForFinished(15000));
  QCOMPARE(process.exitCode(), 2);
  QVERIFY(process.readAllStandardError().contains("usage: KVCONSOLE ENGINE-PROGRAM"));
}

void ConsoleWindowTest::closeAtEndExitsWithTheEngineStatus_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("status");
  QTest::newRow("normal end") << QByteArray("echo ' REPORT'\n") + kStopTail << 0;
  QTest::newRow("error stop") << QByteArray("echo ' NO DATA'\n") + kStopTail + "exit 3\n" << 3;
  QTest::newRow("killed") << QByteArray("echo ' STARTED'\nkill -9 $$\n") << 128 + 9;
  QTest::newRow("cannot start") << QByteArray() << 127;
}

// The switch the front-end tests set: no save question, the engine's status as KVCONSOLE's own.
void ConsoleWindowTest::closeAtEndExitsWithTheEngineStatus() {
  QFETCH(QByteArray, body);
  QFETCH(int, status);
  const QString program = qEnvironmentVariable("KV_BIN_DIR") + "/KVCONSOLE";
  if (!QFile::exists(program)) QSKIP("KVCONSOLE not built beside the tests");
  const QString engine = body.isEmpty() ? path("MISSING") : writeEngine("ENGINE", body);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KVCONSOLE_CLOSE_AT_END", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir_->path());
  process.start(program, {engine});
  QVERIFY(process.waitForFinished(15000));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), status);
}

QTEST_MAIN(ConsoleWindowTest)
#include "console_window_qtest.moc"
