// Laying out the lines of a text window (the console, a report, an edited file) for the printer.
#pragma once

#include <QFont>
#include <QStringList>

#include <memory>

class QPrinter;
class QTextDocument;

namespace kv {

// The lines as a document paginated for `printer`'s pages, ready for QTextDocument::print.
// Reports are fixed layouts (columns, scattergrams, dendrograms): a line broken in two would
// break them, so the font, `font` at its own size at most, is made smaller until the widest line
// fits the page width. Only below a legible size does a still wider line wrap, at any character;
// no character is ever cut off. Trailing blanks are not printed and take no room.
std::unique_ptr<QTextDocument> printableReport(const QStringList& lines, const QFont& font,
                                               QPrinter& printer);

// The smallest font size, in points, the printout is given to make a line fit.
inline constexpr double kSmallestPrintPointSize = 5.0;

}  // namespace kv
