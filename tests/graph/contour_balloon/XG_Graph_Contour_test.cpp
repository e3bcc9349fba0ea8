// The contour graph driven offscreen: a 40 x 40 sound field rendered with level legend, markers and outlines
// (build/test/screenshots/contour_graph_*.png), the graph without values, a failing render, the cached deferred
// resize, zoom and range reset, the readouts, the properties, the stream and the dialog entries.

#include "XG_Graph_Contour.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "PrivateMessages.h"
#include "W_Math0.h"
#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Grid.h"
#include "XG_Marker_Items.h"

namespace contour_graph_test {

// Both the number of curves and the points per curve. FillField divides by kN - 1 = 39, so that
// the last index lands exactly on the far end of each axis.
constexpr int kN = 40;

// A side-view field: level falling with distance from a source at (0, 0), a beam tilted downwards and a ripple.
double FieldLevel(double x, double y) {
  // The distance is measured from (-2, 6). The sampled x starts at 1, so r is at least 3 there,
  // and the lower limit of 1 below matters just for other arguments, where it keeps the logarithm
  // finite.
  const double r = std::hypot(x + 2.0, y - 6.0);
  // Zero on the line y = 6 - 0.15 x and falling with the square of the vertical offset from it: 4
  // units off the line cost 6 dB, 8 units cost 24 dB.
  const double beam = -6.0 * std::pow((y - 6.0 + 0.15 * x) / 4.0, 2.0);
  // At (1, -2) the terms are 100 - 18.6 - 23.1 + 1.0, about 59.2. With r at least 3, no sample of
  // FillField exceeds 100 - 9.5 + 1.5 = 92.
  return 100.0 - 20.0 * std::log10(std::max(r, 1.0)) + beam + 1.5 * std::sin(x * 0.7);
}

// Fills the graph as the simulation page does: curve k at y = ys[k], point i at x = xs[i], the sound pressure
// (btLevel shows FieldLevel) or 0 for an invalid point.
void FillField(TWGraph_Contour& g, int invalidFromRow = kN) {
  // With the default invalidFromRow = kN no row is invalid. A smaller value turns that curve and
  // the ones above it in y into zeros.
  TDataPropRec props{dom_Other, dbl_Peak, 1.0};
  TCurveDataListGraph& list = g.CreateCurves(kN, kN, props, false);
  for (int k = 0; k < kN; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    // Runs from -2 at k = 0 to 12 at k = 39, in steps of about 0.36.
    const double y = -2.0 + 14.0 * k / (kN - 1);
    cd.SetyAxisOrgValue(y);
    // The points are added first and then overwritten by index in the loop below.
    cd.Points_Add_Zero();
    for (int i = 0; i < kN; ++i) {
      // Runs from 1 to 40 in steps of exactly 1, because 39 / (kN - 1) = 1.
      const double x = 1.0 + 39.0 * i / (kN - 1);
      // The inverse of 20 log10(p), so that btLevel gives the level back: 80 dB is stored as 10^4
      // = 10000. A stored 0 has no finite level, which is why it can mark an invalid point.
      cd.Point_Mod(i, x, Complex{k >= invalidFromRow ? 0.0 : std::pow(10.0, FieldLevel(x, y) / 20.0), 0.0});
    }
  }
  // Comes after the last point of the last curve is written, so that the check sees the finished
  // data.
  list.Check_Curves();
}

std::string Screenshot(const std::string& name) {
  // The folder is relative to the working directory of the test program. QImage::save does not
  // create folders, so it has to exist before a caller saves; mkpath also succeeds when it is
  // already there.
  QDir().mkpath(QStringLiteral("screenshots"));
  return "screenshots/" + name + ".png";
}

class ContourGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: the graph is a QWidget, and Qt needs the application object before a
    // widget is constructed.
    DejaVuTestApp();
    g = std::make_unique<TWGraph_Contour>();
    TGraphStyle_Layout& s = g->StyleLayout();
    s.FFont.Size = 9;
    // A fixed font size and a layout sized by the window keep the geometry determined by the
    // resize below, which the pixel positions in the tests depend on.
    s.FFont.SizeGraphDyn = false;
    s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    g->resize(1200, 700);
    g->SetzBodeType(btLevel);
    g->SetShowContourLevelLegend(true);
    // Counts calls since construction, including those raised while a test is still setting up. A
    // test therefore zeroes the counter or remembers its value before the step it checks.
    g->FOnContourMarkerOutlineChange = [this](TObject*) { ++outlineEvents; };
  }
  void Show() {
    // SizeAll lays the graph out and renders the contour map, which is where a FOnBeforeMapping
    // hook runs and may throw. Paint_All then draws into the surface picture. Pixels read without
    // this pair show the state of the last paint.
    g->SizeAll();
    g->Paint_All(false, false);
  }
  QRgb PixelAt(int x, int y) const { return g->Surface().Picture().pixel(x, y); }
  TRect GR() const { return g->GraphRect(); }

  std::unique_ptr<TWGraph_Contour> g;
  int outlineEvents = 0;
};

TEST_F(ContourGraphTest, CreationTakesTheStylesDefaultZRange) {
  TStyleRangeRec def;
  // The defaults are read from the fixture's graph and compared with a second, untouched one. That
  // works because SetUp changes fonts and sizing in the style, not its default z range.
  g->StyleLayout().Get_DefaultRangeAxis(TGraphTypes::gt_Contour, TGraphAxisTypes::gar_zAxis, def);
  TWGraph_Contour fresh;
  EXPECT_EQ(fresh.GetGraphType(), TGraphTypes::gt_Contour);
  EXPECT_EQ(fresh.GetzBodeType(), def.BodeType);
  // Just dat_lib and dat_liz are taken over from the style; another axis type falls back to
  // dat_lin.
  EXPECT_EQ(fresh.GetzAxisType(), def.AxisType == dat_lib || def.AxisType == dat_liz ? def.AxisType : dat_lin);
  EXPECT_EQ(fresh.GetzStep(), def.Step);
  EXPECT_EQ(fresh.ZRangeState().FRanges_zAxis[def.BodeType], def.Range);
  EXPECT_FALSE(fresh.GetShowContourLevelLegend());
  EXPECT_EQ(fresh.ActionTargetKind(), GraphActionTargetKind::ContourGraph);
}

TEST_F(ContourGraphTest, FieldShowsBandsLevelLegendAndAutoRangedZ) {
  FillField(*g);
  // Naming all three axes lets the ranges follow the data, z included. The level checks below
  // build on that z range.
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  const TMinMaxRec z = g->GetzRange();
  EXPECT_LT(z.min, z.max);
  // The samples stay below 92 dB, so this holds only when the z range reaches beyond the highest
  // sample.
  EXPECT_GE(z.max, 95.0);  // the field's maximum lies near 100 dB
  EXPECT_TRUE(g->Grid(g->GridIndex()).IsValid());
  EXPECT_TRUE(g->LevelLegend().HasLevels());
  EXPECT_TRUE(g->HasLegends(true));
  // Two level markers with outlines.
  for (double level : {z.min + 0.4 * (z.max - z.min), z.min + 0.7 * (z.max - z.min)}) {
    // The graph holds its markers through smart pointers, so m is a borrowed pointer. A level
    // marker carries its level in the first component and leaves the second at 0. For a z range of
    // 40 to 100 the two levels would be 64 and 82.
    TGraphMarkerLine* m = g->Append_Marker(Create_Marker(TMarkerTypes::mt_LevelLegend, g.get()));
    m->SetAbsc(T2Vector{level, 0.0});
  }
  Show();
  // Outlines belong to a grid, so the count is read from the grid on display, the one at
  // GridIndex.
  EXPECT_EQ(g->Grid(g->GridIndex()).MarkerOutlines().Count(), 2);
  // Bands: the map is not one colour, and differs from the graph rect colour.
  const TRect gr = GR();
  // The field is about 91 dB at (1, 5) and about 66 dB at (40, -2), so a point at the middle of
  // the left edge and one in the lower right corner should fall into different bands.
  const QRgb a = PixelAt(gr.Left + 5, gr.Top + (gr.Bottom - gr.Top) / 2);
  const QRgb b = PixelAt(gr.Right - 5, gr.Bottom - 5);
  EXPECT_NE(a, b);
  ASSERT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("contour_graph_field"))));
  for (TContourTypes t : {TContourTypes::con_OutlinesOnly, TContourTypes::con_ColorsOutlines}) {
    // The style is changed in place, so the new type shows after the next layout. Show runs one
    // for each picture.
    g->StyleLayout().Contours().FContourType = t;
    Show();
    ASSERT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot(
        t == TContourTypes::con_OutlinesOnly ? "contour_graph_outlines" : "contour_graph_colors_outlines"))));
  }
}

// A level legend wider than the whole graph (a style's width of 10 m) is laid out no wider than the graph's area,
// so its picture stays the graph's size.
TEST_F(ContourGraphTest, LevelLegendIsNoWiderThanTheGraph) {
  FillField(*g);
  g->StyleLayout().FSpacing.Units = mu_Millimeter;
  g->StyleLayout().FSpacing.ContourLevelLegendWidth = 10000;
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  Show();
  const TRect& leg = g->GraphRects().LevelLeg;
  EXPECT_LE(leg.Right - leg.Left, g->width());
  // One pixel more than the widget is accepted: rects here include their right edge, so an area
  // whose Right - Left equals the width is width + 1 pixels wide.
  EXPECT_LE(g->LevelLegend().LevelColorsBitmap().width(), g->width() + 1);
}

TEST_F(ContourGraphTest, WithoutValuesShowsGraphRectAndLevelsFromTheZRange) {
  // An opaque fill gives the graph rect a definite colour, which the pixel check at the end
  // compares with.
  g->StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_GraphRect] = {TBkGroundPaintTypes::bp_Opaque, 120 << 16};
  g->SetzRange({40.0, 100.0});
  // Read, changed and written back, so that the other members of the step keep their values.
  TGraphStepRec step = g->GetzStep();
  step.Lin = 10.0;
  g->SetzStep(step);
  // Drops the events raised by SetUp and the setters above, so that the count below comes from
  // Show alone.
  outlineEvents = 0;
  Show();
  EXPECT_FALSE(g->Grid(g->GridIndex()).IsValid());
  EXPECT_GE(outlineEvents, 1);
  // Labels at 40, 50, .. 100 from the z range alone; no colour field without rendered levels.
  EXPECT_EQ(g->LevelLegend().LevelLegends().size(), 7u);
  EXPECT_FALSE(g->LevelLegend().HasLevels());
  ASSERT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("contour_graph_empty"))));
  // TColor keeps red in the lowest byte and QRgb keeps blue there, so the channels are taken apart
  // and put together again: 0x0000FF becomes 0xFF0000. The masks with 0xFFFFFF leave the alpha
  // byte out of the comparison.
  const TColor c = g->Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C;
  const TRect gr = GR();
  EXPECT_EQ(PixelAt((gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2) & 0xFFFFFF,
            static_cast<QRgb>(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)) & 0xFFFFFF);
}

TEST_F(ContourGraphTest, RenderFailureShowsItsMessageAndTheNextLayoutTheMap) {
  FillField(*g);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  TGraphMarkerLine* m = g->Append_Marker(Create_Marker(TMarkerTypes::mt_LevelLegend, g.get()));
  m->SetAbsc(T2Vector{80.0, 0.0});
  // The graph catches this exception type and turns it into the picture of the message. The
  // std::runtime_error at the end of the test is not caught and leaves SizeAll.
  g->FOnBeforeMapping = [] { throw Exception("Mapping failed here"); };
  outlineEvents = 0;
  Show();
  EXPECT_TRUE(g->ShowsRenderError());
  // The level marker is still in the list, but a failed render has no levels to trace, so its
  // outline is gone. Listeners are told all the same, so that they can drop what they show.
  EXPECT_EQ(g->Grid(g->GridIndex()).MarkerOutlines().Count(), 0);
  EXPECT_GE(outlineEvents, 1);
  ASSERT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("contour_graph_error"))));
  // The message is drawn on red at (10, 10) of the bitmap.
  const QRgb red = PixelAt(GR().Left + 11, GR().Top + 11);
  EXPECT_GT(qRed(red), 150);
  EXPECT_LT(qGreen(red), 100);
  // The hook stays set until it is replaced, so without this line the next layout would fail as
  // well.
  g->FOnBeforeMapping = nullptr;
  Show();
  EXPECT_FALSE(g->ShowsRenderError());
  EXPECT_TRUE(g->Grid(g->GridIndex()).IsValid());
  // Any other failure passes on.
  g->FOnBeforeMapping = [] { throw std::runtime_error("other"); };
  EXPECT_THROW(g->SizeAll(), std::runtime_error);
}

// The graph's paint that fills the graph rect before the bitmap covers it, as graphs without covering data do.
class FillingContourGraph : public TWGraph_Contour {
 public:
  bool DataCoversGraphRect() const override { return false; }
};

// A shown bitmap replaces the graph rect: the grid bitmap leaves the graph rect's fills out and keeps every pixel,
// for each contour type, a transparent contour background, a render error and a graph without values.
TEST_F(ContourGraphTest, GridBitmapLeavesTheGraphRectToTheContourBitmap) {
  // SetUp prepares g alone. The loop below gives both graphs the same settings, so that the
  // override of DataCoversGraphRect is the one intended difference between their grid bitmaps.
  FillingContourGraph ref;
  for (TWGraph_Contour* c : {static_cast<TWGraph_Contour*>(g.get()), static_cast<TWGraph_Contour*>(&ref)}) {
    TGraphStyle_Layout& s = c->StyleLayout();
    s.FFont.Size = 9;
    s.FFont.SizeGraphDyn = false;
    s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    s.FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_GraphRect] = {TBkGroundPaintTypes::bp_Opaque, 120 << 16};
    c->resize(900, 500);
    c->SetzBodeType(btLevel);
    c->SetShowContourLevelLegend(true);
  }
  struct Case {
    const char* name;
    TContourTypes type;
    // transparent sets the paint type of the contour background, fails installs a throwing hook,
    // and values chooses between the sound field and no curves at all.
    bool transparent, fails, values;
  };
  const Case cases[] = {{"colors", TContourTypes::con_ColorsOnly, false, false, true},
                        {"outlines", TContourTypes::con_OutlinesOnly, false, false, true},
                        {"outlines on transparent", TContourTypes::con_OutlinesOnly, true, false, true},
                        {"colors and outlines", TContourTypes::con_ColorsOutlines, false, false, true},
                        {"none", TContourTypes::con_None, false, false, true},
                        {"render error", TContourTypes::con_ColorsOnly, false, true, true},
                        {"no values", TContourTypes::con_ColorsOnly, false, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (TWGraph_Contour* c : {static_cast<TWGraph_Contour*>(g.get()), static_cast<TWGraph_Contour*>(&ref)}) {
      if (k.values) {
        FillField(*c);
      } else {
        // Replaces the curves left by the previous case. Without it the graph would still have
        // values here.
        c->CreateCurves(0, 0, TDataPropRec{dom_Other, dbl_Peak, 1.0}, false);
      }
      c->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
      TGraphStyle_Layout& s = c->StyleLayout();
      s.Contours().FContourType = k.type;
      // Both paint types are set explicitly, because the style keeps its state from one case to
      // the next.
      s.FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Contour].PaintType =
          k.transparent ? TBkGroundPaintTypes::bp_Transparent : TBkGroundPaintTypes::bp_Opaque;
      // Cleared before the test of k.fails, since the case after "render error" would otherwise
      // inherit the throwing hook.
      c->FOnBeforeMapping = nullptr;
      if (k.fails) c->FOnBeforeMapping = [] { throw Exception("Mapping failed here"); };
      // The grid bitmap is complete after the layout, so no paint is needed before the comparison.
      c->SizeAll();
    }
    // The data count as covering the rect even when the render fails or the background is
    // transparent: a bitmap is shown in those cases too. Having no values is the one case here
    // that leaves the rect to the grid bitmap.
    EXPECT_EQ(g->DataCoversGraphRect(), k.values);
    EXPECT_EQ(g->ShowsRenderError(), k.fails);
    ASSERT_EQ(g->GridBitmap().size(), ref.GridBitmap().size());
    EXPECT_TRUE(g->GridBitmap() == ref.GridBitmap());
  }
}

TEST_F(ContourGraphTest, DeferredResizeBackShowsTheCachedBitmap) {
  FillField(*g);
  // Qt holds resize events back from a hidden widget, so the graph must be visible for the resizes
  // below to reach it.
  g->show();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  auto resizeTo = [&](int w, int h) {
    g->resize(w, h);
    // The resize work is deferred, so posted and pending events must run before the render count
    // and grid index mean anything.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  };
  resizeTo(900, 500);
  g->Paint_All(false, false);
  // copy() makes a deep copy, which later paints into the surface cannot change.
  const QImage first = g->Surface().Picture().copy();
  // With n renders at this point, the test expects n + 1 after the smaller size, still n + 1 after
  // returning to 900 x 500, and n + 2 after SizeAll.
  const int renders = g->RenderCount();
  const int index = g->GridIndex();
  resizeTo(700, 400);
  EXPECT_EQ(g->RenderCount(), renders + 1);
  // The new size goes into the other grid, which leaves the picture of the first size intact for
  // the way back.
  EXPECT_NE(g->GridIndex(), index);
  resizeTo(900, 500);
  EXPECT_EQ(g->RenderCount(), renders + 1);  // shown from the cache
  EXPECT_EQ(g->GridIndex(), index);
  g->Paint_All(false, false);
  EXPECT_EQ(g->Surface().Picture(), first);
  // An ordinary re-layout renders again into grid 0.
  g->SizeAll();
  EXPECT_EQ(g->RenderCount(), renders + 2);
  EXPECT_EQ(g->GridIndex(), 0);
}

TEST_F(ContourGraphTest, ZoomOnTheLevelLegendAndRangeReset) {
  FillField(*g);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  Show();
  const TMinMaxRec before = g->GetzRange();
  const TRect inner = g->LevelLegend().RectInner();
  std::vector<TGraphRangeTypes> ranges;
  std::vector<TGraphRangeTypes> siblings;
  g->FOnRangeSet = [&](TObject*, TGraphRangeTypes t) { ranges.push_back(t); };
  g->FOnRangeSetForSibling = [&](TObject*, TGraphRangeTypes t) { siblings.push_back(t); };
  // Zero height changes nothing.
  g->Apply_ZoomRange({double(inner.Top + 20), double(inner.Top + 20)}, false, TGraphAxisTypes::gar_zAxis);
  EXPECT_EQ(g->GetzRange(), before);
  EXPECT_TRUE(ranges.empty());
  // A band from the middle to below the lowest level: the lower bound is rounded down to two digits.
  TGraphRangeRec zRE;
  g->GetzRangeEx(zRE);
  const int mid = (inner.Top + inner.Bottom) / 2;
  // A row below the legend's inner rect, where PixelToValue has to continue the scale beyond the
  // lowest level.
  const int below = inner.Bottom + 6;
  // Computed before the zoom, because the zoom changes the range that the rows are converted with.
  // Rounding down to two digits turns 43.7 into 43.
  const double expectLow = Floor_2SignifDigits(g->LevelLegend().PixelToValue(below, zRE));
  g->Apply_ZoomRange({double(mid), double(below)}, false, TGraphAxisTypes::gar_zAxis);
  const TMinMaxRec zoomed = g->GetzRange();
  EXPECT_DOUBLE_EQ(zoomed.min, expectLow);
  EXPECT_LT(zoomed.max, before.max);
  EXPECT_EQ(ranges, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zAxisRange});
  EXPECT_EQ(siblings.size(), 1u);
  // Only this graph: no sibling notification (y band).
  g->Apply_ZoomRange({2.0, 6.0}, true, TGraphAxisTypes::gar_yAxis);
  EXPECT_EQ(g->GetyRange(), (TMinMaxRec{2.0, 6.0}));
  EXPECT_EQ(siblings.size(), 1u);
  // The reset message pops the z history and answers 1; an unknown axis only marks modified.
  EXPECT_EQ(platform::Send_PrivateMessage(g.get(), platform::kMsgResetAxisRange,
                                          static_cast<std::intptr_t>(TGraphAxisTypes::gar_zAxis), 0),
            1);
  // One zoom changed z, so popping one history entry leads back to the original range. The y zoom
  // in between has no influence on it.
  EXPECT_EQ(g->GetzRange(), before);
  // Cleared because the zooms and the reset may have set it already; the flag checked below must
  // come from the message with the unknown axis.
  g->Clear_Modified();
  const TMinMaxRec z = g->GetzRange();
  EXPECT_EQ(platform::Send_PrivateMessage(g.get(), platform::kMsgResetAxisRange,
                                          static_cast<std::intptr_t>(TGraphAxisTypes::gar_DontCare), 0),
            1);
  EXPECT_TRUE(g->Has_Modified());
  EXPECT_EQ(g->GetzRange(), z);
}

TEST_F(ContourGraphTest, ZoomByDraggingOverTheLevelLegendAndResetByDoubleClick) {
  FillField(*g);
  g->show();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  Show();
  const TMinMaxRec before = g->GetzRange();
  const TRect outer = g->LevelLegend().RectOuter();
  const TRect inner = g->LevelLegend().RectInner();
  // Two pixels inside the outer left edge, which lies in the legend's zone for zooming.
  const int x = outer.Left + 2;
  const int mid = (inner.Top + inner.Bottom) / 2;
  const int below = inner.Bottom + 4;
  TGraphRangeRec zRE;
  g->GetzRangeEx(zRE);
  // Taken before the drag, while the legend still has the range that the rows refer to.
  const double expectLow = Floor_2SignifDigits(g->LevelLegend().PixelToValue(below, zRE));
  QTest::mousePress(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, mid));
  // The drag needs moves between press and release: one halfway and one at the end, with the
  // button released at the last position.
  QTest::mouseMove(g.get(), QPoint(x, (mid + below) / 2));
  QTest::mouseMove(g.get(), QPoint(x, below));
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, below));
  const TMinMaxRec zoomed = g->GetzRange();
  EXPECT_DOUBLE_EQ(zoomed.min, expectLow);
  EXPECT_LT(zoomed.max, before.max);
  // A double click in the zone posts the reset of the z range, which pops the history.
  QTest::mouseDClick(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, mid));
  // Qt 6.4's double click ends on the button held down (press, double click, no release), and QTest keeps that
  // state for every later test of the program: release it as a real mouse would.
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, mid));
  // The reset is a posted message, so the range is still the zoomed one until the events are
  // processed.
  QApplication::processEvents();
  EXPECT_EQ(g->GetzRange(), before);
}

// A band between the lowest label and the legend's bottom finds no label for either end: the range is the
// values at its two rows (PixelToRange), not rounded outwards.
TEST_F(ContourGraphTest, ZoomByDraggingBetweenTheLowestLabelAndTheLegendsBottom) {
  FillField(*g);
  g->show();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  // No label at the range's ends.
  g->SetzRange({42.0, 98.0});
  // With labels at multiples of 5, the range 42 to 98 has its lowest label at 45. That leaves a
  // strip of 3 dB beneath it for the drag.
  TGraphStepRec step = g->GetzStep();
  step.Lin = 5.0;
  g->SetzStep(step);
  Show();
  const TRect outer = g->LevelLegend().RectOuter();
  const TRect inner = g->LevelLegend().RectInner();
  TGraphRangeRec zRE;
  g->GetzRangeEx(zRE);
  ASSERT_FALSE(g->LevelLegend().LevelLegends().empty());
  // The labels run from top to bottom, so the last one is the lowest. Rast is its pixel row and
  // Raster its value.
  const int lowest = g->LevelLegend().LevelLegends().back().Rast;
  ASSERT_GT(g->LevelLegend().LevelLegends().back().Raster, zRE.R.min);
  // Two rows below the lowest label and one above the legend's bottom. The assertion after it
  // stops the test if the strip is too low to hold a band.
  const int r1 = lowest + 2, r2 = inner.Bottom - 1;
  ASSERT_GT(r2, r1);
  TMinMaxRec expected;
  // The same conversion that the drag is expected to use, done before the range changes, so the
  // final comparison can be exact.
  g->LevelLegend().PixelToRange(zRE, r1, r2, expected);
  ASSERT_LT(expected.min, expected.max);
  EXPECT_NE(expected.min, Floor_2SignifDigits(expected.min));  // rounding would have given another range
  const int x = outer.Left + 2;
  QTest::mousePress(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, r1));
  QTest::mouseMove(g.get(), QPoint(x, (r1 + r2) / 2));
  QTest::mouseMove(g.get(), QPoint(x, r2));
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, r2));
  EXPECT_EQ(g->GetzRange(), expected);
}

TEST_F(ContourGraphTest, ZoomByDraggingOverTheAxesAndAboveTheLevelLegend) {
  FillField(*g);
  g->show();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  Show();
  std::vector<TGraphRangeTypes> ranges;
  int siblings = 0;
  g->FOnRangeSet = [&](TObject*, TGraphRangeTypes t) { ranges.push_back(t); };
  g->FOnRangeSetForSibling = [&](TObject*, TGraphRangeTypes) { ++siblings; };
  // Presses, moves halfway, moves to the end and releases there. The modifiers go with press and
  // release; the moves carry none.
  const auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(g.get(), Qt::LeftButton, mods, from);
    QTest::mouseMove(g.get(), (from + to) / 2);
    QTest::mouseMove(g.get(), to);
    QTest::mouseRelease(g.get(), Qt::LeftButton, mods, to);
  };
  // A band from the middle of the level legend to above its top: the upper bound rounded up to two digits.
  const TRect outer = g->LevelLegend().RectOuter();
  const TRect inner = g->LevelLegend().RectInner();
  const int lx = outer.Left + 2;
  const int mid = (inner.Top + inner.Bottom) / 2;
  const int above = inner.Top - 4;
  TGraphRangeRec zRE;
  g->GetzRangeEx(zRE);
  const TMinMaxRec zBefore = g->GetzRange();
  // Rounding up to two digits turns 95.3 into 96. As with the lower bound elsewhere, the value
  // must be taken before the drag changes the range.
  const double expectHigh = Ceil_2SignifDigits(g->LevelLegend().PixelToValue(above, zRE));
  // Starts at the range minimum, so that the assertion after the loop fails if no label above the
  // minimum lies below mid.
  double labelBelowMid = zBefore.min;
  for (const auto& label : g->LevelLegend().LevelLegends()) {
    // Rows grow downwards and the labels are sorted from top to bottom, so the first one past mid
    // is the nearest below it.
    if (label.Rast > mid) {
      labelBelowMid = label.Raster;
      break;
    }
  }
  ASSERT_GT(labelBelowMid, zBefore.min);
  drag(QPoint(lx, mid), QPoint(lx, above));
  EXPECT_DOUBLE_EQ(g->GetzRange().max, expectHigh);
  // The lower bound is the label below the band's bottom (it was lost to 0 once).
  EXPECT_DOUBLE_EQ(g->GetzRange().min, labelBelowMid);
  ASSERT_EQ(ranges, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zAxisRange});
  EXPECT_EQ(siblings, 1);
  // x below the graph rect, y left of it: their ranges, the sibling notification unless Ctrl keeps it here.
  Show();
  ranges.clear();
  siblings = 0;
  const TRect gr = GR();
  const TMinMaxRec x0 = g->GetxRange();
  const TMinMaxRec y0 = g->GetyRange();
  const int w = gr.Right - gr.Left, h = gr.Bottom - gr.Top;
  // Covers the middle half of the axis, so both ends must move inwards: a linear axis from 0 to 40
  // would shrink to about 10 to 30. Five pixels below the graph rect is the x axis zone.
  drag(QPoint(gr.Left + w / 4, gr.Bottom + 5), QPoint(gr.Left + 3 * w / 4, gr.Bottom + 5));
  EXPECT_GT(g->GetxRange().min, x0.min);
  EXPECT_LT(g->GetxRange().max, x0.max);
  Show();
  drag(QPoint(gr.Left - 5, gr.Top + h / 4), QPoint(gr.Left - 5, gr.Top + 3 * h / 4), Qt::ControlModifier);
  EXPECT_GT(g->GetyRange().min, y0.min);
  EXPECT_LT(g->GetyRange().max, y0.max);
  EXPECT_EQ(ranges,
            (std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_xAxisRange, TGraphRangeTypes::grt_yAxisRange}));
  // The x drag accounts for this one call. The y drag with Ctrl set its range without adding
  // another.
  EXPECT_EQ(siblings, 1);
}

TEST_F(ContourGraphTest, LevelMarkerPulledFromTheLegendPoolGainsItsOutlineAndFollowsTheKeys) {
  FillField(*g);
  g->show();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  Show();
  const TRect pool = g->Get_ClickRectMarkerPool(true);
  ASSERT_LT(pool.Left, pool.Right);
  const TRect inner = g->LevelLegend().RectInner();
  const TRect outer = g->LevelLegend().RectOuter();
  const QPoint from((pool.Left + pool.Right) / 2, (pool.Top + pool.Bottom) / 2);
  // A point inside the level legend at half its height, where the dropped marker gets a level from
  // the row.
  const QPoint to((outer.Left + inner.Right) / 2, (inner.Top + inner.Bottom) / 2);
  const int eventsBefore = outlineEvents;
  QTest::mousePress(g.get(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(g.get(), (from + to) / 2);
  QTest::mouseMove(g.get(), to);
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
  ASSERT_EQ(g->MarkerList().size(), 1u);
  auto* m = static_cast<TGraphMarkerLevelLegend*>(g->MarkerList()[0].get());
  ASSERT_EQ(m->MarkerType(), TMarkerTypes::mt_LevelLegend);
  EXPECT_EQ(g->Grid(g->GridIndex()).MarkerOutlines().Count(), 1);
  // Compared with the marker's own level instead of a fixed number, since that level depends on
  // the row it was dropped at.
  EXPECT_DOUBLE_EQ(g->Grid(g->GridIndex()).MarkerOutLines_Level(0), m->Get_Level());
  EXPECT_GT(outlineEvents, eventsBefore);
  // A key move of the selected marker moves its outline with it.
  m->SetSelected(true);
  const double level = m->Get_Level();
  const int eventsAfterPull = outlineEvents;
  // Key events go to the focused widget, and the selected marker is the one they move. No Show
  // follows, so the outline has to be updated by the key handling itself.
  g->setFocus();
  QTest::keyClick(g.get(), Qt::Key_Up);
  QTest::keyClick(g.get(), Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_NE(m->Get_Level(), level);
  EXPECT_DOUBLE_EQ(g->Grid(g->GridIndex()).MarkerOutLines_Level(0), m->Get_Level());
  EXPECT_GT(outlineEvents, eventsAfterPull);
}

TEST_F(ContourGraphTest, MarkerReadouts) {
  FillField(*g, /*invalidFromRow=*/kN);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  Show();
  auto level = [&](double v) {
    TGraphMarkerLine* m = g->Append_Marker(Create_Marker(TMarkerTypes::mt_LevelLegend, g.get()));
    m->SetAbsc(T2Vector{v, 0.0});
    return m;
  };
  auto cross = [&](double x, double y) {
    TGraphMarkerLine* m = g->Append_Marker(Create_Marker(TMarkerTypes::mt_Cross, g.get()));
    m->SetAbsc(T2Vector{x, y});
    return m;
  };
  TGraphMarkerLine* a = level(80.0);
  TGraphMarkerLine* b = level(74.0);
  // The divisor for the "oo" case: as an amplitude, a ratio to 0 has no finite value.
  TGraphMarkerLine* zero = level(0.0);
  TGraphMarkerLine* c1 = cross(10.0, 3.0);
  TGraphMarkerLine* c2 = cross(20.0, 5.0);
  // Far outside x = 1 to 40 and y = -2 to 12, so there is no field value to interpolate for this
  // marker.
  TGraphMarkerLine* outside = cross(500.0, 500.0);
  struct Case {
    TBodeTypes bode;
    TGraphMarkerLine* m1;
    TGraphMarkerLine* m2;
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {btLevel, a, nullptr, "Level Marker:  z= 80"}, {btLevel, a, b, "Level Marker:  rz="},
      {btAmpl, a, b, "Level Marker:  rz="},          {btAmpl, a, zero, "Level Marker:  rz=oo"},
      {btLevel, c1, nullptr, "M:  x= 10"},           {btLevel, c1, outside, "M:  dx="},
  };
  for (const Case& k : cases) {
    // The same two markers are read under different types, so the type is set anew for each case
    // before the readout is built.
    g->SetzBodeType(k.bode);
    g->Set_MarkerReadout(k.m1, k.m2);
    const std::string s = g->MarkerLegend().MarkerStr;
    // rfind with start position 0 can match at the beginning alone, so this tests for a prefix.
    // The digits after it are left open.
    EXPECT_EQ(s.rfind(k.prefix, 0), 0u) << s;
  }
  g->SetzBodeType(btLevel);
  g->Set_MarkerReadout(c1, nullptr);
  EXPECT_NE(g->MarkerLegend().MarkerStr.find(",  y= 3"), std::string::npos) << g->MarkerLegend().MarkerStr;
  EXPECT_NE(g->MarkerLegend().MarkerStr.find(", z= "), std::string::npos);
  g->Set_MarkerReadout(c1, outside);
  EXPECT_NE(g->MarkerLegend().MarkerStr.find("z= (not valid)"), std::string::npos) << g->MarkerLegend().MarkerStr;
  g->Set_MarkerReadout(a, b);
  // The two levels are 80 and 74, and the digit looked for is their difference.
  EXPECT_NE(g->MarkerLegend().MarkerStr.find("6"), std::string::npos) << g->MarkerLegend().MarkerStr;
  (void)c2;
}

TEST_F(ContourGraphTest, Properties) {
  FillField(*g);
  g->SetyAxisType(dat_lin);
  g->SetIsPeriodic(true);
  // Switching the y axis to dat_lig must drop the periodic flag that was set on the linear axis.
  g->SetyAxisType(dat_lig);
  EXPECT_FALSE(g->GetIsPeriodic());
  // Choosing a polar type also sets the y range, here a full circle and below, for dpt_SemiHi, a
  // half one.
  g->SetPolarType(TGraphPolarTypes::dpt_Full);
  EXPECT_EQ(g->GetyRange(), (TMinMaxRec{-180.0, 180.0}));
  EXPECT_EQ(g->GetPolarType(), TGraphPolarTypes::dpt_Full);
  g->SetyAxisType(dat_lin);
  g->SetPolarType(TGraphPolarTypes::dpt_SemiHi);
  EXPECT_EQ(g->GetyRange(), (TMinMaxRec{-90.0, 90.0}));
  EXPECT_NE(g->GetPolarType(), TGraphPolarTypes::dpt_Full);
  TDeciUnitsRec u = g->Get_DeciUnits(TGraphAxisTypes::gar_yAxis, btReal);
  u.U = ut_Degree;
  g->Set_DeciUnits(TGraphAxisTypes::gar_yAxis, u);
  EXPECT_TRUE(g->IsDirectivity());
  // The selected marker's value is interpolated from the data.
  g->SetyRange({-2.0, 12.0});
  TGraphMarkerLine* m = g->Append_Marker(Create_Marker(TMarkerTypes::mt_Cross, g.get()));
  // Exactly the first point of the first curve, so the interpolation must return the sample
  // itself, about 59.2 dB, within rounding errors.
  m->SetAbsc(T2Vector{1.0, -2.0});
  m->SetSelected(true);
  T2Vector absc;
  Complex v;
  ASSERT_TRUE(g->Get_SelMarker_Value(btLevel, false, absc, v));
  EXPECT_NEAR(v.x, FieldLevel(1.0, -2.0), 1e-6);
}

// Returns the first entry of the type, or nullptr if there is none. The pointer goes into the
// graph's own list, so it must be fetched again after a new layout, as the test below does.
const TGraphLegendDrawRec* FindLegend(const TWGraph_Contour& g, TGraphLegendItemTypes t) {
  const TDrawAxisLegendList& list = g.DrawAxisLegendList();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Item(i).FParams.ItemType == t) return &list.Item(i).FParams;
  return nullptr;
}

TEST_F(ContourGraphTest, AxisLegendsOfBothLayouts) {
  FillField(*g);
  g->Set_LegendStr(TGraphAxisTypes::gar_yAxis, "Height");
  g->Set_LegendStr(TGraphAxisTypes::gar_zAxis, "SPL");
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  const int32_t F = g->Get_FontHeight(TGraphLegendTypes::glg_Legends);
  const TRect gr = GR();
  // Half the graph rect's width, with + 1 because the right edge is included: 100 to 1099 is 1000
  // pixels, so Hw = 500. With F = 12 each legend may be 488 wide, which leaves 24 pixels between y
  // on the left and z on the right.
  const int32_t Hw = (gr.Right - gr.Left + 1) / 2;
  // Both legends share one line, a font height above the top of the axis legend area.
  const int32_t Y0 = g->GraphRects().AxisLeg.Top - F;
  const TGraphLegendDrawRec* z = FindLegend(*g, TGraphLegendItemTypes::glt_zAxis);
  const TGraphLegendDrawRec* y = FindLegend(*g, TGraphLegendItemTypes::glt_yAxis);
  ASSERT_TRUE(z && y);
  EXPECT_EQ(z->HorizAlign, kLegendAlignRight);
  EXPECT_EQ(z->X, gr.Right);
  EXPECT_EQ(y->HorizAlign, kLegendAlignLeft);
  EXPECT_EQ(y->X, gr.Left);
  EXPECT_EQ(z->Y, Y0);
  EXPECT_EQ(y->Y, Y0);
  EXPECT_EQ(z->W, Hw - F);
  EXPECT_EQ(y->W, Hw - F);
  EXPECT_NE(z->S.find("SPL"), std::string::npos) << z->S;
  EXPECT_NE(y->S.find("Height"), std::string::npos) << y->S;
  Show();
  ASSERT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("contour_graph_legends_horiz"))));

  // The vertical layout centres the z legend and turns the y legend upright. It takes effect with
  // SizeAll, after which both entries are looked up again.
  g->StyleLayout().FGrid.LegendLayout = TGraphLegendLayoutTypes::gll_Vert;
  g->SizeAll();
  z = FindLegend(*g, TGraphLegendItemTypes::glt_zAxis);
  y = FindLegend(*g, TGraphLegendItemTypes::glt_yAxis);
  ASSERT_TRUE(z && y);
  EXPECT_EQ(z->HorizAlign, kLegendAlignCenter);
  EXPECT_TRUE(y->IsVertical);
  EXPECT_EQ(y->X, g->GraphRects().AxisLeg.Left + g->GetSpacer() / 2);
  Show();
  ASSERT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("contour_graph_legends_vert"))));
}

// ---------------------------------------------------------------------------------------------------------------
// Stream

std::vector<uint8_t> Bytes(TWStreamer& s) { return {s.Memory(), s.Memory() + s.Size()}; }

std::vector<uint8_t> Write(TWGraph_Contour& g) {
  auto s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  // The bytes are copied out because the memory belongs to the streamer, which ends with this
  // function.
  return Bytes(*s);
}

void Read(TWGraph_Contour& g, TWStreamer& s) {
  // Returns to the start of the stream, since the callers hand it over after filling it.
  s.Reset();
  g.Set_Loading(true);
  try {
    g.StreamReader(s, true);
  } catch (...) {
    // The loading state is left on the failing path too, before the exception goes on to the
    // caller. AfterLoad runs just after a complete read.
    g.Set_Loading(false);
    throw;
  }
  g.Set_Loading(false);
  g.AfterLoad();
}

TEST_F(ContourGraphTest, StreamRoundTripGivesIdenticalBytes) {
  FillField(*g);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  // The graph owns these 5 bytes; they are filled through the returned pointer and have to
  // reappear in the stream.
  uint8_t* d = g->Alloc_UserParam("user", 5);
  for (int i = 0; i < 5; ++i) d[i] = static_cast<uint8_t>(i + 1);
  g->SetzContourRenderLevel({TContourRenderLevelTypes::crl_BelowValue, 70.0});
  const std::vector<uint8_t> first = Write(*g);
  auto s = TWStreamer::Create_Memory();
  // The size has to be set before the copy, so that Memory() has room for the bytes.
  s->SetSize(static_cast<int64_t>(first.size()));
  std::copy(first.begin(), first.end(), s->Memory());
  TWGraph_Contour back;
  Read(back, *s);
  // Writing the reloaded graph again compares everything the stream holds at once, without naming
  // the fields.
  EXPECT_EQ(Write(back), first);
  EXPECT_EQ(back.UserParam().IDStr, "user");
  EXPECT_EQ(back.UserParam().Size, 5);
  EXPECT_EQ(back.GetzContourRenderLevel().Value, 70.0);
}

// A contour block of an older version after an empty contour graph's marker-graph stream; fields the version
// lacks are left out.  aUserSize is written as the user-parameter size (from version 8).
std::unique_ptr<TWStreamer> LegacyBlock(int v, int32_t f11, int32_t f12, int32_t aUserSize = 0, int padTo = 0) {
  TWGraph_Contour src;
  auto s = TWStreamer::Create_Memory();
  // The qualified call bypasses the contour graph's own writer and writes just the marker-graph
  // part. The contour block is then put together by hand.
  src.TWGraph_Marker::StreamWriter(*s);
  // Stores the version. Every condition on v below decides whether a field exists in that version,
  // so order and limits must match what the reader expects.
  s->WriteBegin(v);
  s->WriteType(btLevel);
  s->WriteType(ut_Level);
  if (v <= 8) s->WriteDummyBytes(1);
  s->WriteInt(0);
  StreamWriter_AxisRangeArr(src.ZRangeState().FRanges_zAxis, *s);
  StreamWriter_AxisPrevRangeMat(src.ZRangeState().FPrevRanges_zAxis, *s);
  StreamWriter_AxisStepArr(src.ZRangeState().FSteps_zAxis, *s);
  src.yAxis().StreamWriter(*s);
  src.CurveList().StreamWriter(*s);
  if (v >= 2) {
    src.Grid(0).StreamWriter(*s);
    src.Grid(1).StreamWriter(*s);
  }
  // For v = 5 this field is written and the next is not; then follow the integer with one byte and
  // the 48 bytes that versions 5 and 6 have.
  if (v >= 3) s->WriteInt(f11);
  if (v >= 6) s->WriteInt(f12);
  if (v >= 4) {
    s->WriteInt(1);
    s->WriteDummyBytes(1);
  }
  if (v == 5 || v == 6) s->WriteDummyBytes(48);
  if (v >= 8) {
    // The stated size and the padTo bytes that follow are independent, so a test can state a size
    // that does not fit the data.
    s->WriteInt(aUserSize);
    s->WriteString("id");
    if (padTo > 0) s->WriteDummyBytes(padTo);
  }
  if (v >= 11) s->WriteBoolean(false);
  s->WriteEnd();
  return s;
}

TEST_F(ContourGraphTest, LegacyBlocksSetTheStylesContourType) {
  struct Case {
    int v;
    int32_t f11, f12;
    TContourTypes expected;
  };
  // The expected type depends on which fields the version has: both set give outlines only, field
  // 11 alone gives colours with outlines, and neither gives colours only.
  const std::vector<Case> cases = {
      {9, 1, 1, TContourTypes::con_OutlinesOnly},
      {5, 1, 1, TContourTypes::con_ColorsOutlines},  // field 12 is absent before version 6
      {2, 1, 1, TContourTypes::con_ColorsOnly},
  };
  for (const Case& k : cases) {
    auto s = LegacyBlock(k.v, k.f11, k.f12);
    TWGraph_Contour back;
    // None of the cases expects con_None, so a reader that left the style untouched would fail.
    back.StyleLayout().Contours().FContourType = TContourTypes::con_None;
    Read(back, *s);
    EXPECT_EQ(back.StyleLayout().Contours().FContourType, k.expected) << "version " << k.v;
  }
  // Version 11 rebuilds the z legend format from the stored unit.
  auto s = LegacyBlock(11, -1, -1);
  TWGraph_Contour back;
  Read(back, *s);
  EXPECT_EQ(back.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.U, ut_Level);
}

TEST_F(ContourGraphTest, UserParameterSizeIsCheckedBeforeAllocating) {
  // The largest 32-bit size is far more than the 200 bytes that follow, and the other is negative.
  // Both must be refused, with the parameter size still 0 afterwards.
  for (int32_t size : {int32_t{2147483647}, int32_t{-5}}) {
    auto s = LegacyBlock(11, -1, -1, size, 200);
    TWGraph_Contour back;
    EXPECT_THROW(Read(back, *s), EBrokenStream) << size;
    EXPECT_EQ(back.UserParam().Size, 0);
  }
}

TEST_F(ContourGraphTest, AssignGraphPropertiesCopiesTheZStateNotTheData) {
  FillField(*g);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  // Set after UpdateGraph, which would otherwise replace these ranges with ones taken from the
  // data.
  g->SetzRange({50.0, 90.0});
  g->SetyRange({0.0, 10.0});
  g->SetzContourRenderLevel({TContourRenderLevelTypes::crl_BelowRelValue, 12.0});
  g->Alloc_UserParam("u", 3);
  TWGraph_Contour other;
  other.AssignGraphProperties(*g);
  EXPECT_EQ(other.GetzRange(), (TMinMaxRec{50.0, 90.0}));
  EXPECT_EQ(other.GetyRange(), (TMinMaxRec{0.0, 10.0}));
  // The z history is copied along with the range, so a range reset in the copy has the same
  // entries to go back to.
  EXPECT_EQ(other.ZRangeState().FPrevRanges_zAxis, g->ZRangeState().FPrevRanges_zAxis);
  EXPECT_EQ(other.ContourRenderLevels(), g->ContourRenderLevels());
  EXPECT_FALSE(other.HasValues());
  // SetUp switched the legend on in the source, so false here shows that this setting is not
  // copied. The same goes for the 3 bytes of user parameter.
  EXPECT_FALSE(other.GetShowContourLevelLegend());
  EXPECT_EQ(other.UserParam().Size, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog entries

TEST_F(ContourGraphTest, DialogEntries) {
  std::vector<std::string> calls;
  // Captured by reference, so changing it between two calls changes the dialog's answer from
  // cancelled to confirmed.
  bool legendsOk = false;
  ContourGraphDialogs d;
  d.Execute_Range = [&](TWGraph_Contour&, TGraphAxisTypes, int32_t mode) {
    calls.push_back("range " + std::to_string(mode));
  };
  d.Execute_Layout = [&](TWGraph_Contour&, TGraphAxisTypes, int32_t mode) {
    calls.push_back("layout " + std::to_string(mode));
  };
  d.Execute_EditLegends = [&](TWGraph_Contour&, TGraphLegendItemTypes, int32_t) {
    calls.push_back("legends");
    return legendsOk;
  };
  d.Execute_Property = [&](TWGraph_Contour&, int32_t mode, const TPoint& p) {
    calls.push_back("property " + std::to_string(mode) + " " + std::to_string(p.X) + "," + std::to_string(p.Y));
  };
  d.Execute_Scaling = [&](TWGraph_Contour&, int32_t mode) { calls.push_back("scaling " + std::to_string(mode)); };
  // Declared after the locals that the hooks refer to, so it is destroyed before them.
  ScopedContourGraphDialogs scoped(d);
  g->Clear_Modified();
  g->Execute_Range(TGraphAxisTypes::gar_zAxis);
  EXPECT_TRUE(g->Has_Modified());
  g->Execute_Layout(TGraphAxisTypes::gar_xAxis);
  int updates = 0;
  g->FOnUpdateGraph = [&](TObject*) { ++updates; };
  g->Execute_EditLegends(TGraphLegendItemTypes::glt_zAxis);
  EXPECT_EQ(updates, 0);  // cancelled
  legendsOk = true;
  g->Execute_EditLegends(TGraphLegendItemTypes::glt_zAxis);
  EXPECT_EQ(updates, 1);
  g->Execute_GraphProperty(-1, -1);
  // A point of (-1, -1) arrives in the dialog as mode 0 with the point 0,0. A real point is passed
  // on with mode -1.
  g->Execute_GraphProperty(12, 34);
  g->Execute_CurvesScaling();
  // The list also fixes the order of the calls. "legends" appears twice because the cancelled
  // dialog was opened as well; just the update after it was left out.
  EXPECT_EQ(calls, (std::vector<std::string>{"range 3", "layout 3", "legends", "legends", "property 0 0,0",
                                             "property -1 12,34", "scaling 3"}));
}

}  // namespace contour_graph_test
