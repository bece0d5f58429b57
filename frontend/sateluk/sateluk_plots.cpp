// Sateluk's plots: the fuzzy scattergram and ternary plot of the last run, the plots from files,
// the convex polygons of a partition over them, the summary, and the chart window's own form.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "free_format_text.h"
#include "group_layer.h"
#include "kv_chart.h"
#include "partitioning_methods.h"
#include "plot_canvas.h"
#include "program_files.h"
#include "qt_conversions.h"
#include "sateluk_window.h"
#include "scattergram_window.h"
#include "summary_window.h"
#include "ternary_plot.h"
#include "work_files.h"

namespace kv::frontend {

namespace {

// Draws scattergrams and ternary plots from the last run or from files the user picks. A plot
// command first clears the old request with ResetPlotFlags, then fills in state().plot and the
// ternaryPlot flag, and finally lets the canvas read the file and the chart display it. The chart
// calls back while it draws: objectPosition places the objects, ternaryDisplay adjusts axes and
// corner marks, and cucc paints the triangle over the finished chart. All of these callbacks read
// the same ternaryPlot flag, so it must be set before the canvas is shown.
constexpr const char* kNotThreeDimensions = "No. of dimensions is not 3";
constexpr const char* kClassificationFilter =
    "KAL-VOR fuzzy cl./ord. files (*.ord)|*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
constexpr const char* kFuzzyFilter = "KAL-VOR fuzzy cl. files (*.ord)|*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
constexpr const char* kLabelFilter = "KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
constexpr const char* kPartitionFilter =
    "KAL-VOR partition files (*.par)|*.PAR|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

// The corners' marks: the blanks move each number off the frame, beside its corner.
constexpr const char* kCorner1 = "1        ";
constexpr const char* kCorner2 = "2        ";
constexpr const char* kCorner3 = "        3";

}  // namespace

// The order matters: the chart window is built on the canvas, and both arrangeChartMenu and
// ResetPlotFlags work on the chart window, so they come last. The callbacks capture this and read
// the current state on each call, which lets one canvas and one chart serve both kinds of plot.
void SatelukWindow::createPlotWindows() {
  canvas_ = std::make_unique<PlotCanvas>(state(), dialogs());
  CanvasForm form;
  form.badCounts = kBadInputParameters;
  form.zeroRangeShown = kAxisWithZeroRange;
  // Evaluated when the caption is needed, so it follows the ternaryPlot flag of the current plot
  // and not its value at creation.
  form.chartCaption = [this] { return std::string(sateluk_.ternaryPlot ? "Ternary plot" : "Scattergram"); };
  canvas_->setForm(std::move(form));
  chart_ = new ScattergramWindow(*this, *canvas_, dialogs(), this);
  summary_ = new SummaryWindow(dialogs(), [this]() -> QPrinter& { return printer(); }, this);
  canvas_->titleShown = [this](const std::string& title) { setTitle(title); };
  // The next launch takes the file's column count as its number of clusters.
  canvas_->axisCountShown = [this](std::int32_t p) { clustersEdit_->setText(QString::number(p)); };
  // Labelling can be changed from the canvas or from the chart window; both routes end in
  // checkLabellingItems, which keeps the main window's items in step.
  canvas_->labellingChanged = [this] { checkLabellingItems(); };
  connect(chart_, &ScattergramWindow::labellingChanged, this, &SatelukWindow::checkLabellingItems);

  ScattergramAdditions additions;
  additions.objectPosition = [this](std::int32_t i) {
    const PlotModel& pm = canvas_->model();
    if (!sateluk_.ternaryPlot) return QPointF(pm.x(i), pm.y(i));
    // Columns 1 to 3 whatever the plotted axes; a file of fewer columns has no weight beyond them.
    const auto weight = [&](std::int32_t k) { return k <= pm.p ? pm.at(i, k) : 0.0; };
    const TernaryPoint t = ternaryPosition(weight(1), weight(2), weight(3));
    return QPointF(t.x, t.y);
  };
  additions.display = [this](ChartModel& m) { ternaryDisplay(m); };
  additions.countsInPartitionMessage = true;
  chart_->setAdditions(std::move(additions));
  chart_->chart().setAfterDraw([this](QPainter& p, const ChartMapping& map) { cucc(p, map); });
  arrangeChartMenu();
  ResetPlotFlags();
}

// Sateluk's chart menu is Velku's for objects only: the settings, labelling and scaling items
// under "Graphics options", the arrow colour serving as the triangle colour, no variable items
// and no circle kinds.
void SatelukWindow::arrangeChartMenu() {
  // Finds an item by its object name. A misspelt or renamed item stops a debug build at the
  // assertion, which reports the name.
  const auto item = [this](const char* name) {
    QAction* a = chart_->findChild<QAction*>(QString::fromLatin1(name));
    Q_ASSERT_X(a, "SatelukWindow::arrangeChartMenu", name);
    return a;
  };
  QMenu& popup = chart_->popupMenu();
  QAction* optionsItem = item("Graphicoptions1");
  optionsItem->setText(tr("Graphics options"));
  QMenu* options = optionsItem->menu();
  // QMenu::clear deletes actions that the menu itself owns and that no other widget shows. The
  // items added back below must therefore belong to another object under the chart window, where
  // item() finds them again.
  options->clear();
  for (const char* name : {"Titlefont", "Objectlabelfont1", "Symbolfont1", "Axiscaptionfont1", "Backgroundcolor1",
                           "Panelcolor1", "Axiscolor1", "Arrowcolor1", "Printerscaling1"}) {
    options->addAction(item(name));
  }
  item("Arrowcolor1")->setText(tr("Triangle color"));
  for (const char* name : {"Labelingobjects1", "Scalingaxes1"}) {
    QAction* submenu = item(name);
    // An action can sit in several menus at once, so it has to be taken out of the popup, or the
    // submenu would appear in both places.
    popup.removeAction(submenu);
    options->addAction(submenu);
  }
  // removeAction only takes the items off the menu and does not delete them, so code that looks
  // them up by name still finds them.
  popup.removeAction(item("Labelingvariables1"));
  popup.removeAction(item("IsoConf"));
}

void SatelukWindow::connectPlotCommands() {
  const struct {
    const char* name;
    void (SatelukWindow::*slot)();
  } results[] = {{"GraphButton1", &SatelukWindow::GraphButton1Click},
                 {"TerButton1", &SatelukWindow::TerButton1Click},
                 {"SummaryButton1", &SatelukWindow::SummaryButton1Click}};
  for (const auto& r : results) connect(resultButton(r.name), &QPushButton::clicked, this, r.slot);

  // Each pair names an action and its handler. Different actions may share a handler, as
  // Convexpolygons1 and Polygon do, so both start the same command.
  const struct {
    const char* name;
    void (SatelukWindow::*slot)();
  } plots[] = {{"Drawminsptree1", &SatelukWindow::Drawminsptree1Click},
               {"MinSpeedButton1", &SatelukWindow::MinSpeedButton1Click},
               {"Convexpolygons1", &SatelukWindow::Convexpolygons1Click},
               {"Polygon", &SatelukWindow::Convexpolygons1Click},
               {"Triangle1", &SatelukWindow::Triangle1Click},
               {"TriangSpeed2", &SatelukWindow::Triangle1Click}};
  for (const auto& p : plots) {
    // Only direct children of this window are searched, so an action of the same name inside the
    // chart window is not picked up by mistake.
    auto* action = findChild<QAction*>(QString::fromLatin1(p.name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, p.slot);
  }
}

// Returns the plot request to nothing asked for. The plot commands call it before setting their
// own flags; otherwise polygons or the triangle of the previous plot would carry over into the
// next one. It needs chart_, so it cannot run before createPlotWindows has made the window.
void SatelukWindow::ResetPlotFlags() {
  PlotRequest& rq = state().plot;
  rq.objectPlot = rq.variablePlot = rq.biplot = rq.twoSetFile = false;
  rq.canonicalCorrelation = rq.canonicalVariates = rq.polygonOverlay = rq.treeOverlay = false;
  sateluk_.ternaryPlot = false;
  chart_->resetCircleItems();  // polygons shown, the item disabled
  chart_->setCircleCaption(tr("Remove polygons"));
}

// Sets the axis numbers and their texts together, so that the two never disagree.
void SatelukWindow::setPlottedAxes12() {
  MainFormState& st = state();
  st.plotAxisX = 1;
  st.plotAxisY = 2;
  st.plot.axisXText = "1";
  st.plot.axisYText = "2";
}

void SatelukWindow::checkLabellingItems() {
  const char* const items[] = {"Vertical1", "Horizontal1", "Notused1"};  // modes 0 text, 1 number, 2 symbol
  const std::int32_t mode = state().objectLabelling;
  // The mode is used as an index into the three names, so a value outside 0 to 2 leaves the check
  // marks alone.
  if (mode < 0 || mode > 2) return;
  if (auto* a = findChild<QAction*>(QString::fromLatin1(items[mode]), Qt::FindDirectChildrenOnly)) a->setChecked(true);
}

void SatelukWindow::setObjectLabelling(std::int32_t mode) {
  state().objectLabelling = mode;
  checkLabellingItems();
}

void SatelukWindow::Horizontal1Click() { setObjectLabelling(1); }
void SatelukWindow::Vertical1Click() { setObjectLabelling(0); }
void SatelukWindow::Notused1Click() { setObjectLabelling(2); }

// Without a label file the text item is disabled and labelling falls back to object numbers, as
// there is no text to show. With labels the current mode stays: a user who chose symbols keeps
// them.
void SatelukWindow::offerTextLabels(bool labels) {
  canvas_->setTextLabelItemEnabled(true, labels);
  if (!labels) Horizontal1Click();
}

// The canvas reads the file and fills the model first; the chart is displayed only if that model
// is valid. newAxes tells whether the user may choose other axes, which makes no sense for a
// ternary plot.
void SatelukWindow::showPlot(bool newAxes) {
  canvas_->ShowScattergram();
  if (QAction* a = chart_->findChild<QAction*>(QStringLiteral("Newaxes1"))) a->setEnabled(newAxes);
  if (canvas_->model().valid) chart_->AdisplayClick();
}

void SatelukWindow::SummaryButton1Click() {
  if (!lastRunSucceeded({"SummaryButton1"})) return;
  summary_->showFile(state().title, state().lastParameterFile);
}

void SatelukWindow::GraphButton1Click() {
  // Checked before ResetPlotFlags, so that an unsuccessful run leaves the present plot request
  // untouched.
  if (!lastRunSucceeded({"SummaryButton1"}, {"GraphButton1", "TerButton1"})) return;
  if (state().methodCode == kFuzzyClustering) {
    resultButton("GraphButton1")->setEnabled(true);
    // Tests the cluster number stored at launch, not the edit field, which may have been changed
    // since.
    resultButton("TerButton1")->setEnabled(sateluk_.clusters == 3);
  }
  ResetPlotFlags();
  MainFormState& st = state();
  st.plot.objectPlot = true;
  st.plot.plottedScoreFile = sateluk_.classificationFile;
  st.plot.plottedLabelFile = st.objectLabelFile;
  // The label file is the one stored with the launch, so the labels match the run even if another
  // file has been opened in the meantime.
  offerTextLabels(st.objectLabelFile != kNoFile);
  showPlot(true);
}

// Reads the file the last run may still be writing: no success check, and no button changes.
void SatelukWindow::TerButton1Click() {
  ResetPlotFlags();
  MainFormState& st = state();
  st.plot.objectPlot = true;
  sateluk_.ternaryPlot = true;
  st.plot.plottedScoreFile = sateluk_.classificationFile;
  st.plot.plottedLabelFile = st.objectLabelFile;
  offerTextLabels(st.objectLabelFile != kNoFile);
  // Does the steps of showPlot itself, because the number of columns is known only once the canvas
  // has read the file and must be tested before the chart is displayed.
  canvas_->ShowScattergram();
  if (QAction* a = chart_->findChild<QAction*>(QStringLiteral("Newaxes1"))) a->setEnabled(false);
  if (!canvas_->model().valid) return;
  // A file of an earlier run with fewer clusters has no third weight to place the objects by.
  if (canvas_->model().p < 3) {
    dialogs().showMessage(kNotThreeDimensions);
    return;
  }
  chart_->AdisplayClick();
}

void SatelukWindow::Drawminsptree1Click() {
  ResetPlotFlags();
  DrawClassificationFromFile();
}

void SatelukWindow::MinSpeedButton1Click() {
  ResetPlotFlags();
  state().plot.objectPlot = true;
  DrawClassificationFromFile();
}

// Leaves the request flags as the caller set them, so the same code draws a plain scattergram or
// one with polygons. Callers must therefore run ResetPlotFlags and set their flags first.
// Cancelling the first dialog ends the command without drawing, though the flags and axes are
// already set.
void SatelukWindow::DrawClassificationFromFile() {
  setPlottedAxes12();
  const std::optional<std::string> file =
      dialogs().openFileName({"File for fuzzy classification or ordination", kClassificationFilter, ""});
  if (!file) return;
  sateluk_.classificationFile = *file;
  MainFormState& st = state();
  st.plot.plottedScoreFile = *file;
  // Cancelling the label question does not cancel the plot. It gives an empty name, and
  // offerTextLabels then switches to object numbers.
  st.columnLabelFile = dialogs().openFileName({"Label file", kLabelFilter, ""}).value_or(std::string());
  st.plot.plottedLabelFile = st.columnLabelFile;
  offerTextLabels(!st.columnLabelFile.empty());
  showPlot(true);
}

void SatelukWindow::Triangle1Click() {
  ResetPlotFlags();
  MainFormState& st = state();
  sateluk_.ternaryPlot = true;
  st.plot.objectPlot = true;
  setPlottedAxes12();
  const std::optional<std::string> file = dialogs().openFileName({"File for fuzzy classification", kFuzzyFilter, ""});
  if (!file) return;
  sateluk_.classificationFile = *file;
  // The file is opened here only for its first line, which holds the numbers of objects and
  // columns. This allows a file of the wrong shape to be refused before the user is asked for
  // labels.
  const std::optional<std::string> text = readPlotFile(st.programDirectory, *file);
  if (!text) {
    dialogs().showMessage(cannotOpenMessage(*file));
    return;
  }
  // The counts go to the row and column counts, which hold no data while no input is open.
  FreeFormatText in(*text);
  std::int32_t n = 0, k = 0;
  // Both numbers must stand on the first line. A line "50 3" gives 50 objects in 3 columns and
  // goes on; "50 4" is stored in the counts below but then refused, because the triangle has three
  // corners.
  if (!in.readLine() || in.readInt(n) != FreeFormatText::Status::Ok ||
      in.readInt(k) != FreeFormatText::Status::Ok) {
    dialogs().showMessage(kBadInputParameters);
    return;
  }
  st.rowCount = n;
  st.columnCount = k;
  if (k != 3) {
    dialogs().showMessage(kNotThreeDimensions);
    return;
  }
  st.plot.plottedScoreFile = *file;
  st.columnLabelFile = dialogs().openFileName({"Label file", kLabelFilter, ""}).value_or(std::string());
  st.plot.plottedLabelFile = st.columnLabelFile;
  offerTextLabels(!st.columnLabelFile.empty());
  // New axes are switched off because the position of an object always comes from columns 1 to 3.
  showPlot(false);
}

// The polygon request lasts until the next plot, so that "Add polygons" and the chart's font,
// colour and labelling commands draw the polygons again.
void SatelukWindow::Convexpolygons1Click() {
  ResetPlotFlags();
  // Set after the reset, which would clear them, and before DrawClassificationFromFile, which
  // draws with whatever flags it finds. Since the reset also clears ternaryPlot, the polygons lie
  // over an ordinary scattergram.
  state().plot.objectPlot = true;
  state().plot.polygonOverlay = true;
  const std::optional<std::string> partition =
      dialogs().openFileName({"File for group memberships", kPartitionFilter, ""});
  // Ends before the overlay file is replaced, so the name of the previous partition is kept and
  // nothing is drawn.
  if (!partition) return;
  state().plot.partitionOverlayFile = *partition;
  chart_->setCircleCaption(tr("Remove polygons"));
  DrawClassificationFromFile();
}

void SatelukWindow::ternaryDisplay(ChartModel& m) {
  const MainFormState& st = state();
  const GraphicsSettings& g = st.graphics;
  // The cast is unchecked: series 0 must be the point series of the objects, just as series 2
  // below must be a point series that can be reused for the corners.
  auto& objects = static_cast<PointSeries&>(*m.series()[0]);
  // A symbol is outlined in its own colour; over polygons in the background colour, so that the
  // points of neighbouring groups stay apart.
  if (!st.plot.polygonOverlay) objects.outline = QColor();
  // The outline rule above holds for scattergrams too, so this return must come after it.
  // Everything below is for the triangle only.
  if (!sateluk_.ternaryPlot) return;
  m.bottomAxis.visible = false;
  m.leftAxis.visible = false;

  const QColor triangle = colourFromRef(g.colour(ColourRole::Arrows));
  auto& corners = static_cast<PointSeries&>(*m.series()[2]);
  // Emptied first, so that displaying the same model again does not pile up a second set of
  // corners.
  corners.clear();
  corners.style = PointerStyle::SmallDot;
  // The points are kept as small as possible because they only carry the numbers 1 to 3; the frame
  // itself is painted by cucc in the same colour.
  corners.width = corners.height = 1;
  corners.filled = true;
  corners.outline = triangle;
  corners.marksVisible = true;
  corners.marksFramed = false;
  corners.marksTransparent = true;
  corners.markDistance = 2;
  const FontSetting& labelFont = g.font(FontRole::ObjectLabel);
  corners.marksFont = fontFromSetting(labelFont);
  corners.marksFont.setBold(true);
  corners.marksColour = colourFromRef(labelFont.colour);
  const TernaryFrame f = ternaryFrame();
  corners.add(f.corner1.x, f.corner1.y, triangle, QString::fromLatin1(kCorner1));
  corners.add(f.corner2.x, f.corner2.y, triangle, QString::fromLatin1(kCorner2));
  corners.add(f.corner3.x, f.corner3.y, triangle, QString::fromLatin1(kCorner3));
}

// Runs after the chart has been drawn, so the lines lie on top of the points. It does nothing for
// a scattergram or while the mapping cannot yet turn chart values into pixels.
void SatelukWindow::cucc(QPainter& painter, const ChartMapping& map) const {
  if (!sateluk_.ternaryPlot || !map.isValid()) return;
  const GraphicsSettings& g = state().graphics;
  QPen pen(colourFromRef(g.colour(ColourRole::Arrows)));
  // A line width of zero or less in the settings is raised to 1.
  pen.setWidth(std::max(1, g.lineWidth));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const auto at = [&map](const TernaryPoint& t) { return QPoint(map.xPos(t.x), map.yPos(t.y)); };
  const TernaryFrame f = ternaryFrame();
  // A polyline does not close itself, so corner 2 is given at both ends: four points make the
  // three sides.
  painter.drawPolyline(QPolygon({at(f.corner2), at(f.corner3), at(f.corner1), at(f.corner2)}));
  // The lines from the centre to the middle of each side divide the triangle into three fields,
  // one around each corner.
  for (const TernaryPoint& mid : f.sideMidpoints) painter.drawLine(at(f.centre), at(mid));
}

}  // namespace kv::frontend
