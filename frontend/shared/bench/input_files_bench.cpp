// Reading a large raw data file (4000 x 200 values), as the front-end does when it opens one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "input_files.h"

namespace {

// Times parsing of a generated matrix text. The text is built once before the timed loop, so only
// parseRawData and one element read are measured, and its length gives the bytes-per-second
// figure.
std::string largeDataText(int rows, int columns) {
  std::string text = "Large matrix\r\n" + std::to_string(rows) + " " + std::to_string(columns) + "\r\n";
  char buffer[32];
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // The remainder is taken before the division, so values stay within 0 to 142.7143 and each
      // fills exactly 10 characters.
      std::snprintf(buffer, sizeof buffer, " %9.4f", (i * 31 + j * 17) % 1000 / 7.0);
      text += buffer;
    }
    text += "\r\n";
  }
  return text;
}

void BM_ParseRawData4000x200(benchmark::State& state) {
  const std::string text = largeDataText(4000, 200);
  for (auto _ : state) {
    auto file = kv::frontend::parseRawData(text);
    benchmark::DoNotOptimize(file.values.at(4000, 200));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseRawData4000x200)->Unit(benchmark::kMillisecond);

}  // namespace
