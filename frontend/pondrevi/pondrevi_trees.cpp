// Pondrevi's tree commands: "&Draw tree" and "Summar&y" after a run, the four draw-from-file
// commands, and the renderer, chart window and summary window they fill.
#include <QAction>
#include <QPrinter>
#include <QPushButton>

#include "hierarchical_methods.h"
#include "pondrevi_window.h"
#include "program_files.h"
#include "summary_window.h"
#include "tree_chart_window.h"
#include "tree_drawing.h"
#include "work_files.h"

namespace kv::frontend {

namespace {

// The second question of the four draw-from-file commands uses this filter. Each entry pairs a
// shown text with its pattern, separated by bars.
const char* const kLabelFilter = "KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

}  // namespace

// renderer_ is a member and dies after this body but before the QWidget base deletes its children.
// Left to the base, the chart window would therefore outlive the renderer it refers to.
PondreviWindow::~PondreviWindow() {
  // The chart window paints from the renderer: it goes first.
  delete treeChart_;
  // treeChoice tests this pointer for null before it touches the window.
  treeChart_ = nullptr;
}

// Runs after the menus and the side panel are built, because it looks up their actions and result
// buttons by object name.
void PondreviWindow::createTreeWindows() {
  renderer_ = std::make_unique<TreeRenderer>(dialogs());
  renderer_->titleRead = [this](const std::string& title) {
    // The data file's title stays the title of its results.
    if (state().input() == InputKind::None) setTitle(title);
  };
  // The renderer has to exist by now, since the chart window is handed a reference to it.
  treeChart_ = new TreeChartWindow(*this, *renderer_, dialogs(), this);
  summaryWindow_ = new SummaryWindow(dialogs(), [this]() -> QPrinter& { return printer(); }, this);
  connect(resultButton("GraphButton1"), &QPushButton::clicked, this, &PondreviWindow::GraphButton1Click);
  connect(resultButton("SummaryButton1"), &QPushButton::clicked, this, &PondreviWindow::SummaryButton1Click);
  // Menu item and tool button of one command are separate actions that share a slot. A name with
  // no matching action stops a debug build at the assertion below.
  const struct {
    const char* name;
    void (PondreviWindow::*slot)();
  } commands[] = {{"Drawdendrogram1", &PondreviWindow::Drawdendrogram1Click},
                  {"DendrogramButton1", &PondreviWindow::Drawdendrogram1Click},
                  {"Drawadditivetree1", &PondreviWindow::Drawadditivetree1Click},
                  {"AdditiveTreeButton1", &PondreviWindow::Drawadditivetree1Click},
                  {"Drawminsptree1", &PondreviWindow::Drawminsptree1Click},
                  {"MinSpeedButton1", &PondreviWindow::Drawminsptree1Click},
                  {"Drawunrootedtree1", &PondreviWindow::Drawunrootedtree1Click},
                  {"UnrootedTreeButton1", &PondreviWindow::Drawunrootedtree1Click}};
  for (const auto& c : commands) {
    auto* action = findChild<QAction*>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, c.slot);
  }
}

// The values are filled in by position, so their order must match the members of TreeSettings.
TreeSettings PondreviWindow::treeSettings() const {
  return {hier_.dendrogramShape, hier_.labelDirection, hier_.topologyShown};
}

// Collects what the renderer needs from the state at the moment of drawing. Both flags come from
// hier_, so a command has to set them before it calls showDendrogram or showTree.
TreeSource PondreviWindow::treeSource() const {
  const MainFormState& s = state();
  TreeSource source;
  source.programDirectory = s.programDirectory;
  source.treeFile = hier_.treeFile;
  // The labels of the classified dimension; the objects of a semimatrix are its columns.
  const bool columns = s.objectsAsColumns || s.input() == InputKind::SemiMatrix;
  source.labelFile = columns ? s.columnLabelFile : s.rowLabelFile;
  source.additive = hier_.additiveTree;
  source.unrooted = hier_.unrootedTree;
  source.globalOptimization = s.methodCode == kGlobalOptimization;
  return source;
}

// Serves rooted additive trees as well: treeSource passes on hier_.additiveTree, which tells them
// from plain dendrograms. The result says whether a tree was drawn, and callers go on to the chart
// window only on true.
bool PondreviWindow::showDendrogram() {
  treeChart_->undoZoom();
  return renderer_->ShowTree(TreeType::Dendrogram, treeSource(), treeSettings());
}

// Spanning trees and unrooted trees share the EdgeTree type and differ only in this flag. It is
// stored first because treeSource reads it from hier_.
bool PondreviWindow::showTree(bool unrooted) {
  hier_.unrootedTree = unrooted;
  treeChart_->undoZoom();
  return renderer_->ShowTree(TreeType::EdgeTree, treeSource(), treeSettings());
}

// Picks the drawing from the method in force. Neighbour joining with tree shape 0 gives an
// unrooted drawing; with shape 1 or 2 it fails the first test and reaches the dendrogram branch. A
// method that fits no branch leaves shown false, and the chart window is not called.
void PondreviWindow::GraphButton1Click() {
  if (!lastRunSucceeded({"GraphButton1", "SummaryButton1"})) return;
  const std::int32_t method = state().methodCode;
  bool shown = false;
  if (method == kNeighbourJoining && hier_.treeShape == kUnrootedTree) {
    shown = showTree(true);
  } else if (method == kSpanningTree) {
    shown = showTree(false);
  } else if ((method >= 1 && method <= 22) || method == kGlobalOptimization || method == kOrdinalClustering ||
             method == kNeighbourJoining) {
    shown = showDendrogram();
  }
  if (shown) treeChart_->Alternativedisplay1Click();
}

void PondreviWindow::SummaryButton1Click() {
  if (!lastRunSucceeded({"GraphButton1", "SummaryButton1"})) return;
  summaryWindow_->showFile(state().title, state().lastParameterFile);
}

// Cancelling the first question leaves the state as it was. Cancelling the label question still
// returns true, and the tree is drawn with no label file.
bool PondreviWindow::askTreeFile(const FileQuestion& question) {
  const std::optional<std::string> path = dialogs().openFileName(question);
  if (!path) return false;
  MainFormState& s = state();
  // Makes treeSource take columnLabelFile, the name filled in below, whatever the classification
  // choice was before.
  s.objectsAsColumns = true;
  hier_.treeFile = *path;
  // Cleared before the question, so that labels of an earlier drawing are not attached to this
  // tree.
  s.columnLabelFile.clear();
  if (hier_.labelDirection != kLabelsNotUsed) {
    if (const std::optional<std::string> labels = dialogs().openFileName({"Label file", kLabelFilter, ""})) {
      s.columnLabelFile = *labels;
    }
  }
  return true;
}

void PondreviWindow::Drawdendrogram1Click() {
  if (!askTreeFile({"Dendrogram file",
                    "KAL-VOR dendrogram files (*.den)|*.DEN|Text file (*.txt)|*.TXT|Any file (*.*)|*.*", ""})) {
    return;
  }
  // An earlier additive drawing may have left the flag set. It is changed only after the file
  // question, so a cancelled command keeps it.
  hier_.additiveTree = false;
  if (showDendrogram()) treeChart_->Alternativedisplay1Click();
}

void PondreviWindow::Drawadditivetree1Click() {
  if (!askTreeFile({"Rooted additive tree file",
                    "KAL-VOR addtree files (*.adt)|*.ADT|Text file (*.txt)|*.TXT|Any file (*.*)|*.*", ""})) {
    return;
  }
  hier_.additiveTree = true;
  if (showDendrogram()) treeChart_->Alternativedisplay1Click();
}

void PondreviWindow::Drawminsptree1Click() {
  if (!askTreeFile({"Min. sp. tree file",
                    "KAL-VOR mst. files (*.mst)|*.MST|Text file (*.txt)|*.TXT|Any file (*.*)|*.*", ""})) {
    return;
  }
  if (showTree(false)) treeChart_->Alternativedisplay1Click();
}

void PondreviWindow::Drawunrootedtree1Click() {
  if (!askTreeFile({"Unrooted tree file",
                    "KAL-VOR unr. tree files (*.utr)|*.UTR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*", ""})) {
    return;
  }
  if (showTree(true)) treeChart_->Alternativedisplay1Click();
}

}  // namespace kv::frontend
