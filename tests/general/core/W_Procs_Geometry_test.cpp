/*
 * Pins down the rounding and edge rules of margin-unit conversion, rectangle geometry and colour
 * contrast with hand-worked values. The margin conversions depend on a shared screen resolution,
 * which the fixture sets before each of its tests; the rectangle and colour tests need no such
 * setup. Rectangles are written as left, top, right, bottom, and the hit-test squares end one past
 * the last covered pixel.
 */
#include "W_Procs_Geometry.h"

#include <gtest/gtest.h>

namespace {

class MarginUnits : public ::testing::Test {
 protected:
  // The resolution outlives a test, and ResolutionIsInjected leaves it at 120, so it is set again
  // here instead of being assumed.
  void SetUp() override { Set_ScreenPixelsPerInch(96); }
};

TEST_F(MarginUnits, ConversionsAtNinetySixPpi) {
  EXPECT_EQ(Get_ScreenPixelsPerInch(), 96);
  EXPECT_EQ(MarginUnitToPixels(mu_Millimeter, 25.4), 96);
  EXPECT_EQ(MarginUnitToPixels(mu_Inch, 1.5), 144);
  EXPECT_EQ(MarginUnitToPixels(mu_Pixel, 2.5), 2);  // halves to even
  EXPECT_EQ(MarginUnitToPixels(mu_Pixel, 3.5), 4);
  // An unknown unit gives 0 pixels, whereas Convert_MarginUnit below returns the value unchanged
  // for an unknown target.
  EXPECT_EQ(MarginUnitToPixels(static_cast<TMarginUnitTypes>(7), 5.0), 0);
  EXPECT_DOUBLE_EQ(PixelsToMarginUnit(mu_Inch, 96), 1.0);
  EXPECT_DOUBLE_EQ(PixelsToMarginUnit(mu_Millimeter, 96), 25.0);   // 25.4 to whole millimetres
  EXPECT_DOUBLE_EQ(PixelsToMarginUnit(mu_Millimeter, 102), 27.0);  // 26.99
  EXPECT_DOUBLE_EQ(PixelsToMarginUnit(mu_Pixel, 17), 17.0);

  struct Case {
    TMarginUnitTypes from, to;
    double x, expected;
  };
  // Millimetre and pixel results are rounded, but only once and at the end: 10.6 mm is 10.6 / 25.4
  // * 96 = 40.06, so 40, while rounding to 11 mm first would give 42. Equal units in millimetres
  // pass 3.3 through untouched, yet pixels to pixels still rounds 12.5 to 12.
  const Case cases[] = {
      {mu_Inch, mu_Millimeter, 1.0, 25.0},
      {mu_Inch, mu_Millimeter, 0.5, 13.0},  // 12.7 rounded half away
      {mu_Millimeter, mu_Inch, 25.4, 1.0},
      {mu_Pixel, mu_Inch, 96.0, 1.0},
      {mu_Pixel, mu_Millimeter, 96.0, 25.0},
      {mu_Inch, mu_Pixel, 1.4, 134.0},  // 134.4: only the pixel result is rounded
      {mu_Millimeter, mu_Pixel, 25.4, 96.0},
      {mu_Millimeter, mu_Pixel, 10.6, 40.0},  // 40.06
      {mu_Pixel, mu_Pixel, 12.5, 12.0},
      {mu_Millimeter, mu_Millimeter, 3.3, 3.3},
      {mu_Inch, static_cast<TMarginUnitTypes>(9), 3.3, 3.3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Convert_MarginUnit(c.from, c.to, c.x), c.expected, 1e-12)
        << Get_MarginUnitName(c.from) << " -> " << Get_MarginUnitName(c.to) << " of " << c.x;
  }
}

TEST_F(MarginUnits, ResolutionIsInjected) {
  Set_ScreenPixelsPerInch(120);
  EXPECT_EQ(MarginUnitToPixels(mu_Inch, 1.0), 120);
  EXPECT_EQ(MarginUnitToPixels(mu_Millimeter, 25.4), 120);
  Set_ScreenPixelsPerInch(0);  // ignored
  EXPECT_EQ(Get_ScreenPixelsPerInch(), 120);
  EXPECT_EQ(Get_MarginUnitName(mu_Millimeter), "Millimeter");
  EXPECT_EQ(Get_MarginUnitName(mu_Inch), "Inch");
  EXPECT_EQ(Get_MarginUnitName(mu_Pixel), "Pixel");
}

TEST(RectGeometry, RoundToMultipleAndGridSnap) {
  int32_t v = 25;
  // The return value tells whether the number changed. Here 25 / 10 = 2.5 goes to the even 2,
  // hence 20, while 3.5 goes to 4.
  EXPECT_TRUE(Round_ToMultiple(10, v));
  EXPECT_EQ(v, 20);  // halves to even
  v = 35;
  EXPECT_TRUE(Round_ToMultiple(10, v));
  EXPECT_EQ(v, 40);
  v = 30;
  EXPECT_FALSE(Round_ToMultiple(10, v));
  v = -26;
  // Negative values also go to the nearest multiple, not towards zero: -2.6 becomes -3.
  EXPECT_TRUE(Round_ToMultiple(10, v));
  EXPECT_EQ(v, -30);
  TPoint p{14, 20};
  // One changed coordinate is enough for true: X moves from 14 to 10 while Y is already on the
  // grid. The second call finds nothing left to move.
  EXPECT_TRUE(Snap_PointToGrid10(p));
  EXPECT_EQ(p, (TPoint{10, 20}));
  EXPECT_FALSE(Snap_PointToGrid10(p));
}

TEST(RectGeometry, SquareRectAtHasHalfSideAtLeastOne) {
  EXPECT_EQ(Get_SquareRectAt(1, 10, 10), (TRect{9, 9, 12, 12}));
  EXPECT_EQ(Get_SquareRectAt(0, 10, 10), (TRect{9, 9, 12, 12}));
  // Half of 6 is 3, so the edges are 10 - 3 = 7 and 10 + 3 + 1 = 14. Size 7 has the same half by
  // integer division, and sizes 0 and 1 are raised to a half of 1, which gives three pixels.
  EXPECT_EQ(Get_SquareRectAt(6, 10, 20), (TRect{7, 17, 14, 24}));
  EXPECT_EQ(Get_SquareRectAt(7, 0, 0), (TRect{-3, -3, 4, 4}));
}

TEST(RectGeometry, HitTestFindsEachHandleWhereItsSquareIs) {
  const TRect r{100, 50, 200, 150};
  const int32_t size = 6;
  for (int h = grh_TopLeft; h <= grh_LeftCenter; ++h) {
    const auto handle = static_cast<TRectHandleTypes>(h);
    const TPoint c = Get_SizeHandlePoint(r, handle);
    const TRect sq = Get_SquareRectAt(size, c.X, c.Y);
    // Probes the centre and the two extreme corner pixels; the right and bottom edges are
    // exclusive, hence the - 1.
    for (const TPoint& p : {c, TPoint{sq.Left, sq.Top}, TPoint{sq.Right - 1, sq.Bottom - 1}}) {
      // Starts from another value than the border handles, so a hit that fails to set the output
      // shows up.
      TRectHandleTypes found = grh_Center;
      ASSERT_TRUE(HitTest_SizeHandles(p, r, size, found)) << h;
      EXPECT_EQ(found, handle) << h << " at " << p.X << "," << p.Y;
    }
  }
  EXPECT_EQ(Get_SizeHandlePoint(r, grh_TopCenter), (TPoint{150, 50}));
  EXPECT_EQ(Get_SizeHandlePoint(r, grh_RightCenter), (TPoint{200, 100}));

  TRectHandleTypes found = grh_TopLeft;
  EXPECT_TRUE(HitTest_SizeHandles({150, 100}, r, size, found));
  EXPECT_EQ(found, grh_Center);
  EXPECT_FALSE(HitTest_SizeHandles({300, 100}, r, size, found));  // outside the enlarged rectangle
  // The point is 4 above the top edge and so within the margin of 6, but the squares along that
  // edge cover only x from 97 to 103, 147 to 153 and 197 to 203.
  EXPECT_FALSE(HitTest_SizeHandles({125, 46}, r, size, found));   // in the margin, no handle there
  EXPECT_FALSE(HitTest_SizeHandles({94, 100}, r, size, found));   // exactly Size left: outside
  // The top-left square starts at 100 - 3 and 50 - 3, so this is its first pixel.
  EXPECT_TRUE(HitTest_SizeHandles({97, 47}, r, size, found));     // a handle sticking out of R
  EXPECT_EQ(found, grh_TopLeft);
}

TEST(RectGeometry, FitRectInRect) {
  const TRect outer{0, 0, 200, 100};
  EXPECT_EQ(Fit_RectInRect(outer, TRect{0, 0, 100, 100}, false), (TRect{50, 0, 150, 100}));  // full height
  EXPECT_EQ(Fit_RectInRect(outer, TRect{0, 0, 400, 100}, false), (TRect{0, 25, 200, 75}));   // full width
  // An inner rectangle without height has no usable aspect ratio, so the outer one comes back
  // whole.
  EXPECT_EQ(Fit_RectInRect(outer, TRect{0, 0, 50, 0}, false), outer);
  // The square fills the width of 100, and the spare height of 100 is split evenly: 20 + 50 = 70.
  EXPECT_EQ(Fit_RectInRect(TRect{10, 20, 110, 220}, TRect{0, 0, 100, 100}, false), (TRect{10, 70, 110, 170}));
  // With the last argument true the 20 by 10 rectangle is centred without being enlarged to 200 by
  // 100. The right and bottom edges come out one further than its size: 111 - 90 = 21.
  EXPECT_EQ(Fit_RectInRect(outer, TRect{0, 0, 20, 10}, true), (TRect{90, 45, 111, 56}));
  // Centring does not depend on where Inner lies.
  EXPECT_EQ(Fit_RectInRect(outer, TRect{30, 40, 50, 50}, true), (TRect{90, 45, 111, 56}));
}

TEST(RectGeometry, SpareAndGaps) {
  int32_t spare = 0;
  EXPECT_TRUE(Get_SpareWidth(TRect{0, 0, 99, 9}, TRect{0, 0, 49, 9}, 10, spare));
  EXPECT_EQ(spare, 40);
  EXPECT_FALSE(Get_SpareHeight(TRect{0, 0, 9, 9}, TRect{0, 0, 9, 19}, 0, spare));
  EXPECT_EQ(spare, 0);
  // A negative size difference counts as zero before the gap is subtracted: 9 - 19 becomes 0, and
  // 0 - 3 = -3. The first case gives 99 - 49 - 10 = 40.
  EXPECT_FALSE(Get_SpareHeight(TRect{0, 0, 9, 9}, TRect{0, 0, 9, 19}, 3, spare));
  EXPECT_EQ(spare, -3);

  int32_t dx = 0, dy = 0;
  const TRect a{0, 0, 10, 10};
  EXPECT_TRUE(Get_RectGaps(a, TRect{20, 0, 30, 10}, 2, dx, dy));
  // The distance of 10 between the edges plus the margin of 2; an axis on which the rectangles
  // overlap yields 0.
  EXPECT_EQ(dx, 12);
  EXPECT_EQ(dy, 0);
  EXPECT_TRUE(Get_RectGaps(a, TRect{-30, 40, -20, 50}, 2, dx, dy));
  // The sign gives the direction: the second rectangle ends 20 to the left, so dx = -(20 + 2), and
  // starts 30 below, so dy = 30 + 2.
  EXPECT_EQ(dx, -22);
  EXPECT_EQ(dy, 32);
  EXPECT_FALSE(Get_RectGaps(a, TRect{5, 5, 15, 15}, 2, dx, dy));
}

TEST(RectGeometry, NormalRects) {
  TRect r;
  EXPECT_TRUE(Make_NormalRect(10, 20, 0, 5, r));
  EXPECT_EQ(r, (TRect{0, 5, 10, 20}));
  EXPECT_FALSE(Make_NormalRect(3, 3, 3, 9, r));  // zero width
  TRect r2;
  EXPECT_TRUE(Normalize_Rect(TRect{5, 5, 1, 1}, r2));
  EXPECT_EQ(r2, (TRect{1, 1, 5, 5}));
  EXPECT_TRUE(Make_RectFromPoints({4, 0}, {0, 4}, r));
  EXPECT_EQ(r, (TRect{0, 0, 4, 4}));
}

TEST(ColorArithmetic, ContrastAndBlend) {
  EXPECT_EQ(Get_ContrastColor3(clRed), clGray);  // M = 85: neither below 85 nor 170 or more
  EXPECT_EQ(Get_ContrastColor3(clWhite), clBlack);
  EXPECT_EQ(Get_ContrastColor3(clBlack), clWhite);
  // The channel mean is 254 / 3 = 84.67; rounding it to 85 before the comparison would give
  // clGray.
  EXPECT_EQ(Get_ContrastColor3(RgbToColor(84, 84, 86)), clWhite);
  EXPECT_EQ(Get_ContrastColor(RgbToColor(128, 128, 128)), clBlack);
  // Likewise 383 / 3 = 127.67 stays below the limit of 128.
  EXPECT_EQ(Get_ContrastColor(RgbToColor(127, 128, 128)), clWhite);
  EXPECT_EQ(Get_NearestBlackWhite(RgbToColor(128, 128, 128)), clWhite);
  EXPECT_EQ(Get_NearestBlackWhite(clNavy), clBlack);
  EXPECT_TRUE(IsDarkColor(RgbToColor(99, 99, 101)));
  EXPECT_FALSE(IsDarkColor(RgbToColor(100, 100, 100)));
  // Each channel is mixed as 0.5 * channel + 0.5 * 255, so green 100 gives 177.5 and then 178.
  EXPECT_EQ(Blend_ColorToLevel(RgbToColor(200, 100, 0), 255, 0.5), RgbToColor(228, 178, 128));  // 227.5 -> 228
  EXPECT_EQ(Blend_ColorToLevel(RgbToColor(10, 20, 30), 0, 1.0), RgbToColor(10, 20, 30));
  EXPECT_EQ(Blend_ColorToLevel(RgbToColor(10, 20, 30), 300, 0.0), clWhite);  // clamped
  // System colours are resolved through the system-colour table first.
  EXPECT_EQ(Blend_ColorToLevel(clBtnFace, 0, 1.0), ColorToRGB(clBtnFace));
}

}  // namespace
