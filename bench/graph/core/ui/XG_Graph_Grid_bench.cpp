// The grid bitmap's drawing lists against QPainter's own dashed antialiased pens: 600 grid lines (300 stippled
// in a dash pattern, 300 solid and antialiased) and 300 axis numbers on an 800 x 600 image, painted through
// TDrawGridList and TDrawAxisLegendList with a Bitmap32, and the same lines and texts drawn by a plain QPainter.
// Argument 0: the lines only; 1: with the texts (the legend list leaves out the numbers that would overlap
// coarser ones, so it draws fewer texts than the reference).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <string>

#include "BenchGuiApp.h"
#include "QtCanvas.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_HSL_Utils.h"

namespace graph_grid_bench {

QApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLinesPerKind = 300;
constexpr int kLegends = 300;

// Line i of a kind: alternately vertical and horizontal, spread over the image.
struct Line {
  int x0, y0, x1, y1;
};
Line LineAt(int i) {
  if (i % 2 == 0) {
    const int x = 10 + (i * 7) % (kWidth - 20);
    return {x, kHeight - 10, x, 10};
  }
  const int y = 10 + (i * 5) % (kHeight - 20);
  return {10, y, kWidth - 10, y};
}

// A graph with a dashed sub grid, a solid main grid and 300 numbers along the edges.
struct Scene {
  TWGraph_Base graph;
  TDrawGridList dashed{&graph};
  TDrawGridList solid{&graph};
  TDrawAxisLegendList legends{&graph};

  Scene() {
    Set_ScreenPixelsPerInch(96);
    TGraphRectRec rects;
    Set_GraphRectRecAll(rects, {0, 0, kWidth - 1, kHeight - 1});
    graph.Set_GraphRects(rects);
    graph.Set_FontMetrics(TGraphLegendTypes::glg_Numbers, 8, 11);
    graph.StyleLayout().FFont.Name = "DejaVu Sans";
    auto& lines = graph.StyleLayout().FGrid.GridLineHSLs;
    lines[TGraphGridLineTypes::ggl_GraphGrid0] =
        Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, 0, 0, 60);
    lines[TGraphGridLineTypes::ggl_GraphGrid1] =
        Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dash, TGridLinePaintTypes::gp_Opaque, 160, 240, 100);
    dashed.SetGridLineType(TGraphGridLineTypes::ggl_GraphGrid1);
    dashed.Size_Initialize();
    solid.Size_Initialize();
    for (int i = 0; i < kLinesPerKind; ++i) {
      const Line a = LineAt(i);
      dashed.Add_Line(a.x0, a.y0, a.x1, a.y1, TGridTickTypes::gtt_Line, false);
      const Line b = LineAt(i + 1);
      solid.Add_Line(b.x0 + 3, b.y0, b.x1 + 3, b.y1, TGridTickTypes::gtt_Line, false);
    }
    for (int i = 0; i < kLegends; ++i) {
      const bool bottom = i % 2 == 0;
      legends.AddNumLegend(bottom ? 20 + (i * 5) % (kWidth - 40) : 4,
                           bottom ? kHeight - 16 : 10 + (i * 4) % (kHeight - 30), bottom ? 6 : 0,
                           bottom ? TGraphAxisTypes::gar_xAxis : TGraphAxisTypes::gar_zLAxis,
                           static_cast<TGraphGridLevelTypes>(i % 3), std::to_string(i * 10), false);
    }
  }
};

void BM_DrawListsStippledAAWithLegends(benchmark::State& state) {
  BenchApp();
  Scene scene;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    platform::QtCanvas canvas(image);
    canvas.setBrushColor(clWhite);
    auto bmp = platform::Bitmap32::Create(canvas);
    scene.dashed.Paint(canvas, bmp.get());
    scene.solid.Paint(canvas, bmp.get());
    if (state.range(0) != 0) scene.legends.Paint(canvas);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawListsStippledAAWithLegends)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QPainterDashedAAWithTexts(benchmark::State& state) {
  BenchApp();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen dash(QColor(0, 0, 200));
    dash.setStyle(Qt::DashLine);
    dash.setCosmetic(true);
    p.setPen(dash);
    for (int i = 0; i < kLinesPerKind; ++i) {
      const Line a = LineAt(i);
      p.drawLine(a.x0, a.y0, a.x1, a.y1);
    }
    QPen solid(QColor(60, 60, 60));
    solid.setCosmetic(true);
    p.setPen(solid);
    for (int i = 0; i < kLinesPerKind; ++i) {
      const Line b = LineAt(i + 1);
      p.drawLine(b.x0 + 3, b.y0, b.x1 + 3, b.y1);
    }
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < (state.range(0) != 0 ? kLegends : 0); ++i) {
      const bool bottom = i % 2 == 0;
      p.drawText(bottom ? 20 + (i * 5) % (kWidth - 40) : 4, bottom ? kHeight - 5 : 21 + (i * 4) % (kHeight - 30),
                 QString::number(i * 10));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_QPainterDashedAAWithTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace graph_grid_bench
