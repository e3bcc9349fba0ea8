#pragma once

// A marker graph driven by synthetic mouse and key events.  It answers the hooks of the later curve, contour and
// balloon graphs (curve points, zoom ranges, the level legend, rotation) and records every call; a hosting form
// and an event filter record the private messages the graph posts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EscapeLatch.h"
#include "MarkerGraphTestSupport.h"
#include "PrivateMessages.h"
#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Marker.h"
#include "XG_Graph_Server.h"
#include "XG_Utils_Mapping.h"

namespace marker_interaction_test {

using Message = std::array<std::intptr_t, 3>;  // number, wParam, lParam

// Records the private messages a widget receives (as an event filter on another object, or as the receiver).
class MessageRecorder : public QObject {
 public:
  std::vector<Message> messages;
  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e))
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
    return false;
  }
};

// The contour or balloon form a graph posts its projection-marker messages to.
class HostingForm : public QWidget, public TObject {
 public:
  std::vector<Message> messages;
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return QWidget::event(e);
  }
};

struct ZoomCall {
  TMinMaxRec range;
  bool onlyThisGraph = false;
  TGraphAxisTypes axis = TGraphAxisTypes::gar_DontCare;
};

class InteractionGraph : public marker_graph_test::TestMarkerGraph {
 public:
  explicit InteractionGraph(TGraphTypes aType = TGraphTypes::gt_Cartesian) : TestMarkerGraph(aType) {}

  // ---- curve points: one movable point of a three-point curve at manuPoint (within 3 pixels) ----
  bool offerPoint = false;
  TPoint manuPoint;
  TPoint manuPrev;
  TPoint manuNext;
  std::unique_ptr<TCurveDataGraph> curve;
  std::vector<TPoint> applied;
  int manuReadouts = 0;
  bool Find_ManuCurve(const TPoint& aMousePos, TCurveDataGraph*& aCurve) override {
    if (!offerPoint || std::abs(aMousePos.X - manuPoint.X) > 3 || std::abs(aMousePos.Y - manuPoint.Y) > 3) return false;
    if (!curve) curve = std::make_unique<TCurveDataGraph>(this, 3, false, "c");
    curve->CurveManu.Typ = TGraphManuTypes::gmt_OnDot;
    curve->CurveManu.Index = 1;
    curve->CurveManu.P_1 = manuPrev;
    curve->CurveManu.P0 = manuPoint;
    curve->CurveManu.P1 = manuNext;
    aCurve = curve.get();
    return true;
  }
  bool Apply_ManuPoint(const TPoint& aMousePos, TCurveDataGraph* /*aCurve*/) override {
    applied.push_back(aMousePos);
    return true;
  }
  void Show_ManuReadout(const TPoint& /*aMousePos*/, TCurveDataGraph* /*aCurve*/) override { ++manuReadouts; }

  // ---- zoom ----
  std::vector<ZoomCall> zooms;
  void Apply_ZoomRange(const TMinMaxRec& aRange, bool aOnlyThisGraph, TGraphAxisTypes aAxisType) override {
    zooms.push_back({aRange, aOnlyThisGraph, aAxisType});
  }
  bool valuesLeft = false;
  bool valuesRight = false;
  bool HasValues() const override { return valuesLeft || valuesRight; }
  bool HasValuesLeft(bool) const override { return valuesLeft; }
  bool HasValuesRight(bool) const override { return valuesRight; }

  // ---- level legend (contour graphs): a zoom strip over its whole width, a marker pool ----
  TRect levelPool;
  bool HasLegends(bool) const override { return IsContour(); }
  bool Get_LevelLegendZoomRect(const TPoint& aMousePos, TRect& aRect) override {
    const TRect& L = GraphRects().LevelLeg;
    if (!IsContour() || !PtInRectIncl(L, aMousePos)) return false;
    aRect = Rect_Make(L.Left, aMousePos.Y, L.Right, aMousePos.Y);
    return true;
  }
  TRect Get_ClickRectMarkerPool(bool ForClick) const override {
    if (levelPool.Right <= levelPool.Left) return TRect{};
    return ForClick ? Rect_Make(levelPool.Left - 2, levelPool.Top - 2, levelPool.Right + 2, levelPool.Bottom + 2)
                    : levelPool;
  }
  void GetyRangeEx(TGraphRangeRec& RE) const override {
    Get_RangeEx(TGraphAxisTypes::gar_yAxis, RE);
    RE.AxisType = dat_lin;
    RE.R = TMinMaxRec{0.0, 100.0};
  }
  void GetzRangeEx(TGraphRangeRec& RE) const override {
    Get_RangeEx(TGraphAxisTypes::gar_zAxis, RE);
    RE.GR = GraphRects().LevelLeg;
    RE.AxisType = dat_lin;
    RE.R = TMinMaxRec{0.0, 100.0};
  }
  // The contour graph's full update after a window change.
  void UpdateGraph(TGraphAxisSet aSet) override {
    TestMarkerGraph::UpdateGraph(aSet);
    ++updates;
    SizeAll();
    RePaint_All();
  }
  int updates = 0;

  // ---- rotation (balloon graphs) ----
  bool rotates = false;
  std::vector<std::string> rotations;
  bool Rotation_MouseDown(const TPoint&, bool) override {
    if (rotates) rotations.push_back("down");
    return rotates;
  }
  bool Rotation_MouseMove(const TPoint&, const TPoint&, bool) override {
    rotations.push_back("move");
    return true;
  }
  void Rotation_MouseUp(const TPoint&) override { rotations.push_back("up"); }

  // ---- dragging the graph itself ----
  int dragStarts = 0;
  int dragEnds = 0;
  TGraphDragObj* DoStartDrag() override {
    ++dragStarts;
    return TestMarkerGraph::DoStartDrag();
  }
  void DoEndDrag(QObject* aTarget, int32_t X, int32_t Y) override {
    ++dragEnds;
    TestMarkerGraph::DoEndDrag(aTarget, X, Y);
  }

  // ---- geometry of the laid-out graph ----
  int X(double v) const {
    TGraphRangeRec R;
    GetxRangeEx(R);
    return Get_XAtAbscValue(R, v);
  }
  double ValueAtX(int x) const {
    TGraphRangeRec R;
    GetxRangeEx(R);
    return Get_AbscValueAtX(R, x);
  }
  // A point in the plot's middle row at the value v.
  TPoint At(double v) const { return Point_Make(X(v), (GraphRect().Top + GraphRect().Bottom) / 2); }
  QImage Frame() const { return Surface().Frame().copy(); }
  // A full paint shown at once (after a test changed items directly).
  void PaintShown() { RePaint_All(); }
  // The frame after a fresh full paint of the same state.
  QImage FreshPaint() {
    Paint_All(false, false);
    return Surface().Frame().copy();
  }
};

// ---- synthetic input (QTest presses and releases; moves carry their buttons and modifiers) ----

inline QPoint Q(const TPoint& P) { return QPoint(P.X, P.Y); }

inline void Press(QWidget& w, const TPoint& P, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(&w, b, mods, Q(P));
}
inline void Release(QWidget& w, const TPoint& P, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(&w, b, mods, Q(P));
}
inline void Move(QWidget& w,
                 const TPoint& P,
                 Qt::KeyboardModifiers mods = {},
                 Qt::MouseButtons buttons = Qt::LeftButton) {
  QMouseEvent e(QEvent::MouseMove, QPointF(Q(P)), QPointF(w.mapToGlobal(Q(P))), Qt::NoButton, buttons, mods);
  QApplication::sendEvent(&w, &e);
}
// Press at A, moves in `steps` equal steps to B, release at B.
inline void Drag(QWidget& w, const TPoint& A, const TPoint& B, Qt::KeyboardModifiers mods = {}, int steps = 4) {
  Press(w, A, mods);
  for (int i = 1; i <= steps; ++i) {
    Move(w, Point_Make(A.X + (B.X - A.X) * i / steps, A.Y + (B.Y - A.Y) * i / steps), mods);
  }
  Release(w, B, mods);
}

// Shows the graph offscreen with the focus.
inline void ShowFocused(QWidget& w) {
  w.show();
  w.activateWindow();
  w.setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

// A processing window with the edges of aSide at v1 and v2 (steps), enabled and active.
inline void Set_Window(InteractionGraph& g, TProcWinSideTypes aSide, double v1, double v2) {
  g.SetProcWinEnabled(true);
  TGraphProcWinRec rec = g.ProcWin().ParamRec();
  rec.SideType = aSide;
  rec.v1main = rec.v1sub = v1;
  rec.v2main = rec.v2sub = v2;
  g.ProcWin().SetParamRec(rec);
  g.SetProcWinActive(true);
  g.ProcWin().ResizeMarker();
}

// The first axis legend with a text that is not a number (nullptr when none).
inline const TAxisLegend* Find_TextLegend(const TWGraph_Base& g) {
  for (int i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    const TAxisLegend& l = g.DrawAxisLegendList().Item(i);
    if (l.FParams.ItemType != TGraphLegendItemTypes::glt_Number && !l.FParams.S.empty()) return &l;
  }
  return nullptr;
}

inline TPoint CentreOf(const TRect& R) { return Point_Make((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

// Laid-out graphs shown with the focus.
class MarkerInteractionTest : public marker_graph_test::MarkerGraphTest {
 protected:
  static std::unique_ptr<InteractionGraph> Shown(TGraphTypes type = TGraphTypes::gt_Cartesian) {
    auto g = std::make_unique<InteractionGraph>(type);
    marker_graph_test::LayOut(*g);
    ShowFocused(*g);
    g->PaintShown();
    return g;
  }
  // Every action ends with a full paint: the frame shown equals a fresh one of the same state.
  static void ExpectFullPaint(InteractionGraph& g) {
    const QImage shown = g.Frame();
    EXPECT_TRUE(shown == g.FreshPaint()) << "the frame shown differs from a full paint of the same state";
  }
};

}  // namespace marker_interaction_test
