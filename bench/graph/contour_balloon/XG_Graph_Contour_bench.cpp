// One redraw of a full-HD contour graph (a 40 x 40 side-view field, 20 levels, level legend, two level markers
// with outlines: SizeAll, then Paint_All) and the deferred resize back to a cached size, against a bare
// QPainter::drawImage of the same size in the same run.  Goal: the redraw under 8 ms (a 120 Hz drag), the cached
// resize under 2 ms.  Figures (Release, taskset -c 7, load 12-14, five repetitions): redraw 3.4-4.2 ms, cached
// resize 0.85-0.94 ms (1.4-1.6 ms while the grid bitmap still filled the graph rect under the contour bitmap),
// drawImage 0.22-0.31 ms (docs/performance.md, "Contour performance").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "BenchGuiApp.h"
#include "XG_Graph_Contour.h"
#include "XG_Marker_Items.h"

namespace {

constexpr int kN = 40;

double FieldLevel(double x, double y) {
  const double r = std::hypot(x + 2.0, y - 6.0);
  const double beam = -6.0 * std::pow((y - 6.0 + 0.15 * x) / 4.0, 2.0);
  return 100.0 - 20.0 * std::log10(std::max(r, 1.0)) + beam + 1.5 * std::sin(x * 0.7);
}

std::unique_ptr<TWGraph_Contour> MakeGraph(int w, int h) {
  benchsupport::OffscreenBenchApp<QApplication>();
  auto g = std::make_unique<TWGraph_Contour>();
  g->StyleLayout().FFont.SizeGraphDyn = false;
  g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  g->resize(w, h);
  g->SetzBodeType(btLevel);
  g->SetShowContourLevelLegend(true);
  TCurveDataListGraph& list = g->CreateCurves(kN, kN, TDataPropRec{dom_Other, dbl_Peak, 1.0}, false);
  for (int k = 0; k < kN; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    const double y = -2.0 + 14.0 * k / (kN - 1);
    cd.SetyAxisOrgValue(y);
    cd.Points_Add_Zero();
    for (int i = 0; i < kN; ++i) {
      const double x = 1.0 + 39.0 * i / (kN - 1);
      cd.Point_Mod(i, x, Complex{std::pow(10.0, FieldLevel(x, y) / 20.0), 0.0});
    }
  }
  list.Check_Curves();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis});
  // 20 levels: 40 .. 100 dB in steps of 3 dB.
  g->SetzRange({40.0, 100.0});
  TGraphStepRec step = g->GetzStep();
  step.Lin = 3.0;
  g->SetzStep(step);
  for (double level : {70.0, 82.0}) {
    g->Append_Marker(Create_Marker(TMarkerTypes::mt_LevelLegend, g.get()))->SetAbsc(T2Vector{level, 0.0});
  }
  g->SizeAll();
  return g;
}

void BM_ContourGraph_Redraw_1920x1080(benchmark::State& state) {
  auto g = MakeGraph(1920, 1080);
  for (auto _ : state) {
    g->SizeAll();
    g->Paint_All(false, false);
    benchmark::DoNotOptimize(g->Surface().Picture().constBits());
  }
}
BENCHMARK(BM_ContourGraph_Redraw_1920x1080)->Unit(benchmark::kMillisecond);

// Two sizes in turn through the deferred resize: after the first two each shows its cached bitmap.
void BM_ContourGraph_DeferredResizeCached(benchmark::State& state) {
  auto g = MakeGraph(1920, 1080);
  g->show();
  bool big = false;
  for (auto _ : state) {
    big = !big;
    g->resize(big ? 1920 : 1800, big ? 1080 : 1000);
    QApplication::sendPostedEvents();
    benchmark::DoNotOptimize(g->RenderCount());
  }
  state.counters["renders"] = g->RenderCount();
}
BENCHMARK(BM_ContourGraph_DeferredResizeCached)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawImage_1920x1080(benchmark::State& state) {
  benchsupport::OffscreenBenchApp<QApplication>();
  QImage src(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  src.fill(qRgb(20, 120, 200));
  QImage dst(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&dst);
    p.drawImage(0, 0, src);
    p.end();
    benchmark::DoNotOptimize(dst.constBits());
  }
}
BENCHMARK(BM_QPainterDrawImage_1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
