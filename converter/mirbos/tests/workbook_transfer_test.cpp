// Workbooks in the converter: the rules that make a grid text a number, formula, Boolean or
// string cell; the cells of the reader's fixtures against what python3-xlrd reports; a saved
// workbook read back by python3-xlrd; the grid size of a workbook.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <filesystem>
#include <map>
#include <sstream>

#include "converter_document.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "no_questions.h"
#include "workbook_cells.h"

namespace kv::mirbos {
namespace {

namespace fs = std::filesystem;
using Kind = WorkbookCell::Kind;

struct RuleCase {
  const char* name;
  const char* text;
  Kind kind;
  double number;
  const char* stored;  // the formula or string stored; "1"/"0" for a Boolean
};

const RuleCase kRules[] = {
    {"LoneMinus", "-", Kind::String, 0, "-"},
    {"DigitsThenLetters", "12abc", Kind::String, 0, "12abc"},
    {"PlusSign", "+5", Kind::String, 0, "+5"},
    {"LeadingPoint", ".5", Kind::String, 0, ".5"},
    {"Exponent", "1e3", Kind::Number, 1000, ""},
    {"NegativeFraction", "-2.25", Kind::Number, -2.25, ""},
    {"TrailingPoint", "7.", Kind::Number, 7, ""},
    {"MinusPoint", "-.5", Kind::Number, -0.5, ""},
    {"ExponentSigns", "2.5E-2", Kind::Number, 0.025, ""},
    {"TrimmedFirst", "  42 \t", Kind::Number, 42, ""},
    {"Underflow", "1e-999", Kind::Number, 0, ""},
    {"Hexadecimal", "0x1A", Kind::String, 0, "0x1A"},
    {"MinusInfinity", "-inf", Kind::String, 0, "-inf"},
    {"NotANumber", "nan", Kind::String, 0, "nan"},
    {"Overflow", "1e999", Kind::String, 0, "1e999"},
    {"ExponentWithoutDigits", "1e", Kind::String, 0, "1e"},
    {"TwoPoints", "1.2.3", Kind::String, 0, "1.2.3"},
    {"CommaDecimal", "1,5", Kind::String, 0, "1,5"},
    {"Formula", "=A1+1", Kind::Formula, 0, "A1+1"},
    {"TrueLowerCase", "true", Kind::Bool, 0, "1"},
    {"FalseMixedCase", "False", Kind::Bool, 0, "0"},
    {"TrueWithMore", "TRUE!", Kind::String, 0, "TRUE!"},
    {"Text", "Quercus robur", Kind::String, 0, "Quercus robur"},
};

class SaveRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(SaveRuleTest, FirstRuleThatFits) {
  const RuleCase& c = GetParam();
  const WorkbookCell cell = classifyCellText(c.text);
  EXPECT_EQ(cell.kind, c.kind);
  if (c.kind == Kind::Number) {
    EXPECT_EQ(cell.number, c.number);
    EXPECT_FALSE(std::signbit(cell.number) && c.number == 0);
  }
  if (c.kind == Kind::Bool) {
    EXPECT_EQ(cell.flag, std::string(c.stored) == "1");
  }
  if (c.kind == Kind::String || c.kind == Kind::Formula) {
    EXPECT_EQ(cell.text, c.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(SaveXls, SaveRuleTest, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

TEST(SaveRules, FormulaKeepsAtMost1024Characters) {
  const std::string longFormula = "=" + std::string(1500, '1');
  EXPECT_EQ(classifyCellText(longFormula).text.size(), kFormulaLimit);
  // A character of several bytes is never cut in two.
  const std::string wide = "=\"" + std::string(1022, 'a') + "\xC3\xA9\"";
  EXPECT_EQ(classifyCellText(wide).text, wide.substr(1, 1023 + 2));
}

// The reader's fixtures (first sheet) and one workbook saved by the converter, each read by
// python3-xlrd once for the whole binary: the size of the sheet, every cell's type and value,
// its number format and the cell colour of its format.
const char* const kFixtures[] = {"reader_libreoffice.xls", "reader_libreoffice_ascii.xls", "reader_gnumeric_biff8.xls",
                                 "reader_gnumeric_biff5.xls", "reader_sheetjs_biff8.xls", "reader_sheetjs_biff5.xls",
                                 "reader_sheetjs_biff2.xls"};

// The grid texts of the saved workbook: every rule's text, one a row in column 2, and a block.
const char* const kSavedBlock =
    "Site\tCount\tPresent\tFormula\r\n"
    "A1\t12\ttrue\t=B2*2\r\n"
    "B7\t-0.5\tFALSE\t=SUM(B2:B3)\r\n";

constexpr const char* kXlrdScript = R"(
import sys, xlrd
for line in open('files.txt', encoding='utf-8'):
    name, path, enc = line.rstrip('\n').split('\t')
    book = xlrd.open_workbook(path, formatting_info=True, encoding_override=(enc or None))
    sheet = book.sheet_by_index(0)
    print('size', name, sheet.nrows, sheet.ncols, sep='\t')
    kinds = {xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date', xlrd.XL_CELL_TEXT: 'text',
             xlrd.XL_CELL_BOOLEAN: 'bool', xlrd.XL_CELL_ERROR: 'error', xlrd.XL_CELL_BLANK: 'blank'}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            kind = kinds[cell.ctype]
            xf = book.xf_list[cell.xf_index] if cell.xf_index is not None else None
            fmt = book.format_map[xf.format_key].format_str if xf is not None else ''
            colour = xf.background.pattern_colour_index if xf is not None else -1
            if kind in ('number', 'date'):
                value = repr(float(cell.value))
                if kind == 'date':
                    value += ' ' + str(xlrd.xldate_as_tuple(cell.value, book.datemode)[0])
            elif kind == 'bool':
                value = str(int(cell.value))
            elif kind == 'error':
                value = xlrd.error_text_from_code.get(cell.value, '#???')
            else:
                value = cell.value.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')
            print('cell', name, r, c, kind, colour, fmt.replace('\t', ' '), value, sep='\t')
)";

struct XlrdCell {
  std::string kind;
  int colour = -1;
  std::string format;
  std::string value;
};
struct XlrdSheet {
  int rows = 0, columns = 0;
  std::map<std::pair<int, int>, XlrdCell> cells;  // row, column
};

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) out.push_back(field);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-mirbos-xlrd", [](const fs::path& dir) {
    std::string files;
    const fs::path fixtures = kvtest::sourceDir() / "converter/tests/fixtures";
    for (const char* f : kFixtures) {
      // Gnumeric's BIFF5 workbook carries a code page xlrd does not take (as its fixture notes).
      const std::string encoding = std::string(f) == "reader_gnumeric_biff5.xls" ? "cp1252" : "";
      files += std::string(f) + "\t" + (fixtures / f).string() + "\t" + encoding + "\n";
    }
    NoQuestions dialogs;
    ConverterDocument document(dialogs, englishUnitedStates());
    document.paste(kSavedBlock, 1, 1);
    document.storeWorkbook((dir / "saved.xls").string());
    files += "saved.xls\t" + (dir / "saved.xls").string() + "\t\n";
    kvtest::writeFile(dir / "files.txt", files);
  });
  return b;
}

const std::map<std::string, XlrdSheet>& xlrdSheets() {
  static const std::map<std::string, XlrdSheet> sheets = [] {
    std::map<std::string, XlrdSheet> out;
    std::stringstream in(batch().output(kvtest::Interpreter::Python));
    std::string line;
    while (std::getline(in, line)) {
      const auto f = split(line);
      if (f.size() == 4 && f[0] == "size") {
        out[f[1]].rows = std::stoi(f[2]);
        out[f[1]].columns = std::stoi(f[3]);
      } else if (f.size() == 8 && f[0] == "cell") {
        out[f[1]].cells[{std::stoi(f[2]), std::stoi(f[3])}] = {f[4], std::stoi(f[5]), f[6], unescape(f[7])};
      }
    }
    return out;
  }();
  return sheets;
}

class FixtureTest : public testing::TestWithParam<const char*> {};

TEST_P(FixtureTest, GridHoldsWhatXlrdReads) {
  KV_REQUIRE_REFERENCE(kvtest::Interpreter::Python);
  ASSERT_EQ(batch().run(kvtest::Interpreter::Python, kXlrdScript), "");
  const auto found = xlrdSheets().find(GetParam());
  ASSERT_NE(found, xlrdSheets().end());
  const XlrdSheet& sheet = found->second;

  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.loadWorkbook((kvtest::sourceDir() / "converter/tests/fixtures" / GetParam()).string());
  const CellGrid& grid = document.grid();
  EXPECT_EQ(grid.rowCount(), sheet.rows + 1);
  EXPECT_EQ(grid.columnCount(), sheet.columns + 1);
  for (int r = 0; r < sheet.rows; ++r) {
    for (int c = 0; c < sheet.columns; ++c) {
      const std::string& text = grid.cell(c + 1, r + 1);
      const auto it = sheet.cells.find({r, c});
      const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
      if (it == sheet.cells.end() || it->second.kind == "blank") {
        EXPECT_EQ(text, "") << where;
        continue;
      }
      const XlrdCell& x = it->second;
      if (x.kind == "text" || x.kind == "error") {
        EXPECT_EQ(text, x.value) << where;
      } else if (x.kind == "bool") {
        EXPECT_EQ(text, x.value == "1" ? "TRUE" : "FALSE") << where;
      } else if (x.kind == "date") {
        // The date shows its year in four or two digits.
        const std::string year = x.value.substr(x.value.find(' ') + 1);
        EXPECT_TRUE(text.find(year) != std::string::npos || text.find(year.substr(2)) != std::string::npos)
            << where << ": " << text << " for " << x.value;
      } else if (x.format == "General") {
        // The general text: 15 significant digits of xlrd's value.
        const auto shown = strictNumber(text);
        ASSERT_TRUE(shown) << where << ": " << text;
        const double value = std::stod(x.value);
        EXPECT_NEAR(*shown, value, std::abs(value) * 1e-14) << where;
      } else {
        EXPECT_FALSE(text.empty()) << where << " (format " << x.format << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ReaderFixtures, FixtureTest, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<const char*>& i) {
                           std::string name = i.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(SavedWorkbook, XlrdReadsEachKindInItsOwnFormat) {
  KV_REQUIRE_REFERENCE(kvtest::Interpreter::Python);
  ASSERT_EQ(batch().run(kvtest::Interpreter::Python, kXlrdScript), "");
  const auto found = xlrdSheets().find("saved.xls");
  ASSERT_NE(found, xlrdSheets().end());
  const XlrdSheet& sheet = found->second;
  EXPECT_EQ(sheet.rows, 3);
  EXPECT_EQ(sheet.columns, 4);
  struct Expected {
    int row, col;
    const char* kind;
    const char* value;
    TExcelColor colour;
  };
  const Expected expected[] = {
      {0, 0, "text", "Site", TExcelColor::xc25},   {0, 3, "text", "Formula", TExcelColor::xc25},
      {1, 0, "text", "A1", TExcelColor::xc25},     {1, 1, "number", "12.0", TExcelColor::xc9},
      {1, 2, "bool", "1", TExcelColor::xc5},       {1, 3, "number", "0.0", TExcelColor::xcBlack},
      {2, 1, "number", "-0.5", TExcelColor::xc9},  {2, 2, "bool", "0", TExcelColor::xc5},
      {2, 3, "number", "0.0", TExcelColor::xcBlack},
  };
  for (const Expected& e : expected) {
    const auto it = sheet.cells.find({e.row, e.col});
    ASSERT_NE(it, sheet.cells.end()) << e.row << "," << e.col;
    EXPECT_EQ(it->second.kind, e.kind) << e.row << "," << e.col;
    EXPECT_EQ(it->second.value, e.value) << e.row << "," << e.col;
    EXPECT_EQ(it->second.colour, paletteIndex(e.colour)) << e.row << "," << e.col;
  }
}

// Workbooks written here for the sizes: the grid follows the last used cell, 0-based, plus the
// fixed row and column and one more. `setUp` changes the writer before the file is opened.
fs::path writeWorkbook(const fs::path& path, const std::function<void(TXLSWrite&)>& cells,
                       const std::function<void(TXLSWrite&)>& setUp = {}) {
  TXLSWrite writer;
  writer.SetXLSVersion(TXLSVersion::xls97);
  if (setUp) setUp(writer);
  writer.FileName = path.string();
  writer.OpenFile();
  cells(writer);
  writer.CloseFile();
  return path;
}

TEST(OpenWorkbook, OnlyCellC5GivesFourColumnsAndSixRows) {
  kvtest::ScratchDir dir("kv-mirbos");
  const fs::path file = writeWorkbook(dir.path() / "c5.xls", [](TXLSWrite& w) { w.WriteNumber(2, 4, -1, 3.5); });
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.loadWorkbook(file.string());
  EXPECT_EQ(document.grid().columnCount(), 4);
  EXPECT_EQ(document.grid().rowCount(), 6);
  EXPECT_EQ(document.grid().cell(3, 5), "3.5");
}

TEST(OpenWorkbook, EmptiesTheCellsOfTheLastFile) {
  kvtest::ScratchDir dir("kv-mirbos");
  const fs::path big = writeWorkbook(dir.path() / "big.xls", [](TXLSWrite& w) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) w.WriteString(c, r, -1, "old");
  });
  const fs::path sparse = writeWorkbook(dir.path() / "sparse.xls", [](TXLSWrite& w) {
    w.WriteString(0, 0, -1, "new");
    w.WriteBool(3, 3, -1, true);
  });
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.loadWorkbook(big.string());
  document.loadWorkbook(sparse.string());
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) {
      const std::string expected = r == 1 && c == 1 ? "new" : r == 4 && c == 4 ? "TRUE" : "";
      EXPECT_EQ(document.grid().cell(c, r), expected) << c << "," << r;
    }
}

TEST(OpenWorkbook, LargeSheetOpensWhole) {
  kvtest::ScratchDir dir("kv-mirbos");
  constexpr int kRows = 20000;
  constexpr int kColumns = 50;
  const fs::path file = writeWorkbook(dir.path() / "large.xls", [](TXLSWrite& w) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) w.WriteNumber(c, r, -1, r * 100 + c);
  });
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.loadWorkbook(file.string());
  EXPECT_EQ(document.grid().rowCount(), kRows + 1);
  EXPECT_EQ(document.grid().columnCount(), kColumns + 1);
  EXPECT_EQ(document.grid().cell(1, 1), "0");
  EXPECT_EQ(document.grid().cell(kColumns, kRows), std::to_string((kRows - 1) * 100 + kColumns - 1));
}

// A plain BIFF4 worksheet (our own xls40 output) opens whole: its XF records give every number
// a format, so no cell asks a question.
TEST(OpenWorkbook, AnXls40WorkbookOpensWithEveryNumber) {
  kvtest::ScratchDir dir("kv-mirbos");
  const fs::path file = writeWorkbook(
      dir.path() / "v40.xls",
      [](TXLSWrite& w) {
        for (int c = 0; c < 12; ++c) w.WriteString(c, 0, -1, "Site" + std::to_string(c + 1));
        for (int r = 1; r <= 9; ++r)
          for (int c = 0; c < 12; ++c) w.WriteNumber(c, r, -1, r * 12 + c + 0.25);
      },
      [](TXLSWrite& w) { w.SetXLSVersion(TXLSVersion::xls40); });
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.loadWorkbook(file.string());
  EXPECT_EQ(document.grid().columnCount(), 13);
  EXPECT_EQ(document.grid().rowCount(), 11);
  for (int c = 0; c < 12; ++c) {
    EXPECT_EQ(document.grid().cell(c + 1, 1), "Site" + std::to_string(c + 1));
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(document.grid().cell(c + 1, r + 1), std::to_string(r * 12 + c) + ".25");
  }
}

// A date cell of a workbook whose DATEMODE record chooses the 1904 system shows the date that
// system gives: serial 40908 is 1 January 2016 there, 31 December 2011 in the 1900 system.
struct DateSystemCase {
  const char* name;
  std::uint8_t dateMode;
  const char* shown;
};
const DateSystemCase kDateSystems[] = {{"System1900", 0, "12/31/2011"}, {"System1904", 1, "1/1/2016"}};

class DateSystemTest : public testing::TestWithParam<DateSystemCase> {};

TEST_P(DateSystemTest, DateCellShowsTheDateOfItsSystem) {
  const DateSystemCase& c = GetParam();
  kvtest::ScratchDir dir("kv-mirbos");
  const std::uint8_t mode[2] = {c.dateMode, 0};
  const fs::path file = writeWorkbook(
      dir.path() / "dates.xls", [](TXLSWrite& w) { w.WriteNumber(0, 0, 0, 40908); },
      [&](TXLSWrite& w) {
        w.Formats.Add().TextFormat = TTextFormat::tfDate;
        w.OnWriteData = [&](TXLSWrite&, TBIFFHeader& header, std::span<const std::uint8_t>& data) {
          if (header.ID == 0x0022) data = mode;
        };
      });
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.loadWorkbook(file.string());
  EXPECT_EQ(document.grid().cell(1, 1), c.shown);
}

INSTANTIATE_TEST_SUITE_P(OpenWorkbook, DateSystemTest, testing::ValuesIn(kDateSystems),
                         [](const testing::TestParamInfo<DateSystemCase>& i) { return std::string(i.param.name); });

// The converter stores 0 as the result of every formula; the workbook asks for recalculation on
// load, so a program that shows stored results (gnumeric's ssconvert) shows the computed values.
TEST(SavedWorkbook, GnumericShowsTheValuesOfItsFormulas) {
  const fs::path ssconvert = kvtest::findOnPath("ssconvert");
  if (ssconvert.empty()) GTEST_SKIP() << "gnumeric's ssconvert is not installed";
  kvtest::ScratchDir dir("kv-mirbos");
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  document.paste("=2^10\t=A1*2\t7\r\n=SUM(A1:C1)\t=IF(C1>5;\"big\";\"small\")", 1, 1);
  const fs::path saved = dir.path() / "formulas.xls";
  document.storeWorkbook(saved.string());
  const kvtest::RunResult r = kvtest::run({ssconvert.string(), saved.string(), (dir.path() / "formulas.csv").string()}, dir.path());
  ASSERT_EQ(r.status, 0) << r.error;
  // Every row has the sheet's width.
  EXPECT_EQ(kvtest::readFile(dir.path() / "formulas.csv"), "1024,2048,7\n3079,big,\n");
}

TEST(SaveWorkbook, AWriterErrorLeavesTheOldFile) {
  kvtest::ScratchDir dir("kv-mirbos");
  const fs::path target = dir.path() / "kept.xls";
  kvtest::writeFile(target, "the user's old workbook");
  NoQuestions dialogs;
  ConverterDocument document(dialogs, englishUnitedStates());
  // A formula the encoder refuses, after some good cells.
  document.paste("1\t2\r\n=SUM(\t3", 1, 1);
  EXPECT_THROW(document.storeWorkbook(target.string()), std::exception);
  EXPECT_EQ(kvtest::readFile(target), "the user's old workbook");
  // The writer starts afresh for the next save.
  document.paste("5", 1, 2);
  document.storeWorkbook(target.string());
  EXPECT_NE(kvtest::readFile(target), "the user's old workbook");
}

}  // namespace
}  // namespace kv::mirbos
