// The balloon graph on the GL of the machine (Mesa llvmpipe under xvfb-run -a), 800 x 700 pixels with its level
// legend, over the 5-degree scan-line balloon (36 x 72 = 2592 curves, a dipole-like level):
//   BM_BallonGraphUpdate: UpdateGraph (auto-range, contours of the 2592-point mesh, layout, grid bitmap);
//   BM_BallonGraphDragStep: one drag step as the user makes it: a mouse move event (Rotation_MouseMove), then the
//   3-D view rendered at once and read back (grabFramebuffer, which also waits for the GL as glFinish does; the
//   read-back of the 530 x 530 frame is included).
// Compare the drag step with BM_BareDrawArrays of BallonFrame_bench (a bare glDrawArrays of the band pieces).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "GlHelpers.h"
#include "W_Math2.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Graph_Ballon.h"

namespace ballon_graph_bench {

QApplication& BallonGraphBenchApp() {
  static int argc = 1;
  static char name[] = "vantu_ballon_graph_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    platform::gl::GL_InstallDefaultSurfaceFormat();
    return new QApplication(argc, argv);
  }();
  return *app;
}

void FillScanLines5(TCurveDataListBallon& list) {
  constexpr int kRows = 36, kCols = 72;
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 2, kRows * kCols, false, ut_Frequency, ut_SCI);
  list.Create_SharedCurves(r);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      TCurveDataGraph& cd = *list.Get_Curve(row * kCols + col);
      const T3Vector sph{1.0, 2.5 + 5.0 * row, 5.0 * col};
      const T3Vector d = Spherical_ToCart(sph, true);
      cd.Points_Add_Zero();
      for (int i = 0; i < 2; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{0.02 + std::abs(d.z), 0.0});
      cd.ExtParam.CoordType = gcs_Spherical;
      cd.ExtParam.Coord = sph;
      cd.Check_Curve();
    }
}

void Send_BallonMouse(QWidget& w, QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

struct ShownGraph {
  TCurveDataListBallon list;
  TWGraph_Ballon graph;
  ShownGraph() {
    graph.StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    graph.resize(800, 700);
    graph.FShowContourLevelLegend = true;
    graph.SetzBodeType(btLevel);
    FillScanLines5(list);
    graph.Set_CurveDataListSource(&list);
    graph.Setup_BallonDataPoints(list, false, true);
    graph.Update_Values(100.0);
    graph.show();
    graph.UpdateGraph(TGraphAxisSet{});
    QElapsedTimer t;
    t.start();
    while ((!graph.GLWindow().HasContext() || graph.windowHandle() == nullptr || !graph.windowHandle()->isExposed()) &&
           t.elapsed() < 5000) {
      graph.GLWindow().Redraw();
      QApplication::processEvents();
    }
  }
};

void BM_BallonGraphUpdate(benchmark::State& state) {
  BallonGraphBenchApp();
  ShownGraph shown;
  for (auto _ : state) shown.graph.UpdateGraph(TGraphAxisSet{});
  state.counters["points"] = shown.graph.BallonData().NumPoints();
}
BENCHMARK(BM_BallonGraphUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BallonGraphDragStep(benchmark::State& state) {
  BallonGraphBenchApp();
  ShownGraph shown;
  auto* surface = qobject_cast<QOpenGLWidget*>(shown.graph.GLWindow().GLSurface());
  if (surface == nullptr || !shown.graph.GLWindow().HasContext()) {
    state.SkipWithError("no GL context (run under xvfb-run -a)");
    return;
  }
  const TRect gr = shown.graph.GraphRect();
  const QPoint c((gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2);
  Send_BallonMouse(shown.graph, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
  int step = 0;
  int frames = 0;
  for (auto _ : state) {
    step = (step + 1) % 20;
    const QPoint p = c + QPoint(10 * step, 5 * step);
    Send_BallonMouse(shown.graph, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    // grabFramebuffer renders the frame at once (paintGL) and reads it back, which waits for the GPU as glFinish.
    const QImage frame = surface->grabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
    ++frames;
  }
  Send_BallonMouse(shown.graph, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
  state.counters["frames"] = frames;
}
BENCHMARK(BM_BallonGraphDragStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace ballon_graph_bench
