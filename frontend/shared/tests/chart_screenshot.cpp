// The demo chart in a window, saved as a picture: run under xvfb-run.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdio>

#include "demo_chart.h"
#include "kv_chart.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: chart_screenshot OUTPUT.png\n");
    return 2;
  }
  KvChart chart;
  chart.setWindowTitle(QStringLiteral("Scattergram"));
  fillDemoChart(chart);
  chart.setChartSize({720, 540});
  chart.resize(chart.chartSize());
  chart.show();
  if (!QTest::qWaitForWindowExposed(&chart)) return 1;
  QTest::qWait(200);
  const QImage image = chart.grab().toImage();
  // A blank picture means nothing was drawn.
  bool varied = false;
  for (int y = 0; y < image.height() && !varied; y += 5) {
    for (int x = 0; x < image.width() && !varied; x += 5) varied = image.pixel(x, y) != image.pixel(0, 0);
  }
  if (!varied || !image.save(QString::fromLocal8Bit(argv[1]))) return 1;
  std::printf("saved %s (%dx%d)\n", argv[1], image.width(), image.height());
  return 0;
}
