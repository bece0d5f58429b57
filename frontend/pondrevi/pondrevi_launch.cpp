// Pondrevi's analysis launch: "&Analyze" with its checks and result-file questions, then the
// parameter file, the success marker and the start of the engine.
#include <QLineEdit>
#include <QPushButton>

#include "coefficient_codes.h"
#include "hierarchical_methods.h"
#include "launch_files.h"
#include "pondrevi_window.h"
#include "radio_choice_dialog.h"
#include "save_files_dialog.h"
#include "save_name.h"
#include "value_prompts.h"
#include "work_files.h"

namespace kv::frontend {

namespace {

const char* const kDendrogramFilter =
    "KAL-VOR dendrogram files (*.den)|*.DEN|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kRootedTreeFilter =
    "KAL-VOR rooted addtree files (*.adt)|*.ADT|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kUnrootedTreeFilter =
    "KAL-VOR unrooted addtree files (*.utr)|*.UTR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kSpanningTreeFilter = "KAL-VOR mst files (*.mst)|*.MST|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kSequenceFilter = "KAL-VOR data files (*.dat)|*.DAT|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
const char* const kMatrixFilter = "KAL-VOR dis. files (*.dis)|*.DIS|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

// The tree file question of the method: the dendrogram of the agglomerative and divisive
// methods, the additive tree of neighbour joining, the spanning tree of TELIRAB.
FileQuestion treeQuestion(std::int32_t method, std::int32_t treeShape) {
  const std::string title = "Output file for tree data";
  if (method == kNeighbourJoining) {
    if (treeShape == kUnrootedTree) return {title, kUnrootedTreeFilter, "UnrootedAddTree.utr"};
    return {title, kRootedTreeFilter, "RootedAddTree.adt"};
  }
  if (method == kSpanningTree) return {title, kSpanningTreeFilter, "TelirabTree.mst"};
  return {title, kDendrogramFilter, "Dendrogram.den"};
}

}  // namespace

void PondreviWindow::GoButton1Click() {
  if (state().input() == InputKind::None) return;
  if (const std::optional<HierarchicalLaunch> launch = askLaunch()) startLaunch(*launch);
}

// Every check and question of the launch, in the order the user meets them. Nothing is written
// and nothing of the main form changes here: a Cancel or a refusal leaves every file, the tree
// "&Draw tree" draws and the buttons as they were.
std::optional<HierarchicalLaunch> PondreviWindow::askLaunch() {
  const MainFormState& s = state();
  HierarchicalLaunch l;
  static_cast<LaunchInput&>(l) = launchInput(s);
  l.method = s.methodCode;
  if (hierarchicalEngine(l.method).empty()) return std::nullopt;
  const bool raw = s.coefficientCode > kCodeSemimatrixRead;
  l.ties = hier_.ties;
  l.flexibleParameter = hier_.flexibleParameter;
  l.dendrogramShape = hier_.dendrogramShape;
  l.treeShape = hier_.treeShape;
  l.outgroupObject = hier_.outgroupObject;
  l.sequenceFile = hier_.sequenceFile;
  l.rankedMatrixFile = hier_.rankedMatrixFile;

  if (isDivisionMethod(l.method)) {
    const std::string text = minClusterSize_->text().toStdString();
    const std::optional<std::int32_t> size = parseIntegerText(text);
    if (!size) {
      dialogs().showMessage(notAnIntegerMessage(text));
      return std::nullopt;
    }
    l.minClusterSize = *size;
  }
  if (l.method == kNeighbourJoining && l.treeShape == kOutgroupRooting) {
    const std::optional<std::int32_t> outgroup = parseIntegerText(hier_.outgroupText);
    if (!outgroup) {
      dialogs().showMessage(notAnIntegerMessage(hier_.outgroupText));
      return std::nullopt;
    }
    if (*outgroup < 1 || *outgroup > l.columnCount) {
      dialogs().showMessage("The outgroup must be one of the objects 1 to " + std::to_string(l.columnCount) + ".");
      return std::nullopt;
    }
    l.outgroupObject = *outgroup;
  }
  if (l.method == kOrdinalClustering) {
    if (isOrdinalCode(l.coefficientCode)) {
      l.inputType = 0;
    } else if (l.coefficientCode == kCodeSemimatrixRead) {
      dialogs().runModal(*inputType_);  // no Cancel: its choice holds however it closes
      l.inputType = inputType_->choice() == 1 ? 2 : 1;
    }
  }

  // A name typed without an extension gets the preset name's (".den", ".dis", ...).
  const auto ask = [this](const FileQuestion& question) { return askResultFileName(dialogs(), question); };
  if (saveFiles_->tickedAndEnabled("TreeBox1")) {
    const auto name = ask(treeQuestion(l.method, l.treeShape));
    if (!name) return std::nullopt;
    l.treeFile = *name;
  }
  if (saveFiles_->tickedAndEnabled("SequBox1")) {
    const auto name = ask({"Output file for obj. sequence", kSequenceFilter, "Sequence.dat"});
    if (!name) return std::nullopt;
    l.sequence = 2;
    l.sequenceFile = *name;
  }
  if (saveFiles_->tickedAndEnabled("DissBox1") && raw) {
    const auto name = ask({"Output file for semimatrix", kMatrixFilter, "Semimatrix.dis"});
    if (!name) return std::nullopt;
    l.saveMatrix = 2;
    l.matrixOutput = *name;
  }
  if (saveFiles_->tickedAndEnabled("WithintreeD") && l.method == kNeighbourJoining &&
      l.treeShape != kUnrootedTree) {
    const auto name = ask({"Output file for within-tree distances", kMatrixFilter, "TreDist.dis"});
    if (!name) return std::nullopt;
    l.withinTree = 2;
    l.matrixOutput = *name;
  }
  if (saveFiles_->tickedAndEnabled("RankBox1") && l.method == kOrdinalClustering && isOrdinalCode(l.coefficientCode)) {
    const auto name = ask({"Output file for ranked mtx", kMatrixFilter, "Rankedmtx.dis"});
    if (!name) return std::nullopt;
    l.rank = 1;
    l.rankedMatrixFile = *name;
  }

  // The objects of a semimatrix are its columns.
  const bool columns = s.objectsAsColumns || s.input() == InputKind::SemiMatrix;
  const std::string& classified = columns ? s.columnLabelFile : s.rowLabelFile;
  const std::string& other = columns ? s.rowLabelFile : s.columnLabelFile;
  if (!classified.empty()) {
    l.labels = 2;
    l.labelFile = classified;
  }
  if (!other.empty()) {
    l.otherLabels = 1;
    l.otherLabelFile = other;
  }
  l.transposition = columns ? 0 : 1;

  for (const std::string& name : hierarchicalParameterNames(l)) {
    if (!passableFileName(name)) {
      dialogs().showMessage(unpassableNameMessage(name));
      return std::nullopt;
    }
  }
  return l;
}

// The file, the marker and the start. What "&Draw tree" draws and the names carried to the next
// launch change only once the parameter file is written.
void PondreviWindow::startLaunch(const HierarchicalLaunch& l) {
  const std::string parameterFile = state().inProgramDirectory(hierarchicalParameterFileName(l.method));
  const bool started = launchEngine(hierarchicalEngine(l.method), {{parameterFile, hierarchicalParameterFile(l)}}, [&] {
    setResultButtonsEnabled(false);
    hier_.treeFile = l.treeFile;
    hier_.additiveTree = l.method == kNeighbourJoining;
    hier_.sequenceFile = l.sequenceFile;
    hier_.rankedMatrixFile = l.rankedMatrixFile;
    hier_.inputType = l.inputType;
  });
  if (started) setResultButtonsEnabled(true);
}

}  // namespace kv::frontend
