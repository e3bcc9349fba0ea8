/*
 * Checks the colour strip beside a contour picture: how contour levels and a value range become
 * coloured rows and labels, and how pixel rows turn back into values. The sizes and the levels go
 * in first, and CalcLevels then builds the two entry lists that the queries read. The fixture
 * makes these calls in that order for one worked example, in which a value v lies at row 188 - 4.4
 * v. The free-standing tests build their own legends for sizes, hit zones and unusable input.
 */
#include "XG_Contour_LevelLegend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "W_Procs_Geometry.h"

namespace level_legend_test {

constexpr TColor kC0 = 0x00800000;  // dark blue: black background
constexpr TColor kC1 = 0x0000FF00;
constexpr TColor kC2 = 0x000000FF;

TGraphRangeRec LinearZ(double lo, double hi, double step) {
  TGraphRangeRec G;
  G.AxisType = dat_lin;
  G.R = {lo, hi};
  G.RR = {lo, hi};
  G.Step.Lin = step;
  G.DeciUnits.D = 0;
  return G;
}

TContourLevelsRec Levels(const std::vector<double>& ls, const std::vector<TColor>& cs) {
  TContourLevelsRec r;
  // The count follows the levels alone, so a shorter colour list produces a record whose vectors
  // disagree.
  r.N = static_cast<int32_t>(ls.size());
  r.Ls = ls;
  r.Cs = cs;
  return r;
}

// The strip of the worked example: outer (0, 0, 30, 200), font 12, levels 10, 20, 30 over 0..40.
class LevelLegendExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font height of 12 is taken off at the top and the bottom, leaving rows 12 to 188: 176
    // pixels for 40 units, or 4.4 pixels per unit.
    legend.Set_Sizes({0, 0, 30, 200}, {8, 20}, 12);
    legend.Set_ContourLevels(Levels({10, 20, 30}, {kC0, kC1, kC2}));
    legend.CalcLevels(z);
  }
  TContourLevelLegend legend;
  TGraphRangeRec z = LinearZ(0, 40, 10);
};

TEST_F(LevelLegendExample, ColourEntriesLieAtTheLevelRowsAndTheBackgroundAtTheBottom) {
  EXPECT_EQ(legend.RectInner(), (TRect{0, 12, 30, 188}));
  // Entries run from the top down, so the levels appear in falling order. Level 30 lies at 188 -
  // 132 = 56. The closing entry is the background: it carries the range minimum and sits at the
  // outer bottom 200, not at the inner 188.
  const TLevelLegendItems expected = {
      {56, 30, "", kC2}, {100, 20, "", kC1}, {144, 10, "", kC0}, {200, 0, "", Get_NearestBlackWhite(kC0)}};
  EXPECT_EQ(legend.LevelColors(), expected);
  EXPECT_EQ(Get_NearestBlackWhite(kC0), 0);
  EXPECT_TRUE(legend.HasLevels());
}

TEST_F(LevelLegendExample, LabelsLieAtTheGridValuesFromTheTop) {
  std::vector<int32_t> rows;
  std::vector<double> values;
  // Labels follow the steps of the range and not the levels, so the ends 40 and 0 are labelled
  // although no level lies there: five labels for three levels.
  for (const TLevelLegendItem& e : legend.LevelLegends()) {
    rows.push_back(e.Rast);
    values.push_back(e.Raster);
    EXPECT_FALSE(e.Legend.empty());
  }
  EXPECT_EQ(rows, (std::vector<int32_t>{12, 56, 100, 144, 188}));
  EXPECT_EQ(values, (std::vector<double>{40, 30, 20, 10, 0}));
  EXPECT_EQ(legend.LevelLegends()[1].Legend, "30");
  EXPECT_FALSE(legend.GridError());
}

TEST_F(LevelLegendExample, LevelsInAnyOrderGiveTheSameEntries) {
  TContourLevelLegend other;
  other.Set_Sizes({0, 0, 30, 200}, {8, 20}, 12);
  other.Set_ContourLevels(Levels({30, 10, 20}, {kC2, kC0, kC1}));
  other.CalcLevels(z);
  // The background follows the first level handed over, as the contour picture's does.
  TLevelLegendItems expected = legend.LevelColors();
  // Level 30 is handed over first here, so the background comes from kC2; the other entries have
  // to match after sorting, which requires the colours to move with their levels.
  expected.back().Color = Get_NearestBlackWhite(kC2);
  EXPECT_EQ(other.LevelColors(), expected);
}

TEST_F(LevelLegendExample, PixelsConvertToValuesAndOrderedRanges) {
  // Row 100 is 88 pixels above the inner bottom, and 88 / 4.4 = 20.
  EXPECT_DOUBLE_EQ(legend.PixelToValue(100, z), 20);
  EXPECT_DOUBLE_EQ(legend.PixelToValue(12, z), 40);
  EXPECT_DOUBLE_EQ(legend.PixelToValue(188, z), 0);
  TMinMaxRec r;
  legend.PixelToRange(z, 144, 56, r);
  EXPECT_EQ(r, (TMinMaxRec{10, 30}));
  // The same rows in the opposite drag direction have to give the same ordered range.
  legend.PixelToRange(z, 56, 144, r);
  EXPECT_EQ(r, (TMinMaxRec{10, 30}));
}

TEST_F(LevelLegendExample, GridLinesSnapADraggedSpanInwards) {
  struct Case {
    int32_t pos1;
    int32_t pos2;
    TMinMaxRec values;
    TMinMaxIntRec pixels;
  };
  // The values are inverted and lie outside the range, so a bound that was not found stays
  // recognisable. In the third case the missing maximum keeps -2, and the pair is returned in
  // order as {-2, 10}.
  const TMinMaxRec kept{-1, -2};  // what the caller had
  // The first position gives the minimum, the second the maximum. For 150 and 50: the first label
  // below row 150 is at 188, and the one above that, at 144, gives 10; the first label below row
  // 50 is at 56 and gives 30. The span 50..150 thus shrinks to 56..144.
  const std::vector<Case> cases = {
      {150, 50, {10, 30}, {56, 144}},
      // No label below row 190: the min keeps the caller's value, the pixel min the inner top.
      {190, 0, {-1, 40}, {12, 12}},
      // Nothing below the upper row 190 and the label above the first one below 150 is 10.
      {150, 190, {-2, 10}, {144, 188}},
      // The first label below row 5 is the first label: no min is found.
      {5, 0, {-1, 40}, {12, 12}},
  };
  for (const Case& c : cases) {
    TMinMaxIntRec pix{-9, -9}, full{-9, -9};
    TMinMaxRec values = kept;
    // True is returned even if one of the bounds was not found; false is reserved for a legend
    // without entries.
    EXPECT_TRUE(legend.GridLinesToRange(c.pos1, c.pos2, pix, full, values));
    EXPECT_EQ(values, c.values) << c.pos1 << " " << c.pos2;
    EXPECT_EQ(pix, c.pixels) << c.pos1 << " " << c.pos2;
    EXPECT_EQ(full, (TMinMaxIntRec{12, 188}));
  }
  TContourLevelLegend empty;
  TMinMaxIntRec pix, full;
  TMinMaxRec values{1, 2};
  EXPECT_FALSE(empty.GridLinesToRange(10, 5, pix, full, values));
  EXPECT_EQ(values, (TMinMaxRec{1, 2}));
}

TEST(ContourLevelLegend, SizesKeepTheStripNonNegative) {
  TContourLevelLegend legend;
  legend.Set_Sizes({50, 40, 20, 30}, {4, 4}, 10);
  // A right edge left of the left one is raised to it, and likewise the bottom to the top. The
  // inner rect is not limited in this way: 40 + 10 and 40 - 10 give a top of 50 below a bottom of
  // 30.
  EXPECT_EQ(legend.RectOuter(), (TRect{50, 40, 50, 40}));
  EXPECT_EQ(legend.RectInner(), (TRect{50, 50, 50, 30}));
  legend.Set_Sizes({5, 5, 40, 305}, {4, 4}, 10);
  EXPECT_EQ(legend.RectInner(), (TRect{5, 15, 40, 295}));
}

TEST(ContourLevelLegend, WithoutInnerHeightValuesAreTheRangeMinimum) {
  TContourLevelLegend legend;
  legend.Set_Sizes({0, 0, 30, 20}, {4, 4}, 10);  // inner top 10 = inner bottom 10
  const TGraphRangeRec z = LinearZ(-3, 7, 1);
  // With no inner height there are no pixels to divide the range by, so the answer is the minimum
  // for a single row and the whole range for a span.
  EXPECT_EQ(legend.PixelToValue(5, z), -3);
  TMinMaxRec r;
  legend.PixelToRange(z, 0, 20, r);
  EXPECT_EQ(r, z.R);
  legend.Set_ContourLevels(Levels({0}, {kC1}));
  legend.CalcLevels(z);
  EXPECT_FALSE(legend.HasLevels());
}

TEST(ContourLevelLegend, ZoomZoneIncludesItsEdges) {
  TContourLevelLegend legend;
  legend.Set_Sizes({100, 20, 130, 220}, {4, 4}, 10);
  struct Case {
    TPoint p;
    int32_t spacer;
    bool inside;
  };
  // The zone starts at the left edge and is as wide as the spacer, but ends at the strip: a spacer
  // of 10 reaches x = 110 inclusive, and one of 50 stops at 130.
  for (const Case& c : {Case{{100, 20}, 10, true}, Case{{110, 220}, 10, true}, Case{{111, 100}, 10, false},
                        Case{{99, 100}, 10, false}, Case{{105, 221}, 10, false}, Case{{105, 19}, 10, false},
                        Case{{130, 50}, 50, true}, Case{{131, 50}, 50, false}}) {
    TRect r{1, 2, 3, 4};
    EXPECT_EQ(legend.Get_ZoomRect(c.p, c.spacer, r), c.inside) << c.p.X << ", " << c.p.Y;
    // A hit sets the left and right edges to the full strip, whatever the spacer, and leaves the
    // top and bottom of the caller's rect alone. A miss changes nothing.
    EXPECT_EQ(r, c.inside ? (TRect{100, 2, 130, 4}) : (TRect{1, 2, 3, 4}));
  }
}

TEST(ContourLevelLegend, MarkerPoolSitsRightOfTheStripOnItsBottom) {
  TContourLevelLegend legend;
  legend.Set_Sizes({0, 0, 30, 200}, {8, 20}, 12);
  // The marker size 8 x 20 is placed 2 pixels right of the strip: 32 to 40 across and 200 - 20 =
  // 180 to 200 down. Passing true widens the rect by 2 on its four sides.
  EXPECT_EQ(legend.Get_ClickRectMarkerPool(false), (TRect{32, 180, 40, 200}));
  EXPECT_EQ(legend.Get_ClickRectMarkerPool(true), (TRect{30, 178, 42, 202}));
}

TEST(ContourLevelLegend, UnusableInputGivesNoOrPartialEntries) {
  TContourLevelLegend legend;
  legend.Set_Sizes({0, 0, 30, 200}, {8, 20}, 12);
  // A count beyond the vectors keeps what the vectors hold.
  TContourLevelsRec broken = Levels({10, 20}, {kC0});
  broken.N = 5;
  legend.Set_ContourLevels(broken);
  // The shortest of the count 5, the two levels and the one colour wins, which leaves one level
  // plus the background entry below.
  EXPECT_EQ(legend.ContourLevels().N, 1);
  legend.CalcLevels(LinearZ(0, 40, 10));
  EXPECT_EQ(legend.LevelColors().size(), 2u);
  // An unusable range (no step) gives nothing and drops the previous entries.
  legend.CalcLevels(LinearZ(0, 40, 0));
  EXPECT_TRUE(legend.LevelColors().empty());
  EXPECT_TRUE(legend.LevelLegends().empty());
  // More grid values than the strip holds: the error flag and the values that fit.
  legend.CalcLevels(LinearZ(0, 40, 0.01));
  EXPECT_TRUE(legend.GridError());
  EXPECT_EQ(legend.LevelLegends().size(), static_cast<std::size_t>(kLevelLegendMaxGridValues));
  // Set_ContourLevels and Set_Sizes drop the entries.
  legend.Set_ContourLevels(Levels({}, {}));
  EXPECT_TRUE(legend.LevelLegends().empty());
  EXPECT_EQ(legend.ContourLevels().N, 0);
}

}  // namespace level_legend_test
