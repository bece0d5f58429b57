// The window of the scree and Shepard diagrams (TForm7): eigenvalue bars or the Shepard points
// with their fitted values, printed or saved as a metafile.
#include "scree_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "chart_commands.h"
#include "chart_export.h"
#include "kv_chart.h"
#include "print_job.h"
#include "qt_conversions.h"
#include "save_name.h"
#include "widget_dialogs.h"

namespace kv::frontend {

namespace {

// Shows one of two charts that share a grid cell: bars on chart1_, or crosses with fitted squares
// on chart2_. Each show call hides and empties the other chart, fills its own series and raises
// the window; printing and saving then act on whichever chart is visible. The accessors find the
// series by index, so they depend on the order in which the constructor adds them. The flag that
// hides the fitted values is a reference to the owner's variable: the toggle flips it and asks for
// a redraw rather than filling points itself.
KvChart* newChart(const char* name, const QString& title, QWidget* parent) {
  auto* chart = new KvChart(parent);
  chart->setObjectName(QString::fromLatin1(name));
  ChartModel& m = chart->model();
  m.title.text = title;
  m.title.font.setPointSize(11);
  m.panelColour = Qt::white;
  m.backWallColour = Qt::white;
  // An explicitly hidden child stays hidden when its window is shown, so neither chart appears
  // until a show call picks it.
  chart->setVisible(false);
  return chart;
}

}  // namespace

// With offset (100, 100), a printable area of 2000 x 3000 and a 400 x 300 chart, right is 1900 and
// bottom is 100 + 1800 * 300 / 400 = 1450, which gives a rectangle of 1800 x 1350 at the offset.
QRect screePrintRect(QPoint offset, QSize printable, QSize chart) {
  // 64-bit values keep the products of two pixel lengths from overflowing before the division.
  const std::int64_t left = offset.x(), top = offset.y();
  std::int64_t right = std::int64_t{printable.width()} * 95 / 100;
  std::int64_t bottom = top + (right - left) * chart.height() / std::max(1, chart.width());
  const std::int64_t lowest = std::int64_t{printable.height()} * 95 / 100;
  // On a 3000 x 1000 area the same chart would end at 2162, so bottom becomes 950 and the width
  // shrinks to 850 * 400 / 300 = 1133. When the top offset already lies at or below the limit, the
  // shape is left alone, since shrinking would give no positive height.
  if (bottom > lowest && lowest > top) {
    bottom = lowest;
    right = left + (bottom - top) * chart.width() / std::max(1, chart.height());
  }
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

// Keeps references to the flag and the dialogs, so both must outlive the window. The printer is
// only fetched through its function when Print is clicked.
ScreeWindow::ScreeWindow(bool& fittedValuesHidden, WidgetDialogs& dialogs, std::function<QPrinter&()> printer,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      fittedValuesHidden_(fittedValuesHidden),
      dialogs_(dialogs),
      printer_(std::move(printer)) {
  setObjectName(QStringLiteral("TForm7"));
  setWindowTitle(tr("Scree diagram"));
  resize(455, 351);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // Both charts stand in one place; each drawing shows one of them.
  auto* charts = new QWidget(this);
  auto* stack = new QGridLayout(charts);
  stack->setContentsMargins(0, 0, 0, 0);
  chart1_ = newChart("Chart1", tr("Eigenvalues as percent"), charts);
  chart2_ = newChart("Chart2", tr("Shepard diagram"), charts);
  // The charts fill their place: each one's chart size follows its widget.
  chart1_->installEventFilter(this);
  chart2_->installEventFilter(this);
  stack->addWidget(chart1_, 0, 0);
  stack->addWidget(chart2_, 0, 0);
  layout->addWidget(charts, 1);

  BarSeries& bars = chart1_->model().addBarSeries();
  bars.marksVisible = true;
  // The bars are numbered 1, 2, ...: the axis counts them in whole numbers.
  chart1_->model().bottomAxis.minorTicksVisible = false;
  chart1_->model().bottomAxis.wholeNumbers = true;

  ChartModel& shepard = chart2_->model();
  shepard.bottomAxis.title.text = tr("Ordination distances");
  shepard.leftAxis.title.text = tr("Original distances");
  shepard.leftAxis.lineVisible = false;
  // The crosses must be added first and the squares second: dataPoints() and fittedPoints() take
  // series 0 and 1.
  PointSeries& data = shepard.addPointSeries();
  data.style = PointerStyle::Cross;
  data.width = data.height = 2;
  PointSeries& fitted = shepard.addPointSeries();
  fitted.style = PointerStyle::Rectangle;
  fitted.width = fitted.height = 1;

  auto* buttons = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    void (ScreeWindow::*slot)();
  } kButtons[] = {{"Button1", "OK", &ScreeWindow::Button1Click},
                  {"Button2", "Print", &ScreeWindow::Button2Click},
                  {"Button3", "Save metafile", &ScreeWindow::Button3Click},
                  {"Button4", "Remove regr.line", &ScreeWindow::Button4Click}};
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(tr(b.caption), this);
    button->setObjectName(QString::fromLatin1(b.name));
    connect(button, &QPushButton::clicked, this, b.slot);
    buttons->addWidget(button);
    // The toggle button has to be remembered here, because updateToggleCaption() uses it without a
    // null check as soon as the loop is done.
    if (std::string_view(b.name) == "Button4") toggle_ = button;
  }
  layout->addLayout(buttons);
  updateToggleCaption();
}

// The unchecked casts in these three accessors hold only while each chart keeps the series types
// and order set up in the constructor.
BarSeries& ScreeWindow::bars() const { return static_cast<BarSeries&>(*chart1_->model().series()[0]); }
PointSeries& ScreeWindow::dataPoints() const { return static_cast<PointSeries&>(*chart2_->model().series()[0]); }
PointSeries& ScreeWindow::fittedPoints() const { return static_cast<PointSeries&>(*chart2_->model().series()[1]); }

void ScreeWindow::updateToggleCaption() {
  toggle_->setText(fittedValuesHidden_ ? tr("Add regr.line") : tr("Remove regr.line"));
}

// Replaces whatever was drawn before. The Shepard series are emptied too, so no points of an
// earlier diagram remain behind the hidden chart.
void ScreeWindow::showScree(const std::string& title, const std::vector<ScreeBar>& bars, const QColor& colour) {
  setWindowTitle(tr("Scree plot"));
  chart2_->setVisible(false);
  dataPoints().clear();
  fittedPoints().clear();
  chart1_->setVisible(true);
  chart1_->model().title.text = tr("Scree plot for ") + withoutTrailingBlanks(title);
  BarSeries& series = this->bars();
  series.clear();
  std::int32_t highest = 0;
  for (const ScreeBar& b : bars) {
    series.add(b.position, b.height, colour);
    highest = std::max(highest, b.height);
  }
  // The value above the highest bar needs room below the chart's top.
  ChartAxis& left = chart1_->model().leftAxis;
  // The fixed scale runs from 0 to 12% above the highest bar: a bar of 50 gives a maximum of 56.
  // Without a positive height that range would be empty, so the axis scales itself.
  left.automatic = highest == 0;
  left.minimum = 0;
  left.maximum = highest * 1.12;
  chart1_->update();
  updateToggleCaption();
  show();
  raise();
}

void ScreeWindow::showShepard(const std::string& title, const ShepardRead& lists, const QColor& dataColour,
                              const QColor& fittedColour) {
  setWindowTitle(tr("Shepard diagram"));
  chart1_->setVisible(false);
  bars().clear();
  chart2_->setVisible(true);
  PointSeries& data = dataPoints();
  PointSeries& fitted = fittedPoints();
  data.clear();
  fitted.clear();
  chart2_->model().title.text = tr("Shepard diagram for ") + withoutTrailingBlanks(title);
  fitted.outline = fittedColour;
  for (const ShepardPoint& p : lists.data) data.add(p.x, p.y, dataColour);
  // With the flag set, the fitted series stays empty while the crosses are still drawn.
  if (!fittedValuesHidden_) {
    for (const ShepardPoint& p : lists.fitted) fitted.add(p.x, p.y, fittedColour);
  }
  chart2_->update();
  // The flag belongs to the owner and may have changed since the last display, so the caption is
  // read from it again.
  updateToggleCaption();
  show();
  raise();
}

// Passes each new widget size on as the chart size. The event then goes to the base class, so the
// chart still handles its own resize.
bool ScreeWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && (watched == chart1_ || watched == chart2_)) {
    auto* chart = static_cast<KvChart*>(watched);
    chart->setChartSize(chart->size());
  }
  return QWidget::eventFilter(watched, event);
}

// Visibility is asked relative to this window, so the answer does not depend on the window itself
// being on screen. Null means that nothing has been drawn yet or that OK has put both charts away.
KvChart* ScreeWindow::shownChart() const {
  if (chart1_->isVisibleTo(this)) return chart1_;
  if (chart2_->isVisibleTo(this)) return chart2_;
  return nullptr;
}

// Hiding both charts before closing makes shownChart() return null, so Print and Save do nothing
// until the next drawing.
void ScreeWindow::Button1Click() {
  chart1_->setVisible(false);
  chart2_->setVisible(false);
  bars().clear();
  dataPoints().clear();
  fittedPoints().clear();
  close();
}

void ScreeWindow::Button2Click() {
  KvChart* chart = shownChart();
  if (!chart) return;
  const WidgetDialogs::AskedFrom askedFrom(dialogs_, this);
  QPrinter& printer = printer_();
  printer.setPageOrientation(QPageLayout::Portrait);
  printThroughDialog(
      printer, dialogs_, windowTitle(),
      [&](QPrinter& p) {
        // The page is measured on the printer passed to the callback, in its own device pixels.
        const QRect page = p.pageRect(QPrinter::DevicePixel).toRect();
        // The height follows Chart1's shape; both charts fill the same place.
        return chart->print(p, screePrintRect(page.topLeft(), page.size(), chart1_->size()));
      },
      kChartNotPrinted);
}

void ScreeWindow::Button3Click() {
  KvChart* chart = shownChart();
  if (!chart) return;
  const WidgetDialogs::AskedFrom askedFrom(dialogs_, this);
  // The proposed name is the window's, as the print dialog's, not the pattern.
  const std::string name = (fileStemAfter(windowTitle()) + QStringLiteral(".wmf")).toStdString();
  const std::optional<std::string> chosen = askSaveName(dialogs_, {"Save metafile", "*.wmf|*.wmf", name}, ".wmf");
  // No chosen name ends the command silently; only a failed write brings up a message.
  if (!chosen) return;
  QString error;
  if (!saveChartMetafile(*chart, QString::fromStdString(*chosen), MetafileKind::Windows, &error)) {
    dialogs_.showMessage("Cannot write file \"" + *chosen + "\": " + error.toStdString());
  }
}

// The flag must be flipped before redraw runs, since showShepard() reads it to decide whether to
// fill the fitted series.
void ScreeWindow::Button4Click() {
  fittedValuesHidden_ = !fittedValuesHidden_;
  updateToggleCaption();
  fittedPoints().clear();
  // The callback is optional, and calling an empty std::function would throw.
  if (redraw) redraw();
}

}  // namespace kv::frontend
