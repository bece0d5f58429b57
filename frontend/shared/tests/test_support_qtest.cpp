// The test support itself: the scripted dialogs catch surprises, the watchdog ends real dialogs,
// and the grid model serves a large matrix without formatting it up front.
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "data_grid_model.h"
#include "dialog_watchdog.h"
#include "scripted_dialogs.h"

using namespace kv::frontend;

class TestSupportTest : public QObject {
  Q_OBJECT

 private slots:
  void scriptPlaysInOrder() {
    ScriptedDialogs d;
    d.expectOpenFile("Open", "/tmp/a.dat").expectQuestion("Save?", Answer::Yes).expectPrompt("Value", QString("2.5"));
    QCOMPARE(d.openFileName({"Open", "", ""}).value_or(""), std::string("/tmp/a.dat"));
    QCOMPARE(d.askQuestion("Save?", true), Answer::Yes);
    QCOMPARE(d.promptValue("Value", "", "").value_or(""), std::string("2.5"));
    QVERIFY2(d.finished(), qPrintable(d.report()));
  }

  void surpriseIsRecordedAndCancelled() {
    ScriptedDialogs d;
    d.expectMessage("Done");
    QVERIFY(!d.saveFileName({"Output file", "", "Newfile.dat"}));  // not the expected step: cancelled
    QVERIFY(!d.finished());
    QVERIFY(d.report().contains("unexpected save-file dialog \"Output file\""));
    d.showMessage("Done");
    QCOMPARE(d.askQuestion("Save the Input/Output window?", true), Answer::Cancel);  // after the end
    QVERIFY(d.report().contains("after the script ended"));
  }

  void stepNeverAskedIsReported() {
    ScriptedDialogs d;
    d.expectColour(255);
    QVERIFY(!d.finished());
    QVERIFY(d.report().contains("expected but never asked: colour dialog"));
  }

  void watchdogClosesARealDialog() {
    DialogWatchdog watchdog(50);
    QMessageBox box(QMessageBox::NoIcon, "Left open", "A dialog nobody answers", QMessageBox::Ok);
    box.setObjectName("Forgotten");
    // exec() returns only because the watchdog rejects the box.
    box.exec();
    QCOMPARE(watchdog.closed(), QStringList{"Forgotten"});
  }

  void largeMatrixModel() {
    const int rows = 4000;
    const int columns = 200;
    std::vector<double> values(static_cast<std::size_t>(rows) * columns);
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k) / 100.0;
    const DataMatrix matrix(rows, columns, std::move(values));
    DataGridModel model;
    model.showRawData(&matrix);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), columns);
    QCOMPARE(model.index(rows - 1, columns - 1).data().toString(), QStringLiteral("7999.99"));
    QCOMPARE(model.headerData(columns - 1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("200"));
    model.setRowLabels({"first"});
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("first"));
    QCOMPARE(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
  }
};

QTEST_MAIN(TestSupportTest)
#include "test_support_qtest.moc"
