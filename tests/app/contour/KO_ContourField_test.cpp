// The side-view field of an optimised Vantu64 over a raked audience, computed by the built engine and shown in a
// contour graph as the simulation page fills it (build/test/screenshots/contour_graph_engine_field.png).
#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cmath>

#include "AppCoreTestSupport.h"
#include "DejaVuTestApp.h"
#include "KO_Simul.h"
#include "XG_Graph_Contour.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;

constexpr int kN = 40;
// The sound pressure a level of 0 dB SPL stands for.
constexpr double kPressureRef = 2e-5;

class KO_ContourFieldTest : public AppCoreTest {};

TEST_F(KO_ContourFieldTest, EngineFieldFillsTheContourGraph) {
  DejaVuTestApp();
  Create_KolvarDll(appcoretest::RealEngineFolder());
  ASSERT_NE(KolvarDll(), nullptr);
  TKOSimul model;
  model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 1.0}, 0.0});
  model.NewProject();
  ASSERT_TRUE(model.KolvarDllOK()) << (ShownErrors().empty() ? "" : ShownErrors().front());
  model.VenueItem_Add(TKOVenueItemRec{});
  // A raked audience rising from 1.2 m to 4 m over 3 .. 30 m.
  model.VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {3.0, 1.2}, {30.0, 4.0}, 92.0, 80.0));
  model.Optimizer();
  ASSERT_TRUE(model.IsOptimized()) << (ShownErrors().empty() ? "" : ShownErrors().front());

  const std::size_t total = kN * kN;
  TZahlVector x0(total), y0(total), x(total), y(total);
  TBooleanVector ok(total);
  const int32_t visible = model.Create_FieldPoints({1.0, 32.0}, {-1.0, 8.0}, kN, kN, x0, y0, x, y, ok);
  ASSERT_GT(visible, 0);
  x.resize(static_cast<std::size_t>(visible));
  y.resize(static_cast<std::size_t>(visible));
  TZahlVector p(x.size());
  ASSERT_TRUE(model.Calc_Field_SPL(x, y, -1, -1, p));

  TWGraph_Contour g;
  g.StyleLayout().FFont.SizeGraphDyn = false;
  g.StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  g.resize(1200, 700);
  g.SetzBodeType(btLevel);
  g.SetShowContourLevelLegend(true);
  TDataPropRec props{dom_Other, dbl_Peak, 1.0};
  TCurveDataListGraph& list = g.CreateCurves(kN, kN, props, false);
  double maxLevel = -1e300;
  std::size_t j = 0;
  for (int k = 0; k < kN; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    cd.SetyAxisOrgValue(y0[static_cast<std::size_t>(k * kN)]);
    cd.Points_Add_Zero();
    for (int i = 0; i < kN; ++i) {
      const std::size_t idx = static_cast<std::size_t>(k * kN + i);
      double v = 0.0;
      if (ok[idx]) {
        v = p[j++] / kPressureRef;
        maxLevel = std::max(maxLevel, 20.0 * std::log10(v));
      }
      cd.Point_Mod(i, x0[idx], Complex{v, 0.0});
    }
  }
  list.Check_Curves();
  ASSERT_EQ(j, static_cast<std::size_t>(visible));
  g.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  g.Paint_All(false, false);

  EXPECT_TRUE(g.Grid(g.GridIndex()).IsValid());
  EXPECT_TRUE(g.LevelLegend().HasLevels());
  const TMinMaxRec z = g.GetzRange();
  EXPECT_GE(z.max, maxLevel - 1e-9);
  EXPECT_LT(z.max - maxLevel, 10.0);
  EXPECT_GT(maxLevel, 80.0);  // an optimised column gives well over 80 dB SPL near the audience
  QDir().mkpath(QStringLiteral("screenshots"));
  ASSERT_TRUE(g.Surface().Picture().save(QStringLiteral("screenshots/contour_graph_engine_field.png")));
}

}  // namespace
