/*
 * Pins down the numeric helpers of the math unit: integer and tolerance tests, clamps, rounding to
 * pleasant numbers, guarded elementary functions, decibel levels, ranges, axis scaling and
 * frequency bands. Most checks are tables of a call, its expected value and a name printed on
 * failure. The axis mappings are also tested as a round trip, value to position and back, for a
 * list of axis types. Many cases fix what happens at the edges, such as ties, reversed limits,
 * zero, non-finite input and indices out of range.
 */
#include "W_Math0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ReferenceTable.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

TEST(Math0Integers, TestsAndBounds) {
  EXPECT_TRUE(Int_IsEven(-4));
  EXPECT_TRUE(Int_IsOdd(-3));
  // An even number moves up by one whatever its sign, so 4 becomes 5 and -2 becomes -1; odd
  // numbers stay.
  EXPECT_EQ(Int_MakeOdd(4), 5);
  EXPECT_EQ(Int_MakeOdd(-3), -3);
  EXPECT_EQ(Int_MakeOdd(-2), -1);
  // The accepted range is narrower than int32: this value is refused although it lies 3647 below
  // the largest one. The next is accepted at 10002 above the smallest.
  EXPECT_FALSE(Fits_IntRange(2147480000));
  EXPECT_TRUE(Fits_IntRange(-2147473646));
  EXPECT_TRUE(IsNearZero(-9e-101));
  EXPECT_FALSE(IsNearZero(1e-99));
  // The exponent of 1234.5 is 3, so the scale is 1 and both numbers truncate to 1234; 1235.0 does
  // not.
  EXPECT_TRUE(Equal_SignifDigits(3, 1234.5, 1234.9));  // s = 10^(3 - 3)
  EXPECT_FALSE(Equal_SignifDigits(3, 1234.5, 1235.0));
  // Here the exponent is -2 and the scale 10^(2 + 2), which gives about -123 and -123.9, both cut
  // to -123. The next pair gives -123 and -125.
  EXPECT_TRUE(Equal_SignifDigits(2, -0.0123, -0.01239));  // truncation toward zero
  EXPECT_FALSE(Equal_SignifDigits(2, -0.0123, -0.0125));
  // A purely relative test could never accept zero against a nonzero number, so very small
  // differences must pass on their own.
  EXPECT_TRUE(Equal_RelTol(0, 1e-21, 1e-9));
  EXPECT_TRUE(Equal_RelTol(1, 1 + 1e-10, 1e-9));
  EXPECT_FALSE(Equal_RelTol(1, 1.1, 1e-3));
  // Compares by value, not by bits: -0.0 equals 0.0.
  EXPECT_TRUE(Equal_DoublePair(Complex{1, -0.0}, Complex{1, 0.0}));
  EXPECT_FALSE(Equal_DoublePair(TMinMaxRec{1, 2}, TMinMaxRec{1, 3}));
  EXPECT_EQ(Compare_Doubles(2, 1), 1);
  EXPECT_EQ(Compare_Doubles(1, 1), 0);
  EXPECT_EQ(Compare_Doubles(-1, 1), -1);
  EXPECT_EQ(MinMaxIntRec_Width({-5, 7}), 12);
  // The width would be 2147483649, which no longer fits in int32, so it throws instead of
  // wrapping.
  EXPECT_THROW(MinMaxIntRec_Width({std::numeric_limits<int32_t>::min(), 1}), EIntOverflow);
}

TEST(Math0Clamps, ChangesAreReported) {
  double x = 5;
  EXPECT_TRUE(Clamp_Double(x, 0, 3));
  EXPECT_EQ(x, 3);
  EXPECT_FALSE(Clamp_Double(x, 0, 3));
  x = 2;
  // Trace: 2 is not above 3, so Hi leaves it alone, then Lo lifts it to 4.
  EXPECT_TRUE(Clamp_Double(x, 4, 3));  // reversed limits: Hi first, then Lo wins
  EXPECT_EQ(x, 4);
  T3Vector v{-1, 0.5, 9};
  EXPECT_TRUE(Clamp_Double3(v, 0, 1));
  EXPECT_EQ(v, (T3Vector{0, 0.5, 1}));
  double three[3] = {0.1, 0.2, 2};
  EXPECT_TRUE(Clamp_Double3(three, 0, 1));
  EXPECT_EQ(three[2], 1);
  int32_t i = -3;
  EXPECT_TRUE(Clamp_Int(0, 10, i));
  EXPECT_EQ(i, 0);
  i = 2;
  // Trace: 2 is lifted to 4, then cut to 3. The integer version also takes its limits before the
  // value, so its calls cannot be copied from Clamp_Double.
  EXPECT_TRUE(Clamp_Int(4, 3, i));  // Lo first, then Hi wins
  EXPECT_EQ(i, 3);
  double y = 7;
  EXPECT_TRUE(Clamp_ToMinMaxRec({0, 5}, y));
  EXPECT_EQ(y, 5);

  TMinMaxRec r{1, 2};
  EXPECT_FALSE(MinMaxRec_Extend(r, 1.5));
  EXPECT_TRUE(MinMaxRec_Extend(r, 3));
  // True as soon as one end moves: the minimum drops from 1 to -1 while the maximum stays 3.
  EXPECT_TRUE(MinMaxRec_ExtendByRec({-1, 0}, r));
  EXPECT_EQ(r, (TMinMaxRec{-1, 3}));
  int32_t lo = 0, hi = 0;
  EXPECT_TRUE(Extend_IntMinMax(-2, lo, hi));
  EXPECT_TRUE(Extend_IntMinMax(4, lo, hi));
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 4);
  double m = 1;
  // The magnitude is stored, not the signed value, so -3 makes m equal 3.
  EXPECT_TRUE(Update_MaxAbsDouble(m, -3));
  EXPECT_EQ(m, 3);
  EXPECT_FALSE(Update_MaxDouble(m, 2));
  EXPECT_TRUE(Update_MinDouble(m, 2));
  int32_t mi = 5;
  EXPECT_TRUE(Update_MinInt(mi, 1));
  EXPECT_TRUE(Update_MaxInt(mi, 6));
  T2Vector vm{1, 1};
  // Works per component and reports a change in either: x keeps 1, y drops to 0.
  EXPECT_TRUE(Vec2_UpdateMin({2, 0}, vm));
  EXPECT_EQ(vm, (T2Vector{1, 0}));
}

TEST(Math0Clamps, BestIndexTiesGoToTheLatest) {
  // The minimum 1 stands at indices 1 and 3, the maximum 5 at 4 and 5. An equal value replaces the
  // earlier one, so 3 and 5 win.
  const double values[] = {3, 1, 4, 1, 5, 5};
  int32_t minIndex = -1, maxIndex = -1;
  // The starting values lose to every entry. The lowest double is -max(), as min() is the smallest
  // positive normal number.
  double best = std::numeric_limits<double>::max(), worst = -std::numeric_limits<double>::max();
  for (int32_t k = 0; k < 6; ++k) {
    Update_MinMaxIndex(mm_Min, k, minIndex, values[k], best);
    Update_MinMaxIndex(mm_Max, k, maxIndex, values[k], worst);
  }
  EXPECT_EQ(minIndex, 3);
  EXPECT_EQ(maxIndex, 5);
  double companion = 0, b = 0;
  // A type that is neither minimum nor maximum changes nothing and returns false.
  EXPECT_FALSE(Update_MinMaxValue(static_cast<TMinMaxTypes>(2), companion, b, 9, -1));
  EXPECT_TRUE(Update_MinMaxValue(mm_Max, companion, b, 9, 1));
  // The companion is carried along when its value wins: 1 beats b = 0, so 9 is stored.
  EXPECT_EQ(companion, 9);
  TMinMaxRec r{1, 2};
  MinMaxRec_Flip(r);
  EXPECT_EQ(r, (TMinMaxRec{2, 1}));
  T3Vector p{1, 2, 3}, q{4, 5, 6};
  Swap_Vec3(p, q);
  EXPECT_EQ(p.x, 4);
}

TEST(Math0NiceNumbers, Table) {
  struct Case {
    const char* name;
    double got;
    double expected;
  };
  // The inputs next to 2 and -3 differ from the integer only by rounding noise and must not jump
  // to the next one. The By5 functions use half a unit of the second digit: 1234 has unit 100, so
  // it rises in steps of 50 to 1250. Multiplying by 1.0 turns an integer result into a double,
  // since braces refuse that narrowing.
  const Case cases[] = {
      {"Ceil_Tol(2.0000000000000004)", Ceil_Tol(2.0000000000000004), 2},
      {"Ceil_Tol(2.1)", Ceil_Tol(2.1), 3},
      {"Ceil_Tol(-2.5)", Ceil_Tol(-2.5), -2},
      {"Floor_Tol(-3.5)", Floor_Tol(-3.5), -4},
      {"Floor_Tol(-3.0000000000000004)", Floor_Tol(-3.0000000000000004), -3},
      {"Floor_Tol(3.5)", Floor_Tol(3.5), 3},
      {"Round_2SignifDigitsBy5(123)", Round_2SignifDigitsBy5(123), 125},
      {"Round_2SignifDigits(1234, 1)", Round_2SignifDigits(1234, 1), 1200},
      {"Round_2SignifDigits(0.0567, 1)", Round_2SignifDigits(0.0567, 1), 0.06},
      {"Round_2SignifDigits(0, 1)", Round_2SignifDigits(0, 1), 0},
      {"Ceil_2SignifDigits(1234)", Ceil_2SignifDigits(1234), 1300},
      {"Ceil_2SignifDigits(1300)", Ceil_2SignifDigits(1300), 1300},
      {"Floor_2SignifDigits(1299)", Floor_2SignifDigits(1299), 1200},
      {"Floor_2SignifDigits(-1234)", Floor_2SignifDigits(-1234), -1300},
      {"Ceil_2SignifDigitsBy5(1234)", Ceil_2SignifDigitsBy5(1234), 1250},
      {"Combine_IntAndFrac(3.7, 1.25)", Combine_IntAndFrac(3.7, 1.25), 3.25},
      {"Combine_IntAndFrac(-3.7, -1.25)", Combine_IntAndFrac(-3.7, -1.25), -3.25},
      {"Get_DecimalExponent(999)", 1.0 * Get_DecimalExponent(999), 2},
      {"Get_DecimalExponent(1000)", 1.0 * Get_DecimalExponent(1000), 3},
      {"Get_DecimalExponent(-0.002)", 1.0 * Get_DecimalExponent(-0.002), -3},
      {"Get_DecimalExponent(0)", 1.0 * Get_DecimalExponent(0), 0},
      {"Get_DecimalMantissa(-0.002)", Get_DecimalMantissa(-0.002), -2},
      {"Get_DecadeValue(450)", Get_DecadeValue(450), 100},
      {"Get_NiceGridStep(true, 90)", Get_NiceGridStep(true, 90), 15},
      {"Get_NiceGridStep(true, 10)", Get_NiceGridStep(true, 10), 1},
      {"Get_NiceGridStep(true, 360)", Get_NiceGridStep(true, 360), 30},
      {"Get_NiceGridStep(true, 50)", Get_NiceGridStep(true, 50), 5},
      {"Get_NiceGridStep(false, 7)", Get_NiceGridStep(false, 7), 1},
      {"Get_NiceGridStep(false, 350)", Get_NiceGridStep(false, 350), 50},
      {"Get_NiceGridStep(false, 100)", Get_NiceGridStep(false, 100), 10},
      {"Get_NiceGridStep(false, 0.15)", Get_NiceGridStep(false, 0.15), 0.02},
      {"Get_NiceGridStep(false, -5)", Get_NiceGridStep(false, -5), 0},
  };
  // The tolerance is relative, four epsilons of the expected value, so a row that expects 0 must
  // match exactly.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 4 * kEps * std::fabs(c.expected)) << c.name;
}

TEST(Math0Elementary, SafeFunctionsAndAngles) {
  struct Case {
    const char* name;
    double got;
    double expected;
  };
  // Log10_Safe gives -400 for zero, negative and non-finite input. ArcSinh_LnArg is x + sqrt(x^2 +
  // 1), the argument of the logarithm in asinh, so 1 gives 1 + sqrt(2) and a large x gives 2x.
  // Wrap_AngleDeg with 180 brings -190 to -190 + 360 = 170; with 0 it leaves the remainder with
  // its sign, so -725 becomes -5.
  const Case cases[] = {
      {"Log10_Safe(1000)", Log10_Safe(1000), 3},
      {"Log10_Safe(0)", Log10_Safe(0), -400},
      {"Log10_Safe(-1)", Log10_Safe(-1), -400},
      {"Log10_Safe(inf)", Log10_Safe(INFINITY), -400},
      {"Log10_Safe(NaN)", Log10_Safe(NAN), -400},
      {"Pow10(-2)", Pow10(-2), 0.01},
      {"Sinc(0)", Sinc(0), 1},
      {"Sinc(pi/2)", Sinc(M_PI / 2), 2 / M_PI},
      {"Factorial(-3)", Factorial(-3), 1},
      {"Factorial(10)", Factorial(10), 3628800},
      {"Factorial(20)", Factorial(20), 2432902008176640000.0},
      {"ArcSin_Safe(1.5)", ArcSin_Safe(1.5), M_PI / 2},
      {"ArcSin_Safe(-1)", ArcSin_Safe(-1), -M_PI / 2},
      {"ArcSin_Safe(0.5)", ArcSin_Safe(0.5), std::asin(0.5)},
      {"ArcCos_Safe(0.5)", ArcCos_Safe(0.5), std::acos(0.5)},
      {"ArcSinh_LnArg(0)", ArcSinh_LnArg(0), 1},
      {"ArcSinh_LnArg(2e10)", ArcSinh_LnArg(2e10), 4e10},
      {"ArcSinh_LnArg(1e-11)", ArcSinh_LnArg(1e-11), 1 + 1e-11},
      {"ArcSinh_LnArg(1)", ArcSinh_LnArg(1), 1 + M_SQRT2},
      {"ArcSinh_Stable(-3)", ArcSinh_Stable(-3), std::asinh(-3.0)},
      {"ArcSinh_Stable(1e-12)", ArcSinh_Stable(1e-12), 1e-12},
      {"ArcSinh_Diff(2, -1)", ArcSinh_Diff(2, -1), std::asinh(2.0) + std::asinh(1.0)},
      {"ArcSinh_Diff(0, 3)", ArcSinh_Diff(0, 3), -std::asinh(3.0)},
      {"ArcCoth(2)", ArcCoth(2), std::atanh(0.5)},
      {"ArcTan2_0To2Pi(-1, 0)", ArcTan2_0To2Pi(-1, 0), 3 * M_PI / 2},
      {"ArcTan2_0To2Pi(0, -1)", ArcTan2_0To2Pi(0, -1), M_PI},
      {"ArcTan2_0To2Pi(-1, -1)", ArcTan2_0To2Pi(-1, -1), 5 * M_PI / 4},
      {"ArcTan2_0To2Pi(1, 1)", ArcTan2_0To2Pi(1, 1), M_PI / 4},
      {"ArcTan2_Safe(-2, 0)", ArcTan2_Safe(-2, 0), -M_PI / 2},
      {"ArcTan2_Safe(1, -1)", ArcTan2_Safe(1, -1), 3 * M_PI / 4},
      {"ArcTan_Elevation(1, -1)", ArcTan_Elevation(1, -1), M_PI / 4},
      {"ArcTan_Elevation(0, 0)", ArcTan_Elevation(0, 0), 0},
      {"Wrap_AngleDeg(-190, 180)", Wrap_AngleDeg(-190, 180), 170},
      {"Wrap_AngleDeg(190, 180)", Wrap_AngleDeg(190, 180), -170},
      {"Wrap_AngleDeg(725, 0)", Wrap_AngleDeg(725, 0), 5},
      {"Wrap_AngleDeg(-725, 0)", Wrap_AngleDeg(-725, 0), -5},
      {"Angle_ToDeg(at_rad, pi)", Angle_ToDeg(at_rad, M_PI), 180},
      {"Angle_ToDeg(at_cycles, 0.25)", Angle_ToDeg(at_cycles, 0.25), 90},
      {"Angle_FromDeg(at_cycles, 90)", Angle_FromDeg(at_cycles, 90), 0.25},
      {"Angle_FromDeg(at_deg, 90)", Angle_FromDeg(at_deg, 90), 90},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 4 * kEps * std::fabs(c.expected)) << c.name;
  // The inverse hyperbolic cotangent has its poles at 1 and -1.
  EXPECT_THROW(ArcCoth(1), EMathError);
  EXPECT_THROW(ArcCoth(-1), EMathError);
}

TEST(Math0Elementary, FactorialIsCorrectlyRoundedWhereverFinite) {
  // Python's float(math.factorial(n)) for n = 0..170: the exact integer rounded once.
  const auto rows = testsupport::ReadReferenceTable("tests/general/core/data/factorials.csv", ',');
  // One row for each n from 0 to 170, the last factorial a double can hold. 171! overflows to
  // infinity, as checked after the loop.
  ASSERT_EQ(rows.size(), 171u);
  for (const auto& row : rows) {
    const int n = std::stoi(row[0]);
    // Exact comparison on purpose: a running product in double may pick up a rounding error at
    // each step and miss the last bit.
    EXPECT_EQ(Factorial(n), testsupport::ReferenceNumber(row[1])) << n;
  }
  EXPECT_EQ(Factorial(171), INFINITY);
  EXPECT_EQ(Factorial(1000), INFINITY);
}

TEST(Math0NiceNumbers, NonFiniteValuesPassThroughUnchanged) {
  struct Case {
    const char* name;
    // A plain function pointer; the lambdas without captures convert to it and supply the extra
    // arguments some functions need.
    double (*f)(double);
  };
  const Case cases[] = {
      {"Round_HalfAway", [](double x) { return Round_HalfAway(x); }},
      {"Round_2SignifDigits", [](double x) { return Round_2SignifDigits(x, 1); }},
      {"Round_2SignifDigitsBy5", Round_2SignifDigitsBy5},
      {"Ceil_2SignifDigits", Ceil_2SignifDigits},
      {"Floor_2SignifDigits", Floor_2SignifDigits},
      {"Ceil_2SignifDigitsBy5", Ceil_2SignifDigitsBy5},
      {"Ceil_Tol", Ceil_Tol},
      {"Floor_Tol", Floor_Tol},
      {"Get_NiceGridStep(false)", [](double x) { return Get_NiceGridStep(false, x); }},
      {"Get_NiceGridStep(true)", [](double x) { return Get_NiceGridStep(true, x); }},
  };
  for (const Case& c : cases) {
    // NaN is unequal to itself, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(c.f(NAN))) << c.name;
    EXPECT_EQ(c.f(INFINITY), INFINITY) << c.name;
    EXPECT_EQ(c.f(-INFINITY), -INFINITY) << c.name;
  }
  // Integers beyond the 64-bit range are already whole.
  EXPECT_EQ(Round_HalfAway(1e300), 1e300);
  EXPECT_EQ(Round_HalfAway(-2.5), -3);
}

TEST(Math0Levels, FloorsAndConversions) {
  EXPECT_EQ(Lin_ToDB20(0), -400);
  // The floor joins the formula here, as 20 log10(1e-20) is -400 as well.
  EXPECT_EQ(Lin_ToDB20(1e-20), -400);
  EXPECT_NEAR(Lin_ToDB20(-10), 20, 1e-14);
  // The power version cuts off much earlier: the formula would give -100 dB here, but the result
  // drops to the floor. At 2e-10 the formula applies again and gives about -97.
  EXPECT_EQ(Lin_ToDB10(1e-10), -400);
  EXPECT_NEAR(Lin_ToDB10(2e-10), 10 * std::log10(2e-10), 1e-12);
  EXPECT_NEAR(Lin_ToDB10(2e-10), -97, 0.02);
  EXPECT_NEAR(dB20_ToLin(20), 10, 1e-14);
  EXPECT_NEAR(dB10_ToLin(-30), 1e-3, 1e-18);
  EXPECT_NEAR(Decades_ToOctaves(1), 3.321928094887362, 1e-15);
  // Twelve equal steps in ln f make up ln 2, one octave.
  EXPECT_NEAR(PointsPerOctave_FromLnStep(std::log(2.0) / 12), 12, 1e-13);
  // A third-octave band reaches a sixth of an octave to each side, from about 890.9 to 1122.5 Hz.
  const TMinMaxRec edges = OctaveBand_Edges(1000, 3);
  EXPECT_NEAR(edges.min, 1000 / std::pow(2.0, 1.0 / 6), 1e-12);
  EXPECT_NEAR(edges.max, 1000 * std::pow(2.0, 1.0 / 6), 1e-12);
}

TEST(Math0Ranges, CentresClassesAndRepairs) {
  EXPECT_EQ(MinMaxRec_Center({2, 8}), 5);
  EXPECT_EQ(MinMaxRec_GeoCenter({2, 8}), 4);
  EXPECT_EQ(MinMaxRec_CenterForAxis(dat_Po4, {2, 8}), 5);
  // The logarithmic type takes the geometric centre, sqrt(2 * 8) = 4, while dat_Po4 above takes
  // the arithmetic one.
  EXPECT_EQ(MinMaxRec_CenterForAxis(dat_oct, {2, 8}), 4);
  EXPECT_EQ(MinMaxRec_Negate({1, 2}), (TMinMaxRec{-2, -1}));
  EXPECT_TRUE(MinMaxRec_Overlap({0, 2}, {1, 3}));
  EXPECT_FALSE(MinMaxRec_Overlap({0, 1}, {2, 3}));
  // Ranges that share only a point do not overlap.
  EXPECT_FALSE(MinMaxRec_Overlap({0, 0}, {0, 3}));
  EXPECT_NEAR(MinMaxRec_Decades({10, 10000}), 3, 1e-15);
  // A negative range is measured by its magnitudes, 1000 to 1; a range across zero has no decades
  // and gives 0.
  EXPECT_NEAR(MinMaxRec_Decades({-1000, -1}), 3, 1e-15);
  EXPECT_EQ(MinMaxRec_Decades({-1, 1}), 0);

  struct Case {
    TMinMaxRec r;
    int32_t cls;
  };
  // Class 0 is empty or reversed, 1 positive, 2 negative, 3 starts at zero, 4 ends at zero and 5
  // spans it. An end as small as -1e-31 already counts as zero.
  const Case classes[] = {{{1, 1}, 0}, {{2, 1}, 0},  {{1, 2}, 1},  {{-2, -1}, 2},
                          {{0, 2}, 3}, {{-2, 0}, 4}, {{-2, 1}, 5}, {{-2, -1e-31}, 4}};
  for (const Case& c : classes) EXPECT_EQ(MinMaxRec_SignClass(c.r), c.cls) << c.r.min << " " << c.r.max;

  struct Repair {
    TAxisTypes t;
    TMinMaxRec in;
    bool ok;
    TMinMaxRec out;
  };
  // An end that a log axis cannot show is replaced by a thousandth of the other end: {0, 100}
  // becomes {0.1, 100}, and on a negative axis {-100, 5} becomes {-100, -0.1}. When the range has
  // no width or lies wholly on the wrong side, the result is false and the range stays as it was.
  const Repair repairs[] = {
      {dat_log, {0, 100}, true, {0.1, 100}},    {dat_lin, {-5, 5}, true, {-5, 5}},
      {dat_oct, {-5, 5}, true, {0.005, 5}},     {dat_log, {-5, -1}, false, {-5, -1}},
      {dat_lon, {-100, 0}, true, {-100, -0.1}}, {dat_rne, {-100, 5}, true, {-100, -0.1}},
      {dat_lon, {1, 5}, false, {1, 5}},         {dat_log, {3, 3}, false, {3, 3}},
  };
  for (const Repair& c : repairs) {
    TMinMaxRec r = c.in;
    EXPECT_EQ(Fix_RangeForLogAxis(c.t, r), c.ok) << c.t << " " << c.in.min;
    EXPECT_DOUBLE_EQ(r.min, c.out.min);
    EXPECT_DOUBLE_EQ(r.max, c.out.max);
  }
}

TEST(Math0Axes, SpansAndClosedForms) {
  EXPECT_NEAR(Get_AxisSpan(dat_log, {10, 1000}), std::log(100.0), 1e-15);
  EXPECT_NEAR(Get_AxisSpan(dat_one, {-1000, -10}), std::log(100.0), 1e-15);
  EXPECT_NEAR(Get_AxisSpan(dat_lig, {-2, 3}), std::asinh(3.0) + std::asinh(2.0), 1e-15);
  // The fourth power of the width, 2^4 = 16, not the difference of the fourth powers, which would
  // be 80.
  EXPECT_EQ(Get_AxisSpan(dat_Po4, {1, 3}), 16);
  EXPECT_EQ(Get_AxisSpan(dat_Date, {1, 3}), 2);
  EXPECT_EQ(Get_AxisSpan(static_cast<TAxisTypes>(13), {1, 3}), 0);
  // Eleven points enclose ten intervals.
  EXPECT_EQ(Get_AxisStepOfPoints(dat_lin, {0, 10}, 11), 1);
  // The sign is kept through the even power, so -2 gives -16. dat_Ro4 warps with the fourth root
  // instead, its unwarp is the power again, and other types pass through.
  EXPECT_EQ(Po4Ro4_Warp(dat_Po4, -2), -16);
  EXPECT_EQ(Po4Ro4_Warp(dat_Ro4, -16), -2);
  EXPECT_EQ(Po4Ro4_Unwarp(dat_Ro4, -2), -16);
  EXPECT_EQ(Po4Ro4_Warp(dat_lin, -2), -2);
  // Closed forms: a log axis over 1..100 on 0..200 puts 10 in the middle; a negative log axis runs the other way.
  EXPECT_NEAR(AxisValue_ToPos(dat_log, 0, {1, 100}, 0, 0, {0, 200}, 10), 100, 1e-12);
  // Direction 1 runs the axis backwards, so the smallest value lands on the far end.
  EXPECT_NEAR(AxisValue_ToPos(dat_log, 1, {1, 100}, 0, 0, {0, 200}, 1), 200, 1e-12);
  EXPECT_NEAR(AxisValue_ToPos(dat_lon, 0, {-100, -1}, 0, 0, {0, 200}, -1), 200, 1e-12);
  EXPECT_NEAR(AxisValue_ToPos(dat_lin, 0, {-1, 1}, 0, 0, {0, 200}, 0.5), 150, 1e-12);
  // The position follows the fourth power of the value, so half way along belongs to 16 *
  // 0.5^(1/4), about 13.45.
  EXPECT_NEAR(AxisPos_ToValue(dat_Po4, 0, {0, 1}, 0, 0, {0, 16}, 0.5), 16 * std::pow(0.5, 0.25), 1e-12);
  // The asinh axis is linear near its offset and logarithmic far from it.
  TMinMaxRec s;
  double k = 0;
  // The scaled ends are (value - offset) * k: (-50 - 10) * 0.05 = -3 and (200 - 10) * 0.05 = 9.5.
  LigAxis_ScaleRange({-50, 200}, s, k, 0.1, 10);
  EXPECT_DOUBLE_EQ(k, 0.05);
  EXPECT_DOUBLE_EQ(s.min, -3);
  EXPECT_DOUBLE_EQ(s.max, 9.5);
  const TMinMaxRec u = ExpArcSinh_OfRange({-3, 9.5});
  EXPECT_NEAR(u.min, std::exp(std::asinh(-3.0)), 1e-15);
  EXPECT_NEAR(u.max, std::exp(std::asinh(9.5)), 1e-14);
  // Invalid ranges give the fixed fallbacks.
  EXPECT_EQ(AxisPos_ToValue(dat_log, 0, {0, 1}, 0, 0, {0, 10}, 0.5), 0);
  EXPECT_EQ(AxisValue_ToPos(dat_log, 0, {1, 10}, 0, 0, {5, 9}, -3), 5);  // non-positive value on a log axis
  // Direction 2 does not exist, and the result is the lower end of the position range.
  EXPECT_EQ(AxisValue_ToPos(dat_lin, 2, {1, 10}, 0, 0, {5, 9}, 3), 5);
  // A single point has no interval to divide by, so the minimum is returned.
  EXPECT_EQ(Get_SpacedAxisValue_MinMax(3, 1, dat_lin, 0, 0, 4, 8), 4);
  // Indices count from 0, so index 2 of 5 is the middle of four decades.
  EXPECT_NEAR(Get_SpacedAxisValue_MinMax(2, 5, dat_log, 0, 0, 1, 10000), 100, 1e-12);
  EXPECT_NEAR(Get_SpacedAxisValue_Rec(4, 5, dat_lin, 0, 0, {1, 3}), 3, 1e-15);
}

// One axis to test in the round trip. The two lig fields are set only for dat_lig rows; the other
// rows pass 0.
struct AxisCase {
  TAxisTypes type;
  TMinMaxRec range;
  double ligScale;
  double ligOffset;
};

class AxisRoundTrip : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisRoundTrip, PosToValueInvertsValueToPos) {
  const AxisCase& c = GetParam();
  // The second range has a negative start and a fractional width, so a mapping that forgets the
  // position offset or scale fails there even if it works on 0 to 1.
  const TMinMaxRec posRanges[] = {{0, 1}, {-300, 1700.5}};
  for (const TMinMaxRec& pos : posRanges) {
    for (int32_t dir = 0; dir <= 1; ++dir) {
      for (int k = 0; k <= 20; ++k) {
        // Values spread over the range the way the axis spaces them, plus the ends.
        const double v = Get_SpacedAxisValue_Rec(k, 21, c.type, c.ligScale, c.ligOffset, c.range);
        const double p = AxisValue_ToPos(c.type, dir, c.range, c.ligScale, c.ligOffset, pos, v);
        // Rounding may push an end value slightly outside, hence the slack of 1e-9 of the position
        // width.
        EXPECT_GE(p, pos.min - 1e-9 * (pos.max - pos.min));
        EXPECT_LE(p, pos.max + 1e-9 * (pos.max - pos.min));
        const double back = AxisPos_ToValue(c.type, dir, pos, c.ligScale, c.ligOffset, c.range, p);
        // Log axes keep relative precision; the others are exact to a fraction of their width.
        const double scale = IsLogAxisType(c.type) ? std::fabs(v) : std::max(std::fabs(v), c.range.max - c.range.min);
        EXPECT_NEAR(back, v, 1e-12 * scale) << EnumMemberName(c.type) << " dir " << dir << " v " << v;
      }
    }
  }
}

// The list is kept by hand, so a new axis type needs its own row. Logarithmic types need a range
// on their own side of zero, and dat_lig appears with and without an offset.
INSTANTIATE_TEST_SUITE_P(EveryAxisType,
                         AxisRoundTrip,
                         ::testing::Values(AxisCase{dat_lin, {-5, 20}, 0, 0},
                                           AxisCase{dat_log, {20, 20000}, 0, 0},
                                           AxisCase{dat_lig, {-1e4, 1e5}, 0.1, 0},
                                           AxisCase{dat_lig, {-3, 2}, 1, 0.5},
                                           AxisCase{dat_lon, {-1e6, -1e-3}, 0, 0},
                                           AxisCase{dat_rat, {0.01, 100}, 0, 0},
                                           AxisCase{dat_rne, {-8, -0.5}, 0, 0},
                                           AxisCase{dat_oct, {31.5, 16000}, 0, 0},
                                           AxisCase{dat_one, {-16000, -31.5}, 0, 0},
                                           AxisCase{dat_Po4, {-2, 7}, 0, 0},
                                           AxisCase{dat_Ro4, {3, 1003}, 0, 0},
                                           AxisCase{dat_lib, {-1, 1}, 0, 0},
                                           AxisCase{dat_liz, {0, 1e-6}, 0, 0},
                                           AxisCase{dat_Date, {45658.0, 45659.5}, 0, 0}));

TEST(Math0Bands, TablesAndCentres) {
  struct Case {
    int32_t type;
    int32_t index;
    double hz;
  };
  // Types 0 to 4 have 1, 3, 6, 12 and 24 bands per octave. This lookup clamps the index: for
  // octaves -4 gives the first centre, 8 Hz, and 20 the last, 31500 Hz. The third-octave series
  // repeats every ten bands, so index 30 lies three decades above 1 Hz.
  const Case cases[] = {
      {1, 30, 1000},  {1, 49, 80000}, {1, 0, 1},       {1, 31, 1250},  {1, 23, 200},   {0, 20, 31500},
      {0, -4, 8},     {0, 9, 4000},   {2, 60, 1000},   {2, 61, 1120},  {3, 120, 1000}, {3, 121, 1060},
      {4, 240, 1000}, {4, 241, 1030}, {4, 399, 97500}, {2, 99, 90000}, {1, 24, 250},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Get_BandCenterFreq(c.type, c.index), c.hz) << c.type << "/" << c.index;
  }
  EXPECT_EQ(Get_ThirdOctaveFreq(30), 1000);
  // Every 8th mantissa is the third-octave series.
  const int32_t thirds[] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(BandMantissa_At(8 * i), thirds[i]);
  EXPECT_THROW(BandMantissa_At(80), ERangeError);
  EXPECT_THROW(BandMantissa_At(-1), ERangeError);
  // Unlike the lookup in the table above, this one throws for an index past the last band.
  EXPECT_THROW(Get_OctaveCenterFreq(13), ERangeError);
  EXPECT_THROW(Get_BandMantissa(5, 0), ERangeError);
  EXPECT_EQ(Get_OctaveCenterFreq(12), 31500);
  const int32_t perOctave[] = {1, 3, 6, 12, 24, 1};
  // For type 5 the highest index lies below the lowest, so a loop over its bands does not run.
  const int32_t maxIndex[] = {12, 49, 99, 199, 399, -1};
  for (int32_t t = 0; t <= 5; ++t) {
    EXPECT_EQ(Get_BandsPerOctave(t), perOctave[t]);
    EXPECT_EQ(Get_BandMaxIndex(t), maxIndex[t]);
    EXPECT_EQ(Get_BandMinIndex(t), 0);
  }
}

TEST(Math0Bands, SearchByFrequency) {
  EXPECT_EQ(Find_BandOfFreq(0, 8), -1);  // the first band has an open side
  EXPECT_EQ(Find_BandOfFreq(0, 31500), -1);
  EXPECT_EQ(Find_BandOfFreq(0, 1000), 7);
  // The edge between two bands is the geometric mean of their centres, here about 1414.2 Hz.
  EXPECT_EQ(Find_BandOfFreq(0, std::sqrt(1000.0 * 2000.0)), 8);  // a lower edge belongs to its band
  EXPECT_EQ(Find_BandOfFreq(1, 1000), 30);
  // The edge between 1000 and 1250 Hz is about 1118 Hz, so 1110 and 1130 fall on different sides.
  EXPECT_EQ(Find_BandOfFreq(1, 1110), 30);
  EXPECT_EQ(Find_BandOfFreq(1, 1130), 31);
  EXPECT_EQ(Find_BandOfFreq(7, 1000), -1);
  EXPECT_EQ(Find_BandAtOrAbove(1, 999), 30);
  EXPECT_EQ(Find_BandAtOrAbove(1, 1000), 30);
  // The highest third-octave centre is 80000 Hz, so nothing lies at or above 90000. Downward
  // searches fail only below the first centre; far above the last they return the last band.
  EXPECT_EQ(Find_BandAtOrAbove(1, 90000), -1);
  EXPECT_EQ(Find_BandAtOrBelow(1, 1001), 30);
  EXPECT_EQ(Find_BandAtOrBelow(1, 0.5), -1);
  EXPECT_EQ(Find_BandAtOrBelow(0, 1e6), 12);
}

}  // namespace
