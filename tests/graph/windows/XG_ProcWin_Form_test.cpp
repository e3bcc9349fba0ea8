// The processing-window dialog on real curve and contour graphs, opened through the graph's own command and
// driven with keys and clicks: the values of a never-set window, the enabling rules, the bound checks, the live
// application delays and the replacement.  Both pages are rendered to build/test/screenshots/procwin_*.png.

#include "XG_ProcWin_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "../curves/CurvesGraphTestSupport.h"
#include "DejaVuTestApp.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "W_Stream.h"
#include "XG_Graph_Contour.h"
#include "XG_StylePages.h"

namespace procwin_form_test {

using curves_graph_test::AddLeft;
using curves_graph_test::TestCurvesGraph;
using curves_graph_test::Xs;
using curves_graph_test::Zs;

// Serialises the whole graph through its own StreamWriter and returns a copy of the bytes that
// outlives the stream. Tests compare two such snapshots to tell whether the Replace button changed
// anything the graph stores.
std::vector<uint8_t> CurveBytes(TWGraph_Base& g) {
  auto st = TWStreamer::Create_Memory();
  g.StreamWriter(*st);
  return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
}

std::string ErrorText(TForm_ProcWin& f) { return f.Label_Status->text().toStdString(); }

// Selecting everything first makes the typed text replace the old number instead of being inserted
// into it. Return applies the value at once, so callers may read the graph's window on the next
// line without waiting for the edit timer.
void TypeAndEnter(TMTNEdit* aEdit, const char* aText) {
  aEdit->setFocus();
  aEdit->selectAll();
  QTest::keyClicks(aEdit, QString::fromUtf8(aText));
  QTest::keyClick(aEdit, Qt::Key_Return);
}

// Runs the graph's processing-window command; aDrive acts on the shown dialog, which is then closed by "Close"
// unless aDrive closed it.
void RunProcWin(TWGraph_Marker& g, const std::function<void(TForm_ProcWin&)>& aDrive) {
  bool driven = false;
  // Has to be queued before the command is called, because Execute_ProcWin blocks until the dialog
  // closes. The zero timer fires inside that modal event loop, when the dialog is the active modal
  // widget. Capturing by reference works because this function is still waiting in Execute_ProcWin
  // at that moment.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_ProcWin*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, not the test. driven then stays false, and the
    // check after the command reports it as well.
    ASSERT_NE(form, nullptr);
    driven = true;
    aDrive(*form);
    if (form->isVisible()) QTest::mouseClick(form->Button_Close, Qt::LeftButton);
  });
  g.Execute_ProcWin();
  EXPECT_TRUE(driven);
}

class ProcWinFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    Install_ProcWinForm();
    g.SetProcWinEnabled(true);
    g.SetxAxisType(dat_lin);
    const std::vector<double> xs = Xs(41, 100.0, 500.0);
    // One line rises from 1.1 to 1.5 and the other falls from 1.9 to 1.5 as x goes from 100 to
    // 500, so the typed bounds 200 to 400 fall inside the data.
    AddLeft(g, xs, Zs(xs, [](double x) { return 1.0 + x / 1000.0; }));
    AddLeft(g, xs, Zs(xs, [](double x) { return 2.0 - x / 1000.0; }));
    g.SizeAll();
  }
  // The dialog installation outlives the fixture, so an empty set is put back to keep the form
  // from reaching later tests.
  void TearDown() override { Install_MarkerGraphDialogs({}); }

  TestCurvesGraph g;
  platform::ScriptedResponder answers;
};

TEST(ProcWinBounds, RulesInOrderFirstFailureWins) {
  struct Case {
    ProcWinBoundsEntry e;
    bool valid;
    ProcWinBoundField field;
    const char* message;
  };
  // Each row reads: lower on, upper on, x11, x10, lower flank uses x10, x21, x20, upper flank uses
  // x20. Equal main values already overlap (x11 = 5, x21 = 5), whereas a sub value equal to its
  // main value is accepted (3, 3). A side that is off, or a flank without a sub value, is left out
  // of the checks: 3, 9 and 5, 1 pass with both flank flags false.
  const std::vector<Case> cases = {
      {{true, true, 5, 4, true, 5, 6, true}, false, ProcWinBoundField::x11, kProcWinOverlap},
      {{true, true, 6, 4, true, 5, 7, true}, false, ProcWinBoundField::x11, kProcWinOverlap},
      {{true, true, 3, 4, true, 5, 7, true}, false, ProcWinBoundField::x10, kProcWinLowerOrder},
      {{true, true, 3, 2, true, 5, 4, true}, false, ProcWinBoundField::x20, kProcWinUpperOrder},
      {{true, true, 3, 9, false, 5, 1, false}, true, ProcWinBoundField::None, ""},
      {{true, false, 3, 4, true, 1, 0, true}, false, ProcWinBoundField::x10, kProcWinLowerOrder},
      {{true, false, 3, 3, true, 1, 0, true}, true, ProcWinBoundField::None, ""},
      {{false, true, 9, 9, true, 5, 4, true}, false, ProcWinBoundField::x20, kProcWinUpperOrder},
      {{false, false, 9, 10, true, 1, 0, true}, true, ProcWinBoundField::None, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const ProcWinBoundsCheck r = Validate_Bounds(cases[i].e);
    EXPECT_EQ(r.Valid, cases[i].valid) << i;
    EXPECT_EQ(r.Field, cases[i].field) << i;
    EXPECT_EQ(r.Message, cases[i].message) << i;
  }
}

TEST_F(ProcWinFormTest, NeverSetWindowShowsTheXRangeAndHeavisideKeepsTheSubValue) {
  // Read before the dialog opens, as the expected start value of all four edits: both lower ones
  // show the minimum, both upper ones the maximum.
  const TMinMaxRec xr = g.GetxRange();
  RunProcWin(g, [&](TForm_ProcWin& f) {
    EXPECT_EQ(f.windowTitle().toStdString(), "Process Window");
    EXPECT_DOUBLE_EQ(f.NEd_x11->GetZahl(), xr.min);
    EXPECT_DOUBLE_EQ(f.NEd_x10->GetZahl(), xr.min);
    EXPECT_DOUBLE_EQ(f.NEd_x21->GetZahl(), xr.max);
    EXPECT_DOUBLE_EQ(f.NEd_x20->GetZahl(), xr.max);
    EXPECT_FALSE(f.Check_Lower->isChecked());
    EXPECT_FALSE(f.NEd_x11->isEnabled());
    // Lower bound, Heaviside: x11 applies, x10 stays disabled and the stored sub value is kept.
    TGraphProcWinRec rec = g.ProcWin().ParamRec();
    // Written straight into the graph while the dialog is open, so 123 differs from what the
    // disabled x10 edit was showing. If applying x11 also copied that edit, the later check for
    // 123 would fail.
    rec.v1sub = 123.0;
    g.ProcWin().SetParamRec(rec);
    QTest::mouseClick(f.Check_Lower, Qt::LeftButton);
    EXPECT_TRUE(f.NEd_x11->isEnabled());
    EXPECT_FALSE(f.NEd_x10->isEnabled());
    TypeAndEnter(f.NEd_x11, "200");
    EXPECT_TRUE(g.ProcWin().Active());
    EXPECT_EQ(g.ProcWin().ParamRec().SideType, pwst_Up);
    EXPECT_DOUBLE_EQ(g.ProcWin().ParamRec().v1main, 200.0);
    EXPECT_DOUBLE_EQ(g.ProcWin().ParamRec().v1sub, 123.0);
    // The phase check: both sides Hann, Heaviside greyed out.
    QTest::mouseClick(f.Check_OnlyPhase, Qt::LeftButton);
    // Index 1 is the Hann choice, stored in the record as pwt_Cos. The upper group switches too,
    // although only the lower bound is ticked.
    EXPECT_EQ(f.Radio_WinType1->ItemIndex(), 1);
    EXPECT_EQ(f.Radio_WinType2->ItemIndex(), 1);
    EXPECT_FALSE(f.Radio_WinType1->Button(0)->isEnabled());
    EXPECT_FALSE(f.Radio_WinType2->Button(0)->isEnabled());
    // A Hann flank runs between sub and main value, so x10 becomes editable now, unlike under
    // Heaviside.
    EXPECT_TRUE(f.NEd_x10->isEnabled());
    EXPECT_TRUE(g.ProcWin().OnlyPhase());
    EXPECT_EQ(g.ProcWin().ParamRec().WinType1, pwt_Cos);
  });
}

TEST_F(ProcWinFormTest, WrongOrderIsReportedAtItsEditAndTheGraphKeepsItsWindow) {
  RunProcWin(g, [&](TForm_ProcWin& f) {
    QTest::mouseClick(f.Check_Lower, Qt::LeftButton);
    QTest::mouseClick(f.Check_Upper, Qt::LeftButton);
    TypeAndEnter(f.NEd_x11, "200");
    TypeAndEnter(f.NEd_x21, "400");
    // Snapshot of an accepted window from 200 to 400. The rejected entry below must leave every
    // field of this record as it is.
    const TGraphProcWinRec valid = g.ProcWin().ParamRec();
    EXPECT_EQ(valid.SideType, pwst_Both);
    // Equal to the upper bound of 400, which already counts as an overlap. The error shows in the
    // status label and the focus returns to the edit at fault.
    TypeAndEnter(f.NEd_x11, "400");
    EXPECT_NE(ErrorText(f).find(kProcWinOverlap), std::string::npos) << ErrorText(f);
    EXPECT_EQ(g.ProcWin().ParamRec(), valid);
    EXPECT_EQ(f.focusWidget(), f.NEd_x11);
    TypeAndEnter(f.NEd_x11, "200");
    EXPECT_EQ(ErrorText(f), "");
    // Hann flanks with a sub value on the wrong side of its main value.
    f.Radio_WinType1->Button(1)->click();
    f.Radio_WinType2->Button(1)->click();
    // 250 lies above the lower main value of 200, so the flank would run backwards. 150 then
    // satisfies the rule and is applied.
    TypeAndEnter(f.NEd_x10, "250");
    EXPECT_NE(ErrorText(f).find(kProcWinLowerOrder), std::string::npos) << ErrorText(f);
    EXPECT_EQ(f.focusWidget(), f.NEd_x10);
    TypeAndEnter(f.NEd_x10, "150");
    // 300 lies below the upper main value of 400, so this entry is refused, while the 150 accepted
    // just before stays in the graph.
    TypeAndEnter(f.NEd_x20, "300");
    EXPECT_NE(ErrorText(f).find(kProcWinUpperOrder), std::string::npos) << ErrorText(f);
    EXPECT_DOUBLE_EQ(g.ProcWin().ParamRec().v1sub, 150.0);
    EXPECT_NE(g.ProcWin().ParamRec().v2sub, 300.0);
  });
}

TEST_F(ProcWinFormTest, TypingAppliesAfterASecondASpinAfterHalfAndEnterAtOnce) {
  RunProcWin(g, [&](TForm_ProcWin& f) {
    QTest::mouseClick(f.Check_Lower, Qt::LeftButton);
    // The timer starts only for changes made in the focused edit, so the focus has to be set
    // before typing.
    f.NEd_x11->setFocus();
    f.NEd_x11->selectAll();
    QTest::keyClicks(f.NEd_x11, "250");
    EXPECT_TRUE(f.EditTimer.isActive());
    EXPECT_EQ(f.EditTimer.interval(), 1000);
    EXPECT_NE(g.ProcWin().ParamRec().v1main, 250.0);
    // Keeps the event loop running so that the timer can fire; 3000 ms leaves ample room above the
    // 1000 ms delay.
    QTRY_COMPARE_WITH_TIMEOUT(g.ProcWin().ParamRec().v1main, 250.0, 3000);
    QTest::mouseClick(f.NEd_x11->UpRightButton(), Qt::LeftButton);
    EXPECT_EQ(f.EditTimer.interval(), 500);
    EXPECT_TRUE(f.EditTimer.isActive());
    // Leaving the edit applies the pending change at once.
    f.Check_OnlyPhase->setFocus();
    EXPECT_FALSE(f.EditTimer.isActive());
    // Read without running the event loop in between, so the stepped value can only have come from
    // the focus change, not from the 500 ms timer.
    EXPECT_GT(g.ProcWin().ParamRec().v1main, 250.0);
    // A change that was not typed into the focused edit (code writing it) starts no timer.
    f.NEd_x21->SetNumber(450.0);
    EXPECT_FALSE(f.EditTimer.isActive());
  });
}

TEST_F(ProcWinFormTest, ReplacePageOnCurvesAndTheCancelledQuestion) {
  platform::ScriptedResponder cancel({platform::mrCancel});
  platform::ScopedDialogResponder guard(&cancel);
  RunProcWin(g, [&](TForm_ProcWin& f) {
    // isVisible is true only for widgets on the current page, so the Replace page has to be
    // selected before the checks.
    f.PageControl->setCurrentIndex(1);
    EXPECT_TRUE(f.Label_AllCurvesNote->isVisible());
    EXPECT_TRUE(f.Radio_OnlySelected->isVisible());
    // No curve is selected in this graph, so the choice is shown but greyed out and "all curves"
    // is preset.
    EXPECT_FALSE(f.Radio_OnlySelected->isEnabled());
    EXPECT_TRUE(f.Radio_AllCurves->isChecked());
    QDir().mkpath(QStringLiteral("screenshots"));
    f.grab().save(QStringLiteral("screenshots/procwin_replace.png"));
    f.PageControl->setCurrentIndex(0);
    QTest::mouseClick(f.Check_Lower, Qt::LeftButton);
    f.Radio_WinType1->Button(1)->click();
    TypeAndEnter(f.NEd_x10, "150");
    TypeAndEnter(f.NEd_x11, "250");
    f.grab().save(QStringLiteral("screenshots/procwin_window.png"));
    // Taken after the window has been applied, so a difference could come only from the Replace
    // click. Cancelling the question must leave the curves alone and the dialog open.
    const std::vector<uint8_t> before = CurveBytes(g);
    QTest::mouseClick(f.Button_Replace, Qt::LeftButton);
    ASSERT_EQ(cancel.Requests().size(), 1u);
    EXPECT_EQ(cancel.Requests()[0].text, kProcWinAskReplace);
    EXPECT_EQ(CurveBytes(g), before);
    EXPECT_TRUE(f.isVisible());
  });
  // Closing keeps what was applied; so does OK.
  EXPECT_TRUE(g.ProcWin().Active());
  EXPECT_DOUBLE_EQ(g.ProcWin().ParamRec().v1main, 250.0);
  // A second dialog on the same graph starts from the stored window, not from the x range as a
  // never-set one does.
  RunProcWin(g, [&](TForm_ProcWin& f) {
    EXPECT_TRUE(f.Check_Lower->isChecked());
    EXPECT_DOUBLE_EQ(f.NEd_x11->GetZahl(), 250.0);
    TypeAndEnter(f.NEd_x11, "260");
    QTest::mouseClick(f.Button_OK, Qt::LeftButton);
  });
  EXPECT_DOUBLE_EQ(g.ProcWin().ParamRec().v1main, 260.0);
}

TEST_F(ProcWinFormTest, ReplaceCutsTheCurvesOfACurvesGraph) {
  platform::ScriptedResponder ok({platform::mrOk});
  platform::ScopedDialogResponder guard(&ok);
  RunProcWin(g, [&](TForm_ProcWin& f) {
    QTest::mouseClick(f.Check_Upper, Qt::LeftButton);
    TypeAndEnter(f.NEd_x21, "300");
    EXPECT_EQ(ErrorText(f), "");
    f.PageControl->setCurrentIndex(1);
    QTest::mouseClick(f.Button_Replace, Qt::LeftButton);
    EXPECT_EQ(ok.Requests().size(), 1u);
    EXPECT_EQ(f.result(), QDialog::Accepted);
  });
  // The cut is now in the data itself, so the window is switched off.
  EXPECT_FALSE(g.ProcWin().Active());
  // Both curves (none selected: all of them) now end at the upper bound.
  ASSERT_EQ(g.zLCurveDataList().Get_NumCurves(), 2);
  for (int k = 0; k < 2; ++k) {
    const TCurveDataGraph& cd = *g.zLCurveDataList().Get_Curve(k);
    ASSERT_GT(cd.NumPoints(), 0) << k;
    EXPECT_LT(cd.NumPoints(), 41) << k;
    // The last point has the largest x; the small tolerance absorbs rounding at the bound.
    EXPECT_LE(cd.Get_xAxisValue_Org(cd.NumPoints() - 1), 300.0 + 1e-9) << k;
  }
}

TEST(ProcWinContour, ReplacementCoversAllDataAndSwitchesTheWindowOff) {
  DejaVuTestApp();
  Install_ProcWinForm();
  TWGraph_Contour c;
  c.resize(600, 400);
  c.SetProcWinEnabled(true);
  TDataPropRec props{dom_Other, dbl_Peak, 1.0};
  TCurveDataListGraph& list = c.CreateCurves(21, 5, props, false);
  // Builds five rows at y = 0 to 4, each with 21 points at x = 0 to 200 in steps of 10 and real
  // values from 1 to 21.
  for (int k = 0; k < 5; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    cd.SetyAxisOrgValue(k);
    cd.Points_Add_Zero();
    for (int i = 0; i < 21; ++i) cd.Point_Mod(i, 10.0 * i, Complex{1.0 + i, 0.0});
  }
  list.Check_Curves();
  c.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  const std::vector<uint8_t> before = CurveBytes(c);
  platform::ScriptedResponder ok({platform::mrOk});
  platform::ScopedDialogResponder guard(&ok);
  // Stays -1 if no dialog was found and becomes 0 if Replace left it open, so only a dialog closed
  // by Replace gives Accepted.
  int result = -1;
  QTimer::singleShot(0, [&] {
    auto* f = dynamic_cast<TForm_ProcWin*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    // isVisibleTo asks whether the widget would show if its page did, so the page need not be
    // current yet. The choice between selected and all curves is not offered for a contour graph.
    EXPECT_FALSE(f->Radio_OnlySelected->isVisibleTo(f->Tab_Replace));
    EXPECT_FALSE(f->Label_AllCurvesNote->isVisibleTo(f->Tab_Replace));
    QTest::mouseClick(f->Check_Upper, Qt::LeftButton);
    TypeAndEnter(f->NEd_x21, "100");
    f->PageControl->setCurrentIndex(1);
    QTest::mouseClick(f->Button_Replace, Qt::LeftButton);
    result = f->isVisible() ? 0 : f->result();
  });
  c.Execute_ProcWin();
  // There is no fixture here, so the dialogs are reset by hand, before the checks that could end
  // the test early.
  Install_MarkerGraphDialogs({});
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_FALSE(c.ProcWin().Active());
  EXPECT_FALSE(c.ProcWin().OnlyPhase());
  EXPECT_NE(CurveBytes(c), before);
  // Every row now ends at the upper bound.
  const TCurveDataGraph& row = *c.CurveList().Get_Curve(4);
  ASSERT_GT(row.NumPoints(), 0);
  // Of x = 0 to 200, only the 11 points from 0 to 100 lie within the bound, so the row has to be
  // shorter than its original 21.
  EXPECT_LT(row.NumPoints(), 21);
  EXPECT_LE(row.Get_xAxisValue_Org(row.NumPoints() - 1), 100.0 + 1e-9);
}

}  // namespace procwin_form_test
