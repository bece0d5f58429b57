// The users' page of codes (docs/codes.md) against the engines' own tables: every coefficient of
// the catalogue appears once with its code, report name and kind of data, and the standardization,
// tie treatment and ordinal tables give the names the reports print. A code added to the catalogue
// or a name changed there fails here until the page says the same.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "code_tables.h"
#include "coefficient_catalogue.h"

namespace kv {
namespace {

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

using Row = std::vector<std::string>;

// The body rows of every table of the page, by the first cell of the table's header row.
std::map<std::string, std::vector<Row>> pageTables() {
  std::ifstream in(KV_CODES_PAGE);
  EXPECT_TRUE(in) << "cannot read " << KV_CODES_PAGE;
  std::map<std::string, std::vector<Row>> tables;
  std::string line, header;
  bool inTable = false, pastRule = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '|') {
      inTable = false;
      continue;
    }
    Row cells;
    std::stringstream cellsText(line.substr(1));
    for (std::string cell; std::getline(cellsText, cell, '|');) cells.push_back(trimmed(cell));
    if (!inTable) {
      inTable = true;
      pastRule = false;
      header = cells.empty() ? "" : cells[0];
      continue;
    }
    if (!pastRule) {  // the |---| line under the header
      pastRule = true;
      continue;
    }
    tables[header].push_back(cells);
  }
  return tables;
}

// The page's words for a coefficient family in the "Data" column.
std::string dataWords(CoefficientFamily family) {
  switch (family) {
    case CoefficientFamily::SemimatrixRead: return "semimatrix";
    case CoefficientFamily::Binary: return "presence-absence";
    case CoefficientFamily::Quantitative: return "quantitative";
    case CoefficientFamily::MixedData: return "mixed";
    case CoefficientFamily::GeneralizedDistance: return "quantitative, inverted covariance";
    case CoefficientFamily::Ordinal: return "ordinal";
  }
  return "?";
}

TEST(CodesPage, ListsEveryCatalogueCoefficientOnceWithItsReportNameAndData) {
  const auto tables = pageTables();
  ASSERT_TRUE(tables.count("Code") != 0) << "no table headed Code";
  // The coefficient table is the first headed "Code" with five columns.
  std::map<std::int32_t, Row> onPage;
  for (const Row& row : tables.at("Code")) {
    if (row.size() < 5 || row[2].empty() || onPage.count(std::stoi(row[0])) != 0) continue;
    if (findCoefficient(std::stoi(row[0])) == nullptr) ADD_FAILURE() << "the page lists code " << row[0];
    onPage[std::stoi(row[0])] = row;
  }
  for (const Coefficient& c : coefficients()) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    ASSERT_TRUE(onPage.count(c.code) != 0) << "the page misses the code";
    const Row& row = onPage.at(c.code);
    EXPECT_EQ(row[1], trimmed(coefficientName(c.code)));
    EXPECT_EQ(row[2], dataWords(c.family));
  }
  EXPECT_EQ(onPage.size(), coefficients().size());
}

// A table of code | name rows against a name lookup over codes 0..last.
void expectNames(const std::vector<Row>& rows, std::string_view (*lookup)(std::int32_t), std::int32_t last) {
  std::set<std::int32_t> seen;
  for (const Row& row : rows) {
    ASSERT_GE(row.size(), 2u);
    const std::int32_t code = std::stoi(row[0]);
    SCOPED_TRACE("code " + row[0]);
    ASSERT_TRUE(code >= 0 && code <= last);
    EXPECT_EQ(row[1], trimmed(lookup(code)));
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(last + 1));
}

TEST(CodesPage, StandardizationTieAndOrdinalTablesGiveTheReportNames) {
  const auto tables = pageTables();
  // The standardization and tie tables share the "Code" header with the coefficient table: they
  // are told apart by their rows (three columns for standardizations, two for ties).
  std::vector<Row> standardizations, ties;
  for (const Row& row : tables.at("Code")) {
    if (row.size() == 3) standardizations.push_back(row);
    if (row.size() == 2) ties.push_back(row);
  }
  expectNames(standardizations, standardizationName, 6);
  expectNames(ties, tieTreatmentName, 2);
  ASSERT_TRUE(tables.count("Ordinal code") != 0);
  expectNames(tables.at("Ordinal code"), ordinalCoefficientName, 2);
  for (const Row& row : tables.at("Ordinal code")) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(std::stoi(row[2]), kCodeGoodmanKruskalLambda + std::stoi(row[0]));
  }
}

}  // namespace
}  // namespace kv
