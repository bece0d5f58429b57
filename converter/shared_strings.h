// The shared string table of a BIFF8 workbook: the SST record and the CONTINUE records after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_source.h"

namespace kv {

// One formatting run of a rich string: from character `position` on, font `font`.
struct FormatRun {
  std::uint16_t position = 0;
  std::uint16_t font = 0;
  bool operator==(const FormatRun&) const = default;
};

struct SharedString {
  std::string text;             // UTF-8
  bool rich = false;            // the string carried a run block (possibly of zero runs)
  std::vector<FormatRun> runs;
};

using SharedStringTable = std::vector<SharedString>;

// Reads the strings of an SST record whose 4-byte header, with body length `length`, was just
// read from `stream`; strings continue into the CONTINUE records that follow. Each string is
// appended as soon as it is whole, so a failure leaves the strings before it in the table.
// Throws WorkbookError with "SST Buffer owerflow (n)" (a read of n bytes that the current record
// does not hold), "CONTINUE record missing", "Unknown string [hh] in SST" (a bad option byte
// after a record change inside a string) or "Unhandled string in SST [hh]". Whatever happens,
// the stream is left at the next record's header: the rest of the current record is passed
// over, and a record that should have been a CONTINUE is left to be read again.
void readSharedStrings(ByteStream& stream, std::uint16_t length, SharedStringTable& table);

}  // namespace kv
