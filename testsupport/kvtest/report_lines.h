// Finding things in the lines of an engine's report or console, as the end-to-end tests read them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// Every token of the line that is a number, whatever stands between them (labels, captions).
inline std::vector<double> numbersIn(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (std::string token; in >> token;) {
    char* end = nullptr;
    const double x = std::strtod(token.c_str(), &end);
    if (end != token.c_str() && *end == '\0') v.push_back(x);
  }
  return v;
}

// The index of the first line from `from` on that is `text`; lines.size() when there is none.
inline std::size_t findLine(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == text) return i;
  return lines.size();
}

// The index of the first line from `from` on that contains `text`; lines.size() when there is none.
inline std::size_t findLineContaining(const std::vector<std::string>& lines, const std::string& text,
                                      std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

// How many lines contain `text`.
inline std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// How many lines begin with `prefix`.
inline int countOf(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// A partitioning report's membership vector of each search or run: the first non-empty line after
// each " GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION".
inline std::vector<std::vector<std::int32_t>> membershipVectors(const std::vector<std::string>& report) {
  std::vector<std::vector<std::int32_t>> vectors;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] != " GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION") continue;
    std::size_t at = i + 1;
    while (at < report.size() && report[at].empty()) ++at;
    std::istringstream numbers(at < report.size() ? report[at] : "");
    std::vector<std::int32_t> m;
    for (std::int32_t c; numbers >> c;) m.push_back(c);
    vectors.push_back(m);
  }
  return vectors;
}

}  // namespace kvtest
