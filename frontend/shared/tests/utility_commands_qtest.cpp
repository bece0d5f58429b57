// The Utilities menu on the shared main form (offscreen): the data utilities, the partition from a
// dendrogram and the text editor, each through its scripted questions, and every cancel.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

#include "data_sets_dialog.h"
#include "dialog_watchdog.h"
#include "front_end_window.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "test_profile.h"
#include "text_editor_window.h"
#include "value_prompts.h"

using namespace kv::frontend;

namespace {

// The shared main form with the File and Utilities menus and the tool bar, as a front-end builds it.
class UtilityFrontEnd final : public FrontEndWindow {
 public:
  // FormCreate runs last, once the menus and buttons exist. The test goes through these same
  // actions by object name, so a menu left out here shows up as an action that cannot be found.
  UtilityFrontEnd(const std::string& dir, WidgetDialogs& dialogs, ProgramRunner& runner)
      : FrontEndWindow(testProfile(), dir, dialogs, runner) {
    addOpenCloseButtons();
    createFileMenu();
    createUtilitiesMenu();
    addTrailingButtons();
    FormCreate();
  }
};

// The caption under which every parameter prompt is scripted. It does not tell one prompt from
// another, so the tests read the label from prompts() as well.
const QString kRun = QString::fromLatin1(kRunParameterCaption);
// A title line, a line with the counts of rows and columns, then the values by row. The second
// column holds a tie and a negative value, which the power and logarithm tests depend on.
const QByteArray kSites = "Sites\r\n3 2\r\n1 10\r\n2 10\r\n3 -4\r\n";
// A title, the number of objects, then one line per merge: two labels, the sizes of the two
// clusters and the level. Five objects need four merges. The second and third share level 0.2, so
// a cut into three clusters falls between equal levels and is equivocal.
const QByteArray kFive = "Five objects\r\n5\r\n1 2 1 1 0.1\r\n3 4 1 1 0.2\r\n1 3 2 2 0.2\r\n1 5 4 1 0.5\r\n";

// Plays the count dialog: the label and text it showed are recorded, the answer typed, "OK".
std::function<int(QDialog&)> count(const QString& answer, QStringList* seen = nullptr) {
  // The text is recorded before the answer is typed, so seen holds what the dialog offered, not
  // what was entered. The list is held by pointer and must outlive the command that plays the
  // dialog.
  return [answer, seen](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    if (seen) *seen << d.findChild<QLabel*>(QStringLiteral("Label1"))->text() + "|" + edit->text();
    edit->setText(answer);
    return int(QDialog::Accepted);
  };
}
// Stands for closing the dialog by its frame or by Cancel: nothing is touched and the result is
// Rejected.
int closed(QDialog&) { return QDialog::Rejected; }
// Picks a radio button by its index from 0, while the program's state counts the methods from 1:
// method(1) leaves utilityStandardization at 2.
std::function<int(QDialog&)> method(int index) {
  return [index](QDialog& d) {
    d.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_%1").arg(index))->click();
    return int(QDialog::Accepted);
  };
}

}  // namespace

// Each test gets its own folder, dialog script, runner, watchdog and main form. A test queues the
// expected questions first and then triggers the command, because the questions are answered while
// the trigger runs.
class UtilityCommandsTest : public QObject {
  Q_OBJECT

 private:
  // The window holds references to the dialogs and the runner, so it is declared after them and
  // goes before them. Moving it up would leave it with dangling references during destruction.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingRunner> runner_;
  std::unique_ptr<DialogWatchdog> watchdog_;
  std::unique_ptr<UtilityFrontEnd> window_;
  // Scripted random indices, taken from the front, one for each draw the program makes.
  std::deque<std::int32_t> draws_;

  QString path(const QString& name) const { return dir_->filePath(name); }
  // A failed QVERIFY returns from this helper only, not from the test that called it. The failure
  // is recorded, but the test's next lines still run.
  void write(const QString& name, const QByteArray& text) {
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, so the bytes are on disk before a command opens
    // it.
    f.write(text);
  }
  // A missing file and an empty one both give an empty array. Tests that expect an empty file
  // therefore check with QFile::exists as well.
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Every file of the folder with its bytes.
  QMap<QString, QByteArray> folder() const {
    // Keyed by name, so two snapshots are equal only if the same files exist with the same bytes.
    // Hidden files count too, which would reveal a temporary file left behind; subfolders are not
    // looked at.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden)) files[name] = read(name);
    return files;
  }
  // Builds the form on the test's folder and replaces its random source. The source captures this
  // and reads draws_, so the window must be gone before the fixture is; cleanup sees to that.
  void start() {
    window_ = std::make_unique<UtilityFrontEnd>(dir_->path().toStdString(), *dialogs_, *runner_);
    window_->setRandomIndexSource([this](std::int32_t k) {
      // With no script left each draw is 1, the lowest index. A scripted draw above k is cut to k,
      // so the program always gets an index within the range it asked for.
      if (draws_.empty()) return std::int32_t{1};
      const std::int32_t b = draws_.front();
      draws_.pop_front();
      return b <= k ? b : k;
    });
  }
  // Gives null when no action has that name, so callers other than trigger must use names known to
  // exist.
  QAction* action(const char* name) const { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
  void trigger(const char* name) {
    QAction* a = action(name);
    QVERIFY2(a, name);
    // QAction::trigger does nothing on a disabled action. Without this check the fault would
    // appear only later, as questions that were never asked.
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
  }
  // Opens the text as raw data through the real command. It leaves sites.dat in the folder, so a
  // snapshot meant to show that nothing changed has to be taken after this call.
  void openData(const QByteArray& text) {
    write(QStringLiteral("sites.dat"), text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("sites.dat")));
    trigger("Open1");
    // Checked here so that a failed opening is reported at once and not mixed up with the
    // questions of the command under test.
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
  }
  // The same for a distance matrix, given as its lower triangle with the diagonal: row 1 has one
  // value, row 2 two, and so on.
  void openMatrix(const QByteArray& text) {
    write(QStringLiteral("sites.dis"), text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("sites.dis")));
    trigger("OpenMatrix1");
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
  }
  TextEditorWindow& editor() const { return window_->textEditor(); }
  QPushButton* editorButton(const char* name) const {
    return editor().findChild<QPushButton*>(QString::fromLatin1(name));
  }

 private slots:
  // Runs before every test, also before each data row. start comes last because the window is
  // built on the folder, the dialogs and the runner made above it.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    runner_ = std::make_unique<RecordingRunner>();
    watchdog_ = std::make_unique<DialogWatchdog>();
    draws_.clear();
    start();
  }

  void cleanup() {
    // The window goes first, while the dialogs and the runner it refers to still exist; what it
    // might ask while closing is then covered by the two checks below.
    window_.reset();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    // An entry here means a dialog came up outside the script and the watchdog closed it, so the
    // test fails even if its own comparisons passed.
    QVERIFY2(watchdog_->closed().isEmpty(), qPrintable(watchdog_->closed().join(", ")));
  }

  void menuHoldsEveryCommandAndTheDataStatesDecide() {
    QStringList names;
    // Looks only at the actions directly in the Utilities menu. An action that exists elsewhere on
    // the form does not count as being in the menu.
    for (QAction* a : window_->menuBar()->findChild<QMenu*>(QStringLiteral("Utilities1"))->actions()) {
      names << a->objectName();
    }
    for (const char* name : {"Datastandardization1", "Transposedata1", "Doublepermutedata1", "Randomsampleofcolumns1",
                             "Distmatrixconversion1", "Importdistancefromfullformat1", "Pardend", "Editor1"}) {
      QVERIFY2(names.contains(QLatin1String(name)), name);
    }
    QCOMPARE(action("Pardend")->text(), QStringLiteral("Partition &from a dendrogram"));
    QCOMPARE(action("Editor1")->toolTip(), QStringLiteral("Edit small file"));
    // These commands ask for their own file, so they must be available with nothing open.
    for (const char* name : {"Pardend", "Editor1", "EditButton1", "Importdistancefromfullformat1"}) {
      QVERIFY2(action(name)->isEnabled(), name);
    }
    QVERIFY(!action("Datastandardization1")->isEnabled());
    QVERIFY(!action("Distmatrixconversion1")->isEnabled());
    openData(kSites);
    QVERIFY(action("Datastandardization1")->isEnabled());
    QVERIFY(action("Randomsampleofrows1")->isEnabled());
    // Raw data must not enable the export of a distance matrix; that command needs an input
    // matrix.
    QVERIFY(!action("Distmatrixconversion1")->isEnabled());
  }

  void standardizationWritesTheChosenMethod() {
    openData(kSites);
    // The questions have to come in exactly this order: method, output name, closing message. This
    // method needs no constant, so no prompt stands between the first two.
    dialogs_->expectModal(QStringLiteral("TForm6"), method(1))
        .expectSaveFile(QStringLiteral("Output file for standardized data"), path(QStringLiteral("std.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Datastandardization1");
    // The save question was the last one that carried a filter, so this is the filter offered for
    // the output file.
    QCOMPARE(dialogs_->lastFilter(),
             std::string("KAL-VOR data files (*.dat,*.dta)|*.DAT;*.DTA|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    // The state counts methods from 1: radio button 1, the second one, is stored as 2.
    QCOMPARE(window_->state().utilityStandardization, 2);
    // Column 1, 2, 3 gives -1, 0, 1; column 10, 10, -4 gives 1/sqrt(3) twice and -2/sqrt(3).
    QCOMPARE(read(QStringLiteral("std.dat")),
             QByteArray("Standard deviation of columns from Sites\r\n         3         2\r\n"
                        "       -1.0000\r\n        0.5774\r\n        0.0000\r\n        0.5774\r\n"
                        "        1.0000\r\n       -1.1547\r\n"));
    // The dialog keeps its choice: closed by the frame, the next run takes the same method.
    dialogs_->expectModal(QStringLiteral("TForm6"), closed)
        .expectSaveFile(QStringLiteral("Output file for standardized data"), path(QStringLiteral("again.dat")))
        .expectMessage(QStringLiteral("Done"));
    // Rejected does not cancel this command. The run goes on with the method that is still
    // selected, which the equal bytes below confirm.
    trigger("Datastandardization1");
    QCOMPARE(read(QStringLiteral("again.dat")), read(QStringLiteral("std.dat")));
  }

  // c = 0 is refused and asked again; the constant becomes the standardization constant.
  void powerAsksItsConstantUntilItIsAboveZero() {
    openData(kSites);
    // The refused 0 brings up a message and the same prompt again, all before the output name is
    // asked.
    dialogs_->expectModal(QStringLiteral("TForm6"), method(6))
        .expectPrompt(kRun, QStringLiteral("0"))
        .expectMessage(QStringLiteral("Exponent must be larger than zero"))
        .expectPrompt(kRun, QStringLiteral("0.5"))
        .expectSaveFile(QStringLiteral("Output file for standardized data"), path(QStringLiteral("pow.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Datastandardization1");
    QCOMPARE(dialogs_->prompts().size(), 2);
    QCOMPARE(dialogs_->prompts()[0].label, QStringLiteral("Enter c in exponent 1/c"));
    // The offered value is the current constant, 2 at the start, as number text six characters
    // wide or more with two decimals.
    QCOMPARE(dialogs_->prompts()[0].initial, QStringLiteral("   2.00"));
    // The accepted 0.5 is stored. The exponent is 1 / 0.5 = 2, so the file holds squares: 10 gives
    // 100 and -4 gives 16.
    QCOMPARE(window_->state().standardizationConstant, 0.5);
    QCOMPARE(read(QStringLiteral("pow.dat")),
             QByteArray("Power from Sites\r\n         3         2\r\n"
                        "        1.0000\r\n      100.0000\r\n        4.0000\r\n      100.0000\r\n"
                        "        9.0000\r\n       16.0000\r\n"));
  }

  // log(x + 1) of -4 has no real value: the command names the entry and writes nothing.
  void logarithmOutsideItsDomainWritesNothing() {
    openData(kSites);
    // Taken after the data file was written, so the comparison covers only what the command itself
    // does.
    const auto before = folder();
    // The output name is asked before the failure is reported, so a name has been chosen but no
    // file may appear under it. -4 + 1 = -3 has no logarithm, and -4 stands in row 3, column 2.
    dialogs_->expectModal(QStringLiteral("TForm6"), method(4))
        .expectPrompt(kRun, QStringLiteral("10"))
        .expectSaveFile(QStringLiteral("Output file for standardized data"), path(QStringLiteral("log.dat")))
        .expectMessage(QStringLiteral("The transformation has no real result in row 3, column 2. Nothing was written."));
    trigger("Datastandardization1");
    QCOMPARE(folder(), before);
  }

  void transpositionWritesColumnsAsRows() {
    openData(kSites);
    dialogs_->expectSaveFile(QStringLiteral("File for transposed data"), path(QStringLiteral("t.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Transposedata1");
    // The counts are swapped to 2 rows and 3 columns. The first three values are the old column 1,
    // the last three the old column 2.
    QCOMPARE(read(QStringLiteral("t.dat")),
             QByteArray("Transpose from Sites\r\n         2         3\r\n"
                        "        1.0000\r\n        2.0000\r\n        3.0000\r\n"
                        "       10.0000\r\n       10.0000\r\n       -4.0000\r\n"));
  }

  // Two data sets, each drawn afresh. Set 1: every draw 1 moves the last entry to the front in
  // turn (10 2 10 3 -4 1); set 2: every a draws itself, the data as they are.
  void randomizeWritesEveryDataSetFromScriptedDraws() {
    openData(kSites);
    // Six entries take six draws per set, the position a running from 6 down to 1 and swapping
    // with the drawn one. With every draw 1, 1 10 2 10 3 -4 becomes -4 10 2 10 3 1, then 3 10 2 10
    // -4 1, 10 10 2 3 -4 1, 2 10 10 3 -4 1 and 10 2 10 3 -4 1.
    draws_ = {1, 1, 1, 1, 1, 1, 6, 5, 4, 3, 2, 1};
    QStringList seen;
    dialogs_->expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("2"), &seen))
        .expectSaveFile(QStringLiteral("Output file for randomized data"), path(QStringLiteral("r.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Doublepermutedata1");
    QCOMPARE(seen, QStringList{QStringLiteral("Number of data sets to generate|1")});
    QCOMPARE(window_->dataSetsDialog().windowTitle(), QStringLiteral("Randomization"));
    // Set 2 equals the opened data although set 1 was shuffled, so each set starts from the
    // original values and not from the set before it. Both sets go into one file, each with its
    // own number, title and counts.
    QCOMPARE(read(QStringLiteral("r.dat")),
             QByteArray("         1 Randomized data set from Sites\r\n         3         2\r\n"
                        "       10.0000\r\n        2.0000\r\n       10.0000\r\n        3.0000\r\n"
                        "       -4.0000\r\n        1.0000\r\n"
                        "         2 Randomized data set from Sites\r\n         3         2\r\n"
                        "        1.0000\r\n       10.0000\r\n        2.0000\r\n       10.0000\r\n"
                        "        3.0000\r\n       -4.0000\r\n"));
    QCOMPARE(window_->state().numberOfDataSets, 2);
    // The count stays for the next command; a text that is not a whole number is asked again.
    draws_ = {3, 1, 2};
    // Cleared so that the list shows only the second command: first the kept count 2, then the
    // refused text "one", which stays in the field for correction.
    seen.clear();
    dialogs_->expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("one"), &seen))
        .expectMessage(QStringLiteral("\"one\" is not a valid whole number."))
        .expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("1"), &seen))
        .expectSaveFile(QStringLiteral("Output file for row-bootstrapped data"), path(QStringLiteral("b.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Bootstrapdataforrows1");
    QCOMPARE(seen, (QStringList{QStringLiteral("Number of data sets to generate|2"),
                                QStringLiteral("Number of data sets to generate|one")}));
    // The three draws are row numbers: rows 3, 1 and 2 are copied whole, so the pairs 3 -4, 1 10
    // and 2 10 stay together.
    QCOMPARE(read(QStringLiteral("b.dat")),
             QByteArray("         1 Row-bootstrapped data from Sites\r\n         3         2\r\n"
                        "        3.0000\r\n       -4.0000\r\n        1.0000\r\n       10.0000\r\n"
                        "        2.0000\r\n       10.0000\r\n"));
  }

  // A count of 0 writes a file with no data sets.
  void noDataSetsWritesAnEmptyFile() {
    openData(kSites);
    dialogs_->expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("0")))
        .expectSaveFile(QStringLiteral("Output file for permuted data"), path(QStringLiteral("p.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Permuteeachcolumn1");
    // Existence is tested on its own, because read gives the same empty result for a file that was
    // never made.
    QVERIFY(QFile::exists(path(QStringLiteral("p.dat"))));
    QCOMPARE(read(QStringLiteral("p.dat")), QByteArray());
  }

  void sampleOfTenRowsRefusesTenAndTakesNine() {
    // One column with the values 1 to 10, so each value in the output names the row it came from.
    QByteArray ten = "Ten\r\n10 1\r\n";
    for (int i = 1; i <= 10; ++i) ten += QByteArray::number(i) + "\r\n";
    openData(ten);
    // The real generator replaces the script here. With an empty queue the scripted source would
    // give 1 on every draw, and that cannot produce nine different rows.
    window_->setRandomIndexSource(generatorIndex(window_->state().randomGenerator));
    QStringList seen;
    // Both limits are tried: 10 of 10 rows and 0 rows are refused, 9 is taken. Only then does the
    // same dialog ask for the number of data sets.
    dialogs_->expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("10"), &seen))
        .expectMessage(QStringLiteral("Number should be smaller than 10"))
        .expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("0"), &seen))
        .expectMessage(QStringLiteral("Number should be at least 1"))
        .expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("9"), &seen))
        .expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("1"), &seen))
        .expectSaveFile(QStringLiteral("Output file for row-resampled data"), path(QStringLiteral("s.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Randomsampleofrows1");
    QCOMPARE(seen, (QStringList{QStringLiteral("Number of rows to select|2"), QStringLiteral("Number of rows to select|10"),
                                QStringLiteral("Number of rows to select|0"),
                                QStringLiteral("Number of data sets to generate|1")}));
    QCOMPARE(window_->dataSetsDialog().labelText(), QStringLiteral("Number of data sets to generate"));
    // Both questions use one dialog, but the 9 rows must not end up as the number of data sets.
    QCOMPARE(window_->state().numberOfDataSets, 1);
    // Splitting at the line feed leaves the carriage return on each piece, which is why the
    // expected lines end in one.
    const QList<QByteArray> lines = read(QStringLiteral("s.dat")).split('\n');
    QCOMPARE(lines.size(), 12);  // title, counts, nine values, nothing after the last line end
    QCOMPARE(lines[0], QByteArray("         1 Row-sample from Ten\r"));
    QCOMPARE(lines[1], QByteArray("         9         1\r"));
    QSet<QByteArray> rows;
    for (int i = 2; i < 11; ++i) rows << lines[i].trimmed();
    // Nine different values out of nine show that no row was taken twice.
    QCOMPARE(rows.size(), 9);
  }

  // Columns 2 and 3 of three are marked (draws 3, 3 again, 2) and written in column order.
  void sampleOfColumnsKeepsColumnOrder() {
    openData("Wide\r\n2 3\r\n1 2 3\r\n4 5 6\r\n");
    // The second 3 uses up a draw but marks no new column, so a third draw is needed to reach two
    // columns.
    draws_ = {3, 3, 2};
    // The first dialog asks how many columns to take, the second how many data sets to write.
    dialogs_->expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("2")))
        .expectModal(QStringLiteral("TDatasetno"), count(QStringLiteral("1")))
        .expectSaveFile(QStringLiteral("Output file for column-resampled data"), path(QStringLiteral("c.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Randomsampleofcolumns1");
    QCOMPARE(read(QStringLiteral("c.dat")),
             QByteArray("         1 Column-sample from Wide\r\n         2         2\r\n"
                        "        2.0000\r\n        3.0000\r\n        5.0000\r\n        6.0000\r\n"));
  }

  void fullMatrixExportAndConversionBack() {
    // A negative distance is included to show that it passes through both conversions unchanged.
    openMatrix("Sites\r\n3\r\n0\r\n1.5 0\r\n2 -0.25 0\r\n");
    dialogs_->expectSaveFile(QStringLiteral("Output file for full matrix"), path(QStringLiteral("Fullmatrix.dat")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Distmatrixconversion1");
    // Each value below the diagonal appears twice: 1.5 from row 2, column 1 also stands in row 1,
    // column 2. The title starts with a blank, which explains the double blank in the title of the
    // file converted back.
    const QByteArray full = " Full matrix from Sites\r\n         3         3\r\n"
                            "        0.0000\r\n        1.5000\r\n        2.0000\r\n"
                            "        1.5000\r\n        0.0000\r\n       -0.2500\r\n"
                            "        2.0000\r\n       -0.2500\r\n        0.0000\r\n";
    QCOMPARE(read(QStringLiteral("Fullmatrix.dat")), full);

    dialogs_->expectOpenFile(QStringLiteral("File for full matrix"), path(QStringLiteral("Fullmatrix.dat")))
        .expectSaveFile(QStringLiteral("Output file for semimatrix"), path(QStringLiteral("back.dis")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Importdistancefromfullformat1");
    // The last file question was the one for the semimatrix, so its filter is that of distance
    // files.
    QCOMPARE(dialogs_->lastFilter(),
             std::string("KAL-VOR dis. mtx files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QCOMPARE(read(QStringLiteral("back.dis")),
             QByteArray(" Semimatrix from  Full matrix from Sites\r\n         3\r\n"
                        "        0.0000\r\n        1.5000\r\n        0.0000\r\n"
                        "        2.0000\r\n       -0.2500\r\n        0.0000\r\n"));
  }

  void conversionOfABadFileWritesNothing() {
    write(QStringLiteral("bad.dat"), "Bad\r\n2\r\n0 5\r\n7 x\r\n");
    const auto before = folder();
    // No save question is scripted: the file is read and refused before an output name is asked.
    // Row and column count within the matrix, so the x on the fourth line of the file is row 2,
    // column 2.
    dialogs_->expectOpenFile(QStringLiteral("File for full matrix"), path(QStringLiteral("bad.dat")))
        .expectMessage(QStringLiteral("Error in input file! Row 2 Col 2"));
    trigger("Importdistancefromfullformat1");
    QCOMPARE(folder(), before);
  }

  void partitionFromADendrogram() {
    write(QStringLiteral("five.den"), kFive);
    // The warning about an equivocal partition does not stop the command; the output name is asked
    // after it.
    dialogs_->expectOpenFile(QStringLiteral("Dendrogram file"), path(QStringLiteral("five.den")))
        .expectPrompt(kRun, QStringLiteral("3"))
        .expectMessage(QStringLiteral(" Partition is equivocal"))
        .expectSaveFile(QStringLiteral("Output file for partition"), path(QStringLiteral("Partition.par")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Pardend");
    QCOMPARE(dialogs_->prompts()[0].label, QStringLiteral("Enter no. of clusters"));
    QCOMPARE(dialogs_->prompts()[0].initial, QString());
    // Two merges leave the clusters 1 2, 3 4 and 5. The file holds the number of objects and then
    // each object's cluster number, with two blanks before the line end.
    QCOMPARE(read(QStringLiteral("Partition.par")), QByteArray("5\r\n1 1 2 2 3  \r\n"));
    // The title is taken over from the dendrogram file.
    QCOMPARE(window_->state().title, std::string("Five objects"));
    QCOMPARE(window_->state().standardizationConstant, 2.0);  // k is kept apart from it

    // A cancelled prompt keeps the last number of clusters; 2.5 rounds to the even 2.
    dialogs_->expectOpenFile(QStringLiteral("Dendrogram file"), path(QStringLiteral("five.den")))
        .expectPrompt(kRun, std::nullopt)
        .expectMessage(QStringLiteral(" Partition is equivocal"))
        .expectSaveFile(QStringLiteral("Output file for partition"), path(QStringLiteral("again.par")))
        .expectMessage(QStringLiteral("Done"));
    // The prompt is cancelled, yet the command goes on with the 3 from before, so the warning and
    // the output are the same as in the first run.
    trigger("Pardend");
    QCOMPARE(read(QStringLiteral("again.par")), read(QStringLiteral("Partition.par")));
    // No warning is expected here: two clusters are left after the third merge at 0.2, and the
    // next merge is at 0.5, so the cut is unambiguous.
    dialogs_->expectOpenFile(QStringLiteral("Dendrogram file"), path(QStringLiteral("five.den")))
        .expectPrompt(kRun, QStringLiteral("2.5"))
        .expectSaveFile(QStringLiteral("Output file for partition"), path(QStringLiteral("two.par")))
        .expectMessage(QStringLiteral("Done"));
    trigger("Pardend");
    QCOMPARE(read(QStringLiteral("two.par")), QByteArray("5\r\n1 1 1 1 2  \r\n"));
  }

  void dendrogramFaultsWriteNothing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("k");
    QTest::addColumn<QString>("message");
    // Zero clusters is refused for a file that is otherwise in order.
    QTest::newRow("no clusters") << kFive << "0" << "Error in input file!";
    QTest::newRow("one object") << QByteArray("T\r\n1\r\n") << "1" << "Error in input file!";
    // Label 9 lies outside the three objects. The reported row counts the merge lines, so it is
    // row 2 although it is the fourth line of the file.
    QTest::newRow("label outside") << QByteArray("T\r\n3\r\n1 2 1 1 0.1\r\n1 9 2 1 0.2\r\n") << "2"
                                   << "Error in input file! Row 2";
  }

  void dendrogramFaultsWriteNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, k);
    QFETCH(QString, message);
    write(QStringLiteral("bad.den"), file);
    const auto before = folder();
    // The number of clusters is asked before any of these faults is reported, and no output name
    // is asked after one.
    dialogs_->expectOpenFile(QStringLiteral("Dendrogram file"), path(QStringLiteral("bad.den")))
        .expectPrompt(kRun, k)
        .expectMessage(message);
    trigger("Pardend");
    QCOMPARE(folder(), before);
  }

  // Every command ended by Cancel (or by closing its dialog) at each of its questions leaves the
  // folder as it was.
  void everyCancelLeavesTheFolderAsItWas() {
    openData(kSites);
    write(QStringLiteral("five.den"), kFive);
    // A valid full matrix, so that the import gets past reading and reaches its save question.
    write(QStringLiteral("Fullmatrix.dat"), "F\r\n2\r\n0 1\r\n1 0\r\n");
    // An empty name is how the scripted file questions are told to answer with Cancel.
    const QString none;
    // Each entry queues the answers for one command, the last of them a cancel. The scripts
    // capture by reference and so can be used only within this test.
    const struct {
      const char* command;
      std::function<void(ScriptedDialogs&)> script;
    } kCancels[] = {
        {"Datastandardization1",
         [&](ScriptedDialogs& d) {
           // Method 0 asks for no constant, so the save question follows at once.
           d.expectModal("TForm6", method(0)).expectSaveFile("Output file for standardized data", none);
         }},
        {"Datastandardization1",
         [&](ScriptedDialogs& d) {
           // Cancelling the constant does not end the command: the output name is still asked, and
           // it is that cancel which stops it.
           d.expectModal("TForm6", method(5)).expectPrompt(kRun, std::nullopt)
               .expectSaveFile("Output file for standardized data", none);
         }},
        {"Transposedata1", [&](ScriptedDialogs& d) { d.expectSaveFile("File for transposed data", none); }},
        {"Doublepermutedata1", [&](ScriptedDialogs& d) { d.expectModal("TDatasetno", closed); }},
        {"Doublepermutedata1",
         [&](ScriptedDialogs& d) {
           d.expectModal("TDatasetno", count("3")).expectSaveFile("Output file for randomized data", none);
         }},
        {"Bootstrapdataforrows1",
         [&](ScriptedDialogs& d) {
           d.expectModal("TDatasetno", count("1")).expectSaveFile("Output file for row-bootstrapped data", none);
         }},
        {"Bootstrapdataforcolumns1",
         [&](ScriptedDialogs& d) {
           d.expectModal("TDatasetno", count("1")).expectSaveFile("Output file for col-bootstrapped data", none);
         }},
        {"Permuteeachrow1",
         [&](ScriptedDialogs& d) {
           d.expectModal("TDatasetno", count("1")).expectSaveFile("Output file for permuted data", none);
         }},
        {"Permuteeachcolumn1",
         [&](ScriptedDialogs& d) {
           d.expectModal("TDatasetno", count("1")).expectSaveFile("Output file for permuted data", none);
         }},
        {"Randomsampleofrows1", [&](ScriptedDialogs& d) { d.expectModal("TDatasetno", closed); }},
        {"Randomsampleofrows1",
         [&](ScriptedDialogs& d) { d.expectModal("TDatasetno", count("2")).expectModal("TDatasetno", closed); }},
        {"Randomsampleofcolumns1",
         [&](ScriptedDialogs& d) {
           d.expectModal("TDatasetno", count("1")).expectModal("TDatasetno", count("1"))
               .expectSaveFile("Output file for column-resampled data", none);
         }},
        {"Importdistancefromfullformat1", [&](ScriptedDialogs& d) { d.expectOpenFile("File for full matrix", none); }},
        {"Importdistancefromfullformat1",
         [&](ScriptedDialogs& d) {
           d.expectOpenFile("File for full matrix", path("Fullmatrix.dat")).expectSaveFile("Output file for semimatrix", none);
         }},
        {"Pardend", [&](ScriptedDialogs& d) { d.expectOpenFile("Dendrogram file", none); }},
        {"Pardend",
         [&](ScriptedDialogs& d) {
           // Two clusters give no warning with this dendrogram, so the save question follows the
           // prompt directly.
           d.expectOpenFile("Dendrogram file", path("five.den")).expectPrompt(kRun, QStringLiteral("2"))
               .expectSaveFile("Output file for partition", none);
         }},
        {"Editor1", [&](ScriptedDialogs& d) { d.expectOpenFile("File to Edit or New File", none); }},
        {"EditButton1", [&](ScriptedDialogs& d) { d.expectOpenFile("File to Edit or New File", none); }},
    };
    // Taken after all input files are in place; every command below is compared with this one
    // state.
    const auto before = folder();
    for (const auto& c : kCancels) {
      c.script(*dialogs_);
      trigger(c.command);
      // Checked after each command, so a question left over is reported with the command that
      // missed it and cannot be answered by the next one.
      QVERIFY2(dialogs_->finished(), qPrintable(QString::fromLatin1(c.command) + ": " + dialogs_->report()));
      QVERIFY2(folder() == before, c.command);
    }
    QVERIFY(!editor().isVisible());

    // The export needs an open matrix, so it cannot be part of the table above. openMatrix adds
    // sites.dis to the folder, hence the second snapshot.
    trigger("CloseDatafile1");
    openMatrix("M\r\n2\r\n0\r\n1 0\r\n");
    const auto withMatrix = folder();
    dialogs_->expectSaveFile(QStringLiteral("Output file for full matrix"), none);
    trigger("Distmatrixconversion1");
    QCOMPARE(folder(), withMatrix);
  }

  // A new name is on disk, empty, before any editing; saving under another name leaves it empty.
  void editorCreatesANewNameAndSavesUnderAnother() {
    // The chosen name does not exist yet; the command creates it.
    dialogs_->expectOpenFile(QStringLiteral("File to Edit or New File"), path(QStringLiteral("new.lab")));
    trigger("Editor1");
    QVERIFY(QFile::exists(path(QStringLiteral("new.lab"))));
    QCOMPARE(read(QStringLiteral("new.lab")), QByteArray());
    QVERIFY(editor().isVisible());
    // The editor must not be modal: trigger returns while it is open, and the test goes on to work
    // in it.
    QVERIFY(!editor().isModal());
    QCOMPARE(editor().windowTitle(), QStringLiteral("Text Editor"));
    QCOMPARE(editor().findChild<QLabel*>(QStringLiteral("Label1"))->text(), path(QStringLiteral("new.lab")));
    QCOMPARE(dialogs_->lastFilter(), std::string(kEditorFilter));

    editor().editor().setPlainText(QStringLiteral("2\nfirst\nsecond"));
    dialogs_->expectSaveFile(QStringLiteral("Edited file"), path(QStringLiteral("other.lab")));
    editorButton("Button1")->click();
    // Line feeds typed in the editor are written as CR LF, and no line end is added after the last
    // line.
    QCOMPARE(read(QStringLiteral("other.lab")), QByteArray("2\r\nfirst\r\nsecond"));
    QCOMPARE(read(QStringLiteral("new.lab")), QByteArray());
    // A successful save also closes the window.
    QVERIFY(!editor().isVisible());
  }

  // An existing file with CR LF and a line far wider than the window comes back byte for byte.
  void editorKeepsLongLinesAndLineEnds() {
    // The byte E9 followed by a letter is not valid UTF-8, so the file can only be read byte by
    // byte, as Windows-1252 does.
    const QByteArray text = "Long\r\n" + QByteArray(3000, '7') + "\r\n\xE9t\xE9\r\n";  // Windows-1252
    write(QStringLiteral("long.dat"), text);
    dialogs_->expectOpenFile(QStringLiteral("File to Edit or New File"), path(QStringLiteral("long.dat")))
        .expectSaveFile(QStringLiteral("Edited file"), path(QStringLiteral("long.dat")));
    trigger("EditButton1");
    QCOMPARE(editor().editor().lineWrapMode(), QPlainTextEdit::NoWrap);
    // Three lines and the empty block after the last line end. That block is what keeps the final
    // CR LF when the text is saved.
    QCOMPARE(editor().editor().document()->blockCount(), 4);
    QCOMPARE(editor().encoding(), TextEncoding::Windows1252);
    editorButton("Button1")->click();
    QCOMPARE(read(QStringLiteral("long.dat")), text);
  }

  // Cancel in "Edited file" and a character the file's encoding cannot hold both leave the window
  // open and the file as it was; "&Exit without save" drops the text.
  void editorRefusalsKeepTheWindowOpen() {
    write(QStringLiteral("old.lab"), "1\r\nt\xE1l\r\n");
    const auto before = folder();
    // Two save questions are queued, one for each click on Button1 below: the first is cancelled,
    // the second names the file itself and meets the character that cannot be written.
    dialogs_->expectOpenFile(QStringLiteral("File to Edit or New File"), path(QStringLiteral("old.lab")))
        .expectSaveFile(QStringLiteral("Edited file"), QString())
        .expectSaveFile(QStringLiteral("Edited file"), path(QStringLiteral("old.lab")))
        .expectMessage(QStringLiteral("The character \"\u0151\" (U+0151) in line 2 cannot be written in this file's "
                                      "encoding (Windows-1252). Nothing was saved."));
    trigger("Editor1");
    editor().editor().setPlainText(QStringLiteral("1\nt\u0151l\n"));
    editorButton("Button1")->click();
    QVERIFY(editor().isVisible());
    editorButton("Button1")->click();
    QVERIFY(editor().isVisible());
    // The second attempt had chosen the existing file, so equal bytes show that the text was
    // checked before the file was opened for writing or emptied.
    QCOMPARE(folder(), before);
    editorButton("Button2")->click();
    QVERIFY(!editor().isVisible());
    QCOMPARE(folder(), before);
  }

  // One job named after the main form's title, read back from the PDF.
  void editorPrintsToPdf() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Without the two programs the whole test is skipped, including the part with the printer that
    // cannot take the job.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty()) QSKIP("pdftotext and pdfinfo (Debian package poppler-utils) are missing");
    // The data are opened only for their title: "Sites" becomes the main form's title and then the
    // title of the printed document.
    openData(kSites);
    write(QStringLiteral("notes.txt"), "first line\r\nsecond line\r\n");
    dialogs_->expectOpenFile(QStringLiteral("File to Edit or New File"), path(QStringLiteral("notes.txt")));
    trigger("Editor1");
    // Through the print dialog; a printer that cannot take the job says so.
    dialogs_->expectPrint(path(QStringLiteral("no-such-folder/edit.pdf")))
        .expectMessage(QStringLiteral("The text could not be printed."));
    // The folder of this PDF does not exist, so the job fails with a message. The editor stays
    // usable, and the next click prints the same text.
    editorButton("Button3")->click();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    dialogs_->expectPrint(path(QStringLiteral("edit.pdf")));
    editorButton("Button3")->click();
    QProcess text;
    // The final "-" sends the text to standard output, where it is read below.
    text.start(pdftotext, {"-layout", path(QStringLiteral("edit.pdf")), "-"});
    QVERIFY(text.waitForFinished(60000) && text.exitCode() == 0);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("first line")) && printed.contains(QStringLiteral("second line")),
             qPrintable(printed));
    QProcess info;
    info.start(pdfinfo, {path(QStringLiteral("edit.pdf"))});
    QVERIFY(info.waitForFinished(60000) && info.exitCode() == 0);
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Title:\\s+Sites"))), qPrintable(infoText));
    // The word boundary after the 1 keeps 10 or more pages from matching.
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(infoText));
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// code has to be included at the end, after the class.
QTEST_MAIN(UtilityCommandsTest)
#include "utility_commands_qtest.moc"
