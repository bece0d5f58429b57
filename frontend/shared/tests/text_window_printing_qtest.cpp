// The summary window and the text editor print their text readably: about 10 pt, inside the
// page's width, over as many pages as the text needs. Read back from the PDF, as a user sees it.
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "printed_pdf.h"
#include "scripted_dialogs.h"
#include "summary_window.h"
#include "text_editor_window.h"

using namespace kv::frontend;

namespace {

// Line i (from 1) of a text of the given width: blank-separated words that name their line
// ("0007:01" is the first word of line 7), cut to width characters.
QString numberedLine(int i, int width) {
  QString line;
  for (int w = 1; line.size() < width; ++w) {
    line += QStringLiteral("%1:%2 ").arg(i, 4, 10, QLatin1Char('0')).arg(w, 2, 10, QLatin1Char('0'));
  }
  return line.left(width);
}

// Both panes' faces (and the machine's monospace defaults, DejaVu Sans Mono and Noto Sans Mono)
// advance 0.6 em per character: 6 pt per character at 10 pt.
constexpr double kAdvancePerPoint = 0.6;
// A4 less the 10 mm margins the printout keeps at least, in points.
constexpr double kA4Width = 595.3, kMargin = 28.3;

}  // namespace

class TextWindowPrintingTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void printsReadablyOverItsPages_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");     // characters per line
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("points");  // the printed size, from the width of a character
    QTest::addColumn<int>("rows");      // printed rows that line 1 takes
    // 150 lines of 10 pt take 12 to 14 pt each (the face's line spacing): 56 to 65 on the
    // 785 pt of an A4 page, so three pages.
    for (const char* window : {"summary", "editor"}) {
      const QByteArray w(window);
      QTest::newRow(w + ", one line") << QString::fromLatin1(window) << 1 << 40 << 1 << 10.0 << 1;
      QTest::newRow(w + ", 150 lines") << QString::fromLatin1(window) << 150 << 72 << 3 << 10.0 << 1;
      // 120 characters fit the page's 538 pt at 538 / 120 / 0.6 = 7.5 pt, a little less to be sure.
      QTest::newRow(w + ", report wider than the page") << QString::fromLatin1(window) << 30 << 120 << 1 << 7.4 << 1;
      // 300 characters would need 3 pt: the text stays at 5 pt, 179 characters to a row, and the
      // line wraps in two rows.
      QTest::newRow(w + ", line far wider than the page") << QString::fromLatin1(window) << 3 << 300 << 1 << 5.0 << 2;
    }
  }
  void printsReadablyOverItsPages() {
    QFETCH(QString, window);
    QFETCH(int, lines);
    QFETCH(int, width);
    QFETCH(int, pages);
    QFETCH(double, points);
    QFETCH(int, rows);
    QStringList text;
    for (int i = 1; i <= lines; ++i) text << numberedLine(i, width);
    const QString source = path(window + QStringLiteral(".txt"));
    {
      QFile f(source);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write((text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    // The front-ends' printer: laid out at 1,200 dpi, where a pane's 11 pixels were 0.7 pt.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Narrow paper margins: the text keeps 10 mm, the program's printer keeps its 5 mm for the
    // charts printed after it.
    const QMarginsF margins(5, 5, 5, 5);
    printer.setPageMargins(margins, QPageLayout::Millimeter);
    ScriptedDialogs dialogs;
    const QString pdf = path(window + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    dialogs.expectPrint(pdf);
    std::unique_ptr<QWidget> shown;
    if (window == QStringLiteral("summary")) {
      auto summary = std::make_unique<SummaryWindow>(dialogs, [&printer]() -> QPrinter& { return printer; });
      QVERIFY(summary->showFile("Run", source.toStdString()));
      shown = std::move(summary);
    } else {
      auto editor = std::make_unique<TextEditorWindow>(dialogs, [&printer]() -> QPrinter& { return printer; },
                                                       [] { return QStringLiteral("Meadow"); });
      QVERIFY(editor->openFile(source.toStdString()));
      shown = std::move(editor);
    }
    shown->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    QVERIFY2(dialogs.finished(), qPrintable(dialogs.report()));
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), margins);

    const std::optional<int> printedPages = testing::printedPageCount(pdf);
    if (!printedPages) return;  // the reader has given the verdict
    QCOMPARE(*printedPages, pages);
    const std::optional<testing::PrintedPage> page = testing::printedPage(pdf);
    if (!page) return;
    QVERIFY(!page->words.isEmpty());
    // Every word of the first line: its size from the advance of its characters, and its rows.
    const QList<testing::PrintedWord> first = page->wordsStartingWith(QStringLiteral("0001:"));
    QVERIFY(!first.isEmpty());
    QList<double> tops;
    for (const testing::PrintedWord& w : first) {
      const double size = w.box.width() / w.text.size() / kAdvancePerPoint;
      QVERIFY2(qAbs(size - points) < 0.4, qPrintable(QStringLiteral("\"%1\" printed at %2 pt").arg(w.text).arg(size)));
      QVERIFY2(w.box.height() > points, qPrintable(QStringLiteral("\"%1\" %2 pt high").arg(w.text).arg(w.box.height())));
      if (!tops.contains(qRound(w.box.top()))) tops << qRound(w.box.top());
    }
    QCOMPARE(tops.size(), rows);
    // Nothing runs past the page's width, and the page holds all of the first line.
    for (const testing::PrintedWord& w : page->words) {
      QVERIFY2(w.box.left() >= kMargin - 1 && w.box.right() <= kA4Width - kMargin + 1,
               qPrintable(QStringLiteral("\"%1\" at %2 to %3 pt").arg(w.text).arg(w.box.left()).arg(w.box.right())));
    }
    // A line that fits is printed whole on its row (a wrapped one may split a word at the edge).
    if (rows == 1) QCOMPARE(first.size(), numberedLine(1, width).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
  }
};

QTEST_MAIN(TextWindowPrintingTest)
#include "text_window_printing_qtest.moc"
