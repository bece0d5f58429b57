// Benchmark: writing a 20,000 x 50 BIFF8 workbook of numbers and strings as the converter window
// writes its grid, saved to disk. workbook_vs_sheetjs.sh names the file in KV_BENCH_WRITE and has
// the npm package xlsx read it back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "xls_write.h"

namespace {

// Column 0 and every fifth column hold strings, the others numbers with fractions (the same
// cells as the reader's benchmark workbook).
void writeGrid(kv::TXLSWrite& w) {
  w.OpenFile();
  for (int i = 0; i < 20000; ++i) {
    for (int j = 0; j < 50; ++j) {
      if (j % 5 == 0) {
        w.WriteString(j, i, 2, "Site " + std::to_string(i) + " v" + std::to_string(j));
      } else {
        w.WriteNumber(j, i, 1, static_cast<double>((i * 7919LL + j * 104729LL) % 100003) / 7);
      }
    }
  }
  w.CloseFile();
}

void BM_WriteWorkbook(benchmark::State& state) {
  const char* env = std::getenv("KV_BENCH_WRITE");
  const std::filesystem::path path =
      env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "kv-bench-write.xls";
  kv::TXLSWrite w;
  w.SetXLSVersion(kv::TXLSVersion::xls97);
  for (int k = 0; k < 4; ++k) w.Formats.Add();
  w.FileName = path.string();
  for (auto _ : state) writeGrid(w);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  if (!env) std::filesystem::remove(path);
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
