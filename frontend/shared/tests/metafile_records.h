// A reader of WMF and EMF files for the tests, written from the format documents apart from the
// writers: it checks the headers and the object table and replays the records with QPainter.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv::frontend::testing {

// One record as both parsers deliver it. Offsets into params are smaller than those counted from
// the record's start, by 6 bytes for WMF and by 8 for EMF; for EMF objects, params still begins
// with the handle.
struct Record {
  QString name;       // "POLYLINE", "CREATEPEN", ...
  // The function number in a WMF, the record type in an EMF. The two number ranges are unrelated,
  // so code that handles both formats goes by name.
  std::uint32_t type;
  QByteArray params;  // the bytes after the record's size and type
};

// Filled by parseWmf or parseEmf. After an early return it holds just what was read up to that
// point, so faults should be looked at before the other fields are relied on.
struct Metafile {
  bool emf = false;
  QStringList faults;  // empty when every check passed
  std::vector<Record> records;
  int width = 0, height = 0;  // WMF bounding box or EMF bounds, in pixels
  int objectTable = 0;        // WMF object count or EMF handle count
  QStringList names() const {
    QStringList n;
    for (const Record& r : records) n << r.name;
    return n;
  }
};

namespace detail {

// The cast stops bytes from 0x80 up from turning negative. at() requires an index inside the
// array, so callers make sure that enough bytes are there.
inline unsigned u8(const QByteArray& b, qsizetype at) { return static_cast<unsigned char>(b.at(at)); }
// Both formats store the low byte first: D7 CD reads as 0xCDD7.
inline unsigned u16(const QByteArray& b, qsizetype at) { return u8(b, at) | (u8(b, at + 1) << 8); }
// Narrowing to 16 bits brings back the sign, so 0xFFF0 becomes -16.
inline int i16(const QByteArray& b, qsizetype at) { return static_cast<std::int16_t>(u16(b, at)); }
inline std::uint32_t u32(const QByteArray& b, qsizetype at) { return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16); }
inline int i32(const QByteArray& b, qsizetype at) { return static_cast<std::int32_t>(u32(b, at)); }
// Red sits in the lowest byte, the reverse of the order in QRgb: 0x00FF0000 is blue here.
inline QColor colorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The object table as a player keeps it: which table are alive, what each pen, brush and font
// is, which is selected, and the selections of saved contexts.
struct Objects {
  enum Kind { Pen, Brush, Font };
  struct Object {
    Kind kind;
    QByteArray params;
  };
  // The position is the slot or handle; an empty entry is free for reuse.
  std::vector<std::optional<Object>> table;
  // Indexed by Kind, so at most one pen, one brush and one font are selected at a time. Empty
  // means that none was selected yet.
  std::optional<int> selected[3];
  std::vector<std::array<std::optional<int>, 3>> saved;
  // Points to the list of the Metafile being read and is not owned, so that Metafile has to
  // outlive this object.
  QStringList* faults;
  bool alive(int i) const { return i >= 0 && i < static_cast<int>(table.size()) && table[i]; }
  void create(int i, Kind k, const QByteArray& p, int limit) {
    // The limit is the count from the file's header. An object beyond it is reported and not
    // stored, so a header that promises too few slots shows up here.
    if (i < 0 || i >= limit) {
      *faults << QStringLiteral("object %1 outside the table of %2").arg(i).arg(limit);
      return;
    }
    if (i >= static_cast<int>(table.size())) table.resize(static_cast<std::size_t>(i) + 1);
    if (table[i]) *faults << QStringLiteral("object %1 created while alive").arg(i);
    table[i] = Object{k, p};
  }
  void select(int i) {
    if (!alive(i)) {
      *faults << QStringLiteral("selects dead object %1").arg(i);
      return;
    }
    // Replaces the selection of the same kind and leaves the other two alone.
    selected[table[i]->kind] = i;
  }
  void remove(int i) {
    if (!alive(i)) {
      *faults << QStringLiteral("deletes dead object %1").arg(i);
      return;
    }
    // An object in use must not be deleted, which is why the writers select the replacement first.
    // The fault is noted and the slot is freed all the same. An empty selection never equals i.
    for (auto& s : selected)
      if (s == i) *faults << QStringLiteral("deletes selected object %1").arg(i);
    table[i].reset();
  }
  // Catches what remove() cannot see. If pen 0 is selected, the context saved, pen 1 selected and
  // pen 0 deleted, no rule is broken yet; after the restore, pen 0 is selected again but dead, and
  // the next drawing record reports it.
  void checkSelected(const QString& where) {
    for (auto& s : selected)
      if (s && !alive(*s)) *faults << where + QStringLiteral(" draws with dead object %1").arg(*s);
  }
  void save() { saved.push_back({selected[0], selected[1], selected[2]}); }
  // Brings back the selections and not the table, so objects deleted since the save stay deleted.
  void restore() {
    if (saved.empty()) {
      *faults << QStringLiteral("restores an unsaved context");
      return;
    }
    for (int k = 0; k < 3; ++k) selected[k] = saved.back()[k];
    saved.pop_back();
  }
};

inline QString wmfName(unsigned f) {
  static const QMap<unsigned, QString> kNames = {
      {0x0000, "EOF"},          {0x001E, "SAVEDC"},           {0x0102, "SETBKMODE"},       {0x0106, "SETPOLYFILLMODE"},
      {0x0127, "RESTOREDC"},    {0x012D, "SELECTOBJECT"},     {0x012E, "SETTEXTALIGN"},    {0x01F0, "DELETEOBJECT"},
      {0x0209, "SETTEXTCOLOR"}, {0x020B, "SETWINDOWORG"},     {0x020C, "SETWINDOWEXT"},    {0x02FA, "CREATEPENINDIRECT"},
      {0x02FB, "CREATEFONTINDIRECT"}, {0x02FC, "CREATEBRUSHINDIRECT"}, {0x0324, "POLYGON"}, {0x0325, "POLYLINE"},
      {0x0416, "INTERSECTCLIPRECT"},  {0x0418, "ELLIPSE"},   {0x041B, "RECTANGLE"},       {0x0521, "TEXTOUT"}};
  // An unknown function gets its number as four hex digits for a name, so it stands out in a
  // comparison of record sequences instead of vanishing.
  return kNames.value(f, QStringLiteral("0x%1").arg(f, 4, 16, QLatin1Char('0')));
}

inline QString emfName(unsigned t) {
  static const QMap<unsigned, QString> kNames = {
      {1, "HEADER"},          {9, "SETWINDOWEXTEX"},  {10, "SETWINDOWORGEX"},       {11, "SETVIEWPORTEXTEX"},
      {12, "SETVIEWPORTORGEX"}, {14, "EOF"},          {17, "SETMAPMODE"},           {18, "SETBKMODE"},
      {19, "SETPOLYFILLMODE"}, {22, "SETTEXTALIGN"},  {24, "SETTEXTCOLOR"},         {30, "INTERSECTCLIPRECT"},
      {33, "SAVEDC"},          {34, "RESTOREDC"},     {37, "SELECTOBJECT"},         {38, "CREATEPEN"},
      {39, "CREATEBRUSHINDIRECT"}, {40, "DELETEOBJECT"}, {42, "ELLIPSE"},           {43, "RECTANGLE"},
      {82, "EXTCREATEFONTINDIRECTW"}, {84, "EXTTEXTOUTW"}, {86, "POLYGON16"},        {87, "POLYLINE16"}};
  return kNames.value(t, QString::number(t));
}

// Matching the start of the name takes in POLYGON and POLYLINE with their 16-bit forms but leaves
// out SETPOLYFILLMODE, which draws nothing.
inline bool drawing(const QString& n) {
  return n.startsWith(QLatin1String("POLY")) || n == QLatin1String("RECTANGLE") || n == QLatin1String("ELLIPSE") ||
         n.contains(QLatin1String("TEXTOUT"));
}

}  // namespace detail

// Reads a placeable WMF: header fields, checksum, record sizes against the file size, the
// largest record, the object table, the end record last.
inline Metafile parseWmf(const QByteArray& b) {
  using namespace detail;
  Metafile m;
  QStringList& f = m.faults;
  // The placeable header takes 22 bytes and the standard one 18. With fewer than 40 the reads
  // below would leave the array.
  if (b.size() < 40) {
    f << "shorter than the two headers";
    return m;
  }
  if (u32(b, 0) != 0x9AC6CDD7u) f << "placeable key";
  std::uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it.
  for (int i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(u16(b, i));
  if (sum != u16(b, 20)) f << "placeable checksum";
  m.width = i16(b, 10) - i16(b, 6);
  m.height = i16(b, 12) - i16(b, 8);
  const qsizetype h = 22;
  if (u16(b, h) != 1 && u16(b, h) != 2) f << "metafile type";
  if (u16(b, h + 2) != 9) f << "header size";
  if (u16(b, h + 4) != 0x0300 && u16(b, h + 4) != 0x0100) f << "version";
  const std::uint32_t words = u32(b, h + 6);
  // The size field counts 16-bit words and leaves out the placeable header: 100 words belong to a
  // file of 222 bytes.
  if (22 + 2 * static_cast<qsizetype>(words) != b.size()) f << QStringLiteral("size %1 words, file %2 bytes").arg(words).arg(b.size());
  m.objectTable = static_cast<int>(u16(b, h + 10));
  const std::uint32_t maxRecord = u32(b, h + 12);
  Objects objects{{}, {}, {}, &f};
  std::uint32_t largest = 0;
  qsizetype at = h + 18;
  while (at + 6 <= b.size()) {
    const std::uint32_t size = u32(b, at);
    const unsigned fn = u16(b, at + 4);
    // The size includes the three words of size and function, so a smaller value is impossible.
    // Reading stops here because the next record could not be located, and a size of 0 would never
    // move on.
    if (size < 3 || at + 2 * static_cast<qsizetype>(size) > b.size()) {
      f << QStringLiteral("record at %1 of %2 words runs past the end").arg(at).arg(size);
      return m;
    }
    largest = std::max(largest, size);
    Record r{wmfName(fn), fn, b.mid(at + 6, 2 * size - 6)};
    const QByteArray& p = r.params;
    // WMF does not name the slot; the lowest free one is implied. With none free, the search ends
    // at the table's size and the object is appended, which create() refuses once the header's
    // object count is reached.
    if (fn == 0x02FA) objects.create(static_cast<int>(std::find_if(objects.table.begin(), objects.table.end(), [](auto& s) { return !s; }) - objects.table.begin()), Objects::Pen, p, m.objectTable);
    if (fn == 0x02FC) objects.create(static_cast<int>(std::find_if(objects.table.begin(), objects.table.end(), [](auto& s) { return !s; }) - objects.table.begin()), Objects::Brush, p, m.objectTable);
    if (fn == 0x02FB) objects.create(static_cast<int>(std::find_if(objects.table.begin(), objects.table.end(), [](auto& s) { return !s; }) - objects.table.begin()), Objects::Font, p, m.objectTable);
    if (fn == 0x012D) objects.select(static_cast<int>(u16(p, 0)));
    if (fn == 0x01F0) objects.remove(static_cast<int>(u16(p, 0)));
    if (fn == 0x001E) objects.save();
    if (fn == 0x0127) objects.restore();
    if (drawing(r.name)) objects.checkSelected(r.name);
    // The count takes 2 bytes and a point 4, so a triangle has 14 bytes of parameters.
    if ((fn == 0x0325 || fn == 0x0324) && p.size() != 2 + 4 * i16(p, 0)) f << r.name + " point count";
    // The string is padded to an even length: five characters take 2 + 6 + 4 = 12 bytes, as do
    // six.
    if (fn == 0x0521 && p.size() != 2 + (i16(p, 0) + 1) / 2 * 2 + 4) f << "TEXTOUT length";
    m.records.push_back(r);
    at += 2 * static_cast<qsizetype>(size);
    if (fn == 0) break;
  }
  // Reading stopped at the end record, so any bytes behind it show up as a difference here.
  if (at != b.size()) f << QStringLiteral("records end at %1 of %2 bytes").arg(at).arg(b.size());
  if (m.records.empty() || m.records.back().type != 0) f << "no end record last";
  if (largest != maxRecord) f << QStringLiteral("largest record %1, header says %2").arg(largest).arg(maxRecord);
  if (!objects.saved.empty()) f << "saved contexts left";
  return m;
}

// Reads an EMF: the header's signature, byte and record counts and handle count, record sizes
// adding up to the file size, the object handles, the end record last.
inline Metafile parseEmf(const QByteArray& b) {
  using namespace detail;
  Metafile m;
  m.emf = true;
  QStringList& f = m.faults;
  // 88 bytes is the smallest EMF header, and it is itself the first record, of type 1.
  if (b.size() < 88 || u32(b, 0) != 1) {
    f << "no header record";
    return m;
  }
  const std::uint32_t headerSize = u32(b, 4);
  if (u32(b, 40) != 0x464D4520u) f << "signature";
  if (u32(b, 48) != static_cast<std::uint32_t>(b.size())) f << QStringLiteral("header says %1 bytes, file %2").arg(u32(b, 48)).arg(b.size());
  const std::uint32_t records = u32(b, 52);
  m.objectTable = static_cast<int>(u16(b, 56));
  // The bounds include their last pixel, so 0 to 239 means a width of 240. The WMF box above needs
  // no such addition.
  m.width = i32(b, 16) - i32(b, 8) + 1;
  m.height = i32(b, 20) - i32(b, 12) + 1;
  if (i32(b, 72) <= 0 || i32(b, 80) <= 0) f << "reference device size";
  Objects objects{{}, {}, {}, &f};
  std::uint32_t count = 0;
  qsizetype at = 0;
  while (at + 8 <= b.size()) {
    const std::uint32_t type = u32(b, at), size = u32(b, at + 4);
    // Records are aligned to 4 bytes and hold at least type and size. As in the WMF reader, a bad
    // size ends the reading, since the following record cannot be found.
    if (size < 8 || size % 4 || at + static_cast<qsizetype>(size) > b.size()) {
      f << QStringLiteral("record at %1 of %2 bytes is malformed").arg(at).arg(size);
      return m;
    }
    // The walk starts at offset 0, so the header is counted and kept as a record too, in line with
    // the header's own record count.
    if (count == 0 && size != headerSize) f << "header size";
    ++count;
    Record r{emfName(type), type, b.mid(at + 8, size - 8)};
    const QByteArray& p = r.params;
    // In EMF the record names its handle. The handle is cut off before storing, and it has to lie
    // below the header's handle count, which includes the reserved 0.
    const auto index = [&](Objects::Kind k) {
      const int i = static_cast<int>(u32(p, 0));
      if (i == 0) f << "handle 0 is reserved";
      objects.create(i, k, p.mid(4), m.objectTable);
    };
    if (type == 38) index(Objects::Pen);
    if (type == 39) index(Objects::Brush);
    if (type == 82) index(Objects::Font);
    if (type == 37) objects.select(static_cast<int>(u32(p, 0)));
    if (type == 40) objects.remove(static_cast<int>(u32(p, 0)));
    if (type == 33) objects.save();
    if (type == 34) objects.restore();
    if (drawing(r.name)) objects.checkSelected(r.name);
    // A bounding box of 16 bytes and a count of 4 precede the points, so a triangle has 20 + 12 =
    // 32 bytes.
    if ((type == 86 || type == 87) && p.size() != 20 + 4 * static_cast<qsizetype>(u32(p, 16))) f << r.name + " point count";
    // The end record repeats its size in its last field, at offset 8 when it carries no palette.
    if (type == 14 && u32(p, 8) != size) f << "EOF size last";
    m.records.push_back(r);
    at += size;
    if (type == 14) break;
  }
  if (at != b.size()) f << QStringLiteral("records end at %1 of %2 bytes").arg(at).arg(b.size());
  if (count != records) f << QStringLiteral("%1 records, header says %2").arg(count).arg(records);
  if (m.records.empty() || m.records.back().type != 14) f << "no end record last";
  if (!objects.saved.empty()) f << "saved contexts left";
  return m;
}

// The text of a TEXTOUT (Windows-1252 bytes) or EXTTEXTOUTW (UTF-16) record.
inline QByteArray wmfText(const Record& r) { return r.params.mid(2, detail::i16(r.params, 0)); }
inline QString emfText(const Record& r) {
  // The stored offset counts from the start of the record, while params begins 8 bytes later,
  // hence the subtraction.
  const std::uint32_t n = detail::u32(r.params, 36), offset = detail::u32(r.params, 40) - 8;
  QString s;
  // Units are copied one by one; the two halves of a surrogate pair end up side by side and form
  // the character again.
  for (std::uint32_t i = 0; i < n; ++i) s += QChar(static_cast<char16_t>(detail::u16(r.params, offset + 2 * i)));
  return s;
}

// Draws the records with QPainter onto image, as a player of either format would.
inline void replay(const Metafile& m, QImage& image) {
  using namespace detail;
  QPainter p(&image);
  // Holds whole records in their slots; they are turned into a pen, brush or font when selected.
  // Faults are not reported here, which is the parsers' part.
  std::vector<std::optional<Record>> objects;
  QColor textColour = Qt::black;
  Qt::FillRule fill = Qt::OddEvenFill;
  std::optional<Record> nowhere;
  // Gives the entry for a slot and enlarges the table as needed. The reference is good until the
  // next call, which may move the table. Numbers out of range lead to an entry that is emptied
  // each time, so a wild handle cannot demand a huge table.
  const auto slotFor = [&](int i) -> std::optional<Record>& {
    if (i < 0 || i > 0xFFFF) return nowhere = std::nullopt;
    if (i >= static_cast<int>(objects.size())) objects.resize(static_cast<std::size_t>(i) + 1);
    return objects[static_cast<std::size_t>(i)];
  };
  const auto apply = [&](const Record& o) {
    const QByteArray& q = o.params;
    if (o.name == QLatin1String("CREATEPENINDIRECT") || o.name == QLatin1String("CREATEPEN")) {
      const bool emf = m.emf;
      // The EMF offsets include the 4 bytes of the handle that params still starts with, and its
      // fields are wider.
      const unsigned style = emf ? u32(q, 4) : u16(q, 0);
      const int width = emf ? i32(q, 8) : i16(q, 2);
      const QColor c = colorRef(emf ? u32(q, 16) : u32(q, 6));
      // The low four bits hold the line style, and 5 is the null pen.
      if ((style & 0xF) == 5) {
        p.setPen(Qt::NoPen);
      } else {
        // Width 0 means one pixel in both formats. The flat cap keeps wide lines from growing past
        // their end points.
        QPen pen(c, std::max(1, width));
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
      }
    } else if (o.name == QLatin1String("CREATEBRUSHINDIRECT")) {
      const unsigned style = m.emf ? u32(q, 4) : u16(q, 0);
      const QColor c = colorRef(m.emf ? u32(q, 8) : u32(q, 2));
      p.setBrush(style == 1 ? QBrush(Qt::NoBrush) : QBrush(c));
    } else {
      const int height = m.emf ? i32(q, 4) : i16(q, 0);
      const int weight = m.emf ? i32(q, 20) : i16(q, 8);
      QString face;
      if (m.emf) {
        // The face name has room for 32 UTF-16 units and ends at the first zero, or at the last
        // unit if there is none.
        for (int i = 0; i < 32 && u16(q, 32 + 2 * i); ++i) face += QChar(static_cast<char16_t>(u16(q, 32 + 2 * i)));
      } else {
        face = QString::fromLatin1(q.mid(18, 32).constData());
      }
      QFont font(face);
      // A height of -16 becomes 16 pixels. The lower bound of 1 is needed because setPixelSize
      // does not accept 0.
      font.setPixelSize(std::max(1, std::abs(height)));
      font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
      p.setFont(font);
    }
  };
  const auto rectOf = [&](const QByteArray& q) {
    // WMF: bottom, right, top, left, right and bottom outside; EMF: left, top, right, bottom inside.
    if (m.emf) return QRect(QPoint(i32(q, 0), i32(q, 4)), QPoint(i32(q, 8), i32(q, 12)));
    // WMF values 40, 70, 20, 30 and EMF values 30, 20, 69, 39 give the same box, from (30, 20) to
    // (69, 39).
    return QRect(QPoint(i16(q, 6), i16(q, 4)), QPoint(i16(q, 2) - 1, i16(q, 0) - 1));
  };
  // The painter's font has no angle, so the escapement of the selected font is kept beside it
  // until text is drawn.
  int fontEscapement = 0;
  for (const Record& r : m.records) {
    const QByteArray& q = r.params;
    const QString& n = r.name;
    if (n.startsWith(QLatin1String("CREATE")) || n == QLatin1String("EXTCREATEFONTINDIRECTW")) {
      // EMF names the handle; a WMF object takes the lowest free slot.
      int slot = 0;
      if (m.emf) {
        slot = static_cast<int>(u32(q, 0));
      } else {
        while (slot < static_cast<int>(objects.size()) && objects[static_cast<std::size_t>(slot)]) ++slot;
      }
      slotFor(slot) = r;
    } else if (n == QLatin1String("SELECTOBJECT")) {
      const int slot = static_cast<int>(m.emf ? u32(q, 0) : u16(q, 0));
      const auto& o = slotFor(slot);
      // An empty slot is passed over and the current object stays in use.
      if (o) {
        apply(*o);
        if (o->name.contains(QLatin1String("FONT"))) fontEscapement = m.emf ? i32(o->params, 12) : i16(o->params, 4);
      }
    } else if (n == QLatin1String("DELETEOBJECT")) {
      // The painter holds its own copy of a pen, brush or font, so emptying the slot does not
      // change what is drawn next.
      slotFor(static_cast<int>(m.emf ? u32(q, 0) : u16(q, 0))).reset();
    } else if (n == QLatin1String("SETTEXTCOLOR")) {
      textColour = colorRef(u32(q, 0));
    } else if (n == QLatin1String("SETPOLYFILLMODE")) {
      fill = (m.emf ? u32(q, 0) : u16(q, 0)) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
    } else if (n == QLatin1String("SAVEDC")) {
      p.save();
    } else if (n == QLatin1String("RESTOREDC")) {
      p.restore();
    } else if (n == QLatin1String("INTERSECTCLIPRECT")) {
      // The right and bottom edges of a clip are exclusive in both formats, so rectOf() would be
      // wrong for EMF: 10 to 110 covers the pixels 10 to 109.
      const QRect c = m.emf ? QRect(QPoint(i32(q, 0), i32(q, 4)), QPoint(i32(q, 8) - 1, i32(q, 12) - 1))
                            : QRect(QPoint(i16(q, 6), i16(q, 4)), QPoint(i16(q, 2) - 1, i16(q, 0) - 1));
      p.setClipRect(c, Qt::IntersectClip);
    } else if (n.startsWith(QLatin1String("POLY"))) {
      QPolygon poly;
      const qsizetype first = m.emf ? 20 : 2;
      const int count = m.emf ? static_cast<int>(u32(q, 16)) : i16(q, 0);
      for (int i = 0; i < count; ++i) poly << QPoint(i16(q, first + 4 * i), i16(q, first + 4 * i + 2));
      if (n.startsWith(QLatin1String("POLYGON"))) {
        p.drawPolygon(poly, fill);
      } else {
        // The last point of a line is not drawn.
        for (int i = 0; i + 1 < poly.size(); ++i) p.drawLine(poly[i], poly[i + 1]);
      }
    } else if (n == QLatin1String("RECTANGLE") || n == QLatin1String("ELLIPSE")) {
      QRect box = rectOf(q);
      // GDI fills and outlines inside the box; QPainter's pen adds one pixel right and below.
      box.adjust(0, 0, -1, -1);
      if (n == QLatin1String("RECTANGLE")) p.drawRect(box); else p.drawEllipse(box);
    } else if (n.contains(QLatin1String("TEXTOUT"))) {
      QString text;
      QPoint origin;
      if (m.emf) {
        text = emfText(r);
        origin = QPoint(i32(q, 28), i32(q, 32));
      } else {
        const int len = i16(q, 0);
        text = QString::fromLatin1(q.mid(2, len));
        const qsizetype after = 2 + (len + 1) / 2 * 2;
        // WMF stores y before x, behind the padded string.
        origin = QPoint(i16(q, after + 2), i16(q, after));
      }
      // The text colour goes in as the pen, and the origin and angle as a transform; the save and
      // restore keep all of them away from the shapes that follow.
      p.save();
      p.setPen(textColour);
      p.translate(origin);
      // Escapement turns counter-clockwise in tenths of a degree and QPainter clockwise in
      // degrees, so 900 becomes -90. Moving to the origin first makes the text turn about its own
      // starting point.
      p.rotate(-fontEscapement / 10.0);
      p.drawText(QPoint(0, 0), text);
      p.restore();
    }
  }
}

}  // namespace kv::frontend::testing
