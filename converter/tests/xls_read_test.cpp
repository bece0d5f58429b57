// Tests of the workbook reader on small hand-built workbooks: sheets and the EOF rule, the
// containers, formulas, progress, the error level and hostile records.
#include "xls_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compound_writer.h"
#include "workbook_error.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put8(Bytes& b, unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
void put16(Bytes& b, unsigned v) {
  put8(b, v & 0xFF);
  put8(b, (v >> 8) & 0xFF);
}
// Low word first, and put16 writes the low byte first, so 0x01020304 becomes 04 03 02 01 whatever
// the byte order of the machine.
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// The bits are copied out as an integer and written low half first, which gives the little-endian
// IEEE 754 form that cell records hold.
void putF64(Bytes& b, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  put32(b, static_cast<std::uint32_t>(bits));
  put32(b, static_cast<std::uint32_t>(bits >> 32));
}
void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Puts the four-byte header, id and body length, before the body. The length is not checked
// against the body anywhere else, so hostile records are made by giving wrong counts inside the
// body. The length field has 16 bits, so a body must stay below 65,536 bytes.
Bytes record(unsigned id, const Bytes& body) {
  Bytes r;
  put16(r, id);
  put16(r, static_cast<unsigned>(body.size()));
  return r + body;
}
// The body is padded with zeros to 16 bytes, so each of these records takes 20 bytes in the
// stream. Book uses type 0x0005 for the globals and 0x0010 for a sheet.
Bytes bof(unsigned version, unsigned type) {
  Bytes b;
  put16(b, version);
  put16(b, type);
  b.resize(16, 0);
  return record(0x0809, b);
}
Bytes eof() { return record(0x000A, {}); }
Bytes cellHeader(unsigned row, unsigned col, unsigned xf) {
  Bytes b;
  put16(b, row);
  put16(b, col);
  put16(b, xf);
  return b;
}
// Takes the row before the column, as the record stores them. The logged events have the column
// first: number(0, 1, 3) is logged as "number 1 0 0 3 0".
Bytes number(unsigned row, unsigned col, double v, unsigned xf = 0) {
  Bytes b = cellHeader(row, col, xf);
  putF64(b, v);
  return record(0x0203, b);
}
// A BIFF8 FORMULA record: the 8 result bytes, then the tokens.
Bytes formula(unsigned row, unsigned col, const Bytes& result, const Bytes& tokens, unsigned xf = 0) {
  // The cell header takes 6 bytes and the result 8; after them come 6 zero bytes and the token
  // length at offset 20. The tokens thus start at offset 22, the offset that the hostile token
  // case expects in its message.
  Bytes b = cellHeader(row, col, xf) + result;
  put16(b, 0);
  put32(b, 0);
  put16(b, static_cast<unsigned>(tokens.size()));
  return record(0x0006, b + tokens);
}
Bytes numberResult(double v) {
  Bytes b;
  putF64(b, v);
  return b;
}
// Two FF bytes at the end mark a result that is not a number. The first byte gives its kind: 0 a
// string held in a following STRING record, 1 a Boolean, 2 an error, 3 an empty string. The third
// byte holds the Boolean or the error code.
Bytes specialResult(unsigned kind, unsigned value = 0) { return {static_cast<std::uint8_t>(kind), 0, static_cast<std::uint8_t>(value), 0, 0, 0, 0xFF, 0xFF}; }
Bytes stringRecord(const std::string& s) {
  Bytes b;
  put16(b, static_cast<unsigned>(s.size()));
  put8(b, 0);
  putText(b, s);
  return record(0x0207, b);
}
// Rows take two bytes and columns one. The cell count is cut to its low byte, so the range of
// 65,536 rows by 256 columns stores 0 there; the reader's message for that range has the full
// 16,777,216.
Bytes sharedFormula(unsigned r1, unsigned r2, unsigned c1, unsigned c2, const Bytes& tokens) {
  Bytes b;
  put16(b, r1);
  put16(b, r2);
  put8(b, c1);
  put8(b, c2);
  put8(b, 0);
  put8(b, static_cast<unsigned>((r2 - r1 + 1) * (c2 - c1 + 1)));
  put16(b, static_cast<unsigned>(tokens.size()));
  return record(0x04BC, b + tokens);
}
// In this 20-byte BIFF8 layout the format number is the word at offset 2. The BIFF3 and BIFF4
// records further down keep it in the byte at offset 1.
Bytes xf(unsigned format) {
  Bytes b(20, 0);
  b[2] = static_cast<std::uint8_t>(format);
  b[3] = static_cast<std::uint8_t>(format >> 8);
  return record(0x00E0, b);
}
Bytes unknown(unsigned id) { return record(id, {1, 2, 3}); }
// Tokens: a BIFF8 reference (row, column word with the relative bits) and an integer.
Bytes refToken(unsigned token, unsigned row, unsigned colWord) {
  // The two top bits of the column word mark the row and the column as relative: 0xC000 with row 0
  // reads as A1, without dollar signs.
  Bytes b{static_cast<std::uint8_t>(token)};
  put16(b, row);
  put16(b, colWord);
  return b;
}
Bytes intToken(unsigned v) {
  Bytes b{0x1E};
  put16(b, v);
  return b;
}

// A BIFF8 stream: the globals (a BOF, the given records, one BOUNDSHEET per sheet, an EOF),
// then each sheet between its BOF and EOF, then trailing bytes.
struct Book {
  Bytes globals = xf(0) + xf(14);  // XF 0: general; XF 1: the short date
  std::vector<std::pair<std::string, Bytes>> sheets;
  Bytes trailing;
  // Where each BOUNDSHEET points; by default at its sheet's BOF.
  std::vector<std::optional<std::uint32_t>> positions;

  // Builds the stream in two passes, because each BOUNDSHEET holds the position of a sheet that
  // comes after it. The position field has a fixed width, so a first pass with zeros already gives
  // the right length of the globals. For one sheet "S1" that is 20 for the BOF, 48 for two XF
  // records, 14 for the BOUNDSHEET and 4 for the EOF: the sheet's BOF is at 86.
  Bytes stream() const {
    auto boundSheets = [&](const std::vector<std::uint32_t>& at) {
      Bytes out;
      for (std::size_t i = 0; i < sheets.size(); ++i) {
        Bytes b;
        // Positions may be shorter than sheets; a sheet without an entry, or with an empty one,
        // keeps its computed position.
        const auto forced = i < positions.size() ? positions[i] : std::nullopt;
        put32(b, forced ? *forced : at[i]);
        put8(b, 0);
        put8(b, 0);
        put8(b, static_cast<unsigned>(sheets[i].first.size()));
        put8(b, 0);
        putText(b, sheets[i].first);
        out = out + record(0x0085, b);
      }
      return out;
    };
    std::vector<std::uint32_t> at(sheets.size(), 0);
    Bytes head = bof(0x0600, 0x0005) + globals + boundSheets(at) + eof();
    std::uint32_t pos = static_cast<std::uint32_t>(head.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      at[i] = pos;
      // A sheet takes the bytes of its BOF, its records and its EOF, the same three parts that are
      // appended below. If they differed, later positions would miss their BOF.
      pos += static_cast<std::uint32_t>(bof(0x0600, 0x0010).size() + sheets[i].second.size() + eof().size());
    }
    Bytes out = bof(0x0600, 0x0005) + globals + boundSheets(at) + eof();
    for (const auto& [name, records] : sheets) out = out + bof(0x0600, 0x0010) + records + eof();
    return out + trailing;
  }
};

// Wraps the stream in a compound file under the given stream name, while plain() hands the records
// over as the file itself. The two take different opening paths in the reader.
std::shared_ptr<ByteSource> compound(const Bytes& stream, const char* name = "Workbook") {
  return std::make_shared<MemorySource>(buildCompoundFile(name, stream), "test.xls");
}
std::shared_ptr<ByteSource> plain(const Bytes& bytes) { return std::make_shared<MemorySource>(bytes, "test.xls"); }

// Every event of a reading, one line each.
struct Log {
  TXLSRead reader;
  std::vector<std::string> events;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  std::vector<int> progress;
  // The reply to every error question: true goes on with the next record, false ends the reading.
  bool answer = true;

  // Joins the parts with spaces and drops the last one. Booleans appear as 1 or 0, and an empty
  // string leaves two spaces in a row, as in "string 0 5 0  1".
  template <typename... T>
  void add(const T&... parts) {
    std::ostringstream out;
    ((out << parts << ' '), ...);
    std::string s = out.str();
    s.pop_back();
    events.push_back(s);
  }
  // The callbacks capture this, so a Log must stay where it was built and must not be copied or
  // moved while its reader is used. With allEvents false the cell callbacks stay unassigned and a
  // test sets its own; questions, messages and progress are recorded either way.
  explicit Log(bool allEvents = true) {
    reader.ErrorLevel = TXLSErrorLevel::xelMessage;
    reader.OnErrorQuestion = [this](const std::string& q) {
      questions.push_back(q);
      return answer;
    };
    reader.OnErrorMessage = [this](const std::string& m) { messages.push_back(m); };
    reader.OnProgress = [this](TXLSRead&, int v) { progress.push_back(v); };
    if (!allEvents) return;
    reader.OnBlankCell = [this](TXLSRead&, int c, int r, int f) { add("blank", c, r, f); };
    // The order of a logged cell is column, row, format index, value, and then 1 when the value is
    // the result of a formula.
    reader.OnNumberCell = [this](TXLSRead&, int c, int r, int f, double v, bool fv) { add("number", c, r, f, v, fv); };
    reader.OnDateTimeCell = [this](TXLSRead&, int c, int r, int f, double v, bool fv) { add("date", c, r, f, v, fv); };
    reader.OnStringCell = [this](TXLSRead&, int c, int r, int f, const std::string& v, bool fv) {
      add("string", c, r, f, v, fv);
    };
    reader.OnBoolCell = [this](TXLSRead&, int c, int r, int f, bool v, bool fv) { add("bool", c, r, f, v, fv); };
    reader.OnFormulaCell = [this](TXLSRead&, int c, int r, const std::string& v) { add("formula", c, r, v); };
    reader.OnUnhandled = [this](TXLSRead&, std::uint16_t id, int length, std::span<const std::uint8_t>) {
      add("unhandled", id, length);
    };
  }
  void read(std::shared_ptr<ByteSource> source) { reader.ReadWorkbook(std::move(source)); }
};

// Column and value both depend on the sheet, so an event shows where it came from: sheet 2 gives
// "number 2 0 0 12 0".
Bytes sheetCells(int sheet) { return number(0, static_cast<unsigned>(sheet), 10 + sheet); }
// A record no table handles: seen by OnUnhandled only when the loop reads on.
constexpr unsigned kMarker = 0x0777;

struct SheetCase {
  const char* name;
  int sheets;
  bool readAll;
  std::vector<std::string> events;
  int bofs;  // BOF records the loop met, globals included
};

const SheetCase kSheetCases[] = {
    // The only sheet's EOF ends the loop: the marker after it is not read.
    {"OneSheet", 1, false, {"number 0 0 0 10 0"}, 2},
    {"OneSheetOnSheet", 1, true, {"number 0 0 0 10 0"}, 2},
    // The first sheet's EOF does not end the loop; the second BOF (not read, no later sheet) does.
    {"TwoSheets", 2, false, {"number 0 0 0 10 0"}, 3},
    // The second BOF jumps to the third sheet's BOF, which ends the loop.
    {"ThreeSheets", 3, false, {"number 0 0 0 10 0"}, 4},
    {"ThreeSheetsAllRead", 3, true, {"number 0 0 0 10 0", "number 1 0 0 11 0", "number 2 0 0 12 0"}, 4},
};

class Sheets : public testing::TestWithParam<SheetCase> {};

TEST_P(Sheets, EndWhereTheEofRuleAndOnSheetSay) {
  const SheetCase& c = GetParam();
  Book book;
  // Each sheet ends with its own unhandled record, with ids from 0778h up, while the one after the
  // last sheet is 0777h. Counting the unhandled events shows how many sheets were read to their
  // end.
  for (int i = 0; i < c.sheets; ++i) book.sheets.push_back({"S" + std::to_string(i + 1), sheetCells(i) + unknown(kMarker + 1 + i)});
  book.trailing = unknown(kMarker);
  Log log;
  int bofs = 0;
  std::vector<std::string> sheetEvents;
  // The low byte 09h is common to the BOF ids of the BIFF versions, so the globals and the sheets
  // are counted alike.
  log.reader.OnRecord = [&](TXLSRead&, std::uint16_t id, int, std::span<const std::uint8_t>) { bofs += (id & 0xFF) == 0x09; };
  if (c.readAll)
    log.reader.OnSheet = [&](TXLSRead&, const std::string& name, int index, bool& readIt) {
      sheetEvents.push_back(name + " " + std::to_string(index) + " " + std::to_string(readIt));
      readIt = true;
    };
  log.read(compound(book.stream()));
  std::vector<std::string> cells;
  for (const auto& e : log.events)
    if (e.rfind("unhandled", 0) != 0) cells.push_back(e);
  EXPECT_EQ(cells, c.events);
  EXPECT_EQ(bofs, c.bofs);
  // Only the sheets read had their marker seen; the trailing one never.
  const std::size_t read = c.readAll ? static_cast<std::size_t>(c.sheets) : 1;
  // Every event that is not a cell is a marker. One more than the sheets read would mean that the
  // loop went past its end into the trailing record.
  EXPECT_EQ(log.events.size() - cells.size(), read);
  EXPECT_EQ(log.progress.back(), 100);
  if (c.readAll) {
    ASSERT_EQ(sheetEvents.size(), static_cast<std::size_t>(c.sheets));
    // The last number is the flag as it came in, before the callback set it: 1 for the first
    // sheet, 0 for the second. Later sheets are thus read only on request.
    EXPECT_EQ(sheetEvents.front(), "S1 0 1");
    if (c.sheets > 1) {
      EXPECT_EQ(sheetEvents[1], "S2 1 0");
    }
  }
  EXPECT_EQ(log.reader.sheetNames().size(), static_cast<std::size_t>(c.sheets));
}

INSTANTIATE_TEST_SUITE_P(Table, Sheets, testing::ValuesIn(kSheetCases), [](const auto& info) { return std::string(info.param.name); });

// A compound file with a "Workbook" stream and an empty "Book" stream beside it.
Bytes withEmptyBook(Bytes file) {
  // The header holds the number of the first directory sector at offset 48. The header itself
  // takes the first 512 bytes, so sector n starts at (n + 1) * 512; sector 1, for example, at
  // 1,024. Directory entries have 128 bytes: the root, then "Workbook", then the slot filled here.
  const std::uint32_t dirSector = file[48] | (file[49] << 8) | (file[50] << 16) | (file[51] << 24);
  const std::size_t dir = (static_cast<std::size_t>(dirSector) + 1) * 512;
  std::uint8_t* workbook = &file[dir + 128];
  std::uint8_t* book = &file[dir + 256];
  // Copying the neighbour's entry brings along its stream type and other fields; the lines below
  // replace the name, links, start and size.
  std::memcpy(book, workbook, 128);
  std::memset(book, 0, 64);
  const char16_t name[] = u"Book";
  for (int i = 0; i < 4; ++i) book[2 * i] = static_cast<std::uint8_t>(name[i]);
  book[64] = 10;                                              // name length with the terminator
  std::memset(book + 68, 0xFF, 12);                           // no siblings, no child
  const std::uint8_t endOfChain[4] = {0xFE, 0xFF, 0xFF, 0xFF};
  std::memcpy(book + 116, endOfChain, 4);                     // no sector
  std::memset(book + 120, 0, 8);                              // size 0
  // The directory tree orders names by length before it compares letters, so "Book" belongs to the
  // left of "Workbook". The value 2 is the index of the entry just made.
  workbook[68] = 2, workbook[69] = workbook[70] = workbook[71] = 0;  // left sibling: "Book"
  return file;
}

TEST(Containers, WorkbookIsPreferredToBook) {
  Book book;
  book.sheets.push_back({"S1", sheetCells(0)});
  Log log;
  // Had the reader opened the empty "Book" stream, there would be no cell event at all.
  log.read(plain(withEmptyBook(buildCompoundFile("Workbook", book.stream()))));
  EXPECT_EQ(log.events, (std::vector<std::string>{"number 0 0 0 10 0"}));
  EXPECT_EQ(log.reader.versionCode(), 6);
}

// BIFF2 cell records: row, column byte, three attribute bytes, then the value.
Bytes biff2Cell(unsigned id, unsigned row, unsigned col, const Bytes& value) {
  Bytes b;
  put16(b, row);
  // The high byte of this word is the first attribute byte, zero for columns below 256. The resize
  // adds the other two, which puts the value at offset 7.
  put16(b, col);
  b.resize(7, 0);
  return record(id, b + value);
}

TEST(Containers, PlainBiff2FileIsReadFromItsSecondRecord) {
  Bytes integer, num, text, boolean, error, result;
  put16(integer, 7);
  putF64(num, 2.5);
  put8(text, 3);
  putText(text, "abc");
  // A BOOLERR value is two bytes: the value and then a flag, 0 for a Boolean and 1 for an error.
  // So {1, 0} is TRUE and {7, 1} is #DIV/0!.
  boolean = {1, 0};
  error = {0x07, 1};
  putF64(result, 4);
  // A BIFF2 FORMULA: header, result at 7, recalculation byte, token count byte, tokens.
  Bytes formulaBody = result;
  put8(formulaBody, 0);
  // Three token bytes follow: 1E and the 16-bit integer 4, read as the formula text "4".
  put8(formulaBody, 3);
  formulaBody = formulaBody + Bytes{0x1E, 4, 0};
  const Bytes file = record(0x0009, {0, 0, 0x10, 0}) + biff2Cell(0x0002, 0, 0, integer) + biff2Cell(0x0003, 0, 1, num) +
                     biff2Cell(0x0004, 1, 0, text) + biff2Cell(0x0005, 1, 1, boolean) + biff2Cell(0x0005, 1, 2, error) +
                     biff2Cell(0x0001, 2, 0, {}) + biff2Cell(0x0006, 2, 1, formulaBody) + eof();
  Log log;
  int records = 0;
  log.reader.OnRecord = [&](TXLSRead&, std::uint16_t id, int, std::span<const std::uint8_t>) {
    EXPECT_NE(id, 0x0009);
    ++records;
  };
  log.read(plain(file));
  EXPECT_EQ(log.reader.versionCode(), 1);
  // Seven cell records and the EOF. The BOF is used up when the file is opened and does not reach
  // OnRecord.
  EXPECT_EQ(records, 8);
  // These cells are logged with format -1, since the test file has no XF records for them to point
  // to.
  EXPECT_EQ(log.events, (std::vector<std::string>{"number 0 0 -1 7 0", "number 1 0 -1 2.5 0", "string 0 1 -1 abc 0",
                                                  "bool 1 1 -1 1 0", "string 2 1 -1 #DIV/0! 0", "blank 0 2 -1",
                                                  "formula 1 2 4", "number 1 2 -1 4 1"}));
}

TEST(Containers, OpeningErrorsLeaveAsExceptions) {
  TXLSRead reader;
  // A name made of spaces alone counts as missing.
  reader.FileName = "  ";
  EXPECT_THROW(
      {
        try {
          reader.ReadWorkbook();
        } catch (const WorkbookError& e) {
          EXPECT_STREQ(e.what(), "Filename is missing");
          // Thrown again so that the outer macro sees the exception too: the text is checked
          // inside, the type outside.
          throw;
        }
      },
      WorkbookError);
  // The first source is a valid compound file without a "Workbook" or "Book" stream; the second is
  // a plain file whose first record, 0010h, is not a BOF.
  EXPECT_THROW(reader.ReadWorkbook(compound(Bytes(100, 0), "Other")), WorkbookError);
  EXPECT_THROW(reader.ReadWorkbook(plain(Bytes{0x10, 0, 0, 0})), WorkbookError);
}

TEST(Containers, ReadingIsNotReentrant) {
  Book book;
  book.sheets.push_back({"S1", sheetCells(0)});
  const auto source = compound(book.stream());
  Log log;
  int inner = 0;
  log.reader.OnRecord = [&](TXLSRead& r, std::uint16_t, int, std::span<const std::uint8_t>) {
    const std::size_t before = log.events.size();
    // A nested call on the same reader must return without reading. Otherwise it would run this
    // callback again for its own first record, and so on without end.
    r.ReadWorkbook(source);
    inner += log.events.size() != before;
  };
  log.read(source);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(log.events.size(), 1u);
}

TEST(ErrorLevel, OldBofInABookStreamAsksAboutRecordOne) {
  const Bytes stream = bof(0x0400, 0x0005) + eof();
  Log log;
  log.answer = false;
  log.read(compound(stream, "Book"));
  ASSERT_EQ(log.questions.size(), 1u);
  EXPECT_EQ(log.questions[0], "File is not a Excel 95/97 Workbook\nRec# 1\nContinue?");
  // The reading stopped at the first record, so the closing 100 is the one progress value.
  EXPECT_EQ(log.progress, (std::vector<int>{100}));
}

TEST(ErrorLevel, EncryptedWorkbookAnsweredNoEndsWithProgress100) {
  Book book;
  book.globals = book.globals + record(0x002F, {1, 0, 2, 0, 3, 0});
  book.sheets.push_back({"S1", sheetCells(0)});
  Log log;
  log.answer = false;
  log.read(compound(book.stream()));
  ASSERT_EQ(log.questions.size(), 1u);
  // The BOF is record 1 and the two XF records of Book are 2 and 3, which makes the added FILEPASS
  // record number 4.
  EXPECT_EQ(log.questions[0], "Can not read, file is encrypted\nRec# 4\nContinue?");
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(log.progress.back(), 100);
}

struct LevelCase {
  const char* name;
  TXLSErrorLevel level;
  bool answer;
  std::size_t questions, messages;
  bool goesOn;
};
// At xelException the error does not leave ReadWorkbook here: its text goes to OnErrorMessage and
// the loop ends. At xelIgnore nobody is asked or told, and the answer has no effect.
const LevelCase kLevels[] = {
    {"Exception", TXLSErrorLevel::xelException, true, 0, 1, false},
    {"MessageYes", TXLSErrorLevel::xelMessage, true, 1, 0, true},
    {"MessageNo", TXLSErrorLevel::xelMessage, false, 1, 0, false},
    {"Ignore", TXLSErrorLevel::xelIgnore, false, 0, 0, true},
};
class Levels : public testing::TestWithParam<LevelCase> {};

TEST_P(Levels, DecideWhetherTheLoopGoesOn) {
  const LevelCase& c = GetParam();
  Book book;
  // The record in the middle has a 3-byte body. The row fits at offset 0, but the column needs
  // bytes 2 and 3 and fails. The number after it arrives only if the loop goes on, which makes two
  // events instead of one.
  book.sheets.push_back({"S1", number(0, 0, 1) + record(0x0203, {0, 0, 1}) + number(0, 1, 2)});
  Log log;
  log.reader.ErrorLevel = c.level;
  log.answer = c.answer;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.questions.size(), c.questions);
  EXPECT_EQ(log.messages.size(), c.messages);
  if (!log.messages.empty()) {
    EXPECT_EQ(log.messages[0], "Record 0203h: a field of 2 bytes at offset 2 runs past the end of 3 bytes");
  }
  EXPECT_EQ(log.events.size(), c.goesOn ? 2u : 1u);
  EXPECT_EQ(log.progress.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(Table, Levels, testing::ValuesIn(kLevels), [](const auto& info) { return std::string(info.param.name); });

TEST(Formulas, StringResultComesFromTheStringRecord) {
  Book book;
  // A string token: 17h, the length 2, an option byte for 8-bit characters and the text. The
  // reader shows it in quotes as a formula text.
  const Bytes tokens = Bytes{0x17, 2, 0, 'h', 'i'};
  // Each kind of result once. A string result waits for the STRING record right after it; in the
  // second row a NUMBER comes instead, so the formula text has no value event. An empty string,
  // kind 3, needs no STRING record and is reported at once.
  book.sheets.push_back({"S1", formula(0, 0, specialResult(0), tokens) + stringRecord("hi") +
                                   // The next record is not a STRING: no value event.
                                   formula(1, 0, specialResult(0), tokens) + number(2, 0, 5) +
                                   formula(3, 0, specialResult(1, 1), Bytes{0x1D, 1}) +
                                   formula(4, 0, specialResult(2, 0x2A), Bytes{0x1C, 0x2A}) +
                                   formula(5, 0, specialResult(3), Bytes{0x17, 0, 0}) +
                                   formula(6, 0, numberResult(2.5), intToken(3))});
  Log log;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"formula 0 0 \"hi\"", "string 0 0 0 hi 1", "formula 0 1 \"hi\"",
                                      "number 0 2 0 5 0", "formula 0 3 TRUE", "bool 0 3 0 1 1", "formula 0 4 #N/A",
                                      "string 0 4 0 #N/A 1", "formula 0 5 \"\"", "string 0 5 0  1", "formula 0 6 3",
                                      "number 0 6 0 2.5 1"}));
}

// Shared formula B1:B3 = A1*2 with A as a column offset of -1 from each cell.
const Bytes kSharedTokens = refToken(0x4C, 0, 0xC0FF) + intToken(2) + Bytes{0x05};

TEST(Formulas, SharedRangeGivesEachCellItsOwnReferences) {
  Book book;
  // Such a token holds no formula of its own: 01h, then the row and column of the first cell of
  // the shared range.
  const Bytes expRef{0x01, 0, 0, 1, 0};  // the shared formula at B1
  // The first formula comes before the SHRFMLA record that explains it, so its value is logged
  // first. The shared record then gives the texts of all three cells, and the later cells add only
  // their values. The column byte FF counts as -1 and the row as +0, so from B3 the reference
  // becomes A3.
  book.sheets.push_back({"S1", formula(0, 1, numberResult(2), expRef) + sharedFormula(0, 2, 1, 1, kSharedTokens) +
                                   formula(1, 1, numberResult(4), expRef) + formula(2, 1, numberResult(6), expRef)});
  Log log;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"number 1 0 0 2 1", "formula 1 0 A1*2", "formula 1 1 A2*2",
                                                  "formula 1 2 A3*2", "number 1 1 0 4 1", "number 1 2 0 6 1"}));
}

// The first cell of a shared block of string formulas has its STRING after the SHRFMLA record.
TEST(Formulas, StringResultAfterTheSharedFormulaRecordIsKept) {
  Book book;
  const Bytes expRef{0x01, 0, 0, 1, 0};
  // The SHRFMLA record stands between the formula and its STRING, so it must not end the wait for
  // the string result.
  book.sheets.push_back({"S1", formula(0, 1, specialResult(0), expRef) + sharedFormula(0, 0, 1, 1, kSharedTokens) +
                                   stringRecord("x")});
  Log log;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"formula 1 0 A1*2", "string 1 0 0 x 1"}));
}

// Sheets Sheet1 to Sheet3; EXTERNSHEET entry 0 names Sheet3 of this workbook, entry 1 a sheet of
// another workbook.
TEST(Formulas, ThreeDReferencesGoThroughTheExternSheetTable) {
  Book book;
  Bytes externBook;
  put16(externBook, 1);
  putText(externBook, "\x01" "x");
  Bytes table;
  // After the count come triples: workbook entry, first sheet and last sheet, all counted from 0.
  // The triple 0, 2, 2 is the third sheet of the first entry, and 1, 0, 0 points into the second
  // entry, the other workbook.
  put16(table, 2);
  for (unsigned v : {0u, 2u, 2u, 1u, 0u, 0u}) put16(table, v);
  book.globals = book.globals + record(0x01AE, {3, 0, 1, 4}) + record(0x01AE, externBook) + record(0x0017, table);
  for (int i = 1; i <= 3; ++i) book.sheets.push_back({"Sheet" + std::to_string(i), {}});
  Bytes first{0x5A, 0, 0}, second{0x5A, 1, 0};
  // After the token byte and the table index come the row and the column word. Row 4 with column 1
  // reads as B5, and the reader puts a placeholder where the other workbook's sheet name would be.
  put16(first, 0), put16(first, 0xC000), put16(second, 4), put16(second, 0xC001);
  book.sheets[0].second = formula(0, 0, numberResult(0), first) + formula(1, 0, numberResult(0), second);
  Log log;
  // An unassigned callback is passed over, which leaves the formula texts alone in the log.
  log.reader.OnNumberCell = nullptr;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"formula 0 0 Sheet3!A1", "formula 0 1 <??? Ref3d>!B5"}));
}

TEST(Cells, DateFormatsGoToOnDateTimeCellWhenItIsAssigned) {
  Book book;
  book.sheets.push_back({"S1", number(0, 0, 45000, 1) + number(0, 1, 3, 0)});
  Log log;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"date 0 0 1 45000 0", "number 1 0 0 3 0"}));
  log.events.clear();
  // Without a date callback the same cell must fall back to OnNumberCell and not be lost. The
  // second reading also shows that a reader can be used again.
  log.reader.OnDateTimeCell = nullptr;
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"number 0 0 1 45000 0", "number 1 0 0 3 0"}));
  EXPECT_EQ(log.reader.FormatValue(1, 45000), "3/15/2023");
}

// The strings come already encoded, each with its own length and option byte. Both counts, total
// and unique, are set to the number of strings given.
Bytes sst(const std::vector<Bytes>& strings) {
  Bytes b;
  put32(b, static_cast<std::uint32_t>(strings.size()));
  put32(b, static_cast<std::uint32_t>(strings.size()));
  for (const auto& s : strings) b = b + s;
  return record(0x00FC, b);
}
Bytes labelSst(unsigned row, unsigned col, std::uint32_t index) {
  Bytes b = cellHeader(row, col, 0);
  put32(b, index);
  return record(0x00FD, b);
}

TEST(Cells, RichStringsGoToOnRichCellWithTheirRuns) {
  Book book;
  Bytes rich{2, 0, 0x08, 1, 0, 'a', 'b', 1, 0, 5, 0};  // "ab", one run: from 1, font 5
  Bytes simple{1, 0, 0, 'c'};
  book.globals = book.globals + sst({rich, simple});
  book.sheets.push_back({"S1", labelSst(0, 0, 0) + labelSst(0, 1, 1)});
  Log log;
  std::vector<FormatRun> runs;
  log.reader.OnRichCell = [&](TXLSRead&, int c, int r, int, const std::string& v, std::span<const FormatRun> f) {
    log.add("rich", c, r, v);
    // A span does not own its elements, so the runs are copied inside the callback for the check
    // after the reading.
    runs.assign(f.begin(), f.end());
  };
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"rich 0 0 ab", "string 1 0 0 c 0"}));
  EXPECT_EQ(runs, (std::vector<FormatRun>{{1, 5}}));
}

// A plain BIFF8 file (first BOF 0809h of version 0600h) keeps its string table in the file itself.
TEST(Cells, StringTableOfAPlainFileIsReadFromTheFile) {
  // There is no BOUNDSHEET here: the cell follows the string table directly, and a single EOF ends
  // everything.
  const Bytes file = bof(0x0600, 0x0005) + sst({Bytes{3, 0, 0, 'a', 'b', 'c'}}) + labelSst(0, 0, 0) + eof();
  Log log;
  log.read(plain(file));
  EXPECT_EQ(log.events, (std::vector<std::string>{"string 0 0 0 abc 0"}));
  EXPECT_TRUE(log.questions.empty());
}

// Plain BIFF3 and BIFF4 files: XF records of their own layout (the format byte at offset 1),
// FORMAT records numbered by their order (BIFF4 leaves its number word unused). Every cell is
// shown through its format, none asks a question.
struct OldBiffCase {
  const char* name;
  unsigned bof, xf, format;
  int versionCode;
};
const OldBiffCase kOldBiff[] = {{"Biff3", 0x0209, 0x0243, 0x001E, 2}, {"Biff4", 0x0409, 0x0443, 0x041E, 3}};

class OldBiff : public testing::TestWithParam<OldBiffCase> {};

TEST_P(OldBiff, EveryNumberIsShownThroughItsFormat) {
  const OldBiffCase& c = GetParam();
  auto format = [&](const std::string& text) {
    Bytes b;
    // BIFF4 puts a number word before the text. It is set to 00A4h for every format, so a reader
    // that used it could not tell the three formats apart.
    if (c.format == 0x041E) put16(b, 0x00A4);  // a number that the order overrides
    put8(b, static_cast<unsigned>(text.size()));
    putText(b, text);
    return record(c.format, b);
  };
  auto oldXf = [&](unsigned formatByte) {
    // BIFF4 records have 16 bytes and BIFF3 records 12. Taking the BIFF8 word at offset 2 would
    // give format 1 for every XF, so 40908 would show as 40908.00 and not as a date.
    Bytes b(c.xf == 0x0443 ? 16 : 12, 0);
    b[0] = 0;  // font
    b[1] = static_cast<std::uint8_t>(formatByte);
    b[2] = 0x01;  // a locked cell XF: the word at offset 2 is no format number here
    return record(c.xf, b);
  };
  Bytes rk = cellHeader(1, 0, 0);
  // An RK value with bit 1 set is an integer held in the upper 30 bits: 7 << 2 | 2 is 30, read
  // back as 7.
  put32(rk, (7u << 2) | 0x02);
  const Bytes file = record(c.bof, {0, 0, 0x10, 0, 0, 0}) + format("General") + format("0.00") +
                     format("d-mmm-yyyy") + oldXf(0) + oldXf(1) + oldXf(2) + number(0, 0, 2.5, 1) +
                     record(0x027E, rk) + number(2, 0, 40908, 2) + eof();
  Log log(false);
  std::vector<std::string> shown;
  // One function serves both callbacks, so the test does not depend on which of them a cell takes;
  // the date format is checked by IsDateFormat below.
  auto show = [&](TXLSRead& r, int col, int row, int f, double v, bool) {
    shown.push_back(std::to_string(col) + "," + std::to_string(row) + " " + r.FormatValue(f, v));
  };
  log.reader.OnNumberCell = show;
  log.reader.OnDateTimeCell = show;
  log.read(plain(file));
  EXPECT_EQ(log.reader.versionCode(), c.versionCode);
  EXPECT_TRUE(log.questions.empty()) << log.questions.front();
  EXPECT_EQ(shown, (std::vector<std::string>{"0,0 2.50", "0,1 7", "0,2 31-Dec-2011"}));
  EXPECT_TRUE(log.reader.IsDateFormat(2));
  EXPECT_FALSE(log.reader.IsDateFormat(1));
}

INSTANTIATE_TEST_SUITE_P(Table, OldBiff, testing::ValuesIn(kOldBiff), [](const auto& info) { return std::string(info.param.name); });

// The 1904 date system (DATEMODE 1): a serial under a format that shows a day, a month or a year
// is 1,462 days later than in the 1900 system; times of day, elapsed times and plain numbers
// are the same. Serial 40908 is 31 December 2011 counted from 30 December 1899, 1 January 2016
// counted from 1 January 1904.
struct DateModeCase {
  const char* name;
  unsigned dateMode;
  std::vector<std::string> events;
  std::vector<std::string> shown;
};
// The shift is applied to the value before the event: 40908 + 1462 = 42370. The last cell is a
// formula result and must be shifted like a stored number, while 1.5 under [h]:mm stays 36 hours
// in both systems.
const DateModeCase kDateModes[] = {
    {"System1900", 0,
     {"date 0 0 1 40908 0", "date 1 0 2 1.5 0", "date 2 0 3 0.75 0", "number 3 0 0 40908 0", "date 4 0 1 40908 1"},
     {"12/31/2011", "36:00", "6:00 PM", "40908", "12/31/2011"}},
    {"System1904", 1,
     {"date 0 0 1 42370 0", "date 1 0 2 1.5 0", "date 2 0 3 0.75 0", "number 3 0 0 40908 0", "date 4 0 1 42370 1"},
     {"1/1/2016", "36:00", "6:00 PM", "40908", "1/1/2016"}},
};

class DateMode : public testing::TestWithParam<DateModeCase> {};

TEST_P(DateMode, ShiftsOnlyCalendarDates) {
  const DateModeCase& c = GetParam();
  auto format = [](unsigned number, const std::string& text) {
    Bytes b;
    put16(b, number);
    put16(b, static_cast<unsigned>(text.size()));
    put8(b, 0);
    putText(b, text);
    return record(0x041E, b);
  };
  Bytes mode;
  put16(mode, c.dateMode);
  Book book;
  // XF 0 general, 1 the short date, 2 elapsed hours, 3 a time of day.
  book.globals = record(0x0022, mode) + format(164, "[h]:mm") + format(165, "h:mm AM/PM") + xf(0) + xf(14) +
                 xf(164) + xf(165);
  book.sheets.push_back({"S1", number(0, 0, 40908, 1) + number(0, 1, 1.5, 2) + number(0, 2, 0.75, 3) +
                                   number(0, 3, 40908, 0) + formula(0, 4, numberResult(40908), intToken(1), 1)});
  Log log;
  // The formula text is of no interest here; its result still arrives as a date event, with the
  // last flag set to 1.
  log.reader.OnFormulaCell = nullptr;
  std::vector<std::string> shown;
  // The original callback is copied before it is replaced, so the new one can call it. A reference
  // would lead the new callback to call itself.
  const auto logged = log.reader.OnDateTimeCell;
  auto show = [&](TXLSRead& r, int, int, int f, double v, bool) { shown.push_back(r.FormatValue(f, v)); };
  log.reader.OnDateTimeCell = [&](TXLSRead& r, int col, int row, int f, double v, bool fv) {
    logged(r, col, row, f, v, fv);
    show(r, col, row, f, v, fv);
  };
  const auto loggedNumber = log.reader.OnNumberCell;
  log.reader.OnNumberCell = [&](TXLSRead& r, int col, int row, int f, double v, bool fv) {
    loggedNumber(r, col, row, f, v, fv);
    show(r, col, row, f, v, fv);
  };
  log.read(compound(book.stream()));
  EXPECT_EQ(log.reader.date1904(), c.dateMode == 1);
  EXPECT_EQ(log.events, c.events);
  EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, DateMode, testing::ValuesIn(kDateModes), [](const auto& info) { return std::string(info.param.name); });

// A stream of 150 bytes: a progress step of 1 byte, so each record reports its end position.
TEST(Progress, ShortStreamReportsPositionsThen100) {
  Book book;
  book.sheets.push_back({"S1", {}});
  Bytes stream = book.stream();
  // The workbook without this record has 110 bytes, and the record's header takes 4, which leaves
  // a body of 36 bytes to reach 150. The record has to go into the sheet, so that the positions
  // are computed again.
  const std::size_t padding = 150 - stream.size() - 4;
  book.sheets[0].second = record(kMarker, Bytes(padding, 0));
  stream = book.stream();
  ASSERT_EQ(stream.size(), 150u);
  std::vector<int> ends;
  Log log;
  std::size_t at = 0;
  while (at < stream.size()) {
    // Walks the stream by its headers, the body length being at offset 2 of each record. The ends
    // are 20, 44, 68, 82, 86, 106, 146 and 150, one for each progress report before the final 100.
    at += 4 + (stream[at + 2] | (stream[at + 3] << 8));
    ends.push_back(static_cast<int>(at));
  }
  ends.push_back(100);
  log.read(compound(stream));
  EXPECT_EQ(log.progress, ends);
  EXPECT_EQ(log.progress[log.progress.size() - 2], 150);
}

// Records whose fields run past their body or out of the sheet: each one an error of its record
// (asked about, answered Yes), with no event of its own and the next record read.
struct HostileCase {
  const char* name;
  Bytes globals;
  Bytes records;
  std::vector<std::string> events;  // before the closing cell
  const char* message;              // the start of the question
};

// A cell header for row 0 and the given column, padded with zeros to the size its record needs, so
// that the column is the one thing wrong with it.
Bytes withColumn(unsigned id, unsigned col, std::size_t bodySize) {
  Bytes b = cellHeader(0, col, 0);
  b.resize(bodySize, 0);
  return record(id, b);
}

// The offsets in the messages follow from the layouts. A LABEL has 6 header bytes, 2 of length and
// 1 option byte, so its text starts at 9. The rich string claims 32 runs of 4 bytes, 128 in all,
// at offset 12. In the MULRK record columns 254 and 255 are valid and are reported before 256
// fails; its RK values 2, 6 and 10 stand for 0, 1 and 2.
const HostileCase kHostile[] = {
    {"LabelLongerThanItsRecord", {}, record(0x0204, cellHeader(0, 0, 0) + Bytes{50, 0, 0, 'a'}), {},
     "Record 0204h: a field of 50 bytes at offset 9"},
    {"NumberInColumn256", {}, withColumn(0x0203, 256, 14), {}, "Record 0203h: column 256 lies outside"},
    {"MulRkPastColumn255", {},
     record(0x00BD, Bytes{0, 0, 254, 0} + Bytes{0, 0, 2, 0, 0, 0} + Bytes{0, 0, 6, 0, 0, 0} + Bytes{0, 0, 10, 0, 0, 0} +
                        Bytes{0, 1}),
     {"number 254 0 0 0 0", "number 255 0 0 1 0"}, "Record 00BDh: column 256 lies outside"},
    {"MulBlankPastColumn255", {}, record(0x00BE, Bytes{0, 0, 255, 0, 0, 0, 0, 0, 0, 1}), {"blank 255 0 0"},
     "Record 00BEh: column 256 lies outside"},
    {"LabelSstBeyondTheTable", {}, labelSst(0, 0, 3), {}, "Record 00FDh: string 3 is not in the string table of 0"},
    {"FormulaTokensPastTheRecord", {}, record(0x0006, cellHeader(0, 0, 0) + Bytes(14, 0) + Bytes{40, 0, 0x1E}), {},
     "Record 0006h: a field of 40 bytes at offset 22"},
    {"StringResultPastItsRecord", {}, formula(0, 0, specialResult(0), intToken(1)) + record(0x0207, {9, 0, 0, 'a'}),
     {"formula 0 0 1"}, "Record 0207h: a field of 9 bytes at offset 3"},
    {"RichStringRunsPastTheRecord", {}, record(0x00D6, cellHeader(0, 0, 0) + Bytes{1, 0, 0, 'a', 0x20, 0}), {},
     "Record 00D6h: a field of 128 bytes at offset 12"},
    {"SharedRangeLargerThanTheFile", {}, sharedFormula(0, 65535, 0, 255, intToken(1)), {},
     "Record 04BCh: a shared formula over 16777216 cells"},
    {"XfShorterThanItsFormat", record(0x00E0, {0, 0}), {}, {}, "Record 00E0h: a field of 2 bytes at offset 2"},
    {"ExternSheetCountPastTheRecord", record(0x0017, {5, 0, 0, 0, 0, 0, 0, 0}), {}, {},
     "Record 0017h: a field of 2 bytes at offset 8"},
    {"FormatTextPastTheRecord", record(0x041E, {164, 0, 10, 0, 0, '0'}), {}, {},
     "Record 041Eh: a field of 10 bytes at offset 5"},
    {"NameTextPastTheRecord", record(0x0018, Bytes{0, 0, 0, 30} + Bytes(12, 0)), {}, {},
     "Record 0018h: a field of 30 bytes at offset 15"},
    {"BoundSheetNamePastTheRecord", record(0x0085, {0, 0, 0, 0, 0, 0, 200, 0, 'a'}), {}, {},
     "Record 0085h: a field of 200 bytes at offset 8"},
    {"RowShorterThanItsFlags", {}, record(0x0208, Bytes(12, 0)), {}, "Record 0208h: a field of 2 bytes at offset 12"},
};

class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, IsAnErrorOfItsRecordAndTheLoopGoesOn) {
  const HostileCase& c = GetParam();
  Book book;
  book.globals = book.globals + c.globals;
  // The closing cell in row 9 proves that the loop went on after the bad record, also when that
  // record is in the globals.
  book.sheets.push_back({"S1", c.records + number(9, 0, 1)});
  Log log;
  // Log does not record rows by itself; with this, an event from the short ROW record would show
  // up as an extra line.
  log.reader.OnRow = [&](TXLSRead&, int r, int, int, int, int) { log.add("row", r); };
  log.read(compound(book.stream()));
  ASSERT_EQ(log.questions.size(), 1u);
  // Only the start is compared, because the question goes on with the record number and
  // "Continue?".
  EXPECT_EQ(log.questions[0].rfind(c.message, 0), 0u) << log.questions[0];
  std::vector<std::string> expected = c.events;
  expected.push_back("number 0 9 0 1 0");
  EXPECT_EQ(log.events, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, testing::ValuesIn(kHostile), [](const auto& info) { return std::string(info.param.name); });

// A BOUNDSHEET pointing back at the start of the stream would read the workbook again and again.
TEST(Hostile, BackwardSheetJumpEndsTheLoop) {
  Book book;
  book.sheets = {{"S1", sheetCells(0)}, {"S2", sheetCells(1)}, {"S3", sheetCells(2)}};
  // The third sheet's position is the start of the stream. The second BOF, of a sheet not read,
  // would jump there; the jump is refused and the loop ends.
  book.positions = {std::nullopt, std::nullopt, 0u};
  Log log;
  int bofs = 0;
  log.reader.OnRecord = [&](TXLSRead&, std::uint16_t id, int, std::span<const std::uint8_t>) { bofs += (id & 0xFF) == 0x09; };
  log.read(compound(book.stream()));
  EXPECT_EQ(log.events, (std::vector<std::string>{"number 0 0 0 10 0"}));
  // The BOFs of the globals, S1 and S2. With a valid third position the loop meets a fourth, as
  // the ThreeSheets case shows.
  EXPECT_EQ(bofs, 3);
  EXPECT_EQ(log.progress.back(), 100);
}

// A record whose body runs past the end of the stream, and one longer than the record limit.
TEST(Hostile, CutAndOversizedRecords) {
  Book book;
  book.sheets.push_back({"S1", record(0x0203, Bytes(9000, 0)) + number(0, 0, 1)});
  Bytes stream = book.stream();
  Log log;
  log.read(compound(stream));
  EXPECT_EQ(log.events, (std::vector<std::string>{"number 0 0 0 1 0"}));  // the 9,000-byte record passed over
  // Takes away the 4 bytes of the EOF and 6 bytes of the last NUMBER, whose header still claims 14
  // while 8 are left.
  stream.resize(stream.size() - 10);
  log.events.clear();
  log.read(compound(stream));
  // The questions were not cleared between the readings, so a count of one also shows that the
  // 9,000-byte record was passed over without asking.
  ASSERT_EQ(log.questions.size(), 1u);
  EXPECT_EQ(log.questions[0].rfind("Record 0203h runs past the end of the file", 0), 0u);
}

}  // namespace
}  // namespace kv
