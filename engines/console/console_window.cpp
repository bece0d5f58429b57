// The console window of one engine run.
#include "console_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstring>

#include "console_dialogs.h"
#include "fixed_pitch_font.h"
#include "report_printing.h"

namespace kv {

namespace {

const char* const kHostName = "KVCONSOLE";

// The fixed-layout reports only line up in a font whose characters all have one width.
QFont paneFont() { return fixedPitchFont(); }

}  // namespace

ConsoleWindow::ConsoleWindow(const QString& engineProgram, const QString& workingDirectory,
                             ConsoleDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      engineProgram_(QDir(workingDirectory).absoluteFilePath(engineProgram)),
      engineName_(QFileInfo(engineProgram).fileName()),
      workingDirectory_(workingDirectory),
      dialogs_(dialogs) {
  setObjectName("consoleWindow");
  setWindowTitle(engineName_);
  createPane();
  createActions();
  statusBar()->setObjectName("statusBar");

  // Room for a report line of 100 characters and 36 lines, as far as the screen allows.
  const QFontMetrics metrics(pane_->font());
  QSize size(metrics.horizontalAdvance(QString(100, QLatin1Char('0'))) + 60,
             metrics.lineSpacing() * 36 + 80);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableSize() * 0.9);
  resize(size);

  engine_.setWorkingDirectory(workingDirectory_);
  engine_.setProcessChannelMode(QProcess::MergedChannels);
  // The engines never read from the console; an engine that tries gets end-of-file at once
  // instead of waiting for input that cannot come.
  engine_.setStandardInputFile(QProcess::nullDevice());
  // An engine can write far faster than a text pane can lay out and paint; new lines are
  // gathered and shown together a few times a second, so that a burst of output costs a few
  // repaints instead of one per piece the pipe delivers.
  showTimer_.setSingleShot(true);
  showTimer_.setInterval(40);
  connect(&showTimer_, &QTimer::timeout, this, &ConsoleWindow::showWaitingLines);
  connect(&engine_, &QProcess::readyReadStandardOutput, this, &ConsoleWindow::readEngineOutput);
  connect(&engine_, &QProcess::finished, this, &ConsoleWindow::engineFinished);
  connect(&engine_, &QProcess::errorOccurred, this, &ConsoleWindow::engineFailed);
}

ConsoleWindow::~ConsoleWindow() { stopEngine(); }

void ConsoleWindow::createPane() {
  paneFrame_ = new QGroupBox(tr("Input/Output"), this);
  paneFrame_->setObjectName("inputOutputFrame");
  pane_ = new QPlainTextEdit(paneFrame_);
  pane_->setObjectName("inputOutputPane");
  pane_->setReadOnly(true);
  pane_->setUndoRedoEnabled(false);
  pane_->setLineWrapMode(QPlainTextEdit::NoWrap);  // a wrapped line would break the layout
  pane_->setFont(paneFont());
  pane_->setTabStopDistance(8 * pane_->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  pane_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The pane follows the newest line until the user scrolls back, and again once he scrolls to
  // the end. The range can grow after a batch is shown (a horizontal scroll bar appearing under
  // a long line takes room), so following is a state kept here, not guessed from the bar.
  QScrollBar* bar = pane_->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this,
          [this, bar](int value) { followEnd_ = value == bar->maximum(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (followEnd_) bar->setValue(maximum);
  });
  auto* layout = new QVBoxLayout(paneFrame_);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(pane_);
  setCentralWidget(paneFrame_);
}

void ConsoleWindow::createActions() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName("fileMenu");
  auto add = [&](const QString& text, const char* name, QKeySequence key, auto slot) {
    QAction* action = file->addAction(text);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add(tr("&Save"), "saveAction", QKeySequence::Save, [this] { save(); });
  add(tr("Save As..."), "saveAsAction", QKeySequence::SaveAs, [this] { saveAs(); });
  add(tr("Print..."), "printAction", QKeySequence::Print, [this] { print(); });
  file->addSeparator();
  add(tr("&About..."), "aboutAction", QKeySequence(), [this] { about(); });
  file->addSeparator();
  add(tr("E&xit"), "exitAction", QKeySequence::Quit, [this] { close(); });
}

void ConsoleWindow::startEngine() {
  statusBar()->showMessage(tr("%1 is running").arg(engineName_));
  engine_.start(engineProgram_, QStringList());
}

QStringList ConsoleWindow::lines() const {
  QStringList result;
  if (lineCount_ == 0) return result;
  for (QTextBlock block = pane_->document()->begin(); block.isValid(); block = block.next())
    result.append(block.text());
  return result;
}

// Each line goes into a block of its own. QPlainTextEdit::appendPlainText is not used: on an
// empty document it drops a first line that is empty. A lone CR inside a line (an overprint on
// a line printer) starts a new block, so both parts stay readable and nothing is overprinted.
void ConsoleWindow::appendLines(const QStringList& newLines) {
  if (newLines.isEmpty()) return;
  QTextCursor cursor(pane_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  for (const QString& line : newLines) {
    if (lineCount_ > 0) cursor.insertBlock();
    cursor.insertText(line);
    ++lineCount_;
  }
  cursor.endEditBlock();
  if (followEnd_) pane_->verticalScrollBar()->setValue(pane_->verticalScrollBar()->maximum());
}

void ConsoleWindow::showWaitingLines() {
  showTimer_.stop();
  QStringList lines;
  lines.swap(waitingLines_);
  appendLines(lines);
}

void ConsoleWindow::readEngineOutput() {
  waitingLines_ += assembler_.feed(engine_.readAll());
  if (!waitingLines_.isEmpty() && !showTimer_.isActive()) showTimer_.start();
}

void ConsoleWindow::engineFinished(int exitCode, QProcess::ExitStatus status) {
  waitingLines_ += assembler_.feed(engine_.readAll());
  waitingLines_ += assembler_.finish();
  showWaitingLines();
  exitStatus_ = status == QProcess::CrashExit ? 128 + exitCode : exitCode;
  if (closing_) return;  // stopped by closing the window: nothing to report
  if (status == QProcess::CrashExit) {
    // On a crash QProcess reports the number of the signal that ended the engine.
    const QString reason = QString::fromLocal8Bit(strsignal(exitCode));
    appendLines({tr("%1: the engine %2 ended on signal %3 (%4)")
                     .arg(kHostName, engineName_)
                     .arg(exitCode)
                     .arg(reason)});
    statusBar()->showMessage(tr("%1 ended on signal %2 (%3)").arg(engineName_).arg(exitCode).arg(reason));
  } else {
    statusBar()->showMessage(tr("%1 ended with exit status %2").arg(engineName_).arg(exitCode));
  }
  emit engineEnded();
}

void ConsoleWindow::engineFailed(QProcess::ProcessError error) {
  if (error != QProcess::FailedToStart) return;  // crashes and pipe errors end in finished()
  exitStatus_ = 127;
  const QFileInfo info(engineProgram_);
  QString reason;
  if (!info.exists())
    reason = tr("no such file");
  else if (info.isDir() || !info.isExecutable())
    reason = tr("not an executable program");
  else
    reason = engine_.errorString();
  appendLines({tr("%1: the engine program %2 could not be started: %3")
                   .arg(kHostName, engineProgram_, reason)});
  statusBar()->showMessage(tr("%1 could not be started").arg(engineName_));
  emit engineEnded();
}

// Closing the window ends an engine that still runs, as closing an engine's own console would.
void ConsoleWindow::stopEngine() {
  if (engine_.state() == QProcess::NotRunning) return;
  closing_ = true;
  const qint64 pid = engine_.processId();
  engine_.terminate();
  if (!engine_.waitForFinished(3000)) {
    engine_.kill();
    engine_.waitForFinished(3000);
  }
  if (engine_.state() == QProcess::NotRunning && pid > 0) removeUnfinishedReports(workingDirectory_, pid);
}

// An engine writes its report beside its parameter file as "<parameter file>.report-<process
// id>" and puts it in the parameter file's place only at its end; a stopped run leaves the
// parameter file as it was and this half-written report behind.
void removeUnfinishedReports(const QString& directory, qint64 pid) {
  const QString ending = QStringLiteral(".KV$.report-") + QString::number(pid);
  QDir dir(directory);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive)) dir.remove(name);
  }
}

QString ConsoleWindow::outputFolder() const {
  const bool besideData = !saveFolder_.isEmpty() && QFileInfo(saveFolder_).isDir();
  return besideData ? saveFolder_ : workingDirectory_;
}

QString ConsoleWindow::suggestedSavePath() const {
  if (!savedFile_.isEmpty()) return savedFile_;
  return QDir(outputFolder()).filePath(engineName_ + QStringLiteral(".txt"));
}

bool ConsoleWindow::saveTo(const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    dialogs_.showError(this, engineName_,
                       tr("Cannot write %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  showWaitingLines();  // the file holds every line that has arrived
  QByteArray text;
  for (const QString& line : lines()) {
    text += line.toUtf8();
    text += "\r\n";
  }
  file.write(text);
  if (!file.commit()) {
    dialogs_.showError(this, engineName_,
                       tr("Cannot write %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  savedFile_ = path;
  statusBar()->showMessage(tr("Saved to %1").arg(QDir::toNativeSeparators(path)), 5000);
  return true;
}

bool ConsoleWindow::save() {
  if (savedFile_.isEmpty()) return saveAs();
  return saveTo(savedFile_);
}

bool ConsoleWindow::saveAs() {
  QString path = dialogs_.saveFileName(this, tr("Save As"), suggestedSavePath());
  if (path.isEmpty()) return false;
  // A name typed without an extension is a text file. The dialog asked about replacing the name
  // as typed, so replacing the longer name is asked here.
  if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).fileName().endsWith(QLatin1Char('.'))) {
    path += QStringLiteral(".txt");
    if (QFileInfo::exists(path) &&
        dialogs_.ask(this, engineName_,
                     tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path))) !=
            ConsoleDialogs::Answer::Yes) {
      return false;
    }
  }
  return saveTo(path);
}

void ConsoleWindow::print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(engineName_);
  // A printer that prints on paper keeps it; one that writes a PDF file (no printer installed)
  // writes it beside the data, as Save As does, not in the home folder.
  if (printer.outputFormat() == QPrinter::PdfFormat)
    printer.setOutputFileName(QDir(outputFolder()).filePath(engineName_ + QStringLiteral(".pdf")));
  if (!dialogs_.setUpPrinter(this, printer)) return;
  showWaitingLines();
  printableReport(lines(), pane_->font(), printer)->print(&printer);
  // QTextDocument::print says nothing when it cannot start on the printer: a job that ran to its
  // end leaves the printer idle, one that could not start leaves it active or in error.
  if (printer.printerState() != QPrinter::Idle)
    dialogs_.showError(this, engineName_, tr("Printing failed."));
}

void ConsoleWindow::about() {
  dialogs_.showAbout(this, tr("About %1").arg(engineName_),
                     tr("%1\nKAL-VOR engine console window\n\nEngine: %2\nWorking directory: %3")
                         .arg(kHostName, QDir::toNativeSeparators(engineProgram_),
                              QDir::toNativeSeparators(workingDirectory_)));
}

QString ConsoleWindow::closeQuestion() const {
  if (!engineRunning()) return tr("Save the Input/Output window?");
  return tr("%1 is still running: closing this window stops the analysis.\n\n"
            "Save the Input/Output window?")
      .arg(engineName_);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  switch (dialogs_.ask(this, engineName_, closeQuestion())) {
    case ConsoleDialogs::Answer::Cancel:
      event->ignore();
      return;
    case ConsoleDialogs::Answer::Yes:
      if (!save()) {  // the name dialog was cancelled or the file could not be written
        event->ignore();
        return;
      }
      break;
    case ConsoleDialogs::Answer::No:
      break;
  }
  stopEngine();
  event->accept();
}

}  // namespace kv
