// The balloon range dialog over a real balloon graph (the mesher's cube at 10 degrees, offscreen): the "Values"
// page without render levels, its combos and the step combo over the step edit, timed and immediate changes, range
// problems, the maximizing buttons and undo, the sibling lock, the embedded layout dialog and the dialog entries.
// Pictures: build/test/screenshots/ballon_range_*.png.

#include "XG_Ballon_Range_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "ContourDialogTestSupport.h"
#include "MTNEdit.h"
#include "W_Math2.h"
#include "XG_Ballon_Layout_Form.h"
#include "XG_Ballon_Mesh.h"
#include "XG_Ballon_Property_Form.h"
#include "XG_Ballon_Scaling_Form.h"
#include "XG_Contour_ZRange_Page.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Graph_Ballon.h"
#include "XG_RangeForm_Utils.h"

namespace ballon_range_test {

using contour_dialog_test::AnswerModal;
using contour_dialog_test::DialogPng;

// The real value grows with the z component of the mesh direction, so the balloon is not constant:
// z = 1 gives 2.5, z = 0 gives 1.5 and z = -1 gives 0.5. The imaginary part stays 0.
void FillRangeList(TCurveDataListBallon& list) {
  TBallonMesher m;
  m.Setup(TBallonMeshTypes::bmt_RegularCube, TSpherePartSet{}, 1.0, 10.0);
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 2, m.Count(), false, ut_Frequency, ut_SCI);
  list.Create_SharedCurves(r);
  // Curve c belongs to mesh point c; the list was created with m.Count() curves just above, so
  // both indices run over the same range.
  for (int32_t c = 0; c < m.Count(); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    const T3Vector d = m.Points()[static_cast<size_t>(c)]->CartesianCoord();
    // The two points lie at 100 and 200 and carry the same value. SetUp evaluates the graph at
    // 100.0, the first of them.
    for (int32_t i = 0; i < 2; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{1.5 + d.z, 0.0});
    cd.ExtParam.CoordType = gcs_Spherical;
    cd.ExtParam.Coord = Cart_ToSpherical(d, true);
    cd.Check_Curve();
  }
}

// Reads the item data in display order, so comparing the result with a list checks the order of
// the entries as well as their values.
std::vector<int> RangeComboValues(const QComboBox* aCombo) {
  std::vector<int> v;
  for (int i = 0; i < aCombo->count(); ++i) v.push_back(aCombo->itemData(i).toInt());
  return v;
}

// Selects by item data, not by position. Qt emits activated only when a user picks an entry, so
// setCurrentIndex alone would not reach a slot on that signal; the helper emits it by hand. A
// missing value ends this helper only, and the calling test goes on.
void RangeChoose(QComboBox* aCombo, int aValue) {
  const int i = aCombo->findData(aValue);
  ASSERT_GE(i, 0) << aValue;
  aCombo->setCurrentIndex(i);
  emit aCombo->activated(i);
}

// Replaces the whole text, because the first key overwrites the selection. No Return is sent, so
// the change stays pending until the dialog's delay runs out, the caller sends Return or the
// dialog closes.
void RangeType(TMTNEdit* aEdit, const char* aText) {
  aEdit->setFocus();
  aEdit->selectAll();
  QTest::keyClicks(aEdit, aText);
}

class BallonRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillRangeList(list);
    g.resize(500, 400);
    g.Set_CurveDataListSource(&list);
    g.Setup_BallonDataPoints(list, false, true);
    g.Update_Values(100.0);
    g.SetzBodeType(btLevel);
    g.SetzRange({-20.0, 10.0});
    // Both hooks are installed after the calls above, so the two vectors start empty and record
    // only what a test triggers. Clear_Modified comes last for the same reason: a modified mark
    // seen later comes from the test.
    g.FOnRangeSet = [this](TObject*, TGraphRangeTypes t) { rangeSet.push_back(t); };
    g.FOnRangeSetForSibling = [this](TObject*, TGraphRangeTypes t) { rangeSibling.push_back(t); };
    g.Clear_Modified();
  }
  // The application exists before the graph widget below.
  QApplication& app = DejaVuTestApp();
  // Declared before g and so destroyed after it, because SetUp hands its address to the graph.
  TCurveDataListBallon list;
  TWGraph_Ballon g;
  std::vector<TGraphRangeTypes> rangeSet;
  std::vector<TGraphRangeTypes> rangeSibling;
};

TEST_F(BallonRangeTest, ValuesPageCombosAndTheStepComboOverTheEdit) {
  EXPECT_EQ(g.BallonData().NumPoints(), 386);
  TForm_BallonRange f(g);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Balloon Range"));
  EXPECT_EQ(f.HelpContext(), 1460);
  EXPECT_TRUE(f.windowFlags().testFlag(Qt::Tool));
  f.show();
  ASSERT_EQ(f.PageControl->count(), 1);
  EXPECT_EQ(f.PageControl->tabText(0), QStringLiteral("Values"));
  TFrame_ZRange& z = *f.Frame_Z();
  const TRangeAxisControls& p = z.Controls();
  // No render-level control.
  EXPECT_EQ(z.Combo_RenderLevelType, nullptr);
  EXPECT_EQ(z.NEd_RenderLevel, nullptr);
  // findChildren searches recursively, so labels inside the nested range frame are covered too.
  for (QLabel* l : f.findChildren<QLabel*>()) EXPECT_FALSE(l->text().contains(QStringLiteral("render level")));
  EXPECT_DOUBLE_EQ(p.NEd_Max->GetZahl(), 10.0);
  EXPECT_TRUE(f.StatusPane_Err->text().isEmpty());
  DialogPng(f, "ballon_range_values");

  const std::vector<int> bodes = {btReal, btAmpl, btLevel, btImag, btPhase};
  EXPECT_EQ(RangeComboValues(z.Combo_zBodeType), bodes);
  const std::vector<int> axes = {dat_lin, dat_liz, dat_lib};
  // Each choice must reach the graph at once. The expected caption is built from the graph's own
  // axis and body type after the choice, so it also shows that the button text follows the new
  // state. The axis entries stay the same for all five body types.
  for (int bode : bodes) {
    RangeChoose(z.Combo_zBodeType, bode);
    EXPECT_EQ(g.GetzBodeType(), bode);
    EXPECT_EQ(RangeComboValues(p.Combo_AxisType), axes) << bode;
    EXPECT_EQ(p.Button_Auto->text().toStdString(), Get_AutoRangeButtonCaption(g.GetzAxisType(), g.GetzBodeType()));
  }
  EXPECT_EQ(rangeSet.back(), TGraphRangeTypes::grt_zAxisRange);
  RangeChoose(p.Combo_AxisType, dat_liz);
  EXPECT_EQ(g.GetzAxisType(), dat_liz);

  // The log-step combo takes exactly the step edit's place.
  QApplication::processEvents();
  // The edit's place has to be read before it is hidden, since a hidden widget gives up its cell
  // in the layout.
  const QRect edit = p.NEd_Step->geometry();
  p.NEd_Step->hide();
  p.Combo_StepLog->show();
  // Forces the layout to be computed now; otherwise the combo's geometry could still be the one
  // from before the swap.
  p.Combo_StepLog->parentWidget()->layout()->activate();
  const QRect combo = p.Combo_StepLog->geometry();
  EXPECT_EQ(combo.left(), edit.left());
  EXPECT_EQ(combo.top(), edit.top());
  EXPECT_EQ(combo.width(), edit.width());
}

// One dialog is driven through the whole test, so each step starts from the range the previous one
// left. The maximum goes from 10 to 5, then to the spun value and then to 8 before the minimum is
// touched.
TEST_F(BallonRangeTest, TimedChangesRangeProblemsMaximizingAndUndo) {
  auto f = std::make_unique<TForm_BallonRange>(g);
  f->show();
  const TRangeAxisControls& p = f->Frame_Z()->Controls();
  // Typed: after one second.
  RangeType(p.NEd_Max, "5");
  // The checks at about 700 ms and 1200 ms lie on either side of the one-second delay: first the
  // old range without a notice, then the new one.
  QTest::qWait(700);
  EXPECT_DOUBLE_EQ(g.GetzRange().max, 10.0);
  EXPECT_TRUE(rangeSet.empty());
  QTest::qWait(500);
  EXPECT_DOUBLE_EQ(g.GetzRange().max, 5.0);
  // Comparing the whole vector proves that the typed change caused exactly one notice.
  EXPECT_EQ(rangeSet, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zAxisRange});
  EXPECT_TRUE(g.Has_Modified());
  // A spin step: after half a second.
  p.NEd_Max->SpinTheValue(1, false, true);
  // The size of a spin step is left to the edit, so the expected value is read back from it
  // instead of being written as a number.
  const double spun = p.NEd_Max->GetZahl();
  EXPECT_GT(spun, 5.0);
  // Here the checks lie at about 250 ms and 700 ms, on either side of the half second.
  QTest::qWait(250);
  EXPECT_DOUBLE_EQ(g.GetzRange().max, 5.0);
  QTest::qWait(450);
  EXPECT_DOUBLE_EQ(g.GetzRange().max, spun);
  // Return: at once.
  RangeType(p.NEd_Max, "8");
  QTest::keyClick(p.NEd_Max, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g.GetzRange().max, 8.0);
  // Min >= Max is refused with a status line.
  const TMinMaxRec r0 = g.GetzRange();
  // 50 lies above the current maximum of 8, so the pair would be reversed.
  RangeType(p.NEd_Min, "50");
  QTest::keyClick(p.NEd_Min, Qt::Key_Return);
  EXPECT_EQ(g.GetzRange(), r0);
  EXPECT_TRUE(f->StatusPane_Err->text().startsWith(QStringLiteral("Range problem ")))
      << f->StatusPane_Err->text().toStdString();
  // "Shift range" keeps the span.
  p.Check_Shift->click();
  EXPECT_TRUE(g.Get_RangeShifting(TGraphAxisTypes::gar_zAxis));
  // With shifting on, the new minimum moves the maximum along. A range from -20 to 8 spans 28, so
  // a minimum of -10 gives a maximum of 18.
  RangeType(p.NEd_Min, "-10");
  QTest::keyClick(p.NEd_Min, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g.GetzRange().min, -10.0);
  // The expected maximum comes from a subtraction and an addition, so a small rounding difference
  // is allowed.
  EXPECT_NEAR(g.GetzRange().max, -10.0 + (r0.max - r0.min), 1e-9);
  EXPECT_TRUE(f->StatusPane_Err->text().isEmpty());
  // A manual step too small for the level legend's grid reads "! Grid error !"; a sound one clears it.
  EXPECT_TRUE(p.Label_GridErr->text().isEmpty());
  g.SetShowContourLevelLegend(true);
  // As in RangeChoose, the signal is emitted by hand because setting the index does not emit
  // activated. The check below confirms that entry 1 is the manual mode.
  p.Combo_RoundingMode->setCurrentIndex(1);
  emit p.Combo_RoundingMode->activated(1);
  EXPECT_EQ(g.GetzStep().RoundingMode, TRoundingModeTypes::rmt_Manual);
  // The grid checks that follow need a step that can be typed, so the test stops here if the edit
  // is disabled.
  ASSERT_TRUE(p.NEd_Step->isEnabled());
  RangeType(p.NEd_Step, "0.001");
  QTest::keyClick(p.NEd_Step, Qt::Key_Return);
  // Unlike a minimum above the maximum, a step with a grid error is still written to the graph;
  // the label only reports it.
  EXPECT_DOUBLE_EQ(g.GetzStep().Lin, 0.001);
  EXPECT_EQ(p.Label_GridErr->text(), QStringLiteral("! Grid error !"));
  RangeType(p.NEd_Step, "10");
  QTest::keyClick(p.NEd_Step, Qt::Key_Return);
  EXPECT_TRUE(p.Label_GridErr->text().isEmpty());
  g.SetShowContourLevelLegend(false);
  // "&Full" maximizes and tells grt_zAxisAuto; undo goes back to the range before it.
  p.Check_Shift->click();
  const TMinMaxRec beforeFull = g.GetzRange();
  p.Button_Full->click();
  EXPECT_EQ(rangeSet.back(), TGraphRangeTypes::grt_zAxisAuto);
  EXPECT_NE(g.GetzRange(), beforeFull);
  // The edits must follow a range that was set by the button and not typed.
  EXPECT_DOUBLE_EQ(p.NEd_Max->GetZahl(), g.GetzRange().max);
  p.Button_Undo->click();
  EXPECT_EQ(g.GetzRange(), beforeFull);
  // A change still pending when the dialog closes is applied.
  RangeType(p.NEd_Max, "7");
  // Neither Return nor the one-second wait has happened yet, so only closing can have applied the
  // 7.
  f->Button_Close->click();
  EXPECT_DOUBLE_EQ(g.GetzRange().max, 7.0);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(BallonRangeTest, SiblingLockEmbeddedLayoutAndTheEntries) {
  ScopedBallonGraphDialogs restore{BallonGraphDialogs{}};
  Install_BallonGraphForms();
  // Starts from a copy of the current entries and replaces only the style assignment, which then
  // answers -1 at once without opening a dialog of its own.
  MarkerGraphDialogs marker = Get_MarkerGraphDialogs();
  marker.Execute_StyleAssignLayout = [](TWGraph_Base&) { return -1; };
  ScopedMarkerGraphDialogs styles(marker);
  // Set inside the handler and checked afterwards; without it the test would pass even if no range
  // dialog had appeared.
  bool modalSeen = false;
  AnswerModal([&] { g.Execute_Range(TGraphAxisTypes::gar_zAxis); },
              [&](QWidget* w) {
                auto* f = dynamic_cast<TForm_BallonRange*>(w);
                ASSERT_NE(f, nullptr);
                modalSeen = true;
                const TRangeAxisControls& p = f->Frame_Z()->Controls();
                ASSERT_FALSE(p.Check_LockSibling->isHidden());
                EXPECT_FALSE(p.Check_LockSibling->isChecked());
                p.Check_LockSibling->click();
                // Switching the lock on sends one notice at once, before any range change; the
                // typed 6 below adds the second.
                EXPECT_EQ(rangeSibling, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zAxisRange});
                RangeType(p.NEd_Max, "6");
                QTest::keyClick(p.NEd_Max, Qt::Key_Return);
                EXPECT_EQ(rangeSibling.size(), 2u);
                // "&Layout..." shows the embedded layout dialog at the range dialog's right edge; it takes clicks
                // while the range dialog is modal.
                TForm_BallonLayout& l = *f->Form_Layout();
                EXPECT_TRUE(l.IsEmbedded());
                EXPECT_FALSE(l.isVisible());
                f->Button_Layout->click();
                EXPECT_TRUE(l.isVisible());
                const QRect avail = f->screen()->availableGeometry();
                // QRect::right() is the last pixel inside the rectangle, so a window directly
                // beside it starts at right() + 1. The second condition covers a screen too narrow
                // for both, where the layout dialog is pushed against the screen's right edge.
                EXPECT_TRUE(l.frameGeometry().left() >= f->geometry().right() - 1 ||
                            l.frameGeometry().right() >= avail.right() - 1);
                EXPECT_EQ(l.frameGeometry().top(), f->geometry().top());
                // The axis box sits on this page, so the page must be current and laid out before
                // the click position is computed from the box.
                l.Tabs()->setCurrentIndex(1);
                QApplication::processEvents();
                const bool axis = g.StyleLayout().FGrid.ShowCoordAxisBallon;
                QCheckBox* box = l.Check_ShowCoordAxis();
                // The click goes to the window handle, not to the check box, because Qt then
                // applies its modal blocking as for real input. Sent to the widget directly, it
                // would arrive even if the range dialog blocked the window. The point lies 8
                // pixels from the left, at half height, to hit the box itself.
                QTest::mouseClick(l.windowHandle(), Qt::LeftButton, {}, box->mapTo(&l, QPoint(8, box->height() / 2)));
                QApplication::processEvents();
                EXPECT_EQ(g.StyleLayout().FGrid.ShowCoordAxisBallon, !axis);
                DialogPng(*f, "ballon_range_modal");
                DialogPng(l, "ballon_range_embedded_layout");
                // Its "&Range..." shows the owning range dialog, no second one.
                l.Button_Range()->click();
                EXPECT_EQ(QApplication::activeModalWidget(), f);
                int ranges = 0;
                // topLevelWidgets also lists hidden windows, so a second dialog that was created
                // but not shown would be counted.
                for (QWidget* t : QApplication::topLevelWidgets())
                  if (dynamic_cast<TForm_BallonRange*>(t) != nullptr) ++ranges;
                EXPECT_EQ(ranges, 1);
                // The style assignment answering -1 closes the embedded dialog (no modal result).
                l.Button_Styles()->click();
                EXPECT_FALSE(l.isVisible());
                EXPECT_TRUE(f->isVisible());
                // The embedded dialog must open again after it was closed, and the range dialog is
                // then closed while it is still showing.
                f->Button_Layout->click();
                EXPECT_TRUE(l.isVisible());
                f->Button_Close->click();
              });
  EXPECT_TRUE(modalSeen);
  // The lock is read through the class, not an object: it outlives the dialog that set it.
  EXPECT_TRUE(TForm_BallonRange::RememberedLock());
  EXPECT_TRUE(g.Has_Modified());
  {
    TForm_BallonRange again(g);
    again.show();
    EXPECT_TRUE(again.Frame_Z()->Controls().Check_LockSibling->isChecked());
    // Switches the remembered lock off again, so that later dialogs start unlocked.
    again.Frame_Z()->Controls().Check_LockSibling->click();
    EXPECT_FALSE(TForm_BallonRange::RememberedLock());
  }

  // The modal layout dialog's "&Range..." runs a range dialog 30 pixels below it; so does the scaling dialog's.
  TForm_BallonLayout layout(g);
  layout.move(100, 100);
  layout.show();
  AnswerModal([&] { layout.Button_Range()->click(); },
              [&](QWidget* w) {
                auto* f = dynamic_cast<TForm_BallonRange*>(w);
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->pos(), layout.mapToGlobal(QPoint(0, 30)));
                f->Button_Close->click();
              });
  TForm_BallonScaling scaling(g);
  scaling.move(120, 80);
  scaling.show();
  AnswerModal([&] { scaling.Button_Range()->click(); },
              [&](QWidget* w) {
                // A non-fatal check, so the close below still runs and ends the modal call even if
                // another window appeared.
                EXPECT_NE(dynamic_cast<TForm_BallonRange*>(w), nullptr);
                w->close();
              });
}

}  // namespace ballon_range_test
