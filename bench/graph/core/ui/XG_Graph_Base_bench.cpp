// The full paint of a 1920 x 1080 graph (Paint_All: the grid bitmap blitted into the back buffer, then the
// hooks of the graph types, here empty, and the focus frame) against a bare QPainter::drawImage of an image of
// the same size into an image of the same format.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "BenchGuiApp.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"

namespace graph_base_bench {

QApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_PaintAll(benchmark::State& state) {
  BenchApp();
  Set_ScreenPixelsPerInch(96);
  TWGraph_Base graph;
  graph.resize(kWidth, kHeight);
  graph.SizeAll();
  for (auto _ : state) {
    graph.Paint_All(false, false);
    benchmark::DoNotOptimize(graph.Surface().Frame().constBits());
  }
}
BENCHMARK(BM_PaintAll)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawImage(benchmark::State& state) {
  BenchApp();
  QImage source(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  source.fill(Qt::gray);
  QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.drawImage(0, 0, source);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_QPainterDrawImage)->Unit(benchmark::kMillisecond);

}  // namespace graph_base_bench
