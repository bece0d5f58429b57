// What the WMF and EMF writers share: a paint engine that keeps the drawing state as graphics
// objects and turns every primitive into device-space records.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QPaintEngine>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QTransform>
#include <optional>
#include <vector>

namespace kv::frontend {

// Pens, brushes and fonts in the form both formats store them.
struct MetaPen {
  int style = 0;  // PS_SOLID 0, PS_DASH 1, PS_DOT 2, PS_DASHDOT 3, PS_DASHDOTDOT 4, PS_NULL 5
  int width = 1;  // device units; 0 draws one pixel wide
  QRgb colour = 0;
  bool operator==(const MetaPen&) const = default;
};

struct MetaBrush {
  int style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2
  QRgb colour = 0;
  int hatch = 0;  // HS_HORIZONTAL 0 .. HS_DIAGCROSS 5
  bool operator==(const MetaBrush&) const = default;
};

struct MetaFont {
  int height = 0;      // negative: the em height in device units
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  QString face;
  bool operator==(const MetaFont&) const = default;
};

// Pen, brush and font are created when a drawing call needs a state that differs from the one
// selected, selected, and the one they replace is deleted. Objects sit in numbered slots; a new
// object takes the lowest free slot, which is also where a WMF reader puts it.
//
// Clips are rectangles in device space: a clip is set by saving the device context and
// intersecting; it is lifted by restoring the context. Objects selected when the context was
// saved stay alive until it is restored, since the restore selects them again.
class MetafilePaintEngine : public QPaintEngine {
 public:
  MetafilePaintEngine();

  bool begin(QPaintDevice* device) override;
  bool end() override;
  void updateState(const QPaintEngineState& state) override;
  void drawPath(const QPainterPath& path) override;
  void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
  void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override;
  void drawLines(const QLineF* lines, int lineCount) override;
  void drawLines(const QLine* lines, int lineCount) override;
  void drawRects(const QRectF* rects, int rectCount) override;
  void drawRects(const QRect* rects, int rectCount) override;
  void drawEllipse(const QRectF& rect) override;
  void drawEllipse(const QRect& rect) override;
  void drawPoints(const QPointF* points, int pointCount) override;
  void drawPoints(const QPoint* points, int pointCount) override;
  void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
  // Pictures are not written: the chart draws none.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

  // The finished file, after end().
  const QByteArray& data() const { return data_; }

 protected:
  // Slots the records use (the highest index + 1), for the header's object table.
  int objectSlotsUsed() const { return peakSlots_; }
  QSize pictureSize() const { return size_; }

  virtual void writeStart() = 0;
  virtual QByteArray finish() = 0;  // the whole file from the records written
  virtual void writeCreatePen(int slot, const MetaPen& pen) = 0;
  virtual void writeCreateBrush(int slot, const MetaBrush& brush) = 0;
  virtual void writeCreateFont(int slot, const MetaFont& font) = 0;
  virtual void writeSelect(int slot) = 0;
  virtual void writeDelete(int slot) = 0;
  virtual void writeTextColour(QRgb colour) = 0;
  virtual void writeFillMode(bool winding) = 0;
  virtual void writeSaveDC() = 0;
  virtual void writeRestoreDC() = 0;
  virtual void writeIntersectClip(const QRect& rect) = 0;
  virtual void writePolyline(const QPolygon& points) = 0;
  virtual void writePolygon(const QPolygon& points) = 0;
  virtual void writeRectangle(const QRect& rect) = 0;
  virtual void writeEllipse(const QRect& rect) = 0;
  // Text on its baseline from origin; advances are the distances between character origins.
  virtual void writeText(QPoint origin, const QString& text, const std::vector<int>& advances) = 0;

 private:
  enum Kind { kPen, kBrush, kFont, kKinds };
  struct Slot {
    Kind kind;
    MetaPen pen;
    MetaBrush brush;
    MetaFont font;
  };
  struct Selection {
    std::optional<int> slot[kKinds];
  };

  QTransform transform() const;
  void syncClip();
  void usePen();
  void useBrush();
  void useFont(const MetaFont& font);
  void useTextColour(QRgb colour);
  void useFillMode(bool winding);
  void select(const Slot& wanted);
  void deleteUnselected();
  bool isSelected(int slot) const;
  // A closed polygon is filled by the brush with the given rule (winding or odd-even).
  void polygonOrPolyline(const QPolygonF& device, bool closed, bool winding = false);
  bool axisAligned() const;

  QSize size_;
  QByteArray data_;
  std::vector<std::optional<Slot>> slots_;
  int peakSlots_ = 0;
  Selection selected_;
  std::optional<Selection> saved_;  // the selection when the context was saved for a clip
  std::optional<QRect> clip_;
  std::optional<QRgb> textColour_;
  std::optional<bool> winding_;
};

}  // namespace kv::frontend
