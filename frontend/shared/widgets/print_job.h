// One print command's course: the print dialog, then the job, and a message when the job fails;
// and where a chart is placed on the printed page.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QFont;
class QPrinter;

namespace kv::frontend {

class WidgetDialogs;

inline constexpr const char* kTextNotPrinted = "The text could not be printed.";
inline constexpr const char* kChartNotPrinted = "The chart could not be printed.";

// A window's title as the stem of a file named after it: one file name (no folder separators, no
// wildcards, no dots or blanks at its end), "print" for a title with nothing in it.
QString fileStemAfter(const QString& title);

// The file a print to file proposes: named after what is printed (name, with ".pdf"), in the
// folder of the earlier print to a file (previous), so that a chart does not offer to overwrite
// the editor's file, or before the first one in dataFolder, where Save As starts. Nothing when
// both are empty: the dialog's own choice.
QString proposedPrintFile(const QString& previous, const QString& name, const QString& dataFolder);

// Shows the print dialog on printer (on a machine without a printer it offers a PDF file),
// proposing a file named after what is printed (fileName, see proposedPrintFile; before the first
// print to a file in the dialogs' save folder, unless the printer prints on paper), and, once the
// user accepts, runs job on it. A job that cannot start or does not complete shows failure. True
// when the job was printed; false after a cancel or a failure.
bool printThroughDialog(QPrinter& printer, WidgetDialogs& dialogs, const QString& fileName,
                        const std::function<bool(QPrinter&)>& job, const std::string& failure);

// A text window's text printed on printer as the console prints its lines (printableReport): at
// the pane's own point size, 10 pt for a pane sized in pixels, smaller only as far as the widest
// line needs to fit the page, over as many pages as it takes. True when the job completed.
bool printTextLines(const QString& text, const QFont& font, QPrinter& printer);

// After a text print (QTextDocument::print, QPlainTextEdit::print, which say nothing when their
// painter cannot start on the printer): true when the job ran to its end, which leaves the
// printer idle; one that could not start leaves it active or in error.
bool textJobCompleted(const QPrinter& printer);

// Where a chart is printed on a page, in printer pixels from the printable area's corner: the
// printer percentage scales a rectangle 95% of the printable width wide at the physical offsets,
// as high as the chart's shape needs. A chart whose shape would then reach below 95% of the
// printable height is made smaller, keeping its shape, so that its bottom stays on the page.
QRect chartPrintRect(int percent, QPoint physicalOffset, QSize printable, QSize chart);

}  // namespace kv::frontend
