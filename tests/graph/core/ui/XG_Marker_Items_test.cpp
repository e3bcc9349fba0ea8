// The four marker kinds on laid-out graph bases: geometry, drawing probes, click tests, mouse and key moves,
// duplicates and streams.

#include "XG_Marker_Items.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstring>
#include <memory>
#include <vector>

#include "MarkerTestGraph.h"
#include "W_Stream.h"
#include "XG_Graph_Grid.h"
#include "XG_Marker_ProcWin.h"

namespace marker_items_test {

using marker_test_support::kRgbBlack;
using marker_test_support::kRgbBlue;
using marker_test_support::kRgbOrange;
using marker_test_support::kRgbRed;
using marker_test_support::kRgbWhite;
using marker_test_support::MarkerTestGraph;

class MarkerItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    Set_ScreenPixelsPerInch(96);
  }
  // A cartesian graph 400 x 300 with x 0..1000 on the plot rectangle (40, 30)-(340, 230).
  static std::unique_ptr<MarkerTestGraph> Cartesian() {
    auto g = std::make_unique<MarkerTestGraph>(TGraphTypes::gt_Cartesian);
    g->resize(400, 300);
    g->SetxRange({0.0, 1000.0});
    g->Use_Rects({40, 30, 340, 230});
    return g;
  }
  // A contour graph 400 x 300: x 0..1000, y 0..100 on (40, 30)-(300, 230), a level legend (320, 30)-(340, 230)
  // for z 0..100.
  static std::unique_ptr<MarkerTestGraph> Contour(const TRect& G = {40, 30, 300, 230}) {
    auto g = std::make_unique<MarkerTestGraph>(TGraphTypes::gt_Contour);
    g->resize(400, 300);
    g->SetxRange({0.0, 1000.0});
    g->levelLegend = true;
    g->Use_Rects(G, {320, 30, 340, 230});
    return g;
  }
  static QImage Frame(const MarkerTestGraph& g) { return g.Surface().Frame().copy(); }
};

// ---------------------------------------------------------------------------------------------------------------
// Geometry

TEST_F(MarkerItemsTest, LineMarkerOutsideTheRangeSitsAtThePlotEdgeAndKeepsItsValue) {
  auto g = Cartesian();
  TGraphMarkerLine m(g.get());
  m.SetAbsc({500, 7});
  EXPECT_EQ(m.M().X0, 190);
  EXPECT_EQ(m.M().Y0, 230);
  EXPECT_EQ(m.M().Y1, 30);
  EXPECT_EQ(m.Absc().y, 0.0);  // only the abscissa counts for a line marker
  m.SetAbsc({-50, 0});
  EXPECT_EQ(m.M().X0, 40);
  EXPECT_EQ(m.Absc().x, -50);
  m.SetAbsc({2000, 0});
  EXPECT_EQ(m.M().X1, 340);
  EXPECT_EQ(m.Absc().x, 2000);
  EXPECT_EQ(m.Position(), (TPoint{340, 230}));
  g->Set_DeciUnits(TGraphAxisTypes::gar_xAxis, {2, ut_Frequency});
  m.SetAbsc({1500, 0});
  EXPECT_EQ(m.GetAsText(), "x= 1.50 kHz");
}

TEST_F(MarkerItemsTest, PolarLineMarkersPointUpLeftAndRight) {
  MarkerTestGraph g(TGraphTypes::gt_Polar);
  g.resize(400, 400);
  g.SetxRange({0.0, 10.0});
  g.Use_Rects({50, 50, 350, 350});
  const T4Point pol = g.Get_PolarData();
  const int32_t r0 = pol.R0();
  ASSERT_GT(r0, 100);
  TGraphMarkerLine m(&g);
  struct Case {
    double angle;
    int32_t dx, dy;
  };
  for (const Case& c : {Case{0, 0, -r0}, Case{90, -r0, 0}, Case{-90, r0, 0}}) {
    m.SetAbsc({c.angle, 0});
    EXPECT_EQ(m.M().P0(), pol.P()) << c.angle;
    EXPECT_EQ(m.M().X1 - pol.X0, c.dx) << c.angle;
    EXPECT_EQ(m.M().Y1 - pol.Y0, c.dy) << c.angle;
  }
  // A slanted line is hit by the row/column rule within 2 pixels, nowhere else.
  m.SetAbsc({45, 0});
  const TPoint mid{(m.M().X0 + m.M().X1) / 2, (m.M().Y0 + m.M().Y1) / 2};
  EXPECT_TRUE(m.CheckForClick(mid));
  EXPECT_TRUE(m.CheckForClick({mid.X + 2, mid.Y}));
  EXPECT_FALSE(m.CheckForClick({mid.X + 6, mid.Y}));
  m.SetAbsc({30, 0});  // steep: the point at the mouse's row
  const TPoint steep{(m.M().X0 + m.M().X1) / 2, (m.M().Y0 + m.M().Y1) / 2};
  EXPECT_TRUE(m.CheckForClick({steep.X - 2, steep.Y}));
  EXPECT_FALSE(m.CheckForClick({steep.X - 5, steep.Y}));
  // A marker dragged round the centre follows the mouse: left of the centre is 90 degrees.
  m.SetAbsc({0, 0});
  m.SetClickOffset({pol.X0, pol.Y0 - 50});
  EXPECT_NEAR(m.ClickOffset().x, 0.0, 1e-9);
  ASSERT_TRUE(m.MoveMarker_Mouse({pol.X0 - 80, pol.Y0}, false, false));
  EXPECT_DOUBLE_EQ(m.Absc().x, 90.0);
  EXPECT_FALSE(m.ToBeDeleted());
  // 0.1 degree steps, 1 degree with Ctrl; outside the circle it is marked for deletion.
  ASSERT_TRUE(m.MoveMarker_Mouse({pol.X0 - 100, pol.Y0 - 37}, false, false));
  EXPECT_NEAR(m.Absc().x * 10, std::round(m.Absc().x * 10), 1e-9);
  ASSERT_TRUE(m.MoveMarker_Mouse({pol.X0 - 100, pol.Y0 - 37}, true, false));
  EXPECT_DOUBLE_EQ(m.Absc().x, 70.0);
  m.MoveMarker_Mouse({pol.X0 - r0 - 10, pol.Y0}, false, false);
  EXPECT_TRUE(m.ToBeDeleted());
  // Keys do not move polar markers.
  EXPECT_FALSE(m.MoveMarker_Key(dtRight, false));
}

TEST_F(MarkerItemsTest, HalfPolarGraphsLimitTheAngle) {
  MarkerTestGraph g(TGraphTypes::gt_Polar);
  g.polar = TGraphPolarTypes::dpt_SemiHi;
  g.resize(400, 300);
  g.SetxRange({0.0, 10.0});
  g.Use_Rects({50, 50, 350, 250});
  const T4Point pol = g.Get_PolarData();
  TGraphMarkerLine m(&g);
  m.SetAbsc({0, 0});
  m.SetClickOffset({pol.X0, pol.Y0 - 10});
  // Below the centre of an upper half circle the angle is held at the limit.
  m.MoveMarker_Mouse({pol.X0 - 50, pol.Y0 + 20}, false, true);
  EXPECT_DOUBLE_EQ(m.Absc().x, 90.0);
  EXPECT_TRUE(m.ToBeDeleted());
}

TEST_F(MarkerItemsTest, CrossArmsOnA100By60PlotAreTwoPixels) {
  auto g = Contour({40, 30, 140, 90});
  TGraphMarkerCross c(g.get());
  c.SetAbsc({500, 50});
  EXPECT_EQ(c.Center(), (TPoint{90, 60}));
  EXPECT_EQ(c.M(), (T4Point{90, 62, 90, 58}));
  EXPECT_EQ(c.M2(), (T4Point{88, 60, 92, 60}));
  EXPECT_EQ(c.Absc().y, 50.0);
  EXPECT_EQ(c.Position(), c.Center());
  TGraphMarkerLevelLegend l(g.get());
  l.SetAbsc({25, 0});
  EXPECT_EQ(l.M(), (T4Point{320, 180, 340, 180}));
  EXPECT_EQ(l.Get_Level(), 25.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

TEST_F(MarkerItemsTest, SelectedLineMarkerHasItsTriangleAboveThePlotRedWhileBeingDeleted) {
  auto g = Cartesian();
  const TColor markerColor = g->Get_GridItemColor(TGraphGridItemTypes::ggi_GraphMarker);
  TGraphMarkerLine m(g.get());
  m.SetAbsc({500, 0});
  m.Set_Selected(true);
  int32_t w2 = MulDiv(2, g->Get_PoolSize().W, 3);
  if (w2 % 2 == 0) ++w2;
  m.Draw(platform::PenMode::Copy);
  // Inside the triangle, above the plot's top edge, and the line itself.
  EXPECT_EQ(g->FramePixel(190, 30 - 2), markerColor);
  EXPECT_EQ(g->FramePixel(190, 100), markerColor);
  EXPECT_NE(g->FramePixel(190 + w2 + 2, 30 - 2), markerColor);
  // Dragged out of the plot area the triangle turns red.
  m.MoveMarker_Mouse({40 - 5, 100}, false, true);
  ASSERT_TRUE(m.ToBeDeleted());
  g->Surface().Reset_Frame();
  m.Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(m.M().X0, 30 - 2), kRgbRed);
}

TEST_F(MarkerItemsTest, SelectedCrossWithPoolWidthNineLeavesNinePixelGaps) {
  // A plot 271 pixels wide and high gives pool width 271 div 30 = 9 once the spacer allows it.
  auto g = std::make_unique<MarkerTestGraph>(TGraphTypes::gt_Contour);
  g->resize(400, 340);
  g->StyleLayout().FSpacing.Spacer = 100;
  g->SetxRange({0.0, 1000.0});
  g->Use_Rects({20, 20, 290, 290});
  ASSERT_EQ(g->Get_PoolSize().W, 9);
  TGraphMarkerCross c(g.get());
  c.SetAbsc({500, 50});
  c.Set_Selected(true);
  const TPoint ctr = c.Center();
  const int32_t arm = c.M().Y0 - ctr.Y;
  ASSERT_EQ(arm, 10);
  c.Draw(platform::PenMode::Copy);
  // Black on the light plot.  W' = 7 gives gaps of 9 pixels at the arm ends: the arms run from Ytop + 9 to
  // Ybot - 9 and from Xl + 9 to Xr - 9 (the end pixel of each line stays unpainted), between the tips of the
  // triangles, which stand 7 pixels deep over the arm ends.
  const auto black = [&](int32_t dx, int32_t dy) { return g->FramePixel(ctr.X + dx, ctr.Y + dy) == kRgbBlack; };
  for (int32_t d = -1; d <= 1; ++d) {
    EXPECT_TRUE(black(0, d)) << d;
    EXPECT_TRUE(black(d, 0)) << d;
  }
  EXPECT_FALSE(black(0, -2));
  EXPECT_FALSE(black(0, 2));
  EXPECT_FALSE(black(-2, 0));
  EXPECT_FALSE(black(2, 0));
  // The triangles: 2 W' + 1 = 15 pixels across at the arm ends, nothing beyond.
  EXPECT_TRUE(black(-6, -arm - 7) && black(6, -arm - 7));
  EXPECT_FALSE(black(-8, -arm - 7) || black(8, -arm - 7));
  EXPECT_TRUE(black(-arm - 7, -6) && black(-arm - 7, 6));
  EXPECT_FALSE(black(-arm - 8, 0));
}

TEST_F(MarkerItemsTest, CrossColourFollowsThePicturePixelAndIsBlueWhereItCannotBeRead) {
  auto g = Contour();
  TGraphMarkerCross c(g.get());
  c.SetAbsc({500, 50});
  const TPoint ctr = c.Center();
  c.Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(ctr.X, ctr.Y - 1), kRgbBlack);
  // A dark picture at (Cx - 2, Cy + 2) gives a white cross.
  g->Paint_PictureRect({ctr.X - 20, ctr.Y - 20, ctr.X + 20, ctr.Y + 20}, 0x202020);
  c.Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(ctr.X, ctr.Y - 1), kRgbWhite);
  // In not-xor the cross is blue (on white it shows blue).
  g->Paint_PictureRect({ctr.X - 20, ctr.Y - 20, ctr.X + 20, ctr.Y + 20}, kRgbWhite);
  c.Draw(platform::PenMode::NotXor);
  EXPECT_EQ(g->FramePixel(ctr.X, ctr.Y - 1), kRgbBlue);
  // At the left edge the probe point lies outside the plot: blue as well.
  c.SetAbsc({-100, 50});
  g->Surface().Reset_Frame();
  c.Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(c.Center().X, c.Center().Y - 1), kRgbBlue);
}

TEST_F(MarkerItemsTest, ProjectionLabelsOnlyInCopyModeOrangeOutsideWhiteOnDark) {
  auto g = Contour();
  // A dark slider background for the labels of coordinates inside the plot.
  g->StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Sliders].HSL = 30 * 65536;
  const TColor dark = g->Get_BkGroundColor(TGraphBkGroundTypes::gbk_Sliders).C;
  ASSERT_LT(((dark & 0xFF) + ((dark >> 8) & 0xFF) + ((dark >> 16) & 0xFF)) / 3, 100);
  TGraphMarkerProjection p(g.get());
  p.SetAbsc({500, 150});  // y above the range: its label is orange
  const QImage before = Frame(*g);
  p.Draw(platform::PenMode::NotXor);
  QImage moving = Frame(*g);
  // No labels while moving: below the plot nothing changed.
  for (int x = 40; x < 300; ++x) ASSERT_EQ(moving.pixel(x, 233), before.pixel(x, 233)) << x;
  p.Draw(platform::PenMode::NotXor);
  g->Surface().Reset_Frame();
  p.Draw(platform::PenMode::Copy);
  const QImage shown = Frame(*g);
  const int32_t xPix = 170;
  bool white = false;
  bool darkSeen = false;
  for (int y = 230; y < 246; ++y) {
    for (int x = xPix - 20; x < xPix + 20; ++x) {
      const TColor c = MarkerTestGraph::ToTColor(shown.pixel(x, y));
      // Antialiased glyphs: light pixels stand for the white text.
      white = white || ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200);
      darkSeen = darkSeen || c == dark;
    }
  }
  EXPECT_TRUE(white && darkSeen) << "white text on the dark label below the plot";
  // The y label left of the plot at the clamped top row is orange.
  EXPECT_EQ(MarkerTestGraph::ToTColor(shown.pixel(40 + 2, 30)), kRgbOrange);
}

TEST_F(MarkerItemsTest, EveryMarkerDrawnTwiceInNotXorLeavesTheImageIdentical) {
  auto cart = Cartesian();
  auto cont = Contour();
  MarkerTestGraph polar(TGraphTypes::gt_Polar);
  polar.resize(300, 300);
  polar.SetxRange({0, 10});
  polar.Use_Rects({30, 30, 270, 270});
  std::vector<std::unique_ptr<TGraphMarkerLine>> markers;
  markers.push_back(Create_Marker(TMarkerTypes::mt_Line, cart.get()));
  markers.push_back(Create_Marker(TMarkerTypes::mt_Line, &polar));
  markers.push_back(Create_Marker(TMarkerTypes::mt_Cross, cont.get()));
  markers.push_back(Create_Marker(TMarkerTypes::mt_LevelLegend, cont.get()));
  markers.push_back(Create_Marker(TMarkerTypes::mt_Projection, cont.get()));
  const double values[] = {300, 35, 400, 60, 700};
  for (std::size_t i = 0; i < markers.size(); ++i) {
    TGraphMarkerLine& m = *markers[i];
    m.SetAbsc({values[i], 40});
    for (const bool selected : {false, true}) {
      m.Set_Selected(selected);
      auto* g = static_cast<MarkerTestGraph*>(m.Graph());
      const QImage before = Frame(*g);
      m.Draw(platform::PenMode::NotXor);
      EXPECT_NE(Frame(*g), before) << i << " draws something";
      m.Draw(platform::PenMode::NotXor);
      EXPECT_EQ(Frame(*g), before) << "marker " << i << " selected " << selected;
    }
  }
}

TEST_F(MarkerItemsTest, LevelLegendMarkerStaysVisibleWhileMovingOverADarkBar) {
  auto g = Contour();
  g->Paint_PictureRect({320, 30, 340, 230}, 0x101010);
  TGraphMarkerLevelLegend l(g.get());
  l.SetAbsc({50, 0});
  const int32_t y = l.M().Y0;
  const QImage before = Frame(*g);
  l.Draw(platform::PenMode::NotXor);
  // The line inverts the dark bar under it.
  EXPECT_NE(g->FramePixel(330, y), MarkerTestGraph::ToTColor(before.pixel(330, y)));
  EXPECT_EQ(g->FramePixel(330, y), 0xEFEFEF);
  // In the copy mode it contrasts with the bar: white on dark.
  g->Surface().Reset_Frame();
  l.Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(330, y), kRgbWhite);
  // Without a level legend nothing is drawn.
  g->levelLegend = false;
  g->Surface().Reset_Frame();
  l.Draw(platform::PenMode::Copy);
  EXPECT_EQ(Frame(*g), before);
}

TEST_F(MarkerItemsTest, DrawExternalDrawsInCopyModeOnTheGivenCanvasAndRestoresTheMarkersCanvas) {
  auto g = Cartesian();
  TGraphMarkerLine m(g.get());
  m.SetAbsc({500, 0});
  QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    platform::QtCanvas canvas(target);
    m.DrawExternal(canvas);
  }
  EXPECT_EQ(m.Canvas(), nullptr);
  EXPECT_EQ(MarkerTestGraph::ToTColor(target.pixel(190, 100)),
            g->Get_GridItemColor(TGraphGridItemTypes::ggi_GraphMarker));
}

// ---------------------------------------------------------------------------------------------------------------
// Click tests

TEST_F(MarkerItemsTest, ClickTestsOfLineCrossAndProjectionMarkers) {
  auto g = Contour();
  TGraphMarkerLine line(g.get());
  line.SetAbsc({500, 0});
  const int32_t x = line.M().X0;
  EXPECT_TRUE(line.CheckForClick({x + 2, 100}));
  EXPECT_TRUE(line.CheckForClick({x - 2, 30 - 2}));
  EXPECT_FALSE(line.CheckForClick({x + 3, 100}));
  EXPECT_FALSE(line.CheckForClick({x, 230 + 3}));

  TGraphMarkerCross cross(g.get());
  cross.SetAbsc({500, 50});
  const TPoint c = cross.Center();
  const int32_t arm = cross.M().Y0 - c.Y;
  EXPECT_TRUE(cross.CheckForClick({c.X + 1, c.Y + arm - 1}));
  EXPECT_FALSE(cross.CheckForClick({c.X + 2, c.Y - 3}));  // strict bounds
  EXPECT_FALSE(cross.CheckForClick({c.X + arm, c.Y}));
  EXPECT_FALSE(cross.CheckForClick({c.X, c.Y + arm}));
  EXPECT_TRUE(cross.CheckForClick({c.X - arm + 1, c.Y - 1}));

  TGraphMarkerProjection p(g.get());
  p.SetAbsc({500, 50});
  EXPECT_EQ(p.CursorMoveId(), 1000);
  ASSERT_TRUE(p.CheckForClick({c.X + 3, c.Y}));
  EXPECT_EQ(p.MoveType(), 0);
  EXPECT_EQ(p.CursorMoveId(), 1000);
  ASSERT_TRUE(p.CheckForClick({c.X + 4, 40}));
  EXPECT_EQ(p.MoveType(), 1);
  EXPECT_EQ(p.CursorMoveId(), 1001);
  ASSERT_TRUE(p.CheckForClick({60, c.Y + arm + 2}));
  EXPECT_EQ(p.MoveType(), 2);
  EXPECT_EQ(p.CursorMoveId(), 1002);
  EXPECT_FALSE(p.CheckForClick({60, 40}));
  // Moving after those clicks: the vertical line moves only x, the horizontal band only y.
  p.CheckForClick({c.X + 4, 40});
  p.SetClickOffset({c.X + 4, 40});
  ASSERT_TRUE(p.MoveMarker_Mouse({c.X + 30, 60}, false, true));
  EXPECT_NE(p.Absc().x, 500);
  EXPECT_EQ(p.Absc().y, 50);
  p.CheckForClick({60, c.Y});
  p.SetClickOffset({60, c.Y});
  ASSERT_TRUE(p.MoveMarker_Mouse({100, c.Y - 40}, false, true));
  EXPECT_EQ(p.Center().X, c.X + 26);
  EXPECT_EQ(p.Center().Y, c.Y - 40);

  TGraphMarkerLevelLegend l(g.get());
  l.SetAbsc({50, 0});
  EXPECT_TRUE(l.CheckForClick({318, l.M().Y0 + 2}));
  EXPECT_FALSE(l.CheckForClick({317, l.M().Y0}));
  g->levelLegend = false;
  EXPECT_FALSE(l.CheckForClick({330, l.M().Y0}));
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse and key moves

TEST_F(MarkerItemsTest, LineMarkerSnapsToGridLinesUnlessShiftAndIsDeletedOutsideThePlot) {
  auto g = Cartesian();
  ASSERT_GT(g->DrawGridList_Main().Count(), 2);
  TGraphMarkerLine m(g.get());
  m.SetAbsc({500, 0});
  m.SetClickOffset({m.M().X0, 100});
  EXPECT_EQ(m.ClickOffset().x, 0.0);
  TGraphRangeRec re;
  g->GetxRangeEx(re);
  // Shift follows the pixel.
  ASSERT_TRUE(m.MoveMarker_Mouse({263, 100}, false, true));
  EXPECT_DOUBLE_EQ(m.Absc().x, Get_AbscValueAtX(re, 263));
  // Without Shift the value is rounded to the grid (Ctrl: coarser).
  ASSERT_TRUE(m.MoveMarker_Mouse({263, 100}, false, false));
  const double fine = m.Absc().x;
  ASSERT_TRUE(m.MoveMarker_Mouse({263, 100}, true, false));
  const double coarse = m.Absc().x;
  EXPECT_NE(fine, Get_AbscValueAtX(re, 263));
  EXPECT_NEAR(fine, Get_AbscValueAtX(re, 263), 5.0);
  EXPECT_DOUBLE_EQ(std::fmod(coarse, 10.0), 0.0);
  // Outside the plot the marker does not move; more than 3 pixels beside it, it is marked for deletion.
  EXPECT_FALSE(m.MoveMarker_Mouse({40 - 3, 100}, false, true));
  EXPECT_FALSE(m.ToBeDeleted());
  EXPECT_FALSE(m.MoveMarker_Mouse({340 + 4, 100}, false, true));
  EXPECT_TRUE(m.ToBeDeleted());
  EXPECT_DOUBLE_EQ(m.Absc().x, coarse);
  ASSERT_TRUE(m.MoveMarker_Mouse({200, 100}, false, true));
  EXPECT_FALSE(m.ToBeDeleted());
}

TEST_F(MarkerItemsTest, KeysMoveALineMarkerToTheNextGridLine) {
  auto g = Cartesian();
  TGraphMarkerLine m(g.get());
  m.SetAbsc({500, 0});
  ASSERT_TRUE(m.MoveMarker_Key(dtRight, false));
  const double right = m.Absc().x;
  EXPECT_GT(right, 500);
  ASSERT_TRUE(m.MoveMarker_Key(dtLeft, false));
  EXPECT_DOUBLE_EQ(m.Absc().x, 500);
  // At the end of the range there is no further grid line.
  m.SetAbsc({1000, 0});
  EXPECT_FALSE(m.MoveMarker_Key(dtRight, false));
  EXPECT_DOUBLE_EQ(m.Absc().x, 1000);
  // A graph without grid lines gives none either.
  g->DrawGridList_Main().Clear();
  g->DrawGridList_Sub1().Clear();
  g->DrawGridList_Sub2().Clear();
  m.SetAbsc({500, 0});
  EXPECT_FALSE(m.MoveMarker_Key(dtRight, false));
}

TEST_F(MarkerItemsTest, LevelLegendMarkerMovesInStepsAndIsDeletedAboveOrBelowTheLegend) {
  auto g = Contour();
  TGraphMarkerLevelLegend l(g.get());
  l.SetAbsc({50, 0});
  l.SetClickOffset({330, l.M().Y1});
  ASSERT_TRUE(l.MoveMarker_Mouse({330, 103}, false, false));
  // Grid lines 10 apart over 20 of 200 pixels: a tenth of the legend's step, rounded.
  EXPECT_NEAR(l.Get_Level() * 10, std::round(l.Get_Level() * 10), 1e-9);
  ASSERT_TRUE(l.MoveMarker_Mouse({330, 103}, false, true));
  EXPECT_DOUBLE_EQ(l.Get_Level(), 63.5);
  EXPECT_FALSE(l.MoveMarker_Mouse({330, 30 - 4}, false, true));
  EXPECT_TRUE(l.ToBeDeleted());
  l.MoveMarker_Mouse({330, 230 + 3}, false, true);
  EXPECT_FALSE(l.ToBeDeleted());
  l.MoveMarker_Mouse({330, 230 + 4}, false, true);
  EXPECT_TRUE(l.ToBeDeleted());
  // Keys step to the next level-legend step, within the z range only.
  l.SetAbsc({50, 0});
  ASSERT_TRUE(l.MoveMarker_Key(dtTop, false));
  EXPECT_GT(l.Get_Level(), 50);
  l.SetAbsc({100, 0});
  EXPECT_FALSE(l.MoveMarker_Key(dtTop, false));
  EXPECT_EQ(l.Get_Level(), 100);
}

TEST_F(MarkerItemsTest, CrossMovesInsideThePlotAndByKeys) {
  auto g = Contour();
  TGraphMarkerCross c(g.get());
  c.SetAbsc({500, 50});
  c.SetClickOffset({c.Center().X + 1, c.Center().Y});
  ASSERT_TRUE(c.MoveMarker_Mouse({101, 80}, false, true));
  EXPECT_EQ(c.Center(), (TPoint{100, 80}));
  EXPECT_FALSE(c.MoveMarker_Mouse({20, 80}, false, true));
  EXPECT_EQ(c.Center(), (TPoint{100, 80}));
  const T2Vector before = c.Absc();
  ASSERT_TRUE(c.MoveMarker_Key(dtRight, true));
  EXPECT_EQ(c.Absc().y, before.y);
  EXPECT_GT(c.Absc().x, before.x);
  ASSERT_TRUE(c.MoveMarker_Key(dtTop, true));
  EXPECT_GT(c.Absc().y, before.y);
  // An ordinate that a logarithmic axis cannot show (its range touches 0) is refused: the cross keeps its value.
  const T2Vector kept = c.Absc();
  g->yType = dat_log;
  g->yRange = {0, 100};
  EXPECT_FALSE(c.MoveMarker_Mouse({150, 229}, false, true));
  EXPECT_EQ(c.Absc(), kept);
}

// ---------------------------------------------------------------------------------------------------------------
// Duplicates and streams

TEST_F(MarkerItemsTest, DuplicatesStepOnePercentAndKeepTheirKind) {
  auto g = Cartesian();
  TGraphMarkerLine m(g.get());
  m.SetAbsc({995, 0});
  auto copy = m.Duplicate();
  auto* line = dynamic_cast<TGraphMarkerLine*>(copy.get());
  ASSERT_NE(line, nullptr);
  EXPECT_DOUBLE_EQ(line->Absc().x, 985);
  EXPECT_FALSE(line->Selected());
  m.SetAbsc({500, 0});
  EXPECT_DOUBLE_EQ(dynamic_cast<TGraphMarkerLine&>(*m.Duplicate()).Absc().x, 510);

  auto c = Contour();
  c->SetxAxisType(dat_log);
  c->SetxRange({10, 1000});
  TGraphMarkerProjection p(c.get());
  p.SetAbsc({100, 30});
  auto pc = p.Duplicate();
  auto* proj = dynamic_cast<TGraphMarkerProjection*>(pc.get());
  ASSERT_NE(proj, nullptr);
  EXPECT_NEAR(proj->Absc().x, 104.713, 1e-3);
  EXPECT_EQ(proj->Absc().y, 30);
  TGraphMarkerLevelLegend l(c.get());
  l.SetAbsc({99.5, 0});
  auto lc = l.Duplicate();
  EXPECT_DOUBLE_EQ(dynamic_cast<TGraphMarkerLevelLegend&>(*lc).Get_Level(), 98.5);
}

std::vector<uint8_t> Bytes(const TWStreamer& S) { return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size()); }

// A block by hand: Int32 version + 100, Int64 end position, content, Int32 version + 100.
void PutBlock(std::vector<uint8_t>& out, int32_t version, const std::vector<uint8_t>& content) {
  const auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  const int32_t tag = version + 100;
  const int64_t end = static_cast<int64_t>(out.size()) + 12 + static_cast<int64_t>(content.size());
  put(&tag, 4);
  put(&end, 8);
  out.insert(out.end(), content.begin(), content.end());
  put(&tag, 4);
}

std::vector<uint8_t> Doubles(double a, double b) {
  std::vector<uint8_t> v(16);
  std::memcpy(v.data(), &a, 8);
  std::memcpy(v.data() + 8, &b, 8);
  return v;
}

TEST_F(MarkerItemsTest, StreamsHaveTheirSizesAndHandWrittenBlocksReadBack) {
  auto g = Contour();
  struct Case {
    TMarkerTypes type;
    std::size_t bytes;
    int emptyBlocks;
  };
  for (const Case& c : {Case{TMarkerTypes::mt_Line, 32, 0}, Case{TMarkerTypes::mt_Cross, 48, 1},
                        Case{TMarkerTypes::mt_LevelLegend, 48, 1}, Case{TMarkerTypes::mt_Projection, 64, 2}}) {
    std::unique_ptr<TGraphMarkerLine> m = Create_Marker(c.type, g.get());
    m->SetAbsc({123.5, 45.25});
    auto S = TWStreamer::Create_Memory();
    m->StreamWriter(*S);
    const std::vector<uint8_t> written = Bytes(*S);
    EXPECT_EQ(written.size(), c.bytes);
    std::vector<uint8_t> fixture;
    PutBlock(fixture, 1, Doubles(7.5, -2.0));
    for (int i = 0; i < c.emptyBlocks; ++i) PutBlock(fixture, 1, {});
    auto R = TWStreamer::Create_Memory();
    R->WriteBytes(fixture.data(), static_cast<int32_t>(fixture.size()));
    R->Reset();
    std::unique_ptr<TGraphMarkerLine> back = Create_Marker(c.type, g.get());
    back->StreamReader(*R);
    EXPECT_EQ(back->MarkerType(), c.type);
    EXPECT_EQ(back->Absc().x, 7.5);
    EXPECT_EQ(back->Absc().y, c.type == TMarkerTypes::mt_Cross || c.type == TMarkerTypes::mt_Projection ? -2.0 : 0.0);
    EXPECT_TRUE(R->Eof());
    // Written and read again gives the same bytes.
    back->SetAbsc(m->Absc());
    auto W = TWStreamer::Create_Memory();
    back->StreamWriter(*W);
    EXPECT_EQ(Bytes(*W), written);
  }
}

TEST_F(MarkerItemsTest, KindsGroupsAndSuitableGraphs) {
  auto g = Contour();
  EXPECT_EQ(Create_Marker(TMarkerTypes::mt_Line, g.get())->SuitableFor(),
            (TGraphSet{TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar}));
  EXPECT_EQ(Create_Marker(TMarkerTypes::mt_Cross, g.get())->SuitableFor(), (TGraphSet{TGraphTypes::gt_Contour}));
  EXPECT_EQ(Create_Marker(TMarkerTypes::mt_LevelLegend, g.get())->SuitableFor(), (TGraphSet{TGraphTypes::gt_Contour}));
  EXPECT_TRUE(Create_Marker(TMarkerTypes::mt_Projection, g.get())->SuitableFor().IsEmpty());
  EXPECT_EQ(Create_Marker(TMarkerTypes::mt_Win, g.get())->MarkerType(), TMarkerTypes::mt_Line);
  EXPECT_EQ(Create_Marker(TMarkerTypes::mt_Projection, g.get())->GetGroup(), 5);
  auto m = Create_Marker(TMarkerTypes::mt_Cross, g.get());
  m->SetAbsc({100, 50});
  EXPECT_TRUE(m->IsInRect({m->M().X0, m->M().Y1, 300, m->M().Y0 + 1}));
  EXPECT_FALSE(m->IsInRect({m->M().X0, m->M().Y1, 300, m->M().Y0}));  // bottom edge excluded
}

}  // namespace marker_items_test

namespace marker_items_test {

// A graph whose paint draws items the way the marker graph will: data first, then the markers and the window in
// the copy mode on the paint's canvas.
class ItemsPaintGraph : public MarkerTestGraph {
 public:
  using MarkerTestGraph::MarkerTestGraph;
  std::vector<std::unique_ptr<TGraphMarkerLine>> markers;
  std::unique_ptr<TGraphProcWin> window;
  void Paint_Data() override {
    platform::Canvas& c = *PaintCanvas();
    if (IsContour()) {
      // A dark patch in the plot and a level-legend bar from dark (bottom) to light (top).
      const TRect& gr = GraphRect();
      c.setBrushColor(0x603010);
      c.fillRect({gr.Left + 20, gr.Top + 20, (gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2});
      const TRect& l = GraphRects().LevelLeg;
      for (int i = 0; i < 10; ++i) {
        const int32_t v = 25 * i;
        c.setBrushColor(static_cast<TColor>(v | (v << 8) | ((255 - v / 2) << 16)));
        const int32_t y0 = l.Bottom - (l.Bottom - l.Top) * (i + 1) / 10;
        const int32_t y1 = l.Bottom - (l.Bottom - l.Top) * i / 10;
        c.fillRect({l.Left, y0, l.Right + 1, y1 + 1});
      }
    }
  }
  void Paint_Markers(bool SkipMarkers) override {
    if (SkipMarkers) return;
    if (window) window->Draw(platform::PenMode::Copy);
    for (auto& m : markers) m->Draw(platform::PenMode::Copy);
  }
  void Size_Items() override {
    if (window) window->ResizeMarker();
    for (auto& m : markers) m->ResizeMarker();
  }
};

TEST_F(MarkerItemsTest, PngOfACartesianGraphWithMarkersAndWindowAndOfAContourGraphWithCrossAndLevelMarkers) {
  const QString out = ScreenshotFolder();
  {
    ItemsPaintGraph g(TGraphTypes::gt_Cartesian);
    g.resize(640, 400);
    g.SetxAxisType(dat_log);
    g.SetxRange({20, 20000});
    g.Set_DeciUnits(TGraphAxisTypes::gar_xAxis, {1, ut_Frequency});
    g.yRange = {-40, 10};
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_Line, &g));
    g.markers.back()->SetAbsc({1000, 0});
    g.markers.back()->Set_Selected(true);
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_Line, &g));
    g.markers.back()->SetAbsc({5000, 0});
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_Projection, &g));
    g.markers.back()->SetAbsc({300, -12});
    g.window = std::make_unique<TGraphProcWin>(&g);
    g.window->GenerallyEnabled = true;
    g.window->SetParamRec({.Active = true,
                           .SideType = pwst_Both,
                           .v1sub = 50,
                           .v1main = 100,
                           .v2sub = 8000,
                           .v2main = 8000,
                           .WinType1 = pwt_Cos,
                           .WinType2 = pwt_Heav});
    g.SizeAll();
    g.window->SelectInRect({0, 0, 640, 400});
    g.Paint_All(false, false);
    TGraphRangeRec re;
    g.GetxRangeEx(re);
    EXPECT_EQ(g.markers[0]->M().X0, Get_XAtAbscValue(re, 1000));
    EXPECT_EQ(g.window->Create_Legend(), "W:  x10= 50.0 Hz, x11= 100.0 Hz,  x21= 8.0 kHz");
    ASSERT_TRUE(g.Surface().Picture().save(QDir(out).filePath("marker_items_cartesian.png")));
  }
  {
    ItemsPaintGraph g(TGraphTypes::gt_Contour);
    g.resize(520, 400);
    g.levelLegend = true;
    g.SetxRange({0, 10});
    g.yRange = {-5, 5};
    g.zRange = {0, 100};
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_Cross, &g));
    g.markers.back()->SetAbsc({3, 2});
    g.markers.back()->Set_Selected(true);
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_Cross, &g));
    g.markers.back()->SetAbsc({8, -3});
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_LevelLegend, &g));
    g.markers.back()->SetAbsc({15, 0});
    g.markers.push_back(Create_Marker(TMarkerTypes::mt_LevelLegend, &g));
    g.markers.back()->SetAbsc({80, 0});
    g.markers.back()->Set_Selected(true);
    g.SizeAll();
    ASSERT_GT(g.GraphRects().LevelLeg.Right, g.GraphRects().LevelLeg.Left);
    g.Paint_All(false, false);
    // The cross in the dark patch is white, the other black; the level lines contrast with the bar.
    const TGraphMarkerLine& dark = *g.markers[0];
    const TGraphMarkerLine& light = *g.markers[1];
    EXPECT_EQ(g.PicturePixel(dark.Position().X, dark.Position().Y - 1), kRgbWhite);
    EXPECT_EQ(g.PicturePixel(light.Position().X, light.Position().Y - 1), kRgbBlack);
    const TGraphMarkerLine& low = *g.markers[2];
    EXPECT_EQ(g.PicturePixel((low.M().X0 + low.M().X1) / 2, low.M().Y0), kRgbWhite);
    const TGraphMarkerLine& high = *g.markers[3];
    EXPECT_EQ(g.PicturePixel((high.M().X0 + high.M().X1) / 2, high.M().Y0), kRgbBlack);
    ASSERT_TRUE(g.Surface().Picture().save(QDir(out).filePath("marker_items_contour.png")));
  }
}

}  // namespace marker_items_test
