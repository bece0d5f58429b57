// Opening a workbook's record stream: "Workbook" or "Book" in a compound file, or a plain BIFF file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "byte_source.h"

namespace kv {

struct WorkbookSource {
  // 6: BIFF8 from "Workbook"; 5: BIFF5 from "Book"; 1 to 4: a plain file whose first record is a
  // BOF of BIFF2, BIFF3, BIFF4 or BIFF5 (the high byte of its identifier is 00h, 02h, 04h, 08h).
  int versionCode = 0;
  std::size_t recordLimit = 0;  // 8224 for BIFF8, 2080 otherwise
  bool compound = false;
  // Positioned at the first record to read: the start of the stream, or after a plain file's BOF.
  std::unique_ptr<ByteStream> stream;
};

// Opens the file as written or, when it does not exist, the one in the same folder whose name
// differs only in letter case. Throws WorkbookError with "Filename is missing" (blank name),
// "File is not a Excel Workbook" (compound file without either stream), "File is not a Excel
// file" (plain file without a known BOF), or a message naming the file and the damage.
WorkbookSource openWorkbookSource(const std::string& fileName);
WorkbookSource openWorkbookSource(std::shared_ptr<ByteSource> source);

}  // namespace kv
