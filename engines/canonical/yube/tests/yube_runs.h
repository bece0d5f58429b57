// What the YUBE program tests share: YUBE.KV$ as the ordination front-end writes it, a run of the
// program in a directory, and the report blocks, score files and eigenvalue file it leaves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"

namespace yubetest {

namespace fs = std::filesystem;

// Turns launch settings into a parameter file, runs the program on it and gathers what it leaves
// into one value for a test to check. A test fills a Launch and passes it to runYube, which writes
// the text from parameterFile, starts the program and returns an Outcome with the report and score
// files already split into lines and numbers. The heading constants locate blocks in the report
// through blockAfter, while column and correlation compare scores with a reference regardless of
// scale. The data file named in the Launch must already be in the run's directory.
struct Launch {
  std::int32_t objects = 0, left = 0, right = 0, option = 1, variableLabels = 0, objectLabels = 0, axes = 2;
  std::string data = "cca.dat", objectScoreFile = "objscores", variableScoreFile = "varscores",
              variableLabelFile = "nothing", objectLabelFile = "nothing";
};

// The front-end's layout: I(10) three counts, I(3) option, flags and axes; five names; "0".
inline std::string parameterFile(const Launch& l) {
  char line[128];
  // For 60 objects, 30 and 4 variables, option 0, no labels and 4 axes, the counts stand
  // right-aligned in ten columns each, followed by "  0  0  0  4": 42 characters before the line
  // end.
  std::snprintf(line, sizeof line, "%10d%10d%10d%3d%3d%3d%3d\r\n", l.objects, l.left, l.right, l.option,
                l.variableLabels, l.objectLabels, l.axes);
  std::string s = line;
  for (const std::string& name : {l.data, l.objectScoreFile, l.variableScoreFile, l.variableLabelFile, l.objectLabelFile})
    s += name + "\r\n";
  return s + "0\r\n";
}

using kvtest::findLine;
using kvtest::numbersIn;

inline bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
  return findLine(lines, text) < lines.size();
}

// The numbers of the lines after the heading `heading` (skipping empty lines right after it) up to
// the next empty line.
inline std::vector<double> blockAfter(const std::vector<std::string>& lines, const std::string& heading) {
  std::size_t i = findLine(lines, heading);
  std::vector<double> v;
  // A missing heading gives an empty vector, so callers check the size before they index the
  // result.
  if (i >= lines.size()) return v;
  ++i;
  while (i < lines.size() && lines[i].empty()) ++i;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const auto n = numbersIn(lines[i]);
    v.insert(v.end(), n.begin(), n.end());
  }
  return v;
}

struct ScoreFile {
  std::string header;
  std::vector<double> counts;
  std::vector<std::string> lines;  // the rows' records as written
  std::vector<std::vector<double>> rows;
};

// A missing file gives nullopt, but a file with fewer than two lines gives a present ScoreFile
// with no rows. Entry i of lines and of rows comes from the same record.
inline std::optional<ScoreFile> readScoreFile(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  const std::vector<std::string> l = kvtest::lines(kvtest::readFile(p.string()));
  ScoreFile s;
  if (l.size() < 2) return s;
  s.header = l[0];
  s.counts = numbersIn(l[1]);
  for (std::size_t i = 2; i < l.size(); ++i) {
    s.lines.push_back(l[i]);
    s.rows.push_back(numbersIn(l[i]));
  }
  return s;
}

struct Outcome {
  int status = -1;
  std::vector<std::string> console, report;
  std::optional<ScoreFile> objectScores, variableScores;
  std::optional<std::string> eigenvalues, marker;
  bool scratchLeft = false;
};

inline std::optional<std::string> readIfExists(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  return kvtest::readFile(p.string());
}

inline Outcome runYube(const std::string& program, const fs::path& dir, const Launch& l) {
  kvtest::writeFile((dir / "YUBE.KV$").string(), parameterFile(l));
  const kvtest::RunResult r = kvtest::runProgram(program, dir);
  Outcome o;
  o.status = r.status;
  o.console = kvtest::lines(r.output);
  // The report is read from the parameter file's own name, so the text written above is gone once
  // the program has started its report.
  o.report = kvtest::lines(kvtest::readFile((dir / "YUBE.KV$").string()));
  o.objectScores = readScoreFile(dir / l.objectScoreFile);
  o.variableScores = readScoreFile(dir / l.variableScoreFile);
  o.eigenvalues = readIfExists(dir / "EIGENV.KV$");
  o.marker = readIfExists(dir / "SUCCES.KV$");
  o.scratchLeft = fs::exists(dir / "T.TMP");
  return o;
}

// Report headings.
inline const std::string kEigenHeading = " BY CANONICAL AXES FROM RIGHT SET) ";
inline const std::string kPercentHeading = " PERCENTAGE VARIANCES OF INTERSET RELATION";
inline const std::string kCorrelationHeading = " BETWEEN-SET CORRELATIONS";
inline const std::string kPlotLine = "   HORIZONTAL AXIS IS DIMENSION   1";

// The column `axis` of score rows.
inline std::vector<double> column(const std::vector<std::vector<double>>& rows, std::size_t axis, std::size_t from = 0,
                                  std::size_t count = SIZE_MAX) {
  std::vector<double> v;
  // Counting the values taken, not computing from + count, keeps the default SIZE_MAX from
  // overflowing. A row too short for the axis throws through at().
  for (std::size_t i = from; i < rows.size() && v.size() < count; ++i) v.push_back(rows[i].at(axis));
  return v;
}

// Plain Pearson correlation, unweighted; b must be at least as long as a. A constant or empty
// column gives 0/0, a NaN that fails any EXPECT_NEAR on it.
inline double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t size = a.size();
  const auto n = static_cast<double>(size);
  double sa = 0, sb = 0;
  for (std::size_t i = 0; i < size; ++i) {
    sa += a[i];
    sb += b[i];
  }
  double cab = 0, caa = 0, cbb = 0;
  for (std::size_t i = 0; i < size; ++i) {
    cab += (a[i] - sa / n) * (b[i] - sb / n);
    caa += (a[i] - sa / n) * (a[i] - sa / n);
    cbb += (b[i] - sb / n) * (b[i] - sb / n);
  }
  return cab / std::sqrt(caa * cbb);
}

}  // namespace yubetest
