#pragma once

// XG_Utils drawing primitives that every graph uses: curve symbols, the sample line of a curve legend, aligned and
// clipped text, filled and framed rectangles with three-dimensional frame styles, polar grid circles and half
// circles (plain or framed) on a canvas and on a Bitmap32, small arrow triangles, the user icons in a graph
// corner and the line pattern of the OpenGL balloon view.  They draw with the pen, brush and font the caller has
// set, except where a colour is named, and give back every pen or brush property they change for their own
// purposes.  Pixel coordinates follow the canvas rule: a line leaves its end point, a rectangle its right and
// bottom edge.  Named colours: black RGB(0, 0, 0), grey RGB(128, 128, 128), white RGB(255, 255, 255).

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Bitmap32.h"
#include "Canvas.h"
#include "Metafile.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// Lets the owner of a graph draw a sketch into it (the canvas, the graph rectangle and the graph centre).
using TGraphDrawSketchEvent =
    std::function<void(TObject* Sender, platform::Canvas& Canvas, const TRect& GraphRect, const TPoint& GraphCenter)>;
// The same with the graph's 32-bit bitmap, which is nullptr on targets without one (printers, metafiles).
using TGraphDrawSketchG32Event = std::function<void(TObject* Sender,
                                                    platform::Canvas& Canvas,
                                                    platform::Bitmap32* Bmp32,
                                                    const TRect& GraphRect,
                                                    const TPoint& GraphCenter)>;

// The point symbol of a curve centred on (x, y) with size a (d = Round(0.707 a)): polygons and the circle are
// filled with the brush and outlined with the pen; the pen style is solid while drawing and given back.  Size 0
// draws a one-pixel figure; cst_none draws nothing.
void Draw_CurveSymbol(platform::Canvas& canvas, TCurveSymbolTypes symbol, int32_t x, int32_t y, int32_t a);

// The sample of a curve legend in rect: a bar in the curve colour (bold: with a grey shadow), with the curve's
// symbol at its middle when symbolFlag is set.  The bar is 2 * the font's em height long with fontLength, else the
// inner width - 4.  Returns the x at which the legend text starts; draws nothing with measureOnly.  Pen and brush
// are given back.
int32_t Draw_CurveLegendSample(platform::Canvas& canvas,
                               const TRect& rect,
                               const TCurveColorRec& curve,
                               bool measureOnly,
                               bool bold,
                               bool fontLength,
                               bool symbolFlag);

// A circle of size max(3, min(width, height) div 2) at rect's centre, unfilled, in the contrast colour of color
// (black on light colours, white on dark ones); the brush style is solid afterwards, the pen is given back.
void Draw_CircleMark(platform::Canvas& canvas, const TRect& rect, TColor color);

// A filled triangle in rect pointing left (0), right (1), up (2) or down (3); other directions draw nothing.
void Draw_ArrowTriangle(platform::Canvas& canvas, const TRect& rect, int32_t direction);

// Sets the text-align flags and writes text at (x, y).
void TextOut_WithAlign(platform::Canvas& canvas, const std::string& text, int32_t x, int32_t y, uint32_t align);
// Sets the flags and writes text at (x, Top) clipped to rect: x is Right for exactly TA_RIGHT, (Left + Right) div 2
// for exactly TA_CENTER, else Left.
void TextOut_Aligned(platform::Canvas& canvas, const std::string& text, const TRect& rect, uint32_t align);

// Fills rect with the brush including its right and bottom edge; an empty rect is not drawn.
void FillRect_Inclusive(platform::Canvas& canvas, const TRect& rect);
// The closed line (L, T), (R, T), (R, B), (L, B), (L, T) with the pen (in penColor, given back); an empty rect is
// not drawn.
void Draw_RectOutline(platform::Canvas& canvas, const TRect& rect);
void Draw_RectOutline(platform::Canvas& canvas, const TRect& rect, TColor penColor);
// The frame of a graph rectangle: nothing for an empty rect or gft_Transparent; gft_Line the outline in color;
// the three-dimensional styles as three polylines in grey, white and color, the outer edge one pixel outside
// rect.  The pen colour is given back.
void Draw_FrameRect(platform::Canvas& canvas, const TRect& rect, TGraphFrameTypes frame, TColor color);

// The corner points of the arc of Draw_Arc32: centre = box centre, radius (Right - Left) / 2; both angles modulo
// 360, the start lowered by 360 when the end is not above it; points (cx - r cos t, cy - r sin t) from the start
// angle by Round(5 / r * 180 / pi) degrees (clamped into 4..10; the last step shortened to hit the end angle).
// So 0 degrees is the left end of the horizontal diameter and angles grow over the top.  Empty for a radius of 0
// or less and for non-finite input.
std::vector<T2Vector> Get_Arc32Points(double endAngle, double startAngle, const TRect& box);
// That arc on the bitmap as clipped floating-point lines in the bitmap's pen colour, or in its stipple pattern
// with patternFlag; the last segment includes its end pixel unless closedFlag, which adds the chord back to the
// first point.
void Draw_Arc32(
    platform::Bitmap32& bmp, bool patternFlag, bool closedFlag, double endAngle, double startAngle, const TRect& box);
// The polar circle (centre P, radius R0, polar type) on the bitmap: the box (P.X - r, P.Y - r, P.X + r, P.Y + r)
// and the angles 0..360 (dpt_Full), 0..180 (dpt_SemiHi) or 180..360 (dpt_SemiLo).
void Draw_GridArc32(platform::Bitmap32& bmp, const T4Point& circle, bool patternFlag, bool closedFlag);
// The polar circle on a canvas: an arc counter-clockwise in the box (P.X - r, P.Y - r, P.X + r + 1, P.Y + r + 1)
// from (P.X + r, P.Y) round to itself (dpt_Full), to (P.X - r, P.Y) (dpt_SemiHi), or from (P.X - r, P.Y) to
// (P.X + r, P.Y) (dpt_SemiLo); with closedFlag a chord filled with the brush on the box one pixel larger to the
// right and bottom, with both points one row lower.  The pen moves to the start point first.
void Draw_GridArc(platform::Canvas& canvas, const T4Point& circle, bool closedFlag);
// The frame of a polar circle, on the bitmap when one is given, else on the canvas: nothing for gft_Transparent;
// gft_Line the circle (half circles closed by their diameter) in color; the other styles as arcs on the inner and
// outer box split at the diagonal from 135 to 315 degrees, and on half circles two diameter rows, in black, grey,
// white and color by the style.
void Draw_FramedPolarCircle(
    platform::Canvas& canvas, platform::Bitmap32* bmp, const T4Point& circle, TGraphFrameTypes frame, TColor color);

// The picture of a user icon: nothing, a raster image or a recorded picture (a Windows metafile read back).
class UserIconPicture {
 public:
  UserIconPicture() = default;
  explicit UserIconPicture(QImage image);
  explicit UserIconPicture(platform::Metafile picture);

  // A raster image that is not null, or a metafile of positive width and height.
  bool HasGraphic() const;
  bool IsMetafile() const { return std::holds_alternative<platform::Metafile>(picture_); }
  // The picture's own size in pixels (0 without a graphic).
  int32_t Width() const;
  int32_t Height() const;
  const QImage* Image() const { return std::get_if<QImage>(&picture_); }
  const platform::Metafile* Metafile() const { return std::get_if<platform::Metafile>(&picture_); }

 private:
  std::variant<std::monostate, QImage, platform::Metafile> picture_;
};

// The user icon in the corner icons.IconPos of the graph area rects.Graph.  With s := min(W, H) div 20 of the
// area's inclusive size nothing is drawn for s <= 5.  Icon 2 is drawn when both pictures hold a graphic and it fits
// into s, else icon 1 (when it holds one).  A metafile is scaled to the area W H / 400 keeping its aspect ratio
// and, unless icons.Transparent, drawn over a white rectangle 2 pixels larger on every side; a raster image keeps
// its size.  The corner offset is (spacer div 2, spacer div 2), on polar graphs centred on the corner or
// (spacer, spacer div 2) by the polar type.  A picture that cannot be drawn leaves the graph without its icon.
// Pen and brush are given back.
void Draw_GraphUserIcon(platform::Canvas& canvas,
                        TGraphTypes graphType,
                        TGraphPolarTypes polarType,
                        int32_t spacer,
                        const TGraphRectRec& rects,
                        const TGraphUserIconsRec& icons,
                        const UserIconPicture& picture1,
                        const UserIconPicture& picture2);

// The part of the OpenGL function table that line patterns need; the OpenGL layer implements it on its context.
class GlLineStippleSeam {
 public:
  virtual ~GlLineStippleSeam() = default;
  // glEnable / glDisable(GL_LINE_STIPPLE).
  virtual void SetLineStippleEnabled(bool enabled) = 0;
  // glLineStipple(factor, pattern).
  virtual void LineStipple(int32_t factor, uint16_t pattern) = 0;
};

// gps_Solid switches line stippling off; every other style switches it on with factor 1 and the pattern 0x00FF
// (gps_Dash), 0x0101 (gps_Dot), 0x0C0F (gps_DashDot) or 0x1C47 (gps_DashDotDot).
void GL_SetLineStipple(GlLineStippleSeam& gl, TGraphPenStyleTypes style);

// The legend font size for the available size avail, from the canvas font's size in points and the extent of
// "agiWQÄ123_" measured in it (the rule of the model form Get_LegendFontSize).
int32_t Get_LegendFontSize(platform::Canvas& canvas, const TWHRec& avail);
