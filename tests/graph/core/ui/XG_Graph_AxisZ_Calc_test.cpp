/*
 * Checks which lines the value-axis passes of TWAxisZ produce and where they send them. A
 * RecordingGraph takes the place of the curve graph: its overridden sizing methods append one Call
 * per line, while the lines of a left Cartesian pass are counted in the graph's grid lists. Each
 * test sizes a graph with resize and SizeAll, writes scale, range and step into the axes with
 * SetLinear or SetScale, and then runs the pass under test. Calls left from earlier steps are
 * cleared where they could mix in, because the checks compare values, positions, levels and
 * indices in order of arrival.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "ValueAxisTestGraph.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_ValueAxisSizing.h"

namespace graph_axisz_calc_test {

// What a value-axis pass handed to the curve graph's sizing.
struct Call {
  double Raster = 0;
  int32_t Rast = 0;
  TGraphGridLevelTypes Level = TGraphGridLevelTypes::glt_Main;
  bool DoLegend = false;
  // Stays -1 for Cartesian calls, whose sizing methods take no index. Polar passes count from 0,
  // so -1 cannot be mistaken for a counted circle.
  int32_t Index = -1;
  // Filled from an argument by the right-axis Cartesian call alone; in other calls it is the fixed
  // value gro_Coupled and says nothing about the pass.
  TGraphRightOrdiTypes RightOrdiType = TGraphRightOrdiTypes::gro_Coupled;
  TGraphAxisTypes Kind = TGraphAxisTypes::gar_DontCare;
  // Two-axis calls: the right value and the decimals of both records.
  bool Both = false;
  double RasterR = 0;
  // The two-axis Cartesian call records both decimals; the two-axis polar call leaves them at 0.
  int32_t DecimalsL = 0;
  int32_t DecimalsR = 0;
};

// Stands in for the curve graph: its value-axis records have 7 decimals, its sizing records the calls.
class RecordingGraph : public ValueAxisPairGraph {
 public:
  RecordingGraph() : ValueAxisPairGraph(7) {}

  // Kept in order of arrival, so a test can match entry i with the i-th line. Entries pile up over
  // several passes until a test clears them.
  std::vector<Call> calls;

  void SizeAxis_OrdiRight_Cartesian(const TGraphRangeRec&,
                                    double Raster,
                                    int32_t Rast,
                                    TGraphRightOrdiTypes T,
                                    TGraphGridLevelTypes GridLevel,
                                    bool DoLegend) override {
    // The values follow the field order of Call, so reordering the fields there changes what is
    // stored here. The two-axis fields keep their defaults, with Both false.
    calls.push_back({Raster, Rast, GridLevel, DoLegend, -1, T, TGraphAxisTypes::gar_zRAxis});
  }
  void SizeAxis_OrdiBoth_Cartesian(const TGraphRangeRec& REL,
                                   const TGraphRangeRec& RER,
                                   double RasterL,
                                   double RasterR,
                                   int32_t Rast,
                                   TGraphGridLevelTypes GridLevel,
                                   bool DoLegend) override {
    // Index, RightOrdiType and Kind keep their defaults, as this signature has no such arguments.
    // The decimals are copied out during the call because the records are references and can
    // differ from one line to the next.
    Call c{RasterL, Rast, GridLevel, DoLegend};
    c.Both = true;
    c.RasterR = RasterR;
    c.DecimalsL = REL.DeciUnits.D;
    c.DecimalsR = RER.DeciUnits.D;
    calls.push_back(c);
  }
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec&,
                           double Raster,
                           const T4Point&,
                           int32_t,
                           int32_t,
                           int32_t Index,
                           int32_t Rast,
                           TGraphGridLevelTypes GridLevel,
                           TGraphAxisTypes Kind,
                           bool DoLegend) override {
    calls.push_back({Raster, Rast, GridLevel, DoLegend, Index, TGraphRightOrdiTypes::gro_Coupled, Kind});
    // The result tells the pass whether the circle counts. For the values 0, 2, 4, 6 the indices
    // handed in are 0, 1, 2, 2, since the false for 4 leaves the counter where it was.
    return Raster != 4.0;  // one circle not drawn: the index skips it
  }
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec&,
                           const TGraphRangeRec&,
                           double RasterL,
                           double RasterR,
                           const T4Point&,
                           int32_t,
                           int32_t,
                           int32_t Index,
                           int32_t Rast,
                           TGraphGridLevelTypes GridLevel,
                           bool DoLegend) override {
    Call c{RasterL, Rast, GridLevel, DoLegend, Index};
    c.Both = true;
    c.RasterR = RasterR;
    calls.push_back(c);
    // Same rule as in the one-axis overload, taken from the left value; the right value plays no
    // part in the skip.
    return RasterL != 4.0;
  }
};

// Offers setup helpers and readers for the two places where lines end up, the grid lists and the
// recorded calls. The helpers are static and hold no state, so each test works on graphs of its
// own.
class GraphAxisZCalcTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  // Linear shortcut over SetScale. The type can be replaced, which lets the date and octave test
  // reuse the same range and step form.
  static void SetLinear(TWAxisZ& a, const TMinMaxRec& R, double step, TAxisTypes type = dat_lin) {
    TGraphStepRec s;
    s.Lin = step;
    SetScale(a, type, R, s);
  }
  // Any scale type: the range goes into the view's range and log gap by the type's log sign.
  static void SetScale(TWAxisZ& a, TAxisTypes type, const TMinMaxRec& R, TGraphStepRec step) {
    // The range is written straight into the slot of the view that Get_BodeType names, so a change
    // of view has to come before this call. The slots of the other views are not touched.
    a.Set_AxisType(type);
    a.RangesField()[a.Get_BodeType()] = R;
    a.LogGapsField()[a.Get_BodeType()] = {};
    // Range and gap are preset to R and an empty gap, so whatever the split leaves alone still has
    // a defined value.
    Split_RangeForAxisType(type, R, a.RangesField()[a.Get_BodeType()], a.LogGapsField()[a.Get_BodeType()]);
    // The tests count lines from the exact step they pass, for example six for 0 to 10 by 2, so
    // the mode is set to manual. The step is a by-value copy, and the caller can hand the same
    // record to several axes.
    step.RoundingMode = TRoundingModeTypes::rmt_Manual;
    a.Set_Step(step);
  }
  // The left pass sorts its lines by level into separate lists, so a line count needs their sum: 0
  // to 10 by 2 gives 3 main and 3 first sub lines, hence 6.
  static int32_t GridLines(const TWGraph_Base& g) {
    return g.DrawGridList_Main().Count() + g.DrawGridList_Sub1().Count() + g.DrawGridList_Sub2().Count();
  }
  // Empties both places at once; clearing just one would let lines of the previous pass into the
  // next count.
  static void ClearLists(RecordingGraph& g) {
    g.DrawGridList_Main().Clear();
    g.DrawGridList_Sub1().Clear();
    g.DrawGridList_Sub2().Clear();
    g.calls.clear();
  }
  static std::vector<double> Rasters(const std::vector<Call>& calls) {
    std::vector<double> v;
    for (const Call& c : calls) v.push_back(c.Raster);
    return v;
  }
};

TEST_F(GraphAxisZCalcTest, LeftAxisGoesToTheLeftSizingAndRightAxisToTheCurveGraph) {
  RecordingGraph g;
  g.resize(800, 600);
  g.SizeAll();
  SetLinear(g.z, {0.0, 10.0}, 2.0);
  // SizeAll may have put lines into these lists, so they are emptied before the pass whose lines
  // are counted.
  g.DrawGridList_Main().Clear();
  g.DrawGridList_Sub1().Clear();
  g.z.CalcAxis_Left();
  EXPECT_EQ(g.DrawGridList_Main().Count(), 3);  // 0, 4, 8
  EXPECT_EQ(g.DrawGridList_Sub1().Count(), 3);  // 2, 6, 10
  EXPECT_TRUE(g.calls.empty());

  // 0 to 100 by 25 gives five lines. They arrive in calls because the right pass goes through the
  // overridden SizeAxis_OrdiRight_Cartesian.
  SetLinear(g.z.Right(), {0.0, 100.0}, 25.0);
  g.z.Right().CalcAxis_Right(TGraphRightOrdiTypes::gro_Detached);
  ASSERT_EQ(Rasters(g.calls), (std::vector<double>{0, 25, 50, 75, 100}));
  TGraphRangeRec re;
  g.z.Right().Get_RangeRec(re);
  // The range minimum 0 sits on the bottom edge of the record's rectangle, the maximum 100 on its
  // top edge.
  EXPECT_EQ(g.calls.front().Rast, re.GRR.Bottom);
  EXPECT_EQ(g.calls.back().Rast, re.GRR.Top);
  for (const Call& c : g.calls) {
    EXPECT_EQ(c.RightOrdiType, TGraphRightOrdiTypes::gro_Detached);
    EXPECT_TRUE(c.DoLegend);
    // Even multiples of the step are main lines, odd ones sub lines: 0, 50 and 100 are 0, 2 and 4
    // steps, while 25 and 75 are 1 and 3.
    EXPECT_EQ(c.Level,
              Is_NotEvenMultiple(25.0, c.Raster) ? TGraphGridLevelTypes::glt_Sub1 : TGraphGridLevelTypes::glt_Main);
  }
}

TEST_F(GraphAxisZCalcTest, PolarRadiusAxisCountsItsIndexOverDrawnCircles) {
  RecordingGraph g;
  g.SetGraphType(TGraphTypes::gt_Polar);
  g.resize(600, 600);
  g.SizeAll();
  SetLinear(g.z, {0.0, 10.0}, 2.0);
  g.calls.clear();
  g.z.CalcAxis_PolarOrdi(5, 7);
  TGraphRangeRec re;
  g.z.Get_RangeRec(re);
  const int32_t r0 = re.Pol.R0();
  // With R0 at 0 the position checks at the end would compare 0 with 0 and prove nothing, so the
  // test stops here.
  ASSERT_GT(r0, 0);
  ASSERT_EQ(Rasters(g.calls), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  // The circle at 4 is offered with index 2 and refused, so 6 gets index 2 again and 10 ends at 4
  // instead of 5.
  const std::vector<int32_t> indices{0, 1, 2, 2, 3, 4};
  for (std::size_t i = 0; i < g.calls.size(); ++i) {
    EXPECT_EQ(g.calls[i].Index, indices[i]) << i;
    EXPECT_EQ(g.calls[i].Kind, TGraphAxisTypes::gar_zLAxis);
  }
  // The radius runs from 2 % of R0 (the value 0) to R0.
  EXPECT_EQ(g.calls.front().Rast, static_cast<int32_t>(std::nearbyint(0.02 * r0)));
  EXPECT_EQ(g.calls.back().Rast, r0);
}

TEST_F(GraphAxisZCalcTest, DateAndOctaveValueAxesDrawNothing) {
  for (const TAxisTypes type : {dat_Date, dat_oct}) {
    RecordingGraph g;
    g.resize(800, 600);
    g.SizeAll();
    // On a linear axis this range and step would give ten lines, 100 to 1000, so the empty list
    // comes from the axis type. Drawing nothing here must not raise the grid error either.
    SetLinear(g.z.Right(), {100.0, 1000.0}, 100.0, type);
    g.z.Right().CalcAxis_Right(TGraphRightOrdiTypes::gro_Detached);
    EXPECT_TRUE(g.calls.empty()) << type;
    EXPECT_FALSE(g.z.Right().Get_GridError());
  }
}

TEST_F(GraphAxisZCalcTest, CartesianPassesBySidesAndRightOrdinateType) {
  RecordingGraph g;
  g.resize(800, 600);
  g.SizeAll();
  SetLinear(g.z, {0.0, 10.0}, 2.0);
  SetLinear(g.z.Right(), {0.0, 100.0}, 25.0);
  // leftLines counts entries in the grid lists, rightCalls the one-axis and bothCalls the two-axis
  // recordings. With both sides coupled the grid lists stay empty, since the left lines travel
  // inside the two-axis calls.
  struct Case {
    bool left, right;
    TGraphRightOrdiTypes type;
    int32_t leftLines, rightCalls, bothCalls;
  };
  constexpr auto kDetached = TGraphRightOrdiTypes::gro_Detached;
  constexpr auto kCoupled = TGraphRightOrdiTypes::gro_Coupled;
  const std::vector<Case> cases = {
      {false, true, kDetached, 0, 5, 0},  // curves only on the right: the right grid only
      {true, true, kDetached, 6, 5, 0},   // detached: each side its own grid
      {true, false, kCoupled, 6, 0, 0},   // left only
      {false, true, kCoupled, 0, 5, 0},   // right only, also when coupled
      {true, true, kCoupled, 0, 0, 6},    // coupled with both sides: one two-axis pass on the left lines
      {false, false, kCoupled, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearLists(g);
    // Both flags start as true, so the false afterwards must come from the pass, even in the case
    // with neither side.
    g.z.Set_GridError(true);
    g.z.Right().Set_GridError(true);
    g.z.CalcAxis_Cartesian(c.left, c.right, c.type);
    EXPECT_FALSE(g.z.Get_GridError());
    EXPECT_FALSE(g.z.Right().Get_GridError());
    const auto count = [&g](bool both) {
      return std::count_if(g.calls.begin(), g.calls.end(), [both](const Call& k) { return k.Both == both; });
    };
    const std::string name = std::to_string(c.left) + std::to_string(c.right) + std::to_string(int(c.type));
    EXPECT_EQ(GridLines(g), c.leftLines) << name;
    EXPECT_EQ(count(false), c.rightCalls) << name;
    EXPECT_EQ(count(true), c.bothCalls) << name;
    for (const Call& k : g.calls) {
      // The two-axis signature carries no right-ordinate type, so those records hold the default
      // and are left out.
      if (!k.Both) {
        EXPECT_EQ(k.RightOrdiType, c.type) << name;
      }
    }
  }
}

TEST_F(GraphAxisZCalcTest, CoupledRightValuesAreTheRightAxisReadAtTheLeftLines) {
  TGraphStepRec dec;
  dec.Log = TGraphStepLogTypes::gsl_Dec10;
  TGraphStepRec ratio;
  ratio.Ratio = 10;
  TGraphStepRec lin1;
  lin1.Lin = 1;
  TGraphStepRec lin50;
  lin50.Lin = 50;
  // The pairs are compared by position in the list and so must follow the order of the pass:
  // dat_rne starts at -1 and runs outward, dat_lig gives 0, then the negative side, then the
  // positive side.
  struct Case {
    const char* name;
    TAxisTypes leftType;
    TMinMaxRec left;
    TGraphStepRec leftStep;
    TAxisTypes rightType;
    TMinMaxRec right;
    std::vector<std::pair<double, double>> pairs;  // left value, right value
  };
  // The right value is found by height. Left 1 on 0 to 3 lies a third of the way up, which is 100
  // on 0 to 300 and, one of three decades up, 0.1 on 0.01 to 10.
  const std::vector<Case> cases = {
      {"lin/lin", dat_lin, {0, 3}, lin1, dat_lin, {0, 300}, {{0, 0}, {1, 100}, {2, 200}, {3, 300}}},
      // A right range below 1 is mapped in its normalised form; the result is scaled back (0.01 .. 10, not 1 .. 1000).
      {"lin/log scaled", dat_lin, {0, 3}, lin1, dat_log, {0.01, 10}, {{0, 0.01}, {1, 0.1}, {2, 1}, {3, 10}}},
      {"log/lin", dat_log, {1, 1000}, dec, dat_lin, {0, 3}, {{1, 0}, {10, 1}, {100, 2}, {1000, 3}}},
      // Negative log axes run from the other edge (their magnitude 1 at the top): -1 meets the linear top.
      {"rne/lin", dat_rne, {-1000, -1}, ratio, dat_lin, {0, 3}, {{-1, 3}, {-10, 2}, {-100, 1}, {-1000, 0}}},
      {"lin/lon", dat_lin, {0, 3}, lin1, dat_lon, {-1000, -1}, {{0, -1000}, {1, -100}, {2, -10}, {3, -1}}},
      {"lig/lig",
       dat_lig,
       {-100, 100},
       lin50,
       dat_lig,
       {-100, 100},
       {{0, 0}, {-50, -50}, {-100, -100}, {50, 50}, {100, 100}}},
  };
  for (const Case& c : cases) {
    RecordingGraph g;
    g.resize(800, 600);
    g.SizeAll();
    SetScale(g.z, c.leftType, c.left, c.leftStep);
    TGraphStepRec rightStep;
    // The right step must not decide the lines: a step of 1 over 0 to 300 would give 301, yet the
    // first case expects 4 calls, one per left line.
    rightStep.Lin = 1;
    SetScale(g.z.Right(), c.rightType, c.right, rightStep);
    g.calls.clear();
    g.z.CalcAxis_Cartesian(true, true, TGraphRightOrdiTypes::gro_Coupled);
    ASSERT_EQ(g.calls.size(), c.pairs.size()) << c.name;
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      const auto [l, r] = c.pairs[i];
      // The tolerance is relative above magnitude 1 and absolute below it: 1e-6 for 1000, but 1e-9
      // for 0.01.
      EXPECT_NEAR(g.calls[i].Raster, l, 1e-9 * std::max(1.0, std::fabs(l))) << c.name << " " << i;
      EXPECT_NEAR(g.calls[i].RasterR, r, 1e-9 * std::max(1.0, std::fabs(r))) << c.name << " " << i;
      EXPECT_TRUE(g.calls[i].Both);
    }
  }
}

TEST_F(GraphAxisZCalcTest, CoupledEntriesWhoseRightValueIsNotFiniteAreDropped) {
  RecordingGraph g;
  g.resize(800, 600);
  g.SizeAll();
  SetLinear(g.z, {0.0, 10.0}, 2.0);
  TGraphStepRec step;
  step.Lin = 50;
  SetScale(g.z.Right(), dat_lig, {-100, 100}, step);
  // The NaN shift is meant to make every mapped right value NaN. The six left lines from 0 to 10
  // are finite, so an empty list shows that a bad right value drops the whole entry.
  g.z.Right().Set_LigShift(std::nan(""));
  g.calls.clear();
  g.z.CalcAxis_Cartesian(true, true, TGraphRightOrdiTypes::gro_Coupled);
  EXPECT_TRUE(g.calls.empty());
}

TEST_F(GraphAxisZCalcTest, DecadeRightAxisOverTheLeftRangeSharesTheLeftDecimals) {
  TGraphStepRec step;
  step.Log = TGraphStepLogTypes::gsl_Dec0125;
  // Both right ranges span three decades like the left one, so the values at one height differ by
  // a constant factor: 1 for 1 to 1000, 10 for 10 to 10000.
  for (const TMinMaxRec right : {TMinMaxRec{1, 1000}, TMinMaxRec{10, 10000}}) {
    RecordingGraph g;
    g.resize(800, 600);
    g.SizeAll();
    SetScale(g.z, dat_log, {1, 1000}, step);
    SetScale(g.z.Right(), dat_log, right, step);
    g.calls.clear();
    g.z.CalcAxis_Cartesian(true, true, TGraphRightOrdiTypes::gro_Coupled);
    ASSERT_FALSE(g.calls.empty());
    const bool same = right.min == 1;
    for (const Call& c : g.calls) {
      EXPECT_NE(c.DecimalsL, 7) << c.Raster;  // the left entry's decade level
      // With equal ranges the right record takes over the left decimals; in the shifted case it
      // still holds the 7 that RecordingGraph gave it.
      EXPECT_EQ(c.DecimalsR, same ? c.DecimalsL : 7) << c.Raster;
      EXPECT_NEAR(c.RasterR, same ? c.Raster : 10 * c.Raster, 1e-9 * c.RasterR);
    }
  }
}

TEST_F(GraphAxisZCalcTest, PolarPassesBySidesWithRunningIndexLeaveTheGridErrorAsItWas) {
  RecordingGraph g;
  g.SetGraphType(TGraphTypes::gt_Polar);
  g.resize(600, 600);
  g.SizeAll();
  SetLinear(g.z, {0.0, 10.0}, 2.0);
  SetLinear(g.z.Right(), {0.0, 1.0}, 0.5);
  for (const bool error : {true, false}) {
    // CalcAxis_Cartesian clears both flags, but the polar pass must leave them alone. Trying false
    // alone would not notice a pass that clears them.
    g.z.Set_GridError(error);
    g.z.Right().Set_GridError(error);
    g.calls.clear();
    g.z.CalcAxis_Polar(true, true, 5, 7);
    EXPECT_EQ(g.z.Get_GridError(), error);
    EXPECT_EQ(g.z.Right().Get_GridError(), error);
  }
  // Both sides: one two-axis pass on the left circles, the index counting only the circles drawn (4 is not).
  ASSERT_EQ(Rasters(g.calls), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  const std::vector<int32_t> indices{0, 1, 2, 2, 3, 4};
  for (std::size_t i = 0; i < g.calls.size(); ++i) {
    EXPECT_TRUE(g.calls[i].Both);
    EXPECT_EQ(g.calls[i].Index, indices[i]) << i;
    // Left 0 to 10 and right 0 to 1 share the same radius, so the right value is a tenth of the
    // left one: circle 4 reads 0.4.
    EXPECT_NEAR(g.calls[i].RasterR, g.calls[i].Raster / 10, 1e-12) << i;
  }
  // One side: that side's radius pass.
  for (const auto& [left, kind] :
       {std::pair{true, TGraphAxisTypes::gar_zLAxis}, std::pair{false, TGraphAxisTypes::gar_zRAxis}}) {
    g.calls.clear();
    // Passing !left as the second side switches on exactly one side, and the recorded kind tells
    // which axis delivered the circles.
    g.z.CalcAxis_Polar(left, !left, 5, 7);
    ASSERT_FALSE(g.calls.empty());
    for (const Call& c : g.calls) {
      EXPECT_FALSE(c.Both);
      EXPECT_EQ(c.Kind, kind);
    }
  }
}

}  // namespace graph_axisz_calc_test
