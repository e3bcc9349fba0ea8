#pragma once

// XG_Graph_Axis_Utils: the arithmetic of axis grids and the texts written along the axes.  The axes call it to
// place grid lines and ticks for every axis type, to decide which of them get a number, to format those numbers,
// to build the axis legend line, and to map between a left and a coupled right value axis; contour graphs call it
// for their contour levels.  Nothing here draws.  Pure functions except for the short-month-name hook.
//
// Position convention: an axis has a pixel range from a low edge to a high edge (left and right edge of the graph
// area for horizontal axes, top and bottom edge for vertical ones).  A value's offset is its distance in pixels
// from the start of the axis, a real number; the start is the left edge of a horizontal and the bottom edge of a
// vertical axis, except on the negative logarithmic types (dat_lon, dat_rne, dat_one), which run from the right or
// top edge.  Rounding to an integer goes to the nearest integer, halves to the even neighbour.
//
// Grid values are written into parallel output spans that the caller sizes beforehand (allocated once per pass):
// the values (whose length is the capacity), their pixels, their offsets and, where a computation says so, one or
// two integer spans.  Every span but the values may be empty; a non-empty one shorter than the values lowers the
// capacity to its length.  A computation returns the number of entries written and a full flag, set when the
// count reached the capacity (it stops there); the axes show a full grid as "! Grid error !".  No computation
// raises: candidates with a non-finite value or offset are skipped and every walk stops after 10000 steps.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "DateTime.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

using TGridLevelTypeArr = std::vector<TGraphGridLevelTypes>;

// ---------------------------------------------------------------------------------------------------------------
// The decade table: fourteen positions within one decade with the mantissa, its base-10 logarithm and a level
// (0 the decades, 1 the values 2 and 5, 2 the other whole mantissas, 3 the half steps).

struct DecadePosition {
  double Mantissa = 0.0;
  double Log10 = 0.0;
  int32_t Level = 0;
};
inline constexpr int32_t kDecadePositions = 14;
const std::array<DecadePosition, kDecadePositions>& Get_DecadeTable();

// ---------------------------------------------------------------------------------------------------------------
// Small operations

// The engineering unit set ut_Eng .. ut_MechMass: numbers of such axes get engineering prefixes.
bool Is_EngUnitType(TUnitTypes aUnit);
// gs_OutsideTicks and gs_InsideTicks.
bool IsTicks_GridStyle(TGridStyleTypes aStyle);
// MulDiv(2, n, 3).
int32_t Get_TwoThirdsOf(int32_t n);
inline constexpr char kGridErrorStr[] = "! Grid error !";
inline constexpr char kContourLevelErrorStr[] = "! Error: Too many contour levels !";
std::string Get_GridErrorStr(bool aError);
std::string Get_ContourLevelErrorStr(bool aError);
// "Level" for btLevel, "Level + Phase" for btLevelPhase, else the general Bode-type caption.
std::string Get_LegendBodeTypeCaption(TBodeTypes aBodeType);
// Selector 0: the year, 1: the short month name (through the hook), 2: the day of the month; else "".
std::string Get_DateLegendPart(int32_t aSelector, TDateTime aDate);

// The locale's short name of a month (1..12).  The GUI installs the locale's names at start-up (or a test
// fixture); until then, and for a month outside 1..12 with no hook, the English "Jan" .. "Dec" ("" outside).
using ShortMonthNameFn = std::string (*)(int32_t aMonth);
void Install_ShortMonthNameHook(ShortMonthNameFn aHook);
std::string Hook_ShortMonthName(int32_t aMonth);

// gsl_oct3 1, gsl_oct6 2, gsl_oct12 3, gsl_oct24 4, every other step 0 (the band types of Get_BandCenterFreq).
int32_t StepLog_ToBandType(TGraphStepLogTypes aStep);
// Levels 1 and 2 give glt_Sub1, 3 glt_Sub2, 0 (and anything else) glt_Main.
TGraphGridLevelTypes DecadeLevel_ToGridLevel(int32_t aLevel);
// gsl_Dec01 shows all fourteen positions, gsl_Dec0125 those of level 0 and 1, gsl_Dec10 those of level 0; other
// steps none.
bool Is_DecadePositionShown(TGraphStepLogTypes aStep, int32_t aPosition);
// b / (2a) differs from its whole part by 1e-12 or more (False gives glt_Main, True glt_Sub1).
bool Is_NotEvenMultiple(double a, double b);
// 0.5 ln(|b| / a) differs from its whole part by 1e-12 or more.  On a ratio-10 axis only 10 itself is glt_Main
// among the powers of ten; kept so.
bool Is_NotEvenLnMultiple(double a, double b);

// The pixel of an offset: horizontal aLow + offset (negative log types aHigh - offset), vertical aHigh - offset
// (negative log types aLow + offset), rounded; Inside when aLow <= pixel <= aHigh.
struct OffsetPixel {
  int32_t Pixel = 0;
  bool Inside = false;
};
OffsetPixel Get_PixelOfOffset(TAxisTypes aAxisType, int32_t aDir, double aOffset, int32_t aHigh, int32_t aLow);

// ---------------------------------------------------------------------------------------------------------------
// Axis numbers and legend lines

// The text of an axis number v (scaled by s) with D decimals on an axis over R: "0"/"0 " (IsEng) for 0 and for
// values negligible against the axis' magnitude, "xxx " beyond 1e15, else fixed notation in steps of three
// decimal exponents with an SI prefix letter (IsEng, up to |m| = 12) or an "e" exponent.
std::string Format_AxisNumber(int32_t D, bool aIsEng, TAxisTypes aAxisType, double v, double s, const TMinMaxRec& R);
// Format_AxisNumber with D, IsEng, AxisType and R of a range record.
std::string Format_AxisLegendValue(const TGraphRangeRec& G, double v, double s = 1.0);

// The switches of an axis legend line of curve graphs.
struct AxisLegendOptions {
  bool GridError = false;
  bool WithoutUnit = false;
  bool UnitFirst = false;
  bool AllCurvesScalar = false;
  bool ShowBodeType = false;
  TBodeTypes BodeType = btReal;
  TUnitBracketTypes Bracket = ubt_Round;
};
// The axis legend line: legend L, unit u and Bode-type caption t joined as u + "  " + t + ", " + L (unit first) or
// L + ", " + t + "  " + u, parts left out when empty, trimmed of blanks and separators; "! Grid error !" on error.
std::string Build_AxisLegendText(const AxisLegendOptions& aOptions, const TGraphLegendFormatRec& aFormat);
// The same split into the legend and the unit part (drawn apart); on a grid error "! Grid error !" and "".
struct AxisLegendParts {
  std::string Legend;
  std::string Unit;
};
AxisLegendParts Build_AxisLegendTextParts(const AxisLegendOptions& aOptions, const TGraphLegendFormatRec& aFormat);
// The axis legend of contour graphs: u + "  " + L (unit first) or L + "  " + u, L without a unit; the error text on
// a grid error.
std::string Build_ContourAxisLegendText(
    bool aGridError, bool aUnitFirst, bool aIsDate, TUnitBracketTypes aBracket, const TGraphLegendFormatRec& aFormat);
// Always L + "  " + u (L without a unit), or the error text.
std::string Build_ContourAxisLegendTextPlain(bool aGridError,
                                             bool aIsDate,
                                             TUnitBracketTypes aBracket,
                                             const TGraphLegendFormatRec& aFormat);

// ---------------------------------------------------------------------------------------------------------------
// Grid values

struct GridValueSpans {
  std::span<double> Values;
  std::span<int32_t> Pixels;
  std::span<double> Offsets;
};
struct GridValueResult {
  int32_t Count = 0;
  bool Full = false;
};

// Grid values of the linear axis types over the data range R from the grid range RR by aStep: with 0 inside R,
// zero first, then downwards, then upwards; otherwise from the RR end nearer to zero.  On dat_lib axes the
// multiplier of the step doubles (1, 2, 4, ...).  Offsets follow the dat_Po4/dat_Ro4 warp.
GridValueResult Calc_LinAxisGridValues(TAxisTypes aAxisType,
                                       const TMinMaxRec& R,
                                       const TMinMaxRec& RR,
                                       double aStep,
                                       int32_t aDir,
                                       int32_t aHigh,
                                       int32_t aLow,
                                       const GridValueSpans& aOut);
// Date grid values over R (TDateTime): months by the number of years covered, every day of them when the range
// spans less than about three months; the first of January is glt_Main, the first of another month glt_Sub1, other
// days glt_Sub2.  Ranges beyond 1e8 days give nothing.
GridValueResult Calc_DateAxisGridValues(const TMinMaxRec& R,
                                        int32_t aDir,
                                        int32_t aHigh,
                                        int32_t aLow,
                                        const GridValueSpans& aOut,
                                        std::span<TGraphGridLevelTypes> aLevels);
// Ratio grid values (dat_rat, dat_rne) by the factor q; dat_rne works on the mirrored ranges and stores negated
// values and offsets.
GridValueResult Calc_RatioAxisGridValues(TAxisTypes aAxisType,
                                         const TMinMaxRec& R,
                                         const TMinMaxRec& RR,
                                         double q,
                                         int32_t aDir,
                                         int32_t aHigh,
                                         int32_t aLow,
                                         const GridValueSpans& aOut);
// Decade grid values over the base-10 log range (l0, l1) of aDecades decades (see Normalize_LogAxisRange), the
// positions the step type shows; aLevels gets each value's decade level and aPositions its decade position.
GridValueResult Calc_DecadeAxisGridValues(TAxisTypes aAxisType,
                                          TGraphStepLogTypes aStep,
                                          const TMinMaxRec& aLogRange,
                                          int32_t aDecades,
                                          int32_t aDir,
                                          int32_t aHigh,
                                          int32_t aLow,
                                          const GridValueSpans& aOut,
                                          std::span<int32_t> aLevels,
                                          std::span<int32_t> aPositions);

// A range of a decade, octave or ratio axis brought to bound magnitudes of at least 1 (both bounds divided by
// Factor), its log range (base 10 for decade and octave types, natural for ratio types; of the negated bounds on
// the negative types) and its decade count Floor(|Int(l1) - Int(l0)|).  Other types: Factor 1, the range as its own
// log range, no decades.
struct LogAxisRangeInfo {
  double Factor = 1.0;
  TMinMaxRec Range;
  TMinMaxRec LogRange;
  int32_t Decades = 0;
};
LogAxisRangeInfo Normalize_LogAxisRange(TAxisTypes aAxisType, const TMinMaxRec& R);
// How densely a decade axis of pixel length P is lined and numbered (0..4; 4 without LogDyn).
int32_t Get_DecadeDensity(bool aLogDyn, const TMinMaxRec& aLogRange, int32_t P, int32_t aSpacer, int32_t aDecades);
struct DecadeLineLabel {
  bool Line = false;
  bool Number = false;
};
// Whether the line of a decade position is drawn and its number written at a density.  At density 4 with more
// than one decade the numbers are those of the mantissas 1, 2, 5 and 10.
DecadeLineLabel Get_DecadeLineLabel(int32_t aDensity, int32_t aLevel, int32_t aPosition, int32_t aDecades);

// Pixels per scale unit of an axis and what the coupled-axis mapping needs of it: the lower end of the scale (the
// natural-log lower end with the normalising factor on log types, the asinh lower end and the lig factor on
// dat_lig, R.min on the linear types).
struct AxisPixelScale {
  double PixelsPerUnit = 0.0;
  double LowerEnd = 0.0;
  double Factor = 1.0;
  double LigFactor = 1.0;
};
AxisPixelScale Get_AxisPixelsPerUnit(
    TAxisTypes aAxisType, const TMinMaxRec& R, double aLigScale, double aLigShift, int32_t aHigh, int32_t aLow);
// The value of the right axis at the pixel offset m (of the axis length L) of the left axis; m is counted from the
// other end when exactly one of the two axes is a negative logarithmic type.
double Get_CoupledAxisValue(TAxisTypes aLeftType,
                            TAxisTypes aRightType,
                            double aRightLigShift,
                            const AxisPixelScale& aRight,
                            double m,
                            double L);

// ---------------------------------------------------------------------------------------------------------------
// Contour levels

struct ContourLevelResult {
  int32_t Count = 0;
  bool Full = false;
};
// The contour levels of R (grid range RR) by aStep into aLevels: dat_lin makes n = Round(|span| / step) levels
// from one step below the maximum down to the minimum, n clamped into 2..100 with the step widened and the full flag
// set; dat_lib and dat_liz walk like the linear grid, half a step off zero; other types make none, and so does a
// step of 0 or a non-finite range or step.  Two or more levels come out ascending.
ContourLevelResult Calc_ContourLevelValues(
    TAxisTypes aAxisType, const TMinMaxRec& R, const TMinMaxRec& RR, double aStep, std::span<double> aLevels);
// Which contour levels are rendered: all, those below Value, or those below the maximum minus |Value|.
struct TContourRenderLevelRec {
  TContourRenderLevelTypes RenderLevelType = TContourRenderLevelTypes::crl_All;
  double Value = 0.0;
  friend bool operator==(const TContourRenderLevelRec&, const TContourRenderLevelRec&) = default;
};
// Calc_ContourLevelValues below the top T (R.max, the value, or R.max - |value|): R.max := T, and RR.max := T for
// every type but crl_All.
ContourLevelResult Calc_RenderedContourLevels(TAxisTypes aAxisType,
                                              const TMinMaxRec& R,
                                              const TMinMaxRec& RR,
                                              double aStep,
                                              const TContourRenderLevelRec& aRender,
                                              std::span<double> aLevels);
