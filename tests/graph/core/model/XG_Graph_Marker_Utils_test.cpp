// The marker legend's text and box and the marker pools, as data.

#include "XG_Graph_Marker_Utils.h"

#include <gtest/gtest.h>

namespace graph_marker_utils_test {

TEST(MarkerLegendText, JoinsTheNonEmptyPartsWithoutATrailingSeparator) {
  struct Case {
    const char* marker;
    const char* procWin;
    const char* manu;
    const char* expected;
  };
  // The separator depends on the parts that are present, not on their places: with an empty first
  // part the text begins directly with the second.
  const Case cases[] = {
      {"x= 1.00 kHz", "", "", "x= 1.00 kHz"},
      {"x= 1", "W:  x11= 2", "P:  x= 3,  z= 4", "x= 1;   W:  x11= 2;   P:  x= 3,  z= 4"},
      {"", "W", "", "W"},
      {"", "W", "P", "W;   P"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    TGraphMarkerLegendRec legend;
    legend.MarkerStr = c.marker;
    legend.ProcWinStr = c.procWin;
    legend.ManuStr = c.manu;
    EXPECT_EQ(Get_MarkerLegendText(legend), c.expected) << c.marker << "|" << c.procWin << "|" << c.manu;
  }
}

TEST(MarkerLegendBox, FollowsTheAlignmentAndStaysInTheShrunkEnvelope) {
  const TRect env{0, 0, 399, 299};
  struct Case {
    int32_t X, Y, W, H, Align;
    TRect expected;
  };
  // In the fourth row the left edge becomes max(0, 3) = 3 and is then raised to 10, the right edge
  // drops from 500 to 389, and the bottom from 280 + 20 + 3 = 303 to 298.
  const Case cases[] = {
      // Left and centred: from max(X, 3) to X + W; Bottom Y + H + 3.
      {50, 270, 200, 12, 0, {50, 270, 250, 285}},
      {50, 270, 200, 12, 6, {50, 270, 250, 285}},
      // Right-aligned: from max(X - W, 3) to X.
      {300, 270, 200, 12, 2, {100, 270, 300, 285}},
      // Clamped into (10, 1)-(389, 298): left edge, right edge and bottom.
      {0, 280, 500, 20, 0, {10, 280, 389, 298}},
      {150, 10, 500, 12, 2, {10, 10, 150, 25}},
  };
  for (const Case& c : cases) {
    TGraphMarkerLegendRec legend;
    legend.X = c.X;
    legend.Y = c.Y;
    legend.W = c.W;
    legend.H = c.H;
    legend.HorizAlign = c.Align;
    EXPECT_EQ(Calc_MarkerLegendBox(legend, env), c.expected) << c.X << "," << c.Y << " align " << c.Align;
  }
}

TEST(MarkerPools, SitBesideThePlotAndAboveOrBelowAPolarPlot) {
  MarkerPoolGeometry geo;
  geo.Graph = TRect{50, 20, 350, 220};
  geo.PoolSize = TWHRec{9, 18};
  // The pool ends 2 pixels left of the plot and shares its bottom edge: 50 - 2 = 48, 48 - 9 = 39,
  // 220 - 18 = 202.
  EXPECT_EQ(Calc_MarkerPoolRect(geo, false), (TRect{39, 202, 48, 220}));
  EXPECT_EQ(Calc_MarkerPoolRect2(geo, false), (TRect{352, 202, 361, 220}));
  // With true the rectangle grows by 2 pixels on every side.
  EXPECT_EQ(Calc_MarkerPoolRect(geo, true), (TRect{37, 200, 50, 222}));
  EXPECT_EQ(Calc_MarkerPoolRect2(geo, true), (TRect{350, 200, 363, 222}));

  geo.IsPolar = true;
  geo.CenterX = 200;
  // On a polar plot the pool lies on its side, 18 wide and 9 high, centred on CenterX and ending 1
  // pixel above the plot.
  EXPECT_EQ(Calc_MarkerPoolRect(geo, false), (TRect{191, 10, 209, 19}));
  geo.PolarType = TGraphPolarTypes::dpt_SemiHi;
  EXPECT_EQ(Calc_MarkerPoolRect(geo, false), (TRect{191, 10, 209, 19}));
  geo.PolarType = TGraphPolarTypes::dpt_SemiLo;
  // The lower half plot has it 1 pixel below the bottom edge instead.
  EXPECT_EQ(Calc_MarkerPoolRect(geo, false), (TRect{191, 221, 209, 230}));
  EXPECT_EQ(Calc_MarkerPoolRect(geo, true), (TRect{189, 219, 211, 232}));
  EXPECT_EQ(Calc_MarkerPoolRect2(geo, false), TRect{});
  // A polar plot has no second pool, and the empty rectangle must stay empty and not grow by the
  // margin.
  EXPECT_EQ(Calc_MarkerPoolRect2(geo, true), TRect{});
}

}  // namespace graph_marker_utils_test
