// What the BISTELO tests share: grouped data files, parameter files as the front-end writes them,
// running the program, and reading its report and score files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"

namespace bistelotest {

namespace fs = std::filesystem;

// Objects group by group, each a row of P values.
struct GroupedData {
  std::string title = "grouped test data";
  std::int32_t variables = 0;
  std::vector<std::int32_t> sizes;
  std::vector<std::vector<double>> rows;
  std::int32_t objects() const { return static_cast<std::int32_t>(rows.size()); }
  std::int32_t groups() const { return static_cast<std::int32_t>(sizes.size()); }
};

// A raw data file carrying its groups: the sizes on the counts line, one object a line.
inline std::string rawGroupedFile(const GroupedData& d) {
  std::ostringstream out;
  out << d.title << "\r\n" << d.objects() << ' ' << d.variables << ' ' << d.groups();
  for (std::int32_t s : d.sizes) out << ' ' << s;
  out << "\r\n";
  out.precision(17);
  for (const auto& row : d.rows) {
    for (double v : row) out << ' ' << v;
    out << "\r\n";
  }
  return out.str();
}

// The grouped data file as the front-end writes it: counts right-aligned in 10, the sizes one a
// line, then every value a line in 14 characters with 4 decimals.
inline std::string frontEndGroupedFile(const GroupedData& d) {
  std::string out = d.title + "\r\n";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%10d%10d%10d\r\n", d.objects(), d.variables, d.groups());
  out += buffer;
  for (std::int32_t s : d.sizes) out += std::to_string(s) + "\r\n";
  for (const auto& row : d.rows) {
    for (double v : row) {
      std::snprintf(buffer, sizeof buffer, "%14.4f\r\n", v);
      out += buffer;
    }
  }
  return out;
}

// BISTELO.kv$ as the front-end writes it: P, G, N in 10, the score type in 4, the label flags in
// 3, the five names and a closing "0".
inline std::string parameterFile(std::int32_t p, std::int32_t g, std::int32_t n, std::int32_t type,
                                 const std::string& data, const std::string& objects = "objscores",
                                 const std::string& variables = "varscores", std::int32_t variableLabels = 0,
                                 std::int32_t objectLabels = 0, const std::string& variableLabelFile = "nothing",
                                 const std::string& objectLabelFile = "nothing") {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%10d%10d%10d%4d%3d%3d\r\n", p, g, n, type, variableLabels, objectLabels);
  return std::string(buffer) + data + "\r\n" + objects + "\r\n" + variables + "\r\n" + variableLabelFile + "\r\n" +
         objectLabelFile + "\r\n0\r\n";
}

inline kvtest::RunResult runBistelo(const fs::path& dir, const std::string& parameters) {
  kvtest::writeFile(dir / "BISTELO.kv$", parameters);
  return kvtest::runProgram(KV_BISTELO_PROGRAM, dir);
}

// Every number of the line, a D exponent read as E.
inline std::vector<double> numbersIn(std::string line) {
  std::replace(line.begin(), line.end(), 'D', 'E');
  return kvtest::numbersIn(line);
}

using kvtest::findLine;

// The numbers of the lines after the heading `heading` up to the first empty line after a
// non-empty one.
inline std::vector<double> blockAfter(const std::vector<std::string>& lines, const std::string& heading) {
  std::vector<double> v;
  std::size_t i = findLine(lines, heading) + 1;
  while (i < lines.size() && lines[i].empty()) ++i;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const auto n = numbersIn(lines[i]);
    v.insert(v.end(), n.begin(), n.end());
  }
  return v;
}

// A score file as records of numbers (the header record kept as text).
struct ScoreFile {
  std::string header;
  std::vector<std::vector<double>> records;
};

inline ScoreFile readScoreFile(const fs::path& file) {
  ScoreFile s;
  const auto lines = kvtest::lines(kvtest::readFile(file));
  if (lines.empty()) return s;
  s.header = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].empty()) s.records.push_back(numbersIn(lines[i]));
  }
  return s;
}

}  // namespace bistelotest
