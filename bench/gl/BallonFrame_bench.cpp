// One rotation frame of the 3-D balloon view on the GL of the machine (Mesa llvmpipe under xvfb-run -a): an
// arc-ball MouseMove, GLDraw of the 5-degree dipole balloon (bands, outlines, grid, numbers, coordinate axes,
// projection arc, axis cross; both font lists built and deleted) into an 800 x 800 framebuffer, glFinish.
// Reference: a bare glDrawArrays of the same band pieces from one vertex array in the same context, glFinish.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "BallonDipoleFixtures.h"
#include "GlHelpers.h"
#include "GlOffscreen.h"
#include "XG_Ballon_Draw.h"

namespace {

QApplication& GlBenchApp() {
  static int argc = 1;
  static char name[] = "vantu_gl_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    platform::gl::GL_InstallDefaultSurfaceFormat();
    return new QApplication(argc, argv);
  }();
  return *app;
}

struct DipoleView {
  TGLWindow window{nullptr};
  DipoleView() {
    window.Initialize();
    Fill_DipoleBalloon(window.BallonContours(), 5.0);
    TContourLevelsRec levels;
    window.Factury_Contours(DipoleRange(-30, 0, 3), levels);
    window.Set_ContourFieldProps({1, TContourOutlinePaintTypes::coup_Opaque, 0}, TContourTypes::con_ColorsOutlines);
    window.Set_GridStyleBallonType(TGridStyleBallonTypes::gsb_GridLabels, true);
    window.Setup_ProjectionArc(30, 60);
    window.resize(800, 800);
  }
};

void BM_RotationFrame(benchmark::State& state) {
  GlBenchApp();
  DipoleView view;
  platform::gl::GlOffscreenRenderer r;
  if (!r.Begin(800, 800)) {
    state.SkipWithError("no GL context (run under xvfb-run -a)");
    return;
  }
  const TRect rect{0, 0, 799, 799};
  view.window.ArcBall().MouseDown({400, 400}, rect, false);
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 40;
    view.window.ArcBall().MouseMove({400 + 10 * step, 400 - 5 * step}, rect, false);
    view.window.GLDraw(r.Context(), 800, 800);
    r.Context().api->Finish();
  }
  r.End();
}
BENCHMARK(BM_RotationFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareDrawArrays(benchmark::State& state) {
  GlBenchApp();
  DipoleView view;
  platform::gl::GlOffscreenRenderer r;
  if (!r.Begin(800, 800)) {
    state.SkipWithError("no GL context (run under xvfb-run -a)");
    return;
  }
  platform::gl::GlApi& gl = *r.Context().api;
  const TBallonDrawArrays& arrays = view.window.BallonContours().DrawArrays();
  gl.Viewport(0, 0, 800, 800);
  gl.Enable(GL_DEPTH_TEST);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho(-1.5, 1.5, -1.5, 1.5, -1.5, 1.5);
  gl.MatrixMode(GL_MODELVIEW);
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_COLOR_ARRAY);
  gl.VertexPointer(3, GL_FLOAT, 0, arrays.FillVertices.data());
  gl.ColorPointer(3, GL_FLOAT, 0, arrays.FillColors.data());
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 40;
    gl.LoadIdentity();
    const TOpenGLMatrix4 m = GL_MatrixFromEulerDeg({-60.0 + step, 0, -30.0 + step});
    gl.MultMatrixf(m.data());
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<int32_t>(arrays.FillVertices.size() / 3));
    gl.Finish();
  }
  gl.DisableClientState(GL_COLOR_ARRAY);
  gl.DisableClientState(GL_VERTEX_ARRAY);
  r.End();
  state.counters["pieces"] = static_cast<double>(arrays.FillVertices.size() / 9);
}
BENCHMARK(BM_BareDrawArrays)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
