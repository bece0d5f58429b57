// Finding things in the lines of an engine's report or console, as the end-to-end tests read them.
#pragma once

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

}  // namespace kvtest
