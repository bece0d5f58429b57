// Cross-check of display texts with LibreOffice: the cells of a workbook it wrote, shown under
// their number formats, against its own CSV export of that workbook "as shown" (en-US).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "biff_text.h"
#include "byte_reader.h"
#include "cell_values.h"
#include "kvtest/files.h"
#include "number_formats.h"
#include "workbook_source.h"

namespace kv {
namespace {

// row and col count from 0 and also index the CSV rows and fields. xf is a position in the order
// of the XF records, which is the index FormatValue and IsDateFormat take, not a format number.
struct Cell {
  int row, col, xf;
  double value;
};

struct Sheet {
  NumberFormats formats;
  std::vector<Cell> cells;
};

// The records this check needs, from the globals and the first worksheet of a BIFF8 stream.
Sheet readFirstSheet(const std::string& path) {
  WorkbookSource source = openWorkbookSource(path);
  Sheet sheet;
  std::vector<std::uint8_t> body;
  bool inSheet = false;
  // A record is a four-byte header, id then body length, followed by the body. A short read of
  // either part ends the loop, and the cells gathered so far are returned.
  for (;;) {
    std::uint8_t header[4];
    if (source.stream->read(header) != 4) break;
    const std::uint16_t id = loadU16(header);
    body.resize(loadU16(header + 2));
    if (source.stream->read(body) != body.size()) break;
    ByteReader r(body);
    // A BOF record opens each substream, and its type 0x0010 means worksheet. The globals have
    // another type, so their EOF does not stop the loop, while the EOF of the first worksheet
    // does.
    if ((id & 0xFF) == 0x09) inSheet = r.u16At(2) == 0x0010;
    if (id == 0x000A && inSheet) break;
    switch (id) {
      case 0x041E: {  // FORMAT
        const auto number = r.u16();
        const auto count = r.u16();
        const auto text = readBiffString(r, count.value_or(0), 6);
        if (number && text) sheet.formats.addFormat(*number, *text);
        break;
      }
      // Every XF record must add an entry, even one too short to hold a format number (it counts
      // as 0), or the xf positions of later entries would shift.
      case 0x00E0: sheet.formats.addXF(r.u16At(2).value_or(0)); break;
      case 0x0203: sheet.cells.push_back({*r.u16At(0), *r.u16At(2), *r.u16At(4), *r.f64At(6)}); break;
      case 0x027E: sheet.cells.push_back({*r.u16At(0), *r.u16At(2), *r.u16At(4), DecodeRK(*r.u32At(6))}); break;
      case 0x00BD: {  // MULRK
        // The body holds row and first column (4 bytes), 6 bytes per cell and the last column (2
        // bytes). Three cells make 24 bytes, and (24 - 6) / 6 = 3.
        const int n = static_cast<int>((body.size() - 6) / 6);
        for (int i = 0; i < n; ++i)
          sheet.cells.push_back({*r.u16At(0), *r.u16At(2) + i, *r.u16At(4 + 6 * i), DecodeRK(*r.u32At(6 + 6 * i))});
        break;
      }
      default: break;
    }
  }
  return sheet;
}

std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the carriage return of a CRLF line end is still there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // One empty field to begin with keeps fields.back() valid, and an empty line becomes a row
    // with a single empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      // The doubled quote has to be tested before the single one, which would toggle the state
      // twice and lose the character: "0.00"" kg""" gives 0.00" kg".
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
      else if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) fields.emplace_back();
      else fields.back() += c;
    }
    rows.push_back(fields);
  }
  return rows;
}

// Where the converter shows another text than LibreOffice, by format (column A) and column.
struct Difference {
  std::string ours;
  const char* reason;
};
// The key is the format text of column A with the column counted from 0. Each entry has to match
// exactly one cell, because the test compares the number of matches with the size of this table.
const std::map<std::pair<std::string, int>, Difference> kDifferences = {
    {{"0.###", 1}, {"0.", "a trailing decimal point stays when no decimal is significant, as spreadsheets of the "
                          "BIFF format show it; LibreOffice drops it"}},
    {{"0.###", 7}, {"0.", "the same: 0.000123 shows no significant decimal"}},
    {{"[HH]:MM:SS", 7}, {"71003172:00:00", "elapsed hours of the last day of the year 9999 are a number; LibreOffice "
                                          "shows #FMT because the text is wider than its column"}},
};

TEST(LibreOfficeFormats, EveryCellShowsLikeItsCsvExport) {
  const auto dir = kvtest::sourceDir() / "converter/tests/fixtures";
  const Sheet sheet = readFirstSheet((dir / "libreoffice_formats.xls").string());
  const auto csv = readCsv(dir / "libreoffice_formats.csv");
  ASSERT_GE(csv.size(), 30u);
  // Eight number cells per CSV row are required, so a record type the reader skips fails here
  // instead of leaving cells unchecked.
  ASSERT_EQ(sheet.cells.size(), csv.size() * 8);
  std::size_t differences = 0;
  for (const Cell& c : sheet.cells) {
    ASSERT_LT(static_cast<std::size_t>(c.row), csv.size());
    const auto& row = csv[static_cast<std::size_t>(c.row)];
    ASSERT_LT(static_cast<std::size_t>(c.col), row.size());
    const std::string shown = sheet.formats.FormatValue(c.xf, c.value);
    const auto known = kDifferences.find({row[0], c.col});
    if (known != kDifferences.end()) {
      ++differences;
      EXPECT_EQ(shown, known->second.ours) << row[0] << " column " << c.col << ": " << known->second.reason;
      continue;
    }
    EXPECT_EQ(shown, row[static_cast<std::size_t>(c.col)]) << "format " << row[0] << ", value " << c.value;
  }
  // Fails when an entry of kDifferences no longer meets a cell, for instance after its format was
  // removed from the fixture.
  EXPECT_EQ(differences, kDifferences.size());
}

// The formats that show dates and times are those of the date rows, and only those.
TEST(LibreOfficeFormats, DateFormatsAreTheDateRows) {
  const auto dir = kvtest::sourceDir() / "converter/tests/fixtures";
  const Sheet sheet = readFirstSheet((dir / "libreoffice_formats.xls").string());
  const auto csv = readCsv(dir / "libreoffice_formats.csv");
  for (const Cell& c : sheet.cells) {
    const std::string& label = csv.at(static_cast<std::size_t>(c.row)).at(0);
    // The expectation comes from the label alone: a capital D, M, Y, H or S marks a date row,
    // unless a '#' shows that it is a number format.
    const bool dateRow = label.find_first_of("DMYHS") != std::string::npos && label.find('#') == std::string::npos &&
                         label != "General";
    EXPECT_EQ(sheet.formats.IsDateFormat(c.xf), dateRow) << label;
  }
}

}  // namespace
}  // namespace kv
