// The chart window of scattergrams (TAdisplayedchart): the plot model shown on the chart widget,
// with zoom, proportional axes, printing, copying and saving as BMP, WMF and EMF.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "chart_model.h"
#include "group_layer.h"
#include "plot_canvas.h"

class QAction;
class QMenu;
class QPainter;
class QPrinter;
class QScrollArea;

namespace kv::frontend {

class ChartMapping;
class FrontEndWindow;
class KvChart;
class NewAxesDialog;
class WidgetDialogs;

// The chart size after "Zoom in" (in) or "Zoom out": 15% more or less on each side, at least 1 and
// at most kMaxChartSide pixels.
inline constexpr int kMaxChartSide = 8192;
QSize zoomedChartSize(QSize chart, bool in);

// What a front-end adds to the display of the chart window (the partitioning front-end's
// ternary plot); a front-end replaces the after-draw hook through chart() itself.
struct ScattergramAdditions {
  // Where object i is drawn, polygons included; unset: its coordinates on the plotted axes.
  std::function<QPointF(std::int32_t object)> objectPosition;
  // Runs once the series and overlays of a display are filled, before the margin points.
  std::function<void(ChartModel&)> display;
  // The plot's and the partition file's object counts follow the message of differing counts.
  bool countsInPartitionMessage = false;
};

class ScattergramWindow final : public QWidget {
  Q_OBJECT
 public:
  // The window shows the canvas's plot model with the main form's settings and commands.
  ScattergramWindow(FrontEndWindow& mainForm, PlotCanvas& canvas, WidgetDialogs& dialogs, QWidget* parent = nullptr);
  ~ScattergramWindow() override;

  KvChart& chart() const { return *chart_; }
  QMenu& popupMenu() const { return *popup_; }
  NewAxesDialog& newAxesDialog() const { return *newAxes_; }
  // Series1 to Series5 of the current display (k = 1..5); null before the first display.
  Series* series(int k) const;

  // The group layer's part of a display: the colour and centre of each canonical-variates group
  // (group 1 first), whose circles the after-draw hook draws.
  struct GroupCircle {
    QColor colour;
    double centreX = 0;
    double centreY = 0;
    std::int32_t group = 0;  // the group whose radius is drawn (0: the circle's place in the list)
  };
  void setGroupCircles(std::vector<GroupCircle> groups) { groups_ = std::move(groups); }
  const std::vector<GroupCircle>& groupCircles() const { return groups_; }
  // The red component of a group colour past the table; by default from the main form's generator.
  void setRandomRed(RandomRed source) { randomRed_ = std::move(source); }
  // What a new plot starts from: circles shown, confidence radii, both items captioned for circles
  // and disabled.
  void resetCircleItems();
  // The caption of the Circle item ("Remove polygons" for the polygon overlay).
  void setCircleCaption(const QString& caption);
  void setAdditions(ScattergramAdditions additions) { additions_ = std::move(additions); }

 public slots:
  // "Alternative display": rebuilds every series from the plot model and shows the window. False
  // (and the window left as it was) when an overlay file stops it.
  bool AdisplayClick();

  void Newaxes1Click();
  void Print1Click();
  void Printportrait1Click();
  void SavemetaClick();
  void Saveenhancedmetafile1Click();
  void Savebitmap1Click();
  void Copy1Click();
  void Resizetofit1Click();
  void TitlefontClick();
  void Objectlabelfont1Click();
  void Variablelabelfont1Click();
  void Axiscaptionfont1Click();
  void Backgroundcolor1Click();
  void Axiscolor1Click();
  void Arrowcolor1Click();
  void Symbolfont1Click();
  void Panelcolor1Click();
  void Printerscaling1Click();
  void Number1Click();
  void Textlabel1Click();
  void Symbolonly1Click();
  void Number2Click();
  void Textlabel2Click();
  void Symbolonly2Click();
  void Notproportional1Click();
  void Proportional1Click();
  void Zoom1Click();
  void Zoom2Click();
  void CircleClick();
  void IsoConfClick();
  void Close1Click();
  void zoomtitleoff();
  void zoomtitleon();

 signals:
  // The labelling modes changed here: the main menu's labelling items follow.
  void labellingChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;  // sajatsize: "Resize to fit"

 private:
  void createMenu();
  QAction* addItem(QMenu* menu, const char* name, const QString& caption, void (ScattergramWindow::*slot)());
  QAction* item(const char* name) const;
  // Copies the canvas window's menu state: enabled items, check marks, caption.
  void applyCanvasMenus();
  void checkLabelling();
  void checkScaling();
  void setObjectLabelling(int mode);
  void setVariableLabelling(int mode);
  void setChartSize(QSize size);
  void rememberChartSize();
  void cucc(QPainter& painter, const ChartMapping& map) const;

  FrontEndWindow& mainForm_;
  PlotCanvas& canvas_;
  WidgetDialogs& dialogs_;
  QScrollArea* scroll_ = nullptr;
  KvChart* chart_ = nullptr;
  QMenu* popup_ = nullptr;
  NewAxesDialog* newAxes_ = nullptr;
  std::vector<Series*> series_;  // Series1 .. Series5 of the chart's model
  std::vector<GroupCircle> groups_;
  RandomRed randomRed_;
  ScattergramAdditions additions_;
};

}  // namespace kv::frontend
