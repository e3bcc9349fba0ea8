// The live range dialog of curves graphs on a real curves graph with curves on both ordinates: polar pages, the
// axis-type lists by Bode type, the step controls, range errors, shifting, the lock of both ordinates, the
// maximizing buttons and undo, the iso-grid question, "&Show range", the owned layout dialog while the range
// dialog is modal, and the thin lines while it is open.  Pictures: build/test/screenshots/curves_range_*.png.

#include "XG_Curves_Range_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "CurvesGraphTestSupport.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "W_Stream.h"
#include "XG_Curves_Dialogs.h"
#include "XG_Curves_Layout_Form.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Utils.h"

namespace curves_range_form_test {

using curves_graph_test::AddLeft;
using curves_graph_test::AddRight;
using curves_graph_test::TestCurvesGraph;
using curves_graph_test::Xs;
using curves_graph_test::Zs;

std::unique_ptr<TestCurvesGraph> MakeGraph(TGraphTypes aType = TGraphTypes::gt_Cartesian, bool aRight = true) {
  auto g = std::make_unique<TestCurvesGraph>(aType);
  const std::vector<double> xs = Xs(20, 1.0, 20.0);
  AddLeft(*g, xs, Zs(xs, [](double x) { return x * 2.0; }));
  AddLeft(*g, xs, Zs(xs, [](double x) { return 30.0 - x; }));
  // The right curve has its own slope: at x = 10 it gives 15, where both left curves give 20.
  if (aRight) AddRight(*g, xs, Zs(xs, [](double x) { return x * 1.5; }));
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
  // Done last, so that a modified graph later on is the work of the dialog.
  g->Clear_Modified();
  return g;
}

std::vector<uint8_t> GraphStreamBytes(TWGraph_Curves& g) {
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  const uint8_t* p = s->Memory();
  // Copied while the streamer still owns the memory. Tests compare two such copies to see whether
  // anything stored in the graph has changed.
  return std::vector<uint8_t>(p, p + s->Size());
}

std::vector<TAxisTypes> ComboAxisTypes(const QComboBox* c) {
  std::vector<TAxisTypes> out;
  // The item data carries the axis type, so a list is checked in its order and without relying on
  // the texts shown.
  for (int i = 0; i < c->count(); ++i) out.push_back(static_cast<TAxisTypes>(c->itemData(i).toInt()));
  return out;
}

// Records the graph's range notifications.
struct RangeLog {
  explicit RangeLog(TWGraph_Base& g) : graph(g) {
    // Takes the place of any handler set before and keeps a pointer to this object, which is why
    // copying is forbidden below.
    g.FOnRangeSet = [this](TObject*, TGraphRangeTypes t) { seen.push_back(t); };
  }
  // Takes the handler off again, through the reference. A log must therefore be declared after its
  // graph, so that it is destroyed first.
  ~RangeLog() { graph.FOnRangeSet = nullptr; }
  RangeLog(const RangeLog&) = delete;
  RangeLog& operator=(const RangeLog&) = delete;
  bool Has(TGraphRangeTypes t) const { return std::find(seen.begin(), seen.end(), t) != seen.end(); }
  TWGraph_Base& graph;
  std::vector<TGraphRangeTypes> seen;
};

// The dialog shown as an active window.
void ShowActive(QWidget& w) {
  w.show();
  w.activateWindow();
  // Leaves only this helper on failure; the calling test runs on.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Types into a number edit and presses Return.
void Type(TMTNEdit* e, const char* text) {
  e->setFocus();
  // Lets the focus handling finish first, so that the selection made next stays and the typed text
  // replaces the old one.
  QApplication::processEvents();
  e->selectAll();
  QTest::keyClicks(e, QString::fromUtf8(text));
  // Return applies the value at once, so callers can check the graph without waiting for the
  // timer.
  QTest::keyClick(e, Qt::Key_Return);
}

void Choose(QComboBox* c, int index) {
  // A change of index from code does not emit activated, the signal for a user's choice, so it is
  // emitted by hand afterwards. The index has to be set first, because a handler may read the
  // current entry.
  c->setCurrentIndex(index);
  emit c->activated(index);
}

class CurvesRangeFormTest : public ::testing::Test {
 protected:
  // Comes before every test body, and so before the first widget.
  void SetUp() override { DejaVuTestApp(); }
};

TEST_F(CurvesRangeFormTest, PolarGraphHasNoXPageAndNoIsoControls) {
  auto g = MakeGraph(TGraphTypes::gt_Polar);
  RangeLog log(*g);
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_xAxis);
  f.show();
  // The x page was asked for, but a polar graph hides it, and the dialog opens on the polar page
  // instead.
  EXPECT_FALSE(f.Pages->isTabVisible(f.Pages->indexOf(f.X.Page)));
  EXPECT_EQ(f.Pages->currentWidget(), f.Page_Polar);
  EXPECT_TRUE(f.Radio_PolarFull->isChecked());
  // Each widget on a page that is not current reports itself as not visible. The page is therefore
  // brought up first, or the two checks would prove nothing.
  f.Pages->setCurrentWidget(f.ZL.Page);
  EXPECT_FALSE(f.ZL.Combo_IsoMode->isVisible());
  EXPECT_FALSE(f.ZL.Edit_Iso->isVisible());
  f.Pages->setCurrentWidget(f.Page_Polar);
  f.Radio_PolarSemiHi->click();
  EXPECT_EQ(g->GetPolarType(), TGraphPolarTypes::dpt_SemiHi);
  // A change of the polar type is reported as a change of the x range.
  EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_xAxisRange));
}

TEST_F(CurvesRangeFormTest, AxisTypeListsFollowTheBodeType) {
  auto g = MakeGraph();
  // The Bode type comes first, because the axis type set next belongs to the view that is active
  // at that moment.
  g->SetzLBodeType(btReal);
  g->SetzLAxisType(dat_lin);
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
  f.show();
  EXPECT_EQ(f.Pages->currentWidget(), f.ZL.Page);
  EXPECT_EQ(ComboAxisTypes(f.ZL.Combo_AxisType),
            (std::vector<TAxisTypes>{dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_lon, dat_rne, dat_Po4, dat_Ro4}));
  EXPECT_EQ(f.X.Combo_AxisType->count(), 11);
  EXPECT_FALSE(f.X.Combo_AxisType->isHidden());

  // btReal -> btAmpl whose view holds a negative decade axis: the positive one, and the amplitude list.  (Each
  // Bode view keeps its own axis type.)
  g->SetzLBodeType(btAmpl);
  // The range is made negative before the axis type is set, as dat_lon is the decade axis for
  // negative values.
  g->SetzLRange({-100.0, -1.0});
  g->SetzLAxisType(dat_lon);
  ASSERT_EQ(g->zLAxisType(), dat_lon);
  // Back to the real view, so that the switch to btAmpl is made by the dialog and not by the test.
  g->SetzLBodeType(btReal);
  TForm_CurvesRange f2(g.get(), TGraphAxisTypes::gar_zLAxis);
  f2.show();
  for (int i = 0; i < f2.ZL.Combo_Bode->count(); ++i) {
    // Finds the entry by its data, so the test does not depend on its position in the list.
    if (f2.ZL.Combo_Bode->itemData(i).toInt() == btAmpl) Choose(f2.ZL.Combo_Bode, i);
  }
  EXPECT_EQ(g->zLBodeType(), btAmpl);
  // The stored dat_lon does not fit amplitudes, so the switch has to replace it by dat_log. The
  // list below is the one for btReal without dat_lon and dat_rne: seven entries instead of nine.
  EXPECT_EQ(g->zLAxisType(), dat_log);
  EXPECT_EQ(ComboAxisTypes(f2.ZL.Combo_AxisType),
            (std::vector<TAxisTypes>{dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_Po4, dat_Ro4}));
  EXPECT_EQ(Get_ComboAxisType(f2.ZL.Combo_AxisType), dat_log);

  g->SetxLinOnly(true);
  TForm_CurvesRange f3(g.get(), TGraphAxisTypes::gar_xAxis);
  f3.show();
  // With linear axes only there is nothing to choose. isHidden tells this apart from a page that
  // is merely not current.
  EXPECT_TRUE(f3.X.Combo_AxisType->isHidden());
}

TEST_F(CurvesRangeFormTest, LogStepComboTakesTheStepEditsPlaceOnDecadeAndOctaveAxes) {
  auto g = MakeGraph();
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
  f.show();
  struct Case {
    TAxisTypes type;
    bool combo;
  };
  // Only dat_log brings the combo here. The other three, dat_lig among them, keep the edit;
  // exactly one of the two controls may show at a time.
  for (const Case c : {Case{dat_lin, false}, Case{dat_log, true}, Case{dat_rat, false}, Case{dat_lig, false}}) {
    for (int i = 0; i < f.ZL.Combo_AxisType->count(); ++i)
      if (f.ZL.Combo_AxisType->itemData(i).toInt() == c.type) Choose(f.ZL.Combo_AxisType, i);
    // Confirms that the choice reached the graph. Otherwise the visibility checks would still look
    // at the type of the round before.
    ASSERT_EQ(g->zLAxisType(), c.type);
    EXPECT_EQ(f.ZL.Combo_LogStep->isVisible(), c.combo) << c.type;
    EXPECT_EQ(f.ZL.Edit_Step->isVisible(), !c.combo) << c.type;
  }
  // The x axis offers the octave types too.
  f.Pages->setCurrentWidget(f.X.Page);
  for (int i = 0; i < f.X.Combo_AxisType->count(); ++i)
    if (f.X.Combo_AxisType->itemData(i).toInt() == dat_oct) Choose(f.X.Combo_AxisType, i);
  ASSERT_EQ(g->GetxAxisType(), dat_oct);
  EXPECT_TRUE(f.X.Combo_LogStep->isVisible());
  EXPECT_FALSE(f.X.Edit_Step->isVisible());
}

TEST_F(CurvesRangeFormTest, MinAboveMaxIsRefusedAndShiftKeepsTheSpan) {
  auto g = MakeGraph();
  // Fixed numbers to start from, as the steps below calculate with 0 and 40.
  g->SetzLRange({0.0, 40.0});
  RangeLog log(*g);
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
  ShowActive(f);
  // Taken after the dialog is open, so that only what is typed afterwards can make a difference.
  const std::vector<uint8_t> before = GraphStreamBytes(*g);
  // 50 lies above the maximum of 40, so the value is refused: the message appears, both limits
  // stay and no notification goes out.
  Type(f.ZL.Edit_Min, "50");
  EXPECT_TRUE(f.Label_Error->text().startsWith(QStringLiteral("Range problem ")))
      << f.Label_Error->text().toStdString();
  EXPECT_EQ(g->zLRange().min, 0.0);
  EXPECT_EQ(g->zLRange().max, 40.0);
  EXPECT_TRUE(log.seen.empty());

  // A valid value must also clear the message left by the refused one.
  Type(f.ZL.Edit_Min, "10");
  EXPECT_EQ(g->zLRange().min, 10.0);
  EXPECT_EQ(g->zLRange().max, 40.0);
  EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_zLAxisRange));
  EXPECT_TRUE(f.Label_Error->text().isEmpty());
  EXPECT_NE(GraphStreamBytes(*g), before);

  f.ZL.Check_Shift->click();
  EXPECT_TRUE(g->Get_RangeShifting(TGraphAxisTypes::gar_zLAxis));
  // With shifting on, the other limit moves along. The range is 10 to 40, a span of 30, so a
  // maximum of 100 gives a minimum of 70.
  Type(f.ZL.Edit_Max, "100");
  EXPECT_EQ(g->zLRange().max, 100.0);
  EXPECT_EQ(g->zLRange().min, 70.0);
}

TEST_F(CurvesRangeFormTest, TypedValueAppliesAfterOneSecondAndOnClose) {
  auto g = MakeGraph();
  g->SetzLRange({0.0, 40.0});
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
  ShowActive(f);
  f.ZL.Edit_Max->setFocus();
  QApplication::processEvents();
  f.ZL.Edit_Max->selectAll();
  QTest::keyClicks(f.ZL.Edit_Max, QStringLiteral("60"));
  // After 500 ms the old 40 must still hold; after 600 ms more, 1100 ms in all, the typed 60 must
  // be in.
  QTest::qWait(500);
  EXPECT_EQ(g->zLRange().max, 40.0);
  QTest::qWait(600);
  EXPECT_EQ(g->zLRange().max, 60.0);
  f.ZL.Edit_Max->selectAll();
  QTest::keyClicks(f.ZL.Edit_Max, QStringLiteral("70"));
  // The second value must still be waiting, so that only the closing can apply it.
  ASSERT_TRUE(f.HasPendingChange());
  // Sent to the dialog and not to the edit. Escape closes it, but it does not throw the typed
  // value away.
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(g->zLRange().max, 70.0);
}

TEST_F(CurvesRangeFormTest, LockCopiesTheLeftOrdinateToTheRight) {
  auto g = MakeGraph();
  // Both ordinates get the same Bode type and axis type, the state in which the lock boxes show.
  // The ranges differ on purpose, so that the copying can be seen.
  g->SetzLBodeType(btReal);
  g->SetzRBodeType(btReal);
  g->SetzLAxisType(dat_lin);
  g->SetzRAxisType(dat_lin);
  g->SetzLRange({0.0, 40.0});
  g->SetzRRange({-5.0, 5.0});
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
  ShowActive(f);
  ASSERT_TRUE(f.ZL.Check_Lock->isVisible());
  // Created after the setup, so it holds only what the dialog causes.
  RangeLog log(*g);
  // One click ticks the boxes on both pages and moves the right range from -5 to 5 onto the left
  // one, 0 to 40. It is reported once for both ordinates with grt_zAxisRange.
  f.ZL.Check_Lock->click();
  EXPECT_TRUE(f.ZR.Check_Lock->isChecked());
  EXPECT_EQ(g->zRRange().min, 0.0);
  EXPECT_EQ(g->zRRange().max, 40.0);
  EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_zAxisRange));
  // Emptied so that the checks below see only the notifications of the typed value.
  log.seen.clear();
  Type(f.ZL.Edit_Max, "80");
  EXPECT_EQ(g->zLRange().max, 80.0);
  // Typed on the left only; the lock carries it over to the right.
  EXPECT_EQ(g->zRRange().max, 80.0);
  EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_zLAxisRange));
  EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_zAxisAuto));

  // Different axis types: no lock boxes.
  g->SetzRAxisType(dat_lig);
  TForm_CurvesRange f2(g.get(), TGraphAxisTypes::gar_zLAxis);
  f2.show();
  EXPECT_FALSE(f2.ZL.Check_Lock->isVisible());
}

TEST_F(CurvesRangeFormTest, MaximizingButtonsAndUndo) {
  auto g = MakeGraph();
  g->SetzLBodeType(btReal);
  g->SetzLAxisType(dat_lin);
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
  f.show();
  EXPECT_EQ(f.ZL.Button_Auto->text().toStdString(), Get_AutoRangeButtonCaption(dat_lin, btReal));
  struct Case {
    QPushButton* button;
    int32_t number;
  };
  // The numbers are those passed to Get_MaximizingType_Ordi; the fourth button has -1, not 3.
  for (const Case c :
       {Case{f.ZL.Button_Full, 0}, Case{f.ZL.Button_Min, 1}, Case{f.ZL.Button_Max, 2}, Case{f.ZL.Button_Auto, -1}}) {
    // Far wider than the data, and set again for each button, so that every one of them has
    // something to change.
    g->SetzLRange({-1000.0, 1000.0});
    // What the button does is the graph's own automatic range with the button's mode.
    auto twin = MakeGraph();
    twin->SetzLBodeType(btReal);
    twin->SetzLAxisType(dat_lin);
    twin->SetzLRange({-1000.0, 1000.0});
    // The expected range comes from a second graph with the same curves and settings, so no limits
    // have to be written down here.
    twin->AutoRange_zLAxis(Get_MaximizingType_Ordi(dat_lin, btReal, false, false, c.number));
    c.button->click();
    EXPECT_EQ(g->zLRange().min, twin->zLRange().min) << c.number;
    EXPECT_EQ(g->zLRange().max, twin->zLRange().max) << c.number;
    // Equal results alone could also mean that neither graph changed; this rules that out.
    EXPECT_FALSE(g->zLRange().min == -1000.0 && g->zLRange().max == 1000.0) << c.number;
  }
  g->SetzLRange({-3.0, 3.0});
  f.ZL.Button_Full->click();
  // Undo brings back the range from just before the last button, here -3 to 3, and not one from an
  // earlier round.
  f.ZL.Button_Undo->click();
  EXPECT_EQ(g->zLRange().min, -3.0);
  EXPECT_EQ(g->zLRange().max, 3.0);
}

TEST_F(CurvesRangeFormTest, AbscissaMaximizingButtonsFollowTheShiftAndUndo) {
  auto g = MakeGraph();
  TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_xAxis);
  f.show();
  EXPECT_EQ(f.X.Button_Auto, nullptr) << "the x page has no fourth button";
  struct Case {
    QPushButton* button;
    int32_t number;
    bool shift;
  };
  // Each button runs without and with shifting, because the mode depends on both the number and
  // the shift.
  for (const Case c : {Case{f.X.Button_Full, 0, false}, Case{f.X.Button_Min, 1, false}, Case{f.X.Button_Max, 2, false},
                       Case{f.X.Button_Full, 0, true}, Case{f.X.Button_Min, 1, true}, Case{f.X.Button_Max, 2, true}}) {
    // A click flips the box, so it is clicked only when its state differs from the one wanted.
    if (f.X.Check_Shift->isChecked() != c.shift) f.X.Check_Shift->click();
    ASSERT_EQ(g->Get_RangeShifting(TGraphAxisTypes::gar_xAxis), c.shift);
    g->SetxRange({2.0, 5.0});
    auto twin = MakeGraph();
    // The twin needs the same shift setting, or its result could not be compared.
    twin->Set_RangeShifting(TGraphAxisTypes::gar_xAxis, c.shift);
    twin->SetxRange({2.0, 5.0});
    twin->AutoRange_xAxis(Get_MaximizingType_xAxis(c.shift, c.number));
    // Lives for one round only, so that a notification from an earlier button cannot satisfy the
    // check.
    RangeLog log(*g);
    c.button->click();
    EXPECT_EQ(g->GetxRange().min, twin->GetxRange().min) << c.number << c.shift;
    EXPECT_EQ(g->GetxRange().max, twin->GetxRange().max) << c.number << c.shift;
    // Without this, a button that does nothing would pass if the twin did not change either.
    EXPECT_FALSE(g->GetxRange().min == 2.0 && g->GetxRange().max == 5.0) << c.number << c.shift;
    EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_xAxisAuto)) << c.number << c.shift;
  }
  g->SetxRange({3.0, 4.0});
  f.X.Button_Full->click();
  f.X.Button_Undo->click();
  EXPECT_EQ(g->GetxRange().min, 3.0);
  EXPECT_EQ(g->GetxRange().max, 4.0);
}

TEST_F(CurvesRangeFormTest, IsoGridQuestionAndShowRange) {
  auto g = MakeGraph(TGraphTypes::gt_Cartesian, false);
  // Sizing by aspect ratio is what raises the question when an isometric grid is chosen.
  g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
  const std::vector<uint8_t> before = GraphStreamBytes(*g);
  {
    platform::ScriptedResponder boxes({platform::mrCancel});
    const platform::ScopedDialogResponder responder(&boxes);
    TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
    f.show();
    Choose(f.ZL.Combo_IsoMode, 1);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    // rfind with position 0 looks only at the start of the text, so this tests the beginning of
    // the question.
    EXPECT_EQ(boxes.Requests()[0].text.rfind("An isometric grid works best", 0), 0u);
    // Cancel puts the combo back to "off" as well. The dialog must not show a mode that the graph
    // does not have.
    EXPECT_EQ(f.ZL.Combo_IsoMode->currentIndex(), 0);
    EXPECT_EQ(g->zLIsoGrid().Mode, TGraphIsoModeTypes::ism_off);
    EXPECT_EQ(GraphStreamBytes(*g), before);
    // The right ordinate has no curves: its "&Show range" shows, the left one's not.
    EXPECT_TRUE(f.ZL.Check_ShowRange->isHidden());
    EXPECT_FALSE(f.ZR.Check_ShowRange->isHidden());
    f.Pages->setCurrentWidget(f.ZR.Page);
    RangeLog log(*g);
    f.ZR.Check_ShowRange->click();
    // Ticking the box turns on the default range of the empty ordinate and is reported as an
    // automatic range.
    EXPECT_TRUE(g->Get_DefRangeActive(TGraphAxisTypes::gar_zRAxis));
    EXPECT_TRUE(log.Has(TGraphRangeTypes::grt_zRAxisAuto));
  }
  {
    platform::ScriptedResponder boxes({platform::mrYes});
    const platform::ScopedDialogResponder responder(&boxes);
    TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_zLAxis);
    f.show();
    Choose(f.ZL.Combo_IsoMode, 3);
    EXPECT_EQ(g->zLIsoGrid().Mode, TGraphIsoModeTypes::ism_center);
    // Yes also switches the sizing from aspect ratio to window.
    EXPECT_EQ(g->StyleLayout().FGrid.SizingType, TGraphSizingTypes::gsz_Window);
    EXPECT_TRUE(f.ZL.Edit_Iso->isVisible());
    // While an isometric grid is on, this maximizing button and shifting are disabled, and the iso
    // edit appears.
    EXPECT_FALSE(f.ZL.Button_Full->isEnabled());
    EXPECT_FALSE(f.ZL.Check_Shift->isEnabled());
  }
}

TEST_F(CurvesRangeFormTest, LayoutDialogTakesInputWhileTheRangeDialogIsModal) {
  auto g = MakeGraph();
  // Starts as false, so that the true at the end can only come from the click.
  g->StyleLayout().FGrid.ShowBodeType = false;
  bool during = false;
  bool sawLayout = false;
  QTimer::singleShot(0, [&] {
    auto* range = dynamic_cast<TForm_CurvesRange*>(QApplication::activeModalWidget());
    ASSERT_NE(range, nullptr);
    // Read while the dialog is open and compared after it has closed, since the callback runs
    // inside the modal call.
    during = g->DrawNonBold();
    range->Pages->setCurrentWidget(range->ZR.Page);
    range->Button_Layout->click();
    TForm_CurvesLayout* layout = range->Form_Layout();
    // The layout dialog has to open on the page of the axis that is current in the range dialog.
    sawLayout = layout->isVisible() && layout->Pages->currentWidget() == layout->Page_zRAxis;
    // A real click reaches the layout dialog although the range dialog is modal.
    layout->Pages->setCurrentWidget(layout->Page_Legends);
    QApplication::processEvents();
    // Aimed 8 pixels from the left at half height, to hit the box itself; in a wide check box the
    // middle may be empty space.
    QTest::mouseClick(layout->Check_ShowBodeType, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, layout->Check_ShowBodeType->height() / 2));
    // Ends the modal call below. Without it the test would hang.
    range->Button_Close->click();
  });
  Execute_CurvesRangeDialog(*g, TGraphAxisTypes::gar_zLAxis, nullptr, 3);
  EXPECT_TRUE(during);
  EXPECT_TRUE(sawLayout);
  EXPECT_TRUE(g->StyleLayout().FGrid.ShowBodeType);
  // The flag was on while the dialog was open, so it must be reset on the way out, here by the
  // button and below by Escape.
  EXPECT_FALSE(g->DrawNonBold());
  EXPECT_TRUE(g->Has_Modified());

  // Escape ends it as well, with normal lines afterwards.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  Execute_CurvesRangeDialog(*g, TGraphAxisTypes::gar_xAxis, nullptr, 3);
  EXPECT_FALSE(g->DrawNonBold());
}

TEST_F(CurvesRangeFormTest, PicturesOfEveryPage) {
  for (TGraphTypes type : {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar}) {
    auto g = MakeGraph(type);
    TForm_CurvesRange f(g.get(), TGraphAxisTypes::gar_xAxis);
    f.show();
    for (int i = 0; i < f.Pages->count(); ++i) {
      // Hidden pages are left out, such as the x page of a polar graph.
      if (!f.Pages->isTabVisible(i)) continue;
      f.Pages->setCurrentIndex(i);
      QApplication::processEvents();
      // The prefix keeps the pictures of the polar pass from overwriting those of the cartesian
      // one.
      curves_graph_test::SavePng(f.grab().toImage(), "curves_range_" +
                                                         std::string(type == TGraphTypes::gt_Polar ? "polar_" : "") +
                                                         f.Pages->tabText(i).remove('-').toStdString());
    }
  }
}

}  // namespace curves_range_form_test
