// A paint device that writes a placeable Windows metafile (WMF).
#include "wmf_paint_device.h"

#include <QHash>
#include <algorithm>

#include "byte_writer.h"
#include "metafile_engine.h"
#include "metafile_metrics.h"
#include "text_encoding.h"

namespace kv::frontend {

namespace {

// Record functions ([MS-WMF] RecordType).
enum : std::uint16_t {
  kEof = 0x0000,
  kSaveDC = 0x001E,
  kSetBkMode = 0x0102,
  kSetPolyFillMode = 0x0106,
  kRestoreDC = 0x0127,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDeleteObject = 0x01F0,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kTextOut = 0x0521,
};

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kMaxPoints = 8000;  // points of one polyline record; longer lines are split

}  // namespace

// Converts by code point, not by UTF-16 unit, so a character outside the basic plane becomes a
// single '?' rather than two. The table is built once, on the first call.
QByteArray windows1252(const QString& text) {
  // The typographic characters at 0x80..0x9F; the rest of the code page is Latin-1.
  static const QHash<char32_t, char> kHigh = [] {
    QHash<char32_t, char> map;
    for (int b = 0x80; b <= 0x9F; ++b) {
      const char32_t cp = codePointFromCp1252(static_cast<unsigned char>(b));
      // A byte that maps to its own value has no typographic character, so it is left out and that
      // control code becomes '?'.
      if (cp != static_cast<char32_t>(b)) map.insert(cp, static_cast<char>(b));
    }
    return map;
  }();
  QByteArray out;
  for (const char32_t c : text.toUcs4()) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.append(static_cast<char>(c));
    } else {
      out.append(kHigh.value(c, '?'));
    }
  }
  return out;
}

// Writes the same drawing calls as WMF records. Sizes count 16-bit words, and parameters mostly
// run in reverse, y before x and bottom before top. Objects carry no number when created: the
// reader puts each in its lowest free slot, the same one select() picks.
class WmfPaintEngine final : public MetafilePaintEngine {
 public:
  Type type() const override { return QPaintEngine::User; }

 protected:
  void writeStart() override {
    records_.clear();
    open_ = -1;
    largest_ = 0;
    record(kSetWindowOrg).i16(0).i16(0);
    // Height comes first, then width.
    record(kSetWindowExt).i16(pictureSize().height()).i16(pictureSize().width());
    record(kSetBkMode).u16(1);      // TRANSPARENT
    record(kSetTextAlign).u16(24);  // TA_BASELINE | TA_LEFT
  }

  QByteArray finish() override {
    record(kEof);
    // Also brings largest_ up to date with the last record before the header below reads it.
    closeRecord();
    QByteArray file;
    ByteWriter w(file);
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    const int width = std::min(pictureSize().width(), 32767), height = std::min(pictureSize().height(), 32767);
    w.u32(kPlaceableKey).u16(0).i16(0).i16(0).i16(width).i16(height).u16(kMetafileDpi).u32(0);
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, the 20 bytes written so far, read
    // back low byte first.
    for (int i = 0; i < 20; i += 2) {
      checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(file[i]) | (static_cast<unsigned char>(file[i + 1]) << 8));
    }
    w.u16(checksum);
    // Metafile header: memory metafile, 9 words, version 3.0, size in words, objects,
    // largest record in words, no members.
    const std::uint32_t words = 9 + static_cast<std::uint32_t>(records_.size() / 2);
    w.u16(1).u16(9).u16(0x0300).u32(words).u16(static_cast<std::uint16_t>(objectSlotsUsed())).u32(largest_).u16(0);
    file.append(records_);
    return file;
  }

  void writeCreatePen(int, const MetaPen& pen) override {
    record(kCreatePenIndirect).u16(static_cast<std::uint16_t>(pen.style)).i16(std::min(pen.width, 32767)).i16(0).u32(colourRef(pen.colour));
  }
  void writeCreateBrush(int, const MetaBrush& brush) override {
    record(kCreateBrushIndirect).u16(static_cast<std::uint16_t>(brush.style)).u32(colourRef(brush.colour)).u16(static_cast<std::uint16_t>(brush.hatch));
  }
  void writeCreateFont(int, const MetaFont& font) override {
    // The face field is 32 bytes, at most 31 of them name, so at least one terminating zero
    // follows. Cutting after the conversion counts bytes as the file stores them.
    QByteArray face = windows1252(font.face).left(31);
    face.append(32 - face.size(), '\0');
    record(kCreateFontIndirect)
        .i16(font.height)
        .i16(0)
        .i16(font.escapement)
        .i16(font.escapement)
        .i16(font.weight)
        .u8(font.italic)
        .u8(font.underline)
        .u8(font.strikeOut)
        .u8(0)  // ANSI_CHARSET: the text is Windows-1252
        .u8(0)
        .u8(0)
        .u8(0)
        .u8(0)
        .bytes(face);
  }
  // Slot numbers go out as they are, counted from 0, unlike the EMF handles.
  void writeSelect(int slot) override { record(kSelectObject).u16(static_cast<std::uint16_t>(slot)); }
  void writeDelete(int slot) override { record(kDeleteObject).u16(static_cast<std::uint16_t>(slot)); }
  void writeTextColour(QRgb colour) override { record(kSetTextColor).u32(colourRef(colour)); }
  void writeFillMode(bool winding) override { record(kSetPolyFillMode).u16(winding ? 2 : 1); }
  void writeSaveDC() override { record(kSaveDC); }
  void writeRestoreDC() override { record(kRestoreDC).i16(-1); }
  void writeIntersectClip(const QRect& r) override {
    record(kIntersectClipRect).i16(r.bottom()).i16(r.right()).i16(r.top()).i16(r.left());
  }
  void writePolyline(const QPolygon& points) override {
    // Each piece starts on the last point of the one before, so the line has no gap. 10000 points
    // give points 0 to 7999 and then 7999 to 9999. The condition stops a piece of a single point
    // when the line ends exactly at a boundary, as with 8000 points.
    for (qsizetype start = 0; start + 1 < points.size(); start += kMaxPoints - 1) {
      const qsizetype n = std::min<qsizetype>(kMaxPoints, points.size() - start);
      ByteWriter w = record(kPolyline);
      w.i16(static_cast<int>(n));
      for (qsizetype i = start; i < start + n; ++i) w.i16(points[i].x()).i16(points[i].y());
    }
  }
  void writePolygon(const QPolygon& points) override {
    // A polygon cannot be split; one of more points than a record counts keeps every k-th.
    const qsizetype step = (points.size() + 32766) / 32767;
    ByteWriter w = record(kPolygon);
    w.i16(static_cast<int>((points.size() + step - 1) / step));
    for (qsizetype i = 0; i < points.size(); i += step) w.i16(points[i].x()).i16(points[i].y());
  }
  void writeRectangle(const QRect& r) override {
    // Right and bottom lie just outside the box in this format, so nothing is subtracted as it is
    // for EMF.
    record(kRectangle).i16(r.bottom()).i16(r.right()).i16(r.top()).i16(r.left());
  }
  void writeEllipse(const QRect& r) override { record(kEllipse).i16(r.bottom()).i16(r.right()).i16(r.top()).i16(r.left()); }
  // The advances are not used, because this record has no field for them; the reader spaces the
  // characters by its own font.
  void writeText(QPoint origin, const QString& text, const std::vector<int>&) override {
    QByteArray bytes = windows1252(text).left(32767);
    const int length = static_cast<int>(bytes.size());
    // Records consist of whole words, so an odd string gets a padding byte that length does not
    // count. "abc" stores length 3 and four bytes, 8 words in all.
    if (bytes.size() % 2) bytes.append('\0');
    record(kTextOut).i16(length).bytes(bytes).i16(origin.y()).i16(origin.x());
  }

 private:
  // Starts a record: the size is filled in when the next record starts or the file ends.
  ByteWriter record(std::uint16_t function) {
    closeRecord();
    open_ = records_.size();
    ByteWriter w(records_);
    // The size comes before the function number here, the reverse of EMF, so closeRecord() patches
    // the first four bytes.
    w.u32(0).u16(function);
    return ByteWriter(records_);
  }
  void closeRecord() {
    if (open_ < 0) return;
    // Counts words including the size and function fields: a bare SaveDC is 3. The maximum is kept
    // for the header.
    const auto words = static_cast<std::uint32_t>((records_.size() - open_) / 2);
    for (int i = 0; i < 4; ++i) records_[open_ + i] = static_cast<char>((words >> (8 * i)) & 0xFF);
    largest_ = std::max(largest_, words);
    open_ = -1;
  }

  QByteArray records_;
  qsizetype open_ = -1;
  std::uint32_t largest_ = 0;
};

// At least 1 x 1, so that neither the window extent nor the bounding box is empty.
WmfPaintDevice::WmfPaintDevice(QSize size) : size_(size.expandedTo(QSize(1, 1))), engine_(std::make_unique<WmfPaintEngine>()) {}

// Placed here because deleting the engine needs its complete type.
WmfPaintDevice::~WmfPaintDevice() = default;

QPaintEngine* WmfPaintDevice::paintEngine() const { return engine_.get(); }

QByteArray WmfPaintDevice::data() const { return engine_->data(); }

int WmfPaintDevice::metric(PaintDeviceMetric m) const { return metafileMetric(m, size_); }

}  // namespace kv::frontend
