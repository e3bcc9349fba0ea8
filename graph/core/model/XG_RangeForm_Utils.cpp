/*
 * Decides how an axis range is rebuilt when a range button is used, and supplies the texts shown
 * beside it. A button number and the shift flags are first turned into a maximizing mode;
 * Apply_MaximizingType then combines the old range with the automatic one according to that mode.
 * The caption function asks the same mode selection, so the label follows what the automatic
 * button does. The remaining functions describe the width of a range or the total curve
 * amplification as text.
 */
#include "XG_RangeForm_Utils.h"

#include <cmath>

#include "W_Strings.h"
#include "XG_Graph_Range_Utils.h"

TMaximizingTypes Get_AutoMaximizingType(TAxisTypes axisType, TBodeTypes bodeType) {
  using enum TMaximizingTypes;
  // The axis type outranks the Bode type: a logarithmic axis gets fixed decades even for btReal,
  // since a symmetric or zero-based range would need a bound at or across zero.
  if (IsLogAxisType(axisType)) return max_Full_FixedDecades;
  switch (bodeType) {
    case btReal:
    case btImag:
    case btPhase:
    case btComplex:
      return max_Full_SymRange;
    case btAmpl:
    case btAmplPhase:
      return max_Full_ZeroBased;
    case btLevel:
    case btLevelPhase:
      return max_Full_FixedLevel;
    default:
      return max_Full;
  }
}

std::string Get_AutoRangeButtonCaption(TAxisTypes axisType, TBodeTypes bodeType) {
  switch (Get_AutoMaximizingType(axisType, bodeType)) {
    case TMaximizingTypes::max_Full_SymRange:
      return "&Sym";
    case TMaximizingTypes::max_Full_ZeroBased:
      return "0..M&ax";
    case TMaximizingTypes::max_Full_FixedLevel:
    case TMaximizingTypes::max_Full_FixedDecades:
      return "F&ixed";
    default:
      return {};
  }
}

TMaximizingTypes Get_MaximizingType_xAxis(bool shifting, int32_t button) {
  using enum TMaximizingTypes;
  if (button == 1) return shifting ? max_MinShift : max_Min;
  if (button == 2) return shifting ? max_MaxShift : max_Max;
  return max_Full;
}

TMaximizingTypes Get_MaximizingType_Ordi(
    TAxisTypes axisType, TBodeTypes bodeType, bool shiftA, bool shiftB, int32_t button) {
  // Button -1 selects the automatic mode and ignores both shift flags; for the other buttons
  // either flag is enough.
  if (button == -1) return Get_AutoMaximizingType(axisType, bodeType);
  return Get_MaximizingType_xAxis(shiftA || shiftB, button);
}

void Apply_MaximizingType(TMaximizingTypes maxType,
                          TAxisTypes axisType,
                          const TMinMaxRec& oldRange,
                          TMinMaxRec& newRange) {
  using enum TMaximizingTypes;
  const TMinMaxRec& o = oldRange;
  // On entry newRange holds the automatic range. The work is done on a copy, so an unsupported
  // mode or a refused result leaves it untouched.
  TMinMaxRec r = newRange;
  if (maxType == max_Min) {
    r.max = o.max;
  } else if (maxType == max_Max) {
    r.min = o.min;
  } else if (IsLogAxisType(axisType)) {
    // Ratios in place of differences; the negative types use the same rules, which keep the bound the mode names
    // and the other bound's ratio (both ends share one sign, so the absolute ratios are the spans in decades).
    switch (maxType) {
      // With an old range of 10..100 and a new one of 20..2000, max_RangeMin keeps 10 and the new
      // ratio 100, giving 10..1000, while max_MinShift keeps 20 and the old ratio 10, giving
      // 20..200. A zero divisor makes the result infinite or NaN, which the finite test at the end
      // refuses.
      case max_RangeMin:
        r = {o.min, o.min * std::fabs(r.max / r.min)};
        break;
      case max_RangeMax:
        r = {o.max * std::fabs(r.min / r.max), o.max};
        break;
      case max_MinShift:
        r.max = r.min * std::fabs(o.max / o.min);
        break;
      case max_MaxShift:
        r.min = r.max * std::fabs(o.min / o.max);
        break;
      default:
        return;
    }
  } else {
    const double wOld = std::fabs(o.max - o.min);
    const double wNew = std::fabs(r.max - r.min);
    // With an old range of 0..10 and a new one of 20..60 the widths are 10 and 40: max_Shift gives
    // 35..45, max_RangeSym -15..25, max_RangeMin 0..40, max_RangeMax -30..10, max_MinShift 20..30
    // and max_MaxShift 50..60.
    switch (maxType) {
      case max_Shift: {
        const double c = (r.min + r.max) / 2;
        r = {c - wOld / 2, c + wOld / 2};
        break;
      }
      case max_RangeSym: {
        const double c = (o.min + o.max) / 2;
        r = {c - wNew / 2, c + wNew / 2};
        break;
      }
      case max_RangeMin:
        r = {o.min, o.min + wNew};
        break;
      case max_RangeMax:
        r = {o.max - wNew, o.max};
        break;
      case max_MinShift:
        r.max = r.min + wOld;
        break;
      case max_MaxShift:
        r.min = r.max - wOld;
        break;
      default:
        return;
    }
  }
  // An axis never receives a range it cannot show; the automatic range stays.
  if (std::isfinite(r.min) && std::isfinite(r.max) && MinMaxRec_IsValidForAxis(r, axisType)) newRange = r;
}

namespace xg_range_form {

std::string LinearRangeText(const TGraphRangeRec& g) {
  // Unlike the marker readouts, this text drops trailing zeros.
  return "Range = " + FloatToUnitStr_Deci(g.DeciUnits, true, false, g.R.max - g.R.min);
}

std::string LogRangeText(const TGraphRangeRec& g, bool withOctaves) {
  std::string s = "Decades = " + FloatToStr_Fixed(g.DeciUnits.D, Get_RangeDecades(g.AxisType, g.R));
  if (withOctaves) s += "\r\nOctaves = " + FloatToStr_Fixed(g.DeciUnits.D, Get_RangeOctaves(g.AxisType, g.R));
  return s;
}

}  // namespace xg_range_form

std::string Get_OrdiRangeText(const TGraphRangeRec& rangeRec) {
  // Dates are handled first because their width reads as a time span, not as a number with a unit.
  if (rangeRec.AxisType == dat_Date) return TimeSpanToStr(rangeRec.R.min, rangeRec.R.max);
  if (IsLogAxisType(rangeRec.AxisType)) return xg_range_form::LogRangeText(rangeRec, true);
  return xg_range_form::LinearRangeText(rangeRec);
}

std::string Get_AbscRangeText(const TGraphRangeRec& rangeRec, bool withOctaves) {
  if (IsLogAxisType(rangeRec.AxisType)) return xg_range_form::LogRangeText(rangeRec, withOctaves);
  return xg_range_form::LinearRangeText(rangeRec);
}

bool Get_TotalAmplificationText(
    double aFactor, double adBLevel, TdBLevelTypes aLevelType, std::string& aTotal, std::string& aHint) {
  // Both texts are cleared before anything can fail, so a false result leaves them empty and no
  // earlier text remains.
  aTotal.clear();
  aHint.clear();
  TCurveScaleValueRec value;
  value.Ampl = aFactor;
  value.dBLevel = adBLevel;
  const TDataPropRec props{dom_Other, aLevelType, 1.0};
  const double total = Get_CurveScaleValueFactor(value, props);
  if (!std::isfinite(total)) return false;
  aTotal = "Total amplification = " + FloatToUnitStr(3, ut_SCI, false, total);
  // The hint must name the divisor that suits the level type: 10 for power-like quantities, 20 for
  // the others. By the formula of the default case, factor 2 with 20 dB means 2*10^(20/20) = 20.
  switch (aLevelType) {
    case dbl_Power:
    case dbl_Sound_Power:
    case dbl_Intensity_1m:
      aHint = "Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4";
      break;
    case dbl_Impedance10:
      aHint = "Ampl = Factor*10^(dB_impedance/10), 0dB=1, 3dB=2, 6dB=4";
      break;
    case dbl_Impedance20:
      aHint = "Ampl = Factor*10^(dB_impedance/20), 0dB=1, 6dB=2, 12dB=4";
      break;
    default:
      aHint = "Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4";
      break;
  }
  return true;
}
