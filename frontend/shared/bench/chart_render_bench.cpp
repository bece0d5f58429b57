// Rendering 20,000 marked points into a 1,200 x 900 image, as a large scattergram is drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "kv_chart.h"

namespace {

// The chart is a widget and its text needs fonts: one application for the whole run, on the
// offscreen platform unless another is chosen.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "chart_render_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
}

void BM_RenderMarkedPoints20000(benchmark::State& state) {
  ensureApplication();
  kv::frontend::KvChart chart;
  chart.setChartSize({1200, 900});
  chart.model().title.text = QStringLiteral("20000 objects");
  chart.model().bottomAxis.title.text = QStringLiteral("Axis 1");
  chart.model().leftAxis.title.text = QStringLiteral("Axis 2");
  auto& s = chart.model().addPointSeries();
  s.style = kv::frontend::PointerStyle::Circle;
  s.marksVisible = true;
  for (int i = 0; i < 20000; ++i) {
    // A spiral of points, spread over the whole chart.
    const double t = i * 0.01;
    s.add(t * std::cos(t), t * std::sin(t), i % 2 ? Qt::red : Qt::blue, QString::number(i + 1));
  }
  QImage image(chart.chartSize(), QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    chart.render(p, chart.chartRect());
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 20000);
}
BENCHMARK(BM_RenderMarkedPoints20000)->Unit(benchmark::kMillisecond);

}  // namespace
