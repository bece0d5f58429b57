// The tree chart window (TAdisplayedchart, "Tree diagram"): the renderer's drawing tables painted
// over the chart widget, with zoom, stretch, the proportional fit, printing, copying and saving.
#pragma once

#include <QSize>
#include <QWidget>
#include <optional>

class QAction;
class QMenu;
class QPainter;
class QScrollArea;

namespace kv::frontend {

class ChartMapping;
class KvChart;
class PointSeries;
class PondreviWindow;
class TreeRenderer;
class WidgetDialogs;
struct ChartExtremes;

class TreeChartWindow final : public QWidget {
  Q_OBJECT
 public:
  TreeChartWindow(PondreviWindow& mainForm, TreeRenderer& renderer, WidgetDialogs& dialogs, QWidget* parent = nullptr);

  KvChart& chart() const { return *chart_; }
  QMenu& popupMenu() const { return *popup_; }
  // Series1, the symbols of an unlabelled spanning or unrooted tree; null before the first display.
  PointSeries* symbolSeries() const { return symbols_; }
  // The two invisible points that carry the tree's extent.
  PointSeries* extentSeries() const { return extent_; }
  QAction* item(const char* name) const;
  // A new tree is set up unzoomed.
  void undoZoom();
  // The main form's tree settings changed: the tree is laid out again and drawn at the window's
  // size, as the window's own items of those settings do.
  void settingsChanged();

 public slots:
  // "Alternative display": sets the chart up for the renderer's picture and shows the window.
  void Alternativedisplay1Click();

  void Print1Click();
  void Printportrait1Click();
  void SavemetaClick();
  void Saveenhancedmetafile1Click();
  void Savebitmap1Click();
  void Copy1Click();
  void Resizetofit1Click();
  void TitlefontClick();
  void Objectlabelfont1Click();
  void Symbolfont1Click();
  void Axiscaptionfont1Click();
  void Backgroundcolor1Click();
  void Treecolor1Click();
  void Axiscolor1Click();
  void Printerscaling1Click();
  void Horizontal1Click();
  void Vertical1Click();
  void Notused1Click();
  void Topologyshown1Click();
  void Actualbranchlengths1Click();
  void Largegroupsleft1Click();
  void Largegroupsright1Click();
  void Smallestidleft1Click();
  void Zoom1Click();
  void Zoom2Click();
  void Stretch1Click();
  void Close1Click();
  void zoomtitleoff();
  void zoomtitleon();

 protected:
  void resizeEvent(QResizeEvent* event) override;  // sajatresize

 private:
  void createMenu();
  QAction* addItem(QMenu* menu, const char* name, const QString& caption, void (TreeChartWindow::*slot)());
  // Enabled items and check marks as the renderer's last layout left them.
  void applyRendererMenus();
  void relayOut();
  void proportionalFit();
  void setChartSize(QSize size);
  void setLabelDirection(int direction);
  void setDendrogramShape(int shape);
  void cucc(QPainter& painter, const ChartMapping& map) const;

  PondreviWindow& mainForm_;
  TreeRenderer& renderer_;
  WidgetDialogs& dialogs_;
  QScrollArea* scroll_ = nullptr;
  KvChart* chart_ = nullptr;
  QMenu* popup_ = nullptr;
  PointSeries* symbols_ = nullptr;
  PointSeries* extent_ = nullptr;
  // The label direction of the last display: the picture changes with the settings only when it
  // is set up again.
  int labelDirection_ = 1;
};

}  // namespace kv::frontend
