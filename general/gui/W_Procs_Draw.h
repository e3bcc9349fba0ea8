#pragma once

// Drawing helpers of the general library on a canvas (platform/gui Canvas.h), so that they draw the same on
// screen, images, printers, PDF, SVG and recorded pictures.  Rectangles are TRect with exclusive right and bottom
// edges.  Text goes through the canvas: it is placed by the canvas's text-align flags and background mode.  Pen,
// brush and font are left as they were unless a routine says otherwise.  The inverting helpers (focus frame,
// pixel inversion) act on raster targets only: drawing them twice restores every pixel; printers, PDF, SVG and
// recorded pictures get nothing.

#include <string>

#include "Canvas.h"
#include "W_Utils.h"

inline platform::GdiRect ToGdiRect(const TRect& R) { return platform::GdiRect{R.Left, R.Top, R.Right, R.Bottom}; }
inline TRect ToTRect(const platform::GdiRect& R) { return TRect{R.L, R.T, R.R, R.B}; }

// Outline (clear brush) of a frame shape in R extended by one pixel to the right and bottom: rectangle; rounded
// rectangle with corner size min(width, height) div 10; ellipse; circle of diameter (width + height) div 2 at the
// top-left corner.
void Draw_FrameShape(platform::Canvas& Canvas, const TRect& R, TRectStyleTypes Shape);
// The same shape filled with Color, without outline.
void Fill_FrameShape(platform::Canvas& Canvas, TColor Color, const TRect& R, TRectStyleTypes Shape);

// A line with the current pen from (X1, Y1) to (X2, Y2) (moveTo, lineTo): the end pixel stays unpainted and the
// current position becomes the end point.
void Draw_LineXY(platform::Canvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
void Draw_LinePts(platform::Canvas& Canvas, const TPoint& P1, const TPoint& P2);

// Measures Text (UTF-8) as one line in the canvas font: R keeps its top-left corner and gets the text's width and
// height (ascent + descent).
void Calc_TextRect(platform::Canvas& Canvas, const std::string& Text, TRect& R);
// One line of Text with its top-left corner at R's, cut with an ellipsis at the end when it is too long and
// clipped to R.
void Draw_TextEllipsis(platform::Canvas& Canvas, const TRect& R, const std::string& Text);
// Text turned by +90 degrees (Direction 0, reading upwards), -90 degrees (1, reading downwards) or not turned
// (other values), centred along its direction on (X, Y) with its top towards (X, Y), in a font made from the
// canvas font (same face and size; bold, italic and underline kept).
void Draw_RotatedText(platform::Canvas& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t Direction);
// Text1 at X1 and Text2 at X2 on the line Y.
void Draw_TextPair(
    platform::Canvas& Canvas, int32_t X1, int32_t X2, int32_t Y, const std::string& Text1, const std::string& Text2);
// Text with tab stops every TabChars average character widths from X (TabChars < 1 counts as 1).
void TextOut_Tabbed(platform::Canvas& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t TabChars);
// Height H of "Wg" in the canvas font (ascent + descent); for Percent > 0, round((Percent * 0.01 + 1) * H).
int32_t Get_TextLineHeight(platform::Canvas& Canvas, int32_t Percent);

// Fills the eight handle squares (Get_SquareRectAt with Size) at the corners and edge mid-points of R in Color,
// in TRectHandleTypes order; the brush is left solid in Color.
void Draw_SizeHandles(platform::Canvas& Canvas, const TRect& R, int32_t Size, TColor Color);
// For a non-empty normalised R: pen (solid, width 0, copy, in Color) and brush (solid) are set first, then the
// dotted inverting focus frame is drawn (drawing it twice removes it).
void Draw_FocusFrame(platform::Canvas& Canvas, const TRect& R, TColor Color);
// Inverts the pixels of the normalised R when it is not empty.
void Invert_RectPixels(platform::Canvas& Canvas, const TRect& R);
