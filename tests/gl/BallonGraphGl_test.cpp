// The balloon graph with a real GL context under Xvfb (build/test/screenshots/gl_ballon_graph_*.png): the 10-degree
// cube balloon with its level legend in both legend layouts and with the projection arc, the view during a drag,
// and the graph's picture (ExternalPaint through the offscreen renderer) against the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "../graph/contour_balloon/core/BalloonTestLists.h"
#include "DejaVuTestApp.h"
#include "GlHelpers.h"
#include "ScopedUserSettings.h"
#include "TestTempFolder.h"
#include "W_Procs_Geometry.h"
#include "XG_Ballon_Layout_Form.h"
#include "XG_Ballon_Mesh.h"
#include "XG_Ballon_Scaling_Form.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Ballon.h"
#include "XG_Graph_Curves.h"
#include "XG_Picture_Form.h"

namespace ballon_graph_gl_test {

// A dipole-like pressure 0.05 + |cos theta| on the mesher's 10-degree cube.
void FillCube(TCurveDataListBallon& list) {
  TBallonMesher m;
  m.Setup(TBallonMeshTypes::bmt_RegularCube, {}, 1.0, 10.0);
  T3VectorVector dirs;
  for (const auto& p : m.Points()) dirs.push_back(p->CartesianCoord());
  balloon_test::Fill(list, dirs, 2, false, [](int32_t, const T3Vector& d, int32_t) {
    return Complex{0.05 + std::abs(d.z), 0.0};
  });
}

// The shown graph with its balloon, once the 3-D window has a context.
struct ShownBallonGraph {
  TCurveDataListBallon list;
  TWGraph_Ballon graph;
  explicit ShownBallonGraph(TGraphLegendLayoutTypes aLayout) {
    TGraphStyle_Layout& s = graph.StyleLayout();
    s.FFont.Size = 9;
    s.FFont.SizeGraphDyn = false;
    s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    s.FGrid.LegendLayout = aLayout;
    graph.resize(700, 520);
    graph.FShowContourLevelLegend = true;
    graph.SetzBodeType(btLevel);
    FillCube(list);
    graph.Set_CurveDataListSource(&list);
    graph.Setup_BallonDataPoints(list, false, true);
    graph.Update_Values(100.0);
    graph.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.UpdateGraph(TGraphAxisSet{});
    for (int i = 0; i < 50 && !graph.GLWindow().HasContext(); ++i) {
      graph.GLWindow().Redraw();
      QTest::qWait(20);
    }
    QTest::qWait(50);
  }
  QImage Screen() {
    graph.Paint_All(false, false);
    QApplication::processEvents();
    return graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

void Save(const QImage& img, const std::string& name) {
  EXPECT_TRUE(img.save(ScreenshotFolder() + "/" + QString::fromStdString(name))) << name;
}

// Pixels of the graph rectangle that differ from white by more than 40 in a channel.
int ColouredPixels(const QImage& img, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y <= r.Bottom; ++y)
    for (int x = r.Left; x <= r.Right; ++x) {
      const QRgb p = img.pixel(x, y);
      n += (qRed(p) < 215 || qGreen(p) < 215 || qBlue(p) < 215) ? 1 : 0;
    }
  return n;
}

TEST(GlBallonGraph, ScreenDragAndPictureOfTheCubeBalloon) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display: the GL tests run under xvfb-run";
  static const bool formatSet = (platform::gl::GL_InstallDefaultSurfaceFormat(), true);
  (void)formatSet;
  DejaVuTestApp();
  ShownBallonGraph shown(TGraphLegendLayoutTypes::gll_Horiz);
  TWGraph_Ballon& g = shown.graph;
  ASSERT_TRUE(g.GLWindow().HasContext());
  const TRect gr = g.GraphRect();
  const QImage screen = shown.Screen();
  Save(screen, "gl_ballon_graph_horiz.png");
  const int area = (gr.Right - gr.Left + 1) * (gr.Bottom - gr.Top + 1);
  EXPECT_GT(ColouredPixels(screen, gr), area / 5);

  // The picture: the balloon drawn through the offscreen renderer equals the screen's within 2 per channel.  The
  // style's background is transparent: the screen shows the control's colour around the balloon, the picture is
  // left unfilled (white) there.
  QImage pic;
  g.Picture_Bitmap32(pic, TGraphDoExtPaintSet{}, TGraphCtrlExtPaintSet{});
  pic = pic.convertToFormat(QImage::Format_RGB32);
  Save(pic, "gl_ballon_graph_picture.png");
  ASSERT_EQ(g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround).PaintType, TBkGroundPaintTypes::bp_Transparent);
  const QRgb control = g.palette().color(QPalette::Window).rgb() | 0xFF000000u;
  // The picture's origin is the envelope's top-left corner.
  const TRect env = g.GraphRects().Env;
  int same = 0, balloon = 0, around = 0, unfilled = 0;
  for (int y = gr.Top; y <= gr.Bottom; ++y)
    for (int x = gr.Left; x <= gr.Right; ++x) {
      if (!pic.valid(x - env.Left, y - env.Top)) continue;
      const QRgb a = screen.pixel(x, y);
      const QRgb b = pic.pixel(x - env.Left, y - env.Top);
      if (a == control) {
        ++around;
        unfilled += b == 0xFFFFFFFFu ? 1 : 0;
        continue;
      }
      // The coloured bands (saturated); grid lines and labels blend with the different backgrounds.
      const int spread = std::max({qRed(a), qGreen(a), qBlue(a)}) - std::min({qRed(a), qGreen(a), qBlue(a)});
      if (spread < 60) continue;
      ++balloon;
      same +=
          std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2
              ? 1
              : 0;
    }
  EXPECT_GT(balloon, area / 5);
  // All but the antialiased silhouette, which blends with the two backgrounds.
  EXPECT_GT(same, balloon * 97 / 100) << same << " of " << balloon;
  EXPECT_GT(around, area / 10);
  EXPECT_GT(unfilled, around * 97 / 100);  // all but the labels, drawn with the picture's own font lists

  // During a drag the view turns before the release, and the readout only afterwards.
  const std::string readout = g.MarkerLegend().MarkerStr;
  const QPoint c((gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2);
  QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, c);
  for (int step = 1; step <= 4; ++step) {
    const QPoint p = c + QPoint(step * 25, step * 10);
    QMouseEvent move(QEvent::MouseMove, QPointF(p), g.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
    QTest::qWait(10);
  }
  const QImage dragging = shown.Screen();
  Save(dragging, "gl_ballon_graph_drag.png");
  EXPECT_EQ(g.MarkerLegend().MarkerStr, readout);
  int changed = 0;
  for (int y = gr.Top; y <= gr.Bottom; y += 2)
    for (int x = gr.Left; x <= gr.Right; x += 2) changed += screen.pixel(x, y) != dragging.pixel(x, y) ? 1 : 0;
  EXPECT_GT(changed, 200);
  QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, c + QPoint(100, 40));
  EXPECT_NE(g.MarkerLegend().MarkerStr, readout);

  // The vertical legend layout with the projection arc.
  ShownBallonGraph vert(TGraphLegendLayoutTypes::gll_Vert);
  vert.graph.Setup_ProjectionArc(30.0, 45.0);
  vert.graph.LayoutChanged();
  const QImage v = vert.Screen();
  Save(v, "gl_ballon_graph_vert_arc.png");
  EXPECT_GT(ColouredPixels(v, vert.graph.GraphRect()), area / 5);
}

// After the dialogs: points shown (layout dialog) and the scale raised by 6 dB (scaling dialog) redraw the balloon
// on the screen, and the picture still equals the screen's bands.
TEST(GlBallonGraph, PointsAndChangedScaleAfterTheDialogs) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display: the GL tests run under xvfb-run";
  static const bool formatSet = (platform::gl::GL_InstallDefaultSurfaceFormat(), true);
  (void)formatSet;
  DejaVuTestApp();
  ShownBallonGraph shown(TGraphLegendLayoutTypes::gll_Horiz);
  TWGraph_Ballon& g = shown.graph;
  ASSERT_TRUE(g.GLWindow().HasContext());
  const TRect gr = g.GraphRect();
  const QImage before = shown.Screen();

  {
    TForm_BallonLayout layout(g);
    layout.show();
    layout.Check_Mesh(2)->setChecked(true);
  }
  EXPECT_TRUE(g.GLWindow().MeshViewSet().Contains(TBallonMeshViewTypes::bmv_Points));
  EXPECT_TRUE(g.GLWindow().MeshViewSet().Contains(TBallonMeshViewTypes::bmv_Contour));
  const QImage points = shown.Screen();
  Save(points, "gl_ballon_graph_points.png");
  int changed = 0;
  for (int y = gr.Top; y <= gr.Bottom; ++y)
    for (int x = gr.Left; x <= gr.Right; ++x) changed += before.pixel(x, y) != points.pixel(x, y) ? 1 : 0;
  EXPECT_GT(changed, 100);  // the point marks

  const double ampl0 = g.GetScaling().ScaleValue.dBLevel;
  {
    TForm_BallonScaling scaling(g);
    scaling.show();
    scaling.NEd_dBLevel()->SetNumber(ampl0 + 6.0);
    ASSERT_TRUE(scaling.Apply());
  }
  EXPECT_DOUBLE_EQ(g.GetScaling().ScaleValue.dBLevel, ampl0 + 6.0);
  const QImage scaled = shown.Screen();
  Save(scaled, "gl_ballon_graph_points_scaled.png");
  changed = 0;
  for (int y = gr.Top; y <= gr.Bottom; ++y)
    for (int x = gr.Left; x <= gr.Right; ++x) changed += points.pixel(x, y) != scaled.pixel(x, y) ? 1 : 0;
  EXPECT_GT(changed, 100);  // the balloon climbs the unchanged level range

  QImage pic;
  g.Picture_Bitmap32(pic, TGraphDoExtPaintSet{}, TGraphCtrlExtPaintSet{});
  pic = pic.convertToFormat(QImage::Format_RGB32);
  Save(pic, "gl_ballon_graph_points_scaled_picture.png");
  const TRect env = g.GraphRects().Env;
  int same = 0, balloon = 0;
  for (int y = gr.Top; y <= gr.Bottom; ++y)
    for (int x = gr.Left; x <= gr.Right; ++x) {
      if (!pic.valid(x - env.Left, y - env.Top)) continue;
      const QRgb a = scaled.pixel(x, y);
      const QRgb b = pic.pixel(x - env.Left, y - env.Top);
      const int spread = std::max({qRed(a), qGreen(a), qBlue(a)}) - std::min({qRed(a), qGreen(a), qBlue(a)});
      if (spread < 60) continue;
      ++balloon;
      same +=
          std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2
              ? 1
              : 0;
    }
  const int area = (gr.Right - gr.Left + 1) * (gr.Bottom - gr.Top + 1);
  EXPECT_GT(balloon, area / 5);
  EXPECT_GT(same, balloon * 95 / 100) << same << " of " << balloon;
}

// The picture window with a balloon graph: its copy shows the balloon (no other graph, no legend list) and its
// saved PNG holds the balloon's bands, also after the source graph went away.
TEST(GlBallonGraph, PictureWindowShowsTheBalloonAfterItsSourceWentAway) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display: the GL tests run under xvfb-run";
  static const bool formatSet = (platform::gl::GL_InstallDefaultSurfaceFormat(), true);
  (void)formatSet;
  DejaVuTestApp();
  vantu_test::TestTempFolder temp("gl_picture_ballon_");
  ScopedUserSettings settings(temp.Folder());
  Set_ScreenPixelsPerInch(96);
  auto window = std::make_unique<TForm_Picture>(nullptr);
  window->Style().FPic.GraphWidth = 0;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QImage screen;
  {
    ShownBallonGraph shown(TGraphLegendLayoutTypes::gll_Horiz);
    ASSERT_TRUE(shown.graph.GLWindow().HasContext());
    screen = shown.Screen();
    window->Assign_Graph(&shown.graph);
  }
  TWGraph_Base* g = window->ActiveGraph();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g, window->Graph_Other());
  EXPECT_TRUE(g->IsBallon());
  EXPECT_TRUE(g->isVisible());
  EXPECT_FALSE(window->Graph_Curves()->isVisible());
  EXPECT_FALSE(window->ListBox_Legends()->isVisible());
  QTest::qWait(100);
  QApplication::processEvents();
  Save(window->grab().toImage(), "gl_picture_window_ballon.png");
  const std::string png = temp.Folder() + "ballon.png";
  Save_PictureBitmap(TSavePicFormatTypes::spf_PNG, window->Style(), *g, png);
  const QImage saved(QString::fromStdString(png));
  ASSERT_FALSE(saved.isNull());
  Save(saved, "gl_picture_window_ballon_saved.png");
  // The balloon's saturated band colours, as many as on the source's screen within a tenth.
  auto saturated = [](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb a = img.pixel(x, y);
        n += std::max({qRed(a), qGreen(a), qBlue(a)}) - std::min({qRed(a), qGreen(a), qBlue(a)}) >= 60 ? 1 : 0;
      }
    return n;
  };
  const int onScreen = saturated(screen);
  EXPECT_GT(onScreen, 10000);
  EXPECT_NEAR(saturated(saved), onScreen, onScreen / 10);
}

}  // namespace ballon_graph_gl_test
