// Laying out the lines of a text window (the console, a report, an edited file) for the printer.
#include "report_printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace kv {

namespace {

QString withoutTrailingBlanks(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && line.at(end - 1) == QLatin1Char(' ')) --end;
  return line.left(end);
}

}  // namespace

std::unique_ptr<QTextDocument> printableReport(const QStringList& lines, const QFont& font,
                                               QPrinter& printer) {
  QStringList printed;
  printed.reserve(lines.size());
  qsizetype widest = 0;
  for (const QString& line : lines) {
    printed.append(withoutTrailingBlanks(line));
    widest = std::max(widest, printed.last().size());
  }

  // Paper margins of at least 1 cm; wider ones the user chose in the print dialog stay.
  QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  margins = QMarginsF(std::max(margins.left(), 10.0), std::max(margins.top(), 10.0),
                      std::max(margins.right(), 10.0), std::max(margins.bottom(), 10.0));
  printer.setPageMargins(margins, QPageLayout::Millimeter);

  auto document = std::make_unique<QTextDocument>();
  // Lay out in the printer's own units, so that what fits here fits on paper; design metrics
  // keep the advances free of screen hinting. The page is the printer's printable area.
  document->documentLayout()->setPaintDevice(&printer);
  document->setUseDesignMetrics(true);
  const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
  document->setPageSize(page);
  document->setDocumentMargin(0);

  QFont printFont = font;
  const double ownSize = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
  printFont.setPointSizeF(ownSize);
  if (widest > 0) {
    // In a font of one width per character the width of a line grows with its size in points.
    const qreal available = page.width();
    const qreal lineWidth = QFontMetricsF(printFont, &printer).horizontalAdvance(QString(widest, QLatin1Char('0')));
    if (lineWidth > available) {
      // A hair of room so that rounding in the layout never pushes the last character over.
      const double fitting = ownSize * available / lineWidth * 0.99;
      printFont.setPointSizeF(std::max(fitting, kSmallestPrintPointSize));
    }
  }
  document->setDefaultFont(printFont);
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAnywhere);
  document->setDefaultTextOption(option);
  document->setPlainText(printed.join(QLatin1Char('\n')));
  return document;
}

}  // namespace kv
