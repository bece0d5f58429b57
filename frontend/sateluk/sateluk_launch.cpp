// Sateluk's analysis launch: "&Analyze" and the "Save files" dialog's part in it.
#include <QLineEdit>
#include <QPushButton>

#include "general_options_dialog.h"
#include "initialization_dialog.h"
#include "input_files.h"
#include "launch_files.h"
#include "partitioning_methods.h"
#include "radio_choice_dialog.h"
#include "radio_group_box.h"
#include "sateluk_window.h"
#include "save_files_dialog.h"
#include "save_name.h"
#include "starting_partition_codes.h"
#include "value_prompts.h"
#include "work_files.h"

namespace kv::frontend {

namespace {

// Runs an analysis in two steps: askLaunch puts all questions to the user and gathers the answers
// in a plan, then startLaunch writes the parameter file and starts the engine. The plan is a local
// copy seeded from the values of the last run, so giving up at any question simply drops it. The
// helpers return an empty optional or false for a cancelled or refused answer, and askLaunch
// passes that on as nullopt. The answers become the next proposals only inside the callback given
// to launchEngine.
const char* const kPartitionFilter = "KAL-VOR partition files (*.par)|*.PAR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kFuzzyFilter = "KAL-VOR fuzzy cl. files (*.ord)|*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kSemimatrixFilter = "KAL-VOR dis. files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kSeedFilter = "KAL-VOR inp. seed files (*.psd)|*.PSD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kDataFilter = "KAL-VOR data files (*.dat)|*.DAT|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kLabelFilter = "KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

}  // namespace

void SatelukWindow::GoButton1Click() {
  if (state().input() == InputKind::None) return;
  if (const std::optional<PartitioningLaunchPlan> plan = askLaunch()) startLaunch(*plan);
}

// Proposes the current value with two decimals. The answer goes into the plan as well as to the
// caller, so plan.promptValue ends up as the last number entered, whichever question it belonged
// to.
std::optional<double> SatelukWindow::askValue(PartitioningLaunchPlan& plan, const std::string& label, double current) {
  const std::optional<PromptedValue> answer = askRunParameter(dialogs(), label, formatFixed(current, 7, 2));
  sateluk_.promptCancelled = !answer;
  if (!answer) return std::nullopt;
  plan.promptValue = answer->value;
  return answer->value;
}

// Repeats the question until the answer converts to a count or the user cancels. A refused answer
// becomes the next proposal, so it can be corrected instead of typed again; that is why the
// proposal is held as a double.
std::optional<std::int32_t> SatelukWindow::askCount(PartitioningLaunchPlan& plan, const std::string& label,
                                                    std::int32_t current) {
  double shown = current;
  for (;;) {
    const std::optional<double> value = askValue(plan, label, shown);
    if (!value) return std::nullopt;
    if (const std::optional<std::int64_t> count = roundedCount(*value)) return static_cast<std::int32_t>(*count);
    dialogs().showMessage(notAnIntegerMessage(formatFixed(*value, 7, 2)));
    shown = *value;
  }
}

// Every question of the launch, in the order the user meets them. Nothing is written here: a
// Cancel or a refusal leaves every file, button and proposal as it was.
std::optional<PartitioningLaunchPlan> SatelukWindow::askLaunch() {
  const MainFormState& s = state();
  const std::int32_t method = s.methodCode;
  PartitioningLaunchPlan plan;
  // Starts from the stored value, so a launch that asks for no number writes back the same one.
  plan.promptValue = sateluk_.promptValue;
  PartitioningLaunch& l = plan.values;
  // Assigns only the LaunchInput base part of the launch. The fields that PartitioningLaunch adds
  // are untouched by it and are filled one by one below.
  static_cast<LaunchInput&>(l) = launchInput(s);
  l.method = method;
  l.clusters = sateluk_.clusters;
  l.searches = sateluk_.searches;
  l.maximumClusters = sateluk_.maximumClusters;
  l.radius = sateluk_.radius;
  l.fuzziness = sateluk_.fuzziness;
  // The same dialog serves askStart and askOrdinalStart, so the group that fits the method has to
  // be chosen before either of them opens it.
  initialization_->showOrdinalGroup(method == kOrdinalClustering);

  // The number of clusters is checked before the first question, which it does not depend on.
  const std::int32_t objects = s.objectsAsColumns ? s.columnCount : s.rowCount;
  // Methods without the edit field keep the cluster number of the last run, copied above. The
  // others must have it settled here, because the check of a starting file compares the file with
  // it.
  if (partitioningMethod(method).clustersEdit) {
    const std::string text = clustersEdit_->text().toStdString();
    const std::optional<std::int32_t> clusters = parseIntegerText(text);
    if (!clusters) {
      dialogs().showMessage(notAnIntegerMessage(text));
      return std::nullopt;
    }
    if (const auto refusal = clusterCountRefusal(*clusters, objects)) {
      dialogs().showMessage(*refusal);
      return std::nullopt;
    }
    l.clusters = *clusters;
  }

  if (saveFiles_->tickedAndEnabled("ObjectBox1")) {
    const bool fuzzy = method == kFuzzyClustering;
    const auto name = askResultFileName(dialogs(), {"Output file for classification", fuzzy ? kFuzzyFilter : kPartitionFilter,
                                              fuzzy ? "FuzPart.ord" : "partition.par"});
    if (!name) return std::nullopt;
    l.classificationFile = *name;
  }
  // A semimatrix that was read in has code 0 and is not offered for saving again; only a matrix
  // computed from a coefficient is.
  if (l.coefficientCode > kCodeSemimatrixRead && saveFiles_->ticked("DissBox1") && method == kGlobalOptimization) {
    const auto name = askResultFileName(dialogs(), {"Output file for semimatrix", kSemimatrixFilter, "Semimatrix.dis"});
    if (!name) return std::nullopt;
    l.matrixSaveFlag = 2;
    l.savedMatrixFile = *name;
  }

  const std::string& objectLabels = s.objectsAsColumns ? s.columnLabelFile : s.rowLabelFile;
  if (!objectLabels.empty()) {
    l.objectLabelFlag = 2;
    l.objectLabelFile = objectLabels;
  }
  // With objects as columns this is 0, with objects as rows 1. Quick clustering reverses it in its
  // own case below, so that assignment has to come later.
  l.transposition = s.objectsAsColumns ? 0 : 1;
  l.detailedOutput = generalOptions().detailedOutput() ? 1 : 0;
  // Cleared because k-means, global optimization and ordinal clustering may start from a file
  // without calling askValue, which would otherwise leave the flag of an earlier cancelled prompt
  // standing.
  sateluk_.promptCancelled = false;
  switch (method) {
    case kKMeans:
    case kGlobalOptimization:
      if (!askStart(plan, objects)) return std::nullopt;
      break;
    case kMultiplePartitioning: {
      const auto largest = askCount(plan, "Enter max. number of clusters", l.maximumClusters);
      if (!largest) return std::nullopt;
      l.maximumClusters = *largest;
      break;
    }
    case kQuickClustering: {
      const auto reduced =
          askResultFileName(dialogs(), {"Output file for reduced data ", kDataFilter, "SelectedObjects.dat"});
      if (!reduced) return std::nullopt;
      l.reducedDataFile = *reduced;
      const auto seedLabels =
          askResultFileName(dialogs(), {"Output file for selected object no.s as labels", kLabelFilter, "ClSelObjects.lab"});
      if (!seedLabels) return std::nullopt;
      l.seedLabelFile = *seedLabels;
      const auto radius = askValue(plan, "Enter cluster radius", l.radius);
      if (!radius) return std::nullopt;
      l.radius = *radius;
      // WIXOR takes the rows of its data file as its objects: columns are objects only after a
      // transposition.
      l.transposition = s.objectsAsColumns ? 1 : 0;
      break;
    }
    case kFuzzyClustering:
      for (;;) {
        const auto m = askValue(plan, "Enter coeff. of fuzziness (>1)", l.fuzziness);
        if (!m) return std::nullopt;
        // Stored before it is tested, so a refused value is what the next round of the loop
        // proposes. Only the plan changes, so cancelling afterwards still keeps the old proposal.
        l.fuzziness = *m;
        if (fuzzinessAccepted(*m)) break;
        dialogs().showMessage(kFuzzinessTooSmall);
      }
      break;
    // Ordinal clustering, the one method code without a case of its own.
    default:
      if (!askOrdinalStart(plan, objects)) return std::nullopt;
      break;
  }
  // Drawn after the last question, so a launch cancelled at a question uses up no random number.
  // Multiple partitioning and fuzzy clustering keep the field as it was initialized.
  if (method != kMultiplePartitioning && method != kFuzzyClustering) l.randomReal = randomReal_();

  // Checked last, when the names from the main form, the save dialogs and the starting file are
  // all in the plan. One unpassable name refuses the whole launch, before anything is written.
  for (const std::string& name : partitioningParameterNames(l)) {
    if (!passableFileName(name)) {
      dialogs().showMessage(unpassableNameMessage(name));
      return std::nullopt;
    }
  }
  return plan;
}

// The starting partition of k-means and global optimization: a partition or seed file, checked
// against the data, or the number of random searches.
bool SatelukWindow::askStart(PartitioningLaunchPlan& plan, std::int32_t objects) {
  PartitioningLaunch& l = plan.values;
  dialogs().runModal(*initialization_);
  // A negative index, meaning no button chosen, counts as the first choice.
  l.start = std::max(initialization_->startGroup().itemIndex(), 0);
  if (l.start == kStartRandom || l.start == kStartFromRandomSeeds) {
    const auto searches = askCount(plan, "Enter number of searches", l.searches);
    if (!searches) return false;
    l.searches = *searches;
  }
  if (l.start == kStartFromPartition || l.start == kStartFromSeeds) {
    const bool seeds = l.start == kStartFromSeeds;
    const auto path = dialogs().openFileName(seeds ? FileQuestion{"File for input seed objects", kSeedFilter, ""}
                                                   : FileQuestion{"File for input partition", kPartitionFilter, ""});
    if (!path) return false;
    // Relies on l.clusters having been read from the edit field, which askLaunch does before it
    // calls this.
    if (!checkStartingFile(*path, objects, l.clusters, seeds)) return false;
    l.startFile = *path;
  }
  return true;
}

// Ordinal clustering: the kind of an input semimatrix, then a random start or a partition file.
bool SatelukWindow::askOrdinalStart(PartitioningLaunchPlan& plan, std::int32_t objects) {
  PartitioningLaunch& l = plan.values;
  // Only a semimatrix that was read in needs its kind stated. The choice counts from 0 and the
  // parameter from 1, so the second button gives 2; no choice is raised to 0 and gives 1.
  if (l.coefficientCode == kCodeSemimatrixRead) {
    dialogs().runModal(*ordinal_);
    l.inputKind = std::max(ordinal_->choice(), 0) + 1;
  }
  dialogs().runModal(*initialization_);
  l.start = std::max(initialization_->ordinalGroup().itemIndex(), 0);
  // The ordinal group has its own numbering: index 1 is the partition file, and any other index
  // leads to random searches. The kStart constants used by askStart do not apply here.
  if (l.start == 1) {
    const auto path = dialogs().openFileName({"File for input partition", kPartitionFilter, ""});
    if (!path) return false;
    if (!checkStartingFile(*path, objects, l.clusters, false)) return false;
    l.startFile = *path;
  } else {
    const auto searches = askCount(plan, "Enter number of searches", l.searches);
    if (!searches) return false;
    l.searches = *searches;
  }
  return true;
}

// Returns true if the launch may go on with this file. An unreadable file or a refusal stops it
// after a message, while a warning is only shown, and may be followed by a refusal.
bool SatelukWindow::checkStartingFile(const std::string& path, std::int32_t objects, std::int32_t clusters,
                                      bool seeds) {
  std::string text;
  try {
    text = readWholeFile(path);
  } catch (const InputFileError& e) {
    dialogs().showMessage(e.what());
    return false;
  }
  const StartingFileCheck check =
      seeds ? checkSeedFile(text, path, objects, clusters) : checkStartingPartition(text, path, objects, clusters);
  if (check.warning) dialogs().showMessage(*check.warning);
  if (check.refusal) {
    dialogs().showMessage(*check.refusal);
    return false;
  }
  return true;
}

// The file, the marker and the start. The buttons of the last run go off as soon as its
// parameter file is replaced; a start brings back those of the method.
void SatelukWindow::startLaunch(const PartitioningLaunchPlan& plan) {
  const PartitioningLaunch& l = plan.values;
  const std::string engine = partitioningEngine(l.method);
  const std::string parameterFile = state().inProgramDirectory(partitioningParameterFileName(l.method));
  // The callback captures the plan by reference and is therefore valid only while this call runs.
  // It also takes over the new proposals and the names of the result and label files, which the
  // plot buttons read later.
  const bool started = launchEngine(engine, {{parameterFile, partitioningParameterFile(l)}}, [&] {
    setResultButtonsEnabled(false);
    sateluk_.promptValue = plan.promptValue;
    sateluk_.clusters = l.clusters;
    sateluk_.searches = l.searches;
    sateluk_.maximumClusters = l.maximumClusters;
    sateluk_.radius = l.radius;
    sateluk_.fuzziness = l.fuzziness;
    sateluk_.classificationFile = l.classificationFile;
    state().objectLabelFile = l.objectLabelFile;
  });
  // After a failed start the listing name and the plotted axes stay as they were, and no result
  // button is switched on.
  if (!started) return;
  // Nothing is put between directory and name, so programDirectory has to end with its separator.
  sateluk_.listingFile = state().programDirectory + engine + ".KV$";
  // Fuzzy clustering is the only method whose result can be plotted from here, and the ternary
  // plot needs exactly three clusters, one for each corner.
  if (l.method == kFuzzyClustering) {
    resultButton("GraphButton1")->setEnabled(true);
    resultButton("TerButton1")->setEnabled(l.clusters == 3);
  }
  resultButton("SummaryButton1")->setEnabled(true);
  state().plotAxisX = 1;
  state().plotAxisY = 2;
}

}  // namespace kv::frontend
