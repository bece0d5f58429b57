// The main form all front-ends share: start, settings, exit, about, help, input files and grid.
#pragma once

#include <QMainWindow>
#include <memory>

#include "front_end_profile.h"
#include "main_form_state.h"
#include "program_runner.h"
#include "widget_dialogs.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QTableView;
class QToolBar;

namespace kv::frontend {

class DataGridModel;
class GeneralOptionsDialog;

// Handlers keep the names of the commands they serve (Open1Click, ...) and every menu item,
// tool button and control carries its command's name as object name, so tests find them.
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
  void setStatusTexts(const QString& method, const QString& coefficient, const QString& standardization);

  QAction* newAction(const char* name, const QString& caption, const QString& hint = {});
  QToolBar* toolBar() const { return toolBar_; }
  WidgetDialogs& dialogs() { return dialogs_; }
  ProgramRunner& runner() { return runner_; }

  // Front-end hooks around the shared input commands.
  virtual void inputOpened(InputKind kind) { (void)kind; }  // method, coefficient menus, "&Analyze"
  virtual void inputClosed() {}
  // Raw data opened after a semimatrix: the coefficient is back at Euclidean distance (35) and
  // the front-end resets its method and coefficient menus to their start choice.
  virtual void coefficientResetAfterSemimatrix() {}
  // Result buttons of the last analysis no longer apply (the last parameter file is deleted).
  virtual void resultsInvalidated() {}

 private:
  void createShared();
  void invalidateResults();
  void deleteLastParameterFile();
  void afterInputOpened(InputKind kind, const std::string& path);
  void closeInput(InputKind kind);
  void attachLabels(bool columns);
  void detachLabels(bool columns);
  void showGrid();
  void setDataUtilities(bool enabled);
  QAction* findAction(const char* name) const;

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
  QLabel* statusPanels_[3] = {};
  QList<QAction*> plotFromFile_;
  QList<QAction*> dataUtilities_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace kv::frontend
