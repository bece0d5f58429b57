// The converter's window on the offscreen platform: its controls, the clipboard commands and
// Undo, the grid growing, and Open and Save of data files and workbooks with their messages.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "converter_window.h"
#include "dialog_watchdog.h"
#include "help_fixture.h"
#include "help_window.h"
#include "scripted_dialogs.h"
#include "xls_read.h"
#include "window_placement_checks.h"

using namespace kv::frontend;
using kv::mirbos::ConverterWindow;

// QtTest runs each private slot as a test, with init() before it and cleanup() after it; the
// functions in the plain private sections are helpers it does not call. No test depends on the one
// before, since folder, scripted dialogs, watchdog and window are made anew each time. A test
// first scripts the dialogs it expects, then triggers the command that brings them up, then reads
// the grid, the clipboard or the written file.
class ConverterWindowTest : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed from the last to the first, so the window goes before the dialogs it was
  // built with, and the folder goes last, when no file in it is in use.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<DialogWatchdog> watchdog_;
  std::unique_ptr<ConverterWindow> window_;

  QString path(const QString& name) const { return dir_->filePath(name); }
  // A QVERIFY that fails in a helper leaves just the helper: the test is marked as failed but runs
  // on, so later messages can be follow-ups of this one.
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file and an empty file both give empty bytes; a test that needs to tell them apart
  // has to ask QFileInfo::exists.
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  ConverterWindow& window() { return *window_; }
  QAction* action(const char* name) const { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
  // QAction::trigger() does nothing on a disabled action, so the action is enabled first. This
  // hides the state the window gave it: a test that cares about isEnabled() must read it before
  // calling trigger().
  void trigger(const char* name) {
    QAction* a = action(name);
    QVERIFY2(a, name);
    a->setEnabled(true);  // as the Edit menu enables its items when it opens
    a->trigger();
  }
  // A data cell (c, r) as the grid shows it (grid coordinates: the fixed ones are 0).
  QString cell(int c, int r) const { return window_->model()->index(r - 1, c - 1).data().toString(); }
  // The model holds the data cells without the fixed row and column, hence the one added here: a
  // new window counts 5, which is 4 data columns and the fixed one.
  int gridColumns() const { return window_->model()->columnCount() + 1; }
  int gridRows() const { return window_->model()->rowCount() + 1; }
  void setCurrent(int c, int r) { window_->grid()->setCurrentIndex(window_->model()->index(r - 1, c - 1)); }
  // The current cell is set before the block is selected, because setting it changes the selection
  // too; in the other order the block would be lost. select(2, 1, 3, 2) covers columns 2 to 3 of
  // rows 1 to 2.
  void select(int left, int top, int right, int bottom) {
    setCurrent(left, top);
    const QItemSelection s(window_->model()->index(top - 1, left - 1), window_->model()->index(bottom - 1, right - 1));
    window_->grid()->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
  }
  void paste(const QString& text, int c, int r) {
    QApplication::clipboard()->setText(text);
    setCurrent(c, r);
    trigger("Paste1");
  }
  // Goes the way of a user: opens the cell's editor, replaces its text and ends with Return, so
  // that the view's own commit stores the text. Writing to the model directly would pass by that
  // path.
  void edit(int c, int r, const QString& text) {
    const QModelIndex index = window_->model()->index(r - 1, c - 1);
    window_->grid()->setCurrentIndex(index);
    window_->grid()->edit(index);
    auto* editor = window_->grid()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view stores the text after the editor saw the key
  }
  // The dialogs run inside trigger(), so their answers have to be scripted before it. If the grid
  // is modified, the caller scripts the question about that before calling this helper.
  void openDat(const QByteArray& bytes, const QString& message = {}) {
    write(QStringLiteral("in.dat"), bytes);
    dialogs_->expectOpenFile(QStringLiteral("Open DAT"), path(QStringLiteral("in.dat")));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger("OpenDAT1");
  }
  // Expects both the file dialog and a message after it. Saves that stop before the dialog, or
  // that are refused after it without a message, trigger SaveDAT1 themselves.
  void saveDat(const QString& name, const QString& message = QStringLiteral("File successfully saved!")) {
    dialogs_->expectSaveFile(QStringLiteral("Save DAT"), path(name));
    dialogs_->expectMessage(message);
    trigger("SaveDAT1");
  }

 private slots:
  // The order matters: the window takes the dialogs in its constructor, and the watchdog is
  // already there when the window first shows. The locale is passed in rather than read from the
  // machine, so the results do not hang on its settings.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    watchdog_ = std::make_unique<DialogWatchdog>();
    window_ = std::make_unique<ConverterWindow>(*dialogs_, kv::englishUnitedStates());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    // The window goes first, so that a dialog brought up by its end would still be counted below.
    // Destroying a widget sends no close event, so a test may leave a modified grid behind without
    // scripting a question.
    window_.reset();
    // A dialog that was scripted but did not appear fails the test here, even if all its own
    // comparisons held.
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QVERIFY2(watchdog_->closed().isEmpty(), qPrintable(watchdog_->closed().join(", ")));
  }

  // On a 1600 x 1000 screen at scale 2 the window opens inside the available area, title bar
  // and menu bar on the screen.
  void firstWindowFitsASmallScreen() {
    // The check returns a description of what is wrong, and an empty text when the window lies
    // inside the area.
    const QString fault = testing::placedInside(window(), testing::kSmallScreenArea);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  void windowHasItsControls() {
    QCOMPARE(window().windowTitle(), QStringLiteral("KAL-VOR DAT-XLS Converter"));
    QCOMPARE(gridColumns(), 5);
    QCOMPARE(gridRows(), 5);
    const auto* model = window().model();
    // Header sections count from 0 and their labels from 1: section 0 reads 1 and section 3 reads
    // 4, padded with blanks in front.
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("           1"));
    QCOMPARE(model->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("           4"));
    QVERIFY(window().findChild<QLineEdit*>(QStringLiteral("Cimke_e")));
    QCOMPARE(window().findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Label"));
    // An empty text stands for a separator line, which is an action without text in the menu's
    // list; the comparison thus covers the grouping as well as the order.
    const QStringList file = {"Open XLS", "Save XLS", "", "Open DAT", "Save DAT", "", "Close", "", "Exit"};
    const QStringList edit = {"&Undo", "", "&Copy", "&Paste", "C&ut", "&Delete"};
    const auto texts = [](const QMenu* menu) {
      QStringList out;
      for (const QAction* a : menu->actions()) out << a->text();
      return out;
    };
    QCOMPARE(texts(window().findChild<QMenu*>(QStringLiteral("File1"))), file);
    QCOMPARE(texts(window().findChild<QMenu*>(QStringLiteral("Edit1"))), edit);
    QCOMPARE(window().findChild<QMenu*>(QStringLiteral("File1"))->title(), QStringLiteral("&File"));
    QCOMPARE(action("Undo1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    QCOMPARE(action("Close1")->statusTip(), QStringLiteral("Close current file and create new empty sheet"));
    QStringList hints;
    for (const char* name : {"OpenXLSButton", "SaveXLSButton", "OpenDATButton", "SaveDATButton", "CloseButton",
                             "ExitButton"})
      hints << window().findChild<QToolButton*>(QLatin1String(name))->toolTip();
    QCOMPARE(hints, QStringList({"Open XLS file", "Save XLS file", "Open DAT file", "Save DAT file", "Close file", "Exit"}));
  }

  void pasteSplitsAtTabAndLineEndAndUndoRestores() {
    paste(QStringLiteral("old"), 3, 2);
    paste(QStringLiteral("a\tb\r\nc"), 2, 2);
    QCOMPARE(cell(2, 2), QStringLiteral("a"));
    QCOMPARE(cell(3, 2), QStringLiteral("b"));
    QCOMPARE(cell(2, 3), QStringLiteral("c"));
    // The record holds the old texts in the shape of the pasted block: nothing for a, a tab, old
    // for b, a line end, and nothing for c. Undo can therefore write it back from the same corner,
    // cell (2, 2).
    QCOMPARE(window().document().undoText(), std::string("\told\r\n"));
    trigger("Undo1");
    QCOMPARE(cell(2, 2), QString());
    QCOMPARE(cell(3, 2), QStringLiteral("old"));
    QCOMPARE(cell(2, 3), QString());
    // One level only: Ctrl+Backspace after Undo changes nothing.
    paste(QStringLiteral("x"), 4, 4);
    // Read before trigger(), which would enable the action by itself.
    QVERIFY(action("Undo1")->isEnabled());
    trigger("Undo1");
    QVERIFY(!action("Undo1")->isEnabled());
    setCurrent(2, 2);
    // Qt matches a shortcut in the active window, so the window is activated and the grid focused
    // before the key is sent. Without this the key could go nowhere and the comparisons below
    // would pass for the wrong reason.
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window().grid()->setFocus();
    QTest::keyClick(window().grid(), Qt::Key_Backspace, Qt::ControlModifier);
    // A second level of Undo would take back the first paste of this test and leave this cell
    // empty.
    QCOMPARE(cell(3, 2), QStringLiteral("old"));
    QCOMPARE(cell(4, 4), QString());
  }

  // The tokens are "  a  ", " b " and "  c  ": the first two end at a separator and lose their
  // blanks, the last ends with the text and keeps them. A lone line feed ends a row just as a
  // carriage return with line feed does.
  void pasteTrimsEveryTokenButTheLast() {
    paste(QStringLiteral("  a  \t b \n  c  "), 1, 1);
    QCOMPARE(cell(1, 1), QStringLiteral("a"));
    QCOMPARE(cell(2, 1), QStringLiteral("b"));
    QCOMPARE(cell(1, 2), QStringLiteral("  c  "));
  }

  // The paste starts at (3, 4) and is 6 columns wide and 3 rows high, so it reaches column 8 and
  // row 6. The sizes are those numbers plus one for the fixed column and row, with no spare ones
  // added.
  void widePasteGrowsTheGrid() {
    paste(QStringLiteral("1\t2\t3\t4\t5\t6\n7\t8\t9\t10\t11\t12\n13"), 3, 4);
    QCOMPARE(gridColumns(), 9);  // columns 3..8 used
    QCOMPARE(gridRows(), 7);     // rows 4..6 used
    QCOMPARE(cell(8, 4), QStringLiteral("6"));
    QCOMPARE(cell(8, 5), QStringLiteral("12"));
    QCOMPARE(cell(3, 6), QStringLiteral("13"));
    QCOMPARE(window().model()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("           8"));
    // Undo writes the old (empty) texts back and keeps the grid's size.
    trigger("Undo1");
    QCOMPARE(cell(8, 5), QString());
    QCOMPARE(gridColumns(), 9);
  }

  void longClipboardTextIsCutAt65529Characters() {
    // One row: 65,528 "a" and a "b" fill the buffer; the "c" beyond is cut away.
    const QString text = QString(65528, QLatin1Char('a')) + QStringLiteral("b") + QString(70000 - 65529, QLatin1Char('c'));
    paste(text, 1, 1);
    const QString shown = cell(1, 1);
    QCOMPARE(shown.size(), 65529);
    // The ending fixes the cut to the character: one earlier would end in "aa", one later in "bc".
    QVERIFY(shown.endsWith(QStringLiteral("ab")));
  }

  void copyCutAndDeleteMoveBlocks() {
    paste(QStringLiteral("1\t2\t3\n4\t5\t6\n7\t8\t9"), 1, 1);
    select(2, 1, 3, 2);
    trigger("Copy1");
    // Rows of a copied block are joined by tabs and each ends with a line end, the last one too.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2\t3\r\n5\t6\r\n"));
    // A marker text: Delete has to leave the clipboard alone, which is what sets it apart from
    // Cut.
    QApplication::clipboard()->setText(QStringLiteral("unchanged"));
    select(1, 2, 2, 2);
    trigger("Delete1");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("unchanged"));
    QCOMPARE(cell(1, 2), QString());
    QCOMPARE(cell(2, 2), QString());
    trigger("Undo1");
    QCOMPARE(cell(1, 2), QStringLiteral("4"));
    QCOMPARE(cell(2, 2), QStringLiteral("5"));
    // A block's text that ends with a line end must not count as having one more, empty row. If it
    // did, Undo of row 2 would blank the 7 in row 3.
    QCOMPARE(cell(1, 3), QStringLiteral("7"));  // the row below stays as it was
    select(3, 1, 3, 2);
    trigger("Cut1");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3\r\n6\r\n"));
    QCOMPARE(cell(3, 1), QString());
    // The cut block "3\r\n6\r\n" is pasted at the lower right corner, so it fills rows 3 and 4 of
    // column 4. Undo then has to clear these two cells and leave the 9 beside them.
    setCurrent(4, 3);
    trigger("Paste1");
    QCOMPARE(cell(4, 3), QStringLiteral("3"));
    QCOMPARE(cell(4, 4), QStringLiteral("6"));
    trigger("Undo1");
    QCOMPARE(cell(4, 3), QString());
    QCOMPARE(cell(4, 4), QString());
    QCOMPARE(cell(3, 3), QStringLiteral("9"));
  }

  void editMenuEnablesPasteAndUndo() {
    QMenu* menu = window().findChild<QMenu*>(QStringLiteral("Edit1"));
    QApplication::clipboard()->clear();
    // Sends the menu's signal without opening it, since an open popup would wait for input. The
    // handler behind the signal sets what is enabled from the clipboard and the undo record.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QVERIFY(!action("Paste1")->isEnabled());
    QVERIFY(!action("Undo1")->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("x"));
    setCurrent(1, 1);
    // Called directly and not through trigger(), which would enable Paste itself and so hide
    // whether the menu's handler did it.
    window().Paste1Click();
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QVERIFY(action("Paste1")->isEnabled());
    QVERIFY(action("Undo1")->isEnabled());
  }

  // The edit's record takes the place of the paste's: Undo gives "before", the text the edit
  // replaced, and not the empty cell from before the paste.
  void inPlaceEditSetsModifiedAndUndoRestoresTheText() {
    paste(QStringLiteral("before"), 2, 2);
    edit(2, 2, QStringLiteral("after"));
    QCOMPARE(cell(2, 2), QStringLiteral("after"));
    QVERIFY(window().document().modified());
    trigger("Undo1");
    QCOMPARE(cell(2, 2), QStringLiteral("before"));
    // An edit of an empty cell is undone as well: the record is the one empty text.
    edit(3, 3, QStringLiteral("typed"));
    QVERIFY(action("Undo1")->isEnabled());
    trigger("Undo1");
    QCOMPARE(cell(3, 3), QString());
  }

  // Cell (4, 4) is the last one of a new grid. Down and Right each add one line and move into it;
  // Up stays inside and leaves the size as it is.
  void arrowKeysGrowTheGridAtItsEdge() {
    setCurrent(4, 4);
    QTest::keyClick(window().grid(), Qt::Key_Down);
    QCOMPARE(gridRows(), 6);
    // Model rows count from 0, so 4 is grid row 5, the one just added.
    QCOMPARE(window().grid()->currentIndex().row(), 4);
    QTest::keyClick(window().grid(), Qt::Key_Right);
    QCOMPARE(gridColumns(), 6);
    QTest::keyClick(window().grid(), Qt::Key_Up);
    QCOMPARE(gridRows(), 6);
  }

  // The counts give rows first, then columns: 2 rows of 3. The line ends among the values carry no
  // meaning, so 3 completes the first row though it stands on the second line, and 4 starts the
  // second row.
  void openDatFillsGridAndTitle() {
    openDat("Meadow sites\r\n 2 3\r\n1 2\r\n3 4 5 6\r\n");
    QCOMPARE(window().findChild<QLineEdit*>(QStringLiteral("Cimke_e"))->text(), QStringLiteral("Meadow sites"));
    QCOMPARE(gridColumns(), 4);
    QCOMPARE(gridRows(), 3);
    QCOMPARE(cell(3, 1), QStringLiteral("3"));
    QCOMPARE(cell(1, 2), QStringLiteral("4"));
    QVERIFY(!window().document().modified());
  }

  void modifiedGridAsksBeforeOpenAndClose() {
    edit(1, 1, QStringLiteral("mine"));
    // The question comes before the file dialog. After No the command ends, which is why no file
    // dialog is scripted for these opens.
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really open new?"), Answer::No);
    trigger("OpenDAT1");
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really open new?"), Answer::No);
    trigger("Open1");
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really close?"), Answer::No);
    trigger("Close1");
    QCOMPARE(cell(1, 1), QStringLiteral("mine"));
    // A paste counts as a change as well.
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really close?"), Answer::Yes);
    trigger("Close1");
    QCOMPARE(cell(1, 1), QString());
    paste(QStringLiteral("pasted"), 1, 1);
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really close?"), Answer::Yes);
    trigger("Close1");
    QCOMPARE(gridColumns(), 5);
  }

  // The grid is unmodified, so no question precedes the dialogs. The chained calls script the
  // dialog and then the message that follows it.
  void missingFileIsNotFound() {
    dialogs_->expectOpenFile(QStringLiteral("Open DAT"), path(QStringLiteral("none.dat")))
        .expectMessage(QStringLiteral("File not found!"));
    trigger("OpenDAT1");
    dialogs_->expectOpenFile(QStringLiteral("Open XLS"), path(QStringLiteral("none.xls")))
        .expectMessage(QStringLiteral("File not found!"));
    trigger("Open1");
  }

  void shortDataFileKeepsTheCellsRead() {
    paste(QStringLiteral("x\tx\tx\tx"), 1, 1);
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really open new?"), Answer::Yes);
    // Four values need at least 7 characters, 4 for themselves and 3 between them, and "7 8 9"
    // with its line end has just 7. The counts are therefore accepted, and the file runs out at
    // the fourth cell with three already stored.
    openDat("t\r\n2 2\r\n7 8 9\r\n", QStringLiteral("Error loading file!"));
    QCOMPARE(gridColumns(), 3);
    QCOMPARE(cell(1, 1), QStringLiteral("7"));
    QCOMPARE(cell(1, 2), QStringLiteral("9"));
    QCOMPARE(cell(2, 2), QString());  // not a cell of the last file
  }

  // The counts are judged before the grid is resized: the first is negative, the second asks for
  // 10,000,000,000 cells from a file with two values. The second open brings no question, as the
  // failed first one did not mark the grid as modified.
  void badCountsLeaveTheGrid() {
    openDat("t\r\n-2 3\r\n", QStringLiteral("Error loading file!"));
    QCOMPARE(gridColumns(), 5);
    openDat("t\r\n100000 100000\r\n1 2\r\n", QStringLiteral("Error loading file!"));
    QCOMPARE(gridRows(), 5);
  }

  void saveDatWritesTheRectangle() {
    window().findChild<QLineEdit*>(QStringLiteral("Cimke_e"))->setText(QStringLiteral("unused"));
    // QLineEdit emits textEdited for typed text but not for setText(), so one character is typed
    // at the end. The document must then hold the whole text and not just that character.
    QTest::keyClicks(window().findChild<QLineEdit*>(QStringLiteral("Cimke_e")), QStringLiteral("!"));
    QCOMPARE(window().document().title(), std::string("unused!"));
    // Row 1 ends at its first empty cell, which gives 3 columns, and column 3 is filled down to
    // row 4. "out" stands in column 5, past the gap, and so is left out of the file.
    paste(QStringLiteral("1\t2\t3\n4\tabc\t6\t\tout\n7\t8\t9\n10\t11\t12"), 1, 1);
    saveDat(QStringLiteral("out.dat"));
    QCOMPARE(read(QStringLiteral("out.dat")),
             QByteArray("unused!\r\n   4 3\r\n1 2 3 \r\n4 abc 6 \r\n7 8 9 \r\n10 11 12 \r\n"));
    QVERIFY(!window().document().modified());
  }

  // The pasted text starts with a tab, so cell (1, 1) is empty and the rectangle has no columns,
  // although 2 stands beside it.
  void saveDatWithEmptyFirstCellDoesNothing() {
    paste(QStringLiteral("\t2"), 1, 1);
    trigger("SaveDAT1");  // no dialog, no message
  }

  void saveDatRefusesBeforeTheDialog() {
    write(QStringLiteral("kept.dat"), "old");
    // Row 1 gives 2 columns and column 2 gives 2 rows, so the empty cell (1, 2) lies inside the
    // rectangle. Written out, the file would promise 4 values and hold 3.
    paste(QStringLiteral("1\t2\n\t4"), 1, 1);
    dialogs_->expectMessage(
        QStringLiteral("Column 1, row 2 is empty: the file would not hold 2 x 2 values. Nothing saved."));
    trigger("SaveDAT1");
    QCOMPARE(read(QStringLiteral("kept.dat")), QByteArray("old"));
  }

  // The folder does not exist, so the file cannot be created. The mark has to stay, or a later
  // Close would drop the unsaved cells without asking.
  void failedSaveDatKeepsModifiedMark() {
    paste(QStringLiteral("1"), 1, 1);
    saveDat(QStringLiteral("no such folder/out.dat"), QStringLiteral("Error during save!"));
    QVERIFY(window().document().modified());
  }

  // After a file opened from another folder, the open and save dialogs start in that folder, not
  // in the program's.
  void dialogsStartInTheFolderOfTheLastFileOpened() {
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("elsewhere")));
    write(QStringLiteral("elsewhere/plots.dat"), "Plots\r\n2 2\r\n1 2\r\n3 4\r\n");
    const QString elsewhere = QFileInfo(path(QStringLiteral("elsewhere"))).absoluteFilePath();
    openDatFrom(QStringLiteral("elsewhere/plots.dat"));
    // The empty paths stand for cancelled dialogs: nothing is read or written, and what counts is
    // the folder each dialog was started in.
    dialogs_->expectSaveFile(QStringLiteral("Save XLS"), QString()).expectOpenFile(QStringLiteral("Open XLS"), QString());
    trigger("Save1");
    trigger("Open1");
    QCOMPARE(QFileInfo(dialogs_->saveFolders().value(0)).absoluteFilePath(), elsewhere);
    // Index 1, because openDatFrom() has already used an open dialog and taken index 0.
    QCOMPARE(QFileInfo(dialogs_->openFolders().value(1)).absoluteFilePath(), elsewhere);
    QCOMPARE(dialogs_->openFolders().value(0), QString());  // the first open: the dialog's own choice
  }

  void dataFileGoesToWorkbookAndBackByteIdentical() {
    const QByteArray original =
        "Meadow \xC3\xA9t\xC3\xA9\r\n   3 4\r\n1 2.5 -3 abc \r\n0.25 1E+20 TRUE x-1 \r\n100000 -0.001 7 8 \r\n";
    // The same 12 values as above but broken over the lines in another way, 8 and 4 instead of 4 a
    // line. Saving must bring them into rows of 4 with the padded counts line.
    openDat("Meadow \xC3\xA9t\xC3\xA9\r\n3 4\r\n1 2.5 -3 abc 0.25 1E+20 true x-1\r\n100000 -0.001 7 8\r\n");
    saveDat(QStringLiteral("first.dat"));
    // true was saved as it stood; the workbook gives it back as TRUE.
    QByteArray expected = original;
    expected.replace("TRUE", "true");
    QCOMPARE(read(QStringLiteral("first.dat")), expected);
    openDatFrom(QStringLiteral("first.dat"));
    // A Save XLS that works shows no message, unlike Save DAT, so none is scripted.
    dialogs_->expectSaveFile(QStringLiteral("Save XLS"), path(QStringLiteral("book.xls")));
    trigger("Save1");
    QVERIFY(QFileInfo::exists(path(QStringLiteral("book.xls"))));
    // Clears the grid first, so that the cells compared later can come only from the workbook. No
    // question is scripted, since the save took the modified mark away.
    trigger("Close1");
    QCOMPARE(cell(1, 1), QString());
    dialogs_->expectOpenFile(QStringLiteral("Open XLS"), path(QStringLiteral("book.xls")));
    trigger("Open1");
    QCOMPARE(gridColumns(), 5);
    QCOMPARE(gridRows(), 4);
    saveDat(QStringLiteral("second.dat"));
    QCOMPARE(read(QStringLiteral("second.dat")), original);
    // A file saved from a workbook goes round again unchanged.
    openDatFrom(QStringLiteral("second.dat"));
    dialogs_->expectSaveFile(QStringLiteral("Save XLS"), path(QStringLiteral("book.xls")));
    trigger("Save1");
    dialogs_->expectOpenFile(QStringLiteral("Open XLS"), path(QStringLiteral("book.xls")));
    trigger("Open1");
    saveDat(QStringLiteral("third.dat"));
    QCOMPARE(read(QStringLiteral("third.dat")), original);
  }

  void saveXlsWritesEachRule() {
    // One text for each rule: 1e3 becomes a number, true a boolean and =A1+1 a formula. A lone
    // minus, trailing letters, a leading plus or point, a hexadecimal form and 1e999, which is too
    // large for a double, stay texts.
    paste(QStringLiteral("-\t12abc\t+5\t.5\t1e3\ttrue\t=A1+1\t0x1A\t1e999"), 1, 1);
    dialogs_->expectSaveFile(QStringLiteral("Save XLS"), path(QStringLiteral("rules.xls")));
    trigger("Save1");
    QVERIFY(!window().document().modified());
    QStringList seen;
    kv::TXLSRead reader;
    reader.OnStringCell = [&](kv::TXLSRead&, int c, int, int f, const std::string& v, bool) {
      seen << QStringLiteral("%1 string %2 format %3").arg(c).arg(QString::fromStdString(v)).arg(f);
    };
    reader.OnNumberCell = [&](kv::TXLSRead&, int c, int, int f, double v, bool isFormula) {
      // A formula's numeric result is passed over here, so that the formula is listed once, by its
      // text.
      if (!isFormula) seen << QStringLiteral("%1 number %2 format %3").arg(c).arg(v).arg(f);
    };
    reader.OnBoolCell = [&](kv::TXLSRead&, int c, int, int f, bool v, bool) {
      seen << QStringLiteral("%1 bool %2 format %3").arg(c).arg(v).arg(f);
    };
    reader.OnFormulaCell = [&](kv::TXLSRead&, int c, int, const std::string& formula) {
      seen << QStringLiteral("%1 formula %2").arg(c).arg(QString::fromStdString(formula));
    };
    // The file name and the handlers have to be set before ReadWorkbook(), which calls the
    // handlers as it meets the cells.
    reader.FileName = path(QStringLiteral("rules.xls")).toStdString();
    reader.ReadWorkbook();
    // The writer's XF table: 15 style entries and the default cell entry, then the four formats.
    QCOMPARE(seen, QStringList({"0 string - format 18", "1 string 12abc format 18", "2 string +5 format 18",
                                "3 string .5 format 18", "4 number 1000 format 17", "5 bool 1 format 19",
                                "6 formula A1+1", "7 string 0x1A format 18", "8 string 1e999 format 18"}));
  }

  void failedSaveXlsKeepsTheOldWorkbook() {
    write(QStringLiteral("kept.xls"), "old workbook");
    // Column 257 is outside a workbook sheet.
    paste(QStringLiteral("1") + QString(256, QLatin1Char('\t')) + QStringLiteral("x"), 1, 1);
    dialogs_->expectSaveFile(QStringLiteral("Save XLS"), path(QStringLiteral("kept.xls")))
        .expectMessage(QStringLiteral("Cell R0,C256: outside the sheet (65536 rows, 256 columns)"));
    trigger("Save1");
    QCOMPARE(read(QStringLiteral("kept.xls")), QByteArray("old workbook"));
    QVERIFY(window().document().modified());
  }

  void unreadableWorkbookShowsTheReadersMessage() {
    write(QStringLiteral("text.xls"), "not a workbook at all, only text\r\n");
    paste(QStringLiteral("kept"), 1, 1);
    dialogs_->expectQuestion(QStringLiteral("File has been modified! Really open new?"), Answer::Yes)
        .expectOpenFile(QStringLiteral("Open XLS"), path(QStringLiteral("text.xls")))
        .expectMessage(QStringLiteral("File is not a Excel file"));
    trigger("Open1");
    // The reader gave up before the grid was replaced, so the old cells are still there even
    // though the user had agreed to lose them.
    QCOMPARE(cell(1, 1), QStringLiteral("kept"));
  }

  void savedNameGetsTheKindsExtension() {
    paste(QStringLiteral("1"), 1, 1);
    // The chosen name has no extension, and the file appears as plain.dat. The label was left
    // empty, so the file starts with an empty line.
    saveDat(QStringLiteral("plain"));
    QCOMPARE(read(QStringLiteral("plain.dat")), QByteArray("\r\n   1 1\r\n1 \r\n"));
    // The file of the longer name is not replaced unasked.
    const QString longer = path(QStringLiteral("plain.dat"));
    dialogs_->expectSaveFile(QStringLiteral("Save XLS"), path(QStringLiteral("plain.xls")))
        .expectSaveFile(QStringLiteral("Save DAT"), path(QStringLiteral("plain")))
        .expectQuestion(longer + QStringLiteral(" already exists.\nDo you want to replace it?"), Answer::No);
    trigger("Save1");
    paste(QStringLiteral("2"), 1, 1);
    // The extension is added after the dialog has returned "plain", so the window has to ask about
    // plain.dat itself. After No there is neither a save nor a success message, and the file still
    // holds 1 and not 2.
    trigger("SaveDAT1");
    QCOMPARE(read(QStringLiteral("plain.dat")), QByteArray("\r\n   1 1\r\n1 \r\n"));
  }

  // F1 opens the suite's help at the converter's page; without the page it says what is missing.
  void f1OpensTheHelpAtMirbosPage_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("help folder") << true;
    QTest::newRow("no help folder") << false;
  }
  // Runs once for each row of the data function. The help folder is set in both runs, but exists
  // in just one of them; in the other no help window is made and the pointer stays null.
  void f1OpensTheHelpAtMirbosPage() {
    QFETCH(bool, installed);
    if (installed) kv::frontend::writeHelpFolder(dir_->path());
    window().setHelpFolder(path(QStringLiteral("help")));
    if (!installed)
      dialogs_->expectMessage(QStringLiteral("The help file KALVOR.HLP is not in the program folder %1/.").arg(dir_->path()));
    QVERIFY(kv::frontend::pressF1(window()));
    const kv::frontend::HelpWindow* help = window().helpWindow();
    QCOMPARE(help != nullptr, installed);
    if (installed) {
      QVERIFY(help->isVisible());
      QCOMPARE(QFileInfo(help->browser().source().toLocalFile()).fileName(), QStringLiteral("mirbos.md"));
    }
  }

  // The Help menu tells of F1: its one item shows the key and opens the same page.
  void helpMenuShowsF1() {
    kv::frontend::writeHelpFolder(dir_->path());
    window().setHelpFolder(path(QStringLiteral("help")));
    auto* menu = window().findChild<QMenu*>(QStringLiteral("HelpMenu1"));
    QVERIFY(menu);
    // A menu that merely exists as a child of the window would also be found by name; this makes
    // sure the user can reach it from the menu bar.
    QVERIFY(window().menuBar()->actions().contains(menu->menuAction()));
    QCOMPARE(menu->title(), QStringLiteral("&Help"));
    QCOMPARE(menu->actions().size(), 1);
    QAction* item = menu->actions().front();
    QCOMPARE(item->objectName(), QStringLiteral("Help1"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));
    item->trigger();
    QVERIFY(window().helpWindow() && window().helpWindow()->isVisible());
    const QString page = window().helpWindow()->browser().source().toLocalFile();
    QCOMPARE(QFileInfo(page).fileName(), QStringLiteral("mirbos.md"));
  }

  void programStartsFromTheProgramDirectory() {
    // The front-ends start "Mirbos" with no arguments in the program directory.
    const QString directory = qEnvironmentVariable("KV_BIN_DIR");
    const QFileInfo program(QDir(directory).filePath(QStringLiteral("Mirbos")));
    QVERIFY2(program.isExecutable(), qPrintable(program.filePath()));
    QProcess process;
    process.setWorkingDirectory(directory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process is given the offscreen platform too, so that it starts on a machine
    // without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program.filePath(), {});
    QVERIFY(process.waitForStarted());
    // Still running after a second: the window is up and waits for the user.
    QVERIFY(!process.waitForFinished(1000));
    // The program would go on waiting for input, so it is killed and then waited for; destroying a
    // QProcess that still runs gives a warning.
    process.kill();
    process.waitForFinished();
  }

 private:
  // Opens a file that is already in the folder and expects no message, whereas openDat() writes
  // its own in.dat first.
  void openDatFrom(const QString& name) {
    dialogs_->expectOpenFile(QStringLiteral("Open DAT"), path(name));
    trigger("OpenDAT1");
  }
};

// Supplies main() with a QApplication. The class is declared in a source file, so its moc output
// has to be included after it.
QTEST_MAIN(ConverterWindowTest)
#include "converter_window_qtest.moc"
