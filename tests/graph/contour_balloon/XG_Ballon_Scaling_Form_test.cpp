// The balloon scaling dialog over a real balloon graph (offscreen): the amplification texts, immediate changes,
// Apply with its checks, the sibling box and the graph's entry.  Pictures: build/test/screenshots/ballon_scaling_*.

#include "XG_Ballon_Scaling_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DejaVuTestApp.h"
#include "W_Math2.h"
#include "W_Strings.h"
#include "XG_Ballon_Property_Form.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Graph_Ballon.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Utils.h"

namespace ballon_scaling_test {

void FillScalingList(TCurveDataListBallon& list) {
  const std::vector<T3Vector> dirs = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 2, static_cast<int32_t>(dirs.size()), false, ut_Frequency, ut_SCI);
  list.Create_SharedCurves(r);
  for (int32_t c = 0; c < static_cast<int32_t>(dirs.size()); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    for (int32_t i = 0; i < 2; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{1.0 + 0.1 * c, 0.0});
    cd.ExtParam.CoordType = gcs_Spherical;
    cd.ExtParam.Coord = Cart_ToSpherical(dirs[static_cast<size_t>(c)], true);
    cd.Check_Curve();
  }
}

// Reads the number after the fixed heading. rfind with position 0 matches only at the start of the
// text. A text no longer than the heading gives -1.0, which no expected amplification equals;
// std::stod stops at the first character that is not part of the number.
double AmplOf(const QLabel* label) {
  const std::string t = label->text().toStdString();
  const std::string head = "Total amplification = ";
  EXPECT_EQ(t.rfind(head, 0), 0u) << t;
  return t.size() > head.size() ? std::stod(t.substr(head.size())) : -1.0;
}

class BallonScalingTest : public ::testing::Test {
 protected:
  // No sibling hook is installed here, so the dialog hides its sibling box unless a test sets one.
  // Update_Values at 100.0 uses the first point of each curve.
  void SetUp() override {
    FillScalingList(list);
    g.Set_CurveDataListSource(&list);
    g.Setup_BallonDataPoints(list, false, false);
    g.Update_Values(100.0);
    g.SetzBodeType(btLevel);
  }
  // The application exists before the graph widget below (the case may be the first of the run).
  QApplication& app = DejaVuTestApp();
  // Declared before g so that it is destroyed after the graph that was given its address.
  TCurveDataListBallon list;
  TWGraph_Ballon g;
};

// Checks each label twice: against the shared text routine, and against a formula worked out here,
// so an error in the shared routine would also show.
TEST_F(BallonScalingTest, TotalAmplificationTextsAreTheSharedRoutinesAndKeepTheBalloonFormula) {
  TForm_BallonScaling form(g);
  form.show();
  // tenLog selects the divisor, 10 for power-like types and 20 for the others. This is why the
  // hints differ: 6 dB doubles the factor with 20, while 3 dB already does with 10.
  const struct {
    TdBLevelTypes type;
    bool tenLog;
    const char* hint;
  } types[] = {{dbl_Peak, false, "Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4"},
               {dbl_Rms, false, "Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4"},
               {dbl_Power, true, "Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4"},
               {dbl_Sound_Pressure, false, "Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4"},
               {dbl_Sound_Power, true, "Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4"},
               {dbl_Impedance10, true, "Ampl = Factor*10^(dB_impedance/10), 0dB=1, 3dB=2, 6dB=4"},
               {dbl_Impedance20, false, "Ampl = Factor*10^(dB_impedance/20), 0dB=1, 6dB=2, 12dB=4"},
               {dbl_Intensity_1m, true, "Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4"}};
  // The pairs cover the neutral case, a gain, a loss with a fractional factor, negative factors
  // and extreme sizes. With divisor 20, 400 dB and 1e15 give 1e35; with divisor 10 they give 1e55.
  const std::pair<double, double> values[] = {{0, 1}, {6, 1}, {-3, 2.5}, {400, 1e15}, {-400, -1e15}, {0.1, -0.001}};
  for (const auto& t : types) {
    Select_dBLevelTypeInCombo(t.type, form.Combo_LevelType());
    // Confirms that the choice reached the graph at once, so the texts below are checked for the
    // intended type.
    ASSERT_EQ(g.GetScaling().Props.LevelType, t.type);
    for (const auto& [db, factor] : values) {
      SCOPED_TRACE(std::to_string(t.type) + " " + std::to_string(db) + " dB x " + std::to_string(factor));
      form.NEd_Ampl()->SetNumber(factor);
      form.NEd_dBLevel()->SetNumber(db);
      std::string total;
      std::string hint;
      ASSERT_TRUE(Get_TotalAmplificationText(factor, db, t.type, total, hint));
      EXPECT_EQ(form.Label_AmplTot()->text().toStdString(), total);
      EXPECT_EQ(form.Label_HintAmpl()->text().toStdString(), hint);
      // The texts the dialog's own formula gave: the factor times 10^(dB/10) or 10^(dB/20), 3 digits.
      const double own = factor * std::pow(10.0, db / (t.tenLog ? 10.0 : 20.0));
      EXPECT_EQ(total, "Total amplification = " + FloatToUnitStr(3, ut_SCI, false, own));
      EXPECT_EQ(hint, t.hint);
    }
  }
}

TEST_F(BallonScalingTest, AmplificationTextsAndImmediateChanges) {
  TForm_BallonScaling form(g);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Balloon Scaling Data"));
  EXPECT_EQ(form.HelpContext(), 1481);
  form.show();
  EXPECT_TRUE(form.Button_Apply()->isEnabled());
  EXPECT_FALSE(form.Check_NotifyDataPropForSibling()->isVisibleTo(&form));
  // Saving a picture does not create its folder, so it is made first; mkpath also succeeds if the
  // folder exists.
  QDir().mkpath(QStringLiteral("screenshots"));
  const char* names[] = {"levels", "amplitude", "phase"};
  // The names follow the tab order: 0 levels, 1 amplitude, 2 phase. The invalid-edit test relies
  // on the same indices.
  for (int i = 0; i < 3; ++i) {
    form.Tabs()->setCurrentIndex(i);
    EXPECT_TRUE(form.grab().save(QStringLiteral("screenshots/ballon_scaling_%1.png").arg(names[i])));
  }
  // dB 6, factor 1: about 2 for a potential quantity, about 4 for a power.
  form.NEd_dBLevel()->setText(QStringLiteral("6"));
  form.NEd_Ampl()->setText(QStringLiteral("1"));
  form.NEd_Ampl()->SetNumber(1.0);
  Select_dBLevelTypeInCombo(dbl_Peak, form.Combo_LevelType());
  form.NEd_dBLevel()->SetNumber(6.0);
  // 10^(6/20) is about 1.995. The label shows a rounded number, hence the tolerance.
  EXPECT_NEAR(AmplOf(form.Label_AmplTot()), std::pow(10.0, 6.0 / 20.0), 0.001);
  EXPECT_EQ(form.Label_HintAmpl()->text().toStdString(), "Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4");
  // A level-type choice writes the scaling at once.
  Select_dBLevelTypeInCombo(dbl_Power, form.Combo_LevelType());
  EXPECT_EQ(g.GetScaling().Props.LevelType, dbl_Power);
  // The same 6 dB now give 10^(6/10), about 3.981, because a power divides by 10.
  EXPECT_NEAR(AmplOf(form.Label_AmplTot()), std::pow(10.0, 6.0 / 10.0), 0.001);
  EXPECT_EQ(form.Label_HintAmpl()->text().toStdString(), "Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4");
  // The conjugate box and a spin step, too.
  form.Check_Phase_Conj()->setChecked(true);
  EXPECT_TRUE(g.GetScaling().Phase.Conj);
  form.NEd_Phase_phi()->SetNumber(10.0);
  // SetNumber only fills the edit; the spin step from 10 to 11 is what writes the phase without
  // Apply.
  ASSERT_TRUE(form.NEd_Phase_phi()->SpinTheValue(1, false, true));
  EXPECT_DOUBLE_EQ(g.GetScaling().Phase.phi, 11.0);
  // Typed values wait for Apply; Apply writes them and keeps the dialog open.
  form.NEd_Ampl()->SetNumber(2.0);
  form.NEd_Phase_t()->SetNumber(0.001);
  // The edit shows 2 while the graph still holds 1, which proves that the value is waiting.
  EXPECT_DOUBLE_EQ(g.GetScaling().ScaleValue.Ampl, 1.0);
  ASSERT_TRUE(form.Apply());
  EXPECT_TRUE(form.isVisible());
  const TBallonScaleRec r = g.GetScaling();
  EXPECT_DOUBLE_EQ(r.ScaleValue.Ampl, 2.0);
  EXPECT_DOUBLE_EQ(r.ScaleValue.dBLevel, 6.0);
  EXPECT_DOUBLE_EQ(r.Phase.t, 0.001);
}

TEST_F(BallonScalingTest, ApplyShowsTheFirstInvalidEditAndChangesNothing) {
  TForm_BallonScaling form(g);
  form.show();
  const TBallonScaleRec before = g.GetScaling();
  form.Tabs()->setCurrentIndex(2);
  // An empty text is no valid number. The test starts on the phase tab, so ending on tab 1 shows
  // that Apply switched to the page of the faulty edit.
  form.NEd_dBLevel()->setText(QString());
  EXPECT_FALSE(form.Apply());
  EXPECT_EQ(form.Tabs()->currentIndex(), 1);
  // The whole record is compared, so a partly applied scaling would show up as well.
  EXPECT_EQ(g.GetScaling(), before);
  // A reference value of 0 lies below the limits: the "Levels" tab, its text selected, nothing applied.
  form.NEd_dBLevel()->SetNumber(0.0);
  // The dB edit is valid again by now, so the reference value is the one Apply stops at.
  form.NEd_LevelRef()->setText(QStringLiteral("0"));
  EXPECT_FALSE(form.Apply());
  EXPECT_EQ(form.Tabs()->currentIndex(), 0);
  EXPECT_EQ(form.NEd_LevelRef()->selectedText(), QStringLiteral("0"));
  EXPECT_EQ(g.GetScaling(), before);
}

TEST_F(BallonScalingTest, SiblingBoxAndTheGraphEntry) {
  // Declared outside the dialog's scope because the hook writes to it by reference.
  std::vector<TDataPropRec> told;
  g.FOnDataPropForSibling = [&](TObject*, const TDataPropRec& p) { told.push_back(p); };
  {
    TForm_BallonScaling form(g);
    form.show();
    ASSERT_TRUE(form.Check_NotifyDataPropForSibling()->isVisibleTo(&form));
    EXPECT_FALSE(form.Check_NotifyDataPropForSibling()->isChecked());
    Select_dBLevelTypeInCombo(dbl_Rms, form.Combo_LevelType());
    // With the box off, a new level type changes the graph but sends nothing to the sibling.
    EXPECT_TRUE(told.empty());
    form.Check_NotifyDataPropForSibling()->setChecked(true);
    // Ticking the box sends the current data properties at once, and the next choice sends one
    // more notice.
    ASSERT_EQ(told.size(), 1u);
    Select_dBLevelTypeInCombo(dbl_Sound_Pressure, form.Combo_LevelType());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back().LevelType, dbl_Sound_Pressure);
  }
  TForm_BallonScaling again(g);
  again.show();
  // The first dialog is gone by now, so the tick must be remembered outside the dialog object. It
  // is removed again below so that it does not carry over into later dialogs.
  EXPECT_TRUE(again.Check_NotifyDataPropForSibling()->isChecked());
  again.Check_NotifyDataPropForSibling()->setChecked(false);

  // Without values Apply is off.
  TWGraph_Ballon empty;
  TForm_BallonScaling none(empty);
  none.show();
  EXPECT_FALSE(none.Button_Apply()->isEnabled());

  // The graph opens it through the installed forms and is modified afterwards.
  ScopedBallonGraphDialogs restore{BallonGraphDialogs{}};
  Install_BallonGraphForms();
  g.Clear_Modified();
  bool seen = false;
  // Queued before the blocking call below, so it fires inside the modal dialog's event loop.
  // Rejecting the dialog there lets the call return.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_BallonScaling*>(QApplication::activeModalWidget());
    seen = form != nullptr;
    if (form) form->reject();
  });
  static_cast<GraphActionTarget&>(g).Execute_BallonScaling();
  EXPECT_TRUE(seen);
  // The mark was cleared just before, so it comes from this entry, and it is set even though the
  // dialog was rejected.
  EXPECT_TRUE(g.Has_Modified());
}

}  // namespace ballon_scaling_test
