// Eval_Complex of a level formula and of a Filter formula over a million points against hand-written
// std::complex code of the same arithmetic, a formula with a filter parsed and evaluated at 10^5 points (point by
// point and by blocks) against the same in std::complex, the cost of the Escape hook alone, a formula of 20,000 bracket
// groups (parse and evaluate, with the bytes it holds and the peak of the bytes it allocates as counters), and
// Poly_RootsMuller on Bessel denominators with the largest root distance to Eigen's companion-matrix eigenvalues as a
// counter.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "BesselCoefficients.h"
#include "PlatformHooks.h"
#include "W_MathMuller.h"
#include "W_NumParser.h"

// While gNumParserBenchCounting is set, every operator new and delete of the program counts the usable bytes of
// its block, so that a benchmark reads the bytes live at a moment and their peak (mallinfo2 does not see the blocks
// that malloc maps).  Counting is set only around one untimed pass whose blocks are all freed within it, and off
// in the timed loops (the counting itself changes the timings of malloc several times over).
namespace {
bool gNumParserBenchCounting = false;
int64_t gNumParserBenchLive = 0;
int64_t gNumParserBenchPeak = 0;
void* CountedNew(size_t aSize) {
  void* p = std::malloc(aSize == 0 ? 1 : aSize);
  if (p == nullptr) throw std::bad_alloc();
  if (gNumParserBenchCounting) {
    gNumParserBenchLive += static_cast<int64_t>(malloc_usable_size(p));
    gNumParserBenchPeak = std::max(gNumParserBenchPeak, gNumParserBenchLive);
  }
  return p;
}
void CountedDelete(void* p) {
  if (p == nullptr) return;
  if (gNumParserBenchCounting) gNumParserBenchLive -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t aSize) { return CountedNew(aSize); }
void* operator new[](size_t aSize) { return CountedNew(aSize); }
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }

namespace {

constexpr int kPoints = 1000000;

void BM_EvalComplex_LevelFormula(benchmark::State& state) {
  TNumParser p;
  p.MakeVariables("x z");
  p.Interpret("20*Log(Abs(z))+x*0.5", 1);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      p.SetVariable("x", double(i));
      p.SetVariable("z", Complex{1.0 + i * 1e-3, 0.5});
      sum += p.Eval_Complex().x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EvalComplex_LevelFormula)->Unit(benchmark::kMillisecond);

// The same with the variables found once and written through their terms: the formula's own cost without the two
// look-ups by name per point.
void BM_EvalComplex_LevelFormula_VariablesByTerm(benchmark::State& state) {
  TNumParser p;
  p.MakeVariables("x z");
  p.Interpret("20*Log(Abs(z))+x*0.5", 1);
  TConstTerm *x = nullptr, *z = nullptr;
  p.GetVariableByName("x", x);
  p.GetVariableByName("z", z);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      x->FValue = Complex{double(i), 0.0};
      z->FValue = Complex{1.0 + i * 1e-3, 0.5};
      sum += p.Eval_Complex().x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EvalComplex_LevelFormula_VariablesByTerm)->Unit(benchmark::kMillisecond);

// The same points through Eval_ComplexBlock: the variables as columns, the formula run over blocks of points.
void BM_EvalComplexBlock_LevelFormula(benchmark::State& state) {
  TNumParser p;
  p.MakeVariables("x z");
  p.Interpret("20*Log(Abs(z))+x*0.5", 1);
  std::vector<Complex> x(kPoints), z(kPoints), out(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    x[i] = Complex{double(i), 0.0};
    z[i] = Complex{1.0 + i * 1e-3, 0.5};
  }
  const Complex* columns[2] = {x.data(), z.data()};
  for (auto _ : state) {
    p.Eval_ComplexBlock(columns, 2, kPoints, out.data());
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) sum += out[i].x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EvalComplexBlock_LevelFormula)->Unit(benchmark::kMillisecond);

void BM_StdComplex_LevelFormula(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      const std::complex<double> z(1.0 + i * 1e-3, 0.5);
      benchmark::DoNotOptimize(z);
      sum += (20.0 * std::log10(std::complex<double>(std::abs(z), 0.0)) + double(i) * 0.5).real();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StdComplex_LevelFormula)->Unit(benchmark::kMillisecond);

void BM_EvalComplex_FilterFormula(benchmark::State& state) {
  TNumParser p;
  p.MakeVariables("x");
  p.Interpret("Filter(x, 4, 1, 1)", 1);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      p.SetVariable("x", 0.01 + i * 1e-5);
      sum += p.Eval_Complex().x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EvalComplex_FilterFormula)->Unit(benchmark::kMillisecond);

// Butterworth-4 highpass, s^4 / (1 + 2.6131 s + 3.4142 s^2 + 2.6131 s^3 + s^4), at s = j w by Horner's rule: the
// C++ form of "Filter(w, 4, 1, 1)".
std::complex<double> ButterworthHighpass4(double w) {
  static constexpr double a[5] = {1, 2.6131259297527531, 3.4142135623730950, 2.6131259297527531, 1};
  const std::complex<double> s(0.0, w);
  std::complex<double> d = a[4];
  for (int k = 3; k >= 0; --k) d = d * s + a[k];
  const std::complex<double> s2 = s * s;
  return s2 * s2 / d;
}

void BM_StdComplex_FilterFormula(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      const double w = 0.01 + i * 1e-5;
      benchmark::DoNotOptimize(w);
      sum += ButterworthHighpass4(w).real();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StdComplex_FilterFormula)->Unit(benchmark::kMillisecond);

// A user's formula as the curve editor runs it: parsed once, then evaluated at 10^5 points of a frequency axis.
void BM_ParseAndEvaluate_1e5Points(benchmark::State& state) {
  constexpr int kCurvePoints = 100000;
  for (auto _ : state) {
    TNumParser p;
    p.MakeVariables("x");
    p.Interpret("20*Log(Abs(Filter(x, 4, 1, 1)))+Sqrt(x)*0.01", 1);
    double sum = 0;
    for (int i = 0; i < kCurvePoints; ++i) {
      p.SetVariable("x", 20.0 + i * 0.2);
      sum += p.Eval_Complex().x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_ParseAndEvaluate_1e5Points)->Unit(benchmark::kMillisecond);

// The same through Eval_ComplexBlock: the points as one column.
void BM_ParseAndEvaluateBlock_1e5Points(benchmark::State& state) {
  constexpr int kCurvePoints = 100000;
  std::vector<Complex> x(kCurvePoints), out(kCurvePoints);
  for (int i = 0; i < kCurvePoints; ++i) x[i] = Complex{20.0 + i * 0.2, 0.0};
  const Complex* columns[1] = {x.data()};
  for (auto _ : state) {
    TNumParser p;
    p.MakeVariables("x");
    p.Interpret("20*Log(Abs(Filter(x, 4, 1, 1)))+Sqrt(x)*0.01", 1);
    p.Eval_ComplexBlock(columns, 1, kCurvePoints, out.data());
    double sum = 0;
    for (int i = 0; i < kCurvePoints; ++i) sum += out[i].x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_ParseAndEvaluateBlock_1e5Points)->Unit(benchmark::kMillisecond);

// The same expression written in std::complex (the filter as in BM_StdComplex_FilterFormula), at the same 10^5
// points.
void BM_StdComplex_ParseAndEvaluate_1e5Points(benchmark::State& state) {
  constexpr int kCurvePoints = 100000;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kCurvePoints; ++i) {
      const double x = 20.0 + i * 0.2;
      benchmark::DoNotOptimize(x);
      sum += 20.0 * std::log10(std::abs(ButterworthHighpass4(x))) + std::sqrt(x) * 0.01;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_StdComplex_ParseAndEvaluate_1e5Points)->Unit(benchmark::kMillisecond);

// 20,000 bracket groups of aGroup joined by "+", a text of some 140 KB: parsed and evaluated once per iteration.
void RunManyBracketGroups(benchmark::State& state, const std::string& aGroup) {
  std::string text = aGroup;
  for (int i = 1; i < 20000; ++i) text += "+" + aGroup;
  for (auto _ : state) {
    TNumParser p;
    p.MakeVariables("x");
    p.Interpret(text, 1);
    benchmark::DoNotOptimize(p.Eval_Complex());
  }
  // One counted pass: the bytes the parser holds after the evaluation, and the peak during parse and evaluation.
  gNumParserBenchLive = gNumParserBenchPeak = 0;
  gNumParserBenchCounting = true;
  double heldMB = 0;
  {
    TNumParser p;
    p.MakeVariables("x");
    p.Interpret(text, 1);
    benchmark::DoNotOptimize(p.Eval_Complex());
    heldMB = static_cast<double>(gNumParserBenchLive) / 1048576.0;
  }
  gNumParserBenchCounting = false;
  state.counters["held_MB"] = heldMB;
  state.counters["peak_MB"] = static_cast<double>(gNumParserBenchPeak) / 1048576.0;
}

// abs(1)+abs(1)+...: constant groups, which the parser folds.
void BM_ManyBracketGroups(benchmark::State& state) { RunManyBracketGroups(state, "abs(1)"); }
BENCHMARK(BM_ManyBracketGroups)->Unit(benchmark::kMillisecond);

// abs(x)+abs(x)+...: groups of a variable, which keep their argument formulas.
void BM_ManyBracketGroupsOfAVariable(benchmark::State& state) { RunManyBracketGroups(state, "abs(x)"); }
BENCHMARK(BM_ManyBracketGroupsOfAVariable)->Unit(benchmark::kMillisecond);

// A formula of n opening brackets (nested far beyond the bound): its error, at two sizes to show the growth.
void BM_DeepNesting(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), '(');
  for (auto _ : state) {
    TNumParser p;
    try {
      p.Interpret(text, 1);
      benchmark::DoNotOptimize(p.Eval_Complex());
    } catch (const std::exception&) {
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DeepNesting)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EscapeHook(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) platform::Hook_Wait_EscapeUp();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EscapeHook)->Unit(benchmark::kMillisecond);

using testsupport::BesselDenominator;

// Arguments: degree, scaling flag.  Beyond degree 20 the coefficient form is ill-conditioned, so the counter shows
// the conditioning of the problem as much as the accuracy of the method.
void BM_Muller_Bessel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool scale = state.range(1) != 0;
  const TZahlVector a = BesselDenominator(n);
  TZahlVector re(n + 1), im(n + 1);
  for (auto _ : state) {
    try {
      Poly_RootsMuller(scale, n, a, im, re);
    } catch (const Exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    benchmark::DoNotOptimize(re.data());
  }
  // Largest relative distance to the (balanced) companion-matrix eigenvalues.
  const double s = std::pow(a[0], 1.0 / n);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (int i = 1; i < n; ++i) m(i, i - 1) = 1.0;
  for (int i = 0; i < n; ++i) m(i, n - 1) = -a[i] / std::pow(s, n - i);
  Eigen::EigenSolver<Eigen::MatrixXd> es(m);
  std::vector<std::complex<double>> ref;
  for (int i = 0; i < n; ++i) ref.push_back(es.eigenvalues()[i] * s);
  double worst = 0;
  for (int i = 0; i < n; ++i) {
    const std::complex<double> z(re[i], im[i]);
    auto it =
        std::min_element(ref.begin(), ref.end(), [&](auto p, auto q) { return std::abs(p - z) < std::abs(q - z); });
    worst = std::max(worst, std::abs(*it - z) / std::abs(z));
    ref.erase(it);
  }
  state.counters["max_rel_err_vs_eigen"] = worst;
}
BENCHMARK(BM_Muller_Bessel)
    ->ArgsProduct({{10, 50, 100}, {0, 1}})
    ->ArgNames({"n", "scaled"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
