// The main form all front-ends share: construction, start, exit, about, help, options, launcher.
#include "front_end_window.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "about_box.h"
#include "atomic_save.h"
#include "data_grid_model.h"
#include "exit_cleanup.h"
#include "general_options_dialog.h"
#include "help_window.h"
#include "input_files.h"
#include "menu_mnemonics.h"
#include "mixed_data_dialog.h"
#include "printer_scaling_dialog.h"
#include "program_files.h"
#include "qt_conversions.h"
#include "rtf_text.h"
#include "status_panels.h"
#include "symbol_definition_dialog.h"
#include "tool_icons.h"

namespace kv::frontend {

// Builds the main window that the front-ends share and runs the commands common to them. The
// constructor creates the actions, title edit, grid, status panels and kept dialogs; a front-end
// then places the actions in menus and tool bar, looking them up by object name. FormCreate()
// follows and puts the shared state and the settings at their starting values. A run goes through
// launchEngine(), which writes the work files, removes the success marker and starts the program;
// lastRunSucceeded() later looks for that marker to decide which result buttons can be used.
FrontEndWindow::FrontEndWindow(FrontEndProfile profile, std::string programDirectory, WidgetDialogs& dialogs,
                               ProgramRunner& runner, QWidget* parent)
    : QMainWindow(parent), profile_(std::move(profile)), dialogs_(dialogs), runner_(runner) {
  state_.programDirectory = withTrailingSeparator(std::move(programDirectory));
  setObjectName(QStringLiteral("TForm1"));
  // Read from the member: the profile parameter was moved from in the initialiser list and can no
  // longer be relied on for its texts.
  setWindowTitle(QString::fromStdString(profile_.mainCaption));
  setMinimumSize(620, 420);
  // Open dialogs start beside the data, or where the last file opened was.
  dialogs_.setOpenFolderFollowsFiles(true);
  createShared();
}

FrontEndWindow::~FrontEndWindow() = default;

// The object name is the key for findAction(), and the window is the direct parent because that
// search goes no deeper. The window also owns the action, so menus and tool bar can share it
// without deleting it.
QAction* FrontEndWindow::newAction(const char* name, const QString& caption, const QString& hint) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  return action;
}

// The handler hangs on triggered, which fires when the user picks the item but not on
// setChecked(). Code can therefore move the check mark between methods without running click.
QAction* FrontEndWindow::addMethodItem(QMenu* menu, const char* name, const QString& caption,
                                       std::function<void()> click) {
  QAction* item = newAction(name, caption);
  item->setCheckable(true);
  menu->addAction(item);
  connect(item, &QAction::triggered, this, std::move(click));
  return item;
}

QMenu* FrontEndWindow::addMethodSubmenu(QMenu* methodMenu, const char* name, const QString& caption) {
  QMenu* menu = methodMenu->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  // The entry in the method menu is the submenu's own action, a separate object, so it needs the
  // name and the checkable flag itself to show a mark.
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setCheckable(true);
  return menu;
}

// Gives null for a name that is not there, so an action has to be created before anything looks it
// up.
QAction* FrontEndWindow::findAction(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void FrontEndWindow::createShared() {
  // Kept for the life of the window: SaveSettingsAndClose() reads its choices even if the user
  // never opened it.
  genOpt_ = new GeneralOptionsDialog(profile_.detailedOutputOption, this);

  toolBar_ = addToolBar(tr("Tools"));
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(24, 24));

  centre_ = new QWidget(this);
  auto* outer = new QVBoxLayout(centre_);
  auto* titleRow = new QHBoxLayout;
  auto* titleCaption = new QLabel(tr("Title"), centre_);
  titleEdit_ = new QLineEdit(centre_);
  titleEdit_->setObjectName(QStringLiteral("MaskEdit1"));
  titleCaption->setBuddy(titleEdit_);
  titleRow->addWidget(titleCaption);
  titleRow->addWidget(titleEdit_, 1);
  outer->addLayout(titleRow);
  // Every change the user makes goes into the title at once (MaskEdit1Change).
  connect(titleEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.title = text.toStdString(); });

  auto* body = new QHBoxLayout;
  // setSidePanel() finds this layout again by its name.
  body->setObjectName(QStringLiteral("BodyLayout"));
  auto* gridColumn = new QVBoxLayout;
  dataLine_ = new QLabel(centre_);
  dataLine_->setObjectName(QStringLiteral("Inpdata"));
  dataLine_->setVisible(false);
  dataLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  gridModel_ = new DataGridModel(this);
  grid_ = new QTableView(centre_);
  grid_->setObjectName(QStringLiteral("Datagrid"));
  grid_->setModel(gridModel_);
  grid_->setVisible(false);
  grid_->setAlternatingRowColors(true);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Fixed section sizes: measuring every cell of a large matrix would make opening slow.
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One text line plus 6 pixels: a font with lines of 17 pixels gives rows of 23.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  gridColumn->addWidget(dataLine_);
  gridColumn->addWidget(grid_, 1);
  body->addLayout(gridColumn, 1);
  outer->addLayout(body, 1);
  setCentralWidget(centre_);

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  statusPanels_ = new StatusPanels(bar);
  // Works on statusPanels_, so it cannot move above the line that creates the panels.
  setStatusPanelWidths({280, 220, 100});
  bar->addWidget(statusPanels_, 1);
  setStatusBar(bar);
  bar->setVisible(false);

  // Shared commands; the menus and tool bar that show them are built by the front-end.
  const struct {
    // The name is what the menu builders look up, so both places must spell it alike. The caption
    // passes through tr() when the action is made.
    const char* name;
    const char* caption;
    void (FrontEndWindow::*slot)();
  } commands[] = {
      {"Open1", "&Open Raw Data", &FrontEndWindow::Open1Click},
      {"OpenMatrix1", "Open Dis. &Matrix", &FrontEndWindow::OpenMatrix1Click},
      {"OpenLabelfile1", "Open &Labelfile for columns", &FrontEndWindow::OpenLabelfile1Click},
      {"OpenLabelfileforrows1", "Open La&belfile for rows", &FrontEndWindow::OpenLabelfileforrows1Click},
      {"CloseDatafile1", "&Close Datafile", &FrontEndWindow::CloseDatafile1Click},
      {"CloseDisMatrixfile1", "Close Dis. Ma&trix file", &FrontEndWindow::CloseDisMatrixfile1Click},
      {"CloseLabelfile1", "Close L&abelfile for columns", &FrontEndWindow::CloseLabelfile1Click},
      {"CloseLabelfileforrows1", "Close Labelfile for &rows", &FrontEndWindow::CloseLabelfileforrows1Click},
      {"SaveFiles1", "&Save output files..", &FrontEndWindow::SaveFiles1Click},
      {"Printersetup1", "Printer set&up...", &FrontEndWindow::Printersetup1Click},
      {"Exit1", "E&xit", &FrontEndWindow::SaveSettingsAndClose},
      {"DataGridcolor1", "&Data Grid color...", &FrontEndWindow::DataGridcolor1Click},
      {"Generaloptions1", "&General options...", &FrontEndWindow::Generaloptions1Click},
      {"Excelimportexport1", "E&xcel import/export", &FrontEndWindow::Excelimportexport1Click},
      {"Help1", "&Help", &FrontEndWindow::Help1Click},
      {"About2", "&About", &FrontEndWindow::About2Click},
      {"DataButton1", "Open raw data", &FrontEndWindow::Open1Click},
      {"DistanceButton2", "Open dissimilarity matrix", &FrontEndWindow::OpenMatrix1Click},
      {"CloseButton1", "Close input file", &FrontEndWindow::CloseButton1Click},
      {"EditButton1", "Edit text file", nullptr},
      {"SpeedButton1", "Help", &FrontEndWindow::Help1Click},
      {"ExitBtn", "Exit program", &FrontEndWindow::SaveSettingsAndClose},
  };
  for (const auto& c : commands) {
    QAction* action = newAction(c.name, tr(c.caption));
    // EditButton1 has a null slot: its action is created with the others but gets no handler in
    // this loop.
    if (c.slot) connect(action, &QAction::triggered, this, c.slot);
  }
  for (const char* name : {"DataButton1", "DistanceButton2", "CloseButton1", "EditButton1", "SpeedButton1", "ExitBtn"}) {
    QAction* button = findAction(name);
    // These captions carry no ampersand, unlike the menu captions, so they can serve as tool tips
    // unchanged.
    button->setToolTip(button->text());
  }
  findAction("DataButton1")->setIcon(toolIcon(ToolIcon::OpenData));
  findAction("DistanceButton2")->setIcon(toolIcon(ToolIcon::OpenMatrix));
  findAction("CloseButton1")->setIcon(toolIcon(ToolIcon::CloseInput));
  findAction("EditButton1")->setIcon(toolIcon(ToolIcon::EditText));
  findAction("SpeedButton1")->setIcon(toolIcon(ToolIcon::Help));
  findAction("ExitBtn")->setIcon(toolIcon(ToolIcon::Exit));
  // Shortcuts go to the menu actions alone. Open1 and DataButton1 run the same slot, but one key
  // on two actions of a window is ambiguous to Qt and would trigger neither.
  findAction("Open1")->setShortcut(QKeySequence::Open);
  findAction("Help1")->setShortcut(Qt::Key_F1);

  // The data utilities of the Utilities menu; they need an open raw data file.
  const struct {
    const char* name;
    const char* caption;
  } utilities[] = {
      {"Datastandardization1", "Data &standardization"},
      {"Distmatrixconversion1", "Ex&port dist. matrix to full format "},
      {"Transposedata1", "&Transpose data matrix"},
      {"Bootstrapdataforrows1", "Bootstrap data for &rows"},
      {"Bootstrapdataforcolumns1", "Bootstrap data for colu&mns"},
      {"Doublepermutedata1", "Ra&ndomize data"},
      {"Permuteeachrow1", "Permute each ro&w"},
      {"Permuteeachcolumn1", "Permute each co&lumn"},
      {"Randomsampleofrows1", "R&andom sample of rows..."},
      {"Randomsampleofcolumns1", "Random sample of &columns..."},
  };
  // Collected in a list so that setDataUtilities() can switch them together; the order of the
  // table is also their order in the Utilities menu.
  for (const auto& u : utilities) dataUtilities_ << newAction(u.name, tr(u.caption));
  // Left out of dataUtilities_, so it stays available when setDataUtilities(false) disables the
  // commands that need raw data.
  newAction("Importdistancefromfullformat1", tr("Con&vert full dist. matrix"));

  // Dialogs created with the main form and kept, so that they remember their last state.
  mixedDialog_ = new MixedDataDialog(this);
  symbolDialog_ = new SymbolDefinitionDialog(state_.graphics, dialogs_, this);
  printerScaling_ = new PrinterScalingDialog(this);
  createUtilityCommands();
}

QMenu* FrontEndWindow::createFileMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&File"));
  menu->setObjectName(QStringLiteral("File1"));
  for (const char* name : {"Open1", "OpenMatrix1", "", "OpenLabelfile1", "OpenLabelfileforrows1", "", "CloseDatafile1",
                           "CloseDisMatrixfile1", "CloseLabelfile1", "CloseLabelfileforrows1", "", "SaveFiles1",
                           "Printersetup1", "", "Exit1"}) {
    // A name without characters marks a separator, so the list reads in the order of the finished
    // menu.
    if (*name) {
      menu->addAction(findAction(name));
    } else {
      menu->addSeparator();
    }
  }
  return menu;
}

QMenu* FrontEndWindow::createUtilitiesMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&Utilities"));
  menu->setObjectName(QStringLiteral("Utilities1"));
  menu->addActions(dataUtilities_);
  menu->addAction(findAction("Importdistancefromfullformat1"));
  // Pardend and Editor1 are not in the two tables of createShared(); they must exist under these
  // names before this menu is built.
  menu->addAction(findAction("Pardend"));
  menu->addAction(findAction("Editor1"));
  menu->addSeparator();
  menu->addAction(findAction("DataGridcolor1"));
  menu->addAction(findAction("Generaloptions1"));
  menu->addSeparator();
  menu->addAction(findAction("Excelimportexport1"));
  return menu;
}

QMenu* FrontEndWindow::createHelpMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&Help"));
  menu->setObjectName(QStringLiteral("HelpMenu1"));
  menu->addAction(findAction("Help1"));
  menu->addAction(findAction("About2"));
  return menu;
}

// The tool bar shows actions in the order they are added. This call comes first, then the
// front-end's own buttons, then addTrailingButtons(); the separators at the inner ends of the two
// groups set off the middle.
void FrontEndWindow::addOpenCloseButtons() {
  toolBar_->addAction(findAction("DataButton1"));
  toolBar_->addAction(findAction("DistanceButton2"));
  toolBar_->addAction(findAction("CloseButton1"));
  toolBar_->addSeparator();
}

void FrontEndWindow::addTrailingButtons() {
  toolBar_->addSeparator();
  toolBar_->addAction(findAction("EditButton1"));
  toolBar_->addAction(findAction("SpeedButton1"));
  toolBar_->addAction(findAction("ExitBtn"));
}

void FrontEndWindow::setSidePanel(QWidget* panel) {
  // The layout sits inside the outer layout of the centre widget, so this relies on findChild()
  // searching at every depth, its default.
  auto* body = centre_->findChild<QHBoxLayout*>(QStringLiteral("BodyLayout"));
  panel->setParent(centre_);
  // Position 0 puts the panel before the grid column. Its stretch of 0 against the grid's 1 leaves
  // the spare width to the grid.
  body->insertWidget(0, panel, 0, Qt::AlignTop);
}

// The hint of a row may be null, its name and caption may not. Buttons start disabled because
// there is no result to show yet, and each joins resultButtons_, the list that the lookup by name
// and the common switch work on.
void FrontEndWindow::addResultButtons(QWidget* panel, QVBoxLayout* layout, std::span<const ResultButtonRow> rows) {
  for (const ResultButtonRow& r : rows) {
    auto* button = new QPushButton(tr(r.caption), panel);
    button->setObjectName(QString::fromLatin1(r.name));
    if (r.hint) button->setToolTip(tr(r.hint));
    button->setEnabled(false);
    layout->addWidget(button);
    resultButtons_ << button;
  }
}

QPushButton* FrontEndWindow::resultButton(const char* name) const {
  for (QPushButton* b : resultButtons_) {
    // The match is exact, letter case included, and the first hit wins, so names must be unique
    // among the result buttons.
    if (b->objectName() == QLatin1String(name)) return b;
  }
  // A misspelt name is a fault of the program: an assert is compiled out, and a null button would
  // crash later, far from the name.
  qFatal("FrontEndWindow::resultButton: no result button named \"%s\"", name);
}

void FrontEndWindow::setResultButtonsEnabled(bool enabled) {
  for (QPushButton* b : std::as_const(resultButtons_)) b->setEnabled(enabled);
}

bool FrontEndWindow::lastRunSucceeded(std::initializer_list<const char*> buttons,
                                      std::initializer_list<const char*> alsoDisabled) {
  // launchEngine() removes the marker before it starts a program, so a marker found now was made
  // after that. Success enables the first list and leaves alsoDisabled untouched; failure shows
  // the message and disables both lists.
  if (fileExists(state_.inProgramDirectory(kSuccessMarker))) {
    for (const char* name : buttons) resultButton(name)->setEnabled(true);
    return true;
  }
  dialogs_.showMessage(profile_.abortedRunMessage);
  for (const auto& names : {buttons, alsoDisabled}) {
    for (const char* name : names) resultButton(name)->setEnabled(false);
  }
  return false;
}

// Registered commands are for use while no data file is open: SetNoDataMenus() enables them and
// SetDataOpenMenus() disables them.
void FrontEndWindow::addPlotFromFileCommand(QAction* command) { plotFromFile_ << command; }

void FrontEndWindow::addPlotFromFileItems(QMenu* menu, const char* item, const QString& caption, const char* button,
                                          const QString& hint, const QIcon& icon) {
  QAction* menuItem = newAction(item, caption);
  menu->addAction(menuItem);
  // The hint doubles as the button's text. The action is not put on the tool bar here; it can be
  // fetched by its name and placed where the front-end wants it.
  QAction* toolButton = newAction(button, hint, hint);
  toolButton->setIcon(icon);
  addPlotFromFileCommand(menuItem);
  addPlotFromFileCommand(toolButton);
}

void FrontEndWindow::setStatusTexts(const QString& method, const QString& coefficient, const QString& standardization) {
  statusPanels_->setText(0, method);
  statusPanels_->setText(1, coefficient);
  statusPanels_->setText(2, standardization);
}

void FrontEndWindow::setTitle(const std::string& title) {
  state_.title = title;
  // setText() does not emit textEdited, so the handler on the edit stays silent and state_.title
  // keeps the string given here instead of a copy converted back from the display text.
  titleEdit_->setText(fromFileText(title));
}

void FrontEndWindow::setStatusText(int panel, const QString& text) { statusPanels_->setText(panel, text); }

void FrontEndWindow::setStatusPanelWidths(std::initializer_list<int> widths) {
  int panel = 0;
  // The list fills the panels from 0: {280, 220, 100} sets panels 0, 1 and 2, and panels beyond
  // the list are not touched.
  for (int w : widths) statusPanels_->setPanelWidth(panel++, w);
}

// Needs the finished constructor, since it uses the program directory and looks up actions by
// name. It overwrites the state, so a front-end that wants other starting values has to set them
// after this call.
void FrontEndWindow::FormCreate() {
  state_.standardizationConstant = 2.0;
  state_.coefficientCode = kFrontEndDefaultCoefficient;
  state_.standardizationCode = 0;
  state_.objectsAsColumns = true;
  state_.circlesShown = true;
  state_.confidenceCircles = true;
  state_.mixed = {};
  state_.utilityStandardization = 1;
  state_.columnLabelFile.clear();
  state_.rowLabelFile.clear();
  state_.axesNotProportional = false;
  state_.objectLabelling = 1;
  state_.variableLabelling = 1;
  state_.numberOfDataSets = 1;
  state_.graphics = loadProgramSettings(state_.programDirectory, profile_);
  // With no file open there is nothing to close, to label or to save.
  for (const char* name : {"CloseButton1", "CloseDatafile1", "CloseDisMatrixfile1", "OpenLabelfile1",
                           "OpenLabelfileforrows1", "CloseLabelfile1", "CloseLabelfileforrows1", "SaveFiles1"}) {
    findAction(name)->setEnabled(false);
  }
  SetNoDataMenus();
  new MenuMnemonicPriority(*this);
  // Seeding from the clock makes starts at different times draw different random sequences, so a
  // randomised data set cannot be repeated by restarting the program.
  state_.randomGenerator.seed(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
}

bool FrontEndWindow::RunProgram(const std::string& fileName, const std::string& directory) {
  return runner_.runProgram(fileName, directory);
}

// The list of files must not be empty, and the parameter file must stand last, because
// files.back() is remembered as such. Each failure shows its own message and returns false. True
// means that the program was started, not that it has finished or succeeded.
bool FrontEndWindow::launchEngine(const std::string& program, const std::vector<WorkFile>& files,
                                  const std::function<void()>& written, ProgramKind kind) {
  const std::string& directory = state_.programDirectory;
  // Comes before any writing, so that a work file cannot replace an input that is still open.
  if (const auto input = openInputInTheWay(state_, files)) {
    dialogs_.showMessage(openInputInTheWayMessage(*input));
    return false;
  }
  try {
    writeWorkFiles(files);
  } catch (const SaveError& e) {
    dialogs_.showMessage(e.what());
    return false;
  }
  // Reached only when writeWorkFiles() did not throw: after a failed write the record and the last
  // parameter file stay as they were.
  for (const WorkFile& file : files) state_.writtenWorkFiles.wroteFile(file.path);
  state_.lastParameterFile = files.back().path;
  // The callback runs when the work files are on disk and before the program starts. It has
  // already run if the marker cannot be removed or the start fails, so it must not assume a
  // running engine.
  written();
  // A marker left by an earlier run would make lastRunSucceeded() report success for a run that
  // failed, so nothing is started while it is still there.
  if (!removeSuccessMarker(directory)) {
    dialogs_.showMessage(successMarkerKeptMessage(directory));
    return false;
  }
  std::vector<std::string> runOutputs;
  for (const std::string& name : profile_.temporaryFiles) runOutputs.push_back(state_.inProgramDirectory(name));
  // Announced before the start, because the program may write these outputs as soon as it runs and
  // this window does not wait for it.
  state_.writtenWorkFiles.runStarting(runOutputs);
  // The console's Save As starts beside the data.
  const bool started = kind == ProgramKind::Outside ? RunProgram(program, directory)
                                                    : runner_.runEngine(program, directory, dialogs_.saveFolder());
  if (!started) dialogs_.showMessage("Error occurred");
  return started;
}

void FrontEndWindow::SaveSettingsAndClose() {
  const ExitChoices choices{genOpt_->deleteTemporaryFiles(), genOpt_->saveGraphicsSettings()};
  // A settings file that cannot be written is reported, but the window closes all the same; the
  // user is not held in the program by it.
  if (!cleanUpAtExit(state_, profile_, choices)) {
    dialogs_.showMessage("The settings file " + profile_.settingsFileName + " could not be written.");
  }
  close();
}

void FrontEndWindow::About2Click() {
  const std::string path = resolveFileName(state_.inProgramDirectory("KVABOUT.rtf"));
  std::string rtf;
  try {
    // The text is read at each call. Without it the box is not opened, and the message names the
    // path that was tried.
    rtf = readWholeFile(path);
  } catch (const InputFileError&) {
    dialogs_.showMessage("Cannot open file \"" + path + "\".");
    return;
  }
  AboutBox box(QString::fromStdString(profile_.productLine), QString::fromStdString(rtfPlainText(rtf)), this);
  dialogs_.runModal(box);
}

void FrontEndWindow::Help1Click() {
  // The suite's help is the folder of user pages the build installs beside the programs.
  const std::string folder = state_.inProgramDirectory("help");
  const std::string page = resolveFileName(folder + "/" + profile_.helpPage);
  // An empty page name would leave the path of the folder alone, so it is handled like a page that
  // does not exist.
  if (profile_.helpPage.empty() || !fileExists(page)) {
    dialogs_.showMessage("The help file KALVOR.HLP is not in the program folder " + state_.programDirectory + ".");
    return;
  }
  showHelp(helpWindow_, this, QString::fromStdString(folder), QString::fromStdString(page));
}

QPrinter& FrontEndWindow::printer() {
  // Created at first use and then kept, so choices made in the printer setup still hold for later
  // printing from this window.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void FrontEndWindow::Printersetup1Click() { dialogs_.setupPrinter(printer()); }

void FrontEndWindow::Generaloptions1Click() { dialogs_.runModal(*genOpt_); }

void FrontEndWindow::Excelimportexport1Click() {
  // The one message covers every failed start, whether the program file is absent or the system
  // refuses to run it.
  if (!RunProgram("Mirbos", state_.programDirectory)) dialogs_.showMessage("Error occurred");
}

void FrontEndWindow::SetNoDataMenus() {
  for (QAction* a : std::as_const(plotFromFile_)) a->setEnabled(true);
  setDataUtilities(false);
}

// Leaves the data utilities alone: they need raw data and not just any open file, so opening raw
// data has to enable them through setDataUtilities(true).
void FrontEndWindow::SetDataOpenMenus() {
  for (QAction* a : std::as_const(plotFromFile_)) a->setEnabled(false);
}

void FrontEndWindow::setDataUtilities(bool enabled) {
  for (QAction* a : std::as_const(dataUtilities_)) a->setEnabled(enabled);
}

}  // namespace kv::frontend
