// Pictures of the scattergram chart window from fixture files, a biplot and a spanning-tree
// overlay, drawn on a virtual X display: run under xvfb-run.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "plot_canvas.h"
#include "plot_front_end.h"
#include "recording_runner.h"
#include "scattergram_window.h"
#include "scripted_dialogs.h"
#include "window_pictures.h"

using namespace kv::frontend;

namespace {

// The settings a front-end starts with when it has no settings file.
void startSettings(GraphicsSettings& g) {
  g.colour(ColourRole::Background) = 16777215;
  g.colour(ColourRole::Panel) = 8421504;
  g.colour(ColourRole::Arrows) = 255;
  g.colour(ColourRole::Axes) = 0;
  g.font(FontRole::VariableLabel).colour = 16711680;
  g.symbol(SymbolRole::Objects) = {3, 0, 0, 0};
  g.symbol(SymbolRole::Variables) = {3, 1, 0, 16711680};
  g.symbol(SymbolRole::RightVariables) = {3, 2, 0, 32768};
  g.lineWidth = 1;
}

// The window as the screen shows it, saved; false when nothing was drawn or it was not saved.
bool savePicture(ScattergramWindow& window, const QString& path) { return saveWindowPicture(window, path, 200); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: scattergram_screenshot OUTPUT-FOLDER FIXTURE-FOLDER EXAMPLES-FOLDER\n");
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/", data = std::string(argv[2]) + "/",
                    examples = std::string(argv[3]) + "/";
  ScriptedDialogs dialogs;  // nothing may be asked
  RecordingRunner runner;
  PlotFrontEnd main(out, dialogs, runner);
  MainFormState& state = main.state();
  startSettings(state.graphics);
  PlotCanvas canvas(state, dialogs);
  ScattergramWindow window(main, canvas, dialogs);
  window.resize(760, 620);

  // A principal components biplot of the meadow example: sites by name, species as arrows.
  state.plot.biplot = true;
  state.objectScoreFile = data + "meadow_sites.ord";
  state.variableScoreFile = data + "meadow_species.ord";
  state.objectLabelFile = examples + "meadow.lab";
  state.variableLabelFile = data + "meadow_species.lab";
  state.objectLabelling = 0;
  state.variableLabelling = 0;
  canvas.ShowBiplot();
  if (!canvas.model().valid || !window.AdisplayClick() || !savePicture(window, QString::fromStdString(out + "biplot.png"))) {
    return 1;
  }

  // The mire sites on their first two axes with the minimum spanning tree drawn over them.
  state.plot = PlotRequest{};
  state.plot.objectPlot = true;
  state.plot.treeOverlay = true;
  state.plot.plottedScoreFile = data + "mire_sites.ord";
  state.plot.plottedLabelFile = examples + "sites.lab";
  state.plot.treeOverlayFile = data + "mire_sites.mst";
  canvas.ShowScattergram();
  if (!canvas.model().valid || !window.AdisplayClick() || !savePicture(window, QString::fromStdString(out + "tree.png"))) {
    return 1;
  }
  // The same window made wide and low: the chart follows the window and fills it, its plot area
  // square in the middle (proportional axes).
  window.resize(1100, 460);
  if (!savePicture(window, QString::fromStdString(out + "resized.png"))) return 1;
  return dialogs.finished() ? 0 : 1;
}
