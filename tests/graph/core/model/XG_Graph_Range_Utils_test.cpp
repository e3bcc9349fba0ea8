/*
 * Checks the arithmetic that turns raw data ranges into shown axis ranges: merging defaults with
 * data, cutting out the gap around zero for logarithmic axes, widening, choosing steps, rounding
 * outward, limiting, and holding a scale ratio between two axes. Most results come back through
 * reference parameters, so records are filled first and compared afterwards, with a tolerance
 * where logarithms or powers blur the last digits. Several tests carry one record through
 * successive calls, so their statements depend on order. Unusable input gives {0, 0} from some
 * functions and leaves the output untouched in others.
 */
#include "XG_Graph_Range_Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "W_Math0.h"

namespace {

// With both arguments false the set stays empty, which the merge treats as "no default bound
// wanted".
TGraphDefRangeSet Flags(bool withMin, bool withMax) {
  TGraphDefRangeSet s;
  if (withMin) s.Include(TGraphDefRangeTypes::gdr_Min);
  if (withMax) s.Include(TGraphDefRangeTypes::gdr_Max);
  return s;
}

TEST(RangeMerge, DefaultAndDataRanges) {
  struct Case {
    TMinMaxRec D, A;
    bool withMin, withMax;
    TMinMaxRec expected;
    bool result;
  };
  const Case cases[] = {
      {{10, 20}, {0, 5}, true, false, {0, 5}, true},      // D.min 10 >= A.max 5: the data minimum
      {{2, 20}, {0, 5}, true, false, {2, 5}, true},       // D.min inside the data
      {{0, 100}, {200, 300}, true, true, {0, 0}, true},   // D taken, no overlap with the data
      {{0, 100}, {50, 300}, true, true, {0, 100}, true},  // D taken
      {{0, 10}, {2, 5}, false, true, {2, 10}, true},      // D.max above A.min
      {{0, 1}, {2, 5}, false, true, {2, 5}, true},        // D.max below A.min: the data
      {{5, 5}, {2, 8}, true, true, {2, 5}, true},         // both flags, unusable D: the max rule wins
      {{0, 100}, {3, 3}, false, false, {0, 0}, false},    // no flags, unusable data
      {{0, 100}, {3, 3}, true, true, {0, 100}, true},     // unusable data: D whole
      {{0, 100}, {1, 2}, false, false, {1, 2}, true},     // no flags: the data
  };
  for (const Case& c : cases) {
    // The seed {9, 9} is not an expected result in the table, so a call that leaves the output
    // alone fails. The row that returns false still expects {0, 0}, hence the output must be
    // written on failure too.
    TMinMaxRec out{9, 9};
    EXPECT_EQ(Merge_DefaultAndDataRange(c.D, c.A, Flags(c.withMin, c.withMax), out), c.result)
        << c.D.min << " " << c.A.min;
    EXPECT_EQ(out, c.expected) << c.D.min << " " << c.A.min << " " << c.withMin << c.withMax;
  }
}

TEST(RangeShownInterval, SelectSplitAndCompleteTheLogGap) {
  // The gap is the stretch around zero that a logarithmic axis cannot show. Positive log types run
  // from gap.max to range.max, here 0.01 to 1000, negative ones from range.min to gap.min, here
  // -50 to -0.1, and linear types ignore the gap.
  const TMinMaxRec range{-50, 1000};
  const TMinMaxRec gap{-0.1, 0.01};
  EXPECT_EQ(Select_RangeForAxisType(dat_log, range, gap), (TMinMaxRec{0.01, 1000}));
  EXPECT_EQ(Select_RangeForAxisType(dat_one, range, gap), (TMinMaxRec{-50, -0.1}));
  EXPECT_EQ(Select_RangeForAxisType(dat_lin, range, gap), range);
  EXPECT_EQ(Select_RangeForAxisType(dat_rat, {-5, -1}, {0, 0}), (TMinMaxRec{0, 0}));  // nothing positive

  // Splitting is the reverse of selecting: a shown interval is written back into range and gap.
  // Both records are carried through the next three calls, so bounds on the side that a call does
  // not concern must survive it.
  TMinMaxRec r = range, g = gap;
  // A positive log type stores its lower bound in g.max and its upper bound in r.max, so r.min
  // keeps -50.
  Split_RangeForAxisType(dat_oct, {0.5, 200}, r, g);
  EXPECT_EQ(g.max, 0.5);
  EXPECT_EQ(r.max, 200);
  EXPECT_EQ(r.min, -50);
  // On the negative side the outer bound -30 goes to r.min and the one nearest zero, -2, to g.min.
  Split_RangeForAxisType(dat_rne, {-30, -2}, r, g);
  EXPECT_EQ(r.min, -30);
  EXPECT_EQ(g.min, -2);
  // A date axis has no gap, so the interval replaces the whole range.
  Split_RangeForAxisType(dat_Date, {1, 2}, r, g);
  EXPECT_EQ(r, (TMinMaxRec{1, 2}));

  TMinMaxRec fill{0, 0};
  // An unusable gap is filled from zero to the data bound nearest zero: 3 for {3, 70}, and -3 for
  // {-70, -3} below.
  Complete_LogGap({3, 70}, fill);
  EXPECT_EQ(fill, (TMinMaxRec{0, 3}));
  fill = {0, 0};
  Complete_LogGap({-70, -3}, fill);
  EXPECT_EQ(fill, (TMinMaxRec{-3, 0}));
  fill = {-1, 1};  // already usable
  Complete_LogGap({3, 70}, fill);
  EXPECT_EQ(fill, (TMinMaxRec{-1, 1}));
}

TEST(RangeWidening, DegenerateRangesAndMargins) {
  TMinMaxRec r{7.3, 7.3};
  // A single value gets zero as its other end, and its own end is rounded up in magnitude so that
  // the value does not sit on the border. Zero has no magnitude to scale from and gets {-1, 1}.
  Widen_DegenerateRange(r);
  EXPECT_EQ(r, (TMinMaxRec{0, Ceil_2SignifDigitsBy5(7.3)}));
  EXPECT_GT(r.max, 7.3);
  r = {0, 0};
  Widen_DegenerateRange(r);
  EXPECT_EQ(r, (TMinMaxRec{-1, 1}));
  r = {-42, -42};
  Widen_DegenerateRange(r);
  EXPECT_EQ(r, (TMinMaxRec{-Ceil_2SignifDigitsBy5(42), 0}));
  EXPECT_LT(r.min, -42);

  TMinMaxRec range{0, 10}, gap;
  // A linear range grows by 5 % of its span at each end: 0.5 for a span of 10. The gap plays no
  // part here.
  Widen_RangeMargins(dat_lin, range, gap);
  EXPECT_EQ(range, (TMinMaxRec{-0.5, 10.5}));
  // One decade widens by 1 + ln 10 / ln 20 at each end.
  const double f = 1 + std::log(10.0) / std::log(20.0);
  range = {-5, 1000};
  gap = {-1, 100};
  // On a log axis the shown part runs from gap.max to range.max, so these two are divided and
  // multiplied by the factor, about 1.77: 100 becomes about 56.5 and 1000 about 1769. The negative
  // bound range.min is not part of that interval and stays.
  Widen_RangeMargins(dat_log, range, gap);
  EXPECT_DOUBLE_EQ(gap.max, 100 / f);
  EXPECT_DOUBLE_EQ(range.max, 1000 * f);
  EXPECT_EQ(range.min, -5);
  range = {-1000, -1};
  gap = {-100, 0};
  // For the negative log type the pair is range.min and gap.min: the outer bound moves away from
  // zero and the inner one towards it.
  Widen_RangeMargins(dat_lon, range, gap);
  EXPECT_DOUBLE_EQ(range.min, -1000 * f);
  EXPECT_DOUBLE_EQ(gap.min, -100 / f);
  range = {-5, 1000};  // no positive gap: nothing to widen, and no infinity stored
  gap = {-1, 0};
  Widen_RangeMargins(dat_log, range, gap);
  EXPECT_EQ(range, (TMinMaxRec{-5, 1000}));
  EXPECT_EQ(gap, (TMinMaxRec{-1, 0}));

  // Decades are the base 10 logarithm of the ratio of the bounds, and octaves the base 2
  // logarithm: 160 / 20 = 8 = 2^3 gives 3. Linear types, and a log range whose bounds differ in
  // sign, give 0.
  EXPECT_DOUBLE_EQ(Get_RangeDecades(dat_log, {10, 10000}), 3);
  EXPECT_DOUBLE_EQ(Get_RangeDecades(dat_rne, {-1000, -10}), 2);
  EXPECT_DOUBLE_EQ(Get_RangeOctaves(dat_oct, {20, 160}), 3);
  EXPECT_EQ(Get_RangeDecades(dat_lin, {10, 10000}), 0);
  EXPECT_EQ(Get_RangeDecades(dat_log, {-10, 10000}), 0);
}

TEST(RangeSteps, LinearStepChoiceAndOutwardRounding) {
  // A manual step counts only when it is set: 7 is kept, while 0 falls back to the automatic
  // choice, which for 360 degrees is 30. In automatic mode the 7 is ignored.
  EXPECT_EQ(Choose_LinStep(TRoundingModeTypes::rmt_Manual, ut_SCI, 100, 7), 7);
  EXPECT_EQ(Choose_LinStep(TRoundingModeTypes::rmt_Auto, ut_SCI, 100, 7), Get_NiceGridStep(false, 100));
  EXPECT_EQ(Choose_LinStep(TRoundingModeTypes::rmt_Manual, ut_Degree, 360, 0), 30);
  EXPECT_EQ(Choose_LinStep(TRoundingModeTypes::rmt_Auto, ut_SCI, 0, 0), 1);  // 0 becomes 1

  TGraphRangeRec G;
  G.R = {0.3, 9.2};
  TMinMaxRec RR;
  double step = 0;
  // A span of 8.9 gets step 1, and the bounds move outward to multiples of it: 0.3 down to 0 and
  // 9.2 up to 10.
  AutoStep_LinAxisRange(G, RR, step);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(RR, (TMinMaxRec{0, 10}));
  G.Step.RoundingMode = TRoundingModeTypes::rmt_Exact;
  AutoStep_LinAxisRange(G, RR, step);
  EXPECT_EQ(RR, G.R);
  // Back to automatic rounding, so that the next result is due to the date type alone and not to
  // the exact mode.
  G.Step.RoundingMode = TRoundingModeTypes::rmt_Auto;
  G.AxisType = dat_Date;  // date ranges are not rounded
  AutoStep_LinAxisRange(G, RR, step);
  EXPECT_EQ(RR, G.R);
  G.R = {5, 5};
  G.Step.Lin = 0.25;
  // With an unusable range there is no span to derive a step from, so the stored linear step is
  // returned, although the mode is automatic.
  AutoStep_LinAxisRange(G, RR, step);
  EXPECT_EQ(RR, (TMinMaxRec{0, 0}));
  EXPECT_EQ(step, 0.25);

  // Dividing the lower bound by 0.1 gives a hair less than -3, which a plain floor would turn into
  // -4 and so a bound of -0.4.
  TMinMaxRec r{-0.30000000000000004, 0.7};
  Round_LinRangeToStep(r, 0.1);
  EXPECT_NEAR(r.min, -0.3, 1e-15);  // the tolerance keeps a bound that lies on the grid
  EXPECT_NEAR(r.max, 0.7, 1e-15);
}

TEST(RangeSteps, DecadeAxisRoundsToTheShownMantissas) {
  TGraphRangeRec G;
  G.AxisType = dat_log;
  G.R = {3, 7000};
  TMinMaxRec RR;
  double ratio = 0;
  TGraphStepLogTypes step = TGraphStepLogTypes::gsl_None;
  // Both bounds already have whole mantissas, 3 and 7, so rounding to this step leaves them where
  // they are.
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full, step);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_Dec01);  // 3.37 decades
  EXPECT_DOUBLE_EQ(RR.min, 3);
  EXPECT_DOUBLE_EQ(RR.max, 7000);
  TMinMaxRec r = G.R;
  // With mantissas 1, 2 and 5 the lower bound 3 drops to 2, and 7000 passes 5000 and lands on
  // 10000.
  Round_LogRangeToStep(dat_log, TGraphStepLogTypes::gsl_Dec0125, r, 0);
  EXPECT_DOUBLE_EQ(r.min, 2);
  EXPECT_DOUBLE_EQ(r.max, 10000);
  r = {0.3, 0.5};
  Round_LogRangeToStep(dat_log, TGraphStepLogTypes::gsl_Dec01, r, 0);
  EXPECT_DOUBLE_EQ(r.min, 0.3);  // exact decimal mantissas stay
  EXPECT_DOUBLE_EQ(r.max, 0.5);
  r = {0.2, 50};
  Round_LogRangeToStep(dat_log, TGraphStepLogTypes::gsl_Dec0125, r, 0);
  EXPECT_DOUBLE_EQ(r.min, 0.1);  // a lower bound on a grid value moves one further
  EXPECT_DOUBLE_EQ(r.max, 50);   // an upper one stays
  r = {0.02, 30};
  // Only powers of ten are left as targets: 0.02 drops to 0.01 and 30 rises to 100.
  Round_LogRangeToStep(dat_log, TGraphStepLogTypes::gsl_Dec10, r, 0);
  EXPECT_DOUBLE_EQ(r.min, 0.01);
  EXPECT_DOUBLE_EQ(r.max, 100);
  r = {-7000, -3};  // negative bounds round the other way in magnitude
  Round_LogRangeToStep(dat_lon, TGraphStepLogTypes::gsl_Dec0125, r, 0);
  EXPECT_DOUBLE_EQ(r.min, -10000);
  EXPECT_DOUBLE_EQ(r.max, -2);

  G.R = {1, 1e6};  // six decades
  // The step gets coarser as the span grows: about 3.4 decades gave gsl_Dec01, six give
  // gsl_Dec0125 and nine give gsl_Dec10.
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full, step);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_Dec0125);
  G.R = {1, 1e9};
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full, step);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_Dec10);
  // Fixed decades decide the step in their mode.
  G.FixedDecades = 10;
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full_FixedDecades, step);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_Dec10);
  // The range now covers only about 1.3 decades, yet the step stays coarse. This is the case that
  // proves FixedDecades decides, because nine decades would give gsl_Dec10 anyway.
  G.R = {1, 20};
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full_FixedDecades, step);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_Dec10);
  // A manual step that is set is kept.
  G.Step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  G.Step.Log = TGraphStepLogTypes::gsl_Dec0125;
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full, step);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_Dec0125);
  EXPECT_DOUBLE_EQ(RR.max, 20);
  G.R = {5, 5};
  // Equal bounds give the empty range here as well, even with a manual step set.
  AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full, step);
  EXPECT_EQ(RR, (TMinMaxRec{0, 0}));
}

TEST(RangeSteps, RatioAndOctaveAxes) {
  TGraphStepLogTypes step = TGraphStepLogTypes::gsl_None;
  double ratio = 0;
  // Ratio types return their step through the ratio argument and band types through the step
  // argument. Each call leaves the other output as it was, which is why both variables are carried
  // along.
  Choose_LogStep(dat_rat, 6, step, ratio);
  EXPECT_EQ(ratio, 10);
  Choose_LogStep(dat_rne, 2, step, ratio);
  EXPECT_EQ(ratio, 2);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_None);  // not changed for ratio types
  Choose_LogStep(dat_oct, 6, step, ratio);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_oct1);
  Choose_LogStep(dat_one, 4, step, ratio);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_oct3);
  Choose_LogStep(dat_oct, 3, step, ratio);
  EXPECT_EQ(step, TGraphStepLogTypes::gsl_oct6);

  TMinMaxRec r{3, 100};
  // With ratio 2 the grid is the powers of two: 3 goes down to 2 and 100 up to 128. The mirrored
  // negative range gives the same magnitudes.
  Round_LogRangeToStep(dat_rat, TGraphStepLogTypes::gsl_None, r, 2);
  EXPECT_DOUBLE_EQ(r.min, 2);
  EXPECT_DOUBLE_EQ(r.max, 128);
  r = {-100, -3};
  Round_LogRangeToStep(dat_rne, TGraphStepLogTypes::gsl_None, r, 2);
  EXPECT_DOUBLE_EQ(r.min, -128);
  EXPECT_DOUBLE_EQ(r.max, -2);

  r = {90, 1100};  // third octaves: the nominal band centres below and above
  Round_LogRangeToStep(dat_oct, TGraphStepLogTypes::gsl_oct3, r, 0);
  // The first argument selects the band table: 1 for third octaves, 0 for whole octaves. The
  // inequalities below also check that rounding went outward and did not merely match the lookup.
  EXPECT_DOUBLE_EQ(r.min, Get_BandCenterFreq(1, Find_BandAtOrBelow(1, 90)));
  EXPECT_DOUBLE_EQ(r.max, Get_BandCenterFreq(1, Find_BandAtOrAbove(1, 1100)));
  EXPECT_LE(r.min, 90);
  EXPECT_GE(r.max, 1100);
  r = {100, 1e9};  // beyond the last band: the last band, not the first
  Round_LogRangeToStep(dat_oct, TGraphStepLogTypes::gsl_oct1, r, 0);
  EXPECT_DOUBLE_EQ(r.max, Get_BandCenterFreq(0, Get_BandMaxIndex(0)));
  EXPECT_LT(r.min, r.max);
}

TEST(RangeSteps, LogRoundingWithoutAStepIsAProgrammingError) {
  TMinMaxRec r{1, 100};
  // A plain EXPECT_THROW could not look at the number that the exception carries, so it is caught
  // by hand, and FAIL covers the case that nothing is thrown.
  try {
    // A ratio of 2 is passed, but a decade axis does not fall back on it: the log step itself must
    // be set.
    Round_LogRangeToStep(dat_log, TGraphStepLogTypes::gsl_None, r, 2);
    FAIL() << "no exception";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 29);
  }
  // The mirrored mistake: a ratio axis given a log step but a ratio of 0.
  EXPECT_THROW(Round_LogRangeToStep(dat_rat, TGraphStepLogTypes::gsl_Dec01, r, 0), EMTSystem);
  EXPECT_THROW(Round_LogRangeToStep(dat_one, TGraphStepLogTypes::gsl_None, r, 0), EMTSystem);
  EXPECT_NO_THROW(Round_LogRangeToStep(dat_lin, TGraphStepLogTypes::gsl_None, r, 0));
  // The same record went through all the calls above, so this also shows that the throwing ones
  // did not alter it.
  EXPECT_EQ(r, (TMinMaxRec{1, 100}));
}

TEST(RangeSteps, GraphRangeRecordGetsItsStep) {
  TGraphRangeRec G;
  G.AxisType = dat_rat;
  G.R = {1, 1e6};
  // Six decades give ratio 10, and 1e6 is itself a power of ten, so the upper bound stays.
  AutoStep_GraphRangeRec(G);
  EXPECT_EQ(G.Step.Ratio, 10);
  EXPECT_DOUBLE_EQ(G.RR.max, 1e6);
  G.AxisType = dat_lin;
  G.R = {-3.2, 7.1};
  AutoStep_GraphRangeRec(G);
  EXPECT_EQ(G.Step.Lin, 2);  // 10.3 / 10 rounds up to 2
  EXPECT_EQ(G.RR, (TMinMaxRec{-4, 8}));
  EXPECT_EQ(G.Step.Ratio, 10);  // other parts of the step stay
}

TEST(RangeFullModes, SymmetricZeroBasedAndFixedLevel) {
  TGraphRangeRec G;
  G.R = {-37, -3};
  G.FixeddB = 50;
  TMinMaxRec RR;
  double step = 0;
  // The top -3 rounds up to 0 on the step of 5, and the bottom lies the fixed 50 below it. The
  // data minimum -37 does not enter the result.
  AutoRange_FullModes(TMaximizingTypes::max_Full_FixedLevel, G, RR, step);
  EXPECT_EQ(step, 5);
  EXPECT_EQ(RR, (TMinMaxRec{-50, 0}));

  G.R = {-3, 17};
  // The larger magnitude, 17, is used on both sides, so the step is chosen for a span of 34 and
  // both ends round out to 20.
  AutoRange_FullModes(TMaximizingTypes::max_Full_SymRange, G, RR, step);
  EXPECT_EQ(step, Get_NiceGridStep(false, 34));
  EXPECT_EQ(RR, (TMinMaxRec{-20, 20}));
  // The negative minimum is dropped. From 0 to 17 the upper bound rounds up to 18, and with exact
  // rounding it stays at 17.
  AutoRange_FullModes(TMaximizingTypes::max_Full_ZeroBased, G, RR, step);
  EXPECT_EQ(RR.min, 0);
  EXPECT_EQ(RR.max, 18);
  G.Step.RoundingMode = TRoundingModeTypes::rmt_Exact;
  AutoRange_FullModes(TMaximizingTypes::max_Full_ZeroBased, G, RR, step);
  EXPECT_EQ(RR, (TMinMaxRec{0, 17}));
  AutoRange_FullModes(TMaximizingTypes::max_Min, G, RR, step);
  EXPECT_EQ(RR, G.R);
  // Seeded with a range no mode would give, to tell "left alone" from "emptied".
  RR = {1, 2};
  G.R = {4, 4};  // unusable: nothing happens
  AutoRange_FullModes(TMaximizingTypes::max_Full_SymRange, G, RR, step);
  EXPECT_EQ(RR, (TMinMaxRec{1, 2}));
}

TEST(RangeLimits, DecadeLimitAndAlignmentByWholeSteps) {
  TMinMaxRec r{1e-9, 100};
  // The outer bound is kept and the one nearest zero moves: 100 / 10^3 = 0.1. For the negative
  // type -100 / 10^2 = -1, and a linear range is not limited.
  Limit_RangeToDecades(dat_log, r, 3);
  EXPECT_DOUBLE_EQ(r.min, 0.1);
  r = {-100, -1e-9};
  Limit_RangeToDecades(dat_one, r, 2);
  EXPECT_DOUBLE_EQ(r.max, -1);
  r = {1, 100};
  Limit_RangeToDecades(dat_lin, r, 1);
  EXPECT_EQ(r, (TMinMaxRec{1, 100}));

  TMinMaxRec g{-100, 100};
  // The grid keeps its phase, since bounds move by whole steps only. From -100 to -33 fit 6 steps,
  // of which 5 are taken, giving -50. From 100 to 47 fit 5, of which 4 are taken, giving 60.
  Align_RangeToLimitsByStep({-33, 47}, g, 10);
  EXPECT_EQ(g, (TMinMaxRec{-50, 60}));  // k - 1 of the k whole steps: at least one step outside
  g = {-20, 30};
  Align_RangeToLimitsByStep({-33, 47}, g, 10);
  EXPECT_EQ(g, (TMinMaxRec{-33, 47}));  // inside: the limits
  // Steps that cannot be divided by or counted with must leave the range as it was. It is set anew
  // in each round so that one failure does not spill into the next.
  for (const double s :
       {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    g = {-100, 100};
    Align_RangeToLimitsByStep({-33, 47}, g, s);
    EXPECT_EQ(g, (TMinMaxRec{-100, 100})) << s;
  }
}

TEST(IsoRange, RatiosAndRangesAgree) {
  TIsoGridRec iso;
  const TWHRec size{800, 400};
  Calc_IsoRatios(dat_lin, dat_lin, {0, 100}, iso, size, {0, 25});
  EXPECT_DOUBLE_EQ(iso.yLin_xLin, 0.5);  // 800 / 400 * 25 / 100
  // Both linear ordinate types share one ratio. A logarithmic abscissa needs another, which has
  // not been calculated yet.
  EXPECT_TRUE(Is_IsoRatioSet(dat_lin, dat_liz, iso));
  EXPECT_FALSE(Is_IsoRatioSet(dat_log, dat_lin, iso));
  iso.Mode = TGraphIsoModeTypes::ism_max;
  // The same ranges come back: the ordinate keeps its top and its span follows the abscissa.
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 100}, iso, size, {-10, 25}), (TMinMaxRec{0, 25}));
  // The span is 0.5 * 100 * 400 / 800 = 25. This mode keeps the bottom, so -10 leads to 15, where
  // the previous one kept the top.
  iso.Mode = TGraphIsoModeTypes::ism_min;
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 100}, iso, size, {-10, 25}), (TMinMaxRec{-10, 15}));
  // The doubled abscissa span gives an ordinate span of 50, laid evenly around the middle 5 of the
  // old range.
  iso.Mode = TGraphIsoModeTypes::ism_center;
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 200}, iso, size, {0, 10}), (TMinMaxRec{-20, 30}));

  // Logarithmic ordinate over a logarithmic abscissa: decades per decade.
  Calc_IsoRatios(dat_log, dat_log, {10, 10000}, iso, size, {1, 100});
  // Two ordinate decades over three abscissa decades, times the size ratio 800 / 400.
  EXPECT_NEAR(iso.yLog_xLog, 2.0 * 2 / 3, 1e-15);
  iso.Mode = TGraphIsoModeTypes::ism_max;
  TMinMaxRec y = Calc_IsoRange(dat_log, dat_log, {10, 10000}, iso, size, {1, 100});
  EXPECT_NEAR(y.min, 1, 1e-12);
  EXPECT_NEAR(y.max, 100, 1e-12);
  iso.Mode = TGraphIsoModeTypes::ism_center;
  // On a negative log ordinate the bounds are mirrored, so a slip in sign would return them
  // swapped. The two decades around the middle -10 give back -100 and -1.
  y = Calc_IsoRange(dat_log, dat_lon, {10, 10000}, iso, size, {-100, -1});
  EXPECT_LT(y.min, y.max);
  EXPECT_NEAR(y.min, -100, 1e-12);
  EXPECT_NEAR(y.max, -1, 1e-12);
  iso.Mode = TGraphIsoModeTypes::ism_min;
  y = Calc_IsoRange(dat_log, dat_lon, {10, 10000}, iso, size, {-50, -1});
  EXPECT_NEAR(y.min, -100, 1e-12);  // keeps the bottom (-1 is nearest to zero)
  EXPECT_NEAR(y.max, -1, 1e-12);
}

TEST(IsoRange, UnusableInputGivesTheEmptyRange) {
  TIsoGridRec iso;
  iso.yLin_xLin = 1;
  // Far too large on purpose, so that the power of ten in the last range calculation leaves the
  // range of a double.
  iso.yLog_xLin = 1e6;
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 1}, iso, {800, 400}, {0, 1}), (TMinMaxRec{0, 0}));  // ism_off
  iso.Mode = TGraphIsoModeTypes::ism_max;
  // A zero width or height leaves no usable size ratio, so either one alone must give the empty
  // range.
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 1}, iso, {0, 400}, {0, 1}), (TMinMaxRec{0, 0}));
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 1}, iso, {800, 0}, {0, 1}), (TMinMaxRec{0, 0}));
  // 10^-(1e6 * 500) underflows to 0 and 10^(...) overflows: a non-finite result is the empty range.
  iso.Mode = TGraphIsoModeTypes::ism_min;
  EXPECT_EQ(Calc_IsoRange(dat_lin, dat_log, {0, 1000}, iso, {800, 400}, {1, 10}), (TMinMaxRec{0, 0}));
  // A zero abscissa span has no ratio: the stored one stays.
  Calc_IsoRatios(dat_lin, dat_lin, {5, 5}, iso, {800, 400}, {0, 1});
  EXPECT_EQ(iso.yLin_xLin, 1);
  // A zero height must not overwrite the stored ratio either.
  Calc_IsoRatios(dat_lin, dat_lin, {0, 5}, iso, {800, 0}, {0, 1});
  EXPECT_EQ(iso.yLin_xLin, 1);
}

}  // namespace
