// Velku's plots from files: scattergrams, biplots, overlays of partitions and spanning trees, the
// labelling submenus and the rotating plot's input for Kivet.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "atomic_save.h"
#include "kivet_file.h"
#include "launch_files.h"
#include "plot_canvas.h"
#include "scattergram_window.h"
#include "velku_window.h"

namespace kv::frontend {

namespace {

// Menu and tool button handlers record the chosen files, axes and plot flags in the main form's
// shared state, then call showScattergram or showBiplot, which take no arguments and so depend on
// that state. Each plot handler calls ResetPlotFlags before it sets its own flags, and that order
// must stay. Single plots mostly go through scoreFileStep, biplots through runBiplotFromFiles. The
// rotating plot instead converts its input into a work file and starts another program. The
// labelling commands store a mode and bring the menu marks into line with it.
constexpr const char* kScoreFilter =
    "KAL-VOR ordination score files (*.ord)|*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
constexpr const char* kLabelFilter = "KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
constexpr const char* kPartitionFilter =
    "KAL-VOR partition files (*.par)|*.PAR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
constexpr const char* kTreeFilter =
    "KAL-VOR min. sp. tree files (*.mst)|*.MST|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
// Captions and patterns alternate between bars; the first pattern here holds three extensions
// separated by semicolons.
constexpr const char* kRotatingFilter =
    "KAL-VOR files (*.dat,*.dta,*.ord)|*.DAT;*.DTA;*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

}  // namespace

// The axes are kept twice, as numbers and as text, so both forms must change together.
void VelkuWindow::setPlottedAxes12() {
  MainFormState& st = state();
  st.plotAxisX = 1;
  st.plotAxisY = 2;
  st.plot.axisXText = "1";
  st.plot.axisYText = "2";
}

// Ends the single-plot commands: it asks for scores, then labels, then draws. Callers set their
// flags and axes first, because the plot is shown before this returns. Cancelling the score dialog
// draws nothing; cancelling the label dialog still draws, with an empty label file name and the
// text label item disabled.
void VelkuWindow::scoreFileStep(const char* title, bool variables) {
  MainFormState& st = state();
  const std::optional<std::string> scores = dialogs().openFileName({title, kScoreFilter, ""});
  if (!scores) return;
  st.objectScoreFile = *scores;
  st.plot.plottedScoreFile = *scores;
  st.objectsAsColumns = true;
  const std::optional<std::string> labels = dialogs().openFileName({"Label file", kLabelFilter, ""});
  st.plot.plottedLabelFile = labels.value_or(std::string());
  // The two-set plot shows variables, so its labels are the variables' text labels.
  canvas_->setTextLabelItemEnabled(!variables, labels.has_value());
  showScattergram();
}

// Plots objects alone, with no tree; the tree overlay is set up by Minimumspanningtree1Click.
void VelkuWindow::Drawminsptree1Click() {
  ResetPlotFlags();
  state().plot.objectPlot = true;
  setPlottedAxes12();
  scoreFileStep("File for ordination scores", false);
}

void VelkuWindow::DrawfortwoClick() {
  ResetPlotFlags();
  state().plot.twoSetFile = true;
  state().plot.variablePlot = true;
  state().twoSets = true;
  setPlottedAxes12();
  scoreFileStep("File for variable scores", true);
}

void VelkuWindow::DRAWPelduarObjClick() {
  ResetPlotFlags();
  state().plot.canonicalCorrelation = true;
  // The file holds objects: without the flag the plot would keep the kind of the plot before it.
  state().plot.objectPlot = true;
  setPlottedAxes12();
  scoreFileStep("File for ordination scores", false);
}

// Asks for its files itself rather than through scoreFileStep, so objectScoreFile and
// objectsAsColumns keep their values.
void VelkuWindow::DrawBISTELO1Click() {
  ResetPlotFlags();
  setPlottedAxes12();
  MainFormState& st = state();
  const std::optional<std::string> scores =
      dialogs().openFileName({"File for BISTELO object scores", kScoreFilter, ""});
  if (!scores) return;
  st.plot.plottedScoreFile = *scores;
  st.plot.objectPlot = true;
  const std::optional<std::string> labels = dialogs().openFileName({"Label file for objects", kLabelFilter, ""});
  st.plot.plottedLabelFile = labels.value_or(std::string());
  canvas_->setTextLabelItemEnabled(true, labels.has_value());
  st.plot.canonicalVariates = true;
  showScattergram();
}

// Collects the four files of a biplot in turn: object scores, object labels, variable scores,
// variable labels. Both score files are required, both label files optional. As it returns
// nothing, biplotCancelled_ tells runBiplotFromFiles whether a score dialog was cancelled.
void VelkuWindow::DrawBiplotFromFiles() {
  MainFormState& st = state();
  setPlottedAxes12();
  biplotCancelled_ = false;
  const std::optional<std::string> objects = dialogs().openFileName({"File for object scores", kScoreFilter, ""});
  if (!objects) {
    biplotCancelled_ = true;
    return;
  }
  st.objectScoreFile = *objects;
  // Cleared before the question, so that cancelling it means no labels rather than those of an
  // earlier plot.
  st.objectLabelFile.clear();
  if (const auto labels = dialogs().openFileName({"Label file for objects", kLabelFilter, ""})) st.objectLabelFile = *labels;
  canvas_->setTextLabelItemEnabled(true, !st.objectLabelFile.empty());
  const std::optional<std::string> variables = dialogs().openFileName({"File for variable scores", kScoreFilter, ""});
  if (!variables) {
    biplotCancelled_ = true;
    return;
  }
  st.variableScoreFile = *variables;
  st.variableLabelFile.clear();
  if (const auto labels = dialogs().openFileName({"Label file for variables", kLabelFilter, ""})) {
    st.variableLabelFile = *labels;
  }
  canvas_->setTextLabelItemEnabled(false, !st.variableLabelFile.empty());
}

// The biplot and joint flags are set before the dialogs, the triplot and canonical variates flags
// only once both score files are chosen. Passing false matters too: an ordinary biplot after a
// joint plot sets jointPlot back to false.
void VelkuWindow::runBiplotFromFiles(bool joint, bool triplot, bool canonicalVariates) {
  ResetPlotFlags();
  state().plot.biplot = true;
  state().jointPlot = joint;
  DrawBiplotFromFiles();
  if (biplotCancelled_) return;
  state().triplot = triplot;
  state().plot.canonicalVariates = canonicalVariates;
  showBiplot();
}

void VelkuWindow::Drawbiplot1Click() { runBiplotFromFiles(false, false, false); }
void VelkuWindow::Drawjointplot1Click() { runBiplotFromFiles(true, false, false); }
void VelkuWindow::Drawtriplot1Click() { runBiplotFromFiles(false, true, false); }
void VelkuWindow::DrawBISTELObiplot1Click() { runBiplotFromFiles(false, false, true); }

// The tool buttons set the biplot flag and the axes before the menu command, which sets them again.
void VelkuWindow::BiplotSpeedButton1Click() {
  ResetPlotFlags();
  state().plot.biplot = true;
  setPlottedAxes12();
  Drawbiplot1Click();
}

void VelkuWindow::JointSpeedButton1Click() {
  ResetPlotFlags();
  state().plot.biplot = true;
  setPlottedAxes12();
  Drawjointplot1Click();
}

void VelkuWindow::TriplotSpeedButton1Click() {
  ResetPlotFlags();
  state().plot.biplot = true;
  setPlottedAxes12();
  Drawtriplot1Click();
}

void VelkuWindow::Convexpolygons1Click() {
  ResetPlotFlags();
  state().plot.objectPlot = true;
  state().plot.polygonOverlay = true;
  setPlottedAxes12();
  const std::optional<std::string> partition =
      dialogs().openFileName({"File for group memberships", kPartitionFilter, ""});
  if (!partition) return;
  state().plot.partitionOverlayFile = *partition;
  // The caption changes only once a partition is chosen, just before the scores are asked for.
  chart_->setCircleCaption(tr("Remove polygons"));
  scoreFileStep("File for ordination scores", false);
}

void VelkuWindow::Minimumspanningtree1Click() {
  ResetPlotFlags();
  state().plot.objectPlot = true;
  setPlottedAxes12();
  const std::optional<std::string> tree = dialogs().openFileName({"File for minimum spanning tree", kTreeFilter, ""});
  if (!tree) return;
  state().plot.treeOverlayFile = *tree;
  // Set after the dialog, so a cancelled choice does not turn the overlay on here.
  state().plot.treeOverlay = true;
  scoreFileStep("File for ordination scores", false);
}

void VelkuWindow::RotaPlotClick() {
  MainFormState& st = state();
  // Deleted like a parameter file: at the next change of input or method, and at exit.
  st.lastParameterFile = st.inProgramDirectory(kKivetFileName);
  const std::optional<std::string> path = dialogs().openFileName({"Score file", kRotatingFilter, ""});
  if (!path) return;
  st.objectScoreFile = *path;
  const std::optional<std::string> text = readPlotFile(st.programDirectory, *path);
  if (!text) {
    dialogs().showMessage(cannotOpenMessage(*path));
    return;
  }
  const KivetInput input = readKivetInput(*text, *path);
  // The title is taken over before the error check, so input that is then refused can still change
  // it.
  if (input.title) setTitle(*input.title);
  if (!input.error.empty()) {
    dialogs().showMessage(input.error);
    return;
  }
  try {
    writeWorkFiles({{st.lastParameterFile, kivetFileText(input)}});
    // Reached only when the write succeeded; a SaveError skips both this record and the program
    // start.
    st.writtenWorkFiles.wroteFile(st.lastParameterFile);
  } catch (const SaveError& e) {
    dialogs().showMessage(e.what());
    return;
  }
  // Kivet is an outside program that the suite does not ship.
  if (!RunProgram(kKivetProgram, st.programDirectory)) dialogs().showMessage("Error occurred");
}

void VelkuWindow::fillLabellingMenu(QMenu& submenu, bool objects) {
  // These names are also the keys by which checkLabellingItems finds the items, so a name changed
  // here must change there. Row 0 serves objects, row 1 variables.
  const struct {
    const char* items[3];
    void (VelkuWindow::*handlers[3])();
  } menus[] = {{{"Horizontal1", "Vertical1", "Notused1"},
                {&VelkuWindow::Horizontal1Click, &VelkuWindow::Vertical1Click, &VelkuWindow::Notused1Click}},
               {{"Number1", "Textlabel1", "Symbol1"},
                {&VelkuWindow::Number1Click, &VelkuWindow::Textlabel1Click, &VelkuWindow::Symbol1Click}}};
  const char* const captions[] = {"&Number", "&Text label", "&Symbol"};
  const auto& m = menus[objects ? 0 : 1];
  // An action group is exclusive by default, so checking one item unchecks the other two. The
  // submenu owns the group.
  auto* group = new QActionGroup(&submenu);
  for (int k = 0; k < 3; ++k) {
    QAction* item = newAction(m.items[k], tr(captions[k]));
    item->setCheckable(true);
    group->addAction(item);
    submenu.addAction(item);
    // The triggered signal follows a user's choice but not setChecked, so checkLabellingItems can
    // mark items without calling these handlers again.
    connect(item, &QAction::triggered, this, m.handlers[k]);
  }
}

void VelkuWindow::checkLabellingItems() {
  // Modes 0 text, 1 number, 2 symbol; the items stand as number, text, symbol.
  const auto check = [this](std::int32_t mode, const char* number, const char* text, const char* symbol) {
    // For example, object mode 2 picks Notused1, the item captioned Symbol. A mode outside 0 to 2
    // gives no name and leaves the marks alone.
    const char* name = mode == 0 ? text : mode == 2 ? symbol : mode == 1 ? number : nullptr;
    if (!name) return;
    if (auto* item = findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) item->setChecked(true);
  };
  check(state().objectLabelling, "Horizontal1", "Vertical1", "Notused1");
  check(state().variableLabelling, "Number1", "Textlabel1", "Symbol1");
}

void VelkuWindow::setObjectLabelling(std::int32_t mode) {
  state().objectLabelling = mode;
  checkLabellingItems();
}

void VelkuWindow::setVariableLabelling(std::int32_t mode) {
  state().variableLabelling = mode;
  checkLabellingItems();
  // The chart window has its own text label item, which is checked for mode 0 and unchecked for
  // number or symbol.
  if (auto* item = chart_->findChild<QAction*>(QStringLiteral("Textlabel2"))) item->setChecked(mode == 0);
}

// Number comes first in the menu but is mode 1, while text, the second item, is mode 0.
void VelkuWindow::Horizontal1Click() { setObjectLabelling(1); }
void VelkuWindow::Vertical1Click() { setObjectLabelling(0); }
void VelkuWindow::Notused1Click() { setObjectLabelling(2); }
void VelkuWindow::Number1Click() { setVariableLabelling(1); }
void VelkuWindow::Textlabel1Click() { setVariableLabelling(0); }
void VelkuWindow::Symbol1Click() { setVariableLabelling(2); }

}  // namespace kv::frontend
