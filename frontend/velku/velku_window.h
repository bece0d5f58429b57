// Velku's main form: the shared skeleton plus the ordination menus, tool buttons and side panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "front_end_window.h"
#include "ordination_launch.h"
#include "ordination_methods.h"

class QLineEdit;
class QPushButton;

namespace kv::frontend {

class PlotCanvas;
class RadioChoiceDialog;
class SaveFilesDialog;
class ScattergramWindow;
class ScreeWindow;
class SummaryWindow;

// "No. of axes:" below one, refused before the launch asks anything.
inline constexpr const char* kTooFewAxes = "The no. of axes must be at least 1.";
class WarningDialog;

class VelkuWindow final : public FrontEndWindow {
  Q_OBJECT
 public:
  VelkuWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner, QWidget* parent = nullptr);
  ~VelkuWindow() override;

  // Every method item runs this with its method (WendulotClick ... SpherizedClick).
  void MethodItemClick(OrdinationMethod method);
  // Unchecks every method item; an ordinal coefficient, which only non-metric scaling takes,
  // becomes Euclidean distance.
  void UncheckMethodItems();
  void UpdateCoefficientMenus() override;

  // "&Analyze": every question and check first, then the files, the marker and the start.
  void GoButton1Click();
  void SaveFiles1Click() override;
  void UpdateSaveFileBoxes() override;
  SaveFilesDialog& saveFilesDialog() const { return *saveFiles_; }
  // The uniform real in [0, 1) that a non-metric scaling launch passes on for the engine's seed;
  // by default drawn from the main form's generator, a multiple of 2^-24 so that the engine's
  // single-precision reading of it stays below 1.
  void setRandomRealSource(std::function<double()> source) { randomReal_ = std::move(source); }

  // The option dialogs the analysis launch reads: "Initial coordinates" (TForm5), "Canonical
  // Correspondence Analysis" (TYUBEForm) and "Warning" (TWarning).
  RadioChoiceDialog& initialCoordinatesDialog() const { return *initialCoordinates_; }
  RadioChoiceDialog& correspondenceOptionsDialog() const { return *yubeOptions_; }
  WarningDialog& warningDialog() const { return *warning_; }

  // The plot windows: the hidden canvas, the chart window, the summary and the scree window.
  PlotCanvas& canvas() const { return *canvas_; }
  ScattergramWindow& chartWindow() const { return *chart_; }
  SummaryWindow& summaryWindow() const { return *summary_; }
  ScreeWindow& screeWindow() const { return *scree_; }

  // The result commands of the last run (velku_results.cpp).
  void SummaryButton1Click();
  void ScreeButton1Click();
  void GraphButton1Click();
  void Varscatter1Click();
  void BiplotScatter1Click();
  // Clears the plot kinds before every plot and resets the chart window's circle items.
  void ResetPlotFlags();

  // Plots from files, labelling and the rotating plot (velku_plots.cpp).
  void Drawminsptree1Click();
  void DrawfortwoClick();
  void DRAWPelduarObjClick();
  void DrawBISTELO1Click();
  void Drawbiplot1Click();
  void Drawjointplot1Click();
  void Drawtriplot1Click();
  void DrawBISTELObiplot1Click();
  void Convexpolygons1Click();
  void Minimumspanningtree1Click();
  void RotaPlotClick();
  void BiplotSpeedButton1Click();
  void JointSpeedButton1Click();
  void TriplotSpeedButton1Click();
  // Asks for the four files of a biplot; biplotCancelled() tells whether the user gave up.
  void DrawBiplotFromFiles();
  bool biplotCancelled() const { return biplotCancelled_; }
  void Horizontal1Click();
  void Vertical1Click();
  void Notused1Click();
  void Number1Click();
  void Textlabel1Click();
  void Symbol1Click();

 protected:
  void inputOpened(InputKind kind) override;
  void inputClosed() override;
  void coefficientResetAfterSemimatrix() override;

 private:
  void createMethodMenus();
  void createGraphicsMenu();
  void createOptionDialogs();
  QWidget* createSidePanel();
  // The method the main form keeps.
  OrdinationMethod method() const;
  // Checks the method's item and its submenu item, unchecking the others.
  void checkMethod(OrdinationMethod method);
  void setObjectsAsEnabled(bool enabled);

  // The launch's two steps (velku_launch.cpp).
  std::optional<OrdinationLaunchPlan> askLaunch();
  bool askTwoSetCounts(OrdinationLaunchPlan& plan);
  bool askGroups(OrdinationLaunchPlan& plan);
  std::optional<std::int32_t> readAxes();
  void startLaunch(const OrdinationLaunchPlan& plan);
  void showLaunchedMethod(const OrdinationLaunchPlan& plan);

  void createPlotWindows();
  void connectPlotCommands();
  // The items of "Labeling &objects" (objects) or "&Labeling variables".
  void fillLabellingMenu(QMenu& submenu, bool objects);
  // The check marks of both labelling submenus from the main form's modes.
  void checkLabellingItems();
  // Shows the plot the canvas read, when it could be read.
  void showScattergram();
  void showBiplot();
  void setPlottedAxes12();
  // The score-file step of the plots from one file.
  void scoreFileStep(const char* title, bool variables);
  void runBiplotFromFiles(bool joint, bool triplot, bool canonicalVariates);
  void setObjectLabelling(std::int32_t mode);
  void setVariableLabelling(std::int32_t mode);

  QMenu* methodMenu_ = nullptr;
  QList<QAction*> methodItems_;       // indexed by method code
  QList<QAction*> methodParentItems_;
  QList<QAction*> dataOnlyMethods_;   // the methods that cannot take a semimatrix, and their submenus
  QPushButton* analyze_ = nullptr;
  RadioChoiceDialog* pcaOptions_ = nullptr;
  RadioChoiceDialog* yubeOptions_ = nullptr;
  RadioChoiceDialog* initialCoordinates_ = nullptr;
  WarningDialog* warning_ = nullptr;
  SaveFilesDialog* saveFiles_ = nullptr;
  QLineEdit* axesEdit_ = nullptr;
  std::function<double()> randomReal_;
  std::unique_ptr<PlotCanvas> canvas_;
  ScattergramWindow* chart_ = nullptr;
  SummaryWindow* summary_ = nullptr;
  ScreeWindow* scree_ = nullptr;
  bool biplotCancelled_ = false;
};

}  // namespace kv::frontend
