// The grid passes of the x axis on an 800 x 600 graph (emptying the lists, then CalcAxis filling grid lines and
// numbers): linear 0 .. 100 by 1, six decades with every decade position, third octaves 20 Hz .. 20 kHz and the
// angle grid of a full polar graph; each against a plain loop that computes the same values and pixels into a
// fixed array, without lists, levels or texts.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "BenchGuiApp.h"
#include "W_Math0.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"

namespace graph_axis_calc_bench {

// Times each grid case through the graph's CalcAxis and through bare arithmetic, so that the two
// results can be set side by side. Both benchmarks take a Pass as their argument and prepare the
// graph with Setup before timing starts. BM_AxisPass then refills the graph's own lists in every
// iteration, while BM_PlainLoop only reads the plot rectangle and polar data once and overwrites
// its arrays.
QApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

// The values serve as benchmark arguments. EveryPass runs from Linear to Polar, so a pass added
// after Polar also needs a new upper bound there, besides its cases in Setup and BM_PlainLoop.
enum class Pass { Linear, Decades, ThirdOctaves, Polar };

// An 800 x 600 graph laid out for the pass.
void Setup(TWGraph_Base& g, Pass pass) {
  TWAxisX& x = g.xAxis();
  TGraphStepRec step;
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  switch (pass) {
    case Pass::Linear:
      x.Set_AxisType(dat_lin);
      x.Set_RangeFields({0.0, 100.0}, {});
      step.Lin = 1.0;
      break;
    case Pass::Decades:
      x.Set_AxisType(dat_log);
      x.Set_RangeFields({1.0, 1e6}, {});
      step.Log = TGraphStepLogTypes::gsl_Dec01;
      break;
    case Pass::ThirdOctaves:
      x.Set_AxisType(dat_oct);
      x.Set_RangeFields({20.0, 20000.0}, {});
      step.Oct = TGraphStepLogTypes::gsl_oct3;
      break;
    case Pass::Polar:
      g.SetGraphType(TGraphTypes::gt_Polar);
      break;
  }
  // The polar case sets neither a range nor a step size, so only the rounding mode differs from a
  // default step here.
  x.Set_Step(step);
  g.resize(800, 600);
  g.SizeAll();
}

void EveryPass(benchmark::internal::Benchmark* b) {
  b->ArgName("pass")->DenseRange(static_cast<int>(Pass::Linear), static_cast<int>(Pass::Polar));
  b->Unit(benchmark::kMicrosecond);
}

void BM_AxisPass(benchmark::State& state) {
  BenchApp();
  Set_ScreenPixelsPerInch(96);
  TWGraph_Base g;
  Setup(g, static_cast<Pass>(state.range(0)));
  for (auto _ : state) {
    g.DrawGridList_Main().Clear();
    g.DrawGridList_Sub1().Clear();
    g.DrawGridList_Sub2().Clear();
    g.DrawAxisLegendList().Clear();
    g.xAxis().CalcAxis();
    benchmark::DoNotOptimize(g.DrawGridList_Main().Count());
  }
  // Each iteration clears the lists at its start, so after the loop they still hold the last pass
  // and the counters give the figures for one pass, not a sum.
  state.counters["lines"] =
      g.DrawGridList_Main().Count() + g.DrawGridList_Sub1().Count() + g.DrawGridList_Sub2().Count();
  state.counters["numbers"] = g.DrawAxisLegendList().Count();
}
BENCHMARK(BM_AxisPass)->Apply(EveryPass);

// The same values and pixels by the plain formulas.
void BM_PlainLoop(benchmark::State& state) {
  BenchApp();
  Set_ScreenPixelsPerInch(96);
  const auto pass = static_cast<Pass>(state.range(0));
  TWGraph_Base g;
  Setup(g, pass);
  const TRect gr = g.GraphRect();
  const T4Point pol = g.Get_PolarData();
  const double width = gr.Right - gr.Left;
  // The cases write through n without a bounds check, so a pass with more than 512 values needs
  // larger arrays. Linear uses 101 entries and Polar 13.
  std::array<double, 512> values{};
  std::array<int32_t, 512> pixels{};
  for (auto _ : state) {
    std::size_t n = 0;
    switch (pass) {
      case Pass::Linear:
        for (int k = 0; k <= 100; ++k, ++n) {
          values[n] = k;
          // With the default rounding mode, nearbyint takes halves to the even pixel: 100.5
          // becomes 100.
          pixels[n] = static_cast<int32_t>(std::nearbyint(gr.Left + k * width / 100.0));
        }
        break;
      case Pass::Decades: {
        const auto& table = Get_DecadeTable();
        for (int d = 0; d <= 6; ++d) {
          // Position 0 is used in the first decade only; later decades start at position 1.
          for (int p = d == 0 ? 0 : 1; p < kDecadePositions; ++p) {
            // F is the exponent of the value. With d = 2 and a Log10 of 0.301 it is 2.301, which
            // gives a value of about 200 at 2.301 / 6 of the width.
            const double F = d + table[static_cast<std::size_t>(p)].Log10;
            // The range ends at 10^6, so positions beyond it are dropped. n advances only in the
            // pixel store below, which keeps skipped positions from leaving holes.
            if (F > 6) continue;
            values[n] = std::pow(10.0, F);
            pixels[n++] = static_cast<int32_t>(std::nearbyint(gr.Left + F * width / 6.0));
          }
        }
        break;
      }
      case Pass::ThirdOctaves: {
        const double start = std::log10(20.0);
        // 20 Hz to 20 kHz spans three decades, so 200 Hz lands a third of the way across.
        const double perDecade = width / 3.0;
        const int last = Find_BandAtOrAbove(1, 20000.0);
        // The search starts at or below 20 Hz and ends at or above 20 kHz. A centre outside the
        // range gets a pixel outside the plot, as nothing is clipped here.
        for (int i = Find_BandAtOrBelow(1, 20.0); i <= last; ++i, ++n) {
          values[n] = Get_BandCenterFreq(1, i);
          pixels[n] = static_cast<int32_t>(std::nearbyint(gr.Left + (std::log10(values[n]) - start) * perDecade));
        }
        break;
      }
      case Pass::Polar:
        for (int i = -6; i <= 6; ++i, ++n) {
          // Steps of 15 degrees from 0 to 180: i = -2 gives 60 degrees.
          const double a = (90.0 + 15.0 * i) * std::numbers::pi / 180.0;
          values[n] = a;
          // The rounded x and y offsets are added into one slot so that both get computed; the sum
          // is not a position. A radius of 200 at 60 degrees stores 100 + 173 = 273.
          pixels[n] = static_cast<int32_t>(std::nearbyint(pol.R0() * std::cos(a))) +
                      static_cast<int32_t>(std::nearbyint(pol.R0() * std::sin(a)));
        }
        break;
    }
    // Exposing both arrays and then clobbering memory keeps the compiler from dropping stores that
    // nothing reads.
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainLoop)->Apply(EveryPass);

}  // namespace graph_axis_calc_bench
