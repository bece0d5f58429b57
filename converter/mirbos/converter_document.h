// The converter's commands without widgets: the grid, the title, the undo record, the modified
// mark, and the opening and saving of data files and workbooks.
#pragma once

#include <string>
#include <string_view>

#include "cell_grid.h"
#include "user_dialogs.h"
#include "workbook_locale.h"
#include "xls_read.h"
#include "xls_write.h"

namespace kv::mirbos {

// Every question and message goes through the dialogs; the window only shows the grid and the
// title and moves texts to and from the clipboard.
class ConverterDocument {
 public:
  ConverterDocument(frontend::UserDialogs& dialogs, WorkbookLocale locale);

  const CellGrid& grid() const { return grid_; }
  const std::string& title() const { return title_; }
  bool modified() const { return modified_; }
  // The undo record: a block in clipboard form and the cell it is pasted back at. A record is
  // kept apart from its text, so that the one empty cell an edit or paste changed is one too.
  bool canUndo() const { return hasUndo_; }
  const std::string& undoText() const { return undoText_; }
  int undoColumn() const { return undoCol_; }
  int undoRow() const { return undoRow_; }

  void openWorkbook();  // Open XLS
  // Open XLS after its questions: measures the workbook, sizes the grid, empties it and fills
  // it. Errors that end the reading leave as exceptions.
  void loadWorkbook(const std::string& path);
  void saveWorkbook();  // Save XLS
  // Save XLS after its question: every non-empty cell by the first rule that fits. An error
  // leaves as an exception, with the target as it was.
  void storeWorkbook(const std::string& path);
  void openDataFile();  // Open DAT
  void saveDataFile();  // Save DAT
  void closeFile();     // an empty 5 x 5 sheet

  std::string copy(const CellRect& rect) const;
  // Empties the rectangle after keeping its block as the undo record; gives the block (Cut puts
  // it on the clipboard, Delete does not).
  std::string cut(const CellRect& rect);
  void paste(std::string_view clipboardText, int col, int row);
  void undo();

  // An in-place edit of a cell begins: its text becomes the undo record.
  void beginEdit(int col, int row);
  // An in-place edit is stored.
  void storeEdit(int col, int row, std::string text);
  void changeTitle(std::string title);
  void addColumn() { grid_.addColumn(); }
  void addRow() { grid_.addRow(); }

  // The reader of the measuring pass, the reader of the filling pass, and the writer.
  TXLSRead XLSRead1;
  TXLSRead XLSRead2;
  TXLSWrite XLSWrite;

 private:
  bool mayDiscard(const std::string& question);
  std::optional<std::string> existingFileToOpen(const frontend::FileQuestion& question);
  std::optional<std::string> fileToSave(const frontend::FileQuestion& question, const std::string& extension);
  void setUpReaders();
  void setUpWriter();
  void fillCell(int col, int row, std::string text);

  frontend::UserDialogs& dialogs_;
  WorkbookLocale locale_;
  CellGrid grid_;
  std::string title_;
  std::string undoText_;
  bool hasUndo_ = false;
  int undoCol_ = 0;
  int undoRow_ = 0;
  bool modified_ = false;
  int maxCol_ = 0;  // extent counters of the measuring pass, 0-based
  int maxRow_ = 0;
};

}  // namespace kv::mirbos
