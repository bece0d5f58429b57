// The chart as a Windows metafile, an enhanced metafile or on the clipboard, through its render.
#include "chart_export.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>

#include "emf_paint_device.h"
#include "kv_chart.h"
#include "wmf_paint_device.h"

namespace kv::frontend {

namespace {

// Draws the chart into a metafile device chosen by the template argument and returns the device's
// bytes. Saving and copying both get their metafile this way, so a file and the clipboard hold the
// same drawing.
template <class Device>
QByteArray drawn(const KvChart& chart) {
  Device device(chart.chartSize());
  QPainter painter(&device);
  chart.render(painter, chart.chartRect());
  // Ended explicitly because the bytes are read while the painter still exists; its destructor
  // would finish the drawing too late.
  painter.end();
  return device.data();
}

}  // namespace

QByteArray chartMetafile(const KvChart& chart, MetafileKind kind) {
  return kind == MetafileKind::Windows ? drawn<WmfPaintDevice>(chart) : drawn<EmfPaintDevice>(chart);
}

bool saveChartMetafile(const KvChart& chart, const QString& path, MetafileKind kind, QString* error) {
  const QByteArray bytes = chartMetafile(chart, kind);
  QSaveFile file(path);
  // A short write counts as failure. Without a successful commit the existing file at path stays
  // as it was.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
  if (error) *error = file.errorString();
  return false;
}

void copyChartToClipboard(const KvChart& chart) {
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("image/x-wmf"), chartMetafile(chart, MetafileKind::Windows));
  mime->setImageData(chart.toImage());
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace kv::frontend
