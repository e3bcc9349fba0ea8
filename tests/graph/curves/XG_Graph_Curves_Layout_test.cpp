// The curves graph's layout: ordinate legends, right-ordinate grids, phase scales, polar rings, inside range
// labels, the mapping into a detached half, the background and the update paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CurvesGraphTestSupport.h"
#include "XG_HSL_Utils.h"

namespace curves_graph_test {
namespace {

// The ramp pair shared by most tests. RampValues gives 10 at x = 0 and 60 at x = 100, so its data
// span 10 to 60, the figures the range checks further down rely on.
std::vector<double> Ramp() { return Xs(21, 0, 100); }
std::vector<double> RampValues() {
  return Zs(Ramp(), [](double x) { return 10 + x / 2; });
}

// A vector curve of amplitude 1..2 and a phase sweeping -170..170 degrees.
TCurveDataGraph& AddPhaseCurve(TWGraph_Curves& g, bool right) {
  // The phase stops 10 degrees short of the half turn at both ends (-170 at x = 0, 170 at x =
  // 100), so the sweep never wraps from +180 to -180.
  const std::vector<double> xs = Xs(41, 0, 100);
  std::vector<Complex> zs;
  for (double x : xs) {
    const double a = 1 + x / 100, phi = (-170 + 3.4 * x) * 3.14159265358979 / 180;
    zs.push_back({a * std::cos(phi), a * std::sin(phi)});
  }
  // The count given to the curve has to agree with the 41 abscissae above, because FillVector
  // fills this same curve from xs and zs.
  TCurveDataGraph* c = right ? g.AddRightCurve(41, true, "", false) : g.AddLeftCurve(41, true, "", false);
  return FillVector(c, xs, zs);
}

TEST(CurvesGraphLayout, WithoutCurvesOrDefaultRangesNoOrdinateLegendsAndNoPhaseScale) {
  TestCurvesGraph g;
  // Amplitude and phase are requested on purpose: the missing phase scale below then comes from
  // the missing curve, not from the body type.
  g.SetzLBodeType(btAmplPhase);
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  EXPECT_TRUE(LegendsOfItem(g, TGraphLegendItemTypes::glt_zLAxis).empty());
  EXPECT_TRUE(LegendsOfItem(g, TGraphLegendItemTypes::glt_zRAxis).empty());
  EXPECT_TRUE(NumbersOfAxis(g, TGraphAxisTypes::gar_zLAxis).empty());
  EXPECT_TRUE(NumbersOfAxis(g, TGraphAxisTypes::gar_Phase).empty());
  EXPECT_EQ(g.DrawGridList_Phase().Count(), 0);
  // The control for the empty lists above: the x legend is there, so the legend pass did run.
  EXPECT_FALSE(LegendsOfItem(g, TGraphLegendItemTypes::glt_xAxis).empty());
}

// Horizontal legends sit in a row above the legend rect and share the graph's width; vertical ones
// are centred on the graph's height and run along it. The right ordinate gets a legend only when a
// right curve exists.
TEST(CurvesGraphLayout, OrdinateLegendsByLegendLayoutAndSides) {
  const struct {
    bool right;
    TGraphLegendLayoutTypes layout;
  } cases[] = {{false, TGraphLegendLayoutTypes::gll_Horiz},
               {true, TGraphLegendLayoutTypes::gll_Horiz},
               {true, TGraphLegendLayoutTypes::gll_Vert}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "right " << c.right << " layout " << static_cast<int>(c.layout));
    TestCurvesGraph g;
    g.StyleLayout().FGrid.LegendLayout = c.layout;
    g.Set_LegendStr(TGraphAxisTypes::gar_zLAxis, "Level");
    g.Set_LegendStr(TGraphAxisTypes::gar_zRAxis, "Other");
    AddLeft(g, Ramp(), RampValues());
    if (c.right) AddRight(g, Ramp(), RampValues());
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
    const TRect G = g.GraphRect();
    const TGraphRectRec& r = g.GraphRects();
    const int32_t FH = g.Get_FontHeight(TGraphLegendTypes::glg_Legends);
    int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
    g.Get_Spacers(S, S2, S23, S4);
    const auto L = LegendsOfItem(g, TGraphLegendItemTypes::glt_zLAxis);
    const auto R = LegendsOfItem(g, TGraphLegendItemTypes::glt_zRAxis);
    ASSERT_EQ(L.size(), 1u);
    // Fatal on purpose, since R[0] is read below whenever the case has a right curve.
    ASSERT_EQ(R.size(), c.right ? 1u : 0u);
    EXPECT_NE(L[0].S.find("Level"), std::string::npos);
    if (c.layout == TGraphLegendLayoutTypes::gll_Horiz) {
      // With two ordinates each legend gets half the width, less one font height. For a graph 500
      // wide and FH = 14 that is 236 with a right curve and 486 without.
      const int32_t W = c.right ? g.GetGraphRectWidth() / 2 - FH : g.GetGraphRectWidth() - FH;
      EXPECT_EQ(L[0].X, G.Left);
      EXPECT_EQ(L[0].Y, r.AxisLeg.Top - FH);
      EXPECT_EQ(L[0].W, W);
      EXPECT_EQ(L[0].HorizAlign, kLegendAlignLeft);
      EXPECT_FALSE(L[0].IsVertical);
      if (c.right) {
        EXPECT_EQ(R[0].X, G.Right);
        EXPECT_EQ(R[0].Y, r.AxisLeg.Top - FH);
        EXPECT_EQ(R[0].HorizAlign, kLegendAlignRight);
      }
    } else {
      // This branch reads R[0] without asking for c.right, which holds because the only vertical
      // case has a right curve. A vertical case with the left side alone would need a guard here.
      EXPECT_TRUE(L[0].IsVertical);
      EXPECT_EQ(L[0].X, r.AxisLeg.Left + S2);
      EXPECT_EQ(L[0].Y, (G.Top + G.Bottom) / 2);
      EXPECT_EQ(R[0].X, r.AxisLeg.Right - S2);
      // The text is turned, so its width is measured against the graph's height.
      EXPECT_EQ(L[0].W, g.GetGraphRectHeight());
    }
  }
}

// Coupled ordinates share the grid lines, each shared line holding a left and a right value. A
// detached right ordinate has lines with one value each, its own ticks and one vertical line at
// the right edge of its rect.
TEST(CurvesGraphLayout, RightOrdinateCoupledCarriesBothNumbersDetachedGetsItsOwnAxisLine) {
  for (TGraphRightOrdiTypes rot : {TGraphRightOrdiTypes::gro_Coupled, TGraphRightOrdiTypes::gro_Detached}) {
    SCOPED_TRACE(static_cast<int>(rot));
    TestCurvesGraph g;
    g.StyleLayout().FGrid.RightOrdi = rot;
    AddLeft(g, Ramp(), RampValues());
    // Right values of 0 down to -100 share no scale with the left 10 to 60, so the two numbers on
    // a coupled line come from different ranges.
    AddRight(g, Ramp(), Zs(Ramp(), [](double x) { return -x; }));
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
    TGraphRangeRec RE;
    g.GetzRRangeEx(RE);
    const TRect R = RE.GRR;
    const TDrawGridList& main = g.DrawGridList_Main();
    int twoValued = 0, axisLine = 0, rightTicks = 0;
    for (int32_t i = 0; i < main.Count(); ++i) {
      const TGridLine& l = main.Item(i);
      if (l.NumValues() == 2) ++twoValued;
      // Only a vertical line on the right edge that spans exactly the right range's rect counts as
      // the axis line.
      if (l.Pt.X0 == R.Right && l.Pt.X1 == R.Right && l.Pt.Y0 == R.Top && l.Pt.Y1 == R.Bottom) ++axisLine;
      if (l.IsRight) ++rightTicks;
    }
    EXPECT_FALSE(NumbersOfAxis(g, TGraphAxisTypes::gar_zRAxis).empty());
    EXPECT_FALSE(NumbersOfAxis(g, TGraphAxisTypes::gar_zLAxis).empty());
    if (rot == TGraphRightOrdiTypes::gro_Coupled) {
      EXPECT_GT(twoValued, 2);
      EXPECT_EQ(axisLine, 0);
      EXPECT_EQ(rightTicks, 0);
    } else {
      EXPECT_EQ(twoValued, 0);
      EXPECT_EQ(axisLine, 1);
      EXPECT_GT(rightTicks, 2);
      EXPECT_EQ(R.Right, g.GraphRects().NumLeg.Right - g.Spacer() / 2);
    }
  }
}

// Five lines are drawn at -180 to 180 degrees, but only the three inner ones get a label. The
// outside style draws them across the whole graph, the tick style as short strokes ending at the
// label position.
TEST(CurvesGraphLayout, PhaseScaleOfAnAmplitudePhaseSide) {
  const struct {
    TGridStyleTypes style;
    TGraphRightOrdiTypes rot;
    bool right;  // the phase curve lies on the right side (a plain curve on the left)
  } cases[] = {{TGridStyleTypes::gs_Outside, TGraphRightOrdiTypes::gro_Coupled, false},
               {TGridStyleTypes::gs_OutsideTicks, TGraphRightOrdiTypes::gro_Coupled, false},
               {TGridStyleTypes::gs_Outside, TGraphRightOrdiTypes::gro_Detached_Bottom, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.style) << " " << static_cast<int>(c.rot));
    TestCurvesGraph g;
    g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Cartesian] = c.style;
    g.StyleLayout().FGrid.RightOrdi = c.rot;
    if (c.right) {
      AddLeft(g, Ramp(), RampValues());
      g.SetzRBodeType(btAmplPhase);
      AddPhaseCurve(g, true);
    } else {
      g.SetzLBodeType(btAmplPhase);
      AddPhaseCurve(g, false);
    }
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
    const TRect G = g.GraphRect();
    TGraphRangeRec RE;
    g.GetzRRangeEx(RE);
    // The vertical scale follows the rect the phase curve is mapped into: the right range's own
    // rect when that side is detached, otherwise the whole graph.
    const TRect box = c.right ? RE.GRR : G;
    const int32_t FHn = g.Get_FontHeight(TGraphLegendTypes::glg_Numbers);
    // The scale stands inside the graph, on the side of its curve. With a graph from 50 to 550 and
    // FHn = 10, x is 140 for a left phase curve and 480 for a right one.
    const int32_t x = c.right ? G.Right - 7 * FHn : G.Left + 9 * FHn;
    const TDrawGridList& ph = g.DrawGridList_Phase();
    ASSERT_EQ(ph.Count(), 5);
    const int values[5] = {-180, -90, 0, 90, 180};
    for (int i = 0; i < 5; ++i) {
      // The box height stands for 400 degrees with 0 in the middle, which leaves 20 degrees free
      // at each end. For a box from 100 to 500, +180 lies at 300 - 180 = 120 and -180 at 480.
      const int32_t y = static_cast<int32_t>(
          std::nearbyint((box.Top + box.Bottom) / 2.0 - values[i] * (box.Bottom - box.Top) / 400.0));
      EXPECT_EQ(ph.Item(i).Pt.Y0, y);
      EXPECT_EQ(ph.Item(i).Pt.Y1, y);
      if (c.style == TGridStyleTypes::gs_Outside) {
        EXPECT_EQ(ph.Item(i).Pt.X0, G.Left);
        EXPECT_EQ(ph.Item(i).Pt.X1, G.Right);
      } else {
        EXPECT_EQ(ph.Item(i).Pt.X0, x - 3 * FHn);
        EXPECT_EQ(ph.Item(i).Pt.X1, x);
      }
    }
    const auto labels = NumbersOfAxis(g, TGraphAxisTypes::gar_Phase);
    ASSERT_EQ(labels.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& l : labels) {
      texts.push_back(l.S);
      EXPECT_EQ(l.X, x);
      EXPECT_TRUE(l.IsInside);
      EXPECT_EQ(l.HorizAlign, kLegendAlignRight);
    }
    // Sorting frees the check from the drawing order. By character code '+' precedes '-', which
    // precedes '0', hence the order of the expected texts.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{" +90\u00B0 ", " -90\u00B0 ", " 0\u00B0 "}));
  }
}

// The counterpart of the right-side case above: one phase curve on a detached half still gets a
// scale, but with phase curves on both halves neither the lines nor the labels appear.
TEST(CurvesGraphLayout, NoPhaseScaleWithBothPhasesOnDetachedHalves) {
  TestCurvesGraph g;
  g.StyleLayout().FGrid.RightOrdi = TGraphRightOrdiTypes::gro_Detached_Top;
  g.SetzLBodeType(btAmplPhase);
  g.SetzRBodeType(btAmplPhase);
  AddPhaseCurve(g, false);
  AddPhaseCurve(g, true);
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  EXPECT_EQ(g.DrawGridList_Phase().Count(), 0);
  EXPECT_TRUE(NumbersOfAxis(g, TGraphAxisTypes::gar_Phase).empty());
}

TEST(CurvesGraphLayout, PolarPhaseRingsAtRadius200) {
  for (TGraphPolarTypes pt : {TGraphPolarTypes::dpt_Full, TGraphPolarTypes::dpt_SemiLo}) {
    TestCurvesGraph g(TGraphTypes::gt_Polar, 600, 600);
    g.SetPolarType(pt);
    g.SetzLBodeType(btAmplPhase);
    AddPhaseCurve(g, false);
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
    // A graph rect whose polar radius is 200, laid out again without a new layout.
    TGraphRectRec r = g.GraphRects();
    // Both rects give radius 200: the full circle needs 400 by 400, the lower semicircle 400 wide
    // and only 200 high.
    r.Graph = pt == TGraphPolarTypes::dpt_Full ? TRect{100, 100, 500, 500} : TRect{100, 100, 500, 300};
    g.Set_GraphRects(r);
    ASSERT_EQ(g.Get_PolarData().R0(), 200);
    // Called directly because UpdateGraph would lay out anew and replace the rect set by hand.
    g.Calc_AxisLegends();
    const TDrawGridList& ph = g.DrawGridList_Phase();
    ASSERT_EQ(ph.Count(), 5);
    // Rings for -180 to 180 degrees from the inside out, 44 pixels per 90 degrees around the zero
    // ring at 102. The scale so keeps clear of both the pole and the rim at 200.
    const int32_t radii[5] = {14, 58, 102, 146, 190};
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(ph.Item(i).IsArc);
      EXPECT_EQ(ph.Item(i).Pt.X1, radii[i]);
    }
    const auto labels = NumbersOfAxis(g, TGraphAxisTypes::gar_Phase);
    ASSERT_EQ(labels.size(), 5u);
    const T4Point P = g.Get_PolarData();
    const int32_t FHn = g.Get_FontHeight(TGraphLegendTypes::glg_Numbers);
    // The innermost ring's label comes first, and its number starts after one leading character.
    EXPECT_EQ(labels[0].S.find("-180"), 1u);
    int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
    g.Get_Spacers(S, S2, S23, S4);
    for (int i = 0; i < 5; ++i) {
      // In the lower semicircle the labels run downwards from the pole, so the radius changes
      // sign. With FHn = 12 the 58 ring's label has Y = P.Y - 66 in the full circle and P.Y + 50
      // in the lower half.
      const int32_t rr = pt == TGraphPolarTypes::dpt_SemiLo ? -radii[i] : radii[i];
      bool found = false;
      for (const auto& l : labels) found |= l.X == P.P().X + S2 && l.Y == P.P().Y - rr - MulDiv(2, FHn, 3);
      EXPECT_TRUE(found) << radii[i];
    }
  }
}

// A polar ordinate legend is drawn as two entries, the text and the unit. For the full circle they
// stand at the top of the legend rect with the unit below the text; for the lower semicircle they
// stand at the bottom with the unit above it.
TEST(CurvesGraphLayout, PolarLegendsSplitIntoLegendAndUnitParts) {
  for (TGraphPolarTypes pt : {TGraphPolarTypes::dpt_Full, TGraphPolarTypes::dpt_SemiLo}) {
    TestCurvesGraph g(TGraphTypes::gt_Polar, 600, 600);
    g.SetPolarType(pt);
    g.Set_LegendStrUnits(TGraphAxisTypes::gar_zLAxis, "Pressure", ut_Pressure);
    AddLeft(g, Ramp(), RampValues());
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
    const auto L = LegendsOfItem(g, TGraphLegendItemTypes::glt_zLAxis);
    ASSERT_EQ(L.size(), 2u);
    const TRect& A = g.GraphRects().AxisLeg;
    const int32_t FH = g.Get_FontHeight(TGraphLegendTypes::glg_Legends);
    // The two entries are told apart by their text, not by their order. Both references point into
    // L, and the next line compares addresses, so L must stay unchanged while they are in use.
    const TGraphLegendDrawRec& legend = L[0].S.find("Pressure") != std::string::npos ? L[0] : L[1];
    const TGraphLegendDrawRec& unit = &legend == &L[0] ? L[1] : L[0];
    if (pt == TGraphPolarTypes::dpt_SemiLo) {
      EXPECT_EQ(legend.Y, A.Bottom - FH);
      EXPECT_EQ(unit.Y, A.Bottom - 2 * FH);
    } else {
      EXPECT_EQ(legend.Y, A.Top - FH);
      EXPECT_EQ(unit.Y, A.Top);
    }
    EXPECT_EQ(unit.W, MulDiv(2, legend.W, 3));
  }
}

// The inside style writes the two range ends of an ordinate into the graph. The left ordinate gets
// both in either mode, the right one only while it shares the graph with the left.
TEST(CurvesGraphLayout, InsideStyleRangeLabelsRightOnesOnlyWhenCoupled) {
  for (TGraphRightOrdiTypes rot : {TGraphRightOrdiTypes::gro_Coupled, TGraphRightOrdiTypes::gro_Detached}) {
    TestCurvesGraph g;
    g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Cartesian] = TGridStyleTypes::gs_Inside;
    g.StyleLayout().FGrid.RightOrdi = rot;
    AddLeft(g, Ramp(), RampValues());
    AddRight(g, Ramp(), RampValues());
    g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
    const TRect G = g.GraphRect();
    const int32_t FHn = g.Get_FontHeight(TGraphLegendTypes::glg_Numbers);
    int insideL = 0, insideR = 0;
    for (const auto& l : NumbersOfAxis(g, TGraphAxisTypes::gar_zLAxis)) {
      if (!l.IsInside) continue;
      ++insideL;
      // One label sits near the bottom edge, one near the top, each centred on a line one font
      // height inside it. With FHn = 12 and a graph from 100 to 400 the Y values are 380 and 104.
      EXPECT_TRUE(l.Y == G.Bottom - FHn - MulDiv(2, FHn, 3) || l.Y == G.Top + FHn - MulDiv(2, FHn, 3));
    }
    for (const auto& l : NumbersOfAxis(g, TGraphAxisTypes::gar_zRAxis)) insideR += l.IsInside ? 1 : 0;
    EXPECT_EQ(insideL, 2);
    EXPECT_EQ(insideR, rot == TGraphRightOrdiTypes::gro_Coupled ? 2 : 0);
  }
}

TEST(CurvesGraphLayout, RightOrdinateDetachedToTheBottomMapsIntoTheLowerHalfClippedToTheWholeRect) {
  TestCurvesGraph g;
  g.StyleLayout().FGrid.RightOrdi = TGraphRightOrdiTypes::gro_Detached_Bottom;
  AddLeft(g, Ramp(), RampValues());
  AddRight(g, Ramp(), RampValues());
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  // The right curve spans its whole range, so its points fill exactly the lower half.
  g.SetzRRange({10, 60});
  g.SetzLRange({10, 60});
  g.UpdateCurves();
  const TRect G = g.GraphRect();
  const int32_t middle = (G.Top + G.Bottom) / 2;
  ASSERT_EQ(g.DrawCurveList().Count(), 2);
  const TDrawCurve& right = g.DrawCurveList().Item(1);
  // The checks below rely on the draw order, left curve first and right curve second; this stops
  // the test if that changes.
  ASSERT_EQ(right.CD()->OrdiLocation(), TOrdiLocTypes::olt_Right);
  int32_t top = 1 << 30, bottom = -(1 << 30);
  for (const TPoint& p : right.CurveLine()) {
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  // Pixel rows grow downwards, so the smallest Y is the curve's highest point. One pixel is
  // allowed for rounding at the middle.
  EXPECT_GE(top, middle - 1);
  EXPECT_LE(bottom, G.Bottom);
  // Without this a curve squeezed into a thin strip of the lower half would pass too.
  EXPECT_GT(bottom - top, (G.Bottom - middle) * 9 / 10);
  int32_t leftTop = 1 << 30;
  for (const TPoint& p : g.DrawCurveList().Item(0).CurveLine()) leftTop = std::min(leftTop, p.Y);
  // The left curve has the same data and range yet rises above the middle, so only the right side
  // is confined to the half.
  EXPECT_LT(leftTop, middle - 10);
  // A right range that sends the curve above its half is clipped at the graph's top, not the half's.
  g.SetzRRange({10, 20});
  g.UpdateCurves();
  top = 1 << 30;
  for (const TPoint& p : g.DrawCurveList().Item(1).CurveLine()) top = std::min(top, p.Y);
  EXPECT_LT(top, middle - 10);
  EXPECT_GE(top, G.Top);
}

// Opaque envelope and graph-rect colours of distinct hues; the colours they give.
void SetBackgrounds(TWGraph_Base& g, TColor& env, TColor& rect) {
  g.StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_BkGround] = {TBkGroundPaintTypes::bp_Opaque,
                                                                           Pack_HSL(40, 200, 200)};
  g.StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_GraphRect] = {TBkGroundPaintTypes::bp_Opaque,
                                                                            Pack_HSL(160, 200, 60)};
  env = g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround).C;
  rect = g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C;
  // Equal colours would make the pixel checks meaningless. ASSERT_NE requires a void function,
  // which is why the colours are returned through reference parameters.
  ASSERT_NE(env, rect);
}

TEST(CurvesGraphLayout, BackgroundFillsTheGraphRectInclusivelyAndThePolarCircle) {
  {
    TestCurvesGraph g;
    TColor env = 0, rect = 0;
    SetBackgrounds(g, env, rect);
    g.UpdateGraph({});
    const QImage& img = g.GridBitmap();
    const TRect G = g.GraphRect();
    EXPECT_EQ(PixelAt(img, 2, 2), env);
    EXPECT_EQ(PixelAt(img, G.Right - 1, G.Bottom - 1), rect);
    EXPECT_EQ(PixelAt(img, G.Right + 2, G.Bottom + 2), env);
  }
  {
    TestCurvesGraph g(TGraphTypes::gt_Polar, 400, 400);
    TColor env = 0, rect = 0;
    SetBackgrounds(g, env, rect);
    g.UpdateGraph({});
    const QImage& img = g.GridBitmap();
    const T4Point P = g.Get_PolarData();
    // This point is about 0.6 of the radius from the pole, well inside the circle and off both
    // axes.
    EXPECT_EQ(PixelAt(img, P.P().X + P.R0() / 2, P.P().Y + P.R0() / 3), rect);
    // The graph rect's corner lies outside the circle and keeps the envelope's colour.
    const TRect G = g.GraphRect();
    EXPECT_EQ(PixelAt(img, G.Left + 3, G.Top + 3), env);
  }
}

// UpdateGraph does one layout and one notification, and auto-ranges the axes it is asked for.
// UpdateCurves maps the curves into the existing layout with the ranges as they stand.
TEST(CurvesGraphLayout, UpdateGraphRangesLaysOutOnceAndUpdateCurvesOnlyMaps) {
  TestCurvesGraph g;
  AddLeft(g, Ramp(), RampValues());
  int updates = 0;
  g.FOnUpdateGraph = [&](TObject*) { ++updates; };
  // Counted relative to this value, so any layout done before the first update does not matter.
  const int32_t before = g.SizeAllCount();
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  EXPECT_EQ(g.SizeAllCount(), before + 1);
  EXPECT_EQ(updates, 1);
  EXPECT_LE(g.GetxRange().min, 0.0);
  EXPECT_GE(g.GetxRange().max, 100.0);
  EXPECT_LE(g.zLRange().min, 10.0);  // invalid before: auto-ranged too
  EXPECT_GE(g.zLRange().max, 60.0);
  ASSERT_EQ(g.DrawCurveList().Count(), 1);
  // A range set by hand stays through an update that does not ask for the side.
  g.SetzLRange({0, 200});
  g.UpdateGraph({});
  EXPECT_EQ(g.zLRange(), (TMinMaxRec{0, 200}));
  // Kept as a copy, so the old points are still there to compare after UpdateCurves has mapped the
  // curve again.
  const std::vector<TPoint> before2 = g.DrawCurveList().Item(0).CurveLine();
  // Half the range doubles the curve's height: the value 60 moves from 30 to 60 percent of the
  // graph, so the points must differ.
  g.SetzLRange({0, 100});
  const int32_t count = g.SizeAllCount();
  g.UpdateCurves();
  EXPECT_EQ(g.SizeAllCount(), count);
  EXPECT_NE(g.DrawCurveList().Item(0).CurveLine(), before2);
  g.UpdateGraph({TGraphAxisTypes::gar_zLAxis});
  // Asking for the left side drops the range set by hand and fits the data again, whose maximum is
  // 60.
  EXPECT_LT(g.zLRange().max, 100.0);
}

// A constant curve makes the window visible: it stays on its row where the weight is 1, and any
// tapered part drawn would leave that row.
TEST(CurvesGraphLayout, ActiveProcessingWindowCutsTheDrawnCurves) {
  TestCurvesGraph g;
  AddLeft(g, Ramp(), Zs(Ramp(), [](double) { return 50.0; }));
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  g.SetzLRange({0, 100});
  g.UpdateCurves();
  const TRect G = g.GraphRect();
  const int32_t flatRow = g.DrawCurveList().Item(0).CurveLine().front().Y;
  TGraphProcWin& w = *g.FProcWin;
  w.GenerallyEnabled = true;
  // No curve is selected here, so the window must not be limited to selected ones.
  w.SetOnlyOnSelectedCurves(false);
  TGraphProcWinRec p;
  p.Active = true;
  p.SideType = pwst_Both;
  p.WinType1 = p.WinType2 = pwt_Cos;
  // The four bounds rise from the outer left to the outer right: cosine edges from 20 to 40 and
  // from 60 to 80, with the full weight between 40 and 60.
  p.v1main = 20;
  p.v1sub = 40;
  p.v2sub = 60;
  p.v2main = 80;
  w.SetParamRec(p);
  g.UpdateCurves();
  // Cut to the window's bounds (the cosine edges' inner values), where its weight is 1.
  const auto pixelOf = [&](double x) {
    // Linear mapping that assumes an x range of exactly 0 to 100. With a graph from 50 to 550, x =
    // 40 gives 250 and x = 60 gives 350.
    return G.Left + static_cast<int32_t>(std::lround((G.Right - G.Left) * x / 100));
  };
  // Start values no pixel reaches, so a curve without points fails the two checks after the loop.
  int32_t minX = 1 << 30, maxX = -(1 << 30);
  for (const TPoint& q : g.DrawCurveList().Item(0).CurveLine()) {
    minX = std::min(minX, q.X);
    maxX = std::max(maxX, q.X);
    EXPECT_EQ(q.Y, flatRow);
  }
  EXPECT_NEAR(minX, pixelOf(40), 2);
  EXPECT_NEAR(maxX, pixelOf(60), 2);
  // Switching the window off and mapping again is enough to bring back the full curve, without a
  // new layout.
  w.SetActive(false);
  g.UpdateCurves();
  EXPECT_NEAR(g.DrawCurveList().Item(0).CurveLine().front().X, G.Left, 1);
}

}  // namespace
}  // namespace curves_graph_test
