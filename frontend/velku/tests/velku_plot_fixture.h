// A Velku window in a scratch program folder with scripted dialogs, for the result and plot tests.
#pragma once

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "dialog_watchdog.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "velku_window.h"

namespace kv::frontend {

// A test class derives from QObject and from this, calling start() in init() and finish() in
// cleanup().
class VelkuPlotFixture {
 protected:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingRunner> runner_;
  std::unique_ptr<DialogWatchdog> watchdog_;
  std::unique_ptr<VelkuWindow> window_;

  void start() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    runner_ = std::make_unique<RecordingRunner>();
    watchdog_ = std::make_unique<DialogWatchdog>();
    window_ = std::make_unique<VelkuWindow>(dir_->path().toStdString(), *dialogs_, *runner_);
  }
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
  QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(QString::fromLatin1(name)); }
  QAction* action(const char* name) const {
    return window_->findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  }
  void trigger(const char* name) {
    QAction* a = action(name);
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
  }
  void succeeded() { write(QStringLiteral("SUCCES.KV$"), ""); }
};

}  // namespace kv::frontend
