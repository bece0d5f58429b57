// The test support itself: the scripted dialogs catch surprises, the watchdog ends real dialogs,
// and the grid model serves a large matrix without formatting it up front.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QtTest>

#include "data_grid_model.h"
#include "dialog_watchdog.h"
#include "qt_conversions.h"
#include "qt_dialogs.h"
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

  void fileFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::addColumn<QStringList>("applied");  // the patterns of the first entry
    QTest::newRow("data") << "KAL-VOR data files (*.dat,*.dta)|*.DAT;*.DTA|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"
                          << QStringList{"KAL-VOR data files (*.dat,*.dta) (*.DAT *.dat *.DTA *.dta)",
                                         "Text file (*.txt) (*.TXT *.txt)", "Any file (*.*) (*)"}
                          << QStringList{"*.DAT", "*.dat", "*.DTA", "*.dta"};
    QTest::newRow("labels") << "KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"
                            << QStringList{"KAL-VOR label files (*.lab) (*.LAB *.lab)", "Text file (*.txt) (*.TXT *.txt)",
                                           "Any file (*.*) (*)"}
                            << QStringList{"*.LAB", "*.lab"};
  }

  // Every file name matches "Any file", and the dialog shows the descriptions as written.
  void fileFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QFETCH(QStringList, applied);
    QCOMPARE(nameFiltersFromPipes(filter.toStdString()), nameFilters);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QtDialogs::configureFileDialog(dialog, {"Open file for raw data", filter.toStdString(), ""}, false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open file for raw data"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files);
    QCOMPARE(files->nameFilters(), applied);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList shown;
    for (int k = 0; k < types->count(); ++k) shown << types->itemText(k);
    const QStringList descriptions = filter.split(QLatin1Char('|'));
    QCOMPARE(shown, (QStringList{descriptions[0], descriptions[2], descriptions[4]}));
  }

  // A save dialog starts in the folder of the data (the save folder) when its preset name names
  // no folder; a preset path, or an open dialog, keeps its own folder.
  void saveDialogsStartBesideTheData_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("preset");  // "%1" stands for the other folder
    QTest::addColumn<bool>("inDataFolder");
    QTest::newRow("bare name") << true << "Objscores.ord" << true;
    QTest::newRow("no name") << true << "" << true;
    QTest::newRow("full path") << true << "%1/notes.txt" << false;
    QTest::newRow("open dialog") << false << "Objscores.ord" << false;
  }
  void saveDialogsStartBesideTheData() {
    QFETCH(bool, save);
    QFETCH(QString, preset);
    QFETCH(bool, inDataFolder);
    QTemporaryDir data, other;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(other.path());
    QtDialogs::configureFileDialog(dialog, {"Save", "Any file (*.*)|*.*", preset.arg(other.path()).toStdString()},
                                   save, data.path().toStdString());
    const QString expected = QFileInfo(inDataFolder ? data.path() : other.path()).canonicalFilePath();
    QCOMPARE(QFileInfo(dialog.directory().absolutePath()).canonicalFilePath(), expected);
  }

  // An open dialog starts in the open folder when the program keeps one; a save dialog keeps to
  // the save folder.
  void openDialogsStartInTheOpenFolder_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("inOpenFolder");
    QTest::newRow("open dialog") << false << true;
    QTest::newRow("save dialog") << true << false;
  }
  void openDialogsStartInTheOpenFolder() {
    QFETCH(bool, save);
    QFETCH(bool, inOpenFolder);
    QTemporaryDir opened, saved;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QtDialogs::configureFileDialog(dialog, {"Open XLS", "Any file (*.*)|*.*", ""}, save, saved.path().toStdString(),
                                   opened.path().toStdString());
    const QString expected = QFileInfo(inOpenFolder ? opened.path() : saved.path()).canonicalFilePath();
    QCOMPARE(QFileInfo(dialog.directory().absolutePath()).canonicalFilePath(), expected);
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
