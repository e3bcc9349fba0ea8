#pragma once

// Drawing helpers of the general library on a QPainter.  Rectangles are TRect with exclusive right and bottom
// edges; text positions are the top-left corner of the text, as on the Windows canvas.  Pen, brush and font
// are left as they were unless a routine says otherwise.  The inverting helpers (focus frame, pixel inversion)
// act only on raster targets (QImage, pixmaps, widget back buffers): drawing them twice restores every pixel;
// on printers, PDF and SVG they draw nothing.

#include <QPainter>

#include <string>

#include "ColorCodec.h"
#include "W_Utils.h"

// Outline (clear brush) of a frame shape in R extended by one pixel to the right and bottom: rectangle; rounded
// rectangle with corner size min(width, height) div 10; ellipse; circle of diameter (width + height) div 2 at the
// top-left corner.
void Draw_FrameShape(QPainter& Canvas, const TRect& R, TRectStyleTypes Shape);
// The same shape filled with Color, without outline.
void Fill_FrameShape(QPainter& Canvas, TColor Color, const TRect& R, TRectStyleTypes Shape);

// A line with the current pen; the end pixel stays unpainted, as on the Windows canvas.
void Draw_LineXY(QPainter& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
void Draw_LinePts(QPainter& Canvas, const TPoint& P1, const TPoint& P2);

// Measures Text (UTF-8) as one line in the canvas font: R keeps its top-left corner and gets the text's width and
// height (ascent + descent).
void Calc_TextRect(QPainter& Canvas, const std::string& Text, TRect& R);
// One line of Text in R, cut with an ellipsis at the end when it is too long.
void Draw_TextEllipsis(QPainter& Canvas, const TRect& R, const std::string& Text);
// Text turned by +90 degrees (Direction 0, reading upwards), -90 degrees (1, reading downwards) or not turned
// (other values), centred along its direction on (X, Y), in the canvas font (same face and size; bold, italic and
// underline kept).
void Draw_RotatedText(QPainter& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t Direction);
// Text1 at X1 and Text2 at X2 on the line Y.
void Draw_TextPair(
    QPainter& Canvas, int32_t X1, int32_t X2, int32_t Y, const std::string& Text1, const std::string& Text2);
// Text with tab stops every TabChars average character widths from X (TabChars < 1 counts as 1).
void TextOut_Tabbed(QPainter& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t TabChars);
// Height H of "Wg" in the canvas font (ascent + descent); for Percent > 0, round((Percent * 0.01 + 1) * H).
int32_t Get_TextLineHeight(QPainter& Canvas, int32_t Percent);

// Fills the eight handle squares (Get_SquareRectAt with Size) at the corners and edge mid-points of R in Color,
// in TRectHandleTypes order; the brush is left solid in Color.
void Draw_SizeHandles(QPainter& Canvas, const TRect& R, int32_t Size, TColor Color);
// For a non-empty normalised R: the dotted inverting focus frame (drawing it twice removes it); afterwards the
// pen is solid, width 0 (cosmetic) in Color and the brush solid.
void Draw_FocusFrame(QPainter& Canvas, const TRect& R, TColor Color);
// Inverts the pixels of the normalised R when it is not empty.
void Invert_RectPixels(QPainter& Canvas, const TRect& R);
