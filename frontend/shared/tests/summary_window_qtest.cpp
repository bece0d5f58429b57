// The summary window's Save and Print: a name typed without an extension is saved as a text
// file, and both dialogs belong to the summary window.
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "scripted_dialogs.h"
#include "summary_window.h"

using namespace kv::frontend;

class SummaryWindowTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // The windows get this printer by reference through a callback, so it has to outlive them; as a
  // member it does.
  QPrinter printer_;

  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // A file that cannot be opened reads as empty, so a save that wrote nothing fails the comparison
  // of contents.
  QByteArray read(const char* name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Buttons are found by object name, which must match the window's own.
  static void click(SummaryWindow& w, const char* button) {
    w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }

 private slots:
  void savedNamesGetTheTextExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "report" << "report.txt";
    QTest::newRow("own extension") << "report.lst" << "report.lst";
  }
  void savedNamesGetTheTextExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFile report(path("run.kv$"));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write("Report line\r\n");
    // Closing flushes the line to disk before the window reads the file.
    report.close();
    ScriptedDialogs dialogs;
    SummaryWindow summary(dialogs, [this]() -> QPrinter& { return printer_; });
    QVERIFY(summary.showFile("Run", path("run.kv$").toStdString()));
    // The answer has to be scripted before the click, because the dialog is asked for while the
    // click is handled.
    dialogs.expectSaveFile(QString::fromLatin1(kSummarySaveTitle), dir_.filePath(typed));
    click(summary, "Button1");
    QVERIFY2(dialogs.finished(), qPrintable(dialogs.report()));
    QCOMPARE(read(qPrintable(written)), QByteArray("Report line\r\n"));
    // For "report" no file of the bare name may be left beside report.txt; for "report.lst" the
    // typed name is itself the file written, so the check is waived.
    QVERIFY(!QFile::exists(dir_.filePath(typed)) || typed == written);
    // Exactly one dialog was asked for, with the summary window as its parent.
    QCOMPARE(dialogs.askedFrom(), QList<const QWidget*>({&summary}));
  }

  void printDialogBelongsToTheSummary() {
    ScriptedDialogs dialogs;
    SummaryWindow summary(dialogs, [this]() -> QPrinter& { return printer_; });
    dialogs.expectPrint(QString());
    click(summary, "Button3");
    QVERIFY2(dialogs.finished(), qPrintable(dialogs.report()));
    QCOMPARE(dialogs.askedFrom(), QList<const QWidget*>({&summary}));
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it.
QTEST_MAIN(SummaryWindowTest)
#include "summary_window_qtest.moc"
