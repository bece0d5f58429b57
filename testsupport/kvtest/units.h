// Engine runs on data in other units, as the tests of scale make them: a data file's values times a
// power of ten, and the results that carry the units compared with those of the data as read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"

namespace kvtest {

// The text of a data file with every value after its two head lines times 10^exponent, written as
// the value's own digits followed by "E<exponent>", so that the reader rounds the exact product.
inline std::string inUnits(const std::string& text, int exponent) {
  std::istringstream in(text);
  std::string out;
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n >= 2) {
      std::istringstream values(line);
      std::string scaled;
      for (std::string v; values >> v;) scaled += (scaled.empty() ? "" : " ") + v + "E" + std::to_string(exponent);
      line = scaled;
    }
    out += line + "\r\n";
  }
  return out;
}

// Writes `text` to `file` in the units 10^exponent (as read when the exponent is 0).
inline void writeInUnits(const std::filesystem::path& file, const std::string& text, int exponent) {
  writeFile(file, exponent == 0 ? text : inUnits(text, exponent));
}

// R's USArrests (50 states, 4 variables) as the data file "USArrests.dat" of `batch`, with the
// digits to read every value back: the states as the file's columns or as its rows.
enum class UsArrestsLayout { StatesAsColumns, StatesAsRows };
inline std::string usArrestsData(ReferenceBatch& batch, UsArrestsLayout layout) {
  const bool rows = layout == UsArrestsLayout::StatesAsRows;
  const std::string script = std::string("x <- as.matrix(USArrests); dimnames(x) <- NULL\n") +
                             (rows ? "" : "x <- t(x)\n") +
                             "con <- file('USArrests.dat', 'wb')\n"
                             "writeLines(c('USArrests', paste(nrow(x), ncol(x))), con, sep = '\\r\\n')\n"
                             "for (i in seq_len(nrow(x))) writeLines(paste(format(x[i, ], digits = 9), collapse = ' '), con, sep = '\\r\\n')\n"
                             "close(con)\n";
  EXPECT_EQ(batch.run(Interpreter::R, script), "");
  return readFile(batch / "USArrests.dat");
}

// Whether a run stopped without a marker, saying that its values leave single precision and that
// rescaling the data helps: the one refusal allowed at the far ends of the range.
inline bool refusedForTheRange(const EngineOutcome& o) {
  for (const std::string& l : o.console) {
    if (l.find("SINGLE PRECISION") != std::string::npos && l.find("RESCALING THE DATA HELPS") != std::string::npos) {
      return o.status != 0 && !o.marker.has_value();
    }
  }
  return false;
}

// Rows of numbers as one vector, row after row.
inline std::vector<double> flat(const std::vector<std::vector<double>>& rows) {
  std::vector<double> v;
  for (const auto& row : rows) v.insert(v.end(), row.begin(), row.end());
  return v;
}

// Whether a line shows an infinite or undefined value as the engines print them.
inline bool showsNonFinite(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    std::istringstream words(l);
    for (std::string w; words >> w;) {
      if (w == "Infinity" || w == "-Infinity" || w == "NaN") return true;
    }
  }
  return false;
}

// The numbers of lines [from, to), one vector a line.
inline std::vector<std::vector<double>> numberRows(const std::vector<std::string>& lines, std::size_t from,
                                                   std::size_t to) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = from; i < std::min(to, lines.size()); ++i) rows.push_back(numbersIn(lines[i]));
  return rows;
}

// `scaled` holds the rows of `plain` times `factor`, each column up to its sign (an axis's sign is
// arbitrary), within `relative` times the column's largest value times `factor`, plus `absolute`:
// the printed digits of values that shrink below the last decimal read 0 in both.
inline void expectColumnsScaled(const std::vector<std::vector<double>>& plain,
                                const std::vector<std::vector<double>>& scaled, double factor, double relative,
                                double absolute) {
  ASSERT_EQ(scaled.size(), plain.size());
  if (plain.empty()) return;
  const std::size_t columns = plain[0].size();
  for (std::size_t k = 0; k < columns; ++k) {
    double largest = 0.0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(plain[i].size(), columns);
      ASSERT_EQ(scaled[i].size(), columns);
      if (std::fabs(plain[i][k]) > largest) {
        largest = std::fabs(plain[i][k]);
        at = i;
      }
    }
    const double sign = plain[at][k] * scaled[at][k] < 0.0 ? -1.0 : 1.0;
    const double tolerance = relative * largest * factor + absolute;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_NEAR(scaled[i][k], sign * plain[i][k] * factor, tolerance) << "row " << i + 1 << ", column " << k + 1;
    }
  }
}

}  // namespace kvtest
