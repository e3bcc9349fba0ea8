/*
 * Exercises the field computation of the model on a stub engine: which frequency lines are
 * requested, how the returned field becomes a pressure, and which requests are turned down. An
 * optimised model is the precondition for any field, so most tests add a floor and run the
 * optimiser first. Output vectors are preset to -1, which makes it visible that a refused or
 * failed request leaves them alone. Further tests cover the grid of field points with its shadow
 * test, the drawing records and the level along a reflector. The stub keeps its last request and a
 * call count, so a refusal can be told from a failure inside the engine.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "KO_Simul.h"
#include "XG_CurveDataGraph.h"

namespace {

using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;

// Supplies the optimised state that most field tests need. Tests that must fail without it add
// their items themselves.
class KO_SimulFieldTest : public appcoretest::StubModelTest {
 protected:
  // An optimised model with one floor in front of the column.
  void Optimise() {
    model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, -1.0}, {20.0, -1.0}));
    model_->Optimizer();
    ASSERT_TRUE(model_->IsOptimized());
  }
};

TEST_F(KO_SimulFieldTest, PressureIsTheRootOfTwiceTheMeanOverTheLines) {
  Optimise();
  TZahlVector p(2, -1.0);
  ASSERT_TRUE(model_->Calc_Field_SPL({1.0, 2.0}, {0.5, 0.5}, 0, 2, p));  // lines 1, 2, 3
  EXPECT_EQ(p, (TZahlVector{2.0, 2.0}));
  EXPECT_EQ(stub_.State().greensIndex1, 1.0);
  EXPECT_EQ(stub_.State().greensIndex2, 3.0);

  // The model's band: the positions of the mid band (250 .. 2000 Hz) in the list.
  int32_t first = 0;
  int32_t last = 0;
  Get_BandIndexRange(ft_MidBand, model_->BaseFrequs().data(), model_->BaseFrequsNum(), first, last);
  // A pair of -1 selects the model's own band instead of explicit positions.
  ASSERT_TRUE(model_->Calc_Field_SPL({1.0}, {0.5}, -1, -1, p));
  EXPECT_EQ(stub_.State().greensIndex1, first + 1.0);
  EXPECT_EQ(stub_.State().greensIndex2, last + 1.0);
  // The lines run from first + 1 to last + 1, and the mean of consecutive numbers is the mean of
  // the two ends, (first + last + 2) / 2.
  EXPECT_DOUBLE_EQ(p[0], std::sqrt(2.0 * (first + last + 2) / 2.0));
}

TEST_F(KO_SimulFieldTest, NothingIsComputedBeforeTheOptimiser) {
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, -1.0}, {20.0, -1.0}));
  TZahlVector p(1, -1.0);
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, 0, 2, p));
  EXPECT_EQ(p[0], -1.0);
  TCurveDataGraph curve(nullptr, 10, false, "");
  model_->Calc_Projected_SPL(0, curve);
  // The curve along an item stays empty too, and the engine is not asked for either request.
  EXPECT_EQ(curve.NumPoints(), 0);
  EXPECT_EQ(Calls(fakekolvar::kCallGreens), 0);
}

TEST_F(KO_SimulFieldTest, RequestsTheBufferCannotHoldNeverReachTheEngine) {
  Optimise();
  TZahlVector p(1, -1.0);
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, -2, 4, p));  // a first position before the list
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, 5, 4, p));   // last below first
  const TZahlVector many(1601, 1.0);
  TZahlVector pressures(1601);
  // Points times lines is what counts: 1601 x 215 = 344,215 is too much, while 1600 x 215 =
  // 344,000 is still accepted.
  EXPECT_FALSE(model_->Calc_Field_SPL(many, many, 0, 214, pressures));  // 1601 x 215 > 344,000
  const TZahlVector full(1600, 1.0);
  EXPECT_TRUE(model_->Calc_Field_SPL(full, full, 0, 214, pressures));  // 1600 x 215 fills it exactly
  // The one call is the request that fits. The refusals are silent, so no message is expected
  // either.
  EXPECT_EQ(Calls(fakekolvar::kCallGreens), 1);
  EXPECT_EQ(p[0], -1.0);
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(KO_SimulFieldTest, ABandMissingFromTheFrequencyListGivesNoField) {
  // An engine whose list ends below the mid band.
  stub_.State().numFrequencies = 20;
  // The model takes over the frequency list during setup, so the shorter list is seen only after
  // running it again.
  model_->Setup_Dll();
  ASSERT_EQ(model_->BaseFrequsNum(), 20);
  Optimise();
  TZahlVector p(1, -1.0);
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, -1, -1, p));
  EXPECT_EQ(Calls(fakekolvar::kCallGreens), 0);
  EXPECT_EQ(p[0], -1.0);
}

TEST_F(KO_SimulFieldTest, FailedOrNonFiniteFieldsLeaveThePressures) {
  Optimise();
  TZahlVector p(1, -1.0);
  stub_.State().fieldNaN = true;
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, 0, 2, p));
  EXPECT_EQ(p[0], -1.0);
  stub_.State().fieldNaN = false;
  stub_.State().fieldBase = -10.0;  // a negative mean has no root
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, 0, 2, p));
  EXPECT_EQ(p[0], -1.0);
  stub_.State().greensStatus = -1;
  std::strcpy(stub_.State().errorText, "Greens failed");
  EXPECT_FALSE(model_->Calc_Field_SPL({1.0}, {0.5}, 0, 2, p));
  EXPECT_EQ(p[0], -1.0);
  // Only the engine's own failure is shown to the user. The NaN and the negative mean before it
  // return false without a message.
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"KolvarLib: Greens failed"}));
}

TEST_F(KO_SimulFieldTest, FieldPointsAndTheShadowOfVenueItems) {
  const int32_t nx = 5;
  const int32_t ny = 4;
  const std::size_t total = nx * ny;
  TZahlVector x0(total), y0(total), x(total), y(total);
  TBooleanVector ok(total);
  // A wall at x = 3 from y = 0 to 2 hides what lies behind it from the column's base point (0, 0).
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {3.0, 0.0}, {3.0, 2.0}));
  // x varies fastest, so index = row x 5 + column. The columns lie at 0, 2, 4, 6 and 8 and the
  // rows at -1, 0, 1 and 2; index 5 is the start of the row y = 0.
  EXPECT_EQ(model_->Create_FieldPoints({0.0, 8.0}, {-1.0, 2.0}, nx, ny, x0, y0, x, y, ok), nx * ny);
  EXPECT_EQ(x0[0], 0.0);
  EXPECT_EQ(x0[4], 8.0);
  EXPECT_EQ(y0[0], -1.0);
  EXPECT_EQ(y0[19], 2.0);
  EXPECT_EQ(y0[5], 0.0);
  model_->SetDoShadow(true);
  const int32_t visible = model_->Create_FieldPoints({0.0, 8.0}, {-1.0, 2.0}, nx, ny, x0, y0, x, y, ok);
  // Row y = 0: the path along the floor touches the wall's end at (3, 0); x = 4, 6, 8 lie behind it.  Rows y = 1
  // and 2 are hidden from x = 4 on as well; the row y = -1 passes below the wall.
  int32_t hidden = 0;
  for (std::size_t k = 0; k < total; ++k) {
    const bool behind = x0[k] > 3.0 && y0[k] >= 0.0;
    EXPECT_EQ(ok[k] == 0, behind) << x0[k] << ", " << y0[k];
    hidden += behind ? 1 : 0;
  }
  // Three columns in three rows are hidden, so 11 of the 20 points remain.
  EXPECT_EQ(visible, nx * ny - hidden);
  // x0 and y0 keep the whole grid, while x and y hold the visible points packed at the front. The
  // last visible one is in the top row at x = 2.
  EXPECT_EQ(x[visible - 1], 2.0);
  // A point exactly on the item's line is blocked.
  EXPECT_TRUE(model_->IsPathBlocked({0.0, 0.0}, {3.0, 1.0}, -1));
  // The last argument is the index of an item to leave out of the test, -1 for none. Leaving out
  // the only wall clears the path.
  EXPECT_FALSE(model_->IsPathBlocked({0.0, 0.0}, {3.0, 1.0}, 0));
}

TEST_F(KO_SimulFieldTest, AnItemWithCoincidingEndsDoesNotEndTheScan) {
  // This item has no length and blocks nothing, but the wall after it must still be found. Leaving
  // out that wall, index 1, opens the path again.
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {1.0, 1.0}, {1.0, 1.0}));
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {3.0, -1.0}, {3.0, 1.0}));
  EXPECT_TRUE(model_->IsPathBlocked({0.0, 0.0}, {5.0, 0.0}, -1));
  EXPECT_FALSE(model_->IsPathBlocked({0.0, 0.0}, {5.0, 0.0}, 1));
  // A path without length is blocked by nothing.
  EXPECT_FALSE(model_->IsPathBlocked({0.0, 0.0}, {0.0, 0.0}, -1));
}

TEST_F(KO_SimulFieldTest, DrawingRecordsAndLegends) {
  model_->VenueItem_Add(MakeVenueItem(vet_Silent, {-1.0, -1.0}, {3.0, -1.0}, 60, 60, "L"));
  model_->VenueItem_Add(MakeVenueItem(vet_NotUsed, {-3.0, -1.0}, {-2.0, -1.0}));
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {1.0, -1.0}, {5.0, -1.0}));
  model_->Reset_Optimizing();
  model_->VenueItem_Select(2);
  EXPECT_EQ(model_->VenueItem_Get_DrawParams(0).LegendStr, "(1 silent cut) L");
  EXPECT_EQ(model_->VenueItem_Get_DrawParams(1).LegendStr, "(2 in shadow) ");
  const TKOVenueItemDrawRec d = model_->VenueItem_Get_DrawParams(2);
  // Legends count from 1, the Index below from 0.
  EXPECT_EQ(d.LegendStr, "(3) ");
  EXPECT_EQ(d.Index, 2);
  EXPECT_EQ(d.Color, 0x800000);
  EXPECT_TRUE(d.IsSelected);
  EXPECT_EQ(d.P1, (T2Vector{1.0, -1.0}));
  EXPECT_EQ(d.P2, (T2Vector{5.0, -1.0}));
  EXPECT_EQ(d.P1s, d.P2s);
  // P0 is the middle of the item, (1 + 5) / 2 = 3, and the normal is a unit vector on the upper
  // side, where the column stands.
  EXPECT_EQ(d.P0, (T2Vector{3.0, -1.0}));
  EXPECT_EQ(d.Normal, (T2Vector{0.0, 1.0}));
}

TEST_F(KO_SimulFieldTest, LevelAlongAReflector) {
  for (TKOUnitTypes unit : {kou_Meter, kou_Feet}) {
    SCOPED_TRACE(unit);
    Set_CurrentUnitType(unit);
    // Both units run on the same model. Starting afresh leaves no items from the first pass, so
    // the wall has index 1 each time.
    model_->NewProject();
    model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, -1.0}, {20.0, -1.0}));
    model_->VenueItem_Add(TKOVenueItemRec{});
    model_->VenueItem_SetValues(1, MakeVenueItem(vet_SPL, {5.0, 0.0}, {5.0, 3.0}));
    ASSERT_TRUE(model_->VenueItem_GetValues(1).IsReflector);
    model_->Optimizer();
    ASSERT_TRUE(model_->IsOptimized());
    for (bool atZero : {true, false}) {
      Set_ReflectorsAtZero(atZero);
      TCurveDataGraph curve(nullptr, 4, false, "");
      model_->Calc_Projected_SPL(1, curve);
      ASSERT_EQ(curve.NumPoints(), 4);
      const double* xs = curve.xAxisData();
      // Four samples on a wall 3 units high lie 1 unit apart. With atZero the axis is the distance
      // along the wall, 0 to 3; otherwise it is the venue's x, which is 5 for every sample of an
      // upright wall.
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(xs[k], atZero ? k : 5.0, 1e-12) << k;
    }
    // The samples reach the engine in metres, from one end to the other.
    const double m = unit == kou_Feet ? 0.3048 : 1.0;
    EXPECT_EQ(stub_.State().greensNumPoints, 4);
    EXPECT_NEAR(stub_.State().greensX[0], 5.0 * m, 1e-12);
    // The absolute value allows either end of the wall to come first.
    EXPECT_NEAR(std::fabs(stub_.State().greensY[3] - stub_.State().greensY[0]), 3.0 * m, 1e-12);
  }
}

TEST_F(KO_SimulFieldTest, ACurveOfFewerThanTwoPointsGetsNothing) {
  Optimise();
  // Room for one point is not enough to span an item from end to end, so the curve stays empty and
  // the engine is not asked.
  TCurveDataGraph curve(nullptr, 1, false, "");
  model_->Calc_Projected_SPL(0, curve);
  EXPECT_EQ(curve.NumPoints(), 0);
  EXPECT_EQ(Calls(fakekolvar::kCallGreens), 0);
}

}  // namespace
