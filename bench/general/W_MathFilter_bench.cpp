// The response of a Butterworth prototype of order n at 1000 frequencies by three methods, each with its largest
// level error against the closed form |H|^2 = 1/(1 + w^(2n)) as a counter: the pole-zero product that GetResponse
// uses, the quotient of the two polynomials in double (the library's coefficients, Horner on a plain array), the
// quotient in extended precision (coefficients by the product formula and Horner, both in long double), and
// GetResponse of the same coefficients without the poles (the library's quotient on its coefficient lists).  Then the Bessel roots,
// the Butterworth-Thomson transition of order 100 and the impulse response by series and by residues.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "W_MathFilter.h"
#include "W_MathZ.h"

namespace {

constexpr int kFrequencies = 1000;

std::vector<double> Frequencies() {
  std::vector<double> w(kFrequencies);
  for (int i = 0; i < kFrequencies; ++i) w[i] = 0.05 * std::pow(400.0, i / (kFrequencies - 1.0));
  return w;
}

double LevelError(double w, int n, double magnitude) {
  const double exactDB = -10.0 * std::log10(1.0 + std::pow(w, 2.0 * n));
  if (exactDB < -200) return 0.0;
  return std::fabs(20.0 * std::log10(magnitude) - exactDB);
}

// Arguments: order, method (0 pole-zero, 1 double quotient, 2 long double quotient, 3 the library's quotient).
void BM_ButterworthResponse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int method = static_cast<int>(state.range(1));
  TTransferFun t;
  Make_ButterworthLP(t, n);
  const TZahlVector a = t.DenomCoeffs();
  TTransferFun plain;
  for (int k = 0; k <= n; ++k) plain.InsertDenomCoeff(k, a[k]);
  plain.InsertNumCoeff(0, 1.0);
  std::vector<long double> al(static_cast<size_t>(n) + 1, 1.0L);
  const long double g = std::acos(-1.0L) / 2 / n;
  long double p = 1.0L;
  for (int k = 1; k < n; ++k) al[k] = p *= std::cos((k - 1) * g) / std::sin(k * g);
  const std::vector<double> ws = Frequencies();
  auto response = [&](double w) -> std::complex<double> {
    if (method == 0 || method == 3) {
      Complex z;
      (method == 0 ? t : plain).GetResponse(z, w);
      return {z.x, z.y};
    }
    if (method == 1) {
      std::complex<double> d = a[n], s(0, w);
      for (int k = n - 1; k >= 0; --k) d = d * s + a[k];
      return 1.0 / d;
    }
    std::complex<long double> d = al[n], s(0, w);
    for (int k = n - 1; k >= 0; --k) d = d * s + al[k];
    const std::complex<long double> h = 1.0L / d;
    return {static_cast<double>(h.real()), static_cast<double>(h.imag())};
  };
  for (auto _ : state) {
    for (double w : ws) benchmark::DoNotOptimize(response(w));
  }
  double worst = 0.0;
  for (double w : ws) worst = std::max(worst, LevelError(w, n, std::abs(response(w))));
  state.counters["max_level_error_dB"] = worst;
  state.SetItemsProcessed(state.iterations() * kFrequencies);
}
BENCHMARK(BM_ButterworthResponse)
    ->ArgsProduct({{12, 40, 100}, {0, 1, 2, 3}})
    ->ArgNames({"n", "method"})
    ->Unit(benchmark::kMicrosecond);

void BM_BesselRoots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BesselDenominatorRoots(n));
}
BENCHMARK(BM_BesselRoots)->Arg(12)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_MakeButterThomson100(benchmark::State& state) {
  for (auto _ : state) {
    TTransferFun t;
    Make_ButterThomsonLP(t, 100, 0.5);
    benchmark::DoNotOptimize(t.Get_PoleZero());
  }
}
BENCHMARK(BM_MakeButterThomson100)->Unit(benchmark::kMillisecond);

// Argument: t in tenths; the Chebyshev-4 (1 dB) impulse response, by series at 0.5 and by residues at 30.
void BM_ImpulseResponse(benchmark::State& state) {
  const double t = state.range(0) / 10.0;
  TTransferFun f;
  Make_ChebyshevLP(f, 4, 1.0);
  TZahlVector c(60);
  f.MakeLaurentForImpuls(c);
  for (auto _ : state) benchmark::DoNotOptimize(f.ImpulsResponse(c, t));
}
BENCHMARK(BM_ImpulseResponse)->Arg(5)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
