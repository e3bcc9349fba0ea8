#include "XG_Graph_AxisCalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"

namespace graph_axis_calc_test {

// The first value of every line of a grid list.
std::vector<double> ValuesOf(const TDrawGridList& list) {
  std::vector<double> v;
  for (int32_t i = 0; i < list.Count(); ++i) v.push_back(list.Item(i).Get_Value(0));
  return v;
}

// The number legends of an axis, in list order.
std::vector<std::string> NumbersOf(const TWGraph_Base& g, TGraphAxisTypes axis) {
  std::vector<std::string> s;
  for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    const TGraphLegendDrawRec& p = g.DrawAxisLegendList().Item(i).FParams;
    if (p.GraphAxisType == axis && p.ItemType == TGraphLegendItemTypes::glt_Number) s.push_back(p.S);
  }
  return s;
}

class GraphAxisCalcTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  // An 800 x 600 cartesian graph with the x axis over R, manual step aStep, laid out.
  static void Layout(TWGraph_Base& g, TAxisTypes type, const TMinMaxRec& R, double aStep) {
    g.resize(800, 600);
    TWAxisX& x = g.xAxis();
    x.Set_AxisType(type);
    x.Set_RangeFields(R, {});
    TGraphStepRec step;
    step.Lin = aStep;
    step.RoundingMode = TRoundingModeTypes::rmt_Manual;
    x.Set_Step(step);
    g.SizeAll();
  }
};

TEST_F(GraphAxisCalcTest, LinearXAxisGivesMainLinesWithNumbersAtEvenStepsAndSubLinesBetween) {
  TWGraph_Base g;
  Layout(g, dat_lin, {0.0, 10.0}, 1.0);
  EXPECT_FALSE(g.xAxis().Get_GridError());
  EXPECT_EQ(ValuesOf(g.DrawGridList_Main()), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(ValuesOf(g.DrawGridList_Sub1()), (std::vector<double>{1, 3, 5, 7, 9}));
  const std::vector<std::string> numbers = NumbersOf(g, TGraphAxisTypes::gar_xAxis);
  for (const char* n : {"0", "2", "4", "6", "8", "10"}) {
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
  }
  // The lines stand at their pixels: 0 on the left edge, 10 on the right one.
  const TRect gr = g.GraphRect();
  EXPECT_EQ(g.DrawGridList_Main().Item(0).Pt.X0, gr.Left);
  EXPECT_EQ(g.DrawGridList_Main().Item(5).Pt.X0, gr.Right);
}

TEST_F(GraphAxisCalcTest, RangeNeedingMoreThanTheCapacityStopsThereWithAGridError) {
  TWGraph_Base g;
  Layout(g, dat_lin, {0.0, 1000.0}, 1.0);
  EXPECT_TRUE(g.xAxis().Get_GridError());
  const int32_t lines = g.DrawGridList_Main().Count() + g.DrawGridList_Sub1().Count();
  EXPECT_LE(lines, kAxisGridCapacity);
  EXPECT_GT(lines, 0);
  // The next layout of a fitting range clears the error.
  Layout(g, dat_lin, {0.0, 10.0}, 1.0);
  EXPECT_FALSE(g.xAxis().Get_GridError());
}

TEST_F(GraphAxisCalcTest, SixDecadeLogAxisHasMainLinesAtTheDecades) {
  TWGraph_Base g;
  g.resize(800, 600);
  TWAxisX& x = g.xAxis();
  x.Set_AxisType(dat_log);
  x.Set_RangeFields({1.0, 1e6}, {});
  TGraphStepRec step;
  step.Log = TGraphStepLogTypes::gsl_Dec01;
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  x.Set_Step(step);
  g.SizeAll();
  EXPECT_FALSE(x.Get_GridError());
  const std::vector<double> main = ValuesOf(g.DrawGridList_Main());
  for (double d : {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6}) {
    EXPECT_NE(std::find(main.begin(), main.end(), d), main.end()) << d;
  }
  EXPECT_GT(g.DrawGridList_Sub1().Count(), 0);
}

// A contour-like graph whose y record carries the y axis's type, range and step.
class YGraph : public TWGraph_Base {
 public:
  TWAxisY y{&xAxis(), this};
  void GetyRangeEx(TGraphRangeRec& RE) const override {
    Get_RangeEx(TGraphAxisTypes::gar_yAxis, RE);
    RE.AxisType = y.Get_AxisType();
    RE.R = const_cast<TWAxisY&>(y).Get_Range();
    RE.Step = y.Get_Step();
    AutoStep_GraphRangeRec(RE);
  }
};

TEST_F(GraphAxisCalcTest, YAxisPassesGoToTheLeftSizingAndOctaveTypesDrawNothing) {
  YGraph g;
  g.resize(800, 600);
  g.SizeAll();
  g.y.Set_RangeFields({0.0, 10.0}, {});
  TGraphStepRec step;
  step.Lin = 2.0;
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  g.y.Set_Step(step);
  g.DrawGridList_Main().Clear();
  g.DrawGridList_Sub1().Clear();
  g.y.CalcAxis();
  EXPECT_EQ(ValuesOf(g.DrawGridList_Main()), (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(ValuesOf(g.DrawGridList_Sub1()), (std::vector<double>{2, 6, 10}));
  EXPECT_EQ(g.DrawGridList_Main().Item(0).Pt.Y0, g.GraphRect().Bottom);

  g.y.Set_AxisType(dat_oct);
  g.y.Set_RangeFields({100.0, 10000.0}, {});
  g.y.Set_GridError(true);
  g.DrawGridList_Main().Clear();
  g.y.CalcAxis();
  EXPECT_EQ(g.DrawGridList_Main().Count(), 0);
  EXPECT_FALSE(g.y.Get_GridError());
}

}  // namespace graph_axis_calc_test
