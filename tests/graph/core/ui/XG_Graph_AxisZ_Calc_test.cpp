#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Axis_Utils.h"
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
  int32_t Index = -1;
  TGraphRightOrdiTypes RightOrdiType = TGraphRightOrdiTypes::gro_Coupled;
  TGraphAxisTypes Kind = TGraphAxisTypes::gar_DontCare;
};

// Stands in for the curve graph: its value-axis records come from its pair, its sizing records the calls.
class RecordingGraph : public TWGraph_Base, public ValueAxisSizing {
 public:
  TWAxisZLR z{&xAxis(), this};
  std::vector<Call> calls;

  void GetzLRangeEx(TGraphRangeRec& RE) const override { Fill(z, TGraphAxisTypes::gar_zLAxis, RE); }
  void GetzRRangeEx(TGraphRangeRec& RE) const override { Fill(z.Right(), TGraphAxisTypes::gar_zRAxis, RE); }

  void SizeAxis_OrdiRight_Cartesian(const TGraphRangeRec&,
                                    double Raster,
                                    int32_t Rast,
                                    TGraphRightOrdiTypes T,
                                    TGraphGridLevelTypes GridLevel,
                                    bool DoLegend) override {
    calls.push_back({Raster, Rast, GridLevel, DoLegend, -1, T, TGraphAxisTypes::gar_zRAxis});
  }
  void SizeAxis_OrdiBoth_Cartesian(
      const TGraphRangeRec&, const TGraphRangeRec&, double, double, int32_t, TGraphGridLevelTypes, bool) override {}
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
    return Raster != 4.0;  // one circle not drawn: the index skips it
  }
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec&,
                           const TGraphRangeRec&,
                           double,
                           double,
                           const T4Point&,
                           int32_t,
                           int32_t,
                           int32_t,
                           int32_t,
                           TGraphGridLevelTypes,
                           bool) override {
    return false;
  }

 private:
  void Fill(const TWAxisZ& a, TGraphAxisTypes kind, TGraphRangeRec& RE) const {
    Get_RangeEx(kind, RE);
    auto& axis = const_cast<TWAxisZ&>(a);
    RE.BodeType = axis.Get_BodeType();
    RE.AxisType = axis.Get_AxisType();
    RE.R = axis.Get_Range();
    RE.Step = axis.Get_Step();
    AutoStep_GraphRangeRec(RE);
  }
};

class GraphAxisZCalcTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  static void SetLinear(TWAxisZ& a, const TMinMaxRec& R, double step, TAxisTypes type = dat_lin) {
    a.Set_AxisType(type);
    a.RangesField()[a.Get_BodeType()] = R;
    TGraphStepRec s;
    s.Lin = step;
    s.RoundingMode = TRoundingModeTypes::rmt_Manual;
    a.Set_Step(s);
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
  g.DrawGridList_Main().Clear();
  g.DrawGridList_Sub1().Clear();
  g.z.CalcAxis_Left();
  EXPECT_EQ(g.DrawGridList_Main().Count(), 3);  // 0, 4, 8
  EXPECT_EQ(g.DrawGridList_Sub1().Count(), 3);  // 2, 6, 10
  EXPECT_TRUE(g.calls.empty());

  SetLinear(g.z.Right(), {0.0, 100.0}, 25.0);
  g.z.Right().CalcAxis_Right(TGraphRightOrdiTypes::gro_Detached);
  ASSERT_EQ(Rasters(g.calls), (std::vector<double>{0, 25, 50, 75, 100}));
  TGraphRangeRec re;
  g.z.Right().Get_RangeRec(re);
  EXPECT_EQ(g.calls.front().Rast, re.GRR.Bottom);
  EXPECT_EQ(g.calls.back().Rast, re.GRR.Top);
  for (const Call& c : g.calls) {
    EXPECT_EQ(c.RightOrdiType, TGraphRightOrdiTypes::gro_Detached);
    EXPECT_TRUE(c.DoLegend);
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
  ASSERT_GT(r0, 0);
  ASSERT_EQ(Rasters(g.calls), (std::vector<double>{0, 2, 4, 6, 8, 10}));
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
    SetLinear(g.z.Right(), {100.0, 1000.0}, 100.0, type);
    g.z.Right().CalcAxis_Right(TGraphRightOrdiTypes::gro_Detached);
    EXPECT_TRUE(g.calls.empty()) << type;
    EXPECT_FALSE(g.z.Right().Get_GridError());
  }
}

}  // namespace graph_axisz_calc_test
