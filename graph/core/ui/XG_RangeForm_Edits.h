#pragma once

// XG_RangeForm_Edits: the helpers that connect a range record (TGraphRangeRec) with the controls of the range
// dialogs of the curve, contour and balloon graphs and of the default-range page of the layout-style host: the step
// controls and their caption, the isometric-grid controls, the limits and spinning of the min and max number
// edits, reading those edits back into a range (optionally keeping the span), the render level of contour graphs,
// and date and time ranges read from date and time edits.
//
// Input errors never raise: the number edits report them themselves (TMTNEdit::HandleError, unless the hide flag is
// set), the date and time helpers in the status pane they are given.  A helper that reads a range writes it only
// when its result is True.  Controls documented as "or null" may be null; the others must not be.  GUI thread only.

#include <cstdint>
#include <vector>

#include "W_Utils.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QObject;
class QWidget;
class TMTNEdit;

// The status-pane text of an unusable date or time range.
inline constexpr char kCheckRangeStr[] = "Please check range";
// The smallest step ratio a ratio axis accepts: 1 + 5 * 2^-52 (1.000000000000001), so that a step of exactly 1 is
// refused.
inline constexpr double kMinStepRatio = 1.0 + 5.0 * 0x1p-52;

// ---------------------------------------------------------------------------------------------------------------
// Step and isometric-grid controls

// Empties the combo (or null) and lists the decade steps gsl_Dec01, gsl_Dec0125, gsl_Dec10 for dat_log and dat_lon,
// the octave steps gsl_oct1 .. gsl_oct24 for dat_oct and dat_one, nothing otherwise.  The label (or null) reads
// "Step ratio" for dat_rat and dat_rne, "Iso band" for dat_oct and dat_one, "Log step" for dat_log and dat_lon,
// "Lin step" otherwise.
void Setup_StepLabelAndCombo(TAxisTypes axisType, QLabel* label, QComboBox* combo);
// The edit (or null) spins logarithmically.  Linear axis types: limits 1e-15 .. 1e15, spin minimum
// Calc_SpinLogMin (RR), value Step.Lin.  Ratio types: unit ut_SCI, limits kMinStepRatio .. 1e15, spin minimum
// Calc_SpinLogMinRatio (RR), value Step.Ratio.  Decade and octave types: the combo (or null) selects the record's
// step for the axis type.
void Set_StepEditOrCombo(const TGraphRangeRec& rangeRec, TMTNEdit* edit, QComboBox* combo);
// Four items without values: "Off", "Max anchored", "Min anchored", "Centered"; for the negative logarithmic types
// (dat_lon, dat_rne, dat_one) the two anchored items trade places.
void Fill_IsoModeCombo(TAxisTypes axisType, QComboBox* combo);
// Writes the "text" property of control: "%s-Range/x-Range", "%s-Range/x-Decades", "%s-Decades/x-Range" or
// "%s-Decades/x-Decades" by whether the ordinate and the abscissa are linear or logarithmic, with "y" for axis 1
// and "z" for any other axis.
void Set_IsoLabelCaption(int32_t axis, TAxisTypes xAxisType, TAxisTypes ordiAxisType, QWidget* control);
// Unit ut_SCI (DeciUnits.U for a linear ordinate over a logarithmic abscissa), limits 0 .. 1e15, value the iso
// ratio of the pairing of AxisType (ordinate) and xAxisType.
void Set_IsoRatioEdit(const TGraphRangeRec& rangeRec, TMTNEdit* edit);
// Reads the edit (hideErr: report to the error panel only); on success the ratio of the pairing in isoGrid takes
// the value and the result is True; otherwise isoGrid stays as it was.
bool Get_IsoRatioFromEdit(const TGraphRangeRec& rangeRec, TMTNEdit* edit, bool hideErr, TIsoGridRec& isoGrid);
// Logarithmic spin with the minimum 1e-12, or 1e-9 x (ordinate extent) / (abscissa extent) when R is usable for
// AxisType and xR for xAxisType; an extent is max - min on a linear axis and the decades on a logarithmic one.
void Set_IsoRatioEditSpin(const TGraphRangeRec& rangeRec, TMTNEdit* edit);

// ---------------------------------------------------------------------------------------------------------------
// Min and max edits

// The limits of a min or max edit: -1e15 .. -1e-15 on negative logarithmic types, 1e-15 .. 1e15 on positive ones;
// on linear types -800 .. 800 for the level Bode types (btLevel, btLevelPhase), else -1e15 .. 1e15.
void Set_MinMaxEditLimits(const TGraphRangeRec& rangeRec, TMTNEdit* edit);
// Both edits get the limits of the axis type; then editMin shows R.min and editMax R.max.
void Set_MinMaxEdits(const TGraphRangeRec& rangeRec, TMTNEdit* editMin, TMTNEdit* editMax);
// Each edit spins logarithmically when the axis type is logarithmic or the Bode type an amplitude type (btAmpl,
// btAmplPhase), with the spin minimum Calc_SpinLogMinRatio (R) on ratio axes and Calc_SpinLogMin (R) otherwise;
// else linearly with the step Calc_SpinLinStep (R).  editThird (or null) copies editMax's spin type, minimum and
// step.
void Set_MinMaxEditsSpin(const TGraphRangeRec& rangeRec, TMTNEdit* editMin, TMTNEdit* editMax, TMTNEdit* editThird);
// Every non-null edit gets the unit type.
void Set_EditsUnits(TUnitTypes units, const std::vector<TMTNEdit*>& edits);
// Reads editMin and editMax into a range.  Without keepSpan the result is True for a usable linear range
// (max - 1e-30 > min); otherwise the edit the user changed (editMin when sender is editMin, else editMax) reports
// if_RangeErr.  With keepSpan the span of the old range (its ratio |max / min| on logarithmic types) stays: when
// sender is editMax the minimum follows the maximum, when it is editMin the maximum follows the minimum, and the
// moved edit shows the new value; a sender that is neither edit keeps both values as read.  keepSpan fails
// (False, no edit moved) when the old span or ratio, or the moved value, is not finite or the ratio is 0 (an empty
// old range on a logarithmic axis), and when the moved edit refuses its value.  range is written only on True.
bool Get_RangeFromMinMaxEdits(TAxisTypes axisType,
                              bool keepSpan,
                              bool hideErr,
                              const TObject* sender,
                              TMTNEdit* editMin,
                              TMTNEdit* editMax,
                              TMinMaxRec& range);

// ---------------------------------------------------------------------------------------------------------------
// Render level of contour graphs

// Limits -800 .. 800 for the level Bode types, else -1e15 .. 1e15; the edit shows renderLevel.Value.
void Set_RenderLevelEdit(const TGraphRangeRec& rangeRec, const TContourRenderLevelRec& renderLevel, TMTNEdit* edit);
// For crl_BelowValue and a shift other than 0: Value rises by shift, the edit shows it, True.  Otherwise nothing
// changes and the result is False.
bool Shift_RenderLevel(TContourRenderLevelRec& renderLevel, TMTNEdit* edit, double shift);

// ---------------------------------------------------------------------------------------------------------------
// Date and time ranges (TDateTime values: days since 1899-12-30, the fraction the time of day)

// The date parts of range.min and range.max are replaced by the dates of editMin and editMax (the times of day
// stay).  With keepSpan the old span stays: when sender is editMax the minimum follows and editMin shows it, when it
// is editMin the maximum follows and editMax shows it.  True for a usable date range (min before max); otherwise,
// and on any error on the way (an invalid date, a value an edit cannot show), the status pane (or null) shows
// kCheckRangeStr, range keeps the old range and the result is False.
bool Get_RangeFromDateEdits(bool keepSpan,
                            const QObject* sender,
                            QDateTimeEdit* editMin,
                            QDateTimeEdit* editMax,
                            QLabel* statusPane,
                            TMinMaxRec& range);
// The same for the times of day: the edits' times replace the time parts and the dates stay.
bool Get_RangeFromTimeEdits(bool keepSpan,
                            const QObject* sender,
                            QDateTimeEdit* editMin,
                            QDateTimeEdit* editMax,
                            QLabel* statusPane,
                            TMinMaxRec& range);
