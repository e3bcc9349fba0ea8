/*
 * Gives the parts of a graph style their defaults, their equality tests and their merges. A merge
 * changes a target record from a source and, for most parts, an old record, which are passed on
 * field by field to TakeOver; where a merge has a keep-names flag, clearing it replaces that
 * three-way step by a plain copy for some or all fields. The field lists are written out by hand,
 * so a new field of a record has to be added to the equality test and to each merge that does not
 * assign the whole record.
 */
#include "XG_Style_Records.h"

#include "W_Strings.h"

// Both defaults are read when a font record is initialised, and the name again when a merge ends
// with an empty one. Changing them later does not alter records that are already filled.
std::string DefaultGraphFontName = "Verdana";
int32_t DefaultGraphFontSize = 8;

namespace xg_style {

// Take over with KeepNames, copy without.
template <class T>
void TakeOverOrCopy(T& target, const T& source, const T& old, bool keepNames) {
  // The old value matters only in this branch; the plain copy ignores it.
  if (keepNames) {
    TakeOver(target, source, old);
  } else {
    target = source;
  }
}

// The same for every entry of two lists of the same shape.
template <class List>
void TakeOverOrCopyEntries(List& target, const List& source, const List& old, bool keepNames) {
  // Only the end of target is tested while three iterators advance together, so source and old
  // need at least as many entries as target.
  auto s = source.begin();
  auto o = old.begin();
  for (auto t = target.begin(); t != target.end(); ++t, ++s, ++o) TakeOverOrCopy(*t, *s, *o, keepNames);
}

// Merges the text, the unit, the decimals and the default-range flag separately, so each is
// weighed against its own old value. Any other field of t stays as it is.
void MergeLegendFormat(TGraphLegendFormatRec& t, const TGraphLegendFormatRec& s, const TGraphLegendFormatRec& o) {
  TakeOver(t.LegendStr, s.LegendStr, o.LegendStr);
  TakeOver(t.DeciUnits.U, s.DeciUnits.U, o.DeciUnits.U);
  TakeOver(t.DeciUnits.D, s.DeciUnits.D, o.DeciUnits.D);
  TakeOver(t.DefRangeActive, s.DefRangeActive, o.DefRangeActive);
}

// The twelve formats of a legends record, in stored order.
template <class Rec>
auto LegendFormats(Rec& r) {
  // The array holds pointers into r, so it must not outlive the record. For a const record the
  // pointers are const as well, which lets the equality test and the merge share this list.
  // Callers pair entries of two records by index, so both sides depend on this one order.
  return std::array{&r.Cartesian.xAxis, &r.Cartesian.zLAxis, &r.Cartesian.zRAxis, &r.Polar.xAxis,
                    &r.Polar.zLAxis,    &r.Polar.zRAxis,     &r.Contour.xAxis,    &r.Contour.yAxis,
                    &r.Contour.zAxis,   &r.Ballon.xAxis,     &r.Ballon.yAxis,     &r.Ballon.zAxis};
}

// Any number other than 1 selects the second stream. The result can be null, which EmptyStream and
// the icon merge allow for.
MemoryByteStream* IconStream(TGraphUserIconsRec& r, int icon) { return icon == 1 ? r.Stream1 : r.Stream2; }
const MemoryByteStream* IconStream(const TGraphUserIconsRec& r, int icon) { return icon == 1 ? r.Stream1 : r.Stream2; }

void EmptyStream(MemoryByteStream* s) {
  if (s != nullptr) s->Clear();
}

}  // namespace xg_style

// ---------------------------------------------------------------------------------------------------------------

void Setup_StylesForNewControlRec(TStylesForNewControlRec& aRec, int32_t aNumControls) {
  // A negative count is treated as 0, which also keeps the cast to an unsigned size from producing
  // a huge number.
  const std::size_t n = aNumControls > 0 ? static_cast<std::size_t>(aNumControls) : 0;
  aRec.Stylenames.assign(n, std::string());
  aRec.StyleTypes.assign(n, TGraphStyleTypes::gst_Layout);
  // The stored count comes from the cleaned n, so it matches the length of both lists even for a
  // negative argument.
  aRec.NumControls = static_cast<int32_t>(n);
  aRec.IndexOfControl = -1;
}

// Leaves both lists empty, the count 0 and the control index -1.
void Clear_StylesForNewControlRec(TStylesForNewControlRec& aRec) { Setup_StylesForNewControlRec(aRec, 0); }

void Copy_StylesForNewControlRec(TStylesForNewControlRec& aDest, const TStylesForNewControlRec& aSource) {
  // The lists may differ in length, so only complete pairs are copied: three names with two types
  // give two entries. The count of the copy follows from this, not from the NumControls of
  // aSource.
  const std::size_t n = std::min(aSource.Stylenames.size(), aSource.StyleTypes.size());
  // This empties aDest before anything is read from aSource, so the two must be different records.
  Setup_StylesForNewControlRec(aDest, static_cast<int32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    aDest.Stylenames[i] = aSource.Stylenames[i];
    aDest.StyleTypes[i] = aSource.StyleTypes[i];
  }
  // Has to follow the setup call, which resets the index to -1.
  aDest.IndexOfControl = aSource.IndexOfControl;
}

// ---------------------------------------------------------------------------------------------------------------
// Grid and colours

void Init_StyleGridStyleRec(TStyleGridStyleRec& aRec) {
  using BP = TBkGroundPaintTypes;
  using PS = TGraphPenStyleTypes;
  using GP = TGridLinePaintTypes;
  // The reset comes first, so that every field not set below has its member default and nothing of
  // the earlier content survives.
  aRec = TStyleGridStyleRec{};
  aRec.GridStyles[TGraphTypes::gt_Cartesian] = TGridStyleTypes::gs_Outside;
  aRec.GridStyles[TGraphTypes::gt_Polar] = TGridStyleTypes::gs_Outside;
  aRec.GridStyles[TGraphTypes::gt_Contour] = TGridStyleTypes::gs_OutsideTicks;

  // The reference is only a shorter name; the assignments write straight into the record.
  auto& bk = aRec.BkGroundHSLs;
  bk[TGraphBkGroundTypes::gbk_BkGround] = Make_BkGroundHSLRec(BP::bp_Transparent, 0, 0, 120);
  bk[TGraphBkGroundTypes::gbk_GraphRect] = Make_BkGroundHSLRec(BP::bp_Transparent, 0, 0, 120);
  bk[TGraphBkGroundTypes::gbk_LegendList] = Make_BkGroundHSLRec(BP::bp_Transparent, 0, 0, 120);
  bk[TGraphBkGroundTypes::gbk_Handles] = Make_BkGroundHSLRec(BP::bp_Opaque, 0, 0, 120);
  bk[TGraphBkGroundTypes::gbk_Sliders] = Make_BkGroundHSLRec(BP::bp_Opaque, 40, 240, 120);
  bk[TGraphBkGroundTypes::gbk_Contour] = Make_BkGroundHSLRec(BP::bp_Opaque, 0, 0, 160);

  auto& gl = aRec.GridLineHSLs;
  gl[TGraphGridLineTypes::ggl_GraphGrid0] = Make_GridLineHSLRec(PS::gps_Solid, GP::gp_Opaque, 0, 0, 100);
  gl[TGraphGridLineTypes::ggl_GraphGrid1] = Make_GridLineHSLRec(PS::gps_Solid, GP::gp_Opaque, 0, 0, 140);
  gl[TGraphGridLineTypes::ggl_GraphGrid2] = Make_GridLineHSLRec(PS::gps_Solid, GP::gp_Opaque, 0, 0, 140);
  gl[TGraphGridLineTypes::ggl_GraphGridPhase] = Make_GridLineHSLRec(PS::gps_Dot, GP::gp_Opaque, 0, 0, 140);
  gl[TGraphGridLineTypes::ggl_ContourGrid0] = Make_GridLineHSLRec(PS::gps_Solid, GP::gp_Merge, 80, 0, 80);
  gl[TGraphGridLineTypes::ggl_ContourGrid1] = Make_GridLineHSLRec(PS::gps_Solid, GP::gp_Merge, 0, 0, 120);
  gl[TGraphGridLineTypes::ggl_ContourGrid2] = Make_GridLineHSLRec(PS::gps_Solid, GP::gp_Merge, 80, 0, 120);
  // The four balloon grid lines share one look, dotted and merged, so a change here applies to all
  // of them.
  for (const auto t : {TGraphGridLineTypes::ggl_BallonLongGrid, TGraphGridLineTypes::ggl_BallonLatGrid,
                       TGraphGridLineTypes::ggl_BallonLongArc, TGraphGridLineTypes::ggl_BallonLatArc}) {
    gl[t] = Make_GridLineHSLRec(PS::gps_Dot, GP::gp_Merge, 0, 0, 0);
  }

  auto& gi = aRec.GridItemHSLs;
  gi[TGraphGridItemTypes::ggi_FrameRect] = Make_GridItemHSLRec(0, 0, 80);
  gi[TGraphGridItemTypes::ggi_GraphMarker] = Make_GridItemHSLRec(160, 240, 120);
  gi[TGraphGridItemTypes::ggi_ProcWinStop] = Make_GridItemHSLRec(0, 240, 120);
  gi[TGraphGridItemTypes::ggi_ProcWinTrans] = Make_GridItemHSLRec(40, 240, 120);
  gi[TGraphGridItemTypes::ggi_ProcWinPass] = Make_GridItemHSLRec(80, 240, 120);
  gi[TGraphGridItemTypes::ggi_BallonArc] = Make_GridItemHSLRec(0, 0, 80);
  gi[TGraphGridItemTypes::ggi_BallonDot] = Make_GridItemHSLRec(0, 0, 40);
}

bool IsEqual_StyleGridStyleRec(const TStyleGridStyleRec& A, const TStyleGridStyleRec& B) {
  // The grid styles are compared for the same three graph types that the initialisation sets and
  // the merge handles; the balloon has its own field, tested below.
  for (const auto t : {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar, TGraphTypes::gt_Contour}) {
    if (A.GridStyles[t] != B.GridStyles[t]) return false;
  }
  return A.GridStyleBallon == B.GridStyleBallon && A.ShowCoordAxisBallon == B.ShowCoordAxisBallon &&
         A.LogDynAbsc == B.LogDynAbsc && A.LogDynOrdi == B.LogDynOrdi && A.RightOrdi == B.RightOrdi &&
         A.SizingType == B.SizingType && A.AspectRatio == B.AspectRatio && A.LegendLayout == B.LegendLayout &&
         A.HeaderAlign == B.HeaderAlign && A.GridLineWidth == B.GridLineWidth && A.GraphFrameType == B.GraphFrameType &&
         A.UnitBracketType == B.UnitBracketType && A.ShowBodeType == B.ShowBodeType &&
         A.HorizLegendCentered == B.HorizLegendCentered && A.BkGroundHSLs == B.BkGroundHSLs &&
         A.GridLineHSLs == B.GridLineHSLs && A.GridItemHSLs == B.GridItemHSLs;
}

// Splits the fields in two groups. Grid layout, scaling, legend and header settings always go
// through TakeOver; line width, frame type and the three colour lists do so only with aKeepNames
// and are otherwise copied from the source.
void Merge_StyleGridStyleRec(TStyleGridStyleRec& aTarget,
                             const TStyleGridStyleRec& aSource,
                             const TStyleGridStyleRec& aOld,
                             bool aKeepNames) {
  using xg_style::TakeOver;
  using xg_style::TakeOverOrCopy;
  TStyleGridStyleRec& t = aTarget;
  const TStyleGridStyleRec& s = aSource;
  const TStyleGridStyleRec& o = aOld;
  for (const auto g : {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar, TGraphTypes::gt_Contour}) {
    TakeOver(t.GridStyles[g], s.GridStyles[g], o.GridStyles[g]);
  }
  TakeOver(t.GridStyleBallon, s.GridStyleBallon, o.GridStyleBallon);
  TakeOver(t.ShowCoordAxisBallon, s.ShowCoordAxisBallon, o.ShowCoordAxisBallon);
  TakeOver(t.LogDynAbsc, s.LogDynAbsc, o.LogDynAbsc);
  TakeOver(t.LogDynOrdi, s.LogDynOrdi, o.LogDynOrdi);
  TakeOver(t.RightOrdi, s.RightOrdi, o.RightOrdi);
  TakeOver(t.SizingType, s.SizingType, o.SizingType);
  TakeOver(t.AspectRatio, s.AspectRatio, o.AspectRatio);
  TakeOver(t.LegendLayout, s.LegendLayout, o.LegendLayout);
  TakeOver(t.HeaderAlign, s.HeaderAlign, o.HeaderAlign);
  TakeOver(t.UnitBracketType, s.UnitBracketType, o.UnitBracketType);
  TakeOver(t.ShowBodeType, s.ShowBodeType, o.ShowBodeType);
  TakeOver(t.HorizLegendCentered, s.HorizLegendCentered, o.HorizLegendCentered);
  // From here on the flag decides: without aKeepNames these fields end up equal to the source,
  // whatever the old record holds.
  TakeOverOrCopy(t.GridLineWidth, s.GridLineWidth, o.GridLineWidth, aKeepNames);
  TakeOverOrCopy(t.GraphFrameType, s.GraphFrameType, o.GraphFrameType, aKeepNames);
  // The colour lists are merged entry by entry, so each entry is weighed against its own old entry
  // and not the list as a whole.
  xg_style::TakeOverOrCopyEntries(t.BkGroundHSLs, s.BkGroundHSLs, o.BkGroundHSLs, aKeepNames);
  xg_style::TakeOverOrCopyEntries(t.GridLineHSLs, s.GridLineHSLs, o.GridLineHSLs, aKeepNames);
  xg_style::TakeOverOrCopyEntries(t.GridItemHSLs, s.GridItemHSLs, o.GridItemHSLs, aKeepNames);
}

// ---------------------------------------------------------------------------------------------------------------
// Legends

void Init_StyleLegendsRec(TStyleLegendsRec& aRec) {
  // All twelve formats start with the SCI unit, and the three exceptions below replace only the
  // unit. The loop must therefore run first, or it would overwrite them.
  for (TGraphLegendFormatRec* f : xg_style::LegendFormats(aRec)) Init_GraphLegendFormatRec(*f, ut_SCI);
  aRec.Polar.xAxis.DeciUnits.U = ut_Degree;
  aRec.Ballon.yAxis.DeciUnits.U = ut_Degree;
  aRec.Ballon.xAxis.DeciUnits.U = ut_Frequency;
}

bool IsEqual_StyleLegendsRec(const TStyleLegendsRec& A, const TStyleLegendsRec& B) {
  // Both arrays come from the same function, so equal indices mean the same axis of the same graph
  // type.
  const auto a = xg_style::LegendFormats(A);
  const auto b = xg_style::LegendFormats(B);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(*a[i] == *b[i])) return false;
  }
  return true;
}

// There is no keep-names flag here: all twelve formats always go through the three-way step.
void Merge_StyleLegendsRec(TStyleLegendsRec& aTarget, const TStyleLegendsRec& aSource, const TStyleLegendsRec& aOld) {
  const auto t = xg_style::LegendFormats(aTarget);
  const auto s = xg_style::LegendFormats(aSource);
  const auto o = xg_style::LegendFormats(aOld);
  for (std::size_t i = 0; i < t.size(); ++i) xg_style::MergeLegendFormat(*t[i], *s[i], *o[i]);
}

// ---------------------------------------------------------------------------------------------------------------
// Default ranges

void Init_StyleRangeRec(TStyleRangeRec& aRec) { aRec = TStyleRangeRec{}; }

void Init_StyleDefRangeRec(TStyleDefRangeRec& aRec) { aRec = TStyleDefRangeRec{}; }

// HasPolarType is left out of the comparison, so two records that differ only there count as
// equal. This fits the merge below, which never changes that flag in its target.
bool IsEqual_StyleDefRangeRec(const TStyleDefRangeRec& A, const TStyleDefRangeRec& B) {
  const auto& ac = A.Cartesian;
  const auto& bc = B.Cartesian;
  const auto& an = A.Contour;
  const auto& bn = B.Contour;
  const auto& ab = A.Ballon;
  const auto& bb = B.Ballon;
  return ac.xAxis == bc.xAxis && ac.zLAxis == bc.zLAxis && ac.zRAxis == bc.zRAxis && ac.Iso_zLAxis == bc.Iso_zLAxis &&
         ac.Iso_zRAxis == bc.Iso_zRAxis && A.Polar.PolarType == B.Polar.PolarType && A.Polar.zLAxis == B.Polar.zLAxis &&
         A.Polar.zRAxis == B.Polar.zRAxis && an.xAxis == bn.xAxis && an.yAxis == bn.yAxis && an.zAxis == bn.zAxis &&
         an.Iso_yAxis == bn.Iso_yAxis && ab.xAxis == bb.xAxis && ab.yAxis == bb.yAxis && ab.zAxis == bb.zAxis &&
         ab.Iso_yAxis == bb.Iso_yAxis;
}

void Merge_StyleDefRangeRec(TStyleDefRangeRec& aTarget, const TStyleDefRangeRec& aSource) {
  // The flag belongs to the target and is saved before the whole record is overwritten. If it is
  // true in the target and false in the source, it is still true afterwards, while the polar type
  // itself comes from the source.
  const bool hasPolarType = aTarget.Polar.HasPolarType;
  aTarget = aSource;
  aTarget.Polar.HasPolarType = hasPolarType;
}

// ---------------------------------------------------------------------------------------------------------------
// Range levels and spacing

void Init_StyleRangeLevelRec(TStyleRangeLevelRec& aRec) { aRec = TStyleRangeLevelRec{}; }

bool IsEqual_StyleRangeLevelRec(const TStyleRangeLevelRec& A, const TStyleRangeLevelRec& B) {
  return A.FixeddB == B.FixeddB && A.FixedDecades == B.FixedDecades;
}

// Takes the source as a whole; no old record is involved, so level changes made in the target are
// lost.
void Merge_StyleRangeLevelRec(TStyleRangeLevelRec& aTarget, const TStyleRangeLevelRec& aSource) { aTarget = aSource; }

void Init_StyleSpacingRec(TStyleSpacingRec& aRec) {
  aRec = TStyleSpacingRec{};
  // Set after the reset, which would otherwise put the member default back.
  aRec.Units = DefaultMarginUnit;
}

bool IsEqual_StyleSpacingRec(const TStyleSpacingRec& A, const TStyleSpacingRec& B) {
  return A.Units == B.Units && A.Spacer == B.Spacer && A.NumLegLeft == B.NumLegLeft && A.NumLegRight == B.NumLegRight &&
         A.ContourLevelLegendWidth == B.ContourLevelLegendWidth && A.BallonGridSpacing == B.BallonGridSpacing &&
         A.Top == B.Top && A.Bottom == B.Bottom;
}

void Merge_StyleSpacingRec(TStyleSpacingRec& aTarget,
                           const TStyleSpacingRec& aSource,
                           const TStyleSpacingRec& aOld,
                           bool aKeepNames) {
  // The plain copy covers the whole record. With aKeepNames only the eight fields listed below are
  // merged, and aOld is needed for that path alone.
  if (!aKeepNames) {
    aTarget = aSource;
    return;
  }
  using xg_style::TakeOver;
  TakeOver(aTarget.Units, aSource.Units, aOld.Units);
  TakeOver(aTarget.Spacer, aSource.Spacer, aOld.Spacer);
  TakeOver(aTarget.NumLegLeft, aSource.NumLegLeft, aOld.NumLegLeft);
  TakeOver(aTarget.NumLegRight, aSource.NumLegRight, aOld.NumLegRight);
  TakeOver(aTarget.ContourLevelLegendWidth, aSource.ContourLevelLegendWidth, aOld.ContourLevelLegendWidth);
  TakeOver(aTarget.BallonGridSpacing, aSource.BallonGridSpacing, aOld.BallonGridSpacing);
  TakeOver(aTarget.Top, aSource.Top, aOld.Top);
  TakeOver(aTarget.Bottom, aSource.Bottom, aOld.Bottom);
}

// ---------------------------------------------------------------------------------------------------------------
// Fonts

void Init_StyleGraphFontRec(TStyleGraphFontRec& aRec) {
  aRec = TStyleGraphFontRec{};
  // Name and size are taken from the globals at the time of the call, after the reset has cleared
  // the earlier values.
  aRec.Name = DefaultGraphFontName;
  aRec.Size = DefaultGraphFontSize;
  // The header is the one legend type given a size difference here; the others keep the member
  // default.
  aRec.Fonts[TGraphLegendTypes::glg_Header].SizeDiff = 2;
}

// The font name is compared ignoring case, so "Verdana" and "verdana" count as the same font,
// while all other fields must match exactly.
bool IsEqual_StyleGraphFontRec(const TStyleGraphFontRec& A, const TStyleGraphFontRec& B) {
  return IsEqualText(A.Name, B.Name) && A.SizeGraphDyn == B.SizeGraphDyn && A.SizeLegendDyn == B.SizeLegendDyn &&
         A.Size == B.Size && A.Fonts == B.Fonts;
}

void Merge_StyleGraphFontRec(TStyleGraphFontRec& aTarget,
                             const TStyleGraphFontRec& aSource,
                             const TStyleGraphFontRec& aOld,
                             bool aKeepNames) {
  if (aKeepNames) {
    using xg_style::TakeOver;
    // Unlike the equality above, the take-over compares the name case-sensitively.
    TakeOver(aTarget.Name, aSource.Name, aOld.Name);
    TakeOver(aTarget.SizeGraphDyn, aSource.SizeGraphDyn, aOld.SizeGraphDyn);
    TakeOver(aTarget.SizeLegendDyn, aSource.SizeLegendDyn, aOld.SizeLegendDyn);
    TakeOver(aTarget.Size, aSource.Size, aOld.Size);
    // One index runs over the fonts of all three records. Style set, automatic colour, colour and
    // size difference are merged one by one, so an entry can end up with values from both the
    // target and the source.
    for (std::size_t i = 0; i < aTarget.Fonts.size(); ++i) {
      TStyleGraphFontSubRec& t = aTarget.Fonts.Items[i];
      const TStyleGraphFontSubRec& s = aSource.Fonts.Items[i];
      const TStyleGraphFontSubRec& o = aOld.Fonts.Items[i];
      TakeOver(t.StyleSet, s.StyleSet, o.StyleSet);
      TakeOver(t.ColorAuto, s.ColorAuto, o.ColorAuto);
      TakeOver(t.Color, s.Color, o.Color);
      TakeOver(t.SizeDiff, s.SizeDiff, o.SizeDiff);
    }
  } else {
    aTarget = aSource;
  }
  // Stands after both branches because either can leave the name empty. The size has no such
  // fallback.
  if (aTarget.Name.empty()) aTarget.Name = DefaultGraphFontName;
}

// ---------------------------------------------------------------------------------------------------------------
// Curves and balloon

void Init_StyleCurveRec(TStyleCurveRec& aRec) {
  aRec = TStyleCurveRec{};
  // The curve colours are filled by their own function, and only after the reset, which would wipe
  // them.
  Init_DefaultCurveHSLArr(aRec.HSLs);
}

bool IsEqual_StyleCurveRec(const TStyleCurveRec& A, const TStyleCurveRec& B) {
  return A.HaveSymbols == B.HaveSymbols && A.SymbolDensity == B.SymbolDensity && A.Outline == B.Outline &&
         A.BarType == B.BarType && A.SpikeType == B.SpikeType && A.BarFromBottom == B.BarFromBottom &&
         A.DrawDimmed == B.DrawDimmed && A.StyleMain == B.StyleMain && A.StyleSub == B.StyleSub &&
         A.LineWidth == B.LineWidth && A.HSLs == B.HSLs;
}

// Symbol, outline, bar, spike and dimming settings always go through TakeOver. The main and sub
// styles, the line widths and the colours follow aKeepNames and become plain copies of the source
// without it.
void Merge_StyleCurveRec(TStyleCurveRec& aTarget,
                         const TStyleCurveRec& aSource,
                         const TStyleCurveRec& aOld,
                         bool aKeepNames) {
  using xg_style::TakeOver;
  using xg_style::TakeOverOrCopy;
  TStyleCurveRec& t = aTarget;
  const TStyleCurveRec& s = aSource;
  const TStyleCurveRec& o = aOld;
  TakeOver(t.HaveSymbols, s.HaveSymbols, o.HaveSymbols);
  TakeOver(t.SymbolDensity, s.SymbolDensity, o.SymbolDensity);
  TakeOver(t.Outline, s.Outline, o.Outline);
  TakeOver(t.BarType, s.BarType, o.BarType);
  TakeOver(t.SpikeType, s.SpikeType, o.SpikeType);
  TakeOver(t.BarFromBottom, s.BarFromBottom, o.BarFromBottom);
  TakeOver(t.DrawDimmed, s.DrawDimmed, o.DrawDimmed);
  TakeOverOrCopy(t.StyleMain, s.StyleMain, o.StyleMain, aKeepNames);
  TakeOverOrCopy(t.StyleSub, s.StyleSub, o.StyleSub, aKeepNames);
  TakeOverOrCopy(t.LineWidth, s.LineWidth, o.LineWidth, aKeepNames);
  xg_style::TakeOverOrCopyEntries(t.HSLs, s.HSLs, o.HSLs, aKeepNames);
}

void Init_StyleBallonRec(TStyleBallonRec& aRec) { aRec = TStyleBallonRec{}; }

bool IsEqual_StyleBallonRec(const TStyleBallonRec& A, const TStyleBallonRec& B) { return A.MergeAngle == B.MergeAngle; }

// With aKeepNames the target keeps its angle whatever the source holds, which is why no old record
// is passed.
void Merge_StyleBallonRec(TStyleBallonRec& aTarget, const TStyleBallonRec& aSource, bool aKeepNames) {
  if (!aKeepNames) aTarget.MergeAngle = aSource.MergeAngle;
}

// ---------------------------------------------------------------------------------------------------------------
// User icons

void Init_StyleUserIconsRec(TGraphUserIconsRec& aRec) {
  // The fields are reset one by one, because assigning a fresh record would also replace the
  // stream pointers. The record keeps the streams it has, and they are only emptied; a null stream
  // is left null.
  aRec.Show = false;
  aRec.Transparent = false;
  aRec.IconPos = qct_TopLeft;
  aRec.IconFormat1 = TUserIconFormatTypes::uif_Unknown;
  aRec.IconFormat2 = TUserIconFormatTypes::uif_Unknown;
  aRec.Name1.clear();
  aRec.Name2.clear();
  xg_style::EmptyStream(aRec.Stream1);
  xg_style::EmptyStream(aRec.Stream2);
}

// Names, formats and bytes matter only for a usable icon. Two records whose second icon is
// unusable in both can therefore be equal although the stored names differ.
bool IsEqual_StyleUserIconsRec(const TGraphUserIconsRec& A, const TGraphUserIconsRec& B) {
  if (A.Show != B.Show || A.Transparent != B.Transparent || A.IconPos != B.IconPos) return false;
  for (const int icon : {1, 2}) {
    const bool a = Is_UserIconUsable(A, icon);
    const bool b = Is_UserIconUsable(B, icon);
    // One usable and one unusable icon always differ; past this line a also stands for b.
    if (a != b) return false;
    if (a && !Is_SameUserIcon(A, B, icon)) return false;
  }
  return true;
}

void Merge_StyleUserIconsRec(TGraphUserIconsRec& aTarget,
                             const TGraphUserIconsRec& aSource,
                             const TGraphUserIconsRec& aOld) {
  using xg_style::TakeOver;
  // Only these three settings take part in the three-way step. The icons below follow the source
  // and ignore aOld.
  TakeOver(aTarget.Show, aSource.Show, aOld.Show);
  TakeOver(aTarget.Transparent, aSource.Transparent, aOld.Transparent);
  TakeOver(aTarget.IconPos, aSource.IconPos, aOld.IconPos);
  for (const int icon : {1, 2}) {
    // This may be null; the bytes are then not stored, but format and name are still updated.
    MemoryByteStream* target = xg_style::IconStream(aTarget, icon);
    std::string& name = icon == 1 ? aTarget.Name1 : aTarget.Name2;
    // A source without a usable icon removes the icon of the target, so an icon set only in the
    // target does not survive the merge.
    if (!Is_UserIconUsable(aSource, icon)) {
      xg_style::EmptyStream(target);
      name.clear();
      continue;
    }
    const MemoryByteStream* source = xg_style::IconStream(aSource, icon);
    // When both records point to the same stream, clearing the target would destroy the bytes
    // about to be copied, so the copy is skipped.
    if (target != nullptr && target != source) {
      target->Clear();
      // The source stream is used without a null test, so Is_UserIconUsable has to reject a slot
      // that has no stream.
      target->Write(source->Memory(), static_cast<std::size_t>(source->Size()));
      // Goes back to the start, so that the next reader begins at the first byte and not behind
      // the data just written.
      target->Seek(0);
    }
    (icon == 1 ? aTarget.IconFormat1 : aTarget.IconFormat2) = icon == 1 ? aSource.IconFormat1 : aSource.IconFormat2;
    // Name and format come from the same slot as the bytes, so the three keep describing one icon.
    name = icon == 1 ? aSource.Name1 : aSource.Name2;
  }
}
