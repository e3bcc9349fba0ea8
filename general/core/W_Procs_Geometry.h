#pragma once

// The Qt-free geometry of the general library's window helpers: margin units and pixels at the screen's
// resolution (injected by the GUI at start-up, 96 until then), rectangle fitting and gaps, the size handles of
// a selected rectangle, and the colour arithmetic on stored colours.  Rectangles are TRect with exclusive right
// and bottom edges unless a routine says "inclusive".

#include <cstdint>
#include <string>

#include "ColorCodec.h"
#include "W_Utils.h"

// The recorded screen resolution in pixels per inch.  The GUI sets it once at start-up from the screen; tests
// set a fixed value.  Values below 1 are ignored.
int32_t Get_ScreenPixelsPerInch();
void Set_ScreenPixelsPerInch(int32_t Ppi);

// "Millimeter", "Inch" or "Pixel" ("" for other values).
std::string Get_MarginUnitName(TMarginUnitTypes Unit);

// Pixels of a length: mu_Millimeter round(X * 100 * PPI / 2540), mu_Inch round(X * PPI), mu_Pixel round(X),
// other values 0 (round = to nearest, halves to even).
int32_t MarginUnitToPixels(TMarginUnitTypes Unit, double X);
// A length of P pixels in the unit: mu_Millimeter rounded half away from zero to whole millimetres, mu_Inch
// P / PPI, mu_Pixel P, other values 0.
double PixelsToMarginUnit(TMarginUnitTypes Unit, int32_t P);
// X converted from FromUnit to ToUnit.  Millimetres come out whole (inches to millimetres are rounded half away
// from zero); to pixels only the pixel result is rounded, so 1.4 inch is 134 pixels at 96 PPI.  An unknown
// ToUnit returns X unchanged.
double Convert_MarginUnit(TMarginUnitTypes FromUnit, TMarginUnitTypes ToUnit, double X);

// V = round(V / Step) * Step (halves to even); true when V changed.  Step < 1 changes nothing.
bool Round_ToMultiple(int32_t Step, int32_t& V);
// Round_ToMultiple(10) on both coordinates; true when either changed.
bool Snap_PointToGrid10(TPoint& P);

// The handle square around (X, Y): with E = max(Size div 2, 1), (X - E, Y - E, X + E + 1, Y + E + 1).
TRect Get_SquareRectAt(int32_t Size, int32_t X, int32_t Y);
// The centre point of a size handle of R: corners and the integer mid-points of the edges; grh_Center gives
// the centre of R.
TPoint Get_SizeHandlePoint(const TRect& R, TRectHandleTypes Handle);
// False when P lies outside R enlarged by Size on every side.  Otherwise the eight handle squares
// (Get_SquareRectAt with Size) are tested in TRectHandleTypes order from grh_TopLeft to grh_LeftCenter and the
// first that holds P gives Handle; else P inside R gives grh_Center; else false (P in the margin, no handle).
bool HitTest_SizeHandles(const TPoint& P, const TRect& R, int32_t Size, TRectHandleTypes& Handle);

// Inner fitted into Outer.  Centred: Inner's size (one pixel wider and higher, as the print layout expects)
// centred in Outer.  Scaled: the largest rectangle with Inner's aspect ratio that fills Outer's width or height,
// centred in the other direction; Outer itself when either height is not positive.
TRect Fit_RectInRect(const TRect& Outer, const TRect& Inner, bool Centred);

// Spare = max(inclusive width (height) of A minus that of B, 0) minus Margin; true when Spare > 0.
bool Get_SpareWidth(const TRect& A, const TRect& B, int32_t Margin, int32_t& Spare);
bool Get_SpareHeight(const TRect& A, const TRect& B, int32_t Margin, int32_t& Spare);
// How far B lies from A: DX = B.Left - A.Right + Margin when B lies wholly right of A, B.Right - A.Left - Margin
// when wholly left, 0 when they overlap horizontally; DY likewise.  True when DX or DY is not 0.
bool Get_RectGaps(const TRect& A, const TRect& B, int32_t Margin, int32_t& DX, int32_t& DY);

// R with the smaller coordinates as Left and Top; true when R has a positive width and height.
bool Make_NormalRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRect& R);
bool Normalize_Rect(const TRect& R, TRect& R2);
bool Make_RectFromPoints(const TPoint& P1, const TPoint& P2, TRect& R);

// Colour arithmetic (system colours resolved first; M = (red + green + blue) div 3).
// Each channel C becomes round(C * F + Level * (1 - F)), clamped to 0..255.
TColor Blend_ColorToLevel(TColor Color, int32_t Level, double F);
bool IsDarkColor(TColor Color);              // M < 100
TColor Get_ContrastColor3(TColor Color);     // white for M < 85, black for M >= 170, else $808080
TColor Get_ContrastColor(TColor Color);      // black for M >= 128, else white
TColor Get_NearestBlackWhite(TColor Color);  // white for M >= 128, else black
