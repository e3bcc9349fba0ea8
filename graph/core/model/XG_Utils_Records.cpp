/*
 * Provides the small operations behind the graph records: setting defaults, sizing and freeing
 * point and contour storage, refreshing derived flags, choosing the step field of an axis type and
 * turning enumerations into texts, units or rectangles. The records are plain data, so callers
 * fill the fields and then call the matching Check function, which recomputes flags such as
 * HasScale from them. Curve points live in one of two arrays chosen by IsVector, which has to be
 * set before storage is allocated. Enumeration texts come from tables indexed by ordinal, and the
 * parsers search two of these tables and cast the index back. Mutable state shared by callers is
 * limited to two global defaults and an atomic hook for date texts.
 */
#include "XG_Utils_Records.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "W_Math0.h"
#include "W_Physics.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"

TCurveDefaultsRec CurveDefaults;
T3Vector BallonInitViewRot{-60.0, 0.0, 0.0};

namespace xg_records {

// The keyword tables, indexed by ordinal.
constexpr std::array<std::string_view, 6> kCurveParamKeys{"x1", "x2", "x3", "Drv", "Param", "Date"};
// StrToGraphType casts a matching index straight to TGraphTypes, so the order here must stay that
// of the enumeration. The same holds for kCurveParamKeys and StrToCurveParamType.
constexpr std::array<std::string_view, 4> kGraphTypeKeys{"Cartesian", "Polar", "Contour", "Balloon"};
constexpr std::array<std::string_view, 5> kCurveSourceTexts{"", "System", "Imported", "Created", "Interfaced"};
constexpr std::array<std::string_view, 9> kStepLogTexts{"",           "1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...",
                                                        "Octave",     "Octave 1/3",   "Octave 1/6",   "Octave 1/12",
                                                        "Octave 1/24"};

// Text for an enumeration value, or an empty string when the ordinal lies outside the table. The
// cast to an unsigned type turns a negative ordinal into a huge index, so one comparison covers
// both ends.
template <class E, std::size_t N>
std::string TableText(const std::array<std::string_view, N>& table, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? std::string(table[i]) : std::string();
}

[[noreturn]] void ThrowFormattingError(const char* what) {
  throw Exception(std::string(Get_LibResString(SResFormattingError)) + what);
}

// n with at least `width` digits, leading zeros (locale-free).
std::string ZeroPadded(int n, int width) {
  // An int has at most ten digits, so the buffer cannot run out and the error code of to_chars
  // needs no check.
  char buf[16];
  // The value is widened before it is negated, because the lowest int has no positive counterpart
  // in 32 bits.
  const auto res = std::to_chars(buf, buf + sizeof buf, n < 0 ? -static_cast<int64_t>(n) : n);
  std::string digits(buf, res.ptr);
  // The sign is not counted in the width: -5 with width 2 gives "-05".
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

// "YYYY-MM-DD hh:mm:ss".
std::string DefaultDateTimeText(TDateTime aValue) {
  const DateTimeParts p = DecodeDateTime(aValue);
  return ZeroPadded(p.Year, 4) + "-" + ZeroPadded(p.Month, 2) + "-" + ZeroPadded(p.Day, 2) + " " +
         ZeroPadded(p.Hour, 2) + ":" + ZeroPadded(p.Minute, 2) + ":" + ZeroPadded(p.Second, 2);
}

// Null means that no hook is installed and DefaultDateTimeText is used. It is atomic so that one
// thread can install a hook while another formats a date.
std::atomic<DateTimeTextFn> gDateTimeTextHook{nullptr};

}  // namespace xg_records

// ---------------------------------------------------------------------------------------------------------------
// Geometry records

T4Point Make_PolarCircle(const TPoint& aCentre, int32_t aRadius, TGraphPolarTypes aPolarType) {
  // In this use of T4Point, X0 and Y0 are the centre and X1 is the radius, not a second corner;
  // the polar type is stored through SetPolarType.
  T4Point c;
  c.X0 = aCentre.X;
  c.Y0 = aCentre.Y;
  c.X1 = aRadius;
  c.SetPolarType(aPolarType);
  return c;
}

void Set_GraphRectRecAll(TGraphRectRec& aRec, const TRect& aRect) {
  aRec.Graph = aRect;
  aRec.NumLeg = aRect;
  aRec.AxisLeg = aRect;
  aRec.ExLeg = aRect;
  aRec.AnnotLeg = aRect;
  aRec.Env = aRect;
  aRec.LevelLeg = aRect;
}

void Init_GraphLegendFormatRec(TGraphLegendFormatRec& aRec, TUnitTypes aUnit) {
  aRec.DeciUnits.D = 3;
  aRec.DeciUnits.U = aUnit;
  aRec.LegendStr.clear();
  aRec.DefRangeActive = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Curve points

int32_t Get_CurvePointsValueSize(const TCurvePointsRec& aRec) { return aRec.IsVector ? 16 : 8; }

// Zeroes the values in place. N, IsVector and the array lengths stay as they are.
void Clear_CurvePointsRec(TCurvePointsRec& aRec) {
  std::fill(aRec.real_.begin(), aRec.real_.end(), 0.0);
  std::fill(aRec.complex_.begin(), aRec.complex_.end(), TCurveComplex{});
}

// Resizes to aN points and keeps the leading values; a negative aN counts as 0. Values are not
// converted between the arrays: if IsVector was switched since the last allocation, the newly
// selected array is normally empty and the result is all zeros.
void Realloc_CurvePointsRec(TCurvePointsRec& aRec, int32_t aN) {
  aRec.N = std::max(aN, 0);
  const auto n = static_cast<std::size_t>(aRec.N);
  if (aRec.IsVector) {
    // Must be read before the resize. Growing from 5 to 8 points gives kept = 5, so elements 5 to
    // 7 are zeroed; shrinking from 8 to 5 also gives 5 and the fill range is empty.
    const std::size_t kept = std::min(aRec.complex_.size(), n);
    aRec.complex_.resize(n);
    aRec.complex_.shrink_to_fit();
    // The explicit fill guarantees a zero tail whatever resize leaves in new elements.
    std::fill(aRec.complex_.begin() + static_cast<std::ptrdiff_t>(kept), aRec.complex_.end(), TCurveComplex{});
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity. It also ensures that just the array selected by IsVector holds data.
    decltype(aRec.real_)().swap(aRec.real_);
  } else {
    const std::size_t kept = std::min(aRec.real_.size(), n);
    aRec.real_.resize(n);
    aRec.real_.shrink_to_fit();
    std::fill(aRec.real_.begin() + static_cast<std::ptrdiff_t>(kept), aRec.real_.end(), 0.0);
    decltype(aRec.complex_)().swap(aRec.complex_);
  }
}

// For callers that write every point themselves: the old values are dropped first, so nothing is
// copied over, and the new contents must not be relied on. Use Realloc_CurvePointsRec when old
// values or a zeroed tail are needed.
void Alloc_CurvePointsRecForOverwrite(TCurvePointsRec& aRec, int32_t aN) {
  Free_CurvePointsRec(aRec);
  aRec.N = std::max(aN, 0);
  if (aRec.IsVector) {
    aRec.complex_.resize(static_cast<std::size_t>(aRec.N));
  } else {
    aRec.real_.resize(static_cast<std::size_t>(aRec.N));
  }
}

// IsVector is left alone, so a later allocation uses the same kind of values.
void Free_CurvePointsRec(TCurvePointsRec& aRec) {
  aRec.N = 0;
  decltype(aRec.real_)().swap(aRec.real_);
  decltype(aRec.complex_)().swap(aRec.complex_);
}

// ---------------------------------------------------------------------------------------------------------------
// Processing-window bounds

ProcWinBound Get_ProcWinLowerBound(const TGraphProcWinRec& aRec) {
  // A cosine window starts at the sub value, other window types at the main value. The second
  // member tells whether the bound applies: the window must be active and its side type Up or
  // Both.
  return {aRec.WinType1 == pwt_Cos ? aRec.v1sub : aRec.v1main,
          aRec.Active && (aRec.SideType == pwst_Up || aRec.SideType == pwst_Both)};
}

// Mirror of the lower bound, with WinType2 and the v2 values; here the side type has to be Down or
// Both.
ProcWinBound Get_ProcWinUpperBound(const TGraphProcWinRec& aRec) {
  return {aRec.WinType2 == pwt_Cos ? aRec.v2sub : aRec.v2main,
          aRec.Active && (aRec.SideType == pwst_Down || aRec.SideType == pwst_Both)};
}

// ---------------------------------------------------------------------------------------------------------------
// Scaling

void Init_CurveScaleRec(TCurveScaleRec& aRec) { aRec = TCurveScaleRec{}; }

// Back to the defaults except for Props, which describe the data and not the scaling. They are
// copied first because the assignment overwrites the whole record.
void Reset_CurveScaleRec(TCurveScaleRec& aRec) {
  const TDataPropRec props = aRec.Props;
  aRec = TCurveScaleRec{};
  aRec.Props = props;
}

void Init_BallonScaleRec(TBallonScaleRec& aRec) { aRec = TBallonScaleRec{}; }

void Reset_BallonScaleRec(TBallonScaleRec& aRec) {
  const TDataPropRec props = aRec.Props;
  aRec = TBallonScaleRec{};
  aRec.Props = props;
}

// A Stretch of 0 counts as not set and is as neutral as 1. Shift 0 with Stretch 2 gives true;
// Shift 0 with Stretch 0 gives false.
bool Check_CurveScaleAxisRec(TCurveScaleAxisRec& aRec) {
  aRec.HasScale = aRec.Shift != 0 || (aRec.Stretch != 0 && aRec.Stretch != 1);
  return aRec.HasScale;
}

// Neutral settings are offset 0, amplitude 0 or 1, and level 0. The flag is stored as well as
// returned, so it must be refreshed after any of these fields changes.
bool Check_CurveScaleValueRec(TCurveScaleValueRec& aRec) {
  aRec.HasScale = aRec.DCOffset != 0 || (aRec.Ampl != 0 && aRec.Ampl != 1) || aRec.dBLevel != 0;
  return aRec.HasScale;
}

bool Check_CurveScalePhaseRec(TCurveScalePhaseRec& aRec) {
  aRec.HasPhase = aRec.t != 0 || aRec.x != 0 || aRec.phi != 0;
  return aRec.HasPhase;
}

bool Check_BallonScaleRotRec(TBallonScaleRotRec& aRec) {
  aRec.HasRot = aRec.Rot.x != 0 || aRec.Rot.y != 0 || aRec.Rot.z != 0;
  return aRec.HasRot;
}

// Refreshes all three flags but returns that of the x axis alone. Callers interested in phase or
// value scaling read HasPhase and HasScale from the sub-records afterwards.
bool Check_CurveScaleRec(TCurveScaleRec& aRec) {
  Check_CurveScalePhaseRec(aRec.Phase);
  Check_CurveScaleValueRec(aRec.ScaleValue);
  return Check_CurveScaleAxisRec(aRec.ScaleXAxis);
}

// There is no axis part here, so the result is the value flag; the phase flag is just stored in
// the record.
bool Check_BallonScaleRec(TBallonScaleRec& aRec) {
  Check_CurveScalePhaseRec(aRec.Phase);
  return Check_CurveScaleValueRec(aRec.ScaleValue);
}

// Combines amplitude and level into one linear factor. The level type decides between the 10 log
// and the 20 log conversion, and a level of 0 skips the conversion. DCOffset is not part of the
// factor, and HasScale is not consulted.
double Get_CurveScaleValueFactor(const TCurveScaleValueRec& aRec, const TDataPropRec& aProps) {
  double f = aRec.Ampl;
  if (aRec.dBLevel != 0) f *= Is10LogLevelType(aProps.LevelType) ? dB10_ToLin(aRec.dBLevel) : dB20_ToLin(aRec.dBLevel);
  return f;
}

// For power level types the value is squared and the scaling is applied to the square, so the sign
// of v is lost. With Ampl 2, dBLevel 0 and v = 3 the result is 18 for a power type and 6
// otherwise. DCOffset is not added here.
double Apply_CurveScaleValue(const TCurveScaleRec& aRec, double v) {
  const TCurveScaleValueRec& s = aRec.ScaleValue;
  if (IsPowerLevelType(aRec.Props.LevelType)) {
    // Ampl multiplies the square and is not squared itself.
    double r = s.Ampl * v * v;
    if (s.dBLevel != 0) r *= dB10_ToLin(s.dBLevel);
    return r;
  }
  return v * Get_CurveScaleValueFactor(s, aRec.Props);
}

// Phase in radians at frequency f: the delay t adds, the distance x subtracts through the wave
// number, and phi is given in degrees. With f = 100, t = 0.0025, x = 0 and phi = 90 the terms are
// pi/2 and pi/2, together pi.
double Get_CurveScalePhase(const TCurveScalePhaseRec& aRec, double f) {
  return kTwoPi * f * aRec.t - Get_WaveNumber(f) * aRec.x + aRec.phi * kPi / 180;
}

// ---------------------------------------------------------------------------------------------------------------
// Shared curves, curve parameters

void Init_CreateSharedCurveRec(TCreateSharedCurveRec& aRec,
                               int32_t aNumAbscPoints,
                               int32_t aNumCurves,
                               bool aIsVector,
                               TUnitTypes aAbscUnits,
                               TUnitTypes aValUnits) {
  // Same as the variant below, with freshly initialised data properties.
  TDataPropRec props;
  DataPropRec_Init(props);
  Init_CreateSharedCurveRecProps(aRec, aNumAbscPoints, aNumCurves, props, aIsVector, aAbscUnits, aValUnits);
}

void Init_CreateSharedCurveRecProps(TCreateSharedCurveRec& aRec,
                                    int32_t aNumAbscPoints,
                                    int32_t aNumCurves,
                                    const TDataPropRec& aProps,
                                    bool aIsVector,
                                    TUnitTypes aAbscUnits,
                                    TUnitTypes aValUnits) {
  aRec.NumAbscPoints = aNumAbscPoints;
  aRec.NumCurves = aNumCurves;
  aRec.DataProps = aProps;
  aRec.IsVector = aIsVector;
  aRec.AbscUnits = aAbscUnits;
  aRec.ValUnits = aValUnits;
}

// Shares the switch of the non-const overload. Casting const away changes nothing in the record,
// since that overload just selects a field and its value is copied out here.
double TCurveExtParamRec::Params(TCurveParamTypes p) const { return const_cast<TCurveExtParamRec*>(this)->Params(p); }

// Returns a reference, so callers can assign through it. Date is handed out the same way, so its
// type has to go on binding to double&.
double& TCurveExtParamRec::Params(TCurveParamTypes p) {
  switch (p) {
    case TCurveParamTypes::cpy_x1:
      return Coord.x;
    case TCurveParamTypes::cpy_x2:
      return Coord.y;
    case TCurveParamTypes::cpy_x3:
      return Coord.z;
    case TCurveParamTypes::cpy_Drv:
      return Driving;
    case TCurveParamTypes::cpy_Param:
      return Param;
    case TCurveParamTypes::cpy_Date:
      return Date;
  }
  // Reached for a value outside the enumeration, where there is no field to refer to.
  throw ERangeError();
}

// Stamps the record with the current time; use the overload with aDate when the date is already
// known.
void Init_CurveExtParamRec(TCurveExtParamRec& aRec) { Init_CurveExtParamRec(aRec, Now_DateTime()); }

void Init_CurveExtParamRec(TCurveExtParamRec& aRec, TDateTime aDate) {
  aRec = TCurveExtParamRec{};
  aRec.Date = aDate;
}

// ---------------------------------------------------------------------------------------------------------------
// Contour maps and levels

void Init_ContourMapRec(TContourMapRec& aRec) { aRec = TContourMapRec{}; }

// Rows come first: z[row][column], with x and Xp per column and y and Yp per row. For 3 rows and 4
// columns z holds 3 vectors of 4, x has 4 entries and y has 3. No rows leaves a default record; a
// negative column count is treated as 0 and gives empty rows.
void Alloc_ContourMapRec(TContourMapRec& aRec, int32_t aRows, int32_t aCols) {
  aRec = TContourMapRec{};
  if (aRows <= 0) return;
  const auto rows = static_cast<std::size_t>(aRows);
  const auto cols = static_cast<std::size_t>(std::max(aCols, 0));
  aRec.z.assign(rows, TZahlVector(cols));
  aRec.x.resize(cols);
  aRec.y.resize(rows);
  aRec.Xp.resize(cols);
  aRec.Yp.resize(rows);
  aRec.RowsMem = aRows;
}

// Computed from the dimensions alone, columns first, unlike Alloc_ContourMapRec. For 4 columns and
// 3 rows: 96 + 16 + 28 = 140. The 64-bit operands matter, as 20000 by 20000 already gives more
// than 3.2e9.
int64_t Get_ContourMapMemSize(int32_t aCols, int32_t aRows) {
  const int64_t c = aCols, r = aRows;
  return 8 * r * c + 4 * c + 4 * (r + c);
}

void Init_ContourLevelsRec(TContourLevelsRec& aRec) { aRec = TContourLevelsRec{}; }

// Releases the memory of both lists; other fields of the record are not touched.
void Free_ContourLevelsRec(TContourLevelsRec& aRec) {
  TColorVector().swap(aRec.Cs);
  TZahlVector().swap(aRec.Ls);
}

// ---------------------------------------------------------------------------------------------------------------
// User icons, pictures, user data

bool Is_UserIconUsable(const TGraphUserIconsRec& aRec, int32_t aIcon) {
  // Any number other than 1 selects the second icon; Has_UserIcon filters the number before it
  // calls this.
  const bool first = aIcon == 1;
  const MemoryByteStream* stream = first ? aRec.Stream1 : aRec.Stream2;
  const TUserIconFormatTypes format = first ? aRec.IconFormat1 : aRec.IconFormat2;
  const std::string& name = first ? aRec.Name1 : aRec.Name2;
  // The null test has to come first, as the size is read through the pointer.
  return stream != nullptr && stream->Size() > 0 && format != TUserIconFormatTypes::uif_Unknown && !name.empty();
}

// Numbers other than 1 and 2 ask whether at least one of the two icons is usable.
bool Has_UserIcon(const TGraphUserIconsRec& aRec, int32_t aIcon) {
  if (aIcon == 1 || aIcon == 2) return Is_UserIconUsable(aRec, aIcon);
  return Is_UserIconUsable(aRec, 1) || Is_UserIconUsable(aRec, 2);
}

// Compares stream size, format and name, but not the bytes: two different images of equal size
// with the same format and name count as the same icon. A missing stream has size 0 and so equals
// an empty one.
bool Is_SameUserIcon(const TGraphUserIconsRec& A, const TGraphUserIconsRec& B, int32_t aIcon) {
  const bool first = aIcon == 1;
  const auto size = [first](const TGraphUserIconsRec& r) -> int64_t {
    const MemoryByteStream* s = first ? r.Stream1 : r.Stream2;
    return s != nullptr ? s->Size() : 0;
  };
  return size(A) == size(B) && (first ? A.IconFormat1 == B.IconFormat1 : A.IconFormat2 == B.IconFormat2) &&
         IsEqualText(first ? A.Name1 : A.Name2, first ? B.Name1 : B.Name2);
}

void Init_GraphCopyPicRec(TGraphCopyPicRec& aRec) {
  aRec = TGraphCopyPicRec{};
  // Must be set before the conversion below, which reads it. The default picture is a square with
  // a side of 100 mm expressed in this unit.
  aRec.Units = DefaultMarginUnit;
  aRec.GraphWidth = Convert_MarginUnit(aRec.Units, mu_Millimeter, 100);
  aRec.GraphHeight = aRec.GraphWidth;
}

// Returns a pointer into aRec.Data to a zeroed block, which the record owns; it becomes invalid
// once Data is reallocated or released. For a size of 0 or less the result is null, but the old
// data is gone and IDStr is set all the same.
uint8_t* Alloc_CurveUserParamRec(TCurveUserParamRec& aRec, const std::string& aIDStr, int32_t aSize) {
  std::vector<uint8_t>().swap(aRec.Data);
  aRec.Size = 0;
  aRec.IDStr = aIDStr;
  if (aSize <= 0) return nullptr;
  aRec.Data.assign(static_cast<std::size_t>(aSize), 0);
  aRec.Size = aSize;
  return aRec.Data.data();
}

// ---------------------------------------------------------------------------------------------------------------
// Range and step operations

void Set_GraphStepLog(TGraphStepRec& aStep, TAxisTypes aAxisType, TGraphStepLogTypes aLogStep) {
  // Decade and octave axes keep their steps in separate fields, so setting one leaves the other
  // intact when the axis type changes. Other axis types are ignored.
  if (IsDecadeAxisType(aAxisType)) {
    aStep.Log = aLogStep;
  } else if (IsOctaveAxisType(aAxisType)) {
    aStep.Oct = aLogStep;
  }
}

TGraphStepLogTypes Get_GraphStepLog(const TGraphStepRec& aStep, TAxisTypes aAxisType) {
  if (IsDecadeAxisType(aAxisType)) return aStep.Log;
  if (IsOctaveAxisType(aAxisType)) return aStep.Oct;
  return TGraphStepLogTypes::gsl_None;
}

// Writes just the field that belongs to the axis type; the remaining arguments are ignored and the
// other steps keep their values.
void Set_GraphStep(
    TGraphStepRec& aStep, TAxisTypes aAxisType, double aLin, TGraphStepLogTypes aLogStep, double aRatio) {
  if (IsLinearAxisType(aAxisType)) {
    aStep.Lin = aLin;
  } else if (IsDecadeAxisType(aAxisType) || IsOctaveAxisType(aAxisType)) {
    Set_GraphStepLog(aStep, aAxisType, aLogStep);
  } else if (IsRatioAxisType(aAxisType)) {
    aStep.Ratio = aRatio;
  }
}

// Covers the types whose step is a number. On decade and octave axes nothing happens, because
// their step is an enumeration set by Set_GraphStepLog.
void Set_GraphStepValue(TGraphStepRec& aStep, TAxisTypes aAxisType, double aValue) {
  if (IsLinearAxisType(aAxisType)) {
    aStep.Lin = aValue;
  } else if (IsRatioAxisType(aAxisType)) {
    aStep.Ratio = aValue;
  }
}

// The 0 for decade and octave axes means that there is no numeric step, not that the step is
// unset.
double Get_GraphStepValue(const TGraphStepRec& aStep, TAxisTypes aAxisType) {
  if (IsLinearAxisType(aAxisType)) return aStep.Lin;
  if (IsRatioAxisType(aAxisType)) return aStep.Ratio;
  return 0;
}

// Linear axes give false here whatever their step is.
bool Is_LogStepSet(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, double aRatio) {
  if (IsDecadeAxisType(aAxisType) || IsOctaveAxisType(aAxisType)) return aLogStep != TGraphStepLogTypes::gsl_None;
  if (IsRatioAxisType(aAxisType)) return aRatio != 0;
  return false;
}

// The range is checked first, then the step field of the axis type. A linear step must be
// positive, which also rejects NaN, while a ratio step just has to differ from 0. An axis type in
// none of the four groups is invalid.
bool Is_GraphRangeRecValid(const TGraphRangeRec& aRec) {
  if (!MinMaxRec_IsValidForAxis(aRec.R, aRec.AxisType)) return false;
  const TAxisTypes t = aRec.AxisType;
  if (IsLinearAxisType(t)) return aRec.Step.Lin > 0;
  if (IsDecadeAxisType(t)) return aRec.Step.Log != TGraphStepLogTypes::gsl_None;
  if (IsOctaveAxisType(t)) return aRec.Step.Oct != TGraphStepLogTypes::gsl_None;
  if (IsRatioAxisType(t)) return aRec.Step.Ratio != 0;
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Curve-parameter vocabulary

std::string Get_CurveParamKey(TCurveParamTypes aParam) {
  return xg_records::TableText(xg_records::kCurveParamKeys, aParam);
}

// Inverse of Get_CurveParamKey: "Drv" matches at index 3 and becomes cpy_Drv. Unknown text throws
// if aRaiseOnError is set and otherwise yields cpy_x1, which the caller cannot tell from a real
// match.
TCurveParamTypes StrToCurveParamType(const std::string& aText, bool aRaiseOnError) {
  for (std::size_t i = 0; i < xg_records::kCurveParamKeys.size(); ++i) {
    if (IsEqualText(aText, xg_records::kCurveParamKeys[i])) return static_cast<TCurveParamTypes>(i);
  }
  if (aRaiseOnError) xg_records::ThrowFormattingError("Parameter type");
  return TCurveParamTypes::cpy_x1;
}

// x2 is an angle in spherical coordinates only, x3 in everything but cartesian ones.
// Is_CurveParamAngle encodes the same rule and has to be changed together with this.
TUnitTypes Get_CurveParamUnit(TCurveParamTypes aParam, TCoordSystemTypes aCoordType) {
  switch (aParam) {
    case TCurveParamTypes::cpy_x1:
      return ut_Distance;
    case TCurveParamTypes::cpy_x2:
      return aCoordType == gcs_Spherical ? ut_Degree : ut_Distance;
    case TCurveParamTypes::cpy_x3:
      return aCoordType == gcs_Cartesian ? ut_Distance : ut_Degree;
    case TCurveParamTypes::cpy_Drv:
    case TCurveParamTypes::cpy_Param:
      return ut_SCI;
    case TCurveParamTypes::cpy_Date:
      return ut_Time;
  }
  return ut_SCI;
}

std::string Get_CurveParamName(TCurveParamTypes aParam, TCoordSystemTypes aCoordType, bool aWithDateCaption) {
  // Captions of x1, x2, x3 in cartesian, spherical and cylindrical coordinates.
  static constexpr std::array<std::array<std::string_view, 3>, 3> kCoordNames{{
      {"X", "Distance", "Axial distance"},
      {"Y", "Polar angle", "Radial position"},
      {"Z", "Axial angle", "Angle"},
  }};
  // Column of the caption table, so the coordinate types must keep the order cartesian, spherical,
  // cylindrical. An ordinal outside the table gives an empty caption.
  const auto system = static_cast<std::size_t>(aCoordType);
  switch (aParam) {
    case TCurveParamTypes::cpy_x1:
    case TCurveParamTypes::cpy_x2:
    case TCurveParamTypes::cpy_x3:
      // The parameter is the row index, which requires x1, x2 and x3 to have the ordinals 0, 1 and
      // 2.
      return system < 3 ? std::string(kCoordNames[static_cast<std::size_t>(aParam)][system]) : std::string();
    case TCurveParamTypes::cpy_Drv:
      return "Driving";
    case TCurveParamTypes::cpy_Param:
      return "Parameter";
    case TCurveParamTypes::cpy_Date:
      return aWithDateCaption ? "Date" : "";
  }
  return {};
}

bool Is_CurveParamAngle(TCurveParamTypes aParam, TCoordSystemTypes aCoordType) {
  if (aCoordType == gcs_Spherical) return aParam == TCurveParamTypes::cpy_x2 || aParam == TCurveParamTypes::cpy_x3;
  if (aCoordType == gcs_Cylindrical) return aParam == TCurveParamTypes::cpy_x3;
  return false;
}

// Asks about the parameter chosen as the y axis of this curve.
bool Is_CurveExtParamAngle(const TCurveExtParamRec& aRec) { return Is_CurveParamAngle(aRec.AsYAxis, aRec.CoordType); }

bool Is_CurveParamDate(TCurveParamTypes aParam) { return aParam == TCurveParamTypes::cpy_Date; }

// Rotates the components for cylindrical coordinates: (1, 2, 3) becomes (3, 1, 2). Radius, angle,
// axial thus becomes axial, radius, angle, the order of the captions and units above.
T3Vector Reorder_CylindricalCoords(TCoordSystemTypes aCoordType, const T3Vector& aIn) {
  if (aCoordType == gcs_Cylindrical) return {aIn.z, aIn.x, aIn.y};
  return aIn;
}

// Formats the components as x1, x2 and x3 without reordering them, so cylindrical input must
// already be in the order Reorder_CylindricalCoords produces.
std::string Format_CurveParamVector(const TCurveExtParamRec& aRec, const T3Vector& aVector) {
  const auto part = [&aRec](TCurveParamTypes p, double v) {
    return FloatToUnitStr(3, Get_CurveParamUnit(p, aRec.CoordType), false, v);
  };
  return part(TCurveParamTypes::cpy_x1, aVector.x) + ", " + part(TCurveParamTypes::cpy_x2, aVector.y) + ", " +
         part(TCurveParamTypes::cpy_x3, aVector.z);
}

std::string Format_CurveParam(const TCurveExtParamRec& aRec, TCurveParamTypes aParam) {
  const std::string caption = Get_CurveParamName(aParam, aRec.CoordType, true);
  // Dates branch off before the numeric formatting, which would print the raw date number with a
  // unit.
  if (aParam == TCurveParamTypes::cpy_Date) return caption + "=" + Hook_DateTimeText(aRec.Date);
  return caption + "=" + FloatToUnitStr(3, Get_CurveParamUnit(aParam, aRec.CoordType), false, aRec.Params(aParam));
}

// Passing null restores the built-in format.
void Install_DateTimeTextHook(DateTimeTextFn aHook) { xg_records::gDateTimeTextHook.store(aHook); }

std::string Hook_DateTimeText(TDateTime aValue) {
  // Loaded once into a local, so the null test and the call use the same pointer even if another
  // thread installs a different hook in between.
  const DateTimeTextFn hook = xg_records::gDateTimeTextHook.load();
  return hook != nullptr ? hook(aValue) : xg_records::DefaultDateTimeText(aValue);
}

// ---------------------------------------------------------------------------------------------------------------
// Graph-type and source-type texts

std::string Get_GraphTypeKey(TGraphTypes aType) { return xg_records::TableText(xg_records::kGraphTypeKeys, aType); }

// As with StrToCurveParamType, unknown text either throws or falls back to a valid value, here the
// cartesian graph.
TGraphTypes StrToGraphType(const std::string& aText, bool aRaiseOnError) {
  for (std::size_t i = 0; i < xg_records::kGraphTypeKeys.size(); ++i) {
    if (IsEqualText(aText, xg_records::kGraphTypeKeys[i])) return static_cast<TGraphTypes>(i);
  }
  if (aRaiseOnError) xg_records::ThrowFormattingError("Graph type");
  return TGraphTypes::gt_Cartesian;
}

bool Is_ContourGraph(TGraphTypes aType) { return aType == TGraphTypes::gt_Contour; }
bool Is_CurveGraph(TGraphTypes aType) { return aType == TGraphTypes::gt_Cartesian || aType == TGraphTypes::gt_Polar; }
bool Is_BallonGraph(TGraphTypes aType) { return aType == TGraphTypes::gt_Ballon; }
bool Is_PolarGraph(TGraphTypes aType) { return aType == TGraphTypes::gt_Polar; }
bool Is_CartesianGraph(TGraphTypes aType) { return aType == TGraphTypes::gt_Cartesian; }

std::string Get_CurveSourceTypeStr(TCurveSourceTypes aType) {
  return xg_records::TableText(xg_records::kCurveSourceTexts, aType);
}

std::string Get_GraphStepLogStr(TGraphStepLogTypes aType) {
  return xg_records::TableText(xg_records::kStepLogTexts, aType);
}

// ---------------------------------------------------------------------------------------------------------------
// Other small operations

TGraphAxisTypes OrdiLoc_ToGraphAxis(TOrdiLocTypes aLoc) {
  // Any location other than the right one is mapped to the left axis.
  return aLoc == TOrdiLocTypes::olt_Right ? TGraphAxisTypes::gar_zRAxis : TGraphAxisTypes::gar_zLAxis;
}

// Level and phase displays impose their own unit; for a combined display the level unit wins.
// Other types pass aUnit through.
TUnitTypes Get_BodeTypeUnit(TBodeTypes aBodeType, TUnitTypes aUnit) {
  if (aBodeType == btLevel || aBodeType == btLevelPhase) return ut_Level;
  if (aBodeType == btPhase) return ut_Degree;
  return aUnit;
}

TGraphLegendTypes LegendItem_ToLegendType(TGraphLegendItemTypes aItem) {
  using enum TGraphLegendItemTypes;
  switch (aItem) {
    case glt_xAxis:
    case glt_yAxis:
    case glt_zLAxis:
    case glt_zRAxis:
    case glt_zAxis:
      return TGraphLegendTypes::glg_Legends;
    case glt_Marker:
      return TGraphLegendTypes::glg_Marker;
    case glt_Header:
      return TGraphLegendTypes::glg_Header;
    case glt_Number:
    case glt_Curve:
      break;
  }
  // Number and curve items arrive here through the break, and so would a value outside the
  // enumeration.
  return TGraphLegendTypes::glg_Numbers;
}

// Picks the smallest circle part that shows the angle range. (-90, 90) is the upper half, limits
// included; (100, 170) and (-170, -100) are the lower half; (45, 135) crosses 90 and needs the
// full circle. NaN limits fail all comparisons and end at the full circle too.
TGraphPolarTypes Get_PolarTypeOfRange(double aMin, double aMax) {
  if (aMin < -90 && aMax > 90) return TGraphPolarTypes::dpt_Full;
  if (aMax - aMin > 180) return TGraphPolarTypes::dpt_Full;
  if ((aMin < -90 && aMax < -90) || (aMin > 90 && aMax > 90)) return TGraphPolarTypes::dpt_SemiLo;
  if (aMin >= -90 && aMax <= 90) return TGraphPolarTypes::dpt_SemiHi;
  return TGraphPolarTypes::dpt_Full;
}

// The lower half circle reports -90..90 as well, so the range alone does not tell the two halves
// apart.
TMinMaxRec Get_PolarTypeAngleRange(TGraphPolarTypes aType) {
  if (aType == TGraphPolarTypes::dpt_SemiHi || aType == TGraphPolarTypes::dpt_SemiLo) return {-90, 90};
  return {-180, 180};
}

TRect Get_RightOrdiHalfRect(TGraphRightOrdiTypes aType, const TRect& aRect) {
  TRect r = aRect;
  // Integer division: Top 10 and Bottom 111 give 60. Both halves use this row, as the bottom of
  // the upper and the top of the lower one, so they meet without a gap.
  const int32_t middle = (r.Top + r.Bottom) / 2;
  if (aType == TGraphRightOrdiTypes::gro_Detached_Bottom) r.Top = middle;
  if (aType == TGraphRightOrdiTypes::gro_Detached_Top) r.Bottom = middle;
  return r;
}

TRect Get_RightOrdiGraphRect(TGraphRightOrdiTypes aType,
                             const TRect& aGraphRect,
                             const TRect& aOuterRect,
                             int32_t aWidth) {
  TRect r = Get_RightOrdiHalfRect(aType, aGraphRect);
  // A detached ordinate is placed relative to the outer rectangle: with Right 800 and aWidth 61
  // the new edge is 800 - 30 = 770. The coupled type keeps the right edge of the graph.
  if (aType != TGraphRightOrdiTypes::gro_Coupled) r.Right = aOuterRect.Right - aWidth / 2;
  return r;
}
