// A front-end window in a scratch program folder with scripted dialogs, a recording runner and a
// dialog watchdog: the set-up the window tests share.
#pragma once

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "dialog_watchdog.h"
#include "main_form_state.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"

namespace kv::frontend {

// A test class derives from QObject and from this, calling start() (or startFolder() and later
// openWindow()) in init() and finish() in cleanup().
template <class Window>
class WindowFixture {
 public:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingRunner> runner_;
  std::unique_ptr<DialogWatchdog> watchdog_;
  std::unique_ptr<Window> window_;
  // Where action() looks: the window's own actions, or also the items of its submenus.
  Qt::FindChildOptions actionSearch_ = Qt::FindDirectChildrenOnly;

  // A fresh folder, dialogs, runner and watchdog, without a window yet.
  void startFolder() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    runner_ = std::make_unique<RecordingRunner>();
    watchdog_ = std::make_unique<DialogWatchdog>();
  }
  // A window started on the folder, as the program starts.
  Window& openWindow() {
    window_ = std::make_unique<Window>(dir_->path().toStdString(), *dialogs_, *runner_);
    return *window_;
  }
  void start() {
    startFolder();
    openWindow();
  }
  // Closes the window, then checks that every scripted dialog was played and no real one shown.
  void finish() {
    window_.reset();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QVERIFY2(watchdog_->closed().isEmpty(), qPrintable(watchdog_->closed().join(", ")));
  }

  MainFormState& state() { return window_->state(); }
  QString path(const QString& name) const { return dir_->filePath(name); }
  void write(const QString& name, const QByteArray& text) {
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  bool exists(const QString& name) const { return QFile::exists(path(name)); }
  QPushButton* button(const char* name) const {
    return window_->template findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QAction* action(const char* name) const {
    return window_->template findChild<QAction*>(QString::fromLatin1(name), actionSearch_);
  }
  void trigger(const char* name) {
    QAction* a = action(name);
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
  }
  void succeeded() { write(QStringLiteral("SUCCES.KV$"), ""); }
  // Presses "&Analyze", which must be enabled.
  void analyze() {
    QVERIFY(button("GoButton1")->isEnabled());
    button("GoButton1")->click();
  }
};

}  // namespace kv::frontend
