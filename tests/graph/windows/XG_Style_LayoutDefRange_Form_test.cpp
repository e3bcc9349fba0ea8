/*
 * Drives the default-range page of the layout style dialog through its widgets and checks what
 * ends up in the style record. A test seeds the fixture's style, opens the page, works the edits,
 * combos and boxes, and then has the page write itself back into that same style. Slot addresses
 * one axis record by number, so the widgets of an axis and its stored values can be compared side
 * by side. Previews reach the test window as posted events, so they have to be delivered before a
 * test counts them or claims there were none.
 */
#include "XG_Style_LayoutDefRange_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>

#include "LayoutHostTestSupport.h"
#include "MTNEdit.h"
#include "XG_RangeForm_Combos.h"

namespace defrange_page_test {

using layout_host_test::DeliverPosted;
using layout_host_test::HostFixture;
using P = TForm_Style_LayoutHost;
using D = TForm_Style_LayoutDefRange;
using Set = TGraphDefRangeSet;

// Looks up an axis record by the page's axis number. The list must stay in the order of the page's
// axis constants, or a test would compare one axis's widgets with another's record. The reference
// points into the given style and lives as long as it does; a number outside the list makes at()
// throw.
TStyleRangeRec& Slot(TGraphStyle_Layout& s, int32_t axis) {
  TStyleDefRangeRec& d = s.FDefRange;
  std::array<TStyleRangeRec*, D::kAxisCount> all{
      &d.Cartesian.xAxis, &d.Cartesian.zLAxis, &d.Cartesian.zRAxis, &d.Polar.zLAxis, &d.Polar.zRAxis, &d.Contour.xAxis,
      &d.Contour.yAxis,   &d.Contour.zAxis,    &d.Ballon.xAxis,     &d.Ballon.yAxis, &d.Ballon.zAxis};
  return *all.at(static_cast<std::size_t>(axis));
}

// Adds the page and its widget helpers to the host fixture. The page pointer is null until
// OpenPage has run or a test has set it, so the helpers that go through it need that first.
struct DefRangeFixture : HostFixture {
  void OpenPage() {
    Open(style.get());
    ShowPage(P::kPageDefRange);
    page = host->Form_DefRange();
  }
  const D::AxisControls& A(int32_t axis) const { return page->Axis(axis); }
  // Chooses a combo's item with that value as the user does.
  static void Choose(QComboBox* combo, int32_t value) {
    // findData gives -1 for a value the combo lacks. The assertion then leaves only this helper,
    // not the calling test, so the test goes on with the old choice and a recorded failure.
    const int32_t row = combo->findData(value);
    ASSERT_GE(row, 0) << value;
    combo->setCurrentIndex(row);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand to reach handlers connected to it.
    emit combo->activated(row);
  }
  // Chooses by position instead of by item value, for combos whose rows the test knows by number.
  // The row is not checked here.
  static void ChooseRow(QComboBox* combo, int32_t row) {
    combo->setCurrentIndex(row);
    emit combo->activated(row);
  }
  // Asks whether the control itself was hidden. isVisible would also be false for a control on a
  // tab that is not in front, and the tests look at axes on several tabs without switching to
  // them.
  static bool Shown(const QWidget* w) { return !w->isHidden(); }
  static QColor Base(const QWidget* w) { return w->palette().color(QPalette::Base); }
  // Writes the page into the fixture's own style and returns that object, so each call overwrites
  // the earlier contents. References taken from it before remain valid and show the new values.
  TGraphStyle_Layout& Stored() {
    page->Get_Param(style.get());
    return *style;
  }

  D* page = nullptr;
};

// Puts pairs of bounds through the whole way: type, validate, store and reopen. Refused rows stop
// after the error display, since nothing is stored for them.
TEST_F(DefRangeFixture, RangesAreOrderedFittedOrRefused) {
  struct Case {
    int32_t axis;
    TAxisTypes type;
    std::optional<TBodeTypes> bode;
    const char* min;
    const char* max;
    const char* error;  // nullptr: accepted
    TMinMaxRec range;
    // Can differ from the chosen type: the second row chooses dat_log with btReal and the bounds
    // -100 and -1, and is stored as dat_lon.
    TAxisTypes storedType;
    Set flags;
  };
  const Set both{TGraphDefRangeTypes::gdr_Min, TGraphDefRangeTypes::gdr_Max};
  // The first row gives the bounds in the wrong order, 10 and 1, and expects them stored as {1,
  // 10} with both flags. The rows also cover equal bounds, a zero on a log scale and text that is
  // no number.
  const std::vector<Case> cases{
      {D::kCA_x, dat_lin, {}, "10", "1", nullptr, {1, 10}, dat_lin, both},
      {D::kCA_zL, dat_log, btReal, "-100", "-1", nullptr, {-100, -1}, dat_lon, both},
      {D::kCA_zR, dat_lon, btAmpl, "-100", "-1", nullptr, {-100, -1}, dat_lon, both},
      {D::kPO_zR, dat_log, {}, "0", "100", "On log-scale numbers should not include zero ", {}, dat_log, {}},
      {D::kBA_x, dat_lin, {}, "5", "5", "Range is zero", {}, dat_lin, {}},
      {D::kCO_z, dat_lin, {}, "0", "100", nullptr, {0, 100}, dat_lin, both},
      // A single bound is kept on its own.
      {D::kCO_y, dat_lin, {}, "10", "", nullptr, {10, 0}, dat_lin, Set{TGraphDefRangeTypes::gdr_Min}},
      {D::kBA_y, dat_log, {}, "", "-3", nullptr, {0, -3}, dat_log, Set{TGraphDefRangeTypes::gdr_Max}},
      {D::kPO_zL, dat_lin, {}, "abc", "", "Formatting error", {}, dat_lin, {}},
      {D::kBA_z, dat_lin, {}, "", "", nullptr, {0, 0}, dat_lin, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis) + " " + c.min + " / " + c.max);
    // Each row starts from a new style, so flags or types stored by the row before cannot carry
    // over.
    style = layout_host_test::MakeLayoutStyle("L1");
    OpenPage();
    Choose(A(c.axis).Combo_AxisType, c.type);
    if (c.bode) Choose(A(c.axis).Combo_BodeType, *c.bode);
    A(c.axis).NEd_Min->setText(QString::fromLatin1(c.min));
    A(c.axis).NEd_Max->setText(QString::fromLatin1(c.max));
    // The colour follows whether there is text, not whether it is valid: "abc" gets the filled
    // colour too. *c.min is the first character, which is zero for an empty string.
    EXPECT_EQ(Base(A(c.axis).NEd_Min), QColor(*c.min ? 0xFFFBF0 : 0xBECCF1));
    EXPECT_EQ(Base(A(c.axis).NEd_Max), QColor(*c.max ? 0xFFFBF0 : 0xBECCF1));
    // Stops the edit timer so that no delayed preview runs in the middle of the checks.
    host->Timer_Edit()->stop();
    if (c.error != nullptr) {
      EXPECT_FALSE(page->Can_Close());
      // Moves to the next tab, wrapping after the last, so that Show_Error has to bring the faulty
      // axis's tab back itself.
      page->PageControl->setCurrentIndex((D::TabOfAxis(c.axis) + 1) % D::kTabCount);
      page->Show_Error();
      EXPECT_EQ(page->PageControl->currentIndex(), D::TabOfAxis(c.axis));
      // Looks for the message within the panel's text, which may hold more than the message.
      EXPECT_NE(host->Panel_Error->text().toStdString().find(c.error), std::string::npos)
          << host->Panel_Error->text().toStdString();
      continue;
    }
    EXPECT_TRUE(page->Can_Close());
    const TStyleRangeRec& r = Slot(Stored(), c.axis);
    EXPECT_EQ(r.Range, c.range);
    EXPECT_EQ(r.AxisType, c.storedType);
    EXPECT_EQ(r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_Min), c.flags.Contains(TGraphDefRangeTypes::gdr_Min));
    EXPECT_EQ(r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_Max), c.flags.Contains(TGraphDefRangeTypes::gdr_Max));
    // Reopened, the flagged bounds show again (a flagged 0 as well), the open ones stay blank.
    Open(style.get());
    EXPECT_EQ(A(c.axis).NEd_Min->IsBlank(), !c.flags.Contains(TGraphDefRangeTypes::gdr_Min));
    EXPECT_EQ(A(c.axis).NEd_Max->IsBlank(), !c.flags.Contains(TGraphDefRangeTypes::gdr_Max));
    // A bound is compared only if it is flagged; an open one has a 0 in the record but a blank
    // edit.
    if (c.flags.Contains(TGraphDefRangeTypes::gdr_Min)) EXPECT_EQ(A(c.axis).NEd_Min->GetZahl(), c.range.min);
    if (c.flags.Contains(TGraphDefRangeTypes::gdr_Max)) EXPECT_EQ(A(c.axis).NEd_Max->GetZahl(), c.range.max);
  }
}

TEST_F(DefRangeFixture, ChecksAndCombosAreColouredByWhetherTheStyleSetsTheValue) {
  // Flags the axis type alone, so the two combos of one axis start in different colours.
  Slot(*style, D::kCA_zL).DefRangeSet = Set{TGraphDefRangeTypes::gdr_AxisType};
  OpenPage();
  EXPECT_EQ(Base(A(D::kCA_zL).Combo_AxisType), QColor(0xFFFBF0));
  EXPECT_EQ(Base(A(D::kCA_zL).Combo_BodeType), QColor(0xBECCF1));
  A(D::kCA_zL).Check_BodeType->click();
  EXPECT_EQ(Base(A(D::kCA_zL).Combo_BodeType), QColor(0xFFFBF0));
  // Delivers posted events first; without this the list of previews would be empty even if one had
  // been requested.
  DeliverPosted();
  EXPECT_TRUE(window.previews.empty());  // a box only colours
  // The first flag came from the loaded style and must survive, the second comes from the click.
  const TStyleRangeRec& r = Slot(Stored(), D::kCA_zL);
  EXPECT_TRUE(r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_AxisType));
  EXPECT_TRUE(r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_BodeType));
}

// In automatic rounding the step edit is visible but disabled, and its text must not reach the
// record; in manual rounding it must.
TEST_F(DefRangeFixture, AutoRoundingKeepsTheStoredSteps) {
  TStyleRangeRec& x = Slot(*style, D::kCA_x);
  x.Step.Lin = 2.5;
  x.Step.Ratio = 1.5;
  x.Step.RoundingMode = TRoundingModeTypes::rmt_Auto;
  OpenPage();
  EXPECT_TRUE(Shown(A(D::kCA_x).NEd_StepLin));
  EXPECT_FALSE(A(D::kCA_x).NEd_StepLin->isEnabled());
  // setText works on a disabled edit as well, so this puts a 9 there that the page has to ignore
  // when it stores.
  A(D::kCA_x).NEd_StepLin->setText("9");
  EXPECT_EQ(Slot(Stored(), D::kCA_x).Step.Lin, 2.5);
  // Reads the style directly, as the Stored call just before has already written the page into it.
  EXPECT_EQ(Slot(*style, D::kCA_x).Step.Ratio, 1.5);

  // Row 1 is manual rounding, as the stored mode at the end confirms.
  ChooseRow(A(D::kCA_x).Combo_RoundingMode, 1);
  EXPECT_TRUE(A(D::kCA_x).NEd_StepLin->isEnabled());
  A(D::kCA_x).NEd_StepLin->setText("4");
  const TStyleRangeRec& r = Slot(Stored(), D::kCA_x);
  EXPECT_EQ(r.Step.Lin, 4.0);
  EXPECT_EQ(r.Step.Ratio, 1.5);  // the ratio edit is hidden on a linear axis
  EXPECT_EQ(r.Step.RoundingMode, TRoundingModeTypes::rmt_Manual);
}

TEST_F(DefRangeFixture, TheAxisTypeChoosesStepControlAndLabel) {
  struct Case {
    TAxisTypes type;
    const char* label;
    // Also the index into the controls array below, so the two orders must agree.
    int32_t shown;  // 0 linear edit, 1 ratio edit, 2 decade combo, 3 octave combo
    bool lig;
  };
  // dat_lin and dat_lig share the linear edit and differ only in the shift edit; dat_oct and
  // dat_one share the octave combo.
  const std::vector<Case> cases{
      {dat_lin, "Lin step", 0, false}, {dat_lig, "Lin step", 0, true},  {dat_rat, "Step ratio", 1, false},
      {dat_log, "Log step", 2, false}, {dat_oct, "Iso band", 3, false}, {dat_one, "Iso band", 3, false},
  };
  // The page is opened once for the whole table, so each row also checks that the control of the
  // row before was hidden again.
  OpenPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (int32_t axis : {D::kCA_x, D::kCO_x, D::kBA_x}) {
      Choose(A(axis).Combo_AxisType, c.type);
      const std::array<QWidget*, 4> controls{A(axis).NEd_StepLin, A(axis).NEd_StepRatio, A(axis).Combo_StepLog,
                                             A(axis).Combo_StepOct};
      for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(Shown(controls[static_cast<std::size_t>(k)]), k == c.shown) << k;
      EXPECT_EQ(A(axis).Label_Step->text().toStdString(), c.label);
      EXPECT_EQ(Shown(A(axis).NEd_LigShift), c.lig);
    }
  }
  DeliverPosted();
  EXPECT_FALSE(window.previews.empty());  // an axis type change previews
}

// The iso mode is kept by combo position while the captions change with the axis type. The four
// iso values belong to different pairings of axis scales, and only the edit for the current
// pairing is shown.
TEST_F(DefRangeFixture, IsoModesAreStoredByPosition) {
  TIsoGridRec& iso = style->FDefRange.Cartesian.Iso_zLAxis;
  // The values 1 to 4 belong to NEd_Iso[0] to NEd_Iso[3], so a mix-up of two edits shows in the
  // stored record.
  iso = TIsoGridRec{TGraphIsoModeTypes::ism_max, 1, 2, 3, 4};
  Slot(*style, D::kCA_zL).AxisType = dat_lon;
  OpenPage();
  const D::AxisControls& zL = A(D::kCA_zL);
  // ism_max sits at position 1. With dat_lon its caption contains "Min", after the change to
  // dat_log "Max", yet the position and the stored mode stay the same.
  EXPECT_EQ(zL.Combo_IsoMode->currentIndex(), 1);
  EXPECT_NE(zL.Combo_IsoMode->currentText().indexOf(QStringLiteral("Min")), -1)
      << zL.Combo_IsoMode->currentText().toStdString();
  // A logarithmic ordinate over the linear abscissa.
  EXPECT_TRUE(Shown(zL.NEd_Iso[2]));
  EXPECT_FALSE(Shown(zL.NEd_Iso[0]));
  EXPECT_TRUE(Shown(zL.Label_Iso));
  EXPECT_EQ(zL.Label_Iso->text().toStdString(), "z-Decades/x-Range");
  EXPECT_EQ(style->FDefRange.Cartesian.Iso_zLAxis.Mode, TGraphIsoModeTypes::ism_max);

  Choose(zL.Combo_AxisType, dat_log);
  EXPECT_EQ(zL.Combo_IsoMode->currentIndex(), 1);
  EXPECT_NE(zL.Combo_IsoMode->currentText().indexOf(QStringLiteral("Max")), -1);
  // Changes only the third value: {1, 2, 3, 4} becomes {1, 2, 30, 4}, so the values of the hidden
  // edits must be written back as they were loaded.
  zL.NEd_Iso[2]->setText("30");
  EXPECT_EQ(Stored().FDefRange.Cartesian.Iso_zLAxis, (TIsoGridRec{TGraphIsoModeTypes::ism_max, 1, 2, 30, 4}));

  // A logarithmic abscissa moves the ordinate to the decade pairing.
  Choose(A(D::kCA_x).Combo_AxisType, dat_log);
  EXPECT_TRUE(Shown(zL.NEd_Iso[3]));
  EXPECT_EQ(zL.Label_Iso->text().toStdString(), "z-Decades/x-Decades");

  // Position 0 turns the mode off. It hides the edits and the label but leaves the four numbers in
  // the record.
  ChooseRow(zL.Combo_IsoMode, 0);
  for (TMTNEdit* e : zL.NEd_Iso) EXPECT_FALSE(Shown(e));
  EXPECT_FALSE(Shown(zL.Label_Iso));
  EXPECT_EQ(Stored().FDefRange.Cartesian.Iso_zLAxis, (TIsoGridRec{TGraphIsoModeTypes::ism_off, 1, 2, 30, 4}));
}

// Choosing the automatic range clears HasPolarType and sets the type back to dpt_Full, while
// gdr_PolarRange stays set: the style then still decides the polar range, namely as automatic.
TEST_F(DefRangeFixture, AutomaticPolarRangeKeepsThePolarFlag) {
  style->FDefRange.Polar.HasPolarType = true;
  style->FDefRange.Polar.PolarType = TGraphPolarTypes::dpt_SemiHi;
  Slot(*style, D::kPO_zL).DefRangeSet = Set{TGraphDefRangeTypes::gdr_PolarRange};
  OpenPage();
  EXPECT_TRUE(page->RadioButton_PolarSemiHi->isChecked());
  page->RadioButton_PolarAuto->click();
  DeliverPosted();
  EXPECT_EQ(window.previews.size(), 1u);
  // Another name for the fixture's style, so the later Stored call changes what it shows.
  TGraphStyle_Layout& s = Stored();
  EXPECT_FALSE(s.FDefRange.Polar.HasPolarType);
  EXPECT_EQ(s.FDefRange.Polar.PolarType, TGraphPolarTypes::dpt_Full);
  EXPECT_TRUE(Slot(s, D::kPO_zL).DefRangeSet.Contains(TGraphDefRangeTypes::gdr_PolarRange));
  page->RadioButton_PolarSemiLo->click();
  EXPECT_TRUE(Stored().FDefRange.Polar.HasPolarType);
  EXPECT_EQ(style->FDefRange.Polar.PolarType, TGraphPolarTypes::dpt_SemiLo);
}

// Contour and balloon have axes of the same names; different numbers in each reveal a control
// bound to the wrong record.
TEST_F(DefRangeFixture, BalloonAndContourRangesStayApart) {
  OpenPage();
  A(D::kCO_x).NEd_Min->setText("1");
  A(D::kCO_x).NEd_Max->setText("2");
  A(D::kBA_x).NEd_Min->setText("3");
  A(D::kBA_x).NEd_Max->setText("4");
  A(D::kBA_y).NEd_LigShift->setText("");
  Stored();
  EXPECT_EQ(Slot(*style, D::kCO_x).Range, (TMinMaxRec{1, 2}));
  EXPECT_EQ(Slot(*style, D::kBA_x).Range, (TMinMaxRec{3, 4}));
  Open(style.get());
  EXPECT_EQ(A(D::kCO_x).NEd_Max->GetZahl(), 2.0);
  EXPECT_EQ(A(D::kBA_x).NEd_Min->GetZahl(), 3.0);
}

TEST_F(DefRangeFixture, ATabChangeReportsItsGraphTypeOnly) {
  // Set before opening, because the host switches the graph type only of a visible test window.
  window.visible = true;
  OpenPage();
  const int32_t start = page->PageControl->currentIndex();
  // Starts at the tab after the current one and wraps, so each step is a real change and the last
  // one returns to the start. Setting the current tab again would emit no signal.
  for (int32_t k = 1; k <= D::kTabCount; ++k) {
    const int32_t t = (start + k) % D::kTabCount;
    page->PageControl->setCurrentIndex(t);
    EXPECT_EQ(window.graphType, t);
  }
  // The loop ended on the start tab, so this picks one that differs from it; otherwise the
  // remembered tab could not be told from the initial one.
  page->PageControl->setCurrentIndex(start == D::kTabContour ? D::kTabBalloon : D::kTabContour);
  const int32_t last = page->PageControl->currentIndex();
  DeliverPosted();
  EXPECT_TRUE(window.previews.empty());
  // The tab is remembered for the next opening.
  auto other = layout_host_test::MakeLayoutStyle("Other");
  Open(other.get());
  EXPECT_EQ(page->PageControl->currentIndex(), last);
}

TEST_F(DefRangeFixture, ResetTakesTheAncestorsRanges) {
  auto ancestor = layout_host_test::MakeLayoutStyle("Base");
  Slot(*ancestor, D::kCA_x).Range = TMinMaxRec{1, 2};
  Slot(*ancestor, D::kCA_x).DefRangeSet = Set{TGraphDefRangeTypes::gdr_Min, TGraphDefRangeTypes::gdr_Max};
  // Opens the host directly, since OpenPage passes no ancestor and the reset needs one.
  Open(style.get(), ancestor.get());
  ShowPage(P::kPageDefRange);
  page = host->Form_DefRange();
  // A click on a disabled button does nothing, so the test ends here rather than fail later for an
  // unclear reason.
  ASSERT_TRUE(page->Button_Reset->isEnabled());
  A(D::kCA_x).NEd_Min->setText("7");
  // Drops the delayed preview of the typed 7, so that the single preview counted below is the one
  // from the reset.
  host->Timer_Edit()->stop();
  page->Button_Reset->click();
  EXPECT_EQ(A(D::kCA_x).NEd_Min->GetZahl(), 1.0);
  EXPECT_EQ(Base(A(D::kCA_x).NEd_Max), QColor(0xFFFBF0));
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(Slot(*window.previews.back(), D::kCA_x).Range, (TMinMaxRec{1, 2}));
}

}  // namespace defrange_page_test
