/*
 * Moves values between a range record and the controls of a range dialog, in both directions. The
 * setters give an edit its limits and spin behaviour from the axis and Bode type and then show the
 * record's value; the getters read into a local copy and hand the range or ratio back only after
 * their checks pass. A step combo has to be filled for an axis type before a step can be selected
 * in it. The date and the time readers share one routine that differs only in the part of the day
 * number it replaces. No state is kept between calls: the record, the controls and the sender of
 * the change all come in as arguments.
 */
#include "XG_RangeForm_Edits.h"

#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QTime>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <string>

#include "DateTime.h"
#include "MTNEdit.h"
#include "W_Math0.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_RangeForm_Combos.h"

namespace xg_rf_edits {

// Steps of a decade and of an octave axis, as ordinal bits of TGraphStepLogTypes.
constexpr uint16_t StepBits(std::initializer_list<TGraphStepLogTypes> steps) {
  // Each step sets the bit at its own ordinal, so a step of ordinal 3 adds 8. The mask has 16
  // bits: an ordinal above 15 would vanish in the cast without an error.
  uint16_t bits = 0;
  for (TGraphStepLogTypes s : steps) bits |= static_cast<uint16_t>(1u << static_cast<unsigned>(s));
  return bits;
}
constexpr uint16_t kDecadeSteps =
    StepBits({TGraphStepLogTypes::gsl_Dec01, TGraphStepLogTypes::gsl_Dec0125, TGraphStepLogTypes::gsl_Dec10});
constexpr uint16_t kOctaveSteps =
    StepBits({TGraphStepLogTypes::gsl_oct1, TGraphStepLogTypes::gsl_oct3, TGraphStepLogTypes::gsl_oct6,
              TGraphStepLogTypes::gsl_oct12, TGraphStepLogTypes::gsl_oct24});

// Limits of values on linear axes: level values stay within +-800 dB.
TMinMaxRec LinearValueLimits(TBodeTypes bodeType) {
  return IsLevelBodeType(bodeType) ? TMinMaxRec{-800, 800} : TMinMaxRec{-1e15, 1e15};
}

bool Finite(double x) { return std::isfinite(x); }

// The extent of a range for the iso spin: the span on a linear axis, the decades on a logarithmic one.
double IsoExtent(TAxisTypes axisType, const TMinMaxRec& r) {
  // The result may be zero or not finite, for example for a range without decades, so the caller
  // has to test the quotient it forms.
  return IsLogAxisType(axisType) ? MinMaxRec_Decades(r) : r.max - r.min;
}

enum class DateTimePart { Date, Time };

// Replaces the date or the time of day of value by the edit's.  False for an invalid edit value or a value that is
// not finite.
bool ReplacePart(DateTimePart part, const QDateTimeEdit* edit, double& value) {
  // The value is decoded into calendar fields, one group is overwritten and the whole is encoded
  // again, which leaves the other group as it was. With a value of 1.75 (1899-12-31, 18:00) and an
  // edit date of 2000-01-01 (day 36526) the result is 36526.75. The caller's value is written only
  // after the last check.
  if (!Finite(value)) return false;
  DateTimeParts p = DecodeDateTime(value);
  if (part == DateTimePart::Date) {
    const QDate d = edit->date();
    if (!d.isValid()) return false;
    p.Year = d.year();
    p.Month = d.month();
    p.Day = d.day();
  } else {
    const QTime t = edit->time();
    if (!t.isValid()) return false;
    p.Hour = t.hour();
    p.Minute = t.minute();
    p.Second = t.second();
    p.Millisecond = t.msec();
  }
  const double v = EncodeDateTime(p);
  if (!Finite(v)) return false;
  value = v;
  return true;
}

// Lets the edit show the date or the time of day of value; False when it cannot (outside its own limits).
bool ShowPart(DateTimePart part, QDateTimeEdit* edit, double value) {
  // A date or time edit forces a value into its own minimum and maximum instead of reporting an
  // error, so the value is read back and compared to detect that. Setting it also emits the edit's
  // change signals unless the caller has blocked them.
  if (!Finite(value)) return false;
  const DateTimeParts p = DecodeDateTime(value);
  if (part == DateTimePart::Date) {
    const QDate d(p.Year, p.Month, p.Day);
    if (!d.isValid()) return false;
    edit->setDate(d);
    return edit->date() == d;
  }
  const QTime t(p.Hour, p.Minute, p.Second, p.Millisecond);
  if (!t.isValid()) return false;
  edit->setTime(t);
  return edit->time() == t;
}

bool RangeFromDateTimeEdits(DateTimePart part,
                            bool keepSpan,
                            const QObject* sender,
                            QDateTimeEdit* editMin,
                            QDateTimeEdit* editMax,
                            QLabel* statusPane,
                            TMinMaxRec& range) {
  const TMinMaxRec old = range;
  TMinMaxRec r = old;
  bool ok = ReplacePart(part, editMin, r.min) && ReplacePart(part, editMax, r.max);
  if (ok && keepSpan) {
    // The span comes from the range before the edit. With 10.25 .. 17.5 and the maximum's date
    // moved to day 20, the maximum is 20.5 and the minimum follows to 13.25. For times the
    // follower can cross midnight: 10.25 .. 10.75 with the maximum set to 06:00 gives 9.75 ..
    // 10.25, so the minimum lies on the previous day while its time edit shows 18:00.
    const double span = old.max - old.min;
    // The sender is compared by address only. A sender that is neither edit moves nothing, and
    // both values stay as read.
    if (sender == editMax) {
      r.min = r.max - span;
      ok = ShowPart(part, editMin, r.min);
    } else if (sender == editMin) {
      r.max = r.min + span;
      ok = ShowPart(part, editMax, r.max);
    }
  }
  if (ok && Finite(r.min) && Finite(r.max) && MinMaxRec_IsValidForAxis(r, dat_Date)) {
    range = r;
    return true;
  }
  // An invalid edit value, a follower that its edit cannot show and a range unusable for a date
  // axis all end here with the same message.
  if (statusPane != nullptr) statusPane->setText(QString::fromLatin1(kCheckRangeStr));
  range = old;
  return false;
}

}  // namespace xg_rf_edits

// ---------------------------------------------------------------------------------------------------------------
// Step and isometric-grid controls

void Setup_StepLabelAndCombo(TAxisTypes axisType, QLabel* label, QComboBox* combo) {
  if (combo != nullptr) {
    if (IsDecadeAxisType(axisType)) {
      Fill_LogStepCombo(xg_rf_edits::kDecadeSteps, combo);
    } else if (IsOctaveAxisType(axisType)) {
      Fill_LogStepCombo(xg_rf_edits::kOctaveSteps, combo);
    } else {
      // An empty mask lists nothing here, unlike in Fill_AxisTypeCombo, where 0 stands for a
      // default set.
      Fill_LogStepCombo(0, combo);
    }
  }
  if (label == nullptr) return;
  const char* caption = "Lin step";
  if (IsRatioAxisType(axisType)) {
    caption = "Step ratio";
  } else if (IsOctaveAxisType(axisType)) {
    caption = "Iso band";
  } else if (IsDecadeAxisType(axisType)) {
    caption = "Log step";
  }
  label->setText(QString::fromLatin1(caption));
}

// The combo must already be filled for the same axis type by Setup_StepLabelAndCombo. Otherwise
// the record's step may be absent and the selection falls back to the first item.
void Set_StepEditOrCombo(const TGraphRangeRec& rangeRec, TMTNEdit* edit, QComboBox* combo) {
  if (edit != nullptr) edit->SetAA_Spin(sed_log);
  if (IsLinearAxisType(rangeRec.AxisType)) {
    if (edit == nullptr) return;
    // The limits are set before the number, so that the new step meets the limits of its own axis
    // type and not those left by an earlier one. The unit is not touched in this branch, while the
    // ratio branch sets it because a ratio carries no axis unit.
    edit->Set_Range(1e-15, 1e15);
    edit->SetAA_SpinLogMin(Calc_SpinLogMin(rangeRec.RR));
    edit->SetNumber(rangeRec.Step.Lin);
  } else if (IsRatioAxisType(rangeRec.AxisType)) {
    if (edit == nullptr) return;
    edit->SetAA_Units(ut_SCI);
    edit->Set_Range(kMinStepRatio, 1e15);
    edit->SetAA_SpinLogMin(Calc_SpinLogMinRatio(rangeRec.RR));
    edit->SetNumber(rangeRec.Step.Ratio);
  } else if (combo != nullptr) {
    Select_LogStepInCombo(Get_GraphStepLog(rangeRec.Step, rangeRec.AxisType), combo);
  }
}

void Fill_IsoModeCombo(TAxisTypes axisType, QComboBox* combo) {
  const QString anchored = QStringLiteral("%1 anchored");
  QStringList items{QStringLiteral("Off"), anchored.arg(QStringLiteral("Max")), anchored.arg(QStringLiteral("Min")),
                    QStringLiteral("Centered")};
  // The items carry no data, so only their position tells them apart: index 1 is "Max anchored" on
  // dat_lin but "Min anchored" on dat_lon. Code that turns an index into a mode has to take this
  // swap into account.
  if (IsNegLogAxisType(axisType)) items.swapItemsAt(1, 2);
  // Clearing and filling change the current index, since Qt selects the first item added to an
  // empty combo. The blocker keeps these steps from looking like a user's choice, and the final -1
  // removes that selection.
  const QSignalBlocker blocker(combo);
  combo->clear();
  combo->addItems(items);
  combo->setCurrentIndex(-1);
}

// Going through the property lets one function serve labels and buttons alike. Axis 1 with a
// dat_log ordinate over a dat_lin abscissa gives "y-Decades/x-Range".
void Set_IsoLabelCaption(int32_t axis, TAxisTypes xAxisType, TAxisTypes ordiAxisType, QWidget* control) {
  const QString ordi = IsLogAxisType(ordiAxisType) ? QStringLiteral("%1-Decades") : QStringLiteral("%1-Range");
  const QString absc = IsLogAxisType(xAxisType) ? QStringLiteral("x-Decades") : QStringLiteral("x-Range");
  control->setProperty("text",
                       ordi.arg(axis == 1 ? QStringLiteral("y") : QStringLiteral("z")) + QLatin1Char('/') + absc);
}

void Set_IsoRatioEdit(const TGraphRangeRec& rangeRec, TMTNEdit* edit) {
  // In this pairing the ratio is an amount of the ordinate per decade of the abscissa, so it is
  // shown in the ordinate's decimal unit.
  const bool linOverLog = !IsLogAxisType(rangeRec.AxisType) && IsLogAxisType(rangeRec.xAxisType);
  edit->SetAA_Units(linOverLog ? rangeRec.DeciUnits.U : ut_SCI);
  edit->Set_Range(0, 1e15);
  edit->SetNumber(IsoGrid_PairRatio(rangeRec.IsoGrid, rangeRec.xAxisType, rangeRec.AxisType));
}

bool Get_IsoRatioFromEdit(const TGraphRangeRec& rangeRec, TMTNEdit* edit, bool hideErr, TIsoGridRec& isoGrid) {
  // IsoGrid_PairRatio gives access to the field of the pairing itself, so the same call reads the
  // old ratio here and is assigned to below. rangeRec supplies only the two axis types; the ratio
  // is taken from and stored in isoGrid, not rangeRec.IsoGrid.
  double value = IsoGrid_PairRatio(isoGrid, rangeRec.xAxisType, rangeRec.AxisType);
  if (!edit->GetNumber(value, hideErr)) return false;
  IsoGrid_PairRatio(isoGrid, rangeRec.xAxisType, rangeRec.AxisType) = value;
  return true;
}

void Set_IsoRatioEditSpin(const TGraphRangeRec& rangeRec, TMTNEdit* edit) {
  double spinMin = 1e-12;
  if (MinMaxRec_IsValidForAxis(rangeRec.R, rangeRec.AxisType) &&
      MinMaxRec_IsValidForAxis(rangeRec.xR, rangeRec.xAxisType)) {
    // The spin minimum follows the scale of the plot: 0 .. 50 over 0 .. 10 on linear axes gives
    // 1e-9 * 50 / 10 = 5e-9.
    const double m = 1e-9 * xg_rf_edits::IsoExtent(rangeRec.AxisType, rangeRec.R) /
                     xg_rf_edits::IsoExtent(rangeRec.xAxisType, rangeRec.xR);
    // A range on both sides of zero has no decades; such an abscissa gives no usable minimum.
    if (xg_rf_edits::Finite(m) && m > 0) spinMin = m;
  }
  edit->SetAA_Spin(sed_log);
  edit->SetAA_SpinLogMin(spinMin);
}

// ---------------------------------------------------------------------------------------------------------------
// Min and max edits

void Set_MinMaxEditLimits(const TGraphRangeRec& rangeRec, TMTNEdit* edit) {
  // Zero has no logarithm, so a logarithmic axis stays on one side of it and its limits stop 1e-15
  // short of zero.
  const int32_t sign = Get_AxisTypeLogSign(rangeRec.AxisType);
  if (sign < 0) {
    edit->Set_Range(-1e15, -1e-15);
  } else if (sign > 0) {
    edit->Set_Range(1e-15, 1e15);
  } else {
    edit->Set_Range(xg_rf_edits::LinearValueLimits(rangeRec.BodeType));
  }
}

void Set_MinMaxEdits(const TGraphRangeRec& rangeRec, TMTNEdit* editMin, TMTNEdit* editMax) {
  Set_MinMaxEditLimits(rangeRec, editMin);
  Set_MinMaxEditLimits(rangeRec, editMax);
  editMin->SetNumber(rangeRec.R.min);
  editMax->SetNumber(rangeRec.R.max);
}

void Set_MinMaxEditsSpin(const TGraphRangeRec& rangeRec, TMTNEdit* editMin, TMTNEdit* editMax, TMTNEdit* editThird) {
  // An amplitude type spins logarithmically even on a linear axis.
  const bool logSpin = IsLogAxisType(rangeRec.AxisType) || IsAmplBodeType(rangeRec.BodeType);
  for (TMTNEdit* edit : {editMin, editMax}) {
    if (logSpin) {
      edit->SetAA_Spin(sed_log);
      edit->SetAA_SpinLogMin(IsRatioAxisType(rangeRec.AxisType) ? Calc_SpinLogMinRatio(rangeRec.R)
                                                                : Calc_SpinLogMin(rangeRec.R));
    } else {
      edit->SetAA_Spin(sed_lin);
      edit->SetAA_SpinLinStep(Calc_SpinLinStep(rangeRec.R));
    }
  }
  if (editThird == nullptr) return;
  // This has to follow the loop, which prepares editMax. Both the minimum and the step are copied,
  // although the loop sets only the one its spin type uses.
  editThird->SetAA_Spin(editMax->AA_Spin());
  editThird->SetAA_SpinLogMin(editMax->AA_SpinLogMin());
  editThird->SetAA_SpinLinStep(editMax->AA_SpinLinStep());
}

void Set_EditsUnits(TUnitTypes units, const std::vector<TMTNEdit*>& edits) {
  for (TMTNEdit* edit : edits) {
    if (edit != nullptr) edit->SetAA_Units(units);
  }
}

bool Get_RangeFromMinMaxEdits(TAxisTypes axisType,
                              bool keepSpan,
                              bool hideErr,
                              const TObject* sender,
                              TMTNEdit* editMin,
                              TMTNEdit* editMax,
                              TMinMaxRec& range) {
  const TMinMaxRec old = range;
  TMinMaxRec r = old;
  // The maximum is not read when the minimum fails, so one call reports at most one unreadable
  // edit.
  if (!editMin->GetNumber(r.min, hideErr) || !editMax->GetNumber(r.max, hideErr)) return false;
  const bool fromMin = sender == static_cast<const TObject*>(editMin);
  const bool fromMax = sender == static_cast<const TObject*>(editMax);
  if (!keepSpan) {
    // Without a kept span the test is that of a linear axis whatever axisType says; the side of
    // zero is a matter of the edits' limits.
    if (!MinMaxRec_IsValidForAxis(r, dat_lin)) {
      (fromMin ? editMin : editMax)->HandleError(if_RangeErr, "", hideErr);
      return false;
    }
    range = r;
    return true;
  }
  // The kept span: a difference on linear axes, a ratio on logarithmic ones.  An old range without a finite span
  // or ratio (an empty range on a log axis gives 0 / 0) cannot be kept.
  const bool logAxis = IsLogAxisType(axisType);
  // On a linear axis 10 .. 30 keeps 20, so a maximum of 50 moves the minimum to 30. On a
  // logarithmic axis 10 .. 1000 keeps 100, so a minimum of 20 moves the maximum to 2000. Negative
  // ranges work too: -1000 .. -10 keeps 0.01, and a maximum of -20 gives a minimum of -2000. The
  // ratio is positive, so the moved value takes the sign of the one entered.
  const double keep = logAxis ? std::fabs(old.max / old.min) : old.max - old.min;
  // A ratio of 0 comes from an old maximum of 0; multiplying by it would turn any new minimum into
  // a maximum of 0.
  if (!xg_rf_edits::Finite(keep) || (logAxis && keep == 0)) return false;
  if (fromMax) {
    const double v = logAxis ? r.max / keep : r.max - keep;
    if (!xg_rf_edits::Finite(v)) return false;
    r.min = v;
    if (!editMin->SetNumber(v)) return false;
  } else if (fromMin) {
    const double v = logAxis ? r.min * keep : r.min + keep;
    if (!xg_rf_edits::Finite(v)) return false;
    r.max = v;
    if (!editMax->SetNumber(v)) return false;
  }
  range = r;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Render level

void Set_RenderLevelEdit(const TGraphRangeRec& rangeRec, const TContourRenderLevelRec& renderLevel, TMTNEdit* edit) {
  edit->Set_Range(xg_rf_edits::LinearValueLimits(rangeRec.BodeType));
  edit->SetNumber(renderLevel.Value);
}

bool Shift_RenderLevel(TContourRenderLevelRec& renderLevel, TMTNEdit* edit, double shift) {
  // True tells the caller that the level has changed: a Value of -20 with a shift of 5 becomes
  // -15.
  if (renderLevel.RenderLevelType != TContourRenderLevelTypes::crl_BelowValue || shift == 0) return false;
  renderLevel.Value += shift;
  edit->SetNumber(renderLevel.Value);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Date and time ranges

bool Get_RangeFromDateEdits(bool keepSpan,
                            const QObject* sender,
                            QDateTimeEdit* editMin,
                            QDateTimeEdit* editMax,
                            QLabel* statusPane,
                            TMinMaxRec& range) {
  return xg_rf_edits::RangeFromDateTimeEdits(xg_rf_edits::DateTimePart::Date, keepSpan, sender, editMin, editMax,
                                             statusPane, range);
}

bool Get_RangeFromTimeEdits(bool keepSpan,
                            const QObject* sender,
                            QDateTimeEdit* editMin,
                            QDateTimeEdit* editMax,
                            QLabel* statusPane,
                            TMinMaxRec& range) {
  return xg_rf_edits::RangeFromDateTimeEdits(xg_rf_edits::DateTimePart::Time, keepSpan, sender, editMin, editMax,
                                             statusPane, range);
}
