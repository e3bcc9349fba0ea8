// FloatToUnitStr (3 decimals, distance) and StrToFloat_Unit over a million values against std::to_chars and
// std::from_chars of the same values.

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "W_Strings.h"

namespace {

// Times number formatting and parsing, each next to the standard library's conversion of the same
// values. Values supplies the input before the timed loop, and the parsing benchmarks also prepare
// their texts there, so the loops hold little beyond the conversions. Summed lengths or values go
// to DoNotOptimize to keep the results in use.
constexpr int kCount = 1000000;

// Grows geometrically from 1.234e-7 to about 1.3e3, so the input mixes very small and ordinary
// magnitudes.
std::vector<double> Values() {
  std::vector<double> v(kCount);
  double x = 1.234e-7;
  for (int i = 0; i < kCount; ++i) {
    v[i] = x;
    x *= 1.0000231;  // spans about ten decades
  }
  return v;
}

void BM_FloatToUnitStr_Distance(benchmark::State& state) {
  const auto values = Values();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const double x : values) total += FloatToUnitStr(3, ut_Distance, false, x).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_FloatToUnitStr_Distance)->Unit(benchmark::kMillisecond);

void BM_ToChars_Fixed3(benchmark::State& state) {
  const auto values = Values();
  for (auto _ : state) {
    std::size_t total = 0;
    char buf[64];
    for (const double x : values) {
      // Values below 0.0005, roughly the first 360,000, come out as 0.000. The result has no
      // terminating zero; r.ptr marks its end.
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 3);
      // Building a string keeps the cost of a text object in the reference too.
      total += std::string(buf, r.ptr).size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_ToChars_Fixed3)->Unit(benchmark::kMillisecond);

void BM_StrToFloat_Unit_Distance(benchmark::State& state) {
  const auto values = Values();
  std::vector<std::string> texts;
  texts.reserve(kCount);
  for (const double x : values) texts.push_back(FloatToUnitStr(3, ut_Distance, true, x));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts) {
      double v = 0;
      StrToFloat_Unit(t, ut_Distance, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_StrToFloat_Unit_Distance)->Unit(benchmark::kMillisecond);

void BM_FromChars(benchmark::State& state) {
  const auto values = Values();
  std::vector<std::string> texts;
  texts.reserve(kCount);
  char buf[64];
  for (const double x : values) {
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // so these texts differ from the three-decimal ones parsed above.
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    texts.emplace_back(buf, r.ptr);
  }
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts) {
      // from_chars leaves v untouched on failure, so a rejected text would add 0.
      double v = 0;
      std::from_chars(t.data(), t.data() + t.size(), v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond);

}  // namespace
