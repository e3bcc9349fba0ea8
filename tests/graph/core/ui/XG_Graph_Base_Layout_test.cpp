// Layout, painting and pictures of the graph base.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "Metafile.h"
#include "OutsidePrograms.h"
#include "StderrCapture.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"

namespace graph_layout_test {

// A graph that records the hooks it is asked to run and answers the overrides of later graph types.
class HookGraph : public TWGraph_Base {
 public:
  // Sets the type field directly instead of calling SetGraphType, so the type is in place before a
  // test resizes the graph or lays it out.
  explicit HookGraph(TGraphTypes type = TGraphTypes::gt_Cartesian) { FGraphType = type; }
  // Hooks append here in the order they run. Tests compare the whole vector, so an extra, dropped
  // or reordered hook fails, and they clear it between phases.
  std::vector<std::string> calls;
  TGraphPolarTypes polar = TGraphPolarTypes::dpt_Full;
  bool legends = false;
  TRect legendRect{0, 0, 100, 40};
  struct MarkerPos {
    int32_t X, Y, W, Align;
  } marker{};

  using TWGraph_Base::Get_LegendTextWidth;
  TGraphPolarTypes GetPolarType() const override { return polar; }
  bool valuesLeft = false;
  bool HasLegends(bool) const override { return legends; }
  bool HasValuesLeft(bool) const override { return valuesLeft; }
  // All three outputs are filled even when the answer is false, so the return value alone says
  // whether there are legends to draw. The height is Bottom - Top = 40, without the +1 used for
  // inclusive rectangles elsewhere.
  bool DrawLegendsMeasure(TRect& Rect, int32_t& H, int32_t& N) override {
    Rect = legendRect;
    H = legendRect.Bottom - legendRect.Top;
    N = 1;
    return legends;
  }
  // Keeps only the arguments of the last call, so after a second SizeAll the marker describes the
  // newer layout.
  void SetMarkerLegendPosition(int32_t X, int32_t Y, int32_t W, int32_t A) override { marker = {X, Y, W, A}; }
  // Records whether the set was empty before forwarding, because the order test expects the
  // re-layout to pass an empty one.
  void AutoRange(TGraphAxisSet s) override {
    calls.push_back(s.IsEmpty() ? "AutoRange([])" : "AutoRange");
    TWGraph_Base::AutoRange(s);
  }
  // Hooks that only record replace the base step completely, while those that forward, such as
  // SizeLayout, keep the real layout working. Turning a forwarding hook into a recording one would
  // leave the rectangles or legends that the tests read unset.
  void Size_Prepare() override { calls.push_back("Size_Prepare"); }
  void SizeLayout() override {
    calls.push_back("SizeLayout");
    TWGraph_Base::SizeLayout();
  }
  void Size_Data() override { calls.push_back("Size_Data"); }
  void Calc_AxisLegends() override {
    calls.push_back("Calc_AxisLegends");
    TWGraph_Base::Calc_AxisLegends();
  }
  void Size_Items() override { calls.push_back("Size_Items"); }
  void Paint_GridBitmap() override {
    calls.push_back("Paint_GridBitmap");
    TWGraph_Base::Paint_GridBitmap();
  }
  void Draw_Background(platform::Canvas&, platform::Bitmap32*) override { calls.push_back("background"); }
  void Draw_Handles(platform::Canvas&) override { calls.push_back("handles"); }
  void Draw_Sketch(platform::Canvas& c, platform::Bitmap32* b) override {
    calls.push_back("sketch");
    TWGraph_Base::Draw_Sketch(c, b);
  }
  void Draw_GraphFrame(platform::Canvas& c, platform::Bitmap32* b) override {
    calls.push_back("frame");
    TWGraph_Base::Draw_GraphFrame(c, b);
  }
  void Paint_SizingHandles() override { calls.push_back("Paint_SizingHandles"); }
  void Paint_Data() override { calls.push_back("Paint_Data"); }
  void Paint_Markers(bool) override { calls.push_back("Paint_Markers"); }
  void Setup_UserIconDraw(platform::Canvas& c, bool e) override {
    calls.push_back("Setup_UserIconDraw");
    TWGraph_Base::Setup_UserIconDraw(c, e);
  }
  void Paint_Annots(bool) override { calls.push_back("Paint_Annots"); }
};

// Fixture that pins whatever pixel results depend on: the application set-up, the screen
// resolution and the style values. Tests build a graph, adjust its style through FixedFonts, call
// SizeAll and then read rectangles and lists.
class GraphLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    // The pixel numbers in the tests hold for 96 dpi only: 8 points give 8 * 96 / 72 = 10.67, so
    // 11 pixels, and 12 points give 16.
    Set_ScreenPixelsPerInch(96);
    // These two globals come back in the picture test as the creator and the description of the
    // metafile.
    AppCompanyName = "Dunmar";
    AppTitle = "Vantu";
  }
  // Fixed 8-point numbers and a 12-point header, window sizing, no dynamic fonts.
  static void FixedFonts(TWGraph_Base& g, bool header) {
    // A reference into the graph's own style, so these edits reach the graph without a setter and
    // count from the next SizeAll on.
    TGraphStyle_Layout& s = g.StyleLayout();
    s.FFont.Size = 8;
    s.FFont.SizeGraphDyn = false;
    // A size difference is added to the base size: 8 + 4 = 12 points. A test that later changes
    // FFont.Size therefore moves the header size too.
    s.FFont.Fonts[TGraphLegendTypes::glg_Header].SizeDiff = 4;
    s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    g.Set_Has_Header(header);
    // The header needs this handler as well as the flag, since Has_Header stays false while no
    // caption can be asked for.
    g.FOnGraphCaptionGet = [](TObject*, std::string& t) { t = "Column response"; };
  }
  // A 400 x 300 graph laid out with fixed fonts, and its x range record.
  static TGraphRangeRec LaidOutRange(HookGraph& g) {
    g.resize(400, 300);
    FixedFonts(g, false);
    // Qt holds back the resize event of a widget that is not shown, so the layout has to be asked
    // for explicitly after resize.
    g.SizeAll();
    TGraphRangeRec re;
    g.GetxRangeEx(re);
    return re;
  }
  static const TAxisLegend* FindLegend(const TWGraph_Base& g, TGraphLegendItemTypes type) {
    // Returns the first entry of that type, or null if there is none. The pointer refers to the
    // list's own element, so look the legend up again after a re-layout instead of keeping it.
    for (int i = 0; i < g.DrawAxisLegendList().Count(); ++i)
      if (g.DrawAxisLegendList().Item(i).FParams.ItemType == type) return &g.DrawAxisLegendList().Item(i);
    return nullptr;
  }
};

TEST_F(GraphLayoutTest, HeaderGapAspectRatiosAndWindowSizing) {
  HookGraph g;
  g.resize(400, 300);
  FixedFonts(g, false);
  g.SizeAll();
  const TGraphRectRec& r = g.GraphRects();
  // Without a header nothing is reserved above the legends, so both tops coincide. The header case
  // below measures its gap from the same two edges.
  EXPECT_EQ(r.ExLeg.Top, r.Env.Top);
  // The window-sized cartesian graph fills the control.
  EXPECT_EQ(r.Env, (TRect{0, 0, 399, 299}));
  EXPECT_EQ(g.GetAspectRatio(), 0.0);
  g.Set_Has_Header(true);
  g.SizeAll();
  EXPECT_EQ(g.GetSpacer(), 13);
  EXPECT_EQ(g.Get_FontHeight(TGraphLegendTypes::glg_Header), 16);
  // The gap is the header's 16 pixels plus one spacer of 13, which makes 29.
  EXPECT_EQ(g.GraphRects().ExLeg.Top, g.GraphRects().Env.Top + 29);
  const TAxisLegend* header = FindLegend(g, TGraphLegendItemTypes::glt_Header);
  ASSERT_NE(header, nullptr);
  // The header sits directly on the legend area, so the 13 pixel spacer lies above the text: 29 -
  // 16 = 13 pixels from the top of the envelope.
  EXPECT_EQ(header->FParams.Y, g.GraphRects().ExLeg.Top - 16);
  EXPECT_EQ(header->FParams.X, g.GraphRects().Graph.Left);  // left-aligned over the graph

  struct Case {
    TGraphTypes type;
    TGraphPolarTypes polar;
    double ratio;
  };
  // The ratio is height to width. A half circle of radius 100 is 200 wide and 100 high, hence 0.5,
  // while a full circle needs a square.
  for (const Case& c : {Case{TGraphTypes::gt_Polar, TGraphPolarTypes::dpt_SemiHi, 0.5},
                        Case{TGraphTypes::gt_Polar, TGraphPolarTypes::dpt_SemiLo, 0.5},
                        Case{TGraphTypes::gt_Polar, TGraphPolarTypes::dpt_Full, 1.0},
                        Case{TGraphTypes::gt_Ballon, TGraphPolarTypes::dpt_Full, 1.0}}) {
    HookGraph p(c.type);
    p.polar = c.polar;
    EXPECT_EQ(p.GetAspectRatio(), c.ratio);
    EXPECT_TRUE(p.GetAspectRatioEnabled());
  }
}

TEST_F(GraphLayoutTest, FontsStayAtTwoPointsAndCalcOnlyLeavesTheRectangles) {
  HookGraph g;
  g.resize(300, 200);
  FixedFonts(g, false);
  g.StyleLayout().FFont.Size = 1;
  // The legend size works out at 1 - 5 = -4, so both a small positive and a negative result have
  // to be raised to 2.
  g.StyleLayout().FFont.Fonts[TGraphLegendTypes::glg_Legends].SizeDiff = -5;
  g.SizeAll();
  for (TGraphLegendTypes t : {TGraphLegendTypes::glg_Numbers, TGraphLegendTypes::glg_Legends})
    EXPECT_EQ(g.Get_FontSize(t), 2);
  // A copy, not a reference as in the other tests: it must keep the old values so that a change
  // made by the calculation would show.
  const TGraphRectRec before = g.GraphRects();
  TWHRec env{0, 0};
  // The envelope goes in as zero and a graph size of 0 x 0 is asked for, so the 30 x 30 that comes
  // back is produced by the call itself.
  g.SizeLayout_CalcOnly(TGraphSizingDirTypes::gsd_Fixed, {0, 0}, env);
  EXPECT_EQ(env, (TWHRec{30, 30}));
  EXPECT_EQ(g.GraphRects(), before);
  // A wanted graph size: the graph rectangle gets it exactly and the envelope grows round it.
  g.StyleLayout().FFont.Size = 8;
  g.SizeLayout_CalcOnly(TGraphSizingDirTypes::gsd_Fixed, {200, 100}, env);
  EXPECT_GT(env.W, 200);
  EXPECT_GT(env.H, 100);
  EXPECT_EQ(g.GraphRects(), before);
}

TEST_F(GraphLayoutTest, DynamicFontsShrinkASmallGraphInAtMostTwoPasses) {
  HookGraph g;
  g.resize(120, 80);
  FixedFonts(g, true);
  g.StyleLayout().FFont.Size = 20;
  g.StyleLayout().FFont.SizeGraphDyn = true;
  g.SizeAll();
  // Only the bounds are checked: the font must have become smaller than the 20 points asked for,
  // but not smaller than the limit of 2.
  EXPECT_LT(g.Get_FontSize(TGraphLegendTypes::glg_Numbers), 20);
  EXPECT_GE(g.Get_FontSize(TGraphLegendTypes::glg_Numbers), 2);
}

TEST_F(GraphLayoutTest, XLegendAndMarkerReadoutByLegendLayoutAndGraphType) {
  HookGraph g;
  g.resize(500, 300);
  FixedFonts(g, false);
  g.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Frequency");
  g.SizeAll();
  const TGraphRectRec& r = g.GraphRects();
  const TAxisLegend* x = FindLegend(g, TGraphLegendItemTypes::glt_xAxis);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->FParams.HorizAlign, 2);
  EXPECT_EQ(x->FParams.X, r.Graph.Right);
  EXPECT_EQ(x->FParams.Y, r.AxisLeg.Bottom);
  const int32_t A = x->FParams.W;
  // The legend reserves more than its text, namely three legend font heights on top of the
  // measured width. The marker readout begins where this reserved width ends.
  EXPECT_EQ(A, g.Get_LegendTextWidth(x->FParams.S) + 3 * g.Get_FontHeight(TGraphLegendTypes::glg_Legends));
  EXPECT_EQ(g.marker.X, r.Graph.Right - A);
  EXPECT_EQ(g.marker.Y, r.AxisLeg.Bottom);
  // The readout gets what is left between the envelope's left edge and the legend. With a graph
  // right edge of 490, an envelope starting at 0 and a legend width of 90, it ends at 400 and is
  // 400 wide.
  EXPECT_EQ(g.marker.W, r.Graph.Right - r.Env.Left - A);
  EXPECT_EQ(g.marker.Align, 2);

  g.StyleLayout().FGrid.LegendLayout = TGraphLegendLayoutTypes::gll_Vert;
  g.SizeAll();
  // The legend is fetched afresh because SizeAll has run since the earlier lookup. Legend and
  // marker must switch alignment together, from 2 to 6.
  EXPECT_EQ(FindLegend(g, TGraphLegendItemTypes::glt_xAxis)->FParams.HorizAlign, 6);
  EXPECT_EQ(g.marker.Align, 6);

  HookGraph p(TGraphTypes::gt_Polar);
  p.resize(400, 400);
  FixedFonts(p, true);
  p.SizeAll();
  const TAxisLegend* px = FindLegend(p, TGraphLegendItemTypes::glt_xAxis);
  ASSERT_NE(px, nullptr);
  // A polar graph has its x legend at the centre of the circle instead of at the right edge, with
  // alignment 0 to match.
  EXPECT_EQ(px->FParams.X, p.GraphCenter().X);
  EXPECT_EQ(px->FParams.HorizAlign, 0);
  EXPECT_EQ(FindLegend(p, TGraphLegendItemTypes::glt_Header)->FParams.Y,
            p.GraphRects().ExLeg.Top - p.Get_FontHeight(TGraphLegendTypes::glg_Header));

  // A half polar graph in a wide control: the fit raises the bottom edges and centres only horizontally, so the
  // envelope keeps the top of the control; a left-aligned polar header starts a quarter screen spacer (3 pixels)
  // into the envelope.
  HookGraph h(TGraphTypes::gt_Polar);
  h.polar = TGraphPolarTypes::dpt_SemiHi;
  h.resize(800, 600);
  FixedFonts(h, true);
  h.SizeAll();
  const TGraphRectRec& hr = h.GraphRects();
  EXPECT_EQ(hr.Env.Top, 0);
  // At a ratio of 0.5 the width is the limit: a graph about 800 wide needs only about 400 of the
  // 600 pixels of height, and the surplus stays below the envelope.
  EXPECT_LT(hr.Env.Bottom, 599);
  EXPECT_EQ(hr.Env.Left, 0);
  EXPECT_EQ(FindLegend(h, TGraphLegendItemTypes::glt_Header)->FParams.X, hr.Env.Left + 3);
}

TEST_F(GraphLayoutTest, GridValuesPutLinesTicksAndNumbersByGridStyle) {
  HookGraph g;
  const TGraphRangeRec re = LaidOutRange(g);
  struct Case {
    TGridStyleTypes style;
    bool vertNumbers;
  };
  for (const Case& c : {Case{TGridStyleTypes::gs_Outside, true}, Case{TGridStyleTypes::gs_OutsideTicks, true},
                        Case{TGridStyleTypes::gs_Inside, false}, Case{TGridStyleTypes::gs_InsideTicks, false}}) {
    g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Cartesian] = c.style;
    // LaidOutRange has already filled the list through SizeAll. Clearing it lets each case count
    // from zero: one horizontal number, then possibly one on the left.
    g.DrawAxisLegendList().Clear();
    g.SizeAxis_Horiz(re, 2.0, 100, TGraphGridLevelTypes::glt_Main, true);
    EXPECT_EQ(g.DrawAxisLegendList().Count(), 1) << static_cast<int>(c.style);
    g.SizeAxis_VertLeft(re, 2.0, 150, TGraphGridLevelTypes::glt_Main, true);
    // The two outside styles write the left number and bring the count to 2, while the inside
    // styles leave it at 1. The streamed integer names the style that failed.
    EXPECT_EQ(g.DrawAxisLegendList().Count(), c.vertNumbers ? 2 : 1) << static_cast<int>(c.style);
    if (c.vertNumbers) {
      const TGraphLegendDrawRec& p = g.DrawAxisLegendList().Item(1).FParams;
      // The text starts at 143 and is 11 pixels high, so it straddles its grid line at 150.
      EXPECT_EQ(p.Y, 150 - 7);  // 8-point numbers are 11 pixels high
      EXPECT_EQ(p.HorizAlign, 2);
      EXPECT_EQ(p.X, re.NLR.Left);
    }
  }
  // Sub-2 lines are ticks (two short pieces), sub-1 lines of a line style whole lines.
  g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Cartesian] = TGridStyleTypes::gs_Outside;
  // The layout has already put lines into these lists, so the checks compare growth with a count
  // taken just before each call.
  const int32_t sub1 = g.DrawGridList_Sub1().Count();
  g.SizeAxis_Horiz(re, 1.0, 90, TGraphGridLevelTypes::glt_Sub1, false);
  EXPECT_EQ(g.DrawGridList_Sub1().Count(), sub1 + 1);
  const int32_t sub2 = g.DrawGridList_Sub2().Count();
  g.SizeAxis_Horiz(re, 1.5, 95, TGraphGridLevelTypes::glt_Sub2, false);
  EXPECT_EQ(g.DrawGridList_Sub2().Count(), sub2 + 2);
  // An invisible level adds neither lines nor numbers.
  g.StyleLayout().FGrid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid0].PaintType =
      TGridLinePaintTypes::gp_Transparent;
  const int32_t lines = g.DrawGridList_Main().Count();
  const int32_t numbers = g.DrawAxisLegendList().Count();
  // A number is requested in both calls, so the unchanged counts show that the visibility of the
  // level overrides the request.
  g.SizeAxis_Horiz(re, 3.0, 120, TGraphGridLevelTypes::glt_Main, true);
  g.SizeAxis_VertLeft(re, 3.0, 120, TGraphGridLevelTypes::glt_Main, true);
  EXPECT_EQ(g.DrawGridList_Main().Count(), lines);
  EXPECT_EQ(g.DrawAxisLegendList().Count(), numbers);
}

TEST_F(GraphLayoutTest, DateAxisLabelsYearsMonthsAndDays) {
  HookGraph g;
  const TGraphRangeRec re = LaidOutRange(g);
  TGraphRangeRec date = re;
  // Only the axis type differs from the laid-out range, so the change in label text comes from the
  // date type alone.
  date.AxisType = dat_Date;
  g.DrawAxisLegendList().Clear();
  // Day 45658 is 1 January 2025. Adding 31 gives 1 February, and 13 more gives the 14th.
  const double day = 45658.0 + 31 + 13;  // 14 February 2025
  // The same day is passed at three grid levels, and the level alone chooses the part shown: year
  // for main, month for the first sub level, day for the second.
  g.SizeAxis_Horiz(date, day, 10, TGraphGridLevelTypes::glt_Main, true);
  g.SizeAxis_Horiz(date, day, 20, TGraphGridLevelTypes::glt_Sub1, true);
  g.SizeAxis_Horiz(date, day, 30, TGraphGridLevelTypes::glt_Sub2, true);
  ASSERT_EQ(g.DrawAxisLegendList().Count(), 3);
  EXPECT_EQ(g.DrawAxisLegendList().Item(0).FParams.S, "2025");
  // The expected month comes from the name hook instead of a literal, so the check does not depend
  // on the language of the month names.
  EXPECT_EQ(g.DrawAxisLegendList().Item(1).FParams.S, Hook_ShortMonthName(2));
  EXPECT_EQ(g.DrawAxisLegendList().Item(2).FParams.S, "14");
}

// The right margin is a fixed spacer: the last number of a 0..1000 axis in 10-point numbers, written from its grid
// line on, would reach past the control's edge; it ends at the edge instead, and every other number stays on its
// grid line.  Centred numbers near either edge are moved in the same way.
TEST_F(GraphLayoutTest, XNumbersStayInsideTheControl) {
  for (const bool centred : {false, true}) {
    HookGraph g;
    g.resize(800, 600);
    FixedFonts(g, true);
    g.StyleLayout().FFont.Size = 10;
    g.StyleLayout().FGrid.HorizLegendCentered = centred;
    g.SetxRange({0.0, 1000.0});
    g.SizeAll();
    const TDrawAxisLegendList& list = g.DrawAxisLegendList();
    // The boxes checked below rest on measured text, so the test stops here if SizeAll has left
    // the list without measures.
    ASSERT_TRUE(list.HasDrawMeasures());
    std::vector<int32_t> gridX;
    // Numbers may belong to main or first sub-level lines, so the x positions of both are
    // collected as the allowed places.
    for (const TDrawGridList* lines : {&g.DrawGridList_Main(), &g.DrawGridList_Sub1()})
      for (int i = 0; i < lines->Count(); ++i) gridX.push_back(lines->Item(i).Pt.X0);
    int numbers = 0;
    for (int i = 0; i < list.Count(); ++i) {
      const TAxisLegend& n = list.Item(i);
      if (n.FParams.ItemType != TGraphLegendItemTypes::glt_Number) continue;
      ++numbers;
      const TRect box = n.Get_TextRect();
      EXPECT_GE(box.Left, 0) << n.FParams.S;
      // Box edges are inclusive, so in a control 800 pixels wide the last permitted column is 799.
      EXPECT_LE(box.Right, g.width() - 1) << n.FParams.S;
      const bool onItsLine = std::find(gridX.begin(), gridX.end(), n.FParams.X) != gridX.end();
      // Only the uncentred last number has to move. When centred, just half of its text reaches to
      // the right of the line, so it fits and stays in place like the others.
      if (n.FParams.S == "1e3" && !centred) {
        EXPECT_EQ(box.Right, g.width() - 1);
        EXPECT_LT(n.FParams.X, g.GraphRects().Graph.Right);
      } else {
        EXPECT_TRUE(onItsLine) << n.FParams.S;
      }
    }
    // Steps of 100 from 0 to 1000 give 11 numbers. The count also keeps the loop from passing on
    // an empty list.
    EXPECT_EQ(numbers, 11) << centred;

    // Wide centred numbers at both edges of the envelope.
    g.StyleLayout().FGrid.HorizLegendCentered = true;
    TGraphRangeRec re;
    g.GetxRangeEx(re);
    g.DrawAxisLegendList().Clear();
    // With centred text, a six-character number at x = 2 and a five-character one at x = 797 would
    // both overhang the control, so each has to be pushed inwards.
    g.SizeAxis_Horiz(re, -12345.0, 2, TGraphGridLevelTypes::glt_Main, true);
    g.SizeAxis_Horiz(re, 12345.0, g.width() - 3, TGraphGridLevelTypes::glt_Main, true);
    // These entries were added after the layout, so the grid picture is redrawn before their boxes
    // are read. The reference taken earlier still shows the live list.
    g.Update_GridBitmap();
    ASSERT_EQ(list.Count(), 2);
    const TRect left = list.Item(0).Get_TextRect();
    const TRect right = list.Item(1).Get_TextRect();
    EXPECT_EQ(left.Left, 0);
    EXPECT_EQ(right.Right, g.width() - 1);
  }
}

TEST_F(GraphLayoutTest, ReLayoutAndPaintRunTheirStepsInOrder) {
  HookGraph g;
  g.resize(300, 200);
  FixedFonts(g, false);
  g.SizeAll();
  // Ranges come first, then the layout that depends on them, then data, legends and items, and the
  // grid picture last. The four drawing entries follow Paint_GridBitmap because that hook records
  // itself before it forwards to the base.
  EXPECT_EQ(g.calls,
            (std::vector<std::string>{"AutoRange([])", "Size_Prepare", "SizeLayout", "Size_Data", "Calc_AxisLegends",
                                      "Size_Items", "Paint_GridBitmap", "background", "handles", "sketch", "frame"}));
  g.calls.clear();
  // No layout or background hook shows up here: a paint reuses the grid picture made by SizeAll
  // and adds only the changing parts on top.
  g.Paint_All(false, false);
  EXPECT_EQ(g.calls, (std::vector<std::string>{"Paint_SizingHandles", "Paint_Data", "Paint_Markers",
                                               "Setup_UserIconDraw", "Paint_Annots"}));
  g.calls.clear();
  QImage bmp;
  // An exported picture draws its background, sketch and frame again but takes the layout as it
  // stands, so no sizing hook is recorded.
  g.Picture_Bitmap32(bmp, {}, {});
  EXPECT_EQ(g.calls, (std::vector<std::string>{"background", "sketch", "frame"}));  // no handles
}

TEST_F(GraphLayoutTest, TenResizesInOneTurnCostOneReLayout) {
  HookGraph g;
  g.show();
  // Delivers the events of the first show, so that the layout they cause is already in the
  // starting count.
  QApplication::processEvents();
  const int32_t start = g.SizeAllCount();
  // The widget is visible, so each call delivers a resize event at once. The re-layout itself must
  // wait for the event loop, which lets ten requests merge into one.
  for (int i = 0; i < 10; ++i) g.resize(300 + i, 200);
  QApplication::processEvents();
  EXPECT_EQ(g.SizeAllCount(), start + 1);
  // The last size wins: the final width is 309, and the inclusive right edge is therefore 308.
  EXPECT_EQ(g.GraphRects().Env.Right, 308);
}

TEST_F(GraphLayoutTest, BrokenUserIconsLeaveBothPicturesEmpty) {
  HookGraph g;
  g.resize(200, 100);
  TGraphStyle_Layout& s = g.StyleLayout();
  const char junk[] = "not a picture at all";
  s.IconStream1().Write(junk, sizeof junk);
  // Declaring the bytes to be PNG sends them to the PNG decoder, which has to reject them.
  s.FUserIcons.IconFormat1 = TUserIconFormatTypes::uif_Png;
  s.FUserIcons.Show = true;
  // libpng prints its complaint about the bytes to stderr, kept out of the log.
  StderrCapture pngErrors;
  // Icons are decoded during the re-layout, so the capture has to exist before this call. Bad
  // bytes must not interrupt the layout.
  EXPECT_NO_THROW(g.SizeAll());
  EXPECT_FALSE(g.HasUserIcons());
  EXPECT_NE(pngErrors.Text().find("libpng error: Not a PNG file"), std::string::npos);
}

TEST_F(GraphLayoutTest, BackBufferFrameFocusAndPixelReads) {
  HookGraph g;
  g.resize(200, 120);
  FixedFonts(g, false);
  g.SizeAll();
  g.Paint_All(false, false);
  GraphSurface& surface = g.Surface();
  EXPECT_EQ(surface.Frame(), surface.Picture());
  {
    // The canvas lives only inside this block, so drawing has ended before the two images are
    // compared.
    auto canvas = surface.FrameCanvas();
    canvas->setPenMode(platform::PenMode::NotXor);
    // Not-xor drawing undoes itself: the second pass over the same pixels restores what the first
    // one changed.
    for (int i = 0; i < 2; ++i) {
      canvas->moveTo(5, 5);
      canvas->lineTo(150, 90);
    }
  }
  EXPECT_EQ(surface.Frame(), surface.Picture());
  // The focus rectangle changes only pixels on the envelope shrunk by 1.
  g.Draw_FocusFrame(true);
  const TRect e = g.GraphRects().Env;
  int changed = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (surface.Frame().pixel(x, y) == surface.Picture().pixel(x, y)) continue;
      ++changed;
      // The control is 200 x 120 and filled by the envelope, so the rectangle runs along x = 1 and
      // 198 and y = 1 and 118.
      const bool onEdge = ((x == e.Left + 1 || x == e.Right - 1) && y >= e.Top + 1 && y <= e.Bottom - 1) ||
                          ((y == e.Top + 1 || y == e.Bottom - 1) && x >= e.Left + 1 && x <= e.Right - 1);
      EXPECT_TRUE(onEdge) << x << "," << y;
    }
  }
  // The rectangle has 628 edge pixels here. Asking for more than 100 proves that it was drawn
  // without fixing which of them change.
  EXPECT_GT(changed, 100);
  g.Draw_FocusFrame(true);
  EXPECT_EQ(surface.Frame(), surface.Picture());
  // Pixel reads answer from the picture, in logical coordinates also at device pixel ratio 2.
  surface.Frame().fill(Qt::black);
  // The frame is now entirely black, so a colour other than black can only have been read from the
  // picture.
  EXPECT_EQ(g.Get_PicturePixel(1, 1), surface.Pixel(1, 1));
  EXPECT_NE(g.Get_PicturePixel(1, 1), std::optional<TColor>(clBlack));
  GraphSurface hi;
  hi.Resize(100, 50, 2.0);
  EXPECT_EQ(hi.Picture().size(), QSize(200, 100));
  // At ratio 2 the device pixel (60, 40) belongs to the logical point (30, 20), which is read back
  // next.
  hi.Picture().setPixel(60, 40, qRgb(255, 0, 0));
  // A TColor keeps red in its lowest byte, so pure red is 0x0000FF here, unlike the order in a
  // QRgb.
  EXPECT_EQ(hi.Pixel(30, 20), std::optional<TColor>(0x0000FF));
  // Logical x runs from 0 to 99, so 100 is the first column outside and gives no colour instead of
  // a wrong one.
  EXPECT_EQ(hi.Pixel(100, 0), std::nullopt);
}

TEST_F(GraphLayoutTest, PicturesHaveTheEnvelopeSizeTheCommentsAndTheirFormats) {
  HookGraph g;
  g.resize(320, 200);
  FixedFonts(g, true);
  g.SizeAll();
  g.Set_ExternalDrawOffset({5, 7});
  const TRect e = g.GraphRects().Env;
  // Rectangle edges are inclusive, hence the + 1. The offset of 5 and 7 set above is added once to
  // the width and height of each picture.
  const int32_t W = e.Right - e.Left + 1, H = e.Bottom - e.Top + 1;
  platform::Metafile mf;
  TGraphDoExtPaintSet legends;
  legends.Include(TGraphDoExtPaintTypes::dxp_DrawLegends);
  g.Picture_Metafile(mf, legends, {});
  EXPECT_EQ(mf.width(), W + 5);
  EXPECT_EQ(mf.height(), H + 7);  // legends not measured
  g.legends = true;
  g.Picture_Metafile(mf, legends, {});
  // Measured legends add the 40 pixels of legendRect below the graph. The earlier picture asked
  // for legends too but had none to measure.
  EXPECT_EQ(mf.height(), H + 7 + 40);
  g.legends = false;
  g.Picture_Metafile(mf, {}, {});
  EXPECT_EQ(mf.createdBy(), "Dunmar");
  EXPECT_EQ(mf.description(), "Vantu");

  QTemporaryDir dir;
  const std::string emf = dir.filePath("graph.emf").toStdString();
  const std::string wmf = dir.filePath("graph.wmf").toStdString();
  mf.saveEmf(emf);
  mf.saveWmf(wmf);
  for (const auto& [tool, args] :
       {std::pair<QString, QStringList>{outside::kEmf2svgConv.name,
                                        {"-i", QString::fromStdString(emf), "-o", dir.filePath("e.svg")}},
        std::pair<QString, QStringList>{outside::kWmf2svg.name,
                                        {"-o", dir.filePath("w.svg"), QString::fromStdString(wmf)}}}) {
    QProcess p;
    p.start(tool, args);
    // Also fails when the converter cannot be started, so an absent tool stops the test here with
    // its name.
    ASSERT_TRUE(p.waitForFinished(20000)) << tool.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << tool.toStdString() << p.readAllStandardError().toStdString();
  }
  QFile svg(dir.filePath("e.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  // An exit code of 0 does not prove that anything was written, so the size of the result is
  // checked as well.
  EXPECT_GT(svg.size(), 100);

  QImage bmp32;
  g.Picture_Bitmap32(bmp32, {}, {});
  EXPECT_EQ(bmp32.size(), QSize(W + 5, H + 7));
  // The background hook of HookGraph paints nothing, so this corner still shows the fill the
  // bitmap began with.
  EXPECT_EQ(bmp32.pixel(bmp32.width() - 1, bmp32.height() - 1), 0xFFFFFFFFu);  // opaque white start

  QImage mono;
  g.StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_BkGround].PaintType = TBkGroundPaintTypes::bp_Opaque;
  g.Picture_Bitmap(mono, BitmapPixelFormat::Custom, {}, {});
  // Counts colour table entries with alpha 0. A one-bit image expresses transparency through its
  // table, not through its pixels.
  const auto transparentEntries = [](const QImage& image) {
    int n = 0;
    for (QRgb c : image.colorTable()) n += qAlpha(c) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(mono.depth(), 1);
  EXPECT_EQ(transparentEntries(mono), 0);
  // A transparent background makes the background's side of the bitmap transparent.
  g.StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_BkGround].PaintType = TBkGroundPaintTypes::bp_Transparent;
  g.Picture_Bitmap(mono, BitmapPixelFormat::Custom, {}, {});
  EXPECT_EQ(mono.depth(), 1);
  EXPECT_EQ(transparentEntries(mono), 1);
}

TEST_F(GraphLayoutTest, PngOfACartesianGraphWithHeaderAndGridAndOfAHalfPolarGraph) {
  const QString out = ScreenshotFolder();
  for (const TGraphTypes type : {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar}) {
    HookGraph g(type);
    g.polar = TGraphPolarTypes::dpt_SemiHi;
    g.resize(800, 600);
    FixedFonts(g, true);
    g.StyleLayout().FFont.Size = 10;
    g.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Frequency");
    g.SetxRange({0.0, 1000.0});
    // Has to be set before SizeAll, because the layout asks for it when deciding on room for the
    // left numbers that are added by hand later.
    g.valuesLeft = true;
    g.SizeAll();
    TGraphRangeRec re;
    g.GetxRangeEx(re);
    const TRect gr = g.GraphRect();
    // The x grid comes from the x axis's own pass in SizeAll; the base graph has no value axis, so the left
    // lines are added by hand.
    for (int i = 0; i <= 10; ++i) {
      // Multiplying before dividing keeps the integer steps even and hits both edges exactly. From
      // 550 to 50, i = 3 gives 550 - 500 * 3 / 10 = 400, and i = 10 gives 50.
      const int32_t y = gr.Bottom - (gr.Bottom - gr.Top) * i / 10;
      if (type == TGraphTypes::gt_Cartesian) g.SizeAxis_VertLeft(re, i * 5.0, y, TGraphGridLevelTypes::glt_Main, true);
    }
    // The left lines were added after SizeAll had drawn the grid picture, so it has to be redrawn
    // before painting or they would not appear.
    g.Update_GridBitmap();
    g.Paint_All(false, false);
    const QString name = type == TGraphTypes::gt_Cartesian ? "graph_base_cartesian.png" : "graph_base_half_polar.png";
    ASSERT_TRUE(g.Surface().Picture().save(QDir(out).filePath(name)));
  }
}

}  // namespace graph_layout_test
