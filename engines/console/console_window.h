// The window of one engine run: starts the engine and shows its console lines as they arrive.
//
// Calling convention for the programs that start an engine through this host:
//
//   QProcess::startDetached(programDir + "/KVCONSOLE", {programDir + "/WENDULOT"}, programDir);
//
// KVCONSOLE takes exactly one argument, the engine program. A relative name is taken relative to
// KVCONSOLE's working directory (never looked up on PATH). The engine is started with an argument
// list (no shell), no arguments of its own, the same working directory and environment, its
// standard input empty and its standard output and error merged into the window.
//
// Tests that drive a front-end with real engines set KVCONSOLE_CLOSE_AT_END in the environment:
// KVCONSOLE then closes its window as soon as the engine has ended, without the save question,
// and exits with the engine's status (see `exitStatus`). Users never set it.
#pragma once

#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "line_assembler.h"

class QAction;
class QGroupBox;
class QPlainTextEdit;

namespace kv {

class ConsoleDialogs;

// Removes the report files an engine run of process pid left half-written in directory
// ("<parameter file>.KV$.report-<pid>", any letter case).
void removeUnfinishedReports(const QString& directory, qint64 pid);

class ConsoleWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `engineProgram` is the engine to run, `workingDirectory` both where it runs and where the
  // pane is saved by default. The dialogs must outlive the window.
  ConsoleWindow(const QString& engineProgram, const QString& workingDirectory,
                ConsoleDialogs& dialogs, QWidget* parent = nullptr);
  ~ConsoleWindow() override;

  // Starts the engine; its lines appear in the pane as they arrive.
  void startEngine();

  QString engineName() const { return engineName_; }
  bool engineRunning() const { return engine_.state() != QProcess::NotRunning; }
  // The pane's lines as shown, without line ends. Lines that arrived within the last moment may
  // not be shown yet: the pane takes new lines in batches (see `showWaitingLines`).
  QStringList lines() const;
  // The file the pane was last saved to; empty before the first save.
  QString savedFile() const { return savedFile_; }
  // How the engine ended, as a shell reports it: its exit code, 128 plus the signal that ended
  // it, or 127 when it could not be started; -1 while it has not ended.
  int exitStatus() const { return exitStatus_; }

  // The folder Save As offers before the first save: the folder of the data the engine works on,
  // as the front-end gives it. Empty, or no folder: the working directory.
  void setSaveFolder(const QString& folder) { saveFolder_ = folder; }

  // Writes the pane to `path` as a text file, CR LF after each line, replacing the file only
  // once the whole text is written.
  bool saveTo(const QString& path);

 public slots:
  bool save();    // to the file of the last save, or as Save As when there is none
  bool saveAs();
  void print();
  void about();

 signals:
  void engineEnded();  // after the engine's last line is shown, however it ended

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createActions();
  void createPane();
  void appendLines(const QStringList& lines);
  void showWaitingLines();
  void readEngineOutput();
  void engineFinished(int exitCode, QProcess::ExitStatus status);
  void engineFailed(QProcess::ProcessError error);
  void stopEngine();
  // The question of closing: it says when closing stops the engine.
  QString closeQuestion() const;
  // The folder of the data when the front-end named one that is there, else the working directory.
  QString outputFolder() const;
  QString suggestedSavePath() const;

  QString engineProgram_;
  QString engineName_;
  QString workingDirectory_;
  QString saveFolder_;
  ConsoleDialogs& dialogs_;
  QProcess engine_;
  LineAssembler assembler_;
  QStringList waitingLines_;  // complete lines not yet in the pane
  QTimer showTimer_;
  QGroupBox* paneFrame_ = nullptr;
  QPlainTextEdit* pane_ = nullptr;
  qsizetype lineCount_ = 0;
  bool followEnd_ = true;  // the pane shows the newest line
  QString savedFile_;
  bool closing_ = false;
  int exitStatus_ = -1;
};

}  // namespace kv
