// Benchmark: the converter opening a 20,000 x 50 workbook into its grid (both reading passes) and
// saving the grid as a workbook again. mirbos_vs_xlrd.sh names the workbook in
// KV_MIRBOS_BENCH_WORKBOOK, keeps it and has python3-xlrd read it beside.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "converter_document.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 20000;
constexpr int kColumns = 50;

// Every question is answered "no": the benchmark asks none.
class Silent final : public kv::frontend::UserDialogs {
 public:
  std::optional<std::string> openFileName(const kv::frontend::FileQuestion&) override { return std::nullopt; }
  std::optional<std::string> saveFileName(const kv::frontend::FileQuestion&) override { return std::nullopt; }
  void showMessage(const std::string&) override {}
  kv::frontend::Answer askQuestion(const std::string&, bool) override { return kv::frontend::Answer::No; }
  std::optional<std::string> promptValue(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
  std::optional<kv::frontend::FontSetting> chooseFont(const kv::frontend::FontSetting&) override {
    return std::nullopt;
  }
};

// Written once, removed when the benchmark ends unless the caller named it.
struct LargeWorkbook {
  const char* named = std::getenv("KV_MIRBOS_BENCH_WORKBOOK");
  fs::path path = named ? fs::path(named) : fs::temp_directory_path() / "kv-mirbos-bench-large.xls";
  LargeWorkbook() {
    kv::TXLSWrite writer;
    writer.SetXLSVersion(kv::TXLSVersion::xls97);
    writer.FileName = path.string();
    writer.OpenFile();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) writer.WriteNumber(c, r, -1, r + c / 8.0);
    writer.CloseFile();
  }
  ~LargeWorkbook() {
    std::error_code ec;
    if (!named) fs::remove(path, ec);
  }
};

const fs::path& largeWorkbook() {
  static const LargeWorkbook workbook;
  return workbook.path;
}

void BM_OpenLargeWorkbook(benchmark::State& state) {
  Silent dialogs;
  kv::mirbos::ConverterDocument document(dialogs, kv::englishUnitedStates());
  const std::string path = largeWorkbook().string();  // written before the timing
  for (auto _ : state) {
    document.loadWorkbook(path);
    benchmark::DoNotOptimize(document.grid().cell(kColumns, kRows));
  }
  state.counters["cells"] = double(kRows) * kColumns;
}
BENCHMARK(BM_OpenLargeWorkbook)->Unit(benchmark::kMillisecond);

void BM_SaveLargeWorkbook(benchmark::State& state) {
  Silent dialogs;
  kv::mirbos::ConverterDocument document(dialogs, kv::englishUnitedStates());
  document.loadWorkbook(largeWorkbook().string());
  const fs::path out = fs::temp_directory_path() / "kv-mirbos-bench-saved.xls";
  for (auto _ : state) document.storeWorkbook(out.string());
  fs::remove(out);
  state.counters["cells"] = double(kRows) * kColumns;
}
BENCHMARK(BM_SaveLargeWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
