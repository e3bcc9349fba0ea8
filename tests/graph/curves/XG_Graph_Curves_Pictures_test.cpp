// Pictures of curves graphs written to screenshots/ for a look: a level along a distance with a phase curve on the
// right ordinate (coupled, and detached to the lower half), a polar graph with phase rings, and an inside grid.
// Each picture is also checked where it shows the layout: curve colours inside the parts they belong to.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>
#include <vector>

#include "CurvesGraphTestSupport.h"

namespace curves_graph_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Rows of the picture inside [x0, x1] holding the colour.
struct RowSpan {
  int top = 1 << 30;
  int bottom = -1;
  int count = 0;
};
RowSpan RowsOfColour(const QImage& img, TColor c, int x0, int x1) {
  RowSpan r;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (PixelAt(img, x, y) != c) continue;
      r.top = std::min(r.top, y);
      r.bottom = std::max(r.bottom, y);
      ++r.count;
    }
  }
  return r;
}

// A level falling along 5..60 m with a ripple, and a phase curve on the right side.
void FillVenueLike(TestCurvesGraph& g) {
  g.Set_LegendStrUnits(TGraphAxisTypes::gar_xAxis, "Distance", ut_Distance);
  g.Set_LegendStrUnits(TGraphAxisTypes::gar_zLAxis, "SPL", ut_Level);
  g.Set_LegendStr(TGraphAxisTypes::gar_zRAxis, "Phase");
  // Amplitudes range from their extremes (real values would range symmetrically about zero).
  g.SetzLBodeType(btAmpl);
  const std::vector<double> xs = Xs(300, 5, 60);
  AddLeft(g, xs, Zs(xs, [](double x) { return 100 - 6 * std::log2(x / 5) + 1.5 * std::sin(x); }));
  AddLeft(g, xs, Zs(xs, [](double x) { return 97 - 4 * std::log2(x / 5) + std::cos(0.7 * x); }));
  g.SetzRBodeType(btAmplPhase);
  std::vector<Complex> zs;
  for (double x : xs) {
    const double phi = std::fmod(40 * x, 360.0) - 180;
    zs.push_back({std::cos(phi * kPi / 180), std::sin(phi * kPi / 180)});
  }
  FillVector(g.AddRightCurve(300, true, "", false), xs, zs);
}

TEST(CurvesGraphPictures, LevelAlongTheVenueWithAPhaseOnTheRightOrdinate) {
  for (TGraphRightOrdiTypes rot : {TGraphRightOrdiTypes::gro_Coupled, TGraphRightOrdiTypes::gro_Detached_Bottom}) {
    TestCurvesGraph g(TGraphTypes::gt_Cartesian, 800, 480);
    g.StyleLayout().FGrid.RightOrdi = rot;
    FillVenueLike(g);
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
    const QImage img = ScreenImage(g);
    const bool coupled = rot == TGraphRightOrdiTypes::gro_Coupled;
    SavePng(img, coupled ? "curves_graph_venue_phase_coupled" : "curves_graph_venue_phase_detached_bottom");
    const TRect G = g.GraphRect();
    const int middle = (G.Top + G.Bottom) / 2;
    // The phase curve (colour 2) runs over -180..180 of the fixed -200..200 scale of its box: the graph rect when
    // coupled, the lower half when detached (where its amplitude line lies on the half's top).
    TGraphRangeRec RE;
    g.GetzRRangeEx(RE);
    const TRect box = coupled ? G : RE.GRR;
    const double mid = (box.Top + box.Bottom) / 2.0, h = box.Bottom - box.Top;
    const RowSpan phase = RowsOfColour(img, g.Get_CurveColor(2).C, G.Left + 2, G.Right - 2);
    ASSERT_GT(phase.count, 100);
    EXPECT_NEAR(phase.bottom, mid + 180 * h / 400, 4);
    if (coupled) {
      EXPECT_NEAR(phase.top, G.Top, 3);  // the amplitude 1 at the top of the range 0..1
    } else {
      EXPECT_GE(phase.top, middle - 2);
      EXPECT_LE(phase.top, middle + 2);
    }
    EXPECT_EQ(g.DrawGridList_Phase().Count(), 5);
    const RowSpan level = RowsOfColour(img, g.Get_CurveColor(0).C, G.Left + 2, G.Right - 2);
    EXPECT_GT(level.count, 100);
  }
}

TEST(CurvesGraphPictures, PolarGraphWithPhaseRings) {
  TestCurvesGraph g(TGraphTypes::gt_Polar, 520, 520);
  g.SetzLBodeType(btAmplPhase);
  const std::vector<double> xs = Xs(361, -180, 180);
  std::vector<Complex> zs;
  for (double x : xs) {
    const double a = 0.55 + 0.45 * std::cos(x * kPi / 180);
    const double phi = x / 2;
    zs.push_back({a * std::cos(phi * kPi / 180), a * std::sin(phi * kPi / 180)});
  }
  FillVector(g.AddLeftCurve(361, true, "", false), xs, zs);
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  const QImage img = ScreenImage(g);
  SavePng(img, "curves_graph_polar_phase_rings");
  EXPECT_EQ(g.DrawGridList_Phase().Count(), 5);
  EXPECT_EQ(NumbersOfAxis(g, TGraphAxisTypes::gar_Phase).size(), 5u);
  const T4Point P = g.Get_PolarData();
  const RowSpan curve = RowsOfColour(img, g.Get_CurveColor(0).C, P.P().X - P.R0(), P.P().X + P.R0());
  EXPECT_GT(curve.count, 100);
  EXPECT_GE(curve.top, P.P().Y - P.R0() - 2);
  EXPECT_LE(curve.bottom, P.P().Y + P.R0() + 2);
}

// The rings' numbers sit centred on their rings (the centre's on the spokes): no line runs through their text.
TEST(CurvesGraphPictures, PolarRingNumbersAreNotStruckThroughByTheirLines) {
  TestCurvesGraph g(TGraphTypes::gt_Polar, 520, 520);
  g.SetzLBodeType(btLevel);
  const std::vector<double> xs = Xs(361, -180, 180);
  AddLeft(g, xs, Zs(xs, [](double x) { return std::pow(10.0, -2.0 + 1.8 * std::cos(x * kPi / 360)); }));
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  const QImage img = ScreenImage(g);
  SavePng(img, "curves_graph_polar_ring_numbers");
  const T4Point P = g.Get_PolarData();
  // The main grid's colour, read on the upper spoke where no number lies.
  const TColor line = PixelAt(img, P.P().X, P.P().Y - P.R0() / 2);
  int checked = 0;
  for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    const TAxisLegend& l = g.DrawAxisLegendList().Item(i);
    const TGraphLegendDrawRec& p = l.FParams;
    if (p.ItemType != TGraphLegendItemTypes::glt_Number || p.GraphAxisType != TGraphAxisTypes::gar_zLAxis) continue;
    int onLine = 0;
    for (int y = p.Y + 1; y < p.Y + l.FTextExtent.cy - 1; ++y) onLine += PixelAt(img, p.X, y) == line ? 1 : 0;
    EXPECT_LE(onLine, 1) << p.S << " at x " << p.X;
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST(CurvesGraphPictures, InsideGridWithRangeLabels) {
  TestCurvesGraph g(TGraphTypes::gt_Cartesian, 640, 400);
  g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Cartesian] = TGridStyleTypes::gs_InsideTicks;
  FillVenueLike(g);
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
  const QImage img = ScreenImage(g);
  SavePng(img, "curves_graph_inside_grid");
  int inside = 0;
  for (const auto& l : NumbersOfAxis(g, TGraphAxisTypes::gar_zLAxis)) inside += l.IsInside ? 1 : 0;
  EXPECT_EQ(inside, 2);
}

TEST(CurvesGraphPictures, ExternalPaintDrawsTheCurvesPlainAndRestoresTheLegendFlags) {
  TestCurvesGraph g(TGraphTypes::gt_Cartesian, 640, 400);
  FillVenueLike(g);
  g.SetShowFormulaNames(true);
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
  QImage img;
  g.Picture_Bitmap32(img, TGraphDoExtPaintSet{}, TGraphCtrlExtPaintSet{});
  SavePng(img, "curves_graph_external_paint");
  const TRect G = g.GraphRect();
  for (int32_t c : {0, 1, 2}) {
    EXPECT_GT(RowsOfColour(img, g.Get_CurveColor(c).C, G.Left + 2, G.Right - 2).count, 100) << c;
  }
  EXPECT_TRUE(g.ShowFormulaNames());
  EXPECT_FALSE(g.ShowOnlyLegends());
}

}  // namespace
}  // namespace curves_graph_test
