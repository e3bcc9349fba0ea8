// A curves graph filled as the simulation page fills it: an optimised Vantu64 on the built engine of the program
// folder, one left curve per venue item of a raked audience with a balcony, each filled by Calc_Projected_SPL.
// The picture goes to screenshots/ for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppCoreTestSupport.h"
#include "CurvesGraphTestSupport.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;

class CurvesGraphVenueTest : public AppCoreTest {};

TEST_F(CurvesGraphVenueTest, LevelAlongARakedAudienceFromTheEngine) {
  Create_KolvarDll(appcoretest::RealEngineFolder());
  ASSERT_NE(KolvarDll(), nullptr) << "engine not bound";
  TKOSimul model;
  model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 2.0}, 0.0});
  model.NewProject();
  // A raked floor in two sections and a balcony.
  const std::vector<TKOVenueItemRec> items = {MakeVenueItem(vet_SPL, {3.0, 1.2}, {15.0, 2.4}, 95.0, 85.0),
                                              MakeVenueItem(vet_SPL, {15.0, 2.4}, {30.0, 4.6}, 95.0, 85.0),
                                              MakeVenueItem(vet_SPL, {20.0, 7.0}, {32.0, 9.5}, 95.0, 85.0)};
  for (size_t i = 0; i < items.size(); ++i) {
    model.VenueItem_Add(TKOVenueItemRec{});
    model.VenueItem_SetValues(static_cast<int32_t>(i), items[i]);
  }
  model.Optimizer();
  ASSERT_TRUE(model.IsOptimized()) << (ShownErrors().empty() ? "" : ShownErrors().front());

  curves_graph_test::TestCurvesGraph g(TGraphTypes::gt_Cartesian, 900, 500);
  g.Set_LegendStrUnits(TGraphAxisTypes::gar_xAxis, "Position", ut_Distance);
  g.Set_LegendStrUnits(TGraphAxisTypes::gar_zLAxis, "SPL", ut_Level);
  // The model stores sound pressures; the graph shows their level.
  g.SetzLBodeType(btLevel);
  constexpr int32_t kPoints = 200;
  for (int32_t i = 0; i < model.VenueItem_Count(); ++i) {
    TCurveDataGraph* CD = g.AddLeftCurve(kPoints, false, "Venue " + std::to_string(i + 1), false);
    ASSERT_NE(CD, nullptr);
    model.Calc_Projected_SPL(i, *CD);
    ASSERT_EQ(CD->NumPoints(), kPoints);
  }
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  ASSERT_EQ(g.zLCurveDataList().Get_NumCurves(), 3);
  EXPECT_TRUE(g.ValidData(true));
  EXPECT_EQ(g.DrawCurveList().Count(), 3);
  // The x axis spans the audience, the level axis the computed levels, which stay within a few decibels of each
  // other along an optimised audience.
  EXPECT_LE(g.GetxRange().min, 3.0);
  EXPECT_GE(g.GetxRange().max, 32.0);
  double lo = 1e300, hi = -1e300;
  for (int32_t i = 0; i < 3; ++i) {
    const TCurveDataGraph* CD = g.zLCurveDataList().Get_Curve(i);
    for (int32_t k = 0; k < CD->NumPoints(); ++k) {
      const double L = CD->Get_Value_BodeType(btLevel, k, false).x;
      ASSERT_TRUE(std::isfinite(L));
      lo = std::min(lo, L);
      hi = std::max(hi, L);
      EXPECT_GE(L, g.zLRange().min);
      EXPECT_LE(L, g.zLRange().max);
    }
  }
  EXPECT_LT(hi - lo, 20.0);
  const QImage img = curves_graph_test::ScreenImage(g);
  curves_graph_test::SavePng(img, "curves_graph_spl_vs_venue");
  // Every curve is drawn in its own colour.
  for (int32_t i = 0; i < 3; ++i) {
    const TColor c = g.Get_CurveColor(g.zLCurveDataList().Get_Curve(i)->ColorIndex()).C;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += curves_graph_test::PixelAt(img, x, y) == c ? 1 : 0;
    EXPECT_GT(n, 50) << i;
  }
}

}  // namespace
