// Sateluk's main form: the shared skeleton plus the partitioning methods, side panel and dialogs.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "front_end_window.h"
#include "partitioning_launch.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

namespace kv::frontend {

class ChartMapping;
class ChartModel;
class InitializationDialog;
class ObjectSymbolDialog;
class PlotCanvas;
class RadioChoiceDialog;
class SaveFilesDialog;
class ScattergramWindow;
class SummaryWindow;

// The values Sateluk keeps besides the shared main form state. The launch proposals hold the
// answers of the last launch that started its engine; a cancelled launch changes none of them.
struct SatelukState {
  double promptValue = 2.0;      // the last value accepted in the "Run parameter window"
  bool promptCancelled = false;  // "&Cancel" of the last prompt; cleared by every launch
  std::int32_t clusters = 3;     // k of the last launch
  std::int32_t searches = 3;
  std::int32_t maximumClusters = 4;  // GANDEM's largest k, apart from any polygon group count
  double radius = 0.0;
  double fuzziness = 1.25;
  std::string classificationFile;  // "PARTITION" or the name chosen by the last launch
  std::string listingFile;         // the report of the last started engine
  bool ternaryPlot = false;        // the plotted file is drawn as a ternary plot
};

// A launch whose questions are all answered and checked.
struct PartitioningLaunchPlan {
  PartitioningLaunch values;
  double promptValue = 2.0;
};

class SatelukWindow final : public FrontEndWindow {
  Q_OBJECT
 public:
  SatelukWindow(std::string programDirectory, WidgetDialogs& dialogs, ProgramRunner& runner, QWidget* parent = nullptr);
  ~SatelukWindow() override;

  // Every method item runs this with its method code (1 to 6).
  void MethodItemClick(std::int32_t code);
  // Unchecks the six items and adjusts the coefficient to the method chosen.
  void UncheckMethodItems();
  void UpdateCoefficientMenus() override;

  // "&Analyze": every question and check first, then the file, the marker and the start.
  void GoButton1Click();
  void SaveFiles1Click() override;
  void UpdateSaveFileBoxes() override;
  void Symbolfont1Click() override;

  SatelukState& sateluk() { return sateluk_; }
  const SatelukState& sateluk() const { return sateluk_; }
  SaveFilesDialog& saveFilesDialog() const { return *saveFiles_; }
  InitializationDialog& initializationDialog() const { return *initialization_; }
  RadioChoiceDialog& ordinalDialog() const { return *ordinal_; }
  // The uniform real in [0, 1) a launch of PUTHAL, WIXOR, FOSKAM or RAUNEK passes on for the
  // engine's seed; by default drawn from the main form's generator as a multiple of 2^-24, so
  // that the engine's single-precision reading of it stays below 1.
  void setRandomRealSource(std::function<double()> source) { randomReal_ = std::move(source); }

  // The plot windows: the hidden canvas, the chart window and the summary window.
  PlotCanvas& canvas() const { return *canvas_; }
  ScattergramWindow& chartWindow() const { return *chart_; }
  SummaryWindow& summaryWindow() const { return *summary_; }

  // The result commands of the last run and the plots from files (sateluk_plots.cpp).
  void SummaryButton1Click();
  void GraphButton1Click();
  void TerButton1Click();
  void Drawminsptree1Click();
  void MinSpeedButton1Click();
  void Triangle1Click();
  void Convexpolygons1Click();
  // The common part of the two draw-from-file commands: the file, its labels and the plot.
  void DrawClassificationFromFile();
  // Clears the plot flags before every plot; the chart's polygon item back to "Remove polygons".
  void ResetPlotFlags();
  // "Labeling &objects": "&Number", "&Text label", "&Symbol".
  void Horizontal1Click();
  void Vertical1Click();
  void Notused1Click();

 protected:
  void inputOpened(InputKind kind) override;
  void inputClosed() override;
  void coefficientResetAfterSemimatrix() override;

 private:
  void createMethodMenu();
  void createGraphicsMenu();
  void createDialogs();
  QWidget* createSidePanel();
  void checkMethod(std::int32_t code);

  // The launch's two steps (sateluk_launch.cpp).
  std::optional<PartitioningLaunchPlan> askLaunch();
  bool askStart(PartitioningLaunchPlan& plan, std::int32_t objects);
  bool askOrdinalStart(PartitioningLaunchPlan& plan, std::int32_t objects);
  bool checkStartingFile(const std::string& path, std::int32_t objects, std::int32_t clusters, bool seeds);
  // A prompt of the "Run parameter window" showing current; nullopt after "&Cancel".
  std::optional<double> askValue(PartitioningLaunchPlan& plan, const std::string& label, double current);
  // The same, the answer rounded to the nearest integer (a half to the even one).
  std::optional<std::int32_t> askCount(PartitioningLaunchPlan& plan, const std::string& label, std::int32_t current);
  void startLaunch(const PartitioningLaunchPlan& plan);

  // The plot windows and the commands that fill them (sateluk_plots.cpp).
  void createPlotWindows();
  void connectPlotCommands();
  void arrangeChartMenu();
  void checkLabellingItems();
  // The items of "Labeling &objects", checked as the main form's mode is.
  void fillLabellingMenu(QMenu& labelling);
  void setObjectLabelling(std::int32_t mode);
  void setPlottedAxes12();
  // "Text label" offered when the plot has a label file; otherwise the plot is numbered.
  void offerTextLabels(bool labels);
  // ShowScattergram, "New axes" enabled or not, and the chart when the read succeeded.
  void showPlot(bool newAxes);
  // The ternary plot's part of a display and its frame after every drawing.
  void ternaryDisplay(ChartModel& model);
  void cucc(QPainter& painter, const ChartMapping& map) const;

  SatelukState sateluk_;
  QMenu* methodMenu_ = nullptr;
  QList<QAction*> methodItems_;  // indexed by method code - 1
  QPushButton* analyze_ = nullptr;
  QLabel* clustersCaption_ = nullptr;
  QLineEdit* clustersEdit_ = nullptr;
  InitializationDialog* initialization_ = nullptr;
  RadioChoiceDialog* ordinal_ = nullptr;
  SaveFilesDialog* saveFiles_ = nullptr;
  ObjectSymbolDialog* objectSymbols_ = nullptr;
  std::function<double()> randomReal_;
  std::unique_ptr<PlotCanvas> canvas_;
  ScattergramWindow* chart_ = nullptr;
  SummaryWindow* summary_ = nullptr;
};

}  // namespace kv::frontend
