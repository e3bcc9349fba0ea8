/*
 * These tests pin down the grid lists and the axis legend list of a graph: which line segments
 * they hold, what they paint, and how a mouse position is matched to them. A test gives the graph
 * its rectangles, pens, colours and font metrics, fills a list bound to that graph, and then
 * either compares the stored points or paints and inspects pixels or recorded text commands.
 * Size_Initialize comes before the lines are added, because it sets the tick size and also empties
 * the list. The expected coordinates are exact integers, so they depend on the resolution,
 * rectangle and metrics the fixture sets up.
 */
#include "XG_Graph_Grid.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "CanvasTestSupport.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"
#include "XG_HSL_Utils.h"

namespace graph_grid_test {

using platform::QtCanvas;

// Shared setup for the tests: one graph widget with known geometry, and helpers that turn a list
// or a recording into plain vectors. The vectors are compared whole, so the order of items is part
// of what a test expects, not just their presence.
class GraphGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    ASSERT_TRUE(canvastest::RegisterTestFonts());
    // Spacing is converted to pixels through this resolution, so the tick sizes expected below
    // hold at 96 dpi.
    Set_ScreenPixelsPerInch(96);
    graph_.StyleLayout().FFont.Name = "DejaVu Sans";
    SetGraphRect({0, 0, 99, 99});
    for (auto t : {TGraphLegendTypes::glg_Numbers, TGraphLegendTypes::glg_Legends, TGraphLegendTypes::glg_Header}) {
      // Fixed metrics keep legend boxes independent of the installed font: the 8 comes back as
      // FontSize and the 11 as the height H, which is also the thickness of the boxes in the mouse
      // test.
      graph_.Set_FontMetrics(t, 8, 11);
    }
  }
  void SetGraphRect(const TRect& r) {
    TGraphRectRec rects;
    Set_GraphRectRecAll(rects, r);
    graph_.Set_GraphRects(rects);
  }
  // Sets the pen of grid line type 0, which a TDrawGridList uses as long as SetGridLineType has
  // not been called on it.
  void SetGrid0(TGraphPenStyleTypes style, TGridLinePaintTypes paint) {
    graph_.StyleLayout().FGrid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid0] =
        Make_GridLineHSLRec(style, paint, 0, 0, 0);
  }
  static std::vector<T4Point> Points(const TDrawGridList& list) {
    std::vector<T4Point> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Item(i).Pt);
    return out;
  }
  // The texts a recorded paint wrote, in order.
  static std::vector<std::string> Texts(const platform::RecordingCanvas& rec) {
    std::vector<std::string> out;
    for (const auto& c : rec.metafile().commands()) {
      if (const auto* t = std::get_if<platform::mfc::ExtTextOut>(&c)) out.push_back(t->text);
    }
    return out;
  }

  // Members are initialised in declaration order and before SetUp runs, so the call in SetUp would
  // come too late for graph_. Keep this member above it.
  QApplication& app_ = GuiTestApp();  // before the graph, which is a widget
  TWGraph_Base graph_;
};

TEST_F(GraphGridTest, TickSizeFollowsSpacerAndGraphSizeAndNeverDropsBelowOne) {
  TDrawGridList list(&graph_);
  graph_.StyleLayout().FSpacing.Spacer = 0;  // 13 pixels at 96 dpi
  struct Case {
    TRect rect;
    int32_t tick;
  };
  for (const Case& c : {Case{{0, 0, 99, 99}, 2}, Case{{0, 0, 9, 9}, 1}, Case{{0, 0, 999, 399}, 3}}) {
    SetGraphRect(c.rect);
    // The line is added before the call so that the count of 0 below proves that Size_Initialize
    // empties the list. Reusing one list for the three cases also shows that the tick size is
    // worked out anew on each call.
    list.Add_Line(0, 0, 1, 1, TGridTickTypes::gtt_Line, false);
    list.Size_Initialize();
    EXPECT_EQ(list.TickSize(), c.tick);
    EXPECT_EQ(list.Count(), 0);
  }
}

TEST_F(GraphGridTest, TicksStandInsideAtBothEndsAndOnlyTheFirstCarriesValues) {
  TDrawGridList list(&graph_);
  list.Size_Initialize();                                                   // tick 2
  // A tick entry becomes two items, one at each end and both pointing inwards: from x 10 to 12 and
  // from 88 to 90. The leading 5.0 is the line's value; other overloads take two values or none.
  list.Add_Line(5.0, 10, 50, 90, 50, TGridTickTypes::gtt_Tick, false);      // horizontal
  list.Add_Line(1.0, 2.0, 30, 90, 30, 10, TGridTickTypes::gtt_Tick, true);  // vertical, bottom to top
  // The line is 50 long, so a tick of 2 has the parts 2 * 40 / 50 = 1.6 and 2 * 30 / 50 = 1.2,
  // rounded to 2 and 1. That gives (0, 0)-(2, 1) at the start and (38, 29)-(40, 30) at the end.
  list.Add_Line(0, 0, 40, 30, TGridTickTypes::gtt_Tick, false);             // oblique: a = atan(-30 / 40)
  list.Add_Line(7.0, 0, 0, 10, 10, TGridTickTypes::gtt_Line, false);
  const std::vector<T4Point> expected = {{10, 50, 12, 50}, {88, 50, 90, 50}, {30, 90, 30, 88}, {30, 12, 30, 10},
                                         {0, 0, 2, 1},     {38, 29, 40, 30}, {0, 0, 10, 10}};
  EXPECT_EQ(Points(list), expected);
  EXPECT_EQ(list.Item(0).FValues, (std::vector<double>{5.0}));
  EXPECT_EQ(list.Item(1).NumValues(), 0);
  EXPECT_EQ(list.Item(2).FValues, (std::vector<double>{1.0, 2.0}));
  EXPECT_TRUE(list.Item(2).ForceSolid);
  EXPECT_EQ(list.Item(3).NumValues(), 0);
  // Three tick entries take items 0 to 5, so the full line is item 6. Asking for a value index it
  // does not have gives 0.0.
  EXPECT_EQ(list.Item(6).Get_Value(0), 7.0);
  EXPECT_EQ(list.Item(6).Get_Value(5), 0.0);
  // HVType reports the direction in which the line's position is measured, not the way it runs:
  // the vertical item 2 gives hv_Horiz and the horizontal item 0 gives hv_Vert. Starting from the
  // opposite value proves that the call writes its result.
  THorizVertTypes hv = hv_Vert;
  EXPECT_TRUE(list.Item(2).HVType(hv));
  EXPECT_EQ(hv, hv_Horiz);
  EXPECT_TRUE(list.Item(0).HVType(hv));
  EXPECT_EQ(hv, hv_Vert);
  // Item 4 runs from (0, 0) to (2, 1), neither horizontal nor vertical, so there is no direction
  // to report.
  EXPECT_FALSE(list.Item(4).HVType(hv));
}

TEST_F(GraphGridTest, ArcTicksPerPolarTypeAndRadials) {
  TDrawGridList list(&graph_);
  list.Size_Initialize();  // tick 2, half tick 1
  const TPoint p{50, 50};
  // A full circle gets a tick centred on each of its four crossings, half a tick to either side:
  // at the left crossing x is 30 and y runs from 51 to 49.
  list.Add_Arc(p, 20, TGraphPolarTypes::dpt_Full, TGridTickTypes::gtt_Tick, true);
  EXPECT_EQ(Points(list),
            (std::vector<T4Point>{{30, 51, 30, 49}, {70, 51, 70, 49}, {49, 30, 51, 30}, {49, 70, 51, 70}}));
  EXPECT_TRUE(list.Item(0).ForceSolid);
  list.Clear();
  // A half circle has nothing beyond its diameter, so the side ticks start at y 50 and go the
  // whole tick length into the half that exists: up to 48 here, down to 52 for the lower half. The
  // crossing on the absent side gets no tick.
  list.Add_Arc(p, 20, TGraphPolarTypes::dpt_SemiHi, TGridTickTypes::gtt_Tick, false);
  EXPECT_EQ(Points(list), (std::vector<T4Point>{{30, 50, 30, 48}, {70, 50, 70, 48}, {49, 30, 51, 30}}));
  list.Clear();
  list.Add_Arc(p, 20, TGraphPolarTypes::dpt_SemiLo, TGridTickTypes::gtt_Tick, false);
  EXPECT_EQ(Points(list), (std::vector<T4Point>{{30, 50, 30, 52}, {70, 50, 70, 52}, {49, 70, 51, 70}}));
  list.Clear();
  list.Add_Arc(p, 20, TGraphPolarTypes::dpt_SemiHi, TGridTickTypes::gtt_Line, true);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Item(0).IsArc);
  EXPECT_FALSE(list.Item(0).ForceSolid);  // arcs are never forced solid
  EXPECT_EQ(list.Item(0).Pt, Make_PolarCircle(p, 20, TGraphPolarTypes::dpt_SemiHi));

  list.Clear();
  const T4Point full = Make_PolarCircle(p, 40, TGraphPolarTypes::dpt_Full);
  // The arguments after the circle are cosine, sine, then the inner and outer offsets from the
  // centre. The outer end is (50 + 24, 50 - 32) = (74, 18) and the inner end (56, 42); a full
  // circle adds the mirror image below the diameter.
  list.Add_Radial(full, 0.6, 0.8, 6, 8, 24, 32, false);
  EXPECT_EQ(Points(list), (std::vector<T4Point>{{74, 18, 56, 42}, {74, 82, 56, 58}}));
  list.Clear();
  // With the last argument true a tick is made instead of the line. It starts at the outer end and
  // goes inwards by 2 * 0.6 = 1.2 and 2 * 0.8 = 1.6, rounded to 1 and 2, so the inner offsets play
  // no part. The lower half circle yields just the lower one.
  list.Add_Radial(Make_PolarCircle(p, 40, TGraphPolarTypes::dpt_SemiLo), 0.6, 0.8, 6, 8, 24, 32, true);
  EXPECT_EQ(Points(list), (std::vector<T4Point>{{74, 82, 73, 80}}));  // dx 1, dy 2
  list.Clear();
  // The sides are stored in the order bottom, right, left, top, and neighbouring sides share their
  // corner points.
  list.Add_Rect({10, 20, 30, 40}, false);
  EXPECT_EQ(Points(list),
            (std::vector<T4Point>{{10, 40, 30, 40}, {30, 40, 30, 20}, {10, 40, 10, 20}, {10, 20, 30, 20}}));
}

TEST_F(GraphGridTest, PaintingHonoursPaintTypeEndPixelAndStipple) {
  // One line of the list on a white 40 x 10 image, with a blue brush, with or without the bitmap.
  const auto painted = [this](TGraphPenStyleTypes style, TGridLinePaintTypes paint, int32_t x1, bool withBitmap) {
    SetGrid0(style, paint);
    TDrawGridList list(&graph_);
    list.Size_Initialize();
    list.Add_Line(2, 5, x1, 5, TGridTickTypes::gtt_Line, false);
    QImage image = canvastest::WhiteImage(40, 10);
    {
      // The inner block ends the bitmap and the canvas before the image is returned, so no painter
      // is still active on it.
      QtCanvas canvas(image);
      // The brush colour fills the gaps of an opaque dashed pen; blue tells it apart from both the
      // black pen and the white image.
      canvas.setBrushColor(RgbToColor(0, 0, 255));
      auto bmp = withBitmap ? platform::Bitmap32::Create(canvas) : nullptr;
      list.Paint(canvas, bmp.get());
    }
    return image;
  };
  // Transparent: nothing at all.
  EXPECT_EQ(canvastest::InkBox(painted(TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Transparent, 30, false)),
            QRect());
  // Without bitmap the end pixel is set as well.
  EXPECT_EQ(canvastest::InkBox(painted(TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, 10, false)),
            QRect(2, 5, 9, 1));
  // With bitmap a dashed line paints 6 pixels of pen and 4 of brush colour, end point included.
  const QImage image = painted(TGraphPenStyleTypes::gps_Dash, TGridLinePaintTypes::gp_Opaque, 21, true);
  std::string runs;
  // The 20 pixels from 2 to 21 hold two whole periods of 6 + 4, starting at the line's first
  // point. Any other colour turns into a question mark, so an untouched white pixel would show up
  // in the comparison.
  for (int x = 2; x <= 21; ++x) {
    runs += image.pixel(x, 5) == 0xFF000000u ? 'P' : (image.pixel(x, 5) == 0xFF0000FFu ? 'B' : '?');
  }
  EXPECT_EQ(runs, "PPPPPPBBBBPPPPPPBBBB");
  EXPECT_EQ(image.pixel(22, 5), 0xFFFFFFFFu);
}

// Merged lines have to undo themselves: painting the same list again must give back the picture
// underneath. The list mixes full lines, ticks, an oblique forced-solid line and a rectangle, so
// the rule is checked at crossings and shared corners as well.
TEST_F(GraphGridTest, MergedGridPaintedTwiceRestoresEveryPixel) {
  SetGrid0(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge);
  TDrawGridList list(&graph_);
  list.Size_Initialize();
  list.Add_Line(3, 4, 50, 4, TGridTickTypes::gtt_Line, false);
  list.Add_Line(10, 40, 10, 2, TGridTickTypes::gtt_Tick, false);
  list.Add_Line(0, 0, 37, 29, TGridTickTypes::gtt_Line, true);
  list.Add_Rect({5, 5, 45, 35}, false);
  // On a noisy picture every pixel has to be restored from its own colour; a plain background
  // could hide a wrong result.
  const QImage original = canvastest::NoisyImage(60, 45);
  QImage image = original;
  {
    QtCanvas canvas(image);
    list.Paint(canvas, nullptr);
  }
  // Without this check, a paint that drew nothing would pass the final comparison too.
  EXPECT_NE(image, original);
  {
    QtCanvas canvas(image);
    list.Paint(canvas, nullptr);
  }
  EXPECT_EQ(image, original);
}

TEST_F(GraphGridTest, LegendSetupTakesContrastColours) {
  auto& bk = graph_.StyleLayout().FGrid.BkGroundHSLs;
  // The two backgrounds differ strongly in lightness, 240 against 20, so the automatic colour has
  // to depend on which one the legend stands on. The last argument of AddNumLegend selects it:
  // true for the graph rectangle, false for the area around it.
  bk[TGraphBkGroundTypes::gbk_GraphRect] = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 0, 0, 240);
  bk[TGraphBkGroundTypes::gbk_BkGround] = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 0, 0, 20);
  TDrawAxisLegendList list(&graph_);
  auto& fonts = graph_.StyleLayout().FFont.Fonts;
  fonts[TGraphLegendTypes::glg_Numbers].ColorAuto = true;
  EXPECT_EQ(list.AddNumLegend(0, 0, 0, TGraphAxisTypes::gar_xAxis, TGraphGridLevelTypes::glt_Main, "1", true)
                .FParams.FontStyle.Color,
            clBlack);  // light graph rectangle
  EXPECT_EQ(list.AddNumLegend(0, 0, 0, TGraphAxisTypes::gar_xAxis, TGraphGridLevelTypes::glt_Main, "1", false)
                .FParams.FontStyle.Color,
            clWhite);  // dark background outside
  fonts[TGraphLegendTypes::glg_Legends].ColorAuto = false;
  // A fixed colour is normally kept, as the red one below is, but white text on the white graph
  // rectangle would be invisible and is replaced by the contrast colour.
  fonts[TGraphLegendTypes::glg_Legends].Color = clWhite;
  const TAxisLegend& same = list.AddLegend(0, 0, 50, 0, true, "x", TGraphLegendItemTypes::glt_xAxis, false);
  EXPECT_EQ(same.FParams.FontStyle.Color, clBlack);  // equal to the white background below
  EXPECT_EQ(same.FParams.LegendType, TGraphLegendTypes::glg_Legends);
  EXPECT_EQ(same.FParams.H, 11);
  EXPECT_EQ(same.FParams.FontSize, 8);
  fonts[TGraphLegendTypes::glg_Legends].Color = RgbToColor(255, 0, 0);
  EXPECT_EQ(list.AddLegend(0, 0, 50, 0, true, "x", TGraphLegendItemTypes::glt_xAxis, false).FParams.FontStyle.Color,
            RgbToColor(255, 0, 0));
}

TEST_F(GraphGridTest, TextRectPerAlignmentWithTwoPixelsMore) {
  TAxisLegend legend;
  legend.FParams.X = 100;
  legend.FParams.Y = 20;
  legend.FTextExtent = {30, 12};
  struct Case {
    int32_t align;
    TRect rect;
  };
  // The extent of 30 is placed by the alignment and then widened by 2 on each side: 0 starts at X
  // and gives 98 to 132, 2 ends at X and gives 68 to 102, 6 is centred on X and gives 83 to 117.
  // Top and bottom do not depend on the alignment.
  for (const Case& c : {Case{0, {98, 18, 132, 37}}, Case{2, {68, 18, 102, 37}}, Case{6, {83, 18, 117, 37}}}) {
    legend.FParams.HorizAlign = c.align;
    EXPECT_EQ(legend.Get_TextRect(), c.rect) << c.align;
  }
}

TEST_F(GraphGridTest, FewLegendsKeepTheirOrderMoreAreSorted) {
  TDrawAxisLegendList list(&graph_);
  // The three numbers are added in the reverse of their sorted order, so the first paint shows
  // that three entries are left alone and the second that four are sorted.
  list.AddNumLegend(80, 50, 6, TGraphAxisTypes::gar_zLAxis, TGraphGridLevelTypes::glt_Main, "c", false);
  list.AddNumLegend(40, 50, 6, TGraphAxisTypes::gar_xAxis, TGraphGridLevelTypes::glt_Main, "b", false);
  list.AddNumLegend(10, 50, 6, TGraphAxisTypes::gar_xAxis, TGraphGridLevelTypes::glt_Main, "a", false);
  {
    platform::RecordingCanvas rec(200, 100);
    list.Paint(rec);
    EXPECT_EQ(Texts(rec), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(list.HasDrawMeasures());
  }
  list.AddLegend(5, 5, 50, 0, false, "x axis", TGraphLegendItemTypes::glt_xAxis, true);
  EXPECT_FALSE(list.HasDrawMeasures());  // a new legend is measured at the next paint
  platform::RecordingCanvas rec(200, 100);
  list.Paint(rec);
  // By axis (x before zL, the text legend has none), horizontal first, then left to right.
  EXPECT_EQ(Texts(rec), (std::vector<std::string>{"a", "b", "c", "x axis"}));
  // Sorting rearranges the list itself and not just the painting, so an index taken before a paint
  // may refer to another legend afterwards.
  EXPECT_EQ(list.Item(0).FParams.S, "a");
  const platform::GdiSize measured = list.Item(3).FTextExtent;
  EXPECT_GT(measured.cx, 0);
  // Measured once per layout: a later paint at twice the resolution keeps the first measures.
  QImage image = canvastest::WhiteImage(400, 200);
  {
    QtCanvas big(image);
    // At 192 dpi a new measurement would give a larger extent, so the unchanged value below proves
    // that the first one was kept.
    big.setDpi(192, 192);
    list.Paint(big);
  }
  EXPECT_EQ(list.Item(3).FTextExtent, measured);
}

// Numbers are painted level by level, coarse to fine, and one that overlaps a number already
// painted is left out. Within a level the one further left wins.
TEST_F(GraphGridTest, FinerNumbersGiveWayToCoarserOnesAndNeverTheOtherWayRound) {
  using L = TGraphGridLevelTypes;
  TDrawAxisLegendList list(&graph_);
  const auto num = [&](int32_t x, L level, const std::string& s) {
    list.AddNumLegend(x, 50, 6, TGraphAxisTypes::gar_xAxis, level, s, false);
  };
  num(10, L::glt_Main, "100");
  num(14, L::glt_Main, "110");   // overlaps the main number before it
  num(60, L::glt_Sub1, "150");   // free
  num(75, L::glt_Sub1, "160");   // overlaps the sub number painted just before it
  num(100, L::glt_Sub1, "170");  // free
  // This number is added before 300 and stands to the left of it, yet it loses: the level decides
  // first, not the position or the order of adding.
  num(190, L::glt_Sub1, "250");  // overlaps the main number 300
  num(200, L::glt_Main, "300");
  num(140, L::glt_Sub2, "222");  // free
  num(196, L::glt_Sub2, "280");  // overlaps 300
  platform::RecordingCanvas rec(300, 100);
  list.Paint(rec);
  // The order shows the passes: the main numbers 100 and 300, then 150 and 170, then 222.
  EXPECT_EQ(Texts(rec), (std::vector<std::string>{"100", "300", "150", "170", "222"}));
}

TEST_F(GraphGridTest, MouseDownFindsVerticalAndHorizontalLegendBoxes) {
  TDrawAxisLegendList list(&graph_);
  list.AddNumLegend(10, 10, 0, TGraphAxisTypes::gar_xAxis, TGraphGridLevelTypes::glt_Main, "5", false);
  // The box comes from the given width of 60 and the height 11, not from measured text, so hits
  // work before any paint. For a vertical legend the width runs along y, centred on 100, and the
  // height along x.
  list.AddLegend(20, 100, 60, 0, false, "level", TGraphLegendItemTypes::glt_zLAxis, true);  // x 20..31, y 70..130
  // Alignment 2 puts the right edge at x 100, so the box reaches 50 to the left.
  list.AddLegend(100, 10, 50, 2, false, "freq", TGraphLegendItemTypes::glt_xAxis, false);   // x 50..100, y 10..21
  list.AddLegend(200, 10, 50, 0, false, "", TGraphLegendItemTypes::glt_Header, false);      // empty: skipped
  // Starts with a type that none of the checks expects, so a call that failed to write it would be
  // noticed.
  TGraphLegendItemTypes item = TGraphLegendItemTypes::glt_Curve;
  EXPECT_TRUE(list.MouseDownCheck({25, 71}, item));
  EXPECT_EQ(item, TGraphLegendItemTypes::glt_zLAxis);
  EXPECT_TRUE(list.MouseDownCheck({60, 15}, item));
  EXPECT_EQ(item, TGraphLegendItemTypes::glt_xAxis);
  EXPECT_FALSE(list.MouseDownCheck({40, 100}, item));
  // A miss overwrites the item with glt_Number instead of keeping the last hit, so callers have to
  // go by the return value.
  EXPECT_EQ(item, TGraphLegendItemTypes::glt_Number);
  EXPECT_FALSE(list.MouseDownCheck({12, 12}, item));   // numbers are not hit
  EXPECT_FALSE(list.MouseDownCheck({210, 12}, item));  // nor empty texts
}

TEST_F(GraphGridTest, DirectionalRoundingReplacesTheValueOnlyInsideTheRange) {
  TDrawGridList main(&graph_);
  TDrawGridList sub1(&graph_);
  // Stays empty throughout: a grid level without lines is valid input.
  TDrawGridList sub2(&graph_);
  main.Add_Line(0.0, 0, 100, 0, 0, TGridTickTypes::gtt_Line, false);
  main.Add_Line(20.0, 100, 100, 100, 0, TGridTickTypes::gtt_Line, false);
  // This line lies between the two main ones, so the closest lines round pixel 60 come from
  // different lists: 50 with value 10 from here and 100 with value 20 from main.
  sub1.Add_Line(10.0, 50, 100, 50, 0, TGridTickTypes::gtt_Line, false);
  const TRect gr{0, 0, 100, 100};
  double v = 12.3;
  // Lines at 50 and 100 pixels round the mouse: resolution 10 x 0.001.
  EXPECT_TRUE(RoundToGridLines_Dir(gr, {0.0, 20.0}, 60, v, false, main, sub1, sub2, dtRight));
  EXPECT_NEAR(v, 12.31, 1e-9);
  v = 12.3;
  // The next step to the right would be 12.31, above the range's end of 12.305, so the call
  // returns false and leaves the value as it was.
  EXPECT_FALSE(RoundToGridLines_Dir(gr, {0.0, 12.305}, 60, v, false, main, sub1, sub2, dtRight));
  EXPECT_EQ(v, 12.3);
  v = 12.3;
  // The true asks for the coarse resolution, ten times the fine one.
  RoundToGridLines_Value(gr, 60, v, true, main, sub1, sub2, hv_Horiz);
  EXPECT_NEAR(v, 12.3, 1e-9);  // already on the coarse resolution 0.1
  TMinMaxIntRec pix;
  TMinMaxRec val;
  ASSERT_TRUE(Snap_GridLinesHoriz(60, 61, main, sub1, sub2, pix, val));
  EXPECT_EQ(pix, (TMinMaxIntRec{50, 100}));
  EXPECT_EQ(val, (TMinMaxRec{10.0, 20.0}));
  // With no lines at all there is nothing to snap to, and the result is false.
  TDrawGridList empty(&graph_);
  EXPECT_FALSE(Snap_GridLinesHoriz(60, 61, empty, empty, empty, pix, val));
}

// Grid lists of every pen style with ticks, arcs and radials, and a legend list, for a human look.
TEST_F(GraphGridTest, RendersGridListsAndLegendsToPng) {
  SetGraphRect({20, 20, 379, 219});
  auto& lines = graph_.StyleLayout().FGrid.GridLineHSLs;
  lines[TGraphGridLineTypes::ggl_GraphGrid0] =
      Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, 0, 0, 0);
  lines[TGraphGridLineTypes::ggl_GraphGrid1] =
      Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dash, TGridLinePaintTypes::gp_Opaque, 160, 240, 100);
  lines[TGraphGridLineTypes::ggl_GraphGrid2] =
      Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Opaque, 0, 240, 100);
  lines[TGraphGridLineTypes::ggl_GraphGridPhase] =
      Make_GridLineHSLRec(TGraphPenStyleTypes::gps_DashDotDot, TGridLinePaintTypes::gp_Opaque, 80, 240, 80);
  TDrawGridList l0(&graph_), l1(&graph_), l2(&graph_), l3(&graph_);
  // The line type picks the pen from GridLineHSLs at painting time; l0 keeps the default type 0.
  l1.SetGridLineType(TGraphGridLineTypes::ggl_GraphGrid1);
  l2.SetGridLineType(TGraphGridLineTypes::ggl_GraphGrid2);
  l3.SetGridLineType(TGraphGridLineTypes::ggl_GraphGridPhase);
  for (TDrawGridList* l : {&l0, &l1, &l2, &l3}) l->Size_Initialize();
  l0.Add_Rect({20, 20, 200, 219}, true);
  for (int x = 50; x < 200; x += 30) l1.Add_Line(x, 219, x, 20, TGridTickTypes::gtt_Line, false);
  for (int y = 40; y < 219; y += 40) l2.Add_Line(20, y, 200, y, TGridTickTypes::gtt_Line, false);
  // The ticks at y 60, 100, 140 and 180 fall halfway between the dotted lines of l2, so both can
  // be told apart in the picture.
  for (int y = 60; y < 219; y += 40) l0.Add_Line(20, y, 200, y, TGridTickTypes::gtt_Tick, false);
  l3.Add_Line(20, 219, 200, 20, TGridTickTypes::gtt_Line, false);
  const TPoint c{290, 120};
  for (int r = 20; r <= 80; r += 20) l1.Add_Arc(c, r, TGraphPolarTypes::dpt_Full, TGridTickTypes::gtt_Line, false);
  l0.Add_Arc(c, 90, TGraphPolarTypes::dpt_Full, TGridTickTypes::gtt_Line, false);
  l0.Add_Arc(c, 90, TGraphPolarTypes::dpt_Full, TGridTickTypes::gtt_Tick, true);
  const T4Point pol = Make_PolarCircle(c, 90, TGraphPolarTypes::dpt_Full);
  // On a full circle a radial is drawn above and below the diameter, so angles under 180 degrees
  // reach the lower half as well.
  for (int deg = 0; deg < 180; deg += 30) {
    const double a = deg * std::numbers::pi / 180.0;
    const double co = std::cos(a), si = std::sin(a);
    // The casts cut off the fraction: at 30 degrees 90 * cos is 77.9 and becomes 77, so an end may
    // lie up to a pixel short of the circle.
    l3.Add_Radial(pol, co, si, static_cast<int>(10 * co), static_cast<int>(10 * si), static_cast<int>(90 * co),
                  static_cast<int>(90 * si), false);
    l0.Add_Radial(pol, co, si, 0, 0, static_cast<int>(90 * co), static_cast<int>(90 * si), true);
  }
  TDrawAxisLegendList legends(&graph_);
  for (int i = 0; i < 6; ++i) {
    // The numbers are centred at x 20, 50 up to 170, in line with the frame's left edge and the
    // dashed verticals, 5 pixels below the frame.
    legends.AddNumLegend(20 + 30 * i, 224, 6, TGraphAxisTypes::gar_xAxis, TGraphGridLevelTypes::glt_Main,
                         std::to_string(i * 10), false);
  }
  legends.AddLegend(110, 240, 100, 6, false, "Frequency [Hz]", TGraphLegendItemTypes::glt_xAxis, false);
  legends.AddLegend(6, 120, 100, 0, false, "Level [dB]", TGraphLegendItemTypes::glt_zLAxis, true);
  legends.AddLegend(20, 2, 200, 0, false, "Header text", TGraphLegendItemTypes::glt_Header, false);

  QImage image = canvastest::WhiteImage(400, 260);
  {
    QtCanvas canvas(image);
    auto bmp = platform::Bitmap32::Create(canvas);
    canvas.setBrushColor(clWhite);
    // Later lists cover earlier ones, and the white brush paints the gaps of opaque dashed pens
    // too, so this order decides what is seen at the crossings.
    for (TDrawGridList* l : {&l2, &l1, &l0, &l3}) l->Paint(canvas, bmp.get());
    legends.Paint(canvas);
  }
  ASSERT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/graph_grid_lists.png")));
  EXPECT_FALSE(canvastest::IsWhite(image, 200, 120));  // the frame's right edge
  EXPECT_FALSE(canvastest::IsWhite(image, 380, 120));  // the outer circle's right crossing
  // Six numbers and three texts: painting sorts the list but removes nothing from it.
  EXPECT_EQ(legends.Count(), 9);
}

}  // namespace graph_grid_test
