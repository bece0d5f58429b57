// The metrics both metafile devices report: a picture in pixels at 96 pixels per inch.
#pragma once

#include <QPaintDevice>
#include <QSize>
#include <cmath>

namespace kv::frontend {

// Also used by both writers for their file headers, so the resolution the painter sees and the one
// stored in the file cannot drift apart.
inline constexpr int kMetafileDpi = 96;

// The millimetre sizes follow from the pixels: 960 pixels are 10 inches, reported as 254.
inline int metafileMetric(QPaintDevice::PaintDeviceMetric metric, QSize size) {
  switch (metric) {
    case QPaintDevice::PdmWidth:
      return size.width();
    case QPaintDevice::PdmHeight:
      return size.height();
    case QPaintDevice::PdmWidthMM:
      return static_cast<int>(std::lround(size.width() * 25.4 / kMetafileDpi));
    case QPaintDevice::PdmHeightMM:
      return static_cast<int>(std::lround(size.height() * 25.4 / kMetafileDpi));
    case QPaintDevice::PdmNumColors:
      return 0x7FFFFFFF;
    case QPaintDevice::PdmDepth:
      return 32;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
      return kMetafileDpi;
    case QPaintDevice::PdmDevicePixelRatio:
      return 1;
    // Qt expects the ratio multiplied by its fixed scale here; the bare scale therefore means 1.
    case QPaintDevice::PdmDevicePixelRatioScaled:
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
  }
  return 0;
}

}  // namespace kv::frontend
