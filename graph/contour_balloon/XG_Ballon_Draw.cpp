/*
 * Draws a balloon, a surface of triangles with coloured contour bands, together with its mesh,
 * points and reference sphere in fixed-function OpenGL, and picks triangles and points under the
 * mouse. TGLWindow keeps the state of the view (contours, axis, rotation, fonts and colours), and
 * GLDraw turns that state into one frame. GLDraw is reached in two ways: from the child widget
 * TGLSurface through SurfacePaint, and from GLDraw_Bmp with an offscreen context of its own. The
 * setters only store values, so a change shows after the next Redraw. Picking repeats the square
 * viewport, extent and rotation of GLDraw; these must stay equal for hits to match the picture.
 */
#include "XG_Ballon_Draw.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FpEnvGuard.h"
#include "GlOffscreen.h"
#include "W_Math2.h"
#include "W_Procs_Geometry.h"
#include "XG_Utils_Records.h"

using platform::gl::GlApi;

namespace {

void BallonDraw_Color(GlApi& gl, TColor c, double alpha) { platform::gl::GL_Color_TColor(gl, c, alpha); }

// A line style of the reference sphere: its colour with the alpha of its paint type and its pen's stipple.
void BallonDraw_LineStyle(GlApi& gl, const TGridLineColorRec& style) {
  BallonDraw_Color(gl, style.C, GridLinePaintType_ToAlpha(style.PaintType));
  GlApiLineStipple stipple(gl);
  GL_SetLineStipple(stipple, style.Style);
}

// Each triangle gets its own Begin/End pair because callers load a pick name before it, and GL
// does not allow LoadName between Begin and End.
void BallonDraw_Triangle(GlApi& gl, const TBallonContourTriangle& tri) {
  gl.Begin(GL_TRIANGLES);
  platform::gl::GL_Vertex_Tri(gl, tri.Corners());
  gl.End();
}

// Packs the style into bits for the font lists: 1 bold, 2 italic, 4 underline, so bold with
// underline gives 5.
int32_t BallonDraw_FontStyle(const TStyleGraphFontSubRec& s) {
  return (s.StyleSet.Contains(gfsBold) ? 1 : 0) | (s.StyleSet.Contains(gfsItalic) ? 2 : 0) |
         (s.StyleSet.Contains(gfsUnderline) ? 4 : 0);
}

// Frame begin: depth test "less", clear depth 1, polygon offset (1, 1), no 2-D texturing, blending and
// smoothing, the background as clear colour with alpha 0, colour and depth cleared.
void BallonDraw_FrameBegin(GlApi& gl, TColor background) {
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LESS);
  gl.ClearDepth(1.0);
  // These values act only while GL_POLYGON_OFFSET_FILL is enabled. They push filled faces slightly
  // back, so that lines drawn later on the same triangles pass the "less" depth test instead of
  // flickering against the fill.
  gl.PolygonOffset(1.0f, 1.0f);
  gl.Disable(GL_TEXTURE_2D);
  platform::gl::GL_SetupBlendAndSmooth(gl);
  const TGLRGB rgb = ColorTo_GLRGB(background);
  gl.ClearColor(static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b), 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The band pieces and contour edges of a convex closed balloon that one frame can show.
struct BallonVisibleArrays {
  // FillVertices and FillColors run in step, three floats per vertex in each. LineVertices holds
  // two vertices, six floats, per edge.
  std::vector<float> FillVertices;
  std::vector<float> FillColors;
  std::vector<float> LineVertices;
};

// first and count are in vertices, the vectors in floats: first 4 and count 2 copy the floats 12
// to 17. The range must lie inside from, and to must be a different vector, since inserting may
// move its storage.
void BallonDraw_AppendRange(std::vector<float>& to, const std::vector<float>& from, uint32_t first, uint32_t count) {
  const auto begin = from.begin() + static_cast<std::ptrdiff_t>(first) * 3;
  to.insert(to.end(), begin, begin + static_cast<std::ptrdiff_t>(count) * 3);
}

// A triangle facing away from the viewer lies behind the front of a convex closed surface: its pieces cannot
// show.  Those next to the rim are kept all the same (with every triangle sharing a corner with one facing the
// viewer or edge-on), since the rim's pixels are shared by the pieces of both sides.  Its edges cannot show either
// where both ends lie inside the disc of the surface's least plane distance less the margin: the front triangles cover
// that disc with the margin around it, so not even the fringe of an antialiased line passes them.
void BallonDraw_Visible(const TBallonDrawArrays& arrays,
                        const TBallonCullFrame& cull,
                        bool withFill,
                        bool withLines,
                        BallonVisibleArrays& out) {
  // Clearing keeps the capacity, so the buffers reused from frame to frame soon stop allocating.
  out.FillVertices.clear();
  out.FillColors.clear();
  out.LineVertices.clear();
  const TOpenGLMatrix4& m = cull.ModelView;  // GL reads it column by column: eye = sum over j of m[4 j + i] v_j
  // The centre in eye coordinates, without the translation m[12] and m[13]: these would be added
  // to the vertices in inside as well and cancel in the difference.
  const double cx = m[0] * arrays.Centre.x + m[4] * arrays.Centre.y + m[8] * arrays.Centre.z;
  const double cy = m[1] * arrays.Centre.x + m[5] * arrays.Centre.y + m[9] * arrays.Centre.z;
  // With InRadius 10 and Margin 0.5 the disc has radius 9.5 and inner2 is 90.25. When the margin
  // uses up the whole radius, inner2 becomes -1, which no squared distance is below, so no edge is
  // dropped.
  const double inner = arrays.InRadius - cull.Margin;
  const double inner2 = inner > 0 ? inner * inner : -1.0;
  const float* L = arrays.LineVertices.data();
  // Tests the distance from the centre in the view plane only. Depth can be ignored because the
  // projection is orthographic: what is covered on screen does not depend on how far back it lies.
  auto inside = [&](uint32_t v) {
    const float* p = L + static_cast<size_t>(v) * 3;
    const double ex = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] - cx;
    const double ey = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] - cy;
    return ex * ex + ey * ey < inner2;
  };
  for (const TBallonDrawTriangle& t : arrays.Triangles) {
    // The eye z of the triangle's normal, positive when it faces the viewer; without rotation it
    // is simply Normal[2]. It is compared with a limit of the triangle's own instead of zero,
    // which is how back-facing neighbours of the rim stay in.
    const double ez = m[2] * t.Normal[0] + m[6] * t.Normal[1] + m[10] * t.Normal[2];
    if (withFill && ez >= t.HiddenBelow) {
      BallonDraw_AppendRange(out.FillVertices, arrays.FillVertices, t.FillFirst, t.FillCount);
      BallonDraw_AppendRange(out.FillColors, arrays.FillColors, t.FillFirst, t.FillCount);
    }
    if (withLines) {
      // Edges are stored as vertex pairs, hence the step of 2. A hidden triangle's edge is dropped
      // only if both ends are inside: a disc is convex, so the whole segment then lies in it,
      // while an edge with one end outside may reach the rim.
      for (uint32_t v = t.LineFirst; v < t.LineFirst + t.LineCount; v += 2) {
        if (ez >= t.HiddenBelow || !inside(v) || !inside(v + 1)) {
          BallonDraw_AppendRange(out.LineVertices, arrays.LineVertices, v, 2);
        }
      }
    }
  }
}

}  // namespace

void GlApiLineStipple::SetLineStippleEnabled(bool enabled) {
  if (enabled) {
    gl_.Enable(GL_LINE_STIPPLE);
  } else {
    gl_.Disable(GL_LINE_STIPPLE);
  }
}

void GlApiLineStipple::LineStipple(int32_t factor, uint16_t pattern) { gl_.LineStipple(factor, pattern); }

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void Draw_Contours(GlApi& gl,
                   const TBallonContours& aContours,
                   const TContourOutlineRec& aOutlineColor,
                   TContourTypes aContourType,
                   const TBkGroundColorRec& aBkContourColor,
                   const TBallonCullFrame* aCull) {
  // The faces come first, set back by the polygon offset, and the outlines after them, so that the
  // lines win on the triangles they belong to. With outlines only and an opaque background, the
  // faces are filled in that single colour, which hides the lines on the far side; with a
  // background that is not opaque the far lines show through.
  if (aContourType == TContourTypes::con_None || !aContours.IsValid()) {
    return;
  }
  const TBallonDrawArrays& all = aContours.DrawArrays();
  const bool bands = aContourType == TContourTypes::con_ColorsOnly || aContourType == TContourTypes::con_ColorsOutlines;
  const bool outlines =
      aContourType == TContourTypes::con_OutlinesOnly || aContourType == TContourTypes::con_ColorsOutlines;
  // Only where the bands are drawn do they hide what lies behind them.
  const bool cull = aCull != nullptr && bands && all.ConvexClosed;
  // One buffer per thread, refilled by each culled call. The references chosen below point into it
  // or into the contours' own arrays, so nothing is copied when culling is off.
  static thread_local BallonVisibleArrays visible;
  if (cull) {
    BallonDraw_Visible(all, *aCull, true, outlines, visible);
  }
  const std::vector<float>& fillVertices = cull ? visible.FillVertices : all.FillVertices;
  const std::vector<float>& fillColors = cull ? visible.FillColors : all.FillColors;
  const std::vector<float>& lineVertices = cull ? visible.LineVertices : all.LineVertices;
  if (bands) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    // The bands are opaque (alpha 1): blending would give the same pixels at a higher cost.
    gl.Disable(GL_BLEND);
    if (!fillVertices.empty()) {
      // GL reads these arrays from program memory during DrawArrays, so the vectors must not
      // change before it. Both client states are switched off afterwards, otherwise a later array
      // draw would still read through the old colour pointer.
      gl.EnableClientState(GL_VERTEX_ARRAY);
      gl.EnableClientState(GL_COLOR_ARRAY);
      gl.VertexPointer(3, GL_FLOAT, 0, fillVertices.data());
      gl.ColorPointer(3, GL_FLOAT, 0, fillColors.data());
      // Three floats make a vertex: 18 floats are 6 vertices, that is 2 triangles.
      gl.DrawArrays(GL_TRIANGLES, 0, static_cast<int32_t>(fillVertices.size() / 3));
      gl.DisableClientState(GL_COLOR_ARRAY);
      gl.DisableClientState(GL_VERTEX_ARRAY);
    }
    // The rest of the frame counts on blending, among it the smoothed outlines below, so it is
    // switched on again even when there was nothing to fill.
    gl.Enable(GL_BLEND);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
  } else if (aContourType == TContourTypes::con_OutlinesOnly &&
             aBkContourColor.PaintType == TBkGroundPaintTypes::bp_Opaque) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    BallonDraw_Color(gl, aBkContourColor.C, 1.0);
    for (const auto& tri : aContours.Elements()) {
      gl.LoadName(static_cast<GLuint>(tri->PickName()));
      BallonDraw_Triangle(gl, *tri);
    }
    gl.Disable(GL_POLYGON_OFFSET_FILL);
  }
  if (outlines) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl.LineWidth(static_cast<float>(aOutlineColor.PenWidth));
    BallonDraw_Color(gl, aOutlineColor.C, 1.0);
    if (!lineVertices.empty()) {
      gl.EnableClientState(GL_VERTEX_ARRAY);
      gl.VertexPointer(3, GL_FLOAT, 0, lineVertices.data());
      gl.DrawArrays(GL_LINES, 0, static_cast<int32_t>(lineVertices.size() / 3));
      gl.DisableClientState(GL_VERTEX_ARRAY);
    }
  }
}

// Marks 1 to 3 give muted tones, -1 to -3 full red, black and blue. Any other value, 0 included,
// gives white, so an unmarked triangle needs no special case.
TGLRGB Ballon_MeshMarkColor(int32_t aProp) {
  switch (aProp) {
    case 1:
      return {0.7, 0.5, 0.5};
    case 2:
      return {0.7, 0.7, 0.7};
    case 3:
      return {0.5, 0.5, 0.7};
    case -1:
      return {1, 0, 0};
    case -2:
      return {0, 0, 0};
    case -3:
      return {0, 0, 1};
    default:
      return {1, 1, 1};
  }
}

// Filling and outlining are separate passes over the same triangles: the fill is set back by the
// polygon offset so the edges drawn second stay visible. GLDraw asks for the fill only when no
// contours are shown, since it would compete with the bands at the same depth.
void Draw_Triangles(GlApi& gl, const TBallonContours& aContours, bool aShowFilled, bool aOutLined) {
  if (!aContours.IsValid()) {
    return;
  }
  gl.LineWidth(1.0f);
  if (aShowFilled) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    platform::gl::GL_Color_Gray(gl, 0.7, 1.0);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    for (const auto& tri : aContours.Elements()) {
      gl.LoadName(static_cast<GLuint>(tri->PickName()));
      platform::gl::GL_Color_RGBVec(gl, Ballon_MeshMarkColor(tri->FProp), 1.0);
      BallonDraw_Triangle(gl, *tri);
    }
    gl.Disable(GL_POLYGON_OFFSET_FILL);
  }
  if (aOutLined) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    platform::gl::GL_Color_Gray(gl, 0.2, 1.0);
    for (const auto& tri : aContours.Elements()) {
      gl.LoadName(static_cast<GLuint>(tri->PickName()));
      BallonDraw_Triangle(gl, *tri);
    }
  }
}

void Draw_Points(GlApi& gl, const TBallonContours& aContours, bool aLargePoints) {
  if (aContours.Points().empty()) {
    return;
  }
  gl.PolygonMode(GL_FRONT, GL_POINT);
  gl.PointSize(aLargePoints ? 5.0f : 3.0f);
  platform::gl::GL_Color_Red(gl, 0.5, 1.0);
  for (const auto& point : aContours.Points()) {
    // The name has to be loaded outside Begin/End, which is why every point opens a pair of its
    // own instead of sharing one.
    gl.LoadName(static_cast<GLuint>(point->PickName()));
    gl.Begin(GL_POINTS);
    platform::gl::GL_Vertex_Vec(gl, point->FCoord);
    gl.End();
  }
}

// Draws up to four independent parts: grid, labelled arcs, coordinate axes and projection arc. The
// nodes are indexed [theta][phi], and each part scales them about the origin by its own factor, so
// the parts can lie on spheres of different size.
void BallonAxis_Draw(GlApi& gl, const TBallonAxis& aAxis, GLuint aGLFontListNumbers, GLuint aGLFontListLegend) {
  // The parts below set their own line widths, so the caller's width is read here and put back at
  // the end.
  const float savedWidth = gl.GetFloat(GL_LINE_WIDTH);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const T3VectorMatrix& nodes = aAxis.SpCoords();
  const int32_t ntheta = static_cast<int32_t>(nodes.size());
  // The length of the first row stands for all rows, so the node matrix must be rectangular.
  const int32_t nphi = ntheta > 0 ? static_cast<int32_t>(nodes[0].size()) : 0;
  const TGridStyleBallonTypes style = aAxis.GridStyleBallonType();
  GlApiLineStipple stipple(gl);
  if (ntheta > 2 && (style == TGridStyleBallonTypes::gsb_GridLabels || style == TGridStyleBallonTypes::gsb_Grid)) {
    const double R = aAxis.GridExtendFactor();
    gl.LineWidth(static_cast<float>(aAxis.GridLineWidth()));
    BallonDraw_LineStyle(gl, aAxis.LongGrid());
    // The first and last theta rows get no loop, and the strips below stop short of them too: 19
    // rows give 17 loops. This is also why the grid needs more than two rows.
    for (int32_t i = 1; i <= ntheta - 2; ++i) {
      // The loop closes itself from the last phi node back to the first, so the node matrix need
      // not repeat its first column.
      gl.Begin(GL_LINE_LOOP);
      for (int32_t j = 0; j < nphi; ++j) {
        platform::gl::GL_Vertex_Vec(gl, Vec3_Scale(nodes[i][j], R));
      }
      gl.End();
    }
    BallonDraw_LineStyle(gl, aAxis.LatGrid());
    for (int32_t j = 0; j < nphi; ++j) {
      gl.Begin(GL_LINE_STRIP);
      for (int32_t i = 1; i <= ntheta - 2; ++i) {
        platform::gl::GL_Vertex_Vec(gl, Vec3_Scale(nodes[i][j], R));
      }
      gl.End();
    }
    // Stippling is GL state that outlasts this block; left on, it would break up the lines drawn
    // afterwards.
    stipple.SetLineStippleEnabled(false);
  }
  if (ntheta > 0 && (style == TGridStyleBallonTypes::gsb_GridLabels || style == TGridStyleBallonTypes::gsb_Labels)) {
    const double R1 = aAxis.LabelsArcExtendFactor();
    gl.LineWidth(static_cast<float>(aAxis.LabelsArcLineWidth()));
    const int32_t eq = aAxis.EquatorRow();
    BallonDraw_LineStyle(gl, aAxis.LongArc());
    gl.Begin(GL_LINE_LOOP);
    for (int32_t j = 0; j < nphi; ++j) {
      platform::gl::GL_Vertex_Vec(gl, Vec3_Scale(nodes[eq][j], R1));
    }
    gl.End();
    gl.Begin(GL_LINES);
    for (int32_t j = 0; j < nphi; ++j) {
      // Tick marks run inwards from the arc over 3 percent of its radius: with R1 = 1.2 they start
      // at 1.164.
      platform::gl::GL_Vertex_Line(gl, Vec3_Scale(nodes[eq][j], 0.97 * R1), Vec3_Scale(nodes[eq][j], R1));
    }
    gl.End();
    BallonDraw_LineStyle(gl, aAxis.LatArc());
    gl.Begin(GL_LINE_STRIP);
    // Runs along phi column 0 over all theta rows, both end rows included. It is an open strip,
    // because closing it would draw a chord through the sphere.
    for (int32_t i = 0; i < ntheta; ++i) {
      platform::gl::GL_Vertex_Vec(gl, Vec3_Scale(nodes[i][0], R1));
    }
    gl.End();
    gl.Begin(GL_LINES);
    for (int32_t i = 0; i < ntheta; ++i) {
      platform::gl::GL_Vertex_Line(gl, Vec3_Scale(nodes[i][0], 0.97 * R1), Vec3_Scale(nodes[i][0], R1));
    }
    gl.End();
    stipple.SetLineStippleEnabled(false);
    BallonDraw_Color(gl, aAxis.FontColorNumbers(), 1.0);
    for (const TBallonAxisLabel& label : aAxis.Get_NumberLabels()) {
      platform::gl::GL_DrawText3D_Vec(gl, label.Pos, aGLFontListNumbers, label.Text);
    }
  }
  if (aAxis.HasCoordAxis()) {
    const double L = aAxis.CoordAxisExtendFactor();
    gl.LineWidth(1.0f);
    // GL allows a colour change between Begin and End, so the three axes share one pair: x red, y
    // green, z blue, each from -L to L through the origin.
    gl.Begin(GL_LINES);
    platform::gl::GL_Color_Red(gl, 1, 1);
    platform::gl::GL_Vertex_Line(gl, {-L, 0, 0}, {L, 0, 0});
    platform::gl::GL_Color_Green(gl, 1, 1);
    platform::gl::GL_Vertex_Line(gl, {0, -L, 0}, {0, L, 0});
    platform::gl::GL_Color_Blue(gl, 1, 1);
    platform::gl::GL_Vertex_Line(gl, {0, 0, -L}, {0, 0, L});
    gl.End();
    BallonDraw_Color(gl, aAxis.FontColorLegend(), 1.0);
    for (const TBallonAxisLabel& label : aAxis.Get_AxisLabels()) {
      platform::gl::GL_DrawText3D_Vec(gl, label.Pos, aGLFontListLegend, label.Text);
    }
  }
  if (!aAxis.ProjectionArc().empty()) {
    const double F = aAxis.ProjectionArcExtendFactor();
    gl.LineWidth(static_cast<float>(aAxis.ProjectionArcLineWidth()));
    BallonDraw_Color(gl, aAxis.ProjectionArcColor(), 1.0);
    gl.Begin(GL_LINE_STRIP);
    for (const T3Vector& p : aAxis.ProjectionArc()) {
      platform::gl::GL_Vertex_Vec(gl, Vec3_Scale(p, F));
    }
    gl.End();
    gl.PolygonMode(GL_FRONT, GL_POINT);
    gl.PointSize(static_cast<float>(aAxis.ProjectionDotSize()));
    BallonDraw_Color(gl, aAxis.ProjectionDotColor(), 1.0);
    gl.Begin(GL_POINTS);
    // Scaled by the same factor as the arc, so the dot lies at the arc's height above the sphere.
    platform::gl::GL_Vertex_Vec(gl, Vec3_Scale(aAxis.ProjectionDot(), F));
    gl.End();
  }
  gl.LineWidth(savedWidth);
}

// The largest centred square, which keeps the sphere round in a window of any shape: 800 x 600
// gives X 100, Y 0 and side 600. Negative sizes count as side 0. Y is counted from the top here;
// GLDraw turns it round for GL.
TRectRec Ballon_SquareViewport(int32_t W, int32_t H) {
  const int32_t side = std::max(0, std::min(W, H));
  return {(W - side) / 2, (H - side) / 2, side, side};
}

// ---------------------------------------------------------------------------------------------------------------
// TGLWindow

// The GL widget inside the 3-D window: its context becomes the window's rendering context, its frames are the
// window's GLDraw.
class TGLSurface final : public QOpenGLWidget {
 public:
  explicit TGLSurface(TGLWindow* owner) : QOpenGLWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The format has to be set before the widget is first shown, because Qt creates the context
    // from it then.
    setFormat(platform::gl::GL_SurfaceFormat());
  }

 protected:
  // Qt calls this before the first paintGL and again if the widget gets a new context, for
  // instance after moving to another top-level window, so the owner's rendering context is
  // replaced along with it.
  void initializeGL() override { owner_->SurfaceInitialized(context()); }
  void paintGL() override { owner_->SurfacePaint(); }

 private:
  TGLWindow* owner_;
};

TGLWindow::TGLWindow(QWidget* parent) : QWidget(parent), FArcBall(glr_ArcBall, BallonInitViewRot) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without window contexts FSurface stays null. The methods that use it test for that, and
  // GLDraw_Bmp can still try its offscreen context.
  if (platform::gl::GL_WindowContextsSupported()) {
    FSurface = new TGLSurface(this);
    FSurface->setGeometry(rect());
  }
  raise();
}

QWidget* TGLWindow::GLSurface() const { return FSurface; }

QImage TGLWindow::GrabFramebuffer() {
  if (FSurface == nullptr) {
    // At least 1 x 1 pixel, since a QImage without area is a null image and could not be filled.
    QImage black(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
  }
  return FSurface->grabFramebuffer();
}

void TGLWindow::Redraw() {
  if (FSurface != nullptr) {
    // update only schedules a paint, so several changes before the next pass of the event loop
    // cost one frame.
    FSurface->update();
  }
}

void TGLWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FSurface != nullptr) {
    // No layout manages the surface, so it has to be fitted to the window here.
    FSurface->setGeometry(rect());
  }
}

TGLWindow::~TGLWindow() {
  // The offscreen context goes first; the GL widget is deleted while this window is still whole, since its
  // context's end clears the window's rendering context.
  FOffscreen.reset();
  delete FSurface;
  FSurface = nullptr;
}

void TGLWindow::Initialize() {
  FMeshViewSet = TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Contour};
  FBallonAxis.Setup();
}

void TGLWindow::Set_FontParameters(const std::string& aFontName,
                                   int32_t aFontSizeNumbers,
                                   int32_t aFontSizeLegend,
                                   const TStyleGraphFontSubRec& aFontStyleNumbers,
                                   const TStyleGraphFontSubRec& aFontStyleLegends) {
  FFontName = aFontName;
  FFontSizeNumbers = aFontSizeNumbers;
  FFontSizeLegends = aFontSizeLegend;
  FFontStyleNumbers = BallonDraw_FontStyle(aFontStyleNumbers);
  FFontStyleLegends = BallonDraw_FontStyle(aFontStyleLegends);
  // The font colours are resolved against the background stored at this moment. Set_BkGroundColor
  // therefore has to come first, and this routine must run again when the background changes. A
  // fixed colour equal to the background is replaced by the contrast colour, as the text would
  // vanish otherwise.
  const TColor bk = FBkGroundColor.C;
  auto colour = [bk](const TStyleGraphFontSubRec& s) {
    return (s.ColorAuto || s.Color == bk) ? Get_ContrastColor(bk) : s.Color;
  };
  FBallonAxis.Set_FontColors(colour(aFontStyleNumbers), colour(aFontStyleLegends));
}

void TGLWindow::Set_BkGroundColor(const TBkGroundColorRec& aBkGroundColor, const TBkGroundColorRec& aBkGroundContour) {
  FBkGroundColor = aBkGroundColor;
  FBkGroundContour = aBkGroundContour;
}

void TGLWindow::Set_ContourFieldProps(const TContourOutlineRec& aOutlineColor, TContourTypes aContourType) {
  FOutlineColor = aOutlineColor;
  FContourType = aContourType;
}

void TGLWindow::Setup_BallonMesh(const TBallonData& aBallonData) {
  // The old mesh goes first, so data without triangles leaves none behind instead of showing the
  // previous balloon. The contours have to be built again with Factury_Contours afterwards.
  FBallonContours.Reset();
  if (aBallonData.NumOrgTriangles() > 0) {
    FBallonContours.Create_BallonPoints(aBallonData);
  }
  FBallonAxis.Setup();
}

void TGLWindow::Factury_Contours(const TGraphRangeRec& zRE, TContourLevelsRec& aContourLevels) {
  // The levels are passed by reference and used as this call leaves them, so it must precede the
  // building of the contours.
  FBallonContours.Factury_ContourLevels(zRE, aContourLevels);
  FBallonContours.Factury_Contours(aContourLevels);
}

void TGLWindow::GLDraw(const platform::gl::GlRenderContext& rc, int32_t W, int32_t H) {
  if (!rc) {
    return;
  }
  GlApi& gl = *rc.api;
  const TOpenGLMatrix4 matrix = FArcBall.Get_OpenGLMatrix();
  // Held to the end of the frame, so its destructor also runs when something below throws.
  const platform::FpEnvGuard guard;
  BallonDraw_FrameBegin(gl, FBkGroundColor.C);
  // A context's own font lists are kept by it; otherwise the frame builds both lists and deletes them at its end.
  platform::gl::GlFontListCache* cache = rc.fontLists.get();
  // Size 12 at a text scale of 1.5 asks for a height of -15: (12 - 2) * 1.5, rounded and negated.
  auto fontLists = [&](int32_t size, int32_t style) {
    // GL counts device pixels: the texts grow with the screen's pixel ratio as the window's other texts do.
    const auto height = -static_cast<int32_t>(std::lround((size - 2) * FTextScale));
    return cache != nullptr ? cache->Get(gl, height, style, FFontName)
                            : platform::gl::GL_CreateFontLists(gl, height, style, FFontName);
  };
  auto deleteLists = [&](GLuint base) {
    if (cache == nullptr) {
      platform::gl::GL_DeleteFontLists(gl, base);
    }
  };
  const GLuint numbers = fontLists(FFontSizeNumbers, FFontStyleNumbers);
  // Starts at 0 so that the handler below has a defined value if building the second set throws.
  // The first set is built before the try block: if that throws, there is nothing to delete yet.
  GLuint legends = 0;
  try {
    legends = fontLists(FFontSizeLegends, FFontStyleLegends);
    const TRectRec v = Ballon_SquareViewport(W, H);
    // GL counts the viewport from the bottom, the square from the top. For W 600 and H 801 the
    // square has Y 100, so its GL origin is 801 - 100 - 600 = 101.
    gl.Viewport(v.X, H - v.Y - v.H, v.W, v.H);
    // A tenth more than the largest extent leaves a border around the drawing. The same E bounds
    // the depth range, so turning the balloon does not push parts through the near or far plane.
    // PickFrame must use the same factor.
    const double E = 1.1 * FBallonAxis.Get_MaxExtention();
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Ortho(-E, E, -E, E, -E, E);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.MultMatrixf(matrix.data());
    gl.LineWidth(1.0f);
    const bool contour = FMeshViewSet.Contains(TBallonMeshViewTypes::bmv_Contour);
    const bool mesh = FMeshViewSet.Contains(TBallonMeshViewTypes::bmv_Mesh);
    if (contour) {
      // A margin of three pixels and the outline's width around what the front of the balloon hides.
      TBallonCullFrame cull;
      cull.ModelView = matrix;
      // Converts pixels to model units: the viewport's v.W pixels span 2 E. With pen width 2, E =
      // 1.1 and 550 pixels the margin is 5 * 2.2 / 550 = 0.02. The lower bound of 1 avoids a
      // division by zero for an empty viewport.
      cull.Margin = (3.0 + std::max(1, FOutlineColor.PenWidth)) * 2.0 * E / std::max(v.W, 1);
      Draw_Contours(gl, FBallonContours, FOutlineColor, FContourType, FBkGroundContour, &cull);
    }
    if (mesh) {
      Draw_Triangles(gl, FBallonContours, !contour, true);
    }
    // The points replace the reference sphere: one frame shows either of them, not both. They are
    // drawn larger when the mesh is visible too.
    if (FMeshViewSet.Contains(TBallonMeshViewTypes::bmv_Points)) {
      Draw_Points(gl, FBallonContours, mesh);
    } else {
      BallonAxis_Draw(gl, FBallonAxis, numbers, legends);
    }
    // Uses the legend lists, so it has to stay ahead of their deletion.
    platform::gl::GL_DrawAxisCross(gl, matrix, legends, {0, 0, 0}, 0.1, {-0.85, -0.7, 1.0});
  } catch (...) {
    deleteLists(numbers);
    deleteLists(legends);
    // Passed on after the clean-up so the caller can decide: SurfacePaint gives up the frame,
    // GLDraw_Bmp returns its blank image.
    throw;
  }
  deleteLists(numbers);
  deleteLists(legends);
}

// Failure shows as a white image, not a null one, so callers can use the result without a test.
// The texts are drawn at the scale SurfacePaint leaves behind, 1, because W and H are already the
// pixels of the image.
QImage TGLWindow::GLDraw_Bmp(int32_t W, int32_t H) {
  QImage blank(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  blank.fill(Qt::white);
  if (W <= 0 || H <= 0) {
    return blank;
  }
  if (!FOffscreen) {
    // Created on first use and kept for later images; the destructor releases it.
    FOffscreen = std::make_unique<platform::gl::GlOffscreenRenderer>();
  }
  if (!FOffscreen->Begin(W, H)) {
    return blank;
  }
  QImage image;
  try {
    GLDraw(FOffscreen->Context(), W, H);
    // Waits until GL has carried out all commands, so that Grab reads a complete picture.
    FOffscreen->Context().api->Finish();
    image = FOffscreen->Grab();
  } catch (...) {
    image = QImage();
  }
  // Reached after success and after an exception alike, since the handler swallows the error;
  // every successful Begin is thus matched by an End.
  FOffscreen->End();
  return image.isNull() ? blank : image;
}

TBallonPickFrame TGLWindow::PickFrame() const {
  TBallonPickFrame frame;
  // Built from logical pixels, the unit of mouse positions, while the frame itself is drawn in
  // device pixels. Both describe the same square, so no conversion is needed.
  frame.Viewport = Ballon_SquareViewport(width(), height());
  frame.Extent = 1.1 * FBallonAxis.Get_MaxExtention();
  frame.ModelView = FArcBall.Get_OpenGLMatrix();
  return frame;
}

int32_t TGLWindow::Pick(TPoint aPos, bool aTriangles) const {
  // -1 means no hit and is also the answer before a context exists, without valid contours, and in
  // the strips beside the square viewport: in an 800 x 600 window only x from 100 to 700 is
  // searched.
  if (!FGLRC || !FBallonContours.IsValid()) {
    return -1;
  }
  const TBallonPickFrame frame = PickFrame();
  const TRectRec& v = frame.Viewport;
  if (aPos.X < v.X || aPos.X > v.X + v.W || aPos.Y < v.Y || aPos.Y > v.Y + v.H) {
    return -1;
  }
  return aTriangles ? FBallonContours.Pick_Triangle(frame, aPos) : FBallonContours.Pick_Point(frame, aPos);
}

bool TGLWindow::MouseMove_Free(bool aShift, TPoint aMousePos) {
  if (!FMeshViewSet.Contains(TBallonMeshViewTypes::bmv_Mesh) &&
      !FMeshViewSet.Contains(TBallonMeshViewTypes::bmv_Points)) {
    return false;
  }
  // The position arrives in the parent's coordinates, so the window's own offset is taken off
  // before picking. With Shift held triangles are picked, otherwise points.
  const TPoint local{aMousePos.X - x(), aMousePos.Y - y()};
  const int32_t name = Pick(local, aShift);
  if (name >= 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Pickname:   %d     ", static_cast<int>(name));
    FPickReadout = buf;
  } else {
    FPickReadout = "Pickname:" + std::string(25, ' ');
  }
  Redraw();
  return false;
}

void TGLWindow::SurfaceInitialized(QOpenGLContext* context) {
  platform::gl::GlRenderContext rc;
  // FGLRC is set only on success; otherwise it stays empty, and GLDraw returns at once while Pick
  // answers -1. Naming this as the receiver ends the connection with the window.
  if (platform::gl::GL_CreateWindowContext(context, rc)) {
    FGLRC = rc;
    connect(context, &QOpenGLContext::aboutToBeDestroyed, this, [this] { SurfaceContextLost(); });
  }
}

void TGLWindow::SurfacePaint() {
  // GL counts device pixels; picking works in the window's logical pixels with the same square.
  const double dpr = devicePixelRatioF();
  // Valid for this one frame and set back to 1 below, also after an exception, so that GLDraw_Bmp
  // does not inherit the screen's pixel ratio.
  FTextScale = dpr;
  try {
    // At a ratio of 1.25 a window 800 wide is drawn 1000 device pixels wide; rounding keeps
    // fractional ratios from losing a pixel.
    GLDraw(FGLRC, static_cast<int32_t>(std::lround(width() * dpr)), static_cast<int32_t>(std::lround(height() * dpr)));
  } catch (...) {
    // A frame that cannot be drawn leaves the view as it is; the lists are gone and the FP state is back.
  }
  FTextScale = 1.0;
}
