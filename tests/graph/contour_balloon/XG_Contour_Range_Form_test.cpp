// The contour range dialog on a filled 40 x 40 contour graph (y in degrees, or a date y axis): its combos, pages
// and focus, the deferred and immediate edit changes, shifting and range errors, the render level and the z Bode
// type, the iso grid with its sizing question, the polar, periodic and date controls, the sibling locks and the
// embedded layout dialog, with a PNG of every page (screenshots/contour_range_*.png).

#include "XG_Contour_Range_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "ContourDialogTestSupport.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "XG_Contour_Dialogs.h"
#include "XG_Contour_Layout_Form.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Axis.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Utils.h"

namespace contour_range_test {

using namespace contour_dialog_test;
using P = TForm_ContourRange;

std::vector<int> ComboValues(const QComboBox* aCombo) {
  std::vector<int> v;
  for (int i = 0; i < aCombo->count(); ++i) v.push_back(aCombo->itemData(i).toInt());
  return v;
}

void Choose(QComboBox* aCombo, int aIndex) {
  aCombo->setCurrentIndex(aIndex);
  emit aCombo->activated(aIndex);
}

void Type(TMTNEdit* aEdit, const char* aText) {
  aEdit->setFocus();
  aEdit->selectAll();
  QTest::keyClicks(aEdit, aText);
}

class ContourRangeTest : public ContourDialogFixture {
 protected:
  void SetUp() override {
    ContourDialogFixture::SetUp();
    ++LayoutDialogTestsStarted();
    g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    scoped = std::make_unique<ScopedContourGraphDialogs>(Get_ContourGraphDialogs());
    Install_ContourDialogForms();
  }
  void TearDown() override { scoped.reset(); }
  std::unique_ptr<P> Open(TGraphAxisTypes aAxis) {
    auto f = std::make_unique<P>(*g, aAxis);
    f->show();
    return f;
  }
  std::unique_ptr<ScopedContourGraphDialogs> scoped;
};

TEST_F(ContourRangeTest, CombosPagesFocusAndUndo) {
  auto f = Open(TGraphAxisTypes::gar_xAxis);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Contour range"));
  EXPECT_EQ(f->HelpContext(), 1460);
  EXPECT_EQ(f->PageControl->currentIndex(), P::kPageX);
  EXPECT_EQ(f->focusWidget(), f->Page(P::kPageX).NEd_Min);
  EXPECT_EQ(ComboValues(f->Page(P::kPageX).Combo_AxisType),
            (std::vector<int>{dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_oct, dat_lon, dat_rne, dat_one, dat_Po4,
                              dat_Ro4}));
  EXPECT_EQ(
      ComboValues(f->Page(P::kPageY).Combo_AxisType),
      (std::vector<int>{dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_lon, dat_rne, dat_Po4, dat_Ro4, dat_Date}));
  EXPECT_EQ(ComboValues(f->Page(P::kPageZ).Combo_AxisType), (std::vector<int>{dat_lin, dat_liz, dat_lib}));
  EXPECT_EQ(ComboValues(f->Combo_zBodeType), (std::vector<int>{btReal, btAmpl, btLevel, btImag, btPhase}));
  EXPECT_FALSE(f->Page(P::kPageX).Combo_AxisType->isHidden());
  // "Lig center" only for dat_lig.
  EXPECT_TRUE(f->Page(P::kPageX).NEd_LigShift->isHidden());
  Choose(f->Page(P::kPageX).Combo_AxisType, 2);
  EXPECT_EQ(g->GetxAxisType(), dat_lig);
  EXPECT_FALSE(f->Page(P::kPageX).NEd_LigShift->isHidden());
  Choose(f->Page(P::kPageX).Combo_AxisType, 0);
  // Each undo button restores its axis's previous range.
  const TMinMaxRec x0 = g->GetxRange();
  Type(f->Page(P::kPageX).NEd_Max, "30");
  QTest::keyClick(f->Page(P::kPageX).NEd_Max, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 30.0);
  f->Page(P::kPageX).Button_Undo->click();
  EXPECT_EQ(g->GetxRange(), x0);
  const TMinMaxRec z0 = g->GetzRange();
  f->PageControl->setCurrentIndex(P::kPageZ);
  Type(f->Page(P::kPageZ).NEd_Min, "50");
  QTest::keyClick(f->Page(P::kPageZ).NEd_Min, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetzRange().min, 50.0);
  f->Page(P::kPageZ).Button_Undo->click();
  EXPECT_EQ(g->GetzRange(), z0);
  const TMinMaxRec y0 = g->GetyRange();
  f->PageControl->setCurrentIndex(P::kPageY);
  Type(f->Page(P::kPageY).NEd_Min, "-10");
  QTest::keyClick(f->Page(P::kPageY).NEd_Min, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetyRange().min, -10.0);
  f->Page(P::kPageY).Button_Undo->click();
  EXPECT_EQ(g->GetyRange(), y0);
  // Rounding "Headroom" enables the step edit, whose number becomes the step; "&Full" ranges x to the data again.
  EXPECT_FALSE(f->Page(P::kPageX).NEd_Step->isEnabled());
  Choose(f->Page(P::kPageX).Combo_RoundingMode, 1);
  EXPECT_EQ(g->GetxStep().RoundingMode, TRoundingModeTypes::rmt_Manual);
  EXPECT_TRUE(f->Page(P::kPageX).NEd_Step->isEnabled());
  Type(f->Page(P::kPageX).NEd_Step, "2");
  QTest::keyClick(f->Page(P::kPageX).NEd_Step, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetxStep().Lin, 2.0);
  Type(f->Page(P::kPageX).NEd_Max, "25");
  QTest::keyClick(f->Page(P::kPageX).NEd_Max, Qt::Key_Return);
  f->Page(P::kPageX).Button_Full->click();
  EXPECT_GE(g->GetxRange().max, 40.0);
  EXPECT_DOUBLE_EQ(f->Page(P::kPageX).NEd_Max->GetZahl(), g->GetxRange().max);
  // Linear-only axes hide their type combos; y and other axis values open their page.
  g->SetxLinOnly(true);
  g->SetyLinOnly(true);
  auto lin = Open(TGraphAxisTypes::gar_yAxis);
  EXPECT_TRUE(lin->Page(P::kPageX).Combo_AxisType->isHidden());
  EXPECT_TRUE(lin->Page(P::kPageY).Combo_AxisType->isHidden());
  EXPECT_EQ(lin->PageControl->currentIndex(), P::kPageY);
  EXPECT_EQ(lin->focusWidget(), lin->Page(P::kPageY).NEd_Min);
  auto other = Open(TGraphAxisTypes::gar_DontCare);
  EXPECT_EQ(other->PageControl->currentIndex(), P::kPageZ);
  const char* names[] = {"x", "y", "z"};
  for (int page = 0; page < P::kPageCount; ++page) {
    f->PageControl->setCurrentIndex(page);
    QApplication::processEvents();
    DialogPng(*f, std::string("contour_range_") + names[page]);
  }
}

TEST_F(ContourRangeTest, TypedSpunReturnAndFocusOutChanges) {
  AssignHandlers(*g, host, false, false);
  auto f = Open(TGraphAxisTypes::gar_xAxis);
  const P::AxisPage& x = f->Page(P::kPageX);
  Type(x.NEd_Max, "35");
  QTest::qWait(700);
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 40.0);
  EXPECT_TRUE(host.rangeSet.empty());
  QTest::qWait(500);
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 35.0);
  EXPECT_EQ(host.rangeSet, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_xAxisRange});
  // A spin step after half a second.
  x.NEd_Max->SpinTheValue(1, false, true);
  const double spun = x.NEd_Max->GetZahl();
  EXPECT_GT(spun, 35.0);
  QTest::qWait(250);
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 35.0);
  QTest::qWait(450);
  EXPECT_DOUBLE_EQ(g->GetxRange().max, spun);
  // Return, and leaving the edit, at once.
  Type(x.NEd_Max, "33");
  QTest::keyClick(x.NEd_Max, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 33.0);
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  Type(x.NEd_Max, "31");
  x.NEd_Min->setFocus();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 31.0);
  // A change still pending when the dialog closes is applied, on the z page as on the others.
  Type(x.NEd_Max, "32");
  f->PageControl->setCurrentIndex(P::kPageZ);
  Type(f->Page(P::kPageZ).NEd_Max, "99");
  f->Button_Close->click();
  EXPECT_DOUBLE_EQ(g->GetzRange().max, 99.0);
  auto second = Open(TGraphAxisTypes::gar_xAxis);
  Type(second->Page(P::kPageX).NEd_Max, "32");
  second->Button_Close->click();
  EXPECT_DOUBLE_EQ(g->GetxRange().max, 32.0);
}

TEST_F(ContourRangeTest, ShiftRangeAndRangeProblems) {
  auto f = Open(TGraphAxisTypes::gar_xAxis);
  const P::AxisPage& x = f->Page(P::kPageX);
  const TMinMaxRec r0 = g->GetxRange();
  // Without "Shift range" Min >= Max is refused.
  Type(x.NEd_Min, "50");
  QTest::keyClick(x.NEd_Min, Qt::Key_Return);
  EXPECT_EQ(g->GetxRange(), r0);
  EXPECT_TRUE(f->StatusPane_Err->text().startsWith(QStringLiteral("Range problem ")))
      << f->StatusPane_Err->text().toStdString();
  // With it a typed Min moves Max by the old span.
  x.Check_Shift->click();
  EXPECT_TRUE(g->Get_RangeShifting(TGraphAxisTypes::gar_xAxis));
  Type(x.NEd_Min, "11");
  QTest::keyClick(x.NEd_Min, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetxRange().min, 11.0);
  EXPECT_NEAR(g->GetxRange().max, 11.0 + (r0.max - r0.min), 1e-9);
  EXPECT_TRUE(f->StatusPane_Err->text().isEmpty());
}

TEST_F(ContourRangeTest, DateAxisShowsDateEditsAndRefusesMinAfterMax) {
  FillDialogField(*g, 45000.0, 45000.0 + 39.0 / 24.0);
  g->SetyAxisType(dat_Date);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_yAxis});
  auto f = Open(TGraphAxisTypes::gar_yAxis);
  EXPECT_TRUE(f->Page(P::kPageY).NEd_Min->isHidden());
  EXPECT_FALSE(f->DateEdit_yMin->isHidden());
  EXPECT_FALSE(f->TimeEdit_yMax->isHidden());
  EXPECT_EQ(f->TimeEdit_yMin->displayFormat(), QStringLiteral("hh:mm:ss"));
  DialogPng(*f, "contour_range_y_date");
  const TMinMaxRec r0 = g->GetyRange();
  f->DateEdit_yMin->setFocus();
  f->DateEdit_yMin->setDate(f->DateEdit_yMax->date().addDays(3));
  QTest::keyClick(f->DateEdit_yMin, Qt::Key_Return);
  EXPECT_EQ(f->StatusPane_Err->text(), QStringLiteral("Please check range"));
  EXPECT_EQ(g->GetyRange(), r0);
}

TEST_F(ContourRangeTest, RenderLevelFollowsTheMaximumAndTheBodeType) {
  g->SetzBodeType(btReal);
  g->SetzContourRenderLevel({TContourRenderLevelTypes::crl_BelowRelValue, 3.0});
  g->SetzBodeType(btLevel);
  g->SetzContourRenderLevel({TContourRenderLevelTypes::crl_BelowValue, -5.0});
  g->SetzRange({-40.0, 0.0});
  auto f = Open(TGraphAxisTypes::gar_zAxis);
  const P::AxisPage& z = f->Page(P::kPageZ);
  EXPECT_EQ(f->Combo_RenderLevelType->currentIndex(), 1);
  EXPECT_EQ(z.Button_Auto->text(), QStringLiteral("F&ixed"));
  Type(z.NEd_Max, "10");
  QTest::keyClick(z.NEd_Max, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetzRange().max, 10.0);
  EXPECT_DOUBLE_EQ(g->GetzContourRenderLevel().Value, 5.0);
  EXPECT_DOUBLE_EQ(f->NEd_RenderLevel->GetZahl(), 5.0);
  // "Show all levels" hides the value edit.
  Choose(f->Combo_RenderLevelType, 0);
  EXPECT_EQ(g->GetzContourRenderLevel().RenderLevelType, TContourRenderLevelTypes::crl_All);
  EXPECT_TRUE(f->NEd_RenderLevel->isHidden());
  // After a Bode-type switch the combo and the edit show the new Bode type's record.
  Choose(f->Combo_zBodeType, 0);
  EXPECT_EQ(g->GetzBodeType(), btReal);
  EXPECT_EQ(f->Combo_RenderLevelType->currentIndex(), 2);
  EXPECT_DOUBLE_EQ(f->NEd_RenderLevel->GetZahl(), 3.0);
  EXPECT_FALSE(f->NEd_RenderLevel->isHidden());
  EXPECT_EQ(z.Button_Auto->text(), QStringLiteral("&Sym"));
  Choose(f->Combo_zBodeType, 1);
  EXPECT_EQ(z.Button_Auto->text(), QStringLiteral("0..M&ax"));
  Choose(z.Combo_AxisType, 2);  // dat_lib
  EXPECT_EQ(g->GetzAxisType(), dat_lib);
  EXPECT_EQ(z.Button_Auto->text().toStdString(), Get_AutoRangeButtonCaption(dat_lib, btAmpl));
  // btMag shows as btAmpl.
  g->SetzBodeType(btMag);
  auto mag = Open(TGraphAxisTypes::gar_zAxis);
  EXPECT_EQ(Get_ComboBodeType(mag->Combo_zBodeType), btAmpl);
}

TEST_F(ContourRangeTest, IsoGridAndTheSizingQuestion) {
  auto f = Open(TGraphAxisTypes::gar_yAxis);
  const P::AxisPage& y = f->Page(P::kPageY);
  EXPECT_TRUE(y.Button_Full->isEnabled());
  EXPECT_FALSE(f->Button_YPolar_Full->isHidden());
  Choose(f->Combo_yIsoMode, 3);  // centred; the graph sizes to the window already
  EXPECT_EQ(g->yAxis().Get_IsoGrid().Mode, TGraphIsoModeTypes::ism_center);
  EXPECT_FALSE(y.Button_Full->isEnabled());
  EXPECT_TRUE(f->Button_YPolar_Full->isHidden());
  EXPECT_FALSE(f->NEd_yIso->isHidden());
  // An x change reloads the y edits (the iso y range follows x).
  y.NEd_Min->setText(QStringLiteral("123"));  // a stale text
  f->PageControl->setCurrentIndex(P::kPageX);
  Type(f->Page(P::kPageX).NEd_Max, "20");
  QTest::keyClick(f->Page(P::kPageX).NEd_Max, Qt::Key_Return);
  EXPECT_NE(y.NEd_Min->text(), QStringLiteral("123"));
  EXPECT_EQ(y.NEd_Min->GetZahl(), g->GetyRange().min);
  Choose(f->Combo_yIsoMode, 0);
  EXPECT_TRUE(y.Button_Full->isEnabled());
  // With aspect-ratio sizing the question; Cancel keeps the mode and the graph.
  g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
  const std::vector<uint8_t> bytes = GraphBytes(*g);
  platform::ScriptedResponder answers({platform::mrCancel, platform::mrYes});
  platform::ScopedDialogResponder scopedAnswers(&answers);
  f->PageControl->setCurrentIndex(P::kPageY);
  Choose(f->Combo_yIsoMode, 1);
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_NE(answers.Requests()[0].text.find("Do you want to switch to Window-Sizing?"), std::string::npos);
  EXPECT_EQ(g->yAxis().Get_IsoGrid().Mode, TGraphIsoModeTypes::ism_off);
  EXPECT_EQ(f->Combo_yIsoMode->currentIndex(), 0);
  EXPECT_EQ(GraphBytes(*g), bytes);
  // Yes switches to window sizing and goes on.
  Choose(f->Combo_yIsoMode, 1);
  EXPECT_EQ(g->StyleLayout().FGrid.SizingType, TGraphSizingTypes::gsz_Window);
  EXPECT_EQ(g->yAxis().Get_IsoGrid().Mode, TGraphIsoModeTypes::ism_max);
}

TEST_F(ContourRangeTest, PolarPeriodicAndTheirConditions) {
  // A nearly closed circle: periodic display is possible.
  FillDialogField(*g, -180.0, 171.0);
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_yAxis});
  ASSERT_TRUE(g->CurveList().CanPeriodic());
  auto f = Open(TGraphAxisTypes::gar_yAxis);
  EXPECT_FALSE(f->Check_IsPeriodic->isHidden());
  EXPECT_TRUE(f->Check_IsPeriodic->isEnabled());
  f->Check_IsPeriodic->click();
  EXPECT_TRUE(g->GetIsPeriodic());
  f->Check_IsPeriodic->click();
  EXPECT_FALSE(g->GetIsPeriodic());
  // A refusal (the axis is no longer linear) is told and unticks the box.
  platform::ScriptedResponder answers;
  platform::ScopedDialogResponder scopedAnswers(&answers);
  g->SetyAxisType(dat_lib);
  f->Check_IsPeriodic->click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].text, "Periodic only possible for linear axis-type");
  EXPECT_FALSE(f->Check_IsPeriodic->isChecked());
  g->SetyAxisType(dat_lin);
  // The polar buttons.
  f->Button_YPolar_Full->click();
  EXPECT_EQ(g->GetyRange(), (TMinMaxRec{-180.0, 180.0}));
  f->Button_YPolar_Part->click();
  EXPECT_EQ(g->GetyRange(), (TMinMaxRec{-90.0, 90.0}));
  EXPECT_DOUBLE_EQ(f->Page(P::kPageY).NEd_Max->GetZahl(), 90.0);
  // Without periodic data the box is hidden; without a degree y axis the polar buttons are.
  FillDialogField(*g, 0.0, 39.0);
  TGraphLegendFormatRec yf = g->Get_LegendFormat(TGraphAxisTypes::gar_yAxis, false);
  yf.DeciUnits.U = ut_Distance;
  g->Set_LegendFormat(TGraphAxisTypes::gar_yAxis, yf);
  auto plain = Open(TGraphAxisTypes::gar_yAxis);
  EXPECT_TRUE(plain->Check_IsPeriodic->isHidden());
  EXPECT_TRUE(plain->Button_YPolar_Full->isHidden());
  EXPECT_TRUE(plain->Button_YPolar_Part->isHidden());
}

TEST_F(ContourRangeTest, SiblingLocksAndTheEmbeddedLayoutDialog) {
  AssignHandlers(*g, host, true, false);
  bool modalSeen = false;
  AnswerModal([&] { g->Execute_Range(TGraphAxisTypes::gar_xAxis); },
              [&](QWidget* w) {
                auto* f = dynamic_cast<P*>(w);
                ASSERT_NE(f, nullptr);
                modalSeen = true;
                const P::AxisPage& x = f->Page(P::kPageX);
                ASSERT_FALSE(x.Check_LockSibling->isHidden());
                x.Check_LockSibling->click();
                EXPECT_EQ(host.rangeSibling, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_xAxisRange});
                Type(x.NEd_Max, "36");
                QTest::keyClick(x.NEd_Max, Qt::Key_Return);
                EXPECT_EQ(host.rangeSibling.size(), 2u);
                // z has no lock: its changes tell no sibling.
                f->PageControl->setCurrentIndex(P::kPageZ);
                f->Page(P::kPageZ).Button_Full->click();
                EXPECT_EQ(host.rangeSibling.size(), 2u);
                EXPECT_EQ(host.rangeSet.back(), TGraphRangeTypes::grt_zAxisAuto);
                // "&Layout..." shows the embedded dialog on the z tab at the right of the range dialog, and it takes
                // clicks while the range dialog is modal.
                f->Button_Layout->click();
                TForm_ContourLayout& l = *f->Form_Layout();
                EXPECT_TRUE(l.isVisible());
                EXPECT_EQ(l.PageControl->currentIndex(), TForm_ContourLayout::kTabZ);
                // At the range dialog's right edge, pulled back only as far as the screen needs.
                const QRect avail = f->screen()->availableGeometry();
                EXPECT_TRUE(l.frameGeometry().left() >= f->geometry().right() - 1 ||
                            l.frameGeometry().right() >= avail.right() - 1);
                EXPECT_EQ(l.frameGeometry().top(), f->geometry().top());
                l.PageControl->setCurrentIndex(TForm_ContourLayout::kTabGrid);
                QApplication::processEvents();
                const bool logDyn = g->Get_LogDyn(TGraphAxisTypes::gar_xAxis);
                QCheckBox* box = l.Check_LogDynAbscissa;
                const QPoint inWindow = box->mapTo(&l, QPoint(8, box->height() / 2));
                QTest::mouseClick(l.windowHandle(), Qt::LeftButton, {}, inWindow);
                QApplication::processEvents();
                EXPECT_EQ(g->Get_LogDyn(TGraphAxisTypes::gar_xAxis), !logDyn);
                DialogPng(*f, "contour_range_with_layout");
                f->Button_Close->click();
              });
  EXPECT_TRUE(modalSeen);
  EXPECT_TRUE(P::RememberedLock(P::kPageX));
  EXPECT_TRUE(g->Has_Modified());
  auto again = Open(TGraphAxisTypes::gar_xAxis);
  EXPECT_TRUE(again->Page(P::kPageX).Check_LockSibling->isChecked());
  again->Page(P::kPageX).Check_LockSibling->click();
  EXPECT_FALSE(P::RememberedLock(P::kPageX));
}

}  // namespace contour_range_test

namespace contour_range_test {

// The z page as the balloon range dialog uses it: no render-level controls, and a new maximum leaves the render
// level alone.
TEST_F(ContourRangeTest, ZPageWithoutRenderLevels) {
  AssignHandlers(*g, host, true, false);
  g->SetzContourRenderLevel({TContourRenderLevelTypes::crl_BelowValue, -5.0});
  g->SetzRange({-40.0, 0.0});
  QDialog dialog;
  QLabel status(&dialog);
  bool lock = false;
  auto* page = new TFrame_ZRange(&dialog, std::make_unique<TZRangeTargetOf<TWGraph_Contour, false>>(*g), &status, lock);
  page->Load();
  dialog.show();
  page->Set_Internal(false);
  EXPECT_EQ(page->Combo_RenderLevelType, nullptr);
  EXPECT_EQ(page->NEd_RenderLevel, nullptr);
  Type(page->Controls().NEd_Max, "10");
  QTest::keyClick(page->Controls().NEd_Max, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g->GetzRange().max, 10.0);
  EXPECT_DOUBLE_EQ(g->GetzContourRenderLevel().Value, -5.0);
  EXPECT_EQ(host.rangeSet.back(), TGraphRangeTypes::grt_zAxisRange);
  page->Controls().Check_LockSibling->click();
  EXPECT_TRUE(lock);
  EXPECT_EQ(host.rangeSibling, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zAxisRange});
}

}  // namespace contour_range_test
