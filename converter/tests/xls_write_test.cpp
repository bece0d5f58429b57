// Tests of the workbook writer: its records byte by byte where the layout matters, and every
// workbook read back with our reader.
#include "xls_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "compound_file.h"
#include "olefile_reference.h"
#include "utf8.h"
#include "workbook_error.h"
#include "xls_read.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian 16-bit value: the bytes 10 02 give 0x0210. There is no bounds check, so
// the caller must know that at + 1 lies inside the buffer.
unsigned u16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Two 16-bit halves, low half first. The upper half is widened to an unsigned 32-bit type before
// the shift, so its top bit never lands in a sign bit.
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16); }

struct Record {
  std::uint16_t id;
  std::size_t position;  // of the header in the stream
  Bytes body;
};

// Splits a BIFF stream into records by walking its headers: two bytes of id, two of body length,
// then the body. Nothing is skipped, so one wrong length shifts the reading of what follows and
// usually shows as a failure here.
std::vector<Record> records(const Bytes& stream) {
  std::vector<Record> out;
  std::size_t pos = 0;
  while (pos + 4 <= stream.size()) {
    const unsigned id = u16(stream, pos), length = u16(stream, pos + 2);
    // ADD_FAILURE does not stop the test. The copy below is clamped to the stream's end, and pos
    // then passes the end, which stops the loop and fails the check after it too.
    if (pos + 4 + length > stream.size()) ADD_FAILURE() << "record " << id << " runs past the stream";
    out.push_back({static_cast<std::uint16_t>(id), pos,
                   Bytes(stream.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                         stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), pos + 4 + length)))});
    pos += 4 + length;
  }
  // Up to three leftover bytes, too few for a header, end the loop as well and are caught here.
  EXPECT_EQ(pos, stream.size()) << "the last record is cut";
  return out;
}

// Picks the records with one id and keeps their stream order, which tests rely on when they index
// the result, as with XF numbers.
std::vector<Record> only(const std::vector<Record>& all, std::uint16_t id) {
  std::vector<Record> out;
  for (const Record& r : all)
    if (r.id == id) out.push_back(r);
  return out;
}

// The record stream of a written file: the plain file, or the stream of a compound one.
Bytes recordStream(const std::string& path, TXLSVersion version) {
  // The xls40 file has no container around it: its bytes on disk are the record stream itself.
  if (version == TXLSVersion::xls40) return kvtest::readBytes(path);
  const CompoundFile file = CompoundFile::openFile(path);
  const CompoundEntry* entry = file.find(version == TXLSVersion::xls97 ? "Workbook" : "Book");
  if (!entry) {
    ADD_FAILURE() << "no workbook stream in " << path;
    return {};
  }
  // The container must hold the workbook stream and no other entry.
  EXPECT_EQ(file.entries().size(), 1u);
  auto stream = file.openStream(*entry);
  return readRest(*stream);
}

// The records of each sheet: from its BOF (type 0010h) to its EOF.
std::vector<std::vector<Record>> sheetRecords(const std::vector<Record>& all) {
  std::vector<std::vector<Record>> sheets;
  bool in = false;
  for (const Record& r : all) {
    // The low byte 09 matches the BOF of each BIFF generation, for example 0409h and 0809h. The
    // type word at offset 2 of the body keeps the BOF of the workbook globals out, so the global
    // records are not collected.
    if ((r.id & 0xFF) == 0x09 && u16(r.body, 2) == 0x0010) {
      sheets.emplace_back();
      in = true;
    }
    if (in) sheets.back().push_back(r);
    // Cleared after the record was stored, so the EOF is the last record of its sheet and whatever
    // lies between two sheets is left out.
    if (r.id == 0x000A) in = false;
  }
  return sheets;
}

using Key = std::tuple<int, int, int>;  // sheet, row, column
// The defaulted comparison takes in all the fields. An expected value must therefore leave the
// members its kind does not use at their defaults, for example an empty text for a number.
struct Cell {
  std::string kind;  // number, text, bool
  double number = 0;
  std::string text;
  bool value = false;
  // True when the value is the stored result of a formula and not a constant in the cell.
  bool formulaValue = false;
  int formatIndex = -1;
  bool operator==(const Cell&) const = default;
};
struct ReadBack {
  std::map<Key, Cell> cells;
  std::map<Key, std::string> formulas;
  std::vector<std::string> sheets;
  std::vector<std::string> problems;
};

// Every sheet, every event.
ReadBack readBack(const std::string& path) {
  ReadBack out;
  TXLSRead reader;
  int sheet = 0;
  // The reader's events pass column before row, while Key holds row before column; the swap
  // happens here. The keys use the sheet number last set by OnSheet.
  auto put = [&](int c, int r, Cell cell) {
    // emplace keeps the first cell when the key is already there, so a duplicate event is reported
    // as a problem instead of silently replacing the value.
    if (!out.cells.emplace(Key{sheet, r, c}, cell).second) out.problems.push_back("two events for one cell");
  };
  reader.OnSheet = [&](TXLSRead&, const std::string&, int index, bool& readIt) {
    sheet = index;
    readIt = true;
  };
  reader.OnNumberCell = [&](TXLSRead&, int c, int r, int f, double v, bool fv) { put(c, r, {"number", v, "", false, fv, f}); };
  reader.OnStringCell = [&](TXLSRead&, int c, int r, int f, const std::string& v, bool fv) {
    put(c, r, {"text", 0, v, false, fv, f});
  };
  reader.OnBoolCell = [&](TXLSRead&, int c, int r, int f, bool v, bool fv) { put(c, r, {"bool", 0, "", v, fv, f}); };
  reader.OnFormulaCell = [&](TXLSRead&, int c, int r, const std::string& f) { out.formulas[Key{sheet, r, c}] = f; };
  // Questions and messages go into the same list, so a test that expects no problems fails on
  // either of them.
  reader.OnErrorQuestion = [&](const std::string& q) {
    out.problems.push_back(q);
    return true;
  };
  reader.OnErrorMessage = [&](const std::string& m) { out.problems.push_back(m); };
  reader.FileName = path;
  reader.ReadWorkbook();
  out.sheets = reader.sheetNames();
  return out;
}

// Returns the message of a WorkbookError, or an empty string when nothing was thrown. Another type
// of exception passes through and fails the test.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const WorkbookError& e) {
    return e.what();
  }
  return "";
}

// The converter window's writer: one sheet, four formats differing in their cell colour.
void mirbosSettings(TXLSWrite& w) {
  w.SetXLSVersion(TXLSVersion::xls97);
  w.RecalcFormulas = false;
  // The order matters: these become cell formats 0 to 3, which the xls97 file stores as XF 16 to
  // 19.
  const TExcelColor colors[] = {TExcelColor::xcBlack, TExcelColor::xc9, TExcelColor::xc25, TExcelColor::xc5};
  for (TExcelColor c : colors) w.Formats.Add().CellColor = c;
}

const TXLSVersion kAllVersions[] = {TXLSVersion::xls40, TXLSVersion::xls50, TXLSVersion::xls97};
// xls40 is left out because its plain file has no workbook globals, sheet list or container for
// these tests to look at.
const TXLSVersion kCompoundVersions[] = {TXLSVersion::xls50, TXLSVersion::xls97};
// GoogleTest appends this to the test name, where only letters, digits and underscores are
// allowed.
std::string versionName(const testing::TestParamInfo<TXLSVersion>& info) {
  return info.param == TXLSVersion::xls40 ? "xls40" : info.param == TXLSVersion::xls50 ? "xls50" : "xls97";
}

TEST(XlsWrite, TheWindowsTwoByTwoGrid) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  mirbosSettings(w);
  w.FileName = s / "grid.xls";
  w.OpenFile();
  // The arguments are column, row, format index and value, so the next call writes column 1 of row
  // 0.
  w.WriteNumber(0, 0, 1, 1);
  w.WriteString(1, 0, 2, "abc");
  w.WriteBool(0, 1, 3, true);
  w.WriteFormula(1, 1, 0, 0.0, "A1*2");
  w.CloseFile();

  const auto all = records(recordStream(w.FileName, TXLSVersion::xls97));
  const auto sheets = sheetRecords(all);
  ASSERT_EQ(sheets.size(), 1u);
  std::vector<std::pair<unsigned, unsigned>> cells;  // record, XF
  // The four ids are those of NUMBER, LABELSST, BOOLERR and FORMULA. In each of them the XF index
  // sits at offset 4, after the row and the column.
  for (const Record& r : sheets[0])
    if (r.id == 0x0203 || r.id == 0x00FD || r.id == 0x0205 || r.id == 0x0006) cells.emplace_back(r.id, u16(r.body, 4));
  // A cell's XF is 16 plus its format index, since the built-in XFs take 0 to 15: format 1 gives
  // 17, format 0 gives 16.
  const std::vector<std::pair<unsigned, unsigned>> expected = {{0x0203, 17}, {0x00FD, 18}, {0x0205, 19}, {0x0006, 16}};
  EXPECT_EQ(cells, expected);
  const auto sst = only(all, 0x00FC);
  ASSERT_EQ(sst.size(), 1u);
  // Two 32-bit counts of 1, then the string: a 16-bit length of 3, an option byte 0 for 8-bit
  // characters, and the characters.
  EXPECT_EQ(sst[0].body, (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 'a', 'b', 'c'}));
  const auto formula = only(sheets[0], 0x0006);
  // The flags follow the row, column and XF (6 bytes) and the 8-byte result, hence offset 14.
  EXPECT_EQ(u16(formula[0].body, 14), 0u) << "no recalculation flag without RecalcFormulas";

  const ReadBack rb = readBack(w.FileName);
  // The message after << is evaluated only when the check fails, so problems[0] is never read from
  // an empty list.
  EXPECT_TRUE(rb.problems.empty()) << rb.problems[0];
  EXPECT_EQ(rb.cells.at({0, 0, 0}).number, 1);
  EXPECT_EQ(rb.cells.at({0, 0, 1}).text, "abc");
  EXPECT_TRUE(rb.cells.at({0, 1, 0}).value);
  EXPECT_EQ(rb.formulas.at({0, 1, 1}), "A1*2");
  // The formula cell gives a value event as well as a formula event: the stored result 0, marked
  // as a formula value, in XF 16 for format 0.
  EXPECT_EQ(rb.cells.at({0, 1, 1}), (Cell{"number", 0, "", false, true, 16}));
}

TEST(XlsWrite, ARepeatedStringIsStoredOnce) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.FileName = s / "repeat.xls";
  w.OpenFile();
  w.WriteString(0, 0, -1, "same");
  w.WriteString(0, 1, -1, "same");
  w.CloseFile();
  const auto all = records(recordStream(w.FileName, TXLSVersion::xls97));
  const auto sst = only(all, 0x00FC);
  ASSERT_EQ(sst.size(), 1u);
  // Two cells were written, yet both counts at the head of the table are 1.
  EXPECT_EQ(u32(sst[0].body, 0), 1u);
  EXPECT_EQ(u32(sst[0].body, 4), 1u);
  const auto labels = only(all, 0x00FD);
  ASSERT_EQ(labels.size(), 2u);
  // Offset 6 of a LABELSST is the index into the string table; both cells point at entry 0.
  EXPECT_EQ(u32(labels[0].body, 6), 0u);
  EXPECT_EQ(u32(labels[1].body, 6), 0u);
  // Format index -1 means no format of the caller's, and the cell gets the built-in XF 15.
  EXPECT_EQ(u16(labels[0].body, 4), 15u) << "the default XF";
}

class EveryVersion : public testing::TestWithParam<TXLSVersion> {};

TEST_P(EveryVersion, AnEmptyTextWritesNoRecord) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(GetParam());
  w.FileName = s / "empty.xls";
  w.OpenFile();
  w.WriteString(3, 3, -1, "");
  w.CloseFile();
  const auto all = records(recordStream(w.FileName, GetParam()));
  // Text cells are LABELSST records in xls97 and LABEL records in the older versions, so both ids
  // are checked for each version.
  EXPECT_TRUE(only(all, 0x00FD).empty());
  EXPECT_TRUE(only(all, 0x0204).empty());
  EXPECT_TRUE(readBack(w.FileName).cells.empty());
}

// Numbers of every size, text of every kind the version holds, Booleans and formulas with their
// stored results come back from our reader as they were written.
TEST_P(EveryVersion, CellsReadBackEqual) {
  const TXLSVersion v = GetParam();
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(v);
  w.Formats.Add();
  w.FileName = s / "cells.xls";
  w.OpenFile();
  // Chosen for the edges of a double: zero, fractions with no exact binary form, the smallest
  // denormal (4.9e-324) and the largest negative magnitude.
  const double numbers[] = {0, -1, 0.1, -123456.789, 1e-300, 4.9e-324, -1.7976931348623157e308, 1.0 / 3};
  // Odd rows use format 0 and even rows the default, so the read-back can tell the two XFs apart.
  for (int i = 0; i < 8; ++i) w.WriteNumber(0, i, i % 2 ? 0 : -1, numbers[i]);
  // The third text has 255 characters, the most a cell takes before xls97. The fourth has
  // characters outside code page 1252, so it is written for xls97 alone.
  const std::string texts[] = {"plain", "Ärger über Öl – “€” …", std::string(255, 'x'), "Ωμέγα 漢字 😀"};
  const int textCount = v == TXLSVersion::xls97 ? 4 : 3;
  for (int i = 0; i < textCount; ++i) w.WriteString(1, i, 0, texts[i]);
  w.WriteBool(2, 0, -1, true);
  w.WriteBool(2, 1, -1, false);
  w.WriteFormula(3, 0, -1, 7.5, "A2*2+SUM(A1:A3)");
  // The type of the fourth argument selects the kind of stored result. The std::string is spelled
  // out because a bare literal is a pointer, which converts to bool before it converts to a
  // string.
  w.WriteFormula(3, 1, -1, std::string("Ärger"), "B2&\"x\"");
  w.WriteFormula(3, 2, -1, true, "C1");
  w.CloseFile();

  const ReadBack rb = readBack(w.FileName);
  ASSERT_TRUE(rb.problems.empty()) << rb.problems[0];
  // In xls40 both the default and the first added format come back as index 0; the later versions
  // keep them apart as 15 and 16.
  const int xf = v == TXLSVersion::xls40 ? 0 : 16;
  const int defaultXf = v == TXLSVersion::xls40 ? 0 : 15;
  for (int i = 0; i < 8; ++i) {
    const Cell& c = rb.cells.at({0, i, 0});
    EXPECT_EQ(c.kind, "number");
    // Compares the bits and not the values: EXPECT_EQ on doubles would accept -0 for 0, and the
    // test wants the exact eight bytes back.
    EXPECT_EQ(std::memcmp(&c.number, &numbers[i], sizeof(double)), 0) << numbers[i] << " came back as " << c.number;
    EXPECT_EQ(c.formatIndex, i % 2 ? xf : defaultXf);
  }
  for (int i = 0; i < textCount; ++i) EXPECT_EQ(rb.cells.at({0, i, 1}).text, texts[i]);
  EXPECT_EQ(rb.cells.at({0, 0, 2}), (Cell{"bool", 0, "", true, false, defaultXf}));
  EXPECT_EQ(rb.cells.at({0, 1, 2}), (Cell{"bool", 0, "", false, false, defaultXf}));
  EXPECT_EQ(rb.cells.at({0, 0, 3}), (Cell{"number", 7.5, "", false, true, defaultXf}));
  EXPECT_EQ(rb.cells.at({0, 1, 3}), (Cell{"text", 0, "Ärger", false, true, defaultXf}));
  EXPECT_EQ(rb.cells.at({0, 2, 3}), (Cell{"bool", 0, "", true, true, defaultXf}));
  EXPECT_EQ(rb.formulas.at({0, 0, 3}), "A2*2+SUM(A1:A3)");
  EXPECT_EQ(rb.formulas.at({0, 1, 3}), "B2&\"x\"");
  EXPECT_EQ(rb.formulas.at({0, 2, 3}), "C1");
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion, testing::ValuesIn(kAllVersions), versionName);

class CompoundVersion : public testing::TestWithParam<TXLSVersion> {};

// Cells only in the first of three sheets: the two others are written empty at the close, and
// every BOUNDSHEET points at its sheet's BOF after the string table went in front of them.
TEST_P(CompoundVersion, ThreeSheetsTwoOfThemEmpty) {
  const TXLSVersion v = GetParam();
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(v);
  w.Sheets = {"First", "Second", "Third"};
  w.FileName = s / "three.xls";
  w.OpenFile();
  EXPECT_EQ(w.CurrSheetIndex(), 0);
  // 300 different strings make the shared string table of xls97 several kilobytes long, so a sheet
  // offset that ignored the table would miss its BOF clearly.
  for (int i = 0; i < 300; ++i) w.WriteString(0, i, -1, "string number " + std::to_string(i));
  w.CloseFile();
  const Bytes stream = recordStream(w.FileName, v);
  const auto all = records(stream);
  const auto bounds = only(all, 0x0085);
  ASSERT_EQ(bounds.size(), 3u);
  for (const Record& b : bounds) {
    const std::uint32_t at = u32(b.body, 0);
    // The checks below read up to byte at + 7, so this bound must hold first; ASSERT leaves the
    // test if it does not.
    ASSERT_LT(at + 8u, stream.size());
    EXPECT_EQ(u16(stream, at), 0x0809u);
    // The type word is 4 bytes of header plus 2 bytes of version into the record, hence at + 6.
    EXPECT_EQ(u16(stream, at + 6), 0x0010u) << "a worksheet BOF";
  }
  if (v == TXLSVersion::xls97) {
    const auto sst = only(all, 0x00FC);
    ASSERT_EQ(sst.size(), 1u);
    EXPECT_LT(sst[0].position, bounds.size() ? u32(bounds[0].body, 0) : 0u);
  }
  EXPECT_EQ(sheetRecords(all).size(), 3u);
  const ReadBack rb = readBack(w.FileName);
  ASSERT_TRUE(rb.problems.empty()) << rb.problems[0];
  EXPECT_EQ(rb.sheets, (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(rb.cells.size(), 300u);
  EXPECT_EQ(rb.cells.at({0, 299, 0}).text, "string number 299");
}

// The setter clamps instead of failing: 100 becomes 256, and 10000 becomes the largest record body
// of the version, the same number MaxBuffsize gives.
TEST_P(CompoundVersion, ReservedExtnamesSizeIsAtLeast256AndAtMostARecord) {
  TXLSWrite w;
  w.SetXLSVersion(GetParam());
  w.SetReservedExtnamesSize(100);
  EXPECT_EQ(w.ReservedExtnamesSize(), 256);
  w.SetReservedExtnamesSize(10000);
  EXPECT_EQ(w.ReservedExtnamesSize(), GetParam() == TXLSVersion::xls97 ? 8224 : 2080);
  EXPECT_EQ(w.MaxBuffsize(), GetParam() == TXLSVersion::xls97 ? 8224 : 2080);
}

// A cell format keeps the template's automatic pattern without a colour; xc9 is a solid fill in
// palette colour 53.
TEST_P(CompoundVersion, CellColourIsASolidPattern) {
  const bool b8 = GetParam() == TXLSVersion::xls97;
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(GetParam());
  w.Formats.Add();
  w.Formats.Add().CellColor = TExcelColor::xc9;
  w.FileName = s / "colour.xls";
  w.OpenFile();
  w.CloseFile();
  const auto xfs = only(records(recordStream(w.FileName, GetParam())), 0x00E0);
  // 16 built-in XFs and the two formats added above, which are therefore at 16 and 17.
  ASSERT_EQ(xfs.size(), 18u);
  const Bytes& plain = xfs[16].body;
  const Bytes& coloured = xfs[17].body;
  if (b8) {
    // The low 7 bits at offset 18 are the pattern's foreground colour; 64 is the index that stands
    // for no chosen colour.
    EXPECT_EQ(u16(plain, 18) & 0x7F, 64u);
    // The top six bits of this word are the fill pattern: 0 for none, 1 for solid.
    EXPECT_EQ(u32(plain, 14) >> 26, 0u);
    EXPECT_EQ(plain[9], 0x08) << "only the font-used bit";
    EXPECT_EQ(u16(coloured, 18) & 0x7F, 53u);
    EXPECT_EQ(u32(coloured, 14) >> 26, 1u);
    // 0x48 is 0x08 for the font plus 0x40 for the pattern, so the colour adds one flag to those of
    // the plain format.
    EXPECT_EQ(coloured[9], 0x48) << "font- and pattern-used bits";
    EXPECT_EQ((u16(coloured, 18) >> 7) & 0x7F, 65u) << "background colour kept";
  } else {
    // The first two bytes are the font index, the one part in which the plain format may differ
    // from XF 15, so the comparison starts after them.
    EXPECT_EQ(Bytes(plain.begin() + 2, plain.end()), Bytes(xfs[15].body.begin() + 2, xfs[15].body.end()))
        << "the default cell XF with its own font";
    // BIFF5 packs the fill into one word at offset 8: foreground colour in bits 0 to 6, pattern in
    // bits 16 to 21. Bit 0x4000 at offset 6 marks the pattern as used.
    EXPECT_EQ(u32(coloured, 8) & 0x7F, 53u);
    EXPECT_EQ((u32(coloured, 8) >> 16) & 0x3F, 1u);
    EXPECT_EQ(u16(coloured, 6) & 0x4000, 0x4000u);
  }
}

// Palette indexes of the writer's colours: black 8, white 9, and the window's colours.
TEST(XlsWrite, ColoursMapToPaletteIndexes) {
  EXPECT_EQ(paletteIndex(TExcelColor::xcBlack), 8);
  EXPECT_EQ(paletteIndex(TExcelColor::xcWhite), 9);
  EXPECT_EQ(paletteIndex(TExcelColor::xc5), 18);
  EXPECT_EQ(paletteIndex(TExcelColor::xc25), 51);
  EXPECT_EQ(paletteIndex(TExcelColor::xc9), 53);
  EXPECT_EQ(paletteIndex(TExcelColor::xcNoColor), 64);
}

TEST_P(CompoundVersion, FormatsFontsAndAlignmentOfACellFormat) {
  const bool b8 = GetParam() == TXLSVersion::xls97;
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(GetParam());
  // f is read again after the second Add below, so Formats must keep references to earlier entries
  // valid while it grows.
  TCellFormat& f = w.Formats.Add();
  EXPECT_EQ(f.Name, "Format 0");
  f.Font.Name = "Courier New";
  f.Font.Size = 12;
  f.Font.Style = {TFontStyle::xfsBold, TFontStyle::xfsItalic};
  f.Font.Underline = TUnderline::xulDouble;
  f.TextFormat = TTextFormat::tfUser;
  f.TextFormatUser = "0.000";
  f.HorizAlignment = THorizAlignment::chaRight;
  f.VertAlignment = TVertAlignment::cvaTop;
  f.WrapText = true;
  f.Border = {TCellBorder::cbLeft, TCellBorder::cbBottom};
  TCellFormat& g = w.Formats.Add();
  g.Font = f.Font;  // the same font: one entry in the font list
  g.TextFormat = TTextFormat::tfPercent;
  w.FileName = s / "formats.xls";
  w.OpenFile();
  w.WriteNumber(0, 0, 0, 3.14159);
  w.WriteNumber(0, 1, 1, 0.125);
  w.CloseFile();

  const auto all = records(recordStream(w.FileName, GetParam()));
  const auto fonts = only(all, 0x0031);
  // Both formats share one added font. It is the last record of the list, and a second copy would
  // raise the count by one.
  ASSERT_EQ(fonts.size(), b8 ? 5u : 7u);
  const Bytes& font = fonts.back().body;
  // The height is in twentieths of a point, so 12 points give 240. The fields after it are the
  // italic bit 0x0002, the bold weight 700 and the double underline 2.
  EXPECT_EQ(u16(font, 0), 240u);
  EXPECT_EQ(u16(font, 2), 0x0002u);
  EXPECT_EQ(u16(font, 6), 700u);
  EXPECT_EQ(font[10], 2);
  EXPECT_EQ(font[14], 11);
  // "Courier New" has 11 characters: 22 bytes as UTF-16 in BIFF8 after a 16-byte head, 11 bytes in
  // BIFF5 after a 15-byte head.
  EXPECT_EQ(font.size(), b8 ? 16u + 22u : 15u + 11u);
  const auto xfs = only(all, 0x00E0);
  ASSERT_EQ(xfs.size(), 18u);
  const Bytes& x = xfs[16].body;
  // The index is one more than the font's place in the list suggests, because BIFF leaves out font
  // index 4: the fifth font is number 5, the seventh number 7.
  EXPECT_EQ(u16(x, 0), b8 ? 5u : 7u);
  EXPECT_EQ(u16(xfs[17].body, 0), b8 ? 5u : 7u);
  // The user's own number format gets 59, the number after the last built-in one, while percent
  // uses the existing 53.
  EXPECT_EQ(u16(x, 2), 59u);
  EXPECT_EQ(u16(xfs[17].body, 2), 53u);
  // 0x0B is 3 in bits 0 to 2 for right, plus 8 for wrapped text; the vertical bits above them are
  // 0 for top.
  EXPECT_EQ(x[6], 0x0B) << "right, wrapped, top";
  if (b8) {
    // The used-attribute flags: number format, font, alignment and border, together 0x3C. The
    // pattern bit 0x40 stays clear as no colour was set.
    EXPECT_EQ(x[9], 0x04 | 0x08 | 0x10 | 0x20);
    // Four bits per side: the lowest are the left border and the highest the bottom one, both a
    // thin line (1). Right and top between them are 0.
    EXPECT_EQ(u16(x, 10), 0x1001u);
    // Colour 8 is black; the left border's colour is here, and the bottom one's is in bits 7 to 13
    // of the word at offset 14.
    EXPECT_EQ(u16(x, 12) & 0x7F, 8u);
    EXPECT_EQ((u32(x, 14) >> 7) & 0x7F, 8u);
  } else {
    // The same kind of flags in bits 10 and up: 0x01 number format, 0x04 alignment, 0x08 border.
    // The font bit 0x02 is not among the expected ones.
    EXPECT_EQ(u16(x, 6) >> 10, (0x01u | 0x04 | 0x08));
    // In BIFF5 the bottom line style is in the fill word, bits 22 to 24, and the left one in bits
    // 3 to 5 of the next word.
    EXPECT_EQ((u32(x, 8) >> 22) & 7, 1u);
    EXPECT_EQ((u32(x, 12) >> 3) & 7, 1u);
  }
  const auto formats = only(all, 0x041E);
  ASSERT_EQ(formats.size(), 10u);
  EXPECT_EQ(u16(formats.back().body, 0), 59u);

  // Our reader shows the values through the formats.
  TXLSRead reader;
  std::vector<std::string> shown;
  // fi is the format index the event delivers, and passing it on to FormatValue proves that the
  // cell, its XF and its number format are linked: 3.14159 under 0.000 shows 3.142.
  reader.OnNumberCell = [&](TXLSRead& r, int, int, int fi, double v, bool) { shown.push_back(r.FormatValue(fi, v)); };
  reader.FileName = w.FileName;
  reader.ReadWorkbook();
  EXPECT_EQ(shown, (std::vector<std::string>{"3.142", "12.50%"}));
}

TEST_P(CompoundVersion, SheetEndsAndPageSetup) {
  const bool b8 = GetParam() == TXLSVersion::xls97;
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(GetParam());
  w.Sheets = {"A", "B"};
  w.Options = {TSheetOption::soGridlines, TSheetOption::soProtected};
  w.PageSetup.Options = {TPageSetupOption::psoLeftToRight, TPageSetupOption::psoNoColor};
  w.PageSetup.ScalingFactor = 80;
  w.PageSetup.HeaderMargin = 0.5;
  w.FileName = s / "ends.xls";
  w.OpenFile();
  w.CloseFile();
  const auto all = records(recordStream(w.FileName, GetParam()));
  // The first PROTECT record of the stream: soProtected sets its word to 1.
  EXPECT_EQ(only(all, 0x0012)[0].body, (Bytes{1, 0}));
  const auto sheets = sheetRecords(all);
  ASSERT_EQ(sheets.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto window2 = only(sheets[i], 0x023E);
    ASSERT_EQ(window2.size(), 1u);
    EXPECT_EQ(window2[0].body.size(), b8 ? 18u : 10u);
    // The sheets differ in bit 0x0200, the selected flag, which the first sheet alone carries.
    // 0x0002 is the gridlines option, so the values are 0x06B2 and 0x04B2.
    EXPECT_EQ(u16(window2[0].body, 0), (i == 0 ? 0x06B0u : 0x04B0u) | 0x0002u);
    // BIFF5 repeats the WINDOW1 record inside each sheet, while BIFF8 has none there.
    EXPECT_EQ(only(sheets[i], 0x003D).size(), b8 ? 0u : 1u);
    const auto setup = only(sheets[i], 0x00A1);
    ASSERT_EQ(setup.size(), 1u);
    ASSERT_EQ(setup[0].body.size(), 34u);
    EXPECT_EQ(u16(setup[0].body, 2), 80u);
    // 0x01 is the left-to-right page order and 0x08 printing without colour, the two options set
    // above.
    EXPECT_EQ(u16(setup[0].body, 10), 0x09u);
    double header = 0;
    // The margin is an 8-byte double at offset 16. memcpy avoids an unaligned read, and the size
    // assertion above makes sure the bytes are there.
    std::memcpy(&header, setup[0].body.data() + 16, 8);
    EXPECT_EQ(header, 0.5);
    EXPECT_EQ(only(sheets[i], 0x001D)[0].body.size(), 15u);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, CompoundVersion, testing::ValuesIn(kCompoundVersions), versionName);

// BIFF8 gets no BIFF5 structures: no EXTERNCOUNT or EXTERNSHEET in the sheets and no reserved
// block; its globals carry this workbook's SUPBOOK and one EXTERNSHEET entry per sheet, which
// the 3-D references of formulas use.
TEST(XlsWrite, Xls97ReferencesOtherSheetsThroughItsExternSheetTable) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.Sheets = {"Sheet1", "Sheet2", "Sheet3"};
  w.FileName = s / "3d.xls";
  w.OpenFile();
  // The second sheet name is in lower case on purpose: names are matched without regard to case,
  // and the formula reads back with the workbook's spelling, Sheet3.
  w.WriteFormula(0, 0, -1, 0.0, "Sheet2!B3+sheet3!A1:B2");
  // xls97 rejects a function it does not know at the call, whereas xls50 stores it as an add-in
  // name. The error leaves the file open, and the close below still succeeds.
  EXPECT_EQ(errorOf([&] { w.WriteFormula(0, 1, -1, 0.0, "MYFUNC(1)"); }), "Unknown function \"MYFUNC\" in formula");
  w.CloseFile();
  const auto all = records(recordStream(w.FileName, TXLSVersion::xls97));
  for (const auto& sheet : sheetRecords(all))
    for (const Record& r : sheet) {
      EXPECT_NE(r.id, 0x0016);
      EXPECT_NE(r.id, 0x0017);
      EXPECT_NE(r.id, 0x0000);
      EXPECT_NE(r.id, 0x0023);
    }
  const auto supbook = only(all, 0x01AE);
  ASSERT_EQ(supbook.size(), 1u);
  // Three sheets, followed by the marker 01 04 that stands for this workbook itself instead of an
  // external one.
  EXPECT_EQ(supbook[0].body, (Bytes{3, 0, 1, 4}));
  const auto externs = only(all, 0x0017);
  ASSERT_EQ(externs.size(), 1u);
  // A count of 3, then per sheet the SUPBOOK index 0 and the first and last sheet: 0-0, 1-1 and
  // 2-2.
  EXPECT_EQ(externs[0].body, (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 2, 0}));
  const ReadBack rb = readBack(w.FileName);
  ASSERT_TRUE(rb.problems.empty()) << rb.problems[0];
  EXPECT_EQ(rb.formulas.at({0, 0, 0}), "Sheet2!B3+Sheet3!A1:B2");
  EXPECT_EQ(rb.formulas.size(), 1u) << "a failing formula writes no record";
}

// BIFF5 keeps its own structures: an EXTERNSHEET per sheet in the globals and again in every
// sheet, and add-in names in the sheet's reserved block.
TEST(XlsWrite, Xls50ExternSheetsAndAddInNames) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls50);
  w.Sheets = {"Sheet1", "Data"};
  w.FileName = s / "addin.xls";
  w.OpenFile();
  // MYFUNC appears twice and must give a single name record, so the block below holds two names,
  // not three.
  w.WriteFormula(0, 0, -1, 0.0, "MYFUNC(1)+OTHER(A1;2)+MYFUNC(3)");
  w.WriteFormula(0, 1, -1, 0.0, "Data!C4*2");
  w.CloseFile();
  const Bytes stream = recordStream(w.FileName, TXLSVersion::xls50);
  const auto all = records(stream);
  const auto sheets = sheetRecords(all);
  ASSERT_EQ(sheets.size(), 2u);
  std::vector<Bytes> globalExterns;
  for (const Record& r : all) {
    // Globals come before the first sheet's BOF, so stopping there leaves out the copies of these
    // records inside the sheets.
    if (r.position >= sheets[0][0].position) break;
    if (r.id == 0x0017) globalExterns.push_back(r.body);
  }
  // The first byte is the name's length plus one, and 03 comes before the characters: 7 for
  // Sheet1, 5 for Data.
  EXPECT_EQ(globalExterns, (std::vector<Bytes>{{7, 3, 'S', 'h', 'e', 'e', 't', '1'}, {5, 3, 'D', 'a', 't', 'a'}}));

  // The first sheet: EXTERNCOUNT and the sheets' EXTERNSHEETs as in the globals (the list its
  // 3-D references index), then the block: EXTERNCOUNT, EXTERNSHEET 01 3A, the names, and a
  // filler up to the block's end (256 bytes and its header).
  const auto& first = sheets[0];
  std::size_t at = 0;
  while (at < first.size() && first[at].id != 0x0016) ++at;
  // at + 8 is the highest index used below; this also fails when no EXTERNCOUNT was found.
  ASSERT_LT(at + 8, first.size());
  EXPECT_EQ(first[at].body, (Bytes{2, 0}));
  EXPECT_EQ(first[at + 1].body, globalExterns[0]);
  EXPECT_EQ(first[at + 2].body, globalExterns[1]);
  const std::size_t blockStart = first[at + 3].position;
  EXPECT_EQ(first[at + 3].id, 0x0016);
  EXPECT_EQ(first[at + 4].body, (Bytes{0x01, 0x3A}));
  EXPECT_EQ(first[at + 5].id, 0x0023);
  // Six zero bytes, the name with its length, then a two-byte formula: token 1C with error code
  // 17h, which is #REF!. An add-in name refers to no cell, so the error fills the place of a
  // reference.
  EXPECT_EQ(first[at + 5].body, (Bytes{0, 0, 0, 0, 0, 0, 6, 'M', 'Y', 'F', 'U', 'N', 'C', 2, 0, 0x1C, 0x17}));
  EXPECT_EQ(first[at + 6].id, 0x0023);
  EXPECT_EQ(first[at + 7].id, 0x0000);
  // The names do not lengthen the block: the filler shrinks by what they take, so the next record
  // starts 256 + 4 bytes after the block's start.
  EXPECT_EQ(first[at + 8].position - blockStart, 260u);
  EXPECT_EQ(first[at + 8].id, 0x0055);
  // The second sheet's block holds only its filler.
  const auto filler = only(sheets[1], 0x0000);
  ASSERT_EQ(filler.size(), 1u);
  // Without names the filler takes the whole 256 bytes, so with its header this block is 260 bytes
  // long, like the first sheet's.
  EXPECT_EQ(filler[0].body, Bytes(256, 0));

  const ReadBack rb = readBack(w.FileName);
  ASSERT_TRUE(rb.problems.empty()) << rb.problems[0];
  EXPECT_EQ(rb.formulas.at({0, 0, 0}), "MYFUNC(1)+OTHER(A1;2)+MYFUNC(3)");
  EXPECT_EQ(rb.formulas.at({0, 1, 0}), "Data!C4*2");
}

TEST(XlsWrite, TooManyAddInNamesForTheBlock) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls50);
  w.FileName = s / "many.xls";
  // Known old content makes it visible whether the failed close touched the target.
  kvtest::writeBytes(w.FileName, {'o', 'l', 'd'});
  w.OpenFile();
  // A name takes 24 or 25 bytes with its header, for example 4 + 6 + 1 + 9 + 4 for FUNCTION0, so
  // twenty take 490 bytes and cannot fit in 256. The calls themselves succeed; the limit is
  // checked at the close.
  for (int i = 0; i < 20; ++i) w.WriteFormula(0, i, -1, 0.0, "FUNCTION" + std::to_string(i) + "(1)");
  EXPECT_EQ(errorOf([&] { w.CloseFile(); }), "Too many external names defined");
  EXPECT_FALSE(w.FileIsOpen());
  EXPECT_EQ(kvtest::readBytes(w.FileName), (Bytes{'o', 'l', 'd'})) << "a failed close saves nothing";
}

// xls97 DIMENSIONS gives the rows and columns the cells take, one past the last.
TEST(XlsWrite, Xls97DimensionsAreTheTrueExtent) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.Sheets = {"A", "B"};
  w.FileName = s / "dims.xls";
  w.OpenFile();
  w.WriteNumber(2, 5, -1, 1);
  w.WriteString(7, 1, -1, "x");
  w.WriteFormula(4, 9, -1, 0.0, "");  // no tokens, no cell
  w.CloseFile();
  const auto sheets = sheetRecords(records(recordStream(w.FileName, TXLSVersion::xls97)));
  ASSERT_EQ(sheets.size(), 2u);
  // First row 1 and last row 5 plus one, then first column 2 and last column 7 plus one. Had the
  // empty formula at column 9 counted, the last value would be 10.
  EXPECT_EQ(only(sheets[0], 0x0200)[0].body, (Bytes{1, 0, 0, 0, 6, 0, 0, 0, 2, 0, 8, 0, 0, 0}));
  // A sheet without cells gives zeros throughout, not a range of one cell.
  EXPECT_EQ(only(sheets[1], 0x0200)[0].body, Bytes(14, 0));
}

TEST(XlsWrite, CurrencyFormatFromTheLocale) {
  struct Case {
    std::string currency;
    // Position 0 puts the symbol in front, 1 behind, 2 in front with a space and 3 behind with a
    // space. The negative layout is chosen on its own: with position 1 and negative 15 the
    // positive part is "#,##0$" and the negative one "(#,##0 $)". A negative value of 16 gives no
    // second part.
    int position, negative;
    std::string zeroDecimals, twoDecimals;
  };
  const Case cases[] = {
      {"$", 0, 0, "$#,##0;($#,##0)", "$#,##0.00;($#,##0.00)"},
      {"€", 3, 8, "#,##0 €;-#,##0 €", "#,##0.00 €;-#,##0.00 €"},
      {"£", 0, 1, "£#,##0;-£#,##0", "£#,##0.00;-£#,##0.00"},
      {"kr.", 2, 9, "\"kr.\" #,##0;-\"kr.\" #,##0", "\"kr.\" #,##0.00;-\"kr.\" #,##0.00"},
      {"$", 1, 15, "#,##0$;(#,##0 $)", "#,##0.00$;(#,##0.00 $)"},
      {"$", 0, 16, "$#,##0", "$#,##0.00"},
  };
  for (const Case& c : cases) {
    const kvtest::ScratchDir s("kv-xlswrite");
    WorkbookLocale locale;
    locale.currencyString = c.currency;
    locale.currencyPosition = c.position;
    locale.negativeCurrencyFormat = c.negative;
    TXLSWrite w(locale);
    w.SetXLSVersion(TXLSVersion::xls97);
    w.FileName = s / "currency.xls";
    w.OpenFile();
    w.CloseFile();
    std::map<unsigned, std::string> formats;
    for (const Record& r : only(records(recordStream(w.FileName, TXLSVersion::xls97)), 0x041E)) {
      const unsigned count = u16(r.body, 2);
      std::string text;
      // An option byte of 0 means one byte per character, as for £, and otherwise UTF-16, as for
      // €. Latin-1 bytes equal their code points, and no case needs a surrogate pair, so each unit
      // can go straight to appendUtf8.
      if (r.body[4] == 0) {
        for (unsigned i = 0; i < count; ++i) appendUtf8(text, r.body[5 + i]);
      } else {
        for (unsigned i = 0; i < count; ++i) appendUtf8(text, u16(r.body, 5 + 2 * i));
      }
      formats[u16(r.body, 0)] = text;
    }
    // A missing format number yields an empty string through operator[], so it fails the
    // comparison instead of throwing.
    EXPECT_EQ(formats[54], c.zeroDecimals) << c.currency << " " << c.position << " " << c.negative;
    EXPECT_EQ(formats[55], c.twoDecimals);
    EXPECT_EQ(formats[50], "0.00");
    EXPECT_EQ(formats[56], "m/d/yyyy");
    EXPECT_EQ(formats[58], "@");
  }
}

// The SST and its CONTINUE records each hold at most 8,224 bytes; a long string goes on in
// CONTINUE records with an option byte, UTF-16 pieces cut between characters and never inside
// a surrogate pair; our reader joins every string back.
TEST(XlsWrite, SharedStringsAcrossContinueRecords) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.FileName = s / "sst.xls";
  std::vector<std::string> texts;
  // Each seventh entry has Greek letters, so 8-bit and UTF-16 strings alternate in the table and
  // its records break inside and between both kinds.
  for (int i = 0; i < 2000; ++i) texts.push_back("entry " + std::to_string(i) + (i % 7 ? "" : " Ωμέγα"));
  std::string latin(10000, 'a');
  // The marks at uneven distances from the record ends reveal a piece that was lost, repeated or
  // moved, which a run of equal letters would hide except by its length.
  for (int i = 0; i < 10000; i += 97) latin[static_cast<std::size_t>(i)] = 'z';
  texts.push_back(latin);
  std::string greek;
  for (int i = 0; i < 10000; ++i) greek += i % 3 ? "λ" : "Ж";
  texts.push_back(greek);
  // The leading letter puts the surrogate pairs at odd units, so a cut at an even number of units
  // would fall inside a pair.
  std::string emoji = "a";
  for (int i = 0; i < 6000; ++i) emoji += "😀";
  texts.push_back(emoji);
  // 32,767 characters is the longest text an Excel cell holds.
  texts.push_back(std::string(32767, 'q'));
  w.OpenFile();
  for (std::size_t i = 0; i < texts.size(); ++i)
    w.WriteString(static_cast<int>(i % 200), static_cast<int>(i / 200), -1, texts[i]);
  w.CloseFile();

  const auto all = records(recordStream(w.FileName, TXLSVersion::xls97));
  std::size_t first = 0;
  while (first < all.size() && all[first].id != 0x00FC) ++first;
  ASSERT_LT(first, all.size());
  std::size_t continues = 0;
  // Counts the SST itself and the unbroken run of CONTINUE records behind it; a CONTINUE elsewhere
  // is not part of the table.
  for (std::size_t i = first; i < all.size() && (i == first || all[i].id == 0x003C); ++i) {
    EXPECT_LE(all[i].body.size(), 8224u);
    ++continues;
  }
  EXPECT_GT(continues, 10u);
  // All the texts differ, so none is merged and the count equals their number.
  EXPECT_EQ(u32(all[first].body, 0), texts.size());

  const ReadBack rb = readBack(w.FileName);
  ASSERT_TRUE(rb.problems.empty()) << rb.problems[0];
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Cell& c = rb.cells.at({0, static_cast<int>(i / 200), static_cast<int>(i % 200)});
    EXPECT_EQ(c.text, texts[i]) << "string " << i;
  }
}

TEST(SharedStringWriter, PiecesOfAWideStringEndBetweenCharacters) {
  SharedStringWriter sst;
  std::string emoji = "a";
  for (int i = 0; i < 9000; ++i) emoji += "😀";
  sst.add(emoji);
  // The result already includes the record headers, so the helper of the same name can split it.
  // 8224 is the largest body allowed.
  const Bytes bytes = sst.records(8224);
  const auto all = records(bytes);
  ASSERT_GE(all.size(), 3u);
  // SST: 8 + 3 bytes of header, then 4,106 units fit; unit 4,105 would be a high surrogate.
  EXPECT_EQ(all[0].body.size(), 8u + 3u + 2u * 4105u);
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_EQ(all[i].id, 0x003C);
    EXPECT_EQ(all[i].body[0], 1) << "a UTF-16 piece";
    EXPECT_LE(all[i].body.size(), 8224u);
    // One option byte plus two bytes per unit always makes an odd size.
    EXPECT_EQ(all[i].body.size() % 2, 1u);
    const unsigned firstUnit = u16(all[i].body, 1);
    EXPECT_TRUE(firstUnit >= 0xD800 && firstUnit <= 0xDBFF) << "each piece starts with a whole character";
  }
}

TEST(XlsWrite, TextOfEachVersion) {
  const kvtest::ScratchDir s("kv-xlswrite");
  // xls97: Latin-1 text in 8-bit form, anything else in UTF-16; names too.
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.Sheets = {"Übersicht", "Δεδομένα"};
  w.FileName = s / "text97.xls";
  w.OpenFile();
  w.WriteString(0, 0, -1, "café");
  w.WriteString(0, 1, -1, "€");
  w.CloseFile();
  const auto all = records(recordStream(w.FileName, TXLSVersion::xls97));
  const Bytes sst = only(all, 0x00FC)[0].body;
  // The first 8 bytes are the two counts. é is E9 in Latin-1, so café stays 8-bit, while € is
  // U+20AC and is stored as AC 20 after option byte 1.
  EXPECT_EQ(Bytes(sst.begin() + 8, sst.end()), (Bytes{4, 0, 0, 'c', 'a', 'f', 0xE9, 1, 0, 1, 0xAC, 0x20}));
  const auto bounds = only(all, 0x0085);
  // Byte 7 of a BOUNDSHEET is the name's option byte, after the offset, the flags and the length.
  // Ü is within Latin-1, the Greek name is not.
  EXPECT_EQ(bounds[0].body[7], 0);
  EXPECT_EQ(bounds[1].body[7], 1);
  EXPECT_EQ(readBack(w.FileName).sheets, (std::vector<std::string>{"Übersicht", "Δεδομένα"}));

  // xls50: Windows-1252, and a character it cannot hold is an error naming the cell.
  TXLSWrite v;
  v.SetXLSVersion(TXLSVersion::xls50);
  v.FileName = s / "text50.xls";
  v.OpenFile();
  v.WriteString(0, 0, -1, "€ café");
  EXPECT_EQ(errorOf([&] { v.WriteString(2, 1, -1, "Ωμέγα"); }),
            "Cell R1,C2: the character \"Ω\" is not in code page 1252, which this workbook version stores");
  EXPECT_EQ(errorOf([&] { v.WriteString(0, 2, -1, std::string(256, 'x')); }),
            "Cell R2,C0: String length more than 255 bytes");
  // Exactly 255 bytes is still accepted, the other side of the limit tested above.
  v.WriteString(0, 3, -1, std::string(127, 'x') + std::string(128, 'y'));
  v.CloseFile();
  const auto labels = only(records(recordStream(v.FileName, TXLSVersion::xls50)), 0x0204);
  ASSERT_EQ(labels.size(), 2u);
  // Row 0, column 0, XF 15 and a length of 6, then the text in Windows-1252, where € is the single
  // byte 80, and a closing zero byte not counted in the length.
  EXPECT_EQ(labels[0].body, (Bytes{0, 0, 0, 0, 15, 0, 6, 0, 0x80, ' ', 'c', 'a', 'f', 0xE9, 0}));
  const ReadBack rb = readBack(v.FileName);
  EXPECT_EQ(rb.cells.at({0, 0, 0}).text, "€ café");
  // The two refused cells left nothing behind, so the file holds the first text and the 255-byte
  // one.
  EXPECT_EQ(rb.cells.size(), 2u);

  TXLSWrite u;
  u.SetXLSVersion(TXLSVersion::xls50);
  u.Sheets = {"Δ"};
  u.FileName = s / "sheet50.xls";
  // Sheet names are converted when the file is opened, so the error comes before a cell is written
  // and the writer stays closed.
  EXPECT_EQ(errorOf([&] { u.OpenFile(); }), "Sheet name \"Δ\": the character \"Δ\" is not in code page 1252");
  EXPECT_FALSE(u.FileIsOpen());
  EXPECT_FALSE(fs::exists(u.FileName));
}

TEST(XlsWrite, Xls40IsAPlainWorksheetFile) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls40);
  w.Formats.Add();
  w.FileName = s / "plain.xls";
  w.OpenFile();
  w.WriteNumber(1, 2, 0, 2.5);
  w.WriteString(0, 0, 0, "Größe");
  w.WriteFormula(2, 2, 0, std::string("Ok"), "B3&\"k\"");
  // An xls40 file is a single worksheet, so there is no next sheet to go to.
  EXPECT_EQ(errorOf([&] { w.NextSheet(); }), "Sheet index out of range");
  w.CloseFile();
  const Bytes bytes = kvtest::readBytes(w.FileName);
  const auto all = records(bytes);
  ASSERT_GE(all.size(), 24u);
  EXPECT_EQ(all[0].id, 0x0409);
  // Version 0400h and type 0010h, a worksheet: the file starts with the sheet itself, without
  // globals in front.
  EXPECT_EQ(all[0].body, (Bytes{0x00, 0x04, 0x10, 0x00, 0, 0, 0, 0}));
  EXPECT_EQ(only(all, 0x0443).size(), 21u);
  const auto formula = only(all, 0x0406);
  ASSERT_EQ(formula.size(), 1u);
  EXPECT_EQ(u16(formula[0].body, 4), 0u);
  // The length of the tokens is at offset 16, after the 6 bytes of address and XF, the 8-byte
  // result and the 2-byte flags. The tokens start at 18 and must fill the rest of the record.
  EXPECT_EQ(u16(formula[0].body, 16), formula[0].body.size() - 18);
  EXPECT_EQ(all.back().id, 0x000A);
  const ReadBack rb = readBack(w.FileName);
  ASSERT_TRUE(rb.problems.empty()) << rb.problems[0];
  EXPECT_EQ(rb.cells.at({0, 2, 1}).number, 2.5);
  EXPECT_EQ(rb.cells.at({0, 0, 0}).text, "Größe");
  EXPECT_EQ(rb.cells.at({0, 2, 2}).text, "Ok");
  EXPECT_EQ(rb.formulas.at({0, 2, 2}), "B3&\"k\"");
}

TEST(XlsWrite, OnWriteDataSeesAndMayChangeRecords) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.FileName = s / "hook.xls";
  int xfsSeen = 0;
  // A complete NUMBER body: row 0, column 0, XF 15 and the double. It lives outside the handler
  // because the handler hands out a span on it, which must stay valid after the handler returns.
  const Bytes replacement = {0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x40};  // 42.0
  w.OnWriteData = [&](TXLSWrite&, TBIFFHeader& h, std::span<const std::uint8_t>& data) {
    if (h.ID == 0x00E0) ++xfsSeen;
    if (h.ID == 0x0203) data = replacement;
    // A length above the 8,224-byte limit makes WriteBool fail, which shows that the size is
    // checked after the event, on the header as the handler left it.
    if (h.ID == 0x0205) h.Length = 9000;
  };
  w.Formats.Add();
  w.OpenFile();
  w.WriteNumber(0, 0, -1, 1);
  EXPECT_EQ(errorOf([&] { w.WriteBool(0, 1, -1, true); }), "Data size to large, max 8224 bytes");
  EXPECT_TRUE(w.FileIsOpen());
  w.CloseFile();
  // The one XF seen belongs to the format added below the handler.
  EXPECT_EQ(xfsSeen, 1) << "the built-in XFs pass by the event";
  const ReadBack rb = readBack(w.FileName);
  EXPECT_EQ(rb.cells.at({0, 0, 0}).number, 42);
  EXPECT_EQ(rb.cells.size(), 1u);
}

TEST(XlsWrite, ErrorsOfTheCallSequence) {
  const kvtest::ScratchDir s("kv-xlswrite");
  TXLSWrite w;
  // The default version is xls50, which sets the limits of 16384 rows and 256 columns quoted in
  // the messages below.
  EXPECT_EQ(w.XLSVersion(), TXLSVersion::xls50);
  EXPECT_EQ(errorOf([&] { w.NextSheet(); }), "Call to NextSheet without OpenFile");
  EXPECT_EQ(errorOf([&] { w.WriteNumber(0, 0, -1, 1); }), "Can not write cells when file is closed");
  EXPECT_EQ(errorOf([&] { w.OpenFile(); }), "Filename is missing");
  w.FileName = "  ";
  EXPECT_EQ(errorOf([&] { w.OpenFile(); }), "Filename is missing");
  w.FileName = s / "calls.xls";
  w.Sheets = {"One", ""};
  // A failed open leaves the writer closed, so the settings can be corrected and OpenFile called
  // again on the same object.
  EXPECT_EQ(errorOf([&] { w.OpenFile(); }), "Sheet Name is missing");
  w.Sheets = {"One"};
  w.Formats.Add();
  w.OpenFile();
  EXPECT_EQ(errorOf([&] { w.OpenFile(); }), "File is allready open");
  EXPECT_EQ(errorOf([&] { w.SetXLSVersion(TXLSVersion::xls97); }), "Version can not be changed while file is open");
  EXPECT_EQ(errorOf([&] { w.NextSheet(); }), "Sheet index out of range");
  EXPECT_EQ(errorOf([&] { w.WriteNumber(0, 16384, -1, 1); }),
            "Cell R16384,C0: outside the sheet (16384 rows, 256 columns)");
  EXPECT_EQ(errorOf([&] { w.WriteNumber(256, 0, -1, 1); }), "Cell R0,C256: outside the sheet (16384 rows, 256 columns)");
  EXPECT_EQ(errorOf([&] { w.WriteBool(0, 0, 1, true); }),
            "Format index 1 out of range: the workbook has 1 cell formats");
  EXPECT_EQ(errorOf([&] { w.WriteFormula(0, 0, -1, 0.0, "IF(A1)"); }), "To few arguments to function \"IF\"");
  EXPECT_EQ(errorOf([&] { w.WriteFormula(0, 0, -1, 0.0, "NoSuch!A1"); }), "Unknown Sheet \"NoSuch\" in formula \"NoSuch!A1\"");
  // Row 16383 is the last valid one, as rows count from 0, and format 0 is the last valid index
  // with one format.
  w.WriteNumber(0, 16383, 0, 1);
  w.CloseFile();
  EXPECT_FALSE(w.FileIsOpen());
  w.CloseFile();  // nothing to do
  const ReadBack rb = readBack(w.FileName);
  EXPECT_EQ(rb.cells.size(), 1u) << "failed writes leave no records";
  EXPECT_TRUE(rb.formulas.empty());

  // Without the first sheet started, cells have no place yet.
  TXLSWrite g;
  // With this set, OpenFile stops after the globals and starts no sheet. The index stays -1 until
  // the caller's first NextSheet, which opens sheet 0.
  g.WriteGlobalData = true;
  g.FileName = s / "globals.xls";
  g.OpenFile();
  EXPECT_EQ(g.CurrSheetIndex(), -1);
  EXPECT_EQ(errorOf([&] { g.WriteNumber(0, 0, -1, 1); }), "Can not write cells before NextSheet");
  g.NextSheet();
  g.WriteNumber(0, 0, -1, 1);
  g.CloseFile();
  EXPECT_EQ(readBack(g.FileName).cells.size(), 1u);
}

TEST(XlsWrite, AFailedOrAbandonedSaveLeavesTheTarget) {
  const kvtest::ScratchDir s("kv-xlswrite");
  const std::string target = s / "keep.xls";
  kvtest::writeBytes(target, {'o', 'l', 'd'});
  TXLSWrite w;
  w.SetXLSVersion(TXLSVersion::xls97);
  w.FileName = target;
  w.OpenFile();
  w.WriteNumber(0, 0, -1, 1);
  w.AbandonFile();
  EXPECT_FALSE(w.FileIsOpen());
  EXPECT_EQ(kvtest::readBytes(target), (Bytes{'o', 'l', 'd'}));

  w.FileName = s / "no/such/folder/book.xls";
  // Opening succeeds although the folder does not exist: the target is first touched at the close,
  // where the error appears. The writer is closed afterwards all the same.
  w.OpenFile();
  EXPECT_NE(errorOf([&] { w.CloseFile(); }), "");
  EXPECT_FALSE(w.FileIsOpen());
  w.FileName = target;
  w.OpenFile();  // starts afresh
  w.CloseFile();
  // The old three bytes are now replaced by a compound file, so neither the abandoned nor the
  // failed save blocks a later one.
  EXPECT_TRUE(CompoundFile::openFile(target).find("Workbook"));
}

}  // namespace
}  // namespace kv
