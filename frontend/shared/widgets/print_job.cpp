// One print command's course: the print dialog, then the job, and a message when the job fails.
#include "print_job.h"

#include <QPrinter>

#include "widget_dialogs.h"

namespace kv::frontend {

bool printThroughDialog(QPrinter& printer, WidgetDialogs& dialogs, const std::function<bool(QPrinter&)>& job,
                        const std::string& failure) {
  if (!dialogs.setupPrinter(printer)) return false;
  if (job(printer)) return true;
  dialogs.showMessage(failure);
  return false;
}

bool textJobCompleted(const QPrinter& printer) { return printer.printerState() == QPrinter::Idle; }

}  // namespace kv::frontend
