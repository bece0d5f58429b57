// Velku's result commands: the summary, the scree and Shepard diagrams and the
// scattergrams of the last run, and the plot windows they fill.
#include <QLineEdit>
#include <QPushButton>

#include "plot_canvas.h"
#include "program_files.h"
#include "qt_conversions.h"
#include "scattergram_window.h"
#include "scree_files.h"
#include "scree_window.h"
#include "summary_window.h"
#include "velku_window.h"
#include "work_files.h"

namespace kv::frontend {

// Puts the results of the last run on screen: the summary, the scree or Shepard diagram, and
// scattergrams and biplots that one shared canvas reads and the chart window displays.
// createPlotWindows builds the windows and wires their callbacks, then connectPlotCommands ties
// buttons and menu actions to their slots by object name. Each result command first asks
// lastRunSucceeded and returns if it fails. The scattergram and biplot commands then clear the
// plot flags in the shared state, set their own, and only then call the canvas, so that order must
// be kept.
void VelkuWindow::createPlotWindows() {
  canvas_ = std::make_unique<PlotCanvas>(state(), dialogs());
  chart_ = new ScattergramWindow(*this, *canvas_, dialogs(), this);
  // The window gets a function instead of a printer, so printer() runs when the window calls it
  // and not while the main form is still being built.
  summary_ = new SummaryWindow(dialogs(), [this]() -> QPrinter& { return printer(); }, this);
  scree_ = new ScreeWindow(state().fittedValuesHidden, dialogs(), [this]() -> QPrinter& { return printer(); }, this);
  // A redraw runs the whole button command again: it checks the last run, rereads the file and
  // picks scree or Shepard by the method selected at that moment.
  scree_->redraw = [this] { ScreeButton1Click(); };
  canvas_->titleShown = [this](const std::string& title) { setTitle(title); };
  // Writes into the same "No. of axes:" field the user types in, so a count reported by the canvas
  // replaces the typed text.
  canvas_->axisCountShown = [this](std::int32_t p) { axesEdit_->setText(QString::number(p)); };
  // Labelling can change in the canvas or in the chart window. Both lead to the same refresh, so
  // the menu check marks follow either.
  canvas_->labellingChanged = [this] { checkLabellingItems(); };
  connect(chart_, &ScattergramWindow::labellingChanged, this, &VelkuWindow::checkLabellingItems);
}

// Looks widgets up by object name, so it has to run after createSidePanel and createGraphicsMenu.
// The tables repeat the names given there; a rename must be made in both places.
void VelkuWindow::connectPlotCommands() {
  const struct {
    const char* name;
    void (VelkuWindow::*slot)();
  } results[] = {{"GraphButton1", &VelkuWindow::GraphButton1Click},
                 {"Varscatter1", &VelkuWindow::Varscatter1Click},
                 {"BiplotScatter1", &VelkuWindow::BiplotScatter1Click},
                 {"SummaryButton1", &VelkuWindow::SummaryButton1Click},
                 {"ScreeButton1", &VelkuWindow::ScreeButton1Click}};
  for (const auto& r : results) connect(resultButton(r.name), &QPushButton::clicked, this, r.slot);

  // A menu item and its tool button mostly share one slot, but the biplot, joint plot and triplot
  // have a separate slot for each.
  const struct {
    const char* name;
    void (VelkuWindow::*slot)();
  } plots[] = {{"Drawminsptree1", &VelkuWindow::Drawminsptree1Click},
               {"MinSpeedButton1", &VelkuWindow::Drawminsptree1Click},
               {"Drawfortwo", &VelkuWindow::DrawfortwoClick},
               {"SpeedButton2", &VelkuWindow::DrawfortwoClick},
               {"DRAWPelduarObj", &VelkuWindow::DRAWPelduarObjClick},
               {"CanobjSpeedButton3", &VelkuWindow::DRAWPelduarObjClick},
               {"DrawBISTELO1", &VelkuWindow::DrawBISTELO1Click},
               {"SpeedButton3", &VelkuWindow::DrawBISTELO1Click},
               {"Drawbiplot1", &VelkuWindow::Drawbiplot1Click},
               {"BiplotSpeedButton1", &VelkuWindow::BiplotSpeedButton1Click},
               {"Drawjointplot1", &VelkuWindow::Drawjointplot1Click},
               {"JointSpeedButton1", &VelkuWindow::JointSpeedButton1Click},
               {"Drawtriplot1", &VelkuWindow::Drawtriplot1Click},
               {"TriplotSpeedButton1", &VelkuWindow::TriplotSpeedButton1Click},
               {"DrawBISTELObiplot1", &VelkuWindow::DrawBISTELObiplot1Click},
               {"BISTELObiplotspeed", &VelkuWindow::DrawBISTELObiplot1Click},
               {"Convexpolygons1", &VelkuWindow::Convexpolygons1Click},
               {"Polygon", &VelkuWindow::Convexpolygons1Click},
               {"Minimumspanningtree1", &VelkuWindow::Minimumspanningtree1Click},
               {"MintreeSup", &VelkuWindow::Minimumspanningtree1Click},
               {"Rotatingplot1", &VelkuWindow::RotaPlotClick},
               {"RotaPlot", &VelkuWindow::RotaPlotClick}};
  for (const auto& p : plots) {
    // Only direct children of the form are searched. An action parented to a menu or tool bar
    // would come back null and stop a debug build at the assertion.
    auto* action = findChild<QAction*>(QString::fromLatin1(p.name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, p.slot);
  }
}

// The flags are spread over state().plot and the state itself. A new plot kind has to be cleared
// here as well, or it would carry over into the next plot. The score and label file names in the
// request are left as they were.
void VelkuWindow::ResetPlotFlags() {
  PlotRequest& rq = state().plot;
  rq.objectPlot = rq.variablePlot = rq.biplot = rq.twoSetFile = false;
  rq.canonicalCorrelation = rq.canonicalVariates = rq.polygonOverlay = rq.treeOverlay = false;
  state().jointPlot = state().triplot = state().twoSets = false;
  chart_->resetCircleItems();
}

void VelkuWindow::showScattergram() {
  canvas_->ShowScattergram();
  // The canvas has to rebuild its model first, because this test and the display both depend on
  // it. If the model is not valid, the chart window is not asked to display anything.
  if (canvas_->model().valid) chart_->AdisplayClick();
}

void VelkuWindow::showBiplot() {
  canvas_->ShowBiplot();
  if (canvas_->model().valid) chart_->AdisplayClick();
}

void VelkuWindow::SummaryButton1Click() {
  if (!lastRunSucceeded({"SummaryButton1"})) return;
  summary_->showFile(state().title, state().lastParameterFile);
}

// The method selected now decides the diagram: non-metric scaling gives the Shepard diagram, any
// other method the scree plot of eigenvalues.
void VelkuWindow::ScreeButton1Click() {
  if (!lastRunSucceeded({"SummaryButton1", "ScreeButton1"})) return;
  MainFormState& st = state();
  const GraphicsSettings& g = st.graphics;
  const QColor objectColour = colourFromRef(g.font(FontRole::ObjectSymbol).colour);
  if (method() == OrdinationMethod::NonmetricScaling) {
    const char* name = kShepardFileName;
    // There are two ways to fail: no text at all means the file could not be read, while a
    // non-empty error means its content could not be used. Either one shows a message and returns
    // before the scree window is touched.
    const std::optional<std::string> text = readPlotFile(st.programDirectory, name);
    if (!text) {
      dialogs().showMessage(cannotOpenMessage(st.inProgramDirectory(name)));
      return;
    }
    const ShepardRead lists = readShepardFile(*text, st.inProgramDirectory(name));
    if (!lists.error.empty()) {
      dialogs().showMessage(lists.error);
      return;
    }
    scree_->showShepard(st.title, lists, objectColour, colourFromRef(g.font(FontRole::VariableSymbol).colour));
    return;
  }
  const char* name = kEigenvalueFileName;
  const std::optional<std::string> text = readPlotFile(st.programDirectory, name);
  if (!text) {
    dialogs().showMessage(cannotOpenMessage(st.inProgramDirectory(name)));
    return;
  }
  const EigenvalueRead values = readEigenvalueFile(*text, st.inProgramDirectory(name));
  if (!values.error.empty()) {
    dialogs().showMessage(values.error);
    return;
  }
  scree_->showScree(st.title, screeBars(values.values), objectColour);
}

void VelkuWindow::GraphButton1Click() {
  if (!lastRunSucceeded({"SummaryButton1", "GraphButton1"})) return;
  // Comes after the check, so a refused command leaves the flags of the plot already shown
  // unchanged.
  ResetPlotFlags();
  MainFormState& st = state();
  st.plot.objectPlot = true;
  st.plot.plottedScoreFile = st.objectScoreFile;
  st.plot.plottedLabelFile = st.objectLabelFile;
  // The first argument selects objects (true) or variables (false). The text label item is offered
  // only if a label file is named.
  canvas_->setTextLabelItemEnabled(true, st.objectLabelFile != kNoFile);
  st.plot.canonicalCorrelation = method() == OrdinationMethod::CanonicalCorrelation;
  // Tests the parent, so every method of the canonical variates group sets the flag; the biplot
  // command sets it for SpherizedVariates alone.
  st.plot.canonicalVariates = ordinationMethod(method()).parent == MethodParent::CanonicalVariates;
  showScattergram();
}

void VelkuWindow::Varscatter1Click() {
  if (!lastRunSucceeded({"SummaryButton1", "Varscatter1"})) return;
  ResetPlotFlags();
  MainFormState& st = state();
  st.plot.variablePlot = true;
  st.plot.plottedScoreFile = st.variableScoreFile;
  st.plot.plottedLabelFile = st.variableLabelFile;
  // Done before showScattergram so that the plot drawn by this click already uses these axes.
  if (method() == OrdinationMethod::CanonicalCorrelation) setPlottedAxes12();
  canvas_->setTextLabelItemEnabled(false, st.variableLabelFile != kNoFile);
  showScattergram();
}

void VelkuWindow::BiplotScatter1Click() {
  if (!lastRunSucceeded({"SummaryButton1", "BiplotScatter1"})) return;
  ResetPlotFlags();
  MainFormState& st = state();
  st.plot.biplot = true;
  const OrdinationMethod m = method();
  // These flags refine the biplot flag and do not replace it. Redundancy, for example, sets biplot
  // and triplot together.
  st.jointPlot = ordinationMethod(m).parent == MethodParent::Correspondence;
  st.triplot = m == OrdinationMethod::Redundancy || m == OrdinationMethod::CanonicalCorrespondence;
  st.plot.canonicalVariates = m == OrdinationMethod::SpherizedVariates;
  canvas_->setTextLabelItemEnabled(true, st.objectLabelFile != kNoFile);
  canvas_->setTextLabelItemEnabled(false, st.variableLabelFile != kNoFile);
  showBiplot();
}

}  // namespace kv::frontend
