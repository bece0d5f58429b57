// A paint device that writes an enhanced metafile (EMF).
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>

namespace kv::frontend {

class EmfPaintEngine;

// One picture of size pixels at 96 pixels per inch; logical units and device units are pixels.
// The bytes are complete after the painter ends and are the same for the same drawing.
class EmfPaintDevice final : public QPaintDevice {
 public:
  explicit EmfPaintDevice(QSize size);
  ~EmfPaintDevice() override;

  QPaintEngine* paintEngine() const override;
  QByteArray data() const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  std::unique_ptr<EmfPaintEngine> engine_;
};

}  // namespace kv::frontend
