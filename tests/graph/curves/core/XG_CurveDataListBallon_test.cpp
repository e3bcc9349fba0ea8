// The balloon list: the continuous-phase conversion (which lists convert, the result, the restored scaling, a
// stop that changes nothing) and the mirror expansions; the cut of a shared list to its window and the y-range
// bound curves; locked queries against a refill from a second thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "CurveTestSupport.h"
#include "XG_CurveDataListBallon.h"
#include "XG_CurveDataListGraph.h"

namespace curve_list_ballon_test {

// nCurves shared curves over nPoints frequencies 100, 200, ...; curve c point i holds e^(j (40 + 25 i + 10 c) deg)
// times (1 + c).
void Fill(TCurveDataListBase& list, int32_t nCurves, int32_t nPoints, bool isVector, TDomainTypes domain) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, nPoints, nCurves, isVector, ut_Frequency, ut_SCI);
  r.DataProps.Domain = domain;
  list.Create_SharedCurves(r);
  for (int32_t c = 0; c < nCurves; ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    // Point_Mod writes to points that already exist, so the curve first gets its zero points.
    cd.Points_Add_Zero();
    for (int32_t i = 0; i < nPoints; ++i) {
      // The angle runs on past a full turn on purpose: curve 0 ends at point 19 with 40 + 475 =
      // 515 degrees, which cos and sin store as 155. A conversion has to recover the lost turn.
      const double p = (40.0 + 25.0 * i + 10.0 * c) * kPi / 180;
      // The curves share one abscissa, so each of them must write the same frequency at index i.
      cd.Point_Mod(i, 100.0 * (i + 1), {(1.0 + c) * std::cos(p), (1.0 + c) * std::sin(p)});
    }
  }
}

// Every curve's value scaling amplifies by a; returns the scaling.
TCurveScaleRec Amplify(TCurveDataListBase& list, double a) {
  // The list's scaling is copied, changed, completed by Check_CurveScaleRec and only then set. The
  // checked record is returned so that a test can compare it with what the list reports later.
  TCurveScaleRec scaling = list.CurveScaling();
  scaling.ScaleValue.Ampl = a;
  Check_CurveScaleRec(scaling);
  list.SetCurveScaling(scaling);
  return scaling;
}

// Each refused case differs from the converting first one in exactly one condition: the values,
// the domain or the phase flag. The history text serves as the mark that a conversion ran.
TEST(BalloonList, OnlyComplexFrequencyListsNotYetContinuousConvert) {
  struct Case {
    bool isVector;
    TDomainTypes domain;
    bool contPhase;
    bool converts;
  };
  for (const Case& k : {Case{true, dom_Freq, false, true}, Case{false, dom_Freq, false, false},
                        Case{true, dom_Time, false, false}, Case{true, dom_Freq, true, false}}) {
    TCurveDataListBallon list;
    Fill(list, 3, 20, k.isVector, k.domain);
    // The flag has to be set before Check_Curves, because that call is what converts here; the
    // test never asks for a conversion itself.
    if (k.contPhase) list.SetIsContPhase(true);
    ASSERT_TRUE(list.Check_Curves());
    EXPECT_EQ(list.HistoryStr() == "Continuous phase f->f", k.converts);
  }
}

// The gain of 3 must survive as scaling and must not be worked into the stored values: curve 2 has
// to hold magnitude 3 afterwards, not 9.
TEST(BalloonList, ConversionGivesMagnitudeAndContinuousPhaseWithTheScalingRestored) {
  TCurveDataListBallon list;
  Fill(list, 3, 20, true, dom_Freq);
  const TCurveScaleRec scaling = Amplify(list, 3);
  list.Convert_ToContPhase(nullptr);
  EXPECT_EQ(list.HistoryStr(), "Continuous phase f->f");
  EXPECT_TRUE(list.IsContPhase());
  EXPECT_EQ(list.CurveScaling(), scaling);
  for (int32_t c = 0; c < 3; ++c) {
    const TCurveDataGraph& cd = *list.Get_Curve(c);
    for (int32_t i = 0; i < 20; ++i) {
      // After the conversion a stored value is a pair: x holds the magnitude, y the phase in
      // degrees.
      const Complex v = cd.Get_Value_Org(i);
      EXPECT_NEAR(v.x, 1.0 + c, 1e-9);
      // 515 degrees at the end, unwrapped.  The 5-point smoothing keeps the angle of a steady rotation inside the
      // curve; its one-sided end fits move the two outer points on either side slightly.
      const bool inner = i >= 2 && i < 18;
      EXPECT_NEAR(v.y, 40.0 + 25.0 * i + 10.0 * c, inner ? 1e-9 : 0.1) << c << " " << i;
    }
  }
}

// One and two points are fewer than the 5-point smoothing spans, so the phase must come out exact
// even at the ends: 50 degrees for n = 1 and 75 for n = 2, both on curve 1.
TEST(BalloonList, OneAndTwoFrequencyBalloonsGetDegrees) {
  for (int32_t n : {1, 2}) {
    TCurveDataListBallon list;
    Fill(list, 2, n, true, dom_Freq);
    list.Convert_ToContPhase(nullptr);
    EXPECT_NEAR(list.Get_Curve(1)->Get_Value_Org(n - 1).y, 40.0 + 25.0 * (n - 1) + 10.0, 1e-9);
  }
}

TEST(BalloonList, AStoppedConversionChangesNothing) {
  TCurveDataListBallon list;
  Fill(list, 3, 20, true, dom_Freq);
  Amplify(list, 3);
  list.Get_Curve(2)->Scaling.ScaleValue.DCOffset = 1;  // curves may differ: each keeps its own
  Check_CurveScaleRec(list.Get_Curve(2)->Scaling);
  // The snapshot is taken after both scaling changes, so the comparison at the end also notices a
  // stop that leaves the list with a temporary scaling.
  const std::vector<uint8_t> before = curvetest::WrittenBytes(list);
  std::vector<int32_t> steps;
  // Returning true asks for the stop. The callback lets step 0 pass and stops at step 1 of 1, so
  // the work is already under way when the abort comes and has to be undone or not yet stored.
  const TProcNotifyEvent stop = [&steps](int32_t aStep, int32_t aSteps) {
    steps.push_back(aStep);
    EXPECT_EQ(aSteps, 1);
    return aStep == 1;
  };
  try {
    list.Convert_ToContPhase(stop);
    FAIL();
  } catch (const EMTAbort& e) {
    EXPECT_STREQ(e.what(), "The process has been aborted");
  }
  // Exactly two calls: the conversion reports step 0, then step 1, and nothing after the stop.
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(curvetest::WrittenBytes(list), before);

  // A non-unique abscissa stops the conversion before anything changed.
  TCurveDataListBallon equal;
  Fill(equal, 2, 3, true, dom_Freq);
  // Point 1 moves from 200 to 100, the abscissa of point 0. As the abscissa is shared, curve 1
  // sees the duplicate too.
  equal.Get_Curve(0)->Absc_Mod(1, 100.0);
  EXPECT_THROW(equal.Convert_ToContPhase(nullptr), Exception);
  EXPECT_FALSE(equal.IsContPhase());
}

// Curves at the given spherical directions (theta, phi) with one point each.
void Directions(TCurveDataListBallon& list, const std::vector<std::pair<double, double>>& dirs) {
  // One curve per direction; Fill also gives each its single point, which later shows whether the
  // values were kept or emptied.
  Fill(list, static_cast<int32_t>(dirs.size()), 1, true, dom_Freq);
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    TCurveDataGraph& c = *list.Get_Curve(static_cast<int32_t>(i));
    c.ExtParam.CoordType = gcs_Spherical;
    // The coordinate order is radius, theta, phi, which is why the checks below read theta from y
    // and phi from z.
    c.ExtParam.Coord = {1.0, dirs[i].first, dirs[i].second};
  }
}

TEST(BalloonList, MirrorExpansions) {
  TCurveDataListBallon theta;
  Directions(theta, {{0, 0}, {45, 0}, {90, 0}});
  std::vector<int32_t> steps;
  theta.Mirror_Expand_Theta(
      [&steps](int32_t aStep, int32_t aSteps) {
        // Step and total are packed into one number to check both at once: 250 is step 2 of 50.
        steps.push_back(aStep * 100 + aSteps);
        return false;
      },
      true);
  ASSERT_EQ(theta.Get_NumCurves(), 6);
  EXPECT_EQ(steps, (std::vector<int32_t>{50, 150, 250}));
  // Curves 0 to 2 report 180 - theta (0, 45, 90 become 180, 135, 90) and still hold their point;
  // curves 3 to 5 report the given angles and were emptied because the last argument is true.
  const double expected[] = {180, 135, 90, 0, 45, 90};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(theta.Get_Curve(i)->Get_Coord(gcs_Spherical, true).y, expected[i], 1e-9) << i;
  }
  EXPECT_EQ(theta.Get_Curve(3)->NumPoints(), 0);  // copies emptied
  EXPECT_EQ(theta.Get_Curve(0)->NumPoints(), 1);
  EXPECT_NEAR(theta.Get_ThetaRange().min, 0.0, 1e-9);
  EXPECT_NEAR(theta.Get_ThetaRange().max, 180.0, 1e-9);

  TCurveDataListBallon wide;
  // A curve at 120 lies past the 90 degree plane, so the list already reaches into the other half
  // and the call adds nothing.
  Directions(wide, {{0, 0}, {120, 0}});
  wide.Mirror_Expand_Theta(nullptr, false);
  EXPECT_EQ(wide.Get_NumCurves(), 2);

  TCurveDataListBallon phi;
  // Phi is mirrored the same way, as 180 - phi: 0, 30, 90 become 180, 150, 90 in front, and the
  // given angles follow from index 3. Curves 1 and 4 are therefore the pair 150 and 30.
  Directions(phi, {{90, 0}, {90, 30}, {90, 90}});
  phi.Mirror_Expand_Phi(nullptr, false);
  ASSERT_EQ(phi.Get_NumCurves(), 6);
  EXPECT_NEAR(phi.Get_Curve(1)->Get_Coord(gcs_Spherical, true).z, 150.0, 1e-9);
  EXPECT_NEAR(phi.Get_Curve(4)->Get_Coord(gcs_Spherical, true).z, 30.0, 1e-9);
  EXPECT_EQ(phi.Get_Curve(4)->NumPoints(), 1);  // copies keep their values without aResetValues

  TCurveDataListBallon shorter;
  // The source has one curve against six in the target. With unequal counts the call must leave
  // the target's directions alone.
  Directions(shorter, {{90, 0}});
  const TCurveExtParamRec before = phi.Get_Curve(0)->ExtParam;
  phi.Assign_Parameters(shorter);
  EXPECT_EQ(phi.Get_Curve(0)->ExtParam.Coord.z, before.Coord.z);
}

TEST(GraphListCut, SharedListCutToItsWindowWithInterpolatedEnds) {
  curvetest::ScriptedLink link;
  // The window ends lie between grid points (200 to 300 and 700 to 800), so the cut must create
  // both end points by interpolation.
  link.lower = {250.0, true};
  link.upper = {725.0, true};
  TCurveDataListGraph list(&link);
  Fill(list, 3, 10, false, dom_Freq);
  ASSERT_TRUE(list.Check_Curves());
  // The window is switched on only around the cut. It is off while the list is checked and again
  // while the result is read, so the checks see the list itself and not a windowed view.
  link.active = true;
  // The expected end values are interpolated before the cut, since the points outside the window
  // are gone afterwards. Curve c has its lower end at index 2c and its upper end at 2c + 1.
  std::vector<Complex> ends;
  for (int32_t c = 0; c < 3; ++c) {
    ends.push_back(list.Get_Curve(c)->Get_Value_Org(250.0, true));
    ends.push_back(list.Get_Curve(c)->Get_Value_Org(725.0, true));
  }
  CutCurveList_ToProcWin(true, list);
  link.active = false;
  EXPECT_EQ(list.HistoryStr(), "Windowed part");
  ASSERT_EQ(list.Get_NumAbscPoints(), 7);  // 300..700 and both ends
  // The shared abscissa itself has to shrink, and each curve must view the new block rather than
  // the old one of 10 points.
  EXPECT_EQ(list.SharedxAxis().N, 7);
  for (int32_t c = 0; c < 3; ++c) {
    const TCurveDataGraph& cd = *list.Get_Curve(c);
    EXPECT_TRUE(cd.IsSameSharedAbsc(list.SharedxAxis()));
    EXPECT_DOUBLE_EQ(cd.Get_xAxisValue(0), 250.0);
    EXPECT_DOUBLE_EQ(cd.Get_xAxisValue(6), 725.0);
    EXPECT_DOUBLE_EQ(cd.Get_Value_Org(0).x, ends[2 * c].x);
    EXPECT_DOUBLE_EQ(cd.Get_Value_Org(6).x, ends[2 * c + 1].x);
  }
}

TEST(GraphListCut, BoundCurvesAtTheEndsOfTheYRange) {
  TCurveDataListGraph list(nullptr);
  Fill(list, 3, 10, false, dom_Freq);
  // The y value changes before Check_Curves, so that the list's y range already reaches up to 40
  // when the bound curves are made.
  list.Get_Curve(2)->SetyAxisOrgValue(40);
  ASSERT_TRUE(list.Check_Curves());
  TCurveDataGraph upper(nullptr), lower(nullptr);
  list.Get_yRangeBoundCDs(dat_log, upper, lower, 0.0);
  ASSERT_EQ(upper.NumPoints(), 100);
  ASSERT_EQ(lower.NumPoints(), 100);
  EXPECT_DOUBLE_EQ(upper.Get_xAxisValue(0), 100.0);
  EXPECT_NEAR(upper.Get_xAxisValue(99), 1000.0, 1e-9);
  // 100 points make 99 equal steps on the logarithmic axis over the one decade from 100 to 1000,
  // so neighbours differ by the factor 10^(1/99).
  EXPECT_NEAR(upper.Get_xAxisValue(50) / upper.Get_xAxisValue(49), std::pow(10.0, 1.0 / 99), 1e-12);
  // Each bound curve is constant: its value is the end of the y range, 40 for the upper and 0 for
  // the lower one.
  EXPECT_DOUBLE_EQ(upper.Get_Value(50, false).x, 40.0);
  EXPECT_DOUBLE_EQ(lower.Get_Value(50, false).x, 0.0);
}

// Both threads take the global lock for a whole round, so a query finds either the old list or the
// new one complete. Narrowing the lock in the refill would expose reset curves whose points are
// not yet written.
TEST(GraphListThreads, LockedQueriesMeetARefillUnderTheLock) {
  TCurveDataListGraph list(nullptr);
  Fill(list, 20, 50, true, dom_Freq);
  ASSERT_TRUE(list.Check_Curves());
  std::atomic<bool> done{false};
  std::atomic<bool> querying{false};
  std::thread refill([&] {
    // The refill starts once the queries run, so that the two meet however the threads are scheduled.
    while (!querying) std::this_thread::yield();
    for (int32_t round = 0; round < 200; ++round) {
      GlobalLockGuard lock;
      // The size changes from round to round between 40 and 59 points, so the queries meet
      // abscissae of changing length. The last round, 199, leaves 40 + 19 = 59 points.
      list.Reset_Add(40 + round % 20, true);
      for (int32_t c = 0; c < list.Get_NumCurves(); ++c) {
        TCurveDataGraph& cd = *list.Get_Curve(c);
        cd.Points_Add_Zero();
        for (int32_t i = 0; i < cd.NumPoints(); ++i) cd.Point_Mod(i, 10.0 * (i + 1), {1.0 * c, 0});
        cd.SetyAxisOrgValue(c);
      }
      // The check belongs inside the lock as well: the ranges have to match the new points before
      // a query may look at them.
      list.Check_Curves();
    }
    done = true;
  });
  int64_t queries = 0;
  while (!done) {
    GlobalLockGuard lock;
    TMinMaxRec z{};
    list.Get_Extrema(btAmpl, TMinMaxRec{}, TMinMaxRec{}, false, z);
    const int32_t n = list.Get_NumAbscPoints();
    if (n > 0) {
      // The refill writes the abscissa 10 to 10n, so 5n lies in its middle for each n; y = 3.5
      // falls between curves 3 and 4, which makes the query interpolate both ways.
      EXPECT_GE(list.Get_Ampl(5.0 * n, 3.5), 0.0);
      // Without a link there is no window, so the range must end at the last abscissa value.
      EXPECT_EQ(list.Get_Range_xAxisProcWin().max, list.Get_xAxisValue(n - 1));
    }
    ++queries;
    // Set after the first full round of queries; it releases the waiting refill thread.
    querying = true;
  }
  // The loop above uses EXPECT only. An ASSERT would return before this join, and destroying a
  // thread that is still joinable terminates the program.
  refill.join();
  EXPECT_GT(queries, 0);
  EXPECT_EQ(list.Get_NumAbscPoints(), 59);
}

}  // namespace curve_list_ballon_test
