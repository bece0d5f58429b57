// A paint device that writes an enhanced metafile (EMF).
#include "emf_paint_device.h"

#include <algorithm>
#include <cmath>

#include "byte_writer.h"
#include "metafile_engine.h"
#include "metafile_metrics.h"

namespace kv::frontend {

namespace {

// Record types ([MS-EMF] RecordType).
enum : std::uint32_t {
  kHeader = 1,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kIntersectClipRect = 30,
  kSaveDC = 33,
  kRestoreDC = 34,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kExtCreateFontIndirectW = 82,
  kExtTextOutW = 84,
  kPolygon16 = 86,
  kPolyline16 = 87,
};

// Fields are stored low byte first, so this value appears in the file as 0x20, 'E', 'M', 'F'.
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr int kHeaderBytes = 108;                 // with both header extensions
// The reference device: 1920 x 1440 pixels on 508 x 381 mm is exactly 96 pixels per inch.
constexpr int kDevicePixels[2] = {1920, 1440};
constexpr int kDeviceMillimetres[2] = {508, 381};

}  // namespace

// Turns the base engine's write calls into EMF records collected in records_. The header needs
// totals that are known only at the end, so finish() builds it last and puts it in front of the
// records.
class EmfPaintEngine final : public MetafilePaintEngine {
 public:
  Type type() const override { return QPaintEngine::User; }

 protected:
  void writeStart() override {
    // A second painter on the same device starts from nothing here. open_ has to be cleared along
    // with the bytes, because the first record() call below would otherwise patch a size into an
    // array that is now empty.
    records_.clear();
    open_ = -1;
    count_ = 0;
    const int w = pictureSize().width(), h = pictureSize().height();
    // The mapping mode comes before the extents, since a player honours extents only in a scalable
    // mode. Window and viewport extents are equal, so one logical unit stays one device pixel.
    record(kSetMapMode).u32(8);  // MM_ANISOTROPIC: the extents below map logical to device units
    record(kSetWindowOrgEx).i32(0).i32(0);
    record(kSetWindowExtEx).i32(w).i32(h);
    record(kSetViewportOrgEx).i32(0).i32(0);
    record(kSetViewportExtEx).i32(w).i32(h);
    record(kSetBkMode).u32(1);      // TRANSPARENT
    record(kSetTextAlign).u32(24);  // TA_BASELINE | TA_LEFT
  }

  QByteArray finish() override {
    // Type and size take 8 bytes and these three fields 12, which gives the 20 bytes that the last
    // field repeats.
    record(kEof).u32(0).u32(16).u32(20);  // no palette; the offset it would have; this record's size
    // No further record() call follows that would fill in the size of the EOF record, so it is
    // closed by hand before the bytes are measured and copied.
    closeRecord();
    const int w = pictureSize().width(), h = pictureSize().height();
    QByteArray file;
    ByteWriter out(file);
    const auto total = static_cast<std::uint32_t>(kHeaderBytes + records_.size());
    out.u32(kHeader).u32(kHeaderBytes);
    out.i32(0).i32(0).i32(w - 1).i32(h - 1);  // bounds, inclusive, in device pixels
    // Frame, inclusive, in hundredths of a millimetre.
    out.i32(0).i32(0).i32(static_cast<std::int32_t>(std::lround(w * 2540.0 / kMetafileDpi)) - 1)
        .i32(static_cast<std::int32_t>(std::lround(h * 2540.0 / kMetafileDpi)) - 1);
    // count_ already includes the EOF record; the extra one is the header, which is itself a
    // record but never passes through record().
    out.u32(kSignature).u32(0x00010000).u32(total).u32(count_ + 1);
    out.u16(static_cast<std::uint16_t>(objectSlotsUsed() + 1)).u16(0);  // handle 0 is reserved
    out.u32(0).u32(0).u32(0);                                        // no description, no palette
    out.i32(kDevicePixels[0]).i32(kDevicePixels[1]).i32(kDeviceMillimetres[0]).i32(kDeviceMillimetres[1]);
    out.u32(0).u32(0).u32(0);  // no pixel format, no OpenGL
    // The reference device's size again, in micrometres: 508000 x 381000.
    out.u32(static_cast<std::uint32_t>(kDeviceMillimetres[0] * 1000)).u32(static_cast<std::uint32_t>(kDeviceMillimetres[1] * 1000));
    file.append(records_);
    return file;
  }

  void writeCreatePen(int slot, const MetaPen& pen) override {
    // The width is stored as a point whose y is not used, hence the zero after it.
    record(kCreatePen).u32(handle(slot)).u32(static_cast<std::uint32_t>(pen.style)).i32(pen.width).i32(0).u32(colourRef(pen.colour));
  }
  void writeCreateBrush(int slot, const MetaBrush& brush) override {
    record(kCreateBrushIndirect)
        .u32(handle(slot))
        .u32(static_cast<std::uint32_t>(brush.style))
        .u32(colourRef(brush.colour))
        .u32(static_cast<std::uint32_t>(brush.hatch));
  }
  void writeCreateFont(int slot, const MetaFont& font) override {
    ByteWriter w = record(kExtCreateFontIndirectW);
    // Escapement turns the whole line and orientation the single characters; both get the same
    // angle so that letters stand upright on a rotated baseline.
    w.u32(handle(slot)).i32(font.height).i32(0).i32(font.escapement).i32(font.escapement).i32(font.weight);
    w.u8(font.italic).u8(font.underline).u8(font.strikeOut).u8(1);  // DEFAULT_CHARSET: Unicode text
    w.u8(0).u8(0).u8(0).u8(0);
    // The face field holds exactly 32 UTF-16 units. Cutting at 31 leaves room for at least one
    // terminating zero, and the padding below fills the rest: "Arial" writes 5 units and 54 zero
    // bytes.
    const QString face = font.face.left(31);
    for (const QChar c : face) w.u16(c.unicode());
    w.zeros(2 * (32 - face.size()));
  }
  void writeSelect(int slot) override { record(kSelectObject).u32(handle(slot)); }
  void writeDelete(int slot) override { record(kDeleteObject).u32(handle(slot)); }
  void writeTextColour(QRgb colour) override { record(kSetTextColor).u32(colourRef(colour)); }
  void writeFillMode(bool winding) override { record(kSetPolyFillMode).u32(winding ? 2 : 1); }
  void writeSaveDC() override { record(kSaveDC); }
  // -1 is relative and means the most recently saved context, which fits because syncClip() keeps
  // at most one save open.
  void writeRestoreDC() override { record(kRestoreDC).i32(-1); }
  void writeIntersectClip(const QRect& r) override { record(kIntersectClipRect).i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()); }
  void writePolyline(const QPolygon& points) override { points16(kPolyline16, points); }
  void writePolygon(const QPolygon& points) override { points16(kPolygon16, points); }
  // Boxes are inclusive: the right and bottom edges are the last pixels inside.
  void writeRectangle(const QRect& r) override { record(kRectangle).i32(r.left()).i32(r.top()).i32(r.right() - 1).i32(r.bottom() - 1); }
  void writeEllipse(const QRect& r) override { record(kEllipse).i32(r.left()).i32(r.top()).i32(r.right() - 1).i32(r.bottom() - 1); }
  void writeText(QPoint origin, const QString& text, const std::vector<int>& advances) override {
    const QString t = text.left(32767);
    const auto n = static_cast<std::uint32_t>(t.size());
    constexpr std::uint32_t kFixed = 76;  // the record up to the string
    // The string is padded to a multiple of four bytes so that the advances after it are aligned.
    // With n = 3, 6 bytes become 8, the advances start at offset 84, and the record is 96 bytes
    // long.
    const std::uint32_t stringBytes = (2 * n + 3) / 4 * 4;
    ByteWriter w = record(kExtTextOutW);
    w.i32(0).i32(0).i32(-1).i32(-1);  // bounds not computed
    w.u32(1).f32(0).f32(0);           // GM_COMPATIBLE; scales unused there
    w.i32(origin.x()).i32(origin.y()).u32(n).u32(kFixed).u32(0);
    w.i32(0).i32(0).i32(-1).i32(-1);  // no clipping or opaque rectangle
    w.u32(kFixed + stringBytes);
    for (const QChar c : t) w.u16(c.unicode());
    w.zeros(stringBytes - 2 * n);
    // The record must hold one advance per UTF-16 unit of the string, so a short vector is filled
    // up with zeros.
    for (std::uint32_t i = 0; i < n; ++i) w.i32(i < advances.size() ? advances[i] : 0);
  }

 private:
  // Slots count from 0, but handle 0 is reserved in EMF, so slot 0 becomes handle 1. The header's
  // handle count is one higher for the same reason.
  static std::uint32_t handle(int slot) { return static_cast<std::uint32_t>(slot) + 1; }

  // Bounds and count are 32-bit, while each point packs into two 16-bit values. That loses nothing
  // because the base engine has clamped device coordinates to ±32767, and at four bytes a point
  // the record stays aligned.
  void points16(std::uint32_t type, const QPolygon& points) {
    const QRect b = points.boundingRect();
    ByteWriter w = record(type);
    w.i32(b.left()).i32(b.top()).i32(b.right()).i32(b.bottom()).u32(static_cast<std::uint32_t>(points.size()));
    for (const QPoint& p : points) w.i16(p.x()).i16(p.y());
  }

  // Starts a record: the size is filled in when the next record starts or the file ends.
  ByteWriter record(std::uint32_t type) {
    // The returned writer appends straight to records_, so all fields of one record must be
    // written before the next record() call, which takes the current end of the array as the end
    // of the previous record.
    closeRecord();
    open_ = records_.size();
    ++count_;
    ByteWriter w(records_);
    w.u32(type).u32(0);
    return ByteWriter(records_);
  }
  // Overwrites bytes 4 to 7 of the open record with its length in bytes, header included; a bare
  // SaveDC gives 8. Does nothing when no record is open.
  void closeRecord() {
    if (open_ < 0) return;
    const auto bytes = static_cast<std::uint32_t>(records_.size() - open_);
    for (int i = 0; i < 4; ++i) records_[open_ + 4 + i] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
    open_ = -1;
  }

  QByteArray records_;
  qsizetype open_ = -1;
  std::uint32_t count_ = 0;
};

// At least 1 x 1, so that the inclusive bounds in the header, width - 1 and height - 1, never
// become negative.
EmfPaintDevice::EmfPaintDevice(QSize size) : size_(size.expandedTo(QSize(1, 1))), engine_(std::make_unique<EmfPaintEngine>()) {}

// Defined here, where EmfPaintEngine is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
EmfPaintDevice::~EmfPaintDevice() = default;

QPaintEngine* EmfPaintDevice::paintEngine() const { return engine_.get(); }

// Empty until a painter has ended, because begin() clears the bytes and end() stores them.
QByteArray EmfPaintDevice::data() const { return engine_->data(); }

int EmfPaintDevice::metric(PaintDeviceMetric m) const { return metafileMetric(m, size_); }

}  // namespace kv::frontend
