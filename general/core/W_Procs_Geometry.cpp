/*
 * Converts lengths between units and pixels, computes rectangle positions and hit tests, and
 * derives colours from channel averages. The routines work on their arguments alone, except that
 * the conversions involving pixels read one shared resolution value, so their results change when
 * it is set. Rounding is half to even wherever an integer pixel, grid or channel value is
 * produced, and half away from zero for whole millimetres. Several routines return a flag for
 * whether the result is usable or changed and deliver the value itself through a reference
 * parameter.
 */
#include "W_Procs_Geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Atomic with relaxed order: the value stands alone, and no other data is published with it.
std::atomic<int32_t> screenPpi{96};

int32_t RoundEven(double x) { return static_cast<int32_t>(Round_HalfEven(x)); }

// A plain average without brightness weights: pure green (0, 255, 0) gives 85 and so counts as
// dark.
int32_t MeanChannel(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return (ColorRed(rgb) + ColorGreen(rgb) + ColorBlue(rgb)) / 3;
}

}  // namespace

int32_t Get_ScreenPixelsPerInch() { return screenPpi.load(std::memory_order_relaxed); }

void Set_ScreenPixelsPerInch(int32_t Ppi) {
  if (Ppi >= 1) screenPpi.store(Ppi, std::memory_order_relaxed);
}

std::string Get_MarginUnitName(TMarginUnitTypes Unit) {
  switch (Unit) {
    case mu_Millimeter:
      return "Millimeter";
    case mu_Inch:
      return "Inch";
    case mu_Pixel:
      return "Pixel";
  }
  return "";
}

int32_t MarginUnitToPixels(TMarginUnitTypes Unit, double X) {
  const double ppi = Get_ScreenPixelsPerInch();
  switch (Unit) {
    case mu_Millimeter:
      // 2540 is the number of hundredths of a millimetre in an inch: 10 mm at 96 PPI is 37.8, so
      // 38 pixels.
      return RoundEven(X * 100.0 * ppi / 2540.0);
    case mu_Inch:
      return RoundEven(X * ppi);
    case mu_Pixel:
      return RoundEven(X);
  }
  return 0;
}

double PixelsToMarginUnit(TMarginUnitTypes Unit, int32_t P) {
  const double ppi = Get_ScreenPixelsPerInch();
  switch (Unit) {
    case mu_Millimeter:
      // Whole millimetres lose detail: at 96 PPI, 96 pixels give 25.4, so 25 mm, which converts
      // back to 94 pixels.
      return Round_HalfAway(P * 0.01 * 2540.0 / ppi);
    case mu_Inch:
      return P / ppi;
    case mu_Pixel:
      return P;
  }
  return 0.0;
}

double Convert_MarginUnit(TMarginUnitTypes FromUnit, TMarginUnitTypes ToUnit, double X) {
  switch (ToUnit) {
    case mu_Millimeter:
      // 1.4 inch is 35.56 mm and comes out as 36.
      if (FromUnit == mu_Inch) return Round_HalfAway(X * 1000.0 * 0.0254);
      if (FromUnit == mu_Pixel) return PixelsToMarginUnit(mu_Millimeter, RoundEven(X));
      return X;
    case mu_Inch:
      if (FromUnit == mu_Millimeter) return X * 0.001 / 0.0254;
      if (FromUnit == mu_Pixel) return PixelsToMarginUnit(mu_Inch, RoundEven(X));
      return X;
    case mu_Pixel:
      // Only the pixel result is rounded: rounding X to its own unit first would turn 1.4 inch into 1 inch.
      return MarginUnitToPixels(FromUnit, X);
  }
  return X;
}

bool Round_ToMultiple(int32_t Step, int32_t& V) {
  if (Step < 1) return false;
  // Halves go to the even multiple: with Step 10, 25 becomes 20 but 35 becomes 40.
  const int32_t rounded = RoundEven(static_cast<double>(V) / Step) * Step;
  const bool changed = rounded != V;
  V = rounded;
  return changed;
}

bool Snap_PointToGrid10(TPoint& P) {
  // Both calls run before the test; joining them directly with || would leave Y unsnapped whenever
  // X changed.
  const bool x = Round_ToMultiple(10, P.X);
  const bool y = Round_ToMultiple(10, P.Y);
  return x || y;
}

TRect Get_SquareRectAt(int32_t Size, int32_t X, int32_t Y) {
  // The extra 1 on the exclusive edges keeps (X, Y) in the middle pixel: Size 6 gives e = 3 and a
  // square 7 pixels wide.
  const int32_t e = std::max(Size / 2, 1);
  return TRect{X - e, Y - e, X + e + 1, Y + e + 1};
}

TPoint Get_SizeHandlePoint(const TRect& R, TRectHandleTypes Handle) {
  const int32_t mx = (R.Left + R.Right) / 2;
  const int32_t my = (R.Top + R.Bottom) / 2;
  switch (Handle) {
    case grh_TopLeft:
      return {R.Left, R.Top};
    case grh_TopCenter:
      return {mx, R.Top};
    case grh_TopRight:
      return {R.Right, R.Top};
    case grh_RightCenter:
      return {R.Right, my};
    case grh_BottomRight:
      return {R.Right, R.Bottom};
    case grh_BottomCenter:
      return {mx, R.Bottom};
    case grh_BottomLeft:
      return {R.Left, R.Bottom};
    case grh_LeftCenter:
      return {R.Left, my};
    case grh_Center:
      break;
  }
  return {mx, my};
}

bool HitTest_SizeHandles(const TPoint& P, const TRect& R, int32_t Size, TRectHandleTypes& Handle) {
  const TRect outer{R.Left - Size, R.Top - Size, R.Right + Size, R.Bottom + Size};
  if (!PtInRectExcl(outer, P)) return false;
  // Handles are tested before the interior, so the part of a handle square inside R still counts
  // as the handle. In a small R, where squares overlap, the earlier handle wins. Handle keeps its
  // old value when the result is false.
  for (int h = grh_TopLeft; h <= grh_LeftCenter; ++h) {
    const auto handle = static_cast<TRectHandleTypes>(h);
    const TPoint c = Get_SizeHandlePoint(R, handle);
    if (PtInRectExcl(Get_SquareRectAt(Size, c.X, c.Y), P)) {
      Handle = handle;
      return true;
    }
  }
  if (PtInRectExcl(R, P)) {
    Handle = grh_Center;
    return true;
  }
  return false;
}

TRect Fit_RectInRect(const TRect& Outer, const TRect& Inner, bool Centred) {
  const int32_t wi = Inner.Right - Inner.Left;
  const int32_t hi = Inner.Bottom - Inner.Top;
  const int32_t wo = Outer.Right - Outer.Left;
  const int32_t ho = Outer.Bottom - Outer.Top;
  TRect r = Outer;
  if (Centred) {
    // Centred on Outer's middle whatever Inner's own position is.
    r.Left = (Outer.Left + Outer.Right - wi) / 2;
    // Inner 40 wide in Outer 0..100 gives Left 30 and Right 71.
    r.Right = r.Left + wi + 1;
    r.Top = (Outer.Top + Outer.Bottom - hi) / 2;
    r.Bottom = r.Top + hi + 1;
    return r;
  }
  if (hi <= 0 || ho <= 0) return Outer;
  const double q = static_cast<double>(wi) / hi;
  // Inner is relatively wider than Outer, so the width limits the scale: 200 x 100 in 100 x 100
  // has q = 2, giving height 50 and Top 25.
  if (q >= static_cast<double>(wo) / ho) {
    const int32_t h = RoundEven(wo / q);
    r.Top = Outer.Top + (ho - h) / 2;
    r.Bottom = r.Top + h;
  } else {
    // Here the height limits the scale; Top and Bottom stay those of Outer.
    const int32_t w = RoundEven(q * ho);
    r.Left = Outer.Left + (wo - w) / 2;
    r.Right = r.Left + w;
  }
  return r;
}

bool Get_SpareWidth(const TRect& A, const TRect& B, int32_t Margin, int32_t& Spare) {
  // Widths 100 and 60 with Margin 10 leave 30. When B is the wider one, Spare is -Margin, however
  // large the excess.
  Spare = std::max(Get_RectWidthIncl(A) - Get_RectWidthIncl(B), 0) - Margin;
  return Spare > 0;
}

bool Get_SpareHeight(const TRect& A, const TRect& B, int32_t Margin, int32_t& Spare) {
  Spare = std::max(Get_RectHeightIncl(A) - Get_RectHeightIncl(B), 0) - Margin;
  return Spare > 0;
}

// The sign tells the side. With A.Right 100, B.Left 120 and Margin 5, DX is 25; shifting B left by
// 25 puts its edge at 95, Margin inside A. Edges that just touch give 0.
bool Get_RectGaps(const TRect& A, const TRect& B, int32_t Margin, int32_t& DX, int32_t& DY) {
  DX = 0;
  DY = 0;
  if (B.Left > A.Right) {
    DX = B.Left - A.Right + Margin;
  } else if (B.Right < A.Left) {
    DX = B.Right - A.Left - Margin;
  }
  if (B.Top > A.Bottom) {
    DY = B.Top - A.Bottom + Margin;
  } else if (B.Bottom < A.Top) {
    DY = B.Bottom - A.Top - Margin;
  }
  return DX != 0 || DY != 0;
}

bool Make_NormalRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRect& R) {
  // R is written even when the result is false, so an empty rectangle still comes back ordered.
  R = TRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  return R.Right > R.Left && R.Bottom > R.Top;
}

// The coordinates are passed by value, so R and R2 may be the same object.
bool Normalize_Rect(const TRect& R, TRect& R2) { return Make_NormalRect(R.Left, R.Top, R.Right, R.Bottom, R2); }

bool Make_RectFromPoints(const TPoint& P1, const TPoint& P2, TRect& R) {
  return Make_NormalRect(P1.X, P1.Y, P2.X, P2.Y, R);
}

TColor Blend_ColorToLevel(TColor Color, int32_t Level, double F) {
  const TColor rgb = ColorToRGB(Color);
  // F = 1 keeps the channel and F = 0 gives Level; channel 100 with Level 255 and F 0.75 becomes
  // 139. The clamp matters when F or Level is out of range.
  auto blend = [&](int c) { return std::clamp(RoundEven(c * F + Level * (1.0 - F)), 0, 255); };
  return RgbToColor(blend(ColorRed(rgb)), blend(ColorGreen(rgb)), blend(ColorBlue(rgb)));
}

bool IsDarkColor(TColor Color) { return MeanChannel(Color) < 100; }

TColor Get_ContrastColor3(TColor Color) {
  const int32_t m = MeanChannel(Color);
  if (m < 85) return clWhite;
  if (m >= 170) return clBlack;
  return clGray;
}

// Gives a colour to set against Color, whereas Get_NearestBlackWhite uses the same threshold to
// replace it and so answers the opposite.
TColor Get_ContrastColor(TColor Color) { return MeanChannel(Color) >= 128 ? clBlack : clWhite; }

TColor Get_NearestBlackWhite(TColor Color) { return MeanChannel(Color) >= 128 ? clWhite : clBlack; }
