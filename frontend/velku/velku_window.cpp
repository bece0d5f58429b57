// Velku's main form: the shared skeleton plus the ordination menus, tool buttons and side panel.
#include "velku_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include <random>
#include <utility>
#include <vector>

#include "plot_canvas.h"
#include "radio_choice_dialog.h"
#include "radio_group_box.h"
#include "save_files_dialog.h"
#include "scattergram_window.h"
#include "scree_window.h"
#include "summary_window.h"
#include "tool_icons.h"
#include "velku_profile.h"
#include "warning_dialog.h"

namespace kv::frontend {

// Builds the Velku main form on the shared window and keeps menus, side panel and save boxes in
// step with the chosen method and the kind of input. Construction order matters: menus and side
// panel come first, because connectPlotCommands looks up their items by name, and the initial
// check marks are set last. The method lives in state() as a code; MethodItemClick stores it, then
// refreshes the marks, the coefficient menus, the score options and the status text. The overrides
// inputOpened, inputClosed and coefficientResetAfterSemimatrix switch commands on and off as input
// comes and goes.
VelkuWindow::VelkuWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner, QWidget* parent)
    : FrontEndWindow(velkuProfile(), std::move(programDirectory), dialogs, runner, parent) {
  addOpenCloseButtons();
  createFileMenu();
  createMethodMenus();
  createCoefficientMenus();
  createGraphicsMenu();
  createUtilitiesMenu();
  createHelpMenu();
  addTrailingButtons();
  setSidePanel(createSidePanel());
  createOptionDialogs();
  createPlotWindows();
  connectPlotCommands();
  setStatusTexts(tr("Principal coordinates analysis"), tr("Euclidean distance"), tr(kNoStandardizationAtStart));
  resize(900, 600);
  FormCreate();
  checkLabellingItems();
  coefficientItem(kCodeFrontEndGeneralizedDistance)->setEnabled(false);  // non-metric scaling offers it
}

VelkuWindow::~VelkuWindow() {
  // The chart window refers to the canvas, which goes before the window's children do.
  delete chart_;
  // These windows hold callbacks that use this form, so they are deleted while it is still a
  // complete VelkuWindow. A deleted QObject leaves its parent's child list, so the base destructor
  // does not delete it a second time.
  delete scree_;
  delete summary_;
}

// Goes through the method table once, so the menu order is the table order. A submenu is made when
// the first method with that parent turns up, and later methods with the same parent find it in
// the hash.
void VelkuWindow::createMethodMenus() {
  methodMenu_ = menuBar()->addMenu(tr("&Method"));
  methodMenu_->setObjectName(QStringLiteral("Method1"));
  QHash<int, QMenu*> submenus;
  for (const MethodItem& m : ordinationMethods()) {
    // The two-set and grouped-data methods follow a separator.
    if (m.code == OrdinationMethod::CanonicalCorrelation) methodMenu_->addSeparator();
    QMenu* menu = methodMenu_;
    if (m.parent != MethodParent::None) {
      // For a parent not met yet, value() returns a null pointer, which triggers the creation
      // below.
      menu = submenus.value(static_cast<int>(m.parent));
      if (!menu) {
        for (const MethodParentItem& p : ordinationMethodParents()) {
          if (p.parent != m.parent) continue;
          menu = addMethodSubmenu(methodMenu_, p.objectName, tr(p.caption));
          methodParentItems_ << menu->menuAction();
          // Submenus join this list whatever their own methods accept, so opening a semimatrix
          // disables each submenu as a whole.
          dataOnlyMethods_ << menu->menuAction();
        }
        submenus.insert(static_cast<int>(m.parent), menu);
      }
    }
    // The lambda captures this copy of the code, so it does not depend on the loop variable when
    // the item is clicked later.
    const OrdinationMethod method = m.code;
    QAction* item = addMethodItem(menu, m.objectName, tr(m.caption), [this, method] { MethodItemClick(method); });
    methodItems_ << item;
    if (!m.takesSemimatrix) dataOnlyMethods_ << item;
  }
  // Sets the check marks only. Neither state().methodCode nor the status text is changed here, as
  // MethodItemClick would do.
  checkMethod(OrdinationMethod::PrincipalCoordinates);
  // Stays disabled until inputOpened enables it.
  methodMenu_->setEnabled(false);
}

void VelkuWindow::createOptionDialogs() {
  // MethodItemClick casts the index of the chosen button to BiplotKind, so the order of these
  // captions has to match the values of that enumeration.
  pcaOptions_ = new RadioChoiceDialog("TPCAoptions", tr("PCA biplot options"), QString(),
                                      {tr("Mixed (Rohlf) biplot"), tr("Euclidean biplot"), tr("Mahalanobis biplot")}, 0,
                                      tr("OK"), this);
  yubeOptions_ = new RadioChoiceDialog("TYUBEForm", tr("Canonical Correspondence Analysis"), tr("Score options"),
                                       {tr("WA: Object scores at centroid of species"), tr("WA: Symmetric weighting"),
                                        tr("WA: Species scores at centroid of objects"),
                                        tr("LC scores (best fit of species to env. var.)")},
                                       1, tr("OK"), this);
  initialCoordinates_ = new RadioChoiceDialog("TForm5", tr("Initial coordinates"), tr("The analysis starts from"),
                                              {tr("random coordinates"), tr("coordinates from input ordination")}, 0,
                                              tr("&OK"), this);
  warning_ = new WarningDialog(this);
  saveFiles_ = new SaveFilesDialog({{"ObjectBox1", "Object coordinates", true},
                                    {"VariableBox1", "Variable coordinates", true},
                                    {"DissBox1", "Dissimilarity matrix", false}},
                                   this);
  // Nothing is offered before an input is open and a method chosen.
  saveFiles_->setBoxEnabled("VariableBox1", false);
  saveFiles_->setBoxEnabled("DissBox1", false);
  // A draw of 0 gives 0.0, and the largest draw, 2^24 - 1 = 16777215, gives 1 - 2^-24, about
  // 0.99999994. A float has 24 significant bits and holds that value exactly, so it is not rounded
  // up to 1. Each call advances the generator in state().
  randomReal_ = [this] {
    std::uniform_int_distribution<std::uint32_t> draw(0, (1u << 24) - 1);
    return static_cast<double>(draw(state().randomGenerator)) * 0x1p-24;
  };
}

// Looked up from the stored code on each call and not cached, so a new state().methodCode takes
// effect at once.
OrdinationMethod VelkuWindow::method() const { return ordinationMethod(state().methodCode).code; }

// Items are matched by object name, so these names must stay unique. A method placed directly in
// the Method menu has the parent None, which matches no submenu, so all submenu marks go off.
void VelkuWindow::checkMethod(OrdinationMethod method) {
  const MethodItem& m = ordinationMethod(method);
  for (QAction* a : std::as_const(methodItems_)) a->setChecked(a->objectName() == QLatin1String(m.objectName));
  for (const MethodParentItem& p : ordinationMethodParents()) {
    for (QAction* a : std::as_const(methodParentItems_)) {
      if (a->objectName() == QLatin1String(p.objectName)) a->setChecked(p.parent == m.parent);
    }
  }
}

void VelkuWindow::setObjectsAsEnabled(bool enabled) { objectsAsGroup()->setEnabled(enabled); }

// The caller must store the new method code first, because UpdateCoefficientMenus reads it through
// method(). All marks are off afterwards, so checkMethod has to follow.
void VelkuWindow::UncheckMethodItems() {
  for (QAction* a : std::as_const(methodItems_)) a->setChecked(false);
  for (QAction* a : std::as_const(methodParentItems_)) a->setChecked(false);
  UpdateCoefficientMenus();
  // Falling back to Euclidean distance changes the coefficient the menus were just computed from,
  // so they are computed a second time.
  if (isOrdinalCode(state().coefficientCode)) {
    selectEuclideanDistance();
    UpdateCoefficientMenus();
  }
}

// The changes are worked out from the method, the input and the current coefficient, so this has
// to run again whenever one of the three changes.
void VelkuWindow::UpdateCoefficientMenus() {
  applyMenuChanges(velkuCoefficientMenuChanges(method(), state().input(), state().coefficientCode));
}

// Stores the code before UncheckMethodItems, which depends on it, and sets the new marks after it,
// since it clears them all. Besides the menu items, inputOpened calls this to force principal
// coordinates, so it must also work without a click.
void VelkuWindow::MethodItemClick(OrdinationMethod method) {
  using M = OrdinationMethod;
  if (method == M::NonmetricScaling) coefficientItem(kCodeFrontEndGeneralizedDistance)->setEnabled(true);
  state().methodCode = methodCode(method);
  UncheckMethodItems();
  checkMethod(method);
  QString status = tr(ordinationMethod(method).statusText);
  switch (method) {
    case M::PrincipalCoordinates:
      // Principal coordinates cannot take the generalized distance: Euclidean distance instead.
      if (state().coefficientCode == kCodeFrontEndGeneralizedDistance) {
        CoefficientItemClick(*findCoefficientItem(kCodeEuclideanDistance));
      }
      // Disabled only after the coefficient has been switched, so the item is not greyed out while
      // it is still the current choice.
      coefficientItem(kCodeFrontEndGeneralizedDistance)->setEnabled(false);
      setObjectsAsEnabled(true);
      break;
    case M::NoncenteredComponents:
      setObjectsAsEnabled(true);
      // Non-centred components show no dialog; both score options are fixed here, so values left
      // by an earlier method do not linger.
      state().variableScoreOption = 0;
      state().objectScoreOption = 0;
      break;
    case M::CenteredComponents:
    case M::StandardizedComponents: {
      // The dialog has no Cancel: its choice holds however it is closed.
      dialogs().runModal(*pcaOptions_);
      // A negative choice is raised to 0, so the cast yields the first kind: -1 becomes 0, while 2
      // stays 2.
      const auto kind = static_cast<BiplotKind>(std::max(pcaOptions_->choice(), 0));
      // The options depend on the method as well as the biplot kind, which is why the centred and
      // standardized methods can share this branch.
      const ScoreOptions options = principalComponentsScoreOptions(method, kind);
      state().variableScoreOption = options.variables;
      state().objectScoreOption = options.objects;
      status += tr(biplotKindText(kind));
      setObjectsAsEnabled(true);
      break;
    }
    case M::ObjectsAtCentroid:
    case M::SymmetricWeighting:
    case M::VariablesAtCentroid:
    case M::NonmetricScaling: setObjectsAsEnabled(true); break;
    default: setObjectsAsEnabled(false); break;  // the two-set and grouped methods take rows as objects
  }
  setStatusText(0, status);
  UpdateSaveFileBoxes();
  if (method == M::Redundancy || method == M::CanonicalCorrespondence) setObjectsAsEnabled(false);
  // Unlike the principal components dialog, this one has nothing copied into state() here. The
  // choice stays in the dialog, where the launch reads it.
  if (method == M::CanonicalCorrespondence) dialogs().runModal(*yubeOptions_);
}

// Describes the menu as rows and leaves the building to the base class. Each plot row carries two
// object names, one for the menu item and one for the tool button, and connectPlotCommands looks
// up both.
void VelkuWindow::createGraphicsMenu() {
  // Each plot from a file is a menu item and a tool button, usable while no input is open.
  const auto plot = [](const char* item, const char* caption, const char* button, const char* hint, ToolIcon icon) {
    return GraphicsMenuRow{.name = item, .caption = caption, .hint = hint, .button = button, .icon = toolIcon(icon)};
  };
  // The submenu is filled through a callback that runs after this lambda has returned, so it
  // captures objects by value.
  const auto labelling = [this](const char* name, const char* caption, bool objects) {
    return GraphicsMenuRow{.name = name, .caption = caption,
                           .submenu = [this, objects](QMenu& m) { fillLabellingMenu(m, objects); }};
  };
  std::vector<GraphicsMenuRow> rows = {
      plot("Drawminsptree1", "Draw si&mple scattergram...", "MinSpeedButton1", "Draw scattergram from file",
           ToolIcon::Scatter),
      plot("Drawbiplot1", "Draw &biplot...", "BiplotSpeedButton1", "Draw biplot with arrows, from file", ToolIcon::Biplot),
      plot("Drawfortwo", "Draw scatt&er for two sets of var...", "SpeedButton2", "Draw diagram for two sets of var.",
           ToolIcon::TwoSets),
      plot("Drawjointplot1", "Draw &joint plot...", "JointSpeedButton1", "Draw joint plot from file", ToolIcon::JointPlot),
      plot("Drawtriplot1", "Dr&aw triplot...", "TriplotSpeedButton1", "Draw triplot from files", ToolIcon::Triplot),
      plot("DRAWPelduarObj", "Draw scatter for PE&LDUAR objects...", "CanobjSpeedButton3",
           "Draw PELDUAR scatter for objects", ToolIcon::CanonicalObjects),
      plot("DrawBISTELO1", "&Draw scatter for BISTELO objects...", "SpeedButton3", "Draw BISTELO scattergram for objects",
           ToolIcon::GroupScatter),
      plot("DrawBISTELObiplot1", "Draw BISTELO b&iplot...", "BISTELObiplotspeed", "Draw  BISTELO biplot from files",
           ToolIcon::GroupBiplot),
      {},
      plot("Convexpolygons1", "Superimpose convex pol&ygons...", "Polygon", "Superimpose convex polygons",
           ToolIcon::Polygons),
      plot("Minimumspanningtree1", "Superimpose minim&um spanning tree...", "MintreeSup",
           "Superimpose minimum spanning tree", ToolIcon::SpanningTree),
      plot("Rotatingplot1", "Rotating &plot...", "RotaPlot", "Display rotating plot", ToolIcon::RotatingPlot),
      {},
      labelling("Labelingobjects1", "Labeling &objects", true),
      labelling("Labelingvariables1", "&Labeling variables", false),
      {},
  };
  // The shared settings rows go to the end, after the last empty row. The list of names passed
  // below sets the tool button order independently of the row order.
  for (GraphicsMenuRow& row : graphicsSettingsRows()) rows.push_back(std::move(row));
  // The tool bar puts the joint plot and the triplot before the two-set diagram.
  FrontEndWindow::createGraphicsMenu(rows, {"MinSpeedButton1", "BiplotSpeedButton1", "JointSpeedButton1",
                                            "TriplotSpeedButton1", "SpeedButton2", "CanobjSpeedButton3", "SpeedButton3",
                                            "BISTELObiplotspeed", "Polygon", "MintreeSup", "RotaPlot"});
}

// Creates the panel without a parent; the constructor hands it to setSidePanel. It has to run
// before connectPlotCommands, which needs the result buttons made here.
QWidget* VelkuWindow::createSidePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SidePanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 8, 0);

  axesEdit_ = addPanelField(panel, layout, tr("No. of axes:"), "Noofaxes1", 48).edit;

  RadioGroupBox* objectsAs = createObjectsAsGroup(tr("Ordination of objects as"));
  // Hidden until inputOpened reports raw data; for a semimatrix it stays hidden.
  objectsAs->setVisible(false);
  layout->addWidget(objectsAs);

  analyze_ = addAnalyzeButton(panel, layout);
  connect(analyze_, &QPushButton::clicked, this, &VelkuWindow::GoButton1Click);
  // The result commands pass these object names to lastRunSucceeded and connectPlotCommands passes
  // them to resultButton, so a rename has to reach those calls too.
  const ResultButtonRow results[] = {{"GraphButton1", "Scattergram for &objects"},
                                      {"Varscatter1", "Scattergram for &variables"},
                                      {"BiplotScatter1", "&Biplot"},
                                      {"SummaryButton1", "Summar&y"},
                                      {"ScreeButton1", "Scree &plot"}};
  addResultButtons(panel, layout, results);
  layout->addStretch();
  panel->setMinimumWidth(210);
  return panel;
}

// Raw data leaves all methods available and lets UpdateCoefficientMenus decide about coefficients.
// A semimatrix disables the methods that need raw data, along with the coefficient and
// standardization menus.
void VelkuWindow::inputOpened(InputKind kind) {
  const bool raw = kind == InputKind::RawData;
  methodMenu_->setEnabled(true);
  for (QAction* a : std::as_const(methodItems_)) a->setEnabled(true);
  // Has to follow the loop above: the data-only methods are in both lists, so they are first
  // enabled with the rest and then disabled again for a semimatrix.
  for (QAction* a : std::as_const(dataOnlyMethods_)) a->setEnabled(raw);
  analyze_->setEnabled(true);
  objectsAsGroup()->setVisible(raw);
  if (raw) {
    objectsAsGroup()->setEnabled(true);
    UpdateCoefficientMenus();
    return;
  }
  coefficientMenu()->setEnabled(false);
  standardizationMenu()->setEnabled(false);
  objectsAsGroup()->setItemIndex(0);  // the objects of a semimatrix are its columns
  // A method that cannot take a semimatrix gives way to principal coordinates, so that no launch
  // hands a semimatrix to an engine that needs raw data.
  if (!ordinationMethod(method()).takesSemimatrix) MethodItemClick(OrdinationMethod::PrincipalCoordinates);
}

// Only disables commands. The chosen method and its check marks stay, so the next input starts
// from them.
void VelkuWindow::inputClosed() {
  analyze_->setEnabled(false);
  methodMenu_->setEnabled(false);
  coefficientMenu()->setEnabled(false);
  standardizationMenu()->setEnabled(false);
}

// Repeats the part of MethodItemClick that returns to principal coordinates, but leaves the save
// boxes and the "objects as" group alone. The method code is stored before UncheckMethodItems
// because the menu update inside it reads that code.
void VelkuWindow::coefficientResetAfterSemimatrix() {
  setStatusTexts(tr("Principal coordinates analysis"), tr("Euclidean distance"), tr(kNoStandardizationAtStart));
  state().methodCode = methodCode(OrdinationMethod::PrincipalCoordinates);
  UncheckMethodItems();
  checkMethod(OrdinationMethod::PrincipalCoordinates);
  // As when principal coordinates are chosen: it cannot take the generalized distance, which
  // non-metric scaling may have left enabled.
  coefficientItem(kCodeFrontEndGeneralizedDistance)->setEnabled(false);
}

}  // namespace kv::frontend
