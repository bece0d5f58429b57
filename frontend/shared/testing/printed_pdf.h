// What a print job put on its PDF, read back with poppler's tools: the words of its first page with
// their boxes (pdftotext -bbox), that page as an image (pdftoppm) and the number of pages
// (pdfinfo), so that print tests look at what
// was printed rather than at the file's first bytes.
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <source_location>

namespace kv::frontend::testing {

struct PrintedWord {
  QString text;
  QRectF box;  // in points, from the page's top left corner
};

struct PrintedPage {
  QSizeF size;  // in points
  QList<PrintedWord> words;
  // Every word whose text starts with prefix.
  QList<PrintedWord> wordsStartingWith(const QString& prefix) const;
};

// The readers give nothing when the page was not read back, and have then already given the
// verdict at the caller's line, which only returns:
// - the tool (Debian package poppler-utils) is not installed: the test is skipped;
// - the PDF is missing, empty or unreadable, or the tool fails on it: the test fails, naming the
//   file and the reason. A print job that wrote no PDF is a fault, never a skip.
// Outside a test function (the screenshot programs) the reason is a warning and the caller fails.

// The first page of pdf.
std::optional<PrintedPage> printedPage(const QString& pdf,
                                       std::source_location caller = std::source_location::current());

// The first page of pdf rendered at dpi pixels per inch; a null image when not read back.
QImage printedImage(const QString& pdf, int dpi, std::source_location caller = std::source_location::current());

// The number of pages of pdf.
std::optional<int> printedPageCount(const QString& pdf,
                                    std::source_location caller = std::source_location::current());

}  // namespace kv::frontend::testing
