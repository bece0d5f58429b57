// A paint device that writes a placeable Windows metafile (WMF).
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>

namespace kv::frontend {

class WmfPaintEngine;

// One picture of size pixels at 96 pixels per inch; one logical unit is one pixel. The bytes
// are complete after the painter ends and are the same for the same drawing.
class WmfPaintDevice final : public QPaintDevice {
 public:
  explicit WmfPaintDevice(QSize size);
  ~WmfPaintDevice() override;

  QPaintEngine* paintEngine() const override;
  QByteArray data() const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  std::unique_ptr<WmfPaintEngine> engine_;
};

// Text for an 8-bit font: Windows-1252 where the character has a byte there, "?" otherwise.
QByteArray windows1252(const QString& text);

}  // namespace kv::frontend
