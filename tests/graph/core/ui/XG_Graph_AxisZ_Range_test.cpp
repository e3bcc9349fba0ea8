/*
 * Checks how automatic ranging picks range and step for the x axis and for the value axes. The
 * x-axis tests hand a data range straight to Set_AutoRange, while the value tests put curves into
 * a Graph and pass AutoRange_Values a record built by ValueRecord, whose x range limits the points
 * that count. The last test lets the axis pair derive the x range from its curves. Expected
 * results are exact where values are taken over and bounds where rounding may widen the range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Base.h"

namespace graph_axisz_range_test {

// g is declared before z because z is built from pointers to g and its x axis. Members are
// destroyed in reverse order, so z goes first.
struct Graph {
  TWGraph_Base g;
  TWAxisZLR z{&g.xAxis(), &g};
};

class GraphAutoRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  // A curve through the points (xs[i], ys[i]).
  static void AddCurve(TCurveDataListGraph& list, const std::vector<double>& xs, const std::vector<double>& ys) {
    TCurveDataGraph& cd = list.Add_Curve(nullptr, static_cast<int32_t>(xs.size()), false, "c");
    // The loop runs over xs and indexes ys with it, so ys needs at least as many entries.
    for (std::size_t i = 0; i < xs.size(); ++i) cd.Point_Add(xs[i], Complex{ys[i], 0.0});
    EXPECT_TRUE(cd.Check_Curve());
  }
  // The left value axis's record as the curve graph gives it: view, scale, range and step of the axis, x range.
  static TGraphRangeRec ValueRecord(Graph& f, const TMinMaxRec& xR) {
    TGraphRangeRec re;
    f.g.Get_RangeEx(TGraphAxisTypes::gar_zLAxis, re);
    // These fields replace what the graph put into the record, so a test must finish setting view,
    // scale and range on f.z before it asks for the record.
    re.BodeType = f.z.Get_BodeType();
    re.AxisType = f.z.Get_AxisType();
    re.R = f.z.Get_Range();
    re.Step = f.z.Get_Step();
    re.xR = xR;
    return re;
  }
};

TEST_F(GraphAutoRangeTest, XAxisTakesUsableDataWithOnePushAndTheMaximizingTypeOfAUsableOldRange) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  // Two calls leave {0, 10} in the history and {0, 20} as the current range. One push by the auto
  // range then gives entries {0, 20} and {0, 10}; a second push would shift them further.
  x.Set_Range({0.0, 10.0});
  x.Set_Range({0.0, 20.0});
  x.Set_AutoRange(TMaximizingTypes::max_Full, {1.3, 7.7});
  const TMinMaxRec r = x.Get_Range();
  EXPECT_LE(r.min, 1.3);
  EXPECT_GE(r.max, 7.7);
  // The data is 6.4 wide, so rounding outward may add less than 1.6 in total.
  EXPECT_LT(r.max - r.min, 8.0);
  EXPECT_GT(x.Get_Step().Lin, 0.0);
  EXPECT_EQ(x.PrevRanges()[0], (TMinMaxRec{0.0, 20.0}));
  EXPECT_EQ(x.PrevRanges()[1], (TMinMaxRec{0.0, 10.0}));

  // max_RangeMin keeps the old minimum when the old range was usable, not otherwise.
  x.Set_Range({-3.0, 10.0});
  x.Set_AutoRange(TMaximizingTypes::max_RangeMin, {2.3, 7.7});
  EXPECT_EQ(x.Get_Range().min, -3.0);
  TWGraph_Base fresh;
  // Empty range fields make the old range unusable, so the minimum must come from the data near
  // 2.3.
  fresh.xAxis().Set_RangeFields({}, {});
  fresh.xAxis().Set_AutoRange(TMaximizingTypes::max_RangeMin, {2.3, 7.7});
  EXPECT_GT(fresh.xAxis().Get_Range().min, 0.0);
}

TEST_F(GraphAutoRangeTest, XAxisSwitchesLogSignAndKeepsTheRangeWithoutUsableData) {
  TWGraph_Base g;
  TWAxisX& x = g.xAxis();
  x.Set_AxisType(dat_log);
  x.Set_RangeFields({1.0, 100.0}, {});
  x.Set_AutoRange(TMaximizingTypes::max_Full, {-100.0, -1.0});
  EXPECT_EQ(x.Get_AxisType(), dat_lon);
  EXPECT_LT(x.Get_Range().max, 0.0);

  TWGraph_Base h;
  TWAxisX& y = h.xAxis();
  y.Set_Range({0.0, 10.0});
  TGraphStepRec step;
  step.Lin = 0.123;
  y.Set_Step(step);
  // Data of zero width is unusable: the range stays, and the step is worked out anew, which the
  // odd value 0.123 makes visible. A push would have put {0, 10} into history entry 0.
  y.Set_AutoRange(TMaximizingTypes::max_Full, {5.0, 5.0});
  EXPECT_EQ(y.Get_Range(), (TMinMaxRec{0.0, 10.0}));
  EXPECT_NE(y.Get_Step().Lin, 0.123);
  EXPECT_EQ(y.PrevRanges()[0], (TMinMaxRec{}));  // no push

  TWGraph_Base none;
  // With neither a usable old range nor usable data there is nothing to derive a step from, so it
  // ends as the default record.
  none.xAxis().Set_RangeFields({}, {});
  none.xAxis().Set_AutoRange(TMaximizingTypes::max_Full, {5.0, 5.0});
  EXPECT_EQ(none.xAxis().Get_Step(), TGraphStepRec{});
}

TEST_F(GraphAutoRangeTest, ValuesOfTheVisiblePartSetTheViewAndItsPhaseTwin) {
  Graph f;
  f.z.Set_BodeType(btAmplPhase);
  // Each y equals its x, so the visible x range 1 to 3 must give exactly the values 1 to 3; the
  // points at 4 and 5 fall outside.
  AddCurve(f.z.Get_CurveDataList_Left(), {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
  f.z.AutoRange_Values(TMaximizingTypes::max_Full, ValueRecord(f, {1.0, 3.0}));
  const TMinMaxRec r = f.z.Get_Range_Bode(btAmpl);
  EXPECT_EQ(r, (TMinMaxRec{1.0, 3.0}));
  EXPECT_EQ(f.z.Get_Range_Bode(btAmplPhase), r);
  EXPECT_GT(f.z.Get_Step().Lin, 0.0);
}

TEST_F(GraphAutoRangeTest, EqualValuesWidenFromZeroAndFixedLevelZeroActsAsFull) {
  for (const TMaximizingTypes mode : {TMaximizingTypes::max_Full, TMaximizingTypes::max_Full_FixedLevel}) {
    Graph f;
    AddCurve(f.z.Get_CurveDataList_Left(), {1, 2, 3}, {5, 5, 5});
    TGraphRangeRec re = ValueRecord(f, {0.0, 10.0});
    re.FixeddB = 0.0;
    f.z.AutoRange_Values(mode, re);
    EXPECT_EQ(f.z.Get_Range(), (TMinMaxRec{0.0, 5.0})) << static_cast<int>(mode);
  }
}

TEST_F(GraphAutoRangeTest, ValuesWithoutAValidCurveChangeNothing) {
  Graph f;
  f.z.Set_Range({-1.0, 1.0});
  // A curve with no points is in the list but supplies no values, so range and step must stay as
  // they were.
  f.z.Get_CurveDataList_Left().Add_Curve(nullptr, 0, false, "empty");
  f.z.AutoRange_Values(TMaximizingTypes::max_Full, ValueRecord(f, {0.0, 10.0}));
  EXPECT_EQ(f.z.Get_Range(), (TMinMaxRec{-1.0, 1.0}));
  EXPECT_EQ(f.z.Get_Step(), TGraphStepRec{});
}

TEST_F(GraphAutoRangeTest, XRangeOfThePairIsTheUnionOfBothSides) {
  Graph f;
  AddCurve(f.z.Get_CurveDataList_Left(), {1, 2, 3}, {0, 0, 0});
  AddCurve(f.z.Get_CurveDataList_Right(), {2, 5, 8}, {0, 0, 0});
  // The left curve alone would end at 3 and the right one alone would start at 2. The union is 1
  // to 8, with less than 2 of rounding allowed at each end.
  f.z.AutoRange_xAxis(TMaximizingTypes::max_Full);
  const TMinMaxRec r = f.g.xAxis().Get_Range();
  EXPECT_LE(r.min, 1.0);
  EXPECT_GE(r.max, 8.0);
  EXPECT_GT(r.min, -1.0);
  EXPECT_LT(r.max, 10.0);
}

}  // namespace graph_axisz_range_test
