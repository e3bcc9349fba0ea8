// Curve mapping and drawing against plain references in the same run:
//   - MapCurveToPoints_MinMax of 10^6 samples into 1000 pixels against a plain loop that reads the same values by
//     index (Get_Value_BodeType) and maps them with AxisValueMapper into a kept point buffer;
//   - TDrawCurveList::Paint of 64 mapped curves of 2000 points each on a 1920 x 1080 image (line width 1, one
//     curve selected and drawn bold) against bare QPainter::drawPolyline of the same points with the same pens.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BenchGuiApp.h"
#include "CurveTestSupport.h"
#include "QtCanvas.h"
#include "W_Procs_Geometry.h"
#include "XG_Curves_Drawing.h"
#include "XG_Graph_Marker.h"

namespace curves_drawing_bench {

QApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

constexpr int kSamples = 1000000;
constexpr int kPixels = 1000;

// A measurement-like real curve of 10^6 samples.
const TCurveDataGraph& BigCurve() {
  static const std::unique_ptr<TCurveDataGraph> curve = [] {
    auto c = std::make_unique<TCurveDataGraph>(nullptr, kSamples, false, "");
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 2);
    for (int i = 0; i < kSamples; ++i) c->Point_Add(i, 50 + 20 * std::sin(i * 2e-5) + noise(rng), 0.0);
    c->Check_Curve();
    return c;
  }();
  return *curve;
}

TCurveMapRec BigRec() {
  TCurveMapRec m;
  m.GraphRect = m.GraphRectClip = {0, 0, kPixels, 600};
  m.xRange = {0, kSamples - 1.0};
  m.zRange = {0, 100};
  return m;
}

void BM_MapCurveToPoints_MinMax(benchmark::State& state) {
  const TCurveDataGraph& cd = BigCurve();
  const TCurveMapRec m = BigRec();
  std::vector<TPoint> points;
  for (auto _ : state) {
    MapCurveToPoints_MinMax(m, cd, 1, points);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_MapCurveToPoints_MinMax)->Unit(benchmark::kMillisecond);

void BM_PlainMappingLoop(benchmark::State& state) {
  const TCurveDataGraph& cd = BigCurve();
  const TCurveMapRec m = BigRec();
  const AxisValueMapper x(dat_lin, 0, m.xRange, LigAxisScale, 0, {0, kPixels});
  const AxisValueMapper y(dat_lin, 1, m.zRange, LigAxisScale, 0, {0, 600});
  std::vector<TPoint> points(kSamples);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      points[static_cast<size_t>(i)] = {x.ToPixel(cd.Get_xAxisValue(i)),
                                        y.ToPixel(cd.Get_Value_BodeType(btReal, i, false).x)};
    }
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_PlainMappingLoop)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCurves = 64;
constexpr int kPoints = 2000;

// 64 curves of 2000 points each across the image (the list's items filled as a mapping leaves them), curve 0
// selected.
struct PaintSetup {
  curvetest::ScriptedLink link;
  TCurveDataListGraph curves{&link};
  std::unique_ptr<TWGraph_Marker> graph;
  std::unique_ptr<TDrawCurveList> list;

  PaintSetup() {
    BenchApp();
    Set_ScreenPixelsPerInch(96);
    graph = std::make_unique<TWGraph_Marker>();
    graph->resize(kWidth, kHeight);
    TGraphRectRec r;
    r.Graph = r.NumLeg = r.AxisLeg = r.ExLeg = r.AnnotLeg = {0, 0, kWidth - 1, kHeight - 1};
    r.Env = r.Graph;
    graph->Set_GraphRects(r);
    graph->StyleLayout().FCurves.LineWidth = 1;
    graph->StyleLayout().FCurves.HaveSymbols = false;
    graph->StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_Line;
    list = std::make_unique<TDrawCurveList>(graph.get());
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> step(-6, 6);
    for (int k = 0; k < kCurves; ++k) {
      TCurveDataGraph& cd = curves.Add_Curve(&link, kPoints, false, "");
      for (int i = 0; i < kPoints; ++i) cd.Point_Add(i, 0.0, 0.0);
      cd.Check_Curve();
      cd.SetColorIndex(k);
      if (k == 0) link.selected.insert(&cd);
      TDrawCurve& item = list->AddDrawCurve({0, kHeight / 2}, true, &cd, false);
      int yv = 100 + k * 14;
      for (int i = 0; i < kPoints; ++i) {
        yv = std::clamp(yv + step(rng), 0, kHeight - 1);
        item.CurveLine().push_back({i * (kWidth - 1) / (kPoints - 1), yv});
      }
      item.Check_DrawDimmed();
    }
  }
};

PaintSetup& Setup() {
  static PaintSetup setup;
  return setup;
}

void BM_DrawCurveList_Paint(benchmark::State& state) {
  PaintSetup& s = Setup();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (auto _ : state) {
    platform::QtCanvas canvas(image);
    s.list->Paint(canvas, false, true, false);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawCurveList_Paint)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawPolyline(benchmark::State& state) {
  PaintSetup& s = Setup();
  // The same points and pens: cosmetic one-pixel pens, the selected curve three pixels wide and painted last.
  std::vector<std::vector<QPoint>> lines;
  std::vector<QPen> pens;
  for (int k = 0; k < kCurves; ++k) {
    const TDrawCurve& item = s.list->Item(k);
    std::vector<QPoint> q;
    for (const TPoint& p : item.CurveLine()) q.emplace_back(p.X, p.Y);
    lines.push_back(std::move(q));
    const TColor c = s.graph->Get_CurveColor(k).C;
    // As the canvas sets them: square caps and mitre joins on cosmetic pens, round ones on wide pens.
    QPen pen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), k == 0 ? 3 : 0);
    pen.setCosmetic(k != 0);
    pen.setCapStyle(k == 0 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(k == 0 ? Qt::RoundJoin : Qt::MiterJoin);
    pens.push_back(pen);
  }
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&image);
    for (int k = 1; k <= kCurves; ++k) {
      const int i = k % kCurves;  // the selected curve 0 last
      painter.setPen(pens[static_cast<size_t>(i)]);
      painter.drawPolyline(lines[static_cast<size_t>(i)].data(),
                           static_cast<int>(lines[static_cast<size_t>(i)].size()));
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_QPainterDrawPolyline)->Unit(benchmark::kMillisecond);

}  // namespace curves_drawing_bench
