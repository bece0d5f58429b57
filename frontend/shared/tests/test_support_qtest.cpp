// The test support itself: the scripted dialogs catch surprises, the watchdog ends real dialogs,
// the grid model serves a large matrix without formatting it up front, and a printed page is read
// back or the test fails.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QtTest>
#include <optional>

#include "data_grid_model.h"
#include "dialog_watchdog.h"
#include "printed_pdf.h"
#include "qt_conversions.h"
#include "qt_dialogs.h"
#include "scripted_dialogs.h"

using namespace kv::frontend;

namespace {

enum class Reader { Words, Picture };

// Reads pdf back with the reader; true when something came back.
bool readBack(Reader reader, const QString& pdf) {
  if (reader == Reader::Words) return testing::printedPage(pdf).has_value();
  return !testing::printedImage(pdf, 30).isNull();
}

// PATH set to an empty folder for the guard's life: the poppler tools are not found.
class ToolsHidden {
 public:
  ToolsHidden() : path_(qgetenv("PATH")) { qputenv("PATH", empty_.path().toLocal8Bit()); }
  ~ToolsHidden() { qputenv("PATH", path_); }

 private:
  QTemporaryDir empty_;
  QByteArray path_;
};

}  // namespace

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

  // A page printed here reads back: its words where they were drawn, and a picture with ink.
  void printedPageReadsBack() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
      QPdfWriter writer(pdf);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setResolution(72);  // one unit a point
      QPainter painter(&writer);
      painter.setFont(QFont(QStringLiteral("Sans Serif"), 20));
      painter.drawText(QPointF(100, 200), QStringLiteral("Printed"));
    }
    const std::optional<testing::PrintedPage> page = testing::printedPage(pdf);
    if (!page) return;  // skipped without the tool
    QVERIFY(qAbs(page->size.width() - 595) < 2 && qAbs(page->size.height() - 842) < 2);
    const QList<testing::PrintedWord> words = page->wordsStartingWith(QStringLiteral("Printed"));
    QCOMPARE(words.size(), 1);
    QVERIFY2(words.first().box.contains(QPointF(110, 195)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(words.first().box.x())
                                                                     .arg(words.first().box.y())
                                                                     .arg(words.first().box.width())
                                                                     .arg(words.first().box.height())));
    const QImage picture = testing::printedImage(pdf, 72);
    if (picture.isNull()) return;
    QVERIFY(qAbs(picture.width() - 595) <= 1 && qAbs(picture.height() - 842) <= 1);
    int ink = 0;
    for (int y = 170; y < 210; ++y)
      for (int x = 95; x < 200; ++x) ink += qGray(picture.pixel(x, y)) < 128;
    QVERIFY(ink > 50);
  }

  // A print job that wrote no page, or a broken one, fails the test that reads it; only a missing
  // tool is a skip. A missing or empty file fails even where the tools are not installed.
  void unreadablePrintedPageFails_data() {
    QTest::addColumn<int>("reader");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("toolsHidden");
    const struct {
      const char* name;
      bool written;
      const char* content;
      bool toolsHidden;
    } kFiles[] = {{"no file, no tools", false, "", true},
                  {"empty file, no tools", true, "", true},
                  {"not a PDF, no tools", true, "<html>page</html>", true},
                  {"broken PDF", true, "%PDF-1.4\n1 0 obj << /Type /Catalog >>\n", false}};
    for (const Reader reader : {Reader::Words, Reader::Picture}) {
      for (const auto& f : kFiles) {
        QTest::addRow("%s, %s", reader == Reader::Words ? "words" : "picture", f.name)
            << int(reader) << f.written << QByteArray(f.content) << f.toolsHidden;
      }
    }
  }
  void unreadablePrintedPageFails() {
    QFETCH(int, reader);
    QFETCH(bool, written);
    QFETCH(QByteArray, content);
    QFETCH(bool, toolsHidden);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    if (written) {
      QFile file(pdf);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    const char* tool = Reader(reader) == Reader::Words ? "pdftotext" : "pdftoppm";
    if (!toolsHidden && QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP("poppler-utils is not installed");
    std::optional<ToolsHidden> hidden;
    if (toolsHidden) hidden.emplace();
    // The reader's own failure is the expected one; had it passed, the check below is an XPASS.
    QEXPECT_FAIL("", "the reader fails the test", Continue);
    const bool read = readBack(Reader(reader), pdf);
    hidden.reset();
    QVERIFY(!read);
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
