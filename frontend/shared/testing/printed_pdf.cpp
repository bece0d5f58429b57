// Reading a printed PDF back through pdftotext -bbox, pdftoppm and pdfinfo.
#include "printed_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocumentFragment>

namespace kv::frontend::testing {

namespace {

// A read-back that cannot start for want of the tool is a skip; any other that comes to nothing
// is a failure, since the print job is the likelier culprit.
enum class Unread { ToolMissing, Failed };

// qSkip and qFail record the verdict at the caller's file and line but do not leave the test
// function, so the readers still return an empty result and the test must return by itself. With
// no test function running there is no verdict to record, hence the plain warning.
void report(Unread why, const QString& message, const std::source_location& caller) {
  if (!QTest::currentTestFunction()) {
    qWarning("%s", qPrintable(message));
  } else if (why == Unread::ToolMissing) {
    QTest::qSkip(qPrintable(message), caller.file_name(), int(caller.line()));
  } else {
    QTest::qFail(qPrintable(message), caller.file_name(), int(caller.line()));
  }
}

// Whether pdf is there and starts as a PDF does: checked before the tool is looked for, so that a
// print job that wrote nothing fails even where poppler is not installed.
bool isPdfFile(const QString& pdf, const std::source_location& caller) {
  QFile file(pdf);
  const char* fault = nullptr;
  // The order matters: each check relies on the ones before it, and the first fault found is the
  // one reported. isFile also refuses a folder, and size needs no open file.
  if (!QFileInfo(pdf).isFile()) {
    fault = "no such file";
  } else if (file.size() == 0) {
    fault = "the file is empty";
  } else if (!file.open(QIODevice::ReadOnly)) {
    fault = "the file cannot be opened";
  } else if (!file.read(5).startsWith("%PDF-")) {
    fault = "the file is not a PDF";
  }
  if (fault) report(Unread::Failed, QStringLiteral("printed page %1: %2").arg(pdf, QLatin1String(fault)), caller);
  return !fault;
}

// Gives the tool's standard output, which may be empty on success. Callers therefore test the
// optional and not the bytes: pdftoppm, for one, writes its result to a file.
std::optional<QByteArray> runTool(const char* tool, const QStringList& arguments, const QString& pdf,
                                  const std::source_location& caller) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) {
    report(Unread::ToolMissing,
           QStringLiteral("%1 (Debian package poppler-utils) is not installed").arg(QLatin1String(tool)), caller);
    return std::nullopt;
  }
  QProcess p;
  p.start(program, arguments);
  // A false wait means the tool never started or overran 60 seconds. The exit status is checked
  // before the code, because the code means nothing after a crash.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    report(Unread::Failed,
           QStringLiteral("printed page %1: %2 failed: %3")
               .arg(pdf, QLatin1String(tool), QString::fromLocal8Bit(p.readAllStandardError()).trimmed()),
           caller);
    return std::nullopt;
  }
  return p.readAllStandardOutput();
}

// Takes the quoted number after the name, so xMin="72.5" gives 72.5. An absent attribute gives an
// empty capture, which reads as 0 and is not reported.
double attribute(const QString& tag, const char* name) {
  const QRegularExpression re(QStringLiteral("%1=\"([-0-9.eE+]+)\"").arg(QLatin1String(name)));
  return re.match(tag).captured(1).toDouble();
}

}  // namespace

// The comparison is case-sensitive, and the words found keep the order they have in the page's
// list.
QList<PrintedWord> PrintedPage::wordsStartingWith(const QString& prefix) const {
  QList<PrintedWord> found;
  for (const PrintedWord& w : words) {
    if (w.text.startsWith(prefix)) found << w;
  }
  return found;
}

std::optional<PrintedPage> printedPage(const QString& pdf, std::source_location caller) {
  if (!isPdfFile(pdf, caller)) return std::nullopt;
  // "-" writes the bounding-box document to standard output.
  const auto html = runTool("pdftotext", {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")},
                            pdf, caller);
  if (!html) return std::nullopt;
  const QString text = QString::fromUtf8(*html);
  PrintedPage page;
  // Only the opening tag is matched, as it carries the page size. A page without words still
  // passes here and comes back with an empty word list.
  const QRegularExpressionMatch pageTag = QRegularExpression(QStringLiteral("<page [^>]*>")).match(text);
  if (!pageTag.hasMatch()) {
    report(Unread::Failed, QStringLiteral("printed page %1: pdftotext found no page").arg(pdf), caller);
    return std::nullopt;
  }
  page.size = QSizeF(attribute(pageTag.captured(), "width"), attribute(pageTag.captured(), "height"));
  const QRegularExpression wordTag(QStringLiteral("<word ([^>]*)>([^<]*)</word>"));
  for (auto it = wordTag.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString tag = m.captured(1);
    const QPointF topLeft(attribute(tag, "xMin"), attribute(tag, "yMin"));
    const QPointF bottomRight(attribute(tag, "xMax"), attribute(tag, "yMax"));
    // fromHtml turns entities back into characters, so a captured "R&amp;D" becomes "R&D" and
    // tests can compare plain text. normalized swaps reversed corners: an xMin of 10 with an xMax
    // of 5 gives a box starting at 5 with width 5.
    page.words << PrintedWord{QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText(),
                              QRectF(topLeft, bottomRight).normalized()};
  }
  return page;
}

QImage printedImage(const QString& pdf, int dpi, std::source_location caller) {
  if (!isPdfFile(pdf, caller)) return {};
  // pdftoppm adds the extension itself, so it is given the base without ".png". For out/a.b.pdf
  // the base is out/a.b_page and the picture out/a.b_page.png, next to the PDF.
  const QString base = QFileInfo(pdf).path() + QLatin1Char('/') + QFileInfo(pdf).completeBaseName() + QStringLiteral("_page");
  const QString png = base + QStringLiteral(".png");
  QFile::remove(png);  // a picture left by an earlier print is not this one
  // With -singlefile the picture's name gets no page number, which is what makes the path in png
  // predictable.
  if (!runTool("pdftoppm", {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), pdf, base},
               pdf, caller)) {
    return {};
  }
  const QImage image(png);
  // A normal exit does not prove that a readable picture was written; a missing or damaged file
  // loads as a null image.
  if (image.isNull()) {
    report(Unread::Failed, QStringLiteral("printed page %1: pdftoppm gave no picture").arg(pdf), caller);
    return {};
  }
  // One fixed pixel format, whatever kind of PNG was written, lets callers read pixels in the same
  // way each time.
  return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<int> printedPageCount(const QString& pdf, std::source_location caller) {
  if (!isPdfFile(pdf, caller)) return std::nullopt;
  const auto info = runTool("pdfinfo", {pdf}, pdf, caller);
  if (!info) return std::nullopt;
  // The multiline option anchors the pattern to a single line of pdfinfo's output, so "Pages:  12"
  // gives 12 and other lines holding numbers are passed over.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)\\s*$"), QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(*info));
  if (!m.hasMatch()) {
    report(Unread::Failed, QStringLiteral("printed page %1: pdfinfo names no page count").arg(pdf), caller);
    return std::nullopt;
  }
  return m.captured(1).toInt();
}

}  // namespace kv::frontend::testing
