// How many pages a printed PDF holds, read back with poppler's pdfinfo.
#pragma once

#include <QString>
#include <optional>

namespace kv::frontend::testing {

// The page count of pdf; nothing (with a warning naming the reason) when pdfinfo is missing,
// fails or names no count. The caller fails on nothing: a file that cannot be read was not printed.
std::optional<int> printedPageCount(const QString& pdf);

}  // namespace kv::frontend::testing
