// Pictures of the balloon mesher's layouts in the mesh and points views (build/test/screenshots/gl_mesher_*.png):
// each layout of Setup at 10 degrees becomes one curve per point, is meshed by the balloon data and drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "../graph/contour_balloon/core/BalloonTestLists.h"
#include "DejaVuTestApp.h"
#include "GlHelpers.h"
#include "XG_Ballon_Draw.h"
#include "XG_Ballon_Mesh.h"

namespace {

// Takes four point layouts from the mesher through the whole chain to a picture: directions become
// a curve list, the balloon data meshes them, and one window draws the result as mesh and as
// points. The window and its context are created once and reused, so each pass replaces the mesh,
// values, levels and rotation before drawing. The checks cover the point and triangle counts and
// whether enough was drawn.
TEST(GlBallonMesher, LayoutsInTheMeshAndPointsViews) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display: the GL tests run under xvfb-run";
  static const bool formatSet = (platform::gl::GL_InstallDefaultSurfaceFormat(), true);
  (void)formatSet;
  DejaVuTestApp();
  QWidget host;
  host.resize(400, 400);
  auto* w = new TGLWindow(&host);
  w->setGeometry(0, 0, 400, 400);
  w->Initialize();
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Gives the event loop up to about one second to create the context; the assertion after the
  // loop catches a timeout.
  for (int i = 0; i < 50 && !w->HasContext(); ++i) {
    w->Redraw();
    QTest::qWait(20);
  }
  ASSERT_TRUE(w->HasContext());
  const std::pair<TBallonMeshTypes, const char*> layouts[] = {{TBallonMeshTypes::bmt_PolarScanLines, "scanlines"},
                                                              {TBallonMeshTypes::bmt_RegularCube, "cube"},
                                                              {TBallonMeshTypes::bmt_Octaeder, "octahedron"},
                                                              {TBallonMeshTypes::bmt_Isocahedron, "icosahedron"}};
  for (const auto& [type, name] : layouts) {
    SCOPED_TRACE(name);
    TBallonMesher m;
    m.Setup(type, {}, 1.0, 10.0);
    T3VectorVector dirs;
    for (const auto& p : m.Points()) dirs.push_back(p->CartesianCoord());
    TCurveDataListBallon list;
    balloon_test::Fill(list, dirs, 2, false, balloon_test::Constant({1.0, 0.0}));
    TBallonData data;
    const TBallonSetupResult res = data.Setup_DataPoints(list, -1.0);
    EXPECT_EQ(data.NumPoints(), m.Count());
    // By Euler's formula a closed triangle mesh with V points has 2V - 4 triangles: 12 points give
    // 20, as in an icosahedron.
    EXPECT_EQ(data.NumOrgTriangles(), 2 * m.Count() - 4) << res.MeshErrorText;
    w->Setup_BallonMesh(data);
    w->Assign_Values(data, btReal);
    TContourLevelsRec levels;
    levels.N = 1;
    levels.Ls = {0.5};
    levels.Cs = {0x00C0FF};
    levels.BkColor = 0xFFFFFF;
    w->BallonContours().Factury_Contours(levels);
    w->ArcBall().Set_RotAngles({-60, 0, -30});
    for (const auto& [view, viewName] :
         {std::pair{TBallonMeshViewTypes::bmv_Mesh, "mesh"}, std::pair{TBallonMeshViewTypes::bmv_Points, "points"}}) {
      w->Set_MeshViewSet({view});
      const QImage img = w->GLDraw_Bmp(400, 400);
      ASSERT_FALSE(img.isNull());
      int nonWhite = 0;
      // The mask removes alpha, so only a colour different from white counts as drawn.
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) nonWhite += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
      EXPECT_GT(nonWhite, 500) << viewName;
      EXPECT_TRUE(img.save(ScreenshotFolder() + "/gl_mesher_" + name + "_" + viewName + ".png"));
    }
  }
}

}  // namespace
