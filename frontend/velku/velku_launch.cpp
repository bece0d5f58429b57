// Velku's analysis launch: "&Analyze", the "Save files" dialog and its boxes.
#include <QLineEdit>
#include <QPushButton>

#include "general_options_dialog.h"
#include "input_files.h"
#include "launch_files.h"
#include "radio_choice_dialog.h"
#include "save_files_dialog.h"
#include "save_name.h"
#include "scree_window.h"
#include "selection_menus.h"
#include "value_prompts.h"
#include "velku_window.h"
#include "warning_dialog.h"
#include "work_files.h"

namespace kv::frontend {

namespace {

const char* const kScoreFilter =
    "KAL-VOR ordination score files (*.ord)|*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kSemimatrixFilter =
    "KAL-VOR dissimilarity mtx files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kPartitionFilter =
    "KAL-VOR partition files (*.par)|*.PAR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

// Above this many groups the launch asks whether the data file really carries its groups.
constexpr std::int32_t kGroupWarningAbove = 500;

// The data file's text, or nothing when it cannot be read: the launch then keeps the counts read
// when the file was opened, and the engine reports the file itself.
std::string dataFileText(const std::string& path) {
  try {
    return readWholeFile(path);
  } catch (const InputFileError&) {
    return {};
  }
}

}  // namespace

void VelkuWindow::SaveFiles1Click() { dialogs().runModal(*saveFiles_); }

void VelkuWindow::UpdateSaveFileBoxes() {
  invalidateResults();
  const SaveFileBoxes boxes = velkuSaveFileBoxes(method(), state().input());
  saveFiles_->setBoxEnabled("VariableBox1", boxes.variableCoordinates);
  saveFiles_->setBoxEnabled("DissBox1", boxes.dissimilarityMatrix);
}

void VelkuWindow::GoButton1Click() {
  if (state().input() == InputKind::None) return;
  if (const std::optional<OrdinationLaunchPlan> plan = askLaunch()) startLaunch(*plan);
}

std::optional<std::int32_t> VelkuWindow::readAxes() {
  const std::string text = axesEdit_->text().toStdString();
  const std::optional<std::int32_t> axes = parseIntegerText(text);
  if (!axes) dialogs().showMessage(notAnIntegerMessage(text));
  return axes;
}

// Every question of the launch, in the order the user meets them. Nothing is written here: a
// Cancel or a refusal leaves every file and button as it was.
std::optional<OrdinationLaunchPlan> VelkuWindow::askLaunch() {
  const MainFormState& s = state();
  OrdinationLaunchPlan plan;
  OrdinationLaunch& l = plan.values;
  static_cast<LaunchInput&>(l) = launchInput(s);
  l.method = method();
  const MethodItem& m = ordinationMethod(l.method);
  l.title = s.title;
  l.variableScoreOption = s.variableScoreOption;
  l.objectScoreOption = s.objectScoreOption;
  // The number of axes is checked before the first question, which it does not depend on; the
  // method's own step below reads it again. The engines refuse fewer than one axis.
  if (l.method != OrdinationMethod::CanonicalCorrelation) {
    const std::optional<std::int32_t> axes = readAxes();
    if (!axes) return std::nullopt;
    if (*axes < 1) {
      dialogs().showMessage(kTooFewAxes);
      return std::nullopt;
    }
  }

  if (saveFiles_->tickedAndEnabled("ObjectBox1")) {
    const auto name = askResultFileName(dialogs(), {"Output file for object coordinates", kScoreFilter, "Objscores.ord"});
    if (!name) return std::nullopt;
    l.objectScoreFlag = 2;
    l.objectScoreFile = *name;
  }
  if (saveFiles_->tickedAndEnabled("VariableBox1")) {
    const auto name = askResultFileName(dialogs(), {"Output file for variable coordinates", kScoreFilter, "Varscores.ord"});
    if (!name) return std::nullopt;
    l.variableScoreFile = *name;
  }
  // A tick left from a method that offered the box still asks: the engines that cannot save a
  // matrix ignore the name.
  if (l.coefficientCode > kCodeSemimatrixRead && saveFiles_->ticked("DissBox1")) {
    const auto name = askResultFileName(dialogs(), {"Output file for semimatrix", kSemimatrixFilter, "Semimatrix.dis"});
    if (!name) return std::nullopt;
    l.matrixFlag = 2;
    l.matrixFile = *name;
  }

  const auto objectLabels = [&l](const std::string& file) {
    if (file.empty()) return;
    l.objectLabelFlag = 2;
    l.objectLabelFile = file;
  };
  const auto variableLabels = [&l](const std::string& file) {
    if (file.empty()) return;
    l.variableLabelFlag = 1;
    l.variableLabelFile = file;
  };
  if (m.rowsAreObjects) {
    variableLabels(s.columnLabelFile);
    objectLabels(s.rowLabelFile);
  } else if (s.objectsAsColumns) {
    objectLabels(s.columnLabelFile);
    variableLabels(s.rowLabelFile);
    l.transposition = 0;
  } else {
    objectLabels(s.rowLabelFile);
    variableLabels(s.columnLabelFile);
    l.transposition = 1;
  }
  l.columnLabelFile = s.columnLabelFile;
  l.rowLabelFile = s.rowLabelFile;
  l.printout = generalOptions().detailedOutput() ? 1 : 0;

  std::optional<std::int32_t> axes;
  switch (l.method) {
    case OrdinationMethod::NonmetricScaling: {
      dialogs().runModal(*initialCoordinates_);
      if (initialCoordinates_->choice() == 1) {
        l.initialConfiguration = 1;
        const auto start = dialogs().openFileName({"Input starting ordination", kScoreFilter, ""});
        if (!start) return std::nullopt;
        l.initialConfigurationFile = *start;
      }
      if (!(axes = readAxes())) return std::nullopt;
      if (*axes > 5) {
        dialogs().showMessage("The no. of starting dimensions cannot exceed 5");
        axes = 5;
        plan.axesText = "5";
      }
      l.randomReal = randomReal_();
      break;
    }
    case OrdinationMethod::CanonicalCorrelation:
    case OrdinationMethod::Redundancy:
    case OrdinationMethod::CanonicalCorrespondence:
      if (l.method == OrdinationMethod::CanonicalCorrelation) {
        plan.axesText = "2";  // the engine keeps two axes of each set
      } else if (!(axes = readAxes())) {
        return std::nullopt;
      }
      if (l.method == OrdinationMethod::CanonicalCorrespondence) l.scoreOption = yubeOptions_->choice();
      if (!askTwoSetCounts(plan)) return std::nullopt;
      break;
    case OrdinationMethod::NonspherizedVariates:
    case OrdinationMethod::SpherizedVariates:
      if (!askGroups(plan)) return std::nullopt;
      if (!(axes = readAxes())) return std::nullopt;
      if (*axes > l.groups - 1) plan.axesText = std::to_string(l.groups - 1);  // shown only
      break;
    default:
      if (!(axes = readAxes())) return std::nullopt;
      break;
  }
  if (axes) l.axes = *axes;

  for (const std::string& name : ordinationParameterNames(l)) {
    if (!passableFileName(name)) {
      dialogs().showMessage(unpassableNameMessage(name));
      return std::nullopt;
    }
  }
  return plan;
}

// The numbers of left-set and right-set variables: from the data file's counts line when it
// carries them, else asked for. The answer is the launch's own; the transformation constant,
// which shares the prompt, keeps its value.
bool VelkuWindow::askTwoSetCounts(OrdinationLaunchPlan& plan) {
  OrdinationLaunch& l = plan.values;
  const TwoSetHeader h = readTwoSetHeader(dataFileText(state().dataFilePath));
  if (h.countsRead) {
    plan.title = l.title = h.title;
    l.rowCount = h.rows;
    l.columnCount = h.columns;
  }
  if (h.left) {
    l.leftCount = *h.left;
    l.rightCount = l.columnCount - l.leftCount;
    return true;
  }
  if (l.columnCount < 2) {
    dialogs().showMessage("Two sets of variables need at least two columns of data.");
    return false;
  }
  for (;;) {
    const std::optional<PromptedValue> answer = askRunParameter(dialogs(), "Enter no. of left set vars", "");
    if (!answer) return false;
    const std::optional<std::int64_t> left = roundedCount(answer->value);
    if (left && *left >= 1 && *left <= l.columnCount - 1) {
      l.leftCount = static_cast<std::int32_t>(*left);
      l.rightCount = l.columnCount - l.leftCount;
      return true;
    }
    dialogs().showMessage("The number of left set variables must be from 1 to " + std::to_string(l.columnCount - 1) +
                          ".");
  }
}

// The groups of canonical variates analysis: carried by the data file itself when its counts
// line names more than one group and the sizes that follow add up to the rows, else taken from a
// partition file, from which the grouped data file is prepared.
bool VelkuWindow::askGroups(OrdinationLaunchPlan& plan) {
  OrdinationLaunch& l = plan.values;
  const std::string& dataPath = state().dataFilePath;
  const std::string text = dataFileText(dataPath);
  const GroupedHeader h = readGroupedHeader(text);
  if (h.countsRead) {
    plan.title = l.title = h.title;
    l.rowCount = h.rows;
    l.columnCount = h.columns;
  }
  if (h.groups && *h.groups > 1) {
    bool meant = true;
    if (*h.groups > kGroupWarningAbove) {
      warning_->setGroupCount(*h.groups);
      meant = dialogs().runModal(*warning_) == QDialog::Accepted;
    }
    if (meant && groupSizesMatch(text, *h.groups, l.rowCount)) {
      l.groups = *h.groups;
      l.dataFile = dataPath;
      return true;
    }
  }
  const auto partitionPath = dialogs().openFileName({"Open file for group memberships", kPartitionFilter, ""});
  if (!partitionPath) return false;
  try {
    const Partition partition = readPartition(readWholeFile(*partitionPath), l.rowCount);
    const RawDataFile data = readRawDataFile(dataPath);
    if (data.values.rows() != l.rowCount) throw InputFileError(kPartitionCountDiffers);
    plan.groupedData = groupedDataFile(data.title, data.values, partition);
    plan.title = l.title = data.title;
    l.columnCount = data.values.columns();
    l.groups = partition.groups;
    l.dataFile = state().inProgramDirectory(kGroupedDataFileName);
  } catch (const InputFileError& e) {
    dialogs().showMessage(e.what());
    return false;
  }
  return true;
}

// The files, the marker and the start. The buttons of the last run go off as soon as its
// parameter file is replaced; the object, summary and scree buttons come back with a start.
void VelkuWindow::startLaunch(const OrdinationLaunchPlan& plan) {
  const OrdinationLaunch& l = plan.values;
  std::vector<WorkFile> files;
  if (plan.groupedData) files.push_back({state().inProgramDirectory(kGroupedDataFileName), *plan.groupedData});
  files.push_back({state().inProgramDirectory(ordinationParameterFileName(l.method)), ordinationParameterFile(l)});
  const auto written = [&] {
    for (const char* name : {"GraphButton1", "SummaryButton1", "ScreeButton1"}) resultButton(name)->setEnabled(false);
    showLaunchedMethod(plan);
  };
  // The redundancy program is an outside program, not an engine of the suite.
  if (!launchEngine(ordinationEngine(l.method), files, written,
                    l.method == OrdinationMethod::Redundancy ? ProgramKind::Outside : ProgramKind::Engine)) {
    return;
  }
  for (const char* name : {"GraphButton1", "SummaryButton1", "ScreeButton1"}) resultButton(name)->setEnabled(true);
  state().plotAxisX = 1;
  state().plotAxisY = 2;
}

// What the main form keeps and shows of the launch: the files for the result commands, the
// plot kinds, the captions and the buttons of the method's variable scores.
void VelkuWindow::showLaunchedMethod(const OrdinationLaunchPlan& plan) {
  const OrdinationLaunch& l = plan.values;
  MainFormState& s = state();
  s.objectScoreFile = l.objectScoreFile;
  s.variableScoreFile = l.variableScoreFile;
  s.objectLabelFile = l.objectLabelFile;
  s.variableLabelFile = l.variableLabelFile;
  s.leftCount = l.leftCount;
  s.rightCount = l.rightCount;
  s.jointPlot = false;
  s.triplot = false;
  s.twoSets = false;
  s.regressionLineOffered = l.method == OrdinationMethod::NonmetricScaling;
  s.regressionLine = false;
  // The fitted values of a Shepard diagram can be hidden; a scree plot has none to hide.
  if (auto* toggle = scree_->findChild<QPushButton*>(QStringLiteral("Button4"))) toggle->setVisible(s.regressionLineOffered);
  // Letters no menu bar title uses: Alt and a title's letter opens its menu, greyed or not.
  resultButton("GraphButton1")->setText(tr("Scattergram for &objects"));
  resultButton("ScreeButton1")->setText(s.regressionLineOffered ? tr("Shepard &diagram") : tr("Scree &plot"));
  if (plan.axesText) axesEdit_->setText(QString::fromStdString(*plan.axesText));
  if (plan.title) setTitle(*plan.title);

  QPushButton* variables = resultButton("Varscatter1");
  QPushButton* biplot = resultButton("BiplotScatter1");
  const bool objectLabels = l.objectLabelFile != kNoFile;
  using M = OrdinationMethod;
  switch (l.method) {
    case M::PrincipalCoordinates:
    case M::NonmetricScaling: s.objectLabelling = objectLabels ? 0 : 1; break;
    case M::CanonicalCorrelation:
      variables->setEnabled(true);
      s.twoSets = true;
      break;
    case M::Redundancy:
    case M::CanonicalCorrespondence:
      variables->setEnabled(true);
      biplot->setEnabled(true);
      biplot->setText(tr("&Triplot"));
      s.triplot = true;
      break;
    case M::NonspherizedVariates: break;
    case M::SpherizedVariates:
      biplot->setEnabled(true);
      biplot->setText(tr("&BISTELO Biplot"));
      break;
    default:  // principal components and correspondence analysis
      variables->setEnabled(true);
      biplot->setEnabled(true);
      s.jointPlot = ordinationMethod(l.method).parent == MethodParent::Correspondence;
      biplot->setText(s.jointPlot ? tr("&Joint plot") : tr("&Biplot"));
      s.objectLabelling = objectLabels ? 0 : 1;
      s.variableLabelling = l.variableLabelFile != kNoFile ? 0 : 1;
      break;
  }
  checkLabellingItems();
}

}  // namespace kv::frontend
