// Marker readouts, the duplicate nudge and the processing window's weight, bounds and edge moves.

#include "XG_Marker_Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ProcWinTestSupport.h"
#include "XG_Utils_Mapping.h"

namespace marker_utils_test {

// The first member gives the decimals and the second the unit, so 1500 reads "1.50 kHz" here,
// while the SCI unit below prints the bare number.
constexpr TDeciUnitsRec kFreq2{2, ut_Frequency};
constexpr TDeciUnitsRec kSci2{2, ut_SCI};

TEST(MarkerReadoutTest, TextsOfOneAndTwoMarkers) {
  EXPECT_EQ(Format_MarkerX(kFreq2, 1500), "x= 1.50 kHz");
  // Difference 8 - 2 = 6 and ratio 8 / 2 = 4. With a first marker at 0, as in the next call, there
  // is no ratio and its part of the text is left out.
  EXPECT_EQ(Format_MarkerDeltaX(kSci2, 2, 8), "dx=6.00, rx=4.00");
  EXPECT_EQ(Format_MarkerDeltaX(kSci2, 0, 8), "dx=8.00");
  EXPECT_EQ(Format_MarkerXY({1500, 2}, kFreq2, kSci2), "x= 1.50 kHz,  y= 2.00");
  // The ratio is taken from the abscissas only: 3000 / 1000 = 3. The ordinates contribute just
  // their difference.
  EXPECT_EQ(Format_MarkerDeltaXY({1000, 1}, {3000, 4}, kFreq2, kSci2), "dx=2.00kHz, dy=3.00, rx=3.00");
  EXPECT_EQ(Format_MarkerDeltaXY({0, 1}, {3000, 4}, kFreq2, kSci2), "dx=3.00kHz, dy=3.00");
  EXPECT_EQ(Format_MarkerZ(kSci2, 2.5), "z= 2.50");
}

TEST(MarkerReadoutTest, RatioOfLevelsByBodeType) {
  // Magnitudes and amplitudes are compared by division, second over first, and a zero divisor
  // prints "oo". Levels and phases are compared by subtraction, as in 4 - 10 = -6, and complex
  // values give no text.
  EXPECT_EQ(Format_MarkerRatioZ(btMag, kSci2, 0, 5), "rz=oo");
  EXPECT_EQ(Format_MarkerRatioZ(btAmpl, kSci2, 2, 5), "rz=2.50");
  EXPECT_EQ(Format_MarkerRatioZ(btLevel, kSci2, 3, 9), "rz=6.00");
  EXPECT_EQ(Format_MarkerRatioZ(btPhase, kSci2, 10, 4), "rz=-6.00");
  EXPECT_EQ(Format_MarkerRatioZ(btComplex, kSci2, 3, 9), "");
}

TEST(MarkerNudgeTest, OnePercentOfTheRangeByRatioOrStep) {
  struct Case {
    TMinMaxRec range;
    TAxisTypes type;
    double value, expected;
  };
  // On the log axis 1 % of two decades is a factor of 10^0.02, about 1.047, so 100 becomes 104.71.
  // At the upper end 1000 has no room above and is divided instead. Linear axes add 1 % of the
  // span or, near the top, subtract it: 99.5 becomes 98.5.
  const Case cases[] = {
      {{10, 1000}, dat_log, 100, 104.71285480508996},
      {{10, 1000}, dat_log, 1000, 954.99258602143601},
      {{0, 100}, dat_lin, 50, 51},
      {{0, 100}, dat_lin, 99.5, 98.5},
      {{0, 1000}, dat_log, 100, 110},  // a range that touches zero steps linearly
      {{5, 5}, dat_lin, 5, 5},         // not a valid range
      {{0, 1}, dat_lin, 0.5, 0.51},
  };
  for (const Case& c : cases) {
    // The tolerance is relative, which works because no expected value is zero.
    EXPECT_NEAR(Nudge_ValueInRange(c.range, c.type, c.value), c.expected, 1e-9 * std::fabs(c.expected))
        << c.value << " on " << c.range.min << ".." << c.range.max;
  }
}

TEST(ProcWinWeightTest, TableOfEdgesAndModes) {
  // Lower edges are given as sub, then main, and upper edges as main, then sub. An edge with equal
  // values has no slope between them.
  const TGraphProcWinRec stepUp = Make_ProcWinRec(pwst_Up, pwt_Heav, 100, 100, pwt_Heav, 0, 0);
  const TGraphProcWinRec hannUp = Make_ProcWinRec(pwst_Up, pwt_Cos, 10, 20, pwt_Heav, 0, 0);
  const TGraphProcWinRec emptyHann = Make_ProcWinRec(pwst_Up, pwt_Cos, 100, 100, pwt_Heav, 0, 0);
  const TGraphProcWinRec both = Make_ProcWinRec(pwst_Both, pwt_Cos, 10, 20, pwt_Cos, 100, 200);
  const TGraphProcWinRec down = Make_ProcWinRec(pwst_Down, pwt_Heav, 0, 0, pwt_Heav, 50, 50);
  struct Case {
    // Points at the windows above, which live as long as the test.
    const TGraphProcWinRec* w;
    bool active, rect;
    double x, expected;
  };
  // An inactive window weighs 1 everywhere. A cosine edge is half way up in the middle: 15 between
  // 10 and 20 gives 0.5. A hard step counts only with rect set, and is then 0.5 exactly on the
  // edge. A cosine edge of zero width acts like such a step, so without rect it gives 1 even at 5.
  const Case cases[] = {
      {&stepUp, false, true, 5, 1},    {&stepUp, false, false, 500, 1}, {&stepUp, true, false, 5, 1},
      {&stepUp, true, false, 100, 1},  {&stepUp, true, false, 500, 1},  {&stepUp, true, true, 99.9, 0},
      {&stepUp, true, true, 100, 0.5}, {&stepUp, true, true, 100.1, 1}, {&hannUp, true, false, 5, 0},
      {&hannUp, true, false, 10, 0},   {&hannUp, true, false, 15, 0.5}, {&hannUp, true, false, 20, 1},
      {&hannUp, true, true, 15, 0.5},  {&hannUp, true, true, 30, 1},    {&emptyHann, true, true, 100, 0.5},
      {&emptyHann, true, true, 99, 0}, {&emptyHann, true, false, 5, 1}, {&both, true, true, 5, 0},
      {&both, true, true, 50, 1},      {&both, true, true, 150, 0.5},   {&both, true, false, 150, 0.5},
      {&both, true, false, 250, 0},    {&down, true, true, 50, 0.5},    {&down, true, true, 60, 0},
      {&down, true, false, 60, 1},     {&down, true, true, 40, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Calc_Window(*c.w, c.active, c.rect, c.x), c.expected, 1e-12)
        << "side " << c.w->SideType << " active " << c.active << " rect " << c.rect << " x " << c.x;
  }
}

TEST(ProcWinBoundsTest, FollowTheEdgeKindsAndAreSetWhenNotValid) {
  TGraphProcWinRec w = Make_ProcWinRec(pwst_Down, pwt_Cos, 10, 20, pwt_Heav, 100, 200);
  ProcWinBound lo = Get_ProcWinLowerBound(w, true);
  // A window that only limits from above has no valid lower bound, yet the value is still filled
  // in from the edge.
  EXPECT_FALSE(lo.Valid);
  EXPECT_EQ(lo.Value, 10);
  ProcWinBound hi = Get_ProcWinUpperBound(w, true);
  EXPECT_TRUE(hi.Valid);
  // A hard edge ends at its main value, 100. After the change to a cosine edge below, the bound
  // moves out to the sub value, 200, where the slope has ended.
  EXPECT_EQ(hi.Value, 100);
  w.SideType = pwst_Both;
  w.WinType2 = pwt_Cos;
  EXPECT_TRUE(Get_ProcWinLowerBound(w, true).Valid);
  EXPECT_EQ(Get_ProcWinUpperBound(w, true).Value, 200);
  // With the second argument false no bound is valid, although the window itself is unchanged.
  EXPECT_FALSE(Get_ProcWinUpperBound(w, false).Valid);
}

TGraphRangeRec XRange(TAxisTypes type, TMinMaxRec r) {
  TGraphRangeRec re;
  re.AxisType = type;
  re.R = r;
  // A plot area 1000 wide, so on a linear range of 1000 one pixel equals one unit.
  re.GR = {0, 0, 1000, 100};
  return re;
}

TEST(ProcWinEdgeMoveTest, LowerMainPushesTheUpperEdgeAheadByThePoolWidth) {
  const TGraphRangeRec re = XRange(dat_lin, {0, 1000});
  TGraphProcWinRec w = Make_ProcWinRec(pwst_Both, pwt_Heav, 100, 100, pwt_Cos, 300, 350);
  // The upper main at 300 would end up behind the lower one, so it is pushed to 400 + 10 = 410.
  // Its sub at 350 must not lie below it and follows to 410.
  Apply_ProcWinEdgeMove(w, TGraphProcWinCompTypes::gpwc_Main1, {}, 400, re, 10);
  EXPECT_DOUBLE_EQ(w.v1main, 400);
  EXPECT_DOUBLE_EQ(w.v1sub, 100);  // a lower sub stays at or below its main
  EXPECT_DOUBLE_EQ(w.v2main, 410);
  EXPECT_DOUBLE_EQ(w.v2sub, 410);
  // The upper sub dragged below the lower edge pulls the upper main down and pushes the lower edge back.
  Apply_ProcWinEdgeMove(w, TGraphProcWinCompTypes::gpwc_Sub2, {}, 300, re, 10);
  EXPECT_DOUBLE_EQ(w.v2sub, 300);
  EXPECT_DOUBLE_EQ(w.v2main, 300);
  EXPECT_DOUBLE_EQ(w.v1main, 290);
  EXPECT_DOUBLE_EQ(w.v1sub, 100);
  // Pools and anything else move nothing.
  const TGraphProcWinRec before = w;
  Apply_ProcWinEdgeMove(w, TGraphProcWinCompTypes::gpwc_Pool1, {}, 700, re, 10);
  EXPECT_EQ(w, before);
}

TEST(ProcWinEdgeMoveTest, SelectedPartnersFollowByDifferenceOrRatio) {
  // The set names the selected parts that move along with the one being dragged.
  const TGraphProcWinCompSet main2{TGraphProcWinCompTypes::gpwc_Main2};
  TGraphProcWinRec lin = Make_ProcWinRec(pwst_Both, pwt_Heav, 100, 100, pwt_Heav, 1000, 1000);
  // Dragging from 100 to 200 adds 100 to the selected upper main. Its sub is not selected, but is
  // pushed up with it because it may not lie below its main.
  Apply_ProcWinEdgeMove(lin, TGraphProcWinCompTypes::gpwc_Main1, main2, 200, XRange(dat_lin, {0, 5000}), 10);
  EXPECT_DOUBLE_EQ(lin.v2main, 1100);
  EXPECT_DOUBLE_EQ(lin.v2sub, 1100);
  EXPECT_DOUBLE_EQ(lin.v1sub, 100);
  TGraphProcWinRec log = Make_ProcWinRec(pwst_Both, pwt_Heav, 100, 100, pwt_Heav, 1000, 1000);
  // The same drag on a logarithmic axis doubles the value, so the partner doubles too and keeps
  // its distance on the screen.
  Apply_ProcWinEdgeMove(log, TGraphProcWinCompTypes::gpwc_Main1, main2, 200, XRange(dat_log, {10, 10000}), 10);
  EXPECT_DOUBLE_EQ(log.v2main, 2000);
  // A grabbed sub carries its selected main along.
  TGraphProcWinRec sub = Make_ProcWinRec(pwst_Up, pwt_Cos, 50, 100, pwt_Heav, 4000, 4000);
  Apply_ProcWinEdgeMove(sub, TGraphProcWinCompTypes::gpwc_Sub1, {TGraphProcWinCompTypes::gpwc_Main1}, 60,
                        XRange(dat_lin, {0, 5000}), 10);
  EXPECT_DOUBLE_EQ(sub.v1sub, 60);
  // The sub moved by 10, so the main goes from 100 to 110.
  EXPECT_DOUBLE_EQ(sub.v1main, 110);
}

TEST(ProcWinEdgeMoveTest, ValuesAnAxisCannotShowAreRecognised) {
  const TGraphRangeRec log = XRange(dat_log, {10, 1000});
  // The value lies outside the shown range but still has a logarithm. Only the sign and finiteness
  // matter here, not whether the point is visible.
  EXPECT_TRUE(Is_AbscValueMappable(log, 5));
  EXPECT_FALSE(Is_AbscValueMappable(log, 0));
  EXPECT_FALSE(Is_AbscValueMappable(log, -3));
  // Zero has no place on a negative log axis either, where only values below zero can be mapped.
  EXPECT_FALSE(Is_AbscValueMappable(XRange(dat_lon, {-1000, -10}), 0));
  EXPECT_TRUE(Is_AbscValueMappable(XRange(dat_lon, {-1000, -10}), -1));
  EXPECT_TRUE(Is_AbscValueMappable(XRange(dat_lin, {0, 1}), -5));
  EXPECT_FALSE(Is_AbscValueMappable(XRange(dat_lin, {0, 1}), std::nan("")));
  EXPECT_FALSE(Is_AbscValueMappable(XRange(dat_lin, {0, 1}), INFINITY));
}

}  // namespace marker_utils_test
