// The demo chart in a window, saved as a picture: run under xvfb-run.
#include <QApplication>
#include <QTest>

#include "demo_chart.h"
#include "kv_chart.h"
#include "window_pictures.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::optional<QString> output = pictureOutput(argc, argv, "chart_screenshot OUTPUT.png");
  if (!output) return 2;
  KvChart chart;
  chart.setWindowTitle(QStringLiteral("Scattergram"));
  fillDemoChart(chart);
  chart.setChartSize({720, 540});
  chart.resize(chart.chartSize());
  chart.show();
  if (!QTest::qWaitForWindowExposed(&chart)) return 1;
  QTest::qWait(200);
  return savePicture(chart.grab().toImage(), *output) ? 0 : 1;
}
