// The hidden canvas plot window as plain data: it reads score files into the plot model, works out
// the ranges and the biplot scale factor, and keeps the menu state and captions every rendering sets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "main_form_state.h"
#include "plot_model.h"
#include "user_dialogs.h"

namespace kv::frontend {

// Messages of the score-file readers, exactly as shown.
inline constexpr const char* kInputFileError = "Error in input file!";
inline constexpr const char* kGroupSizesMissing = "ERROR! Bad input file or group sizes missing";
inline constexpr const char* kBadInputParameters = "ERROR! Bad input file or input parameters";
inline constexpr const char* kOneDimension = "Only 1 dimension. No diagram to draw";
inline constexpr const char* kZeroRange = "Zero range for an axis. No plot drawn";
inline constexpr const char* kAxisNotAvailable = "Axis requested not available";
inline constexpr const char* kAxisWithZeroRange = " An axis with zero range";

// The message of a file that cannot be opened.
std::string cannotOpenMessage(const std::string& path);

// The whole text of a file a plot reads. A bare name is taken in the program directory, where
// the engines write their files; letter case is resolved as for every work file. nullopt when the
// file cannot be opened or read.
std::optional<std::string> readPlotFile(const std::string& programDirectory, const std::string& path);

// What the plot windows' menus show after the canvas window's commands. The chart window copies
// the labelling, scaling and enabling items and its caption; the canvas part is never shown.
struct PlotMenus {
  bool objectItemsEnabled = true;    // "Object label font", "Labeling objects"
  bool variableItemsEnabled = true;  // "Variable label font", "Labeling variables"
  bool canvasItemsEnabled = false;   // "Symbol font for objects", "Axis color", "Scaling axes"
  bool objectTextLabelEnabled = true;    // "Text label" under "Labeling objects"
  bool variableTextLabelEnabled = true;  // "Text label" under "Labeling variables"
  std::int32_t objectLabelling = 1;  // the checked labelling item: 0 text, 1 number, 2 symbol
  std::int32_t variableLabelling = 1;
  bool notProportional = false;      // "Not proportional" checked, else "Proportional"
  std::string canvasCaption = "Scatter diagram";
  std::string chartCaption = "Scattergram";
};

// The "New axes" dialog as the canvas window shows it: caption and edit texts in, the texts of
// an "OK" out, nullopt when it was closed otherwise.
struct AxisTexts {
  std::string horizontal;
  std::string vertical;
};
using AskNewAxes = std::function<std::optional<AxisTexts>(const std::string& caption, const AxisTexts& shown)>;

// Where a front-end's canvas differs from the ordination front-end's. The defaults are Velku's.
struct CanvasForm {
  // A count line that does not read, or counts more values than the file holds.
  const char* badCounts = kInputFileError;
  // Null: a zero range refuses the plot (kZeroRange). Otherwise every rendering shows this
  // message and the plot stays valid, so that the chart window, which scales itself, still opens.
  const char* zeroRangeShown = nullptr;
  // The chart window's caption after a rendering; unset: "Scattergram. " and any scale factor.
  std::function<std::string()> chartCaption;
};

class PlotCanvas {
 public:
  PlotCanvas(MainFormState& state, UserDialogs& dialogs) : state_(state), dialogs_(dialogs) {}

  PlotModel& model() { return model_; }
  const PlotModel& model() const { return model_; }
  const PlotMenus& menus() const { return menus_; }
  void setForm(CanvasForm form) { form_ = std::move(form); }

  // Entry of a plot of the plotted score file; leaves model().valid set when it can be shown.
  void ShowScattergram();
  // Entry of the biplot family (object and variable score files).
  void ShowBiplot();
  // Range check and first rendering of a freshly read model.
  void RenderScattergramBitmap();
  // Renders (the menu and caption effects) once a first rendering has happened.
  void Resizetofit1Click();
  // The effects every rendering has: check marks, captions, the joint plot's scale factor 1.
  void RenderPlot();
  // "New axes...": asks until both axes lie in 1..p, stores them as the plotted axes, then
  // renders again. Closing the dialog without "OK" keeps the axes the plot had.
  void Newaxes1Click(const AskNewAxes& ask);
  // The plot commands enable "Text label" for objects or variables when a label file was given.
  void setTextLabelItemEnabled(bool objects, bool enabled) {
    (objects ? menus_.objectTextLabelEnabled : menus_.variableTextLabelEnabled) = enabled;
    notifyMenus();
  }
  // "Line width/Scaling" after the main form's line width command.
  void LinewidthScaling1Click() { Resizetofit1Click(); }

  // The windows that show parts of this state listen here.
  std::function<void()> menusChanged;                         // the chart window's menu and caption
  std::function<void(const std::string&)> titleShown;        // the main window's "Title"
  std::function<void(std::int32_t)> axisCountShown;          // the main window's "No. of axes:"
  std::function<void()> labellingChanged;                     // the main menu's labelling items

 private:
  bool ReadScoreFile(PlotModel& next);
  bool ReadBiplotFiles(PlotModel& next);
  // Clears the plot-valid flag and shows the message ("Error in input file!" by default).
  bool ReportInputFileError(const char* message = kInputFileError);
  std::optional<std::string> openText(const std::string& path);
  void replaceTitle(const std::string& title);
  void takePlottedAxes(PlotModel& next);
  bool readLabels(const std::string& path, PlotModel& next, std::int32_t first, std::int32_t count);
  void notifyMenus() {
    if (menusChanged) menusChanged();
  }

  MainFormState& state_;
  UserDialogs& dialogs_;
  PlotModel model_;
  PlotMenus menus_;
  CanvasForm form_;
};

}  // namespace kv::frontend
