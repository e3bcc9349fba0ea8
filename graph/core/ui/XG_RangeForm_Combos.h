#pragma once

// XG_RangeForm_Combos: the owner-drawn combo boxes of the range, legend and scaling dialogs and of the default-range
// page of the layout-style host.  Five families: unit types, Bode types, axis types, logarithmic steps and dB level
// types, each with a fill, a select, a get and a draw operation.
//
// Every item carries its enumeration value (the ordinal) as its data (Qt::UserRole); the code reads that data,
// never an item's text or index, so the order and the texts of a combo do not matter to its readers.
//
// A fill clears the combo and lists the family's values; it runs with the combo's signals blocked and its updates
// suspended (both restored also after an error), leaves no item selected and, except for the unit types, sets the
// number of visible drop-down items to the larger of 8 and the item count.  It also makes the combo draw as the
// family: a delegate of the combo draws the drop-down items and the closed combo's face through the family's draw
// operation (the item delegate is owned by the combo).
//
// Select makes the first item whose data equals the value the current item; when none does, the unit types keep
// the selection and the other families select item 0 (when there is one).  Get returns the current item's value,
// or the family's default when no item is selected or the item holds no value of the family.
//
// The draw operations paint one item into rect on canvas (a row of the drop-down list or the closed combo's face)
// in the combo's font, filling rect first: the highlight colour when selected, the base colour otherwise.  The text
// colour is clGrayText in a disabled combo; a selected item keeps the highlight text colour (white for the level
// types); other items take the family's colour.  An error while drawing (an index outside the items, an item
// without a value of the family) is swallowed: only the background is drawn.
//
// Combos must not be null unless said otherwise.  GUI thread only.

#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "W_Utils.h"
#include "XG_Utils.h"

class QComboBox;
class TMTEdit;

// The dynamic property that stands for a combo's Tag: 1 on a level-type combo makes it draw the formulas relative to
// a reference.
inline constexpr char kComboTagProperty[] = "Tag";

// Colour of the unit rows that are not one of the common quantities (RGB 100, 100, 100).
inline constexpr TColor kUnitTypeDimColor = 0x646464;
// Tab stop of the unit rows: the unit symbol starts 180 pixels after the quantity name's start.
inline constexpr int32_t kUnitTypeTabStop = 180;
// Tab stops of the level rows: every 20 average character widths.
inline constexpr int32_t kdBLevelTypeTabChars = 20;

// ---------------------------------------------------------------------------------------------------------------
// Unit types

// Fills every non-null combo with the same list: "SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)" (ut_SCI) and
// "ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)" (ut_Eng) first, then the physical quantities as their name, a tab and the
// unit symbol, sorted by that text ignoring case.  unitSet lists the types to show; empty means all 42.
void Fill_UnitTypeCombos(const std::vector<QComboBox*>& combos, const std::vector<TUnitTypes>& unitSet);
void Select_UnitTypeInCombo(TUnitTypes unitType, QComboBox* combo);
// ut_SCI when nothing is selected.
TUnitTypes Get_ComboUnitType(const QComboBox* combo);
// Dark grey (kUnitTypeDimColor) for every type but ut_SCI, ut_Eng, ut_Distance, ut_Time, ut_Frequency, ut_Force,
// ut_Pressure, ut_Power, ut_Voltage, ut_Current, ut_Resistance, ut_Conductance, ut_Degree, ut_Velocity,
// ut_Acceleration and ut_Temperature, which keep the window text colour; text at left + 2, top, with one tab stop
// every kUnitTypeTabStop pixels.
void Draw_UnitTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected);
// The edit's text := the quantity name of the combo's unit type ("" for ut_SCI and ut_Eng).  The legend dialogs fill
// a legend from the chosen unit with it.
void Set_LegendEditFromUnitCombo(const QComboBox* combo, TMTEdit* edit);

// ---------------------------------------------------------------------------------------------------------------
// Bode types

// The ten Bode types in ordinal order, or only btReal, btAmpl, btMag, btLevel when firstFourOnly; noMag leaves out
// btMag and btMagPhase.  Texts: Get_BodeTypeCaption.
void Fill_BodeTypeCombo(bool firstFourOnly, QComboBox* combo, bool noMag);
// The six single-valued types btReal .. btPhase (without btMag when noMag).
void Fill_SingleBodeTypeCombo(QComboBox* combo, bool noMag);
// splitToFirst reduces a two-valued type to its first part (btComplex btReal, btAmplPhase btAmpl, btMagPhase btMag,
// btLevelPhase btLevel); then noMag turns btMag into btAmpl and btMagPhase into btAmplPhase; then the value is
// selected.
void Select_BodeTypeInCombo(bool splitToFirst, TBodeTypes bodeType, QComboBox* combo, bool noMag);
// The noMag replacement and the selection, without the split.
void Select_SingleBodeTypeInCombo(TBodeTypes bodeType, QComboBox* combo, bool noMag);
// btReal when nothing is selected.
TBodeTypes Get_ComboBodeType(const QComboBox* combo);
// btReal, btAmpl, btMag, btLevel maroon; btImag, btPhase navy; the two-valued types green; text at left + 5, top.
void Draw_BodeTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected);

// ---------------------------------------------------------------------------------------------------------------
// Axis types

// The types whose ordinal bits are set in axisSet (0: the eleven types of ordinals 0 .. 10, all but dat_liz and
// dat_Date), in the order dat_lin, dat_liz, dat_lib, dat_lig, dat_log, dat_rat, dat_oct, dat_lon, dat_rne,
// dat_one, dat_Po4, dat_Ro4, dat_Date.  Texts: Get_AxisTypeCaption.
void Fill_AxisTypeCombo(uint16_t axisSet, QComboBox* combo);
void Select_AxisTypeInCombo(TAxisTypes axisType, QComboBox* combo);
// dat_lin when nothing is selected.
TAxisTypes Get_ComboAxisType(const QComboBox* combo);
// dat_log, dat_rat, dat_oct maroon; dat_lon, dat_rne, dat_one green; dat_Date olive; the others navy; text at
// left + 5, top.
void Draw_AxisTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected);

// ---------------------------------------------------------------------------------------------------------------
// Logarithmic steps

// The steps gsl_Dec01 .. gsl_oct24 whose ordinal bits are set in stepSet, in ordinal order (gsl_None is never
// listed).  Texts: Get_GraphStepLogStr.
void Fill_LogStepCombo(uint16_t stepSet, QComboBox* combo);
void Select_LogStepInCombo(TGraphStepLogTypes logStep, QComboBox* combo);
// gsl_Dec01 when nothing is selected.
TGraphStepLogTypes Get_ComboLogStep(const QComboBox* combo);
// The decade steps navy, the octave steps maroon; text at left + 5, top.
void Draw_LogStepComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected);

// ---------------------------------------------------------------------------------------------------------------
// dB level types

// The eight level types in the order dbl_Peak, dbl_Rms, dbl_Power, dbl_Sound_Pressure, dbl_Intensity_1m,
// dbl_Sound_Power, dbl_Impedance10, dbl_Impedance20, with their ordinals as item texts (the drawing shows the real
// text).  withRef sets the combo's Tag (kComboTagProperty) to 1.
void Fill_dBLevelTypeCombo(QComboBox* combo, bool withRef);
void Select_dBLevelTypeInCombo(TdBLevelTypes levelType, QComboBox* combo);
// dbl_Peak when nothing is selected.
TdBLevelTypes Get_CombodBLevelType(const QComboBox* combo);
// The level type's caption, a tab and its formula (relative to a reference when the combo's Tag is 1), at left + 5,
// top, with tab stops every kdBLevelTypeTabChars average character widths.  dbl_Power, dbl_Sound_Power,
// dbl_Intensity_1m maroon; dbl_Sound_Pressure navy; dbl_Impedance10 green; dbl_Impedance20 green blended towards the
// grey level 230 by 0.3; dbl_Peak, dbl_Rms black; a selected item white.
void Draw_dBLevelTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected);
