// The tree chart window (TAdisplayedchart, "Tree diagram"): the renderer's drawing tables painted
// over the chart widget, with zoom, stretch, the proportional fit, printing, copying and saving.
#include "tree_chart_window.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "chart_commands.h"
#include "chart_export.h"
#include "installed_fonts.h"
#include "kv_chart.h"
#include "pondrevi_window.h"
#include "qt_conversions.h"
#include "scattergram_window.h"
#include "tree_drawing.h"
#include "widget_dialogs.h"
#include "window_placement.h"

namespace kv::frontend {

namespace {

constexpr int kMaxSymbolSize = 1000;  // a settings file's size beyond this would overflow pixel sums

// Bounds each side by itself, so the proportions may change: 0 x 300 becomes 1 x 300, and a side
// beyond kMaxChartSide is cut to it.
QSize boundedSize(QSize size) { return size.expandedTo({1, 1}).boundedTo({kMaxChartSide, kMaxChartSide}); }

}  // namespace

// Builds the window without a picture; the chart gets its model in Alternativedisplay1Click. The
// main form, the renderer and the dialogs are kept as references and must outlive the window.
// Qt::Window makes it a window of its own even when it has a parent.
TreeChartWindow::TreeChartWindow(PondreviWindow& mainForm, TreeRenderer& renderer, WidgetDialogs& dialogs,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), mainForm_(mainForm), renderer_(renderer), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TAdisplayedchart"));
  setWindowTitle(tr("Tree diagram"));
  // Wide enough that the eight-character labels of a dozen leaves stand apart when horizontal.
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Keeps the layout from imposing a minimum size, so that the user can make the window as small
  // as he likes.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ChartArea"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // The chart keeps the size that setChartSize gives it, so a zoomed chart can outgrow the window
  // and be scrolled.
  scroll_->setWidgetResizable(false);
  chart_ = new KvChart;
  chart_->setObjectName(QStringLiteral("Chart1"));
  chart_->resize(chart_->chartSize());
  // The scroll area takes ownership of the chart, which was therefore created without a parent.
  scroll_->setWidget(chart_);
  layout->addWidget(scroll_);

  createMenu();
  // Needs both the chart and the popup, hence after createMenu.
  attachChartPopup(*chart_, *popup_);
  connect(chart_, &KvChart::zoomed, this, &TreeChartWindow::zoomtitleoff);
  connect(chart_, &KvChart::zoomUndone, this, &TreeChartWindow::zoomtitleon);
  // The chart itself draws the title, axes and points; the tree is painted afterwards with the
  // same painter and mapping, so it lies on top and follows the axes.
  chart_->setAfterDraw([this](QPainter& p, const ChartMapping& map) { cucc(p, map); });
}

// The action belongs to the window, not to the menu, and its object name is the key by which
// item() finds it again.
QAction* TreeChartWindow::addItem(QMenu* menu, const char* name, const QString& caption,
                                  void (TreeChartWindow::*slot)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, slot);
  menu->addAction(action);
  return action;
}

// Searches all descendants, so it also finds the submenus' own actions, such as
// "Dendrogramshape1". An unknown name gives nullptr, which the callers here do not test for: a
// renamed item must be renamed at each use.
QAction* TreeChartWindow::item(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void TreeChartWindow::createMenu() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  addItem(popup_, "Print1", tr("Print landscape"), &TreeChartWindow::Print1Click);
  addItem(popup_, "Printportrait1", tr("Print portrait"), &TreeChartWindow::Printportrait1Click);
  addItem(popup_, "Savemeta", tr("Save metafile"), &TreeChartWindow::SavemetaClick);
  addItem(popup_, "Saveenhancedmetafile1", tr("Save enhanced metafile"), &TreeChartWindow::Saveenhancedmetafile1Click);
  addItem(popup_, "Savebitmap1", tr("Save bitmap"), &TreeChartWindow::Savebitmap1Click);
  addItem(popup_, "Copy1", tr("Copy"), &TreeChartWindow::Copy1Click);
  popup_->addSeparator();
  addItem(popup_, "Resizetofit1", tr("Resize to fit"), &TreeChartWindow::Resizetofit1Click);

  QMenu* options = popup_->addMenu(tr("Graphics options"));
  options->menuAction()->setObjectName(QStringLiteral("Graphicsoptions1"));
  addItem(options, "Titlefont", tr("Ttitle font"), &TreeChartWindow::TitlefontClick);
  addItem(options, "Objectlabelfont1", tr("Object label font"), &TreeChartWindow::Objectlabelfont1Click);
  addItem(options, "Symbolfont1", tr("Symbol definitions"), &TreeChartWindow::Symbolfont1Click);
  addItem(options, "Axiscaptionfont1", tr("Axis caption font"), &TreeChartWindow::Axiscaptionfont1Click);
  addItem(options, "Backgroundcolor1", tr("Background color"), &TreeChartWindow::Backgroundcolor1Click);
  addItem(options, "Treecolor1", tr("Tree color"), &TreeChartWindow::Treecolor1Click);
  addItem(options, "Axiscolor1", tr("Axis color"), &TreeChartWindow::Axiscolor1Click);
  addItem(options, "Printerscaling1", tr("Line width/printer scaling"), &TreeChartWindow::Printerscaling1Click);

  // Builds a submenu of choices. An action group is exclusive by default, so checking one item
  // unchecks the others.
  const auto submenu = [this, options](const char* name, const QString& caption,
                                       std::initializer_list<std::pair<const char*, std::pair<QString, void (TreeChartWindow::*)()>>>
                                           items) {
    QMenu* sub = options->addMenu(caption);
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    auto* group = new QActionGroup(sub);
    for (const auto& [itemName, what] : items) {
      QAction* a = addItem(sub, itemName, what.first, what.second);
      a->setCheckable(true);
      group->addAction(a);
    }
  };
  submenu("Labelingobjects1", tr("Labeling objects"),
          {{"Horizontal1", {tr("Horizontal"), &TreeChartWindow::Horizontal1Click}},
           {"Vertical1", {tr("Vertical"), &TreeChartWindow::Vertical1Click}},
           {"Notused1", {tr("Not used"), &TreeChartWindow::Notused1Click}}});
  submenu("Unrootedtreeshape1", tr("Unrooted tree shape"),
          {{"Topologyshown1", {tr("Topology shown"), &TreeChartWindow::Topologyshown1Click}},
           {"Actualbranchlengths1", {tr("Actual branch lengths"), &TreeChartWindow::Actualbranchlengths1Click}}});
  submenu("Dendrogramshape1", tr("Dendrogram shape"),
          {{"Largegroupsleft1", {tr("Large groups left"), &TreeChartWindow::Largegroupsleft1Click}},
           {"Largegroupsright1", {tr("Large groups right"), &TreeChartWindow::Largegroupsright1Click}},
           {"Smallestidleft1", {tr("Smallest id. # left"), &TreeChartWindow::Smallestidleft1Click}}});

  addItem(popup_, "Zoom1", tr("Zoom in"), &TreeChartWindow::Zoom1Click);
  addItem(popup_, "Zoom2", tr("Zoom out"), &TreeChartWindow::Zoom2Click);
  addItem(popup_, "Stretch1", tr("Stretch"), &TreeChartWindow::Stretch1Click);
  popup_->addSeparator();
  addItem(popup_, "Close1", tr("Close"), &TreeChartWindow::Close1Click);
  // Looks items up by name, so it has to come after all of them are added.
  applyRendererMenus();
}

// Copies the renderer's menu state to the items. setChecked does not emit triggered, so none of
// the item slots run and a refresh cannot start another layout.
void TreeChartWindow::applyRendererMenus() {
  const TreeChartMenus& m = renderer_.menus();
  item("Unrootedtreeshape1")->setEnabled(m.unrootedShapeEnabled);
  item("Symbolfont1")->setEnabled(m.symbolEnabled);
  item("Dendrogramshape1")->setEnabled(m.dendrogramShapeEnabled);
  item("Axiscaptionfont1")->setEnabled(m.axisCaptionFontEnabled);
  item("Axiscolor1")->setEnabled(m.axisColourEnabled);
  item("Vertical1")->setEnabled(m.verticalEnabled);
  // Indexed by the label direction code, which differs from the order in the menu: 0 is vertical,
  // 1 horizontal, 2 not used. A code outside 0 to 2 leaves the check marks as they are.
  const char* const directions[] = {"Vertical1", "Horizontal1", "Notused1"};
  if (m.labelDirection >= 0 && m.labelDirection <= 2) item(directions[m.labelDirection])->setChecked(true);
  // The same codes that setDendrogramShape receives: 0 smallest id, 1 large groups left, 2 large
  // groups right.
  const char* const shapes[] = {"Smallestidleft1", "Largegroupsleft1", "Largegroupsright1"};
  if (m.dendrogramShape >= 0 && m.dendrogramShape <= 2) item(shapes[m.dendrogramShape])->setChecked(true);
  item(m.topologyShown ? "Topologyshown1" : "Actualbranchlengths1")->setChecked(true);
}

// Hands the main form's current choices to the renderer and takes over the menu state that
// results. The chart's model is left alone, so a caller whose change affects axes or points must
// go on to Alternativedisplay1Click.
void TreeChartWindow::relayOut() {
  const HierarchicalState& h = mainForm_.hierarchical();
  renderer_.Resizetofit1Click({h.dendrogramShape, h.labelDirection, h.topologyShown});
  applyRendererMenus();
}

// The layout comes first because the model is built from the renderer's tables. The last step is
// needed for a tree in the plane: with the window open, Alternativedisplay1Click alone would keep
// its size.
void TreeChartWindow::settingsChanged() {
  relayOut();
  Alternativedisplay1Click();
  Resizetofit1Click();
}

void TreeChartWindow::undoZoom() {
  // This is the chart's own zoom, separate from the larger chart size that Zoom1Click sets.
  if (chart_->isZoomed()) chart_->undoZoom();
}

// Builds a new chart model from the renderer's tables and the main form's settings, then shows the
// window. Picture kind 0 means nothing to show and leaves everything untouched, 1 is a dendrogram,
// 2 a tree in the plane.
void TreeChartWindow::Alternativedisplay1Click() {
  const MainFormState& st = mainForm_.state();
  const HierarchicalState& h = mainForm_.hierarchical();
  const GraphicsSettings& g = st.graphics;
  const int kind = renderer_.pictureKind();
  if (kind == 0) return;
  setWindowTitle(tr("Tree diagram"));
  applyRendererMenus();
  // A copy that cucc and Resizetofit1Click use, so that the painting agrees with the model built
  // here even if the main form's choice changes before the next rebuild.
  labelDirection_ = h.labelDirection;

  ChartModel m;
  PointSeries& symbols = m.addPointSeries();  // Series1
  PointSeries& extent = m.addPointSeries();
  const QColor background = colourFromRef(g.colour(ColourRole::Background));
  const FontSetting& titleFont = g.font(FontRole::Title);
  const FontSetting& axisFont = g.font(FontRole::AxisCaption);
  m.title = {withoutTrailingBlanks(st.title), fontFromSetting(titleFont), colourFromRef(titleFont.colour)};
  m.backWallColour = background;
  m.panelColour = background;
  m.marginRight = 6;
  // Vertical labels hang below the leaves by their whole length, so they get twice the bottom
  // margin.
  m.marginBottom = kind == 1 && h.labelDirection == kLabelsVertical ? 12 : 6;
  m.bottomAxis.visible = false;
  // Only a dendrogram has a height to read off; in a tree in the plane the coordinates serve the
  // drawing alone.
  m.leftAxis.visible = kind == 1;
  ChartAxis& left = m.leftAxis;
  left.automatic = true;
  left.title = {tr("Dissimilarity"), fontFromSetting(axisFont), colourFromRef(axisFont.colour)};
  left.labelFont = fontFromSetting(axisFont);
  left.labelColour = colourFromRef(axisFont.colour);
  left.pen = colourFromRef(g.colour(ColourRole::Axes));

  // The extent: two points the axes must include, never drawn.
  extent.pointerVisible = false;
  extent.enlargesMargins = false;
  ExtentPoints e = kind == 1 ? renderer_.dendrogram().extent : renderer_.tree().extent;
  extent.add(e.minX, e.minY, background);
  extent.add(e.maxX, e.maxY, background);
  if (kind == 2 && h.labelDirection != kLabelsNotUsed) {
    // Texts are centred on their nodes: the axes leave half a text's height beyond the outermost
    // nodes, so that no label runs into the title or off the chart's top and bottom (the side
    // margins hold half a label of 8 characters). The points stay invisible: a dot in the
    // background colour, under the tree.
    const QFontMetrics fm(chartFont(fontFromSetting(g.font(FontRole::ObjectLabel))));
    extent.pointerVisible = true;
    extent.style = PointerStyle::SmallDot;
    extent.outline = background;
    // With a font 16 pixels high this is 16 / 2 + 2 = 10. The limit keeps a huge font from the
    // settings within the range allowed for symbols.
    extent.width = extent.height = std::min(fm.height() / 2 + 2, kMaxSymbolSize);
    extent.enlargesMargins = true;
  }

  if (kind == 2) {
    const SymbolSetting& symbol = g.symbol(SymbolRole::Objects);
    const QColor colour = colourFromRef(symbol.colour);
    // A negative size from the settings becomes 0, and 5000 becomes 1000.
    const int size = std::clamp(symbol.size, 0, kMaxSymbolSize);
    symbols.style = pointerStyleFromIndex(symbol.shape);
    symbols.width = symbols.height = size;
    symbols.filled = symbol.fill == 0;
    symbols.outline = colour;
    symbols.enlargesMargins = true;
    symbols.marksVisible = false;
    // Symbols and labels sit on the same nodes, so symbols show only when labels are off. The
    // points are added in both cases.
    symbols.pointerVisible = h.labelDirection == kLabelsNotUsed;
    for (const LabelledNode& node : renderer_.tree().labelled) symbols.add(node.x, node.y, colour);
  }

  // symbols and extent refer to series inside m and are used after the move, so this relies on the
  // model keeping its series at the same addresses when moved.
  chart_->model() = std::move(m);
  symbols_ = &symbols;
  extent_ = &extent;
  chart_->setVisible(true);
  // The model is new, so the proportional setting has to be made again at each rebuild.
  if (kind == 2 && !h.topologyShown) proportionalFit();
  chart_->update();
  // A tree in the plane also fills a window that opens for it; one on screen keeps its zoom.
  if (kind == 1 || !isVisible()) Resizetofit1Click();
  // Only a window that is about to open is placed; one already on screen stays where the user put
  // it.
  if (!isVisible()) placeOnScreen(*this);
  show();
  raise();
}

// A tree with its actual branch lengths keeps its shape: one unit as many pixels across as up
// and down, the plot area centred in the chart (a tree on one line has no shape to keep).
void TreeChartWindow::proportionalFit() {
  // Nothing here switches this off again; going back to the topology works by building a new
  // model.
  chart_->model().proportionalAxes = true;
  chart_->update();
}

// Paints the tree from the renderer's tables at each repaint, turning their coordinates into
// pixels with the chart's mapping. The model's extent must come from the same layout, or the tree
// would not fit the axes. Without a picture or a valid mapping nothing is drawn.
void TreeChartWindow::cucc(QPainter& painter, const ChartMapping& map) const {
  const int kind = renderer_.pictureKind();
  if (kind == 0 || !map.isValid()) return;
  const MainFormState& st = mainForm_.state();
  const GraphicsSettings& g = st.graphics;
  const int direction = labelDirection_;
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A negative width is raised to 0, which Qt draws as a line one pixel wide. Square caps reach
  // half a width past the ends, so that thick lines meeting at a point leave no notch.
  painter.setPen(QPen(colourFromRef(g.colour(ColourRole::Tree)), std::max(0, g.lineWidth), Qt::SolidLine, Qt::SquareCap,
                      Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  const FontSetting& labelFont = g.font(FontRole::ObjectLabel);
  // In pixels of the chart, like every text the chart draws: a size in points would be scaled
  // twice on a printer, once by its resolution and once by the chart's scaling to the page.
  const QFont font = chartFont(fontFromSetting(labelFont));
  const QColor textColour = colourFromRef(labelFont.colour);

  if (kind == 1) {
    const DendrogramPicture& d = renderer_.dendrogram();
    for (const Bracket& b : d.brackets) {
      if (!b.drawn) continue;
      // Up from the first member to the joining level, across, and down to the second. With
      // members at (1, 0) and (2, 0.25) joined at 0.4, the points are (1, 0), (1, 0.4), (2, 0.4),
      // (2, 0.25). The polyline stays open at the bottom.
      const QPoint points[] = {QPoint(map.xPos(b.firstX), map.yPos(b.firstHeight)),
                               QPoint(map.xPos(b.firstX), map.yPos(b.level)),
                               QPoint(map.xPos(b.secondX), map.yPos(b.level)),
                               QPoint(map.xPos(b.secondX), map.yPos(b.secondHeight))};
      painter.drawPolyline(points, 4);
    }
    if (direction == kLabelsNotUsed) return;
    painter.setFont(font);
    painter.setPen(textColour);
    const QFontMetrics fm(font);
    // leafTexts runs parallel to leaves: the same index is the same leaf, so it must be at least
    // as long.
    for (std::size_t k = 0; k < d.leaves.size(); ++k) {
      const QString text = fromFileText(d.leafTexts[k]);
      const int x = map.xPos(d.leaves[k].x), y = map.yPos(d.leaves[k].height);
      const int w = fm.horizontalAdvance(text), h = fm.height();
      if (direction == kLabelsVertical) {
        // Reading upwards, ending at the leaf.
        painter.save();
        // After the turn the text runs up the screen and its height runs to the right. For a leaf
        // at (100, 300) and a text 40 wide and 12 high, the origin is (94, 340): the text fills x
        // 94 to 106 and rises from y 340 to the leaf at 300.
        painter.translate(x - h / 2, y + w);
        painter.rotate(-90);
        painter.drawText(0, fm.ascent(), text);
        painter.restore();
      } else {
        // Centred under the leaf: at x 100 a text 40 wide starts at 80. drawText wants the
        // baseline, so the ascent puts the text's top at the leaf's height.
        painter.drawText(x - w / 2, y + fm.ascent(), text);
      }
    }
    return;
  }

  const TreePicture& t = renderer_.tree();
  // All edges are drawn before the first label, since the label boxes have to cover them.
  for (const EdgeRow& e : t.edges) {
    painter.drawLine(QPoint(map.xPos(e.x1), map.yPos(e.y1)), QPoint(map.xPos(e.x2), map.yPos(e.y2)));
  }
  if (direction == kLabelsNotUsed) return;
  const QColor background = colourFromRef(g.colour(ColourRole::Background));
  painter.setFont(font);
  const QFontMetrics fm(font);
  for (const LabelledNode& node : t.labelled) {
    const QString text = fromFileText(node.text);
    if (text.isEmpty()) continue;
    const int w = fm.horizontalAdvance(text), h = fm.height();
    // Centred on the node both ways: a node at (200, 100) with a text 40 x 12 gives a box with its
    // corner at (180, 94).
    const QRect box(map.xPos(node.x) - w / 2, map.yPos(node.y) - h / 2, w, h);
    // An opaque box of the background colour hides the edges under the text.
    painter.fillRect(box, background);
    painter.setPen(textColour);
    painter.drawText(box.left(), box.top() + fm.ascent(), text);
  }
}

// Sets the chart's logical size within bounds, then gives the widget the size that the chart took
// on; the scroll area does not resize it by itself.
void TreeChartWindow::setChartSize(QSize size) {
  chart_->setChartSize(boundedSize(size));
  chart_->resize(chart_->chartSize());
}

// The flag chooses the page: true for landscape, false for portrait.
void TreeChartWindow::Print1Click() { printShownChart(*chart_, mainForm_, true, dialogs_); }
void TreeChartWindow::Printportrait1Click() { printShownChart(*chart_, mainForm_, false, dialogs_); }
void TreeChartWindow::SavemetaClick() { saveShownChart(*chart_, ChartSaveKind::Metafile, dialogs_); }
void TreeChartWindow::Saveenhancedmetafile1Click() { saveShownChart(*chart_, ChartSaveKind::EnhancedMetafile, dialogs_); }
void TreeChartWindow::Savebitmap1Click() { saveShownChart(*chart_, ChartSaveKind::Bitmap, dialogs_); }
void TreeChartWindow::Copy1Click() { copyChartToClipboard(*chart_); }

// Undoes Zoom in, Zoom out and Stretch by going back to the window's size. It may run before the
// first picture exists, as any resize of the window comes here too.
void TreeChartWindow::Resizetofit1Click() {
  // The chart fills the window's client area.
  setChartSize(scroll_->size());
  item("Stretch1")->setEnabled(true);
  item("Zoom1")->setEnabled(true);
  // Null until Alternativedisplay1Click has built a first model.
  if (symbols_) {
    symbols_->pointerVisible = renderer_.pictureKind() == 2 && labelDirection_ == kLabelsNotUsed;
  }
  // While the chart is zoomed the title is left as zoomtitleoff set it; zoomtitleon deals with it
  // when the zoom is undone.
  if (!chart_->isZoomed()) chart_->model().title.text = withoutTrailingBlanks(mainForm_.state().title);
  chart_->update();
  if (renderer_.pictureKind() == 2 && item("Actualbranchlengths1")->isChecked()) proportionalFit();
}

// The main form's command changes the setting that both windows share; the rebuild then reads it
// back. The other font, symbol and colour items work the same way.
void TreeChartWindow::TitlefontClick() {
  mainForm_.command("Captionfont1")->trigger();
  Alternativedisplay1Click();
}
void TreeChartWindow::Objectlabelfont1Click() {
  mainForm_.command("Labelfont1")->trigger();
  Alternativedisplay1Click();
}
void TreeChartWindow::Symbolfont1Click() {
  mainForm_.command("Symbolfont1")->trigger();
  Alternativedisplay1Click();
}
void TreeChartWindow::Axiscaptionfont1Click() {
  mainForm_.command("Axiscaptionfont1")->trigger();
  Alternativedisplay1Click();
}
void TreeChartWindow::Backgroundcolor1Click() {
  mainForm_.command("Backgroundcolor1")->trigger();
  Alternativedisplay1Click();
}
void TreeChartWindow::Treecolor1Click() {
  mainForm_.command("Treecolor1")->trigger();
  Alternativedisplay1Click();
}
void TreeChartWindow::Axiscolor1Click() {
  // The main form's command is named Axiscolor2, unlike this window's own item Axiscolor1.
  mainForm_.command("Axiscolor2")->trigger();
  Alternativedisplay1Click();
}

void TreeChartWindow::Printerscaling1Click() {
  mainForm_.command("Linewidth1")->trigger();
  relayOut();
  // A repaint is enough here, because cucc reads the line width from the settings each time it
  // paints.
  chart_->update();
}

// The order matters: the main form stores the choice, relayOut passes the stored choice to the
// renderer, and the rebuild then draws from the new tables.
void TreeChartWindow::setLabelDirection(int direction) {
  mainForm_.LabelDirectionClick(direction);
  relayOut();
  Alternativedisplay1Click();
}
void TreeChartWindow::Horizontal1Click() { setLabelDirection(kLabelsHorizontal); }
void TreeChartWindow::Vertical1Click() { setLabelDirection(kLabelsVertical); }
void TreeChartWindow::Notused1Click() { setLabelDirection(kLabelsNotUsed); }

void TreeChartWindow::Topologyshown1Click() {
  mainForm_.Topologyshown1Click();
  relayOut();
  Alternativedisplay1Click();
  // The rebuild does not refit a tree in the plane that is already on screen, so the chart is
  // brought back to the window's size here.
  Resizetofit1Click();
}

void TreeChartWindow::Actualbranchlengths1Click() {
  mainForm_.Actualbranchlengths1Click();
  relayOut();
  Alternativedisplay1Click();  // ends with the proportional fit
}

// shape is the code 0 to 2 in the order of the shapes table in applyRendererMenus. The same
// sequence as for the label direction applies: store, lay out, rebuild.
void TreeChartWindow::setDendrogramShape(int shape) {
  mainForm_.DendrogramShapeClick(shape);
  relayOut();
  Alternativedisplay1Click();
}
void TreeChartWindow::Largegroupsleft1Click() { setDendrogramShape(1); }
void TreeChartWindow::Largegroupsright1Click() { setDendrogramShape(2); }
void TreeChartWindow::Smallestidleft1Click() { setDendrogramShape(0); }

void TreeChartWindow::Zoom1Click() {
  // Enlarges the whole chart by one step; setChartSize stops the growth at kMaxChartSide.
  setChartSize(zoomedChartSize(chart_->chartSize(), true));
  chart_->update();
}

void TreeChartWindow::Zoom2Click() {
  setChartSize(zoomedChartSize(chart_->chartSize(), false));
  item("Zoom1")->setEnabled(true);
  item("Stretch1")->setEnabled(true);
}

void TreeChartWindow::Stretch1Click() {
  const QSize size = chart_->chartSize();
  // Takes only the width of a zoom step and keeps the height, which draws crowded leaves apart
  // without making the tree taller.
  setChartSize(QSize(zoomedChartSize(size, true).width(), size.height()));
  chart_->update();
}

void TreeChartWindow::Close1Click() {
  // The hidden chart is made visible again by Alternativedisplay1Click, so reopening the window
  // has to go through it.
  chart_->setVisible(false);
  close();
}

void TreeChartWindow::zoomtitleoff() { showChartTitle(*chart_, mainForm_, false); }
void TreeChartWindow::zoomtitleon() { showChartTitle(*chart_, mainForm_, true); }

// Every resize renders the tree again at the window's size ("Resize to fit").
void TreeChartWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // This resizes the chart inside the window and not the window, so it does not call itself again.
  // A size reached with Zoom in or Stretch is lost.
  Resizetofit1Click();
}

}  // namespace kv::frontend
