/*
 * Tests the graph base without running a full layout: tests write rectangles and style values
 * straight into a graph and read back the derived sizes, colours and polar data. Others follow a
 * graph through the global server, where construction registers it, destruction removes it, and
 * searches by handle, ID or data link find it. ProbeGraph supplies the curve list and polar type
 * that the base obtains through virtual calls. The server, the style manager and the curve
 * defaults are shared by the whole process, so tests compare handles relative to each other and
 * restore what they change.
 */
#include "XG_Graph_Base.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <memory>

#include "../../../platform/gui/GuiTestApp.h"
#include "ClipFormats.h"
#include "CursorSet.h"
#include "W_Procs_Geometry.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Server.h"
#include "XG_HSL_Utils.h"

namespace graph_base_test {

// A graph whose polar type and curve list a test chooses (the curve, contour and balloon graphs come with their
// own subsystems).
class ProbeGraph : public TWGraph_Base {
 public:
  explicit ProbeGraph(TGraphTypes type = TGraphTypes::gt_Cartesian) : list_(this) { FGraphType = type; }
  TGraphPolarTypes GetPolarType() const override { return polar_; }
  // The override is const but has to return a modifiable list, hence the cast. The base's curve
  // lookups arrive here through the virtual call.
  TCurveDataListBase* GetCurveDataList() const override { return const_cast<TCurveDataListGraph*>(&list_); }
  void SetPolar(TGraphPolarTypes t) { polar_ = t; }
  TCurveDataListGraph& List() { return list_; }
  // A curve offered through the program interface under a link identity.
  TCurveDataGraph& AddLinkedCurve(const std::string& link) {
    TCurveDataGraph& c = list_.Add_Curve(this, 4, false, "c");
    c.LinkIDStr = link;
    // The curve gets its link identity and is then marked as interfaced, the two settings with
    // which the link search is expected to find it.
    c.SetCurveSourceType(TCurveSourceTypes::gst_Interfaced);
    return c;
  }

 private:
  // Being a member, the list is destroyed before the base part of the graph. While the base
  // destructor runs, the virtual call no longer reaches this class and so cannot return the dead
  // list.
  TCurveDataListGraph list_;
  TGraphPolarTypes polar_ = TGraphPolarTypes::dpt_Full;
};

class GraphBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    Set_ScreenPixelsPerInch(96);
  }
  // Gives every rectangle of the record the same bounds, so a test can work with exact pixels
  // without a layout and its font-dependent margins.
  static void SetGraphRect(TWGraph_Base& g, const TRect& r) {
    TGraphRectRec rects;
    Set_GraphRectRecAll(rects, r);
    g.Set_GraphRects(rects);
  }
};

TEST_F(GraphBaseTest, NewGraphIsCartesianCentredRegisteredWithItsOwnDefaultStyle) {
  TWGraph_Base a;
  TWGraph_Base b;
  EXPECT_EQ(a.GraphType(), TGraphTypes::gt_Cartesian);
  EXPECT_EQ(a.width(), 250);
  EXPECT_EQ(a.height(), 120);
  EXPECT_EQ(a.GraphAlignType(), TGraphAlignTypes::gal_Center);
  EXPECT_EQ(a.focusPolicy(), Qt::StrongFocus);
  EXPECT_TRUE(a.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_NE(a.ID(), 0);
  EXPECT_NE(a.ID(), b.ID());
  // Handles are handed out in sequence, so the test checks the distance between two graphs and not
  // a fixed number that earlier tests would shift.
  EXPECT_EQ(b.GraphServerHandle(), a.GraphServerHandle() + 1);
  EXPECT_EQ(Get_GraphServer().Get_GraphOnID(b.ID()), &b);
  EXPECT_EQ(a.NonCrtBkColor(), clWhite);
  // Without a style manager: a fresh default layout style with an empty name.
  EXPECT_EQ(a.Get_Stylename(), "");
  TGraphStyle_Layout defaults("");
  defaults.Init_Base();
  EXPECT_TRUE(a.StyleLayout().HasSameValues(defaults));
  // No layout has run: the empty graph rectangle still measures 1 x 1.
  EXPECT_EQ(a.GetGraphRectWidth(), 1);
  EXPECT_EQ(a.GetGraphRectHeight(), 1);
  EXPECT_EQ(a.GraphInfoStr(), "");
  EXPECT_EQ(a.GraphID(), a.ID());
}

TEST_F(GraphBaseTest, DestroyedGraphLeavesTheRegistryAndItsHandleIsNotReused) {
  auto first = std::make_unique<TWGraph_Base>();
  auto second = std::make_unique<TWGraph_Base>();
  const int32_t h0 = first->GraphServerHandle();
  const int32_t h1 = second->GraphServerHandle();
  // The ID and the handles are saved first, because they are needed for lookups after the graph
  // itself is gone.
  const int64_t id1 = second->ID();
  EXPECT_EQ(h1, h0 + 1);
  EXPECT_EQ(Get_GraphServer().Get_GraphIDOnHandle(h1), id1);
  second.reset();
  // A stale handle or ID has to give null or 0, so a holder of an old handle can tell that the
  // graph no longer exists.
  EXPECT_EQ(Get_GraphServer().Get_GraphOnHandle(h1), nullptr);
  EXPECT_EQ(Get_GraphServer().Get_GraphIDOnHandle(h1), 0);
  EXPECT_EQ(Get_GraphServer().Get_GraphOnID(id1), nullptr);
  TWGraph_Base third;
  // The new graph gets h0 + 2 although h0 + 1 is free again. An old handle can therefore not point
  // to a different graph later.
  EXPECT_EQ(third.GraphServerHandle(), h0 + 2);
  // Each live graph is a style holder of the graph kind.
  const auto holders = Get_StyleHolders(StyleHolderKind::Graph);
  EXPECT_NE(std::find(holders.begin(), holders.end(), &third), holders.end());
  EXPECT_EQ(third.HeldLayoutStyle(), &third.StyleLayout());
}

TEST_F(GraphBaseTest, NewGraphTakesTheStyleManagersStyleForNewGraphs) {
  TStyleManager manager(1);
  manager.Create_Default();
  // Declared after the manager and before the graph, so destruction runs in reverse: the graph
  // goes first, then the global setting, then the manager they both refer to.
  ScopedGlobalStyleManager scope(&manager);
  TWGraph_Base g;
  EXPECT_EQ(g.Get_Stylename(), kDefaultStyleName);
}

TEST_F(GraphBaseTest, HeaderNeedsTheCaptionHandler) {
  TWGraph_Base g;
  g.Set_Has_Header(true);
  // The flag alone is not enough. It is remembered, though: once the handlers are assigned below,
  // the header appears without a second call.
  EXPECT_FALSE(g.Has_Header());
  EXPECT_EQ(g.GraphCaption(), "");
  std::string stored = "Level";
  g.FOnGraphCaptionGet = [&](TObject*, std::string& s) { s = stored; };
  g.FOnGraphCaptionSet = [&](TObject*, const std::string& s) { stored = s; };
  EXPECT_TRUE(g.Has_Header());
  EXPECT_TRUE(g.HasGraphCaption());
  g.SetGraphCaption("SPL");
  EXPECT_EQ(g.GraphCaption(), "SPL");
  g.Set_Has_Header(false);
  EXPECT_FALSE(g.Has_Header());
}

TEST_F(GraphBaseTest, FontSpacerAndPoolSizes) {
  TWGraph_Base g;
  g.StyleLayout().FFont.Name.clear();
  EXPECT_EQ(g.Get_FontName(), "Verdana");
  g.StyleLayout().FFont.Name = "DejaVu Sans";
  EXPECT_EQ(g.Get_FontName(), "DejaVu Sans");

  g.StyleLayout().FSpacing.Spacer = 0;
  EXPECT_EQ(g.GetSpacer(), 13);  // 10 points at 96 dpi
  int32_t full = 0, half = 0, twoThirds = 0, quarter = 0;
  // Half and quarter are cut off, 6.5 to 6 and 3.25 to 3, whereas two thirds is rounded, 8.67 to
  // 9.
  g.Get_Spacers(full, half, twoThirds, quarter);
  EXPECT_EQ(full, 13);
  EXPECT_EQ(half, 6);
  EXPECT_EQ(twoThirds, 9);
  EXPECT_EQ(quarter, 3);

  SetGraphRect(g, {0, 0, 599, 299});
  // The width is 300, so 300 div 30 = 10, and a third of the spacer is 4. The smaller value, 4,
  // becomes the width and twice that the height.
  EXPECT_EQ(g.Get_PoolSize(), (TWHRec{4, 8}));  // min(300 div 30, MulDiv(1, 13, 3))
  SetGraphRect(g, {0, 0, 20, 20});
  // Here 21 div 30 is 0, which would leave no visible pool, so the lower limit takes over.
  EXPECT_EQ(g.Get_PoolSize(), (TWHRec{2, 4}));  // never below 2 x 4
}

TEST_F(GraphBaseTest, TransparentBackgroundsTakeTheBackgroundOrThePortColour) {
  TWGraph_Base g;
  auto& bk = g.StyleLayout().FGrid.BkGroundHSLs;
  g.SetColor(RgbToColor(10, 20, 30));
  g.SetNonCrtBkColor(RgbToColor(200, 100, 50));
  bk[TGraphBkGroundTypes::gbk_GraphRect] = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Transparent, 0, 0, 60);
  bk[TGraphBkGroundTypes::gbk_BkGround] = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 0, 0, 240);
  // The entry stays marked as transparent, but its colour comes from the opaque background behind
  // it. Its own lightness of 60 is ignored.
  TBkGroundColorRec c = g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect);
  EXPECT_EQ(c.PaintType, TBkGroundPaintTypes::bp_Transparent);
  EXPECT_EQ(c.C, clWhite);

  bk[TGraphBkGroundTypes::gbk_BkGround] = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Transparent, 0, 0, 240);
  // With the background transparent too, the colour depends on the port: copying uses the separate
  // non-screen colour, the screen uses the graph's own colour.
  g.SetThemePortType(TGraphThemePortTypes::gtp_Copy);
  EXPECT_EQ(g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C, RgbToColor(200, 100, 50));
  g.SetThemePortType(TGraphThemePortTypes::gtp_Crt);
  EXPECT_EQ(g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C, RgbToColor(10, 20, 30));
  // Opaque entries give their own colour.
  bk[TGraphBkGroundTypes::gbk_LegendList] = Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 0, 0, 0);
  EXPECT_EQ(g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList).C, clBlack);
}

TEST_F(GraphBaseTest, HiddenGridLevelHidesTheFinerOnes) {
  TWGraph_Base g;
  auto& lines = g.StyleLayout().FGrid.GridLineHSLs;
  EXPECT_TRUE(g.IsGridLineVisible(TGraphGridLevelTypes::glt_Sub2));
  lines[TGraphGridLineTypes::ggl_GraphGrid0].PaintType = TGridLinePaintTypes::gp_Transparent;
  // Only level 0 was changed, yet levels 1 and 2 also report transparent. The rule is applied when
  // the colour is read.
  EXPECT_EQ(g.Get_GridLineColor(TGraphGridLineTypes::ggl_GraphGrid1).PaintType, TGridLinePaintTypes::gp_Transparent);
  EXPECT_EQ(g.Get_GridLineColor(TGraphGridLineTypes::ggl_GraphGrid2).PaintType, TGridLinePaintTypes::gp_Transparent);
  EXPECT_FALSE(g.IsGridLineVisible(TGraphGridLevelTypes::glt_Main));
  EXPECT_FALSE(g.IsGridLineVisible(TGraphGridLevelTypes::glt_Sub1));
  EXPECT_FALSE(g.IsGridLineVisible(TGraphGridLevelTypes::glt_Sub2));
  // The contour levels are separate.
  EXPECT_EQ(g.Get_GridLineColor(TGraphGridLineTypes::ggl_ContourGrid2).PaintType, TGridLinePaintTypes::gp_Merge);
}

TEST_F(GraphBaseTest, CurveColourIndexWrapsBothWays) {
  TWGraph_Base g;
  const auto& hsl = g.StyleLayout().FCurves.HSLs;
  EXPECT_EQ(g.Get_CurveColor(-1).C, Get_HSLColor(hsl[11]));
  EXPECT_EQ(g.Get_CurveColor(-1).Symbol, hsl[11].Symbol);
  EXPECT_EQ(g.Get_CurveColor(13).C, Get_HSLColor(hsl[1]));
  // Twelve colours repeat in both directions: -13 + 24 = 11. A plain C++ remainder would give -1
  // and index before the start of the array.
  EXPECT_EQ(g.Get_CurveColor(-13).C, Get_HSLColor(hsl[11]));
  EXPECT_EQ(g.Get_CurveColor(0).Symbol, hsl[0].Symbol);
}

TEST_F(GraphBaseTest, ContourOutlinePenWidthsAreClamped) {
  TWGraph_Base g;
  auto& outlines = g.StyleLayout().Contours().FOutlineHSLs;
  outlines[TContourOutlineTypes::cou_Outline].PenWidth = 0;
  outlines[TContourOutlineTypes::cou_LevelMarker].PenWidth = 500;
  // Out-of-range widths are brought to the nearest limit, 0 to 1 and 500 to 100, so callers get a
  // usable pen width whatever the style holds.
  EXPECT_EQ(g.Get_ContourOutlineColor(TContourOutlineTypes::cou_Outline).PenWidth, 1);
  EXPECT_EQ(g.Get_ContourOutlineColor(TContourOutlineTypes::cou_LevelMarker).PenWidth, 100);
}

TEST_F(GraphBaseTest, PolarDataForEachPolarType) {
  ProbeGraph g(TGraphTypes::gt_Polar);
  SetGraphRect(g, {10, 20, 210, 120});  // centre (110, 70)
  struct Case {
    TGraphPolarTypes type;
    TPoint centre;
    int32_t radius;
  };
  // The rectangle is 200 x 100. A full circle is limited by half the height, 50. A half circle has
  // its centre on the bottom or top edge and can use the whole height, so its radius is 100.
  for (const Case& c :
       {Case{TGraphPolarTypes::dpt_Full, {110, 70}, 50}, Case{TGraphPolarTypes::dpt_SemiHi, {110, 120}, 100},
        Case{TGraphPolarTypes::dpt_SemiLo, {110, 20}, 100}}) {
    g.SetPolar(c.type);
    const T4Point p = g.Get_PolarData();
    EXPECT_EQ(p.P(), c.centre);
    EXPECT_EQ(p.R0(), c.radius);
    EXPECT_EQ(p.PolarType(), c.type);
  }
}

TEST_F(GraphBaseTest, RegistryLayoutChangedSkipsInvisibleAndExcludedGraphs) {
  TWGraph_Base shown;
  TWGraph_Base excluded;
  TWGraph_Base hidden;
  int nShown = 0, nExcluded = 0, nHidden = 0;
  shown.FOnLayoutChanged = [&](TObject*) { ++nShown; };
  excluded.FOnLayoutChanged = [&](TObject*) { ++nExcluded; };
  hidden.FOnLayoutChanged = [&](TObject*) { ++nHidden; };
  shown.show();
  excluded.show();
  // The graph passed in is the one left out. The third graph was not shown and gets no event
  // either.
  Get_GraphServer().LayoutChanged(&excluded);
  EXPECT_EQ(nShown, 1);
  EXPECT_EQ(nExcluded, 0);
  EXPECT_EQ(nHidden, 0);
}

TEST_F(GraphBaseTest, DataLinkSearchFindsTheFirstCurveGraphAndSkipsBalloons) {
  ProbeGraph balloon(TGraphTypes::gt_Ballon);
  // The balloon graph is created first with the same link, so a search that did not skip this type
  // would stop at it.
  balloon.AddLinkedCurve("LINK-A");
  ProbeGraph first;
  ProbeGraph second(TGraphTypes::gt_Polar);
  const TCurveDataGraph& wanted = first.AddLinkedCurve("LINK-A");
  second.AddLinkedCurve("LINK-A");
  ProbeGraph contour(TGraphTypes::gt_Contour);
  contour.List().SetLinkIDStr("MAP-B");

  TGraphLinkIDClass lid;
  EXPECT_FALSE(Get_GraphServer().Get_DataLinkIDClass(nullptr));
  EXPECT_FALSE(Get_GraphServer().Get_DataLinkIDClass(&lid));  // empty link

  // The lower-case spelling still matches, so link identities are compared without regard to case.
  // Of the two graphs holding the link, the one created earlier wins.
  lid.LinkIDStr = "link-a";
  ASSERT_TRUE(Get_GraphServer().Get_DataLinkIDClass(&lid));
  EXPECT_EQ(lid.GraphID, first.ID());
  EXPECT_EQ(lid.DataID, wanted.ID());
  EXPECT_EQ(lid.GraphType, TGraphTypes::gt_Cartesian);

  lid.LinkIDStr = "MAP-B";
  ASSERT_TRUE(Get_GraphServer().Get_DataLinkIDClass(&lid));
  EXPECT_EQ(lid.GraphID, contour.ID());
  // For a contour graph the link belongs to the curve list as a whole, so the data ID returned is
  // the list's and not a curve's.
  EXPECT_EQ(lid.DataID, contour.List().ID());
  EXPECT_EQ(lid.GraphType, TGraphTypes::gt_Contour);

  TGraphLinkIDClass miss;
  miss.LinkIDStr = "nowhere";
  // Distinct values are set beforehand to show that a failed search leaves the caller's record
  // untouched.
  miss.DataID = 7;
  miss.GraphID = 8;
  miss.GraphType = TGraphTypes::gt_Ballon;
  EXPECT_FALSE(Get_GraphServer().Get_DataLinkIDClass(&miss));
  EXPECT_EQ(miss.DataID, 7);
  EXPECT_EQ(miss.GraphID, 8);
  EXPECT_EQ(miss.GraphType, TGraphTypes::gt_Ballon);
  // The base's lookups go to the real curve list.
  EXPECT_EQ(first.Get_CurveOnID(wanted.ID()), &wanted);
}

TEST_F(GraphBaseTest, DragObjectCarriesTheHandleAndAsksForAGraph) {
  TWGraph_Base g;
  g.SetGraphType(TGraphTypes::gt_Polar);
  auto* drag = new TGraphDragObj(&g);  // a QObject child of the graph
  EXPECT_TRUE(IsGraphDragObject(drag));
  EXPECT_FALSE(IsGraphDragObject(&g));
  EXPECT_FALSE(IsGraphDragObject(nullptr));
  // This is one of the cursor numbers loaded at start-up. A refused drop takes the platform's
  // no-drop cursor instead.
  EXPECT_EQ(drag->GetDragCursor(true, 0, 0), 1005);
  EXPECT_EQ(drag->GetDragCursor(false, 0, 0), platform::crNoDrop);
  EXPECT_EQ(drag->GetGraph(), &g);
  EXPECT_EQ(drag->GetGraphType(), TGraphTypes::gt_Polar);
  // The payload leads back to the graph through the server, so a receiver needs only the mime data
  // and not the drag object.
  EXPECT_EQ(Get_GraphOfDragPayload(drag->mimeData()), &g);

  // A drag object may start from a widget that is not a graph. Asking for its graph then gives
  // null, but asking for the graph type throws, so callers check GetGraph first.
  QWidget plain;
  auto* other = new TGraphDragObj(&plain);
  EXPECT_EQ(other->GetGraph(), nullptr);
  EXPECT_EQ(Get_GraphOfDragPayload(other->mimeData()), nullptr);
  try {
    (void)other->GetGraphType();
    ADD_FAILURE() << "no exception";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 2207);
  }
}

TEST_F(GraphBaseTest, StartUpRunsOnce) {
  Init_XGUtils();
  EXPECT_EQ(CurveDefaults, TCurveDefaultsRec{});
  EXPECT_EQ(CurveDefaults.CurveNameStub, "G");
  EXPECT_EQ(CurveDefaults.LegendsDrawLimit, 32);
  EXPECT_EQ(BallonInitViewRot, (T3Vector{-60.0, 0.0, 0.0}));
  EXPECT_NE(ClipboardFormat_Curves(), 0);
  // Registering a known format name again returns the existing number, which makes this comparison
  // possible.
  EXPECT_EQ(ClipboardFormat_Curves(), platform::RegisterClipboardFormat("MTLib Curves"));
  EXPECT_EQ(ClipboardFormat_GraphItems(), platform::RegisterClipboardFormat("MTLib Graph Items"));
  EXPECT_EQ(platform::MimeTypeOfFormat(ClipboardFormat_GraphItems()), QString::fromLatin1(platform::kMimeGraphItems));
  EXPECT_EQ(Get_LoadedGraphCursorIds(), (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006}));
  // The program carries no cursor pictures yet: every one falls back to its standard shape.
  EXPECT_EQ(Get_GraphCursor(1005).shape(), Qt::DragMoveCursor);
  EXPECT_EQ(Get_GraphCursor(1006).shape(), Qt::CrossCursor);

  // The defaults are global, so they are saved and put back at the end. EXPECT does not leave the
  // test on failure, so the restoring line is still reached.
  const TCurveDefaultsRec saved = CurveDefaults;
  CurveDefaults.CurveNameStub = "X";
  Init_XGUtils();
  // The changed stub survives the second call, which proves that the defaults are not written
  // again.
  EXPECT_EQ(CurveDefaults.CurveNameStub, "X");
  CurveDefaults = saved;
}

TEST_F(GraphBaseTest, UserIconOfTheStyleIsDecodedAndDrawnInItsCorner) {
  TWGraph_Base g;
  SetGraphRect(g, {0, 0, 399, 199});
  QImage icon(8, 8, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(icon.save(&buffer, "png"));
  TGraphStyle_Layout& style = g.StyleLayout();
  style.IconStream1().Write(png.constData(), static_cast<std::size_t>(png.size()));
  style.FUserIcons.IconFormat1 = TUserIconFormatTypes::uif_Png;
  style.FUserIcons.Name1 = "logo.png";
  // Each call paints on a fresh white image the size of the graph rectangle and counts pure red
  // pixels in the top left 40 x 40, so the two results are independent.
  const auto redPixels = [&] {
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The canvas ends with this block, so painting is finished before the pixels are read.
      platform::QtCanvas canvas(image);
      g.Setup_UserIconDraw(canvas, false);
    }
    int n = 0;
    for (int yy = 0; yy < 40; ++yy) {
      for (int xx = 0; xx < 40; ++xx) n += image.pixel(xx, yy) == 0xFFFF0000u ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(redPixels(), 0);  // not shown
  style.FUserIcons.Show = true;
  g.Load_UserIcons();          // the re-layout decodes them
  // The 8 x 8 icon gives exactly 64 pixels, so it was neither scaled nor blended at its edges.
  EXPECT_EQ(redPixels(), 64);  // top left corner, its own size
}

TEST_F(GraphBaseTest, SettersMarkModifiedOnceAndNotWhileLoading) {
  TWGraph_Base g;
  EXPECT_FALSE(g.Has_Modified());
  g.Set_Loading(true);
  // While loading, a setter works without marking the graph. The axis then goes from log back to
  // lin, so the second call is a real change.
  g.SetxAxisType(dat_log);
  EXPECT_FALSE(g.Has_Modified());
  g.Set_Loading(false);
  g.SetxAxisType(dat_lin);
  EXPECT_TRUE(g.Has_Modified());
  g.Clear_Modified();
  EXPECT_FALSE(g.Has_Modified());
  // A fixed legend (ending with CR LF) refuses user legends.
  TGraphLegendFormatRec f = g.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false);
  f.LegendStr = "Frequency\r\n";
  g.Set_LegendFormat(TGraphAxisTypes::gar_xAxis, f);
  // The CR LF ending is only a marker: reading the legend returns the text without it.
  EXPECT_EQ(g.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "Frequency");
  EXPECT_FALSE(g.Set_UserLegendStr(TGraphAxisTypes::gar_xAxis, "f"));
  // The program's own setter may replace a fixed legend. The new text has no CR LF, so the legend
  // is open to the user again and the next call succeeds.
  g.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "f");
  EXPECT_TRUE(g.Set_UserLegendStr(TGraphAxisTypes::gar_xAxis, "g"));
  EXPECT_EQ(g.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "g");
}

}  // namespace graph_base_test
