/*
 * Classifies grid steps and decade positions, turns axis offsets into pixels, formats axis numbers
 * and joins the legend lines. The curve legend builders share one helper that decides which unit
 * and caption parts appear, and differ only in how they join them. The only state is a decade
 * table filled during static initialisation, so other static initialisers must not rely on it, and
 * a replaceable month-name hook.
 */
#include "XG_Graph_Axis_Utils.h"

#include <atomic>
#include <charconv>
#include <cmath>

#include "ColorCodec.h"
#include "W_Math0.h"
#include "W_Strings.h"

namespace xg_axis_utils {

// Positions 0 and 13 (mantissas 1 and 10) both have level 0, so a decade is closed at both ends.
// Log10 stays 0 here and is filled in by the initialiser of kDecadeTable.
constexpr std::array<DecadePosition, kDecadePositions> MakeDecadeTable() {
  constexpr double mantissas[kDecadePositions] = {1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 6, 7, 8, 9, 10};
  constexpr int32_t levels[kDecadePositions] = {0, 3, 1, 3, 2, 3, 2, 3, 1, 2, 2, 2, 2, 0};
  std::array<DecadePosition, kDecadePositions> t{};
  for (int32_t i = 0; i < kDecadePositions; ++i) t[static_cast<std::size_t>(i)] = {mantissas[i], 0.0, levels[i]};
  return t;
}

// Filled once at start (the logarithms are not constexpr).
const std::array<DecadePosition, kDecadePositions> kDecadeTable = [] {
  auto t = MakeDecadeTable();
  for (DecadePosition& p : t) p.Log10 = std::log10(p.Mantissa);
  return t;
}();

constexpr std::array<const char*, 12> kEnglishMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Atomic, so that installing a hook while another thread looks up a month is no data race.
std::atomic<ShortMonthNameFn> gShortMonthHook{nullptr};

std::string IntText(int64_t n) {
  // The longest int64_t text has 20 characters with its sign, so to_chars cannot run out of room
  // and its error code needs no check.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, res.ptr);
}

// The unit part u and the Bode part t of a legend line ("" when left out).
void LegendParts(const AxisLegendOptions& o, const TGraphLegendFormatRec& f, std::string& u, std::string& t) {
  u.clear();
  t.clear();
  if (!o.WithoutUnit && o.Bracket != ubt_NoUnit) {
    u = Get_UnitLabel(Get_BodeTypeUnit(o.BodeType, f.DeciUnits.U), false, o.Bracket, false);
  }
  // The caption of btReal is dropped when all curves are scalar; any other Bode type is still
  // named.
  if (o.ShowBodeType && !(o.AllCurvesScalar && o.BodeType == btReal)) t = Get_LegendBodeTypeCaption(o.BodeType);
}

}  // namespace xg_axis_utils

const std::array<DecadePosition, kDecadePositions>& Get_DecadeTable() { return xg_axis_utils::kDecadeTable; }

// ---------------------------------------------------------------------------------------------------------------
// Small operations

bool Is_EngUnitType(TUnitTypes aUnit) { return aUnit >= ut_Eng && aUnit <= ut_MechMass; }

bool IsTicks_GridStyle(TGridStyleTypes aStyle) {
  return aStyle == TGridStyleTypes::gs_OutsideTicks || aStyle == TGridStyleTypes::gs_InsideTicks;
}

int32_t Get_TwoThirdsOf(int32_t n) { return MulDiv(2, n, 3); }

std::string Get_GridErrorStr(bool aError) { return aError ? kGridErrorStr : ""; }

std::string Get_ContourLevelErrorStr(bool aError) { return aError ? kContourLevelErrorStr : ""; }

std::string Get_LegendBodeTypeCaption(TBodeTypes aBodeType) {
  if (aBodeType == btLevel) return "Level";
  if (aBodeType == btLevelPhase) return "Level + Phase";
  return Get_BodeTypeCaption(aBodeType);
}

std::string Get_DateLegendPart(int32_t aSelector, TDateTime aDate) {
  const DateTimeParts p = DecodeDateTime(aDate);
  switch (aSelector) {
    case 0:
      return xg_axis_utils::IntText(p.Year);
    case 1:
      return Hook_ShortMonthName(p.Month);
    case 2:
      return xg_axis_utils::IntText(p.Day);
    default:
      return {};
  }
}

void Install_ShortMonthNameHook(ShortMonthNameFn aHook) { xg_axis_utils::gShortMonthHook.store(aHook); }

std::string Hook_ShortMonthName(int32_t aMonth) {
  // The pointer is loaded once into a local, so a hook removed between the test and the call
  // cannot lead to a null call. An installed hook gets the month unchecked, even outside 1..12.
  if (const ShortMonthNameFn hook = xg_axis_utils::gShortMonthHook.load()) return hook(aMonth);
  if (aMonth < 1 || aMonth > 12) return {};
  return xg_axis_utils::kEnglishMonths[static_cast<std::size_t>(aMonth - 1)];
}

int32_t StepLog_ToBandType(TGraphStepLogTypes aStep) {
  switch (aStep) {
    case TGraphStepLogTypes::gsl_oct3:
      return 1;
    case TGraphStepLogTypes::gsl_oct6:
      return 2;
    case TGraphStepLogTypes::gsl_oct12:
      return 3;
    case TGraphStepLogTypes::gsl_oct24:
      return 4;
    default:
      return 0;
  }
}

TGraphGridLevelTypes DecadeLevel_ToGridLevel(int32_t aLevel) {
  if (aLevel == 1 || aLevel == 2) return TGraphGridLevelTypes::glt_Sub1;
  if (aLevel == 3) return TGraphGridLevelTypes::glt_Sub2;
  return TGraphGridLevelTypes::glt_Main;
}

bool Is_DecadePositionShown(TGraphStepLogTypes aStep, int32_t aPosition) {
  // Must come before the table access, because a negative position cast to size_t would index far
  // outside the array.
  if (aPosition < 0 || aPosition >= kDecadePositions) return false;
  const int32_t level = xg_axis_utils::kDecadeTable[static_cast<std::size_t>(aPosition)].Level;
  switch (aStep) {
    case TGraphStepLogTypes::gsl_Dec01:
      return true;
    case TGraphStepLogTypes::gsl_Dec0125:
      return level <= 1;
    case TGraphStepLogTypes::gsl_Dec10:
      return level == 0;
    default:
      return false;
  }
}

bool Is_NotEvenMultiple(double a, double b) {
  // With a = 1, b = 4 gives x = 2 and false, while b = 3 gives 1.5 and true. If a is 0, x minus
  // its whole part is NaN and the answer is false.
  const double x = b / (2 * a);
  return std::fabs(x - std::trunc(x)) >= 1e-12;
}

bool Is_NotEvenLnMultiple(double a, double b) {
  // The logarithm is natural: for a = 10, b = 10 gives 0 and false, b = 100 gives about 1.15 and
  // true.
  const double x = 0.5 * std::log(std::fabs(b) / a);
  return std::fabs(x - std::trunc(x)) >= 1e-12;
}

OffsetPixel Get_PixelOfOffset(TAxisTypes aAxisType, int32_t aDir, double aOffset, int32_t aHigh, int32_t aLow) {
  const bool negLog = IsNegLogAxisType(aAxisType);
  // A negative log type flips the edge an offset counts from. With edges 100 and 500, offset 30
  // gives 130 on a horizontal axis and 470 on a vertical one, and the reverse on negative log
  // types.
  const bool fromLow = (aDir == 0) != negLog;
  const double px = fromLow ? aLow + aOffset : aHigh - aOffset;
  OffsetPixel r;
  // A position beyond the edges is outside whatever it rounds to; only a nearby one is rounded, so that no large
  // or non-finite value reaches an integer.
  if (!(px >= aLow - 1.0 && px <= aHigh + 1.0)) {
    // NaN also lands here, because the range test is negated; it compares false with aLow and so
    // gets aHigh + 1. Inside stays false.
    r.Pixel = px < aLow ? aLow - 1 : aHigh + 1;
    return r;
  }
  r.Pixel = static_cast<int32_t>(std::nearbyint(px));
  // Tested again after rounding, as px may lie up to one pixel beyond an edge: with aLow = 100,
  // 99.4 becomes 99 and is outside, 99.5 becomes 100 and is inside.
  r.Inside = r.Pixel >= aLow && r.Pixel <= aHigh;
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Axis numbers

std::string Format_AxisNumber(int32_t D, bool aIsEng, TAxisTypes aAxisType, double v, double s, const TMinMaxRec& R) {
  const char* zero = aIsEng ? "0 " : "0";
  if (v == 0) return zero;
  double x = v * s;
  // M is the typical size of the axis' numbers: the geometric mean of the bounds on log axes
  // (10..1000 gives 100), otherwise the mean of their absolute values (-50..150 gives 100). A log
  // range starting at 0 takes the second form, since its product would be 0.
  const double M = IsLogAxisType(aAxisType) && R.min != 0 ? s * std::sqrt(std::fabs(R.min * R.max))
                                                          : s * (std::fabs(R.min) + std::fabs(R.max)) / 2;
  if (!(M > 1e-15)) return "xxx ";
  // Hides rounding residue near zero: with D = 2 and M = 100, anything below 1e-6 is written as
  // zero.
  if (std::fabs(x) / M < std::pow(10.0, -D - 6)) return zero;
  // Negated so that NaN, which passes the test above, is caught before an exponent is taken from
  // it.
  if (!(std::fabs(x) <= 1e15)) return "xxx ";
  // Exponents of 5 and -4 give m = 3 and -3; those from -2 to 2 give 0 and leave x unscaled.
  const int32_t m = 3 * (Get_DecimalExponent(x) / 3);  // div truncates toward zero
  if (m > 0) {
    x /= std::pow(10.0, m);
  } else if (m < 0) {
    x *= std::pow(10.0, -m);
  }
  std::string text = FloatToStr_FixedTrim(D, false, x);
  if (aIsEng) {
    if (m > 12 || m < -12) {
      text += 'e';
      text += xg_axis_utils::IntText(m);
    } else if (m != 0) {
      static constexpr char kPrefixes[] = "pnum kMGT";
      // m runs from -12 to 12 in steps of 3, so the index runs from 0 to 8: -6 gives 2, 'u', and 3
      // gives 5, 'k'. The blank at index 4 only keeps the spacing, as m = 0 never gets here.
      text += kPrefixes[m / 3 + 4];
    }
  } else if (m != 0) {
    text += 'e';
    text += xg_axis_utils::IntText(m);
  }
  return text;
}

std::string Format_AxisLegendValue(const TGraphRangeRec& G, double v, double s) {
  return Format_AxisNumber(G.DeciUnits.D, G.IsEng, G.AxisType, v, s, G.R);
}

// ---------------------------------------------------------------------------------------------------------------
// Legend lines

std::string Build_AxisLegendText(const AxisLegendOptions& aOptions, const TGraphLegendFormatRec& aFormat) {
  if (aOptions.GridError) return kGridErrorStr;
  std::string u, t;
  xg_axis_utils::LegendParts(aOptions, aFormat, u, t);
  const std::string& L = aFormat.LegendStr;
  std::string line;
  if (aOptions.UnitFirst) {
    if (!t.empty() && !u.empty()) {
      line = u + "  " + t + ", " + L;
    } else if (!u.empty()) {
      line = u + "  " + L;
    } else if (!t.empty()) {
      line = t + ", " + L;
    } else {
      line = L;
    }
  } else {
    if (!t.empty() && !u.empty()) {
      line = L + ", " + t + "  " + u;
    } else if (!u.empty()) {
      line = L + "  " + u;
    } else if (!t.empty()) {
      line = L + ", " + t;
    } else {
      line = L;
    }
  }
  // With an empty legend the joins above leave a separator at one end, such as the ", " after t;
  // trimming here saves a case for each combination.
  return Trim_Separators(line);
}

AxisLegendParts Build_AxisLegendTextParts(const AxisLegendOptions& aOptions, const TGraphLegendFormatRec& aFormat) {
  AxisLegendParts parts;
  if (aOptions.GridError) {
    parts.Legend = kGridErrorStr;
    return parts;
  }
  std::string u, t;
  xg_axis_utils::LegendParts(aOptions, aFormat, u, t);
  parts.Legend = aFormat.LegendStr;
  if (!t.empty() && !u.empty()) {
    parts.Unit = aOptions.UnitFirst ? u + "  " + t : t + "  " + u;
  } else {
    parts.Unit = !u.empty() ? u : t;
  }
  // A unit without a legend moves into Legend, so Legend is empty only when both parts are.
  if (parts.Legend.empty()) std::swap(parts.Legend, parts.Unit);
  return parts;
}

std::string Build_ContourAxisLegendText(
    bool aGridError, bool aUnitFirst, bool aIsDate, TUnitBracketTypes aBracket, const TGraphLegendFormatRec& aFormat) {
  if (aGridError) return kGridErrorStr;
  const std::string u = Get_UnitLabel(aFormat.DeciUnits.U, aIsDate, aBracket, false);
  if (u.empty()) return aFormat.LegendStr;
  return aUnitFirst ? u + "  " + aFormat.LegendStr : aFormat.LegendStr + "  " + u;
}

std::string Build_ContourAxisLegendTextPlain(bool aGridError,
                                             bool aIsDate,
                                             TUnitBracketTypes aBracket,
                                             const TGraphLegendFormatRec& aFormat) {
  return Build_ContourAxisLegendText(aGridError, false, aIsDate, aBracket, aFormat);
}
