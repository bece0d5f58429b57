// What the HASKORIN program tests read from a run: console and report lines, score files, the
// numbers of report blocks, and the comparison of coordinates with a reference up to each axis's sign.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"

namespace haskorintest {

namespace fs = std::filesystem;

// ---- the test tables ----

// A linear congruential generator for the tables' noise: the same tables on every machine.
inline std::uint32_t nextState(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// ---- HASKORIN.KV$ as the front-end writes it ----

// Five items on line 1, seven on line 2, six file names and "0". The counts and the data file
// are each test's own.
struct Launch {
  std::int32_t rows = 0, cols = 0, type = 2, matrix = 0, axes = 2;
  std::int32_t scaling = 1, objectLabels = 0, variableLabels = 0, printout = 0, variableScores = 1, objectScores = 0,
               transpose = 1;
  std::string data, objectScoreFile = "objscores", variableScoreFile = "varscores",
              variableLabelFile = "nothing", objectLabelFile = "nothing", matrixFile = "nothing";
};

inline std::string parameterFile(const Launch& l) {
  char lines[200];
  std::snprintf(lines, sizeof lines, "%10d%10d%3d%3d%5d \r\n%4d%3d%3d%3d%3d%3d%3d\r\n", l.rows, l.cols, l.type,
                l.matrix, l.axes, l.scaling, l.objectLabels, l.variableLabels, l.printout, l.variableScores,
                l.objectScores, l.transpose);
  std::string s = lines;
  for (const std::string& name :
       {l.data, l.objectScoreFile, l.variableScoreFile, l.variableLabelFile, l.objectLabelFile, l.matrixFile})
    s += name + "\r\n";
  return s + "0\r\n";
}

// ---- reading what a run leaves ----

using kvtest::findLine;
using kvtest::numbersIn;

// The numbers of the lines after `from` up to the first empty line.
inline std::vector<double> blockNumbers(const std::vector<std::string>& lines, std::size_t from) {
  std::vector<double> v;
  for (std::size_t i = from; i < lines.size() && !lines[i].empty(); ++i) {
    const auto n = numbersIn(lines[i]);
    v.insert(v.end(), n.begin(), n.end());
  }
  return v;
}

// `count` entries of `size` numbers each (the entry's number first), from the lines after the
// heading line `heading`; empty when the heading is missing or the numbers run out.
inline std::vector<std::vector<double>> entries(const std::vector<std::string>& lines, const std::string& heading,
                                         std::size_t count, std::size_t size) {
  const std::size_t at = findLine(lines, heading);
  std::vector<double> all;
  for (std::size_t i = at + 1; i < lines.size() && all.size() < count * size; ++i) {
    const auto n = numbersIn(lines[i]);
    all.insert(all.end(), n.begin(), n.end());
  }
  if (at >= lines.size() || all.size() < count * size) return {};
  std::vector<std::vector<double>> out;
  for (std::size_t e = 0; e < count; ++e) {
    out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(e * size),
                     all.begin() + static_cast<std::ptrdiff_t>((e + 1) * size));
  }
  return out;
}

// A score file: the header, the counts and the rows of values (each row a record of its own).
struct ScoreFile {
  std::string header;
  std::vector<double> counts;
  std::vector<std::vector<double>> rows;
};

inline std::optional<ScoreFile> readScoreFile(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  const std::vector<std::string> l = kvtest::lines(kvtest::readFile(p.string()));
  ScoreFile s;
  if (l.size() < 2) return s;
  s.header = l[0];
  s.counts = numbersIn(l[1]);
  for (std::size_t i = 2; i < l.size(); ++i) s.rows.push_back(numbersIn(l[i]));
  return s;
}

struct Outcome : kvtest::EngineOutcome {
  std::optional<ScoreFile> objectScores, variableScores;
  std::optional<std::string> eigenvalues, matrixFile;
  bool scratchLeft = false, transposedCopyLeft = false;
};

// Runs the program in `dir` on the parameter file's text and collects what the run leaves.
inline Outcome runHaskorin(const std::string& program, const fs::path& dir, const std::string& parameters,
                           const std::string& objectScoreFile, const std::string& variableScoreFile,
                           const std::string& matrixFile) {
  Outcome o;
  kvtest::runEngine(o, program, dir, "HASKORIN.KV$", parameters);
  o.objectScores = readScoreFile(dir / objectScoreFile);
  o.variableScores = readScoreFile(dir / variableScoreFile);
  o.eigenvalues = kvtest::readIfExists(dir / "EIGENV.KV$");
  if (matrixFile != "nothing") o.matrixFile = kvtest::readIfExists(dir / matrixFile);
  o.scratchLeft = fs::exists(dir / "T.TMP");
  o.transposedCopyLeft = fs::exists(dir / "NEWDATA.kv$");
  return o;
}

// Rows of `columns` values, row by row.
using Rows = std::vector<std::vector<double>>;

inline Rows rowsOf(const std::vector<double>& v, std::size_t columns) {
  Rows out;
  for (std::size_t i = 0; i + columns <= v.size(); i += columns)
    out.emplace_back(v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(i + columns));
  return out;
}

inline std::string padded(const std::string& s, std::size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s;
}

// The sign of each axis: an eigenvector's sign is arbitrary, but one run gives the objects and the
// variables the same one.
inline std::vector<double> axisSigns(const Rows& ours, const Rows& ref, std::size_t axes) {
  std::vector<double> signs(axes, 1.0);
  for (std::size_t k = 0; k < axes; ++k) {
    double dot = 0;
    for (std::size_t i = 0; i < std::min(ours.size(), ref.size()); ++i)
      if (k < ours[i].size() && k < ref[i].size()) dot += ours[i][k] * ref[i][k];
    signs[k] = dot < 0 ? -1.0 : 1.0;
  }
  return signs;
}

// Values agree to 1e-3 of their axis's largest value, plus the rounding of the printed text.
inline void expectRowsMatch(const Rows& ours, const Rows& ref, const std::vector<double>& signs, double printed,
                     const char* where) {
  ASSERT_EQ(ours.size(), ref.size()) << where;
  for (std::size_t k = 0; k < signs.size(); ++k) {
    double scale = 0;
    for (const auto& r : ref) scale = std::max(scale, std::fabs(r[k]));
    for (std::size_t i = 0; i < ref.size(); ++i) {
      ASSERT_EQ(ours[i].size(), ref[i].size()) << where << ", row " << i + 1;
      EXPECT_NEAR(ours[i][k], signs[k] * ref[i][k], 1e-3 * scale + printed)
          << where << ": row " << i + 1 << ", component " << k + 1;
    }
  }
}

// Drops the leading entry number of each entry.
inline Rows withoutNumbers(const Rows& entries) {
  Rows out;
  for (const auto& e : entries) out.emplace_back(e.begin() + 1, e.end());
  return out;
}

}  // namespace haskorintest
