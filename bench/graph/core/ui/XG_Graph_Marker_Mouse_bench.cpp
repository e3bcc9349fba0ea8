// One drag step of the marker graph on a 1920 x 1080 graph with 20 annotations of five lines and an active
// processing window: the mouse move (two selected markers, or the window's edge, removed and drawn again in
// not-xor on the frame shown) followed by the blit of the frame that paintEvent does.  The reference is
// BM_QPainterDrawImage of graph_base_bench (a bare QPainter::drawImage of an image of the same size and format).
// BM_MarkerDragStart is the one full paint without the moving items at the start of a drag.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <memory>
#include <string>

#include "BenchGuiApp.h"
#include "W_Procs_Geometry.h"
#include "XG_Annotation_Draw.h"
#include "XG_Graph_Marker.h"
#include "XG_Utils_Mapping.h"

namespace marker_mouse_bench {

QApplication& MouseBenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kAnnots = 20;

void Send(TWGraph_Marker& g, QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(&g, &e);
}

// The laid-out graph with its items: markers at 300 (selected), 500 and 700 (selected), a window from 200 to 800.
std::unique_ptr<TWGraph_Marker> Make_Graph() {
  MouseBenchApp();
  Set_ScreenPixelsPerInch(96);
  auto g = std::make_unique<TWGraph_Marker>();
  g->resize(kWidth, kHeight);
  g->SetxRange(TMinMaxRec{0.0, 1000.0});
  g->SizeAll();
  for (int i = 0; i < kAnnots; ++i) {
    std::string text;
    for (int l = 0; l < 5; ++l)
      text += (l ? "\r\n" : "") + ("Annotation " + std::to_string(i) + " line " + std::to_string(l));
    TGraphAnnot* a = g->Append_Annot(std::make_unique<TGraphAnnot>(g.get(), text));
    a->SetRelPos(T2Vector{0.19 * (i % 5), 0.2 * (i / 5)});
    a->SetRelSize(T2DimRec{0.15, 0.15});
    a->ResizeAnnot();
  }
  for (const double x : {300.0, 500.0, 700.0}) {
    TGraphMarkerLine* m = g->Append_Marker(Create_Marker(TMarkerTypes::mt_Line, g.get()));
    m->SetAbsc(T2Vector{x, 0.0});
    m->SetSelected(x != 500.0);
  }
  g->SetProcWinEnabled(true);
  g->ProcWin().SetParamRec(
      TGraphProcWinRec{.SideType = pwst_Both, .v1sub = 200, .v1main = 200, .v2sub = 800, .v2main = 800});
  g->SetProcWinActive(true);
  g->ProcWin().ResizeMarker();
  g->show();
  g->Paint_All(false, false);
  return g;
}

// The point of the value v on a row below the annotations.
QPoint At(const TWGraph_Marker& g, double v) {
  TGraphRangeRec R;
  g.GetxRangeEx(R);
  const TRect& G = g.GraphRect();
  return QPoint(Get_XAtAbscValue(R, v), G.Top + (G.Bottom - G.Top) * 9 / 10);
}

// One drag step back or forth between two columns, blitted as paintEvent would: of the marker at 300 (with the
// one at 700 selected too) or of the window's lower edge (its main handle above the plot).
void BM_DragStep(benchmark::State& state, bool aWindow) {
  const auto g = Make_Graph();
  const QPoint from = aWindow ? QPoint(g->ProcWin().M1().X, g->GraphRect().Top - 4) : At(*g, 300);
  Send(*g, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Send(*g, QEvent::MouseMove, QPoint(from.x() + 20, from.y()), Qt::LeftButton);
  if (g->SelType() != (aWindow ? TGraphItemSelTypes::gis_MoveProcWin : TGraphItemSelTypes::gis_MoveMarker)) {
    state.SkipWithError("the press did not start the drag");
    return;
  }
  QImage screen(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    Send(*g, QEvent::MouseMove, QPoint(from.x() + 40 + (i++ % 2) * 40, from.y()), Qt::LeftButton);
    QPainter painter(&screen);
    painter.drawImage(0, 0, g->Surface().Frame());
    painter.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
  Send(*g, QEvent::MouseButtonRelease, from, Qt::NoButton);
}
BENCHMARK_CAPTURE(BM_DragStep, TwoMarkers, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragStep, Window, true)->Unit(benchmark::kMillisecond);

void BM_MarkerDragStart(benchmark::State& state) {
  const auto g = Make_Graph();
  const QPoint from = At(*g, 300);
  for (auto _ : state) {
    Send(*g, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send(*g, QEvent::MouseMove, QPoint(from.x() + 20, from.y()), Qt::LeftButton);
    state.PauseTiming();
    Send(*g, QEvent::MouseButtonRelease, QPoint(from.x() + 20, from.y()), Qt::NoButton);
    Send(*g, QEvent::MouseButtonPress, QPoint(from.x() + 20, from.y()), Qt::LeftButton);
    Send(*g, QEvent::MouseMove, from, Qt::LeftButton);
    Send(*g, QEvent::MouseButtonRelease, from, Qt::NoButton);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MarkerDragStart)->Unit(benchmark::kMillisecond);

}  // namespace marker_mouse_bench
