// Workbooks the writer makes in all three versions, read by independent readers: python3-xlrd
// 1.2 (stored values), the CSV exports of LibreOffice and of gnumeric's ssconvert (formulas
// recalculated) and R readxl (xls97 and xls50). Each reader runs once for all workbooks of this
// binary.
#include "xls_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"


namespace kv {
namespace {

namespace fs = std::filesystem;

// What a reader should find in a cell: the stored value, and for a formula the value that
// recalculation gives.
struct Value {
  char kind = 'n';  // n number, s text, b Boolean
  double number = 0;
  std::string text;
  bool flag = false;
};
struct Expected {
  Value stored;
  std::optional<Value> recalculated;
};
using Key = std::tuple<std::string, int, int>;  // sheet name, row, column

struct Book {
  std::string file;  // the stem, e.g. "v97"
  TXLSVersion version;
  std::vector<std::string> sheets;
  std::map<Key, Expected> cells;
};

Value number(double v) { return {'n', v, "", false}; }
Value text(const std::string& s) { return {'s', 0, s, false}; }
Value boolean(bool b) { return {'b', 0, "", b}; }

// One workbook: numbers negative, tiny and huge; Latin-1, Windows-1252, non-Latin and long text;
// Booleans; formulas whose stored results differ from what they compute, so that a reader that
// recalculates shows it; 3-D references into the first sheet and into the second one; an empty
// third sheet.
Book writeBook(const fs::path& dir, const std::string& stem, TXLSVersion version) {
  Book book{stem, version, {}, {}};
  TXLSWrite w;
  w.SetXLSVersion(version);
  w.RecalcFormulas = true;
  w.Formats.Add().CellColor = TExcelColor::xc9;
  w.Sheets = {"Sheet1"};
  if (version != TXLSVersion::xls40) w.Sheets.push_back("Data");
  if (version == TXLSVersion::xls97) w.Sheets.push_back("Пустой лист");
  book.sheets = w.Sheets;
  w.FileName = (dir / (stem + ".xls")).string();
  w.OpenFile();
  const std::string s1 = "Sheet1";

  const double numbers[] = {0,     -1,     -0.5,    0.1,     1.0 / 3, -123456.789, 1e-300, -2.2250738585072014e-308,
                            1e-10, 1e15,   -1e300,  1.7976931348623157e308,        123456789012345678.0, 4.9e-324};
  int row = 0;
  for (double v : numbers) {
    w.WriteNumber(0, row, row % 2 ? 0 : -1, v);
    book.cells[{s1, row++, 0}] = {number(v), std::nullopt};
  }
  std::vector<std::string> texts = {"plain", "Ärger über Öl, ß, ñ, ç", "€ – “quoted” … ‰ Œ"};
  if (version == TXLSVersion::xls97) {
    texts.push_back("Ωμέγα 漢字かな 😀");
    std::string longText;
    for (int i = 0; i < 10000; ++i) longText += i % 50 == 49 ? "Ж" : std::string(1, static_cast<char>('a' + i % 26));
    texts.push_back(longText);
  } else {
    texts.push_back(std::string(200, 'x') + std::string(55, 'y'));
  }
  row = 0;
  for (const std::string& t : texts) {
    w.WriteString(1, row, 0, t);
    book.cells[{s1, row++, 1}] = {text(t), std::nullopt};
  }
  w.WriteBool(2, 0, -1, true);
  w.WriteBool(2, 1, 0, false);
  book.cells[{s1, 0, 2}] = {boolean(true), std::nullopt};
  book.cells[{s1, 1, 2}] = {boolean(false), std::nullopt};

  w.WriteFormula(3, 0, -1, 0.0, "A2*2");
  book.cells[{s1, 0, 3}] = {number(0), number(-2)};
  w.WriteFormula(3, 1, -1, 99.0, "SUM(A1:A3)+ROUND(A4;0)");
  book.cells[{s1, 1, 3}] = {number(99), number(-1.5)};
  w.WriteFormula(3, 2, -1, std::string("stale"), "B1&\"!\"");
  book.cells[{s1, 2, 3}] = {text("stale"), text("plain!")};
  w.WriteFormula(3, 3, -1, false, "C1");
  book.cells[{s1, 3, 3}] = {boolean(false), boolean(true)};

  if (version != TXLSVersion::xls40) {
    // A reference to a sheet other than the first names that sheet, not the first one.
    w.WriteFormula(3, 4, -1, 0.0, "Data!A1+1");
    book.cells[{s1, 4, 3}] = {number(0), number(43)};
    w.NextSheet();
    w.WriteNumber(0, 0, -1, 42);
    book.cells[{"Data", 0, 0}] = {number(42), std::nullopt};
    w.WriteFormula(1, 0, -1, 0.0, "Sheet1!A2*3+A1");
    book.cells[{"Data", 0, 1}] = {number(0), number(39)};
  }
  w.CloseFile();
  return book;
}

struct Workbooks {
  kvtest::ScratchDir dir{"kv-xls-write-reference"};
  std::vector<Book> books;
  Workbooks() {
    books.push_back(writeBook(dir.path(), "v40", TXLSVersion::xls40));
    books.push_back(writeBook(dir.path(), "v50", TXLSVersion::xls50));
    books.push_back(writeBook(dir.path(), "v97", TXLSVersion::xls97));
  }
};
Workbooks& workbooks() {
  static Workbooks w;
  return w;
}

std::string fromHex(const std::string& h) {
  std::string s;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) s += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return s;
}

// What a reader reported: per workbook, its sheet names and the non-empty cells.
struct Reported {
  std::vector<std::string> sheets;
  std::map<Key, Value> cells;
};
struct Reports {
  std::string skipped;  // why the reference did not run, when it did not
  std::map<std::string, Reported> books;
};

// Lines "book SHEET name-hex" and "book sheet-hex row col kind value", tab-separated; numbers in
// hexadecimal floating point (exact) or decimal, texts as hex UTF-8, Booleans 0 or 1.
Reports parseReport(const std::string& out) {
  Reports r;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("SKIP\t", 0) == 0) {
      r.skipped = line.substr(5);
      continue;
    }
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(field);
    if (f.size() == 3 && f[1] == "SHEET") {
      r.books[f[0]].sheets.push_back(fromHex(f[2]));
    } else if (f.size() == 6) {
      Value v;
      v.kind = f[4][0];
      if (v.kind == 'n') {
        v.number = static_cast<double>(std::strtold(f[5].c_str(), nullptr));
      } else if (v.kind == 's') {
        v.text = fromHex(f[5]);
      } else {
        v.flag = f[5] == "1";
      }
      r.books[f[0]].cells[{fromHex(f[1]), std::stoi(f[2]), std::stoi(f[3])}] = v;
    } else if (!line.empty()) {
      r.skipped = "unreadable report line: " + line;
    }
  }
  return r;
}

const char* kXlrdScript = R"PY(
import sys
try:
    import xlrd
except ImportError:
    print("SKIP\tpython3-xlrd is not installed (./kv test installs it)")
    sys.exit(0)
def hx(s): return s.encode("utf-8").hex()
for stem in sys.argv[1:]:
    book = xlrd.open_workbook(stem + ".xls")
    for sheet in book.sheets():
        print(stem, "SHEET", hx(sheet.name), sep="\t")
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    v = ("n", float(cell.value).hex())
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    v = ("s", hx(cell.value))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    v = ("b", str(int(cell.value)))
                elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                else:
                    v = ("e", str(cell.value))
                print(stem, hx(sheet.name), r, c, v[0], v[1], sep="\t")
)PY";

// The report of one sheet's CSV file, every non-empty field as a text; the CSV scripts below
// start with it.
const char* kCsvReport = R"PY(
import csv
def hx(s): return s.encode("utf-8").hex()
def reportCsv(stem, sheet, path):
    print(stem, "SHEET", hx(sheet), sep="\t")
    with open(path, encoding="utf-8", newline="") as f:
        for r, fields in enumerate(csv.reader(f)):
            for c, v in enumerate(fields):
                if v != "":
                    print(stem, hx(sheet), r, c, "s", hx(v), sep="\t")
)PY";

// LibreOffice converts every sheet of every workbook to CSV in one start, with a profile of its
// own; values are exported unformatted.
const char* kLibreOfficeScript = R"PY(
import csv, glob, os, shutil, subprocess, sys
office = shutil.which("soffice") or shutil.which("libreoffice")
if not office:
    print("SKIP\tLibreOffice is not installed (./kv test installs it)")
    sys.exit(0)
here = os.getcwd()
stems = sys.argv[1:]
os.makedirs("csv", exist_ok=True)
subprocess.run([office, "-env:UserInstallation=file://" + os.path.join(here, "lo-profile"), "--headless",
                "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                "--outdir", "csv"] + [s + ".xls" for s in stems],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
for stem in stems:
    for path in sorted(glob.glob(os.path.join("csv", stem + "-*.csv"))):
        reportCsv(stem, os.path.basename(path)[len(stem) + 1:-4], path)
)PY";

// gnumeric's ssconvert writes one CSV file a sheet, named by the sheet's position.
const char* kGnumericScript = R"PY(
import csv, glob, os, shutil, subprocess, sys
ssconvert = shutil.which("ssconvert")
if not ssconvert:
    print("SKIP\tgnumeric's ssconvert is not installed")
    sys.exit(0)
os.makedirs("gnumeric", exist_ok=True)
for stem in sys.argv[1:]:
    subprocess.run([ssconvert, "-S", stem + ".xls", os.path.join("gnumeric", stem + ".%n.csv")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    for path in sorted(glob.glob(os.path.join("gnumeric", stem + ".*.csv"))):
        reportCsv(stem, path.split(".")[-2], path)
)PY";

const char* kReadxlScript = R"R(
if (!requireNamespace("readxl", quietly = TRUE)) {
  cat("SKIP\tr-cran-readxl is not installed (./kv test installs it)\n"); quit(save = "no")
}
hx <- function(s) paste(as.character(charToRaw(enc2utf8(s))), collapse = "")
args <- commandArgs(trailingOnly = TRUE)
for (stem in args) {
  f <- paste0(stem, ".xls")
  for (sheet in readxl::excel_sheets(f)) {
    cat(stem, "SHEET", hx(sheet), sep = "\t"); cat("\n")
    anchored <- cellranger::cell_limits(c(1, 1), c(NA, NA))
    lst <- suppressMessages(readxl::read_excel(f, sheet = sheet, col_names = FALSE, col_types = "list", range = anchored))
    txt <- suppressMessages(readxl::read_excel(f, sheet = sheet, col_names = FALSE, col_types = "text", range = anchored))
    if (ncol(lst) == 0) next
    for (j in seq_len(ncol(lst))) for (i in seq_len(nrow(lst))) {
      v <- lst[[j]][[i]]
      line <- NULL
      if (is.numeric(v) && !is.na(v)) line <- c("n", sprintf("%a", v))
      else if (is.logical(v) && !is.na(v)) line <- c("b", as.integer(v))
      else if (is.character(v) && !is.na(v)) line <- c("s", hx(v))
      else if (!is.na(txt[[j]][[i]])) line <- c("s", hx(txt[[j]][[i]]))
      if (!is.null(line)) { cat(stem, hx(sheet), i - 1, j - 1, line, sep = "\t"); cat("\n") }
    }
  }
}
)R";

// The script gets the workbook stems as arguments; the harness runs a script without arguments,
// so they are set in front of it.
std::string withStems(kvtest::Interpreter kind, const std::string& script, const std::vector<std::string>& stems) {
  std::string list;
  for (const std::string& s : stems) list += (list.empty() ? "" : ", ") + std::string("\"") + s + "\"";
  if (kind == kvtest::Interpreter::Python) return "import sys\nsys.argv = [\"reference\", " + list + "]\n" + script;
  return "commandArgs <- function(trailingOnly = TRUE) c(" + list + ")\n" + script;
}

Reports runOnce(kvtest::Interpreter kind, const std::string& script, const std::vector<std::string>& stems) {
  try {
    return parseReport(kvtest::runReference(kind, withStems(kind, script, stems), workbooks().dir.path()));
  } catch (const std::exception& e) {
    Reports r;
    r.skipped = std::string("FAILED: ") + e.what();
    return r;
  }
}

const Reports& xlrdReports() {
  static const Reports r = runOnce(kvtest::Interpreter::Python, kXlrdScript, {"v40", "v50", "v97"});
  return r;
}
const Reports& libreOfficeReports() {
  static const Reports r = runOnce(kvtest::Interpreter::Python, std::string(kCsvReport) + kLibreOfficeScript, {"v40", "v50", "v97"});
  return r;
}
const Reports& gnumericReports() {
  static const Reports r = runOnce(kvtest::Interpreter::Python, std::string(kCsvReport) + kGnumericScript, {"v40", "v50", "v97"});
  return r;
}
const Reports& readxlReports() {
  static const Reports r = runOnce(kvtest::Interpreter::R, kReadxlScript, {"v50", "v97"});
  return r;
}

std::string describe(const Value& v) {
  std::ostringstream s;
  s.precision(17);
  if (v.kind == 'n') {
    s << "number " << v.number;
  } else if (v.kind == 's') {
    s << "text \"" << (v.text.size() > 60 ? v.text.substr(0, 60) + "..." : v.text) << "\"";
  } else {
    s << "Boolean " << v.flag;
  }
  return s.str();
}

// Every expected cell is reported with its value and nothing else is reported. `equal` decides
// whether a reported value matches the expected one.
template <typename Equal>
::testing::AssertionResult sameCells(const Book& book, const Reported& got, bool recalculated, Equal equal) {
  std::ostringstream msg;
  int faults = 0;
  for (const auto& [key, e] : book.cells) {
    const Value& want = recalculated && e.recalculated ? *e.recalculated : e.stored;
    const auto it = got.cells.find(key);
    const std::string where = std::get<0>(key) + " row " + std::to_string(std::get<1>(key)) + " column " +
                              std::to_string(std::get<2>(key));
    if (it == got.cells.end()) {
      msg << "\n  " << where << ": missing, expected " << describe(want);
      ++faults;
    } else if (!equal(want, it->second)) {
      msg << "\n  " << where << ": " << describe(it->second) << ", expected " << describe(want);
      ++faults;
    }
  }
  for (const auto& [key, v] : got.cells)
    if (!book.cells.count(key)) {
      msg << "\n  unexpected cell in " << std::get<0>(key) << " row " << std::get<1>(key) << " column "
          << std::get<2>(key) << ": " << describe(v);
      ++faults;
    }
  if (faults == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << book.file << ": " << faults << " cells differ" << msg.str();
}

bool exactlyEqual(const Value& want, const Value& got) {
  if (want.kind != got.kind) return false;
  if (want.kind == 'n') return want.number == got.number;
  if (want.kind == 's') return want.text == got.text;
  return want.flag == got.flag;
}

// LibreOffice's CSV holds texts: numbers to 15 significant digits or more, Booleans as TRUE or 1.
bool csvEqual(const Value& want, const Value& got) {
  if (want.kind == 's') return got.text == want.text;
  if (want.kind == 'b') return got.text == (want.flag ? "TRUE" : "FALSE") || got.text == (want.flag ? "1" : "0");
  char* end = nullptr;
  const long double v = std::strtold(got.text.c_str(), &end);
  if (end == got.text.c_str() || *end != '\0') return false;
  const long double w = want.number;
  return std::fabs(v - w) <= 1e-14L * std::fabs(w) || (std::fabs(w) < 1e-300L && std::fabs(v) < 1e-300L);
}

class Interpreter : public ::testing::TestWithParam<std::size_t> {
 protected:
  const Book& book() const { return workbooks().books[GetParam()]; }
};

TEST_P(Interpreter, XlrdReadsTheStoredValues) {
  const Reports& r = xlrdReports();
  ASSERT_EQ(r.skipped.rfind("FAILED", 0), std::string::npos) << r.skipped;
  if (!r.skipped.empty()) {
    GTEST_SKIP() << r.skipped;
  }
  const Reported& got = r.books.at(book().file);
  // A BIFF4 worksheet file has no sheet names; xlrd calls its sheet "Sheet 1".
  if (book().version != TXLSVersion::xls40) {
    EXPECT_EQ(got.sheets, book().sheets);
  }
  Book renamed = book();
  if (book().version == TXLSVersion::xls40) {
    renamed.cells.clear();
    for (const auto& [key, e] : book().cells)
      renamed.cells[{"Sheet 1", std::get<1>(key), std::get<2>(key)}] = e;
  }
  EXPECT_TRUE(sameCells(renamed, got, false, exactlyEqual));
}

TEST_P(Interpreter, LibreOfficeRecalculatesTheFormulas) {
  const Reports& r = libreOfficeReports();
  ASSERT_EQ(r.skipped.rfind("FAILED", 0), std::string::npos) << r.skipped;
  if (!r.skipped.empty()) {
    GTEST_SKIP() << r.skipped;
  }
  const Reported& got = r.books.at(book().file);
  // One CSV file a sheet, found in the order of their names.
  std::vector<std::string> sorted = book().sheets;
  std::sort(sorted.begin(), sorted.end());
  if (book().version != TXLSVersion::xls40) {
    EXPECT_EQ(got.sheets, sorted);
  }
  Book renamed = book();
  if (book().version == TXLSVersion::xls40) {
    ASSERT_EQ(got.sheets.size(), 1u);
    renamed.cells.clear();
    for (const auto& [key, e] : book().cells) renamed.cells[{got.sheets[0], std::get<1>(key), std::get<2>(key)}] = e;
  }
  EXPECT_TRUE(sameCells(renamed, got, true, csvEqual));
}

TEST_P(Interpreter, GnumericRecalculatesTheFormulas) {
  const Reports& r = gnumericReports();
  ASSERT_EQ(r.skipped.rfind("FAILED", 0), std::string::npos) << r.skipped;
  if (!r.skipped.empty()) {
    GTEST_SKIP() << r.skipped;
  }
  const Reported& got = r.books.at(book().file);
  // Sheets are known by their position.
  Book numbered = book();
  numbered.cells.clear();
  for (const auto& [key, e] : book().cells) {
    const auto at = std::find(book().sheets.begin(), book().sheets.end(), std::get<0>(key)) - book().sheets.begin();
    numbered.cells[{std::to_string(at), std::get<1>(key), std::get<2>(key)}] = e;
  }
  EXPECT_EQ(got.sheets.size(), book().sheets.size());
  EXPECT_TRUE(sameCells(numbered, got, true, csvEqual));
}

TEST_P(Interpreter, ReadxlReadsTheStoredValues) {
  if (book().version == TXLSVersion::xls40) {
    GTEST_SKIP() << "readxl reads BIFF5 and BIFF8 only";
  }
  const Reports& r = readxlReports();
  ASSERT_EQ(r.skipped.rfind("FAILED", 0), std::string::npos) << r.skipped;
  if (!r.skipped.empty()) {
    GTEST_SKIP() << r.skipped;
  }
  const Reported& got = r.books.at(book().file);
  EXPECT_EQ(got.sheets, book().sheets);
  // readxl's BIFF5 reading passes over the text result of a formula (its STRING record).
  Book seen = book();
  if (book().version == TXLSVersion::xls50)
    std::erase_if(seen.cells, [](const auto& c) { return c.second.recalculated && c.second.stored.kind == 's'; });
  EXPECT_TRUE(sameCells(seen, got, false, exactlyEqual));
}

INSTANTIATE_TEST_SUITE_P(Workbooks, Interpreter, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(info.param == 0 ? "xls40" : info.param == 1 ? "xls50" : "xls97");
                         });

}  // namespace
}  // namespace kv
