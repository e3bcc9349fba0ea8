// Index lookup, abscissa analysis, index ranges for abscissa ranges and extrema.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "XG_CurveDataBase.h"

namespace curve_ranges_test {

// A real curve over xs with values ys (0 when not given).
std::unique_ptr<TCurveDataBase> Curve(const std::vector<double>& xs, const std::vector<double>& ys = {}) {
  // The capacity equals the number of abscissae, and a ys shorter than xs is filled up with 0, so
  // tests that look only at the abscissa pass xs alone.
  auto c = std::make_unique<TCurveDataBase>(static_cast<int32_t>(xs.size()), false);
  for (std::size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], i < ys.size() ? ys[i] : 0.0, 0.0);
  // Runs after the last point is added. EXPECT only records a failure, so the curve is returned
  // even when the check fails.
  EXPECT_TRUE(c->Check_Curve());
  return c;
}

TEST(CurveRanges, IndexOfAnAbscissa) {
  auto c = Curve({0, 5, 10});
  // The lookup gives the last point at or below x: 4.9 lies between 0 and 5 and gives 0. Outside
  // the curve it stops at the ends, so -1 gives 0 and 11 gives 2.
  const struct {
    double x;
    int32_t index;
  } cases[] = {{5, 1}, {4.9, 0}, {11, 2}, {10, 2}, {-1, 0}, {0, 0}, {9.99, 1}};
  for (const auto& k : cases) EXPECT_EQ(c->Get_xAxisIndex(k.x), k.index) << k.x;
  TCurveDataBase empty(0, false);
  try {
    (void)empty.Get_xAxisIndex(1);
    // Without this line the test would pass if the empty curve returned an index instead of
    // throwing.
    ADD_FAILURE() << "no error";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kCheckxAxisIndexEmpty);
  }
  // Both ends count, so 0..5 holds the points 0 and 5. Unlike the index lookup, an empty curve
  // answers with 0 here and does not throw.
  EXPECT_EQ(c->Get_NumPointsInRange(0, 5), 2);
  EXPECT_EQ(empty.Get_NumPointsInRange(0, 5), 0);
}

TEST(CurveRanges, BinarySearchAgreesWithUpperBound) {
  // The fixed seed gives the same arrays in each run, so a failing trial can be repeated. Lengths
  // run from 1 to 17.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> value(0, 20);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<double> a(1 + trial % 17);
    for (double& v : a) v = value(rng);  // duplicates included
    std::sort(a.begin(), a.end());
    // Steps of 0.5 are exact in binary, so x hits the whole values themselves, the gaps between
    // them and both outsides.
    for (double x = -1.5; x <= 21.5; x += 0.5) {
      // upper_bound finds the first element above x, so the one before it is the last at or below
      // x. For {2, 2, 5} and x = 2 it points to index 2, and 1 is expected: the later duplicate.
      const auto it = std::upper_bound(a.begin(), a.end(), x);
      const int32_t expected = it == a.begin() ? 0 : static_cast<int32_t>(it - a.begin()) - 1;
      ASSERT_EQ(Find_xIndex(a.data(), static_cast<int32_t>(a.size()), x), expected) << "trial " << trial << " x " << x;
    }
  }
  const double a[] = {1, 2, 3};
  // Comparisons with NaN are false, yet the search has to end on a valid index.
  EXPECT_EQ(Find_xIndex(a, 3, NAN), 0);
}

TEST(CurveRanges, CorrectRangeGivesThePointsInside) {
  auto c = Curve({0, 5, 10});
  // i1 is the first point inside and i2 the last. For 1..2 the next point above is 5 and the last
  // below is 0, so the corrected range comes out reversed as {5, 0} with a true result. Reversed
  // input such as {7.5, 2.5} is treated like {2.5, 7.5}.
  const struct {
    TMinMaxRec in;
    bool ok;
    int32_t i1, i2;
    TMinMaxRec out;
  } cases[] = {
      {{1, 2}, true, 1, 0, {5, 0}},  // between two points: i2 = i1 - 1
      {{2.5, 7.5}, true, 1, 1, {5, 5}},
      {{7.5, 2.5}, true, 1, 1, {5, 5}},
      {{-5, 20}, true, 0, 2, {0, 10}},
      {{5 * (1 + 1e-14), 10}, true, 1, 2, {5, 10}},  // a point a rounding below the start counts as inside
      {{20, 30}, false, -1, -1, {20, 30}},
      {{5, 5}, false, -1, -1, {5, 5}},  // a zero-width range never overlaps
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.in.min << " .. " << k.in.max);
    TMinMaxRec r = k.in;
    // No case expects 7, so an output that the call leaves unset fails the checks below.
    int32_t i1 = 7, i2 = 7, imin = 7, imax = 7;
    EXPECT_EQ(c->CorrectRange(r, i1, i2, imin, imax), k.ok);
    EXPECT_EQ(i1, k.i1);
    EXPECT_EQ(i2, k.i2);
    // The index limits of the whole curve are given even when the range misses the curve.
    EXPECT_EQ(imin, 0);
    EXPECT_EQ(imax, 2);
    if (k.ok) {
      EXPECT_EQ(r, k.out);
    }
    // RangeToIndex has to agree with CorrectRange on the result and the first index, but leaves
    // the range itself as it is.
    int32_t j1 = 0, j2 = 0;
    EXPECT_EQ(c->RangeToIndex(k.in, j1, j2), k.ok);
    EXPECT_EQ(j1, k.i1);
  }
}

TEST(CurveRanges, LogarithmicAxesStartAtTheFirstUsablePoint) {
  // Where no point has the wanted sign, the expected values fit a tenth of the last abscissa (-1
  // gives -0.1) and ten times the first (2 gives 20). With 0 at that end both are 0.
  const struct {
    std::vector<double> xs;
    double minPositive;
    double maxNegative;
  } cases[] = {
      {{-2, -1, 0, 1, 2}, 1, -1}, {{-2, -1, 1, 2}, 1, -1}, {{0, 5, 10}, 5, 0}, {{2, 4}, 2, 20},
      {{-3, -1}, -0.1, -1},       {{-2, -1, 0}, 0, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.xs.front() << " .. " << k.xs.back());
    auto c = Curve(k.xs);
    EXPECT_DOUBLE_EQ(c->Get_xMinPositive(), k.minPositive);
    EXPECT_DOUBLE_EQ(c->Get_xMaxNegative(), k.maxNegative);
  }
  auto c = Curve({-2, -1, 0, 1, 2});
  TMinMaxRec shown;
  // The logarithmic axis shows only the positive points, dat_lon only the negative ones; 0 belongs
  // to neither.
  EXPECT_TRUE(c->Get_xRange_Show(dat_log, shown));
  EXPECT_EQ(shown, (TMinMaxRec{1, 2}));
  EXPECT_TRUE(c->Get_xRange_Show(dat_lon, shown));
  EXPECT_EQ(shown, (TMinMaxRec{-2, -1}));
  EXPECT_TRUE(c->Get_xRange_Show(dat_lin, shown));
  EXPECT_EQ(shown, (TMinMaxRec{-2, 2}));

  TMinMaxRec r{-2, 2};
  int32_t i1 = 0, i2 = 4, imin = 0;
  // The start, i1 and imin move together to the first positive point, x = 1 at index 3.
  ASSERT_TRUE(c->CorrectLogRange(r, i1, i2, imin));
  EXPECT_EQ(r.min, 1);
  EXPECT_EQ(i1, 3);
  EXPECT_EQ(imin, 3);
  int32_t imax = 4;
  // The call above raised r.min to 1, so the range is set back before the negative side is tried.
  r = {-2, 2};
  ASSERT_TRUE(c->CorrectLonRange(r, i1, i2, imax));
  EXPECT_EQ(r.max, -1);
  EXPECT_EQ(i2, 1);
  // i2 is still 1 from the call above, so the index range ends before the first positive point at
  // index 3. The call fails although 1..2 itself is positive.
  r = {1, 2};
  EXPECT_FALSE(c->CorrectLogRange(r, i1, i2, imin));
}

TEST(CurveRanges, AbscissaAnalysis) {
  auto octaves = Curve({100, 200, 400});
  EXPECT_TRUE(octaves->IsXAxisLogarithmic());
  EXPECT_FALSE(octaves->IsXAxisLinear());
  // 100 to 400 spans two octaves with two steps, hence one point per octave.
  EXPECT_DOUBLE_EQ(octaves->PointsPerOctave(), 1);
  EXPECT_DOUBLE_EQ(octaves->PointsPerOctave(0, 2), 1);
  // Indices in the wrong order give -1, as do a linear axis and a single point below.
  EXPECT_EQ(octaves->PointsPerOctave(2, 0), -1);
  EXPECT_EQ(octaves->Calc_DeltaXMinMax(false), (TMinMaxRec{100, 200}));

  auto linear = Curve({0, 5, 10});
  EXPECT_TRUE(linear->IsXAxisLinear());
  EXPECT_FALSE(linear->IsXAxisLogarithmic());
  EXPECT_EQ(linear->Get_DeltaX(), 5);
  EXPECT_EQ(linear->PointsPerOctave(), -1);

  EXPECT_TRUE(Curve({1, 17})->IsXAxisLinear());  // two points, whatever their spacing
  EXPECT_EQ(Curve({3})->PointsPerOctave(), -1);

  EXPECT_FALSE(Curve({0, 1, 1})->UniqueAbscPoints());
  EXPECT_TRUE(Curve({0, 1, 2})->UniqueAbscPoints());
  EXPECT_FALSE(Curve({4})->UniqueAbscPoints());
  // The steps are 1, 0 and 2. With true the zero step of the duplicate is left out, with false it
  // is the minimum.
  EXPECT_EQ(Curve({0, 1, 1, 3})->Calc_DeltaXMinMax(true), (TMinMaxRec{1, 2}));
  EXPECT_EQ(Curve({0, 1, 1, 3})->Calc_DeltaXMinMax(false), (TMinMaxRec{0, 2}));
}

TEST(CurveRanges, EqualExtremaGoToTheLaterIndex) {
  // The maximum 3 stands at indices 1 and 2, the minimum 0 at 3 and 4; the later one is expected
  // each time.
  auto c = Curve({0, 1, 2, 3, 4}, {1, 3, 3, 0, 0});
  int32_t index = -1;
  ASSERT_TRUE(c->Get_xAxisIndex_MinMax(btReal, mm_Max, index));
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(c->Get_xAxisIndex_MinMax(btReal, mm_Min, index));
  EXPECT_EQ(index, 4);
  ASSERT_TRUE(c->Get_xAxisIndex_MinMax(0, 1, btReal, mm_Max, index));
  EXPECT_EQ(index, 1);
  // An index range starting below 0 is refused, not cut to the curve.
  EXPECT_FALSE(c->Get_xAxisIndex_MinMax(-1, 3, btReal, mm_Max, index));

  TMinMaxRec xMM, zMM;
  c->Get_Extrema(btReal, false, xMM, zMM);
  EXPECT_EQ(zMM, (TMinMaxRec{0, 3}));
  // xMM holds the places of the extrema, not a sorted range: the minimum lies at x = 4, the
  // maximum at x = 2.
  EXPECT_EQ(xMM, (TMinMaxRec{4, 2}));
  // Values the curve does not contain show that a refused index range leaves the output untouched.
  xMM = zMM = {-9, -9};
  c->Get_Extrema(btReal, -1, 3, false, xMM, zMM);
  EXPECT_EQ(zMM, (TMinMaxRec{-9, -9}));

  // Complex values in the complex view: the smaller and the larger of both parts.
  TCurveDataBase z(2, true);
  z.Point_Add(0, {1, -5});
  z.Point_Add(1, {2, 7});
  ASSERT_TRUE(z.Check_Curve());
  z.Get_Extrema(btComplex, false, xMM, zMM);
  // The minimum -5 is the imaginary part at x = 0, the maximum 7 the imaginary part at x = 1.
  EXPECT_EQ(zMM, (TMinMaxRec{-5, 7}));
  EXPECT_EQ(xMM, (TMinMaxRec{0, 1}));
}

}  // namespace curve_ranges_test
