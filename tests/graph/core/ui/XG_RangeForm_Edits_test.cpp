/*
 * Checks the functions that move a graph range record to and from the edits of a range dialog:
 * step, iso ratio, minimum and maximum, render level, dates and times. One direction sets an
 * edit's value, unit, limits and spin behaviour from the record; the other reads the edits back
 * and changes the caller's range only on success. When a span is kept, the edit named as sender
 * decides which end was typed, and the other end is computed and shown. Most tests run tables of
 * cases over shared edits, so they preset or reset state that an earlier case could leave behind.
 */
#include "XG_RangeForm_Edits.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

#include <string>
#include <vector>

#include "DateTime.h"
#include "DejaVuTestApp.h"
#include "MTNEdit.h"
#include "XG_RangeForm_Combos.h"

namespace {

// The application, then the edits of a range dialog.
struct RangeEditsAppFirst {
  RangeEditsAppFirst() { DejaVuTestApp(); }
};

// The edits are members and are thus built after the base classes, when the application exists.
// gtest creates a new fixture for each test, so values carry over only within one test.
class RangeFormEdits : public ::testing::Test, private RangeEditsAppFirst {
 protected:
  std::vector<std::string> Texts(const QComboBox& combo) const {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i) texts.push_back(combo.itemText(i).toStdString());
    return texts;
  }

  TMTNEdit editMin, editMax, editThird;
  QComboBox combo;
  QLabel label;
};

// Stores the same limits in R and RR, so a test does not depend on which of the two a function
// reads. Fields for the abscissa, steps and iso grid are left for the test to set.
TGraphRangeRec RangeRec(TAxisTypes axisType, TMinMaxRec r, TBodeTypes bodeType = btReal) {
  TGraphRangeRec g;
  g.AxisType = axisType;
  g.BodeType = bodeType;
  g.R = r;
  g.RR = r;
  return g;
}

// ---------------------------------------------------------------------------------------------------------------
// Steps and iso grids

TEST_F(RangeFormEdits, StepLabelAndComboFollowTheAxisType) {
  struct Case {
    TAxisTypes axis;
    const char* caption;
    std::vector<std::string> steps;
  };
  const std::vector<std::string> decades{"1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ..."};
  const std::vector<std::string> octaves{"Octave", "Octave 1/3", "Octave 1/6", "Octave 1/12", "Octave 1/24"};
  // Linear and ratio axes expect an empty step list, since their step is a number and not a
  // choice. The refill before each case makes a combo that was not cleared fail.
  const Case cases[] = {
      {dat_lig, "Lin step", {}},      {dat_one, "Iso band", octaves}, {dat_oct, "Iso band", octaves},
      {dat_log, "Log step", decades}, {dat_lon, "Log step", decades}, {dat_rat, "Step ratio", {}},
      {dat_rne, "Step ratio", {}},    {dat_Date, "Lin step", {}},
  };
  for (const Case& c : cases) {
    Fill_LogStepCombo(0xFFFF, &combo);  // whatever the combo held is replaced
    Setup_StepLabelAndCombo(c.axis, &label, &combo);
    EXPECT_EQ(label.text().toStdString(), c.caption) << EnumMemberName(c.axis);
    EXPECT_EQ(Texts(combo), c.steps) << EnumMemberName(c.axis);
  }
  // Null pointers for label and combo must be accepted; getting through the call is the check.
  Setup_StepLabelAndCombo(dat_log, nullptr, nullptr);
}

TEST_F(RangeFormEdits, StepEditOnARatioAxisRefusesExactlyOne) {
  TGraphRangeRec g = RangeRec(dat_rat, {1, 1000});
  g.Step.Ratio = 2;
  // A different unit is set first, so ut_SCI afterwards proves that the function resets it: a
  // ratio carries no unit.
  editMin.SetAA_Units(ut_Time);
  Set_StepEditOrCombo(g, &editMin, &combo);
  EXPECT_EQ(editMin.AA_Spin(), sed_log);
  EXPECT_EQ(editMin.AA_Units(), ut_SCI);
  EXPECT_EQ(editMin.AA_SpinLogMin(), Calc_SpinLogMinRatio(g.RR));
  EXPECT_EQ(editMin.GetZahl(), 2);
  double v = 0;
  // Multiplying by 1 would never move along the axis, so 1 itself lies below the lower limit.
  editMin.setText(QStringLiteral("1"));
  EXPECT_FALSE(editMin.GetNumber(v, true));
  EXPECT_EQ(editMin.Error(), if_OverflowMin);
  // This is a few steps of double precision above 1 (one step is about 2.2e-16), so the limit must
  // sit closer to 1 than about 1e-15.
  editMin.setText(QStringLiteral("1.000000000000001"));
  EXPECT_TRUE(editMin.GetNumber(v, true));
  EXPECT_GT(v, 1.0);

  g = RangeRec(dat_lin, {0, 500});
  g.Step.Lin = 50;
  Set_StepEditOrCombo(g, &editMin, &combo);
  // The step spins logarithmically on a linear axis as well, but here the limits are 1e-15 to 1e15
  // and the spin minimum is calculated by another function.
  EXPECT_EQ(editMin.AA_Spin(), sed_log);
  EXPECT_EQ(editMin.AA_MinLimit(), 1e-15);
  EXPECT_EQ(editMin.AA_MaxLimit(), 1e15);
  EXPECT_EQ(editMin.AA_SpinLogMin(), Calc_SpinLogMin(g.RR));
  EXPECT_EQ(editMin.GetZahl(), 50);

  g = RangeRec(dat_one, {-1000, -10});
  g.Step.Oct = TGraphStepLogTypes::gsl_oct6;
  // The octave items have to be in the combo before the step is set, because a step can be
  // selected only if it is listed.
  Setup_StepLabelAndCombo(g.AxisType, &label, &combo);
  Set_StepEditOrCombo(g, &editMin, &combo);
  EXPECT_EQ(Get_ComboLogStep(&combo), TGraphStepLogTypes::gsl_oct6);
  // On this axis the step lives in the combo, so the edit still holds the 50 of the linear case.
  EXPECT_EQ(editMin.GetZahl(), 50);  // the edit keeps its value
}

TEST_F(RangeFormEdits, IsoModeItemsAndCaptions) {
  Fill_IsoModeCombo(dat_rne, &combo);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Off", "Min anchored", "Max anchored", "Centered"}));
  // The items carry no data, so the position is what identifies a mode. The captions at positions
  // 1 and 2 trade places between the axes, which is why the list is refilled when the axis type
  // changes.
  EXPECT_FALSE(combo.itemData(1).isValid());
  Fill_IsoModeCombo(dat_log, &combo);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Off", "Max anchored", "Min anchored", "Centered"}));

  struct Case {
    int axis;
    TAxisTypes x, ordi;
    const char* caption;
  };
  // The first number picks the letter: 1 gives y, and 2 as well as 0 give z. Linear and date axes
  // count as Range, while logarithmic, ratio and octave axes count as Decades.
  const Case cases[] = {
      {1, dat_lin, dat_lig, "y-Range/x-Range"},    {1, dat_log, dat_lin, "y-Range/x-Decades"},
      {1, dat_Date, dat_rat, "y-Decades/x-Range"}, {1, dat_oct, dat_lon, "y-Decades/x-Decades"},
      {2, dat_lin, dat_lin, "z-Range/x-Range"},    {0, dat_one, dat_log, "z-Decades/x-Decades"},
  };
  for (const Case& c : cases) {
    Set_IsoLabelCaption(c.axis, c.x, c.ordi, &label);
    EXPECT_EQ(label.text().toStdString(), c.caption);
  }
}

TEST_F(RangeFormEdits, IsoRatioEditShowsAndWritesOnlyTheRatioOfTheAxisPairing) {
  struct Case {
    TAxisTypes ordi, x;
    // A pointer to member names the one ratio that a pairing uses, so a single loop can check both
    // the value shown and the field written.
    double TIsoGridRec::*ratio;
    TUnitTypes unit;
  };
  // The ordinate type comes first in these rows. A linear ordinate over a logarithmic abscissa is
  // an amount per decade, which explains why it keeps the ordinate's unit.
  const Case cases[] = {
      {dat_lin, dat_lig, &TIsoGridRec::yLin_xLin, ut_SCI},
      {dat_lin, dat_log, &TIsoGridRec::yLin_xLog, ut_Level},  // the ordinate's unit
      {dat_rat, dat_lin, &TIsoGridRec::yLog_xLin, ut_SCI},
      {dat_lon, dat_oct, &TIsoGridRec::yLog_xLog, ut_SCI},
  };
  for (const Case& c : cases) {
    TGraphRangeRec g = RangeRec(c.ordi, {1, 10});
    g.xAxisType = c.x;
    g.DeciUnits = {2, ut_Level};
    // The four ratios hold the different values 1 to 4, so showing the wrong one cannot pass
    // unnoticed.
    g.IsoGrid = {TGraphIsoModeTypes::ism_max, 1, 2, 3, 4};
    Set_IsoRatioEdit(g, &editMin);
    EXPECT_EQ(editMin.GetZahl(), g.IsoGrid.*c.ratio);
    EXPECT_EQ(editMin.AA_Units(), c.unit);
    EXPECT_EQ(editMin.AA_MinLimit(), 0);
    EXPECT_EQ(editMin.AA_MaxLimit(), 1e15);

    TIsoGridRec iso = g.IsoGrid;
    editMin.SetNumber(7.5);
    ASSERT_TRUE(Get_IsoRatioFromEdit(g, &editMin, true, iso));
    // Comparing whole records proves that the other three ratios and the mode stay as they were.
    TIsoGridRec expected = g.IsoGrid;
    expected.*c.ratio = 7.5;
    EXPECT_EQ(iso, expected);
    // Text that is no number must give false and leave the 7.5 of the previous read in place.
    editMin.setText(QStringLiteral("abc"));
    EXPECT_FALSE(Get_IsoRatioFromEdit(g, &editMin, true, iso));
    EXPECT_EQ(iso, expected);
  }
}

TEST_F(RangeFormEdits, IsoSpinMinimumFromTheExtentsOfUsableRanges) {
  struct Case {
    TAxisTypes ordi, x;
    TMinMaxRec r, xr;
    double spinMin;
  };
  // The expected minimum is the ordinate's extent divided by the abscissa's, times 1e-9, with
  // extents counted in decades on logarithmic axes. For 1 to 1000 over 0 to 10 that is 3 decades /
  // 10 = 0.3, giving 3e-10. For -1e4 to -1 over 1 to 100 it is 4 / 2 = 2, giving 2e-9. If either
  // range is unusable, 1e-12 is the fallback.
  const Case cases[] = {
      {dat_lin, dat_lin, {0, 50}, {0, 10}, 5e-9},     {dat_log, dat_lin, {1, 1000}, {0, 10}, 3e-10},
      {dat_lin, dat_log, {0, 10}, {10, 1e5}, 2.5e-9}, {dat_lon, dat_oct, {-1e4, -1}, {1, 100}, 2e-9},
      {dat_lin, dat_log, {0, 10}, {-10, 1e5}, 1e-12},  // the abscissa range is not usable on its axis
      {dat_lin, dat_lin, {5, 5}, {0, 10}, 1e-12},      // nor the ordinate range
  };
  for (const Case& c : cases) {
    TGraphRangeRec g = RangeRec(c.ordi, c.r);
    g.xAxisType = c.x;
    g.xR = c.xr;
    // Starts from the linear spin so that the switch to the logarithmic one is visible.
    editMin.SetAA_Spin(sed_lin);
    Set_IsoRatioEditSpin(g, &editMin);
    EXPECT_EQ(editMin.AA_Spin(), sed_log);
    // The tolerance is relative, because extents in decades come from logarithms and may be off in
    // the last digits.
    EXPECT_NEAR(editMin.AA_SpinLogMin(), c.spinMin, c.spinMin * 1e-12) << EnumMemberName(c.ordi);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Min and max edits

TEST_F(RangeFormEdits, MinMaxLimitsByAxisAndBodeType) {
  struct Case {
    TAxisTypes axis;
    TBodeTypes bode;
    TMinMaxRec limits;
  };
  // The axis is decisive first: dat_lon and dat_rne admit negative values only, dat_log and
  // dat_oct positive ones only, even for btLevel. On linear axes the level types get -800 to 800,
  // and the remaining cases get the full width.
  const Case cases[] = {
      {dat_lon, btReal, {-1e15, -1e-15}}, {dat_rne, btLevel, {-1e15, -1e-15}}, {dat_log, btAmpl, {1e-15, 1e15}},
      {dat_oct, btLevel, {1e-15, 1e15}},  {dat_lin, btLevel, {-800, 800}},     {dat_lig, btLevelPhase, {-800, 800}},
      {dat_lin, btAmpl, {-1e15, 1e15}},   {dat_Date, btReal, {-1e15, 1e15}},
  };
  for (const Case& c : cases) {
    // One value is negative and one positive, so on each sign-restricted axis one of the two lies
    // outside the limits.
    const TGraphRangeRec g = RangeRec(c.axis, {-0.25, 0.75}, c.bode);
    Set_MinMaxEdits(g, &editMin, &editMax);
    for (const TMTNEdit* e : {&editMin, &editMax}) {
      EXPECT_EQ(e->AA_MinLimit(), c.limits.min) << EnumMemberName(c.axis) << " " << EnumMemberName(c.bode);
      EXPECT_EQ(e->AA_MaxLimit(), c.limits.max) << EnumMemberName(c.axis) << " " << EnumMemberName(c.bode);
    }
    EXPECT_EQ(editMin.text().toStdString(), "-0.25");  // shown also where the limits refuse it
    EXPECT_EQ(editMax.text().toStdString(), "0.75");
  }
}

TEST_F(RangeFormEdits, MinMaxSpinLogarithmicOnLogAxesAndAmplitudes) {
  struct Case {
    TAxisTypes axis;
    TBodeTypes bode;
    TSpinTypes spin;
    double logMin, linStep;  // expected, where the spin type uses them
  };
  const TMinMaxRec r{2, 500};
  // A logarithmic spin follows from the axis or, on a linear axis, from an amplitude type. Ratio
  // axes take their minimum from a separate function.
  const Case cases[] = {
      {dat_log, btReal, sed_log, Calc_SpinLogMin(r), 0},   {dat_rat, btReal, sed_log, Calc_SpinLogMinRatio(r), 0},
      {dat_lin, btAmpl, sed_log, Calc_SpinLogMin(r), 0},   {dat_lin, btAmplPhase, sed_log, Calc_SpinLogMin(r), 0},
      {dat_lin, btLevel, sed_lin, 0, Calc_SpinLinStep(r)}, {dat_lig, btReal, sed_lin, 0, Calc_SpinLinStep(r)},
  };
  for (const Case& c : cases) {
    for (TMTNEdit* e : {&editMin, &editMax, &editThird}) {
      // The value 0.125 marks the parameters, and the spin type starts as the opposite of the
      // expected one. Afterwards the parameter that the new spin type does not use must still be
      // 0.125.
      e->SetAA_SpinLogMin(0.125);
      e->SetAA_SpinLinStep(0.125);
      e->SetAA_Spin(c.spin == sed_log ? sed_lin : sed_log);
    }
    Set_MinMaxEditsSpin(RangeRec(c.axis, r, c.bode), &editMin, &editMax, &editThird);
    for (const TMTNEdit* e : {&editMin, &editMax}) {
      EXPECT_EQ(e->AA_Spin(), c.spin) << EnumMemberName(c.axis) << " " << EnumMemberName(c.bode);
      EXPECT_EQ(e->AA_SpinLogMin(), c.spin == sed_log ? c.logMin : 0.125);
      EXPECT_EQ(e->AA_SpinLinStep(), c.spin == sed_lin ? c.linStep : 0.125);
    }
    // The third edit is compared as a whole with the maximum edit, so it must end up with the same
    // number properties.
    EXPECT_EQ(editThird.NumProp(), editMax.NumProp());
  }
  Set_MinMaxEditsSpin(RangeRec(dat_lin, r), &editMin, &editMax, nullptr);
}

TEST_F(RangeFormEdits, EditsUnitsSkipsNullEdits) {
  Set_EditsUnits(ut_Pressure, {&editMin, nullptr, &editThird});
  EXPECT_EQ(editMin.AA_Units(), ut_Pressure);
  EXPECT_EQ(editThird.AA_Units(), ut_Pressure);
  // editMax was not in the list and keeps its default unit.
  EXPECT_EQ(editMax.AA_Units(), ut_SCI);
}

TEST_F(RangeFormEdits, RangeFromMinMaxEdits) {
  // In the rows that expect false, the expected range equals the old one: a failed call must not
  // touch the caller's range.
  struct Case {
    const char* what;
    TAxisTypes axis;
    bool keepSpan;
    int sender;  // 0 editMin, 1 editMax, 2 another object
    TMinMaxRec old;
    const char *minText, *maxText;
    bool result;
    TMinMaxRec range;           // after the call
    double shownMin, shownMax;  // the edits' values after the call
    TInputFieldTypes errMin, errMax;
  };
  // With a kept span the sender's value is taken and the other end computed. Old 0 to 10 with 5
  // typed as minimum gives 5 + 10 = 15, whatever the maximum edit shows. Logarithmic axes keep the
  // ratio: old 1 to 100 with 1000 as maximum gives 1000 / 100 = 10. An old range of 0 to 0 has no
  // ratio, so the call fails. The order of the two ends is checked only without a kept span; the
  // error then goes to editMin if it is the sender, otherwise to editMax.
  const Case cases[] = {
      {"usable", dat_lin, false, 0, {0, 10}, "2", "8", true, {2, 8}, 2, 8, if_Value, if_Value},
      {"min = max from min", dat_lin, false, 0, {0, 10}, "5", "5", false, {0, 10}, 5, 5, if_RangeErr, if_Value},
      {"min = max from max", dat_log, false, 1, {1, 10}, "5", "5", false, {1, 10}, 5, 5, if_Value, if_RangeErr},
      {"reversed from elsewhere", dat_lin, false, 2, {0, 10}, "8", "2", false, {0, 10}, 8, 2, if_Value, if_RangeErr},
      {"span kept from min", dat_lin, true, 0, {0, 10}, "5", "10", true, {5, 15}, 5, 15, if_Value, if_Value},
      {"span kept from max", dat_lin, true, 1, {0, 10}, "0", "4", true, {-6, 4}, -6, 4, if_Value, if_Value},
      {"ratio kept from max", dat_log, true, 1, {1, 100}, "1", "1000", true, {10, 1000}, 10, 1000, if_Value, if_Value},
      {"ratio kept from min",
       dat_lon,
       true,
       0,
       {-100, -1},
       "-50",
       "-1",
       true,
       {-50, -0.5},
       -50,
       -0.5,
       if_Value,
       if_Value},
      {"no check with a kept span", dat_lin, true, 0, {3, 3}, "5", "9", true, {5, 5}, 5, 5, if_Value, if_Value},
      {"neither edit: as read", dat_lin, true, 2, {0, 10}, "7", "3", true, {7, 3}, 7, 3, if_Value, if_Value},
      {"empty old range on a log axis", dat_log, true, 0, {0, 0}, "5", "50", false, {0, 0}, 5, 50, if_Value, if_Value},
      // The moved edit shows the value beyond its limits, which it then refuses to read (0).
      {"moved value refused", dat_lin, true, 0, {0, 2e15}, "5", "10", false, {0, 2e15}, 5, 0, if_Value, if_Value},
      {"unreadable min", dat_lin, true, 0, {0, 10}, "x", "10", false, {0, 10}, 0, 10, if_Err, if_Value},
  };
  // Stands for a sender that is neither edit, so no end can be derived from the other.
  TObject elsewhere;
  for (const Case& c : cases) {
    // The edits are shared by all rows. Wide limits and a cleared error state must be restored
    // before the new texts are set, or the previous row would show through in the error checks.
    for (TMTNEdit* e : {&editMin, &editMax}) {
      e->Set_Range(-1e15, 1e15);
      e->HandleError(if_Value, "", true);
    }
    editMin.setText(QString::fromLatin1(c.minText));
    editMax.setText(QString::fromLatin1(c.maxText));
    const TObject* sender = c.sender == 0   ? static_cast<TObject*>(&editMin)
                            : c.sender == 1 ? static_cast<TObject*>(&editMax)
                                            : &elsewhere;
    TMinMaxRec range = c.old;
    EXPECT_EQ(Get_RangeFromMinMaxEdits(c.axis, c.keepSpan, true, sender, &editMin, &editMax, range), c.result)
        << c.what;
    EXPECT_EQ(range, c.range) << c.what;
    EXPECT_EQ(editMin.Error(), c.errMin) << c.what;
    EXPECT_EQ(editMax.Error(), c.errMax) << c.what;
    // Compared with a small tolerance, as the moved end is the result of a calculation.
    EXPECT_DOUBLE_EQ(editMin.GetZahl(), c.shownMin) << c.what;
    EXPECT_DOUBLE_EQ(editMax.GetZahl(), c.shownMax) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Render level

TEST_F(RangeFormEdits, RenderLevelEditAndShift) {
  TContourRenderLevelRec level{TContourRenderLevelTypes::crl_BelowValue, -20};
  Set_RenderLevelEdit(RangeRec(dat_lin, {-60, 0}, btLevel), level, &editMin);
  EXPECT_EQ(editMin.AA_MinLimit(), -800);
  EXPECT_EQ(editMin.AA_MaxLimit(), 800);
  EXPECT_EQ(editMin.GetZahl(), -20);
  // Although this is a logarithmic axis with amplitudes, the level gets the full signed width and
  // not the positive limits of the minimum and maximum edits, so -20 stays enterable.
  Set_RenderLevelEdit(RangeRec(dat_log, {1, 10}, btAmpl), level, &editMin);
  EXPECT_EQ(editMin.AA_MinLimit(), -1e15);
  EXPECT_EQ(editMin.AA_MaxLimit(), 1e15);

  // A shift changes the record and the edit together: -20 + 3 = -17. A shift of 0 reports that
  // nothing changed.
  EXPECT_TRUE(Shift_RenderLevel(level, &editMin, 3));
  EXPECT_EQ(level.Value, -17);
  EXPECT_EQ(editMin.GetZahl(), -17);
  EXPECT_FALSE(Shift_RenderLevel(level, &editMin, 0));
  // Levels of these types are not shifted. The edit holds 42 and the record 10, so writing either
  // one into the other would be noticed.
  for (const TContourRenderLevelTypes t :
       {TContourRenderLevelTypes::crl_All, TContourRenderLevelTypes::crl_BelowRelValue}) {
    TContourRenderLevelRec other{t, 10};
    editMin.SetNumber(42);
    EXPECT_FALSE(Shift_RenderLevel(other, &editMin, 3));
    EXPECT_EQ(other.Value, 10);
    EXPECT_EQ(editMin.GetZahl(), 42);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Dates and times

TEST_F(RangeFormEdits, DateAndTimeEditsReplaceTheirPartOnly) {
  QDateEdit dateMin, dateMax;
  QTimeEdit timeMin, timeMax;
  QLabel status;
  // Days are counted in the whole part and the time of day in the fraction, so 0.25 is 06:00 and
  // 0.75 is 18:00.
  const double jan1 = 45658.0;                      // 2025-01-01
  const TMinMaxRec old{jan1 + 0.25, jan1 + 10.75};  // 06:00 .. 11 January 18:00

  dateMin.setDate(QDate(2025, 1, 3));
  dateMax.setDate(QDate(2025, 1, 5));
  TMinMaxRec range = old;
  // The dates replace the whole days and keep the fractions: 3 January with 06:00 gives jan1 +
  // 2.25, and 5 January with 18:00 gives jan1 + 4.75.
  EXPECT_TRUE(Get_RangeFromDateEdits(false, &dateMin, &dateMin, &dateMax, &status, range));
  EXPECT_DOUBLE_EQ(range.min, jan1 + 2.25);
  EXPECT_DOUBLE_EQ(range.max, jan1 + 4.75);
  EXPECT_TRUE(status.text().isEmpty());

  timeMin.setTime(QTime(12, 0));
  timeMax.setTime(QTime(3, 0));
  range = old;
  // The times replace the fractions and keep the days 0 and 10: 12:00 is 0.5 and 03:00 is 0.125.
  // Both edits are read, even though only one is the sender.
  EXPECT_TRUE(Get_RangeFromTimeEdits(false, &timeMax, &timeMin, &timeMax, &status, range));
  EXPECT_DOUBLE_EQ(range.min, jan1 + 0.5);
  EXPECT_DOUBLE_EQ(range.max, jan1 + 10.125);

  // The kept span: the other edit follows and shows the moved end.
  range = old;
  // The old span is 10.5 days. With the maximum moved to jan1 + 4.75 the minimum becomes jan1 -
  // 5.75, which is 26 December 06:00.
  EXPECT_TRUE(Get_RangeFromDateEdits(true, &dateMax, &dateMin, &dateMax, &status, range));
  EXPECT_DOUBLE_EQ(range.max, jan1 + 4.75);
  EXPECT_DOUBLE_EQ(range.max - range.min, old.max - old.min);
  EXPECT_EQ(dateMin.date(), QDate(2024, 12, 26));
  range = old;
  // Moving the minimum to 12:00 puts the maximum at jan1 + 11.0, midnight of the next day. So a
  // time edit can also change the date of the other end when the span is kept.
  EXPECT_TRUE(Get_RangeFromTimeEdits(true, &timeMin, &timeMin, &timeMax, &status, range));
  EXPECT_DOUBLE_EQ(range.min, jan1 + 0.5);
  EXPECT_DOUBLE_EQ(range.max - range.min, old.max - old.min);
  EXPECT_EQ(timeMax.time(), QTime(0, 0));
}

TEST_F(RangeFormEdits, AnUnusableDateRangeIsReportedAndTheOldRangeStays) {
  QDateEdit dateMin, dateMax;
  QTimeEdit timeMin, timeMax;
  QLabel status;
  const TMinMaxRec old{45658.25, 45668.75};
  // The minimum lies after the maximum, so the range is refused.
  dateMin.setDate(QDate(2025, 2, 1));
  dateMax.setDate(QDate(2025, 1, 5));
  TMinMaxRec range = old;
  EXPECT_FALSE(Get_RangeFromDateEdits(false, &dateMin, &dateMin, &dateMax, &status, range));
  EXPECT_EQ(status.text().toStdString(), "Please check range");
  EXPECT_EQ(range, old);

  // The label is cleared so that the message seen next must come from the next call.
  status.clear();
  timeMin.setTime(QTime(18, 0));
  timeMax.setTime(QTime(18, 0));
  // Both ends fall on the same day, so equal times make them coincide, and an empty range is
  // refused like a reversed one.
  range = {45658.0, 45658.5};  // one day
  EXPECT_FALSE(Get_RangeFromTimeEdits(false, &timeMin, &timeMin, &timeMax, &status, range));
  EXPECT_EQ(status.text().toStdString(), "Please check range");
  EXPECT_EQ(range, (TMinMaxRec{45658.0, 45658.5}));

  // A kept span that the other edit cannot show.
  status.clear();
  // Keeping the span of 10.5 days would put the minimum on 26 December, before the earliest date
  // this edit accepts. The call must then fail as a whole and leave the range as it was.
  dateMin.setMinimumDate(QDate(2025, 1, 1));
  dateMax.setDate(QDate(2025, 1, 5));
  range = old;
  EXPECT_FALSE(Get_RangeFromDateEdits(true, &dateMax, &dateMin, &dateMax, &status, range));
  EXPECT_EQ(status.text().toStdString(), "Please check range");
  EXPECT_EQ(range, old);
  dateMin.setDate(QDate(2025, 2, 1));
  // The dates are reversed again, this time with no status label: the refusal must work without a
  // place for the message.
  EXPECT_FALSE(Get_RangeFromDateEdits(false, &dateMax, &dateMin, &dateMax, nullptr, range));
}

}  // namespace
