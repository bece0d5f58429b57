// The chart window of scattergrams (TAdisplayedchart): the plot model shown on the chart widget,
// with zoom, proportional axes, printing, copying and saving as BMP, WMF and EMF.
#include "scattergram_window.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <random>

#include "chart_commands.h"
#include "chart_export.h"
#include "front_end_window.h"
#include "group_overlay.h"
#include "input_files.h"
#include "kv_chart.h"
#include "new_axes_dialog.h"
#include "qt_conversions.h"
#include "tree_overlay.h"
#include "widget_dialogs.h"
#include "window_placement.h"

namespace kv::frontend {

namespace {

// Turns the canvas's plot model and the main form's state into a chart, and lets a popup menu
// change how it looks. AdisplayClick() is the centre: it builds a new chart model with points,
// arrows, group colours and overlays, then hands it to the chart widget. Most menu commands change
// the shared state, often by triggering a command of the main form, and then call it again. The
// canvas reports menu changes through a callback. Group circles are not series: cucc() paints them
// after the chart is drawn.
constexpr int kMaxSymbolSize = 1000;  // a settings file's size beyond this would overflow pixel sums

// With canonicalCorrelation set, axes 1 to 4 take their names from the table, so axis 3 gives "R.
// CV 1". Without it, or for a number outside 1 to 4, the plain form is used, as in "Axis 3".
QString axisTitle(int axis, bool canonicalCorrelation) {
  static const char* const kCanonical[] = {"L. CV 1", "L. CV 2", "R. CV 1", "R. CV 2"};
  if (canonicalCorrelation && axis >= 1 && axis <= 4) return QString::fromLatin1(kCanonical[axis - 1]);
  return QStringLiteral("Axis ") + QString::number(axis);
}

QFont settingFont(const FontSetting& f) { return fontFromSetting(f); }
QColor settingColour(const FontSetting& f) { return colourFromRef(f.colour); }

// Pointer shape, size, fill and marks of a point series from one symbol kind.
void formatPoints(PointSeries& s, const SymbolSetting& symbol, const QColor& background, bool marks) {
  // A negative size becomes 0. The bounded value also sets the distance of the marks, so labels
  // move away from the point as the symbol grows.
  const int size = std::clamp(symbol.size, 0, kMaxSymbolSize);
  s.style = pointerStyleFromIndex(symbol.shape);
  s.width = s.height = size;
  // Fill 0 means a full symbol; any other value leaves it empty.
  s.filled = symbol.fill == 0;
  // A full symbol is outlined in the background colour; an empty one in its own colour.
  s.outline = s.filled ? background : QColor();
  s.marksVisible = marks;
  s.marksFramed = false;
  s.marksTransparent = true;
  s.markDistance = size;
  s.enlargesMargins = true;
}

void setMarksFont(Series& s, const FontSetting& font) {
  s.marksFont = settingFont(font);
  s.marksColour = settingColour(font);
}

}  // namespace

// Changes both sides by 15 percent in whole pixels: 680 x 540 becomes 782 x 621 zooming in and 578
// x 459 zooming out. The steps do not cancel: 782 shrinks by 117 to 665, not back to 680. A side
// below 7 stays as it is, because its 15 percent rounds down to 0. The result is held between 1
// and kMaxChartSide.
QSize zoomedChartSize(QSize chart, bool in) {
  const auto step = [in](std::int64_t v) {
    v = in ? v + v * 15 / 100 : v - v * 15 / 100;
    return static_cast<int>(std::clamp<std::int64_t>(v, 1, kMaxChartSide));
  };
  return QSize(step(chart.width()), step(chart.height()));
}

ScattergramWindow::ScattergramWindow(FrontEndWindow& mainForm, PlotCanvas& canvas, WidgetDialogs& dialogs,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), mainForm_(mainForm), canvas_(canvas), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TAdisplayedchart"));
  setWindowTitle(tr("Scattergram"));
  resize(680, 540);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetNoConstraint);  // the window shrinks as far as the user drags it
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ChartArea"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // The chart keeps the size setChartSize() gives it instead of following the scroll area, so a
  // zoomed chart can be larger than the window and be scrolled.
  scroll_->setWidgetResizable(false);
  // Created without a parent because setWidget() below hands its ownership to the scroll area.
  chart_ = new KvChart;
  chart_->resize(chart_->chartSize());
  scroll_->setWidget(chart_);
  layout->addWidget(scroll_);

  newAxes_ = new NewAxesDialog(this);
  // Must come before attachChartPopup(), which needs popup_, and before applyCanvasMenus(), which
  // looks the items up by name.
  createMenu();
  attachChartPopup(*chart_, *popup_);
  connect(chart_, &KvChart::zoomed, this, &ScattergramWindow::zoomtitleoff);
  connect(chart_, &KvChart::zoomUndone, this, &ScattergramWindow::zoomtitleon);
  // The circles are painted over the finished chart, using the mapping of that drawing, so they
  // stay in place when the chart is drawn at another size.
  chart_->setAfterDraw([this](QPainter& p, const ChartMapping& map) { cucc(p, map); });
  // The lambda holds this window, so the destructor has to take it out of the canvas again.
  canvas_.menusChanged = [this] { applyCanvasMenus(); };
  // The canvas may have set its menus before the callback existed, so they are applied once by
  // hand.
  applyCanvasMenus();
  // Draws a value from 0 to 254 from the generator in the main form's state. Each draw advances
  // that shared generator, so group colours depend on what was drawn before.
  randomRed_ = [this] { return std::uniform_int_distribution<int>(0, 254)(mainForm_.state().randomGenerator); };
}

// Puts the circle flags and captions back to their starting pair: circles shown, of the confidence
// kind. Flags and captions must change together, because CircleClick() and IsoConfClick() work out
// the next flag from the caption. Both items stay disabled until AdisplayClick() finds groups to
// draw.
void ScattergramWindow::resetCircleItems() {
  MainFormState& st = mainForm_.state();
  st.circlesShown = true;
  st.confidenceCircles = true;
  item("Circle")->setText(tr("Remove circles"));
  item("Circle")->setEnabled(false);
  item("IsoConf")->setText(tr("Show isodensity circles"));
  item("IsoConf")->setEnabled(false);
}

// The caption is more than a label: CircleClick() compares it with "Remove circles" or "Remove
// polygons" to decide whether the next click hides or shows them.
void ScattergramWindow::setCircleCaption(const QString& caption) { item("Circle")->setText(caption); }

// The canvas is held by reference and is not owned here, so its callback is cleared to keep it
// from calling into a destroyed window.
ScattergramWindow::~ScattergramWindow() { canvas_.menusChanged = nullptr; }

// The object name set here is the key item() searches for. The action is owned by this window, not
// by the menu it appears in.
QAction* ScattergramWindow::addItem(QMenu* menu, const char* name, const QString& caption,
                                    void (ScattergramWindow::*slot)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, slot);
  menu->addAction(action);
  return action;
}

// The name must be one that createMenu() gave to an action, spelled exactly so, since callers use
// the result directly.
QAction* ScattergramWindow::item(const char* name) const {
  // The submenus' own actions belong to their menus, so the search goes down the whole tree.
  return findChild<QAction*>(QString::fromLatin1(name));
}

void ScattergramWindow::createMenu() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  addItem(popup_, "Newaxes1", tr("New axes"), &ScattergramWindow::Newaxes1Click);
  popup_->addSeparator();
  addItem(popup_, "Print1", tr("Print landscape"), &ScattergramWindow::Print1Click);
  addItem(popup_, "Printportrait1", tr("Print portrait"), &ScattergramWindow::Printportrait1Click);
  addItem(popup_, "Savemeta", tr("Save metafile"), &ScattergramWindow::SavemetaClick);
  addItem(popup_, "Saveenhancedmetafile1", tr("Save enhanced metafile"), &ScattergramWindow::Saveenhancedmetafile1Click);
  addItem(popup_, "Savebitmap1", tr("Save bitmap"), &ScattergramWindow::Savebitmap1Click);
  addItem(popup_, "Copy1", tr("Copy"), &ScattergramWindow::Copy1Click);
  popup_->addSeparator();
  addItem(popup_, "Resizetofit1", tr("Resize to fit"), &ScattergramWindow::Resizetofit1Click);

  QMenu* options = popup_->addMenu(tr("Graphic options"));
  options->menuAction()->setObjectName(QStringLiteral("Graphicoptions1"));
  addItem(options, "Titlefont", tr("Ttitle font"), &ScattergramWindow::TitlefontClick);
  addItem(options, "Objectlabelfont1", tr("Object label font"), &ScattergramWindow::Objectlabelfont1Click);
  addItem(options, "Variablelabelfont1", tr("Variable label font"), &ScattergramWindow::Variablelabelfont1Click);
  addItem(options, "Axiscaptionfont1", tr("Axis caption font"), &ScattergramWindow::Axiscaptionfont1Click);
  addItem(options, "Backgroundcolor1", tr("Background color"), &ScattergramWindow::Backgroundcolor1Click);
  addItem(options, "Axiscolor1", tr("Axis color"), &ScattergramWindow::Axiscolor1Click);
  addItem(options, "Arrowcolor1", tr("Arrow color"), &ScattergramWindow::Arrowcolor1Click);
  addItem(options, "Symbolfont1", tr("Symbol definitions"), &ScattergramWindow::Symbolfont1Click);
  addItem(options, "Panelcolor1", tr("Panelcolor"), &ScattergramWindow::Panelcolor1Click);
  addItem(options, "Printerscaling1", tr("Line width/printer scaling"), &ScattergramWindow::Printerscaling1Click);

  // A QActionGroup is exclusive by default, so ticking one of its actions unticks the others. That
  // is why the code that shows a mode only ever ticks the chosen item.
  const auto checkable = [this](QMenu* menu, std::initializer_list<QAction*> actions) {
    auto* group = new QActionGroup(menu);
    for (QAction* a : actions) {
      a->setCheckable(true);
      group->addAction(a);
    }
  };
  QMenu* objects = popup_->addMenu(tr("Labeling objects"));
  objects->menuAction()->setObjectName(QStringLiteral("Labelingobjects1"));
  checkable(objects, {addItem(objects, "Number1", tr("Number"), &ScattergramWindow::Number1Click),
                      addItem(objects, "Textlabel1", tr("Text label"), &ScattergramWindow::Textlabel1Click),
                      addItem(objects, "Symbolonly1", tr("Symbol only"), &ScattergramWindow::Symbolonly1Click)});
  QMenu* variables = popup_->addMenu(tr("Labeling variables"));
  variables->menuAction()->setObjectName(QStringLiteral("Labelingvariables1"));
  checkable(variables, {addItem(variables, "Number2", tr("Number"), &ScattergramWindow::Number2Click),
                        addItem(variables, "Textlabel2", tr("Text label"), &ScattergramWindow::Textlabel2Click),
                        addItem(variables, "Symbolonly2", tr("Symbol only"), &ScattergramWindow::Symbolonly2Click)});
  QMenu* scaling = popup_->addMenu(tr("Scaling axes"));
  scaling->menuAction()->setObjectName(QStringLiteral("Scalingaxes1"));
  checkable(scaling,
            {addItem(scaling, "Notproportional1", tr("Not proportional"), &ScattergramWindow::Notproportional1Click),
             addItem(scaling, "Proportional1", tr("Proportional"), &ScattergramWindow::Proportional1Click)});
  addItem(popup_, "Zoom1", tr("Zoom in"), &ScattergramWindow::Zoom1Click);
  addItem(popup_, "Zoom2", tr("Zoom out"), &ScattergramWindow::Zoom2Click);
  // This item and the next start disabled, as there is nothing to toggle until a display has
  // groups.
  addItem(popup_, "Circle", tr("Remove circles"), &ScattergramWindow::CircleClick)->setEnabled(false);
  addItem(popup_, "IsoConf", tr("Show isodensity circles"), &ScattergramWindow::IsoConfClick)->setEnabled(false);
  popup_->addSeparator();
  addItem(popup_, "Close1", tr("Close"), &ScattergramWindow::Close1Click);
}

// k counts from 1, as in "Series1". A k outside the held series gives null, so callers check the
// result before clearing.
Series* ScattergramWindow::series(int k) const {
  return k >= 1 && k <= static_cast<int>(series_.size()) ? series_[static_cast<std::size_t>(k - 1)] : nullptr;
}

// Copies the canvas's menu state to the items: the window title, which items can be used and which
// modes are ticked. setChecked() does not emit triggered(), so ticking an item here does not run
// its command and cannot start a redraw.
void ScattergramWindow::applyCanvasMenus() {
  const PlotMenus& m = canvas_.menus();
  setWindowTitle(QString::fromStdString(m.chartCaption));
  item("Objectlabelfont1")->setEnabled(m.objectItemsEnabled);
  item("Labelingobjects1")->setEnabled(m.objectItemsEnabled);
  item("Variablelabelfont1")->setEnabled(m.variableItemsEnabled);
  item("Labelingvariables1")->setEnabled(m.variableItemsEnabled);
  // The position in these arrays is the mode number: 0 text label, 1 number, 2 symbol only. The
  // menu lists Number before Text label, so the menu order must not be used as the mode.
  const char* const objects[] = {"Textlabel1", "Number1", "Symbolonly1"};
  const char* const variables[] = {"Textlabel2", "Number2", "Symbolonly2"};
  // A mode outside 0 to 2 leaves the present tick alone.
  if (m.objectLabelling >= 0 && m.objectLabelling <= 2) item(objects[m.objectLabelling])->setChecked(true);
  if (m.variableLabelling >= 0 && m.variableLabelling <= 2) item(variables[m.variableLabelling])->setChecked(true);
  item(m.notProportional ? "Notproportional1" : "Proportional1")->setChecked(true);
  item("Textlabel1")->setEnabled(m.objectTextLabelEnabled);
  item("Textlabel2")->setEnabled(m.variableTextLabelEnabled);
}

// Ticks the same items as applyCanvasMenus(), but from the modes in the main form's state, which
// setObjectLabelling() and setVariableLabelling() have just changed.
void ScattergramWindow::checkLabelling() {
  const MainFormState& st = mainForm_.state();
  const char* const objects[] = {"Textlabel1", "Number1", "Symbolonly1"};
  const char* const variables[] = {"Textlabel2", "Number2", "Symbolonly2"};
  if (st.objectLabelling >= 0 && st.objectLabelling <= 2) item(objects[st.objectLabelling])->setChecked(true);
  if (st.variableLabelling >= 0 && st.variableLabelling <= 2) item(variables[st.variableLabelling])->setChecked(true);
}

void ScattergramWindow::checkScaling() {
  item(mainForm_.state().axesNotProportional ? "Notproportional1" : "Proportional1")->setChecked(true);
}

// Builds the whole chart in a local model and moves it into the widget near the end. If an overlay
// file cannot be read, it shows a message and returns false before that move, so the widget keeps
// its former model. True means the new chart is on screen.
bool ScattergramWindow::AdisplayClick() {
  MainFormState& st = mainForm_.state();
  const PlotRequest& rq = st.plot;
  const GraphicsSettings& g = st.graphics;
  const PlotModel& pm = canvas_.model();
  // Starts disabled for each display; the group code below enables it again when there are
  // polygons or circles to toggle.
  item("Circle")->setEnabled(false);

  ChartModel m;
  // The order fixes the numbers used by series(). The first series takes objects, or the variables
  // of a plot with one set; the second takes arrows and tree edges; the third takes variables; the
  // fourth takes the margin points; the fifth takes the right set. These references are used after
  // more series are added and stored after the model is moved, so a series must keep its address
  // throughout.
  PointSeries& s1 = m.addPointSeries();
  ArrowSeries& s2 = m.addArrowSeries();
  PointSeries& s3 = m.addPointSeries();
  PointSeries& s4 = m.addPointSeries();
  PointSeries& s5 = m.addPointSeries();

  const QColor background = colourFromRef(g.colour(ColourRole::Background));
  const FontSetting& titleFont = g.font(FontRole::Title);
  const FontSetting& axisFont = g.font(FontRole::AxisCaption);
  m.title = {withoutTrailingBlanks(st.title), settingFont(titleFont), settingColour(titleFont)};
  m.backWallColour = background;
  m.panelColour = colourFromRef(g.colour(ColourRole::Panel));
  m.marginRight = 6;
  for (ChartAxis* axis : {&m.bottomAxis, &m.leftAxis}) {
    axis->automatic = true;
    axis->title.font = settingFont(axisFont);
    axis->title.colour = settingColour(axisFont);
    axis->labelFont = settingFont(axisFont);
    axis->labelColour = settingColour(axisFont);
    axis->pen = colourFromRef(g.colour(ColourRole::Axes));
  }
  m.bottomAxis.title.text = axisTitle(pm.horizontalAxis, rq.canonicalCorrelation);
  m.leftAxis.title.text = axisTitle(pm.verticalAxis, rq.canonicalCorrelation);

  // Labelling mode 2 is symbol only, so marks are visible in the other modes.
  formatPoints(s1, g.symbol(SymbolRole::Objects), background, st.objectLabelling != 2);
  formatPoints(s3, g.symbol(SymbolRole::Variables), background, st.variableLabelling != 2);
  formatPoints(s5, g.symbol(SymbolRole::RightVariables), background, st.variableLabelling != 2);
  const QColor objectColour = colourFromRef(g.symbol(SymbolRole::Objects).colour);
  const QColor variableColour = colourFromRef(g.symbol(SymbolRole::Variables).colour);
  const QColor rightColour = colourFromRef(g.symbol(SymbolRole::RightVariables).colour);

  // Mode 0 gives the label if labels were read, mode 1 the object's number. In the remaining cases
  // the mark is empty.
  const auto objectMark = [&](std::int32_t i) {
    if (st.objectLabelling == 0 && pm.labelsRead) return fromFileText(pm.label(i));
    if (st.objectLabelling == 1) return QString::number(i);
    return QString();
  };
  // The group layer: objects coloured by canonical-variates group or by partition cluster.
  std::vector<double> xs(static_cast<std::size_t>(pm.n) + 1, 0.0), ys(xs.size(), 0.0);
  // Element 0 is left unused so that object numbers, which start at 1, index the vectors directly.
  // When objectPosition is set, the points, polygons and group centres all use its coordinates.
  for (std::int32_t i = 1; i <= pm.n; ++i) {
    const QPointF at = additions_.objectPosition ? additions_.objectPosition(i) : QPointF(pm.x(i), pm.y(i));
    xs[static_cast<std::size_t>(i)] = at.x();
    ys[static_cast<std::size_t>(i)] = at.y();
  }
  // Objects start in the plain symbol colour; the partition or group sizes below overwrite it for
  // the objects they cover.
  std::vector<QColor> colourOf(xs.size(), objectColour);
  std::vector<std::int32_t> order;  // the objects in the order Series1 takes them
  std::vector<QColor> groupColour;
  std::optional<PartitionGroups> partition;
  std::vector<std::vector<std::int32_t>> members;  // of each partition group
  groups_.clear();
  if (rq.polygonOverlay && pm.kind == PlotKind::Objects) {
    const std::optional<std::string> text = readPlotFile(st.programDirectory, rq.partitionOverlayFile);
    if (!text) {
      dialogs_.showMessage(cannotOpenMessage(rq.partitionOverlayFile));
      return false;
    }
    PartitionRead read = readPartitionGroups(*text, pm.n);
    if (!read.groups) {
      std::string message = read.error;
      // The plot's count is added first, then the file's: 20 objects against 18 in the file adds "
      // 20 18" to the message.
      if (additions_.countsInPartitionMessage && message == kDifferentObjectCounts) {
        message += " " + std::to_string(pm.n) + " " + std::to_string(read.fileCount);
      }
      dialogs_.showMessage(message);
      return false;
    }
    partition = std::move(read.groups);
    members = partition->allMembers();
    for (std::int32_t ref : groupColours(partition->count(), g.colour(ColourRole::Background), randomRed_)) {
      groupColour.push_back(colourFromRef(ref));
    }
    // Objects enter the series group by group. If group 1 holds objects 2 and 3 and group 2 holds
    // object 1, the order is 2, 3, 1. The marks still show each object's own number, because they
    // are made from i and not from the position in the series.
    for (std::int32_t u = 1; u <= partition->count(); ++u) {
      for (std::int32_t i : members[static_cast<std::size_t>(u - 1)]) {
        order.push_back(i);
        colourOf[static_cast<std::size_t>(i)] = groupColour[static_cast<std::size_t>(u - 1)];
      }
    }
    // Here the item toggles the polygons around the partition groups.
    item("Circle")->setEnabled(true);
  } else {
    for (std::int32_t i = 1; i <= pm.n; ++i) order.push_back(i);
  }
  // A partition that was read takes precedence, since both branches fill groupColour and colourOf.
  if (rq.canonicalVariates && pm.kind != PlotKind::Variables && !partition) {
    const std::vector<std::int32_t>& sizes = rq.groupSizes;
    const auto count = static_cast<std::int32_t>(sizes.size());
    for (std::int32_t ref : groupColours(count, g.colour(ColourRole::Background), randomRed_)) {
      groupColour.push_back(colourFromRef(ref));
    }
    // The row carries on from one group to the next: sizes 3 and 2 colour objects 1 to 3 and then
    // 4 to 5. The bound on row stops the loop if the sizes add up to more than the objects, and
    // objects past the last group keep the plain colour.
    std::size_t row = 1;
    for (std::int32_t u = 1; u <= count; ++u) {
      for (std::int32_t k = 0; k < sizes[static_cast<std::size_t>(u - 1)] && row < colourOf.size(); ++k, ++row) {
        colourOf[row] = groupColour[static_cast<std::size_t>(u - 1)];
      }
    }
    const std::vector<GroupCentre> centres = consecutiveGroupCentres(sizes, xs, ys);
    for (std::int32_t u = 1; u <= count; ++u) {
      const GroupCentre& c = centres[static_cast<std::size_t>(u - 1)];
      // The group number is stored with the circle because groups without a valid centre are left
      // out, so a position in groups_ need not match the group. cucc() uses the number to find the
      // radius.
      if (c.valid) groups_.push_back({groupColour[static_cast<std::size_t>(u - 1)], c.x, c.y, u});
      // One group with a positive radius of the confidence kind is enough to enable the item.
      if (groupCircleRadius(true, pm.groupRadii, u) > 0) item("Circle")->setEnabled(true);
    }
    item("IsoConf")->setEnabled(true);
  }
  // Shared by the two plot kinds that show objects. It runs after the marks font is set and after
  // order and colourOf are complete.
  const auto addObjects = [&] {
    for (std::int32_t i : order) {
      const auto k = static_cast<std::size_t>(i);
      s1.add(xs[k], ys[k], colourOf[k], objectMark(i));
    }
  };

  switch (pm.kind) {
    case PlotKind::Objects: {
      setMarksFont(s1, g.font(FontRole::ObjectLabel));
      addObjects();
      break;
    }
    case PlotKind::Variables: {
      // Which series receives the variables depends on the number of sets, so all three get the
      // variable font.
      for (Series* s : {static_cast<Series*>(&s1), static_cast<Series*>(&s3), static_cast<Series*>(&s5)}) {
        setMarksFont(*s, g.font(FontRole::VariableLabel));
      }
      // The first series was formatted as objects above, so its shape is replaced by that of the
      // variables.
      s1.style = pointerStyleFromIndex(g.symbol(SymbolRole::Variables).shape);
      // Series1 carries variables here: its marks follow the variable mode, since the object
      // items that could change the object mode are disabled in a variable plot.
      s1.marksVisible = st.variableLabelling != 2;
      for (std::int32_t i = 1; i <= pm.n; ++i) {
        // A blank mark shows nothing, so symbol mode leaves the points unlabelled.
        QString mark = QStringLiteral(" ");
        if (st.variableLabelling == 0 && pm.labelsRead) mark = fromFileText(pm.label(i));
        if (st.variableLabelling == 1) mark = QString::number(i);
        // One set goes to the first series. With two sets and a leftCount of 3, variables 1 to 3
        // go to the third series and those from 4 on to the fifth, which have their own symbols
        // and colours.
        if (!st.twoSets) {
          s1.add(pm.x(i), pm.y(i), variableColour, mark);
        } else if (i > st.leftCount) {
          s5.add(pm.x(i), pm.y(i), rightColour, mark);
        } else {
          s3.add(pm.x(i), pm.y(i), variableColour, mark);
        }
      }
      break;
    }
    case PlotKind::ObjectsAndVariables: {
      setMarksFont(s1, g.font(FontRole::ObjectLabel));
      addObjects();
      setMarksFont(s3, g.font(FontRole::VariableLabel));
      setMarksFont(s5, g.font(FontRole::VariableLabel));
      const double s = pm.scaleFactor;
      const bool arrows = !st.jointPlot;
      s2.penWidth = g.lineWidth;
      s2.headWidth = s2.headLength = 1;
      // The model numbers variables after the objects. With 20 objects, 4 left and 3 right
      // variables, the left set is 21 to 24 and the right set 25 to 27, so leftEnd is 24 and
      // rightEnd 27. The sums are made in 64 bits so that large counts do not overflow.
      const std::int64_t leftEnd = std::int64_t{pm.n} + st.leftCount;
      const std::int64_t rightEnd = leftEnd + st.rightCount;
      for (std::int32_t i = pm.n + 1; i <= pm.n + pm.nv; ++i) {
        QString mark;
        if (st.variableLabelling == 0) mark = fromFileText(pm.label(i));
        // Variables are numbered from 1 for the reader: with 20 objects, entry 21 is marked "1".
        if (st.variableLabelling == 1) mark = QString::number(i - pm.n);
        // The scale factor applies to the variables alone; the objects keep their coordinates.
        const double x = s * pm.x(i), y = s * pm.y(i);
        bool right = false;
        // Outside a triplot there is no split into sets, and all variables take the third series.
        if (!st.triplot || i <= leftEnd) {
          s3.add(x, y, variableColour, mark);
        } else if (i <= rightEnd) {
          s5.add(x, y, rightColour, mark);
          right = true;
        } else {
          continue;  // beyond both sets of the count line
        }
        // Arrows run from the origin to the variable. A joint plot has none, a triplot has them
        // for the right set alone, and otherwise every variable gets one.
        if (arrows && (!st.triplot || right)) s2.add(0, 0, x, y, colourFromRef(g.colour(ColourRole::Arrows)));
      }
      break;
    }
  }

  if (partition) {
    for (std::int32_t u = 1; u <= partition->count(); ++u) {
      // These series come after the first five, so the numbers used by series() do not shift. A
      // group gets its series even while polygons are hidden; it is then left empty.
      ArrowSeries& edges = m.addArrowSeries();
      edges.penWidth = g.lineWidth;
      edges.headWidth = edges.headLength = 1;
      if (!st.circlesShown) continue;
      const std::vector<std::int32_t>& group = members[static_cast<std::size_t>(u - 1)];
      addPolygonEdges(edges, convexPolygonWalk(group, xs, ys), xs, ys, groupColour[static_cast<std::size_t>(u - 1)]);
    }
  }

  if (rq.treeOverlay) {
    const std::optional<std::string> text = readPlotFile(st.programDirectory, rq.treeOverlayFile);
    if (!text) {
      dialogs_.showMessage(cannotOpenMessage(rq.treeOverlayFile));
      return false;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    try {
      edges = readTreeOverlayEdges(*text, pm.n);
    } catch (const InputFileError& e) {
      dialogs_.showMessage(e.what());
      return false;
    }
    // The line settings are repeated here because this series receives them earlier only in a plot
    // of objects and variables together.
    s2.penWidth = g.lineWidth;
    s2.headWidth = s2.headLength = 1;
    for (const auto& [i, j] : edges) s2.add(pm.x(i), pm.y(i), pm.x(j), pm.y(j), objectColour);
  }

  // Runs before the extremes are taken, so whatever it adds to the model counts towards the
  // margin.
  if (additions_.display) additions_.display(m);

  // Two points in the background colour keep a 5% margin around everything drawn.
  const ChartExtremes e = m.extremes();
  s4.style = PointerStyle::SmallDot;
  s4.width = s4.height = 1;
  s4.outline = background;
  if (e.valid) {
    // Points spanning 0 to 10 on an axis put the two corner points at -0.5 and 10.5. If all points
    // share one value on an axis, the difference is 0 and no margin is added there.
    const double dx = 0.05 * (e.maxX - e.minX), dy = 0.05 * (e.maxY - e.minY);
    s4.add(e.minX - dx, e.minY - dy, background);
    s4.add(e.maxX + dx, e.maxY + dy, background);
  }

  m.proportionalAxes = !st.axesNotProportional;
  // A zoom belongs to the chart being replaced, so it is undone before the new model goes in.
  if (chart_->isZoomed()) chart_->undoZoom();
  chart_->model() = std::move(m);
  // Stored after the move; the pointers now refer to series owned by the chart's model and are
  // valid until the next display replaces it.
  series_ = {&s1, &s2, &s3, &s4, &s5};
  chart_->setVisible(true);
  chart_->update();

  if (!st.axesNotProportional) Proportional1Click();
  if (pm.rememberedWidth > 0 && pm.rememberedHeight > 0) setChartSize({pm.rememberedWidth, pm.rememberedHeight});
  // A window already on screen is not placed again, so a redraw leaves it where the user put it.
  if (!isVisible()) placeOnScreen(*this);
  show();
  raise();
  // Comes after show() because it takes the chart's size from the scroll area, which the layout
  // has sized by then.
  Resizetofit1Click();
  return true;
}

// Called after the chart is drawn. It paints the circles of a canonical variates plot from the
// centres AdisplayClick() left in groups_, reading the flags at each drawing, so a change of
// circle kind shows at the next repaint.
void ScattergramWindow::cucc(QPainter& painter, const ChartMapping& map) const {
  const MainFormState& st = mainForm_.state();
  if (!st.plot.canonicalVariates || !st.circlesShown) return;
  const std::vector<double>& radii = canvas_.model().groupRadii;
  for (std::size_t k = 0; k < groups_.size(); ++k) {
    const GroupCircle& c = groups_[k];
    // An entry without a group number uses its position instead: the third entry then takes the
    // radius of group 3.
    const std::int32_t group = c.group > 0 ? c.group : static_cast<std::int32_t>(k + 1);
    drawGroupCircle(painter, map, c.centreX, c.centreY, groupCircleRadius(st.confidenceCircles, radii, group), c.colour,
                    st.graphics.lineWidth);
  }
}

// Holds both sides between 1 and kMaxChartSide, then gives the widget the size the chart reports
// back, so that the scroll area and the chart agree. It does not record the size; callers that
// want it kept call rememberChartSize().
void ScattergramWindow::setChartSize(QSize size) {
  chart_->setChartSize(size.expandedTo({1, 1}).boundedTo({kMaxChartSide, kMaxChartSide}));
  chart_->resize(chart_->chartSize());
}

void ScattergramWindow::rememberChartSize() {
  canvas_.model().rememberedWidth = chart_->chartSize().width();
  canvas_.model().rememberedHeight = chart_->chartSize().height();
}

// Passes the canvas a function that asks for the axes through this window's dialog, then draws the
// plot again.
void ScattergramWindow::Newaxes1Click() {
  canvas_.Newaxes1Click(askNewAxesWith(*newAxes_, dialogs_));
  // The points of the old axes go first. If AdisplayClick() then stops at an unreadable overlay
  // file, the chart that stays on screen no longer shows them.
  for (int k : {1, 2, 3}) {
    if (Series* s = series(k)) s->clear();
  }
  AdisplayClick();
}

void ScattergramWindow::Print1Click() { printShownChart(*chart_, mainForm_, true, dialogs_); }
void ScattergramWindow::Printportrait1Click() { printShownChart(*chart_, mainForm_, false, dialogs_); }
void ScattergramWindow::SavemetaClick() { saveShownChart(*chart_, ChartSaveKind::Metafile, dialogs_); }
void ScattergramWindow::Saveenhancedmetafile1Click() { saveShownChart(*chart_, ChartSaveKind::EnhancedMetafile, dialogs_); }
void ScattergramWindow::Savebitmap1Click() { saveShownChart(*chart_, ChartSaveKind::Bitmap, dialogs_); }
void ScattergramWindow::Copy1Click() { copyChartToClipboard(*chart_); }

void ScattergramWindow::Resizetofit1Click() {
  // The chart fills the window's client area; proportional axes shape the plot area inside it.
  setChartSize(scroll_->size());
  // Proportional axes are applied again because the size has just changed.
  if (item("Proportional1")->isChecked()) Proportional1Click();
  rememberChartSize();
  // The title is taken afresh from the main form's state, so a title changed there appears without
  // a full display.
  chart_->model().title.text = withoutTrailingBlanks(mainForm_.state().title);
  chart_->update();
}

// This command and those like it below leave the question and the storing of the answer to the
// main form's own command. trigger() runs the connected slots before it returns, so the display
// that follows reads the new setting. It does nothing if the main form's command is disabled.
void ScattergramWindow::TitlefontClick() {
  mainForm_.command("Captionfont1")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Objectlabelfont1Click() {
  mainForm_.command("Labelfont1")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Variablelabelfont1Click() {
  mainForm_.command("Variablelabelfont1")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Axiscaptionfont1Click() {
  mainForm_.command("Axiscaptionfont1")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Backgroundcolor1Click() {
  mainForm_.command("Backgroundcolor1")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Axiscolor1Click() {
  // The main form's command ends in 2, unlike the menu item here.
  mainForm_.command("Axiscolor2")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Arrowcolor1Click() {
  mainForm_.command("Arrowcolor1")->trigger();
  AdisplayClick();
}
void ScattergramWindow::Symbolfont1Click() {
  mainForm_.command("Symbolfont1")->trigger();
  AdisplayClick();
}

void ScattergramWindow::Panelcolor1Click() {
  // A reference into the shared settings, so assigning to it changes the colour for later displays
  // too. A cancelled question leaves it as it was.
  std::int32_t& panel = mainForm_.state().graphics.colour(ColourRole::Panel);
  if (const auto chosen = dialogs_.chooseColour(panel)) panel = *chosen;
  AdisplayClick();
}

// Asks in two steps, the main form's line width and then the canvas's scaling, and draws once
// after both.
void ScattergramWindow::Printerscaling1Click() {
  mainForm_.command("Linewidth1")->trigger();
  canvas_.LinewidthScaling1Click();
  AdisplayClick();
}

// The mode is stored first, because checkLabelling() and AdisplayClick() read it from the state,
// as may receivers of labellingChanged().
void ScattergramWindow::setObjectLabelling(int mode) {
  mainForm_.state().objectLabelling = mode;
  emit labellingChanged();
  checkLabelling();
  AdisplayClick();
}

void ScattergramWindow::setVariableLabelling(int mode) {
  mainForm_.state().variableLabelling = mode;
  emit labellingChanged();
  AdisplayClick();
  checkLabelling();
  chart_->update();
}

void ScattergramWindow::Number1Click() { setObjectLabelling(1); }
void ScattergramWindow::Textlabel1Click() { setObjectLabelling(0); }
void ScattergramWindow::Symbolonly1Click() { setObjectLabelling(2); }
void ScattergramWindow::Number2Click() { setVariableLabelling(1); }
void ScattergramWindow::Textlabel2Click() { setVariableLabelling(0); }
void ScattergramWindow::Symbolonly2Click() { setVariableLabelling(2); }

// Lets the main form's command change the state, then ticks the item to match. Resizetofit1Click()
// fits the chart to the window again and, with the Proportional item unticked, does not go on to
// Proportional1Click().
void ScattergramWindow::Notproportional1Click() {
  mainForm_.command("Topologyshown1")->trigger();
  checkScaling();
  chart_->model().proportionalAxes = false;
  Resizetofit1Click();
}

// AdisplayClick() and Resizetofit1Click() both call this, so it must call neither of them: that
// would recurse without end. It therefore updates the model and repaints directly.
void ScattergramWindow::Proportional1Click() {
  mainForm_.command("Actualbranchlengths1")->trigger();
  checkScaling();
  chart_->model().proportionalAxes = !mainForm_.state().axesNotProportional;
  chart_->update();
  rememberChartSize();
}

// Enlarges the chart widget itself, not the range of its axes, and the scroll area shows the part
// that fits. The size lasts until the window is resized or the plot is displayed again, as both
// fit the chart to the window.
void ScattergramWindow::Zoom1Click() {
  setChartSize(zoomedChartSize(chart_->chartSize(), true));
  rememberChartSize();
}

void ScattergramWindow::Zoom2Click() {
  setChartSize(zoomedChartSize(chart_->chartSize(), false));
  rememberChartSize();
}

void ScattergramWindow::CircleClick() {
  MainFormState& st = mainForm_.state();
  const bool polygons = st.plot.polygonOverlay;
  const QString remove = polygons ? tr("Remove polygons") : tr("Remove circles");
  const QString add = polygons ? tr("Add polygons") : tr("Add circles");
  QAction* circle = item("Circle");
  // The caption says what a click does. While it reads "Remove circles" the click sets
  // circlesShown to false and the caption to "Add circles"; the next click reverses both. The same
  // holds for polygons, with their own captions.
  st.circlesShown = circle->text() != remove;
  circle->setText(st.circlesShown ? remove : add);
  // Polygon edges are built into the chart model, so hiding or showing them needs a new display
  // and not just a repaint.
  AdisplayClick();
  chart_->update();
}

void ScattergramWindow::IsoConfClick() {
  MainFormState& st = mainForm_.state();
  QAction* iso = item("IsoConf");
  // The caption names the kind a click switches to. While it reads "Show isodensity circles",
  // confidence circles are on screen; the click clears confidenceCircles and the caption becomes
  // "Show confidence circles".
  st.confidenceCircles = iso->text() != tr("Show isodensity circles");
  iso->setText(st.confidenceCircles ? tr("Show isodensity circles") : tr("Show confidence circles"));
  AdisplayClick();
  chart_->update();
}

// Hides the chart and empties the first three series before the window closes. AdisplayClick()
// makes the chart visible again with newly built series.
void ScattergramWindow::Close1Click() {
  chart_->setVisible(false);
  for (int k : {1, 2, 3}) {
    if (Series* s = series(k)) s->clear();
  }
  close();
}

// The title is taken away while the chart is zoomed and put back when the zoom is undone, driven
// by the two signals connected in the constructor.
void ScattergramWindow::zoomtitleoff() { showChartTitle(*chart_, mainForm_, false); }
void ScattergramWindow::zoomtitleon() { showChartTitle(*chart_, mainForm_, true); }

// Every resize renders the chart again at the window's size ("Resize to fit").
void ScattergramWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // This also replaces a size set by Zoom1Click() or Zoom2Click().
  Resizetofit1Click();
}

}  // namespace kv::frontend
