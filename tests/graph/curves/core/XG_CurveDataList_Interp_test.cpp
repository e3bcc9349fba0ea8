// Values between the curves of a graph list against SciPy's RegularGridInterpolator (data/make_list_fixtures.py;
// the periodic reference works on the wrapped grid), and the cells at the ends of periodic and plain lists.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "XG_CurveDataListGraph.h"

namespace curve_list_interp_test {

// One reference grid as read from a text file: values[c][i] belongs to the curve at ys[c] and the
// abscissa xs[i].
struct GridFixture {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<std::vector<Complex>> values;  // per curve
  bool periodic = false;
  // A position (x, y) with the two expected results there: the real part and the magnitude.
  struct Query {
    double x, y, re, ampl;
  };
  std::vector<Query> queries;
};

GridFixture ReadFixture(const std::string& name) {
  const std::vector<uint8_t> bytes = curvetest::ReadSourceFile("tests/graph/curves/core/data/" + name);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  GridFixture f;
  // The sizes come first in the file, because the vectors must have their length before the loops
  // below can fill them.
  std::size_t nx = 0, ny = 0;
  int periodic = 0;
  in >> nx >> ny >> periodic;
  f.periodic = periodic != 0;
  f.xs.resize(nx);
  f.ys.resize(ny);
  for (double& x : f.xs) in >> x;
  for (double& y : f.ys) in >> y;
  f.values.assign(ny, std::vector<Complex>(nx));
  for (auto& row : f.values) {
    for (Complex& z : row) in >> z.x >> z.y;
  }
  std::size_t nq = 0;
  in >> nq;
  f.queries.resize(nq);
  for (auto& q : f.queries) in >> q.x >> q.y >> q.re >> q.ampl;
  // One check at the end is enough: a failed stream stays failed, so a number missing anywhere
  // shows here. It is an EXPECT because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(in) << name;
  return f;
}

// A shared complex list of the fixture's grid.
void Build(TCurveDataListGraph& list, const GridFixture& f) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, static_cast<int32_t>(f.xs.size()), static_cast<int32_t>(f.ys.size()), true, ut_SCI,
                            ut_SCI);
  list.Create_SharedCurves(r);
  for (std::size_t c = 0; c < f.ys.size(); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(static_cast<int32_t>(c));
    cd.SetyAxisOrgValue(f.ys[c]);
    cd.Points_Add_Zero();
    for (std::size_t i = 0; i < f.xs.size(); ++i) cd.Point_Mod(static_cast<int32_t>(i), f.xs[i], f.values[c][i]);
  }
  // A failing ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(list.Check_Curves());
  if (f.periodic) {
    // The request can be declined, for instance by a list that covers half a circle, hence the
    // check that the flag was really taken.
    list.SetIsPeriodic(true);
    ASSERT_TRUE(list.IsPeriodic());
  }
}

TEST(CurveListInterp, BothFormsAndTheMagnitudeMatchTheGridReference) {
  for (const char* name : {"interp_linear.txt", "interp_periodic.txt"}) {
    SCOPED_TRACE(name);
    const GridFixture f = ReadFixture(name);
    TCurveDataListGraph list(nullptr);
    Build(list, f);
    // Guards against a fixture whose queries were lost, with which the loop below would pass
    // without comparing anything.
    ASSERT_GT(f.queries.size(), 30u);
    for (const auto& q : f.queries) {
      Complex z{};
      list.Get_InterValue_BodeType(btReal, q.x, q.y, false, z);
      EXPECT_NEAR(z.x, q.re, 1e-12) << q.x << ", " << q.y;
      // The magnitude has its own reference value and is not derived from z, since the two are
      // interpolated separately.
      EXPECT_NEAR(list.Get_Ampl(q.x, q.y), q.ampl, 1e-12) << q.x << ", " << q.y;
    }
    // The index form equals the abscissa form on the grid's abscissae.
    for (std::size_t i = 0; i < f.xs.size(); ++i) {
      // Three positions: on the first curve, midway between the first two and just below the last.
      for (double y : {f.ys.front(), 0.5 * (f.ys[0] + f.ys[1]), f.ys.back() - 1.0}) {
        Complex byIndex{}, byX{};
        // The cast selects the overload that takes a point index; a double in the same place is
        // read as an abscissa value.
        list.Get_InterValue_BodeType(btComplex, static_cast<int32_t>(i), y, false, byIndex);
        list.Get_InterValue_BodeType(btComplex, f.xs[i], y, false, byX);
        EXPECT_NEAR(byIndex.x, byX.x, 1e-12);
        EXPECT_NEAR(byIndex.y, byX.y, 1e-12);
        EXPECT_NEAR(list.Get_Ampl(static_cast<int32_t>(i), y), list.Get_Ampl(f.xs[i], y), 1e-12);
      }
    }
  }
}

// A shared real list at the given y values whose values are linear in y: v = y + x / 100.
void LinearInY(TCurveDataListGraph& list, const std::vector<double>& ys) {
  GridFixture f;
  f.xs = {100, 200};
  f.ys = ys;
  // With the abscissae 100 and 200 the values are y + 1 and y + 2, so the curve at 350 holds 351
  // and 352. Results can then be worked out by hand.
  for (double y : ys) f.values.push_back({Complex{y + 1, 0}, Complex{y + 2, 0}});
  Build(list, f);
}

TEST(CurveListInterp, PeriodicListsWrapBelowTheFirstAndAboveTheLastCurve) {
  std::vector<double> ys;
  // 18 curves from 10 to 350 in steps of 20. The gap from 350 on to 10 is again 20, so the circle
  // closes evenly.
  for (int32_t k = 0; k < 18; ++k) ys.push_back(10.0 + 20.0 * k);
  TCurveDataListGraph list(nullptr);
  LinearInY(list, ys);
  list.SetIsPeriodic(true);
  ASSERT_TRUE(list.IsPeriodic());
  // y = 0 lies midway between the curve at 350 (a turn below: -10) and the one at 10.
  for (double y : {0.0, 360.0, -360.0}) {
    Complex z{};
    list.Get_InterValue_BodeType(btReal, 0, y, false, z);
    EXPECT_DOUBLE_EQ(z.x, 0.5 * (351.0 + 11.0));
    EXPECT_DOUBLE_EQ(list.Get_Ampl(0, y), 0.5 * (351.0 + 11.0));
    EXPECT_DOUBLE_EQ(list.Get_Ampl(100.0, y), 0.5 * (351.0 + 11.0));
  }
  Complex z{};
  list.Get_InterValue_BodeType(btReal, 1, 355.0, false, z);
  // 355 lies 5 of 20 degrees past the curve at 350, which gives the weights 0.75 and 0.25: 264 + 3
  // = 267.
  EXPECT_DOUBLE_EQ(z.x, 0.75 * 352.0 + 0.25 * 12.0);
}

TEST(CurveListInterp, PlainListsHoldTheLastCurveAndExtrapolateBelowTheFirst) {
  TCurveDataListGraph list(nullptr);
  LinearInY(list, {0, 10, 20});
  Complex z{};
  list.Get_InterValue_BodeType(btReal, 0, 35.0, false, z);
  // Above the last curve its value is held: y = 35 gives what y = 20 gives, 20 + 1 = 21. The
  // abscissa is still interpolated there, so x = 150 below yields 21.5, midway between 21 and 22.
  EXPECT_DOUBLE_EQ(z.x, 21.0);
  list.Get_InterValue_BodeType(btReal, 150.0, 35.0, false, z);
  EXPECT_DOUBLE_EQ(z.x, 21.5);
  list.Get_InterValue_BodeType(btReal, 0, -5.0, false, z);
  // Below the first curve the line through the first two goes on: 1 at y = 0 and 11 at y = 10 give
  // -4 at y = -5.
  EXPECT_DOUBLE_EQ(z.x, -4.0);
  EXPECT_DOUBLE_EQ(list.Get_Ampl(0, -5.0), -4.0);  // magnitudes 1 and 11 extrapolated along y
}

TEST(CurveListInterp, AmplitudePhaseCornersInterpolateInContinuousPhase) {
  TCurveDataListGraph list(nullptr);
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 1, 2, true, ut_SCI, ut_SCI);
  list.Create_SharedCurves(r);
  // The two phases lie on either side of 180. Wrapped, 190 would be -170 and the mean 0; as
  // continuous phase the mean is 180.
  const double phases[] = {170.0, 190.0};
  for (int32_t c = 0; c < 2; ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    cd.Point_Mod(0, 1000.0, {1.0, phases[c]});
  }
  // Marks the stored pairs as magnitude and phase in degrees. Without it 170 and 190 would count
  // as imaginary parts.
  list.SetIsContPhase(true);
  ASSERT_TRUE(list.Check_Curves());
  Complex z{};
  list.Get_InterValue_BodeType(btPhase, 0, 0.5, false, z);
  // btPhase delivers its single result in x, whereas btAmplPhase below puts the magnitude in x and
  // the phase in y.
  EXPECT_DOUBLE_EQ(z.x, 180.0);
  list.Get_InterValue_BodeType(btAmplPhase, 1000.0, 0.5, true, z);
  EXPECT_DOUBLE_EQ(z.x, 1.0);
  EXPECT_DOUBLE_EQ(z.y, 180.0);
}

}  // namespace curve_list_interp_test
