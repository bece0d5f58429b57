// Reading a printed PDF page back through pdftotext -bbox and pdftoppm.
#include "printed_pdf.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

namespace kv::frontend::testing {

namespace {

std::optional<QByteArray> runTool(const char* tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) {
    qWarning("%s (Debian package poppler-utils) is missing", tool);
    return std::nullopt;
  }
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning("%s failed: %s", tool, p.readAllStandardError().constData());
    return std::nullopt;
  }
  return p.readAllStandardOutput();
}

double attribute(const QString& tag, const char* name) {
  const QRegularExpression re(QStringLiteral("%1=\"([-0-9.eE+]+)\"").arg(QLatin1String(name)));
  return re.match(tag).captured(1).toDouble();
}

}  // namespace

QList<PrintedWord> PrintedPage::wordsStartingWith(const QString& prefix) const {
  QList<PrintedWord> found;
  for (const PrintedWord& w : words) {
    if (w.text.startsWith(prefix)) found << w;
  }
  return found;
}

std::optional<PrintedPage> printedPage(const QString& pdf) {
  // "-" writes the bounding-box document to standard output.
  const auto html = runTool("pdftotext", {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
  if (!html) return std::nullopt;
  const QString text = QString::fromUtf8(*html);
  PrintedPage page;
  const QRegularExpressionMatch pageTag = QRegularExpression(QStringLiteral("<page [^>]*>")).match(text);
  if (!pageTag.hasMatch()) {
    qWarning("pdftotext gave no page for %s", qPrintable(pdf));
    return std::nullopt;
  }
  page.size = QSizeF(attribute(pageTag.captured(), "width"), attribute(pageTag.captured(), "height"));
  const QRegularExpression wordTag(QStringLiteral("<word ([^>]*)>([^<]*)</word>"));
  for (auto it = wordTag.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString tag = m.captured(1);
    const QPointF topLeft(attribute(tag, "xMin"), attribute(tag, "yMin"));
    const QPointF bottomRight(attribute(tag, "xMax"), attribute(tag, "yMax"));
    page.words << PrintedWord{QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText(),
                              QRectF(topLeft, bottomRight).normalized()};
  }
  return page;
}

QImage printedImage(const QString& pdf, int dpi) {
  const QString base = QFileInfo(pdf).path() + QLatin1Char('/') + QFileInfo(pdf).completeBaseName() + QStringLiteral("_page");
  if (!runTool("pdftoppm", {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), pdf, base})) {
    return {};
  }
  return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace kv::frontend::testing
