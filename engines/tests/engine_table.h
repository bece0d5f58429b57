// The table of the twenty engines that the every-engine tests share: each engine's parameter file as
// its front-end writes it, the data it runs on, and helpers that lay out one run in a folder.
//
// One row an engine: its parameter file with @DATA@ (the data file), @OUT@ (its first result file)
// and, for the engines that read labels, a second form with @LAB@ (the object label file).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace every_engine {

namespace fs = std::filesystem;

// Three variables (rows) on six objects, the same as 0/1 values, the six objects as rows, a
// semimatrix of six objects, and two groups of three objects on two variables as the
// ordination front-end groups them (counts, the group sizes, then one value a line).
inline const char* const kRaw =
    "Six objects\r\n 3 6\r\n 1.0 2.0 4.0 7.0 3.0 5.0\r\n 0.0 1.5 1.0 5.0 2.0 4.0\r\n 2.0 2.0 0.5 1.0 6.0 3.0\r\n";
inline const char* const kBinary = "Six objects\r\n 3 6\r\n 1 0 1 1 0 0\r\n 0 1 1 0 1 0\r\n 1 1 0 0 0 1\r\n";
inline const char* const kRows =
    "Six objects\r\n 6 3\r\n 1.0 0.0 2.0\r\n 2.0 1.5 2.0\r\n 4.0 1.0 0.5\r\n 7.0 5.0 1.0\r\n 3.0 2.0 6.0\r\n"
    " 5.0 4.0 3.0\r\n";
inline const char* const kSemimatrix =
    "Six objects\r\n 6\r\n 0\r\n 1 0\r\n 2 1 0\r\n 10 11 12 0\r\n 11 10 9 1 0\r\n 12 13 10 2 1 0\r\n";
inline const char* const kGrouped =
    "Two groups\r\n         6         2         2\r\n3\r\n3\r\n"
    "        1.0000\r\n        2.0000\r\n        2.0000\r\n        1.0000\r\n        1.5000\r\n        1.2000\r\n"
    "        6.0000\r\n        7.0000\r\n        7.0000\r\n        5.0000\r\n        6.5000\r\n        6.0000\r\n";
inline const char* const kLabels = "6\r\nAlder\r\nBirch\r\nCedar\r\nDogwood\r\nElm\r\nFir\r\n";

struct Engine {
  const char* name;
  const char* parameterFile;
  const char* data;
  const char* parameters;
  const char* labelled = nullptr;  // the parameters with the object labels read from @LAB@
  friend void PrintTo(const Engine& e, std::ostream* os) { *os << e.name; }
};

inline const Engine kEngines[] = {
    {"QORVEL", "QORVEL.KV$", kRaw,
     "         6         3  35   0  0  0  2  0 2.0E+0000  0 4.13700000000E-0001\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n",
     "         6         3  35   0  0  2  2  0 2.0E+0000  0 4.13700000000E-0001\r\n@DATA@\r\n@OUT@\r\nnothing\r\nnothing\r\n@LAB@\r\n0\r\n"},
    {"WENDULOT", "WENDULOT.KV$", kRaw,
     "  35\r\n" "         3         6  0    0  0  0     2  2.0E+0000    2  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "0\r\n",
     "  35\r\n         3         6  0    0  0  2     2  2.0E+0000    2  0\r\n@DATA@\r\n@OUT@\r\n@LAB@\r\nnothing\r\n0\r\n"},
    {"HASKORIN", "HASKORIN.KV$", kRows,
     "         6         3  2  0    2 \r\n" "   1  0  0  0  1  0  1\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n",
     "         6         3  2  0    2 \r\n   1  2  0  0  1  0  1\r\n@DATA@\r\n@OUT@\r\nvarscores\r\nnothing\r\n@LAB@\r\nnothing\r\n0\r\n"},
    {"PELDUAR", "PELDUAR.KV$", kRows,
     "         6         1         2  0  0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n"},
    {"BISTELO", "BISTELO.KV$", kGrouped,
     "         2         2         6   1  0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"YUBE", "YUBE.KV$", kRows,
     "         6         2         1  1  0  0  2\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"DALTOS", "DALTOS.KV$", kRaw,
     " 0 \r\n" "  35         3         6  0    0  0  0  0  2.0E+0000   0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n",
     " 0 \r\n  35         3         6  0    0  0  0  2  2.0E+0000   0  0\r\n@DATA@\r\n@OUT@\r\nnothing\r\n@LAB@\r\nnothing\r\n0\r\n"},
    {"ZURK", "ZURK.KV$", kRaw,
     "         3         6  0\r\n" "6\r\n" "  35  0    0  0  0  0 0   0  2.0E+0000  0.0E+0000\r\n" "@DATA@\r\n" "@OUT@\r\n" "\r\n" "nothing\r\n" "  \r\n" "0\r\n"},
    {"GOVIR", "govir.KV$", kRaw,
     "         3         6  0\r\n" "3\r\n" "  35  0    0  0  0  0  0  2.0E+0000  0.0E+0000\r\n" "@DATA@\r\n" "@OUT@\r\n" "\r\n" "nothing\r\n" "  \r\n" "0\r\n"},
    {"TELIRAB", "TELIRAB.KV$", kRaw,
     "         3         6  0\r\n" "        35\r\n" "    0  0  0  2.0E+0000\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "  \r\n" "0\r\n",
     "         3         6  0\r\n        35\r\n    0  0  2  2.0E+0000\r\n@DATA@\r\n@OUT@\r\n@LAB@\r\n  \r\n0\r\n"},
    {"KEFLU", "KEFLU.KV$", kBinary,
     "         3         6  0\r\n" "1\r\n" "  0  0 1   0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "\r\n" "nothing\r\n" "0\r\n",
     "         3         6  0\r\n1\r\n  0  0 1   2  0\r\n@DATA@\r\n@OUT@\r\n\r\n@LAB@\r\n0\r\n"},
    {"DORPE", "dorpe.KV$", kBinary,
     "         3         6  0\r\n" "         2  0  0  0  1  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n",
     "         3         6  0\r\n         2  0  0  2  1  0\r\n@DATA@\r\n@OUT@\r\nnothing\r\nnothing\r\n@LAB@\r\n"},
    {"SULVI", "SULVI.KV$", kSemimatrix,
     "         0         6  0\r\n" "   1  -60  0  0  0  0   -1\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n",
     "         0         6  0\r\n   1  -60  0  0  2  0   -1\r\n@DATA@\r\n@OUT@\r\nnothing\r\n@LAB@\r\nnothing\r\nnothing\r\n0\r\n"},
    {"TIRVEC", "tirvec.kv$", kSemimatrix,
     "         6  0  0         0  0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "TreDist.dis\r\n" "nothing\r\n",
     // The unrooted layout reads no labels: the labelled form roots the tree at its midpoint.
     "         6  1  1         0  0  0\r\n@DATA@\r\n@OUT@\r\nTreDist.dis\r\n@LAB@\r\n"},
    {"FOSKAM", "FOSKAM.KV$", kRaw,
     " 0    0\r\n" "         3         6   35         2    4         1    0  0  0  2.00000000000000E+0000   0 4.71100000000E-0001\r\n" "@DATA@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "@OUT@\r\n"},
    {"QYX", "QYX.KV$", kRaw,
     "         6         3         2  2.00000000000000E+0000     0  2.00000000000000E+0000   0  0\r\n" "@DATA@\r\n" "nothing\r\n" "@OUT@\r\n" " 0 \r\n"},
    {"RAUNEK", "RAUNEK.KV$", kSemimatrix,
     "         0         6    1         0     2  0         1  0  0  0  4.71100000000E-0001\r\n" "@DATA@\r\n" "nothing\r\n" "nothing\r\n" "@OUT@\r\n" "0\r\n"},
    {"PUTHAL", "puthal.KV$", kRaw,
     "         3         6    2    4 1          1  0  0  0 4.71100000000E-0001\r\n" "@DATA@\r\n" "nothing\r\n" "nothing\r\n" "@OUT@\r\n" "0\r\n"},
    {"WIXOR", "wixor.KV$", kRaw,
     "         3         6  35  5.00000000000000E+0000   0  0 4.71100000000E-0001\r\n" "@DATA@\r\n" "@OUT@\r\n" "SelectedObjects.dat\r\n" "ClSelObjects.lab\r\n" "0\r\n"},
    {"GANDEM", "gandem.KV$", kRaw,
     "         3         6     3  0  0  0\r\n" "@DATA@\r\n" "nothing\r\n" "@OUT@\r\n" "0\r\n",
     "         3         6     3  2  0  0\r\n@DATA@\r\n@LAB@\r\n@OUT@\r\n0\r\n"},
};

// The engines whose row has a labelled form.
inline std::vector<Engine> labelledEngines() {
  std::vector<Engine> engines;
  for (const Engine& e : kEngines) {
    if (e.labelled != nullptr) engines.push_back(e);
  }
  return engines;
}

// Every engine with every case, engine by engine as ::testing::Combine pairs them, leaving out the
// cases that read object labels (`labels`) on the engines that read none.
template <class Case, std::size_t N>
std::vector<std::tuple<Engine, Case>> engineCases(const Case (&cases)[N]) {
  std::vector<std::tuple<Engine, Case>> pairs;
  for (const Engine& e : kEngines) {
    for (const Case& c : cases) {
      if (!c.labels || e.labelled != nullptr) pairs.emplace_back(e, c);
    }
  }
  return pairs;
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The files of one run: the data, the labels and the name of the first result, as a case leaves them.
struct Files {
  std::string data;
  std::string labels = kLabels;
  std::string result = "out.res";
};

// The data file with its record `index` (from 0) replaced.
inline std::string withRecord(const std::string& data, std::size_t index, const std::string& record) {
  std::vector<std::string> records = kvtest::lines(data);
  records.at(index) = record;
  std::string s;
  for (const std::string& r : records) s += r + "\r\n";
  return s;
}

inline std::size_t recordCount(const std::string& data) { return kvtest::lines(data).size(); }

inline std::string firstRecords(const std::string& data, std::size_t count) {
  std::string s;
  for (const std::string& r : kvtest::lines(data)) {
    if (count-- == 0) break;
    s += r + "\r\n";
  }
  return s;
}

inline std::map<std::string, std::uint64_t> checksums(const fs::path& dir) {
  std::map<std::string, std::uint64_t> sums;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) sums[e.path().filename().string()] = kvtest::fileChecksum(e.path());
  }
  return sums;
}

// Writes the data, the labels and the engine's parameter file naming them into `dir`.
inline void writeRun(const Engine& engine, const fs::path& dir, const Files& files, bool withLabels) {
  kvtest::writeFile(dir / "in.dat", files.data);
  kvtest::writeFile(dir / "in.lab", files.labels);
  std::string parameters = withLabels ? engine.labelled : engine.parameters;
  parameters = replaced(parameters, "@DATA@", "in.dat");
  parameters = replaced(parameters, "@OUT@", files.result);
  parameters = replaced(parameters, "@LAB@", "in.lab");
  kvtest::writeFile(dir / engine.parameterFile, parameters);
}

inline kvtest::RunResult runEngine(const Engine& engine, const fs::path& dir, const Files& files, bool withLabels) {
  writeRun(engine, dir, files, withLabels);
  return kvtest::runProgram(kvtest::binDir() / engine.name, dir);
}

}  // namespace every_engine
