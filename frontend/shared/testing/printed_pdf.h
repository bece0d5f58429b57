// What a print job put on its PDF page, read back with poppler's tools: the words with their
// boxes (pdftotext -bbox) and the page as an image (pdftoppm), so that print tests look at what
// was printed rather than at the file's first bytes.
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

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

// The first page of pdf; nothing (with a warning naming the reason) when pdftotext is missing or
// fails. A missing tool is a skip for the caller, not a pass.
std::optional<PrintedPage> printedPage(const QString& pdf);

// The first page of pdf rendered at dpi pixels per inch; a null image when pdftoppm is missing
// or fails.
QImage printedImage(const QString& pdf, int dpi);

}  // namespace kv::frontend::testing
