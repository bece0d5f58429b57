// One print command's course: the print dialog, then the job, and a message when the job fails;
// and where a chart is placed on the printed page.
#include "print_job.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>

#include "report_printing.h"
#include "widget_dialogs.h"

namespace kv::frontend {

QString fileStemAfter(const QString& title) {
  QString stem = title.trimmed();
  for (const QChar c : {QLatin1Char('/'), QLatin1Char('*'), QLatin1Char('?')}) stem.replace(c, QLatin1Char('_'));
  while (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' '))) stem.chop(1);
  if (stem.isEmpty()) stem = QStringLiteral("print");
  return stem;
}

QString proposedPrintFile(const QString& previous, const QString& name, const QString& dataFolder) {
  const QString folder = previous.isEmpty() ? dataFolder : QFileInfo(previous).path();
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(fileStemAfter(name) + QStringLiteral(".pdf"));
}

bool printThroughDialog(QPrinter& printer, WidgetDialogs& dialogs, const QString& fileName,
                        const std::function<bool(QPrinter&)>& job, const std::string& failure) {
  // A printer that prints on paper keeps it: a file name would turn it into a PDF file. Without
  // a printer, or after a print to a file, the printer writes a PDF file.
  const QString dataFolder =
      printer.outputFormat() == QPrinter::PdfFormat ? QString::fromStdString(dialogs.saveFolder()) : QString();
  const QString proposed = proposedPrintFile(printer.outputFileName(), fileName, dataFolder);
  if (!proposed.isEmpty()) printer.setOutputFileName(proposed);
  if (!dialogs.setupPrinter(printer)) return false;
  if (job(printer)) return true;
  dialogs.showMessage(failure);
  return false;
}

bool textJobCompleted(const QPrinter& printer) { return printer.printerState() == QPrinter::Idle; }

bool printTextLines(const QString& text, const QFont& font, QPrinter& printer) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The layout widens narrow paper margins for the text; the program's one printer keeps the
  // margins the print dialog left for the charts printed after it.
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  printableReport(lines.split(QLatin1Char('\n')), font, printer)->print(&printer);
  const bool completed = textJobCompleted(printer);
  printer.setPageMargins(margins, QPageLayout::Millimeter);
  return completed;
}

QRect chartPrintRect(int percent, QPoint physicalOffset, QSize printable, QSize chart) {
  const std::int64_t pc = percent, offx = physicalOffset.x(), offy = physicalOffset.y();
  std::int64_t w = std::int64_t{printable.width()} * 95 / 100;
  std::int64_t h = std::int64_t{chart.height()} * (w - offx) / std::max(1, chart.width());
  // The same margin below as beside: a chart taller than the page's shape is fitted by height.
  const std::int64_t fullHeight = std::int64_t{printable.height()} * 95 / 100 - offy;
  if (h > fullHeight && fullHeight > 0) {
    h = fullHeight;
    w = offx + std::int64_t{chart.width()} * h / std::max(1, chart.height());
  }
  const std::int64_t left = pc * offx / 100, top = pc * offy / 100;
  const std::int64_t right = pc * w / 100, bottom = (offy + h) * pc / 100;
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

}  // namespace kv::frontend
