// The processing window on a laid-out graph base: pools, selection, edge drags and releases, readout, drawing
// probes and the stream block.

#include "XG_Marker_ProcWin.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <memory>
#include <vector>

#include "MarkerTestGraph.h"
#include "ProcWinTestSupport.h"
#include "W_Procs_Geometry.h"
#include "W_Stream.h"

namespace marker_procwin_test {

using marker_test_support::kRgbRed;
using marker_test_support::kRgbWhite;
using marker_test_support::kRgbYellow;
using marker_test_support::MarkerTestGraph;
using C = TGraphProcWinCompTypes;

class ProcWinTest : public ::testing::Test {
 protected:
  // A cartesian graph, x 0..1000 on the plot rectangle (40, 30)-(340, 230): 0.3 pixels per unit, pool 4 x 8.
  void SetUp() override {
    DejaVuTestApp();
    Set_ScreenPixelsPerInch(96);
    g = std::make_unique<MarkerTestGraph>(TGraphTypes::gt_Cartesian);
    g->resize(400, 300);
    g->SetxRange({0.0, 1000.0});
    g->Use_Rects({40, 30, 340, 230});
    ASSERT_EQ(g->Get_PoolSize().W, 4);
    w = std::make_unique<TGraphProcWin>(g.get());
    w->GenerallyEnabled = true;
  }
  void Set(const TGraphProcWinRec& r) {
    w->SetParamRec(r);
    w->ResizeMarker();
  }
  // A point inside the main handle of an edge at pixel x (just above the plot).
  static TPoint MainAt(int32_t x) { return {x, 30 - 5}; }
  static TPoint SubAt(int32_t x) { return {x, 30 + 5}; }
  // A click: mouse-down, grab offset.
  bool Click(const TPoint& p, bool ctrl = false) {
    const bool hit = w->MouseDownCheck(p, ctrl);
    w->SetClickOffset(p);
    return hit;
  }

  std::unique_ptr<MarkerTestGraph> g;
  std::unique_ptr<TGraphProcWin> w;
};

TEST_F(ProcWinTest, CreatedInactiveWithStepEdgesAndTheUpperSide) {
  TGraphProcWin fresh(g.get());
  EXPECT_FALSE(fresh.Active());
  EXPECT_FALSE(fresh.GenerallyEnabled);
  EXPECT_EQ(fresh.ParamRec().SideType, pwst_Down);
  EXPECT_EQ(fresh.ParamRec().WinType1, pwt_Heav);
  EXPECT_TRUE(fresh.OnlyOnSelectedCurves());
  // Active is written only while the graph allows a window.
  fresh.SetActive(true);
  EXPECT_FALSE(fresh.Active());
  EXPECT_EQ(fresh.Calc_Window(5), 1.0);
  EXPECT_FALSE(fresh.MouseDownCheck({36, 34}, false));
}

TEST_F(ProcWinTest, PoolsCreateTheMissingEdges) {
  ASSERT_TRUE(Click({36, 34}));
  EXPECT_EQ(w->ClickType(), C::gpwc_Pool1);
  EXPECT_EQ(w->Get_CursorID(), 1003);
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main1}));
  ASSERT_TRUE(w->EnableFromPoolClick(false));
  EXPECT_TRUE(w->Active());
  EXPECT_EQ(w->ParamRec().SideType, pwst_Up);
  EXPECT_EQ(w->ParamRec().WinType1, pwt_Heav);
  EXPECT_EQ(w->ParamRec().v1main, 0.0);
  EXPECT_EQ(w->ParamRec().v1sub, 0.0);
  EXPECT_EQ(w->ClickType(), C::gpwc_Main1);
  EXPECT_EQ(w->M1(), (TPoint{40, 30}));
  EXPECT_TRUE(w->IsUsed1());
  // Pool 2 adds the upper edge at the range maximum.
  ASSERT_TRUE(Click({344, 34}));
  EXPECT_EQ(w->Get_CursorID(), 1004);
  ASSERT_TRUE(w->EnableFromPoolClick(false));
  EXPECT_EQ(w->ParamRec().SideType, pwst_Both);
  EXPECT_EQ(w->ParamRec().v2main, 1000.0);
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main2}));
  // A pool whose edge exists does nothing.
  const TGraphProcWinRec before = w->ParamRec();
  ASSERT_TRUE(Click({36, 34}));
  EXPECT_FALSE(w->EnableFromPoolClick(true));
  EXPECT_EQ(w->ParamRec(), before);
}

TEST_F(ProcWinTest, PoolWithCtrlMakesAHannEdge) {
  ASSERT_TRUE(Click({344, 34}, true));
  ASSERT_TRUE(w->EnableFromPoolClick(true));
  EXPECT_EQ(w->ParamRec().SideType, pwst_Down);
  EXPECT_EQ(w->ParamRec().WinType2, pwt_Cos);
  EXPECT_EQ(w->ParamRec().v2sub, 1000.0);
  // Pool 1 with Ctrl then adds a Hann lower edge to the upper one.
  ASSERT_TRUE(Click({36, 34}, true));
  ASSERT_TRUE(w->EnableFromPoolClick(true));
  EXPECT_EQ(w->ParamRec().SideType, pwst_Both);
  EXPECT_EQ(w->ParamRec().WinType1, pwt_Cos);
}

TEST_F(ProcWinTest, PlainClicksSelectOneCtrlClicksToggleAtMouseUp) {
  Set(Make_ProcWinRec(pwst_Both, pwt_Cos, 200, 300, pwt_Cos, 700, 800));  // pixels 100, 130, 250, 280
  ASSERT_TRUE(Click(MainAt(130)));
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main1}));
  w->MouseUpSelect(false, MainAt(130));
  ASSERT_TRUE(Click(MainAt(250)));
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main2}));  // at once, for the drag
  w->MouseUpSelect(false, MainAt(250));
  ASSERT_TRUE(Click(SubAt(100), true));
  EXPECT_EQ(w->ClickType(), C::gpwc_Sub1);
  EXPECT_EQ(w->PendingSelect(C::gpwc_Sub1), 1);
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main2}));
  EXPECT_TRUE(w->Selected());
  w->MouseUpSelect(false, SubAt(100));
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main2, C::gpwc_Sub1}));
  ASSERT_TRUE(Click(MainAt(250), true));
  w->MouseUpSelect(false, MainAt(250));
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Sub1}));
  // A plain click on the selection keeps it whole (it is dragged together).
  ASSERT_TRUE(Click(SubAt(100)));
  EXPECT_EQ(w->PendingSelect(C::gpwc_Sub1), 0);
  // A plain miss deselects at mouse-up, a Ctrl miss does not.
  EXPECT_FALSE(Click({200, 150}, true));
  w->MouseUpSelect(false, {200, 150});
  EXPECT_FALSE(w->SelectedSet().IsEmpty());
  EXPECT_FALSE(Click({200, 150}));
  EXPECT_EQ(w->PendingSelect(C::gpwc_Sub1), -1);
  w->MouseUpSelect(false, {200, 150});
  EXPECT_TRUE(w->SelectedSet().IsEmpty());
  EXPECT_FALSE(w->Selected());
}

TEST_F(ProcWinTest, RubberBandSkipsSubHandlesOfStepEdges) {
  Set(Make_ProcWinRec(pwst_Both, pwt_Cos, 200, 300, pwt_Heav, 700, 700));
  ASSERT_TRUE(w->SelectInRect({0, 0, 400, 300}));
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Main1, C::gpwc_Sub1, C::gpwc_Main2}));
  ASSERT_TRUE(w->SelectInRect({0, 0, 120, 300}));
  EXPECT_EQ(w->SelectedSet(), (TGraphProcWinCompSet{C::gpwc_Sub1}));
  EXPECT_TRUE(w->DeSelectAll());
  EXPECT_FALSE(w->DeSelectAll());
  w->SetActive(false);
  EXPECT_FALSE(w->SelectInRect({0, 0, 400, 300}));
}

TEST_F(ProcWinTest, DraggedLowerMainPushesTheUpperEdgeAndMarksDeletionOutsideThePlot) {
  Set(Make_ProcWinRec(pwst_Both, pwt_Heav, 300, 300, pwt_Heav, 700, 700));
  ASSERT_TRUE(Click(MainAt(130)));
  ASSERT_EQ(w->ClickType(), C::gpwc_Main1);
  EXPECT_EQ(w->ClickOffset().x, 0.0);
  w->Move_Mouse(MainAt(270), false, true);
  EXPECT_NEAR(w->ParamRec().v1main, 2300.0 / 3, 1e-9);
  EXPECT_GE(w->M2().X - w->M1().X, 4);
  EXPECT_GT(w->ParamRec().v2main, w->ParamRec().v1main);
  EXPECT_FALSE(w->ToBeDeleted());
  w->Move_Mouse(MainAt(20), false, true);
  EXPECT_TRUE(w->ToBeDeleted());
  EXPECT_EQ(w->M1().X, 40);
  EXPECT_EQ(w->ParamRec().v1main, 0.0);
  // Released left of GR.Left - W the lower edge goes and the window keeps the upper one.
  w->MouseUpSelect(true, MainAt(40 - 5));
  EXPECT_TRUE(w->Active());
  EXPECT_EQ(w->ParamRec().SideType, pwst_Down);
  EXPECT_FALSE(w->ToBeDeleted());
  // Released within W beside the plot it stays.
  ASSERT_TRUE(Click(MainAt(w->M2().X)));
  w->Move_Mouse(MainAt(360), false, true);
  w->MouseUpSelect(true, MainAt(340 + 4));
  EXPECT_TRUE(w->Active());
  // The last edge dragged out switches the window off.
  ASSERT_TRUE(Click(MainAt(w->M2().X)));
  w->MouseUpSelect(true, MainAt(340 + 5));
  EXPECT_FALSE(w->Active());
}

TEST_F(ProcWinTest, SelectedPartnerFollowsByDifferenceOnLinearAndByRatioOnLogarithmicAxes) {
  Set(Make_ProcWinRec(pwst_Both, pwt_Heav, 300, 300, pwt_Heav, 700, 700));
  ASSERT_TRUE(Click(MainAt(130)));
  ASSERT_TRUE(Click(MainAt(250), true));
  w->MouseUpSelect(false, MainAt(250));
  ASSERT_TRUE(Click(MainAt(130)));
  w->Move_Mouse(MainAt(160), false, true);
  EXPECT_NEAR(w->ParamRec().v1main, 400, 1e-9);
  EXPECT_NEAR(w->ParamRec().v2main, 800, 1e-9);

  g->SetxAxisType(dat_log);
  g->SetxRange({10, 10000});
  g->Use_Rects({40, 30, 340, 230});
  Set(Make_ProcWinRec(pwst_Both, pwt_Heav, 100, 100, pwt_Heav, 1000, 1000));
  w->DeSelectAll();
  ASSERT_TRUE(Click(MainAt(w->M1().X)));
  ASSERT_TRUE(Click(MainAt(w->M2().X), true));
  w->MouseUpSelect(false, MainAt(w->M2().X));
  ASSERT_TRUE(Click(MainAt(w->M1().X)));
  w->Move_Mouse(MainAt(w->M1().X + 30), false, true);
  EXPECT_GT(w->ParamRec().v1main, 100);
  EXPECT_NEAR(w->ParamRec().v2main / w->ParamRec().v1main, 10.0, 1e-9);
}

TEST_F(ProcWinTest, SubHandlesDraggedOutMakeAStepOrSwitchTheWindowOff) {
  Set(Make_ProcWinRec(pwst_Up, pwt_Cos, 200, 300, pwt_Heav, 0, 0));
  ASSERT_TRUE(Click(SubAt(100)));
  ASSERT_EQ(w->ClickType(), C::gpwc_Sub1);
  w->MouseUpSelect(true, SubAt(40 - 5));
  EXPECT_TRUE(w->Active());
  EXPECT_EQ(w->ParamRec().WinType1, pwt_Heav);
  Set(Make_ProcWinRec(pwst_Up, pwt_Cos, 200, 300, pwt_Heav, 0, 0));
  ASSERT_TRUE(Click(SubAt(100)));
  w->MouseUpSelect(true, SubAt(340 + 5));
  EXPECT_FALSE(w->Active());
  // The upper sub the other way round.
  Set(Make_ProcWinRec(pwst_Down, pwt_Heav, 0, 0, pwt_Cos, 700, 800));
  ASSERT_TRUE(Click(SubAt(280)));
  ASSERT_EQ(w->ClickType(), C::gpwc_Sub2);
  w->MouseUpSelect(true, SubAt(340 + 5));
  EXPECT_EQ(w->ParamRec().WinType2, pwt_Heav);
  EXPECT_TRUE(w->Active());
}

TEST_F(ProcWinTest, KeysStepTheGrabbedEdgeToTheNextGridStep) {
  Set(Make_ProcWinRec(pwst_Up, pwt_Heav, 300, 300, pwt_Heav, 0, 0));
  ASSERT_TRUE(Click(MainAt(130)));
  w->Move_Key(dtRight, true);
  EXPECT_GT(w->ParamRec().v1main, 300);
  EXPECT_EQ(w->ParamRec().v1sub, 300);  // a step's sub is not selected and stays
  const double v = w->ParamRec().v1main;
  w->Move_Key(dtLeft, true);
  EXPECT_LT(w->ParamRec().v1main, v);
}

TEST_F(ProcWinTest, ReadoutOfSelectedWindows) {
  g->Set_DeciUnits(TGraphAxisTypes::gar_xAxis, {2, ut_Frequency});
  g->SetxRange({0, 5000});
  Set(Make_ProcWinRec(pwst_Both, pwt_Heav, 100, 100, pwt_Heav, 2000, 2000));
  EXPECT_EQ(w->Create_Legend(), "");
  ASSERT_TRUE(w->SelectInRect({0, 0, 400, 300}));
  EXPECT_EQ(w->Create_Legend(), "W:  x11= 100.00 Hz,  x21= 2.00 kHz");
  Set(Make_ProcWinRec(pwst_Both, pwt_Cos, 50, 100, pwt_Cos, 2000, 3000));
  EXPECT_EQ(w->Create_Legend(), "W:  x10= 50.00 Hz, x11= 100.00 Hz,  x21= 2.00 kHz, x20= 3.00 kHz");
  Set(Make_ProcWinRec(pwst_Down, pwt_Heav, 100, 100, pwt_Heav, 2000, 2000));
  EXPECT_EQ(w->Create_Legend(), "x21= 2.00 kHz");
  Set(Make_ProcWinRec(pwst_Up, pwt_Heav, 100, 100, pwt_Heav, 2000, 2000));
  EXPECT_EQ(w->Create_Legend(), "W:  x11= 100.00 Hz");
}

TEST_F(ProcWinTest, DrawingProbesHandlesLinesAndSelectionMarks) {
  Set(Make_ProcWinRec(pwst_Both, pwt_Heav, 300, 300, pwt_Cos, 700, 800));  // mains at 130 and 250, upper sub at 280
  TColor handle = 0;
  TColor stop = 0;
  TColor trans = 0;
  TColor pass = 0;
  g->Get_ProcWinColors(handle, stop, trans, pass);
  const int32_t yMain = (30 - 8 - 1 + 30 - 2) / 2;
  const int32_t ySub = (30 + 2 + 30 + 8 + 1) / 2;
  w->Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(130, 25), handle);   // inside the lower main handle
  EXPECT_EQ(g->FramePixel(128, 25), handle);   // its outline, not selected
  EXPECT_EQ(g->FramePixel(190, yMain), pass);  // pass line between the mains
  EXPECT_EQ(g->FramePixel(60, ySub), stop);    // stop line left of the lower edge
  EXPECT_EQ(g->FramePixel(320, ySub), stop);   // and right of the upper sub
  EXPECT_EQ(g->FramePixel(130, 30), trans);    // the step's vertical line
  bool curve = false;                          // the band's curve crosses the column between the two handles
  for (int32_t y = yMain; y <= ySub; ++y) curve = curve || g->FramePixel(265, y) == trans;
  EXPECT_TRUE(curve);
  // Selected: contrast outline; dragged out: red fill of the grabbed handle.
  ASSERT_TRUE(Click(MainAt(130)));
  g->Surface().Reset_Frame();
  w->Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(128, 25), Get_ContrastColor(handle));
  EXPECT_EQ(g->FramePixel(130, 25), handle);
  w->Move_Mouse(MainAt(20), false, true);
  g->Surface().Reset_Frame();
  w->Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(w->M1().X, 25), kRgbRed);
  EXPECT_EQ(g->FramePixel(250, 25), handle);
  w->MouseUpSelect(true, MainAt(40));
  // Selection marks: yellow lines down the plot only in the inverting mode, drawn twice they vanish.
  g->Paint_PictureRect({120, 100, 140, 200}, kRgbWhite);
  const int32_t x = w->M1().X;
  ASSERT_TRUE(w->SelectedSet().Contains(C::gpwc_Main1));
  g->Paint_PictureRect({x - 2, 100, x + 2, 200}, kRgbWhite);
  w->Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->FramePixel(x, 150), kRgbWhite);
  g->Surface().Reset_Frame();
  const QImage before = g->Surface().Frame().copy();
  w->Draw(platform::PenMode::NotXor);
  EXPECT_EQ(g->FramePixel(x, 150), kRgbYellow);
  w->Draw(platform::PenMode::NotXor);
  EXPECT_EQ(g->Surface().Frame(), before);
  // External drawing: copy mode, no marks, the window's own canvas restored.
  QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    platform::QtCanvas canvas(target);
    w->DrawExternal(canvas);
  }
  EXPECT_EQ(MarkerTestGraph::ToTColor(target.pixel(x, 150)), kRgbWhite);
  EXPECT_EQ(MarkerTestGraph::ToTColor(target.pixel(250, 25)), handle);
  // An inactive window draws nothing.
  w->SetActive(false);
  g->Surface().Reset_Frame();
  const QImage empty = g->Surface().Frame().copy();
  w->Draw(platform::PenMode::Copy);
  EXPECT_EQ(g->Surface().Frame(), empty);
}

TEST_F(ProcWinTest, OnlyPhaseHandlesCarryADiagonal) {
  TGraphProcWinRec r = Make_ProcWinRec(pwst_Up, pwt_Heav, 300, 300, pwt_Heav, 0, 0);
  r.OnlyPhase = true;
  Set(r);
  EXPECT_EQ(w->ParamRec().WinType1, pwt_Cos);  // forced
  w->Draw(platform::PenMode::Copy);
  // Top-right to bottom-left in the lower main handle (130 - 2 .. 130 + 1, rows 21 .. 28).
  EXPECT_EQ(g->FramePixel(130, 22), 0x000000);
}

TEST_F(ProcWinTest, ValuesTheAxisCannotShowParkTheEdgeAtThePlotBorder) {
  g->SetxAxisType(dat_log);
  g->SetxRange({10, 10000});
  g->Use_Rects({40, 30, 340, 230});
  w->SetActive(true);
  w->SetAbsc1(0.0, 100.0);
  EXPECT_FALSE(w->IsUsed1());
  EXPECT_EQ(w->M1(), (TPoint{40, 30}));
  EXPECT_EQ(w->S1(), (TPoint{40, 30}));
  EXPECT_EQ(w->ParamRec().v1sub, 0.0);  // the values are kept
  w->SetAbsc2(-5.0, 1000.0);
  EXPECT_FALSE(w->IsUsed2());
  EXPECT_EQ(w->M2(), (TPoint{340, 30}));
  w->SetAbsc1(50.0, 100.0);
  EXPECT_TRUE(w->IsUsed1());
  EXPECT_EQ(w->M1().X, 140);
}

TEST_F(ProcWinTest, WeightAndBoundsThroughTheWindow) {
  Set(Make_ProcWinRec(pwst_Up, pwt_Heav, 100, 100, pwt_Heav, 0, 0));
  EXPECT_EQ(w->Calc_Window(50), 1.0);
  w->ApplyRectWin = true;
  EXPECT_EQ(w->Calc_Window(50), 0.0);
  EXPECT_EQ(w->Calc_Window(100), 0.5);
  double x = 0;
  EXPECT_TRUE(w->Get_LowerBound(x));
  EXPECT_EQ(x, 100);
  EXPECT_FALSE(w->Get_UpperBound(x));
  w->GenerallyEnabled = false;
  EXPECT_EQ(w->Calc_Window(50), 1.0);
  x = 0;
  EXPECT_FALSE(w->Get_LowerBound(x));
  EXPECT_EQ(x, 100);
}

// ---------------------------------------------------------------------------------------------------------------
// Stream

std::vector<uint8_t> Bytes(const TWStreamer& S) { return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size()); }

// A window block by hand: version, then the fields that version has.
std::vector<uint8_t> Block(int32_t version, bool onlySelected, bool onlyPhase, TProcWinTypes kind) {
  std::vector<uint8_t> c;
  const auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    c.insert(c.end(), b, b + n);
  };
  for (const double v : {300.0, 250.0, 700.0, 750.0}) put(&v, 8);
  for (const int32_t slot : {static_cast<int32_t>(kind), static_cast<int32_t>(kind), int32_t{pwst_Both}}) {
    put(&slot, 4);
  }
  const uint8_t active = 1, reserved = 0, used = 1;
  put(&active, 1);
  put(&reserved, 1);
  put(&used, 1);
  put(&used, 1);
  if (version >= 2) put(&onlySelected, 1);
  if (version >= 3) put(&onlyPhase, 1);
  std::vector<uint8_t> out;
  const int32_t tag = version + 100;
  const int64_t end = 12 + static_cast<int64_t>(c.size());
  out.insert(out.end(), reinterpret_cast<const uint8_t*>(&tag), reinterpret_cast<const uint8_t*>(&tag) + 4);
  out.insert(out.end(), reinterpret_cast<const uint8_t*>(&end), reinterpret_cast<const uint8_t*>(&end) + 8);
  out.insert(out.end(), c.begin(), c.end());
  out.insert(out.end(), reinterpret_cast<const uint8_t*>(&tag), reinterpret_cast<const uint8_t*>(&tag) + 4);
  return out;
}

void ReadInto(TGraphProcWin& w, const std::vector<uint8_t>& bytes) {
  auto S = TWStreamer::Create_Memory();
  S->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  S->Reset();
  w.StreamReader(*S);
  EXPECT_TRUE(S->Eof());
}

TEST_F(ProcWinTest, StreamBlocksOfThreeVersions) {
  Set(Make_ProcWinRec(pwst_Both, pwt_Cos, 250, 300, pwt_Heav, 700, 700));
  auto S = TWStreamer::Create_Memory();
  w->StreamWriter(*S);
  const std::vector<uint8_t> written = Bytes(*S);
  EXPECT_EQ(written.size(), 66u);
  TGraphProcWin back(g.get());
  back.GenerallyEnabled = true;
  ReadInto(back, written);
  EXPECT_EQ(back.ParamRec(), w->ParamRec());
  auto W = TWStreamer::Create_Memory();
  back.StreamWriter(*W);
  EXPECT_EQ(Bytes(*W), written);

  const std::vector<uint8_t> v1 = Block(1, false, false, pwt_Heav);
  const std::vector<uint8_t> v2 = Block(2, false, false, pwt_Heav);
  EXPECT_EQ(v1.size(), 64u);
  EXPECT_EQ(v2.size(), 65u);
  // Fields a block lacks keep their values.
  TGraphProcWin old(g.get());
  old.SetOnlyOnSelectedCurves(true);
  old.SetOnlyPhase(false);
  ReadInto(old, v1);
  EXPECT_TRUE(old.OnlyOnSelectedCurves());
  EXPECT_EQ(old.ParamRec().v1main, 300.0);
  EXPECT_EQ(old.ParamRec().SideType, pwst_Both);
  EXPECT_TRUE(old.ParamRec().Active);
  old.SetOnlyPhase(true);
  ReadInto(old, v2);
  EXPECT_FALSE(old.OnlyOnSelectedCurves());
  EXPECT_TRUE(old.OnlyPhase());
  EXPECT_EQ(old.ParamRec().WinType1, pwt_Cos);  // OnlyPhase kept, so the kinds are forced
  // OnlyPhase read True forces both kinds to the cosine edge.
  TGraphProcWin phase(g.get());
  ReadInto(phase, Block(3, true, true, pwt_Heav));
  EXPECT_TRUE(phase.OnlyPhase());
  EXPECT_EQ(phase.ParamRec().WinType1, pwt_Cos);
  EXPECT_EQ(phase.ParamRec().WinType2, pwt_Cos);
  // On a contour graph the window never acts on selected curves only.
  MarkerTestGraph contour(TGraphTypes::gt_Contour);
  TGraphProcWin cw(&contour);
  ReadInto(cw, Block(3, true, false, pwt_Heav));
  EXPECT_FALSE(cw.OnlyOnSelectedCurves());
}

}  // namespace marker_procwin_test
