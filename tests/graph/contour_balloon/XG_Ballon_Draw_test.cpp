/*
 * Checks the balloon's OpenGL drawing mostly without a real GL context. GLDraw writes to a
 * RecordingGlApi, which keeps the calls as text, so the tests compare positions and counts of
 * calls instead of pixels. Most tests build a TGLWindow, call Initialize, fill two triangles, set
 * the view and draw into a Frame. The window tests cover what remains without a context: failed
 * picks, a blank picture, font colours and the mesh taken from balloon data.
 */
#include "XG_Ballon_Draw.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLContext>

#include <cfenv>

#include "DejaVuTestApp.h"
#include "W_Math2.h"

namespace {

using platform::gl::GlRenderContext;
using platform::gl::RecordingGlApi;

// Two triangles with values, contoured at levels 1 and 2.
void FillTwoTriangles(TGLWindow& w) {
  TBallonContours& c = w.BallonContours();
  c.Add_Triangle(0, 1, {0, 1, 2}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
  c.Add_Triangle(1, -1, {3, 4, 5}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}});
  // The values are chosen against levels 1 and 2: the first triangle runs from 0.5 to 2.5 and
  // crosses both levels, while the second stays between 1.2 and 1.6, inside one band. The points
  // exist only after the two Add_Triangle calls, whose index lists name them 0 to 5.
  const double values[6] = {0.5, 1.5, 2.5, 1.2, 1.4, 1.6};
  for (int k = 0; k < 6; ++k) {
    c.Points()[k]->FValue = values[k];
    c.Points()[k]->FIsValid = true;
  }
  TContourLevelsRec levels;
  levels.N = 2;
  levels.Ls = {1, 2};
  levels.Cs = {0x0000FF, 0x00FF00};
  levels.BkColor = 0xFFFFFF;
  // Comes last because the contours are worked out from the point values and valid flags set
  // above.
  c.Factury_Contours(levels);
}

// One recorder with the render context that draws into it. Both hold the same shared object, so a
// test can read the calls after GLDraw. A new Frame starts with an empty record and without a font
// list cache.
struct Frame {
  std::shared_ptr<RecordingGlApi> gl = std::make_shared<RecordingGlApi>();
  GlRenderContext rc;
  Frame() { rc.api = gl; }
};

TEST(BallonGLDraw, ContourViewCallsInOrder) {
  DejaVuTestApp();
  TGLWindow w(nullptr);
  w.Initialize();
  FillTwoTriangles(w);
  w.Set_ContourFieldProps({2, TContourOutlinePaintTypes::coup_Opaque, 0x000000}, TContourTypes::con_ColorsOutlines);
  w.Set_GridLineColors({TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge, 0x808080},
                       {TGraphPenStyleTypes::gps_Dash, TGridLinePaintTypes::gp_Opaque, 0x808080},
                       {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, 0},
                       {TGraphPenStyleTypes::gps_DashDotDot, TGridLinePaintTypes::gp_Transparent, 0});
  Frame f;
  w.GLDraw(f.rc, 400, 200);
  RecordingGlApi& gl = *f.gl;
  // Frame begin, the two font lists, the square viewport centred in 400 x 200, the box of 1.1 x 1.2.
  EXPECT_EQ(gl.calls[0], "Enable(GL_DEPTH_TEST)");
  // The background colour must be set directly before the clear, since glClear fills with the
  // colour current at that moment.
  EXPECT_EQ(gl.Find("ClearColor(1, 1, 1, 0)"), gl.Find("Clear(") - 1);
  EXPECT_EQ(gl.Count("GenLists(256)"), 2);
  const int viewport = gl.Find("Viewport(100, 0, 200, 200)");
  ASSERT_GT(viewport, gl.Find("GenLists(256)"));
  // The projection is the third call after the viewport. Its left edge is -1.1 * 1.2 = -1.32, and
  // only the start of the text is compared, so the other bounds stay open.
  EXPECT_EQ(gl.calls[viewport + 3].rfind("Ortho(-1.32", 0), 0u) << gl.calls[viewport + 3];
  // Bands with polygon offset around the fill, then the outlines.
  const int offsetOn = gl.Find("Enable(GL_POLYGON_OFFSET_FILL)");
  // Find gives the index of a call in the record, so comparing two indices compares their order in
  // the frame.
  const int fill = gl.Find("DrawArrays(GL_TRIANGLES");
  const int offsetOff = gl.Find("Disable(GL_POLYGON_OFFSET_FILL)");
  const int lines = gl.Find("DrawArrays(GL_LINES");
  EXPECT_LT(viewport, offsetOn);
  EXPECT_LT(offsetOn, fill);
  EXPECT_LT(fill, offsetOff);
  EXPECT_LT(offsetOff, gl.Find("PolygonMode(GL_FRONT_AND_BACK, GL_LINE)"));
  EXPECT_LT(gl.Find("LineWidth(2)"), lines);
  // The grid's stipples: dots for the circles, dashes for the meridians, off; dash-dot-dot for the meridian scale.
  const int dot = gl.Find("LineStipple(1, 0x101)");
  const int dash = gl.Find("LineStipple(1, 0xff)");
  const int ddd = gl.Find("LineStipple(1, 0x1c47)");
  EXPECT_LT(lines, dot);
  EXPECT_LT(dot, dash);
  EXPECT_LT(dash, ddd);
  EXPECT_EQ(gl.Count("Begin(GL_LINE_LOOP)"), 17 + 1);  // 17 circles and the equator scale
  // The grey 0x808080 is 128 / 255 = 0.50196 per channel. Only the circles' pen uses gp_Merge,
  // which shows as alpha 0.5, hence a single call.
  EXPECT_EQ(gl.Count("Color4d(0.5019607843137255, 0.5019607843137255, 0.5019607843137255, 0.5)"), 1);
  // The scale numbers (18) and the axis cross (3) are text; the lists go at the end.
  EXPECT_EQ(gl.Count("CallLists("), 21);
  EXPECT_EQ(gl.Count("DeleteLists("), 2);
  EXPECT_EQ(gl.LiveListBlocks(), 0);
  // Pick names belong to the mesh and point views; the plain contour view sets none.
  EXPECT_EQ(gl.Count("LoadName("), 0);
}

TEST(BallonGLDraw, MeshAndPointViewsUseThePickNames) {
  DejaVuTestApp();
  TGLWindow w(nullptr);
  w.Initialize();
  FillTwoTriangles(w);
  // One view set and what it must draw. With both fills and outlines the two triangles are named
  // twice, 2 + 2 = 4 LoadName calls; axis tells whether line loops, and so the grid, appear.
  struct Case {
    TBallonMeshViewSet set;
    int fills, outlines, points;  // LoadName calls of each kind
    bool axis;
    const char* pointSize;
  };
  using T = TBallonMeshViewTypes;
  const Case cases[] = {
      {{T::bmv_Mesh}, 2, 2, 0, true, nullptr},
      {{T::bmv_Contour, T::bmv_Mesh}, 0, 2, 0, true, nullptr},
      {{T::bmv_Points}, 0, 0, 6, false, "PointSize(3)"},
      {{T::bmv_Mesh, T::bmv_Points}, 2, 2, 6, false, "PointSize(5)"},
  };
  for (const Case& c : cases) {
    w.Set_MeshViewSet(c.set);
    // A new record per case keeps the counts apart, while the window is reused and takes the next
    // view set.
    Frame f;
    w.GLDraw(f.rc, 300, 300);
    RecordingGlApi& gl = *f.gl;
    EXPECT_EQ(gl.Count("LoadName(200000)") + gl.Count("LoadName(200001)"), c.fills + c.outlines) << c.set.Bits();
    // The cut-off text matches the names 100000 to 100005, one for each of the six points, but not
    // the triangle names that start at 200000.
    EXPECT_EQ(gl.Count("LoadName(1000"), c.points) << c.set.Bits();
    EXPECT_EQ(gl.Find("Begin(GL_LINE_LOOP)") >= 0, c.axis) << c.set.Bits();
    if (c.fills > 0) {
      // Mark colours: Prop 1 and Prop -1 inside the polygon offset.
      const int on = gl.Find("Enable(GL_POLYGON_OFFSET_FILL)");
      EXPECT_LT(on, gl.Find("Color4d(0.7, 0.5, 0.5, 1)"));
      // The search starts at the offset call, so the same red used earlier in the frame would not
      // count.
      EXPECT_LT(gl.Find("Color4d(1, 0, 0, 1)", on), gl.Find("Disable(GL_POLYGON_OFFSET_FILL)"));
    }
    if (c.outlines > 0) {
      EXPECT_LT(gl.Find("PolygonMode(GL_FRONT_AND_BACK, GL_LINE)"), gl.Find("Color4d(0.2, 0.2"));
    }
    if (c.pointSize != nullptr) {
      EXPECT_GE(gl.Find(c.pointSize), 0) << c.set.Bits();
      EXPECT_LT(gl.Find("PolygonMode(GL_FRONT, GL_POINT)"), gl.Find("LoadName(100000)"));
    }
    EXPECT_EQ(gl.LiveListBlocks(), 0);
  }
}

TEST(BallonGLDraw, FontListsAndFpEnvironmentComeBackWhenADrawStepThrows) {
  DejaVuTestApp();
  TGLWindow w(nullptr);
  w.Initialize();
  FillTwoTriangles(w);
  std::feclearexcept(FE_ALL_EXCEPT);
  // An unusual rounding mode is set on purpose: the check after the throw can then tell the
  // caller's mode restored from the default mode left behind.
  std::fesetround(FE_DOWNWARD);
  for (const char* step : {"DrawArrays(GL_TRIANGLES", "Begin(GL_LINE_LOOP)", "Translatef("}) {
    Frame f;
    // The recorder throws at the named call, so the drawing is broken off at the band fill, at the
    // grid loops or at a later translation. Both font lists have been generated by then and must
    // be released while the exception leaves GLDraw.
    f.gl->throwOn = step;
    EXPECT_THROW(w.GLDraw(f.rc, 200, 200), std::runtime_error) << step;
    EXPECT_EQ(f.gl->Count("GenLists("), 2) << step;
    EXPECT_EQ(f.gl->LiveListBlocks(), 0) << step;
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD) << step;
  }
  // The rounding mode belongs to the thread, not to the window, and would otherwise reach the
  // tests that follow.
  std::fesetround(FE_TONEAREST);
  // The contour type con_OutlinesOnly on an opaque contour background fills in that colour under pick names.
  w.Set_ContourFieldProps({1, TContourOutlinePaintTypes::coup_Opaque, 0}, TContourTypes::con_OutlinesOnly);
  w.Set_BkGroundColor({TBkGroundPaintTypes::bp_Opaque, 0}, {TBkGroundPaintTypes::bp_Opaque, 0xFF0000});
  Frame f;
  w.GLDraw(f.rc, 200, 200);
  EXPECT_EQ(f.gl->Count("DrawArrays(GL_TRIANGLES"), 0);
  // TColor keeps red in the lowest byte, so 0xFF0000 is blue and becomes (0, 0, 1).
  EXPECT_LT(f.gl->Find("Color4d(0, 0, 1, 1)"), f.gl->Find("LoadName(200000)"));
  EXPECT_EQ(f.gl->Find("ClearColor(0, 0, 0, 0)") >= 0, true);
}

TEST(BallonGLDraw, AContextsOwnFontListsAreBuiltOnceAndKept) {
  DejaVuTestApp();
  TGLWindow w(nullptr);
  w.Initialize();
  FillTwoTriangles(w);
  TStyleGraphFontSubRec font;
  w.Set_FontParameters("DejaVu Sans", 10, 12, font, font);
  Frame f;
  // With a cache in the render context the lists outlive the frame; without one, as in the first
  // test, GLDraw deletes them at its end.
  f.rc.fontLists = std::make_shared<platform::gl::GlFontListCache>();
  w.GLDraw(f.rc, 200, 200);
  EXPECT_EQ(f.gl->Count("GenLists("), 2);
  w.GLDraw(f.rc, 200, 200);
  // The same Frame is drawn again, so the count runs on: still 2 means that the second draw
  // generated nothing.
  EXPECT_EQ(f.gl->Count("GenLists("), 2);
  EXPECT_EQ(f.gl->Count("DeleteLists("), 0);
  EXPECT_EQ(f.rc.fontLists->Count(), 2);
  // The same size and style for numbers and legends share one list.
  w.Set_FontParameters("DejaVu Sans", 11, 11, font, font);
  w.GLDraw(f.rc, 200, 200);
  // Numbers and legends both at size 11 need one new list, 2 + 1 = 3; separate lists would give 4.
  EXPECT_EQ(f.gl->Count("GenLists("), 3);
}

TEST(BallonGLWindow, WithoutAContextNothingDrawsAndPicksFail) {
  DejaVuTestApp();
  QWidget host;
  host.resize(400, 300);
  // The host is the Qt parent and deletes the window.
  auto* w = new TGLWindow(&host);
  w->setGeometry(0, 0, 400, 300);
  w->Initialize();
  FillTwoTriangles(*w);
  host.show();
  QApplication::processEvents();
  EXPECT_FALSE(w->HasContext());
  // Mouse events pass through to the widget beneath as long as there is no GL surface to handle
  // them.
  EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(w->GLSurface(), nullptr);
  EXPECT_EQ(w->Pick({200, 150}, true), -1);
  EXPECT_EQ(w->Pick({200, 150}, false), -1);
  // Drawing without a context calls nothing.
  w->GLDraw(GlRenderContext{}, 400, 300);
  // The readout only in the mesh and points views.
  EXPECT_FALSE(w->MouseMove_Free(true, {200, 150}));
  EXPECT_EQ(w->PickReadout(), "");
  w->Set_MeshViewSet({TBallonMeshViewTypes::bmv_Mesh});
  w->MouseMove_Free(true, {200, 150});
  // The pick fails, so the readout keeps its caption and leaves the place of the name blank.
  EXPECT_EQ(w->PickReadout(), "Pickname:                         ");
  w->Set_MeshViewSet({TBallonMeshViewTypes::bmv_Points});
  w->MouseMove_Free(false, {200, 150});
  EXPECT_EQ(w->PickReadout(), "Pickname:                         ");
  // The arc-ball still turns.
  w->ArcBall().AutoRotation();
  EXPECT_NE(w->ArcBall().Get_OpenGLMatrix(), GL_MatrixFromEulerDeg(BallonInitViewRot));
}

TEST(BallonGLWindow, PictureWithoutGLStaysBlank) {
  DejaVuTestApp();
  // Creating a context needs the application object, so this probe comes after DejaVuTestApp.
  if (QOpenGLContext().create()) {
    GTEST_SKIP() << "this platform gives GL contexts; the picture is checked in the GL tests";
  }
  TGLWindow w(nullptr);
  w.Initialize();
  FillTwoTriangles(w);
  const QImage picture = w.GLDraw_Bmp(120, 80);
  ASSERT_EQ(picture.size(), QSize(120, 80));
  // Steps of 7 sample 12 rows by 18 columns, 216 pixels, instead of all 9600.
  for (int y = 0; y < 80; y += 7) {
    for (int x = 0; x < 120; x += 7) {
      ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << x << " " << y;
    }
  }
}

TEST(BallonGLView, SquareViewportIsCentred) {
  // The side is the smaller of width and height, and the rest is halved: (400 - 200) / 2 = 100. In
  // the next case 201 / 2 is cut to 100, and a width of 0 gives an empty square at half the
  // height.
  EXPECT_EQ(Ballon_SquareViewport(400, 200), (TRectRec{100, 0, 200, 200}));
  EXPECT_EQ(Ballon_SquareViewport(200, 401), (TRectRec{0, 100, 200, 200}));
  EXPECT_EQ(Ballon_SquareViewport(0, 50), (TRectRec{0, 25, 0, 0}));
}

}  // namespace

namespace {

TEST(BallonGLWindow, FontColoursContrastWithTheBackgroundWhenAutomaticOrEqual) {
  DejaVuTestApp();
  TGLWindow w(nullptr);
  w.Set_BkGroundColor({TBkGroundPaintTypes::bp_Opaque, 0x101010}, {TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF});
  struct Case {
    bool autoColour;
    TColor colour, want;
  };
  // The automatic colour ignores the red given with it and turns white on the dark background
  // 0x101010. A fixed colour equal to that background is replaced as well, and a different one is
  // kept.
  for (const Case c :
       {Case{true, 0x0000FF, 0xFFFFFF}, Case{false, 0x101010, 0xFFFFFF}, Case{false, 0x00FF00, 0x00FF00}}) {
    TStyleGraphFontSubRec numbers;
    numbers.ColorAuto = c.autoColour;
    numbers.Color = c.colour;
    TStyleGraphFontSubRec legend;
    legend.ColorAuto = false;
    legend.Color = 0x00FFFF;
    w.Set_FontParameters("DejaVu Sans", 10, 12, numbers, legend);
    EXPECT_EQ(w.BallonAxis().FontColorNumbers(), c.want) << c.autoColour << " " << c.colour;
    EXPECT_EQ(w.BallonAxis().FontColorLegend(), 0x00FFFF);
  }
}

}  // namespace

namespace {

TEST(BallonGLWindow, MeshFromBalloonData) {
  DejaVuTestApp();
  TGLWindow w(nullptr);
  TBallonData data;
  w.Setup_BallonMesh(data);
  // Data without a mesh leaves the contours invalid, yet the axis still has its 19 coordinates.
  EXPECT_FALSE(w.BallonContours().IsValid());
  EXPECT_EQ(w.BallonAxis().SpCoords().size(), 19u);
  data.Setup_BaseMesh();
  w.Setup_BallonMesh(data);
  EXPECT_EQ(w.BallonContours().Elements().size(), 20u);
  w.Assign_Values(data, btReal);
  EXPECT_TRUE(w.BallonContours().Points().front()->FIsValid);
  std::vector<TTriRec> mesh;
  w.Get_Mesh_Triangles(mesh, 30.0);
  EXPECT_EQ(mesh.size(), 20u);
  // Get_Mesh_Triangles scales the corners to the radius asked for; one corner of one triangle
  // stands for the rest.
  EXPECT_NEAR(Vec3_Length(mesh[7].P2), 30.0, 1e-12);
  // A new mesh replaces the old one.
  w.Setup_BallonMesh(data);
  // Had the second setup appended its triangles, there would be 40.
  EXPECT_EQ(w.BallonContours().Elements().size(), 20u);
}

}  // namespace
