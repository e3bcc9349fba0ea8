#pragma once

// The records a graph layout style is made of, one per concern: grid and colours, axis legends, default axis ranges,
// range levels, spacing, fonts, curves and balloon (the contour settings and the user icons complete the style).
// For each record: its defaults (Init_*), the equality that decides whether two layout styles hold the same values
// (IsEqual_*), and the inheritance merge (Merge_*).  Also the style-kind enumeration and the record that names the
// style each kind of new control starts with.
//
// Merge rule (the take-over rule of style inheritance): Merge_X(Target, Source, Old, KeepNames) brings the values of
// a style that changed from Old to Source into Target, a record that may have been edited on its own.  "Take over"
// means a field gets Source's value only when it still equals Old's; "copy" means it gets Source's value regardless.
// Which fields are taken over and which copied is given per record below.  KeepNames False is the case in which
// edited styles are pushed into existing graphs: colours, line settings, spacing and fonts of the style then replace
// the graph's own, while grid and legend choices follow the take-over rule.
//
// Doubles compare exactly.  Plain values, no ownership (except that the user-icon merge writes into the target's
// streams, which the caller owns).

#include <cstdint>
#include <string>
#include <vector>

#include "W_Utils.h"
#include "XG_HSL_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

namespace xg_style {

// Take over: the field follows the style only where it still holds the old style's value.
template <class T>
void TakeOver(T& target, const T& source, const T& old) {
  if (target == old) target = source;
}

}  // namespace xg_style

// ---------------------------------------------------------------------------------------------------------------
// Style kinds and the styles of new controls

// The kinds of named graph styles.  Stored by ordinal: never reorder.
enum class TGraphStyleTypes : uint8_t { gst_Layout, gst_Picture, gst_Annot, gst_Editor, gst_Settings };
template <>
struct EnumTraits<TGraphStyleTypes> {
  static constexpr std::array<std::string_view, 5> Names{"gst_Layout", "gst_Picture", "gst_Annot", "gst_Editor",
                                                         "gst_Settings"};
  static constexpr int32_t Count = 5;
};
using TGraphStyleTypeVector = std::vector<TGraphStyleTypes>;

// Which named style each kind of new control starts with.
struct TStylesForNewControlRec {
  TStringVector Stylenames;          // one style name per control kind
  TGraphStyleTypeVector StyleTypes;  // the style kind of each entry
  int32_t IndexOfControl = -1;       // the entry new graphs and editors use; -1 none
  int32_t NumControls = 0;
};

// Both vectors sized to max(n, 0) (names empty, kinds gst_Layout), NumControls := that size, IndexOfControl := -1.
void Setup_StylesForNewControlRec(TStylesForNewControlRec& aRec, int32_t aNumControls);
// Both vectors empty, NumControls 0, IndexOfControl -1.
void Clear_StylesForNewControlRec(TStylesForNewControlRec& aRec);
// aDest set up for aSource's entries, then names, kinds and IndexOfControl taken entry by entry.
void Copy_StylesForNewControlRec(TStylesForNewControlRec& aDest, const TStylesForNewControlRec& aSource);

// The program-wide default graph font; a style font without a name falls back to it.
extern std::string DefaultGraphFontName;  // "Verdana"
extern int32_t DefaultGraphFontSize;      // 8

// ---------------------------------------------------------------------------------------------------------------
// Grid and colours

struct TStyleGridStyleRec {
  EnumArray<TGraphTypes, TGridStyleTypes> GridStyles;  // the balloon entry is not used
  TGridStyleBallonTypes GridStyleBallon = TGridStyleBallonTypes::gsb_GridLabels;
  bool ShowCoordAxisBallon = true;
  bool LogDynAbsc = true;
  bool LogDynOrdi = true;
  TGraphRightOrdiTypes RightOrdi = TGraphRightOrdiTypes::gro_Coupled;
  TGraphSizingTypes SizingType = TGraphSizingTypes::gsz_AspectRatio;
  double AspectRatio = 0.5;
  TGraphLegendLayoutTypes LegendLayout = TGraphLegendLayoutTypes::gll_Horiz;
  TGraphHeaderAlignTypes HeaderAlign = TGraphHeaderAlignTypes::ghat_LeftAligned;
  TUnitBracketTypes UnitBracketType = ubt_Round;
  bool ShowBodeType = true;
  bool HorizLegendCentered = false;
  int32_t GridLineWidth = 1;
  TGraphFrameTypes GraphFrameType = TGraphFrameTypes::gft_Line;
  TBkGroundHSLArr BkGroundHSLs;
  TGridLineHSLArr GridLineHSLs;
  TGridItemHSLArr GridItemHSLs;
};

// Grid styles: cartesian and polar gs_Outside, contour gs_OutsideTicks, balloon 0; the flags and types as declared;
// the default colours:
//   backgrounds  BkGround, GraphRect, LegendList transparent (0, 0, 120); Handles opaque (0, 0, 120); Sliders opaque
//                (40, 240, 120); Contour opaque (0, 0, 160);
//   grid lines   GraphGrid0 solid opaque (0, 0, 100); GraphGrid1, GraphGrid2 solid opaque (0, 0, 140); GraphGridPhase
//                dotted opaque (0, 0, 140); ContourGrid0 solid merged (80, 0, 80); ContourGrid1 solid merged
//                (0, 0, 120); ContourGrid2 solid merged (80, 0, 120); the four balloon kinds dotted merged (0, 0, 0);
//   grid items   FrameRect (0, 0, 80); GraphMarker (160, 240, 120); ProcWinStop (0, 240, 120); ProcWinTrans
//                (40, 240, 120); ProcWinPass (80, 240, 120); BallonArc (0, 0, 80); BallonDot (0, 0, 40).
void Init_StyleGridStyleRec(TStyleGridStyleRec& aRec);
// All fields but the balloon grid-style entry, colour entries with all their fields.
bool IsEqual_StyleGridStyleRec(const TStyleGridStyleRec& A, const TStyleGridStyleRec& B);
// Take over: the cartesian, polar and contour grid styles, GridStyleBallon, ShowCoordAxisBallon, LogDynAbsc,
// LogDynOrdi, RightOrdi, SizingType, AspectRatio, LegendLayout, HeaderAlign, UnitBracketType, ShowBodeType,
// HorizLegendCentered.  GridLineWidth, GraphFrameType and each colour entry (as a whole): taken over with KeepNames,
// else copied.
void Merge_StyleGridStyleRec(TStyleGridStyleRec& aTarget,
                             const TStyleGridStyleRec& aSource,
                             const TStyleGridStyleRec& aOld,
                             bool aKeepNames);

// ---------------------------------------------------------------------------------------------------------------
// Axis legends: the number format and legend of each axis of each graph type

struct TStyleLegendCartesianRec {
  TGraphLegendFormatRec xAxis;
  TGraphLegendFormatRec zLAxis;
  TGraphLegendFormatRec zRAxis;
};
struct TStyleLegendPolarRec {
  TGraphLegendFormatRec xAxis;
  TGraphLegendFormatRec zLAxis;
  TGraphLegendFormatRec zRAxis;
};
struct TStyleLegendContourRec {
  TGraphLegendFormatRec xAxis;
  TGraphLegendFormatRec yAxis;
  TGraphLegendFormatRec zAxis;
};
struct TStyleLegendBallonRec {
  TGraphLegendFormatRec xAxis;
  TGraphLegendFormatRec yAxis;
  TGraphLegendFormatRec zAxis;
};
struct TStyleLegendsRec {
  TStyleLegendCartesianRec Cartesian;
  TStyleLegendPolarRec Polar;
  TStyleLegendContourRec Contour;
  TStyleLegendBallonRec Ballon;
};

// Every format 3 digits, no legend, default range inactive; the unit ut_Degree for Polar.xAxis and Ballon.yAxis,
// ut_Frequency for Ballon.xAxis, ut_SCI elsewhere.
void Init_StyleLegendsRec(TStyleLegendsRec& aRec);
// All twelve formats: LegendStr (case-sensitive), unit, digits, DefRangeActive.
bool IsEqual_StyleLegendsRec(const TStyleLegendsRec& A, const TStyleLegendsRec& B);
// Each field of each format is taken over (the legend compared case-sensitively).
void Merge_StyleLegendsRec(TStyleLegendsRec& aTarget, const TStyleLegendsRec& aSource, const TStyleLegendsRec& aOld);

// ---------------------------------------------------------------------------------------------------------------
// Default axis ranges

// One default axis range; DefRangeSet says which of its values the default imposes.
struct TStyleRangeRec {
  TBodeTypes BodeType = btReal;
  TAxisTypes AxisType = dat_lin;
  TGraphStepRec Step;
  double LigShift = 0.0;
  TMinMaxRec Range;
  TGraphDefRangeSet DefRangeSet;
  friend bool operator==(const TStyleRangeRec&, const TStyleRangeRec&) = default;
};

struct TStyleDefRangeCartesianRec {
  TStyleRangeRec xAxis;
  TStyleRangeRec zLAxis;
  TStyleRangeRec zRAxis;
  TIsoGridRec Iso_zLAxis;
  TIsoGridRec Iso_zRAxis;
};
struct TStyleDefRangePolarRec {
  TGraphPolarTypes PolarType = TGraphPolarTypes::dpt_Full;
  bool HasPolarType = false;
  TStyleRangeRec zLAxis;
  TStyleRangeRec zRAxis;
};
struct TStyleDefRangeContourRec {
  TStyleRangeRec xAxis;
  TStyleRangeRec yAxis;
  TStyleRangeRec zAxis;
  TIsoGridRec Iso_yAxis;
};
struct TStyleDefRangeBallonRec {
  TStyleRangeRec xAxis;
  TStyleRangeRec yAxis;
  TStyleRangeRec zAxis;
  TIsoGridRec Iso_yAxis;
};
struct TStyleDefRangeRec {
  TStyleDefRangeCartesianRec Cartesian;
  TStyleDefRangePolarRec Polar;
  TStyleDefRangeContourRec Contour;
  TStyleDefRangeBallonRec Ballon;
};

// Everything zero: btReal, dat_lin, zero step, LigShift 0, range 0 to 0, empty set.
void Init_StyleRangeRec(TStyleRangeRec& aRec);
// All ranges initialised, iso grids zero and ism_off, PolarType dpt_Full, HasPolarType False.
void Init_StyleDefRangeRec(TStyleDefRangeRec& aRec);
// Every range and iso grid with all their fields, and PolarType; not HasPolarType.
bool IsEqual_StyleDefRangeRec(const TStyleDefRangeRec& A, const TStyleDefRangeRec& B);
// Every range and iso grid and PolarType are copied; HasPolarType stays.
void Merge_StyleDefRangeRec(TStyleDefRangeRec& aTarget, const TStyleDefRangeRec& aSource);

// ---------------------------------------------------------------------------------------------------------------
// Range levels, values of the first style version, spacing

// The fixed level spans of the max_Full_FixedLevel and max_Full_FixedDecades modes; the graph copies both into
// the fields of the same names of its TGraphRangeRec.
struct TStyleRangeLevelRec {
  double FixeddB = 50.0;
  double FixedDecades = 2.5;
};
void Init_StyleRangeLevelRec(TStyleRangeLevelRec& aRec);
bool IsEqual_StyleRangeLevelRec(const TStyleRangeLevelRec& A, const TStyleRangeLevelRec& B);
// Both values are copied.
void Merge_StyleRangeLevelRec(TStyleRangeLevelRec& aTarget, const TStyleRangeLevelRec& aSource);

// Values carried over from styles of the first stream version; no defaults of its own (zero), no part in equality
// or merge.
struct TStyleOldAxisCompatibilityRec {
  bool Applicable = false;
  double dB_Oct = 0.0;
  TGraphOldLogAbscTypes LogAbscType = TGraphOldLogAbscTypes::gla_Continuous;
  TGraphOldLogOrdiTypes LogOrdiType = TGraphOldLogOrdiTypes::glo_LogDecades;
};

// Margins and fixed widths, lengths in Units.
struct TStyleSpacingRec {
  TMarginUnitTypes Units = mu_Millimeter;
  double Spacer = 0.0;
  double NumLegLeft = 0.0;
  double NumLegRight = 0.0;
  double ContourLevelLegendWidth = 0.0;
  int32_t BallonGridSpacing = 0;
  double Top = 0.0;
  double Bottom = 0.0;
};
// Units := the program-wide default margin unit (DefaultMarginUnit), everything else 0.
void Init_StyleSpacingRec(TStyleSpacingRec& aRec);
bool IsEqual_StyleSpacingRec(const TStyleSpacingRec& A, const TStyleSpacingRec& B);
// Each field taken over with KeepNames, else all copied.
void Merge_StyleSpacingRec(TStyleSpacingRec& aTarget,
                           const TStyleSpacingRec& aSource,
                           const TStyleSpacingRec& aOld,
                           bool aKeepNames);

// ---------------------------------------------------------------------------------------------------------------
// Fonts

// One text kind's font relative to the base font: size difference, style, colour (or automatic colour).
struct TStyleGraphFontSubRec {
  int32_t SizeDiff = 0;
  TFontStyleSet StyleSet;
  TColor Color = 0;
  bool ColorAuto = true;
  friend bool operator==(const TStyleGraphFontSubRec&, const TStyleGraphFontSubRec&) = default;
};
struct TStyleGraphFontRec {
  std::string Name;
  int32_t Size = 8;
  bool SizeGraphDyn = true;
  bool SizeLegendDyn = true;
  EnumArray<TGraphLegendTypes, TStyleGraphFontSubRec> Fonts;
};
// Name and Size := the program-wide defaults; both Dyn flags True; SizeDiff 2 for glg_Header, 0 for the others;
// styles empty; colour black; automatic colour.
void Init_StyleGraphFontRec(TStyleGraphFontRec& aRec);
// Name ignoring case, the flags, Size, and every field of every sub-font.
bool IsEqual_StyleGraphFontRec(const TStyleGraphFontRec& A, const TStyleGraphFontRec& B);
// With KeepNames each field taken over (the name compared case-sensitively), else all copied; afterwards an empty
// name becomes DefaultGraphFontName.
void Merge_StyleGraphFontRec(TStyleGraphFontRec& aTarget,
                             const TStyleGraphFontRec& aSource,
                             const TStyleGraphFontRec& aOld,
                             bool aKeepNames);

// ---------------------------------------------------------------------------------------------------------------
// Curves and balloon

struct TStyleCurveRec {
  TGraphPenStyleTypes StyleMain = TGraphPenStyleTypes::gps_Solid;
  TGraphPenStyleTypes StyleSub = TGraphPenStyleTypes::gps_Dash;
  int32_t LineWidth = 1;
  bool HaveSymbols = false;
  TGraphSymbolDensityTypes SymbolDensity = TGraphSymbolDensityTypes::gsd_Narrow;
  TCurveOutlineTypes Outline = TCurveOutlineTypes::go_Line;
  TCurveBarTypes BarType = TCurveBarTypes::cbt_Filled;
  TCurveSpikeTypes SpikeType = TCurveSpikeTypes::cst_Line;
  bool BarFromBottom = false;
  bool DrawDimmed = false;
  TCurveHSLArr HSLs;
};
// The declared defaults and the built-in curve colours.
void Init_StyleCurveRec(TStyleCurveRec& aRec);
bool IsEqual_StyleCurveRec(const TStyleCurveRec& A, const TStyleCurveRec& B);
// Take over: HaveSymbols, SymbolDensity, Outline, BarType, SpikeType, BarFromBottom, DrawDimmed.  StyleMain,
// StyleSub, LineWidth and each (symbol, colour) pair: taken over with KeepNames, else copied.
void Merge_StyleCurveRec(TStyleCurveRec& aTarget,
                         const TStyleCurveRec& aSource,
                         const TStyleCurveRec& aOld,
                         bool aKeepNames);

struct TStyleBallonRec {
  double MergeAngle = 2.0;
};
void Init_StyleBallonRec(TStyleBallonRec& aRec);
bool IsEqual_StyleBallonRec(const TStyleBallonRec& A, const TStyleBallonRec& B);
// Unchanged with KeepNames, else MergeAngle copied.
void Merge_StyleBallonRec(TStyleBallonRec& aTarget, const TStyleBallonRec& aSource, bool aKeepNames);

// ---------------------------------------------------------------------------------------------------------------
// User icons of a layout style (the streams belong to the style)

// Show and Transparent False, qct_TopLeft, formats uif_Unknown, names empty, the streams (when present) emptied.
void Init_StyleUserIconsRec(TGraphUserIconsRec& aRec);
// Show, Transparent, IconPos; per icon: when both hold a usable icon the stream sizes, formats and names (ignoring
// case) match, otherwise neither holds one.
bool IsEqual_StyleUserIconsRec(const TGraphUserIconsRec& A, const TGraphUserIconsRec& B);
// Take over Show, Transparent and IconPos; per icon: a usable icon of Source is copied (its stream from position 0,
// format and name), otherwise the target's stream is emptied and its name cleared.  A target icon without a stream
// of its own takes format and name only.
void Merge_StyleUserIconsRec(TGraphUserIconsRec& aTarget,
                             const TGraphUserIconsRec& aSource,
                             const TGraphUserIconsRec& aOld);
