// The workbook writer: globals, sheets, cells, shared strings and external names of BIFF4, 5 and 8.
#include "xls_write.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "atomic_save.h"
#include "biff_text.h"
#include "compound_writer.h"
#include "workbook_error.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Record identifiers.
enum : std::uint16_t {
  kFiller = 0x0000,  // the reserved block of add-in names and what they leave of it
  kEof = 0x000A, kCalcCount = 0x000C, kCalcMode = 0x000D, kPrecision = 0x000E, kRefMode = 0x000F,
  kDelta = 0x0010, kIteration = 0x0011, kProtect = 0x0012, kPassword = 0x0013, kHeader = 0x0014,
  kFooter = 0x0015, kExternCount = 0x0016, kExternSheet = 0x0017, kWindowProtect = 0x0019,
  kSelection = 0x001D, kDateMode = 0x0022, kExternName = 0x0023, kPrintHeaders = 0x002A,
  kPrintGridlines = 0x002B, kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D, kBackup = 0x0040,
  kCodePage = 0x0042, kDefColWidth = 0x0055, kWriteAccess = 0x005C, kUncalced = 0x005E,
  kSaveRecalc = 0x005F, kGuts = 0x0080, kWsBool = 0x0081, kGridSet = 0x0082, kHCenter = 0x0083,
  kVCenter = 0x0084, kBoundSheet = 0x0085, kCountry = 0x008C, kHideObj = 0x008D, kPaletteRecord = 0x0092,
  kFnGroupCount = 0x009C, kSetup = 0x00A1, kBookBool = 0x00DA, kXf = 0x00E0, kLabelSst = 0x00FD,
  kTabId = 0x013D, kUseSelfs = 0x0160, kDsf = 0x0161, kSupBook = 0x01AE, kProt4Rev = 0x01AF,
  kRefreshAll = 0x01B7, kProt4RevPass = 0x01BC, kDimensions = 0x0200, kNumber = 0x0203,
  kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207, kDefaultRowHeight = 0x0225,
  // FORMULA, XF and BOF have other identifiers in BIFF4 (0406h, 0443h, 0409h) than in BIFF5 and
  // BIFF8 (0006h, 00E0h, 0809h), so each of them has two names here.
  kWindow2 = 0x023E, kStyle = 0x0293, kFormat = 0x041E, kFormula = 0x0006, kFormula4 = 0x0406,
  kXf4 = 0x0443, kBof4 = 0x0409, kBof = 0x0809,
};

// Little-endian body building.
struct Body {
  // The body bytes alone; the four-byte record header is put in front by writeRaw.
  Bytes b;
  // Keeps the low 8 bits of v and returns the body itself, so that the fields of a record can be
  // chained in file order.
  Body& u8(unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // The low byte goes first: 0x1234 is stored as 34 12. Higher bits of v are dropped, so callers
  // check ranges beforehand.
  Body& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Body& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  // Stores the bit pattern of the double unchanged, low doubleword first; no rounding or
  // conversion takes place.
  Body& f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
  }
  Body& zeros(std::size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Body& bytes(std::span<const std::uint8_t> s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Appends the bytes as they are, without a count; a record that needs a length before its text
  // writes it separately.
  Body& text(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// Overwrites two bytes in place and does not grow the vector, so at + 1 must already lie inside
// it.
void put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Sets bits in a stored little-endian word and leaves the others alone. It cannot clear a field:
// where the old value is not zero, the caller has to mask it first. In the BIFF5 cell XF the word
// at 6 is 0x0020, and adding bit 10 makes it 0x0420.
void or16(Bytes& b, std::size_t at, unsigned v) { put16(b, at, (b[at] | (b[at + 1] << 8)) | v); }
void or32(Bytes& b, std::size_t at, std::uint32_t v) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  w |= v;
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(w >> (8 * i));
}

// The writer's colour order mapped to palette indexes (the reader uses it the other way).
constexpr std::array<std::uint8_t, 65> kColorTable = {
    56, 63, 58, 59, 60, 61, 62, 63, 0,  39, 16, 27, 13, 26, 24, 28, 8,  11, 5,  10, 22, 12,
    31, 15, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 29, 36, 35, 34,
    37, 32, 38, 33, 21, 20, 18, 25, 17, 9,  14, 23, 4,  19, 3,  2,  1,  30, 6,  7,  64};

// Palette indexes 8 to 63.
constexpr std::array<std::uint32_t, 56> kPaletteColors = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xE3E3E3,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Index 8 is the first entry of kPaletteColors, 0x000000, because the palette record starts at
// index 8.
constexpr std::uint8_t kBorderColor = 8;  // black
// The index paletteIndex gives for the colour value 64. The default cell XF already carries it, so
// writeXfs adds no fill for it.
constexpr std::uint8_t kAutomaticPattern = 64;

// The built-in XFs 0 to 15: style XFs for the fonts 0 to 2, then the default cell XF 15.
Bytes defaultXf8(int i) {
  // The 20 bytes of the cell XF. writeXfs also copies them as the starting point of each entry of
  // Formats, so a change here reaches the user's formats too.
  if (i == 15) return {0, 0, 0, 0, 0x01, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x20};
  Bytes x = {0, 0, 0, 0, 0xF5, 0xFF, 0x20, 0, 0, 0xF4, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x20};
  // Style XF 0 has its attribute byte cleared, while the other style XFs keep 0xF4.
  if (i == 0) x[9] = 0;
  // Byte 0 is the low byte of the font index: XFs 1 and 2 take font 1, XFs 3 and 4 font 2, the
  // rest font 0. These fonts are among the defaults that writeFonts puts first.
  x[0] = static_cast<std::uint8_t>(i == 1 || i == 2 ? 1 : i == 3 || i == 4 ? 2 : 0);
  return x;
}
// The BIFF5 counterpart, 16 bytes long: the attribute bits sit in byte 7 instead of byte 9, and
// the pattern colours in the word at 8 instead of 18. The font choice is the same.
Bytes defaultXf5(int i) {
  if (i == 15) return {0, 0, 0, 0, 0x01, 0x00, 0x20, 0x00, 0xC0, 0x20, 0, 0, 0, 0, 0, 0};
  Bytes x = {0, 0, 0, 0, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0x20, 0, 0, 0, 0, 0, 0};
  if (i == 0) x[7] = 0;
  x[0] = static_cast<std::uint8_t>(i == 1 || i == 2 ? 1 : i == 3 || i == 4 ? 2 : 0);
  return x;
}

// Starts the error messages about a cell. The numbers are the 0-based ones the caller passed: row
// 0, column 3 gives "Cell R0,C3".
std::string cellText(int row, int col) {
  return "Cell R" + std::to_string(row) + ",C" + std::to_string(col);
}

std::string oneChar(char32_t c) {
  std::string s;
  appendUtf8(s, c);
  return s;
}

// Windows-1252 bytes of a text; the first character the code page cannot hold is returned in bad.
std::optional<Bytes> cp1252Bytes(const std::u32string& chars, char32_t& bad) {
  // One byte per code point on success. At the first character without a code the partial result
  // is thrown away; bad is set only in that case, so read it only after an empty return.
  Bytes out;
  out.reserve(chars.size());
  for (char32_t c : chars) {
    const auto b = toCp1252(c);
    if (!b) {
      bad = c;
      return std::nullopt;
    }
    out.push_back(*b);
  }
  return out;
}

// Folds only the ASCII letters, which keeps the byte length, so comparing sizes first is enough.
// Other characters must match byte for byte: "data" equals "DATA", but "é" does not equal "É".
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// An empty text counts as blank, as does one made of spaces and control characters. The cast to
// unsigned keeps UTF-8 bytes from 0x80 up from comparing as negative and passing for blanks.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The currency string as a literal of a number-format text: characters the format syntax reads
// as placeholders or date parts ("kr." holds a decimal point, "Rs" a seconds field) are quoted.
std::string currencyLiteral(const std::string& c) {
  // Decoded to code points so that the escaping below puts a backslash before whole characters and
  // not inside a UTF-8 sequence.
  const std::u32string chars = utf8ToCodePoints(c);
  const bool plain = std::all_of(chars.begin(), chars.end(), [](char32_t ch) {
    return ch >= 0x80 || std::string_view("$-+/():!^&'~{}<>= ").find(static_cast<char>(ch)) != std::string_view::npos;
  });
  if (plain) return c;
  // The usual case: kr. becomes "kr." in double quotes. A currency string that itself contains a
  // quote would end such a literal early, so it goes on to the escaping below.
  if (c.find('"') == std::string::npos) return "\"" + c + "\"";
  // Every character gets its own backslash here, the quote included, so no surrounding quotes are
  // needed.
  std::string escaped;
  for (char32_t ch : chars) escaped += "\\" + oneChar(ch);
  return escaped;
}

}  // namespace

// Searches the table for the colour's numeric value and returns the position as palette index.
// Colour value 0 stands at position 8, so it gives 8. Where a value occurs twice the first
// position wins: 63 gives 1, not 7. A value that is absent, such as 57, gives 65.
std::uint8_t paletteIndex(TExcelColor color) {
  const auto value = static_cast<std::uint8_t>(color);
  for (std::size_t i = 0; i < kColorTable.size(); ++i)
    if (kColorTable[i] == value) return static_cast<std::uint8_t>(i);
  return 65;
}

// The name takes the count before the addition, so the first format is "Format 0". Its position in
// the list is the formatIndex that the cell methods accept. The caller fills in the returned entry
// before OpenFile, which writes the XFs.
TCellFormat& TCellFormats::Add() {
  TCellFormat f;
  f.Name = "Format " + std::to_string(items_.size());
  items_.push_back(std::move(f));
  return items_.back();
}

TXLSWrite::TXLSWrite(WorkbookLocale locale) : locale_(std::move(locale)) {}

// Destroying the writer while a workbook is open finishes and saves it. Call AbandonFile first
// when the target must not be written.
TXLSWrite::~TXLSWrite() {
  // A destructor cannot report a failed save; callers that care call CloseFile themselves.
  try {
    CloseFile();
  } catch (const std::exception&) {
  }
}

// The version decides the record layout from the first record on, so it is fixed while a file is
// open. version_ is set before the clamp so that the new version's record limit applies. The clamp
// only lowers the reserve; going back to a version with a larger limit does not restore it.
void TXLSWrite::SetXLSVersion(TXLSVersion version) {
  if (FileIsOpen()) throw WorkbookError("Version can not be changed while file is open");
  version_ = version;
  reservedExtnames_ = std::min(reservedExtnames_, MaxBuffsize());
}

// Sizes below 256 are ignored without an error, and larger ones are cut to the record limit,
// because NextSheet writes the block as a single record. Each name costs 15 bytes plus its length
// and 12 bytes go to fixed records, so 256 holds nine names of ten characters (225 of 244 bytes).
void TXLSWrite::SetReservedExtnamesSize(int size) {
  if (size >= 256) reservedExtnames_ = std::min(size, MaxBuffsize());
}

// ---- records ----

void TXLSWrite::writeRaw(std::uint16_t id, std::span<const std::uint8_t> body) {
  // Writes identifier and length, low byte first, then the body, at the current stream position.
  // It neither checks the size nor raises OnWriteData; the body must stay within 65,535 bytes for
  // the length to fit its word.
  const std::uint8_t header[4] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                  static_cast<std::uint8_t>(body.size()),
                                  static_cast<std::uint8_t>(body.size() >> 8)};
  stream_.write(header);
  stream_.write(body);
}

// The checked way to write a record. The handler sees header and data before they reach the
// stream, so the checks that follow work on what it leaves behind and not on the original body.
void TXLSWrite::WriteRecord(std::uint16_t id, std::span<const std::uint8_t> body) {
  const auto limit = static_cast<std::size_t>(MaxBuffsize());
  // Checked before the length is cast to 16 bits; a body of 65,536 bytes would otherwise get the
  // length 0.
  if (body.size() > 0xFFFF) throw WorkbookError("Data size to large, max " + std::to_string(limit) + " bytes");
  TBIFFHeader header{id, static_cast<std::uint16_t>(body.size())};
  std::span<const std::uint8_t> data = body;
  if (OnWriteData) OnWriteData(*this, header, data);
  // The version's record limit is tested after the event, so a handler may still bring an
  // oversized record under it.
  if (header.Length > limit) throw WorkbookError("Data size to large, max " + std::to_string(limit) + " bytes");
  if (data.size() < header.Length)
    throw WorkbookError("Record " + std::to_string(header.ID) + ": the body holds " + std::to_string(data.size()) +
                        " bytes, fewer than its length " + std::to_string(header.Length));
  // header.Length decides how much is written; bytes of data beyond it are left out.
  writeRaw(header.ID, data.first(header.Length));
}

void TXLSWrite::writeWordRecord(std::uint16_t id, std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  WriteRecord(id, b);
}

// Appends a text with a one-byte count. BIFF8 adds an option byte (1 for UTF-16, 0 for one byte
// per character) before the characters; the older versions store Windows-1252 bytes straight after
// the count. writeFormats and writeSheetList insert bytes into this layout at fixed places and
// depend on it. The argument what opens the error message.
void TXLSWrite::appendShortText(Bytes& out, const std::string& text, const std::string& what) {
  const std::u32string chars = utf8ToCodePoints(text);
  if (biff8()) {
    const Biff8Text t = biff8Text(text);
    if (t.count > 255) throw WorkbookError(what + " more than 255 characters: \"" + text + "\"");
    out.push_back(static_cast<std::uint8_t>(t.count));
    out.push_back(t.wide ? 1 : 0);
    out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    return;
  }
  if (chars.size() > 255) throw WorkbookError(what + " more than 255 characters: \"" + text + "\"");
  char32_t bad = 0;
  const auto bytes = cp1252Bytes(chars, bad);
  if (!bytes)
    throw WorkbookError(what + " \"" + text + "\": the character \"" + oneChar(bad) +
                        "\" is not in code page 1252");
  out.push_back(static_cast<std::uint8_t>(bytes->size()));
  out.insert(out.end(), bytes->begin(), bytes->end());
}

// ---- opening ----

void TXLSWrite::OpenFile() {
  // These checks stand outside the try block on purpose: a second OpenFile on an open writer has
  // to throw without running release(), which would discard the workbook being written.
  for (const std::string& name : Sheets)
    if (name.empty()) throw WorkbookError("Sheet Name is missing");
  if (FileIsOpen()) throw WorkbookError("File is allready open");
  if (blank(FileName)) throw WorkbookError("Filename is missing");
  if (version_ != TXLSVersion::xls40 && Sheets.empty()) throw WorkbookError("Sheet index out of range");
  // A failure on the way leaves the writer closed and the target untouched.
  try {
    // Clears what an earlier workbook left in this object, so one writer can produce several files
    // in turn.
    stream_ = StreamBuffer();
    sst_.clear();
    externalNames_.clear();
    fontList_.clear();
    boundSheetFields_.clear();
    sheetStarts_.clear();
    sheetCounter_ = 0;
    sheetOpen_ = false;
    dims_ = {};
    // Scratch space of one full record. WriteFormula encodes into it behind the fixed fields, so
    // its size bounds the length of a formula.
    buffer_.assign(static_cast<std::size_t>(MaxBuffsize()), 0);
    // BIFF4 has no globals and no sheet list: the file is a single sheet, which openPlainFile
    // leaves open for cells.
    if (version_ == TXLSVersion::xls40) {
      openPlainFile();
      return;
    }
    writeGlobals();
    // With WriteGlobalData set, the first sheet is not begun here. Records the caller writes next
    // then still belong to the globals, whose EOF comes with the first NextSheet; cells are
    // refused until that call.
    if (!WriteGlobalData) NextSheet();
  } catch (...) {
    release();
    throw;
  }
}

void TXLSWrite::openPlainFile() {
  writeRaw(kBof4, std::array<std::uint8_t, 8>{0x00, 0x04, 0x10, 0x00, 0, 0, 0, 0});
  // Text is stored in Windows-1252; without saying so, readers fall back to ASCII or their own
  // code page and misread every other character.
  writeWordRecord(kCodePage, 1252);
  // BIFF4 XFs number their formats by the FORMAT records of the file; the cells' XF 0 uses the
  // first, which must exist or readers take the cells for text.
  WriteRecord(kFormat, Body{}.u16(0).u8(7).text("General").b);
  for (int i = 0; i < 21; ++i) {
    Bytes x = {0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0x00, 0xCE, 0, 0, 0, 0};
    // XF 0 has byte 5 cleared; XFs 1 to 4 differ from the common pattern in their font, 1 for the
    // first two and 2 for the others.
    if (i == 0) x[5] = 0x00;
    if (i >= 1 && i <= 4) x[0] = i <= 2 ? 1 : 2;
    if (i == 15) x = {0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0xCE, 0, 0, 0, 0};
    // Here i runs from 16 to 20, so i - 16 covers the five entries of kFormats exactly. Extending
    // the loop means extending the table.
    if (i >= 16) {
      static constexpr std::uint8_t kFormats[] = {0x08, 0x06, 0x0C, 0x0A, 0x0D};
      x = {0x05, kFormats[i - 16], 0xF5, 0xFF, 0x20, 0xF8, 0x00, 0xCE, 0, 0, 0, 0};
    }
    writeRaw(kXf4, x);
  }
  dimensionsAt_ = stream_.tell();
  WriteRecord(kDimensions, Bytes(10, 0));
  // The one sheet counts as started, so the cell methods work at once without a NextSheet.
  sheetCounter_ = 1;
  sheetOpen_ = true;
}

// Writes the workbook-wide records in the order the format expects and notes the places that are
// filled in later: the BOF position in each BOUNDSHEET, and for BIFF8 the spot where the string
// table goes.
void TXLSWrite::writeGlobals() {
  const bool b8 = biff8();
  const auto sheets = static_cast<unsigned>(Sheets.size());
  if (b8) {
    WriteRecord(kBof, Body{}.u16(0x0600).u16(0x0005).u16(0).u16(1998).u32(0).u32(6).b);
    Body access;
    access.u8(0x01).u8(0x00).u8(0x00).u8(0x58);
    // Pads the user name record with spaces to its fixed 112 bytes.
    access.b.resize(112, 0x20);
    WriteRecord(kWriteAccess, access.b);
    writeWordRecord(kCodePage, 1200);
    writeWordRecord(kDsf, 0);
    Body tabs;
    for (unsigned i = 1; i <= sheets; ++i) tabs.u16(i);
    WriteRecord(kTabId, tabs.b);
    writeWordRecord(kFnGroupCount, 14);
  } else {
    WriteRecord(kBof, Body{}.u16(0x0500).u16(0x0005).u16(3515).u16(1998).b);
    Body access;
    access.u8(0);
    // A zero byte, 30 spaces and the zero byte added next make the fixed 32 bytes of the BIFF5
    // record.
    access.b.resize(31, 0x20);
    access.u8(0);
    WriteRecord(kWriteAccess, access.b);
    writeWordRecord(kCodePage, 1252);
    writeWordRecord(kFnGroupCount, 14);
    writeSheetList();
  }
  writeWordRecord(kWindowProtect, 0);
  writeWordRecord(kProtect, Options.contains(TSheetOption::soProtected) ? 1 : 0);
  writeWordRecord(kPassword, 0);
  if (b8) {
    writeWordRecord(kProt4Rev, 0);
    writeWordRecord(kProt4RevPass, 0);
  }
  const Bytes window1 = Body{}.u16(120).u16(120).u16(23820).u16(15720).u16(0x0038).u16(0).u16(0).u16(1).u16(600).b;
  WriteRecord(kWindow1, window1);
  writeWordRecord(kBackup, 0);
  writeWordRecord(kHideObj, 0);
  // 0 selects the 1900 date system, so dates passed to WriteNumber are day counts from 30 December
  // 1899.
  writeWordRecord(kDateMode, 0);
  writeWordRecord(kPrecision, 1);
  writeWordRecord(kRefreshAll, 0);
  writeWordRecord(kBookBool, 0);
  writeFormats();
  // writeXfs must run before writeFonts: it collects the fonts of the formats in fontList_ and
  // hands out their indexes, and writeFonts then writes that list. The other way round the XFs
  // would point to fonts that are not in the file.
  writeXfs();
  writeFonts();
  writeStyles();
  writePalette();
  if (b8) writeWordRecord(kUseSelfs, 1);
  for (const std::string& name : Sheets) {
    // The first four bytes stand for the stream position of the sheet's BOF, which is unknown
    // until the sheet begins. NextSheet fills it in.
    Bytes body = Body{}.u32(0).u16(0).b;
    appendShortText(body, name, "Sheet name");
    // Adding 4 skips the record header, so the saved position is that of the field itself.
    boundSheetFields_.push_back(stream_.tell() + 4);
    WriteRecord(kBoundSheet, body);
  }
  if (b8) {
    WriteRecord(kCountry, Body{}.u16(1).u16(1).b);
    // The sheets of this workbook, one EXTERNSHEET entry each, for the 3-D references of formulas.
    WriteRecord(kSupBook, Body{}.u16(sheets).u16(0x0401).b);
    Body externs;
    externs.u16(sheets);
    // Entry i names supporting workbook 0 and the sheets i to i, so the 0-based sheet number that
    // WriteFormula gives the encoder is also the entry number.
    for (unsigned i = 0; i < sheets; ++i) externs.u16(0).u16(i).u16(i);
    WriteRecord(kExternSheet, externs.b);
    // The shared strings are complete only when the last cell has been written. finishWorkbook
    // inserts their records at this position, which moves everything behind it.
    sstInsertion_ = stream_.tell();
  }
}

// Builds the positive part from currency position and digits, then a second section for negative
// values. With "$", position 0, negative format 1 and the pattern "0" the result is
// "$#,##0;-$#,##0".
std::string TXLSWrite::currencyFormat(const std::string& pattern) const {
  const std::string c = currencyLiteral(locale_.currencyString);
  const std::string n = "#,##" + pattern;
  std::string f;
  switch (locale_.currencyPosition) {
    case 1: f = n + c; break;
    case 2: f = c + " " + n; break;
    case 3: f = n + " " + c; break;
    default: f = c + n; break;
  }
  static const char* const kNegative[] = {"(CN)",  "-CN",  "C-N",  "CN-",  "(NC)",   "-NC",   "N-C",  "NC-",
                                          "-N C", "-C N", "N C-", "C N-", "C -N", "N- C", "(C N)", "(N C)"};
  const int neg = locale_.negativeCurrencyFormat;
  // A code outside the table yields the positive part alone, without a section for negative
  // values.
  if (neg < 0 || neg > 15) return f;
  f += ";";
  // Only the template is scanned for C and N; the inserted texts are appended whole, so a currency
  // string holding one of these letters is not expanded again.
  for (const char* p = kNegative[neg]; *p; ++p) {
    if (*p == 'C') f += c;
    else if (*p == 'N') f += n;
    else f += *p;
  }
  return f;
}

// User formats are numbered from 59 by their position in Formats, whatever stands before them: a
// user format at index 2 gets 61. The others map to the fixed numbers that writeFormats writes
// from 50 to 58. The order of TTextFormat and that list must stay in step.
std::uint16_t TXLSWrite::formatNumber(const TCellFormat& format, int index) const {
  if (format.TextFormat == TTextFormat::tfUser) return static_cast<std::uint16_t>(59 + index);
  return static_cast<std::uint16_t>(49 + static_cast<int>(format.TextFormat));
}

// BIFF5: EXTERNCOUNT and one EXTERNSHEET per sheet of this workbook, in sheet order. A 3-D
// reference names a sheet by its 1-based position in this list, negated.
void TXLSWrite::writeSheetList() {
  writeWordRecord(kExternCount, static_cast<std::uint16_t>(Sheets.size()));
  for (const std::string& name : Sheets) {
    Bytes body;
    appendShortText(body, name, "Sheet name");
    // appendShortText accepts 255 characters, but the type byte added below is counted as well,
    // and 255 + 1 would wrap to 0 in the count byte. "Data" goes from count 4 to count 5.
    if (body[0] == 255) throw WorkbookError("Sheet name more than 254 characters: \"" + name + "\"");
    // The count covers the type byte 03h (a sheet of this workbook) and the name.
    body.insert(body.begin() + 1, 0x03);
    body[0] = static_cast<std::uint8_t>(body[0] + 1);
    WriteRecord(kExternSheet, body);
  }
}

void TXLSWrite::writeFormats() {
  // These texts come from the locale where they hold currency, date or time, and their numbers are
  // the ones formatNumber computes. Changing one side alone would give cells the wrong format.
  std::vector<std::pair<unsigned, std::string>> formats = {
      {50, "0.00"},
      {51, "#,##0"},
      {52, "#,##0.00"},
      {53, "0.00%"},
      {54, currencyFormat("0")},
      {55, currencyFormat("0.00")},
      {56, locale_.shortDateFormat},
      {57, locale_.shortTimeFormat},
      {58, "@"}};
  for (std::size_t i = 0; i < Formats.size(); ++i)
    if (Formats[i].TextFormat == TTextFormat::tfUser)
      formats.emplace_back(formatNumber(Formats[i], static_cast<int>(i)), Formats[i].TextFormatUser);
  for (const auto& [number, text] : formats) {
    Bytes body = Body{}.u16(number).b;
    appendShortText(body, text, "Format string");
    // BIFF8 counts the characters in a word.
    if (biff8()) body.insert(body.begin() + 3, 0);
    WriteRecord(kFormat, body);
  }
}

// Equal fonts share one entry of the list. The offset skips the default fonts and the index 4,
// which BIFF leaves unused: after four defaults (0 to 3) the first font is 5, after six (0 to 3,
// 5, 6) it is 7. The third distinct font of a BIFF8 workbook is therefore 7.
int TXLSWrite::fontIndex(const TExcelFont& font) {
  auto it = std::find(fontList_.begin(), fontList_.end(), font);
  if (it == fontList_.end()) it = fontList_.insert(fontList_.end(), font);
  const auto position = static_cast<std::size_t>(it - fontList_.begin());
  if (position >= fontList_.size()) throw WorkbookError("Font index out of range");
  return static_cast<int>(position) + (biff8() ? 5 : 7);
}

void TXLSWrite::writeXfs() {
  const bool b8 = biff8();
  // The sixteen built-in XFs come first, which makes entry i of Formats the XF 16 + i that xfOf
  // returns.
  for (int i = 0; i < 16; ++i) writeRaw(kXf, b8 ? defaultXf8(i) : defaultXf5(i));
  for (std::size_t i = 0; i < Formats.size(); ++i) {
    const TCellFormat& f = Formats[i];
    Bytes x = b8 ? defaultXf8(15) : defaultXf5(15);
    put16(x, 0, static_cast<unsigned>(fontIndex(f.Font)));
    // Attribute-used bits: BIFF8 keeps them in byte 9, BIFF5 in bits 10 to 15 of the word at 6.
    auto used = [&](unsigned bit) { b8 ? void(x[9] |= static_cast<std::uint8_t>(1u << bit)) : or16(x, 6, 1u << (bit + 8)); };
    // Bit numbers in the attribute byte. BIFF5 has the same bits eight places higher in its word,
    // so kNum is bit 2 in BIFF8 and bit 10 in BIFF5.
    enum { kNum = 2, kFnt = 3, kAlc = 4, kBdr = 5, kPat = 6, kProt = 7 };
    if (f.TextFormat != TTextFormat::tfGeneral) {
      put16(x, 2, formatNumber(f, static_cast<int>(i)));
      used(kNum);
    }
    if (b8) used(kFnt);
    const std::uint8_t pattern = paletteIndex(f.CellColor);
    if (pattern != kAutomaticPattern) {
      if (b8) {
        // Bit 7 belongs to the background colour next to the pattern colour and has to survive.
        // For colour index 10 the byte goes from 0xC0 to 0x8A.
        x[18] = static_cast<std::uint8_t>((x[18] & 0x80) | pattern);  // pattern colour, bits 0-6
        or32(x, 14, 1u << 26);                                       // solid fill
      } else {
        // The same two colour fields in the BIFF5 layout, seven bits each from bit 0 of the word
        // at 8; the fill pattern begins at bit 16 of the doubleword there.
        x[8] = static_cast<std::uint8_t>((x[8] & 0x80) | pattern);
        or32(x, 8, 1u << 16);
      }
      used(kPat);
    }
    if (!f.Border.empty()) {
      used(kBdr);
      const bool left = f.Border.contains(TCellBorder::cbLeft), right = f.Border.contains(TCellBorder::cbRight);
      const bool top = f.Border.contains(TCellBorder::cbTop), bottom = f.Border.contains(TCellBorder::cbBottom);
      if (b8) {
        // Line styles in the word at 10; colours in the word at 12 (left, right) and the
        // doubleword at 14 (top, bottom, diagonal); thin lines (1) in black.
        if (left) or16(x, 10, 0x0001), or16(x, 12, kBorderColor);
        // The right colour starts at bit 7, just above the left one. Plain OR is enough for the
        // borders because these fields are zero in the copied XF.
        if (right) or16(x, 10, 0x0010), or16(x, 12, kBorderColor << 7);
        if (top) or16(x, 10, 0x0100), or32(x, 14, kBorderColor);
        if (bottom) or16(x, 10, 0x1000), or32(x, 14, kBorderColor << 7);
        // The two top bits of the word at 12 switch on both diagonals. Their shared colour starts
        // at bit 14 and their line style at bit 21 of the doubleword at 14.
        if (f.Border.contains(TCellBorder::cbDiag)) or16(x, 12, 0xC000), or32(x, 14, (kBorderColor << 14) | (1u << 21));
      } else {
        // BIFF5 has no diagonal lines.
        if (bottom) or32(x, 8, (1u << 22) | (static_cast<std::uint32_t>(kBorderColor) << 25));
        // In the BIFF5 doubleword at 12 the three-bit line styles of top, left and right start at
        // bits 0, 3 and 6 and their seven-bit colours at bits 9, 16 and 23. The bottom line has
        // its place in the doubleword at 8.
        if (top) or32(x, 12, 1u | (kBorderColor << 9));
        if (left) or32(x, 12, (1u << 3) | (kBorderColor << 16));
        if (right) or32(x, 12, (1u << 6) | (kBorderColor << 23));
      }
    }
    // Alignment: horizontal in bits 0-2, wrap bit 3, vertical bits 4-6 of byte 6.
    if (f.HorizAlignment != THorizAlignment::chaGeneral) {
      x[6] = static_cast<std::uint8_t>((x[6] & ~0x07) | static_cast<unsigned>(f.HorizAlignment));
      used(kAlc);
    }
    // The copied byte 0x20 already holds 2, bottom, in bits 4 to 6, so that alignment needs no
    // change. For another one the old bits must be masked out first, since OR would mix the two
    // values.
    if (f.VertAlignment != TVertAlignment::cvaBottom) {
      x[6] = static_cast<std::uint8_t>((x[6] & ~0x70) | (static_cast<unsigned>(f.VertAlignment) << 4));
      used(kAlc);
    }
    if (f.WrapText) {
      x[6] |= 0x08;
      used(kAlc);
    }
    if (!f.Protection.empty()) {
      used(kProt);
      if (f.Protection.contains(TCellProtection::cpLocked)) x[4] |= 0x01;
      if (f.Protection.contains(TCellProtection::cpHidden)) x[4] |= 0x02;
    }
    WriteRecord(kXf, x);
  }
  // Remembers how many formats have an XF in this file. Formats added after this point have none,
  // and xfOf refuses their index.
  formatsWritten_ = Formats.size();
}

void TXLSWrite::writeFont(const TExcelFont& font) {
  unsigned options = 0;
  if (font.Style.contains(TFontStyle::xfsItalic)) options |= 0x0002;
  if (font.Style.contains(TFontStyle::xfsStrikeOut)) options |= 0x0008;
  // Indexed by the value of font.Underline, so the order of the entries has to follow that
  // enumeration.
  static constexpr std::uint8_t kUnderline[] = {0x00, 0x01, 0x02, 0x21, 0x22};
  // The height is stored in 1/20 point: size 10 becomes 200. Clamping before the cast keeps
  // negative or huge sizes from wrapping in the 16-bit field.
  const double height = std::clamp(std::round(font.Size * 20), 0.0, 65535.0);
  Body body;
  body.u16(static_cast<unsigned>(height))
      .u16(options)
      .u16(paletteIndex(font.Color))
      .u16(font.Style.contains(TFontStyle::xfsBold) ? 700 : 400)
      .u16(0)
      .u8(kUnderline[static_cast<int>(font.Underline)])
      .u8(0)
      .u8(font.Charset)
      .u8(0);
  if (biff8()) {
    // Names are always UTF-16 here.
    Biff8Text t = biff8Text(font.Name);
    if (t.count > 255) throw WorkbookError("Font name more than 255 characters: \"" + font.Name + "\"");
    // Text that came back with one byte per character is widened by a zero high byte, so "A"
    // becomes 41 00. The character count stays the same.
    if (!t.wide) {
      Bytes wide;
      for (std::uint8_t c : t.bytes) wide.push_back(c), wide.push_back(0);
      t.bytes = std::move(wide);
    }
    body.u8(static_cast<unsigned>(t.count)).u8(0x01).bytes(t.bytes);
  } else {
    appendShortText(body.b, font.Name, "Font name");
  }
  WriteRecord(kFont, body.b);
}

// The number of copies of the default Font, 4 or 6, fixes the indexes of the fonts after them and
// must agree with the offsets in fontIndex.
void TXLSWrite::writeFonts() {
  const int defaults = biff8() ? 4 : 6;
  for (int i = 0; i < defaults; ++i) writeFont(Font);
  for (const TExcelFont& f : fontList_) writeFont(f);
}

void TXLSWrite::writeStyles() {
  static constexpr std::array<std::array<std::uint8_t, 4>, 6> kStyles = {{{0x10, 0x80, 0x03, 0xFF},
                                                                          {0x11, 0x80, 0x06, 0xFF},
                                                                          {0x12, 0x80, 0x04, 0xFF},
                                                                          {0x13, 0x80, 0x07, 0xFF},
                                                                          {0x00, 0x80, 0x00, 0xFF},
                                                                          {0x14, 0x80, 0x05, 0xFF}}};
  for (const auto& s : kStyles) WriteRecord(kStyle, s);
}

void TXLSWrite::writePalette() {
  Body body;
  body.u16(static_cast<unsigned>(kPaletteColors.size()));
  // The constants are written as 0xRRGGBB and the record wants red, green, blue and a zero byte:
  // 0xFF9900 becomes FF 99 00 00.
  for (std::uint32_t rgb : kPaletteColors) body.u8(rgb >> 16).u8((rgb >> 8) & 0xFF).u8(rgb & 0xFF).u8(0);
  WriteRecord(kPaletteRecord, body.b);
}

// ---- sheets ----

void TXLSWrite::NextSheet() {
  if (!FileIsOpen()) throw WorkbookError("Call to NextSheet without OpenFile");
  if (version_ == TXLSVersion::xls40 || sheetCounter_ >= static_cast<int>(Sheets.size()))
    throw WorkbookError("Sheet index out of range");
  // Must come before the EOF below, because the closing records of the previous sheet still belong
  // inside it.
  if (sheetOpen_) endSheet();
  sheetOpen_ = true;
  // On the first call this EOF ends the globals, later the previous sheet. The last sheet gets its
  // EOF from finishWorkbook.
  writeRaw(kEof, {});

  // Read after the EOF, so it is the position where the new sheet's BOF will stand.
  const std::uint64_t bof = stream_.tell();
  stream_.seek(boundSheetFields_[static_cast<std::size_t>(sheetCounter_)]);
  stream_.writeU32(static_cast<std::uint32_t>(bof));
  // Back to the end after filling in the BOUNDSHEET field; otherwise the next records would
  // overwrite the globals.
  stream_.seekEnd();
  sheetStarts_.push_back(bof);
  // Raised after its use as a 0-based index, so from here on it is the 1-based number of the open
  // sheet.
  ++sheetCounter_;
  dims_ = {};

  const bool b8 = biff8();
  if (b8) WriteRecord(kBof, Body{}.u16(0x0600).u16(0x0010).u16(0).u16(1998).u32(0).u32(6).b);
  else WriteRecord(kBof, Body{}.u16(0x0500).u16(0x0010).u16(3515).u16(1998).b);
  writeWordRecord(kUncalced, 0);
  writeWordRecord(kCalcMode, 1);
  writeWordRecord(kCalcCount, 100);
  writeWordRecord(kRefMode, 1);
  writeWordRecord(kIteration, 0);
  WriteRecord(kDelta, Body{}.f64(0.001).b);
  writeWordRecord(kSaveRecalc, 1);
  writeWordRecord(kPrintHeaders, 0);
  writeWordRecord(kPrintGridlines, 0);
  writeWordRecord(kGridSet, 1);
  WriteRecord(kGuts, Bytes(8, 0));
  WriteRecord(kDefaultRowHeight, Body{}.u16(0).u16(255).b);
  WriteRecord(kCountry, Body{}.u16(1).u16(1).b);
  writeWordRecord(kWsBool, 0x04C1);
  WriteRecord(kHeader, {});
  WriteRecord(kFooter, {});
  writeWordRecord(kHCenter, 0);
  writeWordRecord(kVCenter, 0);
  // PageSetup is read while the sheet is being started, so later changes affect the sheets begun
  // after them. The gridline and heading options, in contrast, are read when the sheet ends.
  const auto& ps = PageSetup.Options;
  const unsigned setupOptions = (ps.contains(TPageSetupOption::psoLeftToRight) ? 0x01 : 0) |
                                (ps.contains(TPageSetupOption::psoPortrait) ? 0x02 : 0) |
                                (ps.contains(TPageSetupOption::psoNoColor) ? 0x08 : 0) |
                                (ps.contains(TPageSetupOption::psoDraftQuality) ? 0x10 : 0) |
                                (ps.contains(TPageSetupOption::psoPrintNotes) ? 0x20 : 0);
  WriteRecord(kSetup, Body{}
                          .u16(0)
                          .u16(PageSetup.ScalingFactor)
                          .u16(PageSetup.StartingPage)
                          .u16(1)
                          .u16(1)
                          .u16(setupOptions)
                          .u16(0xCA52)
                          .u16(0x0012)
                          .f64(PageSetup.HeaderMargin)
                          .f64(PageSetup.FooterMargin)
                          .u16(PageSetup.Copies)
                          .b);
  if (!b8) {
    // The formulas of a BIFF5 sheet find the sheets of their 3-D references in the sheet's own
    // list, which names every sheet as the globals' list does; then the block that the sheet's
    // add-in names go into later.
    writeSheetList();
    externBlock_ = stream_.tell();
    // writeExternalNames overwrites this block in place once the formulas of the sheet are known,
    // so its total size, header included, must stay 4 + reservedExtnames_ bytes.
    WriteRecord(kFiller, Bytes(static_cast<std::size_t>(reservedExtnames_), 0));
  }
  writeWordRecord(kDefColWidth, 8);
  if (b8) {
    // The used range is known only at the end of the sheet; patchDimensions returns to this
    // record.
    dimensionsAt_ = stream_.tell();
    WriteRecord(kDimensions, Bytes(14, 0));
  }
}

void TXLSWrite::endSheet() {
  const bool b8 = biff8();
  // Checked before anything of the sheet end is written, so that a failure leaves no half end.
  if (!b8 && !externalNames_.empty()) {
    // 12 bytes for the EXTERNCOUNT and EXTERNSHEET records, 4 for the header of the closing
    // filler, and for each name a 4-byte header and 11 fixed bytes besides its text.
    std::size_t needed = 12 + 4;
    for (const std::string& n : externalNames_) needed += 15 + n.size();
    if (needed > 4 + static_cast<std::size_t>(reservedExtnames_)) throw WorkbookError("Too many external names defined");
  }
  if (!b8) {
    WriteRecord(kWindow1, Body{}.u16(120).u16(120).u16(23820).u16(15720).u16(0x0038).u16(0).u16(0).u16(1).u16(600).b);
  }
  // The two values differ in bit 0200h, the mark of a selected sheet, so the workbook opens with
  // just the first sheet selected.
  unsigned options = sheetCounter_ == 1 ? 0x06B0 : 0x04B0;
  if (Options.contains(TSheetOption::soGridlines)) options |= 0x0002;
  if (Options.contains(TSheetOption::soRowColHeadings)) options |= 0x0004;
  WriteRecord(kWindow2, Body{}.u16(options).zeros(b8 ? 16 : 8).b);
  WriteRecord(kSelection, Body{}.u8(3).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u8(0).u8(0).b);
  if (b8) patchDimensions();
  else writeExternalNames();
  sheetOpen_ = false;
}

// Fills in the used range and returns to the end of the stream, where writing goes on. The upper
// bounds are one past the last cell: cells in rows 2 to 9 give 2 and 10. A sheet without cells
// gets 0 as upper bounds.
void TXLSWrite::patchDimensions() {
  const std::uint64_t end = stream_.tell();
  stream_.seek(dimensionsAt_ + 4);
  const auto past = [](bool any, int last) { return static_cast<std::uint32_t>(any ? last + 1 : 0); };
  if (biff8()) {
    stream_.writeU32(static_cast<std::uint32_t>(dims_.firstRow));
    stream_.writeU32(past(dims_.any, dims_.lastRow));
  } else {
    stream_.writeU16(static_cast<std::uint16_t>(dims_.firstRow));
    stream_.writeU16(static_cast<std::uint16_t>(past(dims_.any, dims_.lastRow)));
  }
  stream_.writeU16(static_cast<std::uint16_t>(dims_.firstCol));
  stream_.writeU16(static_cast<std::uint16_t>(past(dims_.any, dims_.lastCol)));
  stream_.seek(end);
}

// The add-in names go into the sheet's reserved block; a filler record takes what they leave.
void TXLSWrite::writeExternalNames() {
  // Without names the filler record written by NextSheet simply stays.
  if (externalNames_.empty()) return;
  const std::uint64_t end = stream_.tell();
  stream_.seek(externBlock_);
  const std::size_t block = 4 + static_cast<std::size_t>(reservedExtnames_);
  std::size_t written = 0;
  auto record = [&](std::uint16_t id, const Bytes& body) {
    writeRaw(id, body);
    written += 4 + body.size();
  };
  // These records go through writeRaw, so they raise no OnWriteData event, and written adds up
  // their sizes with headers.
  record(kExternCount, Body{}.u16(1).b);
  record(kExternSheet, Bytes{0x01, 0x3A});
  // Written in the order of the list, because the formulas already in the sheet refer to the names
  // by their position in it.
  for (const std::string& name : externalNames_) {
    // The name, then a two-byte formula holding #REF!.
    record(kExternName, Body{}.u16(0).u32(0).u8(static_cast<unsigned>(name.size())).text(name).u8(0x02).u8(0x00).u8(0x1C).u8(0x17).b);
  }
  // The filler must end exactly where the reserved block ended, or the records after it could not
  // be read. With a reserve of 256 and one name of four characters, 260 - 31 - 4 leaves a body of
  // 225 bytes. The check in endSheet keeps this subtraction from going below zero.
  record(kFiller, Bytes(block - written - 4, 0));
  stream_.seek(end);
  // The names of a BIFF5 workbook belong to one sheet, so numbering starts again at 0 for the
  // next.
  externalNames_.clear();
}

// ---- cells ----

void TXLSWrite::requireCellsWritable(int col, int row) {
  // Runs first in each cell method, before anything is written. After it row and column are known
  // to fit the 16-bit fields they are cast to.
  if (!FileIsOpen()) throw WorkbookError("Can not write cells when file is closed");
  if (!sheetOpen_) throw WorkbookError("Can not write cells before NextSheet");
  const int rows = biff8() ? 65536 : 16384;
  if (row < 0 || row >= rows || col < 0 || col > 255)
    throw WorkbookError(cellText(row, col) + ": outside the sheet (" + std::to_string(rows) + " rows, 256 columns)");
}

// Turns a formatIndex into an XF number: negative means the default cell XF 15, and index 2 means
// 18. BIFF4 cells all use XF 0, whatever index is passed.
std::uint16_t TXLSWrite::xfOf(int formatIndex) const {
  if (version_ == TXLSVersion::xls40) return 0;
  if (formatIndex < 0) return 15;
  if (static_cast<std::size_t>(formatIndex) >= formatsWritten_)
    throw WorkbookError("Format index " + std::to_string(formatIndex) + " out of range: the workbook has " +
                        std::to_string(formatsWritten_) + " cell formats");
  return static_cast<std::uint16_t>(16 + formatIndex);
}

void TXLSWrite::noteCell(int col, int row) {
  // The first cell sets all four bounds; taking minimums against the initial zeros would pull the
  // range to row 0 and column 0. The cell methods call this last, so a cell that fails to be
  // written does not widen the range.
  if (!dims_.any) {
    dims_ = {true, row, row, col, col};
    return;
  }
  dims_.firstRow = std::min(dims_.firstRow, row);
  dims_.lastRow = std::max(dims_.lastRow, row);
  dims_.firstCol = std::min(dims_.firstCol, col);
  dims_.lastCol = std::max(dims_.lastCol, col);
}

void TXLSWrite::WriteNumber(int col, int row, int formatIndex, double value) {
  requireCellsWritable(col, row);
  const std::uint16_t xf = xfOf(formatIndex);
  WriteRecord(kNumber, Body{}.u16(static_cast<unsigned>(row)).u16(static_cast<unsigned>(col)).u16(xf).f64(value).b);
  noteCell(col, row);
}

void TXLSWrite::WriteBool(int col, int row, int formatIndex, bool value) {
  requireCellsWritable(col, row);
  const std::uint16_t xf = xfOf(formatIndex);
  WriteRecord(kBoolErr,
              Body{}.u16(static_cast<unsigned>(row)).u16(static_cast<unsigned>(col)).u16(xf).u8(value ? 1 : 0).u8(0).b);
  noteCell(col, row);
}

void TXLSWrite::WriteString(int col, int row, int formatIndex, const std::string& text) {
  requireCellsWritable(col, row);
  // An empty text writes no record and does not extend the used range; the format index is not
  // even checked.
  if (text.empty()) return;
  const std::uint16_t xf = xfOf(formatIndex);
  Body body;
  body.u16(static_cast<unsigned>(row)).u16(static_cast<unsigned>(col)).u16(xf);
  if (biff8()) {
    // Counted in UTF-16 units, the characters of the record.
    const auto index = sst_.add(text, 32767);
    if (!index) throw WorkbookError(cellText(row, col) + ": String length more than 32767 bytes");
    body.u32(*index);
    WriteRecord(kLabelSst, body.b);
  } else {
    const std::u32string chars = utf8ToCodePoints(text);
    // The older versions count one byte per character, so the limit is tested on code points
    // before the conversion.
    if (chars.size() > 255) throw WorkbookError(cellText(row, col) + ": String length more than 255 bytes");
    char32_t bad = 0;
    const auto bytes = cp1252Bytes(chars, bad);
    if (!bytes)
      throw WorkbookError(cellText(row, col) + ": the character \"" + oneChar(bad) +
                          "\" is not in code page 1252, which this workbook version stores");
    body.u16(static_cast<unsigned>(bytes->size())).bytes(*bytes).u8(0);
    WriteRecord(kLabel, body.b);
  }
  noteCell(col, row);
}

void TXLSWrite::WriteFormula(int col, int row, int formatIndex, const TFormulaValue& value,
                             const std::string& formula) {
  requireCellsWritable(col, row);
  const std::uint16_t xf = xfOf(formatIndex);

  // The stored result: a number, or the marker of a Boolean or text result.
  Bytes result(8, 0);
  std::optional<Bytes> stringBody;
  if (const double* d = std::get_if<double>(&value)) {
    result = Body{}.f64(*d).b;
  } else if (const bool* b = std::get_if<bool>(&value)) {
    // FF FF in the last two bytes marks a result that is not a number. The first byte gives the
    // kind, 1 for a Boolean and 0 for a text, and a Boolean has its value in the third byte.
    result = {0x01, 0x00, static_cast<std::uint8_t>(*b ? 1 : 0), 0, 0, 0, 0xFF, 0xFF};
  } else {
    const std::string& text = std::get<std::string>(value);
    result = {0x00, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    Body s;
    if (biff8()) {
      const Biff8Text t = biff8Text(text);
      if (t.count > 32767) throw WorkbookError(cellText(row, col) + ": String length more than 32767 bytes");
      s.u16(static_cast<unsigned>(t.count)).u8(t.wide ? 1 : 0).bytes(t.bytes);
    } else {
      const std::u32string chars = utf8ToCodePoints(text);
      if (chars.size() > 255) throw WorkbookError(cellText(row, col) + ": String length more than 255 bytes");
      char32_t bad = 0;
      const auto bytes = cp1252Bytes(chars, bad);
      if (!bytes)
        throw WorkbookError(cellText(row, col) + ": the character \"" + oneChar(bad) +
                            "\" is not in code page 1252, which this workbook version stores");
      s.u16(static_cast<unsigned>(bytes->size())).bytes(*bytes);
    }
    stringBody = std::move(s.b);
  }

  // The settings are copied again for each formula, so changes to FuncArgSeparator, StrTRUE or
  // StrFALSE between two cells take effect.
  encoder_.formatVersion = version_ == TXLSVersion::xls40 ? 3 : version_ == TXLSVersion::xls50 ? 4 : 6;
  encoder_.argSeparator = std::string(1, FuncArgSeparator);
  encoder_.strTrue = StrTRUE;
  encoder_.strFalse = StrFALSE;
  // Gives the 0-based position of the name, adding it at its first use. Names over 255 bytes are
  // refused because their length is stored in one byte.
  encoder_.externalName = [this](const std::string& name) -> std::optional<int> {
    if (name.size() > 255) return std::nullopt;
    auto it = std::find(externalNames_.begin(), externalNames_.end(), name);
    if (it == externalNames_.end()) it = externalNames_.insert(externalNames_.end(), name);
    return static_cast<int>(it - externalNames_.begin());
  };
  encoder_.definedName = nullptr;  // the writer defines no names
  // Returns the position in Sheets, so a formula may refer to a sheet that has not been started
  // yet.
  encoder_.sheet = [this](const std::string& name) -> std::optional<int> {
    for (std::size_t i = 0; i < Sheets.size(); ++i)
      if (sameNameIgnoringCase(Sheets[i], name)) return static_cast<int>(i);
    return std::nullopt;
  };
  // The bytes of the record before the formula: row, column and XF (6), result (8), options (2)
  // and length (2) make 18, and the later versions have 4 reserved bytes more. Encoding behind
  // this offset keeps the whole record within the limit.
  const std::size_t fixed = version_ == TXLSVersion::xls40 ? 18 : 22;
  const std::size_t namesBefore = externalNames_.size();
  std::size_t length = 0;
  try {
    length = encoder_.EncodeFormulaText(formula, std::span<std::uint8_t>(buffer_).subspan(fixed));
  } catch (...) {
    externalNames_.resize(namesBefore);  // a failed formula leaves no name behind
    throw;
  }
  // When the encoder produces nothing, no record is written, a prepared text result included, and
  // the cell stays out of the used range.
  if (length == 0) return;

  Body rec;
  // Option bit 0002h asks the program that opens the file to calculate the formula again on
  // loading.
  rec.u16(static_cast<unsigned>(row)).u16(static_cast<unsigned>(col)).u16(xf).bytes(result).u16(RecalcFormulas ? 0x0002 : 0);
  if (version_ != TXLSVersion::xls40) rec.u32(0);
  rec.u16(static_cast<unsigned>(length));
  rec.bytes(std::span<const std::uint8_t>(buffer_).subspan(fixed, length));
  WriteRecord(version_ == TXLSVersion::xls40 ? kFormula4 : kFormula, rec.b);
  // The text has to follow its formula directly, since the STRING record carries no cell address
  // of its own.
  if (stringBody) {
    // A long BIFF8 text goes on in CONTINUE records, each piece after its option byte.
    const auto limit = static_cast<std::size_t>(MaxBuffsize());
    const Bytes& s = *stringBody;
    if (s.size() <= limit || !biff8()) {
      WriteRecord(kString, s);
    } else {
      // Byte 2 is the option byte behind the two-byte character count; it tells the width of the
      // characters.
      const bool wide = s[2] != 0;
      const std::size_t width = wide ? 2 : 1;
      // Rounded down to whole characters, so that no UTF-16 unit is split between records. With a
      // limit of 8,224 and wide text the first record takes 3 + 8,220 = 8,223 bytes, and each
      // CONTINUE up to 8,222 bytes after its option byte.
      std::size_t first = 3 + (limit - 3) / width * width;
      WriteRecord(kString, std::span<const std::uint8_t>(s).first(first));
      while (first < s.size()) {
        const std::size_t n = std::min(s.size() - first, (limit - 1) / width * width);
        Bytes piece{static_cast<std::uint8_t>(wide ? 1 : 0)};
        piece.insert(piece.end(), s.begin() + static_cast<std::ptrdiff_t>(first),
                     s.begin() + static_cast<std::ptrdiff_t>(first + n));
        WriteRecord(kContinue, piece);
        first += n;
      }
    }
  }
  noteCell(col, row);
}

// ---- closing ----

void TXLSWrite::finishWorkbook() {
  if (version_ == TXLSVersion::xls40) {
    writeRaw(kWindow1, std::array<std::uint8_t, 10>{0x78, 0x00, 0x2D, 0x00, 0x32, 0x19, 0xBD, 0x15, 0x00, 0x00});
    unsigned options = 0x00B0;
    if (Options.contains(TSheetOption::soGridlines)) options |= 0x0002;
    if (Options.contains(TSheetOption::soRowColHeadings)) options |= 0x0004;
    WriteRecord(kWindow2, Body{}.u16(options).zeros(8).b);
    writeRaw(kEof, {});
    return;
  }
  while (sheetCounter_ < static_cast<int>(Sheets.size())) NextSheet();
  // The loop above has started the sheets the caller did not reach, so each BOUNDSHEET has a sheet
  // to point to. The last one is still open, and it must be ended before the insertion below,
  // while the position saved for its DIMENSIONS record still holds.
  if (sheetOpen_) endSheet();
  if (biff8()) {
    const Bytes sst = sst_.records(static_cast<std::size_t>(MaxBuffsize()));
    // The BOUNDSHEET records lie before this position and keep their place; the sheets lie behind
    // it and move by the size of the inserted records.
    stream_.insert(sstInsertion_, sst);
    for (std::size_t i = 0; i < boundSheetFields_.size(); ++i) {
      stream_.seek(boundSheetFields_[i]);
      // Replaces the position NextSheet wrote, computed from the saved start and not from the
      // field: a sheet begun at 3,000 with 500 bytes of strings gets 3,500.
      stream_.writeU32(static_cast<std::uint32_t>(sheetStarts_[i] + sst.size()));
    }
    // Back to the end, so that the EOF below closes the last sheet and does not land in the
    // globals.
    stream_.seekEnd();
  }
  writeRaw(kEof, {});
}

// Finishes the workbook and saves it; without an open file it does nothing, so a second call does
// no harm. If finishing or saving fails the data is dropped all the same and the exception passed
// on, so a new attempt has to start at OpenFile.
void TXLSWrite::CloseFile() {
  if (!FileIsOpen()) return;
  try {
    finishWorkbook();
    if (version_ == TXLSVersion::xls40) {
      try {
        // A plain BIFF4 file is the record stream itself, without a compound file around it. Its
        // save error is turned into a WorkbookError, the type the rest of the writer throws.
        saveFileAtomically(FileName, stream_.bytes());
      } catch (const SaveError& e) {
        throw WorkbookError(e.what());
      }
    } else {
      // Readers find the record stream by its name: "Workbook" for BIFF8 and "Book" for BIFF5.
      saveCompoundFile(FileName, version_ == TXLSVersion::xls97 ? "Workbook" : "Book", stream_.bytes());
    }
  } catch (...) {
    release();
    throw;
  }
  release();
}

// Drops the workbook without writing to the target.
void TXLSWrite::AbandonFile() { release(); }

// Frees the data of the workbook but keeps the caller's settings, such as FileName, Sheets and
// Formats, so they serve for the next OpenFile. Positions not cleared here are reset there.
void TXLSWrite::release() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  stream_ = StreamBuffer();
  sst_.clear();
  externalNames_.clear();
  fontList_.clear();
  sheetOpen_ = false;
}

}  // namespace kv
