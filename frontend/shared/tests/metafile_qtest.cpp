// The WMF and EMF writers: record sequences of a reference scene, every file checked by a reader
// of our own and replayed, text encodings, and external readers (wmf2svg, LibreOffice Draw).
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "chart_export.h"
#include "demo_chart.h"
#include "emf_paint_device.h"
#include "kv_chart.h"
#include "metafile_records.h"
#include "wmf_paint_device.h"

using namespace kv::frontend;
using namespace kv::frontend::testing;

namespace {

// The probe points and text areas further down are fixed coordinates inside this size, and the
// LibreOffice test uses it to find the picture on the page, so changing it means rechecking all of
// those numbers.
const QSize kSceneSize(240, 180);

// A line, a filled rectangle, an empty ellipse, a polygon, horizontal and vertical text in two
// colours.
void drawScene(QPainter& p) {
  // The order of these calls and state changes is what sceneRecordSequence expects record by
  // record, and kScenePixels holds the resulting colours, so an edit here needs matching edits in
  // both.
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(10, 10, 110, 60);
  // Without a pen the rectangle is fill only, which makes the writer select a null pen. The empty
  // ellipse below does the reverse and calls for a null brush.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 0, 0));
  p.drawRect(QRect(20, 80, 60, 40));
  p.setPen(QPen(QColor(0, 0, 255), 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(120, 20, 80, 50));
  p.setPen(QPen(QColor(0, 100, 0), 1));
  p.setBrush(QColor(0, 200, 0));
  p.drawPolygon(QPolygon({QPoint(130, 90), QPoint(220, 100), QPoint(170, 150)}));
  QFont font(QStringLiteral("DejaVu Sans"));
  // A pixel size of 16 is what the font records must show as height -16.
  font.setPixelSize(16);
  p.setFont(font);
  p.setPen(QColor(0, 0, 0));
  p.drawText(QPoint(20, 165), QStringLiteral("Axis 1"));
  p.setPen(QColor(0, 0, 255));
  // Turning by -90 degrees about (225, 80) makes the baseline run upwards from that point, with
  // the glyphs to its left. The saved painter state holds no clip, so no SAVEDC is expected in the
  // record sequence for it.
  p.save();
  p.translate(225, 80);
  p.rotate(-90);
  p.drawText(QPoint(0, 0), QStringLiteral("Axis 2"));
  p.restore();
}

// Records draw in the format of Device and returns the finished file as bytes. The function runs
// on a painter already opened on the device and must leave it active, with its saves and restores
// paired.
template <class Device>
QByteArray drawnOn(QSize size, const std::function<void(QPainter&)>& draw) {
  Device device(size);
  QPainter p(&device);
  draw(p);
  // Ending the painter is what tells the paint engine that drawing is over, so it has to come
  // before data() is read.
  p.end();
  return device.data();
}

QImage directImage(QSize size, const std::function<void(QPainter&)>& draw) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has undefined contents. White is also the background that replayed() uses, so
  // untouched areas of the two pictures agree.
  image.fill(Qt::white);
  QPainter p(&image);
  draw(p);
  return image;
}

// Plays a parsed file onto a white picture of the given size. No scaling takes place: one unit in
// the records is one pixel here, so size should be the size the file was drawn with.
QImage replayed(const Metafile& m, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  replay(m, image);
  return image;
}

// Compares channel by channel, so antialiased or slightly shifted shades still pass. With the
// default of 60, (50, 50, 255) counts as blue, while (0, 0, 190) does not, its blue channel being
// off by 65.
bool near(QRgb a, QColor b, int tolerance = 60) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Some pixel within radius of at has the colour.
bool foundNear(const QImage& image, QPoint at, QColor colour, int radius = 2) {
  // Searches a square of 2 * radius + 1 pixels a side, 25 pixels for radius 2. One match is
  // enough, which absorbs rounding of thin lines by a pixel or two.
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint q = at + QPoint(dx, dy);
      // The bounds test comes first because pixel() is not valid outside the image, and a probe
      // near an edge reaches over it.
      if (image.rect().contains(q) && near(image.pixel(q), colour)) return true;
    }
  return false;
}

int countNear(const QImage& image, const QRect& area, QColor colour) {
  int n = 0;
  // The area is cut to the image on all four sides, so one lying wholly outside gives 0 rather
  // than an invalid read.
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      n += near(image.pixel(x, y), colour);
  return n;
}

// A probe of the scene: what goes into the failure message, at is where to look and colour is what
// should be found there.
struct ScenePixel {
  const char* what;
  // The points follow from drawScene. The line from (10, 10) to (110, 60) has its middle at (60,
  // 35); the ellipse, 80 wide from x = 120 and 50 high from y = 20, meets its left and right edges
  // at height 45.
  QPoint at;
  QColor colour;
};
// Where the scene puts its colours (device pixels of the scene).
const ScenePixel kScenePixels[] = {
    {"line", {60, 35}, QColor(0, 0, 0)},          {"rectangle", {50, 100}, QColor(255, 0, 0)},
    {"ellipse left", {120, 45}, QColor(0, 0, 255)}, {"ellipse right", {199, 45}, QColor(0, 0, 255)},
    {"ellipse inside", {160, 45}, QColor(255, 255, 255)}, {"polygon", {172, 112}, QColor(0, 200, 0)},
    {"white", {100, 140}, QColor(255, 255, 255)}};

QString showPixel(const QImage& image, QPoint at) {
  return QColor(image.pixel(at)).name() + QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
}

// Returns an empty string on success and otherwise a message for the test to show, so callers test
// the result with isEmpty(). The call blocks until the tool ends or the timeout in milliseconds is
// over.
QString runTool(const QString& program, const QStringList& args, int timeoutMs, QByteArray* stderrText = nullptr) {
  const QString path = QStandardPaths::findExecutable(program);
  // A tool that is not installed yields a message like any other failure, so the calling test
  // fails instead of being skipped.
  if (path.isEmpty()) return program + QStringLiteral(" is not installed");
  QProcess p;
  p.start(path, args);
  if (!p.waitForFinished(timeoutMs)) {
    // The second wait lets the killed process really end before the QProcess object is destroyed.
    p.kill();
    p.waitForFinished();
    return program + QStringLiteral(" did not finish");
  }
  // Standard error is handed out for successful runs too, because the wmf2svg test treats warnings
  // as failures even when the exit code is 0.
  if (stderrText) *stderrText = p.readAllStandardError();
  // The exit code means something only after a normal exit, so a crash is tested for first.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
  return {};
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot named without that ending. The emf column picks both the writer and the matching
// parser, so one test body covers the two formats.
class MetafileTest : public QObject {
  Q_OBJECT

 private slots:
  // The record sequence of the reference scene. Objects: a new one takes the lowest free slot,
  // is selected, then the one it replaces is deleted.
  void sceneRecordSequence_data() {
    QTest::addColumn<bool>("emf");
    QTest::addColumn<QStringList>("expected");
    const QStringList wmf = {
        "SETWINDOWORG", "SETWINDOWEXT", "SETBKMODE", "SETTEXTALIGN",
        // line: black pen in slot 0
        "CREATEPENINDIRECT", "SELECTOBJECT", "POLYLINE",
        // filled rectangle: null pen in slot 1 replaces 0; red brush in slot 0
        "CREATEPENINDIRECT", "SELECTOBJECT", "DELETEOBJECT", "CREATEBRUSHINDIRECT", "SELECTOBJECT", "RECTANGLE",
        // empty ellipse: blue pen in slot 2 replaces 1; null brush in slot 1 replaces 0
        "CREATEPENINDIRECT", "SELECTOBJECT", "DELETEOBJECT", "CREATEBRUSHINDIRECT", "SELECTOBJECT", "DELETEOBJECT",
        "ELLIPSE",
        // polygon: green pen in slot 0 replaces 2, green brush in slot 2 replaces 1, odd-even fill
        "CREATEPENINDIRECT", "SELECTOBJECT", "DELETEOBJECT", "CREATEBRUSHINDIRECT", "SELECTOBJECT", "DELETEOBJECT",
        "SETPOLYFILLMODE", "POLYGON",
        // horizontal text: font in slot 1, black
        "CREATEFONTINDIRECT", "SELECTOBJECT", "SETTEXTCOLOR", "TEXTOUT",
        // vertical text: a font turned by 90 degrees in slot 3 replaces 1, blue
        "CREATEFONTINDIRECT", "SELECTOBJECT", "DELETEOBJECT", "SETTEXTCOLOR", "TEXTOUT", "EOF"};
    // The EMF list is derived from the WMF one, so the drawing part is written down once. The
    // replacements work on substrings, yet SETPOLYFILLMODE stays as it is because it contains
    // neither POLYLINE nor POLYGON.
    QStringList emf = wmf;
    emf.replaceInStrings("CREATEPENINDIRECT", "CREATEPEN");
    emf.replaceInStrings("CREATEFONTINDIRECT", "EXTCREATEFONTINDIRECTW");
    emf.replaceInStrings("POLYLINE", "POLYLINE16");
    emf.replaceInStrings("POLYGON", "POLYGON16");
    emf.replaceInStrings("TEXTOUT", "EXTTEXTOUTW");
    // The four WMF setup records are cut off and eight EMF ones put in front. SETBKMODE and
    // SETTEXTALIGN are among the four removed and therefore appear again in the new head.
    emf.erase(emf.begin(), emf.begin() + 4);
    emf = QStringList{"HEADER", "SETMAPMODE", "SETWINDOWORGEX", "SETWINDOWEXTEX", "SETVIEWPORTORGEX",
                      "SETVIEWPORTEXTEX", "SETBKMODE", "SETTEXTALIGN"} + emf;
    QTest::newRow("WMF") << false << wmf;
    QTest::newRow("EMF") << true << emf;
  }

  void sceneRecordSequence() {
    QFETCH(bool, emf);
    QFETCH(QStringList, expected);
    const QByteArray bytes = emf ? drawnOn<EmfPaintDevice>(kSceneSize, drawScene) : drawnOn<WmfPaintDevice>(kSceneSize, drawScene);
    const Metafile m = emf ? parseEmf(bytes) : parseWmf(bytes);
    // Faults are checked before the names, since a parser that meets a malformed record stops
    // there and leaves the list short.
    QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
    QCOMPARE(m.names(), expected);
    QCOMPARE(m.width, kSceneSize.width());
    QCOMPARE(m.height, kSceneSize.height());
    // Four slots at most: three selected objects and the one that replaces one of them.
    QCOMPARE(m.objectTable, emf ? 5 : 4);
    // The vertical text's font turns by 90 degrees counter-clockwise; the line's pen is black.
    int fonts = 0;
    for (const Record& r : m.records) {
      if (!r.name.contains("FONT")) continue;
      // The offsets count from the start of the parameters. A WMF font begins with height, width
      // and escapement as 16-bit values at 0, 2 and 4; in EMF a handle comes first and the fields
      // are 32 bits wide, giving 4, 8 and 12.
      const int escapement = emf ? detail::i32(r.params, 12) : detail::i16(r.params, 4);
      const int height = emf ? detail::i32(r.params, 4) : detail::i16(r.params, 0);
      // A negative height asks for the character height without internal leading, which
      // corresponds to the font's pixel size.
      QCOMPARE(height, -16);
      // Escapement counts tenths of a degree, so 900 is a quarter turn. The counter advances
      // inside the comparison: the first font must be level, a later one turned.
      QCOMPARE(escapement, fonts++ == 0 ? 0 : 900);
    }
    // Guards the loop above, which would pass without comparing anything if no font record were
    // found.
    QCOMPARE(fonts, 2);
    // Identical drawings give identical bytes.
    QCOMPARE(emf ? drawnOn<EmfPaintDevice>(kSceneSize, drawScene) : drawnOn<WmfPaintDevice>(kSceneSize, drawScene), bytes);
  }

  void replayMatchesDirectRender_data() {
    QTest::addColumn<bool>("emf");
    QTest::newRow("WMF") << false;
    QTest::newRow("EMF") << true;
  }
  void replayMatchesDirectRender() {
    QFETCH(bool, emf);
    const QByteArray bytes = emf ? drawnOn<EmfPaintDevice>(kSceneSize, drawScene) : drawnOn<WmfPaintDevice>(kSceneSize, drawScene);
    const Metafile m = emf ? parseEmf(bytes) : parseWmf(bytes);
    // The direct render shows that the probe table fits the scene; the replay then shows that the
    // file carries the same picture. A failure in the direct picture points at the scene or the
    // table, not at a writer.
    const QImage direct = directImage(kSceneSize, drawScene), played = replayed(m, kSceneSize);
    for (const ScenePixel& s : kScenePixels) {
      QVERIFY2(foundNear(direct, s.at, s.colour, 1), qPrintable(QString(s.what) + ": direct " + showPixel(direct, s.at)));
      // The replay gets one pixel more room than the direct picture, as its coordinates went
      // through the integers of the file.
      QVERIFY2(foundNear(played, s.at, s.colour, 2), qPrintable(QString(s.what) + ": replayed " + showPixel(played, s.at)));
    }
    // Both texts in their colours and places: black under the scene, blue reading upwards.
    const QRect horizontal(18, 148, 60, 20), vertical(208, 20, 20, 62);
    QVERIFY(countNear(direct, horizontal, Qt::black) > 20);
    QVERIFY(countNear(played, horizontal, Qt::black) > 20);
    QVERIFY(countNear(direct, vertical, Qt::blue) > 20);
    QVERIFY(countNear(played, vertical, Qt::blue) > 20);
  }

  // The demo chart through the chart's render: every record checks out, clips are balanced,
  // the object table holds, and the replay shows each pointer in its colour.
  void demoChartFilesCheckOut_data() {
    QTest::addColumn<bool>("emf");
    QTest::newRow("WMF") << false;
    QTest::newRow("EMF") << true;
  }
  void demoChartFilesCheckOut() {
    QFETCH(bool, emf);
    KvChart chart;
    fillDemoChart(chart);
    chart.setChartSize({640, 480});
    const QByteArray bytes = chartMetafile(chart, emf ? MetafileKind::Enhanced : MetafileKind::Windows);
    const Metafile m = emf ? parseEmf(bytes) : parseWmf(bytes);
    QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
    QCOMPARE(m.width, 640);
    QCOMPARE(m.height, 480);
    // Makes sure the chart really exercises clipping; otherwise the check on saved contexts in the
    // parser would have nothing to look at.
    QVERIFY(m.names().contains("INTERSECTCLIPRECT"));
    // Inside a clip the objects selected when the context was saved stay alive as well.
    QVERIFY(m.objectTable <= (emf ? 8 : 7));
    const QImage played = replayed(m, chart.chartSize());
    const ChartMapping map = chart.mapping();
    int probes = 0;
    for (const auto& s : chart.model().series()) {
      if (s->kind() != SeriesKind::Point) continue;
      const auto& ps = static_cast<const PointSeries&>(*s);
      // The probe reads the single pixel at a pointer's position, so only pointers with a filled
      // body larger than a small dot are used.
      if (!ps.filled || ps.style == PointerStyle::SmallDot) continue;
      for (const ChartPoint& p : ps.points) {
        // The position is dereferenced without a test, so the mapping must have one for each point
        // probed here.
        const QPoint at = *map.pos(p.x, p.y);
        QVERIFY2(near(played.pixel(at), p.colour), qPrintable(showPixel(played, at)));
        ++probes;
      }
    }
    // The exact number keeps the loop from passing with nothing probed. It has to follow when
    // filled pointers are added to the demo chart or taken out.
    QCOMPARE(probes, 8);
  }

  // Pens, brushes and fonts changing at every item reuse the same few slots.
  void manyStateChangesReuseSlots() {
    // Pen, brush and font size differ from the previous round each time; the size runs from 8 to
    // 14 and starts again. A writer that never deleted would need hundreds of slots.
    const auto draw = [](QPainter& p) {
      for (int i = 0; i < 200; ++i) {
        p.setPen(QColor(i, 0, 0));
        p.setBrush(QColor(0, i, 0));
        p.drawRect(i, i, 5, 5);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(8 + i % 7);
        p.setFont(f);
        p.drawText(i, 10, QStringLiteral("x"));
      }
    };
    for (bool emf : {false, true}) {
      const QByteArray bytes = emf ? drawnOn<EmfPaintDevice>({300, 300}, draw) : drawnOn<WmfPaintDevice>({300, 300}, draw);
      const Metafile m = emf ? parseEmf(bytes) : parseWmf(bytes);
      QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
      // The same counts as for the reference scene: the table depends on how many objects are
      // alive together, not on how many are created.
      QCOMPARE(m.objectTable, emf ? 5 : 4);
      QCOMPARE(m.names().count("RECTANGLE"), 200);
    }
  }

  // The world transform is applied before writing; a rectangular clip becomes a saved context
  // with a clip record, lifted by restoring it.
  void transformAndClipAreWritten() {
    // The painter maps x to 2 * (x + 5) and y to 2 * y. The clip therefore covers 10 to 110 by 0
    // to 80, the rectangle 30 to 70 by 20 to 40 and the ellipse 10 to 30 by 0 to 10.
    const auto draw = [](QPainter& p) {
      p.scale(2, 2);
      p.translate(5, 0);
      p.setClipRect(QRect(0, 0, 50, 40));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::red);
      p.drawRect(QRect(10, 10, 20, 10));
      // Switching the clip off must show in the file before the next shape, so the ellipse is
      // drawn only to prove that the context was restored ahead of it.
      p.setClipping(false);
      p.drawEllipse(QRectF(0, 0, 10, 5));
    };
    for (bool emf : {false, true}) {
      const QByteArray bytes = emf ? drawnOn<EmfPaintDevice>({200, 200}, draw) : drawnOn<WmfPaintDevice>({200, 200}, draw);
      const Metafile m = emf ? parseEmf(bytes) : parseWmf(bytes);
      QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
      const QStringList names = m.names();
      const qsizetype save = names.indexOf("SAVEDC"), clip = names.indexOf("INTERSECTCLIPRECT"),
                      rect = names.indexOf("RECTANGLE"), restore = names.indexOf("RESTOREDC"), ellipse = names.indexOf("ELLIPSE");
      // indexOf gives -1 for a missing name. Testing save alone against 0 is enough, as the chain
      // forces the later positions above it.
      QVERIFY(save >= 0 && save < clip && clip < rect && rect < restore && restore < ellipse);
      const QByteArray c = m.records[clip].params, r = m.records[rect].params, e = m.records[ellipse].params;
      if (emf) {
        // The EMF clip keeps its right and bottom edges exclusive, 110 and 80, while the two
        // shapes below are stored with inclusive ones, one less than the mapped edge.
        QCOMPARE(QList<int>({detail::i32(c, 0), detail::i32(c, 4), detail::i32(c, 8), detail::i32(c, 12)}),
                 QList<int>({10, 0, 110, 80}));
        QCOMPARE(QList<int>({detail::i32(r, 0), detail::i32(r, 4), detail::i32(r, 8), detail::i32(r, 12)}),
                 QList<int>({30, 20, 69, 39}));  // inclusive box
        QCOMPARE(QList<int>({detail::i32(e, 0), detail::i32(e, 4), detail::i32(e, 8), detail::i32(e, 12)}),
                 QList<int>({10, 0, 29, 9}));
      } else {
        // bottom, right, top, left
        QCOMPARE(QList<int>({detail::i16(c, 0), detail::i16(c, 2), detail::i16(c, 4), detail::i16(c, 6)}),
                 QList<int>({80, 110, 0, 10}));
        QCOMPARE(QList<int>({detail::i16(r, 0), detail::i16(r, 2), detail::i16(r, 4), detail::i16(r, 6)}),
                 QList<int>({40, 70, 20, 30}));
        QCOMPARE(QList<int>({detail::i16(e, 0), detail::i16(e, 2), detail::i16(e, 4), detail::i16(e, 6)}),
                 QList<int>({10, 30, 0, 10}));
      }
    }
  }

  void textEncodings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wmfBytes");
    QTest::newRow("ASCII") << QStringLiteral("Axis 1") << QByteArray("Axis 1");
    QTest::newRow("Latin-1") << QStringLiteral("Kr\u00E4uter \u00B5m") << QByteArray("Kr\xE4uter \xB5m");
    // In this range Windows-1252 differs from Latin-1: the euro sign is the byte 0x80 and the
    // ellipsis 0x85, so a plain Latin-1 conversion would fail this row.
    QTest::newRow("typographic 0x80-0x9F") << QStringLiteral("\u20AC \u2026 \u201Cq\u201D \u0160")
                                           << QByteArray("\x80 \x85 \x93q\x94 \x8A");
    // Characters the code page lacks become one question mark each, and the last one does so too
    // although it takes two UTF-16 units. The expected literal is split after \xF3 because the d
    // would otherwise be read as part of the hex escape.
    QTest::newRow("outside the code page") << QStringLiteral("\u0142\u00F3d\u017A \u4E2D \U0001D11E")
                                           << QByteArray("?\xF3" "d? ? ?");
  }
  void textEncodings() {
    QFETCH(QString, text);
    QFETCH(QByteArray, wmfBytes);
    // The conversion is tested by itself first, so a later mismatch in the record points at the
    // writing rather than the encoding.
    QCOMPARE(windows1252(text), wmfBytes);
    const auto draw = [&](QPainter& p) { p.drawText(10, 20, text); };
    const Metafile w = parseWmf(drawnOn<WmfPaintDevice>({100, 40}, draw));
    const Metafile e = parseEmf(drawnOn<EmfPaintDevice>({100, 40}, draw));
    QVERIFY(w.faults.isEmpty() && e.faults.isEmpty());
    // Text is gathered over all text records, so the test also holds when a writer splits one
    // string. The local names hide the reader functions, hence the testing:: in the calls.
    QByteArray wmfText;
    QString emfText;
    for (const Record& r : w.records)
      if (r.name == "TEXTOUT") wmfText += testing::wmfText(r);
    for (const Record& r : e.records)
      if (r.name == "EXTTEXTOUTW") emfText += testing::emfText(r);
    QCOMPARE(wmfText, wmfBytes);
    QCOMPARE(emfText, text);  // every UTF-16 unit, surrogate pairs included
  }

  void emptyPictureIsComplete() {
    for (bool emf : {false, true}) {
      const QByteArray bytes = emf ? drawnOn<EmfPaintDevice>({50, 30}, [](QPainter&) {})
                                   : drawnOn<WmfPaintDevice>({50, 30}, [](QPainter&) {});
      const Metafile m = emf ? parseEmf(bytes) : parseWmf(bytes);
      QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
      // With nothing drawn no object is needed; what EMF still counts is the reserved handle 0.
      QCOMPARE(m.objectTable, emf ? 1 : 0);
    }
  }

  void saveAndCopy() {
    QTemporaryDir dir;
    KvChart chart;
    fillDemoChart(chart);
    const QString path = dir.filePath("chart.emf");
    QString error;
    QVERIFY2(saveChartMetafile(chart, path, MetafileKind::Enhanced, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Comparing with a second export works because equal drawings give equal bytes, as
    // sceneRecordSequence checks for the scene.
    QCOMPARE(f.readAll(), chartMetafile(chart, MetafileKind::Enhanced));
    // The folder missing does not exist, so the file cannot be opened and the call has to return
    // false and explain itself.
    QVERIFY(!saveChartMetafile(chart, dir.filePath("missing/chart.wmf"), MetafileKind::Windows, &error));
    QVERIFY(!error.isEmpty());
    copyChartToClipboard(chart);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->data("image/x-wmf"), chartMetafile(chart, MetafileKind::Windows));
    QVERIFY(mime->hasImage());
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), chart.chartSize());
  }

  // wmf2svg reads the scene without complaint; its SVG holds the line and both texts.
  void wmf2svgReadsTheScene() {
    QTemporaryDir dir;
    const QString wmf = dir.filePath("scene.wmf"), svg = dir.filePath("scene.svg");
    QFile f(wmf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(drawnOn<WmfPaintDevice>(kSceneSize, drawScene));
    // Closing flushes the buffered bytes, so that the tool started next finds the whole file.
    f.close();
    QByteArray complaints;
    const QString failure = runTool("wmf2svg", {"-o", svg, wmf}, 60000, &complaints);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(complaints.trimmed().isEmpty(), complaints.constData());
    QFile out(svg);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray text = out.readAll();
    QVERIFY(text.contains("Axis 1"));
    QVERIFY(text.contains("Axis 2"));
    // SVG can express the same shape through different elements, so any of these is accepted; the
    // text has to appear literally.
    QVERIFY(text.contains("<polyline") || text.contains("<line") || text.contains("<path"));
    QVERIFY(text.contains("<ellipse") || text.contains("<path"));
  }

  // LibreOffice Draw converts the scene and the demo chart, both formats, to PNG in one run. It
  // puts each picture at its size (96 pixels per inch) in the middle of a page; the coloured
  // pixels lie where our own render puts them.
  void libreOfficeDrawsTheFiles() {
    const QString keep = qEnvironmentVariable("KV_METAFILE_PICTURES");  // a folder to look at them in
    QTemporaryDir dir;
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    KvChart chart;
    fillDemoChart(chart);
    chart.setChartSize({640, 480});
    const QList<QPair<QString, QByteArray>> files = {
        {"scene_wmf.wmf", drawnOn<WmfPaintDevice>(kSceneSize, drawScene)},
        {"scene_emf.emf", drawnOn<EmfPaintDevice>(kSceneSize, drawScene)},
        {"demo_wmf.wmf", chartMetafile(chart, MetafileKind::Windows)},
        {"demo_emf.emf", chartMetafile(chart, MetafileKind::Enhanced)}};
    // A profile inside the temporary folder keeps the run apart from the user's settings and from
    // an instance of LibreOffice that is already open.
    QStringList args = {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to", "png",
                        "--outdir", folder};
    for (const auto& [name, bytes] : files) {
      // The file object ends with each round and closes the file, so all four are complete on disk
      // before soffice starts.
      QFile f(folder + "/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
      args << f.fileName();
    }
    const QString failure = runTool("soffice", args, 300000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    for (const QString& kind : {QStringLiteral("wmf"), QStringLiteral("emf")}) {
      const QString name = "scene_" + kind + ".png";
      const QImage png = QImage(folder + "/" + name).convertToFormat(QImage::Format_RGB32);
      QVERIFY2(!png.isNull(), qPrintable(name + " was not written"));
      // Half of the space left over is the margin on each side. On a page 800 pixels wide it is
      // (800 - 240) / 2 = 280, so the probe at x = 60 is looked for at 340.
      const QPoint origin((png.width() - kSceneSize.width()) / 2, (png.height() - kSceneSize.height()) / 2);
      for (const ScenePixel& s : kScenePixels) {
        const QPoint at = origin + s.at;
        QVERIFY2(foundNear(png, at, s.colour, 2),
                 qPrintable(name + ": " + s.what + " expected " + s.colour.name() + ", found " + showPixel(png, at)));
      }
      QVERIFY2(countNear(png, QRect(18, 148, 60, 20).translated(origin), Qt::black) > 20, qPrintable(name + ": horizontal text"));
      QVERIFY2(countNear(png, QRect(208, 20, 20, 62).translated(origin), Qt::blue) > 20, qPrintable(name + ": vertical text"));
    }

    // The demo chart's panel colour marks where the picture lies; every filled pointer shows in
    // its colour there.
    const ChartMapping map = chart.mapping();
    for (const QString& kind : {QStringLiteral("wmf"), QStringLiteral("emf")}) {
      const QString name = "demo_" + kind + ".png";
      const QImage png = QImage(folder + "/" + name).convertToFormat(QImage::Format_RGB32);
      QVERIFY2(!png.isNull(), qPrintable(name + " was not written"));
      // Starts empty and grows to the smallest rectangle holding all pixels of the panel colour.
      // The tolerance is only 4 because a single stray pixel of a similar shade would stretch it.
      QRect panel;
      for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
          if (near(png.pixel(x, y), chart.model().panelColour, 4)) panel |= QRect(x, y, 1, 1);
      // Two pixels of slack allow for rounding in the conversion. The size is checked before the
      // probes because their positions count from the panel's corner.
      QVERIFY2(std::abs(panel.width() - 640) <= 2 && std::abs(panel.height() - 480) <= 2,
               qPrintable(QStringLiteral("%1: panel %2x%3").arg(name).arg(panel.width()).arg(panel.height())));
      int probes = 0;
      for (const auto& s : chart.model().series()) {
        if (s->kind() != SeriesKind::Point) continue;
        const auto& ps = static_cast<const PointSeries&>(*s);
        if (!ps.filled || ps.style == PointerStyle::SmallDot) continue;
        for (const ChartPoint& p : ps.points) {
          const QPoint at = panel.topLeft() + *map.pos(p.x, p.y);
          QVERIFY2(foundNear(png, at, p.colour, 1), qPrintable(name + ": " + showPixel(png, at)));
          ++probes;
        }
      }
      QCOMPARE(probes, 8);
    }
  }
};

// The generated main sets up the application object that fonts and the clipboard need. The include
// below it supplies the meta-object code for a class with Q_OBJECT declared in a source file.
QTEST_MAIN(MetafileTest)
#include "metafile_qtest.moc"
