// What the WMF and EMF writers share: a paint engine that keeps the drawing state as graphics
// objects and turns every primitive into device-space records.
#include "metafile_engine.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::frontend {

namespace {

constexpr double kCoordinateLimit = 32767;  // both formats keep coordinates in 16 bits

// NaN is caught first because clamp would let it through and converting it to int is undefined.
// Clamping comes before the conversion for the same reason, so 40000 becomes 32767. With the
// default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int deviceInt(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

QPoint devicePoint(const QPointF& p) { return QPoint(deviceInt(p.x()), deviceInt(p.y())); }

// The corners go straight into the QRect, so right() and bottom() return the far edges themselves,
// but width() and height() are one too large for this use. A box at x = 10 of width 20 has right()
// = 30 and width() = 21; the writers therefore read only the edges.
QRect deviceRect(const QRectF& r) {
  const QRectF n = r.normalized();
  // Corners as the formats store them: left, top, right, bottom.
  return QRect(QPoint(deviceInt(n.left()), deviceInt(n.top())), QPoint(deviceInt(n.right()), deviceInt(n.bottom())));
}

int penStyle(Qt::PenStyle s) {
  switch (s) {
    case Qt::NoPen:
      return 5;
    case Qt::DashLine:
      return 1;
    case Qt::DotLine:
      return 2;
    case Qt::DashDotLine:
      return 3;
    case Qt::DashDotDotLine:
      return 4;
    // Solid lines, and custom dash patterns, for which these pen styles have no equivalent.
    default:
      return 0;
  }
}

// The colour a brush paints with: its own, or a gradient's first stop.
QColor brushColour(const QBrush& b) {
  if (const QGradient* g = b.gradient(); g && !g->stops().isEmpty()) return g->stops().first().second;
  return b.color();
}

}  // namespace

// Claiming every feature makes QPainter hand over shapes untransformed instead of emulating
// anything, so the drawing methods below apply transform() themselves.
MetafilePaintEngine::MetafilePaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

// Resets everything a previous painter left behind. size_ is set before writeStart(), which reads
// it for the extents, and the cached state is emptied so that the first drawing call writes its
// objects, colour and fill mode.
bool MetafilePaintEngine::begin(QPaintDevice* device) {
  size_ = QSize(device->width(), device->height());
  data_.clear();
  slots_.clear();
  peakSlots_ = 0;
  selected_ = {};
  saved_.reset();
  clip_.reset();
  textColour_.reset();
  winding_.reset();
  writeStart();
  setActive(true);
  return true;
}

bool MetafilePaintEngine::end() {
  // A clip still in force means a saved context is open. It is restored before finish() writes the
  // end record, so that saves and restores stay balanced. saved_ holds a value exactly when clip_
  // does.
  if (clip_) {
    writeRestoreDC();
    clip_.reset();
    selected_ = *saved_;
    saved_.reset();
  }
  data_ = finish();
  setActive(false);
  return true;
}

// The state is read from the painter when a drawing call needs it.
void MetafilePaintEngine::updateState(const QPaintEngineState&) {}

QTransform MetafilePaintEngine::transform() const { return painter()->combinedTransform(); }

bool MetafilePaintEngine::axisAligned() const {
  const QTransform t = transform();
  // TxScale also covers identity and translation. Under these a rectangle maps to a rectangle;
  // rotated or sheared shapes have to be written as polygons.
  return t.type() <= QTransform::TxScale;
}

// Brings the clip in the file in line with the painter's, using the bounding rectangle of the clip
// in device space. Drawing methods call it before choosing pen, brush or font, because lifting a
// clip brings back the earlier selection and would undo a choice made before it.
void MetafilePaintEngine::syncClip() {
  std::optional<QRect> wanted;
  if (painter()->hasClipping()) wanted = deviceRect(transform().mapRect(painter()->clipBoundingRect()));
  if (wanted == clip_) return;
  // Intersecting can only shrink a clip, so even a change from one rectangle to another first goes
  // back to the unclipped context.
  if (clip_) {
    writeRestoreDC();
    // Follows what the restore does in the reader. saved_ has to be emptied before
    // deleteUnselected() runs, or isSelected() would still count its objects as held.
    selected_ = *saved_;
    saved_.reset();
    clip_.reset();
    // A reader that does not restore selections still draws with the right objects.
    for (const auto& slot : selected_.slot) {
      if (slot) writeSelect(*slot);
    }
    deleteUnselected();
    // The restore also puts back the reader's older text colour and fill mode. Forgetting the
    // cached values makes the next use write them again.
    textColour_.reset();
    winding_.reset();
  }
  if (wanted) {
    // The save must come before the intersection, since the restore has to lead back to a context
    // without this clip.
    writeSaveDC();
    saved_ = selected_;
    writeIntersectClip(*wanted);
    clip_ = wanted;
  }
}

// An empty selection entry compares unequal to every slot number. The saved selection counts too,
// because a later restore selects those objects again.
bool MetafilePaintEngine::isSelected(int slot) const {
  for (const auto& s : selected_.slot) {
    if (s == slot) return true;
  }
  if (saved_) {
    for (const auto& s : saved_->slot) {
      if (s == slot) return true;
    }
  }
  return false;
}

void MetafilePaintEngine::deleteUnselected() {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[static_cast<std::size_t>(i)] && !isSelected(i)) {
      writeDelete(i);
      slots_[static_cast<std::size_t>(i)].reset();
    }
  }
}

// Makes the wanted object current and writes nothing if an equal one already is. The new object is
// created and selected before the old one is deleted, so a selected object is never deleted. With
// a pen in slot 0 and a brush in slot 1, a new pen goes into slot 2 and slot 0 is freed; the pen
// after that takes slot 0 and frees slot 2.
void MetafilePaintEngine::select(const Slot& wanted) {
  const Kind kind = wanted.kind;
  const std::optional<int> current = selected_.slot[kind];
  if (current) {
    const Slot& s = *slots_[static_cast<std::size_t>(*current)];
    const bool equal = kind == kPen ? s.pen == wanted.pen : kind == kBrush ? s.brush == wanted.brush : s.font == wanted.font;
    if (equal) return;
  }
  const auto freeSlot = std::find_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s.has_value(); });
  // Taken as an index before emplace_back(), which may invalidate the iterator. When nothing is
  // free, it equals the old size, which is the index of the element about to be added.
  const int slot = static_cast<int>(freeSlot - slots_.begin());
  if (freeSlot == slots_.end()) slots_.emplace_back();
  slots_[static_cast<std::size_t>(slot)] = wanted;
  // slots_ never shrinks during a picture, so its size is the highest number of slots in use at
  // once.
  peakSlots_ = std::max(peakSlots_, static_cast<int>(slots_.size()));
  switch (kind) {
    case kPen:
      writeCreatePen(slot, wanted.pen);
      break;
    case kBrush:
      writeCreateBrush(slot, wanted.brush);
      break;
    case kFont:
      writeCreateFont(slot, wanted.font);
      break;
    case kKinds:
      break;
  }
  writeSelect(slot);
  selected_.slot[kind] = slot;
  // The replaced object goes unless a saved context will select it again.
  if (current && !isSelected(*current)) {
    writeDelete(*current);
    slots_[static_cast<std::size_t>(*current)].reset();
  }
}

void MetafilePaintEngine::usePen() {
  const QPen& pen = painter()->pen();
  Slot s{kPen, {}, {}, {}};
  const QColor c = pen.color();
  if (pen.style() == Qt::NoPen || c.alpha() == 0 || pen.brush().style() == Qt::NoBrush) {
    s.pen = {5, 0, 0};
  } else {
    // A cosmetic pen keeps its width on the device; another scales with the transform.
    const double scale = pen.isCosmetic() ? 1.0 : std::sqrt(std::fabs(transform().determinant()));
    const int width = static_cast<int>(std::nearbyint(std::clamp(pen.widthF() * scale, 0.0, 1000.0)));
    // Widths that round to 0 or 1 are all stored as 0, so that they compare equal in select() and
    // create no extra objects.
    s.pen = {penStyle(pen.style()), width <= 1 ? 0 : width, c.rgb() & 0xFFFFFF};
    // Wide pens draw only solid lines.
    if (s.pen.width > 1) s.pen.style = 0;
  }
  select(s);
}

void MetafilePaintEngine::useBrush() {
  const QBrush& brush = painter()->brush();
  Slot s{kBrush, {}, {}, {}};
  const QColor c = brushColour(brush);
  switch (brush.style()) {
    case Qt::NoBrush:
      s.brush = {1, 0, 0};
      break;
    case Qt::HorPattern:
    case Qt::VerPattern:
    case Qt::FDiagPattern:
    case Qt::BDiagPattern:
    case Qt::CrossPattern:
    case Qt::DiagCrossPattern: {
      // Indexed by the distance from Qt::HorPattern, so the pattern order in Qt matters:
      // CrossPattern is two further on and gives hatch 4.
      static constexpr int kHatch[] = {0, 1, 4, 3, 2, 5};  // Hor, Ver, Cross, BDiag, FDiag, DiagCross
      s.brush = {2, c.rgb() & 0xFFFFFF, kHatch[brush.style() - Qt::HorPattern]};
      break;
    }
    // Solid brushes, and also gradients, dense patterns and textures, which are reduced to one
    // plain colour.
    default:
      s.brush = {0, c.rgb() & 0xFFFFFF, 0};
      break;
  }
  // Comes after the switch so that a fully transparent colour overrides whichever style was chosen
  // there.
  if (c.alpha() == 0) s.brush = {1, 0, 0};
  select(s);
}

void MetafilePaintEngine::useFont(const MetaFont& font) {
  Slot s{kFont, {}, {}, font};
  select(s);
}

void MetafilePaintEngine::useTextColour(QRgb colour) {
  // An empty optional equals no colour, so the first text after begin() or after a lifted clip
  // always writes the record.
  if (textColour_ == colour) return;
  writeTextColour(colour);
  textColour_ = colour;
}

void MetafilePaintEngine::useFillMode(bool winding) {
  if (winding_ == winding) return;
  writeFillMode(winding);
  winding_ = winding;
}

void MetafilePaintEngine::polygonOrPolyline(const QPolygonF& device, bool closed, bool winding) {
  QPolygon points;
  points.reserve(device.size());
  for (const QPointF& p : device) {
    const QPoint q = devicePoint(p);
    // Neighbours that round to the same pixel are merged: (0.1, 0.1), (0.3, 0.2), (5.4, 0) leaves
    // (0, 0), (5, 0). If only one point remains, it is doubled below, so the writers always get at
    // least two points.
    if (points.isEmpty() || points.back() != q) points << q;
  }
  if (points.isEmpty()) return;
  if (points.size() == 1) points << points.front();
  syncClip();
  usePen();
  if (closed) {
    useBrush();
    useFillMode(winding);
    writePolygon(points);
  } else {
    writePolyline(points);
  }
}

void MetafilePaintEngine::drawPath(const QPainterPath& path) {
  const bool filled = painter()->brush().style() != Qt::NoBrush;
  // Curves are flattened to line segments and mapped by the transform in this one call, so the
  // polygons are already in device coordinates.
  for (const QPolygonF& sub : path.toSubpathPolygons(transform())) {
    // An unfilled closed subpath becomes a polyline that ends where it started.
    polygonOrPolyline(sub, filled, path.fillRule() == Qt::WindingFill);
  }
}

void MetafilePaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) {
  QPolygonF device;
  device.reserve(pointCount);
  const QTransform t = transform();
  for (int i = 0; i < pointCount; ++i) device << t.map(points[i]);
  if (mode == PolylineMode) {
    polygonOrPolyline(device, false);
    return;
  }
  // Odd-even and convex polygons both end up with the alternate fill rule.
  polygonOrPolyline(device, true, mode == WindingMode);
}

void MetafilePaintEngine::drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) {
  QPolygonF p;
  p.reserve(pointCount);
  for (int i = 0; i < pointCount; ++i) p << QPointF(points[i]);
  drawPolygon(p.constData(), pointCount, mode);
}

void MetafilePaintEngine::drawLines(const QLineF* lines, int lineCount) {
  const QTransform t = transform();
  for (int i = 0; i < lineCount; ++i) polygonOrPolyline(QPolygonF({t.map(lines[i].p1()), t.map(lines[i].p2())}), false);
}

void MetafilePaintEngine::drawLines(const QLine* lines, int lineCount) {
  for (int i = 0; i < lineCount; ++i) {
    const QLineF l(lines[i]);
    drawLines(&l, 1);
  }
}

void MetafilePaintEngine::drawRects(const QRectF* rects, int rectCount) {
  for (int i = 0; i < rectCount; ++i) {
    if (!axisAligned()) {
      // Either fill rule would do for a plain four-sided shape.
      polygonOrPolyline(transform().map(QPolygonF(rects[i])), true, true);
      continue;
    }
    syncClip();
    usePen();
    useBrush();
    writeRectangle(deviceRect(transform().mapRect(rects[i])));
  }
}

void MetafilePaintEngine::drawRects(const QRect* rects, int rectCount) {
  for (int i = 0; i < rectCount; ++i) {
    const QRectF r(rects[i]);
    drawRects(&r, 1);
  }
}

void MetafilePaintEngine::drawEllipse(const QRectF& rect) {
  if (!axisAligned()) {
    QPainterPath path;
    path.addEllipse(rect);
    drawPath(path);
    return;
  }
  syncClip();
  usePen();
  useBrush();
  writeEllipse(deviceRect(transform().mapRect(rect)));
}

void MetafilePaintEngine::drawEllipse(const QRect& rect) { drawEllipse(QRectF(rect)); }

// A point is a line one pixel long: the end pixel of a line is not drawn.
void MetafilePaintEngine::drawPoints(const QPointF* points, int pointCount) {
  const QTransform t = transform();
  for (int i = 0; i < pointCount; ++i) {
    // Written directly rather than through polygonOrPolyline(): (3.2, 4.7) becomes the line from
    // (3, 5) to (4, 5).
    const QPoint p = devicePoint(t.map(points[i]));
    syncClip();
    usePen();
    writePolyline(QPolygon({p, p + QPoint(1, 0)}));
  }
}

void MetafilePaintEngine::drawPoints(const QPoint* points, int pointCount) {
  for (int i = 0; i < pointCount; ++i) {
    const QPointF p(points[i]);
    drawPoints(&p, 1);
  }
}

void MetafilePaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem) {
  const QString text = textItem.text();
  if (text.isEmpty()) return;
  const QTransform t = transform();
  const QFont font = textItem.font();
  const double scale = std::sqrt(std::fabs(t.determinant()));
  // pixelSize() is -1 for a font set in points, which is then converted through the device's
  // resolution: 10 points at 96 per inch give 13.33 pixels.
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * painter()->device()->logicalDpiY() / 72.0;
  // The baseline's direction on the device: counter-clockwise with y pointing up.
  const QPointF along = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
  const double degrees = std::atan2(-along.y(), along.x()) * 180.0 / std::numbers::pi;
  MetaFont meta;
  // Kept at 1 or more before the sign is changed, because a height of 0 asks for a default size.
  meta.height = -std::max(1, static_cast<int>(std::nearbyint(std::min(pixels * scale, 10000.0))));
  meta.escapement = static_cast<int>(std::nearbyint(degrees * 10));
  // Brings the angle into 0 to 3599. A painter rotated by 90 degrees, clockwise on screen, gives
  // -900 and so 2700.
  if (meta.escapement < 0) meta.escapement += 3600;
  meta.weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
  meta.italic = font.italic();
  meta.underline = font.underline();
  meta.strikeOut = font.strikeOut();
  meta.face = font.family();
  // Advances from the widths of growing prefixes, so that rounding never adds up along a label.
  const QFontMetricsF fm(font, painter()->device());
  std::vector<int> advances;
  advances.reserve(static_cast<std::size_t>(text.size()));
  int previous = 0;
  for (qsizetype i = 1; i <= text.size(); ++i) {
    // Prefix widths of 6.4, 12.8 and 19.2 round to the edges 6, 13 and 19, giving advances 6, 7
    // and 6. Rounding each width of 6.4 alone would lose a pixel over the three characters.
    const int edge = static_cast<int>(std::nearbyint(std::min(fm.horizontalAdvance(text.left(i)) * scale, 1.0e6)));
    advances.push_back(edge - previous);
    previous = edge;
  }
  syncClip();
  useFont(meta);
  useTextColour(painter()->pen().color().rgb() & 0xFFFFFF);
  writeText(devicePoint(t.map(p)), text, advances);
}

}  // namespace kv::frontend
