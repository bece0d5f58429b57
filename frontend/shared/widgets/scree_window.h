// The window of the scree and Shepard diagrams (TForm7): eigenvalue bars or the Shepard points
// with their fitted values, printed or saved as a metafile.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "scree_files.h"

class QPrinter;
class QPushButton;

namespace kv::frontend {

class BarSeries;
class KvChart;
class PointSeries;
class WidgetDialogs;

// Where the shown chart is printed: from the physical offsets to 95% of the printable width, as
// high as the chart's shape needs (integer arithmetic, multiplication first); a shape that would
// reach below 95% of the printable height is made smaller, keeping its shape, to end there.
QRect screePrintRect(QPoint physicalOffset, QSize printable, QSize chart);

class ScreeWindow final : public QWidget {
  Q_OBJECT
 public:
  // fittedValuesHidden is the main form's flag, which outlives every diagram; printer gives the
  // program's one printer.
  ScreeWindow(bool& fittedValuesHidden, WidgetDialogs& dialogs, std::function<QPrinter&()> printer,
              QWidget* parent = nullptr);

  KvChart& screeChart() const { return *chart1_; }    // Chart1
  KvChart& shepardChart() const { return *chart2_; }  // Chart2
  BarSeries& bars() const;
  PointSeries& dataPoints() const;
  PointSeries& fittedPoints() const;

  // Draws the bars (heights are the marks) in colour and shows the window.
  void showScree(const std::string& title, const std::vector<ScreeBar>& bars, const QColor& colour);
  // Draws the distances as crosses and, unless the flag hides them, the fitted values as small
  // squares, and shows the window.
  void showShepard(const std::string& title, const ShepardRead& lists, const QColor& dataColour,
                   const QColor& fittedColour);

  // The toggle runs the diagram command again through this.
  std::function<void()> redraw;

 public slots:
  void Button1Click();  // "OK"
  void Button2Click();  // "Print"
  void Button3Click();  // "Save metafile"
  void Button4Click();  // "Remove regr.line" / "Add regr.line"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KvChart* shownChart() const;
  void updateToggleCaption();

  bool& fittedValuesHidden_;
  WidgetDialogs& dialogs_;
  std::function<QPrinter&()> printer_;
  KvChart* chart1_ = nullptr;
  KvChart* chart2_ = nullptr;
  QPushButton* toggle_ = nullptr;
};

}  // namespace kv::frontend
