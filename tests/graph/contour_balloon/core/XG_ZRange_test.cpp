// The z-range model of the contour and balloon graphs: axis types, range and log gap, the ten-deep history and
// the automatic range from a curve list.

#include "XG_ZRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ContourGridTestSupport.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Range_Utils.h"

namespace zrange_test {

// Most cases work on this one entry of the per-Bode-type arrays. btLevel serves where a second
// entry must be shown to behave on its own.
constexpr TBodeTypes bt = btReal;

// Exact comparison without a tolerance: the cases expect bounds to be stored and handed back
// unchanged, not recomputed.
bool Same(const TMinMaxRec& a, const TMinMaxRec& b) { return a.min == b.min && a.max == b.max; }

// A state with range 0..10 on btReal and its history reset (depth 0 the range, the others empty).
TZRangeState Initial() {
  TZRangeState s;
  // The range is set before the reset, because Reset_PrevRange copies the current range to depth
  // 0. The other way round, depth 0 would hold the range from before this assignment.
  s.FRanges_zAxis[bt] = {0, 10};
  s.Reset_PrevRange();
  return s;
}

TEST(ZRange, TypesRangesAndHistory) {
  struct Case {
    const char* what;
    std::function<void(TZRangeState&)> check;
  };
  const std::vector<Case> cases{
      {"dat_log stores dat_lin, dat_liz and dat_lib stay",
       [](TZRangeState& s) {
         s.Set_zAxisType(bt, dat_log);
         EXPECT_EQ(s.zAxisType(bt), dat_lin);
         s.Set_zAxisType(bt, dat_liz);
         EXPECT_EQ(s.zAxisType(bt), dat_liz);
         s.Set_zAxisType(bt, dat_lib);
         EXPECT_EQ(s.zAxisType(bt), dat_lib);
         // dat_oct falls back to dat_lin in the same way, here on another Bode type.
         s.Set_zAxisType(btLevel, dat_oct);
         EXPECT_EQ(s.zAxisType(btLevel), dat_lin);
       }},
      {"the stored range adds no history and is no change",
       [](TZRangeState& s) {
         // The whole matrix is copied, so the comparisons also notice a shift in the entries of
         // other Bode types or at deeper levels.
         const TAxisPrevRangeMat before = s.FPrevRanges_zAxis;
         EXPECT_FALSE(s.SetzRange(bt, {0, 10}));
         EXPECT_EQ(s.FPrevRanges_zAxis, before);
         EXPECT_FALSE(s.SetzRange(bt, {5, 5}));  // not usable
         EXPECT_EQ(s.FPrevRanges_zAxis, before);
       }},
      {"a pop after one change restores the range",
       [](TZRangeState& s) {
         EXPECT_TRUE(s.SetzRange(bt, {2, 8}));
         EXPECT_TRUE(Same(s.GetzRange(bt), {2, 8}));
         EXPECT_TRUE(s.Pop_zRangeHistory(bt));
         EXPECT_TRUE(Same(s.GetzRange(bt), {0, 10}));
       }},
      {"ten pops bring the history back to its order; empty entries leave the range",
       [](TZRangeState& s) {
         // The three changes push the replaced maxima 10, 11 and 12, so the depths from 0 hold 12,
         // 11, 10, then the 10 of the initial reset, then six empty entries.
         for (double hi : {11.0, 12.0, 13.0}) s.SetzRange(bt, {0, hi});
         const TAxisPrevRangeMat before = s.FPrevRanges_zAxis;
         std::vector<double> restored;
         for (int k = 0; k < 10; ++k) {
           // Ten pops over ten depths must give back the same matrix, so a pop has to rotate the
           // history rather than drop the entry. The six empty entries are rotated as well but
           // leave the range at 10.
           s.Pop_zRangeHistory(bt);
           restored.push_back(s.GetzRange(bt).max);
         }
         EXPECT_EQ(restored, (std::vector<double>{12, 11, 10, 10, 10, 10, 10, 10, 10, 10}));
         EXPECT_EQ(s.FPrevRanges_zAxis, before);
       }},
      {"the history keeps the last ten replaced ranges",
       [](TZRangeState& s) {
         // The replaced maxima are 10, 11 up to 21. With ten depths, 21 ends at depth 0 and 12 at
         // depth 9, while 10, 11 and the initial entry fall out.
         for (int k = 1; k <= 12; ++k) s.SetzRange(bt, {0, 10.0 + k});
         EXPECT_EQ(s.FPrevRanges_zAxis[0][bt].max, 21.0);
         EXPECT_EQ(s.FPrevRanges_zAxis[9][bt].max, 12.0);
       }},
      {"a positive log type keeps the outer bound in the range and the inner one in the log gap",
       [](TZRangeState& s) {
         // The field is written directly, since Set_zAxisType would store dat_lin for dat_log.
         s.FAxisTypes[bt] = dat_log;  // as from a stream
         s.FLogGaps_zAxis[bt] = {-1, 0.5};
         EXPECT_TRUE(Same(s.GetzRange(bt), {0.5, 10}));
         // 100 goes to the range's max and 1 to the gap's max. The range's min 0 and the gap's min
         // -1 belong to other axis types and must stay.
         EXPECT_TRUE(s.SetzRange(bt, {1, 100}));
         EXPECT_TRUE(Same(s.FRanges_zAxis[bt], {0, 100}));
         EXPECT_TRUE(Same(s.FLogGaps_zAxis[bt], {-1, 1}));
         EXPECT_FALSE(s.SetzRange(bt, {-1, 100}));  // not usable on the log axis
         // On a linear axis the gap is ignored, so the stored 0 shows again as the lower bound
         // instead of 1.
         s.Set_zAxisType(bt, dat_lin);
         EXPECT_TRUE(Same(s.GetzRange(bt), {0, 100}));
         // The history moved both entries.
         EXPECT_TRUE(Same(s.FPrevLogGaps_zAxis[0][bt], {-1, 0.5}));
       }},
      {"a negative log type keeps the outer bound in Range.min",
       [](TZRangeState& s) {
         // The mirror image of the positive case: the gap's min is the bound next to zero, so
         // {-100, 0} with gap min -0.1 is seen as -100..-0.1.
         s.FAxisTypes[bt] = dat_lon;
         s.FRanges_zAxis[bt] = {-100, 0};
         s.FLogGaps_zAxis[bt] = {-0.1, 1};
         EXPECT_TRUE(Same(s.GetzRange(bt), {-100, -0.1}));
         EXPECT_TRUE(s.SetzRange(bt, {-50, -2}));
         EXPECT_TRUE(Same(s.FRanges_zAxis[bt], {-50, 0}));
         EXPECT_TRUE(Same(s.FLogGaps_zAxis[bt], {-2, 1}));
       }},
      {"Reset_PrevRange skips ranges with Min >= Max and keeps the log gaps",
       [](TZRangeState& s) {
         // This change puts {0, 10} into the history, so the reset has entries to clear below
         // depth 0.
         s.SetzRange(bt, {1, 2});
         s.FLogGaps_zAxis[bt] = {-3, 3};
         s.FPrevLogGaps_zAxis[4][bt] = {-4, 4};
         // With min equal to max, btLevel is skipped by the reset, and its entry at depth 3 must
         // survive.
         s.FRanges_zAxis[btLevel] = {5, 5};
         s.FPrevRanges_zAxis[3][btLevel] = {7, 8};
         s.Reset_PrevRange();
         EXPECT_TRUE(Same(s.FPrevRanges_zAxis[0][bt], {1, 2}));
         for (std::size_t d = 1; d < kAxisPrevRangeCount; ++d) EXPECT_TRUE(Same(s.FPrevRanges_zAxis[d][bt], {0, 0}));
         EXPECT_TRUE(Same(s.FPrevLogGaps_zAxis[4][bt], {-4, 4}));
         EXPECT_TRUE(Same(s.FPrevRanges_zAxis[3][btLevel], {7, 8}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state for each case, so no case depends on the changes of the one before.
    TZRangeState s = Initial();
    c.check(s);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Auto-range

TGraphRangeRec zRecord(TMinMaxRec xr, TMinMaxRec yr) {
  // R is left at its default. The test on the logarithmic axis relies on that default being no
  // usable range.
  TGraphRangeRec re;
  re.AxisType = dat_lin;
  re.BodeType = bt;
  re.xR = xr;
  re.yR = yr;
  re.Step.Lin = 1;
  return re;
}

TEST(ZRange, AutoRangeFromTheCurveList) {
  // z = 10 x + y over x 0..4, y 0..3: 0..43.
  TCurveDataListGraph list(nullptr);
  contourgridtest::Build_SharedList(list, contourgridtest::Spaced(0, 4, 5), contourgridtest::Spaced(0, 3, 4),
                                    [](double x, double y) { return 10 * x + y; });
  struct Case {
    const char* what;
    TMaximizingTypes mode;
    TGraphRangeRec re;
    bool changed;
    std::function<void(const TMinMaxRec&)> check;
  };
  TGraphRangeRec fixedLevel = zRecord({0, 4}, {0, 3});
  // With FixeddB 0 this mode has to give the same range as max_Full, which the case checks by
  // running a second state in that mode.
  fixedLevel.FixeddB = 0;
  TGraphRangeRec window = zRecord({1, 2}, {1, 2});
  const std::vector<Case> cases{
      {"full range of the data, rounded out to the step", TMaximizingTypes::max_Full, zRecord({0, 4}, {0, 3}), true,
       [](const TMinMaxRec& r) {
         EXPECT_LE(r.min, 0.0);
         EXPECT_GE(r.max, 43.0);
       }},
      {"FixeddB 0 makes the fixed-level mode the full mode", TMaximizingTypes::max_Full_FixedLevel, fixedLevel, true,
       [&](const TMinMaxRec& r) {
         TZRangeState full;
         full.AutoRange_Values(bt, TMaximizingTypes::max_Full, fixedLevel, list);
         EXPECT_TRUE(Same(r, full.GetzRange(bt)));
       }},
      {"the window of the record's x and y ranges", TMaximizingTypes::max_Full, window, true,
       [](const TMinMaxRec& r) {
         // The window holds the values 11 (x 1, y 1) to 22 (x 2, y 2). The outer limits 5 and 30
         // leave room for rounding but exclude the full range 0..43.
         EXPECT_LE(r.min, 11.0);
         EXPECT_GT(r.min, 5.0);
         EXPECT_GE(r.max, 22.0);
         EXPECT_LT(r.max, 30.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TZRangeState s;
    // A start range that fails the checks of every case, so a call that left it in place would be
    // noticed.
    s.FRanges_zAxis[bt] = {-5, 5};
    EXPECT_EQ(s.AutoRange_Values(bt, c.mode, c.re, list), c.changed);
    c.check(s.GetzRange(bt));
    if (c.changed) EXPECT_GT(s.FSteps_zAxis[bt].Lin, 0.0);
  }
}

TEST(ZRange, AutoRangeThatCannotBeMadeUsableKeepsOrTakesTheCurrentRange) {
  // All values negative on a positive logarithmic axis.
  TCurveDataListGraph negative(nullptr);
  // The values run from -1 to -8, so the data offer no positive bound for the axis.
  contourgridtest::Build_SharedList(negative, contourgridtest::Spaced(0, 4, 5), contourgridtest::Spaced(0, 3, 4),
                                    [](double x, double y) { return -1.0 - x - y; });
  TGraphRangeRec re = zRecord({0, 4}, {0, 3});
  re.AxisType = dat_log;
  re.Step.Log = TGraphStepLogTypes::gsl_Dec01;
  TZRangeState s;
  s.FAxisTypes[bt] = dat_log;
  s.FRanges_zAxis[bt] = {0, 50};
  // Together with the range {0, 50} this gap is seen as 5..50 on the positive logarithmic axis.
  s.FLogGaps_zAxis[bt] = {0, 5};
  // The record's range is not usable either: nothing changes.
  EXPECT_FALSE(s.AutoRange_Values(bt, TMaximizingTypes::max_Full, re, negative));
  EXPECT_TRUE(Same(s.GetzRange(bt), {5, 50}));
  // A usable record range is taken.
  re.R = {2, 20};
  EXPECT_TRUE(s.AutoRange_Values(bt, TMaximizingTypes::max_Full, re, negative));
  EXPECT_TRUE(Same(s.GetzRange(bt), {2, 20}));
}

TEST(ZRange, AutoRangeWidensADegenerateRangeAndTakesThePeriodicWindow) {
  // A constant field: its range is widened to 0..v rounded up.
  TCurveDataListGraph flat(nullptr);
  contourgridtest::Build_SharedList(flat, contourgridtest::Spaced(0, 4, 5), contourgridtest::Spaced(0, 3, 4),
                                    [](double, double) { return 7.0; });
  TZRangeState s;
  EXPECT_TRUE(s.AutoRange_Values(bt, TMaximizingTypes::max_Full, zRecord({0, 4}, {0, 3}), flat));
  EXPECT_LE(s.GetzRange(bt).min, 0.0);
  EXPECT_GE(s.GetzRange(bt).max, 7.0);

  // A periodic list over the angles: the record's y range is the window as it is, also across 360 degrees.
  TCurveDataListGraph angles(nullptr);
  std::vector<double> ys;
  // Twelve angles from 0 to 330; 360 itself is not stored, so it can be found just through the
  // curve at 0.
  for (int a = 0; a < 360; a += 30) ys.push_back(a);
  // The curve at 0 has values from 100 to 104 and the others 0 to 4, so the maximum tells whether
  // the window wrapped.
  contourgridtest::Build_SharedList(angles, contourgridtest::Spaced(0, 4, 5), ys,
                                    [](double x, double y) { return x + (y == 0 ? 100.0 : 0.0); });
  // The default curve parameters (spherical, y the third coordinate) make y an angle.
  angles.SetIsPeriodic(true);
  ASSERT_TRUE(angles.IsPeriodic());
  TZRangeState p;
  p.AutoRange_Values(bt, TMaximizingTypes::max_Full, zRecord({0, 4}, {300, 420}), angles);
  // The window 300..420 holds the curve at 0 (= 360), so the range reaches 100.
  EXPECT_GE(p.GetzRange(bt).max, 100.0);
}

}  // namespace zrange_test
