/*
 * Checks the functions that choose how an axis range is maximised, apply that choice and put the
 * result into words. The range cases go through ExpectApplied, which hands Apply_MaximizingType
 * the automatic range and compares what the call made of it. The choice tests map axis type, Bode
 * type, button number and shift flags to a mode or a caption. The text test reuses one
 * TGraphRangeRec throughout, so a field set early holds until it is set again.
 */
#include "XG_RangeForm_Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using enum TMaximizingTypes;

// newRange is the automatic range, which the call changes in place; oldRange is only read. Where
// expected equals newRange, the call must leave the automatic range alone.
struct MaximizingCase {
  TMaximizingTypes mode;
  TAxisTypes axis;
  TMinMaxRec oldRange, newRange, expected;
};

void ExpectApplied(const MaximizingCase& c) {
  TMinMaxRec r = c.newRange;
  Apply_MaximizingType(c.mode, c.axis, c.oldRange, r);
  // The tolerance scales with the larger bound because the cases reach 1e20, where a fixed 1e-12
  // would ask for more digits than a double holds.
  const double tol = 1e-12 * std::fmax(std::fabs(c.expected.min), std::fabs(c.expected.max));
  EXPECT_NEAR(r.min, c.expected.min, tol) << EnumMemberName(c.mode) << " " << EnumMemberName(c.axis);
  EXPECT_NEAR(r.max, c.expected.max, tol) << EnumMemberName(c.mode) << " " << EnumMemberName(c.axis);
}

TEST(ApplyMaximizingType, PartialModesByDifferencesOnLinearAndByRatiosOnLogAxes) {
  // The old span is 10 around centre 5, the automatic one 3 around 3.5. max_Shift puts the old
  // span around the new centre, 3.5 ± 5 = -1.5..8.5; max_RangeSym puts the new span around the old
  // centre, 5 ± 1.5 = 3.5..6.5.
  const TMinMaxRec o{0, 10}, n{2, 5};
  // The ratios 100 and 10 take the place of the spans: max_MinShift ends at 5 * 100 = 500,
  // max_MaxShift starts at 50 / 100 = 0.5.
  const TMinMaxRec lo{1, 100}, ln{5, 50};
  // With both bounds negative, max / min is below 1: 0.01 for the old range and 0.1 for the
  // automatic one. max_RangeMin ends at -100 * 0.1 = -10, max_MaxShift starts at -5 / 0.01 = -500,
  // so the bounds stay in ascending order.
  const TMinMaxRec no{-100, -1}, nn{-50, -5};
  const MaximizingCase cases[] = {
      {max_Min, dat_lin, o, n, {2, 10}},
      {max_Max, dat_lin, o, n, {0, 5}},
      {max_Shift, dat_lin, o, n, {-1.5, 8.5}},
      {max_RangeSym, dat_lin, o, n, {3.5, 6.5}},
      {max_RangeMin, dat_lin, o, n, {0, 3}},
      {max_RangeMax, dat_lin, o, n, {7, 10}},
      {max_MinShift, dat_lin, o, n, {2, 12}},
      {max_MaxShift, dat_lin, o, n, {-5, 5}},
      {max_Shift, dat_Date, {45658, 45668}, {45660, 45662}, {45656, 45666}},  // every linear type
      {max_Min, dat_log, lo, ln, {5, 100}},
      {max_Max, dat_log, lo, ln, {1, 50}},
      {max_RangeMin, dat_log, lo, ln, {1, 10}},
      {max_RangeMax, dat_log, lo, ln, {10, 100}},
      {max_MinShift, dat_log, lo, ln, {5, 500}},
      {max_MaxShift, dat_log, lo, ln, {0.5, 50}},
      {max_RangeMin, dat_oct, lo, ln, {1, 10}},
      // The negative types take the ratio rules unchanged: the named bound from the old or the automatic range,
      // the other one at the automatic range's or the old range's ratio.
      {max_RangeMin, dat_lon, no, nn, {-100, -10}},
      {max_RangeMax, dat_lon, no, nn, {-10, -1}},
      {max_MinShift, dat_lon, no, nn, {-50, -0.5}},
      {max_MaxShift, dat_lon, no, nn, {-500, -5}},
      {max_RangeMax, dat_rne, no, nn, {-10, -1}},
      {max_Min, dat_one, no, nn, {-50, -1}},
      {max_Max, dat_one, no, nn, {-100, -5}},
  };
  for (const MaximizingCase& c : cases) ExpectApplied(c);
}

TEST(ApplyMaximizingType, CentreModesOnLogAxesAndFullModesLeaveTheAutomaticRange) {
  const TMaximizingTypes fullModes[] = {max_Full, max_Full_SymRange, max_Full_ZeroBased, max_Full_FixedLevel,
                                        max_Full_FixedDecades};
  struct Axis {
    TAxisTypes type;
    TMinMaxRec oldRange, newRange;
  };
  const Axis axes[] = {{dat_lin, {0, 10}, {2, 5}},       {dat_log, {1, 100}, {5, 50}},     {dat_rat, {1, 100}, {5, 50}},
                       {dat_lon, {-100, -1}, {-50, -5}}, {dat_one, {-100, -1}, {-50, -5}}, {dat_Date, {1, 9}, {2, 3}}};
  for (const Axis& a : axes) {
    for (TMaximizingTypes m : fullModes) ExpectApplied({m, a.type, a.oldRange, a.newRange, a.newRange});
    // The two centre modes do change a linear range, so their lack of effect is checked for log
    // types alone.
    if (IsLogAxisType(a.type)) {
      ExpectApplied({max_Shift, a.type, a.oldRange, a.newRange, a.newRange});
      ExpectApplied({max_RangeSym, a.type, a.oldRange, a.newRange, a.newRange});
    }
  }
}

TEST(ApplyMaximizingType, AResultTheAxisCannotShowLeavesTheAutomaticRange) {
  // The span from -huge to huge is 3e308, above the largest double of about 1.8e308, so it becomes
  // infinite; so does the ratio 1e300 / 1e-300.
  const double huge = 1.5e308;
  // The fallback restores both bounds, not just the bad one. In the first row max_Min would pair
  // the new minimum 2 with the old maximum 1, and the result is 2..5 again.
  const MaximizingCase cases[] = {
      {max_Min, dat_lin, {0, 1}, {2, 5}, {2, 5}},                            // old maximum below the data: reversed
      {max_Max, dat_log, {-5, 100}, {5, 50}, {5, 50}},                       // old minimum not positive
      {max_RangeMin, dat_lon, {5, 100}, {-50, -5}, {-50, -5}},               // old range of the other sign
      {max_MinShift, dat_lin, {-huge, huge}, {2, 5}, {2, 5}},                // the old span overflows
      {max_MaxShift, dat_log, {1e-300, 1e300}, {1e10, 1e20}, {1e10, 1e20}},  // the old ratio overflows
      {max_RangeMin, dat_log, {0, 0}, {5, 50}, {5, 50}},                     // empty old range
  };
  for (const MaximizingCase& c : cases) ExpectApplied(c);
}

TEST(MaximizingTypeChoice, AutomaticModeAndButtonCaptionFollowAxisAndBodeType) {
  struct Case {
    TAxisTypes axis;
    TBodeTypes bode;
    TMaximizingTypes mode;
    const char* caption;
  };
  // A log axis gives max_Full_FixedDecades whatever the Bode type; on the linear types the Bode
  // type decides. Modes and captions must change together, and plain max_Full goes with an empty
  // caption.
  const Case cases[] = {
      {dat_lin, btReal, max_Full_SymRange, "&Sym"},
      {dat_lin, btImag, max_Full_SymRange, "&Sym"},
      {dat_lig, btPhase, max_Full_SymRange, "&Sym"},
      {dat_lin, btComplex, max_Full_SymRange, "&Sym"},
      {dat_lin, btAmpl, max_Full_ZeroBased, "0..M&ax"},
      {dat_Po4, btAmplPhase, max_Full_ZeroBased, "0..M&ax"},
      {dat_lin, btLevel, max_Full_FixedLevel, "F&ixed"},
      {dat_lin, btLevelPhase, max_Full_FixedLevel, "F&ixed"},
      {dat_lin, btMag, max_Full, ""},
      {dat_Date, btMagPhase, max_Full, ""},
      {dat_log, btReal, max_Full_FixedDecades, "F&ixed"},
      {dat_log, btMag, max_Full_FixedDecades, "F&ixed"},
      {dat_one, btLevel, max_Full_FixedDecades, "F&ixed"},
      {dat_rat, btAmpl, max_Full_FixedDecades, "F&ixed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get_AutoMaximizingType(c.axis, c.bode), c.mode)
        << EnumMemberName(c.axis) << " " << EnumMemberName(c.bode);
    EXPECT_EQ(Get_AutoRangeButtonCaption(c.axis, c.bode), c.caption)
        << EnumMemberName(c.axis) << " " << EnumMemberName(c.bode);
  }
}

TEST(MaximizingTypeChoice, RangeButtonsOfAbscissaAndOrdinate) {
  struct Case {
    int32_t button;
    bool shiftA, shiftB;
    TMaximizingTypes abscissa, ordinate;  // the abscissa shifts with shiftA
  };
  // Either shift flag turns the ordinate's min or max button into its shifting form, while the
  // abscissa ignores shiftB. Buttons 0 and 3 give the full range even with both flags set.
  const Case cases[] = {
      {0, false, false, max_Full, max_Full},
      {1, false, false, max_Min, max_Min},
      {1, true, false, max_MinShift, max_MinShift},
      {1, false, true, max_Min, max_MinShift},
      {2, false, false, max_Max, max_Max},
      {2, true, true, max_MaxShift, max_MaxShift},
      {2, false, true, max_Max, max_MaxShift},
      {3, true, true, max_Full, max_Full},
      {-1, false, false, max_Full, max_Full_ZeroBased},  // -1: the automatic mode of the ordinate (btAmpl)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get_MaximizingType_xAxis(c.shiftA, c.button), c.abscissa) << c.button << c.shiftA;
    EXPECT_EQ(Get_MaximizingType_Ordi(dat_lin, btAmpl, c.shiftA, c.shiftB, c.button), c.ordinate)
        << c.button << c.shiftA << c.shiftB;
  }
  EXPECT_EQ(Get_MaximizingType_Ordi(dat_log, btAmpl, true, true, -1), max_Full_FixedDecades);
}

TEST(RangeTexts, OrdinateAndAbscissaDescriptions) {
  TGraphRangeRec g;
  g.DeciUnits = {2, ut_Frequency};
  g.AxisType = dat_lin;
  g.R = {0, 2500};
  EXPECT_EQ(Get_OrdiRangeText(g), "Range = 2.5 kHz");
  EXPECT_EQ(Get_AbscRangeText(g, true), "Range = 2.5 kHz");

  g.AxisType = dat_log;
  g.R = {10, 1000};
  EXPECT_EQ(Get_OrdiRangeText(g), "Decades = 2.00\r\nOctaves = 6.64");
  EXPECT_EQ(Get_AbscRangeText(g, true), "Decades = 2.00\r\nOctaves = 6.64");
  EXPECT_EQ(Get_AbscRangeText(g, false), "Decades = 2.00");
  g.AxisType = dat_one;
  // The ratio is -80 / -10 = 8, which makes log10(8) = 0.9 decades and log2(8) = 3 octaves; D = 1
  // now gives one decimal.
  g.R = {-80, -10};
  g.DeciUnits.D = 1;
  EXPECT_EQ(Get_OrdiRangeText(g), "Decades = 0.9\r\nOctaves = 3.0");
  g.R = {-10, 80};  // not usable on a log axis
  EXPECT_EQ(Get_OrdiRangeText(g), "Decades = 0.0\r\nOctaves = 0.0");

  // Dates: the ordinate tells the time span, the abscissa the width in days.
  g.AxisType = dat_Date;
  g.DeciUnits = {3, ut_SCI};
  // The width is 1.5 days, so the ordinate reads one day and twelve hours, while the abscissa
  // drops the trailing zeros that D = 3 would allow.
  g.R = {45658.0, 45659.5};  // 2025-01-01 00:00 .. 2025-01-02 12:00
  EXPECT_EQ(Get_OrdiRangeText(g), "1d, 12h");
  EXPECT_EQ(Get_AbscRangeText(g, true), "Range = 1.5");
}

}  // namespace
