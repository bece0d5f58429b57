// The users' page of codes (docs/codes.md) defines every coefficient: its table headed
// "Coefficient" holds one row per catalogue code, "code NAME | formula | note", with the name the
// reports print and a formula. A coefficient added to the catalogue fails here until the page
// gives its formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coefficient_catalogue.h"

namespace kv {
namespace {

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The cells of a table line; "\|" is a bar inside a cell (|x - y|).
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells(1);
  for (std::size_t k = 1; k < line.size(); ++k) {
    if (line[k] == '\\' && k + 1 < line.size() && line[k + 1] == '|') {
      cells.back() += '|';
      ++k;
    } else if (line[k] == '|') {
      cells.emplace_back();
    } else {
      cells.back() += line[k];
    }
  }
  if (trimmed(cells.back()).empty()) cells.pop_back();  // what follows the closing bar
  for (std::string& cell : cells) cell = trimmed(cell);
  return cells;
}

// The faults of a page's formula table, one line each; none when every catalogue code has exactly
// one row that gives its report name and a formula, and no row names another code.
std::vector<std::string> formulaFaults(std::istream& page) {
  std::vector<std::string> faults;
  std::map<std::int32_t, int> rowsOfCode;
  std::string line, header;
  int bodyLine = -1;  // -1 outside a table, 0 on its rule line, then 1, 2, ...
  while (std::getline(page, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != '|') {
      bodyLine = -1;
      continue;
    }
    const std::vector<std::string> cells = cellsOf(line);
    if (bodyLine < 0) {
      header = cells.empty() ? "" : cells[0];
      bodyLine = 0;
      continue;
    }
    if (bodyLine++ == 0 || header != "Coefficient") continue;
    std::size_t digits = 0;
    while (!cells.empty() && digits < cells[0].size() && std::isdigit(static_cast<unsigned char>(cells[0][digits]))) {
      ++digits;
    }
    if (digits == 0) {
      faults.push_back("a row without a code: " + line);
      continue;
    }
    const std::int32_t code = std::stoi(cells[0].substr(0, digits));
    const Coefficient* c = findCoefficient(code);
    if (c == nullptr) {
      faults.push_back("a row for code " + std::to_string(code) + ", which has no coefficient");
      continue;
    }
    ++rowsOfCode[code];
    if (trimmed(cells[0].substr(digits)) != c->name) {
      faults.push_back("code " + std::to_string(code) + " is named '" + trimmed(cells[0].substr(digits)) +
                       "', the reports print '" + std::string(c->name) + "'");
    }
    if (cells.size() < 2 || cells[1].empty()) faults.push_back("code " + std::to_string(code) + " has no formula");
  }
  for (const Coefficient& c : coefficients()) {
    const int rows = rowsOfCode.count(c.code) != 0 ? rowsOfCode.at(c.code) : 0;
    if (rows != 1) faults.push_back("code " + std::to_string(c.code) + " has " + std::to_string(rows) + " rows");
  }
  return faults;
}

TEST(CodesPageFormulas, EveryCatalogueCodeHasOneFormulaRow) {
  std::ifstream page(KV_CODES_PAGE);
  ASSERT_TRUE(page) << "cannot read " << KV_CODES_PAGE;
  const std::vector<std::string> faults = formulaFaults(page);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The same check on small pages that each carry one fault, so that a check that passes
// everything cannot go unnoticed. Every page holds the rows of all codes but those changed.
struct BrokenPage {
  const char* what;
  std::int32_t changedCode;  // the row of this code is replaced by `row` (empty: left out)
  const char* row;
  const char* fault;         // a fault line that must be reported
};

std::string pageWith(const BrokenPage& broken) {
  std::string text = "# The codes\n\n| Code | Name |\n|---|---|\n| 1 | not this table |\n\n"
                     "| Coefficient | Dissimilarity | Note |\n|---|---|---|\n";
  for (const Coefficient& c : coefficients()) {
    if (c.code == broken.changedCode) {
      text += broken.row;
    } else {
      text += "| " + std::to_string(c.code) + " " + std::string(c.name) + " | \\|x - y\\| | |\n";
    }
  }
  return text + "\nText after the table.\n";
}

class CodesPageFormulasOnBrokenPages : public testing::TestWithParam<BrokenPage> {};

TEST_P(CodesPageFormulasOnBrokenPages, ReportsTheFault) {
  std::istringstream page(pageWith(GetParam()));
  const std::vector<std::string> faults = formulaFaults(page);
  EXPECT_NE(std::find(faults.begin(), faults.end(), GetParam().fault), faults.end())
      << testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CodesPageFormulasOnBrokenPages,
    testing::Values(
        BrokenPage{"row left out", 34, "", "code 34 has 0 rows"},
        BrokenPage{"empty formula", 25, "| 25 HORN |  | a note |\n", "code 25 has no formula"},
        BrokenPage{"other name", 2, "| 2 BARONI-URBANI - BUSER | 1 - t |\n",
                   "code 2 is named 'BARONI-URBANI - BUSER', the reports print 'BARONI-URBANI - BUSER 1'"},
        BrokenPage{"code without a coefficient", 43,
                   "| 43 GENERALIZED DISTANCE | d |\n| 16 NOTHING | d |\n",
                   "a row for code 16, which has no coefficient"},
        BrokenPage{"row twice", 45, "| 45 Kendall tau | a |\n| 45 Kendall tau | b |\n", "code 45 has 2 rows"}),
    [](const testing::TestParamInfo<BrokenPage>& info) {
      std::string name;
      for (const char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(CodesPageFormulas, ABarInsideAFormulaDoesNotSplitTheCell) {
  const std::vector<std::string> cells = cellsOf("| 31 CITY BLOCK METRIC | Σ\\|x - y\\| | |");
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1], "Σ|x - y|");
}

}  // namespace
}  // namespace kv
