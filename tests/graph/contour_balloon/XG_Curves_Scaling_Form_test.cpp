// The scaling dialog on a curves graph (the curves handed over as the legend list's selection) and on a contour
// graph from CreateCurves: ambiguous loading, the alignment question, Apply with disabled and ambiguous edits, the
// level-reference check, spin steps, the total amplification, periodic rendering, siblings and the range button;
// every page rendered to build/test/screenshots/scaling_*.png.

#include "XG_Curves_Scaling_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "W_Stream.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Range_Form.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_RangeForm_Utils.h"

namespace scaling_form_test {

using F = TForm_Scaling;

// Creates the folder on each call, because saving an image does not create missing directories.
// The path is relative to the current folder.
std::string Shot(const std::string& name) {
  QDir().mkpath(QStringLiteral("screenshots"));
  return "screenshots/" + name + ".png";
}

// Closes every modal window but the dialog under test (the edits' property form) and keeps its text.
class ModalCloser {
 public:
  // Runs inside the event loop of the blocking window. A window is rejected in the same tick that
  // stores its text, so one form leaves one entry and a test can check the number of texts.
  explicit ModalCloser(QWidget* aKeep) : keep_(aKeep) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == keep_) return;
      if (auto* memo = modal->findChild<QPlainTextEdit*>()) texts.push_back(memo->toPlainText().toStdString());
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    timer_.start();
  }
  std::vector<std::string> texts;

 private:
  QWidget* keep_;
  QTimer timer_;
};

// The application exists before the graph members are built.
struct AppFirst {
  AppFirst() { DejaVuTestApp(); }
};

// The graph as the bytes its StreamWriter produces. Two equal results mean that nothing the graph
// stores has changed in between.
std::vector<uint8_t> Stream(TWGraph_Base& g) {
  auto s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return {s->Memory(), s->Memory() + s->Size()};
}

class CurvesScaling : public ::testing::Test, private AppFirst {
 protected:
  void SetUp() override { g.resize(640, 400); }
  // Adds a curve with x from 1 to 5 and the values 1, 2, 5, 10, 17. Check_Curve comes after the
  // last point so that it sees the complete curve, and the pointer is kept for Setup_Curves.
  TCurveDataGraph& Add(const std::string& legend) {
    TCurveDataGraph* c = g.AddLeftCurve(5, false, legend, false);
    for (int i = 0; i < 5; ++i) c->Point_Add(1.0 + i, 1.0 + i * i, 0.0);
    c->Check_Curve();
    curves.push_back(c);
    return *c;
  }
  // The dialog takes over the state the curves have at this moment, so a test has to set differing
  // values before it calls this.
  std::unique_ptr<F> Open() {
    auto f = std::make_unique<F>(g);
    f->Setup_Curves(curves);
    return f;
  }
  TWGraph_Curves g;
  std::vector<TCurveDataBase*> curves;
  platform::ScriptedResponder answers;
};

TEST_F(CurvesScaling, DifferentDomainsAskBeforeTheyAreAligned) {
  TCurveDataGraph& a = Add("A");
  TCurveDataGraph& b = Add("");
  a.Scaling.Props.Domain = dom_Time;
  b.Scaling.Props.Domain = dom_Freq;
  {
    platform::ScriptedResponder cancel({platform::mrCancel});
    platform::ScopedDialogResponder scope(&cancel);
    auto f = Open();
    // Button 3 stands for curves whose domains differ; 1 is time and 2 is frequency.
    EXPECT_TRUE(f->Radio_Domain[3]->isChecked());
    const std::vector<uint8_t> before = Stream(g);
    // The click asks first. After Cancel the graph must be byte for byte the same and the choice
    // must fall back to button 3.
    f->Radio_Domain[1]->click();
    ASSERT_EQ(cancel.Requests().size(), 1u);
    EXPECT_EQ(cancel.Requests()[0].text, kScalingAlignQuestion);
    EXPECT_EQ(Stream(g), before);
    EXPECT_TRUE(f->Radio_Domain[3]->isChecked());
  }
  platform::ScriptedResponder ok({platform::mrOk});
  platform::ScopedDialogResponder scope(&ok);
  auto f = Open();
  f->Radio_Domain[1]->click();
  EXPECT_EQ(ok.Requests().size(), 1u);
  for (TCurveDataBase* c : curves) {
    EXPECT_EQ(c->Scaling.Props.Domain, dom_Time);
    EXPECT_EQ(c->xUnits, ut_Time);
  }
  EXPECT_EQ(a.GetLegendStr(), "A");
  EXPECT_FALSE(b.GetLegendStr().empty());  // an empty legend gets the quantity name
  // Once all curves share a domain the button for differing ones has no use and disappears, and
  // the next change goes through without a question.
  EXPECT_TRUE(f->Radio_Domain[3]->isHidden());
  f->Radio_Domain[2]->click();  // now common: no question
  EXPECT_EQ(ok.Requests().size(), 1u);
  EXPECT_EQ(a.Scaling.Props.Domain, dom_Freq);
  EXPECT_EQ(a.xUnits, ut_Frequency);

  // A single curve cannot differ from itself. The remaining one was set to frequency by the last
  // click, so button 2 is expected.
  curves.pop_back();
  auto one = Open();
  EXPECT_TRUE(one->Radio_Domain[3]->isHidden());
  EXPECT_TRUE(one->Radio_Domain[2]->isChecked());
}

TEST_F(CurvesScaling, DifferingValuesLoadAmbiguousAndApplyKeepsThem) {
  platform::ScopedDialogResponder scope(&answers);
  {
    // Without any curve there is nothing to write, so Apply is disabled.
    auto none = Open();
    EXPECT_FALSE(none->Button_Apply->isEnabled());
  }
  TCurveDataGraph& a = Add("A");
  TCurveDataGraph& b = Add("B");
  for (TCurveDataGraph* c : {&a, &b}) {
    // Level and factor are the same in both curves. Their edits are nevertheless disabled further
    // down, because the level types differ and one dB value would then mean two different
    // amplifications.
    c->Scaling.ScaleValue.dBLevel = 6;
    c->Scaling.ScaleValue.Ampl = 2;
  }
  a.Scaling.Phase.phi = 10;
  b.Scaling.Phase.phi = 20;
  b.Scaling.Phase.Conj = true;
  b.Scaling.Props.LevelType = dbl_Power;
  auto f = Open();
  EXPECT_TRUE(f->Edit(F::kPhase_phi)->Ambiguous());
  EXPECT_FALSE(f->Edit(F::kPhase_t)->Ambiguous());
  EXPECT_EQ(f->CheckBox_Conj->checkState(), Qt::PartiallyChecked);
  // An index of -1 means no selection, the combo box's way of showing that the curves disagree.
  EXPECT_EQ(f->Combo_LevelType->currentIndex(), -1);
  for (F::Field e : {F::kdBLevel, F::kFactor}) {
    EXPECT_FALSE(f->Edit(e)->isEnabled());
    EXPECT_TRUE(f->Edit(e)->text().isEmpty());
  }
  EXPECT_TRUE(f->Label_Total->text().isEmpty());

  // The only value entered. Apply must write it to both curves and skip every edit that is
  // ambiguous or disabled, whose empty text must not be taken as zero.
  f->Edit(F::kPhase_t)->setText("0.001");
  f->Apply();
  for (TCurveDataGraph* c : {&a, &b}) {
    EXPECT_EQ(c->Scaling.ScaleValue.dBLevel, 6);  // disabled and empty: nothing written
    EXPECT_EQ(c->Scaling.ScaleValue.Ampl, 2);
    EXPECT_DOUBLE_EQ(c->Scaling.Phase.t, 0.001);
    EXPECT_TRUE(c->Scaling.Phase.HasPhase);
  }
  EXPECT_EQ(a.Scaling.Phase.phi, 10);  // ambiguous: each keeps its own
  EXPECT_EQ(b.Scaling.Phase.phi, 20);
  EXPECT_EQ(a.Scaling.Props.LevelType, dbl_Peak);
  EXPECT_TRUE(answers.Requests().empty());

  // Aligning the level type asks, then the amplification edits come back.
  platform::ScriptedResponder ok({platform::mrOk, platform::mrOk});
  platform::ScopedDialogResponder okScope(&ok);
  f->Combo_LevelType->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
  // the signal is sent by hand.
  emit f->Combo_LevelType->activated(2);
  EXPECT_EQ(ok.Requests().size(), 1u);
  EXPECT_EQ(a.Scaling.Props.LevelType, b.Scaling.Props.LevelType);
  EXPECT_TRUE(f->Edit(F::kdBLevel)->isEnabled());
  // Both curves held 6 all along, so the edit can show a common value as soon as the level types
  // agree.
  EXPECT_DOUBLE_EQ(f->Edit(F::kdBLevel)->GetZahl(), 6);
  // The grey conjugate box asks once, then sets every curve.
  f->CheckBox_Conj->click();
  EXPECT_EQ(ok.Requests().size(), 2u);
  EXPECT_FALSE(f->CheckBox_Conj->isTristate());
  EXPECT_EQ(a.Scaling.Phase.Conj, b.Scaling.Phase.Conj);
}

TEST_F(CurvesScaling, ALevelReferenceOfZeroIsRefusedAndSpinStepsWriteAfterHalfASecond) {
  platform::ScopedDialogResponder scope(&answers);
  TCurveDataGraph& a = Add("A");
  Add("B");
  auto f = Open();
  f->show();
  // Needed before Apply: the refused entry opens a modal property form, which would otherwise
  // block the test.
  ModalCloser closer(f.get());
  f->PageControl->setCurrentIndex(F::kPagePhase);
  // The bad value sits on the levels page while the phase page is in front. Apply has to switch to
  // the page with the error, and the valid phase time entered next must not be written either.
  f->Edit(F::kLevelRef)->setText("0");
  f->Edit(F::kPhase_t)->setText("1");
  f->Apply();
  EXPECT_EQ(f->PageControl->currentIndex(), F::kPageLevels);
  ASSERT_EQ(closer.texts.size(), 1u);
  EXPECT_NE(closer.texts[0].find("out of range"), std::string::npos) << closer.texts[0];
  EXPECT_EQ(a.Scaling.Phase.t, 0);
  EXPECT_EQ(a.Scaling.Props.LevelRef, 1);

  // Makes the entry valid again before the spin steps, so the refused reference does not affect
  // the rest of the test.
  f->Edit(F::kLevelRef)->setText("1");
  // Two steps: nothing is written until the timer (restarted by each step, 500 ms) fires; it is driven here.
  f->Edit(F::kdBLevel)->SpinTheValue(1, false, true);
  f->Edit(F::kdBLevel)->SpinTheValue(1, false, true);
  EXPECT_TRUE(f->Timer_Spin.isActive());
  EXPECT_TRUE(f->Timer_Spin.isSingleShot());
  EXPECT_EQ(f->Timer_Spin.interval(), 500);
  EXPECT_EQ(a.Scaling.ScaleValue.dBLevel, 0);
  EXPECT_FALSE(a.Scaling.ScaleValue.HasScale);
  // Called directly instead of waiting half a second. Two steps of 1 dB arrive as one write of 2,
  // and only the edited field is written: the phase time typed above stays unapplied.
  f->Timer_SpinFire();
  EXPECT_FALSE(f->Timer_Spin.isActive());
  for (TCurveDataBase* c : curves) {
    EXPECT_EQ(c->Scaling.ScaleValue.dBLevel, 2);
    EXPECT_TRUE(c->Scaling.ScaleValue.HasScale);
    EXPECT_EQ(c->Scaling.Phase.t, 0);  // typed, not applied
  }
  // A step of another edit writes the pending one at once; Return in the pending edit writes its step.
  f->Edit(F::kFactor)->SpinTheValue(1, false, true);
  double factor = 0;
  // Reads the factor after its step, to compare it with what the curve receives once another edit
  // is stepped.
  ASSERT_TRUE(f->Edit(F::kFactor)->GetNumber(factor, true));
  f->Edit(F::kDCOffset)->SpinTheValue(1, false, true);
  EXPECT_EQ(a.Scaling.ScaleValue.Ampl, factor);
  // The offset is now the pending edit itself, so its curve value is still 0 until Return writes
  // it.
  EXPECT_EQ(a.Scaling.ScaleValue.DCOffset, 0);
  f->PageControl->setCurrentIndex(F::kPageAmplitude);
  QTest::keyClick(f->Edit(F::kDCOffset), Qt::Key_Return);
  EXPECT_FALSE(f->Timer_Spin.isActive());
  EXPECT_NE(a.Scaling.ScaleValue.DCOffset, 0);
  // Leaving the edit writes the pending step at once; so does closing the dialog.
  f->PageControl->setCurrentIndex(F::kPagexAxis);
  f->activateWindow();
  // Focus events reach an edit only in the active window, so without this wait moving the focus
  // below would not trigger the write.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  f->Edit(F::kxShift)->setFocus();
  f->Edit(F::kxShift)->SpinTheValue(1, false, true);
  // Still the old value: the step is pending and is written only when the focus moves to the next
  // edit.
  EXPECT_EQ(a.Scaling.ScaleXAxis.Shift, 0);
  f->Edit(F::kxStretch)->setFocus();
  EXPECT_FALSE(f->Timer_Spin.isActive());
  EXPECT_NE(a.Scaling.ScaleXAxis.Shift, 0);
  f->Edit(F::kxStretch)->SpinTheValue(1, false, true);
  EXPECT_EQ(a.Scaling.ScaleXAxis.Stretch, 1);
  // Closing is the last chance for the pending step, which has to raise the stretch above its
  // starting value of 1.
  f->close();
  EXPECT_GT(a.Scaling.ScaleXAxis.Stretch, 1);
}

TEST_F(CurvesScaling, TotalAmplificationFollowsTheLevelType) {
  struct Case {
    TdBLevelTypes type;
    double total;
    const char* hint;
  };
  // With a factor of 1, 6 dB gives 10^(6/20) = 1.995 for the types that divide by 20 and 10^(6/10)
  // = 3.981 for those that divide by 10. The tolerance of 0.02 covers the rounded 2 and 4.
  for (const Case& c : {Case{dbl_Peak, 2.0, "dB_potential/20"}, Case{dbl_Power, 4.0, "dB_power/10"},
                        Case{dbl_Impedance10, 4.0, "dB_impedance/10"}, Case{dbl_Impedance20, 2.0, "dB_impedance/20"},
                        Case{dbl_Intensity_1m, 4.0, "dB_power/10"}}) {
    std::string total;
    std::string hint;
    ASSERT_TRUE(Get_TotalAmplificationText(1, 6, c.type, total, hint));
    // Checked with ASSERT because substr(22) below skips exactly the 22 characters of this prefix
    // to reach the number.
    ASSERT_EQ(total.rfind("Total amplification = ", 0), 0u) << total;
    EXPECT_NEAR(std::stod(total.substr(22)), c.total, 0.02) << total;
    EXPECT_NE(hint.find(c.hint), std::string::npos) << hint;
  }
  // Both strings start filled, to show that a failed call empties them. A level of 400 with the
  // power type is a factor of 10^40, and 1e300 times that is beyond the range of a double.
  std::string total = "x";
  std::string hint = "y";
  EXPECT_FALSE(Get_TotalAmplificationText(1e300, 400, dbl_Power, total, hint));
  EXPECT_TRUE(total.empty() && hint.empty());

  TCurveDataGraph& a = Add("A");
  TCurveDataGraph& b = Add("B");
  a.Scaling.Props.LevelType = b.Scaling.Props.LevelType = dbl_Power;
  auto f = Open();
  f->Edit(F::kdBLevel)->setText("6");
  EXPECT_NE(f->Label_Total->text().indexOf(QStringLiteral("Total amplification = ")), -1);
  EXPECT_NE(f->Label_TotalHint->text().indexOf(QStringLiteral("dB_power/10")), -1);
  f->Edit(F::kFactor)->SetAmbiguous(true);
  // The level change makes the dialog work out the total again. With an ambiguous factor there is
  // no single total, so the label has to become empty.
  f->Edit(F::kdBLevel)->setText("3");
  EXPECT_TRUE(f->Label_Total->text().isEmpty());
}

TEST_F(CurvesScaling, RangeButtonAndEntryUseTheAxisOfThePageAndThinLines) {
  Add("A");
  auto f = Open();
  // The y-axis page and the siblings box are meant for contour graphs and stay hidden here.
  EXPECT_FALSE(f->PageControl->isTabVisible(F::kPageyAxis));
  EXPECT_TRUE(f->CheckBox_Siblings->isHidden());
  // The curves range dialog opens on the page of the axis: x from the x page, the left ordinate otherwise.
  std::vector<std::string> rangePages;
  for (int32_t page : {int32_t{F::kPagexAxis}, int32_t{F::kPageAmplitude}}) {
    f->PageControl->setCurrentIndex(page);
    // Queued before the click, which blocks until the range dialog closes. The callback notes the
    // open page, checks that the graph draws thin lines meanwhile, and closes the dialog.
    QTimer::singleShot(0, [&] {
      if (auto* r = dynamic_cast<TForm_CurvesRange*>(QApplication::activeModalWidget())) {
        QWidget* shown = r->Pages->currentWidget();
        rangePages.push_back(shown == r->X.Page ? "x" : shown == r->ZL.Page ? "zL" : "other");
        EXPECT_TRUE(g.DrawNonBold());
        r->reject();
      }
    });
    f->Button_Range->click();
  }
  EXPECT_EQ(rangePages, (std::vector<std::string>{"x", "zL"}));
  f.reset();

  bool thinWhileOpen = false;
  QTimer::singleShot(0, [&] {
    thinWhileOpen = g.DrawNonBold();
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      // The page is changed just before closing, so the remembered page checked at the end must
      // come from this run.
      if (auto* tabs = d->findChild<QTabWidget*>()) tabs->setCurrentIndex(F::kPagePhase);
      d->reject();
    }
  });
  // Cleared first, so that a set flag afterwards can only come from the call below, even though
  // the dialog is rejected.
  g.Clear_Modified();
  Execute_CurvesScalingForm(g, curves, nullptr);
  EXPECT_TRUE(thinWhileOpen);
  EXPECT_FALSE(g.DrawNonBold());
  EXPECT_TRUE(g.Has_Modified());
  EXPECT_EQ(F::RememberedPage(), F::kPagePhase);
}

// ---------------------------------------------------------------------------------------------------------------
// Contour graphs

class ContourScaling : public ::testing::Test, private AppFirst {
 protected:
  void SetUp() override { g.resize(800, 500); }
  // ny curves over 10 points at y = y0 + k dy.
  void Fill(int ny, double y0, double dy) {
    TDataPropRec props{dom_Freq, dbl_Sound_Pressure, 2e-5};
    TCurveDataListGraph& list = g.CreateCurves(10, ny, props, false);
    for (int k = 0; k < ny; ++k) {
      TCurveDataGraph& cd = *list.Get_Curve(k);
      // The y value is set for each curve before its points are filled. The points must exist
      // before Point_Mod can change them, and the list is checked and the axes updated once
      // everything is in place.
      cd.SetyAxisOrgValue(y0 + k * dy);
      cd.Points_Add_Zero();
      for (int i = 0; i < 10; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{1.0 + k + i, 0.0});
    }
    list.Check_Curves();
    g.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  }
  std::unique_ptr<F> Open() {
    auto f = std::make_unique<F>(g);
    f->Setup_Contour();
    return f;
  }
  TWGraph_Contour g;
  platform::ScriptedResponder answers;
};

TEST_F(ContourScaling, PeriodicNeedsAYRangeBelow360Degrees) {
  platform::ScopedDialogResponder scope(&answers);
  // The span of 405 degrees is more than one turn, so ticking the box brings the error and the
  // tick is taken back.
  Fill(10, 0, 45);  // 0 .. 405 degrees
  auto f = Open();
  EXPECT_TRUE(f->Radio_Domain[3]->isHidden());
  EXPECT_TRUE(f->Radio_Domain[2]->isChecked());
  EXPECT_TRUE(f->PageControl->isTabVisible(F::kPageyAxis));
  f->CheckBox_Periodic->click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].text, kScalingPeriodicError);
  EXPECT_FALSE(f->CheckBox_Periodic->isChecked());
  EXPECT_FALSE(g.GetIsPeriodic());
  EXPECT_TRUE(f->NEd_yStretch->isEnabled());
}

TEST_F(ContourScaling, YShiftSpinKeepsTheStretchAndSiblingsGetTheProperties) {
  Fill(8, 0, 10);
  TCurveScaleAxisRec y;
  // A stretch other than 1 is set beforehand, so it would be noticed if the later write of the
  // shift replaced the whole y scaling.
  y.Stretch = 2;
  Check_CurveScaleAxisRec(y);
  g.SetyScaling(y);
  std::vector<TDataPropRec> sent;
  // Set before the dialog is opened, and it copies each record it receives, so the number and
  // content of the notifications can be checked.
  g.FOnDataPropForSibling = [&](TObject*, const TDataPropRec& p) { sent.push_back(p); };
  auto f = Open();
  // One spin step of the shift is one hundredth of the upper end of the y range, so the step
  // follows the size of the axis.
  EXPECT_DOUBLE_EQ(f->NEd_yShift->AA_SpinLinStep(), 0.01 * g.GetyRange().max);
  f->NEd_yShift->SpinTheValue(1, false, true);
  EXPECT_EQ(g.GetyScaling().Shift, 0);
  f->Timer_SpinFire();
  EXPECT_EQ(g.GetyScaling().Stretch, 2);
  EXPECT_DOUBLE_EQ(g.GetyScaling().Shift, f->NEd_yShift->AA_SpinLinStep());
  EXPECT_TRUE(g.GetyScaling().HasScale);

  EXPECT_FALSE(f->CheckBox_Siblings->isHidden());
  // Ticking the box sends the current properties at once, which is the first entry; Apply sends
  // the second.
  f->CheckBox_Siblings->click();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Domain, dom_Freq);
  EXPECT_EQ(sent[0].LevelType, dbl_Sound_Pressure);
  EXPECT_DOUBLE_EQ(sent[0].LevelRef, 2e-5);
  // Apply writes the typed values into every curve, then tells the siblings again.
  f->Edit(F::kDCOffset)->setText("0.5");
  f->Apply();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(g.CurveList().Get_Curve(k)->Scaling.ScaleValue.DCOffset, 0.5);
  EXPECT_EQ(sent.size(), 2u);
  f->CheckBox_Siblings->click();  // unticked: remembered, nothing sent
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(ContourScaling, RangeButtonOpensTheContourRangeDialogOnThePagesAxis) {
  Fill(4, 0, 10);
  std::vector<TGraphAxisTypes> axes;
  ContourGraphDialogs d;
  d.Execute_Range = [&](TWGraph_Contour&, TGraphAxisTypes a, int32_t) { axes.push_back(a); };
  ScopedContourGraphDialogs scope(d);
  auto f = Open();
  // The x and y pages lead to their own axes; the domain page has none of its own and leads to the
  // z axis.
  for (int32_t page : {int32_t{F::kPagexAxis}, int32_t{F::kPageyAxis}, int32_t{F::kPageDomain}}) {
    f->PageControl->setCurrentIndex(page);
    f->Button_Range->click();
  }
  EXPECT_EQ(axes, (std::vector<TGraphAxisTypes>{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis,
                                                TGraphAxisTypes::gar_zAxis}));
  // The installed entry opens the dialog through the graph's own command.
  ScopedContourGraphDialogs restore(Get_ContourGraphDialogs());  // the installed entry lasts for this test only
  // Replaces the recording entry, so the graph's command now opens the real dialog. The callback
  // has to be queued before that command, since the command blocks until the dialog is rejected.
  Install_ContourScalingDialog();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (auto* dlg = dynamic_cast<F*>(QApplication::activeModalWidget())) {
      opened = dlg->IsContour();
      dlg->reject();
    }
  });
  g.Execute_CurvesScaling();
  EXPECT_TRUE(opened);
}

TEST_F(ContourScaling, EveryPageRendersForBothGraphKinds) {
  Fill(8, -90, 25);
  auto f = Open();
  f->resize(f->sizeHint());
  // The notes are plain sentences (the levels note once carried a program identifier in place of "Note").
  bool levelsNote = false;
  for (const QLabel* l : f->findChildren<QLabel*>()) {
    // Covers the labels of all pages at once, including those not in front, since findChildren
    // searches the whole dialog.
    EXPECT_EQ(l->text().indexOf(QStringLiteral("::")), -1) << l->text().toStdString();
    if (!l->text().startsWith(QStringLiteral("The custom reference value"))) continue;
    levelsNote = true;
    EXPECT_NE(l->text().indexOf(QStringLiteral("\"Level Type\". Note, the reference value is used only for dB-Level "
                                               "mapping and is ignored during processings.")),
              -1);
  }
  // Guards against the loop passing without having met the levels note at all.
  EXPECT_TRUE(levelsNote);
  for (int32_t page = 0; page < f->PageControl->count(); ++page) {
    f->PageControl->setCurrentIndex(page);
    const QImage img = f->grab().toImage();
    EXPECT_TRUE(img.save(QString::fromStdString(Shot("scaling_contour_" + std::to_string(page)))));
  }
  TWGraph_Curves cg;
  cg.resize(640, 400);
  std::vector<TCurveDataBase*> cds;
  for (int k = 0; k < 2; ++k) {
    TCurveDataGraph* c = cg.AddLeftCurve(3, false, "C", false);
    for (int i = 0; i < 3; ++i) c->Point_Add(1.0 + i, 1.0, 0.0);
    // Different domains and phases bring the dialog into its ambiguous state, so the pictures show
    // empty edits and the button for differing domains.
    c->Scaling.Props.Domain = k == 0 ? dom_Time : dom_Freq;
    c->Scaling.Phase.phi = 10.0 * k;
    cds.push_back(c);
  }
  F cf(cg);
  cf.Setup_Curves(cds);
  cf.resize(cf.sizeHint());
  // Stops before the y-axis page, whose tab is hidden for curves graphs.
  for (int32_t page = 0; page < F::kPageyAxis; ++page) {
    cf.PageControl->setCurrentIndex(page);
    EXPECT_TRUE(cf.grab().toImage().save(QString::fromStdString(Shot("scaling_curves_" + std::to_string(page)))));
  }
}

}  // namespace scaling_form_test
