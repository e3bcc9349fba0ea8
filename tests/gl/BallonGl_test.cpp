// Real rendering of the 3-D balloon view on Mesa (llvmpipe) under Xvfb.

#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTest>

#include <Eigen/Dense>

#include <functional>
#include <set>

#include "BallonDipoleFixtures.h"
#include "DejaVuTestApp.h"
#include "GlHelpers.h"
#include "GlOffscreen.h"
#include "XG_Ballon_Draw.h"

namespace {

using platform::gl::GlOffscreenRenderer;

// Renders the balloon window on a real GL context and judges the frames by single pixels, pixel
// counts and pick names. Each test starts with REQUIRE_DISPLAY, which skips without a display and
// otherwise brings up the application through GlTestApp. The tests then fill contour data, set the
// view, and draw either into an offscreen renderer or through the window's own picture and grab
// paths. Expected results come from outside the drawing code where possible: a ray test in Eigen
// for picks, and a second frame without culling for the culled one. The pictures are also saved to
// the screenshot folder.
QApplication& GlTestApp() {
  // The static initialiser runs the call once per process, and the comma expression gives it a
  // value to store. It stands before DejaVuTestApp because Qt applies a default surface format to
  // contexts created afterwards.
  static const bool formatSet = (platform::gl::GL_InstallDefaultSurfaceFormat(), true);
  (void)formatSet;
  return DejaVuTestApp();
}

// A macro, not a function, because GTEST_SKIP returns from the function it stands in, which has to
// be the test body. The trailing call has no semicolon; the user of the macro supplies it.
#define REQUIRE_DISPLAY()                                                                          \
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {                                                    \
    GTEST_SKIP() << "no X display: the GL tests run under xvfb-run (Debian packages xvfb, xauth)"; \
  }                                                                                                \
  GlTestApp()

// The tolerance is inclusive and applies to each channel separately, while alpha is ignored. With
// tol 12 a red of 243 still matches 255; tol 0 demands the exact colour.
bool Near(QRgb p, int r, int g, int b, int tol = 12) {
  return std::abs(qRed(p) - r) <= tol && std::abs(qGreen(p) - g) <= tol && std::abs(qBlue(p) - b) <= tol;
}

int CountPixels(const QImage& img, const std::function<bool(QRgb)>& test) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      n += test(img.pixel(x, y)) ? 1 : 0;
    }
  }
  return n;
}

void SavePicture(const QImage& img, const char* name) {
  // A failed save marks the test as failed but lets it go on, so the pixel checks after it still
  // run.
  EXPECT_TRUE(img.save(ScreenshotFolder() + "/" + name)) << name;
}

// Shows a 3-D window of w x h in a host and waits until its context exists.
struct ShownWindow {
  QWidget host;
  TGLWindow* window;
  ShownWindow(int w, int h) {
    host.resize(w, h);
    window = new TGLWindow(&host);
    window->setGeometry(0, 0, w, h);
    window->Initialize();
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    // A QOpenGLWidget gets its context only while events are processed, so the loop requests a
    // redraw and lets the event loop run, for up to 50 x 20 ms, about one second. Running out of
    // time is not reported here; callers check HasContext themselves where they depend on it.
    for (int i = 0; i < 50 && !window->HasContext(); ++i) {
      window->Redraw();
      QTest::qWait(20);
    }
  }
};

TEST(GlContext, WindowContextIsCompatibilityProfileWithDepthAndStencil) {
  REQUIRE_DISPLAY();
  ASSERT_TRUE(platform::gl::GL_WindowContextsSupported());
  ShownWindow shown(200, 200);
  ASSERT_TRUE(shown.window->HasContext());
  EXPECT_TRUE(platform::gl::GL_IsReady());
  QOpenGLWidget* surface = qobject_cast<QOpenGLWidget*>(shown.window->GLSurface());
  ASSERT_NE(surface, nullptr);
  const QSurfaceFormat f = surface->context()->format();
  EXPECT_NE(f.profile(), QSurfaceFormat::CoreProfile);
  // Profiles exist from OpenGL 3.2 on, so an older context reports none and is accepted by its
  // version. The pairs compare major first: (2, 1) and (3, 1) pass, while (4, 5) needs the
  // compatibility profile. The matrix stack and display lists used here are absent from a core
  // profile.
  EXPECT_TRUE(f.profile() == QSurfaceFormat::CompatibilityProfile || f.version() < qMakePair(3, 2))
      << f.majorVersion() << "." << f.minorVersion();
  EXPECT_GE(f.depthBufferSize(), 24);
  EXPECT_GE(f.stencilBufferSize(), 8);
  // Texture names on a real context; twelve are refused.
  platform::gl::GlRenderContext rc;
  GlOffscreenRenderer r;
  ASSERT_TRUE(r.Begin(8, 8));
  platform::gl::GL_SetTextureCount(r.Context().api.get(), 3);
  EXPECT_EQ(platform::gl::GL_TextureCount(), 3);
  EXPECT_THROW(platform::gl::GL_SetTextureCount(r.Context().api.get(), 12), EMTSystem);
  // The refused call must leave the earlier three names in place, not a half-changed count.
  EXPECT_EQ(platform::gl::GL_TextureCount(), 3);
  platform::gl::GL_SetTextureCount(r.Context().api.get(), 0);
  EXPECT_EQ(r.Context().api->GetError(), static_cast<GLenum>(GL_NO_ERROR));
  r.End();
}

TEST(GlAxisCross, ColouredAxesAndLabelsInAFramebuffer) {
  REQUIRE_DISPLAY();
  GlOffscreenRenderer r;
  ASSERT_TRUE(r.Begin(200, 200));
  platform::gl::GlApi& gl = *r.Context().api;
  gl.Viewport(0, 0, 200, 200);
  gl.ClearColor(1, 1, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const GLuint base = platform::gl::GL_CreateFontLists(gl, -14, 1, "DejaVu Sans");
  // The tilt keeps all three axes away from the viewing direction; an axis pointing straight at
  // the viewer would shrink to a dot and leave too few coloured pixels to count.
  platform::gl::GL_DrawAxisCross(gl, GL_MatrixFromEulerDeg({30, -40, 0}), base, {0, 0, 0}, 0.6, {0, 0, 0});
  platform::gl::GL_DeleteFontLists(gl, base);
  gl.Finish();
  EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
  const QImage img = r.Grab();
  r.End();
  SavePicture(img, "gl_axis_cross.png");
  // The wide tolerance of 60 also takes in line pixels that antialiasing has blended slightly with
  // the white background.
  EXPECT_GT(CountPixels(img, [](QRgb p) { return Near(p, 255, 0, 0, 60); }), 20);
  EXPECT_GT(CountPixels(img, [](QRgb p) { return Near(p, 0, 255, 0, 60); }), 20);
  EXPECT_GT(CountPixels(img, [](QRgb p) { return Near(p, 0, 0, 255, 60); }), 20);
  EXPECT_GT(CountPixels(img, [](QRgb p) { return Near(p, 0, 0, 0, 40); }), 15);  // "X", "Y", "Z"
  // The x axis runs right of the centre (rows near the middle), the labels lie beyond the axes' ends.
  EXPECT_TRUE(Near(img.pixel(100, 100), 255, 0, 0, 90) || Near(img.pixel(100, 100), 0, 255, 0, 90) ||
              Near(img.pixel(100, 100), 0, 0, 255, 90));
}

// The front triangle at a window position of a W x H view with the identity rotation, by a plain barycentric
// ray test in Eigen.
int FrontTriangle(const TBallonContours& c, double px, double py, int W, int H, double E) {
  // The view is the largest centred square of the window. For 400 x 200 the side is 200, ox is 100
  // and oy is 0.
  const double side = std::min(W, H);
  const double ox = (W - side) / 2, oy = (H - side) / 2;
  // Maps the window position to -1..1 and flips y, which grows downwards in the window. In the 400
  // x 200 view (200.5, 100.5) becomes (0.005, -0.005).
  const Eigen::Vector2d q((px - ox) / side * 2 - 1, 1 - (py - oy) / side * 2);
  int best = -1;
  double bestZ = -1e9;
  for (const auto& tri : c.Elements()) {
    Eigen::Vector3d v[3];
    for (int k = 0; k < 3; ++k) {
      const T3Vector& p = tri->FPoints[k]->FCoord;
      v[k] = Eigen::Vector3d(p.x, p.y, p.z) / E;
    }
    Eigen::Matrix2d M;
    M << v[1].x() - v[0].x(), v[2].x() - v[0].x(), v[1].y() - v[0].y(), v[2].y() - v[0].y();
    // A triangle seen edge-on has no projected area, so its matrix cannot be inverted; it covers
    // no pixel and is passed over.
    if (std::abs(M.determinant()) < 1e-12) {
      continue;
    }
    // The columns of M are the two edges from v[0], so bc holds the weights of v[1] and v[2]. The
    // point is inside, edges included, when both are at least 0 and their sum is at most 1.
    const Eigen::Vector2d bc = M.inverse() * (q - v[0].head<2>());
    if (bc.x() < 0 || bc.y() < 0 || bc.sum() > 1) {
      continue;
    }
    const double z = v[0].z() + bc.x() * (v[1].z() - v[0].z()) + bc.y() * (v[2].z() - v[0].z());
    // Larger z is nearer to the viewer. The strict comparison keeps the first triangle when two
    // share an edge at the same depth.
    if (z > bestZ) {
      bestZ = z;
      best = 200000 + tri->FIndex;
    }
  }
  return best;
}

TEST(GlBallon, UniformIcosahedronInASquareViewportAndItsPicks) {
  REQUIRE_DISPLAY();
  ShownWindow shown(400, 200);
  TGLWindow& w = *shown.window;
  ASSERT_TRUE(w.HasContext());
  // The balloon data's base mesh: the icosahedron, every point without curves and so of value 0.
  TBallonData data;
  data.Setup_BaseMesh();
  w.Setup_BallonMesh(data);
  w.Assign_Values(data, btReal);
  TContourLevelsRec levels;
  levels.N = 2;
  levels.Ls = {-1, 1};
  // Colours carry red in the low byte, so 0x0000FF is red. The value 0 lies between the levels -1
  // and 1 and takes this first colour, which the centre pixel confirms below.
  levels.Cs = {0x0000FF, 0x00FF00};
  levels.BkColor = 0xFFFFFF;
  w.BallonContours().Factury_Contours(levels);
  // FrontTriangle knows no rotation, so its results match the picks only with all angles at zero.
  w.ArcBall().Set_RotAngles({0, 0, 0});
  w.Set_GridStyleBallonType(TGridStyleBallonTypes::gsb_None, false);
  w.Set_BkGroundColor({TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF}, {TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF});

  GlOffscreenRenderer r;
  ASSERT_TRUE(r.Begin(400, 200));
  w.GLDraw(r.Context(), 400, 200);
  r.Context().api->Finish();
  EXPECT_EQ(r.Context().api->GetError(), static_cast<GLenum>(GL_NO_ERROR));
  const QImage img = r.Grab();
  r.End();
  SavePicture(img, "gl_icosahedron_400x200.png");
  EXPECT_TRUE(Near(img.pixel(200, 100), 255, 0, 0, 2)) << std::hex << img.pixel(200, 100);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 400; ++x) {
      // The square viewport covers x from 100 to 299; the limits add ten pixels on both sides, and
      // everything beyond must be exactly the white background.
      if (x < 90 || x > 310) {
        ASSERT_TRUE(Near(img.pixel(x, y), 255, 255, 255, 0)) << x << " " << y;
      }
    }
  }
  // The picture path gives the same frame.
  EXPECT_EQ(w.GLDraw_Bmp(400, 200).convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));

  const double E = 1.1 * w.BallonAxis().Get_MaxExtention();
  // The half pixels address the centre of pixel (200, 100), the position Pick is expected to test.
  const int front = FrontTriangle(w.BallonContours(), 200.5, 100.5, 400, 200, E);
  ASSERT_GE(front, 200000);
  EXPECT_EQ(w.Pick({200, 100}, true), front);
  EXPECT_EQ(w.Pick({205, 80}, true), FrontTriangle(w.BallonContours(), 205.5, 80.5, 400, 200, E));
  EXPECT_EQ(w.Pick({95, 100}, true), -1);  // outside the square viewport
  EXPECT_EQ(w.Pick({101, 1}, true), -1);   // inside it, beside the balloon
  // A front vertex: its data point index.
  int checked = 0;
  for (int k = 0; k < data.NumPoints(); ++k) {
    const T3Vector v = data.Get_PointCoord(k);
    // Points on the back or close to the silhouette are skipped, since triangles in front could
    // hide them or lie over the same pixel.
    if (v.z <= 0.2) {
      continue;
    }
    // The inverse of the mapping in FrontTriangle: a point with x = y = 0 lands on pixel (200,
    // 100). Flooring gives the pixel that contains the vertex.
    const TPoint at{static_cast<int32_t>(std::floor(100 + (v.x / E + 1) * 100)),
                    static_cast<int32_t>(std::floor((1 - v.y / E) * 100))};
    EXPECT_EQ(w.Pick(at, false), 100000 + k) << k;
    ++checked;
  }
  // Keeps the loop from passing without having tested enough points.
  EXPECT_GE(checked, 3);
  w.Set_MeshViewSet({TBallonMeshViewTypes::bmv_Mesh});
  w.MouseMove_Free(true, {200, 100});
  EXPECT_EQ(w.PickReadout(), "Pickname:   " + std::to_string(front) + "     ");
}

TEST(GlBallon, PicturesOfAFiveDegreeDipole) {
  REQUIRE_DISPLAY();
  ShownWindow shown(500, 500);
  TGLWindow& w = *shown.window;
  Fill_DipoleBalloon(w.BallonContours(), 5.0);
  // The count agrees with a 5-degree grid of latitude and longitude: 34 middle bands of 72 quads
  // give 4896 triangles, the two polar caps another 144.
  EXPECT_EQ(w.BallonContours().Elements().size(), 5040u);
  TContourLevelsRec levels;
  w.Factury_Contours(DipoleRange(-30, 0, 3), levels);
  EXPECT_EQ(levels.N, 10);
  w.ArcBall().Set_RotAngles({-60, 0, -30});
  w.Set_ContourFieldProps({1, TContourOutlinePaintTypes::coup_Opaque, 0x000000}, TContourTypes::con_ColorsOutlines);
  w.Set_GridStyleBallonType(TGridStyleBallonTypes::gsb_GridLabels, true);
  w.Set_GridLineColors({TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge, 0x606060},
                       {TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge, 0x606060},
                       {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, 0x000000},
                       {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, 0x000000});
  w.Set_GridItemColors(0x00A000, 0xFF00FF);
  w.Setup_ProjectionArc(30, 60);
  TStyleGraphFontSubRec font;
  w.Set_FontParameters("DejaVu Sans", 12, 13, font, font);

  const QImage bands = w.GLDraw_Bmp(800, 800);
  SavePicture(bands, "gl_dipole_bands.png");
  // Several band colours, black outlines and labels, the background around the sphere.
  std::set<QRgb> colours;
  for (int y = 300; y < 500; y += 4) {
    for (int x = 200; x < 600; x += 4) {
      // The mask drops alpha and the low four bits of each channel, so slight shading differences
      // seldom count as separate colours.
      colours.insert(bands.pixel(x, y) & 0xF0F0F0);
    }
  }
  EXPECT_GE(colours.size(), 6u);
  EXPECT_TRUE(Near(bands.pixel(2, 2), 255, 255, 255, 0));
  EXPECT_GT(CountPixels(bands, [](QRgb p) { return Near(p, 0, 0, 0, 30); }), 500);
  EXPECT_GT(CountPixels(bands, [](QRgb p) { return Near(p, 0, 160, 0, 40); }), 50);    // projection arc
  EXPECT_GT(CountPixels(bands, [](QRgb p) { return Near(p, 255, 0, 255, 40); }), 10);  // projection dot

  w.Set_MeshViewSet({TBallonMeshViewTypes::bmv_Mesh});
  const QImage mesh = w.GLDraw_Bmp(800, 800);
  SavePicture(mesh, "gl_dipole_mesh.png");
  // A grey of 0.2 is 0.2 x 255 = 51 per channel.
  EXPECT_GT(CountPixels(mesh, [](QRgb p) { return Near(p, 51, 51, 51, 25); }), 2000);  // grey 0.2 outlines
  w.Set_MeshViewSet({TBallonMeshViewTypes::bmv_Points});
  const QImage points = w.GLDraw_Bmp(800, 800);
  SavePicture(points, "gl_dipole_points.png");
  EXPECT_GT(CountPixels(points, [](QRgb p) { return Near(p, 128, 0, 0, 30); }), 1000);

  w.Set_MeshViewSet({TBallonMeshViewTypes::bmv_Contour});
  w.Redraw();
  QTest::qWait(50);
  const QImage grab = w.GrabFramebuffer();
  SavePicture(grab, "gl_dipole_widget_grab.png");
  // The grab is measured in device pixels, so a ratio of 2 would give 1000 x 1000.
  EXPECT_EQ(grab.size(), QSize(500, 500) * shown.host.devicePixelRatio());
  EXPECT_GT(CountPixels(grab, [](QRgb p) { return Near(p, 0, 0, 0, 30); }), 200);
}

// A frame as GLDraw draws it (bands, outlines, then the reference sphere, whose lines are depth-tested against
// the bands), with or without leaving out what the front of the balloon hides.
QImage CullTestFrame(GlOffscreenRenderer& r, TGLWindow& w, const TOpenGLMatrix4& m, TContourTypes type, bool cull) {
  platform::gl::GlApi& gl = *r.Context().api;
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LESS);
  // Wherever polygon offset is enabled, this pushes fills away from the viewer, so that lines on
  // the same surface pass the GL_LESS test.
  gl.PolygonOffset(1.0f, 1.0f);
  platform::gl::GL_SetupBlendAndSmooth(gl);
  gl.ClearColor(1, 1, 1, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.Viewport(0, 0, 600, 600);
  const double E = 1.1 * w.BallonAxis().Get_MaxExtention();
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho(-E, E, -E, E, -E, E);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.MultMatrixf(m.data());
  gl.LineWidth(1.0f);
  // 2E / 600 is the width of one pixel in balloon units, so the margin is four pixels; with E =
  // 1.1 it is about 0.0147.
  const TBallonCullFrame frame{m, 4.0 * 2.0 * E / 600};
  Draw_Contours(gl, w.BallonContours(), {1, TContourOutlinePaintTypes::coup_Opaque, 0x000000}, type,
                {TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF}, cull ? &frame : nullptr);
  BallonAxis_Draw(gl, w.BallonAxis(), 0, 0);
  gl.Finish();
  return r.Grab();
}

TEST(GlBallon, LeavingOutTheHiddenBackKeepsEveryPixel) {
  REQUIRE_DISPLAY();
  ShownWindow shown(100, 100);
  TGLWindow& w = *shown.window;
  Fill_DipoleBalloon(w.BallonContours(), 5.0);
  TContourLevelsRec levels;
  w.Factury_Contours(DipoleRange(-30, 0, 3), levels);
  // Leaving out the back relies on this: on a closed convex surface the front covers all that
  // faces away. Without it the comparison below would prove nothing.
  ASSERT_TRUE(w.BallonContours().DrawArrays().ConvexClosed);
  w.Set_GridStyleBallonType(TGridStyleBallonTypes::gsb_GridLabels, true);
  w.Setup_ProjectionArc(30, 60);
  GlOffscreenRenderer r;
  ASSERT_TRUE(r.Begin(600, 600));
  int frames = 0;
  for (const T3Vector& a : {T3Vector{-60, 0, -30}, T3Vector{0, 0, 0}, T3Vector{-90, 0, 0}, T3Vector{30, 45, 10},
                            T3Vector{123, 45, 267}, T3Vector{-170, 89, -10}}) {
    const TOpenGLMatrix4 m = GL_MatrixFromEulerDeg(a);
    for (TContourTypes type : {TContourTypes::con_ColorsOutlines, TContourTypes::con_ColorsOnly}) {
      const QImage whole = CullTestFrame(r, w, m, type, false);
      const QImage culled = CullTestFrame(r, w, m, type, true);
      // The images must be identical without tolerance, over six rotations with two contour types
      // each.
      EXPECT_TRUE(whole == culled) << a.x << " " << a.y << " " << a.z << " " << static_cast<int>(type);
      ++frames;
      if (frames == 1) {
        SavePicture(culled, "gl_dipole_culled_frame.png");
      }
    }
  }
  r.End();
  // The culled frame draws about half of the pieces and fewer edges (recorded).
  platform::gl::RecordingGlApi fake;
  const TOpenGLMatrix4 m = GL_MatrixFromEulerDeg({-60, 0, -30});
  const TBallonCullFrame frame{m, 0.02};
  Draw_Contours(fake, w.BallonContours(), {1, TContourOutlinePaintTypes::coup_Opaque, 0},
                TContourTypes::con_ColorsOutlines, {TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF}, &frame);
  const TBallonDrawArrays& all = w.BallonContours().DrawArrays();
  // Reads the vertex count of the first recorded call with this prefix, the number after its last
  // comma; stoi stops at the closing bracket. The max keeps the index valid when nothing was
  // found, as EXPECT_GE does not end the test.
  auto count = [&](const char* prefix) {
    const int at = fake.Find(prefix);
    EXPECT_GE(at, 0) << prefix;
    const std::string& c = fake.calls[static_cast<size_t>(std::max(at, 0))];
    return std::stoi(c.substr(c.rfind(',') + 1));
  };
  const int pieces = count("DrawArrays(GL_TRIANGLES") / 3, edges = count("DrawArrays(GL_LINES") / 2;
  // A piece takes nine floats, three corners of three coordinates, and an edge six. For 9000 fill
  // floats, 1000 pieces, the culled frame must draw more than 333 and fewer than 666.
  EXPECT_GT(pieces, static_cast<int>(all.FillVertices.size() / 9 / 3));
  EXPECT_LT(pieces, static_cast<int>(all.FillVertices.size() / 9 * 2 / 3));
  EXPECT_LT(edges, static_cast<int>(all.LineVertices.size() / 6 * 3 / 4));
}

}  // namespace
