// The legend list box with 500 curves: UpdateLegendListbox plus one paint of the box, against a QListWidget of
// the same legend texts filled and painted the same way (BM_LegendListbox_QListWidgetReference), same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <memory>
#include <string>

#include "BenchGuiApp.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Curves.h"

namespace curve_legends_bench {

// Measures refreshing and painting a long legend list against Qt's own list widget. Both
// benchmarks share one graph with its attached list box, built on first use. The reference takes
// its size and texts from that box, so the two sides show the same entries on equally large
// images.
constexpr int kLegendCurves = 500;

struct LegendSource {
  TWGraph_Curves graph;
  TWGListbox box;
  LegendSource() {
    graph.resize(800, 600);
    // The height gives each of the 500 entries 20 pixels, so rows up to that height are all
    // painted without scrolling.
    box.resize(240, 10000);
    for (int c = 0; c < kLegendCurves; ++c) {
      TCurveDataGraph* CD = graph.AddLeftCurve(4, false, "Measured curve number " + std::to_string(c), false);
      for (int i = 0; i < 4; ++i) CD->Point_Add(1.0 + i, c + i, 0.0);
      CD->Check_Curve();
    }
    graph.SetLegendListbox(&box);
  }
};

// Requests the application first, since the static's constructor creates widgets.
LegendSource& Source() {
  benchsupport::OffscreenBenchApp<QApplication>();
  static LegendSource s;
  return s;
}

void BM_LegendListbox_UpdateAndPaint(benchmark::State& state) {
  LegendSource& s = Source();
  QImage image(s.box.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    s.graph.UpdateLegendListbox();
    s.box.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_LegendListbox_UpdateAndPaint)->Unit(benchmark::kMillisecond);

void BM_LegendListbox_QListWidgetReference(benchmark::State& state) {
  LegendSource& s = Source();
  QListWidget list;
  list.resize(s.box.size());
  // The texts are gathered before the loop, so the reference time covers filling and painting the
  // widget but not composing the legend texts.
  QStringList texts;
  for (int32_t i = 0; i < s.box.Count(); ++i)
    texts << QString::fromStdString(s.graph.Get_CurveLegendText(*s.box.Get_Curve(i)));
  QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // addItems appends, so without clearing the list would grow by 500 rows in each iteration.
    list.clear();
    list.addItems(texts);
    list.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_LegendListbox_QListWidgetReference)->Unit(benchmark::kMillisecond);

}  // namespace curve_legends_bench
