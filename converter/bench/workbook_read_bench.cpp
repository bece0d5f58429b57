// Benchmark: reading a whole BIFF8 workbook with every cell event handled as the converter window
// handles it (numbers shown through their format). workbook_vs_sheetjs.sh makes the workbook
// with the npm package xlsx and names it in KV_BENCH_WORKBOOK.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "xls_read.h"

namespace {

void BM_ReadWorkbook(benchmark::State& state) {
  const char* path = std::getenv("KV_BENCH_WORKBOOK");
  if (!path) {
    state.SkipWithError("KV_BENCH_WORKBOOK names no workbook; workbook_vs_sheetjs.sh makes one");
    return;
  }
  kv::TXLSRead reader;
  reader.FileName = path;
  std::size_t cells = 0, bytes = 0;
  auto number = [&](kv::TXLSRead& r, int, int, int formatIndex, double value, bool) {
    ++cells;
    bytes += r.FormatValue(formatIndex, value).size();
  };
  reader.OnNumberCell = number;
  reader.OnDateTimeCell = number;
  reader.OnStringCell = [&](kv::TXLSRead&, int, int, int, const std::string& v, bool) {
    ++cells;
    bytes += v.size();
  };
  reader.OnRichCell = [&](kv::TXLSRead&, int, int, int, const std::string& v, std::span<const kv::FormatRun>) {
    ++cells;
    bytes += v.size();
  };
  reader.OnBlankCell = [&](kv::TXLSRead&, int, int, int) { ++cells; };
  reader.OnBoolCell = [&](kv::TXLSRead&, int, int, int, bool, bool) { ++cells; };
  reader.OnFormulaCell = [&](kv::TXLSRead&, int, int, const std::string& f) { bytes += f.size(); };
  for (auto _ : state) {
    cells = bytes = 0;
    reader.ReadWorkbook();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
