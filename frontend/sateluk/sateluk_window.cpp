// Sateluk's main form: the shared skeleton plus the partitioning methods, side panel and dialogs.
#include "sateluk_window.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <random>

#include "initialization_dialog.h"
#include "object_symbol_dialog.h"
#include "partitioning_methods.h"
#include "plot_canvas.h"
#include "radio_choice_dialog.h"
#include "radio_group_box.h"
#include "sateluk_profile.h"
#include "save_files_dialog.h"
#include "scattergram_window.h"
#include "summary_window.h"
#include "tool_icons.h"
#include "value_prompts.h"

namespace kv::frontend {

namespace {

// The ternary plot's tool button: a triangle holding the points of three-cluster memberships,
// drawn in the colours of the shared tool icons.
QIcon ternaryIcon() {
  // A new QPixmap starts with undefined contents, so it is filled with transparency before
  // anything is painted on it.
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 50, 40), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(21.5, 20), QPointF(2.5, 20)}));
  // With the pen off, the four points are plain filled discs; the outline pen of the triangle
  // would otherwise ring each of them in red.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 200));
  for (const QPointF& pt : {QPointF(12, 9), QPointF(8, 16), QPointF(15.5, 15), QPointF(11.5, 13.5)}) {
    p.drawEllipse(pt, 1.8, 1.8);
  }
  return QIcon(pixmap);
}

}  // namespace

// The order of the steps matters. checkMethod() works on the items that createMethodMenu() adds,
// and UpdateSaveFileBoxes() dereferences the cluster field and the save dialog, so the side panel
// and the dialogs must exist before any command can reach it.
SatelukWindow::SatelukWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner,
                             QWidget* parent)
    : FrontEndWindow(satelukProfile(), std::move(programDirectory), dialogs, runner, parent) {
  addOpenCloseButtons();
  createFileMenu();
  createMethodMenu();
  createCoefficientMenus();
  createGraphicsMenu();
  createUtilitiesMenu();
  createHelpMenu();
  addTrailingButtons();
  setSidePanel(createSidePanel());
  createDialogs();
  createPlotWindows();
  connectPlotCommands();
  setStatusTexts(tr("Global optimization"), tr("Euclidean distance"), tr(kNoStandardizationAtStart));
  resize(900, 600);
  FormCreate();
  // Code and check mark are set directly, not through MethodItemClick(), which would also adjust
  // the coefficient and invalidate results. They come after FormCreate(), so the window starts
  // with global optimization whatever that call leaves in the state.
  state().methodCode = kGlobalOptimization;
  checkMethod(kGlobalOptimization);
}

SatelukWindow::~SatelukWindow() {
  // The chart window refers to the canvas, which goes before the window's children do.
  delete chart_;
  // A QObject deleted by hand leaves its parent's list of children, so the base class destructor
  // cannot delete it a second time.
  delete summary_;
}

// The items are appended in table order, and checkMethod() and inputOpened() take an item's
// position plus 1 as its method code. The table must therefore list the codes from 1 upwards
// without gaps.
void SatelukWindow::createMethodMenu() {
  methodMenu_ = menuBar()->addMenu(tr("&Method"));
  methodMenu_->setObjectName(QStringLiteral("Method1"));
  for (const PartitioningMethod& m : partitioningMethods()) {
    if (m.code == kFuzzyClustering) methodMenu_->addSeparator();
    const std::int32_t code = m.code;
    methodItems_ << addMethodItem(methodMenu_, m.objectName, tr(m.caption), [this, code] { MethodItemClick(code); });
  }
  // The menu stays disabled until inputOpened() knows which methods can take the input.
  methodMenu_->setEnabled(false);
}

void SatelukWindow::createGraphicsMenu() {
  // Plots from files, usable while no input is open; each has a tool button. Then the shared
  // settings commands in Sateluk's form: no variable label font, the symbol definition after the
  // object label font, the arrow colour serving as the triangle colour.
  const GraphicsMenuRow rows[] = {
      {.name = "Drawminsptree1", .caption = "Draw f&uzzy cl. as scattergram...",
       .hint = "Draw fuzzy cl. as scattergram", .button = "MinSpeedButton1", .icon = toolIcon(ToolIcon::Scatter)},
      {.name = "Convexpolygons1", .caption = "Superimpose convex &polygons...", .hint = "Superimpose convex polygons",
       .button = "Polygon", .icon = toolIcon(ToolIcon::Polygons)},
      {.name = "Triangle1", .caption = "Draw t&ernary plot...", .hint = "Draw ternary plot", .button = "TriangSpeed2",
       .icon = ternaryIcon()},
      {},
      {.name = "Captionfont1"},
      {.name = "Labelfont1"},
      {.name = "Symbolfont1", .hint = ""},
      {.name = "Axiscaptionfont1"},
      {.name = "Backgroundcolor1"},
      {.name = "Axiscolor2"},
      {.name = "Arrowcolor1", .caption = "Tri&angle color..."},
      {.name = "Linewidth1"},
      {.name = "Labelingobjects1", .caption = "Labeling &objects",
       .submenu = [this](QMenu& m) { fillLabellingMenu(m); }},
      scalingAxesRow(),
  };
  // The class name is needed because the function without parameters in this class hides the
  // inherited one. The three strings repeat the button names given in the rows above and must
  // change with them.
  FrontEndWindow::createGraphicsMenu(rows, {"MinSpeedButton1", "TriangSpeed2", "Polygon"});
}

void SatelukWindow::fillLabellingMenu(QMenu& labelling) {
  labelling.menuAction()->setObjectName(QStringLiteral("Labelingobjects1"));
  auto* exclusive = new QActionGroup(&labelling);
  // The modes are listed in menu order, which is not their numeric order: 1 is the number, 0 the
  // text label and 2 the symbol.
  const struct {
    const char* name;
    const char* caption;
    std::int32_t mode;
  } modes[] = {{"Horizontal1", "&Number", 1}, {"Vertical1", "&Text label", 0}, {"Notused1", "&Symbol", 2}};
  for (const auto& m : modes) {
    QAction* a = newAction(m.name, tr(m.caption));
    a->setCheckable(true);
    a->setChecked(m.mode == state().objectLabelling);
    exclusive->addAction(a);
    labelling.addAction(a);
    const std::int32_t mode = m.mode;
    // QAction emits triggered when the user picks the item but not on setChecked(), so check marks
    // set from code do not call setObjectLabelling() again.
    connect(a, &QAction::triggered, this, [this, mode] { setObjectLabelling(mode); });
  }
}

void SatelukWindow::createDialogs() {
  initialization_ = new InitializationDialog(this);
  ordinal_ = new RadioChoiceDialog("TForm5", tr("Ordinal clustering"), tr("Input semimatrix contains"),
                                   {tr("Dissimilarities"), tr("Ranks of dissimilarities")}, 0, tr("OK"), this);
  saveFiles_ = new SaveFilesDialog(
      {{"ObjectBox1", "Resulting classification", true}, {"DissBox1", "Dissimilarity matrix", false}}, this);
  saveFiles_->setBoxEnabled("DissBox1", false);  // offered by global optimization with raw data open
  objectSymbols_ = new ObjectSymbolDialog(state().graphics, dialogs(), this);
  // The largest draw, 16777215, gives 1 - 2^-24, which single precision holds exactly; a finer
  // fraction could be rounded up to 1. The generator is looked up in the state at each call.
  randomReal_ = [this] {
    std::uniform_int_distribution<std::uint32_t> draw(0, (1u << 24) - 1);
    return static_cast<double>(draw(state().randomGenerator)) * 0x1p-24;
  };
}

QWidget* SatelukWindow::createSidePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SidePanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 8, 0);

  const PanelField clusters = addPanelField(panel, layout, tr("No. of clusters:"), "MaskEdit2", 48, "Label1");
  clustersCaption_ = clusters.caption;
  clustersEdit_ = clusters.edit;

  RadioGroupBox* objectsAs = createObjectsAsGroup(tr("Classification of objects as"));
  // The group stays hidden until inputOpened() shows it for raw data.
  objectsAs->setVisible(false);
  layout->addWidget(objectsAs);

  analyze_ = addAnalyzeButton(panel, layout);
  connect(analyze_, &QPushButton::clicked, this, &SatelukWindow::GoButton1Click);
  const ResultButtonRow results[] = {{"GraphButton1", "&Draw fuzzy cl. as scattergram"},
                                      {"TerButton1", "Draw t&ernary plot", "Drawn for 3 clusters only"},
                                      {"SummaryButton1", "Summar&y"}};
  addResultButtons(panel, layout, results);
  // The stretch takes up spare height, so the controls stay together at the top of the panel.
  layout->addStretch();
  panel->setMinimumWidth(230);
  return panel;
}

// Exactly the item at position code - 1 ends up checked: code 4 checks the item at index 3. A code
// outside the table leaves all items unchecked.
void SatelukWindow::checkMethod(std::int32_t code) {
  for (int k = 0; k < methodItems_.size(); ++k) methodItems_[k]->setChecked(k + 1 == code);
}

void SatelukWindow::UpdateCoefficientMenus() {
  const MainFormState& s = state();
  const SatelukMenuChanges c = satelukCoefficientMenuChanges(s.methodCode, s.input(), s.coefficientCode);
  applyMenuChanges(c.menus);
  // An empty value means that these two items keep their present state; it is not the same as a
  // value of false, which disables them.
  if (c.weightedAndGeneralized) {
    coefficientItem(20)->setEnabled(*c.weightedAndGeneralized);
    coefficientItem(kCodeFrontEndGeneralizedDistance)->setEnabled(*c.weightedAndGeneralized);
  }
}

// The method code in the state must already be the new one, because both the menu changes and the
// coefficient are worked out from it. All items are left unchecked, so the caller has to check the
// chosen one afterwards.
void SatelukWindow::UncheckMethodItems() {
  for (QAction* a : std::as_const(methodItems_)) a->setChecked(false);
  UpdateCoefficientMenus();
  MainFormState& s = state();
  const std::optional<std::int32_t> code = coefficientAfterMethodChoice(s.methodCode, s.input(), s.coefficientCode);
  // No value means that the present coefficient suits the method, and the menus updated above are
  // then already right.
  if (!code) return;
  if (*code == kCodeEuclideanDistance) {
    selectEuclideanDistance();
    // Quick clustering standardizes nothing; the standardization code itself stays.
    if (s.methodCode == kQuickClustering) setStatusText(2, tr(kNoStandardizationAtStart));
  } else if (*code == kCodeSemimatrixRead) {
    s.coefficientCode = kCodeSemimatrixRead;
    setStatusText(1, tr(kDistancesFromMatrix));
  } else {
    // This branch is taken, for instance, when ordinal clustering (6) meets coefficient 22 and
    // replaces it with 60. The code must have a menu item, since the result of
    // findCoefficientItem() is dereferenced without a test.
    s.coefficientCode = *code;
    ResetCoefficientMenus();
    checkCoefficientItem(*code);
    setStatusText(1, tr(findCoefficientItem(*code)->statusText));
  }
  // The menu changes depend on the coefficient too, so they are worked out again now that it has
  // been replaced.
  UpdateCoefficientMenus();
}

// The code is stored first because UncheckMethodItems() reads it, and the item is checked only
// after that call has cleared them all. inputOpened() also uses this function to switch methods
// without a click.
void SatelukWindow::MethodItemClick(std::int32_t code) {
  const PartitioningMethod& method = partitioningMethod(code);
  state().methodCode = code;
  UncheckMethodItems();
  checkMethod(code);
  objectsAsGroup()->setEnabled(true);
  setStatusText(0, tr(method.statusText));
  UpdateSaveFileBoxes();
}

void SatelukWindow::SaveFiles1Click() { dialogs().runModal(*saveFiles_); }

void SatelukWindow::UpdateSaveFileBoxes() {
  invalidateResults();
  const bool raw = state().input() == InputKind::RawData;
  const PartitioningMethod& method = partitioningMethod(state().methodCode);
  // The matrix box needs both a method that offers it and raw data; with a semimatrix open the
  // dissimilarities are already in a file.
  saveFiles_->setBoxEnabled("DissBox1", method.matrixBox && raw);
  clustersCaption_->setVisible(method.clustersEdit);
  clustersEdit_->setVisible(method.clustersEdit);
}

void SatelukWindow::Symbolfont1Click() {
  // Loading happens once, outside the loop, so that a rejected size is still there to be corrected
  // when the dialog opens again. Cancelling ends the loop without store().
  objectSymbols_->load();
  // A size that is not a whole number keeps the dialog open; a colour chosen is stored already.
  while (dialogs().runModal(*objectSymbols_) == QDialog::Accepted) {
    if (const auto bad = objectSymbols_->badSizeText()) {
      dialogs().showMessage(notAnIntegerMessage(*bad));
      continue;
    }
    objectSymbols_->store();
    return;
  }
}

void SatelukWindow::inputOpened(InputKind kind) {
  const bool raw = kind == InputKind::RawData;
  methodMenu_->setEnabled(true);
  for (QAction* a : std::as_const(methodItems_)) {
    const std::int32_t code = static_cast<std::int32_t>(methodItems_.indexOf(a)) + 1;
    a->setEnabled(raw || partitioningTakesSemimatrix(code));
  }
  analyze_->setEnabled(true);
  objectsAsGroup()->setVisible(raw);
  if (raw) {
    // Only index 1 means rows; index 0 and the -1 of a group with no choice both count as columns.
    state().objectsAsColumns = objectsAsGroup()->itemIndex() != 1;
    objectsAsGroup()->setEnabled(true);
    UpdateCoefficientMenus();
    return;
  }
  // A semimatrix already holds the distances, so there is nothing to choose here. Later updates
  // agree: the menu changes for a semimatrix switch both menus off.
  coefficientMenu()->setEnabled(false);
  standardizationMenu()->setEnabled(false);
  objectsAsGroup()->setItemIndex(0);  // the objects of a semimatrix are its columns
  // A method that cannot take a semimatrix gives way to global optimization, so that no launch
  // hands a semimatrix to an engine that needs raw data.
  if (!partitioningTakesSemimatrix(state().methodCode)) MethodItemClick(kGlobalOptimization);
}

// The graphics menu is left alone because its plots from files need no open input.
void SatelukWindow::inputClosed() {
  analyze_->setEnabled(false);
  methodMenu_->setEnabled(false);
  coefficientMenu()->setEnabled(false);
  standardizationMenu()->setEnabled(false);
}

// Only the text, the code and the check mark go back to global optimization; the coefficient is
// not adjusted from here.
void SatelukWindow::coefficientResetAfterSemimatrix() {
  setStatusText(0, tr("Global optimization"));
  state().methodCode = kGlobalOptimization;
  checkMethod(kGlobalOptimization);
}

}  // namespace kv::frontend
