// The curves graph at full size against plain references in the same run:
//   - Paint_All of a 1920 x 1080 graph with 64 curves of 2000 points, against the same graph's empty Paint_All
//     (BM_CurvesGraph_PaintAll_Empty) plus bare QPainter::drawPolyline of the mapped points
//     (BM_CurvesGraph_DrawPolylines);
//   - UpdateGraph of those curves (auto-range of both axes, layout, mapping), against a plain loop reading every
//     value once by Get_Value_BodeType (BM_CurvesGraph_ReadValues).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchGuiApp.h"
#include "XG_Graph_Curves.h"

namespace curves_graph_bench {

// Measures painting and updating a large curves graph, with simpler loops over the same data as
// yardsticks. The full graph is built once and shared by four of the benchmarks; the empty one
// belongs to its own benchmark. Building ends with UpdateGraph, which maps the curves to pixels,
// and both the full paint and the polyline reference depend on that mapping. The application
// object is requested before any graph is created, because Qt widgets need it.
QApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

constexpr int kCurves = 64;
constexpr int kPoints = 2000;

// Builds the full and the empty graph along the same path, with equal size, line width and update,
// so their paint times differ only by the curves.
std::unique_ptr<TWGraph_Curves> MakeGraph(bool withCurves) {
  BenchApp();
  auto g = std::make_unique<TWGraph_Curves>();
  g->resize(1920, 1080);
  g->StyleLayout().FCurves.LineWidth = 1;
  if (withCurves) {
    for (int c = 0; c < kCurves; ++c) {
      TCurveDataGraph* CD = g->AddLeftCurve(kPoints, false, "", false);
      for (int i = 0; i < kPoints; ++i) {
        // Spaces x logarithmically from 20 to 20000: i = 0 gives 20 * 1000^0 = 20 and i = 1999
        // gives 20 * 1000^1 = 20000. The 1.0 keeps the division in floating point; an integer
        // division would give 0 for every point but the last.
        const double x = 20.0 * std::pow(1000.0, i / (kPoints - 1.0));
        CD->Point_Add(x, 80 + c * 0.3 + 10 * std::sin(i * 0.01 + c) + 3 * std::sin(i * 0.37), 0.0);
      }
      CD->Check_Curve();
    }
  }
  // Must come after all points are added, since this call ranges the axes and fills the draw list
  // that BM_CurvesGraph_DrawPolylines reads.
  g->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  return g;
}

TWGraph_Curves& FullGraph() {
  static const std::unique_ptr<TWGraph_Curves> g = MakeGraph(true);
  return *g;
}

void BM_CurvesGraph_PaintAll(benchmark::State& state) {
  TWGraph_Curves& g = FullGraph();
  for (auto _ : state) {
    g.Paint_All(false, false);
    benchmark::DoNotOptimize(g.Surface().Picture().constBits());
  }
}
BENCHMARK(BM_CurvesGraph_PaintAll)->Unit(benchmark::kMillisecond);

void BM_CurvesGraph_PaintAll_Empty(benchmark::State& state) {
  static const std::unique_ptr<TWGraph_Curves> g = MakeGraph(false);
  for (auto _ : state) {
    g->Paint_All(false, false);
    benchmark::DoNotOptimize(g->Surface().Picture().constBits());
  }
}
BENCHMARK(BM_CurvesGraph_PaintAll_Empty)->Unit(benchmark::kMillisecond);

void BM_CurvesGraph_DrawPolylines(benchmark::State& state) {
  TWGraph_Curves& g = FullGraph();
  std::vector<std::vector<QPoint>> lines;
  std::vector<QColor> colors;
  // Converts the mapped points and colours to Qt types before the loop, so only the drawing itself
  // is timed.
  for (int32_t i = 0; i < g.DrawCurveList().Count(); ++i) {
    const TDrawCurve& d = g.DrawCurveList().Item(i);
    std::vector<QPoint> l;
    for (const TPoint& p : d.CurveLine()) l.emplace_back(p.X, p.Y);
    lines.push_back(std::move(l));
    // The colour value holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red
    // 0, green 128 and blue 255.
    const TColor c = g.Get_CurveColor(d.CD()->ColorIndex()).C;
    colors.emplace_back(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  }
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  for (auto _ : state) {
    // The painter is opened and closed within each iteration, so its setup belongs to the measured
    // time.
    QPainter p(&img);
    for (size_t i = 0; i < lines.size(); ++i) {
      p.setPen(QPen(colors[i], 1));
      p.drawPolyline(lines[i].data(), static_cast<int>(lines[i].size()));
    }
    benchmark::DoNotOptimize(img.constBits());
  }
  // Reports how many lines were drawn, so a run over an empty draw list shows up as 0 and not
  // merely as a fast time.
  state.counters["items"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_CurvesGraph_DrawPolylines)->Unit(benchmark::kMillisecond);

void BM_CurvesGraph_UpdateGraph(benchmark::State& state) {
  TWGraph_Curves& g = FullGraph();
  for (auto _ : state) {
    // The curves do not change between iterations, so each pass repeats the same work and leaves
    // the shared graph mapped for the other benchmarks.
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
    benchmark::DoNotOptimize(g.DrawCurveList().Count());
  }
}
BENCHMARK(BM_CurvesGraph_UpdateGraph)->Unit(benchmark::kMillisecond);

void BM_CurvesGraph_ReadValues(benchmark::State& state) {
  TWGraph_Curves& g = FullGraph();
  const TCurveDataListGraph& list = g.zLCurveDataList();
  for (auto _ : state) {
    // Summing and handing over the result keeps the compiler from dropping the reads, 64 * 2000 =
    // 128000 values per iteration.
    double sum = 0;
    for (int32_t c = 0; c < list.Get_NumCurves(); ++c) {
      const TCurveDataGraph& CD = *list.Get_Curve(c);
      for (int32_t i = 0; i < CD.NumPoints(); ++i) sum += CD.Get_Value_BodeType(btReal, i, false).x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CurvesGraph_ReadValues)->Unit(benchmark::kMillisecond);

}  // namespace curves_graph_bench
