// The main form all front-ends share: start, settings, exit, about, help, input files and grid.
#pragma once

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "front_end_profile.h"
#include "launch_files.h"
#include "main_form_state.h"
#include "program_runner.h"
#include "resampling.h"
#include "selection_menus.h"
#include "widget_dialogs.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QTableView;
class QToolBar;
class QVBoxLayout;

namespace kv::frontend {

class DataGridModel;
class GeneralOptionsDialog;
class HelpWindow;
class MixedDataDialog;
class DataSetsDialog;
class PrinterScalingDialog;
class RadioChoiceDialog;
class RadioGroupBox;
class StatusPanels;
class SymbolDefinitionDialog;
class TextEditorWindow;

// Every menu item, tool button and control carries its command's name as object name, and its
// handler is that name followed by Click (Open1 -> Open1Click), so tests find both by one name.
// A front-end derives from this window, adds its own menus and side panel through the protected
// helpers, then calls FormCreate.
class FrontEndWindow : public QMainWindow {
  Q_OBJECT
 public:
  FrontEndWindow(FrontEndProfile profile, std::string programDirectory, WidgetDialogs& dialogs,
                 ProgramRunner& runner, QWidget* parent = nullptr);
  ~FrontEndWindow() override;

  MainFormState& state() { return state_; }
  const MainFormState& state() const { return state_; }
  const FrontEndProfile& profile() const { return profile_; }
  GeneralOptionsDialog& generalOptions() { return *genOpt_; }

  // Starts fileName in directory; true on success.
  bool RunProgram(const std::string& fileName, const std::string& directory);
  // How launchEngine starts its program: an engine of the suite runs in the console window host,
  // an outside program on its own.
  enum class ProgramKind { Engine, Outside };
  // The end of every analysis launch: refused, nothing written or deleted, when a work file or the
  // success marker is an open input (openInputInTheWay); else the work files written whole (the
  // parameter file last and kept as the last parameter file), then written() for what the
  // front-end keeps of the launch, then the success marker of the last run deleted and program
  // started in the program directory. A failure is shown and ends the launch. True when the
  // program started.
  bool launchEngine(const std::string& program, const std::vector<WorkFile>& files, const std::function<void()>& written,
                    ProgramKind kind = ProgramKind::Engine);
  // The main form's own command (menu item or tool button) of that object name. Chart windows
  // run the graphics settings commands through it, as if chosen in the main form's menu.
  QAction* command(const char* name) const { return findAction(name); }
  // The one printer of the program, as "Printer set&up..." left it; every print command uses it.
  QPrinter& printer();

  // Where the resampling utilities draw their indexes; by default the main form's generator.
  void setRandomIndexSource(RandomIndex source) { randomIndex_ = std::move(source); }
  // The "Utilities" dialog (TForm6), the count dialog (TDatasetno) and the text editor (TForm3).
  RadioChoiceDialog& utilitiesDialog() const { return *utilitiesDialog_; }
  DataSetsDialog& dataSetsDialog() const { return *dataSetsDialog_; }
  TextEditorWindow& textEditor() const { return *textEditor_; }
  // The help window once Help has opened it, else null.
  HelpWindow* helpWindow() const { return helpWindow_; }

 public slots:
  void Open1Click();
  void OpenMatrix1Click();
  void OpenLabelfile1Click();
  void OpenLabelfileforrows1Click();
  void CloseDatafile1Click();
  void CloseDisMatrixfile1Click();
  void CloseLabelfile1Click();
  void CloseLabelfileforrows1Click();
  void CloseButton1Click();
  void DataGridcolor1Click();
  void SaveSettingsAndClose();
  void About2Click();
  void Help1Click();
  void Printersetup1Click();
  void Generaloptions1Click();
  void Excelimportexport1Click();
  void SetNoDataMenus();
  void SetDataOpenMenus();
  // "&Save output files..": the front-end's "Save files" dialog.
  virtual void SaveFiles1Click() {}
  // The result buttons off and the last parameter file deleted; a front-end also enables the
  // boxes of its "Save files" dialog that its current method and input offer.
  virtual void UpdateSaveFileBoxes() { invalidateResults(); }

  // Coefficient and standardization menus (selection_commands.cpp).
  // The front-end's enable rules of the two menus for its current method and input.
  virtual void UpdateCoefficientMenus() {}
  void ResetCoefficientMenus();
  void UncheckStandardizationItems();
  // "Ordination of objects as" (or the front-end's "Classification of"): a change of choice.
  void RadioGroup1Click();

  // Graphics settings commands (graphics_commands.cpp).
  void Captionfont1Click();
  void Labelfont1Click();
  void Variablelabelfont1Click();
  void Axiscaptionfont1Click();
  virtual void Symbolfont1Click();
  void Backgroundcolor1Click();
  void Axiscolor2Click();
  void Arrowcolor1Click();
  void Treecolor1Click();
  virtual void Linewidth1Click();
  void Topologyshown1Click();
  void Actualbranchlengths1Click();

  // The data utilities of the Utilities menu (utility_commands.cpp): every question and check
  // first, then one file written whole, then "Done".
  void Datastandardization1Click();
  void Transposedata1Click();
  void Doublepermutedata1Click();
  void Bootstrapdataforrows1Click();
  void Bootstrapdataforcolumns1Click();
  void Permuteeachrow1Click();
  void Permuteeachcolumn1Click();
  void Randomsampleofrows1Click();
  void Randomsampleofcolumns1Click();
  void Distmatrixconversion1Click();
  void Importdistancefromfullformat1Click();
  // "Partition &from a dendrogram".
  void PardendClick();
  // "Text &Editor" and the tool button "Edit text file".
  void Editor1Click();
  void EditButton1Click();

 public:
  // Every item of the two menus runs one of these with its row.
  void CoefficientItemClick(const CoefficientItem& item);
  virtual void StandardizationItemClick(const StandardizationItem& item);

 protected:
  // Start state and settings; the front-end calls it once its controls exist.
  void FormCreate();

  // Builders for the front-end's constructor, in the order the window shows them.
  QMenu* createFileMenu();
  QMenu* createUtilitiesMenu();
  QMenu* createHelpMenu();
  void addOpenCloseButtons();       // "Open raw data", "Open dissimilarity matrix", "Close input file"
  void addTrailingButtons();        // "Edit text file", "Help", "Exit program"
  void setSidePanel(QWidget* panel);  // shown left of the grid
  // A plot-from-file command: available only while no input is open.
  void addPlotFromFileCommand(QAction* command);
  // A plot from a file offered twice: as item of the menu with its caption, and as a tool button
  // with the icon and the hint (its caption too), each available only while no input is open.
  void addPlotFromFileItems(QMenu* menu, const char* item, const QString& caption, const char* button,
                            const QString& hint, const QIcon& icon);
  void setStatusTexts(const QString& method, const QString& coefficient, const QString& standardization);
  void setStatusText(int panel, const QString& text);
  // Widths of the status panels from panel 0 on; a wide panel pushes the later ones out of sight.
  void setStatusPanelWidths(std::initializer_list<int> widths);

  // "&Coefficient" and "&Standardization", both disabled, built from the shared rows and the
  // front-end's own (extraRows, each listed in its group after the shared ones).
  void createCoefficientMenus(std::span<const CoefficientItem> extraRows = {});
  QMenu* coefficientMenu() const { return coefficientMenu_; }
  QMenu* standardizationMenu() const { return standardizationMenu_; }
  QAction* coefficientItem(std::int32_t code) const { return coefficientItems_.value(code); }
  QAction* coefficientGroupItem(CoefficientGroup group) const {
    return coefficientGroupItems_[static_cast<std::size_t>(group)];
  }
  // Checks the item of the coefficient code and its group item.
  void checkCoefficientItem(std::int32_t code);
  // Euclidean distance chosen by the program: code 35, ResetCoefficientMenus, the item and its
  // group checked, "Euclidean distance" in status panel 1.
  void selectEuclideanDistance();
  // Enables, disables and sets widths as the change says; empty fields leave things as they are.
  void applyMenuChanges(const MenuChanges& changes);

  // The two-item group "Columns" / "Rows" of the side panel, "Columns" chosen.
  RadioGroupBox* createObjectsAsGroup(const QString& caption);
  RadioGroupBox* objectsAsGroup() const { return objectsAs_; }
  // Chooses "Columns" or "Rows" as the program; a change acts like the user's choice.
  void chooseObjectsAs(bool columns);

  // A row of the side panel: a caption (named captionName, when given) and, as its buddy, an edit
  // of the width given holding "2".
  struct PanelField {
    QLabel* caption;
    QLineEdit* edit;
  };
  PanelField addPanelField(QWidget* panel, QVBoxLayout* layout, const QString& caption, const char* editName,
                           int width, const char* captionName = nullptr);
  // "&Analyze" of the side panel: bold, off until an analysis can start, set apart by spacings.
  QPushButton* addAnalyzeButton(QWidget* panel, QVBoxLayout* layout);
  // A button of the side panel that shows a result of the last run: its object name, caption
  // and hint.
  struct ResultButtonRow {
    const char* name;
    const char* caption;
    const char* hint = nullptr;
  };
  // The result buttons below "&Analyze", in the order of rows, each off until a run starts.
  void addResultButtons(QWidget* panel, QVBoxLayout* layout, std::span<const ResultButtonRow> rows);
  QPushButton* resultButton(const char* name) const;
  void setResultButtonsEnabled(bool enabled);
  // Whether the last run succeeded: its success marker stands in the program directory. A result
  // command that reads the last run's files asks this first. After a success the result buttons named
  // in buttons are enabled; otherwise the profile's aborted-run message is shown and the buttons
  // of both lists are disabled.
  bool lastRunSucceeded(std::initializer_list<const char*> buttons,
                        std::initializer_list<const char*> alsoDisabled = {});

  // One row of a Graphics menu, in the order the menu shows them. Without a name, a separator.
  // With a button, a plot from a file: the item, and the tool button of that name with the icon
  // and the hint as its caption, both usable only while no input is open (the front-end connects
  // them). With a submenu, a submenu of the name and caption that the front-end fills. Otherwise
  // one of the shared graphics settings commands, by name: caption and hint, when given, replace
  // the command's own ("" for no hint).
  struct GraphicsMenuRow {
    const char* name = nullptr;
    const char* caption = nullptr;
    const char* hint = nullptr;
    const char* button = nullptr;
    QIcon icon;
    std::function<void(QMenu&)> submenu;
  };
  // "&Graphics" from the front-end's rows; the tool buttons of its plots join the tool bar in the
  // order named.
  QMenu* createGraphicsMenu(std::span<const GraphicsMenuRow> rows, std::initializer_list<const char*> toolBarOrder);
  // The row of "Scalin&g axes": "&Not proportional" and "&Proportional", as the chart windows'.
  GraphicsMenuRow scalingAxesRow();
  // The settings rows in their usual order: the title, object label, variable label and axis
  // caption fonts, the symbol definition, the background, axis and arrow colours, the line width,
  // then "Scalin&g axes".
  std::vector<GraphicsMenuRow> graphicsSettingsRows();
  MixedDataDialog& mixedDataDialog() const { return *mixedDialog_; }
  SymbolDefinitionDialog& symbolDialog() const { return *symbolDialog_; }
  PrinterScalingDialog& printerScalingDialog() const { return *printerScaling_; }

  QAction* newAction(const char* name, const QString& caption, const QString& hint = {});
  // A checkable item of the Method menu, or of one of its submenus, that runs click.
  QAction* addMethodItem(QMenu* menu, const char* name, const QString& caption, std::function<void()> click);
  // A submenu of the Method menu, its own item checkable like the items in it.
  QMenu* addMethodSubmenu(QMenu* methodMenu, const char* name, const QString& caption);
  QToolBar* toolBar() const { return toolBar_; }
  WidgetDialogs& dialogs() { return dialogs_; }
  ProgramRunner& runner() { return runner_; }

  // Front-end hooks around the shared input commands.
  virtual void inputOpened(InputKind kind) { (void)kind; }  // method, coefficient menus, "&Analyze"
  virtual void inputClosed() {}
  // Raw data opened after a semimatrix: the coefficient is back at Euclidean distance (35) with
  // its items checked, and the front-end resets its method and status texts to their start choice.
  virtual void coefficientResetAfterSemimatrix() {}

  // The title as the front-end reads it again from the data file, shown in the title edit.
  void setTitle(const std::string& title);

  // The result buttons off and the last parameter file deleted (UpdateSaveFileBoxes' first steps),
  // unless it is an open input.
  void invalidateResults();
  void deleteLastParameterFile();

 private:
  void createShared();
  void chooseFont(FontRole role);
  void chooseColour(ColourRole role);
  void afterInputOpened(InputKind kind, const std::string& path);
  void closeInput(InputKind kind);
  void attachLabels(bool columns);
  void detachLabels(bool columns);
  void showGrid();
  void setDataUtilities(bool enabled);
  QAction* findAction(const char* name) const;

  // The utilities' dialogs and connections (utility_commands.cpp).
  void createUtilityCommands();
  // The count dialog with label and text until "OK" brings a whole number; nullopt when it is
  // closed otherwise.
  struct CountAnswer {
    std::int32_t value = 0;
    std::string text;
  };
  std::optional<CountAnswer> askCount(const QString& label, std::string text);
  bool askNumberOfDataSets();
  std::optional<std::int32_t> askSampleSize(bool rows);
  // The save dialog, then the data sets one after another in one file, then "Done".
  void writeDataSets(const char* saveTitle, const std::string& titleRest, const std::function<DataMatrix()>& dataSet);
  // Writes a file the user keeps, whole or not at all; a failure is shown. True when written.
  bool saveUserFile(const std::string& path, const std::string& text);

  FrontEndProfile profile_;
  MainFormState state_;
  WidgetDialogs& dialogs_;
  ProgramRunner& runner_;
  GeneralOptionsDialog* genOpt_ = nullptr;
  DataGridModel* gridModel_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* dataLine_ = nullptr;
  QLineEdit* titleEdit_ = nullptr;
  QWidget* centre_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  StatusPanels* statusPanels_ = nullptr;
  QList<QAction*> plotFromFile_;
  QList<QPushButton*> resultButtons_;
  QList<QAction*> dataUtilities_;
  std::unique_ptr<QPrinter> printer_;
  QMenu* coefficientMenu_ = nullptr;
  QMenu* standardizationMenu_ = nullptr;
  QHash<std::int32_t, QAction*> coefficientItems_;
  std::array<QAction*, kCoefficientGroups> coefficientGroupItems_{};
  QList<QAction*> standardizationItems_;
  RadioGroupBox* objectsAs_ = nullptr;
  MixedDataDialog* mixedDialog_ = nullptr;
  SymbolDefinitionDialog* symbolDialog_ = nullptr;
  PrinterScalingDialog* printerScaling_ = nullptr;
  RadioChoiceDialog* utilitiesDialog_ = nullptr;
  DataSetsDialog* dataSetsDialog_ = nullptr;
  TextEditorWindow* textEditor_ = nullptr;
  HelpWindow* helpWindow_ = nullptr;
  RandomIndex randomIndex_;
  std::string numberOfDataSetsText_ = "1";
  // The number of clusters of the last dendrogram cut: a cancelled prompt keeps it.
  std::int32_t dendrogramClusters_ = 2;
};

}  // namespace kv::frontend
