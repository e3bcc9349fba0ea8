/*
 * Draws the small parts of a graph on a GDI-style canvas: curve symbols, legend samples, frames,
 * polar circles, aligned text and user icons. Draw_FramedPolarCircle picks one of two paths: with
 * a bitmap the arcs are flattened into short segments by Get_Arc32Points, without one the canvas's
 * own arc call is used; both take angles and colours from the same helper tables. Nothing is kept
 * between calls, so the only shared state is the pen, brush, text alignment or line stipple of the
 * target. Symbols, triangles and outlines use whatever pen and brush the caller has set.
 */
#include "XG_Utils_Draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "W_Procs_Geometry.h"
#include "XG_Utils_Mapping.h"

namespace {

constexpr TColor kDrawBlack = RgbToColor(0, 0, 0);
constexpr TColor kDrawGrey = RgbToColor(128, 128, 128);
constexpr TColor kDrawWhite = RgbToColor(255, 255, 255);

// Copies the edges unchanged, so Right and Bottom become the exclusive edges of a GDI rectangle;
// code that means them as drawn pixels adds 1 itself.
platform::GdiRect DrawGdiRect(const TRect& r) { return platform::GdiRect{r.Left, r.Top, r.Right, r.Bottom}; }

// An inverted rectangle counts as empty too, and so does one whose Left equals Right, even for the
// callers below that treat the edges as inclusive.
bool DrawIsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

void DrawPolyline(platform::Canvas& canvas, std::initializer_list<platform::GdiPoint> points) {
  canvas.polyline(std::span<const platform::GdiPoint>(points.begin(), points.size()));
}

void DrawPolygon(platform::Canvas& canvas, std::initializer_list<platform::GdiPoint> points) {
  canvas.polygon(std::span<const platform::GdiPoint>(points.begin(), points.size()));
}

void DrawLine(platform::Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.moveTo(x1, y1);
  canvas.lineTo(x2, y2);
}

// The two lines of cst_cross.
void DrawCrossLines(platform::Canvas& canvas, int32_t x, int32_t y, int32_t d) {
  // A GDI line leaves out its end pixel, so each end lies one step further out. With d = 3 the
  // pixels run from x - 3 to x + 3 and the cross stays symmetric about the centre.
  DrawLine(canvas, x - d, y - d, x + d + 1, y + d + 1);
  DrawLine(canvas, x - d, y + d, x + d + 1, y - d - 1);
}

// The two lines of cst_plus.
void DrawPlusLines(platform::Canvas& canvas, int32_t x, int32_t y, int32_t a) {
  // The ends are extended by one here as well: with a = 4 the horizontal line covers x - 4 to x +
  // 4, and the vertical one, drawn upwards, y + 4 to y - 4.
  DrawLine(canvas, x - a, y, x + a + 1, y);
  DrawLine(canvas, x, y + a, x, y - a - 1);
}

// Angles (in the arc convention of Draw_Arc32: 0 at the left end, growing over the top) of the two parts of a
// framed polar circle, already cut to the drawn part of half circles.
struct FramedArcPart {
  double start = 0.0;
  double end = 0.0;
};
void DrawFramedParts(TGraphPolarTypes polar, FramedArcPart& upperLeft, FramedArcPart& lowerRight) {
  // The light comes from the upper left, so the circle is cut where the shading changes: at 135
  // (upper right) and 315 (lower left). A full circle's upper-left part runs from 315 through 0 to
  // 135, which is why its start is larger than its end. Half circles cut the same parts off at
  // their diameter, at 0 or 360 on the left and 180 on the right.
  switch (polar) {
    case TGraphPolarTypes::dpt_SemiHi:
      upperLeft = {0.0, 135.0};
      lowerRight = {135.0, 180.0};
      break;
    case TGraphPolarTypes::dpt_SemiLo:
      upperLeft = {315.0, 360.0};
      lowerRight = {180.0, 315.0};
      break;
    case TGraphPolarTypes::dpt_Full:
    default:
      upperLeft = {315.0, 135.0};
      lowerRight = {135.0, 315.0};
      break;
  }
}

// Colours of the arcs of a framed polar circle: upper-left inner, upper-left outer, lower-right inner, lower-right
// outer; nothing where no arc is drawn.  color is the frame colour.
std::array<std::optional<TColor>, 4> DrawFramedArcColours(TGraphFrameTypes frame, TColor color) {
  // A raised frame is white on the upper left and dark on the lower right, a lowered one the other
  // way round. Groove and bump use all four arcs with white and the frame colour exchanged. A
  // frame type not listed gives four empty entries, so the callers draw no arcs.
  switch (frame) {
    case TGraphFrameTypes::gft_Lowered:
      return {kDrawBlack, kDrawGrey, std::nullopt, kDrawWhite};
    case TGraphFrameTypes::gft_Raised:
      return {kDrawWhite, std::nullopt, kDrawGrey, color};
    case TGraphFrameTypes::gft_Groove:
      return {kDrawWhite, color, color, kDrawWhite};
    case TGraphFrameTypes::gft_Bump:
      return {color, kDrawWhite, kDrawWhite, color};
    default:
      return {};
  }
}

// Colours of the diameter rows of a framed half circle: row y, row y - 1.
std::array<std::optional<TColor>, 2> DrawFramedDiameterColours(TGraphFrameTypes frame,
                                                               TGraphPolarTypes polar,
                                                               TColor color) {
  // The diameter is the lower edge of an upper half circle but the upper edge of a lower one, so
  // each frame type needs two pairs: raised gives grey and the frame colour in the first case, a
  // single white row in the second. Everything other than dpt_SemiHi gets the lower-half pair, so
  // this is asked only for half circles.
  const bool upper = polar == TGraphPolarTypes::dpt_SemiHi;
  switch (frame) {
    case TGraphFrameTypes::gft_Lowered:
      return upper ? std::array<std::optional<TColor>, 2>{kDrawWhite, std::nullopt}
                   : std::array<std::optional<TColor>, 2>{color, kDrawGrey};
    case TGraphFrameTypes::gft_Raised:
      return upper ? std::array<std::optional<TColor>, 2>{kDrawGrey, color}
                   : std::array<std::optional<TColor>, 2>{kDrawWhite, std::nullopt};
    case TGraphFrameTypes::gft_Groove:
      return upper ? std::array<std::optional<TColor>, 2>{color, kDrawWhite}
                   : std::array<std::optional<TColor>, 2>{kDrawWhite, color};
    case TGraphFrameTypes::gft_Bump:
      return upper ? std::array<std::optional<TColor>, 2>{kDrawWhite, color}
                   : std::array<std::optional<TColor>, 2>{color, kDrawWhite};
    default:
      return {};
  }
}

// A point far out on the radial of the arc angle theta (degrees, the Draw_Arc32 convention) from (cx, cy): what
// the canvas's arc needs to find the angle.
platform::GdiPoint DrawRadialPoint(int32_t cx, int32_t cy, double theta) {
  // The point is rounded to whole pixels, so it has to be far away to keep the angle exact: half a
  // pixel at 10000 is about 0.003 degrees. Theta 0 gives cx - 10000 at the height of cy, theta 90
  // a point straight above the centre, since y grows downwards.
  constexpr double kFar = 10000.0;
  const double t = theta * std::numbers::pi / 180.0;
  return platform::GdiPoint{cx - static_cast<int32_t>(std::lround(kFar * std::cos(t))),
                            cy - static_cast<int32_t>(std::lround(kFar * std::sin(t)))};
}

// Canvas path of Draw_FramedPolarCircle. A line frame is a plain grid arc; the other types are up
// to four arcs, in two rings one pixel apart, plus up to two diameter rows for a half circle. Pen
// and brush are saved whole and put back at the end, because style and colour change on the way.
void DrawFramedPolarCanvas(platform::Canvas& canvas, const T4Point& circle, TGraphFrameTypes frame, TColor color) {
  const TPoint p = circle.P();
  const int32_t r = circle.R0();
  const TGraphPolarTypes polar = circle.PolarType();
  const bool half = polar != TGraphPolarTypes::dpt_Full;
  const platform::PenSpec pen = canvas.pen();
  const platform::BrushSpec brush = canvas.brush();
  canvas.setPenStyle(platform::PenStyle::Solid);
  if (frame == TGraphFrameTypes::gft_Line) {
    canvas.setPenColor(color);
    // A half circle is closed with a chord, which fills its inside with the current brush; the
    // clear style keeps what is already drawn there.
    canvas.setBrushStyle(platform::BrushStyle::Clear);
    Draw_GridArc(canvas, circle, half);
  } else {
    std::array<std::optional<TColor>, 4> colours = DrawFramedArcColours(frame, color);
    // The canvas form draws the inner upper-left arc of a lowered half circle in the frame colour.
    if (half && frame == TGraphFrameTypes::gft_Lowered) colours[0] = color;
    FramedArcPart upperLeft;
    FramedArcPart lowerRight;
    DrawFramedParts(polar, upperLeft, lowerRight);
    // Right and bottom are exclusive, hence the + 1 that keeps the ring symmetric about the
    // centre. For centre (100, 100) and r = 40 the inner box is 60 .. 141 and the outer one 59 ..
    // 142 in both directions.
    const platform::GdiRect inner{p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1};
    const platform::GdiRect outer{inner.L - 1, inner.T - 1, inner.R + 1, inner.B + 1};
    const std::array<std::pair<FramedArcPart, platform::GdiRect>, 4> arcs{
        {{upperLeft, inner}, {upperLeft, outer}, {lowerRight, inner}, {lowerRight, outer}}};
    for (size_t i = 0; i < arcs.size(); ++i) {
      if (!colours[i]) continue;
      canvas.setPenColor(*colours[i]);
      // The parts grow over the top (clockwise on the screen); the canvas arc runs counter-clockwise.
      const FramedArcPart& part = arcs[i].first;
      canvas.arc(arcs[i].second, DrawRadialPoint(p.X, p.Y, part.end), DrawRadialPoint(p.X, p.Y, part.start));
    }
    if (half) {
      const std::array<std::optional<TColor>, 2> rows = DrawFramedDiameterColours(frame, polar, color);
      for (int32_t k = 0; k < 2; ++k) {
        if (!rows[static_cast<size_t>(k)]) continue;
        canvas.setPenColor(*rows[static_cast<size_t>(k)]);
        // From inner.L to the exclusive inner.R the row covers the 2 r + 1 pixels from p.X - r to
        // p.X + r, the full width of the inner ring.
        DrawLine(canvas, inner.L, p.Y - k, inner.R, p.Y - k);
      }
    }
  }
  canvas.setPen(pen);
  canvas.setBrush(brush);
}

// Bitmap path of Draw_FramedPolarCircle, with the same order of arcs and rows as the canvas path.
// Draw_Arc32 takes the angles directly, end before start, and draws in the bitmap's pen colour;
// that is why the colour is set for each arc and restored at the end. The diameter rows pass their
// colour explicitly.
void DrawFramedPolarBitmap(platform::Bitmap32& bmp, const T4Point& circle, TGraphFrameTypes frame, TColor color) {
  const TPoint p = circle.P();
  const int32_t r = circle.R0();
  const TGraphPolarTypes polar = circle.PolarType();
  const bool half = polar != TGraphPolarTypes::dpt_Full;
  const platform::TColor32 penColor = bmp.penColor();
  if (frame == TGraphFrameTypes::gft_Line) {
    bmp.setPenColor(platform::Color32Of(color));
    Draw_GridArc32(bmp, circle, false, half);
  } else {
    const std::array<std::optional<TColor>, 4> colours = DrawFramedArcColours(frame, color);
    FramedArcPart upperLeft;
    FramedArcPart lowerRight;
    DrawFramedParts(polar, upperLeft, lowerRight);
    const TRect inner{p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1};
    const TRect outer{inner.Left - 1, inner.Top - 1, inner.Right + 1, inner.Bottom + 1};
    const std::array<std::pair<FramedArcPart, TRect>, 4> arcs{
        {{upperLeft, inner}, {upperLeft, outer}, {lowerRight, inner}, {lowerRight, outer}}};
    for (size_t i = 0; i < arcs.size(); ++i) {
      if (!colours[i]) continue;
      bmp.setPenColor(platform::Color32Of(*colours[i]));
      Draw_Arc32(bmp, false, false, arcs[i].first.end, arcs[i].first.start, arcs[i].second);
    }
    if (half) {
      const std::array<std::optional<TColor>, 2> rows = DrawFramedDiameterColours(frame, polar, color);
      for (int32_t k = 0; k < 2; ++k) {
        if (!rows[static_cast<size_t>(k)]) continue;
        bmp.lineFS(inner.Left, p.Y - k, inner.Right, p.Y - k, platform::Color32Of(*rows[static_cast<size_t>(k)]));
      }
    }
  }
  bmp.setPenColor(penColor);
}

}  // namespace

// Draws one symbol centred on (x, y), where a is its reach along the axes. Closed shapes are
// filled with the current brush, so colours are the caller's choice. Only the pen style is
// changed, to keep a dashed curve pen from breaking up the outline, and it is restored afterwards.
void Draw_CurveSymbol(platform::Canvas& canvas, TCurveSymbolTypes symbol, int32_t x, int32_t y, int32_t a) {
  if (symbol == TCurveSymbolTypes::cst_none) return;
  const platform::PenStyle style = canvas.pen().style;
  canvas.setPenStyle(platform::PenStyle::Solid);
  // 0.707 is about 1 / sqrt(2), so corners at (d, d) lie roughly as far from the centre as the
  // tips at a, and symbols of different shape look alike in size. a = 4 gives d = 3, a = 6 gives d
  // = 4.
  const int32_t d = static_cast<int32_t>(Round_HalfEven(0.707 * a));
  switch (symbol) {
    case TCurveSymbolTypes::cst_circle:
      canvas.ellipse(platform::GdiRect{x - d, y - d, x + d + 1, y + d + 1});
      break;
    case TCurveSymbolTypes::cst_tri:
      DrawPolygon(canvas, {{x - d, y + d}, {x + d, y + d}, {x, y - a}});
      break;
    case TCurveSymbolTypes::cst_del:
      DrawPolygon(canvas, {{x - d, y - d}, {x + d, y - d}, {x, y + a + 1}});
      break;
    case TCurveSymbolTypes::cst_square:
      DrawPolygon(canvas, {{x - d, y - d}, {x + d, y - d}, {x + d, y + d}, {x - d, y + d}});
      break;
    case TCurveSymbolTypes::cst_caro:
      DrawPolygon(canvas, {{x - a, y}, {x, y - a}, {x + a, y}, {x, y + a}});
      break;
    case TCurveSymbolTypes::cst_cross:
      DrawCrossLines(canvas, x, y, d);
      break;
    case TCurveSymbolTypes::cst_star:
      DrawPlusLines(canvas, x, y, a);
      DrawCrossLines(canvas, x, y, d);
      break;
    case TCurveSymbolTypes::cst_plus:
      DrawPlusLines(canvas, x, y, a);
      break;
    case TCurveSymbolTypes::cst_vert:
      DrawLine(canvas, x, y + a, x, y - a - 1);
      break;
    case TCurveSymbolTypes::cst_barup:
      DrawPolygon(canvas, {{x - d, y - d}, {x + d, y - d}, {x + d, y}, {x - d, y}});
      break;
    case TCurveSymbolTypes::cst_bardn:
      DrawPolygon(canvas, {{x - d, y + d}, {x + d, y + d}, {x + d, y}, {x - d, y}});
      break;
    case TCurveSymbolTypes::cst_none:
      break;
  }
  canvas.setPenStyle(style);
}

// Draws the line sample of a curve, with its symbol in the middle if asked, and returns the x of
// its right end so that text can follow. Measuring returns the same x before any canvas state is
// touched. With fontLength the result depends on the font currently set on the canvas.
int32_t Draw_CurveLegendSample(platform::Canvas& canvas,
                               const TRect& rect,
                               const TCurveColorRec& curve,
                               bool measureOnly,
                               bool bold,
                               bool fontLength,
                               bool symbolFlag) {
  const TRect r{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  const int32_t x0 = r.Left + 2;
  const int32_t yc = (r.Top + r.Bottom) / 2;
  const int32_t h = r.Bottom - r.Top + 1;
  // Without fontLength the sample fills the inset rectangle with 2 pixels free on each side: for
  // Left = 0 and Right = 60, r is 1 .. 59, x0 = 3, length = 54 and the returned end is 57. The
  // absolute value keeps the font-based length positive whatever the sign of emHeight.
  const int32_t length = fontLength ? std::abs(2 * canvas.fontMetrics().emHeight) : (r.Right - r.Left) - 4;
  if (measureOnly) return x0 + length;

  const platform::PenSpec pen = canvas.pen();
  const platform::BrushSpec brush = canvas.brush();
  canvas.setPen(platform::PenSpec{pen.color, pen.width, platform::PenStyle::Null, platform::PenMode::Copy});
  int32_t symbolSize = 4;
  if (bold) {
    canvas.setBrush(platform::BrushSpec{kDrawGrey, platform::BrushStyle::Solid});
    // The grey shadow goes first, shifted down and to the right, so that the coloured bar painted
    // next covers all of it but the lower and right rim.
    canvas.fillRect(platform::GdiRect{x0 + 2, yc, x0 + length + 4, yc + 6});
    canvas.setBrushColor(curve.C);
    canvas.fillRect(platform::GdiRect{x0, yc - 2, x0 + length + 1, yc + 4});
    symbolSize = 6;
  } else {
    canvas.setBrush(platform::BrushSpec{curve.C, platform::BrushStyle::Solid});
    // h is one less than the height of rect, so a rect up to 5 high gets a line one pixel thick
    // and a symbol of size 2; from 6 on the bar is four rows thick and the symbol keeps size 4.
    if (h < 5) {
      canvas.fillRect(platform::GdiRect{x0, yc, x0 + length + 1, yc + 1});
      symbolSize = 2;
    } else {
      canvas.fillRect(platform::GdiRect{x0, yc - 2, x0 + length + 1, yc + 2});
    }
  }
  if (symbolFlag) {
    canvas.setPen(platform::PenSpec{curve.C, 1, platform::PenStyle::Solid, platform::PenMode::Copy});
    Draw_CurveSymbol(canvas, curve.Symbol, x0 + length / 2, yc, symbolSize);
  }
  canvas.setPen(pen);
  canvas.setBrush(brush);
  return x0 + length;
}

void Draw_CircleMark(platform::Canvas& canvas, const TRect& rect, TColor color) {
  const platform::PenSpec pen = canvas.pen();
  const TPoint c = Rect_Center(rect);
  // The size is half the shorter side but at least 3, so the mark stays visible in a tiny
  // rectangle. Draw_CurveSymbol shrinks it again for a circle: a 20 x 20 rectangle gives size 10
  // and a radius of 7.
  const int32_t size = std::max(3, std::min(rect.Right - rect.Left, rect.Bottom - rect.Top) / 2);
  canvas.setBrushStyle(platform::BrushStyle::Clear);
  // The outline takes a colour contrasting with the one passed in, and keeps the drawing mode of
  // the caller's pen.
  canvas.setPen(platform::PenSpec{Get_ContrastColor(color), 1, platform::PenStyle::Solid, pen.mode});
  Draw_CurveSymbol(canvas, TCurveSymbolTypes::cst_circle, c.X, c.Y, size);
  canvas.setBrushStyle(platform::BrushStyle::Solid);
  canvas.setPen(pen);
}

// The direction names the side the tip points to: 0 left, 1 right, 2 up, 3 down; other values draw
// nothing. The tip sits at the middle of that side and the base spans the whole opposite side, in
// the current pen and brush.
void Draw_ArrowTriangle(platform::Canvas& canvas, const TRect& rect, int32_t direction) {
  const int32_t l = rect.Left;
  const int32_t t = rect.Top;
  const int32_t r = rect.Right;
  const int32_t b = rect.Bottom;
  const int32_t m = (t + b) / 2;
  const int32_t c = (l + r) / 2;
  switch (direction) {
    case 0:
      DrawPolygon(canvas, {{l, m}, {r, t}, {r, b}});
      break;
    case 1:
      DrawPolygon(canvas, {{l, t}, {r, m}, {l, b}});
      break;
    case 2:
      DrawPolygon(canvas, {{c, t}, {r, b}, {l, b}});
      break;
    case 3:
      DrawPolygon(canvas, {{l, t}, {r, t}, {c, b}});
      break;
    default:
      break;
  }
}

// The alignment stays set on the canvas afterwards, so later text output has to choose its own.
void TextOut_WithAlign(platform::Canvas& canvas, const std::string& text, int32_t x, int32_t y, uint32_t align) {
  canvas.setTextAlign(align);
  canvas.textOut(x, y, text);
}

void TextOut_Aligned(platform::Canvas& canvas, const std::string& text, const TRect& rect, uint32_t align) {
  canvas.setTextAlign(align);
  int32_t x = rect.Left;
  // The values are compared whole, not bit by bit, because in GDI the bits of TA_CENTER include
  // that of TA_RIGHT. An align combined with a further flag therefore takes the left edge as its
  // reference point.
  if (align == platform::TA_RIGHT) {
    x = rect.Right;
  } else if (align == platform::TA_CENTER) {
    x = (rect.Left + rect.Right) / 2;
  }
  canvas.extTextOut(x, rect.Top, platform::ETO_CLIPPED, DrawGdiRect(rect), text);
}

// Treats Right and Bottom as pixels to be filled, while the canvas excludes them: {10, 10, 14, 12}
// fills 5 x 3 pixels.
void FillRect_Inclusive(platform::Canvas& canvas, const TRect& rect) {
  if (DrawIsRectEmpty(rect)) return;
  canvas.fillRect(platform::GdiRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
}

void Draw_RectOutline(platform::Canvas& canvas, const TRect& rect) {
  if (DrawIsRectEmpty(rect)) return;
  const int32_t l = rect.Left;
  const int32_t t = rect.Top;
  const int32_t r = rect.Right;
  const int32_t b = rect.Bottom;
  // The polyline returns to its first corner because its last point is not drawn. It runs through
  // Right and Bottom themselves, so it surrounds exactly the area that FillRect_Inclusive fills.
  DrawPolyline(canvas, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
}

void Draw_RectOutline(platform::Canvas& canvas, const TRect& rect, TColor penColor) {
  const TColor old = canvas.pen().color;
  canvas.setPenColor(penColor);
  Draw_RectOutline(canvas, rect);
  canvas.setPenColor(old);
}

// Draws the shaded border as nested polylines. Apart from the line frame, the drawing reaches one
// pixel beyond rect, to l - 1, t - 1, r + 1 or b + 1, so the caller has to leave that margin free.
// Only the pen colour is set and restored; width and style come from the caller's pen.
void Draw_FrameRect(platform::Canvas& canvas, const TRect& rect, TGraphFrameTypes frame, TColor color) {
  if (DrawIsRectEmpty(rect) || frame == TGraphFrameTypes::gft_Transparent) return;
  if (frame == TGraphFrameTypes::gft_Line) {
    Draw_RectOutline(canvas, rect, color);
    return;
  }
  const int32_t l = rect.Left;
  const int32_t t = rect.Top;
  const int32_t r = rect.Right;
  const int32_t b = rect.Bottom;
  const TColor old = canvas.pen().color;
  const auto line = [&](TColor c, std::initializer_list<platform::GdiPoint> points) {
    canvas.setPenColor(c);
    DrawPolyline(canvas, points);
  };
  switch (frame) {
    case TGraphFrameTypes::gft_Lowered:
      line(kDrawGrey, {{l - 1, b}, {l - 1, t - 1}, {r, t - 1}});
      line(color, {{l, b - 1}, {l, t}, {r - 1, t}});
      line(kDrawWhite, {{r + 1, t - 1}, {r + 1, b + 1}, {l - 1, b + 1}});
      break;
    case TGraphFrameTypes::gft_Raised:
      line(kDrawWhite, {{l, b - 1}, {l, t}, {r - 1, t}});
      line(kDrawGrey, {{r, t}, {r, b}, {l, b}});
      line(color, {{r + 1, t - 1}, {r + 1, b + 1}, {l - 1, b + 1}});
      break;
    case TGraphFrameTypes::gft_Groove:
      // A groove is two rectangles shifted by one pixel diagonally: this one from (l - 1, t - 1)
      // to (r, b), and a white one from (l, t) to (r + 1, b + 1), drawn as two open polylines. The
      // bump exchanges the two colours.
      line(color, {{l - 1, t - 1}, {r, t - 1}, {r, b}, {l - 1, b}, {l - 1, t - 1}});
      line(kDrawWhite, {{l, b - 1}, {l, t}, {r - 1, t}});
      line(kDrawWhite, {{r + 1, t - 1}, {r + 1, b + 1}, {l - 1, b + 1}});
      break;
    case TGraphFrameTypes::gft_Bump:
      line(kDrawWhite, {{l - 1, t - 1}, {r, t - 1}, {r, b}, {l - 1, b}, {l - 1, t - 1}});
      line(color, {{l, b - 1}, {l, t}, {r - 1, t}});
      line(color, {{r + 1, t - 1}, {r + 1, b + 1}, {l - 1, b + 1}});
      break;
    default:
      break;
  }
  canvas.setPenColor(old);
}

// Flattens a circular arc into points running clockwise on the screen from startAngle to endAngle,
// both ends included. The radius comes from the width of the box alone; its height only places the
// centre.
std::vector<T2Vector> Get_Arc32Points(double endAngle, double startAngle, const TRect& box) {
  const double cx = (box.Left + box.Right) / 2.0;
  const double cy = (box.Top + box.Bottom) / 2.0;
  const double rho = (box.Right - box.Left) / 2.0;
  // A radius of 0 would make the angle step infinite: such an arc is nothing.
  if (!(rho > 0.0) || !std::isfinite(endAngle) || !std::isfinite(startAngle)) return {};
  const double end = std::fmod(endAngle, 360.0);
  double start = std::fmod(startAngle, 360.0);
  // The start is moved back a turn unless it lies below the end, so the walk always goes upwards.
  // 315 to 135 becomes -45 to 135, and 180 to 360, whose end is reduced to 0, becomes -180 to 0.
  // Equal angles, such as 0 and 360, give the full circle.
  if (!(end > start)) start -= 360.0;
  // Aims at segments about 5 pixels long, held between 4 and 10 degrees: radius 50 gives 5.7,
  // rounded to 6, while radius 100 gives 3, raised to 4. The inner minimum keeps the value small
  // for tiny radii before it is rounded.
  const double step = static_cast<double>(std::clamp<int64_t>(
      Round_HalfEven(std::min(5.0 / rho * 180.0 / std::numbers::pi, 100.0)), int64_t{4}, int64_t{10}));
  std::vector<T2Vector> points;
  points.reserve(static_cast<size_t>((end - start) / step) + 2);
  const auto at = [&](double theta) {
    const double t = theta * std::numbers::pi / 180.0;
    points.push_back(T2Vector{cx - rho * std::cos(t), cy - rho * std::sin(t)});
  };
  at(start);
  for (double theta = start; theta < end;) {
    // The last step is cut short so that the final point lies exactly on the end angle, which also
    // ends the loop.
    theta = std::min(theta + step, end);
    at(theta);
  }
  return points;
}

// Joins the points of Get_Arc32Points, either with the bitmap's pattern or in its pen colour. An
// arc without extent draws nothing.
void Draw_Arc32(
    platform::Bitmap32& bmp, bool patternFlag, bool closedFlag, double endAngle, double startAngle, const TRect& box) {
  const std::vector<T2Vector> points = Get_Arc32Points(endAngle, startAngle, box);
  if (points.size() < 2) return;
  const auto line = [&](const T2Vector& a, const T2Vector& b, bool last) {
    if (patternFlag) {
      bmp.lineFSP(a.x, a.y, b.x, b.y, last);
    } else {
      bmp.lineFS(a.x, a.y, b.x, b.y, bmp.penColor(), last);
    }
  };
  // The last flag is set only for the final segment of an open arc. Every other segment ends where
  // another one begins, including the closing one below.
  for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], i + 1 == points.size() && !closedFlag);
  if (closedFlag) line(points.back(), points.front(), false);
}

void Draw_GridArc32(platform::Bitmap32& bmp, const T4Point& circle, bool patternFlag, bool closedFlag) {
  const TPoint p = circle.P();
  const int32_t r = circle.R0();
  // No + 1 here: Get_Arc32Points halves the width, so a box of 2 r gives exactly radius r around
  // the centre p.
  const TRect box{p.X - r, p.Y - r, p.X + r, p.Y + r};
  switch (circle.PolarType()) {
    case TGraphPolarTypes::dpt_SemiHi:
      Draw_Arc32(bmp, patternFlag, closedFlag, 180.0, 0.0, box);
      break;
    case TGraphPolarTypes::dpt_SemiLo:
      Draw_Arc32(bmp, patternFlag, closedFlag, 360.0, 180.0, box);
      break;
    case TGraphPolarTypes::dpt_Full:
    default:
      Draw_Arc32(bmp, patternFlag, closedFlag, 360.0, 0.0, box);
      break;
  }
}

void Draw_GridArc(platform::Canvas& canvas, const T4Point& circle, bool closedFlag) {
  const TPoint p = circle.P();
  const int32_t r = circle.R0();
  const platform::GdiRect box{p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1};
  // The canvas arc runs counter-clockwise from start to end. Right to left therefore goes over the
  // top, left to right through the bottom, and identical points give the full circle.
  platform::GdiPoint start{p.X + r, p.Y};
  platform::GdiPoint end{p.X + r, p.Y};
  if (circle.PolarType() == TGraphPolarTypes::dpt_SemiHi) {
    end = platform::GdiPoint{p.X - r, p.Y};
  } else if (circle.PolarType() == TGraphPolarTypes::dpt_SemiLo) {
    start = platform::GdiPoint{p.X - r, p.Y};
  }
  canvas.moveTo(start.X, start.Y);
  if (closedFlag) {
    canvas.chord(platform::GdiRect{box.L, box.T, box.R + 1, box.B + 1}, platform::GdiPoint{start.X, start.Y + 1},
                 platform::GdiPoint{end.X, end.Y + 1});
  } else {
    canvas.arc(box, start, end);
  }
}

// With a bitmap everything is drawn there and the canvas is left alone; a null bmp selects the
// canvas.
void Draw_FramedPolarCircle(
    platform::Canvas& canvas, platform::Bitmap32* bmp, const T4Point& circle, TGraphFrameTypes frame, TColor color) {
  if (frame == TGraphFrameTypes::gft_Transparent) return;
  if (bmp != nullptr) {
    DrawFramedPolarBitmap(*bmp, circle, frame, color);
  } else {
    DrawFramedPolarCanvas(canvas, circle, frame, color);
  }
}

UserIconPicture::UserIconPicture(QImage image) : picture_(std::move(image)) {}

UserIconPicture::UserIconPicture(platform::Metafile picture) : picture_(std::move(picture)) {}

// A null image or an empty metafile counts as no graphic, just like a picture that holds neither.
// Draw_GraphUserIcon relies on this when it chooses between the two icons.
bool UserIconPicture::HasGraphic() const {
  if (const QImage* image = Image()) return !image->isNull();
  if (const platform::Metafile* picture = Metafile()) return !picture->isEmpty();
  return false;
}

int32_t UserIconPicture::Width() const {
  if (const QImage* image = Image()) return image->width();
  if (const platform::Metafile* picture = Metafile()) return picture->width();
  return 0;
}

int32_t UserIconPicture::Height() const {
  if (const QImage* image = Image()) return image->height();
  if (const platform::Metafile* picture = Metafile()) return picture->height();
  return 0;
}

void Draw_GraphUserIcon(platform::Canvas& canvas,
                        TGraphTypes graphType,
                        TGraphPolarTypes polarType,
                        int32_t spacer,
                        const TGraphRectRec& rects,
                        const TGraphUserIconsRec& icons,
                        const UserIconPicture& picture1,
                        const UserIconPicture& picture2) {
  const TRect& area = rects.Graph;
  const int32_t areaW = area.Right - area.Left + 1;
  const int32_t areaH = area.Bottom - area.Top + 1;
  // One twentieth of the shorter side is the icon scale. Areas whose shorter side is below 120
  // pixels get s <= 5 and no icon.
  const int32_t s = std::min(areaW, areaH) / 20;
  if (s <= 5) return;
  const UserIconPicture* picture = nullptr;
  if (picture1.HasGraphic() && picture2.HasGraphic()) {
    // The second picture is the one for small graphs: it is used only when its longer side fits
    // into s. With a 16 x 16 second picture, a shorter side of 320 gives s = 16 and selects it,
    // while 300 gives 15 and selects the first. A second picture on its own is not drawn.
    picture = std::max(picture2.Width(), picture2.Height()) <= s ? &picture2 : &picture1;
  } else if (picture1.HasGraphic()) {
    picture = &picture1;
  }
  if (picture == nullptr) return;

  const platform::PenSpec pen = canvas.pen();
  const platform::BrushSpec brush = canvas.brush();
  try {
    int32_t w = picture->Width();
    int32_t h = picture->Height();
    if (picture->IsMetafile()) {
      // Scaled to the area W H / 400 with the picture's aspect ratio; a picture without area is not drawn.
      const double w0 = w;
      const double h0 = h;
      if (!(w0 > 0.0) || !(h0 > 0.0)) return;
      // For an 800 x 600 area and a picture twice as wide as high, the target area is 1200, so the
      // height is sqrt(600), rounded to 24, and the width 48. Raster images skip this step and
      // keep their own pixel size.
      const double height = std::sqrt(static_cast<double>(areaW) * areaH / 400.0 * h0 / w0);
      h = static_cast<int32_t>(Round_HalfEven(height));
      w = static_cast<int32_t>(Round_HalfEven(h * w0 / h0));
    }
    if (w <= 0 || h <= 0) return;
    const bool top = icons.IconPos == qct_TopLeft || icons.IconPos == qct_TopRight;
    int32_t dx = spacer / 2;
    int32_t dy = spacer / 2;
    if (graphType == TGraphTypes::gt_Polar) {
      const bool centred = polarType == TGraphPolarTypes::dpt_Full ||
                           (polarType == TGraphPolarTypes::dpt_SemiHi && top) ||
                           (polarType == TGraphPolarTypes::dpt_SemiLo && !top);
      // A negative offset of half the size centres the icon on the corner of the area, which a
      // round outline leaves free; a width of 32 at the left gives x = Left - 16. At the flat side
      // of a half circle the icon is moved inwards instead.
      dx = centred ? -(w / 2) : spacer;
      dy = centred ? -(h / 2) : spacer / 2;
    }
    int32_t x = area.Left + dx;
    int32_t y = area.Top + dy;
    switch (icons.IconPos) {
      case qct_TopRight:
        x = area.Right - dx - w;
        break;
      case qct_BottomRight:
        x = area.Right - dx - w;
        y = area.Bottom - dy - h;
        break;
      case qct_BottomLeft:
        y = area.Bottom - dy - h;
        break;
      case qct_TopLeft:
      default:
        break;
    }
    const platform::GdiRect target{x, y, x + w, y + h};
    if (const platform::Metafile* metafile = picture->Metafile()) {
      if (!icons.Transparent) {
        canvas.setBrush(platform::BrushSpec{kDrawWhite, platform::BrushStyle::Solid});
        canvas.fillRect(platform::GdiRect{target.L - 2, target.T - 2, target.R + 2, target.B + 2});
      }
      canvas.stretchDraw(*metafile, target);
    } else if (const QImage* image = picture->Image()) {
      // The view passed to the canvas only points to 32-bit pixels, so the converted copy has to
      // stay alive until stretchDraw returns. A failed conversion gives a null image, and no icon
      // is drawn.
      const QImage pixels = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
      if (!pixels.isNull()) {
        canvas.stretchDraw(
            platform::ImageView{pixels.width(), pixels.height(), static_cast<int32_t>(pixels.bytesPerLine()),
                                reinterpret_cast<const uint32_t*>(pixels.constBits())},
            target);
      }
    }
  } catch (...) {
    // A picture that cannot be drawn leaves the graph without its icon.
  }
  // Reached after an exception as well, so the brush set for the white backing never leaks out.
  // The early returns above happen before the canvas is changed.
  canvas.setPen(pen);
  canvas.setBrush(brush);
}

// Translates a pen style into OpenGL line stippling, which stays in force until it is set again.
// The pattern is read from its lowest bit and, with factor 1, each bit stands for one pixel:
// 0x00FF is 8 on and 8 off, 0x0101 one pixel in 8, 0x0C0F 4 on, 6 off, 2 on, 4 off. Solid and
// unlisted styles switch stippling off.
void GL_SetLineStipple(GlLineStippleSeam& gl, TGraphPenStyleTypes style) {
  uint16_t pattern = 0;
  switch (style) {
    case TGraphPenStyleTypes::gps_Dash:
      pattern = 0x00FF;
      break;
    case TGraphPenStyleTypes::gps_Dot:
      pattern = 0x0101;
      break;
    case TGraphPenStyleTypes::gps_DashDot:
      pattern = 0x0C0F;
      break;
    case TGraphPenStyleTypes::gps_DashDotDot:
      pattern = 0x1C47;
      break;
    case TGraphPenStyleTypes::gps_Solid:
    default:
      gl.SetLineStippleEnabled(false);
      return;
  }
  gl.SetLineStippleEnabled(true);
  gl.LineStipple(1, pattern);
}

// Measures the sample text in the font currently set on the canvas and leaves the choice to the
// overload that takes sizes, so the font to be fitted must be selected first.
int32_t Get_LegendFontSize(platform::Canvas& canvas, const TWHRec& avail) {
  const platform::GdiSize extent = canvas.textExtent(kLegendFontSizeSample);
  return Get_LegendFontSize(canvas.font().size, TWHRec{extent.cx, extent.cy}, avail);
}
