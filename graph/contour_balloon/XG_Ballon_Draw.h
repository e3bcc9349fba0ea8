#pragma once

// The 3-D balloon view: the drawing of the balloon contours, the mesh, the points and the reference sphere through
// the GL seam, the frame around them (GLDraw), and the 3-D window TGLWindow, a QOpenGLWidget laid over the graph
// rectangle.  Without a GL context nothing is drawn, picks give -1 and pictures stay blank; the rest works.

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

#include "GlApi.h"
#include "GlHelpers.h"
#include "W_OpenGL_ArcBall.h"
#include "XG_Ballon_Axis.h"
#include "XG_Ballon_Contour.h"
#include "XG_Style_Records.h"
#include "XG_Utils_Draw.h"

namespace platform::gl {
class GlOffscreenRenderer;
}

// The line-pattern seam of the graph core over a GlApi.
class GlApiLineStipple final : public GlLineStippleSeam {
 public:
  explicit GlApiLineStipple(platform::gl::GlApi& gl) : gl_(gl) {}
  void SetLineStippleEnabled(bool enabled) override;
  void LineStipple(int32_t factor, uint16_t pattern) override;

 private:
  platform::gl::GlApi& gl_;
};

// What a frame may leave out of a convex closed balloon (TBallonDrawArrays::ConvexClosed): the model-view matrix
// of the frame and a margin in model units (a few pixels and the outline width).
struct TBallonCullFrame {
  TOpenGLMatrix4 ModelView{};
  double Margin = 0.0;
};

// Bands (con_ColorsOnly, con_ColorsOutlines) filled with polygon offset from the contours' vertex arrays; for
// con_OutlinesOnly on an opaque contour background every triangle filled in that colour under its pick name;
// contour edges (con_OutlinesOnly, con_ColorsOutlines) as lines in the outline colour and width.  Nothing for
// con_None or without triangles.  Only triangles whose corners carry values are drawn.  With aCull and a convex
// closed balloon the bands leave out the triangles facing away (the front ones hide them), and their contour
// edges where these lie farther than the margin inside the disc the front triangles cover; the picture stays
// the same.
void Draw_Contours(platform::gl::GlApi& gl,
                   const TBallonContours& aContours,
                   const TContourOutlineRec& aOutlineColor,
                   TContourTypes aContourType,
                   const TBkGroundColorRec& aBkContourColor,
                   const TBallonCullFrame* aCull = nullptr);
// The mesh: filled in the creation-mark colours with polygon offset, outlined in grey 0.2; each triangle under
// its pick name.
void Draw_Triangles(platform::gl::GlApi& gl, const TBallonContours& aContours, bool aShowFilled, bool aOutLined);
// Every contour point under its pick name, red 0.5, size 5 (large) or 3.
void Draw_Points(platform::gl::GlApi& gl, const TBallonContours& aContours, bool aLargePoints);
// The fill colour of a creation mark in the mesh view.
TGLRGB Ballon_MeshMarkColor(int32_t aProp);
// The reference sphere: grid, scale arcs with ticks and numbers, coordinate axes with labels, projection arc and
// dot, each as the axis's style says; the line width is given back.
void BallonAxis_Draw(platform::gl::GlApi& gl,
                     const TBallonAxis& aAxis,
                     GLuint aGLFontListNumbers,
                     GLuint aGLFontListLegend);

// The square viewport of side min(W, H), centred in a W x H area: in window pixels (y downwards) and as GL's
// viewport (rows counted from the bottom).
TRectRec Ballon_SquareViewport(int32_t W, int32_t H);

class TGLSurface;

// The 3-D window: a child laid over the graph rectangle that lets the mouse through to the graph below.  It holds
// its QOpenGLWidget only where the platform can show GL widgets (Qt cannot flush a window holding one on the
// offscreen platform); without it there is no context and the window draws nothing.
class TGLWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TGLWindow(QWidget* parent);
  ~TGLWindow() override;

  // FMeshViewSet := [bmv_Contour]; axis Setup.
  void Initialize();
  void Reset() { FBallonContours.Reset(); }
  void Assign_ContourColor(const TContourColor* Source) { FBallonContours.Assign_ContourColor(Source); }
  void Set_GridLineColors(const TGridLineColorRec& aLongGrid,
                          const TGridLineColorRec& aLatGrid,
                          const TGridLineColorRec& aLongArc,
                          const TGridLineColorRec& aLatArc) {
    FBallonAxis.Set_GridLineColors(aLongGrid, aLatGrid, aLongArc, aLatArc);
  }
  void Set_GridItemColors(TColor aArc, TColor aDot) { FBallonAxis.Set_GridItemColors(aArc, aDot); }
  void Set_GridStyleBallonType(TGridStyleBallonTypes aValue, bool aHasCoordAxis) {
    FBallonAxis.Set_GridStyleBallonType(aValue, aHasCoordAxis);
  }
  void Set_BallonGridSpacing(int32_t aSpacing) { FBallonAxis.Set_BallonGridSpacing(aSpacing); }
  void Setup_ProjectionArc(double aArcAngle, double aDotAngle) {
    FBallonAxis.Setup_ProjectionArc(aArcAngle, aDotAngle);
  }
  // Stores the font settings; the numbers' and the legend's colours are the contrast colour of the background
  // when automatic or equal to it, else their own; both go to the axis.
  void Set_FontParameters(const std::string& aFontName,
                          int32_t aFontSizeNumbers,
                          int32_t aFontSizeLegend,
                          const TStyleGraphFontSubRec& aFontStyleNumbers,
                          const TStyleGraphFontSubRec& aFontStyleLegends);
  void Set_MeshViewSet(TBallonMeshViewSet aMeshViewSet) { FMeshViewSet = aMeshViewSet; }
  void Set_BkGroundColor(const TBkGroundColorRec& aBkGroundColor, const TBkGroundColorRec& aBkGroundContour);
  void Set_ContourFieldProps(const TContourOutlineRec& aOutlineColor, TContourTypes aContourType);
  // Contours reset; the contour triangles of the mesh when it has triangles; axis Setup.
  void Setup_BallonMesh(const TBallonData& aBallonData);
  void Assign_Values(const TBallonData& aBallonData, TBodeTypes aBodeType) {
    FBallonContours.Assign_Values(aBodeType, aBallonData);
  }
  // Contour levels from the range, then the band pieces.
  void Factury_Contours(const TGraphRangeRec& zRE, TContourLevelsRec& aContourLevels);
  void Get_Mesh_Triangles(std::vector<TTriRec>& aTriangles, double aRadius) const {
    FBallonContours.Get_Mesh_Triangles(aTriangles, aRadius);
  }

  // One frame into the current context of rc over a W x H area (a square viewport of side min(W, H), centred):
  // nothing without a context; inside an FpEnvGuard; both font lists exist only during the frame, also when a
  // draw step throws (the error then leaves GLDraw after the lists are deleted).
  void GLDraw(const platform::gl::GlRenderContext& rc, int32_t W, int32_t H);
  // A picture of the view: W x H pixels through an offscreen context; a blank (white) image without GL.
  QImage GLDraw_Bmp(int32_t W, int32_t H);

  // The pick name under the window position (Shift: triangles, else points), -1 without a context, without
  // contour triangles or outside the square viewport (edges included).
  int32_t Pick(TPoint aPos, bool aTriangles) const;
  // With the mesh or points view: picks and stores the readout "Pickname:   %d     " (or "Pickname:" and 25
  // blanks when nothing is hit), repaints; returns False.
  bool MouseMove_Free(bool aShift, TPoint aMousePos);
  const std::string& PickReadout() const { return FPickReadout; }

  bool HasContext() const { return static_cast<bool>(FGLRC); }
  // The GL widget, or nullptr where the platform has none.
  QWidget* GLSurface() const;
  // The window's own picture of its last frame (black without a GL widget).
  QImage GrabFramebuffer();
  // Redraws the 3-D view.
  void Redraw();
  bool ContourError() const { return FBallonContours.ContourError(); }
  TArcBall& ArcBall() { return FArcBall; }
  TBallonContours& BallonContours() { return FBallonContours; }
  TBallonAxis& BallonAxis() { return FBallonAxis; }
  TBallonMeshViewSet MeshViewSet() const { return FMeshViewSet; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TGLSurface;
  void SurfaceInitialized(QOpenGLContext* context);
  void SurfaceContextLost() { FGLRC = {}; }
  void SurfacePaint();
  TBallonPickFrame PickFrame() const;

  TGLSurface* FSurface = nullptr;

  TBallonContours FBallonContours;
  TBallonAxis FBallonAxis;
  TArcBall FArcBall;
  platform::gl::GlRenderContext FGLRC;
  std::unique_ptr<platform::gl::GlOffscreenRenderer> FOffscreen;
  std::string FFontName = "Verdana";
  // Device pixels per font pixel of the frame being drawn: the screen's pixel ratio while the window paints
  // itself, 1 for the offscreen pictures.
  double FTextScale = 1.0;
  int32_t FFontStyleNumbers = 0;
  int32_t FFontStyleLegends = 0;
  int32_t FFontSizeNumbers = 10;
  int32_t FFontSizeLegends = 10;
  TBkGroundColorRec FBkGroundColor{TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF};
  TBkGroundColorRec FBkGroundContour{TBkGroundPaintTypes::bp_Opaque, 0xFFFFFF};
  TContourOutlineRec FOutlineColor{};
  TContourTypes FContourType = TContourTypes::con_ColorsOnly;
  TBallonMeshViewSet FMeshViewSet{TBallonMeshViewTypes::bmv_Contour};
  std::string FPickReadout;
};
