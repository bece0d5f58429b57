// The converter's commands without widgets.
#include "converter_document.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "atomic_save.h"
#include "cell_values.h"
#include "data_matrix_file.h"
#include "grid_clipboard.h"
#include "program_files.h"
#include "save_name.h"
#include "workbook_cells.h"
#include "workbook_error.h"

namespace kv::mirbos {

namespace {

// Carries out the converter's commands on one grid of texts, asking and reporting through the
// dialogs. A workbook is read twice, first to find its extent and then to fill the grid, with
// handlers that the constructor installs once on two readers. Saving goes the other way,
// classifying the grid's texts into typed cells for the writer. Cut, paste and in-place editing
// share a single undo record, which each of them replaces. The modified mark is set by changes to
// texts or title and cleared only once a load, save or close has gone through.
const frontend::FileQuestion kOpenXls{"Open XLS", "Excel worksheets (*.xls)|*.xls;*.XLS", ""};
const frontend::FileQuestion kSaveXls{"Save XLS", "Excel worksheets (*.xls)|*.xls;*.XLS", ""};
const frontend::FileQuestion kOpenDat{"Open DAT", "Data matrices (*.dat)|*.dat;*.DAT", ""};
const frontend::FileQuestion kSaveDat{"Save DAT", "Data matrix (*.dat)|*.dat;*.DAT", ""};

constexpr const char* kModifiedOpen = "File has been modified! Really open new?";
constexpr const char* kModifiedClose = "File has been modified! Really close?";

}  // namespace

// The readers and the writer are declared before locale_ and so are initialised first, which lets
// them copy the locale before it is moved from. The handlers set up here capture this, so the
// document must stay at the address where it was built, and the dialogs must outlive it.
ConverterDocument::ConverterDocument(frontend::UserDialogs& dialogs, WorkbookLocale locale)
    : XLSRead1(locale), XLSRead2(locale), XLSWrite(locale), dialogs_(dialogs), locale_(std::move(locale)) {
  setUpReaders();
  setUpWriter();
}

void ConverterDocument::setUpReaders() {
  for (TXLSRead* reader : {&XLSRead1, &XLSRead2}) {
    reader->StrTRUE = "TRUE";
    reader->StrFALSE = "FALSE";
    reader->ErrorLevel = TXLSErrorLevel::xelMessage;
    reader->FuncArgSeparator = ';';
    reader->OnErrorMessage = [this](const std::string& message) { dialogs_.showMessage(message); };
    reader->OnErrorQuestion = [this](const std::string& question) {
      return dialogs_.askQuestion(question, false) == frontend::Answer::Yes;
    };
  }

  // The measuring pass: every kind of cell counts towards the extent.
  auto measure = [this](int col, int row) {
    // Positions from the reader are 0-based, and loadWorkbook sets both maxima to 0 before the
    // pass.
    maxCol_ = std::max(maxCol_, col);
    maxRow_ = std::max(maxRow_, row);
  };
  // The handlers hold copies of measure, because the local one is gone by the time the reader
  // runs.
  XLSRead1.OnBlankCell = [measure](TXLSRead&, int c, int r, int) { measure(c, r); };
  XLSRead1.OnBoolCell = [measure](TXLSRead&, int c, int r, int, bool, bool) { measure(c, r); };
  XLSRead1.OnNumberCell = [measure](TXLSRead&, int c, int r, int, double, bool) { measure(c, r); };
  XLSRead1.OnDateTimeCell = [measure](TXLSRead&, int c, int r, int, double, bool) { measure(c, r); };
  XLSRead1.OnStringCell = [measure](TXLSRead&, int c, int r, int, const std::string&, bool) { measure(c, r); };
  XLSRead1.OnRichCell = [measure](TXLSRead&, int c, int r, int, const std::string&, std::span<const FormatRun>) {
    measure(c, r);
  };
  XLSRead1.OnFormulaCell = [measure](TXLSRead&, int c, int r, const std::string&) { measure(c, r); };

  // The filling pass: values as the sheet shows them, formulas by their stored results.
  XLSRead2.OnNumberCell = [this](TXLSRead& reader, int c, int r, int format, double value, bool) {
    // A negative index means there is no cell format to apply, so the value gets a general text in
    // the document's locale.
    fillCell(c, r, format >= 0 ? reader.FormatValue(format, value) : generalText(value, locale_));
  };
  XLSRead2.OnDateTimeCell = [this](TXLSRead& reader, int c, int r, int format, double value, bool) {
    fillCell(c, r, format >= 0 ? reader.FormatValue(format, value) : shortDateText(value, locale_));
  };
  XLSRead2.OnBoolCell = [this](TXLSRead& reader, int c, int r, int, bool value, bool) {
    fillCell(c, r, value ? reader.StrTRUE : reader.StrFALSE);
  };
  XLSRead2.OnStringCell = [this](TXLSRead&, int c, int r, int, const std::string& value, bool) {
    fillCell(c, r, value);
  };
  // Sheets after the first are refused, as their cells would land on the same grid positions.
  XLSRead2.OnSheet = [](TXLSRead&, const std::string&, int index, bool& readIt) { readIt = index == 0; };
}

// Runs once, from the constructor; storeWorkbook adds only the file name, so these settings serve
// each later save.
void ConverterDocument::setUpWriter() {
  XLSWrite.SetXLSVersion(TXLSVersion::xls97);
  XLSWrite.Sheets = {"Sheet1"};
  XLSWrite.FuncArgSeparator = ';';
  XLSWrite.Font = TExcelFont{};  // Arial 10, black, plain
  XLSWrite.Options = {TSheetOption::soGridlines, TSheetOption::soRowColHeadings};
  // The stored result of a formula is 0: readers that show stored results recalculate on load.
  XLSWrite.RecalcFormulas = true;
  XLSWrite.WriteGlobalData = false;
  XLSWrite.StrTRUE = "TRUE";
  XLSWrite.StrFALSE = "FALSE";
  XLSWrite.SetReservedExtnamesSize(256);
  XLSWrite.Formats.Clear();
  // Formulas, numbers, texts and Boolean values, told apart by their cell colour only.
  for (const TExcelColor colour : {TExcelColor::xcBlack, TExcelColor::xc9, TExcelColor::xc25, TExcelColor::xc5}) {
    TCellFormat& format = XLSWrite.Formats.Add();
    format.CellColor = colour;
  }
}

// Shifts a 0-based sheet position past the fixed column and row: sheet cell (0, 0) becomes grid
// cell (1, 1). The grid ignores a position outside the size the measuring pass gave it.
void ConverterDocument::fillCell(int col, int row, std::string text) {
  grid_.setCell(col + 1, row + 1, std::move(text));
}

// Asks only when there are changes to lose; any answer other than Yes keeps them.
bool ConverterDocument::mayDiscard(const std::string& question) {
  return !modified_ || dialogs_.askQuestion(question, false) == frontend::Answer::Yes;
}

std::optional<std::string> ConverterDocument::existingFileToOpen(const frontend::FileQuestion& question) {
  const auto name = dialogs_.openFileName(question);
  if (!name) return std::nullopt;
  if (!frontend::fileExists(*name)) {
    dialogs_.showMessage("File not found!");
    return std::nullopt;
  }
  // The existence check takes the name as the user gave it; from here on the resolved one is used.
  std::string path = frontend::resolveFileName(*name);
  // The next open and save dialogs start where the user went for this file.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
  // If no absolute path can be formed, the dialogs keep their folders and the file is still
  // opened.
  if (!ec) {
    dialogs_.setOpenFolder(full.parent_path().string());
    dialogs_.setSaveFolder(full.parent_path().string());
  }
  return path;
}

std::optional<std::string> ConverterDocument::fileToSave(const frontend::FileQuestion& question,
                                                         const std::string& extension) {
  return frontend::askSaveName(dialogs_, question, extension);
}

void ConverterDocument::openWorkbook() {
  if (!mayDiscard(kModifiedOpen)) return;
  const auto name = existingFileToOpen(kOpenXls);
  if (!name) return;
  try {
    loadWorkbook(*name);
  } catch (const std::exception& e) {
    dialogs_.showMessage(e.what());
    return;
  }
  modified_ = false;
}

// Both passes must read the same path, since the second fills a grid sized by the first. An
// exception in the measuring pass leaves the grid as it was, because resizing and emptying come
// after it.
void ConverterDocument::loadWorkbook(const std::string& path) {
  maxCol_ = 0;
  maxRow_ = 0;
  XLSRead1.FileName = path;
  XLSRead1.ReadWorkbook();
  // One is added to turn a 0-based maximum into a count and one for the fixed column or row. With
  // the last cell in sheet column 3 the count is 5: the fixed column and data columns 1 to 4. A
  // sheet without cells gives 2 x 2, a single data cell.
  grid_.resize(maxCol_ + 2, maxRow_ + 2);
  // The data cells are emptied, so that no cell of the last file stays among the new ones.
  grid_.clearData();
  XLSRead2.FileName = path;
  XLSRead2.ReadWorkbook();
}

void ConverterDocument::saveWorkbook() {
  const auto name = fileToSave(kSaveXls, ".xls");
  if (!name) return;
  try {
    storeWorkbook(*name);
  } catch (const std::exception& e) {
    dialogs_.showMessage(e.what());
    return;
  }
  // Reached only after the whole workbook is stored, so a failed save still counts as modified.
  modified_ = false;
}

// Opening and closing stand inside the try block with the cell loop, so a failure in any of them
// abandons the file and goes on to the caller.
void ConverterDocument::storeWorkbook(const std::string& path) {
  try {
    XLSWrite.FileName = path;
    XLSWrite.OpenFile();
    // Starts at 1 to leave out the fixed row and column; the writer takes 0-based positions, so
    // grid cell (1, 1) is written as (0, 0).
    for (int r = 1; r < grid_.rowCount(); ++r) {
      for (int c = 1; c < grid_.columnCount(); ++c) {
        const std::string& text = grid_.cell(c, r);
        if (text.empty()) continue;
        const WorkbookCell cell = classifyCellText(text);
        switch (cell.kind) {
          case WorkbookCell::Kind::Empty: break;
          case WorkbookCell::Kind::Number: XLSWrite.WriteNumber(c - 1, r - 1, kNumberFormat, cell.number); break;
          case WorkbookCell::Kind::Formula: XLSWrite.WriteFormula(c - 1, r - 1, kFormulaFormat, 0.0, cell.text); break;
          case WorkbookCell::Kind::Bool: XLSWrite.WriteBool(c - 1, r - 1, kBoolFormat, cell.flag); break;
          case WorkbookCell::Kind::String: XLSWrite.WriteString(c - 1, r - 1, kStringFormat, cell.text); break;
        }
      }
    }
    XLSWrite.CloseFile();
  } catch (...) {
    // Abandoned, not closed: closing would save the cells written so far over the user's file.
    XLSWrite.AbandonFile();
    // Passed on so that saveWorkbook shows the message and leaves the modified mark alone.
    throw;
  }
}

void ConverterDocument::openDataFile() {
  if (!mayDiscard(kModifiedOpen)) return;
  const auto name = existingFileToOpen(kOpenDat);
  if (!name) return;
  std::ifstream in(*name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The buffer iterators do not touch the stream's state, so good() still holds after a normal
  // read, even of an empty file. A file that could not be opened has its fail bit set and ends
  // here.
  if (!in.good() && !in.eof()) {
    dialogs_.showMessage("Error loading file!");
    return;
  }
  if (loadDataFile(bytes, grid_, title_) != DataLoad::Loaded) {
    dialogs_.showMessage("Error loading file!");
    return;
  }
  // The record's texts and position belong to the grid that was just replaced.
  undoText_.clear();
  hasUndo_ = false;
  modified_ = false;
}

void ConverterDocument::saveDataFile() {
  if (grid_.rowCount() < 2 || grid_.columnCount() < 2) return;
  // The extent is checked before the file name is asked for, so the user is not asked to name a
  // file for a grid that cannot be saved. A grid without data columns ends the command silently.
  const DataExtent extent = dataExtent(grid_);
  if (extent.columns == 0) return;
  if (const auto fault = dataExtentFault(grid_, extent)) {
    dialogs_.showMessage(*fault);
    return;
  }
  const auto name = fileToSave(kSaveDat, ".dat");
  if (!name) return;
  try {
    saveFileAtomically(*name, dataFileText(grid_, title_, extent));
  } catch (const std::exception&) {
    dialogs_.showMessage("Error during save!");
    return;
  }
  modified_ = false;
  dialogs_.showMessage("File successfully saved!");
}

void ConverterDocument::closeFile() {
  if (!mayDiscard(kModifiedClose)) return;
  grid_.resize(CellGrid::kInitialSize, CellGrid::kInitialSize);
  // Resizing keeps the texts that fit the new size, so they have to be emptied separately.
  grid_.clearData();
  modified_ = false;
}

std::string ConverterDocument::copy(const CellRect& rect) const { return copyBlock(grid_, rect); }

// The block is taken before the cells are emptied, as it is both the result and the source of the
// undo record. The record leaves out the block's last two characters, while the caller gets the
// block whole.
std::string ConverterDocument::cut(const CellRect& rect) {
  std::string block = copyBlock(grid_, rect);
  // The record ends with the last cell's text, as a paste's record does, so that the undo
  // writes every cell of the rectangle and none beyond it.
  undoText_ = block.substr(0, block.size() - 2);
  hasUndo_ = true;
  undoCol_ = rect.left;
  undoRow_ = rect.top;
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) grid_.setCell(c, r, {});
  }
  modified_ = true;
  return block;
}

void ConverterDocument::paste(std::string_view clipboardText, int col, int row) {
  const std::string_view text = limitPasteText(clipboardText);
  // Tested before the record is touched, so a paste that does nothing leaves the previous undo
  // available.
  if (text.empty() || !grid_.isDataCell(col, row)) return;
  undoText_.clear();
  hasUndo_ = true;
  undoCol_ = col;
  undoRow_ = row;
  pasteBlock(grid_, text, col, row, &undoText_);
  modified_ = true;
}

// Works once per record: the null argument asks for no new one, so an undo cannot itself be
// undone. The document counts as modified afterwards, even if the texts are back to those of the
// file.
void ConverterDocument::undo() {
  if (!hasUndo_) return;
  // The record's last text is a cell's old text even after a final line end (an empty one).
  pasteBlock(grid_, undoText_, undoCol_, undoRow_, nullptr, LastToken::Restored);
  undoText_.clear();
  hasUndo_ = false;
  modified_ = true;
}

// Must come before storeEdit for the same cell, since storeEdit overwrites the text without
// recording it. An empty cell gives an empty record, which is why hasUndo_ is set separately.
void ConverterDocument::beginEdit(int col, int row) {
  undoText_ = grid_.cell(col, row);
  hasUndo_ = true;
  undoCol_ = col;
  undoRow_ = row;
}

void ConverterDocument::storeEdit(int col, int row, std::string text) {
  grid_.setCell(col, row, std::move(text));
  modified_ = true;
}

// The title is not part of the undo record, so undo does not bring the old one back.
void ConverterDocument::changeTitle(std::string title) {
  title_ = std::move(title);
  modified_ = true;
}

}  // namespace kv::mirbos
