// The balloon graph driven offscreen (no GL context here): a new graph, the 10-degree cube balloon of the style
// test window, merging, a graph without values, rotation with the mouse, zoom and range reset, the readouts and
// property copy, the stream, the dialog entries, the mesh export and the mesh failure.  Pictures:
// build/test/screenshots/ballon_graph_*.png.

#include "XG_Graph_Ballon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "PrivateMessages.h"
#include "VantuTestPaths.h"
#include "W_Math0.h"
#include "W_Math2.h"
#include "W_Stream.h"
#include "XG_Ballon_Mesh.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Filer.h"
#include "XG_GraphFileOfGraph.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_UserParam.h"
#include "XG_Utils_Mapping.h"

namespace ballon_graph_test {

// One curve per direction over the abscissa 100, 200, with the pressure 0.05 + |cos theta| (a dipole whose level
// spans about -26 .. 0 dB); ExtParam.Coord the direction in spherical degrees.
void FillList(TCurveDataListBallon& list, const std::vector<T3Vector>& dirs) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 2, static_cast<int32_t>(dirs.size()), false, ut_Frequency, ut_SCI);
  list.Create_SharedCurves(r);
  for (int32_t c = 0; c < static_cast<int32_t>(dirs.size()); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    const T3Vector d = Vec3_Normalize(dirs[static_cast<size_t>(c)]);
    for (int32_t i = 0; i < 2; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{0.05 + std::abs(d.z), 0.0});
    cd.ExtParam.CoordType = gcs_Spherical;
    cd.ExtParam.Coord = Cart_ToSpherical(d, true);
    cd.Check_Curve();
  }
}

// The mesher's regular cube (at 10 degrees 386 directions, as the style test window builds its sample).
std::vector<T3Vector> Cube10(double aRes = 10.0) {
  TBallonMesher m;
  m.Setup(TBallonMeshTypes::bmt_RegularCube, TSpherePartSet{}, 1.0, aRes);
  std::vector<T3Vector> dirs;
  for (const auto& p : m.Points()) dirs.push_back(p->CartesianCoord());
  return dirs;
}

std::vector<uint8_t> Written(TWGraph_Ballon& g) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

void ReadInto(TWGraph_Ballon& g, const std::vector<uint8_t>& bytes) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s->Reset();
  g.StreamReader(*s, true);
}

std::string Screenshot(const std::string& name) {
  QDir().mkpath(QStringLiteral("screenshots"));
  return "screenshots/" + name + ".png";
}

// The legend texts of an item type in the graph's axis-legend list.
std::vector<TGraphLegendDrawRec> Legends(const TWGraph_Ballon& g, TGraphLegendItemTypes aType) {
  std::vector<TGraphLegendDrawRec> out;
  const TDrawAxisLegendList& list = g.DrawAxisLegendList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list.Item(i).FParams.ItemType == aType) out.push_back(list.Item(i).FParams);
  }
  return out;
}

// The angle (degrees) between the 3 x 3 rotation blocks of two GL matrices.
double AngleBetween(const TOpenGLMatrix4& a, const TOpenGLMatrix4& b) {
  double tr = 0.0;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) tr += double(a[k * 4 + j]) * double(b[k * 4 + j]);
  return std::acos(std::clamp((tr - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// A mouse move with the left button held and the given modifiers.
void MoveTo(QWidget& w, const QPoint& p, Qt::KeyboardModifiers mods) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, mods);
  QApplication::sendEvent(&w, &e);
}

class BallonGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    g = std::make_unique<TWGraph_Ballon>();
    TGraphStyle_Layout& s = g->StyleLayout();
    s.FFont.Size = 9;
    s.FFont.SizeGraphDyn = false;
    s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    g->resize(800, 600);
  }
  void Fill(bool aMerge = true, double aRes = 10.0) {
    FillList(list, Cube10(aRes));
    g->Set_CurveDataListSource(&list);
    g->Setup_BallonDataPoints(list, false, aMerge);
    g->Update_Values(100.0);
  }
  void Show() {
    g->SizeAll();
    g->Paint_All(false, false);
  }
  TCurveDataListBallon list;
  std::unique_ptr<TWGraph_Ballon> g;
};

TEST_F(BallonGraphTest, NewGraphHasTheBaseMeshAndTheInitialRotation) {
  EXPECT_EQ(g->GraphType(), TGraphTypes::gt_Ballon);
  EXPECT_EQ(g->FMeshViewSet, TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Contour});
  EXPECT_FALSE(g->FShowContourLevelLegend);
  EXPECT_EQ(g->BallonData().NumPoints(), 12);
  EXPECT_EQ(g->BallonData().Triangles().size(), 20u);
  EXPECT_EQ(g->ActionTargetKind(), GraphActionTargetKind::BallonGraph);
  Show();
  // The initial view (-60, 0, 0) read back from the free arc-ball's matrix (x = -atan2(-m[6], m[5])).
  EXPECT_EQ(g->MarkerLegend().MarkerStr, "X=-60.0°, Y=  0.0°, Z=  0.0°");
  // The 3-D window covers the graph rectangle.
  const TRect& gr = g->GraphRect();
  EXPECT_EQ(g->GLWindow().geometry(), QRect(gr.Left, gr.Top, gr.Right - gr.Left + 1, gr.Bottom - gr.Top + 1));
  // z axis types: only the contour set is admitted.
  const struct {
    TAxisTypes in, out;
  } types[] = {{dat_log, dat_lin}, {dat_liz, dat_liz}, {dat_lib, dat_lib}, {dat_lin, dat_lin}};
  for (const auto& t : types) {
    g->SetzAxisType(t.in);
    EXPECT_EQ(g->GetzAxisType(), t.out) << int(t.in);
  }
  // Without a curve source the graph has no list; nothing is found and nothing asserts.
  TWGraph_Ballon plain;
  EXPECT_EQ(plain.GetCurveDataList(), nullptr);
  EXPECT_EQ(plain.Get_CurveOnID(12345), nullptr);
}

TEST_F(BallonGraphTest, CubeBalloonRangesContoursAndShowsItsLevelLegend) {
  g->FShowContourLevelLegend = true;
  g->SetzBodeType(btLevel);
  Fill();
  ASSERT_TRUE(g->HasValues());
  EXPECT_EQ(g->BallonData().NumPoints(), 386);
  EXPECT_EQ(g->BallonData().Triangles().size(), 768u);  // closed: T = 2 V - 4
  g->UpdateGraph(TGraphAxisSet{});
  TMinMaxRec ext{};
  ASSERT_TRUE(g->BallonData().Get_Extrema(btLevel, ext));
  const TMinMaxRec z = g->GetzRange();
  EXPECT_LE(z.min, ext.min);
  EXPECT_GE(z.max, ext.max);
  EXPECT_LT(z.max - z.min, 2.0 * (ext.max - ext.min));
  // The level legend holds the contours' levels.
  EXPECT_TRUE(g->HasLegends(true));
  EXPECT_TRUE(g->LevelLegend().HasLevels());
  EXPECT_FALSE(g->GLWindow().BallonContours().DrawArrays().FillVertices.empty());
  Show();
  EXPECT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("ballon_graph_cube10"))));
  // With values the four horizontal texts: z legend and unit part left, parameter caption and value right, at
  // the positions and widths of the layout rectangles.
  g->Set_LegendStr(TGraphAxisTypes::gar_zAxis, "Sound");
  Show();
  const TGraphRectRec& rects = g->GraphRects();
  const GraphSymbolSizes sym = Get_GraphSymbolSizes();
  const int32_t F = g->Get_FontHeight(TGraphLegendTypes::glg_Legends);
  const int32_t cx = (rects.Graph.Left + rects.Graph.Right) / 2;
  const int32_t Y0 = rects.AxisLeg.Top - F;
  const int32_t W1 = cx - rects.AxisLeg.Left - sym.Size;
  const int32_t W2 = rects.NumLeg.Right - cx - sym.Size;
  auto find = [&](TGraphLegendItemTypes type, int32_t y) {
    for (const TGraphLegendDrawRec& r : Legends(*g, type))
      if (r.Y == y) return r;
    ADD_FAILURE() << "no legend at row " << y;
    return TGraphLegendDrawRec{};
  };
  const struct {
    TGraphLegendItemTypes type;
    int32_t y, x, w, align;
    std::string text;
  } rows[] = {
      {TGraphLegendItemTypes::glt_zAxis, Y0, rects.AxisLeg.Left + sym.Half, W1, kLegendAlignLeft, "Sound"},
      {TGraphLegendItemTypes::glt_zAxis, rects.AxisLeg.Top, rects.AxisLeg.Left + sym.Half, Get_TwoThirdsOf(W1),
       kLegendAlignLeft, "Level  (dB)"},
      {TGraphLegendItemTypes::glt_yAxis, Y0, rects.NumLeg.Right - sym.Half, W2, kLegendAlignRight, "Parameter"},
      {TGraphLegendItemTypes::glt_yAxis, rects.AxisLeg.Top, rects.NumLeg.Right - sym.Half, Get_TwoThirdsOf(W2),
       kLegendAlignRight, "100 Hz"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const TGraphLegendDrawRec r = find(row.type, row.y);
    EXPECT_EQ(r.X, row.x);
    EXPECT_EQ(r.W, row.w);
    EXPECT_EQ(r.HorizAlign, row.align);
    EXPECT_EQ(r.S, row.text);
  }
  // aHasMesh rebuilds only the 3-D mesh from the data as they are.
  const int32_t points = g->BallonData().NumPoints();
  TCurveDataListBallon other;
  FillList(other, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}});
  g->Setup_BallonDataPoints(other, true, true);
  EXPECT_EQ(g->BallonData().NumPoints(), points);
}

TEST_F(BallonGraphTest, MergingJoinsCloseDirectionsOnlyWhenAsked) {
  auto dirs = [](double apart) {
    return std::vector<T3Vector>{Spherical_ToCart({1, 90, 0}, true), Spherical_ToCart({1, 90, apart}, true),
                                 Spherical_ToCart({1, 0, 0}, true), Spherical_ToCart({1, 180, 0}, true)};
  };
  auto withCurves = [](const TBallonData& b) {
    int32_t n = 0;
    for (int32_t k = 0; k < b.NumPoints(); ++k) n += b.Get_Point(k).Curves().empty() ? 0 : 1;
    return n;
  };
  ASSERT_DOUBLE_EQ(g->StyleLayout().FBallon.MergeAngle, 2.0);
  TCurveDataListBallon l;
  FillList(l, dirs(0.9));
  g->Setup_BallonDataPoints(l, false, false);
  EXPECT_EQ(withCurves(g->BallonData()), 4);
  g->Setup_BallonDataPoints(l, false, true);
  EXPECT_EQ(withCurves(g->BallonData()), 3);
  EXPECT_EQ(g->BallonData().Get_Point(0).Curves().size(), 2u);
}

TEST_F(BallonGraphTest, WithoutValuesTheRangeStaysAndTheParameterLegendIsEmpty) {
  g->SetzRange({-30.0, 10.0});
  const TMinMaxRec before = g->GetzRange();
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_zAxis});
  EXPECT_FALSE(g->HasValues());
  EXPECT_EQ(g->GetzRange(), before);
  Show();
  std::vector<TGraphLegendDrawRec> pl = Legends(*g, TGraphLegendItemTypes::glt_yAxis);
  ASSERT_EQ(pl.size(), 1u);
  EXPECT_EQ(pl[0].S, "Parameter");
  g->StyleLayout().FGrid.LegendLayout = TGraphLegendLayoutTypes::gll_Vert;
  Show();
  pl = Legends(*g, TGraphLegendItemTypes::glt_yAxis);
  ASSERT_EQ(pl.size(), 1u);
  EXPECT_EQ(pl[0].S, "Parameter: ");
  EXPECT_TRUE(pl[0].IsVertical);
  EXPECT_TRUE(g->Surface().Picture().save(QString::fromStdString(Screenshot("ballon_graph_empty_vert"))));
}

TEST_F(BallonGraphTest, RotationWithTheMouse) {
  Fill();
  g->show();
  g->UpdateGraph(TGraphAxisSet{});
  Show();
  const TRect gr = g->GraphRect();
  const std::string readout = g->MarkerLegend().MarkerStr;
  // Outside the graph rectangle nothing starts.
  g->Clear_Modified();
  const TOpenGLMatrix4 m0 = g->GLWindow().ArcBall().Get_OpenGLMatrix();
  QTest::mousePress(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(gr.Left - 3, gr.Top - 3));
  QTest::mouseMove(g.get(), QPoint(gr.Left + 40, gr.Top + 40));
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::NoModifier, QPoint(gr.Left + 40, gr.Top + 40));
  EXPECT_EQ(g->GLWindow().ArcBall().Get_OpenGLMatrix(), m0);
  EXPECT_EQ(g->MarkerLegend().MarkerStr, readout);
  // Inside: every move turns the view; a quarter of the graph's width from the centre (rotation rectangle three
  // times the graph's, ball radius a quarter of it) turns by 2 asin(1/3) = 38.9 degrees, up to the arc-ball's
  // 10-pixel snapping of both points.  The readout follows the release.
  const int w = gr.Right - gr.Left + 1;
  const QPoint c((gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2);
  const double r = 3.0 * w / 4.0;
  const double cx = gr.Left - w + 3.0 * w / 2.0;
  auto snapped = [](int v) { return std::round(v / 10.0) * 10.0; };
  const double expected = 2.0 * (std::asin((snapped(c.x() + w / 4) - cx) / r) - std::asin((snapped(c.x()) - cx) / r)) *
                          180.0 / std::numbers::pi;
  EXPECT_NEAR(expected, 2.0 * std::asin(1.0 / 3.0) * 180.0 / std::numbers::pi, 2.5);
  QTest::mousePress(g.get(), Qt::LeftButton, Qt::NoModifier, c);
  MoveTo(*g, c + QPoint(w / 8, 0), Qt::NoModifier);
  EXPECT_GT(AngleBetween(g->GLWindow().ArcBall().Get_OpenGLMatrix(), m0), 1.0);
  MoveTo(*g, c + QPoint(w / 4, 0), Qt::NoModifier);
  EXPECT_NEAR(AngleBetween(g->GLWindow().ArcBall().Get_OpenGLMatrix(), m0), std::abs(expected), 0.3);
  EXPECT_EQ(g->MarkerLegend().MarkerStr, readout);
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::NoModifier, c + QPoint(w / 4, 0));
  EXPECT_NE(g->MarkerLegend().MarkerStr, readout);
  EXPECT_EQ(g->MarkerLegend().MarkerStr, g->Get_RotAnglesStr());
  EXPECT_TRUE(g->Has_Modified());
  // Ctrl: only about the vertical, whatever the vertical movement.
  const TOpenGLMatrix4 m1 = g->GLWindow().ArcBall().Get_OpenGLMatrix();
  QTest::mousePress(g.get(), Qt::LeftButton, Qt::ControlModifier, c);
  MoveTo(*g, c + QPoint(0, w / 4), Qt::ControlModifier);
  EXPECT_NEAR(AngleBetween(g->GLWindow().ArcBall().Get_OpenGLMatrix(), m1), 0.0, 0.1);
  MoveTo(*g, c + QPoint(w / 4, w / 4), Qt::ControlModifier);
  EXPECT_NEAR(AngleBetween(g->GLWindow().ArcBall().Get_OpenGLMatrix(), m1), std::abs(expected), 0.3);
  QTest::mouseRelease(g.get(), Qt::LeftButton, Qt::ControlModifier, c + QPoint(0, w / 4));
}

TEST_F(BallonGraphTest, ZoomOverTheLevelLegendAndRangeReset) {
  g->FShowContourLevelLegend = true;
  Fill();
  g->UpdateGraph(TGraphAxisSet{});
  Show();
  std::vector<TGraphRangeTypes> ranges, siblings;
  g->FOnRangeSet = [&](TObject*, TGraphRangeTypes t) { ranges.push_back(t); };
  g->FOnRangeSetForSibling = [&](TObject*, TGraphRangeTypes t) { siblings.push_back(t); };
  const TMinMaxRec before = g->GetzRange();
  // An unusable range changes nothing, not even the modified mark.
  g->Clear_Modified();
  g->Apply_ZoomRange({5.0, 5.0}, false, TGraphAxisTypes::gar_zAxis);
  EXPECT_FALSE(g->Has_Modified());
  EXPECT_EQ(g->GetzRange(), before);
  // A band from the middle to below the legend: the lower bound rounded to two significant digits.
  const TRect inner = g->LevelLegend().RectInner();
  const int mid = (inner.Top + inner.Bottom) / 2;
  const int below = inner.Bottom + 6;
  TGraphRangeRec zRE;
  g->GetzRangeEx(zRE);
  const double expectLow = Floor_2SignifDigits(g->LevelLegend().PixelToValue(below, zRE));
  g->Apply_ZoomRange({double(mid), double(below)}, false, TGraphAxisTypes::gar_zAxis);
  EXPECT_DOUBLE_EQ(g->GetzRange().min, expectLow);
  EXPECT_LT(g->GetzRange().max, before.max);
  EXPECT_TRUE(g->Has_Modified());
  EXPECT_EQ(ranges, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zAxisRange});
  EXPECT_EQ(siblings.size(), 1u);
  g->Apply_ZoomRange({double(mid), double(below)}, true, TGraphAxisTypes::gar_zAxis);
  EXPECT_EQ(ranges.size(), 2u);
  EXPECT_EQ(siblings.size(), 1u);  // only this graph
  // $8806 for z pops the history and answers 1.
  ASSERT_EQ(platform::Send_PrivateMessage(g.get(), platform::kMsgResetAxisRange,
                                          static_cast<std::intptr_t>(TGraphAxisTypes::gar_zAxis), 0),
            1);
  ASSERT_EQ(platform::Send_PrivateMessage(g.get(), platform::kMsgResetAxisRange,
                                          static_cast<std::intptr_t>(TGraphAxisTypes::gar_zAxis), 1),
            1);
  EXPECT_EQ(g->GetzRange(), before);
  EXPECT_EQ(siblings.size(), 2u);
  // A band from the middle to above the legend keeps the label below its bottom as the lower bound (the shared
  // rule of the contour graph; it was lost to 0 here once).
  Show();
  g->GetzRangeEx(zRE);
  double labelBelowMid = before.min;
  for (const auto& label : g->LevelLegend().LevelLegends()) {
    if (label.Rast > mid) {
      labelBelowMid = label.Raster;
      break;
    }
  }
  ASSERT_GT(labelBelowMid, before.min);
  const double expectHigh = Ceil_2SignifDigits(g->LevelLegend().PixelToValue(inner.Top - 4, zRE));
  g->Apply_ZoomRange({double(inner.Top - 4), double(mid)}, false, TGraphAxisTypes::gar_zAxis);
  EXPECT_DOUBLE_EQ(g->GetzRange().min, labelBelowMid);
  EXPECT_DOUBLE_EQ(g->GetzRange().max, expectHigh);
}

TEST_F(BallonGraphTest, ReadoutPropertiesCopyReportAndClear) {
  Fill();
  g->UpdateGraph(TGraphAxisSet{});
  Show();
  ASSERT_FALSE(g->MarkerLegend().MarkerStr.empty());
  g->Set_MarkerReadout(nullptr, nullptr);
  EXPECT_EQ(g->MarkerLegend().MarkerStr, "");
  T2Vector absc{1, 2};
  Complex v{3, 4};
  EXPECT_FALSE(g->Get_SelMarker_Value(btLevel, false, absc, v));
  EXPECT_EQ(absc, (T2Vector{0, 0}));

  // The property copy takes the z settings with both histories and nothing else.
  TWGraph_Ballon target;
  g->SetzBodeType(btPhase);
  g->SetzRange({-90.0, 90.0});
  g->SetzRange({-45.0, 45.0});
  g->SetzLigShift(3.0);
  g->FMeshViewSet = TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Points};
  g->FShowContourLevelLegend = true;
  const int32_t targetPoints = target.BallonData().NumPoints();
  target.AssignGraphProperties(*g);
  EXPECT_EQ(target.GetzBodeType(), btPhase);
  EXPECT_EQ(target.GetzRange(), (TMinMaxRec{-45.0, 45.0}));
  EXPECT_EQ(target.GetzLigShift(), 3.0);
  EXPECT_EQ(target.ZRangeState().FPrevRanges_zAxis, g->ZRangeState().FPrevRanges_zAxis);
  EXPECT_EQ(target.ZRangeState().FPrevLogGaps_zAxis, g->ZRangeState().FPrevLogGaps_zAxis);
  EXPECT_EQ(target.FMeshViewSet, TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Contour});
  EXPECT_FALSE(target.FShowContourLevelLegend);
  EXPECT_EQ(target.BallonData().NumPoints(), targetPoints);

  // The report: the balloon data's lines, two blank lines, the info split at " \n " in any case.
  g->SetInfoStr("first \\n second \\N third");
  TStringVector lines;
  g->Get_OrgProperties(lines);
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" ", " ", "first", "second", "third"}));

  // Clear re-enables the control also when clearing fails.
  g->FOnClearing = [] { throw std::runtime_error("clear failed"); };
  EXPECT_THROW(g->Clear(), std::runtime_error);
  EXPECT_TRUE(g->isEnabled());
  EXPECT_THROW(g->Clear_Data(), std::runtime_error);
  EXPECT_TRUE(g->isEnabled());
  g->FOnClearing = nullptr;
  g->Clear();
  EXPECT_TRUE(g->isEnabled());
  EXPECT_FALSE(g->HasValues());
}

TEST_F(BallonGraphTest, StreamRoundTripAndDamagedBlocks) {
  Fill();
  g->UpdateGraph(TGraphAxisSet{});
  g->GLWindow().ArcBall().Set_RotAngles({10.0, 20.0, 30.0});
  g->FMeshViewSet = TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Mesh, TBallonMeshViewTypes::bmv_Points};
  uint8_t* data = g->Alloc_UserParam("user", 5);
  for (int i = 0; i < 5; ++i) data[i] = static_cast<uint8_t>(i + 1);
  const std::vector<uint8_t> bytes = Written(*g);
  TWGraph_Ballon copy;
  copy.Set_CurveDataListSource(&list);
  ReadInto(copy, bytes);
  copy.AfterLoad();
  EXPECT_EQ(Written(copy), bytes);
  EXPECT_EQ(copy.FMeshViewSet, g->FMeshViewSet);
  EXPECT_EQ(copy.UserParam().IDStr, "user");
  EXPECT_EQ(copy.BallonData().NumPoints(), 386);
  EXPECT_TRUE(copy.HasValues());  // the points found their curves on the list

  // A copy read without identities, over a copy of the curve list read the same way, finds its curves by the
  // previous identities (as the picture window copies a balloon).
  TCurveDataListBallon listCopy;
  {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    list.StreamWriter(*s);
    s->Reset();
    listCopy.StreamReader(*s, false);
    listCopy.AfterLoad();
  }
  TWGraph_Ballon picture;
  picture.Set_CurveDataListSource(&listCopy);
  {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->Reset();
    picture.StreamReader(*s, false);
  }
  picture.AfterLoad();
  EXPECT_TRUE(picture.HasValues());

  // A mesh-view count of 4 skips four bytes and leaves the set empty.
  {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    s->WriteBegin(1);
    s->WriteInt(4);
    for (int i = 0; i < 4; ++i) s->WriteBoolean(true);
    s->WriteEnd();
    s->Reset();
    TBallonMeshViewSet set{TBallonMeshViewTypes::bmv_Contour};
    StreamReader_BallonMeshViewSet(set, *s);
    EXPECT_EQ(set, TBallonMeshViewSet{});
  }
  // A user-parameter size of 2^31 - 1 in a short stream is a broken stream, not an allocation.
  {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    s->WriteBegin(1);
    s->WriteInt(0x7FFFFFFF);
    s->WriteString("big");
    std::vector<uint8_t> tail(200, 0);
    s->WriteBytes(tail.data(), 200);
    s->WriteEnd();
    s->Reset();
    s->ReadBegin(1);
    TCurveUserParamRec rec;
    EXPECT_THROW(StreamReader_GraphUserParam(rec, *s), EBrokenStream);
    EXPECT_EQ(rec.Size, 0);
  }
}

TEST_F(BallonGraphTest, DialogEntriesGetTheGraphAndThePlacement) {
  std::vector<std::string> calls;
  BallonGraphDialogs d;
  d.Execute_Range = [&](TWGraph_Ballon& gr, TGraphAxisTypes, int32_t mode) {
    EXPECT_EQ(&gr, g.get());
    calls.push_back("range " + std::to_string(mode));
  };
  d.Execute_Layout = [&](TWGraph_Ballon&, TGraphAxisTypes, int32_t mode) {
    calls.push_back("layout " + std::to_string(mode));
  };
  d.Execute_EditLegends = [&](TWGraph_Ballon&, TGraphLegendItemTypes, int32_t mode) {
    calls.push_back("legends " + std::to_string(mode));
    return true;
  };
  d.Execute_Property = [&](TWGraph_Ballon&, int32_t mode, const TPoint& p) {
    calls.push_back("property " + std::to_string(mode) + " " + std::to_string(p.X));
  };
  d.Execute_Scaling = [&](TWGraph_Ballon&, int32_t mode) { calls.push_back("scaling " + std::to_string(mode)); };
  ScopedBallonGraphDialogs scoped(d);
  g->Execute_Range(TGraphAxisTypes::gar_zAxis);
  g->Execute_Layout(TGraphAxisTypes::gar_zAxis);
  g->Execute_EditLegends(TGraphLegendItemTypes::glt_zAxis);
  g->Execute_GraphProperty(-1, -1);
  g->Execute_GraphProperty(40, 50);
  static_cast<GraphActionTarget&>(*g).Execute_BallonScaling();
  g->SetNoDialogs(true);
  g->Execute_EditLegends(TGraphLegendItemTypes::glt_zAxis);
  g->Execute_Range(TGraphAxisTypes::gar_zAxis);  // only the legends look at NoDialogs
  EXPECT_EQ(calls, (std::vector<std::string>{"range 3", "layout 3", "legends 3", "property 0 0", "property -1 40",
                                             "scaling 3", "range 3"}));
}

TEST_F(BallonGraphTest, MeshExportThroughTheSaveDialog) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("mesh.txt").toStdString();
  platform::ScriptedFileDialogResponder files({platform::FileDialogAnswer{true, file, 1}});
  platform::Set_FileDialogResponder(&files);
  // '.' decimals whatever the number locale.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string savedLocale = previous != nullptr ? previous : "C";
  EXPECT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
  g->Execute_ExportMesh();
  std::setlocale(LC_ALL, savedLocale.c_str());
  platform::Set_FileDialogResponder(nullptr);
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(files.Requests()[0].filter, "Text files (*.txt)|*.txt|Any files (*.*)|*.*");
  EXPECT_EQ(files.Requests()[0].defaultExt, "txt");
  EXPECT_EQ(files.Requests()[0].kind, platform::FileDialogKind::Save);
  auto readAll = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string golden =
      readAll(std::string(VANTU_SOURCE_DIR) + "/tests/graph/contour_balloon/data/ballon_base_mesh.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(readAll(file), golden);

  // A read-only target: the save-error box, the earlier file byte-identical.
  ::chmod(file.c_str(), 0444);
  ::chmod(dir.path().toStdString().c_str(), 0555);
  Fill();
  g->UpdateGraph(TGraphAxisSet{});
  platform::ScriptedResponder boxes;
  {
    platform::ScopedDialogResponder scope(&boxes);
    platform::ScriptedFileDialogResponder again({platform::FileDialogAnswer{true, file, 1}});
    platform::Set_FileDialogResponder(&again);
    g->Execute_ExportMesh();
    platform::Set_FileDialogResponder(nullptr);
  }
  ::chmod(dir.path().toStdString().c_str(), 0755);
  ::chmod(file.c_str(), 0644);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text.rfind("Unable to save file ", 0), 0u);
  EXPECT_EQ(readAll(file), golden);
  // Cancel writes nothing.
  const std::string other = dir.filePath("cancelled.txt").toStdString();
  platform::ScriptedFileDialogResponder cancel({platform::FileDialogAnswer{false, other, 1}});
  platform::Set_FileDialogResponder(&cancel);
  g->Execute_ExportMesh();
  platform::Set_FileDialogResponder(nullptr);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(other)));
}

TEST_F(BallonGraphTest, AMeshFailureShowsItsTextAndTheRestWorks) {
  g->MaxTriangles = 500;
  Fill();
  EXPECT_EQ(g->MeshErrorText(), "Over-flow in spherical triangulisation (313)");
  g->UpdateGraph(TGraphAxisSet{});
  Show();
  EXPECT_FALSE(g->GLWindow().isVisibleTo(g.get()));
  // The red error text lies near the graph rectangle's top-left corner.
  const QImage& pic = g->Surface().Picture();
  const TRect gr = g->GraphRect();
  int red = 0;
  for (int y = gr.Top + 10; y < gr.Top + 30; ++y)
    for (int x = gr.Left + 10; x < gr.Left + 200; ++x) red += pic.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 100);
  EXPECT_TRUE(pic.save(QString::fromStdString(Screenshot("ballon_graph_mesh_error"))));
  // A good mesh afterwards clears it.
  g->MaxTriangles = kDelaunayDefaultMaxTriangles;
  g->Setup_BallonDataPoints(list, false, true);
  EXPECT_EQ(g->MeshErrorText(), "");
  EXPECT_TRUE(g->GLWindow().isVisibleTo(g.get()));
}

TEST_F(BallonGraphTest, WithoutAContextPicturesAreBlankAndThePickReadoutEmpty) {
  Fill();
  g->UpdateGraph(TGraphAxisSet{});
  Show();
  ASSERT_FALSE(g->GLWindow().HasContext());
  g->FMeshViewSet = TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Points};
  g->SizeAll();
  const TRect gr = g->GraphRect();
  g->Update_CursorAtPoint(TGraphShiftState{}, TPoint{(gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2});
  EXPECT_EQ(g->GLWindow().PickReadout(), "Pickname:" + std::string(25, ' '));
  // The picture: white (blank) in the graph rectangle.
  QImage img;
  g->Picture_Bitmap32(img, TGraphDoExtPaintSet{}, TGraphCtrlExtPaintSet{});
  ASSERT_FALSE(img.isNull());
  const int cx = (gr.Left + gr.Right) / 2 - g->GetOuterRect().Left;
  const int cy = (gr.Top + gr.Bottom) / 2 - g->GetOuterRect().Top;
  EXPECT_EQ(img.pixel(cx, cy) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace ballon_graph_test

namespace ballon_graph_test {

// The graph files of a new graph and of a 30-degree cube balloon (26 points, turned, points view, user parameters) are
// written and read back; the fuzz seeds (copies of both) load; a truncated file fails and leaves the graph as it was.
TEST_F(BallonGraphTest, GraphFilesAndTheFuzzSeedsLoad) {
  QDir().mkpath(QStringLiteral("screenshots"));
  {
    TGraphFileOfGraph file(*g);
    Save_GraphFile(file, "screenshots/empty_ballon_graph");
  }
  Fill(true, 30.0);
  g->UpdateGraph(TGraphAxisSet{});
  g->GLWindow().ArcBall().Set_RotAngles({-60.0, 15.0, 30.0});
  g->FMeshViewSet = TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Points};
  g->Alloc_UserParam("seed", 3);
  {
    TGraphFileOfGraph file(*g);
    Save_GraphFile(file, "screenshots/cube_ballon_graph");
  }
  const std::string seeds = std::string(VANTU_SOURCE_DIR) + "/tests/fuzz/seeds/fuzz_ballon_graph/";
  for (const std::string& path :
       {std::string("screenshots/empty_ballon_graph"), std::string("screenshots/cube_ballon_graph"),
        seeds + "empty_ballon_graph", seeds + "cube_ballon_graph"}) {
    SCOPED_TRACE(path);
    TWGraph_Ballon loaded;
    TGraphFileOfGraph file(loaded);
    ASSERT_NO_THROW(Load_GraphFile(file, path));
    const bool cube = path.find("cube") != std::string::npos;
    EXPECT_EQ(loaded.BallonData().NumPoints(), cube ? 26 : 12);
    EXPECT_EQ(loaded.FMeshViewSet, cube ? TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Points}
                                        : TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Contour});
    if (cube) EXPECT_EQ(loaded.UserParam().IDStr, "seed");
  }
  std::ifstream in("screenshots/cube_ballon_graph", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  TWGraph_Ballon target;
  const std::vector<uint8_t> before = Written(target);
  TGraphFileOfGraph file(target);
  EXPECT_THROW(Load_GraphFileBytes(file, bytes.data(), bytes.size() - 40), Exception);
  EXPECT_EQ(Written(target), before);
}

}  // namespace ballon_graph_test
