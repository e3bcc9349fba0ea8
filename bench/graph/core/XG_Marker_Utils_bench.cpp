// The processing-window weight over a million abscissae, as the curve code weights every point of a curve.
// BM_ProcWin_CalcWindow calls Calc_Window(record, active, ApplyRectWin, x) per value, every branch on the record
// taken per value; BM_ProcWin_PlainLoop, the reference, is a hand-written loop of the same window (Hann lower edge
// 100..200, step upper edge at 5000, the full window) with its constants hoisted.  The abscissae are spread
// logarithmically over 20 .. 20000, so every part of the window is met; argument 0 takes them in random order
// (branches unpredictable), 1 sorted, as the points of a curve come.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "XG_Marker_Utils.h"

namespace procwin_bench {

constexpr std::size_t kProcWinAbscissae = 1000000;

std::vector<double> ProcWinAbscissae(bool aSorted) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> dist(std::log(20.0), std::log(20000.0));
  std::vector<double> x(kProcWinAbscissae);
  for (double& v : x) v = std::exp(dist(rng));
  if (aSorted) std::sort(x.begin(), x.end());
  return x;
}

TGraphProcWinRec BenchWindow() {
  TGraphProcWinRec w;
  w.Active = true;
  w.SideType = pwst_Both;
  w.WinType1 = pwt_Cos;
  w.v1sub = 100;
  w.v1main = 200;
  w.WinType2 = pwt_Heav;
  w.v2main = 5000;
  w.v2sub = 5000;
  return w;
}

void BM_ProcWin_CalcWindow(benchmark::State& state) {
  const std::vector<double> x = ProcWinAbscissae(state.range(0) != 0);
  const TGraphProcWinRec w = BenchWindow();
  std::vector<double> out(x.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = Calc_Window(w, true, true, x[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_ProcWin_CalcWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ProcWin_PlainLoop(benchmark::State& state) {
  const std::vector<double> x = ProcWinAbscissae(state.range(0) != 0);
  std::vector<double> out(x.size());
  const double s1 = 100;
  const double m1 = 200;
  const double m2 = 5000;
  const double k = std::numbers::pi / (s1 - m1);
  for (auto _ : state) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double v = x[i];
      double r = 0.0;
      if (v > m1 && v < m2) {
        r = 1.0;
      } else if (v == m2) {
        r = 0.5;
      } else if (v >= s1 && v <= m1) {
        r = (std::cos((v - m1) * k) + 1.0) * 0.5;
      }
      out[i] = r;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_ProcWin_PlainLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace procwin_bench
