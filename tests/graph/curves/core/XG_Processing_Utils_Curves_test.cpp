// The curve routines of the processing utilities: integrals (against numpy.trapz from
// data/make_processing_fixtures.py), deviation, unwrapping, continuous phase, abscissa checks and cropping.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Processing_Utils.h"

namespace processing_curves_test {

// Builds small curves by hand and compares the processing routines with values worked out on paper
// or read from a numpy fixture. Curve fills and checks one curve, taking its length from xs, so zs
// must be at least as long; the link it is given must outlive the curve. Numbers reads the fixture
// strictly in order, and since two tests read the same file, a change to its layout has to be made
// in both. The crop test attaches a CosineLink, records what is displayed under the window, cuts,
// and compares again with the window off.
std::unique_ptr<TCurveDataGraph> Curve(const std::vector<double>& xs,
                                       const std::vector<Complex>& zs,
                                       bool isVector,
                                       CurveGraphLink* link = nullptr) {
  auto c = std::make_unique<TCurveDataGraph>(link, static_cast<int32_t>(xs.size()), isVector, "C");
  for (std::size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i]);
  c->Check_Curve();
  return c;
}

// A failed or short read leaves zeros in the rest of the vector and the stream in its fail state,
// so callers test the stream once after their last call instead of after each one.
std::vector<double> Numbers(std::istream& in, std::size_t n) {
  std::vector<double> v(n);
  for (double& d : v) in >> d;
  return v;
}

TEST(ProcessingIntegrals, ConstantOnThreePoints) {
  auto c = Curve({0, 5, 10}, {{2, 0}, {2, 0}, {2, 0}}, false);
  struct Case {
    TMinMaxRec range;
    double integral, span;
  };
  // The ranges are the whole curve, bounds between points, a stretch inside one segment, an
  // overhang on both sides and a miss. Overhang is clipped: {-5, 20} still gives 2 * 10 = 20 over
  // a span of 10, while {20, 30} gives zero for both.
  for (const Case& k : {Case{{0, 10}, 20, 10}, Case{{2.5, 7.5}, 10, 5}, Case{{1, 2}, 2, 1}, Case{{-5, 20}, 20, 10},
                        Case{{20, 30}, 0, 0}}) {
    // Starting at -1 proves that the routine writes both results even when the range misses the
    // curve and the answer is 0.
    double integral = -1, span = -1;
    Integrate_Ampl_Lin(*c, k.range, integral, span);
    EXPECT_DOUBLE_EQ(integral, k.integral) << k.range.min;
    EXPECT_DOUBLE_EQ(span, k.span) << k.range.min;
    Complex z{};
    Integrate_Values_Lin(*c, k.range, z, false, span);
    EXPECT_DOUBLE_EQ(z.x, k.integral);
    EXPECT_DOUBLE_EQ(z.y, 0.0);
  }
  double span = 0, integral = 0;
  // A first index above the last is an empty interval. The index form also returns span before
  // integral, the reverse of the range form above; both are doubles, so a swap would compile
  // unnoticed.
  Integrate_AmplIdx_Lin(*c, 2, 1, span, integral);
  EXPECT_EQ(span, 0.0);
  EXPECT_EQ(integral, 0.0);
}

// x = 0 has no logarithm, so the segment from 0 to 1 drops out together with its value 3. What
// remains is a constant 1 from 1 to 4, so span and integral are both ln 4 - ln 1.
TEST(ProcessingIntegrals, LogarithmicIntegralStartsAtTheFirstPositivePoint) {
  auto c = Curve({0, 1, 2, 4}, {{3, 0}, {1, 0}, {1, 0}, {1, 0}}, false);
  double integral = 0, span = 0;
  Integrate_Ampl_Log(*c, {0, 4}, integral, span);
  EXPECT_DOUBLE_EQ(span, std::log(4.0));
  EXPECT_DOUBLE_EQ(integral, std::log(4.0));
  // The mirror image on the negative log scale ends at the last negative point.
  auto n = Curve({-4, -2, -1, 0}, {{1, 0}, {1, 0}, {1, 0}, {3, 0}}, false);
  Integrate_Ampl_LogNeg(*n, {-4, 0}, integral, span);
  // The span keeps its sign: going from -4 to -1 gives ln 1 - ln 4 = ln 0.25, a negative number,
  // and the integral of the constant 1 follows it.
  EXPECT_DOUBLE_EQ(span, std::log(0.25));
  EXPECT_DOUBLE_EQ(integral, std::log(0.25));
}

TEST(ProcessingIntegrals, MatchNumpyTrapzOnThreeScalesAndStdDeviation) {
  const std::vector<uint8_t> bytes = curvetest::ReadSourceFile("tests/graph/curves/core/data/processing_reference.txt");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  const std::vector<double> xs = Numbers(in, 7);
  const std::vector<double> ys = Numbers(in, 7);
  const std::vector<double> trapz = Numbers(in, 3);
  const std::vector<double> dev = Numbers(in, 4);
  // Without this check a missing or shortened fixture would pass as zeros and show up only as
  // puzzling numeric differences.
  ASSERT_TRUE(in);
  std::vector<Complex> zs;
  for (double y : ys) zs.push_back({y, 0});
  auto c = Curve(xs, zs, false);
  double span = 0;
  Complex z{};
  Integrate_ValuesIdx_Lin(*c, 0, 6, false, span, z);
  EXPECT_NEAR(z.x, trapz[0], 1e-12);
  EXPECT_DOUBLE_EQ(span, 12.5);
  Integrate_ValuesIdx_Log(*c, 0, 6, false, span, z);
  EXPECT_NEAR(z.x, trapz[1], 1e-12);
  Integrate_ValuesIdx_ArSinh(*c, 0, 6, false, span, z);
  EXPECT_NEAR(z.x, trapz[2], 1e-12);
  // The range is 12.5 wide, the same as the full span checked above, so the range form has to
  // reach the same integral as the index form.
  Integrate_Values_ArSinh(*c, {0.5, 13}, z, false, span);
  EXPECT_NEAR(z.x, trapz[2], 1e-12);

  Complex sigma{};
  // dev holds the range bounds, the mean to measure from and the expected deviation, in that
  // order. The mean is supplied by the caller, not computed here.
  Get_StdDeviation(*c, {dev[0], dev[1]}, btReal, sigma, {dev[2], 0});
  EXPECT_NEAR(sigma.x, dev[3], 1e-12);
  EXPECT_EQ(sigma.y, 0.0);
  Get_StdDeviation(*c, {1.5, 2.5}, btReal, sigma, {4.5, 0});
  EXPECT_EQ(sigma.x, 0.0);
  EXPECT_EQ(sigma.y, 0.0);
  Get_StdDeviation(*c, {2.1, 2.2}, btReal, sigma, {0, 0});
  // A deviation is never negative, so -1 is distinguishable from the genuine 0 in the case before.
  EXPECT_EQ(sigma.x, -1.0);
  EXPECT_EQ(sigma.y, 0.0);
}

TEST(ProcessingPhase, UnwrapAsNumpyOnSmoothDataAndTheKeptWrapRule) {
  const std::vector<uint8_t> bytes = curvetest::ReadSourceFile("tests/graph/curves/core/data/processing_reference.txt");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  // Skips the abscissas, ordinates, integrals and deviation numbers that the integral test reads,
  // 21 in total, to reach the phase data.
  Numbers(in, 7 + 7 + 3 + 4);
  const std::vector<double> pairs = Numbers(in, 80);
  const std::vector<double> expected = Numbers(in, 40);
  ASSERT_TRUE(in);
  TZahlVector re, im, phase;
  // The fixture stores the 40 points interleaved as re, im, whereas the routine wants two separate
  // vectors.
  for (std::size_t i = 0; i < 40; ++i) {
    re.push_back(pairs[2 * i]);
    im.push_back(pairs[2 * i + 1]);
  }
  ASSERT_TRUE(Unwrap_PhaseDeg(40, re, im, phase));
  for (std::size_t i = 0; i < 40; ++i) EXPECT_NEAR(phase[i], expected[i], 1e-9) << i;

  // Turns angles into points on the unit circle, so the routine sees only wrapped directions and
  // has to recover the turns itself.
  auto unwrap = [](const std::vector<double>& degrees) {
    TZahlVector r, m, p;
    for (double d : degrees) {
      r.push_back(std::cos(d * kPi / 180));
      m.push_back(std::sin(d * kPi / 180));
    }
    EXPECT_TRUE(Unwrap_PhaseDeg(static_cast<int32_t>(degrees.size()), r, m, p));
    return p;
  };
  const TZahlVector a = unwrap({170, -170, -150});
  EXPECT_NEAR(a[0], 170, 1e-9);
  // From 170 to -170 the curve crosses the cut, so 360 is added: -170 + 360 = 190. The offset
  // stays for later points, which makes -150 come out as 210.
  EXPECT_NEAR(a[1], 190, 1e-9);
  EXPECT_NEAR(a[2], 210, 1e-9);
  const TZahlVector b = unwrap({30, -100});  // kept: a sign change with Re < 0 counts as a wrap
  // The step from 30 to -100 is only 130 degrees, which numpy would leave alone. Here the
  // imaginary part changes sign while cos(-100) is negative, so the result is -100 + 360 = 260.
  EXPECT_NEAR(b[1], 260, 1e-9);

  TZahlVector zeros(3, 0.0), out(3, 5.0);
  // Data that is zero throughout has no phase: the call reports false yet overwrites the old fives
  // with zeros. With a count of 0 it also reports false, but leaves the output untouched.
  EXPECT_FALSE(Unwrap_PhaseDeg(3, zeros, zeros, out));
  EXPECT_EQ(out, TZahlVector(3, 0.0));
  TZahlVector untouched{7.0};
  EXPECT_FALSE(Unwrap_PhaseDeg(0, zeros, zeros, untouched));
  EXPECT_EQ(untouched[0], 7.0);
}

TEST(ProcessingPhase, ContinuousPhaseOfShortAndAmplitudePhaseCurves) {
  // Amplitude/phase curves keep their stored phase, shifted by whole turns.
  auto ap = Curve({1, 2}, {{1, 370}, {1, 380}}, true);
  ap->SetIsContPhase(true);
  TZahlVector phase;
  Calc_ContPhase(*ap, phase, 0);
  // One shift of -360 applies to both points, so 370 and 380 become 10 and 20 and their distance
  // is preserved.
  EXPECT_DOUBLE_EQ(phase[0], 10.0);
  EXPECT_DOUBLE_EQ(phase[1], 20.0);
  // Two complex points are angles, not imaginary parts.
  auto two = Curve({1, 2}, {{1, 0}, {0, 1}}, true);
  Calc_ContPhase(*two, phase, 0);
  EXPECT_NEAR(phase[0], 0.0, 1e-12);
  EXPECT_NEAR(phase[1], 90.0, 1e-12);
  // A limit stops after the point past it.
  auto four = Curve({1, 2, 3, 4}, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, true);
  EXPECT_EQ(Get_LastIndexUpTo(*four, 2.5), 2);
  EXPECT_EQ(Get_LastIndexUpTo(*four, 0), 3);
  // The -1 marks entries that were not written. With the limit 2.5 the last index is 2, at x = 3,
  // so phase[3] must still hold the marker afterwards.
  phase.assign(4, -1.0);
  Calc_ContPhase(*four, phase, 2.5);
  EXPECT_NEAR(phase[2], 180.0, 1e-9);
  EXPECT_EQ(phase[3], -1.0);
}

TEST(ProcessingAbscissa, UniqueAndSameAbscissae) {
  auto equal = Curve({1, 1, 2}, {{1, 0}, {1, 0}, {1, 0}}, false);
  // The legend text is set because the error message quotes it to name the offending curve.
  equal->SetUserLegendStr("Mic 1");
  try {
    Check_UniqueAbscPoints(*equal);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Abscissa non-unique in \"Mic 1\". Please, refer to help.");
  }
  // A single point is refused as well, although nothing in it is duplicated.
  auto single = Curve({1}, {{1, 0}}, false);
  EXPECT_THROW(Check_UniqueAbscPoints(*single), Exception);
  auto fine = Curve({1, 2, 3}, {{1, 0}, {1, 0}, {1, 0}}, false);
  EXPECT_NO_THROW(Check_UniqueAbscPoints(*fine));

  // The comparison is relative and looks at abscissas only: a deviation of 1e-14 passes, 3.001
  // against 3 does not, and the different values 5 and 1 play no part.
  auto same = Curve({1, 2, 3 * (1 + 1e-14)}, {{5, 0}, {5, 0}, {5, 0}}, false);
  EXPECT_TRUE(Is_SameAbscissa(*fine, *same));
  auto other = Curve({1, 2, 3.001}, {{5, 0}, {5, 0}, {5, 0}}, false);
  EXPECT_FALSE(Is_SameAbscissa(*fine, *other));
  TCurveDataGraph e1(nullptr), e2(nullptr);
  EXPECT_TRUE(Is_SameAbscissa(e1, e2));
}

// A window weighting each abscissa with a cosine taper between its bounds.
struct CosineLink : curvetest::ScriptedLink {
  // The weight is 0 at both bounds and 1 midway: with bounds 4 and 16, x = 10 gives 0.5 - 0.5 *
  // cos(pi) = 1. While inactive it is 1 everywhere, which leaves values unchanged.
  double ProcWin_Calc_Window(double x) const override {
    if (!active) return 1.0;
    return 0.5 - 0.5 * std::cos(2 * kPi * (x - lower.Value) / (upper.Value - lower.Value));
  }
};

TEST(ProcessingCrop, CutKeepsTheDisplayAndTheScaling) {
  CosineLink link;
  link.lower = {4.0, true};
  link.upper = {16.0, true};
  std::vector<double> xs;
  std::vector<Complex> zs;
  for (int32_t i = 0; i <= 10; ++i) {
    xs.push_back(i);
    zs.push_back({1.0 + i, 0.5 * i});
  }
  auto c = Curve(xs, zs, true, &link);
  c->Scaling.ScaleValue.Ampl = 2;
  c->Scaling.ScaleValue.dBLevel = 6;
  c->Scaling.Phase.phi = 30;
  // Displayed abscissas are twice the stored ones, so the window from 4 to 16 covers stored 2 to
  // 8. Probes 6 and 12 fall on stored points, while 5, 9 and 15 fall between them.
  c->Scaling.ScaleXAxis.Stretch = 2;
  Check_CurveScaleRec(c->Scaling);
  link.active = true;
  const TCurveScaleRec scaling = c->Scaling;
  // Shown before the cut, window on: at the points and between them.
  std::vector<double> probes{5.0, 6.0, 9.0, 12.0, 15.0};
  std::vector<Complex> before;
  for (double x : probes) before.push_back(c->Get_Value(x, false, false));

  TCurveDataListGraph list(&link);
  // The list takes ownership and c is empty from here on, so the curve is reached through the
  // returned reference.
  TCurveDataGraph& cut = list.Add_Curve(std::move(c));
  CutCurves_ToProcWin(false, true, list);
  // The cut has worked the window's weights into the stored values. Leaving the window on would
  // apply the taper a second time and the comparison below would fail.
  link.active = false;
  TCurveDataGraph* c2 = &cut;
  EXPECT_EQ(c2->HistoryStr(), "Windowed part");
  ASSERT_EQ(c2->NumPoints(), 7);  // stored 2..8, the window ends on points
  EXPECT_DOUBLE_EQ(c2->xMin(), 4.0);
  EXPECT_DOUBLE_EQ(c2->xMax(), 16.0);
  EXPECT_EQ(c2->Scaling, scaling);
  for (std::size_t k = 0; k < probes.size(); ++k) {
    const Complex after = c2->Get_Value(probes[k], false, false);
    EXPECT_NEAR(after.x, before[k].x, 1e-12) << probes[k];
    EXPECT_NEAR(after.y, before[k].y, 1e-12) << probes[k];
  }

  // Bounds between points add interpolated end points.
  auto d = Curve(xs, zs, false);
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  TMinMaxRec r{2.5, 7.25};
  ASSERT_TRUE(d->RangeToIndex(r, i1, i2, imin, imax));
  // Points 3 to 7 lie inside, and the two interpolated ends make seven. The end value at 2.5 is 1
  // + 2.5 = 3.5. Note that imax is passed before imin, the reverse of RangeToIndex.
  Crop_CurveToRange(r, i1, i2, *d, imax, imin);
  ASSERT_EQ(d->NumPoints(), 7);
  EXPECT_DOUBLE_EQ(d->Get_xAxisValue(0), 2.5);
  EXPECT_DOUBLE_EQ(d->Get_Value(0, false).x, 3.5);
  EXPECT_DOUBLE_EQ(d->Get_xAxisValue(6), 7.25);
  // Bounds on points (within 1e-12) add none; negative indexes empty the curve.
  TMinMaxRec onPoints{3.0 * (1 + 1e-13), 5.0};
  // The first crop renumbered the points, so the indexes must be determined afresh before cropping
  // again.
  ASSERT_TRUE(d->RangeToIndex(onPoints, i1, i2, imin, imax));
  Crop_CurveToRange(onPoints, i1, i2, *d, imax, imin);
  EXPECT_EQ(d->NumPoints(), 3);
  Crop_CurveToRange(onPoints, -1, -1, *d, imax, imin);
  EXPECT_EQ(d->NumPoints(), 0);
}

}  // namespace processing_curves_test
