// The side-view field of the simulation page: a 40 x 40 grid with the shadow test against 20 venue items, the
// built engine's field at the visible points for the mid band, and the designer's reduction to pressures.  The
// counter designer_ms is the designer's share (grid, shadow, clearing of the buffer, reduction): the whole road
// less the time the binding measured inside the library.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppBenchSupport.h"
#include "KO_Dll.h"
#include "KO_Simul.h"

namespace {

using appbench::ProgramFolder;
using appbench::Seconds;

void BM_ContourField_Vantu64(benchmark::State& state) {
  Create_KolvarDll(ProgramFolder());
  TKOSimul model;
  model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
  model.NewProject();
  // A raked audience of 20 rows in front of the column.
  for (int i = 0; i < 20; ++i) {
    const double x = 2.0 + 1.5 * i;
    TKOVenueItemRec row;
    Init_VenueItemRec(row);
    row.Pos10 = T2Vector{x, 0.3 * i};
    row.Pos20 = T2Vector{x + 1.4, 0.3 * i};
    model.VenueItem_Add(row);
    model.VenueItem_SetValues(i, row);
  }
  model.SetDoShadow(true);
  model.Optimizer();
  if (!model.IsOptimized()) {
    state.SkipWithError("the engine did not optimise (program folder missing?)");
    return;
  }
  constexpr int32_t kN = 40;
  constexpr std::size_t kTotal = kN * kN;
  TZahlVector x0(kTotal), y0(kTotal), x(kTotal), y(kTotal), p(kTotal);
  TBooleanVector ok(kTotal);
  int32_t first = 0, last = 0;
  Get_BandIndexRange(model.FrequType(), model.BaseFrequs().data(), model.BaseFrequsNum(), first, last);
  double road = 0.0;
  double engine = 0.0;
  int64_t visible = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t m = model.Create_FieldPoints({-2.0, 40.0}, {-2.0, 12.0}, kN, kN, x0, y0, x, y, ok);
    TZahlVector xs(x.begin(), x.begin() + m), ys(y.begin(), y.begin() + m);
    Vector_DisplayToMeter(xs);
    Vector_DisplayToMeter(ys);
    const bool done = model.Calc_Field_SPL(xs, ys, -1, -1, p);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(done);
    road += Seconds(t1 - t0);
    engine += KolvarDll()->LastCallSeconds();
    visible = m;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["designer_ms"] = 1e3 * (road - engine) / iterations;
  state.counters["engine_ms"] = 1e3 * engine / iterations;
  state.counters["visible_points"] = static_cast<double>(visible);
  state.counters["lines"] = last - first + 1;
}
BENCHMARK(BM_ContourField_Vantu64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
