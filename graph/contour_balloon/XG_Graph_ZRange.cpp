/*
 * Gives access to the z settings held in FZRange and turns mouse rows on the level legend into z
 * values. Range, step and axis type are kept per Bode type, so FBodeType selects the entry that is
 * read or written, while the lig shift is one value for all of them. Legend geometry is left to
 * FLevelLegend, asked only while the legend is shown, except in Zoom_LevelLegendBand, which does
 * not check this itself.
 */
#include "XG_Graph_ZRange.h"

#include <cmath>

TWGraph_ZRange::TWGraph_ZRange(QWidget* aParent) : TWGraph_Marker(aParent) {}

TWGraph_ZRange::~TWGraph_ZRange() = default;

TMinMaxRec TWGraph_ZRange::GetzRange() const { return FZRange.GetzRange(FBodeType); }

void TWGraph_ZRange::SetzRange(const TMinMaxRec& Value) {
  if (FZRange.SetzRange(FBodeType, Value)) Set_Modified();
}

void TWGraph_ZRange::SetzStep(const TGraphStepRec& Value) {
  FZRange.FSteps_zAxis[FBodeType] = Value;
  Set_Modified();
}

void TWGraph_ZRange::SetzBodeType(TBodeTypes Value) {
  FBodeType = Value;
  Set_Modified();
}

void TWGraph_ZRange::SetzAxisType(TAxisTypes Value) {
  FZRange.Set_zAxisType(FBodeType, Value);
  Set_Modified();
}

void TWGraph_ZRange::SetzLigShift(double Value) {
  FZRange.FLigShift_zAxis = Value;
  Set_Modified();
}

void TWGraph_ZRange::ResetRange_zAxis() { FZRange.Pop_zRangeHistory(FBodeType); }

bool TWGraph_ZRange::Get_LevelLegendZoomRect(const TPoint& aMousePos, TRect& aRect) {
  if (!FShowContourLevelLegend) return false;
  if (!FLevelLegend->Get_ZoomRect(aMousePos, GetSpacer(), aRect)) return false;
  // The band starts with no height: a press at row 120 gives Top = Bottom = 120.
  aRect.Top = aRect.Bottom = aMousePos.Y;
  return true;
}

TRect TWGraph_ZRange::Get_ClickRectMarkerPool(bool ForClick) const {
  if (FShowContourLevelLegend) return FLevelLegend->Get_ClickRectMarkerPool(ForClick);
  return TWGraph_Marker::Get_ClickRectMarkerPool(ForClick);
}

bool TWGraph_ZRange::LevelLegendGridLinesToRange(int32_t aTop,
                                                 int32_t aBottom,
                                                 TMinMaxRec& aValRange,
                                                 TMinMaxIntRec& aFullPixRange,
                                                 TMinMaxIntRec& aPixRange) const {
  if (!FShowContourLevelLegend) return false;
  // The painter takes the ranges in reverse order; both pixel ranges share a type, so swapping
  // them would still compile.
  return FLevelLegend->GridLinesToRange(aTop, aBottom, aPixRange, aFullPixRange, aValRange);
}

bool TWGraph_ZRange::Zoom_LevelLegendBand(const TMinMaxRec& aRange) {
  // Rows arrive as doubles and are rounded to the nearest pixel, halves away from zero: 10.5
  // becomes 11.
  const auto top = static_cast<int32_t>(std::lround(aRange.min));
  const auto bottom = static_cast<int32_t>(std::lround(aRange.max));
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  TMinMaxRec val;
  if (!FLevelLegend->ZoomBandToRange(zRE, top, bottom, val)) return false;
  SetzRange(val);
  // True also when the band gives the range already set.
  return true;
}
