// Cross-check of the workbook reader on workbooks written by LibreOffice, gnumeric and the npm
// package xlsx: every cell event against what python3-xlrd reports for the same cell and against
// the source CSV, and the formula texts against those the npm package reads. The expected cells
// were written once by make_reader_fixtures.sh; no other program runs here.
#include "xls_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "biff_text.h"
#include "kvtest/files.h"
#include "olefile_reference.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using Key = std::tuple<int, int, int>;  // sheet, row, column

// One cell in a form shared by reader events and xlrd lines. The kind says which field counts:
// number and date are compared by value, the other kinds by text. On the reader's side an error
// cell has the kind "text", because it arrives through OnStringCell.
struct Cell {
  std::string kind;  // number, date, text, bool, error, blank
  std::string text;  // text, error text, "0"/"1"
  double value = 0;  // number, date
};

// A formula cell can have an entry in both maps, its result in one and its formula text in the
// other, so duplicates are looked for in each map separately.
struct Read {
  std::map<Key, Cell> cells;
  std::map<Key, std::string> formulas;
  std::vector<std::string> problems;  // duplicate events, record errors
  std::vector<std::string> sheets;
};

fs::path fixtures() { return kvtest::sourceDir() / "converter/tests/fixtures"; }

// Every sheet read, every event kept by cell.
Read readFixture(const std::string& file) {
  Read out;
  TXLSRead reader;
  reader.FuncArgSeparator = ',';
  // Shared by the callbacks: OnSheet sets it, and the cell events that follow put it in their
  // keys. Starting at 0 files the cells of a workbook without BOUNDSHEET records under sheet 0.
  int sheet = 0;
  // The callbacks pass the column first while Key holds the row first, so the swap is made here.
  // The first event of a cell is kept; a second one becomes a problem instead of replacing it.
  auto put = [&](int c, int r, Cell cell) {
    if (!out.cells.emplace(Key{sheet, r, c}, std::move(cell)).second)
      out.problems.push_back("two events for sheet " + std::to_string(sheet) + " row " + std::to_string(r) +
                             " column " + std::to_string(c));
  };
  reader.OnSheet = [&](TXLSRead&, const std::string&, int index, bool& readIt) {
    sheet = index;
    // The flag comes in as false for sheets after the first, which would then be passed over.
    readIt = true;
  };
  reader.OnNumberCell = [&](TXLSRead&, int c, int r, int, double v, bool) { put(c, r, {"number", "", v}); };
  reader.OnDateTimeCell = [&](TXLSRead&, int c, int r, int, double v, bool) { put(c, r, {"date", "", v}); };
  reader.OnStringCell = [&](TXLSRead&, int c, int r, int, const std::string& v, bool) {
    // Error cells come as their text, like text cells.
    put(c, r, {"text", v, 0});
  };
  reader.OnRichCell = [&](TXLSRead&, int c, int r, int, const std::string& v, std::span<const FormatRun>) {
    put(c, r, {"text", v, 0});
  };
  reader.OnBoolCell = [&](TXLSRead&, int c, int r, int, bool v, bool) { put(c, r, {"bool", v ? "1" : "0", 0}); };
  reader.OnBlankCell = [&](TXLSRead&, int c, int r, int) { put(c, r, {"blank", "", 0}); };
  reader.OnFormulaCell = [&](TXLSRead&, int c, int r, const std::string& f) {
    if (!out.formulas.emplace(Key{sheet, r, c}, f).second) out.problems.push_back("two formulas for one cell");
  };
  reader.ErrorLevel = TXLSErrorLevel::xelMessage;
  // Answering yes lets reading go on after a bad record, so one run collects every question in
  // problems, where the xlrd comparison finds them.
  reader.OnErrorQuestion = [&](const std::string& q) {
    out.problems.push_back(q);
    return true;
  };
  reader.FileName = (fixtures() / file).string();
  reader.ReadWorkbook();
  out.sheets = reader.sheetNames();
  return out;
}

// Turns the two-character escapes for tab, line feed and carriage return back into single
// characters. Any other escaped character stands for itself, so a doubled backslash gives one, and
// a lone backslash at the end of the text is kept.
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

// Cuts a line into at most the given number of fields; the last one keeps any separators left in
// it. With 3 fields and ',' the line "a,b,c,d" gives "a", "b" and "c,d". A line with too few
// separators gives fewer fields, which callers detect by the size.
std::vector<std::string> split(const std::string& line, char sep, std::size_t fields) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() + 1 < fields) {
    const std::size_t at = line.find(sep, start);
    if (at == std::string::npos) break;
    out.push_back(line.substr(start, at - start));
    start = at + 1;
  }
  out.push_back(line.substr(start));
  return out;
}

// The cells python3-xlrd reported (xlrd_cells.py).
std::map<Key, Cell> xlrdCells(const std::string& file) {
  // A file that cannot be opened gives an empty map and no error here; the minimum cell count in
  // the test catches that.
  std::ifstream in(fixtures() / file, std::ios::binary);
  std::map<Key, Cell> cells;
  std::string line;
  while (std::getline(in, line)) {
    const auto f = split(line, '\t', 5);
    if (f.size() != 5) continue;
    Cell c{f[3], "", 0};
    if (c.kind == "number" || c.kind == "date") c.value = std::strtod(f[4].c_str(), nullptr);  // hexadecimal: exact
    else c.text = unescape(f[4]);
    cells[{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2])}] = c;
  }
  return cells;
}

// Stricter than ==: 0.0 and -0.0 differ, and a NaN equals another with the same bits. The reader
// is expected to deliver the stored double without any rounding.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string show(const Cell& c) {
  std::ostringstream out;
  // 17 significant digits are enough to tell any two different doubles apart in a failure message.
  out.precision(17);
  out << c.kind << " ";
  if (c.kind == "number" || c.kind == "date") out << c.value;
  else out << '"' << c.text.substr(0, 40) << '"';
  return out.str();
}
std::string where(const Key& k) {
  return "sheet " + std::to_string(std::get<0>(k)) + " row " + std::to_string(std::get<1>(k)) + " column " +
         std::to_string(std::get<2>(k));
}

// A small CSV parser: quoted fields may hold commas and line breaks, and carriage returns are
// dropped outside quotes but kept inside. A row is stored when its line feed is met, so the last
// row needs one too.
std::vector<std::vector<std::string>> readCsv(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote has to be tested before a closing one: inside a quoted field, "" adds one
      // quote character and the second is skipped.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field), field.clear();
    } else if (c == '\n') {
      row.push_back(field), field.clear();
      rows.push_back(row), row.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  return rows;
}

// The sheets are the names the reader must report, in workbook order. An empty list means the
// workbook stores no names, and the CSV test then takes its single sheet to be "Data".
struct Fixture {
  const char* file;
  const char* csvPrefix;  // the source CSVs: <prefix><sheet>.csv
  std::vector<std::string> sheets;
};

const Fixture kFixtures[] = {
    {"reader_libreoffice.xls", "reader_", {"Data", "Calc", "Notes"}},
    {"reader_libreoffice_ascii.xls", "reader_ascii_", {"Data", "Calc", "Notes"}},
    {"reader_gnumeric_biff8.xls", "reader_", {"Data", "Calc", "Notes"}},
    {"reader_gnumeric_biff5.xls", "reader_ascii_", {"Data", "Calc", "Notes"}},
    {"reader_sheetjs_biff8.xls", "reader_", {"Data", "Calc", "Notes"}},
    {"reader_sheetjs_biff5.xls", "reader_ascii_", {"Data", "Calc", "Notes"}},
    {"reader_sheetjs_biff2.xls", "reader_ascii_", {}},  // one sheet, no BOUNDSHEET
};

class Fixtures : public testing::TestWithParam<Fixture> {};

// Where a workbook does not hold what its source CSV says, by fixture and cell.
struct Difference {
  std::string file;
  Key cell;
  const char* reason;
};
// Keys count from 0, so {0, 6, 5} is the seventh row and sixth column of the first sheet. For
// these cells the CSV test expects a 255-character beginning of the field instead of the whole
// field.
const Difference kCsvDifferences[] = {
    {"reader_sheetjs_biff8.xls", {0, 6, 5}, "the npm package writes at most 255 characters of a text; xlrd reads the same"},
    {"reader_sheetjs_biff8.xls", {0, 7, 5}, "the same"},
};

// Compares in both directions: the first loop finds cells that are missing or different, the
// second finds events for cells xlrd does not know.
TEST_P(Fixtures, EveryCellEqualsWhatXlrdReports) {
  const Fixture& fx = GetParam();
  const Read read = readFixture(fx.file);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.sheets, fx.sheets);
  const std::string stem = fs::path(fx.file).stem().string();
  const auto expected = xlrdCells(stem + ".xlrd.tsv");
  // Without a minimum, a missing or empty expectation file would leave the first loop with nothing
  // to compare.
  ASSERT_GT(expected.size(), 20u);
  for (const auto& [key, want] : expected) {
    const auto got = read.cells.find(key);
    if (got == read.cells.end()) {
      ADD_FAILURE() << where(key) << ": no event, xlrd reports " << show(want);
      continue;
    }
    const Cell& c = got->second;
    const bool sameKind = c.kind == want.kind || (c.kind == "text" && want.kind == "error");
    const bool same =
        sameKind && (c.kind == "number" || c.kind == "date" ? sameBits(c.value, want.value) : c.text == want.text);
    EXPECT_TRUE(same) << where(key) << ": " << show(c) << ", xlrd reports " << show(want);
  }
  for (const auto& [key, c] : read.cells)
    EXPECT_TRUE(expected.count(key)) << where(key) << ": " << show(c) << " that xlrd does not report";
}

TEST_P(Fixtures, EveryCellEqualsTheSourceCsv) {
  const Fixture& fx = GetParam();
  const Read read = readFixture(fx.file);
  const std::vector<std::string> names = fx.sheets.empty() ? std::vector<std::string>{"Data"} : fx.sheets;
  std::size_t compared = 0;
  for (std::size_t s = 0; s < names.size(); ++s) {
    std::string lower = names[s];
    // tolower is undefined for negative values, hence the cast by way of unsigned char. "Data"
    // with the prefix "reader_" leads to reader_data.csv.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto rows = readCsv(fixtures() / (fx.csvPrefix + lower + ".csv"));
    ASSERT_FALSE(rows.empty());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t col = 0; col < rows[r].size(); ++col) {
        const std::string& field = rows[r][col];
        const Key key{static_cast<int>(s), static_cast<int>(r), static_cast<int>(col)};
        const auto got = read.cells.find(key);
        // A formatted cell without a value may come as a blank event or not at all; both agree
        // with an empty CSV field.
        if (field.empty()) {
          if (got != read.cells.end()) {
            EXPECT_EQ(got->second.kind, "blank") << where(key) << ": " << show(got->second);
          }
          continue;
        }
        ++compared;
        if (got == read.cells.end()) {
          ADD_FAILURE() << where(key) << ": no event for " << field.substr(0, 40);
          continue;
        }
        const Cell& c = got->second;
        if (c.kind == "number" || c.kind == "date") {
          // The CSV must hold a date as its serial number, since strtod reads the whole comparison
          // value from the field.
          EXPECT_TRUE(sameBits(c.value, std::strtod(field.c_str(), nullptr))) << where(key) << ": " << show(c) << ", CSV " << field;
        } else if (c.kind == "bool") {
          EXPECT_EQ(c.text == "1" ? "TRUE" : "FALSE", field) << where(key);
        } else if (std::any_of(std::begin(kCsvDifferences), std::end(kCsvDifferences),
                               [&](const Difference& d) { return d.file == fx.file && d.cell == key; })) {
          // Counted in code points, because a character outside ASCII takes several bytes in
          // UTF-8.
          EXPECT_EQ(utf8ToCodePoints(c.text).size(), 255u) << where(key);
          EXPECT_EQ(field.rfind(c.text, 0), 0u) << where(key) << ": not the start of the CSV's text";
        } else {
          EXPECT_EQ(c.text, field) << where(key);
        }
      }
    }
    // No value that the CSV does not hold.
    for (const auto& [key, c] : read.cells) {
      if (std::get<0>(key) != static_cast<int>(s) || c.kind == "blank") continue;
      const auto r = static_cast<std::size_t>(std::get<1>(key)), col = static_cast<std::size_t>(std::get<2>(key));
      // The bounds are tested first, so a cell beyond the CSV's rows or columns is reported and
      // not used as an index.
      EXPECT_TRUE(r < rows.size() && col < rows[r].size() && !rows[r][col].empty()) << where(key) << ": " << show(c);
    }
  }
  EXPECT_GT(compared, 20u);
}

INSTANTIATE_TEST_SUITE_P(Table, Fixtures, testing::ValuesIn(kFixtures), [](const auto& info) {
  std::string name = fs::path(info.param.file).stem().string();
  // GoogleTest accepts only letters, digits and underscores in the name of a parameterized test.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// LibreOffice's BIFF8 workbook: shared formulas, 3-D references through the EXTERNSHEET table,
// functions with a variable argument count, strings, Booleans and errors, each formula as the
// npm package xlsx reads it (with "," between arguments).
TEST(Formulas, LibreOfficeFormulasReadAsTheNpmPackageReadsThem) {
  const Read read = readFixture("reader_libreoffice.xls");
  std::ifstream in(fixtures() / "reader_libreoffice.formulas.tsv", std::ios::binary);
  std::map<Key, std::string> expected;
  std::string line;
  while (std::getline(in, line)) {
    const auto f = split(line, '\t', 4);
    if (f.size() == 4) expected[{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2])}] = f[3];
  }
  ASSERT_GE(expected.size(), 30u);
  // Comparing whole maps also fails on a formula that is missing or that the expectation file does
  // not have.
  EXPECT_EQ(read.formulas, expected);
}

}  // namespace
}  // namespace kv
