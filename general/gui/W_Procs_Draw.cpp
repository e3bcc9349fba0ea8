/*
 * Draws frames, filled shapes, text and selection marks on a canvas supplied by the caller. Shape
 * rectangles arrive with inclusive right and bottom edges and are widened to the exclusive edges
 * of GDI. Outlines and fills share DrawFrameShapeIn and differ in how far they grow the box. The
 * shape functions and the ellipsis and rotated text functions put back the canvas settings they
 * change, while Draw_SizeHandles and Draw_FocusFrame leave theirs set.
 */
#include "W_Procs_Draw.h"

#include <algorithm>

#include "W_Procs_Geometry.h"

namespace {

// The shape in the box (L, T, R + grow, B + grow); the size rules of rounded corners and circles use R's own
// inclusive width and height.
void DrawFrameShapeIn(platform::Canvas& canvas, const TRect& R, TRectStyleTypes shape, int32_t grow) {
  const int32_t w = R.Right - R.Left + 1;
  const int32_t h = R.Bottom - R.Top + 1;
  const platform::GdiRect box{R.Left, R.Top, R.Right + grow, R.Bottom + grow};
  switch (shape) {
    case rst_Rounded: {
      // A tenth of the shorter side: 100 x 40 gives 4. Below 10 pixels the division gives 0 and
      // the corners are square.
      const int32_t corner = std::min(w, h) / 10;
      canvas.roundRect(box, corner, corner);
      break;
    }
    case rst_Ellipse:
      canvas.ellipse(box);
      break;
    case rst_Circle: {
      // The diameter is the mean of both sides, anchored at the top left. For 20 x 10 it is 15, so
      // the circle ends 5 pixels short of the right edge and reaches 5 below the bottom.
      const int32_t d = (w + h) / 2;
      canvas.ellipse(platform::GdiRect{R.Left, R.Top, R.Left + d + grow - 1, R.Top + d + grow - 1});
      break;
    }
    case rst_Rectangle:
    default:
      canvas.rectangle(box);
      break;
  }
}

}  // namespace

void Draw_FrameShape(platform::Canvas& Canvas, const TRect& R, TRectStyleTypes Shape) {
  const platform::BrushSpec brush = Canvas.brush();
  // A clear brush leaves the inside of the shape untouched, so only the outline is drawn with the
  // caller's pen.
  Canvas.setBrushStyle(platform::BrushStyle::Clear);
  DrawFrameShapeIn(Canvas, R, Shape, 1);
  Canvas.setBrush(brush);
}

void Fill_FrameShape(platform::Canvas& Canvas, TColor Color, const TRect& R, TRectStyleTypes Shape) {
  const platform::PenSpec pen = Canvas.pen();
  const platform::BrushSpec brush = Canvas.brush();
  Canvas.setBrush(platform::BrushSpec{Color, platform::BrushStyle::Solid});
  if (Shape == rst_Rectangle) {
    // fillRect uses no pen, so one extra pixel is enough to include the right and bottom edges.
    Canvas.fillRect(platform::GdiRect{R.Left, R.Top, R.Right + 1, R.Bottom + 1});
  } else {
    // With the null pen a shape fills one pixel less to the right and bottom: the box grows by one more.
    Canvas.setPenStyle(platform::PenStyle::Null);
    // With R from 0 to 9 the box ends at 11; the null pen loses one pixel, which leaves exactly 0
    // to 9 filled.
    DrawFrameShapeIn(Canvas, R, Shape, 2);
  }
  Canvas.setPen(pen);
  Canvas.setBrush(brush);
}

void Draw_LineXY(platform::Canvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Canvas.moveTo(X1, Y1);
  Canvas.lineTo(X2, Y2);
}

void Draw_LinePts(platform::Canvas& Canvas, const TPoint& P1, const TPoint& P2) {
  Draw_LineXY(Canvas, P1.X, P1.Y, P2.X, P2.Y);
}

void Calc_TextRect(platform::Canvas& Canvas, const std::string& Text, TRect& R) {
  platform::GdiRect r = ToGdiRect(R);
  Canvas.drawTextCalcRect(Text, r);
  R = ToTRect(r);
}

void Draw_TextEllipsis(platform::Canvas& Canvas, const TRect& R, const std::string& Text) {
  const uint32_t align = Canvas.textAlign();
  // The output position is read according to the current alignment, so it must be left and top for
  // the text to start at the corner of R.
  Canvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
  const std::string shown = Canvas.elidedText(Text, R.Right - R.Left);
  Canvas.extTextOut(R.Left, R.Top, platform::ETO_CLIPPED, ToGdiRect(R), shown);
  Canvas.setTextAlign(align);
}

void Draw_RotatedText(platform::Canvas& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t Direction) {
  const platform::FontSpec base = Canvas.font();
  const uint32_t align = Canvas.textAlign();
  platform::FontSpec font = base;
  font.strikeOut = false;
  // Escapement counts tenths of a degree counterclockwise: Direction 0 reads upwards, 1 reads
  // downwards, and other values give horizontal text.
  font.escapement = Direction == 0 ? 900 : Direction == 1 ? 2700 : 0;
  Canvas.setFont(font);
  // X, Y is the middle of the text's top edge, not its start.
  Canvas.setTextAlign(platform::TA_CENTER | platform::TA_TOP);
  Canvas.textOut(X, Y, Text);
  Canvas.setTextAlign(align);
  Canvas.setFont(base);
}

void Draw_TextPair(
    platform::Canvas& Canvas, int32_t X1, int32_t X2, int32_t Y, const std::string& Text1, const std::string& Text2) {
  Canvas.textOut(X1, Y, Text1);
  Canvas.textOut(X2, Y, Text2);
}

void TextOut_Tabbed(platform::Canvas& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t TabChars) {
  Canvas.tabbedTextOut(X, Y, Text, TabChars);
}

int32_t Get_TextLineHeight(platform::Canvas& Canvas, int32_t Percent) {
  const int32_t h = Canvas.textExtent("Wg").cy;
  // Percent is an addition to the height: 50 on 13 pixels gives 19.5 and rounds to 20, while on 15
  // it gives 22.5 and rounds to 22. Zero or a negative value returns the plain height.
  if (Percent > 0) return static_cast<int32_t>(Round_HalfEven((Percent * 0.01 + 1.0) * h));
  return h;
}

void Draw_SizeHandles(platform::Canvas& Canvas, const TRect& R, int32_t Size, TColor Color) {
  Canvas.setBrush(platform::BrushSpec{Color, platform::BrushStyle::Solid});
  // The loop relies on the handle values from grh_TopLeft to grh_LeftCenter being consecutive; a
  // value inserted between them would be drawn as well.
  for (int h = grh_TopLeft; h <= grh_LeftCenter; ++h) {
    const TPoint c = Get_SizeHandlePoint(R, static_cast<TRectHandleTypes>(h));
    Canvas.fillRect(ToGdiRect(Get_SquareRectAt(Size, c.X, c.Y)));
  }
}

void Draw_FocusFrame(platform::Canvas& Canvas, const TRect& R, TColor Color) {
  TRect r;
  // When Normalize_Rect returns false, nothing is drawn and the pen and brush stay as they were.
  if (!Normalize_Rect(R, r)) return;
  Canvas.setPen(platform::PenSpec{Color, 0, platform::PenStyle::Solid, platform::PenMode::Copy});
  Canvas.setBrushStyle(platform::BrushStyle::Solid);
  Canvas.drawFocusRect(ToGdiRect(r));
}

void Invert_RectPixels(platform::Canvas& Canvas, const TRect& R) {
  TRect r;
  // Inverting the same rectangle again brings the former pixels back, so a second call removes the
  // mark if nothing was drawn there in between.
  if (Normalize_Rect(R, r)) Canvas.invertRect(ToGdiRect(r));
}
