// The main form's input commands: open and close raw data, semimatrices and label files.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>

#include <filesystem>

#include "data_grid_model.h"
#include "exit_cleanup.h"
#include "front_end_window.h"
#include "general_options_dialog.h"
#include "input_files.h"
#include "program_files.h"
#include "qt_conversions.h"

namespace kv::frontend {

namespace {
// Loads and unloads the program's input: raw data or a semimatrix, one at a time, plus label files
// for columns and rows. An open command reads the file into a local, moves it into state_ and lets
// afterInputOpened set the menus, data line and grid from there. A failed read of data or a matrix
// ends in closeInput, the same path as a normal close, so there is one no-input state. Which
// actions are enabled also records what is open, and CloseButton1Click relies on that.
const char* const kDataFilter = "KAL-VOR data files (*.dat,*.dta)|*.DAT;*.DTA|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kMatrixFilter = "KAL-VOR dis. files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kLabelFilter = "KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
}  // namespace

// The option to keep temporary files counts only when the profile marks the file as temporary. An
// empty path means there is nothing to delete.
void FrontEndWindow::deleteLastParameterFile() {
  if (profile_.lastParameterFileTemporary && !genOpt_->deleteTemporaryFiles()) return;
  // Never the data or label file just opened under that name.
  const std::string& path = state_.lastParameterFile;
  if (!path.empty() && !isOpenInputFile(state_, path)) deleteIfExists(path);
}

// closeInput and CloseButton1Click make these two calls themselves, so a step added here does not
// reach them.
void FrontEndWindow::invalidateResults() {
  setResultButtonsEnabled(false);
  deleteLastParameterFile();
}

// A cancelled dialog returns before anything changes. The new values enter state_ only after the
// whole file has been read, so counts and data always come from the same file.
void FrontEndWindow::Open1Click() {
  const auto path = dialogs_.openFileName({"Open file for raw data", kDataFilter, ""});
  if (!path) return;
  // Raw data after a semimatrix take Euclidean distance and principal coordinates again, even
  // when the file then proves unreadable: the no-input state must not keep the matrix's code 0.
  if (state_.coefficientCode == kCodeSemimatrixRead) {
    selectEuclideanDistance();
    coefficientResetAfterSemimatrix();
  }
  RawDataFile file;
  try {
    file = readRawDataFile(*path);
  } catch (const InputFileError& e) {
    // The command has changed nothing yet; the close restores the no-input menus all the same.
    dialogs_.showMessage(e.what());
    state_.dataFilePath = *path;
    CloseDatafile1Click();
    return;
  }
  state_.title = std::move(file.title);
  // Both counts are taken before the values are moved out of file two lines below.
  state_.rowCount = file.values.rows();
  state_.columnCount = file.values.columns();
  state_.data = std::move(file.values);
  // Only one kind of input is held at a time, so opening one empties the other.
  state_.semimatrix = {};
  state_.dataFilePath = *path;
  afterInputOpened(InputKind::RawData, *path);
}

void FrontEndWindow::OpenMatrix1Click() {
  const auto path = dialogs_.openFileName({"Open file for input semimatrix", kMatrixFilter, ""});
  if (!path) return;
  SemiMatrixFile file;
  try {
    file = readSemiMatrixFile(*path);
  } catch (const InputFileError& e) {
    dialogs_.showMessage(e.what());
    state_.matrixFilePath = *path;
    CloseDisMatrixfile1Click();
    return;
  }
  state_.title = std::move(file.title);
  // A semimatrix compares objects with each other and its size goes into columnCount alone. With
  // 12 objects rowCount is 0 and columnCount is 12, and the data line still reads 12 rows and 12
  // columns.
  state_.rowCount = 0;
  state_.columnCount = file.values.size();
  state_.semimatrix = std::move(file.values);
  state_.data = {};
  state_.matrixFilePath = *path;
  state_.objectsAsColumns = true;
  // Open1Click looks for this code to bring back Euclidean distance when raw data are opened next.
  // It is set after the read, so a failed matrix does not change the coefficient.
  state_.coefficientCode = kCodeSemimatrixRead;
  afterInputOpened(InputKind::SemiMatrix, *path);
}

// The menu state, the data line and the grid of a freshly read input.
void FrontEndWindow::afterInputOpened(InputKind kind, const std::string& path) {
  const bool raw = kind == InputKind::RawData;
  std::error_code ec;
  // With an error code this overload reports failure without throwing; both dialog folders then
  // stay as they were.
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
  if (!ec) {
    dialogs_.setSaveFolder(full.parent_path().string());
    dialogs_.setInputFolder(full.parent_path().string());
  }
  // Runs before the single actions are set, so the lines below have the last word on them.
  SetDataOpenMenus();
  statusBar()->setVisible(true);
  UpdateSaveFileBoxes();
  // Labels belong to the objects of the input they were read for, so a new input starts without
  // any.
  state_.columnLabelFile.clear();
  state_.rowLabelFile.clear();
  findAction("SaveFiles1")->setEnabled(true);
  // Opening is blocked while an input is open; closeInput enables the same four actions again.
  for (const char* name : {"Open1", "OpenMatrix1", "DataButton1", "DistanceButton2"}) findAction(name)->setEnabled(false);
  findAction("CloseButton1")->setEnabled(true);
  // Only the close action of the kind just opened is enabled, which is how CloseButton1Click knows
  // what to close.
  findAction(raw ? "CloseDatafile1" : "CloseDisMatrixfile1")->setEnabled(true);
  findAction("OpenLabelfile1")->setEnabled(true);
  // A semimatrix has no separate row labels: attachLabels uses its column labels for the rows too.
  findAction("OpenLabelfileforrows1")->setEnabled(raw);
  findAction("CloseLabelfile1")->setEnabled(false);
  findAction("CloseLabelfileforrows1")->setEnabled(false);
  setDataUtilities(raw);
  findAction("Distmatrixconversion1")->setEnabled(!raw);
  if (!raw) {
    setStatusPanelWidths({profile_.matrixStatusPanelWidths[0], profile_.matrixStatusPanelWidths[1]});
    setStatusText(1, tr("Distances from the input matrix"));
  }
  inputOpened(kind);

  titleEdit_->setText(fromFileText(state_.title));
  // In the matrix text one arg call fills both places marked %1, since rows and columns are the
  // same number.
  const QString counts = raw ? QStringLiteral("Data: %1 rows and %2 columns.").arg(state_.rowCount).arg(state_.columnCount)
                             : QStringLiteral("Dis. matrix: %1 rows and %1 columns.").arg(state_.columnCount);
  dataLine_->setText(counts + QStringLiteral(" File ") + QString::fromStdString(path));
  dataLine_->setVisible(true);
  showGrid();
}

// Reads the kind and the values from state_, which must therefore be filled first. When the option
// is off the model is emptied too, not just hidden; attachLabels takes a row count of 0 as the
// sign that no grid is shown.
void FrontEndWindow::showGrid() {
  if (!genOpt_->dataGridShown()) {
    gridModel_->clear();
    grid_->setVisible(false);
    return;
  }
  if (state_.input() == InputKind::RawData) {
    gridModel_->showRawData(&state_.data);
  } else {
    gridModel_->showSemiMatrix(&state_.semimatrix);
  }
  grid_->setVisible(true);
}

void FrontEndWindow::CloseDatafile1Click() { closeInput(InputKind::RawData); }
void FrontEndWindow::CloseDisMatrixfile1Click() { closeInput(InputKind::SemiMatrix); }

// Also runs after a failed open, so it must work with nothing loaded. The kind only decides which
// path is cleared; data, matrix, counts and menus are reset for both.
void FrontEndWindow::closeInput(InputKind kind) {
  dialogs_.setInputFolder({});
  (kind == InputKind::RawData ? state_.dataFilePath : state_.matrixFilePath).clear();
  state_.data = {};
  state_.semimatrix = {};
  state_.rowCount = 0;
  state_.columnCount = 0;
  state_.title.clear();
  SetNoDataMenus();
  for (const char* name : {"Open1", "OpenMatrix1", "DataButton1", "DistanceButton2"}) findAction(name)->setEnabled(true);
  // Undoes what afterInputOpened and attachLabels may have enabled, for either kind, so no command
  // that needs an input stays available.
  for (const char* name : {"SaveFiles1", "CloseDatafile1", "CloseDisMatrixfile1", "CloseButton1", "OpenLabelfile1",
                           "OpenLabelfileforrows1", "CloseLabelfile1", "CloseLabelfileforrows1",
                           "Distmatrixconversion1"}) {
    findAction(name)->setEnabled(false);
  }
  state_.jointPlot = false;
  state_.triplot = false;
  inputClosed();
  setResultButtonsEnabled(false);
  deleteLastParameterFile();
  gridModel_->clear();
  grid_->setVisible(false);
  statusBar()->setVisible(false);
  dataLine_->clear();
  dataLine_->setVisible(false);
  titleEdit_->clear();
  state_.columnLabelFile.clear();
  state_.rowLabelFile.clear();
}

// The enabled close action tells which input is open. closeInput disables both, so once the first
// branch has run the second test fails.
void FrontEndWindow::CloseButton1Click() {
  if (findAction("CloseDatafile1")->isEnabled()) CloseDatafile1Click();
  if (findAction("CloseDisMatrixfile1")->isEnabled()) CloseDisMatrixfile1Click();
  findAction("CloseButton1")->setEnabled(false);
  setResultButtonsEnabled(false);
  deleteLastParameterFile();
}

void FrontEndWindow::OpenLabelfile1Click() { attachLabels(true); }
void FrontEndWindow::OpenLabelfileforrows1Click() { attachLabels(false); }
void FrontEndWindow::CloseLabelfile1Click() { detachLabels(true); }
void FrontEndWindow::CloseLabelfileforrows1Click() { detachLabels(false); }

// The flag picks the path in state_, the expected count and the pair of actions together; true
// means columns and false means rows.
void FrontEndWindow::attachLabels(bool columns) {
  std::string& labelPath = columns ? state_.columnLabelFile : state_.rowLabelFile;
  // labelPath refers to the member of state_. Emptying it before the dialog means that a cancelled
  // or unreadable choice leaves no label file recorded.
  labelPath.clear();
  const auto path = dialogs_.openFileName({columns ? "Label file for columns" : "Open labelfile for rows", kLabelFilter, ""});
  if (!path) return;
  LabelFile file;
  try {
    // For a semimatrix columnCount is the number of objects, so its labels are read through the
    // column command.
    file = readLabelFile(*path, columns ? state_.columnCount : state_.rowCount);
  } catch (const InputFileError& e) {
    dialogs_.showMessage(e.what());
    return;
  }
  labelPath = *path;
  findAction(columns ? "OpenLabelfile1" : "OpenLabelfileforrows1")->setEnabled(false);
  findAction(columns ? "CloseLabelfile1" : "CloseLabelfileforrows1")->setEnabled(true);
  // The path and the actions are already updated here; only handing the labels to the grid is
  // skipped.
  if (gridModel_->rowCount() == 0) return;  // the grid is not shown
  QStringList labels;
  labels.reserve(static_cast<qsizetype>(file.labels.size()));
  for (const std::string& l : file.labels) labels << fromFileText(l);
  const bool semimatrix = state_.input() == InputKind::SemiMatrix;
  if (columns) gridModel_->setColumnLabels(labels);
  if (!columns || semimatrix) gridModel_->setRowLabels(labels);  // a semimatrix's rows are the same objects
}

// The reverse of attachLabels. Empty lists take the labels off the grid, and for a semimatrix the
// column command clears the rows as well, because it had set both.
void FrontEndWindow::detachLabels(bool columns) {
  (columns ? state_.columnLabelFile : state_.rowLabelFile).clear();
  findAction(columns ? "OpenLabelfile1" : "OpenLabelfileforrows1")->setEnabled(true);
  findAction(columns ? "CloseLabelfile1" : "CloseLabelfileforrows1")->setEnabled(false);
  const bool semimatrix = state_.input() == InputKind::SemiMatrix;
  if (columns) gridModel_->setColumnLabels({});
  if (!columns || semimatrix) gridModel_->setRowLabels({});
}

void FrontEndWindow::DataGridcolor1Click() {
  const QColor current = grid_->palette().color(QPalette::Base);
  const auto chosen = dialogs_.chooseColour(refFromColour(current));
  if (!chosen) return;
  QPalette palette = grid_->palette();
  palette.setColor(QPalette::Base, colourFromRef(*chosen));
  // Alternate rows get a slightly darker shade of the chosen colour: darker(106) divides its
  // brightness by 1.06, so 212 becomes 200.
  palette.setColor(QPalette::AlternateBase, colourFromRef(*chosen).darker(106));
  grid_->setPalette(palette);
}

}  // namespace kv::frontend
