// A front-end window over the real engines, with scripted dialogs and a dialog watchdog: the set-up
// and the steps the end-to-end tests share.
#pragma once

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointF>
#include <QPushButton>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <initializer_list>
#include <memory>

#include "chart_model.h"
#include "dialog_watchdog.h"
#include "main_form_state.h"
#include "real_engine_runs.h"
#include "scripted_dialogs.h"
#include "summary_window.h"

namespace kv::frontend {

// The words of a text that read as numbers, in order.
inline QList<double> numbers(const QByteArray& text) {
  QList<double> out;
  for (const QByteArray& token : text.simplified().split(' ')) {
    bool ok = false;
    const double v = token.toDouble(&ok);
    if (ok) out << v;
  }
  return out;
}

// The points of a chart series; none when it is not a point series.
inline QList<QPointF> pointsOf(const Series* series) {
  QList<QPointF> out;
  if (!series || series->kind() != SeriesKind::Point) return out;
  for (const ChartPoint& pt : static_cast<const PointSeries*>(series)->points) out << QPointF(pt.x, pt.y);
  return out;
}

// A test class derives from QObject and from this, naming its pictures and the bound of a run,
// calling start() in init() and finish() in cleanup().
template <class Window>
class EndToEndFixture {
 public:
  // pictures: the start of the name of each picture saved; runBoundMs: how long a run may take.
  EndToEndFixture(const char* pictures, int runBoundMs) : pictures_(QString::fromLatin1(pictures)), runBoundMs_(runBoundMs) {}

  std::unique_ptr<RealEngineRuns> runs_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<DialogWatchdog> watchdog_;
  std::unique_ptr<Window> window_;

  // A program folder with the programs and the examples named, and the window started on it and
  // shown, setUp done on it first. Skips the test when a program is not built.
  void start(const QStringList& programs, std::initializer_list<const char*> examples,
             const std::function<void(Window&)>& setUp = {}) {
    runs_ = std::make_unique<RealEngineRuns>(programs);
    if (!runs_->problem().isEmpty()) QSKIP(qPrintable(runs_->problem()));
    for (const char* name : examples) {
      QVERIFY2(runs_->copyExample(QString::fromLatin1(name)), name);
    }
    dialogs_ = std::make_unique<ScriptedDialogs>();
    watchdog_ = std::make_unique<DialogWatchdog>();
    window_ = std::make_unique<Window>(runs_->directory().toStdString(), *dialogs_, runs_->runner());
    if (setUp) setUp(*window_);
    window_->show();
  }
  // Closes the window, checks that every scripted dialog was played and no real one shown, then
  // ends what is still running.
  void finish() {
    window_.reset();
    if (dialogs_) QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    if (watchdog_) QVERIFY2(watchdog_->closed().isEmpty(), qPrintable(watchdog_->closed().join(", ")));
    runs_.reset();
  }

  QString path(const QString& name) const { return runs_->filePath(name); }
  bool exists(const QString& name) const { return QFile::exists(path(name)); }
  // A file of the program folder, or one named by its whole path.
  QByteArray read(const QString& name) const {
    QFile f(QDir::isAbsolutePath(name) ? name : path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  void write(const QString& name, const QByteArray& text) {
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  MainFormState& state() { return window_->state(); }
  QPushButton* button(const char* name) const { return window_->template findChild<QPushButton*>(QString::fromLatin1(name)); }
  // A command of the main form.
  void trigger(const char* name) {
    auto* a = window_->template findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
  }
  void click(const char* name) {
    QVERIFY2(button(name)->isEnabled(), name);
    button(name)->click();
  }

  void openData(const QString& name) {
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(name));
    trigger("Open1");
  }
  void columnLabels(const QString& name) {
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(name));
    trigger("OpenLabelfile1");
  }
  void rowLabels(const QString& name) {
    dialogs_->expectOpenFile(QStringLiteral("Open labelfile for rows"), path(name));
    trigger("OpenLabelfileforrows1");
  }
  // The plots from files are offered while no input is open.
  void closeData() { trigger("CloseDatafile1"); }

  // "&Analyze" and the engine's run to its end (not to the marker: several engines write their
  // results after it): its status, or -1 when the run overstayed and was killed.
  int analyze() {
    click("GoButton1");
    const RunOutcome outcome = runs_->waitForLastRun(runBoundMs_);
    if (!outcome.ended) qWarning("%s", qPrintable(outcome.description));
    return outcome.ended ? outcome.status : -1;
  }
  void analyzeToSuccess() {
    QCOMPARE(analyze(), 0);
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QVERIFY(exists(QStringLiteral("SUCCES.KV$")));
  }

  // "Summar&y" shows the engine's report, which has replaced the parameter file the window wrote;
  // picture names the picture of it to save, if any.
  void checkSummary(const char* heading, const char* picture = nullptr) {
    click("SummaryButton1");
    SummaryWindow& summary = window_->summaryWindow();
    QVERIFY(summary.isVisible());
    const QString report = QString::fromLatin1(read(QString::fromStdString(state().lastParameterFile)))
                               .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QVERIFY2(report.contains(QLatin1String(heading)), heading);
    QCOMPARE(summary.text().toPlainText(), report);
    if (picture) shoot(summary, picture);
  }

  // Saves the window as a picture when KV_SCREENSHOT_DIR names a folder.
  void shoot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    const QString file = QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(pictures_, QLatin1String(name)));
    QVERIFY2(window.grab().save(file), qPrintable(file));
  }

 private:
  QString pictures_;
  int runBoundMs_;
};

}  // namespace kv::frontend
