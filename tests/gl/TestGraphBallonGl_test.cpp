// The balloon tab of the style test graph with a real GL context under Xvfb
// (build/test/screenshots/gl_test_graph_ballon.png): the piston balloon with its level legend, on screen and in the
// export view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>

#include "DejaVuTestApp.h"
#include "GlHelpers.h"
#include "W_Physics.h"
#include "XG_Graph_Ballon.h"
#include "XG_TestGraph_Form.h"

namespace test_graph_ballon_gl_test {

// Pixels of the rectangle whose channels spread by more than 60 (the coloured bands of the balloon).
int SaturatedPixels(const QImage& img, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y <= r.Bottom; ++y)
    for (int x = r.Left; x <= r.Right; ++x) {
      const QRgb p = img.pixel(x, y);
      n += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60 ? 1 : 0;
    }
  return n;
}

TEST(GlTestGraph, BalloonTabShowsThePistonBalloon) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display: the GL tests run under xvfb-run";
  static const bool formatSet = (platform::gl::GL_InstallDefaultSurfaceFormat(), true);
  (void)formatSet;
  DejaVuTestApp();
  Init_AirProps();
  TForm_TestGraph form(nullptr, {});
  form.resize(760, 560);
  form.Show_Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Show_GraphType(3);
  EXPECT_EQ(form.Get_ActiveGraphType(), 3);
  TWGraph_Ballon& g = form.Graph_Ballon();
  for (int i = 0; i < 50 && !g.GLWindow().HasContext(); ++i) {
    g.GLWindow().Redraw();
    QTest::qWait(20);
  }
  ASSERT_TRUE(g.GLWindow().HasContext());
  for (bool screen : {true, false}) {
    form.Set_ViewMode(screen);
    g.Paint_All(false, false);
    QTest::qWait(50);
    QApplication::processEvents();
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(
        shot.save(ScreenshotFolder() + (screen ? "/gl_test_graph_ballon.png" : "/gl_test_graph_ballon_export.png")));
    // The graph's own image: its rectangle shows the coloured balloon.
    const QImage own = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TRect gr = g.GraphRect();
    const int area = (gr.Right - gr.Left + 1) * (gr.Bottom - gr.Top + 1);
    EXPECT_GT(SaturatedPixels(own, gr), area / 10) << screen;
  }
}

}  // namespace test_graph_ballon_gl_test
