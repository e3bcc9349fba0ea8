#pragma once

// TWGraph_ZRange: what the contour and balloon graphs share of their z axis: the z range per Bode type
// (TZRangeState) in the Bode type shown, the level legend with its marker pool and zoom zone, and the zoom of a
// band dragged over the legend.  Each graph creates the legend painter in its constructor, fills the z range
// record (GetzRangeEx) and shows the legend in its own way.  GUI thread only.

#include <cstdint>
#include <memory>

#include "XG_Contour_LevelLegend_Draw.h"
#include "XG_Graph_Marker.h"
#include "XG_ZRange.h"

class TWGraph_ZRange : public TWGraph_Marker {
 public:
  explicit TWGraph_ZRange(QWidget* aParent = nullptr);
  ~TWGraph_ZRange() override;

  // The z range of the Bode type shown; a changed range marks the graph modified.
  void SetzRange(const TMinMaxRec& Value) override;
  TMinMaxRec GetzRange() const override;
  // The level legend's zoom zone: its columns, starting at the pressed row (as on the y axis's zone).
  bool Get_LevelLegendZoomRect(const TPoint& aMousePos, TRect& aRect) override;
  // The level legend's marker pool when the legend is shown, else the marker graph's.
  TRect Get_ClickRectMarkerPool(bool ForClick) const override;
  // False without level legend, else the level legend's GridLinesToRange.
  bool LevelLegendGridLinesToRange(int32_t aTop,
                                   int32_t aBottom,
                                   TMinMaxRec& aValRange,
                                   TMinMaxIntRec& aFullPixRange,
                                   TMinMaxIntRec& aPixRange) const override;
  // Pops the z history.
  void ResetRange_zAxis();

  LevelLegendPainter& LevelLegend() const { return *FLevelLegend; }
  const TZRangeState& ZRangeState() const { return FZRange; }
  TGraphStepRec GetzStep() const { return FZRange.FSteps_zAxis[FBodeType]; }
  void SetzStep(const TGraphStepRec& Value);
  TBodeTypes GetzBodeType() const { return FBodeType; }
  void SetzBodeType(TBodeTypes Value);
  TAxisTypes GetzAxisType() const { return FZRange.zAxisType(FBodeType); }
  // dat_lin, dat_lib and dat_liz as given, every other type as dat_lin.
  void SetzAxisType(TAxisTypes Value);
  double GetzLigShift() const { return FZRange.FLigShift_zAxis; }
  void SetzLigShift(double Value);
  bool GetShowContourLevelLegend() const { return FShowContourLevelLegend; }

 protected:
  // The z part of a zoom band over the shown level legend (aRange: its rows, min the top): the range the legend
  // gives the band (ZoomBandToRange) is set; False, nothing changed, when the legend has no labels.
  bool Zoom_LevelLegendBand(const TMinMaxRec& aRange);

  std::unique_ptr<LevelLegendPainter> FLevelLegend;
  TBodeTypes FBodeType = btLevel;
  TZRangeState FZRange;
  bool FShowContourLevelLegend = false;
};
