// The marker graph's keys: arrow moves of one or two selected markers and of the processing window, Ctrl+Home and
// Ctrl+End, the full paint at the key-up, Escape, Delete, Alt and the switched-off keyboard.  The cartesian test
// graph is 400 x 300 with x 0 .. 1000 on the plot (22, 30)-(377, 265).

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <memory>

#include "MarkerInteractionTestHost.h"

namespace marker_interaction_test {

using marker_graph_test::AddAnnot;
using marker_graph_test::AddMarker;

class MarkerKeysTest : public MarkerInteractionTest {
 protected:
  static void Key(QWidget& w, Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&w, key, mods); }
};

// The grid of 100 on 355 pixels rounds values to whole units, its coarse level to tens: a key step goes to the next
// such value in the direction.
TEST_F(MarkerKeysTest, ArrowKeysStepToGridLinesOrPixels) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    double value;  // the value reached, or
    int pixels;    // the pixels moved when value is negative
  };
  const Case cases[] = {
      {"next grid line", Qt::Key_Right, {}, 401, 0},
      {"next coarse grid line", Qt::Key_Right, Qt::ControlModifier, 410, 0},
      {"10 pixels", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, -1, 10},
      {"1 pixel", Qt::Key_Right, Qt::ShiftModifier, -1, 1},
      {"back a grid line", Qt::Key_Left, {}, 399, 0},
      // Ctrl+End and Ctrl+Home take one small key step on a cartesian graph.
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 401, 0},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 399, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Shown();
    TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 400, true);
    const int x0 = m->Position().X;
    Key(*g, c.key, c.mods);
    if (c.value >= 0) {
      EXPECT_DOUBLE_EQ(m->Absc().x, c.value);
    } else {
      EXPECT_EQ(m->Position().X, x0 + c.pixels);
    }
    EXPECT_EQ(g->SelType(), TGraphItemSelTypes::gis_Free);  // the key-up ended the move
    ExpectFullPaint(*g);
  }
}

TEST_F(MarkerKeysTest, TwoSelectedMoveTogetherAndThreeLeaveOnlyTheWindowToMove) {
  auto g = Shown();
  TGraphMarkerLine* a = AddMarker(*g, TMarkerTypes::mt_Line, 400, true);
  TGraphMarkerLine* b = AddMarker(*g, TMarkerTypes::mt_Line, 600, true);
  // Right: the leading marker (the right one) takes the grid step, the other the same pixels.
  const int ax = a->Position().X;
  const int bx = b->Position().X;
  Key(*g, Qt::Key_Right, Qt::ControlModifier);
  Key(*g, Qt::Key_Right);
  EXPECT_DOUBLE_EQ(b->Absc().x, 611);
  EXPECT_NE(b->Position().X, bx);
  EXPECT_EQ(a->Position().X - ax, b->Position().X - bx);
  // Left: now the left one leads, a step of tens to the value below.
  const double aBefore = a->Absc().x;
  const int ax2 = a->Position().X;
  const int bx2 = b->Position().X;
  Key(*g, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_LT(a->Absc().x, aBefore);
  EXPECT_DOUBLE_EQ(std::fmod(a->Absc().x, 10), 0);
  EXPECT_EQ(a->Position().X - ax2, b->Position().X - bx2);

  TGraphMarkerLine* c = AddMarker(*g, TMarkerTypes::mt_Line, 800, true);
  Set_Window(*g, pwst_Up, 300, 0);
  g->ProcWin().SelectInRect(g->GetOuterRect());
  ASSERT_TRUE(g->ProcWin().Selected());
  g->PaintShown();
  const T2Vector before[] = {a->Absc(), b->Absc(), c->Absc()};
  int changes = 0;
  g->FOnProcWinChange = [&changes](TObject*) { ++changes; };
  Key(*g, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(a->Absc().x, before[0].x);
  EXPECT_EQ(b->Absc().x, before[1].x);
  EXPECT_EQ(c->Absc().x, before[2].x);
  EXPECT_GT(g->ProcWin().ParamRec().v1main, 300);
  EXPECT_EQ(changes, 1);
  ExpectFullPaint(*g);
}

TEST_F(MarkerKeysTest, PairStaysShownWhenTheLeadingMarkerCannotMove) {
  auto g = Shown();
  TGraphMarkerLine* a = AddMarker(*g, TMarkerTypes::mt_Line, 1000, true);
  TGraphMarkerLine* b = AddMarker(*g, TMarkerTypes::mt_Line, 600, true);
  g->PaintShown();
  const TPoint pb{b->Position().X, (g->GraphRect().Top + g->GraphRect().Bottom) / 2};
  const QRgb shown = g->Frame().pixel(pb.X, pb.Y);
  // The leading marker is at the plot's right edge: nothing moves, and both stay on the screen.
  QTest::keyPress(g.get(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(a->Absc().x, 1000);
  EXPECT_EQ(g->SelType(), TGraphItemSelTypes::gis_MoveMarker);
  EXPECT_NE(g->Frame().pixel(pb.X, pb.Y), g->Surface().Picture().pixel(pb.X, pb.Y));
  QTest::keyRelease(g.get(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(g->Frame().pixel(pb.X, pb.Y), shown);
  ExpectFullPaint(*g);
}

TEST_F(MarkerKeysTest, CtrlHomeAndEndPutPolarMarkersAtTheHalfCirclesEnds) {
  struct Case {
    TGraphPolarTypes polar;
    double home, end;
  };
  for (const Case& c : {Case{TGraphPolarTypes::dpt_Full, 0, 180}, Case{TGraphPolarTypes::dpt_SemiHi, 0, 90}}) {
    auto g = Shown(TGraphTypes::gt_Polar);
    g->polar = c.polar;
    g->SizeAll();
    TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 45, true);
    Key(*g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m->Absc().x, c.home);
    Key(*g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m->Absc().x, c.end);
    // Plain arrows step whole degrees; Shift changes nothing on polar graphs.
    Key(*g, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(m->Absc().x, c.end - 1);
  }
}

TEST_F(MarkerKeysTest, EscapeDeselectsDeleteDeletesAltAndASwitchedOffKeyboardDoNothing) {
  auto g = Shown();
  TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 400, true);
  TGraphAnnot* a = AddAnnot(*g, "Note", true);
  Key(*g, Qt::Key_Right, Qt::AltModifier);
  Key(*g, Qt::Key_Escape, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(m->Absc().x, 400);
  EXPECT_TRUE(m->Selected() && a->Selected());
  g->NoKeyBoard(true);
  Key(*g, Qt::Key_Right);
  Key(*g, Qt::Key_Escape);
  Key(*g, Qt::Key_Delete);
  EXPECT_DOUBLE_EQ(m->Absc().x, 400);
  EXPECT_TRUE(m->Selected() && a->Selected());
  EXPECT_EQ(g->MarkerList().size(), 1u);
  g->NoKeyBoard(false);
  Key(*g, Qt::Key_Escape);
  EXPECT_FALSE(m->Selected() || a->Selected());
  // Deleting selected markers asks nothing.
  AddMarker(*g, TMarkerTypes::mt_Line, 600, true);
  Key(*g, Qt::Key_Delete);
  ASSERT_EQ(g->MarkerList().size(), 1u);
  EXPECT_EQ(g->MarkerList().front().get(), m);
  EXPECT_EQ(g->AnnotList().size(), 1u);
  // An annotation is deleted after the question, which agrees at once while Ctrl is held.
  a->SetSelected(true);
  platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
  Key(*g, Qt::Key_Delete);
  EXPECT_TRUE(g->AnnotList().empty());
  EXPECT_EQ(g->MarkerList().size(), 1u);
}

}  // namespace marker_interaction_test
