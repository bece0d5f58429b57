// Velku's main form: the shared skeleton plus the ordination menus, tool buttons and side panel.
#include "velku_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "program_files.h"
#include "tool_icons.h"
#include "velku_profile.h"

namespace kv::frontend {

VelkuWindow::VelkuWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner, QWidget* parent)
    : FrontEndWindow(velkuProfile(), std::move(programDirectory), dialogs, runner, parent) {
  addOpenCloseButtons();
  createFileMenu();
  createMethodMenus();
  createGraphicsMenu();
  createUtilitiesMenu();
  createHelpMenu();
  addTrailingButtons();
  setSidePanel(createSidePanel());
  setStatusTexts(tr("Principal coordinates analysis"), tr("Euclidean distance"), tr("No standarization"));
  resize(900, 600);
  FormCreate();
}

QAction* VelkuWindow::methodItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = newAction(name, tr(caption));
  item->setCheckable(true);
  menu->addAction(item);
  methodItems_ << item;
  return item;
}

void VelkuWindow::checkMethod(QAction* item) {
  for (QAction* a : std::as_const(methodItems_)) a->setChecked(a == item);
}

void VelkuWindow::createMethodMenus() {
  methodMenu_ = menuBar()->addMenu(tr("&Method"));
  methodMenu_->setObjectName(QStringLiteral("Method1"));
  QAction* pcoa = methodItem(methodMenu_, "Wendulot", "Principal c&oordinates analysis (PCoA)");
  QMenu* pca = methodMenu_->addMenu(tr("&Principal components analysis (PCA)"));
  pca->setObjectName(QStringLiteral("PCA1"));
  dataOnlyMethods_ << pca->menuAction() << methodItem(pca, "Noncentered1", "&Non-centered")
                   << methodItem(pca, "Centered1", "&Centered") << methodItem(pca, "Standardized1", "&Standardized");
  QMenu* ca = methodMenu_->addMenu(tr("&Correspondence analysis"));
  ca->setObjectName(QStringLiteral("Correspondenceanalysis1"));
  dataOnlyMethods_ << ca->menuAction() << methodItem(ca, "Rowbary", "&Objects at centroid of variables")
                   << methodItem(ca, "Symmetric", "&Symmetric weighting")
                   << methodItem(ca, "Colbary", "&Variables at centroid of objects");
  methodItem(methodMenu_, "Nonmetric", "Non-&metric multidimensional scaling");
  methodMenu_->addSeparator();
  dataOnlyMethods_ << methodItem(methodMenu_, "PELDUAR", "C&anonical correlation analysis")
                   << methodItem(methodMenu_, "RDA", "&Redundancy analysis (RDA)")
                   << methodItem(methodMenu_, "YUBE", "Ca&nonical correspondence analysis");
  QMenu* cva = methodMenu_->addMenu(tr("Canonical &variates analysis (CVA) "));
  cva->setObjectName(QStringLiteral("CVA1"));
  dataOnlyMethods_ << cva->menuAction() << methodItem(cva, "Nonspherized", "&Non-spherized scores")
                   << methodItem(cva, "Spherized", "&Spherized scores");
  checkMethod(pcoa);
  methodMenu_->setEnabled(false);

  coefficientMenu_ = menuBar()->addMenu(tr("&Coefficient"));
  coefficientMenu_->setObjectName(QStringLiteral("Coefficient1"));
  coefficientMenu_->setEnabled(false);
  standardizationMenu_ = menuBar()->addMenu(tr("&Standardization"));
  standardizationMenu_->setObjectName(QStringLiteral("Standardization1"));
  standardizationMenu_->setEnabled(false);
}

void VelkuWindow::createGraphicsMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&Graphics"));
  menu->setObjectName(QStringLiteral("Graphics1"));
  // Each plot from a file is a menu item and a tool button, usable while no input is open.
  const struct {
    const char* item;
    const char* caption;
    const char* button;
    const char* hint;
    ToolIcon icon;
  } plots[] = {
      {"Drawminsptree1", "Draw si&mple scattergram...", "MinSpeedButton1", "Draw scattergram from file", ToolIcon::Scatter},
      {"Drawbiplot1", "Draw &biplot...", "BiplotSpeedButton1", "Draw biplot with arrows, from file", ToolIcon::Biplot},
      {"Drawfortwo", "Draw scatt&er for two sets of var...", "SpeedButton2", "Draw diagram for two sets of var.",
       ToolIcon::TwoSets},
      {"Drawjointplot1", "Draw &joint plot...", "JointSpeedButton1", "Draw joint plot from file", ToolIcon::JointPlot},
      {"Drawtriplot1", "Dr&aw triplot...", "TriplotSpeedButton1", "Draw triplot from files", ToolIcon::Triplot},
      {"DRAWPelduarObj", "Draw scatter for PE&LDUAR objects...", "CanobjSpeedButton3",
       "Draw PELDUAR scatter for objects", ToolIcon::CanonicalObjects},
      {"DrawBISTELO1", "&Draw scatter for BISTELO objects...", "SpeedButton3", "Draw BISTELO scattergram for objects",
       ToolIcon::GroupScatter},
      {"DrawBISTELObiplot1", "Draw BISTELO b&iplot...", "BISTELObiplotspeed", "Draw  BISTELO biplot from files",
       ToolIcon::GroupBiplot},
      {"Convexpolygons1", "Superimpose convex pol&ygons...", "Polygon", "Superimpose convex polygons", ToolIcon::Polygons},
      {"Minimumspanningtree1", "Superimpose minim&um spanning tree...", "MintreeSup", "Superimpose minimum spanning tree",
       ToolIcon::SpanningTree},
      {"Rotatingplot1", "Rotating &plot...", "RotaPlot", "Display rotating plot", ToolIcon::RotatingPlot},
  };
  for (const auto& p : plots) {
    if (std::string_view(p.item) == "Convexpolygons1") menu->addSeparator();
    QAction* item = newAction(p.item, tr(p.caption));
    menu->addAction(item);
    QAction* button = newAction(p.button, tr(p.hint), tr(p.hint));
    button->setIcon(toolIcon(p.icon));
    toolBar()->addAction(button);
    addPlotFromFileCommand(item);
    addPlotFromFileCommand(button);
  }
}

QWidget* VelkuWindow::createSidePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SidePanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 8, 0);

  auto* axesRow = new QHBoxLayout;
  auto* axesCaption = new QLabel(tr("No. of axes:"), panel);
  auto* axes = new QLineEdit(QStringLiteral("2"), panel);
  axes->setObjectName(QStringLiteral("Noofaxes1"));
  axes->setMaximumWidth(48);
  axesCaption->setBuddy(axes);
  axesRow->addWidget(axesCaption);
  axesRow->addWidget(axes);
  axesRow->addStretch();
  layout->addLayout(axesRow);

  objectsAs_ = new QGroupBox(tr("Ordination of objects as"), panel);
  objectsAs_->setObjectName(QStringLiteral("RadioGroup1"));
  auto* radios = new QVBoxLayout(objectsAs_);
  objectsAsGroup_ = new QButtonGroup(objectsAs_);
  auto* columns = new QRadioButton(tr("Columns"), objectsAs_);
  columns->setObjectName(QStringLiteral("Columns1"));
  columns->setChecked(true);
  auto* rows = new QRadioButton(tr("Rows"), objectsAs_);
  rows->setObjectName(QStringLiteral("Rows1"));
  objectsAsGroup_->addButton(columns, 0);
  objectsAsGroup_->addButton(rows, 1);
  radios->addWidget(columns);
  radios->addWidget(rows);
  objectsAs_->setVisible(false);
  layout->addWidget(objectsAs_);

  analyze_ = new QPushButton(tr("&Analyze"), panel);
  analyze_->setObjectName(QStringLiteral("GoButton1"));
  QFont bold = analyze_->font();
  bold.setBold(true);
  analyze_->setFont(bold);
  analyze_->setEnabled(false);
  analyze_->setMinimumHeight(34);
  layout->addSpacing(8);
  layout->addWidget(analyze_);
  layout->addSpacing(8);
  const struct {
    const char* name;
    const char* caption;
  } results[] = {{"GraphButton1", "&Scattergram for objects"},
                 {"Varscatter1", "Scattergram for &variables"},
                 {"BiplotScatter1", "&Biplot"},
                 {"SummaryButton1", "Summar&y"},
                 {"ScreeButton1", "S&cree plot"}};
  for (const auto& r : results) {
    auto* button = new QPushButton(tr(r.caption), panel);
    button->setObjectName(QString::fromLatin1(r.name));
    button->setEnabled(false);
    layout->addWidget(button);
    resultButtons_ << button;
  }
  layout->addStretch();
  panel->setMinimumWidth(210);
  return panel;
}

void VelkuWindow::inputOpened(InputKind kind) {
  const bool raw = kind == InputKind::RawData;
  methodMenu_->setEnabled(true);
  coefficientMenu_->setEnabled(raw);
  standardizationMenu_->setEnabled(raw);
  for (QAction* a : std::as_const(methodItems_)) a->setEnabled(true);
  for (QAction* a : std::as_const(dataOnlyMethods_)) a->setEnabled(raw);
  analyze_->setEnabled(true);
  objectsAs_->setVisible(raw);
  objectsAs_->setEnabled(raw);
  if (!raw) objectsAsGroup_->button(0)->setChecked(true);
}

void VelkuWindow::inputClosed() {
  analyze_->setEnabled(false);
  methodMenu_->setEnabled(false);
  coefficientMenu_->setEnabled(false);
  standardizationMenu_->setEnabled(false);
}

void VelkuWindow::coefficientResetAfterSemimatrix() {
  state().methodCode = 0;
  checkMethod(findChild<QAction*>(QStringLiteral("Wendulot")));
  setStatusTexts(tr("Principal coordinates analysis"), tr("Euclidean distance"), tr("No standarization"));
}

void VelkuWindow::resultsInvalidated() {
  for (QPushButton* b : std::as_const(resultButtons_)) b->setEnabled(false);
}

}  // namespace kv::frontend
