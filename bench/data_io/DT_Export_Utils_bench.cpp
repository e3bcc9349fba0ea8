// Number texts of the text export, a million values at the default format (exponent form, width 15,
// precision 7):
//   FormatExportNumber   Format_ExportNumber (std::to_chars, exponent padded to three digits, right-aligned)
//   SnprintfReference    snprintf("%.*E", precision - 1) with the exponent re-padded to three digits and the
//                        text right-aligned in the width: the C library's reference of the same text
// Before timing, both are run over all values and must give identical texts (else the benchmark fails).
// The values mix signs and magnitudes from 1e-300 to 1e300, zeros and exact decimal ties.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DT_Export_Utils.h"

namespace dt_export_utils_bench {

constexpr std::size_t kValues = 1000000;

std::vector<double> Values() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::uniform_int_distribution<int> kind(0, 99);
  std::vector<double> v(kValues);
  for (double& x : v) {
    const int k = kind(rng);
    if (k == 0) {
      x = 0.0;
    } else if (k < 10) {
      x = std::ldexp(std::round(mantissa(rng) * 1e4), -4);  // exact binary fractions: ties at the 7th digit
    } else if (k < 50) {
      x = mantissa(rng) * 1000.0;  // the magnitudes of curve data
    } else {
      x = mantissa(rng) * std::pow(10.0, exponent(rng));
    }
  }
  return v;
}

// The reference: the C library's exponent text, its exponent widened to three digits.
std::string Reference(double value, int width, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", precision - 1, value);
  std::string s(buf);
  const std::size_t e = s.find('E');
  if (e != std::string::npos && s.size() - e - 2 < 3) s.insert(e + 2, 3 - (s.size() - e - 2), '0');
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

const std::vector<double>& CheckedValues() {
  static const std::vector<double> values = [] {
    std::vector<double> v = Values();
    const ExportNumberFormat& f = ExportPref.NumFormat;
    for (const double x : v) {
      if (Format_ExportNumber(x) != Reference(x, f.NumWidth, f.NumPrecision)) {
        std::fprintf(stderr, "texts differ for %.17g: \"%s\" vs \"%s\"\n", x, Format_ExportNumber(x).c_str(),
                     Reference(x, f.NumWidth, f.NumPrecision).c_str());
        std::abort();
      }
    }
    return v;
  }();
  return values;
}

void FormatExportNumber(benchmark::State& state) {
  const std::vector<double>& v = CheckedValues();
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const double x : v) bytes += Format_ExportNumber(x).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
}
BENCHMARK(FormatExportNumber)->Unit(benchmark::kMillisecond);

void SnprintfReference(benchmark::State& state) {
  const std::vector<double>& v = CheckedValues();
  const ExportNumberFormat& f = ExportPref.NumFormat;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const double x : v) bytes += Reference(x, f.NumWidth, f.NumPrecision).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
}
BENCHMARK(SnprintfReference)->Unit(benchmark::kMillisecond);

}  // namespace dt_export_utils_bench
