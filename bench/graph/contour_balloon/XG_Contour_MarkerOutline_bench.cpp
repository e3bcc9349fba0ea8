// The outline curves of a level marker (TContourMarkerOutline::Get_CDs) on a 400 x 300 contour map: for each of
// the 2000 points of a curve the outline values at its abscissa.
//   GetCDs          the lookup restricted to the cell columns whose x span holds the abscissa
//   GetCDsFullScan  the plain form that evaluates every cell record for every point (the reference)
// Both fill the same curves with the same values (the tests compare the two scans).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "XG_Contour_MarkerOutline.h"
#include "XG_CurveDataGraph.h"

namespace {

constexpr int32_t kCols = 400;
constexpr int32_t kRows = 300;
constexpr int32_t kPoints = 2000;

struct Fixture {
  TContourMarkerOutline outline{0, 0.3, false};
  std::unique_ptr<TCurveDataGraph> cd1;
  std::unique_ptr<TCurveDataGraph> cd2;

  Fixture() {
    TContourMapRec m;
    Alloc_ContourMapRec(m, kRows, kCols);
    m.Rows = kRows;
    m.Cols = kCols;
    for (int32_t i = 0; i < kCols; ++i) {
      m.x[static_cast<std::size_t>(i)] = 10.0 * i / (kCols - 1);
      m.Xp[static_cast<std::size_t>(i)] = 2 * i;
    }
    for (int32_t j = 0; j < kRows; ++j) {
      m.y[static_cast<std::size_t>(j)] = 6.0 * j / (kRows - 1);
      m.Yp[static_cast<std::size_t>(j)] = 2 * (kRows - 1 - j);
    }
    for (int32_t j = 0; j < kRows; ++j) {
      for (int32_t i = 0; i < kCols; ++i) {
        const double x = m.x[static_cast<std::size_t>(i)], y = m.y[static_cast<std::size_t>(j)];
        m.z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
            std::sin(0.9 * x) * std::cos(1.7 * y) + 0.05 * x;
      }
    }
    outline.Trace_Map(m);
    cd1 = std::make_unique<TCurveDataGraph>(nullptr, kPoints, false, "");
    cd2 = std::make_unique<TCurveDataGraph>(nullptr, kPoints, false, "");
    for (int32_t p = 0; p < kPoints; ++p) {
      const double x = 10.0 * p / (kPoints - 1);
      cd1->Point_Add(x, 0.0, 0.0);
      cd2->Point_Add(x, 0.0, 0.0);
    }
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void GetCDs(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    f.outline.Get_CDs({TContourMapZTypes::cmz_First, 3.0}, *f.cd1, *f.cd2);
    benchmark::DoNotOptimize(f.cd1->Values().R());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(GetCDs)->Unit(benchmark::kMicrosecond);

void GetCDsFullScan(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    f.outline.Get_CDs_FullScan({TContourMapZTypes::cmz_First, 3.0}, *f.cd1, *f.cd2);
    benchmark::DoNotOptimize(f.cd1->Values().R());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(GetCDsFullScan)->Unit(benchmark::kMillisecond);

}  // namespace
