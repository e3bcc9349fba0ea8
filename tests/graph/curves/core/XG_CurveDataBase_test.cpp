/*
 * Exercises TCurveDataBase without a graph: identity numbers, point storage, shared abscissae,
 * assignment, parameters and scaling. A curve either owns its abscissa, sized by the count given
 * to the constructor, or refers to one held in a TCurvePointsRec, which SharedAbscissa builds
 * here. The usual path is to add points, or to call Reset_Shared and then Points_Add_Zero and
 * Value_Mod, and to run Check_Curve before ranges and values are read. The stream round trip uses
 * TCurveDataGraph instead. Refused calls raise EMTSystem, and where the exact check matters it is
 * told apart by LineNumber().
 */
#include "XG_CurveDataBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CurveTestSupport.h"

namespace curve_storage_test {

// A shared abscissa as a curve list holds it.
TCurvePointsRec SharedAbscissa(std::vector<double> xs) {
  TCurvePointsRec rec;
  // The record gets its length before R() is written, since the loop stores straight into that
  // allocation.
  Realloc_CurvePointsRec(rec, static_cast<int32_t>(xs.size()));
  for (std::size_t i = 0; i < xs.size(); ++i) rec.R()[i] = xs[i];
  return rec;
}

TEST(CurveIdentity, IdentitiesComeFromTheProcessCounter) {
  TCurveDataBase a(0, false);
  TCurveDataBase b(0, false);
  // The seed lies below the identities handed out, and a curve built later gets a larger one.
  EXPECT_GT(a.ID(), Get_UniqueIDSeed());
  EXPECT_GT(b.ID(), a.ID());
  EXPECT_EQ(a.IDPrev(), a.ID());
  const int64_t before = a.ID();
  a.Update_ID();
  // Update_ID draws a fresh number from the same counter, so a moves past b although it was built
  // first. IDPrev follows to the new identity and does not keep the old one.
  EXPECT_GT(a.ID(), b.ID());
  EXPECT_NE(a.ID(), before);
  EXPECT_EQ(a.IDPrev(), a.ID());
}

TEST(CurveStorage, EmptyCurveHasNoValidData) {
  TCurveDataBase c(0, true);
  EXPECT_FALSE(c.Check_Curve());
  EXPECT_EQ(c.xRangeOrg(), (TMinMaxRec{0, 0}));
  EXPECT_FALSE(c.ValidData());
  // Reading a value from an empty curve quietly gives zero, while asking for an index throws,
  // because there is no index to return.
  EXPECT_EQ(c.Get_Value(1.0, false, true), (Complex{0, 0}));
  EXPECT_THROW((void)c.Get_xAxisIndex(0.0), EMTSystem);
}

TEST(CurveStorage, IndexErrorsRaiseTheirCheckNumberAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TCurveDataBase&)> act;
    int32_t check;
  };
  // Every case runs on a fresh curve with 3 points in 3 places, so index 3 is the first one past
  // the end and one more Point_Add finds no room. Reset_Shared with its default arguments insists
  // on an abscissa of the curve's own length, here 2 against 3.
  const Case cases[] = {
      {"Point_Add on a full curve", [](TCurveDataBase& c) { c.Point_Add(9, 9, 0); }, kCheckPointAddFull},
      {"Point_Mod at N", [](TCurveDataBase& c) { c.Point_Mod(3, 9, 9, 0); }, kCheckPointModIndex},
      {"Point_Mod below 0", [](TCurveDataBase& c) { c.Point_Mod(-1, 9, 9, 0); }, kCheckPointModIndex},
      {"Value_Mod at N", [](TCurveDataBase& c) { c.Value_Mod(3, 9, 0); }, kCheckValueModIndex},
      {"Absc_Mod at N", [](TCurveDataBase& c) { c.Absc_Mod(3, 9); }, kCheckAbscModIndex},
      {"Reset_Shared of another length",
       [](TCurveDataBase& c) {
         TCurvePointsRec shared = SharedAbscissa({1, 2});
         c.Reset_Shared(shared);
       },
       kCheckResetSharedLength},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TCurveDataBase c(3, false);
    // The points are (0, 10), (1, 11) and (2, 12). The failing calls pass 9, which occurs in none
    // of them, so a write made before the check would show up below.
    for (int i = 0; i < 3; ++i) c.Point_Add(i, 10 + i, 0);
    try {
      k.act(c);
      ADD_FAILURE() << "no error";
    } catch (const EMTSystem& e) {
      EXPECT_EQ(e.LineNumber(), k.check);
    }
    // The checks must come before any change: count, ownership, abscissae and values are all as
    // they were before the error.
    EXPECT_EQ(c.NumPoints(), 3);
    EXPECT_FALSE(c.xAxisShared());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.Get_xAxisValue_Org(i), i);
      EXPECT_EQ(c.Get_Value_Org(i).x, 10 + i);
    }
  }
}

TEST(CurveStorage, TrimmedSharedCurveRefusesPointsBeyondItsValues) {
  TCurvePointsRec shared = SharedAbscissa({1, 2, 3, 4, 5});
  TCurveDataBase c(0, false);
  c.Reset_Shared(shared, false, false);
  c.Point_Add(1, 10, 0);
  c.Point_Add(2, 20, 0);
  // Trimming shortens only the values, to the 2 points in use; the abscissa belongs to the list
  // and stays at 5. From here on NumPoints_Allocated() is no bound for the values.
  c.Adjust_Alloc_Data();
  ASSERT_EQ(c.Values().N, 2);
  ASSERT_EQ(c.NumPoints_Allocated(), 5);
  try {
    // Index 3 lies inside the abscissa but past the 2 values, and 4 is already the abscissa there,
    // so the length of the values is the reason for the refusal.
    c.Point_Mod(3, 4, 99, 0);
    ADD_FAILURE() << "no error";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kCheckPointModIndex);
  }
  EXPECT_THROW(c.Point_Add(3, 30, 0), EMTSystem);
  EXPECT_EQ(c.NumPoints(), 2);
  EXPECT_EQ(shared.R()[3], 4);
}

TEST(CurveStorage, CheckCurveSortsUnsharedPointsWithTheirValues) {
  TCurveDataBase c(3, true);
  // Each imaginary part is the negated abscissa and each real part ten times it, so a value
  // separated from its point by the sort is noticed. The point (3, 30, -3) goes in first and must
  // end at index 2.
  c.Point_Add(3, 30, -3);
  c.Point_Add(1, 10, -1);
  c.Point_Add(2, 20, -2);
  ASSERT_TRUE(c.Check_Curve());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.Get_xAxisValue_Org(i), i + 1);
    EXPECT_EQ(c.Get_Value_Org(i), (Complex{10.0 * (i + 1), -(i + 1.0)}));
  }
  EXPECT_EQ(c.xRangeOrg(), (TMinMaxRec{1, 3}));

  // A shared abscissa belongs to its list: the curve leaves its order alone.
  TCurvePointsRec shared = SharedAbscissa({3, 1, 2});
  TCurveDataBase s(0, false);
  s.Reset_Shared(shared, false, false);
  // This gives each shared abscissa a zero value, so that Value_Mod has an existing point to
  // change.
  s.Points_Add_Zero();
  s.Value_Mod(0, 30, 0);
  ASSERT_TRUE(s.Check_Curve());
  EXPECT_EQ(shared.R()[0], 3);
  EXPECT_EQ(s.Get_Value_Org(0).x, 30);
  // The range is taken from the first and last entries, not searched for: the order 3, 1, 2 gives
  // {3, 2}, although the extremes are 1 and 3.
  EXPECT_EQ(s.xRangeOrg(), (TMinMaxRec{3, 2}));
}

TEST(CurveStorage, ResetAddKeepsOrChangesTheAllocationAsAsked) {
  struct Case {
    int32_t numPoints;
    int32_t isVector;
    int32_t allocated;
    bool vector;
  };
  // A curve of 4 real points before each reset.
  const Case cases[] = {{-1, -1, 4, false}, {-1, 1, 4, true}, {7, 0, 7, false}, {2, -1, 2, false}, {-5, -1, 4, false}};
  // A negative count keeps the allocation, -5 just like -1, while 7 or 2 replaces it. For the
  // second argument -1 keeps the kind of values, 0 makes them real and 1 complex, so {-1, 1} keeps
  // 4 places but turns them into vectors.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.numPoints << ", " << k.isVector);
    TCurveDataBase c(4, false);
    for (int i = 0; i < 4; ++i) c.Point_Add(i, 1, 0);
    ASSERT_TRUE(c.Check_Curve());
    c.Reset_Add(k.numPoints, k.isVector);
    EXPECT_EQ(c.NumPoints(), 0);
    EXPECT_EQ(c.xRangeOrg(), (TMinMaxRec{0, 0}));
    EXPECT_EQ(c.NumPoints_Allocated(), k.allocated);
    EXPECT_EQ(c.Values().N, k.allocated);
    EXPECT_EQ(c.IsVector(), k.vector);
    // The whole allocation is read although NumPoints() is 0: a reset must also zero the old
    // points, not merely set the count back.
    for (int i = 0; i < k.allocated; ++i) {
      EXPECT_EQ(c.Get_xAxisValue_Org(i), 0);
      EXPECT_EQ(c.Get_Value_Org(i), (Complex{0, 0}));
    }
  }
}

TEST(CurveStorage, AssignOfASharedSourceSharesOrOwnsItsAbscissa) {
  TCurvePointsRec shared = SharedAbscissa({1, 2, 3});
  TCurveDataBase source(0, true);
  source.Reset_Shared(shared, true, false);
  source.Points_Add_Zero();
  source.Value_Mod(1, 5, -5);
  ASSERT_TRUE(source.Check_Curve());

  for (const bool forceUnshared : {false, true}) {
    SCOPED_TRACE(forceUnshared);
    // The target starts real and with 2 places, so Assign has to change both its length and its
    // kind to hold 3 complex values.
    TCurveDataBase copy(2, false);
    const int64_t ownID = copy.ID();
    copy.Assign(source, forceUnshared, false);
    // Assign copies data, not identity: the copy keeps its own ID and records the source's in
    // IDPrev.
    EXPECT_EQ(copy.ID(), ownID);
    EXPECT_EQ(copy.IDPrev(), source.ID());
    EXPECT_EQ(copy.xAxisShared(), !forceUnshared);
    EXPECT_EQ(copy.IsSameSharedAbsc(shared), !forceUnshared);
    // Comparing addresses separates sharing from owning, since the abscissae read 1, 2, 3 either
    // way.
    EXPECT_EQ(copy.xAxisData() == shared.R(), !forceUnshared);
    ASSERT_TRUE(copy.ValidData());
    EXPECT_EQ(copy.NumPoints(), 3);
    EXPECT_EQ(copy.Get_Value_Org(1), (Complex{5, -5}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy.Get_xAxisValue_Org(i), i + 1);
    EXPECT_TRUE(copy.Check_Curve());
  }
}

TEST(CurveStorage, SharedCurveReadBackWaitsForItsList) {
  TCurvePointsRec shared = SharedAbscissa({10, 20, 30});
  TCurveDataGraph source(nullptr, shared, false);
  source.Points_Add_Zero();
  source.Value_Mod(2, 7, 0);
  ASSERT_TRUE(source.Check_Curve());
  std::vector<uint8_t> bytes = curvetest::WrittenBytes(source);
  TCurveDataGraph copy(nullptr);
  auto s = curvetest::StreamOf(bytes);
  copy.StreamReader(*s, true);
  // The stream brings back the values, the length and the fact of sharing, but not the abscissa
  // itself. Until AfterLoad_SetSharedXAxis attaches one, xAxisData() is null and the data is not
  // valid, though stored values can be read by index.
  EXPECT_TRUE(copy.xAxisShared());
  EXPECT_EQ(copy.NumPoints_Allocated(), 3);
  EXPECT_EQ(copy.xAxisData(), nullptr);
  EXPECT_FALSE(copy.ValidData());
  EXPECT_EQ(copy.Get_Value_Org(2).x, 7);

  TCurvePointsRec tooShort = SharedAbscissa({10, 20});
  // A list of 2 cannot serve 3 values. The refusal leaves the curve able to take the right list
  // afterwards.
  EXPECT_THROW(copy.AfterLoad_SetSharedXAxis(tooShort), EBrokenStream);
  copy.AfterLoad_SetSharedXAxis(shared);
  EXPECT_TRUE(copy.IsSameSharedAbsc(shared));
  EXPECT_EQ(copy.Get_Value(30.0, false, false).x, 7);
}

TEST(CurveStorage, SharedCurvesFollowTheirListsAbscissa) {
  TCurvePointsRec shared = SharedAbscissa({1, 2});
  TCurveDataBase c(0, false);
  c.Reset_Shared(shared, false, false);
  c.Points_Add_Zero();
  c.Value_Mod(1, 4, 0);
  Realloc_CurvePointsRec(shared, 3);
  shared.R()[2] = 3;
  // The list grows first and the curve is told afterwards. Extending adds room for the third value
  // and keeps those present, such as the 4 at index 1.
  c.Extend_SharedxAxis(shared);
  EXPECT_EQ(c.Values().N, 3);
  EXPECT_EQ(c.Get_Value_Org(1).x, 4);
  EXPECT_TRUE(c.IsSameSharedAbsc(shared));

  // With true as the last argument the curve lets go of the list and ends up empty and unshared,
  // with nothing allocated.
  c.Reset_Shared(shared, false, true);
  EXPECT_FALSE(c.xAxisShared());
  EXPECT_EQ(c.NumPoints_Allocated(), 0);
  EXPECT_EQ(c.NumPoints(), 0);
}

TEST(CurveParameters, TransposeSphAnglesSwapsTheAnglesAndTheYAxisParameter) {
  TCurveDataBase c(0, false);
  c.ExtParam.Coord = {1, 30, 60};
  c.ExtParam.AsYAxis = TCurveParamTypes::cpy_x2;
  // The angles 30 and 60 change places, and the y axis parameter moves from x2 to x3 with them, so
  // the y value is still the angle 30. Swapping only the coordinates would make it 60.
  c.TransposeSphAngles();
  EXPECT_EQ(c.ExtParam.Coord, (T3Vector{1, 60, 30}));
  EXPECT_EQ(c.ExtParam.AsYAxis, TCurveParamTypes::cpy_x3);
  EXPECT_EQ(c.yAxisOrgValue(), 30);

  c.ExtParam.CoordType = gcs_Cartesian;
  // Cartesian coordinates have no angles, so the call leaves them alone.
  c.TransposeSphAngles();
  EXPECT_EQ(c.ExtParam.Coord, (T3Vector{1, 60, 30}));
}

TEST(CurveParameters, CoordinatesConvertFromTheStoredSystem) {
  TCurveDataBase c(0, false);
  ASSERT_EQ(c.ExtParam.CoordType, gcs_Spherical);
  ASSERT_EQ(c.ExtParam.Coord, (T3Vector{1, 90, 0}));
  const T3Vector cyl = c.Get_CylindricalCoord();
  // The radius lands in y. Tolerances are needed because the cosine of 90 degrees comes out near
  // 6e-17 in double, not as zero.
  EXPECT_NEAR(cyl.x, 0, 1e-15);
  EXPECT_NEAR(cyl.y, 1, 1e-15);
  EXPECT_NEAR(cyl.z, 0, 1e-15);
  const T3Vector cart = c.Get_CartesianCoord();
  EXPECT_NEAR(cart.x, 1, 1e-15);
  EXPECT_NEAR(cart.y, 0, 1e-15);
  EXPECT_NEAR(cart.z, 0, 1e-15);
  const T3Vector rad = c.Get_SphCoordRadiant();
  EXPECT_DOUBLE_EQ(rad.y, kPi / 2);
  EXPECT_EQ(c.Get_Coord(gcs_Spherical, true), c.ExtParam.Coord);
}

TEST(CurveParameters, YAxisValueAndParametersCopyBothWays) {
  TCurveDataBase c(0, false);
  c.ExtParam.AsYAxis = TCurveParamTypes::cpy_Drv;
  c.SetyAxisOrgValue(3.5);
  // AsYAxis picks the parameter that takes part in the copy, here Driving, in both directions.
  c.CopyYAxisToParam();
  EXPECT_EQ(c.ExtParam.Driving, 3.5);
  c.ExtParam.Driving = 4.5;
  c.CopyParamToYAxis();
  EXPECT_EQ(c.yAxisOrgValue(), 4.5);

  uint8_t* block = c.Alloc_UserParam("ids", 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(c.UserParam.Size, 3);
  EXPECT_EQ(c.UserParam.IDStr, "ids");
  // A size of 0 gives a null pointer and sets Size back to 0, so a new call replaces the earlier
  // block instead of adding to it.
  EXPECT_EQ(c.Alloc_UserParam("none", 0), nullptr);
  EXPECT_EQ(c.UserParam.Size, 0);
}

TEST(CurveParameters, DataPropertiesCompareAndResetScalingKeepsThem) {
  TCurveDataBase a(0, true);
  TCurveDataBase b(0, true);
  a.Set_DataProps(dom_Freq, dbl_Sound_Pressure, 2.0);
  b.Set_DataProps(a.Get_DataProps(), ut_SCI, ut_SCI);
  EXPECT_TRUE(a.SameDataProp(b));
  b.Set_DataProps(dbl_Power);
  EXPECT_FALSE(a.SameDataProp(b));

  a.Scaling.ScaleValue.Ampl = 3;
  a.Scaling.Amplification = 2;
  Check_CurveScaleRec(a.Scaling);
  // ResetScaling hands back the former scaling, with its 3, and puts the factors at 1. The data
  // properties stay because they describe the data and not its display.
  const TCurveScaleRec old = a.ResetScaling();
  EXPECT_EQ(old.ScaleValue.Ampl, 3);
  EXPECT_EQ(a.Scaling.ScaleValue.Ampl, 1);
  EXPECT_EQ(a.Scaling.Amplification, 1);
  EXPECT_EQ(a.Scaling.Props, (TDataPropRec{dom_Freq, dbl_Sound_Pressure, 2.0}));
}

}  // namespace curve_storage_test
