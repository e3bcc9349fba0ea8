#pragma once

// TContourLevelLegend: the arithmetic of the vertical level-legend strip beside a contour or balloon graph.  The
// strip shows the bands of the current contour levels (lowest value at the bottom), tick lines and value labels at
// the z axis's grid values, a frame and a small marker pool beside it; it converts pixel rows of the strip to z
// values for zooming by dragging and for placing level markers.
//
// The owner calls Set_Sizes whenever its layout changes, Set_ContourLevels after the picture's levels were
// computed, CalcLevels with the z axis's range record, and then draws (LevelLegendPainter of the drawing layer).
// Set_Sizes and Set_ContourLevels drop the entries, so CalcLevels must follow them.
//
// Pixel rows: label entries (LevelLegends) are canvas rows; colour entries (LevelColors) are rows of the strip's
// own picture (0 = the outer top).  Both lists are sorted by ascending row, i.e. from high values at the top to
// low values at the bottom.  Rows computed from values are rounded half to even and clamped into -32000..32000.
//
// Qt-free; used by one thread at a time (the GUI thread).

#include <cstdint>
#include <string>
#include <vector>

#include "W_Utils.h"
#include "XG_Utils_Records.h"

// One entry of the strip: pixel row, value, label text (empty for colour entries) and colour.
struct TLevelLegendItem {
  int32_t Rast = 0;
  double Raster = 0.0;
  std::string Legend;
  TColor Color = 0;
  friend bool operator==(const TLevelLegendItem&, const TLevelLegendItem&) = default;
};
using TLevelLegendItems = std::vector<TLevelLegendItem>;

// The most grid values the strip labels.
inline constexpr int32_t kLevelLegendMaxGridValues = 210;
// The scale of the dat_lig z axis used for the strip's rows.
inline constexpr double kLevelLegendLigScale = 0.1;

// The bar and the whole picture of the strip in its own coordinates.
struct LevelLegendLocalRects {
  TRect Bar;    // (0, inner top - outer top, inner width, inner bottom - outer top)
  TRect Whole;  // (0, 0, outer width, outer height)
};

class TContourLevelLegend {
 public:
  TContourLevelLegend() = default;
  virtual ~TContourLevelLegend() = default;
  TContourLevelLegend(const TContourLevelLegend&) = delete;
  TContourLevelLegend& operator=(const TContourLevelLegend&) = delete;

  // Clears both entry lists.
  void Clear_DrawBuffers();
  // Clear_DrawBuffers; outer rect := aRectOuter with its right raised to its left and its bottom to its top when
  // smaller; the pool size and font height stored; inner rect := outer rect less aFontHeight at top and bottom.
  void Set_Sizes(const TRect& aRectOuter, const TWHRec& aPoolSize, int32_t aFontHeight);
  // Clear_DrawBuffers; the own copy of the first N levels and colours (N limited to the values given; a negative N
  // counts as 0).
  void Set_ContourLevels(const TContourLevelsRec& aContourLevels);
  // The entries for the z range record (nothing when it is not usable): labels at the grid values between the
  // inner bottom (R.min) and the inner top (R.max), GridError when the grid vector was full; one colour entry per
  // level at its row in the bar and one for the values below the lowest level at the bottom of the picture, in the
  // black or white nearest to the lowest level's colour.  Replaces earlier entries; errors are swallowed, keeping
  // the entries made so far.
  void CalcLevels(const TGraphRangeRec& zRangeEx);
  // There are colour entries and the inner rect has a height.
  bool HasLevels() const;

  // The z value at row Y (inner bottom R.min, inner top R.max on zRE's axis scale); 0 when that is not finite;
  // R.min when the inner rect has no height.
  double PixelToValue(int32_t Y, const TGraphRangeRec& zRE) const;
  // The values at rows Zoom1 and Zoom2, ordered; zRE.R when the inner rect has no height.
  void PixelToRange(const TGraphRangeRec& zRE, int32_t Zoom1, int32_t Zoom2, TMinMaxRec& ZoomRange) const;
  // True when aPt lies in the zoom zone (x from the outer left to min(outer left + aSpacer, outer right), y from the
  // outer top to the outer bottom, edges included); then aR's left and right become the inner rect's.
  bool Get_ZoomRect(const TPoint& aPt, int32_t aSpacer, TRect& aR) const;
  // Snaps a dragged span (aPixPos1 its lower row, aPixPos2 its upper one) to the label rows inside it: the first
  // label below aPixPos2 gives the max of aValRange and aPixRange, the label above the first one below aPixPos1
  // gives their min; values not found keep the caller's.  aFullPixRange and aPixRange start as (inner top, inner
  // bottom); all three are ordered at the end.  True when there are labels.
  bool GridLinesToRange(int32_t aPixPos1,
                        int32_t aPixPos2,
                        TMinMaxIntRec& aPixRange,
                        TMinMaxIntRec& aFullPixRange,
                        TMinMaxRec& aValRange) const;
  // The z range a band dragged over the legend asks for (rows aTop above aBottom): each end snaps to the label
  // beyond it (GridLinesToRange); an end below or above the inner rows, and an end no label was found for while
  // the other one was, takes the value at its row rounded outwards (Floor_2SignifDigits at the bottom,
  // Ceil_2SignifDigits at the top); when neither end found a label inside the rows, or both ends have one value,
  // the range is the values at the two rows (PixelToRange).  False, aRange untouched, without labels.
  bool ZoomBandToRange(const TGraphRangeRec& zRE, int32_t aTop, int32_t aBottom, TMinMaxRec& aRange) const;
  // The marker pool right of the strip: (outer right + 2, outer bottom - pool height, outer right + 2 + pool
  // width, outer bottom); for a click test 2 pixels larger on every side.
  TRect Get_ClickRectMarkerPool(bool ForClick) const;
  LevelLegendLocalRects Get_LegendLocalRects() const;

  const TRect& RectOuter() const { return FRectOuter; }
  const TRect& RectInner() const { return FRectInner; }
  int32_t FontHeight() const { return FFontHeight; }
  const TWHRec& PoolSize() const { return FPoolSize; }
  bool GridError() const { return FGridError; }
  const TContourLevelsRec& ContourLevels() const { return FContourLevels; }
  const TLevelLegendItems& LevelLegends() const { return FLevelLegends; }
  const TLevelLegendItems& LevelColors() const { return FLevelColors; }

 private:
  TRect FRectInner;
  TRect FRectOuter;
  int32_t FFontHeight = 0;
  TWHRec FPoolSize;
  TContourLevelsRec FContourLevels;
  TLevelLegendItems FLevelLegends;
  TLevelLegendItems FLevelColors;
  bool FGridError = false;
};
