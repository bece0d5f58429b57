// Reading large inputs through a channel: a 4,000 x 200 data file and a 5,000-object semimatrix.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "packed_triangle.h"

namespace {

// The process id keeps two benchmark processes running at once from sharing a file.
std::string scratchFile(const char* stem) {
  return (std::filesystem::temp_directory_path() / (std::string(stem) + "-" + std::to_string(::getpid()))).string();
}

// A data file of `rows` x `cols` values in "F10.3"-like text, eight values a line.
std::string makeDataFile(int rows, int cols) {
  const std::string path = scratchFile("kvbench-data");
  // Binary mode writes the "\r\n" line ends exactly as given on every platform.
  std::ofstream out(path, std::ios::binary);
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> value(0.0f, 1000.0f);
  out << "Benchmark data\r\n" << rows << ' ' << cols << "\r\n";
  char buf[32];
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      std::snprintf(buf, sizeof buf, "%10.3f", value(gen));
      // A line ends after eight values and also at the end of a row, so each row starts on a new
      // line. A row of 200 values takes 25 lines.
      out << buf << ((j % 8 == 7 || j == cols - 1) ? "\r\n" : "");
    }
  }
  return path;
}

// Writes the lower triangle row by row with its diagonal, so row i holds i values and starts a new
// line. Indices count from 1 here, hence the test for remainder 0 where makeDataFile tests for 7.
std::string makeSemimatrixFile(int n) {
  const std::string path = scratchFile("kvbench-semi");
  std::ofstream out(path, std::ios::binary);
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> value(0.0f, 10.0f);
  out << "Benchmark semimatrix\r\n" << n << "\r\n";
  char buf[32];
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      // The diagonal is zero, and no random number is drawn for it.
      std::snprintf(buf, sizeof buf, "%10.3f", i == j ? 0.0f : value(gen));
      out << buf << ((j % 8 == 0 || j == i) ? "\r\n" : "");
    }
  }
  return path;
}

void BM_ReadDataMatrix4000x200(benchmark::State& state) {
  const std::string path = makeDataFile(4000, 200);
  for (auto _ : state) {
    // A new channel in each iteration starts again at the top of the file, so opening it and
    // skipping the two header records are part of the measured time.
    kv::Channel data(path);
    kv::skipTitleAndCounts(data);
    kv::DataMatrix m = kv::readDataMatrix(data, 4000, 200);
    benchmark::DoNotOptimize(m.values.data());
  }
  // Reports the rate in values: 800,000 per iteration.
  state.SetItemsProcessed(state.iterations() * 4000 * 200);
  // The last channel has gone out of scope by now, so the file is no longer in use by the loop.
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDataMatrix4000x200)->Unit(benchmark::kMillisecond);

void BM_ReadSemimatrix5000(benchmark::State& state) {
  // Made once before the timed loop, since writing the file takes long and is not what is
  // measured.
  const std::string path = makeSemimatrixFile(5000);
  for (auto _ : state) {
    kv::Channel data(path);
    kv::skipTitleAndCounts(data);
    std::vector<float> d = kv::readSemimatrix(data, 5000);
    benchmark::DoNotOptimize(d.data());
  }
  // Counts the stored triangle and not the full square: 12,502,500 values for 5,000 objects.
  state.SetItemsProcessed(state.iterations() * kv::packedLength(5000));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSemimatrix5000)->Unit(benchmark::kMillisecond);

}  // namespace
