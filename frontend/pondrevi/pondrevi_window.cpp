// Pondrevi's main form: the shared skeleton plus the hierarchical method menus, the tree
// settings, the tie and classification choices and the side panel.
#include "pondrevi_window.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "hierarchical_methods.h"
#include "pondrevi_icons.h"
#include "pondrevi_profile.h"
#include "radio_choice_dialog.h"
#include "radio_group_box.h"
#include "save_files_dialog.h"
#include "tirvec_dialog.h"
#include "tool_icons.h"
#include "tree_chart_window.h"
#include "tree_drawing.h"
#include "tree_symbol_dialog.h"
#include "value_prompts.h"

namespace kv::frontend {

namespace {

// Pondrevi's own coefficients, listed after the shared ratio-scale ones.
constexpr CoefficientItem kPenroseItems[] = {
    {"Penrosesize1", "Penrose si&ze", 38, "Penrose size", CoefficientGroup::RatioScale},
    {"Penroseshape1", "Penr&ose shape", 39, "Penrose shape", CoefficientGroup::RatioScale},
};

// Shown when centroid or median is chosen while a semimatrix is open. It only informs: the method
// stays chosen.
const char* const kCentroidWarning =
    "WARNING! Input matrix must contain distances.Dissimilarities cannot be used now.";
// The answer to "Arbitrary" under global optimization; TiesClick then moves the group to item 1.
const char* const kArbitraryRefused = "Arbitrary tie resolution cannot be selected for this method";

}  // namespace

// The order matters. The menus and the side panel come before createTreeWindows, which looks up
// their actions and buttons, and the dialogs come before UpdateSaveFileBoxes, which sets the boxes
// of saveFiles_. The method code is stored after FormCreate and then checked in the menu, so both
// agree with the status text set above.
PondreviWindow::PondreviWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner,
                               QWidget* parent)
    : FrontEndWindow(pondreviProfile(), std::move(programDirectory), dialogs, runner, parent) {
  addOpenCloseButtons();
  createFileMenu();
  createMethodMenu();
  createCoefficientMenus(kPenroseItems);
  createGraphicsMenu();
  createUtilitiesMenu();
  createHelpMenu();
  addTrailingButtons();
  setSidePanel(createSidePanel());
  createDialogs();
  createTreeWindows();
  setStatusTexts(tr("Group average (UPGMA)"), tr("Euclidean distance"), tr("No standardization"));
  resize(940, 620);
  FormCreate();
  state().methodCode = kGroupAverage;
  checkMethod(kGroupAverage);
  // Replaces the member's initial text with the size held in the graphics state, so the symbol
  // dialog opens with the size in use.
  hier_.symbolSizeText = std::to_string(state().graphics.symbol(SymbolRole::Objects).size);
  UpdateSaveFileBoxes();
}

// Walks the method table once. A submenu is created when the first method belonging to it turns
// up, which fixes its place in the menu; later methods of the same submenu find it in the hash.
void PondreviWindow::createMethodMenu() {
  methodMenu_ = menuBar()->addMenu(tr("&Method"));
  methodMenu_->setObjectName(QStringLiteral("Method1"));
  QHash<int, QMenu*> submenus;
  for (const HierarchicalMethod& m : hierarchicalMethods()) {
    QMenu* menu = methodMenu_;
    if (m.submenu != HierarchicalSubmenu::None) {
      menu = submenus.value(static_cast<int>(m.submenu));
      if (!menu) {
        // Each submenu value used by a method needs an entry in this table, or menu stays null.
        for (const HierarchicalSubmenuItem& s : hierarchicalSubmenus()) {
          if (s.submenu != m.submenu) continue;
          menu = addMethodSubmenu(methodMenu_, s.objectName, tr(s.caption));
          submenuItems_ << menu->menuAction();
        }
        submenus.insert(static_cast<int>(m.submenu), menu);
      }
    }
    if (m.code == kNeighbourJoining || m.code == kGlobalOptimization) methodMenu_->addSeparator();
    // The click handler captures this copy, not m, which is a reference that ends with the loop
    // step.
    const std::int32_t code = m.code;
    methodItems_ << addMethodItem(menu, m.objectName, tr(m.caption), [this, code] { MethodItemClick(code); });
  }
  // Stays disabled until inputOpened, since the kind of input decides which methods can be chosen.
  methodMenu_->setEnabled(false);
}

void PondreviWindow::createGraphicsMenu() {
  // Exclusive choices of a tree setting, each a submenu. A tree on screen follows each choice at
  // once, as it does its own window's items of the same names; otherwise the choice waits for the
  // next drawing.
  struct Choice {
    const char* name;
    const char* caption;
    std::function<void()> choose;
  };
  // Builds the row of one exclusive submenu. The items are captured by value because the callback
  // that fills the submenu, and the click handlers made in it, outlive this call's argument.
  const auto choices = [this](const char* name, const char* caption, std::vector<Choice> items) {
    return GraphicsMenuRow{.name = name, .caption = caption, .submenu = [this, items](QMenu& sub) {
                             auto* exclusive = new QActionGroup(&sub);
                             for (const Choice& c : items) {
                               QAction* a = newAction(c.name, tr(c.caption));
                               a->setCheckable(true);
                               exclusive->addAction(a);
                               sub.addAction(a);
                               // Qt emits triggered for a user's click but not for setChecked, so
                               // the handlers can set check marks without calling themselves
                               // again.
                               connect(a, &QAction::triggered, this, [this, choose = c.choose] { treeChoice(choose); });
                             }
                           }};
  };
  // Each tree from a file is a menu item and a tool button, usable while no input is open.
  const GraphicsMenuRow rows[] = {
      {.name = "Drawdendrogram1", .caption = "Draw &dendrogram...", .hint = "Draw dendrogram from file",
       .button = "DendrogramButton1", .icon = toolIcon(ToolIcon::Dendrogram)},
      {.name = "Drawminsptree1", .caption = "Draw &min. spanning tree...",
       .hint = "Draw minimum spanning tree from file", .button = "MinSpeedButton1",
       .icon = toolIcon(ToolIcon::SpanningTree)},
      {.name = "Drawadditivetree1", .caption = "Draw rooted &additive tree...",
       .hint = "Draw rooted additive tree from file", .button = "AdditiveTreeButton1", .icon = additiveTreeIcon()},
      {.name = "Drawunrootedtree1", .caption = "Draw &unrooted tree...", .hint = "Draw unrooted tree from file",
       .button = "UnrootedTreeButton1", .icon = unrootedTreeIcon()},
      {},
      {.name = "Captionfont1", .caption = "Title &font..."},
      {.name = "Labelfont1", .caption = "&Label font..."},
      {.name = "Axiscaptionfont1", .caption = "Axis &caption font..."},
      {.name = "Symbolfont1"},
      {.name = "Backgroundcolor1"},
      {.name = "Axiscolor2"},
      {.name = "Treecolor1"},
      {.name = "Linewidth1"},
      {},
      choices("Dendrogramshape1", "D&endrogram shape",
              {{"Largegroupsleft1", "&Large groups left", [this] { DendrogramShapeClick(1); }},
               {"Largegroupsright1", "Large groups &right", [this] { DendrogramShapeClick(2); }},
               {"Smallestidleft1", "&Smallest id. # left", [this] { DendrogramShapeClick(0); }}}),
      choices("Labels1", "La&bels",
              {{"Horizontal1", "&Horizontal", [this] { LabelDirectionClick(1); }},
               {"Vertical1", "&Vertical", [this] { LabelDirectionClick(0); }},
               {"Notused1", "&Not used", [this] { LabelDirectionClick(2); }}}),
      choices("Unrootedtreeshape1", "Unr&ooted tree shape",
              {{"Topologyshown1", "&Topology shown", [this] { Topologyshown1Click(); }},
               {"Actualbranchlengths1", "&Actual branch lengths", [this] { Actualbranchlengths1Click(); }}}),
  };
  // The tool bar shows the dendrogram and the additive tree before the two unrooted drawings.
  FrontEndWindow::createGraphicsMenu(
      rows, {"DendrogramButton1", "AdditiveTreeButton1", "MinSpeedButton1", "UnrootedTreeButton1"});
  // The values equal the initial ones in HierarchicalState; the calls are there to set the check
  // marks. They must follow the base call that creates the actions, because the handlers look
  // these up by name and use the result at once.
  DendrogramShapeClick(0);
  LabelDirectionClick(1);
  Topologyshown1Click();
}

// Builds the panel from top to bottom. The classification group and the cluster size field start
// hidden: inputOpened shows the first for raw data, UpdateSaveFileBoxes the second for methods
// that use it.
QWidget* PondreviWindow::createSidePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SidePanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 8, 0);

  // Item numbers are the codes kept in hier_.ties, so the order of these texts is fixed. The group
  // starts at item 0, as the field does.
  ties_ = new RadioGroupBox("Resolutionofties1", tr("Resolution of ties"),
                            {tr("Arbitrary"), tr("Single link"), tr("Suboptimal fusion")}, 0, panel);
  connect(ties_, &RadioGroupBox::itemClicked, this, &PondreviWindow::TiesClick);
  layout->addWidget(ties_);

  RadioGroupBox* classification = createObjectsAsGroup(tr("Classification of"));
  classification->setVisible(false);
  layout->addWidget(classification);

  const PanelField minClusterSize =
      addPanelField(panel, layout, tr("Min. cluster size:"), "MinClusterEdit1", 56, "Minclustersize1");
  minClusterLabel_ = minClusterSize.caption;
  minClusterSize_ = minClusterSize.edit;
  minClusterLabel_->setVisible(false);
  minClusterSize_->setVisible(false);

  analyze_ = addAnalyzeButton(panel, layout);
  connect(analyze_, &QPushButton::clicked, this, &PondreviWindow::GoButton1Click);
  const ResultButtonRow results[] = {{"GraphButton1", "&Draw tree"}, {"SummaryButton1", "Summar&y"}};
  addResultButtons(panel, layout, results);
  layout->addStretch();
  panel->setMinimumWidth(210);
  return panel;
}

// The dialogs are made once, with this window as parent, and keep their contents between uses.
// Their signals write to hier_ directly, so a choice counts as soon as it is made, not when the
// dialog closes.
void PondreviWindow::createDialogs() {
  tirvec_ = new TirvecDialog(this);
  connect(&tirvec_->treeShape(), &RadioGroupBox::itemClicked, this, &PondreviWindow::TreeShapeClick);
  connect(&tirvec_->outgroup(), &QLineEdit::textChanged, this, &PondreviWindow::OutgroupChange);
  saveFiles_ = new SaveFilesDialog({{"TreeBox1", "Tree ", true},
                                    {"SequBox1", "Sequence of classified objects", false},
                                    {"DissBox1", "Dissimilarity matrix", false},
                                    {"RankBox1", "Matrix of ranks", false},
                                    {"WithintreeD", "Within-tree distances", false}},
                                   this);
  inputType_ = new RadioChoiceDialog("TForm5", tr("Type of input matrix"), tr("The matrix"),
                                     {tr("contains dissimilarities"), tr("contains ranks")}, 0, tr("&OK"), this);
  connect(&inputType_->group(), &RadioGroupBox::itemClicked, this, [this](int item) {
    // Item 0 becomes code 1 and item 1 becomes code 2, because code 0 is kept for raw data.
    hier_.inputType = item == 0 ? 1 : 2;
    setStatusText(1, item == 0 ? tr("Dissimilarities from matrix") : tr("Ranks from matrix"));
  });
  treeSymbol_ = new TreeSymbolDialog(state().graphics, dialogs(), this);
}

// Only sets check marks, so callers clear the old ones with UncheckMethodItems first. An unknown
// code changes nothing.
void PondreviWindow::checkMethod(std::int32_t code) {
  const HierarchicalMethod* m = findHierarchicalMethod(code);
  if (!m) return;
  for (QAction* a : std::as_const(methodItems_)) {
    if (a->objectName() == QLatin1String(m->objectName)) a->setChecked(true);
  }
  // The heading of the method's submenu is marked too, so the choice can be seen without opening
  // it.
  for (const HierarchicalSubmenuItem& s : hierarchicalSubmenus()) {
    for (QAction* a : std::as_const(submenuItems_)) {
      if (a->objectName() == QLatin1String(s.objectName) && s.submenu == m->submenu) a->setChecked(true);
    }
  }
}

// For changes made by the program: the group and the stored code are set together, without the
// checks of TiesClick.
void PondreviWindow::showTies(int item) {
  ties_->setItemIndex(item);
  hier_.ties = item;
}

// Does more than clear check marks: it fits the coefficient menus, the tie group and the
// coefficient to the new method. It reads state().methodCode, so the new code must be stored
// before the call, and the caller checks the new item afterwards.
void PondreviWindow::UncheckMethodItems() {
  for (QAction* a : std::as_const(methodItems_)) a->setChecked(false);
  for (QAction* a : std::as_const(submenuItems_)) a->setChecked(false);
  UpdateCoefficientMenus();
  const std::int32_t method = state().methodCode;
  ties_->setEnabled(tiesChoiceEnabled(method));
  // Global optimization does not accept arbitrary resolution, so the choice is moved to single
  // link, code 1.
  if (method == kGlobalOptimization) showTies(1);
  // Only ordinal clustering takes an ordinal coefficient.
  if (method != kOrdinalClustering && isOrdinalCode(state().coefficientCode)) {
    selectEuclideanDistance();
    // A second pass is needed because the menus were first worked out with the ordinal coefficient
    // that has just been replaced.
    UpdateCoefficientMenus();
  }
}

// The changes depend on method, input kind and coefficient together, so this has to run again
// whenever one of the three changes.
void PondreviWindow::UpdateCoefficientMenus() {
  applyMenuChanges(pondreviCoefficientMenuChanges(state().methodCode, state().input(), state().coefficientCode));
}

// Stores the code first, because UncheckMethodItems and UpdateSaveFileBoxes read it from the
// state. An unknown code returns before anything is changed. Questions and messages that follow do
// not undo the choice.
void PondreviWindow::MethodItemClick(std::int32_t code) {
  const HierarchicalMethod* method = findHierarchicalMethod(code);
  if (!method) return;
  state().methodCode = code;
  UncheckMethodItems();
  checkMethod(code);
  QString status = tr(method->statusText);
  if (code == kSingleLink) {
    // Single link resolves ties itself: the group shows it, the engine reads "arbitrary".
    ties_->setItemIndex(1);
    hier_.ties = 0;
  }
  if (method->prompt) {
    // "OK" stores the value and its text; "Cancel" keeps the parameter. The method is chosen
    // either way. The front-end leaves the range the prompt names to the engine.
    const std::string shown = formatFixed(hier_.flexibleParameter, 7, 2);
    if (const std::optional<PromptedValue> answer = askParameter(dialogs(), method->prompt, shown)) {
      hier_.flexibleParameter = answer->value;
      hier_.flexibleText = answer->text;
    } else if (hier_.flexibleText.empty()) {
      hier_.flexibleText = shown;
    }
    status += QString::fromStdString(hier_.flexibleText);
  }
  // Ordinal clustering of raw data needs an ordinal coefficient, so one is selected here. With a
  // semimatrix the coefficient is left alone, since the values come from the matrix.
  if (code == kOrdinalClustering && state().input() == InputKind::RawData) {
    state().coefficientCode = kCodeFrontEndGoodmanKruskalLambda;
    ResetCoefficientMenus();
    checkCoefficientItem(kCodeFrontEndGoodmanKruskalLambda);
    setStatusText(1, tr("Goodman-Kruskal"));
  }
  setStatusText(0, status);
  // Also invalidates the results of the last run, which belong to the previous method.
  UpdateSaveFileBoxes();
  if ((code == kCentroid || code == kMedian) && state().input() == InputKind::SemiMatrix) {
    dialogs().showMessage(kCentroidWarning);
  }
  if (code == kNeighbourJoining) {
    dialogs().runModal(*tirvec_);  // no Cancel: its choices hold however it closes
    // The status set above is replaced once the dialog has closed, because only then are the tree
    // shape and outgroup settled. The save box that depends on the shape is kept up to date by
    // TreeShapeClick while the dialog is open.
    setStatusText(0, QString::fromStdString(neighbourJoiningStatus(hier_.treeShape, hier_.outgroupText)));
  }
}

// Follows the order of MethodItemClick: code, clearing, check mark, status, save boxes. Group
// average needs no parameter, so the switch can happen while a file is being opened.
void PondreviWindow::switchToGroupAverage() {
  state().methodCode = kGroupAverage;
  UncheckMethodItems();
  checkMethod(kGroupAverage);
  setStatusText(0, tr("Group average (UPGMA)"));
  UpdateSaveFileBoxes();
}

// Two methods restrict the choice. Global optimization turns "Arbitrary" back to item 1 with a
// message. Single link ignores the click: choosing item 2 stores 2 for a moment, then the stored
// code becomes 0 and the group returns to item 1.
void PondreviWindow::TiesClick() {
  if (ties_->itemIndex() == 0 && state().methodCode == kGlobalOptimization) {
    dialogs().showMessage(kArbitraryRefused);
    ties_->setItemIndex(1);
  }
  hier_.ties = ties_->itemIndex();
  if (state().methodCode == kSingleLink) {
    hier_.ties = 0;
    ties_->setItemIndex(1);
  }
}

void PondreviWindow::TreeShapeClick(int item) {
  // GraphButton1Click chooses the kind of drawing from hier_.treeShape. With the buttons left on,
  // a tree computed for one shape could be drawn as another.
  setResultButtonsEnabled(false);
  hier_.treeShape = TirvecDialog::treeShapeCode(item);
  // Within-tree distances are offered for the rooted shapes only.
  saveFiles_->setBoxEnabled("WithintreeD", hier_.treeShape != kUnrootedTree);
}

// Runs at each keystroke. With "12" entered the object is 12; going on to "12x" stores that text
// but leaves the object at 12. The text is kept as typed because the status line and the launch
// use it.
void PondreviWindow::OutgroupChange(const QString& text) {
  // A text that is no whole number keeps the last object; the launch refuses it.
  hier_.outgroupText = text.toStdString();
  if (const std::optional<std::int32_t> object = parseIntegerText(hier_.outgroupText)) hier_.outgroupObject = *object;
}

// Brings the save dialog and the cluster size field into line with method, input kind and tree
// shape. Each call also invalidates the last results, so it belongs after a change that makes them
// out of date, not in a mere refresh.
void PondreviWindow::UpdateSaveFileBoxes() {
  invalidateResults();
  const HierarchicalSaveBoxes boxes = pondreviSaveFileBoxes(state().methodCode, state().input(), hier_.treeShape);
  saveFiles_->setBoxEnabled("SequBox1", boxes.sequence);
  saveFiles_->setBoxEnabled("DissBox1", boxes.dissimilarityMatrix);
  saveFiles_->setBoxEnabled("RankBox1", boxes.ranks);
  saveFiles_->setBoxEnabled("WithintreeD", boxes.withinTree);
  // The edit stays in sight while a division method is chosen, also after another file is opened.
  minClusterLabel_->setVisible(boxes.minClusterSize);
  minClusterSize_->setVisible(boxes.minClusterSize);
}

void PondreviWindow::SaveFiles1Click() { dialogs().runModal(*saveFiles_); }

// Works on a copy of the size text: load fills the dialog, and hier_.symbolSizeText changes only
// in the last line, after the dialog was accepted and each size read as a whole number.
void PondreviWindow::Symbolfont1Click() {
  treeSymbol_->load(hier_.symbolSizeText);
  if (dialogs().runModal(*treeSymbol_) != QDialog::Accepted) return;
  // A size that is no whole number ends the change: nothing of it is stored (a colour chosen in
  // the dialog is stored already).
  if (const std::optional<std::string> bad = treeSymbol_->badSizeText()) {
    dialogs().showMessage(notAnIntegerMessage(*bad));
    return;
  }
  hier_.symbolSizeText = treeSymbol_->store();
}

// The setting is stored before the chart is told, so the redraw uses the new value. The null test
// covers the time before createTreeWindows and after the destructor has deleted the window.
void PondreviWindow::treeChoice(const std::function<void()>& choose) {
  choose();
  if (treeChart_ && treeChart_->isVisible()) treeChart_->settingsChanged();
}

void PondreviWindow::DendrogramShapeClick(std::int32_t shape) {
  hier_.dendrogramShape = shape;
  // Indexed by the stored code, not by menu position: the menu lists codes 1, 2, 0. Shape 2 checks
  // "Largegroupsright1" and clears the other two.
  const char* names[] = {"Smallestidleft1", "Largegroupsleft1", "Largegroupsright1"};
  for (std::int32_t k = 0; k < 3; ++k) {
    findChild<QAction*>(QString::fromLatin1(names[k]), Qt::FindDirectChildrenOnly)->setChecked(k == shape);
  }
}

// Code 2, labels not used, also keeps askTreeFile from asking for a label file.
void PondreviWindow::LabelDirectionClick(std::int32_t direction) {
  hier_.labelDirection = direction;
  // In the order of the codes: 0 vertical, 1 horizontal, 2 not used. The menu shows horizontal
  // first.
  const char* names[] = {"Vertical1", "Horizontal1", "Notused1"};
  for (std::int32_t k = 0; k < 3; ++k) {
    findChild<QAction*>(QString::fromLatin1(names[k]), Qt::FindDirectChildrenOnly)->setChecked(k == direction);
  }
}

// These hide the shared form's handlers of the same names, which serve Velku's axis scaling.
void PondreviWindow::Topologyshown1Click() {
  // One check mark is enough here, as the exclusive group clears the other item.
  hier_.topologyShown = true;
  findChild<QAction*>(QStringLiteral("Topologyshown1"), Qt::FindDirectChildrenOnly)->setChecked(true);
}

void PondreviWindow::Actualbranchlengths1Click() {
  hier_.topologyShown = false;
  findChild<QAction*>(QStringLiteral("Actualbranchlengths1"), Qt::FindDirectChildrenOnly)->setChecked(true);
}

// Fits the form to the kind of input just opened. A method that this kind cannot serve is replaced
// by group average, which both kinds accept: neighbour joining for raw data, the
// information-theory methods for a semimatrix.
void PondreviWindow::inputOpened(InputKind kind) {
  const bool raw = kind == InputKind::RawData;
  methodMenu_->setEnabled(true);
  // Everything is enabled first, to lift the limits left by an earlier input of the other kind;
  // the lines below then disable what this kind rules out.
  for (QAction* a : std::as_const(methodItems_)) a->setEnabled(true);
  // Neighbour joining reads a semimatrix; the information-theory and division methods binary data.
  findChild<QAction*>(QStringLiteral("Neighborjoining1"), Qt::FindDirectChildrenOnly)->setEnabled(!raw);
  // Disabling the heading closes off the whole information-theory submenu, so its methods need no
  // treatment one by one.
  for (QAction* a : std::as_const(submenuItems_)) {
    if (a->objectName() == QLatin1String("Informationtheorymethods1")) a->setEnabled(raw);
  }
  analyze_->setEnabled(true);
  objectsAsGroup()->setVisible(raw);
  if (raw) {
    objectsAsGroup()->setEnabled(true);
    if (state().methodCode == kNeighbourJoining) switchToGroupAverage();
    // Comes after the possible change of method, so that the menus are worked out for the method
    // that remains.
    UpdateCoefficientMenus();
    return;
  }
  // A semimatrix already holds the values between objects, so there is no coefficient to choose
  // and no raw data to standardize.
  coefficientMenu()->setEnabled(false);
  standardizationMenu()->setEnabled(false);
  objectsAsGroup()->setItemIndex(0);  // the objects of a semimatrix are its columns
  if (isInformationMethod(state().methodCode)) switchToGroupAverage();
}

// Only the menus and controls are closed. The method code and its check mark stay, so the next
// input starts with the same method unless inputOpened has to replace it.
void PondreviWindow::inputClosed() {
  analyze_->setEnabled(false);
  methodMenu_->setEnabled(false);
  coefficientMenu()->setEnabled(false);
  standardizationMenu()->setEnabled(false);
  objectsAsGroup()->setVisible(false);
}

// Raw data after a semimatrix: ordinal clustering of the matrix gives way to group average (the
// coefficient is back at Euclidean distance already).
void PondreviWindow::coefficientResetAfterSemimatrix() {
  // Other methods are left as they are here; neighbour joining, which raw data cannot serve
  // either, is replaced in inputOpened.
  if (state().methodCode == kOrdinalClustering) switchToGroupAverage();
}

}  // namespace kv::frontend
