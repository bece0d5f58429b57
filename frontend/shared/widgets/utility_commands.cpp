// The Utilities menu's commands: data utilities, partition from a dendrogram and the text editor.
#include <QAction>
#include <QDialog>
#include <filesystem>

#include "atomic_save.h"
#include "data_file_text.h"
#include "data_sets_dialog.h"
#include "dendrogram_cut.h"
#include "front_end_window.h"
#include "input_files.h"
#include "partition_files.h"
#include "program_files.h"
#include "qt_conversions.h"
#include "radio_choice_dialog.h"
#include "standardize_data.h"
#include "text_editor_window.h"
#include "value_prompts.h"

namespace kv::frontend {

namespace {
// Carries out the Utilities commands, most of them along one path: ask for numbers and file names
// through dialogs_, compute from the loaded data or from a file just read, build the whole output
// text in memory and pass it to saveUserFile. A cancelled file question ends a command before
// anything is written. createUtilityCommands has to run before any slot, since it creates the
// dialogs, the editor and the generator index they use. Several answers are kept in members and
// return as the starting values of the next run.
const char* const kDataFilter = "KAL-VOR data files (*.dat,*.dta)|*.DAT;*.DTA|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kDendrogramFilter =
    "KAL-VOR dendrogram files (*.den)|*.DEN|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kPartitionFilter =
    "KAL-VOR partition files (*.par)|*.PAR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kDone = "Done";
}  // namespace

void FrontEndWindow::createUtilityCommands() {
  QStringList methods;
  for (const char* name : kUtilityMethodNames) methods << tr(name);
  utilitiesDialog_ = new RadioChoiceDialog("TForm6", tr("Utilities"), tr("Data standardization/transformation"),
                                           methods, 0, tr("OK"), this);
  dataSetsDialog_ = new DataSetsDialog(this);
  // The editor calls these functions when it prints, so a job gets the title that the state holds
  // at that moment, not the one from start-up.
  textEditor_ = new TextEditorWindow(
      dialogs_, [this]() -> QPrinter& { return printer(); }, [this] { return fromFileText(state_.title); }, this);
  randomIndex_ = generatorIndex(state_.randomGenerator);

  // Only these two actions are made here. The other names in the table below must already be known
  // to findAction, so their actions have to be created before this function runs.
  newAction("Pardend", QString::fromStdString(profile_.partitionFromDendrogramCaption));
  newAction("Editor1", tr("Text &Editor"), tr("Edit small file"));
  const struct {
    const char* name;
    void (FrontEndWindow::*slot)();
  } commands[] = {
      {"Datastandardization1", &FrontEndWindow::Datastandardization1Click},
      {"Transposedata1", &FrontEndWindow::Transposedata1Click},
      {"Doublepermutedata1", &FrontEndWindow::Doublepermutedata1Click},
      {"Bootstrapdataforrows1", &FrontEndWindow::Bootstrapdataforrows1Click},
      {"Bootstrapdataforcolumns1", &FrontEndWindow::Bootstrapdataforcolumns1Click},
      {"Permuteeachrow1", &FrontEndWindow::Permuteeachrow1Click},
      {"Permuteeachcolumn1", &FrontEndWindow::Permuteeachcolumn1Click},
      {"Randomsampleofrows1", &FrontEndWindow::Randomsampleofrows1Click},
      {"Randomsampleofcolumns1", &FrontEndWindow::Randomsampleofcolumns1Click},
      {"Distmatrixconversion1", &FrontEndWindow::Distmatrixconversion1Click},
      {"Importdistancefromfullformat1", &FrontEndWindow::Importdistancefromfullformat1Click},
      {"Pardend", &FrontEndWindow::PardendClick},
      {"Editor1", &FrontEndWindow::Editor1Click},
      {"EditButton1", &FrontEndWindow::EditButton1Click},
  };
  for (const auto& c : commands) connect(findAction(c.name), &QAction::triggered, this, c.slot);
}

// Reports a failure itself and gives false, so callers add "Done" only on true.
bool FrontEndWindow::saveUserFile(const std::string& path, const std::string& text) {
  try {
    saveFileAtomically(path, text);
  } catch (const SaveError& e) {
    dialogs_.showMessage(e.what());
    return false;
  }
  return true;
}

// Repeats until the text parses as an integer or the dialog is cancelled. The parameter text also
// carries a refused entry into the next round, so the user corrects it instead of starting afresh.
// The answer holds both the value and the text as typed; the range is left to the caller.
std::optional<FrontEndWindow::CountAnswer> FrontEndWindow::askCount(const QString& label, std::string text) {
  dataSetsDialog_->setLabelText(label);
  for (;;) {
    dataSetsDialog_->setText(text);
    const int result = dialogs_.runModal(*dataSetsDialog_);
    // One dialog serves all count questions, so its usual label is put back after each run, on
    // cancel too. A further round sets the special label again.
    dataSetsDialog_->setLabelText(tr(kDataSetsLabel));
    if (result != QDialog::Accepted) return std::nullopt;
    text = dataSetsDialog_->text();
    if (const std::optional<std::int32_t> value = parseIntegerText(text)) return CountAnswer{*value, text};
    dialogs_.showMessage(notAnIntegerMessage(text));
    dataSetsDialog_->setLabelText(label);
  }
}

// The count and its text change together and only on an accepted answer; a cancel keeps the
// earlier pair and makes the calling command stop.
bool FrontEndWindow::askNumberOfDataSets() {
  const std::optional<CountAnswer> answer = askCount(tr(kDataSetsLabel), numberOfDataSetsText_);
  if (!answer) return false;
  state_.numberOfDataSets = answer->value;
  numberOfDataSetsText_ = answer->text;
  return true;
}

// Takes sizes from 1 to one below the row or column count: with 10 rows, 9 passes and 10 is asked
// again. A refused number stays in the edit for the next round.
std::optional<std::int32_t> FrontEndWindow::askSampleSize(bool rows) {
  const std::int32_t limit = rows ? state_.rowCount : state_.columnCount;
  const QString label = rows ? tr("Number of rows to select") : tr("Number of columns to select");
  std::string text = "2";
  for (;;) {
    const std::optional<CountAnswer> answer = askCount(label, text);
    if (!answer) return std::nullopt;
    text = answer->text;
    if (answer->value >= limit) {
      dialogs_.showMessage("Number should be smaller than " + std::to_string(limit));
    } else if (answer->value < 1) {
      // A sample of no rows would be a data file no program reads.
      dialogs_.showMessage("Number should be at least 1");
    } else {
      return answer->value;
    }
  }
}

void FrontEndWindow::writeDataSets(const char* saveTitle, const std::string& titleRest,
                                   const std::function<DataMatrix()>& dataSet) {
  // The file question comes first, so a cancel draws no random numbers.
  const auto path = dialogs_.saveFileName({saveTitle, kDataFilter, "Newfile.dat"});
  if (!path) return;
  std::string text;
  // dataSet runs once per round, which gives each set its own draw. A count of 3 puts three data
  // sets, numbered 1 to 3, one after another into a single file with a single save.
  for (std::int32_t s = 1; s <= state_.numberOfDataSets; ++s) text += dataFileText(numberedTitle(s, titleRest), dataSet());
  if (saveUserFile(*path, text)) dialogs_.showMessage(kDone);
}

void FrontEndWindow::Datastandardization1Click() {
  // The dialog has no Cancel: however it closes, its choice holds.
  dialogs_.runModal(*utilitiesDialog_);
  // Choices count from 0 and methods from 1, so the first radio item is method 1; the title below
  // subtracts 1 again to find its name.
  const int method = utilitiesDialog_->choice() + 1;
  state_.utilityStandardization = method;
  // A null prompt marks a method that asks for no constant; the stored one is then passed on
  // unchanged. A typed constant is kept even when the file question is cancelled afterwards.
  if (const char* prompt = utilityConstantPrompt(method)) {
    const PromptedValue constant =
        askTransformationConstant(dialogs_, utilityConstantCode(method), prompt, state_.standardizationConstant);
    state_.standardizationConstant = constant.value;
    state_.standardizationConstantText = constant.text;
  }
  const auto path = dialogs_.saveFileName({"Output file for standardized data", kDataFilter, "Newfile.dat"});
  if (!path) return;
  const DataMatrix result = StandardizeDataMatrix(state_.data, method, state_.standardizationConstant);
  // The check stands before the save, so a result with an infinite or undefined cell is reported
  // and an existing file keeps its contents.
  if (const std::optional<MatrixCell> cell = firstNonFinite(result)) {
    dialogs_.showMessage(nonFiniteMessage(*cell));
    return;
  }
  const std::string title = std::string(kUtilityMethodNames[static_cast<std::size_t>(method - 1)]) + " from " + state_.title;
  if (saveUserFile(*path, dataFileText(title, result))) dialogs_.showMessage(kDone);
}

void FrontEndWindow::Transposedata1Click() {
  const auto path = dialogs_.saveFileName({"File for transposed data", kDataFilter, "Transfile.dat"});
  if (!path) return;
  const DataMatrix& x = state_.data;
  std::vector<double> values;
  // Widening each factor before multiplying keeps the product from overflowing 32 bits.
  values.reserve(static_cast<std::size_t>(x.rows()) * static_cast<std::size_t>(x.columns()));
  // Indices start at 1. Going down each column in turn yields the rows of the transpose: a 2 by 3
  // matrix is read as (1,1), (2,1), (1,2), (2,2), (1,3), (2,3), which fills 3 rows of 2.
  for (std::int32_t j = 1; j <= x.columns(); ++j) {
    for (std::int32_t i = 1; i <= x.rows(); ++i) values.push_back(x.at(i, j));
  }
  const DataMatrix transposed(x.columns(), x.rows(), std::move(values));
  if (saveUserFile(*path, dataFileText("Transpose from " + state_.title, transposed))) dialogs_.showMessage(kDone);
}

// This slot and the next four differ only in the Resampling value and the titles. Each asks for
// the number of sets first, because writeDataSets reads it from the state.
void FrontEndWindow::Doublepermutedata1Click() {
  if (!askNumberOfDataSets()) return;
  writeDataSets("Output file for randomized data", " Randomized data set from " + state_.title,
                [this] { return resampledDataSet(state_.data, Resampling::Randomize, randomIndex_); });
}

void FrontEndWindow::Bootstrapdataforrows1Click() {
  if (!askNumberOfDataSets()) return;
  writeDataSets("Output file for row-bootstrapped data", " Row-bootstrapped data from " + state_.title,
                [this] { return resampledDataSet(state_.data, Resampling::RowBootstrap, randomIndex_); });
}

void FrontEndWindow::Bootstrapdataforcolumns1Click() {
  if (!askNumberOfDataSets()) return;
  writeDataSets("Output file for col-bootstrapped data", " Col-bootstrapped data from " + state_.title,
                [this] { return resampledDataSet(state_.data, Resampling::ColumnBootstrap, randomIndex_); });
}

void FrontEndWindow::Permuteeachrow1Click() {
  if (!askNumberOfDataSets()) return;
  writeDataSets("Output file for permuted data", " Rows permuted from " + state_.title,
                [this] { return resampledDataSet(state_.data, Resampling::PermuteRows, randomIndex_); });
}

void FrontEndWindow::Permuteeachcolumn1Click() {
  if (!askNumberOfDataSets()) return;
  writeDataSets("Output file for permuted data", " Columns permuted from " + state_.title,
                [this] { return resampledDataSet(state_.data, Resampling::PermuteColumns, randomIndex_); });
}

void FrontEndWindow::Randomsampleofrows1Click() {
  const std::optional<std::int32_t> k = askSampleSize(true);
  // The order matters: a cancelled sample size skips the second question, and *k is read only once
  // k is known to hold a value.
  if (!k || !askNumberOfDataSets()) return;
  writeDataSets("Output file for row-resampled data", " Row-sample from " + state_.title,
                [this, k] { return rowSample(state_.data, *k, randomIndex_); });
}

void FrontEndWindow::Randomsampleofcolumns1Click() {
  const std::optional<std::int32_t> k = askSampleSize(false);
  if (!k || !askNumberOfDataSets()) return;
  writeDataSets("Output file for column-resampled data", " Column-sample from " + state_.title,
                [this, k] { return columnSample(state_.data, *k, randomIndex_); });
}

void FrontEndWindow::Distmatrixconversion1Click() {
  const auto path = dialogs_.saveFileName({"Output file for full matrix", kDataFilter, "Fullmatrix.dat"});
  if (!path) return;
  if (saveUserFile(*path, fullMatrixText(state_.title, state_.semimatrix))) dialogs_.showMessage(kDone);
}

void FrontEndWindow::Importdistancefromfullformat1Click() {
  const auto input = dialogs_.openFileName({"File for full matrix", profile_.fullMatrixOpenFilter, ""});
  if (!input) return;
  FullMatrixFile full;
  try {
    // The input is read and parsed before the output name is asked, so a bad file is reported at
    // once. The loaded data stay untouched, as this command only turns one file into another.
    full = parseFullMatrix(readWholeFile(resolveFileName(*input)));
  } catch (const InputFileError& e) {
    dialogs_.showMessage(e.what());
    return;
  }
  const auto path = dialogs_.saveFileName({"Output file for semimatrix", profile_.semimatrixSaveFilter, "Semimatrix.dis"});
  if (!path) return;
  if (saveUserFile(*path, semimatrixText(full.title, full.values))) dialogs_.showMessage(kDone);
}

void FrontEndWindow::PardendClick() {
  const auto input = dialogs_.openFileName({"Dendrogram file", kDendrogramFilter, ""});
  if (!input) return;
  // A cancelled prompt keeps the number of clusters of the last cut.
  if (const std::optional<PromptedValue> typed = askRunParameter(dialogs_, "Enter no. of clusters", "")) {
    // Stored before the file is read, so the typed number lasts even if reading or cutting then
    // fails.
    dendrogramClusters_ = clusterCountFromValue(typed->value);
  }
  DendrogramCut cut;
  try {
    const DendrogramFile dendrogram = parseDendrogram(readWholeFile(resolveFileName(*input)));
    // The main form takes the dendrogram's title; the "Title" edit keeps showing its own.
    state_.title = dendrogram.title;
    // The title has been replaced by now and stays so if the cut throws or the save is cancelled.
    cut = cutDendrogram(dendrogram, dendrogramClusters_);
  } catch (const InputFileError& e) {
    dialogs_.showMessage(e.what());
    return;
  }
  // An equivocal cut only brings a message; the partition can still be saved.
  if (cut.equivocal) dialogs_.showMessage(kEquivocalPartition);
  const auto path = dialogs_.saveFileName({"Output file for partition", kPartitionFilter, "Partition.par"});
  if (!path) return;
  if (saveUserFile(*path, frontEndPartitionText(cut.clusters))) dialogs_.showMessage(kDone);
}

void FrontEndWindow::Editor1Click() {
  const auto chosen = dialogs_.openFileName({"File to Edit or New File", kEditorFilter, ""});
  if (!chosen) return;
  // With an error code, absolute reports failure without throwing, and the name is then used as
  // chosen. lexically_normal works on the text alone, turning "/data/a/../b.txt" into
  // "/data/b.txt", so the file need not exist yet.
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(*chosen, error);
  if (error) full = *chosen;
  // The result can be ignored because openFile shows its own message on failure.
  textEditor_->openFile(resolveFileName(full.lexically_normal().string()));
}

void FrontEndWindow::EditButton1Click() { Editor1Click(); }

}  // namespace kv::frontend
