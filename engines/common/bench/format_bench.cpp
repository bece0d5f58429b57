// One "(8F10.3)" record through the layout writer, side by side with snprintf of the same numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "format.h"

namespace {

// Score-like values of mixed sign and magnitude; each iteration takes the next eight.
const std::vector<float>& values() {
  // Built once, on the first call, and then shared by the three benchmarks. The fixed seed gives
  // them the same numbers, so their times can be compared.
  static const std::vector<float> v = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-2000.0f, 2000.0f);
    std::vector<float> out(1024);
    // The divisor is a power of two from 1 to 128, which spreads the largest magnitudes from 2000
    // down to about 15.6.
    for (float& x : out) x = d(rng) / static_cast<float>(1 << (rng() % 8));
    return out;
  }();
  return v;
}

// Adding up the lengths gives the records a visible use without the cost of real output.
class LengthSink : public kv::RecordSink {
 public:
  void writeRecord(std::string_view line) override { length += line.size(); }
  std::size_t length = 0;
};

void layoutWriter(benchmark::State& state) {
  // Parsed before the loop, so the timing covers formatting alone.
  const kv::Layout layout = kv::Layout::parse("22(8F10.3)");
  const auto& v = values();
  LengthSink sink;
  std::size_t at = 0;
  for (auto _ : state) {
    const std::array<kv::FormatItem, 8> items = {v[at],     v[at + 1], v[at + 2], v[at + 3],
                                                 v[at + 4], v[at + 5], v[at + 6], v[at + 7]};
    kv::writeFormatted(sink, layout, items);
    // The 1024 values are a multiple of eight, so `at + 7` stays in range and the index returns to
    // 0 after 128 iterations.
    at = (at + 8) % v.size();
  }
  benchmark::DoNotOptimize(sink.length);
}
BENCHMARK(layoutWriter)->Name("EightF10.3/layoutWriter");

// The same through the layout's text, looked up in the per-thread cache each time.
void layoutWriterByText(benchmark::State& state) {
  const auto& v = values();
  LengthSink sink;
  std::size_t at = 0;
  for (auto _ : state) {
    kv::writeFormatted(sink, "22(8F10.3)",
                       {v[at], v[at + 1], v[at + 2], v[at + 3], v[at + 4], v[at + 5], v[at + 6], v[at + 7]});
    at = (at + 8) % v.size();
  }
  benchmark::DoNotOptimize(sink.length);
}
BENCHMARK(layoutWriterByText)->Name("EightF10.3/layoutWriterByText");

void snprintfBaseline(benchmark::State& state) {
  const auto& v = values();
  // Eight fields of ten characters need 81 bytes with the terminator. No value outgrows its field,
  // as -2000.000 has nine characters.
  char buf[128];
  std::size_t at = 0;
  std::size_t length = 0;
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f",
                                double{v[at]}, double{v[at + 1]}, double{v[at + 2]}, double{v[at + 3]},
                                double{v[at + 4]}, double{v[at + 5]}, double{v[at + 6]}, double{v[at + 7]});
    length += static_cast<std::size_t>(n);
    // Makes the compiler treat the text as used in every iteration, not just its length.
    benchmark::DoNotOptimize(buf);
    at = (at + 8) % v.size();
  }
  benchmark::DoNotOptimize(length);
}
BENCHMARK(snprintfBaseline)->Name("EightF10.3/snprintf");

}  // namespace
