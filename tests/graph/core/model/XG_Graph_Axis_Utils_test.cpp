/*
 * Checks the arithmetic behind graph axes: where grid lines and contour levels fall, which pixel
 * each gets, and how numbers and legends are spelled. The calculations take plain ranges and write
 * into buffers owned by the caller, returning a count and, for lines and levels, a flag that
 * reports trouble with their number. Entries past the count are leftovers, so a test must look at
 * the count before it reads a buffer. Expected values are mostly worked out by hand from small
 * ranges. The month name hook is the one setting that outlives a call, and its test has to put it
 * back.
 */
#include "XG_Graph_Axis_Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "W_Math0.h"
#include "W_Strings.h"

namespace {

// Output vectors of one grid pass, sized as the axes size them.
struct GridBuffers {
  // Every vector gets the same length, so none of them limits the capacity before the others.
  // Tests of a shorter or absent vector build their own instead.
  explicit GridBuffers(std::size_t n) : values(n), pixels(n), offsets(n), ints(n), ints2(n), levels(n) {}
  // The result refers to the vectors' own storage, so they must not be resized while it is in use.
  // Each pass writes from index 0 again and overwrites the one before.
  GridValueSpans Spans() { return {values, pixels, offsets}; }
  // Copies only the first Count entries. The same buffers serve several passes in one test, so the
  // tail may still hold lines of a longer earlier grid.
  std::vector<double> Values(const GridValueResult& r) const { return {values.begin(), values.begin() + r.Count}; }
  std::vector<double> values;
  std::vector<int32_t> pixels;
  std::vector<double> offsets;
  // Only the decade grid is given these two: ints takes the level of a line, ints2 its position
  // within the decade.
  std::vector<int32_t> ints;
  std::vector<int32_t> ints2;
  std::vector<TGraphGridLevelTypes> levels;
};

// Leaves the time of day at its defaults. Bounds and expected lines are encoded the same way,
// which is why the tests can compare them with exact equality.
TDateTime Date(int y, int m, int d) {
  DateTimeParts p;
  p.Year = y;
  p.Month = m;
  p.Day = d;
  return EncodeDateTime(p);
}

TEST(AxisGrid, LinearGridStartsAtZeroThenGoesDownThenUp) {
  GridBuffers b(50);
  // The first range is mapped onto the pixels, the second is the wider one rounded to the step.
  // Zero lies 3 of 10 units above -3, so it lands on pixel 300 of 1000.
  const GridValueResult r = Calc_LinAxisGridValues(dat_lin, {-3, 7}, {-4, 8}, 2, 0, 1000, 0, b.Spans());
  EXPECT_EQ(b.Values(r), (std::vector<double>{0, -2, 2, 4, 6}));  // -4 and 8 lie outside the pixel range
  EXPECT_FALSE(r.Full);
  EXPECT_EQ(b.pixels[0], 300);
  // Lines are stored in walking order, not sorted: index 1 is -2, one unit above the lower end, at
  // 100 pixels per unit.
  EXPECT_EQ(b.offsets[1], 100);
  // Vertical: the pixel runs up from the bottom edge.
  const GridValueResult v = Calc_LinAxisGridValues(dat_lin, {-3, 7}, {-4, 8}, 2, 1, 1000, 0, b.Spans());
  EXPECT_EQ(v.Count, 5);
  // The same offset of 300, counted from the bottom edge: 1000 - 300 = 700.
  EXPECT_EQ(b.pixels[0], 700);
}

TEST(AxisGrid, LinearGridAwayFromZeroAndDoublingSteps) {
  GridBuffers b(50);
  GridValueResult r = Calc_LinAxisGridValues(dat_lib, {0.5, 100}, {0.5, 100}, 1, 0, 800, 0, b.Spans());
  // The step of 1 is used twice and then doubles: the gaps are 1, 1, 2, 4, 8, 16, 32. The next
  // line would be 64.5 + 64 = 128.5, beyond 100.
  EXPECT_EQ(b.Values(r), (std::vector<double>{0.5, 1.5, 2.5, 4.5, 8.5, 16.5, 32.5, 64.5}));
  r = Calc_LinAxisGridValues(dat_lin, {-9, -1}, {-10, 0}, 2, 0, 800, 0, b.Spans());  // from RR.max downwards
  // The walk starts at 0, but 0 and -10 lie outside -9 to -1 and leave no line.
  EXPECT_EQ(b.Values(r), (std::vector<double>{-2, -4, -6, -8}));
  r = Calc_LinAxisGridValues(dat_lin, {10, 20}, {10, 20}, 5, 0, 800, 0, b.Spans());
  EXPECT_EQ(b.Values(r), (std::vector<double>{10, 15, 20}));  // both ends lie on the edges
}

TEST(AxisGrid, WarpedAxesPlaceLinesOnTheirScale) {
  GridBuffers b(50);
  // The offset grows with the fourth power of the value, so the line at 1 sits far below the
  // middle of the axis.
  const GridValueResult r = Calc_LinAxisGridValues(dat_Po4, {0, 2}, {0, 2}, 1, 0, 160, 0, b.Spans());
  ASSERT_EQ(r.Count, 3);
  EXPECT_EQ(b.offsets[0], 0);
  EXPECT_DOUBLE_EQ(b.offsets[1], 10);  // 1^4 / 2^4 * 160
  EXPECT_EQ(b.pixels[2], 160);
}

TEST(AxisGrid, FullVectorSetsTheFlagAndEmptyOptionalVectorsAreLeftOut) {
  std::vector<double> values(3);
  // The range holds eleven lines and the vector three, so the walk ends early and reports it. The
  // empty pixel and offset vectors are skipped and do not count as a capacity of zero.
  const GridValueResult r = Calc_LinAxisGridValues(dat_lin, {0, 10}, {0, 10}, 1, 0, 500, 0, {values, {}, {}});
  EXPECT_EQ(r.Count, 3);
  EXPECT_TRUE(r.Full);
  EXPECT_EQ(values, (std::vector<double>{0, 1, 2}));
  // A shorter pixel vector lowers the capacity instead of being overrun.
  std::vector<double> many(10);
  std::vector<int32_t> pixels(2);
  const GridValueResult s = Calc_LinAxisGridValues(dat_lin, {0, 10}, {0, 10}, 1, 0, 500, 0, {many, pixels, {}});
  EXPECT_EQ(s.Count, 2);
  EXPECT_TRUE(s.Full);
}

TEST(AxisGrid, DegenerateWalksStayBounded) {
  // The buffers are longer than the walk limit of 10000, so that in the last check the limit ends
  // the walk and not a full vector.
  GridBuffers b(20000);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Calc_LinAxisGridValues(dat_lin, {1, 2}, {nan, 2}, 0.1, 0, 500, 0, b.Spans()).Count, 0);
  // RR.min is stored before the step is applied. The sum after it is NaN, which is neither below
  // nor above any bound, so no second line follows.
  EXPECT_EQ(Calc_LinAxisGridValues(dat_lin, {1, 2}, {1, 2}, nan, 0, 500, 0, b.Spans()).Count, 1);  // RR.min only
  EXPECT_EQ(Calc_RatioAxisGridValues(dat_rat, {2, 20}, {2, 20}, nan, 0, 500, 0, b.Spans()).Count, 1);
  // 1 lies inside the range and is the starting line. Multiplying it by zero gives 0 and dividing
  // gives infinity, both outside 0.5 to 20.
  EXPECT_EQ(Calc_RatioAxisGridValues(dat_rat, {0.5, 20}, {0.5, 20}, 0, 0, 500, 0, b.Spans()).Count, 1);  // only 1
  EXPECT_EQ(Calc_DecadeAxisGridValues(dat_log, TGraphStepLogTypes::gsl_Dec01, {nan, 2}, 2, 0, 500, 0, b.Spans(), {}, {})
                .Count,
            0);
  // A zero step repeats RR.min until the walk limit: bounded, and reported as a full grid only when it fills.
  const GridValueResult r = Calc_LinAxisGridValues(dat_lin, {1, 2}, {1, 2}, 0, 0, 500, 0, b.Spans());
  EXPECT_EQ(r.Count, 10000);
  EXPECT_FALSE(r.Full);
}

TEST(AxisGrid, GridLevelsByEvenMultiples) {
  // The value is divided by the step and the quotient's parity decides: 4 / 2 = 2 is even and
  // belongs to the main level, 2 / 2 = 1 and 6 / 2 = 3 are odd.
  EXPECT_FALSE(Is_NotEvenMultiple(2, 4));  // glt_Main
  EXPECT_TRUE(Is_NotEvenMultiple(2, 2));   // glt_Sub1
  EXPECT_TRUE(Is_NotEvenMultiple(2, 6));
  EXPECT_FALSE(Is_NotEvenMultiple(2, 0));
  // The sign does not matter: -8 / 2 = -4 is even.
  EXPECT_FALSE(Is_NotEvenMultiple(2, -8));
  // On a ratio-10 axis 10 is the only power of ten on the main level (kept as defined).
  EXPECT_FALSE(Is_NotEvenLnMultiple(10, 10));
  EXPECT_TRUE(Is_NotEvenLnMultiple(10, 1));
  EXPECT_TRUE(Is_NotEvenLnMultiple(10, 100));
  EXPECT_TRUE(Is_NotEvenLnMultiple(10, 1000));
}

TEST(AxisGrid, DateGridOverDaysOfOneMonth) {
  GridBuffers b(400);
  // Both end days carry a line, which makes 20 lines but only 19 day widths; the last day
  // therefore falls exactly on pixel 800.
  const TMinMaxRec R{Date(2025, 3, 1), Date(2025, 3, 20)};
  const GridValueResult r = Calc_DateAxisGridValues(R, 0, 800, 0, b.Spans(), b.levels);
  ASSERT_EQ(r.Count, 20);
  EXPECT_EQ(b.values[0], Date(2025, 3, 1));
  // The first day of a month ranks one level above the other days.
  EXPECT_EQ(b.levels[0], TGraphGridLevelTypes::glt_Sub1);
  EXPECT_EQ(b.levels[1], TGraphGridLevelTypes::glt_Sub2);
  EXPECT_EQ(b.values[19], Date(2025, 3, 20));
  EXPECT_EQ(b.pixels[19], 800);
  EXPECT_FALSE(r.Full);
}

TEST(AxisGrid, DateGridAcrossTheEndOfAMonth) {
  // 25 March to 5 April: the day count is 12 whole days, not day 5 - day 25 + 1.
  GridBuffers b(400);
  const GridValueResult r =
      Calc_DateAxisGridValues({Date(2024, 3, 25), Date(2024, 4, 5)}, 0, 800, 0, b.Spans(), b.levels);
  ASSERT_EQ(r.Count, 12);
  // 25 to 31 March take indexes 0 to 6, so the new month begins at index 7.
  EXPECT_EQ(b.values[7], Date(2024, 4, 1));
  EXPECT_EQ(b.levels[7], TGraphGridLevelTypes::glt_Sub1);
  EXPECT_EQ(b.levels[6], TGraphGridLevelTypes::glt_Sub2);
}

TEST(AxisGrid, DateGridOverYears) {
  GridBuffers b(400);
  // The range touches two calendar years, and that selects monthly lines although it is only
  // eleven weeks long. 1 December lies before the lower bound and gets none.
  GridValueResult r = Calc_DateAxisGridValues({Date(2023, 12, 31), Date(2024, 3, 15)}, 0, 800, 0, b.Spans(), b.levels);
  // Two years: every month, only its first day (the month span is 12).
  EXPECT_EQ(b.Values(r), (std::vector<double>{Date(2024, 1, 1), Date(2024, 2, 1), Date(2024, 3, 1)}));
  // January opens a year and gets the main level; the other months come one level below.
  EXPECT_EQ(b.levels[0], TGraphGridLevelTypes::glt_Main);
  EXPECT_EQ(b.levels[1], TGraphGridLevelTypes::glt_Sub1);
  // Four calendar years thin the lines to January, March, May and so on to November. Both bounds
  // are in February and carry no line: 5 + 6 + 6 + 1 = 18.
  r = Calc_DateAxisGridValues({Date(2020, 2, 1), Date(2023, 2, 1)}, 0, 800, 0, b.Spans(), b.levels);
  EXPECT_EQ(r.Count, 18);  // every second month of 2020 (5 from March on), 2021, 2022 and January 2023
  r = Calc_DateAxisGridValues({Date(2000, 1, 1), Date(2010, 1, 1)}, 0, 800, 0, b.Spans(), b.levels);
  EXPECT_EQ(r.Count, 11);  // January only
  // A range without width gives no line, even though its one date is a 1 January.
  r = Calc_DateAxisGridValues({Date(2000, 1, 1), Date(2000, 1, 1)}, 0, 800, 0, b.Spans(), b.levels);
  EXPECT_EQ(r.Count, 0);
  // Bounds far outside the calendar must end with an empty grid instead of a walk over all those
  // years.
  r = Calc_DateAxisGridValues({-1e12, 1e12}, 0, 800, 0, b.Spans(), b.levels);
  EXPECT_EQ(r.Count, 0);
}

TEST(AxisGrid, RatioGrid) {
  GridBuffers b(50);
  GridValueResult r = Calc_RatioAxisGridValues(dat_rat, {0.5, 50}, {0.5, 50}, 2, 0, 800, 0, b.Spans());
  // 1 inside the range: 1, then 1/2, then 2, 4, 8, 16, 32.
  EXPECT_EQ(b.Values(r), (std::vector<double>{1, 0.5, 2, 4, 8, 16, 32}));
  EXPECT_EQ(b.pixels[1], 0);
  // 1 is outside the range, so the walk starts at the lower bound 3 and multiplies by ten; 300
  // would be past the end.
  r = Calc_RatioAxisGridValues(dat_rat, {3, 100}, {3, 100}, 10, 0, 800, 0, b.Spans());
  EXPECT_EQ(b.Values(r), (std::vector<double>{3, 30}));
  // dat_rne: the mirrored range, negated values and offsets; the axis runs from the right edge.
  r = Calc_RatioAxisGridValues(dat_rne, {-50, -0.5}, {-50, -0.5}, 2, 0, 800, 0, b.Spans());
  ASSERT_EQ(r.Count, 7);
  // Index 1 is the line for 0.5, as in the first pass, now with its sign turned. It is the end
  // nearest zero and so sits at the right edge.
  EXPECT_EQ(b.values[1], -0.5);
  EXPECT_EQ(b.pixels[1], 800);
  EXPECT_LT(b.offsets[2], 0);
  // Index 2 is the line for -2. ln 4 / ln 100 is about 0.301, or 241 of 800 pixels, which gives
  // pixel 559; half a pixel is allowed for rounding.
  EXPECT_NEAR(b.pixels[2], 800 - (std::log(2.0) - std::log(0.5)) / std::log(100.0) * 800, 0.5);
  r = Calc_RatioAxisGridValues(dat_rat, {0.01, 0.5}, {0.01, 0.5}, 2, 0, 800, 0, b.Spans());
  EXPECT_EQ(b.values[0], 0.5);  // from RR.max downwards
  EXPECT_EQ(r.Count, 6);        // 0.5 .. 0.015625
}

TEST(AxisGrid, DecadeGridAndNormalising) {
  // Decades is the difference of the whole parts of the logarithms: log 7000 is about 3.85 and log
  // 3 about 0.48, so 3 - 0 = 3.
  LogAxisRangeInfo n = Normalize_LogAxisRange(dat_log, {3, 7000});
  EXPECT_EQ(n.Factor, 1);
  EXPECT_EQ(n.Decades, 3);
  EXPECT_NEAR(n.LogRange.max, std::log10(7000.0), 1e-15);
  GridBuffers b(100);
  GridValueResult r = Calc_DecadeAxisGridValues(dat_log, TGraphStepLogTypes::gsl_Dec0125, n.LogRange, n.Decades, 0, 800,
                                                0, b.Spans(), b.ints, b.ints2);
  std::vector<double> values = b.Values(r);
  // The grid values may differ from round numbers in the last digits, so they are rounded to nine
  // places before the exact comparison.
  for (double& v : values) v = std::round(v * 1e9) / 1e9;
  // 1 and 2 of the first decade lie below the lower bound 3, hence the start at 5.
  EXPECT_EQ(values, (std::vector<double>{5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}));
  EXPECT_EQ(b.ints[1], 0);   // 10: decade level
  EXPECT_EQ(b.ints[2], 1);   // 20
  EXPECT_EQ(b.ints2[2], 2);  // decade position of 2
  // The line at 10 is counted as the closing position 13 of its decade, not as position 0 of the
  // next one.
  EXPECT_EQ(b.ints2[1], 13);
  r = Calc_DecadeAxisGridValues(dat_log, TGraphStepLogTypes::gsl_Dec01, n.LogRange, n.Decades, 0, 800, 0, b.Spans(),
                                b.ints, b.ints2);
  EXPECT_NEAR(b.values[0], 3, 1e-12);
  EXPECT_NEAR(b.values[r.Count - 1], 7000, 1e-9);  // the bound on a grid value keeps its line
  EXPECT_EQ(b.pixels[r.Count - 1], 800);

  // Below 1 the range is normalised first; the negative type mirrors and stores negative values.
  n = Normalize_LogAxisRange(dat_lon, {-2, -0.05});
  EXPECT_DOUBLE_EQ(n.Factor, 0.01);
  EXPECT_DOUBLE_EQ(n.Range.max, -5);
  EXPECT_EQ(n.Decades, 2);  // Int(log 200) - Int(log 5)
  r = Calc_DecadeAxisGridValues(dat_lon, TGraphStepLogTypes::gsl_Dec10, n.LogRange, n.Decades, 0, 800, 0, b.Spans(),
                                b.ints, b.ints2);
  ASSERT_EQ(r.Count, 2);
  EXPECT_NEAR(b.values[0], -10, 1e-12);  // times the factor: -0.1
  EXPECT_NEAR(b.values[1], -100, 1e-12);
  // The negative axis runs from the right edge.
  EXPECT_NEAR(b.pixels[0], 800 - (1 - std::log10(5.0)) / (std::log10(200.0) - std::log10(5.0)) * 800, 0.5);

  // Here the logarithms are natural, while the factor is still a power of ten: 0.5 / 0.1 = 5.
  n = Normalize_LogAxisRange(dat_rat, {0.5, 500});
  EXPECT_DOUBLE_EQ(n.Factor, 0.1);
  EXPECT_DOUBLE_EQ(n.LogRange.min, std::log(5.0));
  EXPECT_EQ(n.Decades, 7);  // Int(ln 5000) - Int(ln 5) = 8 - 1
  // An axis type without a logarithmic scale gets its range back unchanged, with no decades.
  n = Normalize_LogAxisRange(dat_lin, {-1, 1});
  EXPECT_EQ(n.Decades, 0);
  EXPECT_EQ(n.LogRange, (TMinMaxRec{-1, 1}));
}

TEST(AxisGrid, DecadeDensityAndLabels) {
  // With the first argument false the full density 4 comes back however short the axis is. With
  // true the length is compared with 3 * 13 * 3 = 117 and its double, 234.
  EXPECT_EQ(Get_DecadeDensity(false, {0, 3}, 10, 13, 3), 4);
  EXPECT_EQ(Get_DecadeDensity(true, {0, 3}, 116, 13, 3), 0);  // below 3 s D = 117
  EXPECT_EQ(Get_DecadeDensity(true, {0, 3}, 117, 13, 3), 1);
  EXPECT_EQ(Get_DecadeDensity(true, {0, 3}, 200, 13, 3), 2);
  EXPECT_EQ(Get_DecadeDensity(true, {0, 3}, 234, 13, 3), 4);
  EXPECT_EQ(Get_DecadeDensity(true, {0, 0.3}, 234, 13, 0), 3);

  // The arguments are the density, the level of the line, its decade position and the number of
  // decades. A higher density first admits the line of a finer level and only later its number.
  EXPECT_TRUE(Get_DecadeLineLabel(0, 0, 0, 3).Line);
  EXPECT_FALSE(Get_DecadeLineLabel(0, 1, 2, 3).Line);
  EXPECT_TRUE(Get_DecadeLineLabel(1, 1, 2, 3).Line);
  EXPECT_FALSE(Get_DecadeLineLabel(1, 1, 2, 3).Number);
  EXPECT_FALSE(Get_DecadeLineLabel(2, 3, 1, 3).Number);
  EXPECT_TRUE(Get_DecadeLineLabel(3, 3, 1, 3).Number);
  EXPECT_FALSE(Get_DecadeLineLabel(4, 3, 3, 1).Number);  // 2.5 on one decade
  EXPECT_TRUE(Get_DecadeLineLabel(4, 2, 4, 1).Number);   // 3 on one decade
  EXPECT_TRUE(Get_DecadeLineLabel(4, 1, 8, 3).Number);   // 5 on three decades
  EXPECT_FALSE(Get_DecadeLineLabel(4, 2, 4, 3).Number);  // 3 on three decades
  // Losing the number does not remove the line.
  EXPECT_TRUE(Get_DecadeLineLabel(4, 2, 4, 3).Line);

  EXPECT_TRUE(Is_DecadePositionShown(TGraphStepLogTypes::gsl_Dec01, 7));
  EXPECT_TRUE(Is_DecadePositionShown(TGraphStepLogTypes::gsl_Dec0125, 8));
  EXPECT_FALSE(Is_DecadePositionShown(TGraphStepLogTypes::gsl_Dec0125, 4));
  EXPECT_FALSE(Is_DecadePositionShown(TGraphStepLogTypes::gsl_Dec10, 2));
  // A step type that is not a decade one shows no position at all, not even position 0.
  EXPECT_FALSE(Is_DecadePositionShown(TGraphStepLogTypes::gsl_oct3, 0));
  EXPECT_EQ(DecadeLevel_ToGridLevel(2), TGraphGridLevelTypes::glt_Sub1);
  EXPECT_EQ(DecadeLevel_ToGridLevel(3), TGraphGridLevelTypes::glt_Sub2);
  EXPECT_EQ(DecadeLevel_ToGridLevel(0), TGraphGridLevelTypes::glt_Main);
  EXPECT_EQ(StepLog_ToBandType(TGraphStepLogTypes::gsl_oct12), 3);
  EXPECT_EQ(StepLog_ToBandType(TGraphStepLogTypes::gsl_oct1), 0);
  EXPECT_NEAR(Get_DecadeTable()[8].Log10, std::log10(5.0), 1e-16);
  // The table is indexed by decade position and includes the closing 10, so the end of a decade
  // can be looked up like any other position.
  EXPECT_EQ(Get_DecadeTable()[13].Mantissa, 10);
}

TEST(AxisGrid, PixelOfAnOffset) {
  EXPECT_EQ(Get_PixelOfOffset(dat_lin, 0, 10.5, 100, 0).Pixel, 10);  // half to even
  // Vertical axes and negative types each count from the far end: 100 - 10 = 90. For a vertical
  // negative axis the two reversals cancel out and give 10.
  EXPECT_EQ(Get_PixelOfOffset(dat_lin, 1, 10, 100, 0).Pixel, 90);
  EXPECT_EQ(Get_PixelOfOffset(dat_lon, 0, 10, 100, 0).Pixel, 90);
  EXPECT_EQ(Get_PixelOfOffset(dat_one, 1, 10, 100, 0).Pixel, 10);
  EXPECT_TRUE(Get_PixelOfOffset(dat_lin, 0, 100.4, 100, 0).Inside);
  // The rounded pixel decides: 100.4 becomes 100 and is still on the axis, 100.6 becomes 101.
  EXPECT_FALSE(Get_PixelOfOffset(dat_lin, 0, 100.6, 100, 0).Inside);
  // Neither 1e300 nor NaN fits an int32_t, and converting them would be undefined, so such offsets
  // have to be reported as outside.
  EXPECT_FALSE(Get_PixelOfOffset(dat_lin, 0, 1e300, 100, 0).Inside);
  EXPECT_FALSE(Get_PixelOfOffset(dat_lin, 0, std::numeric_limits<double>::quiet_NaN(), 100, 0).Inside);
}

TEST(AxisGrid, CoupledRightAxisFollowsThePixel) {
  // Left linear 0..100 over 500 pixels; right logarithmic 10..1000: the middle pixel is 100 on the right.
  const AxisPixelScale log = Get_AxisPixelsPerUnit(dat_log, {10, 1000}, 0.1, 0, 500, 0);
  // Two decades over 500 pixels make 250 pixels per decade, so pixel 250 is one decade above 10.
  // The result is in normalised units and must be multiplied by Factor.
  EXPECT_NEAR(Get_CoupledAxisValue(dat_lin, dat_log, 0, log, 250, 500) * log.Factor, 100, 1e-9);
  const AxisPixelScale lin = Get_AxisPixelsPerUnit(dat_lin, {-10, 10}, 0.1, 0, 500, 0);
  EXPECT_DOUBLE_EQ(lin.PixelsPerUnit, 25);
  // 125 pixels at 25 per unit are 5 units above -10.
  EXPECT_NEAR(Get_CoupledAxisValue(dat_log, dat_lin, 0, lin, 125, 500), -5, 1e-12);
  // A negative logarithmic right axis against a linear left one counts the pixel from the other end.
  const AxisPixelScale neg = Get_AxisPixelsPerUnit(dat_lon, {-1000, -10}, 0.1, 0, 500, 0);
  EXPECT_NEAR(Get_CoupledAxisValue(dat_lin, dat_lon, 0, neg, 0, 500) * neg.Factor, -1000, 1e-9);
  EXPECT_NEAR(Get_CoupledAxisValue(dat_log, dat_lon, 0, neg, 0, 500) * neg.Factor, -1000, 1e-9);
  EXPECT_NEAR(Get_CoupledAxisValue(dat_lon, dat_lon, 0, neg, 0, 500) * neg.Factor, -10, 1e-9);  // both from the top
  // The lig scale maps back through sinh.
  const AxisPixelScale lig = Get_AxisPixelsPerUnit(dat_lig, {-50, 100}, 0.1, 5, 500, 0);
  // The 5 given when the scale was calculated has to be given again here, or the inverse would not
  // match. Both ends are checked because the range crosses zero.
  EXPECT_NEAR(Get_CoupledAxisValue(dat_lin, dat_lig, 5, lig, 0, 500), -50, 1e-9);
  EXPECT_NEAR(Get_CoupledAxisValue(dat_lin, dat_lig, 5, lig, 500, 500), 100, 1e-9);
  const AxisPixelScale po4 = Get_AxisPixelsPerUnit(dat_Po4, {0, 2}, 0.1, 0, 160, 0);
  // The scale is per unit of the fourth power: 160 / 2^4 = 10. Pixel 10 is then 1, whose fourth
  // root is 1.
  EXPECT_DOUBLE_EQ(po4.PixelsPerUnit, 10);
  EXPECT_NEAR(Get_CoupledAxisValue(dat_lin, dat_Po4, 0, po4, 10, 160), 1, 1e-12);
}

TEST(AxisNumbers, EngineeringAndExponentForms) {
  struct Case {
    int32_t D;
    double v;
    TMinMaxRec R;
    const char* eng;
    const char* sci;
  };
  // D is the largest number of decimals and trailing zeros are dropped: 0.0047 with D = 2 is 4.70m
  // and prints as 4.7m. 999.996 rounds to 1000.00 and stays 1000 without changing to k. A range
  // that is too small or too large prints xxx.
  const Case cases[] = {
      {2, 0.0047, {0, 0.01}, "4.7m", "4.7e-3"},
      {2, 12500, {0, 20000}, "12.5k", "12.5e3"},
      {3, 0.047, {0, 0.1}, "0.047", "0.047"},
      {2, 0, {0, 0.01}, "0 ", "0"},
      {1, 2.5e-15, {0, 1e-14}, "2.5e-15", "2.5e-15"},
      {2, -3.5e6, {-1e7, 0}, "-3.5M", "-3.5e6"},
      {3, 1e-10, {0, 1}, "0 ", "0"},  // negligible against the axis
      {2, 5, {0, 1e-16}, "xxx ", "xxx "},
      {2, 2e15, {0, 4e15}, "xxx ", "xxx "},
      {2, 999.996, {0, 1000}, "1000", "1000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format_AxisNumber(c.D, true, dat_lin, c.v, 1, c.R), c.eng) << c.v;
    EXPECT_EQ(Format_AxisNumber(c.D, false, dat_lin, c.v, 1, c.R), c.sci) << c.v;
  }
  // Logarithmic axes take the geometric mean of the range as reference.
  EXPECT_EQ(Format_AxisNumber(2, true, dat_log, 0.002, 1, {0.001, 1000}), "2m");
  EXPECT_EQ(Format_AxisNumber(2, true, dat_log, 1e-12, 1, {1e-6, 1}), "0 ");  // 1e-12 / 1e-3 < 1e-8
  EXPECT_EQ(Format_AxisNumber(1, false, dat_lin, 3, 1000, {0, 10}), "3e3");   // the scale
  TGraphRangeRec G;
  G.R = {0, 0.01};
  G.DeciUnits.D = 2;
  G.IsEng = true;
  EXPECT_EQ(Format_AxisLegendValue(G, 0.0047), "4.7m");
}

TEST(AxisLegends, EightFormsOfTheLegendLine) {
  TGraphLegendFormatRec f;
  Init_GraphLegendFormatRec(f, ut_Frequency);
  f.LegendStr = "Frequency";
  const std::string u = Get_UnitLabel(ut_Frequency, false, ubt_Rect, false);
  // With an empty label the rows with and without a unit could not be told apart.
  ASSERT_FALSE(u.empty());
  AxisLegendOptions o;
  o.Bracket = ubt_Rect;
  o.BodeType = btAmpl;
  o.ShowBodeType = true;
  const std::string t = Get_BodeTypeCaption(btAmpl);
  struct Case {
    bool unitFirst, withUnit, withBode;
    std::string expected;
  };
  // The Bode caption stands between unit and legend in both orders. Two spaces set off the unit, a
  // comma joins caption and legend, and a missing part takes its separator with it.
  const Case cases[] = {
      {true, true, true, u + "  " + t + ", Frequency"},
      {true, true, false, u + "  Frequency"},
      {true, false, true, t + ", Frequency"},
      {true, false, false, "Frequency"},
      {false, true, true, "Frequency, " + t + "  " + u},
      {false, true, false, "Frequency  " + u},
      {false, false, true, "Frequency, " + t},
      {false, false, false, "Frequency"},
  };
  for (const Case& c : cases) {
    o.UnitFirst = c.unitFirst;
    o.WithoutUnit = !c.withUnit;
    o.ShowBodeType = c.withBode;
    EXPECT_EQ(Build_AxisLegendText(o, f), c.expected) << c.unitFirst << c.withUnit << c.withBode;
  }
  // The error text replaces everything else, whatever the other options say.
  o.GridError = true;
  EXPECT_EQ(Build_AxisLegendText(o, f), "! Grid error !");
  EXPECT_EQ(Build_AxisLegendTextParts(o, f).Legend, "! Grid error !");
  EXPECT_EQ(Build_AxisLegendTextParts(o, f).Unit, "");
}

TEST(AxisLegends, UnitFollowsTheBodeTypeAndSeparatorsAreTrimmed) {
  TGraphLegendFormatRec f;
  Init_GraphLegendFormatRec(f, ut_Pressure);
  AxisLegendOptions o;
  o.Bracket = ubt_Round;
  o.BodeType = btLevel;
  o.ShowBodeType = true;
  o.UnitFirst = false;
  // Empty legend: "  , Level  (dB)" loses its leading separators.
  EXPECT_EQ(Build_AxisLegendText(o, f), "Level  " + Get_UnitLabel(ut_Level, false, ubt_Round, false));
  o.BodeType = btReal;
  o.AllCurvesScalar = true;  // scalar curves shown as btReal need no Bode caption
  f.LegendStr = "p";
  EXPECT_EQ(Build_AxisLegendText(o, f), "p  " + Get_UnitLabel(ut_Pressure, false, ubt_Round, false));
  o.Bracket = ubt_NoUnit;
  EXPECT_EQ(Build_AxisLegendText(o, f), "p");
  o.BodeType = btLevelPhase;
  // AllCurvesScalar drops only the btReal caption; another type still shows its own.
  EXPECT_EQ(Build_AxisLegendText(o, f), "p, Level + Phase");

  o.Bracket = ubt_Rect;
  o.BodeType = btPhase;
  o.UnitFirst = true;
  // In the two-part form the caption goes with the unit and not with the legend, and UnitFirst
  // only sets the order of these two.
  AxisLegendParts parts = Build_AxisLegendTextParts(o, f);
  const std::string deg = Get_UnitLabel(ut_Degree, false, ubt_Rect, false);
  EXPECT_EQ(parts.Legend, "p");
  EXPECT_EQ(parts.Unit, deg + "  " + Get_BodeTypeCaption(btPhase));
  o.UnitFirst = false;
  EXPECT_EQ(Build_AxisLegendTextParts(o, f).Unit, Get_BodeTypeCaption(btPhase) + "  " + deg);
  f.LegendStr.clear();
  parts = Build_AxisLegendTextParts(o, f);
  EXPECT_EQ(parts.Legend, Get_BodeTypeCaption(btPhase) + "  " + deg);  // moved to the first output
  EXPECT_EQ(parts.Unit, "");
}

TEST(AxisLegends, ContourLegendsAndSmallTexts) {
  TGraphLegendFormatRec f;
  Init_GraphLegendFormatRec(f, ut_Distance);
  f.LegendStr = "Height";
  const std::string m = Get_UnitLabel(ut_Distance, false, ubt_Rect, false);
  EXPECT_EQ(Build_ContourAxisLegendText(false, true, false, ubt_Rect, f), m + "  Height");
  EXPECT_EQ(Build_ContourAxisLegendText(false, false, false, ubt_Rect, f), "Height  " + m);
  // For dates the word Date takes the place of the unit inside the chosen bracket.
  EXPECT_EQ(Build_ContourAxisLegendText(false, true, true, ubt_Round, f), "(Date)  Height");
  EXPECT_EQ(Build_ContourAxisLegendText(false, true, false, ubt_NoUnit, f), "Height");
  EXPECT_EQ(Build_ContourAxisLegendText(true, true, false, ubt_Rect, f), "! Grid error !");
  EXPECT_EQ(Build_ContourAxisLegendTextPlain(false, false, ubt_Rect, f), "Height  " + m);

  EXPECT_EQ(Get_GridErrorStr(true), "! Grid error !");
  EXPECT_EQ(Get_GridErrorStr(false), "");
  EXPECT_EQ(Get_ContourLevelErrorStr(true), "! Error: Too many contour levels !");
  EXPECT_EQ(Get_LegendBodeTypeCaption(btLevel), "Level");
  EXPECT_EQ(Get_LegendBodeTypeCaption(btLevelPhase), "Level + Phase");
  EXPECT_EQ(Get_LegendBodeTypeCaption(btImag), Get_BodeTypeCaption(btImag));
  EXPECT_TRUE(Is_EngUnitType(ut_Eng));
  EXPECT_TRUE(Is_EngUnitType(ut_MechMass));
  EXPECT_FALSE(Is_EngUnitType(ut_SCI));
  EXPECT_FALSE(Is_EngUnitType(ut_Degree));
  EXPECT_TRUE(IsTicks_GridStyle(TGridStyleTypes::gs_InsideTicks));
  EXPECT_FALSE(IsTicks_GridStyle(TGridStyleTypes::gs_Inside));
  // 26 / 3 is about 8.67 and is rounded, not cut off to 8.
  EXPECT_EQ(Get_TwoThirdsOf(13), 9);
}

TEST(AxisLegends, DateLegendPartsAndTheMonthHook) {
  const TDateTime d = Date(2025, 3, 7);
  EXPECT_EQ(Get_DateLegendPart(0, d), "2025");
  EXPECT_EQ(Get_DateLegendPart(1, d), "Mar");
  EXPECT_EQ(Get_DateLegendPart(2, d), "7");
  EXPECT_EQ(Get_DateLegendPart(3, d), "");
  // Month numbers outside 1 to 12 give an empty name.
  EXPECT_EQ(Hook_ShortMonthName(13), "");
  // The hook replaces the names for the whole process. The bytes C3 A4 are the UTF-8 form of one
  // letter, and the r after them is no hex digit, so the escape ends in time.
  Install_ShortMonthNameHook([](int32_t month) { return month == 3 ? std::string("M\xC3\xA4r") : std::string("?"); });
  EXPECT_EQ(Get_DateLegendPart(1, d), "M\xC3\xA4r");
  // A null hook brings back the built-in names; without this line later tests would get the
  // replacements.
  Install_ShortMonthNameHook(nullptr);
  EXPECT_EQ(Hook_ShortMonthName(12), "Dec");
}

TEST(ContourLevels, LinearLevelsAreClampedIntoTwoToAHundred) {
  std::vector<double> levels(200);
  // A step of 1 would give 1000 levels. The count is cut to 100, the spacing becomes 1000 / 100 =
  // 10, and the flag reports the change. The top value is never a level, so the last one is 990.
  ContourLevelResult r = Calc_ContourLevelValues(dat_lin, {0, 1000}, {0, 1000}, 1, levels);
  ASSERT_EQ(r.Count, 100);
  EXPECT_TRUE(r.Full);
  EXPECT_DOUBLE_EQ(levels[0], 0);
  EXPECT_DOUBLE_EQ(levels[1], 10);
  EXPECT_DOUBLE_EQ(levels[99], 990);
  // A step of 20 does not fit even once into 0 to 10, so the count is raised to two levels 5
  // apart, and the flag is set here too.
  r = Calc_ContourLevelValues(dat_lin, {0, 10}, {0, 10}, 20, levels);
  ASSERT_EQ(r.Count, 2);
  EXPECT_TRUE(r.Full);
  EXPECT_EQ(levels[0], 0);  // ascending also for two levels
  EXPECT_EQ(levels[1], 5);
  r = Calc_ContourLevelValues(dat_lin, {-20, 0}, {-20, 0}, 5, levels);
  EXPECT_EQ((std::vector<double>(levels.begin(), levels.begin() + r.Count)), (std::vector<double>{-20, -15, -10, -5}));
  EXPECT_FALSE(r.Full);
  std::vector<double> exact(4);  // exactly filled: not too many
  EXPECT_FALSE(Calc_ContourLevelValues(dat_lin, {-20, 0}, {-20, 0}, 5, exact).Full);
  std::vector<double> small(3);  // fewer places than levels: no overrun, the flag is set
  r = Calc_ContourLevelValues(dat_lin, {-20, 0}, {-20, 0}, 5, small);
  EXPECT_EQ(r.Count, 3);
  EXPECT_TRUE(r.Full);
  // Only count and order are fixed here, not which three of the four levels remain.
  EXPECT_TRUE(std::is_sorted(small.begin(), small.end()));
}

TEST(ContourLevels, WalkedLevelsLieHalfAStepOffZero) {
  std::vector<double> levels(100);
  // The walks start at -1 and 1, half the step of 2 on either side of zero, so no contour runs
  // along zero itself.
  ContourLevelResult r = Calc_ContourLevelValues(dat_liz, {-3, 3}, {-4, 4}, 2, levels);
  // 3 is not below R.max: the upper walk stores only 1.
  EXPECT_EQ((std::vector<double>(levels.begin(), levels.begin() + r.Count)), (std::vector<double>{-3, -1, 1}));
  r = Calc_ContourLevelValues(dat_lib, {1, 100}, {1, 100}, 1, levels);
  EXPECT_EQ((std::vector<double>(levels.begin(), levels.begin() + r.Count)),
            (std::vector<double>{1, 2, 3, 5, 9, 17, 33, 65}));
  r = Calc_ContourLevelValues(dat_liz, {-9, -1}, {-10, 0}, 2, levels);  // from RR.max, every g >= R.min
  EXPECT_EQ((std::vector<double>(levels.begin(), levels.begin() + r.Count)), (std::vector<double>{-8, -6, -4, -2, 0}));
  // A walk stopped by a full vector keeps the flag and still comes out ascending.
  std::vector<double> three(3);
  r = Calc_ContourLevelValues(dat_liz, {-9, -1}, {-10, 0}, 2, three);
  EXPECT_EQ(r.Count, 3);
  EXPECT_TRUE(r.Full);
  // The walk runs downwards and stores 0, -2, -4 before the vector is full; turning the order
  // round afterwards makes it ascending. The lowest levels are the ones missing.
  EXPECT_EQ(three, (std::vector<double>{-4, -2, 0}));
  EXPECT_EQ(Calc_ContourLevelValues(dat_log, {1, 100}, {1, 100}, 1, levels).Count, 0);
  EXPECT_EQ(Calc_ContourLevelValues(dat_lin, {1, 100}, {1, 100}, 0, levels).Count, 0);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Calc_ContourLevelValues(dat_lin, {-inf, 100}, {1, 100}, 1, levels).Count, 0);
}

TEST(ContourLevels, RenderedLevelsStayBelowTheTop) {
  std::vector<double> levels(100);
  // The relative value is counted down from the top of the range: 0 - 20 = -20.
  TContourRenderLevelRec render{TContourRenderLevelTypes::crl_BelowRelValue, 20};
  ContourLevelResult r = Calc_RenderedContourLevels(dat_lin, {-60, 0}, {-60, 0}, 10, render, levels);
  // Without this check the loop below would pass on an empty result.
  ASSERT_GT(r.Count, 0);
  for (int32_t i = 0; i < r.Count; ++i) EXPECT_LE(levels[static_cast<std::size_t>(i)], -20);
  // The range now ends at -20, leaving 40 / 10 = 4 levels from the bottom up, again without the
  // top.
  EXPECT_EQ((std::vector<double>(levels.begin(), levels.begin() + r.Count)), (std::vector<double>{-60, -50, -40, -30}));
  render = {TContourRenderLevelTypes::crl_BelowValue, -35};
  r = Calc_RenderedContourLevels(dat_liz, {-60, 0}, {-60, 0}, 10, render, levels);
  ASSERT_GT(r.Count, 0);
  for (int32_t i = 0; i < r.Count; ++i) EXPECT_LE(levels[static_cast<std::size_t>(i)], -35);
  // crl_All ignores the value beside it, so the full range gives 60 / 10 = 6 levels.
  render = {TContourRenderLevelTypes::crl_All, -35};
  r = Calc_RenderedContourLevels(dat_lin, {-60, 0}, {-60, 0}, 10, render, levels);
  EXPECT_EQ(r.Count, 6);
}

}  // namespace
