// One print command's course: the print dialog, then the job, and a message when the job fails.
#include "print_job.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "widget_dialogs.h"

namespace kv::frontend {

QString proposedPrintFile(const QString& previous, const QString& name) {
  if (previous.isEmpty()) return {};
  QString base = name.trimmed();
  // A name is one file name: no folder separators, no dots before the extension's, and something
  // to stand on.
  base.replace(QLatin1Char('/'), QLatin1Char('_'));
  while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' '))) base.chop(1);
  if (base.isEmpty()) base = QStringLiteral("print");
  return QFileInfo(previous).dir().filePath(base + QStringLiteral(".pdf"));
}

bool printThroughDialog(QPrinter& printer, WidgetDialogs& dialogs, const QString& fileName,
                        const std::function<bool(QPrinter&)>& job, const std::string& failure) {
  const QString proposed = proposedPrintFile(printer.outputFileName(), fileName);
  if (!proposed.isEmpty()) printer.setOutputFileName(proposed);
  if (!dialogs.setupPrinter(printer)) return false;
  if (job(printer)) return true;
  dialogs.showMessage(failure);
  return false;
}

bool textJobCompleted(const QPrinter& printer) { return printer.printerState() == QPrinter::Idle; }

}  // namespace kv::frontend
