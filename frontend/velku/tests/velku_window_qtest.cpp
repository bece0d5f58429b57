// Velku's main window on the offscreen platform: settings at start and exit, input files, grid,
// labels, error messages, about, help and the converter launch.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "help_fixture.h"
#include "menu_mnemonic_checks.h"
#include "status_panels.h"
#include "velku_window.h"
#include "window_fixture.h"
#include "window_placement_checks.h"

using namespace kv::frontend;

namespace {

// Velku.Ini as a start without a settings file writes it: the defaults, one a line.
const QStringList kDefaultLines = {
    "1", "1", "1", "1", "16777215", "8421504", "0", "0", "16711680", "0", "255", "0",
    "Times New Roman", "Times New Roman", "Times New Roman", "Times New Roman", "10", "10", "10", "10",
    "0", "255", "1", "1", "Times New Roman", "Times New Roman", "10", "9",
    "1", "3", "100", "3", "3", "3", "0", "1", "2", "0", "0", "0", "0", "16711680", "32768",
    "N", "N", "N", "N", "N"};

// The plot-from-file menu items and their tool buttons.
const char* const kPlotFromFile[] = {
    "Drawminsptree1", "Drawbiplot1", "Drawfortwo", "Drawjointplot1", "Drawtriplot1", "DRAWPelduarObj",
    "DrawBISTELO1", "DrawBISTELObiplot1", "Convexpolygons1", "Minimumspanningtree1", "Rotatingplot1",
    "MinSpeedButton1", "BiplotSpeedButton1", "SpeedButton2", "JointSpeedButton1", "TriplotSpeedButton1",
    "CanobjSpeedButton3", "SpeedButton3", "BISTELObiplotspeed", "Polygon", "MintreeSup", "RotaPlot"};
// The data utilities that need raw data.
const char* const kDataUtilities[] = {
    "Datastandardization1", "Transposedata1", "Bootstrapdataforrows1", "Bootstrapdataforcolumns1",
    "Doublepermutedata1", "Permuteeachrow1", "Permuteeachcolumn1", "Randomsampleofrows1", "Randomsampleofcolumns1"};

// Works as the answer to an expected modal dialog: it clears the named check box and returns the
// result the dialog closes with. A name that matches no check box gives Rejected, so the dialog is
// cancelled and its settings stay as they were, rather than a null pointer being used.
int untick(QDialog& dialog, const char* box) {
  auto* check = dialog.findChild<QCheckBox*>(QString::fromLatin1(box));
  if (!check) return QDialog::Rejected;
  check->setChecked(false);
  return QDialog::Accepted;
}

}  // namespace

// A test opens the window itself with openWindow(), so that settings, label and help files it
// needs at start can be written first. Each dialog or message is announced on dialogs_ before the
// command that brings it up, because the command runs to its end inside trigger().
class VelkuWindowTest : public QObject, public WindowFixture<VelkuWindow> {
  Q_OBJECT

 private:
  QTableView* grid() const { return window_->findChild<QTableView*>(QStringLiteral("Datagrid")); }
  // Reads the display text, not the stored number. Rows and columns count from 0 here, while
  // state().data.at() counts from 1: cell(2, 2) shows data.at(3, 3).
  QString cell(int row, int column) const {
    return grid()->model()->index(row, column).data().toString();
  }
  // Section numbers also count from 0, so without labels section 3 reads "4".
  QString header(Qt::Orientation o, int section) const {
    return grid()->model()->headerData(section, o, Qt::DisplayRole).toString();
  }
  // message: the error box the file should bring up, if any.
  void openData(const QByteArray& text, const QString& message = {}) {
    // The same file name is used on each call, so a second openData in one test replaces the first
    // file. The file and both expectations must be in place before the trigger, which reads the
    // file at once; a message comes after the file dialog, so it is announced second.
    write(QStringLiteral("sites.dat"), text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("sites.dat")));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger("Open1");
  }
  // Follows the same steps as openData, with the semimatrix command, its own dialog title and a
  // different file name, so both kinds of input can lie in the folder together.
  void openMatrix(const QByteArray& text, const QString& message = {}) {
    write(QStringLiteral("sites.dis"), text);
    dialogs_->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("sites.dis")));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger("OpenMatrix1");
  }
  // Plot-from-file commands are enabled only with no input open; the data utilities only with
  // raw data, except the matrix export, which needs a semimatrix.
  void expectDataCommands(InputKind input) {
    // The comparison checks both directions: an item must be enabled for its input kind and
    // disabled for the other two. A failed QVERIFY2 returns from this helper alone, so the calling
    // test runs on although it is already marked as failed; the name in the message tells which
    // item it was.
    for (const char* name : kPlotFromFile) QVERIFY2(action(name)->isEnabled() == (input == InputKind::None), name);
    for (const char* name : kDataUtilities) QVERIFY2(action(name)->isEnabled() == (input == InputKind::RawData), name);
    QCOMPARE(action("Distmatrixconversion1")->isEnabled(), input == InputKind::SemiMatrix);
  }
  StatusPanels* statusPanels() const { return window_->findChild<StatusPanels*>(); }
  // Describes the window with nothing open. It is used after a refused file, after closing and
  // after a cancelled dialog, so a new control that depends on the input belongs here to be
  // checked in all these cases.
  void expectNoInput() {
    QCOMPARE(window_->state().input(), InputKind::None);
    QVERIFY(action("Open1")->isEnabled());
    QVERIFY(action("OpenMatrix1")->isEnabled());
    QVERIFY(!action("CloseButton1")->isEnabled());
    QVERIFY(!action("OpenLabelfile1")->isEnabled());
    expectDataCommands(InputKind::None);
    QVERIFY(grid()->isHidden());
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("Inpdata"))->isHidden());
    QVERIFY(window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->text().isEmpty());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("GoButton1"))->isEnabled());
  }

 private slots:
  // Qt Test calls init before each test function, and before each data row of one, so no row sees
  // the files or the window of another.
  void init() {
    startFolder();
    // Items are children of the window; group items (submenus) are children of their menus.
    actionSearch_ = Qt::FindChildrenRecursively;
  }

  // Runs after each row even when a check in it failed and left the test function early, so the
  // clean-up belongs here and not at the end of the tests.
  void cleanup() { finish(); }

  // On a 1600 x 1000 screen at scale 2 the window opens inside the available area, title bar
  // and menu bar on the screen.
  void firstWindowFitsASmallScreen() {
    openWindow();
    // The helper returns a description of what is wrong and an empty string when the placement is
    // right, so the text can serve directly as the failure message.
    const QString fault = testing::placedInside(*window_, testing::kSmallScreenArea);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  // Alt and a menu bar title's letter opens the menu at once, not a button's focus; no button
  // underlines a letter a title uses ("&Coefficient", "&Standardization"), which would promise a
  // key that opens a menu instead, or nothing while that menu is greyed.
  void menuBarLettersOpenTheirMenus() {
    openWindow();
    const QStringList taken = testing::buttonLettersTakenByMenus(*window_);
    QVERIFY2(taken.isEmpty(), qPrintable(taken.join('\n')));
    openData("t\n2 3\n1 2 3\n4 5 6\n");
    // These buttons stay disabled until a run has succeeded, and a disabled button does not react
    // to its shortcut. They are enabled by hand so that their letters take part in the check.
    for (const char* name : {"GraphButton1", "ScreeButton1", "SummaryButton1"}) button(name)->setEnabled(true);
    // A button whose letter no menu uses keeps it: Alt+Y presses "Summar&y" (there is no run yet).
    QVERIFY(testing::showActive(*window_));
    dialogs_->expectMessage(QStringLiteral("Sorry. Program was aborted or no output."));
    QTest::keyClick(window_.get(), Qt::Key_Y, Qt::AltModifier);
    QTRY_VERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));  // a button's key clicks it after a flash
    // Checked last, with data open, because menus such as Method1 are enabled only then and a
    // greyed menu would not open on its letter.
    const QStringList faults = testing::menusOpenedByTheirAltKeys(*window_);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // Covers the first start in an empty folder: the defaults hold in memory, and leaving through
  // Exit1 writes them out in full. The last line is ended with CR LF too, hence the extra line end
  // after the join.
  void startWithoutSettingsWritesTheDefaultsOnExit() {
    openWindow();
    QCOMPARE(window_->windowTitle(), QStringLiteral("KAL-VOR Vesk - Ordination"));
    QCOMPARE(window_->state().coefficientCode, 35);
    QVERIFY(action("Wendulot")->isChecked());
    trigger("Exit1");
    QCOMPARE(QString::fromLatin1(read(QStringLiteral("Velku.Ini"))), kDefaultLines.join("\r\n") + "\r\n");
  }

  void fontStylesDecode_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("written");
    QTest::newRow("NBU is bold underline") << "NBU" << int(kBold | kUnderline) << "NBU";
    QTest::newRow("SIB is bold italic strikeout") << "SIB" << int(kBold | kItalic | kStrikeOut) << "NBIS";
    QTest::newRow("N is regular") << "N" << 0 << "N";
  }

  void fontStylesDecode() {
    QFETCH(QString, stored);
    QFETCH(int, bits);
    QFETCH(QString, written);
    // Starts from the complete defaults so that only the two style lines differ. The indexes count
    // from 0: 43 is the first of the five style lines at the end, 47 the last line of the file.
    QStringList lines = kDefaultLines;
    lines[43] = stored;  // title font style
    lines[47] = stored;  // variable label font style
    write(QStringLiteral("Velku.Ini"), (lines.join("\r\n") + "\r\n").toLatin1());
    openWindow();
    const GraphicsSettings& g = window_->state().graphics;
    QCOMPARE(int(g.font(FontRole::Title).style), bits);
    QCOMPARE(int(g.font(FontRole::VariableLabel).style), bits);
    // The object label has its own line, left at "N", so a style that slipped over from a
    // neighbouring line would show here.
    QCOMPARE(int(g.font(FontRole::ObjectLabel).style), 0);
    QCOMPARE(int(g.font(FontRole::VariableSymbol).style), 0);  // no line: regular at every start
    trigger("ExitBtn");
    const QStringList back = QString::fromLatin1(read(QStringLiteral("Velku.Ini"))).split("\r\n");
    QCOMPARE(back.size(), 49);  // 48 lines, each ended
    QCOMPARE(back[43], written);
    QCOMPARE(back[47], written);
  }

  void damagedSettingsFileStartsWithDefaultsLineByLine() {
    // Eleven lines survive, one of them garbled; the rest of the file is lost.
    QStringList lines = kDefaultLines.mid(0, 11);
    // The value is 0xC0C0C0, unlike the default 16777215 on this line, so the check below can tell
    // that the line was really read.
    lines[4] = "12632256";  // plot background: light grey
    lines[5] = "grey";     // garbled panel colour
    // There is no line end after the eleventh line, as in a file cut off while being written. The
    // lines from the twelfth on are missing and must take their defaults.
    write(QStringLiteral("Velku.Ini"), lines.join("\r\n").toLatin1());
    openWindow();
    QCOMPARE(window_->state().graphics.colour(ColourRole::Background), 12632256);
    // The garbled line falls back to its own default, 8421504, and does not make the good line
    // before it fall back as well.
    QCOMPARE(window_->state().graphics.colour(ColourRole::Panel), 8421504);
    trigger("Exit1");
    // The file written on exit is whole again with 48 lines: the one good changed value is kept,
    // and the default replaces the word "grey".
    QStringList expected = kDefaultLines;
    expected[4] = "12632256";
    QCOMPARE(QString::fromLatin1(read(QStringLiteral("Velku.Ini"))), expected.join("\r\n") + "\r\n");
  }

  // Closing by the window frame is a different way out from Exit1 and ExitBtn: it neither saves
  // the settings nor clears the work files.
  void frameCloseWritesAndDeletesNothing() {
    write(QStringLiteral("SUCCES.KV$"), "");
    write(QStringLiteral("WENDULOT.KV$"), "report");
    openWindow();
    // Without a remembered parameter file there would be nothing to delete, and the check on
    // WENDULOT.KV$ below would pass whatever the close did.
    window_->state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    window_->close();
    QVERIFY(!QFile::exists(path(QStringLiteral("Velku.Ini"))));
    QVERIFY(QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
    QVERIFY(QFile::exists(path(QStringLiteral("WENDULOT.KV$"))));
  }

  // Each option is switched off once while the other stays on, which shows that the two do not
  // influence each other.
  void exitDeletesWorkFiles_data() {
    QTest::addColumn<bool>("deleteTemporary");
    QTest::addColumn<bool>("saveSettings");
    QTest::newRow("defaults") << true << true;
    QTest::newRow("temporary files kept") << false << true;
    QTest::newRow("settings not saved") << true << false;
  }

  // Goes through a full session: open data, analyze, set the options, exit. The parameter file
  // comes from analyze() itself; the other work files are written afterwards by the test, and exit
  // must treat them as results of this run.
  void exitDeletesWorkFiles() {
    QFETCH(bool, deleteTemporary);
    QFETCH(bool, saveSettings);
    openWindow();
    openData("t\n2 3\n1 2 3\n4 5 6\n");
    dialogs_->expectSaveFile(QStringLiteral("Output file for object coordinates"), path(QStringLiteral("sites.ord")));
    analyze();
    QVERIFY(exists(QStringLiteral("WENDULOT.kv$")));
    // What the run writes.
    for (const char* name : {"SUCCES.KV$", "WENDULOT.kv$", "EIGENV.KV$", "QORVEL.BP$"}) write(QString::fromLatin1(name), "x");
    if (!deleteTemporary || !saveSettings) {
      // The lambda runs later, when Generaloptions1 opens the dialog, and holds copies of the two
      // flags. Both paths end in Accepted as long as the box is found; a rejected dialog would
      // leave the options unchanged.
      dialogs_->expectModal("TGenOpt", [=](QDialog& d) {
        if (!deleteTemporary) untick(d, "Delfiles");
        return saveSettings ? QDialog::Accepted : untick(d, "GraphSet");
      });
      trigger("Generaloptions1");
    }
    trigger("Exit1");
    QVERIFY(!QFile::exists(path(QStringLiteral("SUCCES.KV$"))));  // whatever the tick
    for (const char* name : {"WENDULOT.kv$", "EIGENV.KV$", "QORVEL.BP$"}) {
      // With the tick in place the three files must be gone, and without it they must all still be
      // there, so one comparison serves both cases.
      QVERIFY2(QFile::exists(path(QString::fromLatin1(name))) == !deleteTemporary, name);
    }
    QCOMPARE(QFile::exists(path(QStringLiteral("Velku.Ini"))), saveSettings);
  }

  // A user's files named like work files stay: the open data file, whatever a run did, and the
  // work files no run of the session wrote.
  void exitKeepsFilesNoRunWrote_data() {
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QStringList>("byRun");  // files the run writes
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("deleted");
    // No file is written by the run in this row. The data file and the user's QORVEL.BP$ therefore
    // both stay, though both carry work file names, while the parameter file and the marker go.
    QTest::newRow("data named like the eigenvalue file, refused by the run")
        << "EIGENV.KV$" << QStringList() << QStringList({"EIGENV.KV$", "QORVEL.BP$"})
        << QStringList({"WENDULOT.kv$", "SUCCES.KV$"});
    QTest::newRow("data named like the Shepard file, eigenvalues written")
        << "qorvel.bp$" << QStringList({"EIGENV.KV$"}) << QStringList({"qorvel.bp$"})
        << QStringList({"WENDULOT.kv$", "EIGENV.KV$"});
    // Here the run writes over the open data file itself. Even then exit must not delete it,
    // because it is still the open input.
    QTest::newRow("data named like the eigenvalue file, rewritten") << "EIGENV.KV$" << QStringList({"EIGENV.KV$"})
                                                                    << QStringList({"EIGENV.KV$"})
                                                                    << QStringList({"WENDULOT.kv$"});
  }

  void exitKeepsFilesNoRunWrote() {
    QFETCH(QString, dataName);
    QFETCH(QStringList, byRun);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, deleted);
    const QByteArray data = "t\r\n2 3\r\n1 2 3\r\n4 5 6\r\n";
    write(dataName, data);
    // A user's Shepard file is added unless the data already has that name in either spelling.
    // Where file names ignore case, writing it in the second row would overwrite the data file.
    if (!exists(QStringLiteral("QORVEL.BP$")) && !exists(QStringLiteral("qorvel.bp$"))) {
      write(QStringLiteral("QORVEL.BP$"), "a user's file");
    }
    openWindow();
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(dataName));
    trigger("Open1");
    dialogs_->expectSaveFile(QStringLiteral("Output file for object coordinates"), path(QStringLiteral("sites.ord")));
    analyze();
    // Written after analyze() so that the files count as output of this run. A file already in the
    // folder when the run starts, and not touched by it, has to be left alone.
    for (const QString& name : byRun) write(name, "2\r\n 60 40\r\n");
    succeeded();
    trigger("Exit1");
    for (const QString& name : kept) QVERIFY2(exists(name), qPrintable(name));
    for (const QString& name : deleted) QVERIFY2(!exists(name), qPrintable(name));
    // When the run has rewritten the data file, its old content cannot be expected back, so the
    // content is compared only in the other rows.
    if (!byRun.contains(dataName)) QCOMPARE(read(dataName), data);
  }

  // Analyze refuses before it writes or deletes anything when its parameter file or the success
  // marker is an open input, in any letter case.
  void analyzeKeepsAnOpenInputNamedLikeAWorkFile_data() {
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("labelName");  // for columns; empty: none
    QTest::addColumn<QStringList>("others");  // files already in the folder
    QTest::addColumn<QString>("named");       // the file the refusal names
    QTest::newRow("data named like the parameter file") << "WENDULOT.kv$" << QString() << QStringList()
                                                        << "WENDULOT.kv$";
    // The two spellings must be separate files in this row and in the last one, so both need a
    // file system that tells upper from lower case; otherwise writing the earlier file would
    // replace the input.
    QTest::newRow("data a letter-case variant of an earlier parameter file")
        << "wendulot.KV$" << QString() << QStringList({"WENDULOT.kv$"}) << "wendulot.KV$";
    QTest::newRow("data named like the marker") << "SUCCES.KV$" << QString() << QStringList() << "SUCCES.KV$";
    QTest::newRow("labels a letter-case variant of the marker")
        << "sites.dat" << "succes.kv$" << QStringList({"SUCCES.KV$"}) << "succes.kv$";
  }

  void analyzeKeepsAnOpenInputNamedLikeAWorkFile() {
    QFETCH(QString, dataName);
    QFETCH(QString, labelName);
    QFETCH(QStringList, others);
    QFETCH(QString, named);
    const QByteArray data = "t\r\n2 3\r\n1 2 3\r\n4 5 6\r\n";
    const QByteArray labels = "3\r\nAlder\r\nBirch\r\nHazel\r\n";
    write(dataName, data);
    if (!labelName.isEmpty()) write(labelName, labels);
    for (const QString& name : others) write(name, "an earlier run's");
    // Taken before the window opens and sorted by name, so the later comparison finds a file that
    // was added as well as one that was deleted. It covers names only; the contents are compared
    // one by one below.
    const QStringList before = QDir(dir_->path()).entryList(QDir::Files, QDir::Name);
    openWindow();
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(dataName));
    trigger("Open1");
    if (!labelName.isEmpty()) {
      dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(labelName));
      trigger("OpenLabelfile1");
    }
    dialogs_->expectSaveFile(QStringLiteral("Output file for object coordinates"), path(QStringLiteral("sites.ord")));
    // The path in the message has the spelling of the opened file and not that of the work file:
    // for data named wendulot.KV$ the user reads that name, which is the one to look for.
    dialogs_->expectMessage(QStringLiteral("The open file %1 has the name of a work file of the analysis, which would "
                                           "replace or delete it. Rename it or move it out of the program folder, "
                                           "then open it again.")
                                .arg(path(named)));
    analyze();
    // The refusal comes before the analysis program is started, so no call has reached the runner.
    QVERIFY(runner_->calls.empty());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files, QDir::Name), before);
    QCOMPARE(read(dataName), data);
    if (!labelName.isEmpty()) QCOMPARE(read(labelName), labels);
    for (const QString& name : others) QCOMPARE(read(name), QByteArray("an earlier run's"));
    // A refused run has no results to show, so the summary button must stay disabled.
    QVERIFY(!button("SummaryButton1")->isEnabled());
  }

  // Opening an input deletes the last parameter file, but not when it is the file being opened.
  void openingKeepsDataNamedLikeTheLastParameterFile_data() {
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<bool>("rotatingPlot");  // the last parameter file set by a cancelled rotating plot
    QTest::newRow("named like the last run's parameter file") << "WENDULOT.kv$" << false;
    QTest::newRow("named like the rotating plot's file") << "Kivet.kv$" << true;
  }

  // Reaches the same state in two ways: a parameter file is remembered, but no file of that name
  // is on the disk. Data is then saved under that very name and opened.
  void openingKeepsDataNamedLikeTheLastParameterFile() {
    QFETCH(QString, dataName);
    QFETCH(bool, rotatingPlot);
    openWindow();
    if (rotatingPlot) {
      // The empty path stands for a cancelled dialog. The command has already set its parameter
      // file by then, which is what this row depends on.
      dialogs_->expectOpenFile(QStringLiteral("Score file"), QString());
      trigger("Rotatingplot1");
    } else {
      openData("t\n2 3\n1 2 3\n4 5 6\n");
      dialogs_->expectSaveFile(QStringLiteral("Output file for object coordinates"), path(QStringLiteral("sites.ord")));
      analyze();
      QVERIFY(exists(dataName));
      // Closing deletes the parameter file but leaves its name in lastParameterFile, as the
      // comparison below shows. That leftover name is what would endanger a data file created
      // under it later.
      trigger("CloseDatafile1");
      QVERIFY(!exists(dataName));
    }
    QCOMPARE(QString::fromStdString(state().lastParameterFile), path(dataName));
    const QByteArray data = "t\r\n2 3\r\n1 2 3\r\n4 5 6\r\n";
    write(dataName, data);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(dataName));
    trigger("Open1");
    QCOMPARE(window_->state().input(), InputKind::RawData);
    // The input kind alone would not be enough, since the file could be deleted after it was read;
    // the content is therefore read back from the disk.
    QCOMPARE(read(dataName), data);
  }

  void openRawDataFillsTheGrid() {
    openWindow();
    // The first line is the title, and the second starts with the row and column counts. The two
    // further numbers on that line change neither count: the grid has 3 rows and 4 columns.
    openData("Three species at four sites\r\n3 4 2 2\r\n1.5 0 2 3\r\n4 5 6 7.125\r\n-1 22 100.004 9\r\n");
    QCOMPARE(dialogs_->lastFilter(),
             std::string("KAL-VOR data files (*.dat,*.dta)|*.DAT;*.DTA|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QCOMPARE(window_->state().input(), InputKind::RawData);
    QCOMPARE(window_->state().rowCount, 3);
    QCOMPARE(window_->state().columnCount, 4);
    // Counted from 1, this is the third value of the third row. The state keeps 100.004 in full,
    // while the grid shows the same value rounded to "100.00".
    QCOMPARE(window_->state().data.at(3, 3), 100.004);
    QVERIFY(!grid()->isHidden());
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(grid()->model()->columnCount(), 4);
    QCOMPARE(cell(0, 0), QStringLiteral("  1.50"));
    // Cells have two decimals and are padded to six characters. 7.125 lies exactly halfway between
    // two such texts and must go up to 7.13; rounding halves to the even digit would give 7.12.
    QCOMPARE(cell(1, 3), QStringLiteral("  7.13"));
    QCOMPARE(cell(2, 0), QStringLiteral(" -1.00"));
    QCOMPARE(cell(2, 2), QStringLiteral("100.00"));
    QCOMPARE(header(Qt::Horizontal, 3), QStringLiteral("4"));
    QCOMPARE(header(Qt::Vertical, 2), QStringLiteral("3"));
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("Inpdata"))->text(),
             QStringLiteral("Data: 3 rows and 4 columns. File ") + path(QStringLiteral("sites.dat")));
    QCOMPARE(window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->text(),
             QStringLiteral("Three species at four sites"));
    // Only one input can be open at a time, so the menu item and the tool button for opening data
    // are both disabled until it is closed.
    QVERIFY(!action("Open1")->isEnabled());
    QVERIFY(!action("DataButton1")->isEnabled());
    QVERIFY(action("CloseDatafile1")->isEnabled());
    QVERIFY(!action("CloseDisMatrixfile1")->isEnabled());
    QVERIFY(action("OpenLabelfileforrows1")->isEnabled());
    expectDataCommands(InputKind::RawData);
    QVERIFY(window_->findChild<QPushButton*>(QStringLiteral("GoButton1"))->isEnabled());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("SummaryButton1"))->isEnabled());
    QVERIFY(window_->findChild<QMenu*>(QStringLiteral("Method1"))->isEnabled());

    // The title edit feeds the title at once.
    QTest::keyClicks(window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit1")), "!");
    QCOMPARE(window_->state().title, std::string("Three species at four sites!"));
  }

  void openSemimatrixShowsTheFullSquare() {
    openWindow();
    // The file holds the lower triangle row by row with its diagonal: 9, then 1.5 and 9, then 2,
    // 3.25 and 9. So 1.5 belongs to objects 2 and 1, and 3.25 to objects 3 and 2.
    openMatrix("Three sites\n3\n9\n1.5 9\n2 3.25 9\n");
    QCOMPARE(window_->state().input(), InputKind::SemiMatrix);
    QCOMPARE(window_->state().columnCount, 3);
    QCOMPARE(window_->state().coefficientCode, 0);
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(grid()->model()->columnCount(), 3);
    // The diagonal shows a bare "0" without padding or decimals, although the file has 9 there:
    // the distance of an object to itself is not taken from the file.
    for (int i = 0; i < 3; ++i) QCOMPARE(cell(i, i), QStringLiteral("0"));
    QCOMPARE(cell(1, 0), QStringLiteral("  1.50"));
    // Each value below the diagonal appears a second time in the mirrored cell, here 1.5 from row
    // 2, column 1 in row 1, column 2.
    QCOMPARE(cell(0, 1), QStringLiteral("  1.50"));
    QCOMPARE(cell(2, 1), QStringLiteral("  3.25"));
    QCOMPARE(cell(1, 2), QStringLiteral("  3.25"));
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("Inpdata"))->text(),
             QStringLiteral("Dis. matrix: 3 rows and 3 columns. File ") + path(QStringLiteral("sites.dis")));
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
             QStringLiteral("Distances from the input matrix"));
    expectDataCommands(InputKind::SemiMatrix);
    QVERIFY(!action("OpenLabelfileforrows1")->isEnabled());
    QVERIFY(!action("Centered1")->isEnabled());
    QVERIFY(!action("YUBE")->isEnabled());
    QVERIFY(action("Wendulot")->isEnabled());
    QVERIFY(action("Nonmetric")->isEnabled());
    QVERIFY(!window_->findChild<QMenu*>(QStringLiteral("Coefficient1"))->isEnabled());

    // The wide coefficient panel pushes the standardization panel out of sight.
    QCOMPARE(statusPanels()->panelWidth(0), 430);
    QCOMPARE(statusPanels()->panelWidth(1), 1240);
    // The third panel starts after the two before it and one gap behind each, so its position
    // follows from both widths: 1670 plus two gaps.
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("StatusPanel2"))->x(), 430 + 1240 + 2 * StatusPanels::kGap);
    QVERIFY(window_->minimumSizeHint().width() < 1000);  // without widening the window

    // Raw data after a semimatrix: back to Euclidean distance and principal coordinates, even
    // when the first raw data file proves unreadable.
    window_->state().methodCode = 1;  // non-metric scaling
    action("Nonmetric")->trigger();
    trigger("CloseButton1");
    // The file announces one row of two columns, and its second value cannot be read, so the open
    // fails at row 1, column 2. The method and coefficient must have been set back all the same.
    openData("t\n1 2\n1 x\n", QStringLiteral("Error in input file! Row 1 Col 2"));
    QCOMPARE(window_->state().coefficientCode, 35);
    QCOMPARE(window_->state().methodCode, 0);
    QVERIFY(action("Wendulot")->isChecked());
    QVERIFY(!action("Nonmetric")->isChecked());
    // A good file now follows the failed one. The settings must still be the raw data defaults,
    // and the panels must have returned to their normal widths.
    openData("t\n1 2\n1 2\n");
    QCOMPARE(window_->state().coefficientCode, 35);
    QVERIFY(action("Wendulot")->isChecked());
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("Euclidean distance"));
    QCOMPARE(statusPanels()->panelWidth(0), 280);
    QCOMPARE(statusPanels()->panelWidth(1), 220);
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("StatusPanel2"))->x(), 280 + 220 + 2 * StatusPanels::kGap);
  }

  // Compares the tool tips in the order of the actions, so a button that is moved, missing or
  // added shows up. Separators are skipped because they carry no hint of their own.
  void toolBarButtonsInTheirOrder() {
    openWindow();
    QStringList hints;
    for (QAction* a : window_->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->actions()) {
      if (!a->isSeparator()) hints << a->toolTip();
    }
    const QStringList expected = {"Open raw data", "Open dissimilarity matrix", "Close input file",
                                  "Draw scattergram from file", "Draw biplot with arrows, from file",
                                  "Draw joint plot from file", "Draw triplot from files",
                                  "Draw diagram for two sets of var.", "Draw PELDUAR scatter for objects",
                                  "Draw BISTELO scattergram for objects", "Draw  BISTELO biplot from files",
                                  "Superimpose convex polygons", "Superimpose minimum spanning tree",
                                  "Display rotating plot", "Edit text file", "Help", "Exit program"};
    QCOMPARE(hints, expected);
    QVERIFY(!action("CloseButton1")->isEnabled());
  }

  // For raw data the message gives row and column of the value that could not be read. In a file
  // that ends early this is the first missing value: with only one number in row 3, that is row 3,
  // column 2.
  void badInputFilesAreClosedAgain_data() {
    QTest::addColumn<bool>("semimatrix");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("third value of row 2") << false << QByteArray("t\n3 4\n1 2 3 4\n5 6 x 8\n9 9 9 9\n")
                                          << "Error in input file! Row 2 Col 3";
    QTest::newRow("data ends early") << false << QByteArray("t\n3 4\n1 2 3 4\n5 6 7 8\n9\n")
                                     << "Error in input file! Row 3 Col 2";
    QTest::newRow("counts garbled") << false << QByteArray("t\nthree 4\n") << "Error in input file!";
    // A semimatrix error gives a running number through the triangle. The values are 0, then 1 and
    // 0, then 2 and "-", so the dash is value 5.
    QTest::newRow("semimatrix value 5") << true << QByteArray("t\n3\n0\n1 0\n2 - 0\n") << "Error in input file! Value 5";
    QTest::newRow("semimatrix ends early") << true << QByteArray("t\n4\n0\n1 0\n") << "Error in input file! Value 4";
    // The count line is empty here. As with a garbled count in raw data, the message names no
    // position, because no value has been reached yet.
    QTest::newRow("semimatrix count garbled") << true << QByteArray("t\n\n") << "Error in input file!";
  }

  void badInputFilesAreClosedAgain() {
    QFETCH(bool, semimatrix);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    openWindow();
    if (semimatrix) {
      openMatrix(text, message);
    } else {
      openData(text, message);
    }
    expectNoInput();
  }

  // A file may hold more labels than there are columns, but not fewer. The last row shows that the
  // announced count is not taken on trust: three labels behind an 8 are refused.
  void labelFileCounts_data() {
    QTest::addColumn<QByteArray>("labels");
    QTest::addColumn<bool>("accepted");
    // The first label is Windows-1252 text from an older tool.
    QTest::newRow("10 for 8 accepted") << QByteArray("10\r\nAlder\xE9\r\nBirch\r\nC\r\nD\r\nE\r\nF\r\nG\r\nHazel\r\nI\r\nJ\r\n")
                                       << true;
    QTest::newRow("7 for 8 refused") << QByteArray("7\nA\nB\nC\nD\nE\nF\nG\n") << false;
    QTest::newRow("8 announced, 3 present") << QByteArray("8\nA\nB\nC\n") << false;
  }

  void labelFileCounts() {
    QFETCH(QByteArray, labels);
    QFETCH(bool, accepted);
    openWindow();
    openData("t\n2 8\n1 2 3 4 5 6 7 8\n8 7 6 5 4 3 2 1\n");
    write(QStringLiteral("sites.lab"), labels);
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("sites.lab")));
    if (!accepted) dialogs_->expectMessage(QStringLiteral("  Too few labels in file  "));
    trigger("OpenLabelfile1");
    // A refused file leaves no trace: no file name is kept, the headers remain numbers, and the
    // open command stays enabled for another attempt.
    QCOMPARE(window_->state().columnLabelFile.empty(), !accepted);
    QCOMPARE(action("OpenLabelfile1")->isEnabled(), !accepted);
    QCOMPARE(action("CloseLabelfile1")->isEnabled(), accepted);
    // Byte E9 is an accented e in Windows-1252, and the same letter is C3 A9 in UTF-8. The check
    // fails if the label file is read as UTF-8.
    QCOMPARE(header(Qt::Horizontal, 0), accepted ? QString::fromUtf8("Alder\xC3\xA9") : QStringLiteral("1"));
    QCOMPARE(header(Qt::Horizontal, 7), accepted ? QStringLiteral("Hazel") : QStringLiteral("8"));
    if (accepted) {
      trigger("CloseLabelfile1");
      QCOMPARE(header(Qt::Horizontal, 0), QStringLiteral("1"));
      QVERIFY(window_->state().columnLabelFile.empty());
    }
  }

  // Rows and columns of a semimatrix are the same objects, so the one label file opened for the
  // columns names both headers.
  void semimatrixLabelsNameRowsAndColumns() {
    openWindow();
    openMatrix("t\n2\n0\n4 0\n");
    write(QStringLiteral("two.lab"), "2\nOak\nAsh\n");
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("two.lab")));
    trigger("OpenLabelfile1");
    QCOMPARE(header(Qt::Horizontal, 1), QStringLiteral("Ash"));
    QCOMPARE(header(Qt::Vertical, 1), QStringLiteral("Ash"));
  }

  void closeInputReturnsToNoInput() {
    openWindow();
    openData("t\n1 3\n1 2 3\n");
    write(QStringLiteral("three.lab"), "3\nx\ny\nz\n");
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("three.lab")));
    trigger("OpenLabelfile1");
    write(QStringLiteral("WENDULOT.KV$"), "report");
    // Remembered by hand because no run takes place here; closing the input deletes the file this
    // name points to.
    window_->state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    trigger("CloseButton1");
    expectNoInput();
    QVERIFY(window_->state().columnLabelFile.empty());
    QVERIFY(!QFile::exists(path(QStringLiteral("WENDULOT.KV$"))));
    // isVisibleTo asks whether the status bar would show if the window did, so the answer does not
    // depend on the window being on the screen.
    QVERIFY(!window_->statusBar()->isVisibleTo(window_.get()));
  }

  // Every open dialog starts beside the open data, whatever was opened from elsewhere meanwhile;
  // with no input open, in the folder of the last file opened. The first one has no folder to
  // go by.
  void openDialogsStartBesideTheData() {
    openWindow();
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("data")));
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("labels")));
    write(QStringLiteral("data/sites.dat"), "t\n1 3\n1 2 3\n");
    write(QStringLiteral("labels/three.lab"), "3\nx\ny\nz\n");
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("data/sites.dat")));
    trigger("Open1");
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("labels/three.lab")));
    trigger("OpenLabelfile1");
    trigger("CloseLabelfile1");
    // Cancelled on purpose, as only the starting folder matters. The last file opened came from
    // the labels folder, yet this dialog must start in the data folder, because the data is still
    // open.
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), QString());
    trigger("OpenLabelfile1");
    trigger("CloseButton1");
    dialogs_->expectOpenFile(QStringLiteral("File for minimum spanning tree"), QString());
    trigger("Minimumspanningtree1");
    const QString data = QFileInfo(path(QStringLiteral("data"))).absoluteFilePath();
    const QString labels = QFileInfo(path(QStringLiteral("labels"))).absoluteFilePath();
    // The four folders in order: none for the first dialog, data for both label dialogs, then
    // labels after closing, since three.lab was the last file opened. The cancelled dialog in
    // between has not changed that.
    QCOMPARE(dialogs_->openFolders(), QStringList({QString(), data, data, labels}));
  }

  void cancelledOpenChangesNothing() {
    openWindow();
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), QString());
    trigger("DataButton1");
    expectNoInput();
  }

  // The option affects only the display: the values are loaded as usual, and a label file can
  // still be opened while the grid is hidden.
  void gridStaysHiddenWhenUnticked() {
    openWindow();
    dialogs_->expectModal("TGenOpt", [](QDialog& d) { return untick(d, "DataGridShow"); });
    trigger("Generaloptions1");
    openData("t\n2 2\n1 2\n3 4\n");
    QCOMPARE(window_->state().data.at(2, 2), 4.0);
    QVERIFY(grid()->isHidden());
    write(QStringLiteral("two.lab"), "2\nA\nB\n");
    dialogs_->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("two.lab")));
    trigger("OpenLabelfile1");
    QVERIFY(!window_->state().columnLabelFile.empty());
  }

  void excelImportExport_data() {
    QTest::addColumn<bool>("starts");
    QTest::newRow("started") << true;
    QTest::newRow("missing") << false;
  }

  void excelImportExport() {
    QFETCH(bool, starts);
    // Set before the window opens; a false value makes the launch fail, which the window reports
    // as a message.
    runner_->succeed = starts;
    openWindow();
    if (!starts) dialogs_->expectMessage(QStringLiteral("Error occurred"));
    trigger("Excelimportexport1");
    // One attempt is recorded in both rows, so a failed launch is not repeated.
    QCOMPARE(runner_->calls.size(), std::size_t(1));
    QCOMPARE(runner_->calls[0].name, std::string("Mirbos"));
    // Compared as QDir objects, so a trailing slash or another way of writing the same path makes
    // no difference.
    QCOMPARE(QDir(QString::fromStdString(runner_->calls[0].directory)), QDir(dir_->path()));
  }

  void aboutBoxShowsTheTextOfTheRtfFile() {
    // A short RTF text with a font table, bold switched on and off, and a paragraph mark. Only the
    // words may reach the box, with \par turned into a line break; the font name Arial must not
    // appear.
    write(QStringLiteral("KVABOUT.rtf"), "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\b KAL-VOR\\b0\\par Version 1}");
    openWindow();
    QString shown;
    // The lambda may store into the local variable by reference because trigger() returns only
    // after the dialog has closed.
    dialogs_->expectModal("Taboutbox", [&](QDialog& d) {
      shown = d.findChild<QPlainTextEdit*>()->toPlainText();
      return QDialog::Accepted;
    });
    trigger("About2");
    QCOMPARE(shown, QStringLiteral("KAL-VOR\nVersion 1"));
  }

  void aboutWithoutItsFileSaysSo() {
    openWindow();
    dialogs_->expectMessage(QStringLiteral("Cannot open file \"%1\".").arg(path(QStringLiteral("KVABOUT.rtf"))));
    trigger("About2");
  }

  // The help window at Velku's page, from the menu and from the speed button; without the help
  // folder or without Velku's page in it, the message about the missing help file.
  void helpOpensTheHelpWindowOrExplains_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("page");
    QTest::newRow("menu, no help folder") << "Help1" << false << false;
    QTest::newRow("button, no help folder") << "SpeedButton1" << false << false;
    QTest::newRow("menu, Velku's page missing") << "Help1" << true << false;
    QTest::newRow("menu") << "Help1" << true << true;
    QTest::newRow("button") << "SpeedButton1" << true << true;
  }
  void helpOpensTheHelpWindowOrExplains() {
    QFETCH(QString, command);
    QFETCH(bool, folder);
    QFETCH(bool, page);
    if (folder) writeHelpFolder(dir_->path());
    // Removing just this page leaves the rest of the help folder in place, so the window has to
    // look for its own page and not merely for the folder.
    if (folder && !page) QVERIFY(QFile::remove(path(QStringLiteral("help/velku.md"))));
    VelkuWindow& window = openWindow();
    if (!page)
      dialogs_->expectMessage(QStringLiteral("The help file KALVOR.HLP is not in the program folder %1/.").arg(dir_->path()));
    trigger(qPrintable(command));
    // An empty page name means that no help window was opened, which must go together with the
    // message announced above.
    QCOMPARE(shownHelpPage(window), page ? QStringLiteral("velku.md") : QString());
    QVERIFY(runner_->calls.empty());  // no outside viewer is started
  }

  // F1 anywhere in the main window opens the help at Velku's page, as Help > Help does.
  void f1OpensTheHelpAtVelkusPage() {
    writeHelpFolder(dir_->path());
    VelkuWindow& window = openWindow();
    QVERIFY(pressF1(window));
    QCOMPARE(shownHelpPage(window), QStringLiteral("velku.md"));
  }

  void printerSetupAsksThroughTheInterface() {
    openWindow();
    // The expectation itself is the test here: no state is compared after the command.
    dialogs_->expectPrinterSetup(true);
    trigger("Printersetup1");
  }

  void dataGridColourAsksForAColour() {
    openWindow();
    openData("t\n1 1\n1\n");
    // A colour reference keeps red in the lowest byte: 0x00C0FFFF is blue C0, green FF and red FF,
    // which gives QColor(255, 255, 192). Reading it in the usual RGB order would swap red and
    // blue.
    dialogs_->expectColour(0x00C0FFFF);  // light yellow as a colour reference
    trigger("DataGridcolor1");
    QCOMPARE(grid()->palette().color(QPalette::Base), QColor(255, 255, 192));
  }
};

// Generates main() with the application object and runs the private slots as tests. The class is
// declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(VelkuWindowTest)
#include "velku_window_qtest.moc"
