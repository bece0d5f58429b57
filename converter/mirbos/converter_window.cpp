// The converter's window: the title line, the speed buttons, the File and Edit menus, the grid.
#include "converter_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "fixed_pitch_font.h"
#include "help_window.h"

namespace kv::mirbos {

namespace {

// A speed button's glyph: the style's open, save or close picture with the kind of file on it.
QIcon speedButtonIcon(QStyle::StandardPixmap base, const QString& badge) {
  // Draws the standard picture at 20 x 20 in the top left of a transparent 24 x 24 pixmap. A badge
  // is painted after it, as a band over pixel rows 15 to 23, so it covers the picture's lowest
  // five rows.
  const QIcon standard = QApplication::style()->standardIcon(base);
  QPixmap picture(24, 24);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  standard.paint(&p, QRect(0, 0, 20, 20));
  if (!badge.isEmpty()) {
    QFont font = p.font();
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    const QRect band(0, 15, 24, 9);
    // The badge text picks the band's colour as well: "XLS" gets the green, another badge the
    // blue.
    p.fillRect(band, badge == QLatin1String("XLS") ? QColor(0x1d, 0x6f, 0x42) : QColor(0x2b, 0x57, 0x9a));
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, badge);
  }
  return QIcon(picture);
}

}  // namespace

// Calls onEditBegin when this call took the view from another state into EditingState. The base
// class asks edit() about clicks and keys that open no editor too, and may call it while one is
// already open, so both the state before and the state after are compared.
bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool wasEditing = state() == EditingState;
  const bool started = QTableView::edit(index, trigger, event);
  if (started && !wasEditing && state() == EditingState && onEditBegin) onEditBegin(index);
  return started;
}

// The callback runs before the base class handles the key, so a row or column it adds already
// exists when QTableView moves the cursor into it. Its result is not needed here: the key goes on
// to the base class either way. While an editor is open nothing grows.
void GridView::keyPressEvent(QKeyEvent* event) {
  if (state() != EditingState && onKeyBeforeMove) onKeyBeforeMove(event);
  QTableView::keyPressEvent(event);
}

// The order of construction matters. The model needs document_, createMenus() adds actions to
// grid_, and showDocument() uses title_ and undo_, which createTopPanel() and createMenus() set;
// so it comes last.
ConverterWindow::ConverterWindow(frontend::WidgetDialogs& dialogs, WorkbookLocale locale, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), document_(dialogs, std::move(locale)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("KAL-VOR DAT-XLS Converter"));

  model_ = new GridModel(document_, this);
  grid_ = new GridView(this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setModel(model_);
  // One contiguous block at a time, so that the rectangle selectedRect() builds covers just the
  // cells the user sees selected.
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  // The header texts are numbers in 12 characters: a fixed-pitch font keeps them right-aligned.
  const QFont fixed = kv::fixedPitchFont();
  grid_->horizontalHeader()->setFont(fixed);
  grid_->verticalHeader()->setFont(fixed);
  grid_->onEditBegin = [this](const QModelIndex& index) {
    // Model indexes count from 0, while row 0 and column 0 of the document's grid are the headers:
    // model row 4, column 2 is data cell (3, 5).
    document_.beginEdit(index.column() + 1, index.row() + 1);
    undo_->setEnabled(document_.canUndo());
  };
  grid_->onKeyBeforeMove = [this](QKeyEvent* event) { return growByKey(event); };

  createMenus();
  // F1 opens the suite's help as in the front-ends, whose Help menu shows the key beside its item.
  helpFolder_ = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
  QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  helpMenu->setObjectName(QStringLiteral("HelpMenu1"));
  QAction* help = addAction(helpMenu, "Help1", QStringLiteral("&Help"), &ConverterWindow::Help1Click);
  help->setShortcut(Qt::Key_F1);
  // The window's own addAction hides QWidget's, hence the qualified name. It attaches the action
  // to the window itself, beside the menu that already holds it.
  QWidget::addAction(help);
  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(createTopPanel());
  layout->addWidget(grid_, 1);
  setCentralWidget(centre);
  grid_->setFocus();
  // Gives the grid a current cell from the start, so that typing and the commands have a cell to
  // act on.
  grid_->setCurrentIndex(model_->index(0, 0));
  resize(720, 480);
  showDocument();
}

// The grid goes first: an in-place edit still open stores its text while the document exists.
ConverterWindow::~ConverterWindow() {
  // Members are destroyed after this body but before the QMainWindow part deletes its child
  // widgets. Left to that, the grid and the model would outlive document_, which the model holds
  // by reference.
  delete grid_;
  delete model_;
}

// Creates a menu item wired to a member function without parameters; connect() drops the checked
// flag that triggered carries. The object name lets the item be found by name.
QAction* ConverterWindow::addAction(QMenu* menu, const char* objectName, const QString& text,
                                    void (ConverterWindow::*handler)()) {
  auto* action = menu->addAction(text);
  action->setObjectName(QLatin1String(objectName));
  connect(action, &QAction::triggered, this, handler);
  return action;
}

// Needs grid_ to exist, because the editing actions are added to it below, and sets undo_ and
// paste_, which later code enables and disables without a null test.
void ConverterWindow::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("File1"));
  addAction(file, "Open1", QStringLiteral("Open XLS"), &ConverterWindow::Open1Click);
  addAction(file, "Save1", QStringLiteral("Save XLS"), &ConverterWindow::Save1Click);
  file->addSeparator();
  addAction(file, "OpenDAT1", QStringLiteral("Open DAT"), &ConverterWindow::OpenDAT1Click);
  addAction(file, "SaveDAT1", QStringLiteral("Save DAT"), &ConverterWindow::SaveDAT1Click);
  file->addSeparator();
  QAction* close = addAction(file, "Close1", QStringLiteral("Close"), &ConverterWindow::Close1Click);
  close->setStatusTip(QStringLiteral("Close current file and create new empty sheet"));
  close->setToolTip(close->statusTip());
  // A QMenu does not show its items' tool tips unless told to, so Close's hint would stay hidden
  // without this.
  file->setToolTipsVisible(true);
  file->addSeparator();
  addAction(file, "Exit1", QStringLiteral("Exit"), &ConverterWindow::Exit1Click);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("Edit1"));
  // Sets the state of Undo and Paste just before the menu appears.
  connect(edit, &QMenu::aboutToShow, this, &ConverterWindow::Edit1Click);
  undo_ = addAction(edit, "Undo1", QStringLiteral("&Undo"), &ConverterWindow::Undo1Click);
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
  edit->addSeparator();
  QAction* copy = addAction(edit, "Copy1", QStringLiteral("&Copy"), &ConverterWindow::Copy1Click);
  paste_ = addAction(edit, "Paste1", QStringLiteral("&Paste"), &ConverterWindow::Paste1Click);
  QAction* cut = addAction(edit, "Cut1", QStringLiteral("C&ut"), &ConverterWindow::Cut1Click);
  addAction(edit, "Delete1", QStringLiteral("&Delete"), &ConverterWindow::Delete1Click);
  // The usual keys as well, so that the clipboard works from the keyboard.
  copy->setShortcut(QKeySequence::Copy);
  paste_->setShortcut(QKeySequence::Paste);
  cut->setShortcut(QKeySequence::Cut);
  // The shortcuts act while the grid has the focus and no in-place editor takes the keys.
  for (QAction* a : {undo_, copy, paste_, cut}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A widget shortcut acts for the widgets its action was added to. With the menu alone, the keys
  // would not work from the grid; with the grid, the title line keeps its own copy and paste keys
  // for its text.
  grid_->addActions({undo_, copy, paste_, cut});
  // Paste follows the clipboard between two openings of the menu too, so that its key works.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    // The clipboard may offer no data at all, so the pointer is tested before its text is asked
    // for.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    paste_->setEnabled(data && data->hasText());
  });
}

// Builds the row of buttons and the title line. It sets title_, so it has to run before the first
// showDocument().
QWidget* ConverterWindow::createTopPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 3, 4, 3);
  row->setSpacing(1);
  struct Button {
    const char* name;
    const char* hint;
    QStyle::StandardPixmap glyph;
    const char* badge;
    void (ConverterWindow::*handler)();
  };
  // The order here is the order on the panel, from left to right. The buttons call the same
  // handlers as the menu items, so both ways run the same code.
  const Button buttons[] = {
      {"OpenXLSButton", "Open XLS file", QStyle::SP_DialogOpenButton, "XLS", &ConverterWindow::Open1Click},
      {"SaveXLSButton", "Save XLS file", QStyle::SP_DialogSaveButton, "XLS", &ConverterWindow::Save1Click},
      {"OpenDATButton", "Open DAT file", QStyle::SP_DialogOpenButton, "DAT", &ConverterWindow::OpenDAT1Click},
      {"SaveDATButton", "Save DAT file", QStyle::SP_DialogSaveButton, "DAT", &ConverterWindow::SaveDAT1Click},
      {"CloseButton", "Close file", QStyle::SP_FileIcon, "", &ConverterWindow::Close1Click},
      {"ExitButton", "Exit", QStyle::SP_DialogCloseButton, "", &ConverterWindow::Exit1Click},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(panel);
    button->setObjectName(QLatin1String(b.name));
    button->setToolTip(QLatin1String(b.hint));
    button->setAutoRaise(true);
    button->setIcon(speedButtonIcon(b.glyph, QLatin1String(b.badge)));
    button->setIconSize(QSize(24, 24));
    // A click on a button leaves the keyboard focus where it was, in the grid or the title line.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, b.handler);
    row->addWidget(button);
    // A wider gap after Save DAT sets the four file buttons apart from Close and Exit.
    if (b.handler == &ConverterWindow::SaveDAT1Click) row->addSpacing(8);
  }
  row->addSpacing(16);
  auto* label = new QLabel(QStringLiteral("Label"), panel);
  label->setObjectName(QStringLiteral("Label1"));
  title_ = new QLineEdit(panel);
  title_->setObjectName(QStringLiteral("Cimke_e"));
  label->setBuddy(title_);
  // textEdited comes from the user's typing and not from setText(), so filling the line in
  // showDocument() does not report a title change back to the document.
  connect(title_, &QLineEdit::textEdited, this,
          [this](const QString& text) { document_.changeTitle(text.toStdString()); });
  row->addWidget(label);
  row->addSpacing(4);
  row->addWidget(title_, 1);
  return panel;
}

// The commands that change the document end here. The model is refreshed first, since the test for
// a current cell below relies on its new counts.
void ConverterWindow::showDocument() {
  model_->refresh();
  const QString title = QString::fromStdString(document_.title());
  // Setting an equal text would still move the cursor to the end of the line and drop its undo
  // history.
  if (title_->text() != title) title_->setText(title);
  undo_->setEnabled(document_.canUndo());
  // The current cell is lost when the grid shrinks to no rows or columns; once there are cells
  // again, the first one takes over.
  if (!grid_->currentIndex().isValid() && model_->rowCount() > 0 && model_->columnCount() > 0)
    grid_->setCurrentIndex(model_->index(0, 0));
}

// Returns left, top, right and bottom in data cells counted from 1, all four inclusive. Model rows
// 0 to 2 in columns 1 to 3 give {2, 1, 4, 3}. With neither a selection nor a current cell it is
// cell (1, 1).
CellRect ConverterWindow::selectedRect() const {
  const QItemSelection selection = grid_->selectionModel() ? grid_->selectionModel()->selection() : QItemSelection();
  if (selection.isEmpty()) {
    const QModelIndex current = grid_->currentIndex();
    const int c = current.isValid() ? current.column() + 1 : 1;
    const int r = current.isValid() ? current.row() + 1 : 1;
    return {c, r, c, r};
  }
  // The extreme start values make the first range replace all four sides; further ranges can just
  // widen the rectangle.
  CellRect rect{INT32_MAX, INT32_MAX, 0, 0};
  for (const QItemSelectionRange& range : selection) {
    rect.left = std::min(rect.left, range.left() + 1);
    rect.top = std::min(rect.top, range.top() + 1);
    rect.right = std::max(rect.right, range.right() + 1);
    rect.bottom = std::max(rect.bottom, range.bottom() + 1);
  }
  return rect;
}

// Runs from GridView::keyPressEvent before the cursor moves. With 10 rows, Down in model row 9
// adds an eleventh, and the base class then steps into it. Right in the last column does the same
// for columns.
bool ConverterWindow::growByKey(QKeyEvent* event) {
  const QModelIndex current = grid_->currentIndex();
  // Shift, Ctrl and Alt give the arrow keys other meanings, so such a key does not grow the grid.
  // The keypad flag is masked out because it may come with a plain arrow key.
  if (!current.isValid() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (event->key() == Qt::Key_Down && current.row() == model_->rowCount() - 1) {
    document_.addRow();
  } else if (event->key() == Qt::Key_Right && current.column() == model_->columnCount() - 1) {
    document_.addColumn();
  } else {
    return false;
  }
  // The view must learn of the new row or column now, or the key that follows would find no cell
  // to move to.
  model_->refresh();
  return true;
}

void ConverterWindow::fitColumns() {
  // Widths come from the first rows and the first columns only, so that a large sheet opens
  // as fast as a small one; a long text keeps its cell from taking the whole window.
  constexpr int kFittedColumns = 100;
  constexpr int kMinimumWidth = 64;
  constexpr int kMaximumWidth = 320;
  grid_->verticalHeader()->setResizeContentsPrecision(200);
  const int columns = std::min(model_->columnCount(), kFittedColumns);
  // Each width is the cells' width plus 4, held between the bounds: 40 becomes 64, 200 becomes 204
  // and 500 becomes 320. Columns past the first hundred keep the width they have.
  for (int c = 0; c < columns; ++c) {
    // The cells decide, not the header: its number is right-aligned and shows in any width.
    grid_->setColumnWidth(c, std::clamp(grid_->contentWidth(c) + 4, kMinimumWidth, kMaximumWidth));
  }
}

// showDocument() comes before fitColumns(), because the widths are measured on the model's
// columns, which must match the opened document first.
void ConverterWindow::Open1Click() {
  document_.openWorkbook();
  showDocument();
  fitColumns();
}

void ConverterWindow::Save1Click() {
  document_.saveWorkbook();
  showDocument();
}

void ConverterWindow::OpenDAT1Click() {
  document_.openDataFile();
  showDocument();
  fitColumns();
}

void ConverterWindow::SaveDAT1Click() {
  document_.saveDataFile();
  showDocument();
}

void ConverterWindow::Close1Click() {
  document_.closeFile();
  showDocument();
}

void ConverterWindow::Exit1Click() { close(); }

void ConverterWindow::Edit1Click() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  paste_->setEnabled(data && data->hasText());
  undo_->setEnabled(document_.canUndo());
}

void ConverterWindow::Undo1Click() {
  document_.undo();
  showDocument();
}

// Copying leaves the document as it was, so nothing is shown again.
void ConverterWindow::Copy1Click() {
  QApplication::clipboard()->setText(QString::fromStdString(document_.copy(selectedRect())));
}

// The block starts at the current cell, not at the selection's corner, and its size comes from the
// text. Pasting may enlarge the grid, which showDocument() passes on to the view.
void ConverterWindow::Paste1Click() {
  const QModelIndex current = grid_->currentIndex();
  const int c = current.isValid() ? current.column() + 1 : 1;
  const int r = current.isValid() ? current.row() + 1 : 1;
  document_.paste(QApplication::clipboard()->text().toStdString(), c, r);
  showDocument();
}

void ConverterWindow::Cut1Click() {
  QApplication::clipboard()->setText(QString::fromStdString(document_.cut(selectedRect())));
  showDocument();
}

// The same cut as Cut1Click with the returned text dropped, so what is on the clipboard stays
// there.
void ConverterWindow::Delete1Click() {
  document_.cut(selectedRect());
  showDocument();
}

// When the help cannot be shown, the message names the folder that holds helpFolder_: for
// /opt/suite/help it says /opt/suite/.
void ConverterWindow::Help1Click() {
  const QString page = QDir(helpFolder_).filePath(QStringLiteral("mirbos.md"));
  if (!frontend::showHelp(helpWindow_, this, helpFolder_, page))
    dialogs_.showMessage("The help file KALVOR.HLP is not in the program folder " +
                         QFileInfo(helpFolder_).absolutePath().toStdString() + "/.");
}

}  // namespace kv::mirbos
