/*
 * Lays out a vertical colour legend for contour levels and turns pixel rows on it back into z
 * values. CalcLevels derives two lists sorted by row: labels in the rows of FRectInner, and colour
 * bands in rows counted from the top of FRectOuter. Storing new sizes or levels empties both
 * lists, so CalcLevels has to run after either. Zooming snaps a band of rows to the labels and
 * falls back on the axis mapping where no label fits.
 */
#include "XG_Contour_LevelLegend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "W_Math0.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Range_Utils.h"

namespace xg_level_legend {

constexpr double kMaxPixel = 32000.0;

// Stable, so entries that share a row keep the order in which they were added.
void SortByRow(TLevelLegendItems& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const TLevelLegendItem& a, const TLevelLegendItem& b) { return a.Rast < b.Rast; });
}

}  // namespace xg_level_legend

void TContourLevelLegend::Clear_DrawBuffers() {
  FLevelLegends.clear();
  FLevelColors.clear();
}

void TContourLevelLegend::Set_Sizes(const TRect& aRectOuter, const TWHRec& aPoolSize, int32_t aFontHeight) {
  Clear_DrawBuffers();
  FRectOuter = aRectOuter;
  FRectOuter.Right = std::max(FRectOuter.Right, FRectOuter.Left);
  FRectOuter.Bottom = std::max(FRectOuter.Bottom, FRectOuter.Top);
  FPoolSize = aPoolSize;
  FFontHeight = aFontHeight;
  FRectInner = FRectOuter;
  // One font height is taken off each end. A low outer rect turns the inner one over: rows 0..30
  // with height 20 give 20..10, which is why other methods test Top < Bottom first.
  FRectInner.Top += aFontHeight;
  FRectInner.Bottom -= aFontHeight;
}

// The levels must come in ascending order, because CalcLevels takes Cs[0] as the colour of the
// lowest one.
void TContourLevelLegend::Set_ContourLevels(const TContourLevelsRec& aContourLevels) {
  Clear_DrawBuffers();
  Free_ContourLevelsRec(FContourLevels);
  FContourLevels.N = 0;
  // A record whose count exceeds its vectors gives only the levels it holds.
  const auto n = std::min(
      {static_cast<std::size_t>(std::max(aContourLevels.N, 0)), aContourLevels.Ls.size(), aContourLevels.Cs.size()});
  if (n == 0) return;
  FContourLevels.N = static_cast<int32_t>(n);
  FContourLevels.Ls.assign(aContourLevels.Ls.begin(), aContourLevels.Ls.begin() + static_cast<std::ptrdiff_t>(n));
  FContourLevels.Cs.assign(aContourLevels.Cs.begin(), aContourLevels.Cs.begin() + static_cast<std::ptrdiff_t>(n));
}

// Shifts both rects so that the outer top left corner is 0, 0. Outer rows 50..250 with font height
// 10 give Whole 0..200 and Bar 10..190.
LevelLegendLocalRects TContourLevelLegend::Get_LegendLocalRects() const {
  LevelLegendLocalRects r;
  r.Bar = {0, FRectInner.Top - FRectOuter.Top, FRectInner.Right - FRectInner.Left, FRectInner.Bottom - FRectOuter.Top};
  r.Whole = {0, 0, FRectOuter.Right - FRectOuter.Left, FRectOuter.Bottom - FRectOuter.Top};
  return r;
}

void TContourLevelLegend::CalcLevels(const TGraphRangeRec& zRangeEx) {
  using namespace xg_level_legend;
  // Reset before the validity test, so an invalid range leaves no labels, bands or error from an
  // earlier call.
  FGridError = false;
  Clear_DrawBuffers();
  if (!Is_GraphRangeRecValid(zRangeEx)) return;
  try {
    TGraphRangeRec G = zRangeEx;
    Align_RangeToLimitsByStep(G.R, G.RR, G.Step.Lin);

    std::vector<double> values(kLevelLegendMaxGridValues);
    std::vector<int32_t> pixels(kLevelLegendMaxGridValues);
    // Positions run from the inner bottom to the inner top, so low values get the large row
    // numbers.
    const GridValueResult grid = Calc_LinAxisGridValues(G.AxisType, G.R, G.RR, G.Step.Lin, 1, FRectInner.Bottom,
                                                        FRectInner.Top, {values, pixels, {}});
    FGridError = grid.Full;
    for (int32_t k = 0; k < grid.Count; ++k) {
      const auto u = static_cast<std::size_t>(k);
      FLevelLegends.push_back({pixels[u], values[u], Format_AxisLegendValue(G, values[u]), 0});
    }
    SortByRow(FLevelLegends);

    if (FContourLevels.N > 0) {
      const LevelLegendLocalRects local = Get_LegendLocalRects();
      const TMinMaxRec bar{static_cast<double>(local.Bar.Top), static_cast<double>(local.Bar.Bottom)};
      for (int32_t k = 0; k < FContourLevels.N; ++k) {
        const auto u = static_cast<std::size_t>(k);
        const double level = FContourLevels.Ls[u];
        double p = AxisValue_ToPos(G.AxisType, 1, G.R, kLevelLegendLigScale, G.LigShift, bar, level);
        int32_t row = local.Bar.Top;
        // The clamp has to precede the cast, since converting a double beyond the int32_t range is
        // undefined. A non-finite position keeps the bar's top row.
        if (std::isfinite(p)) row = static_cast<int32_t>(std::nearbyint(std::clamp(p, -kMaxPixel, kMaxPixel)));
        FLevelColors.push_back({row, level, "", FContourLevels.Cs[u]});
      }
      // The values below the lowest level take the background of the contour picture.
      FLevelColors.push_back({local.Whole.Bottom, G.R.min, "", Get_NearestBlackWhite(FContourLevels.Cs[0])});
      // Each row is the lower edge of its colour's band. Levels 10, 20, 30 at rows 80, 50, 20 in a
      // strip 120 high become 20, 50, 80, 120, the last being the background entry.
      SortByRow(FLevelColors);
    }
  } catch (...) {
    // The strip is a view: a failed computation leaves what was computed so far.
  }
}

bool TContourLevelLegend::HasLevels() const { return !FLevelColors.empty() && FRectInner.Top < FRectInner.Bottom; }

// Y is in the frame of FRectInner, not the local one. An inner rect without height gives the range
// minimum, a non-finite result 0.
double TContourLevelLegend::PixelToValue(int32_t Y, const TGraphRangeRec& zRE) const {
  if (!(FRectInner.Top < FRectInner.Bottom)) return zRE.R.min;
  const TMinMaxRec rows{static_cast<double>(FRectInner.Top), static_cast<double>(FRectInner.Bottom)};
  const double v = AxisPos_ToValue(zRE.AxisType, 1, rows, kLevelLegendLigScale, zRE.LigShift, zRE.R, Y);
  return std::isfinite(v) ? v : 0.0;
}

void TContourLevelLegend::PixelToRange(const TGraphRangeRec& zRE,
                                       int32_t Zoom1,
                                       int32_t Zoom2,
                                       TMinMaxRec& ZoomRange) const {
  if (!(FRectInner.Top < FRectInner.Bottom)) {
    ZoomRange = zRE.R;
    return;
  }
  ZoomRange.min = PixelToValue(Zoom1, zRE);
  ZoomRange.max = PixelToValue(Zoom2, zRE);
  if (ZoomRange.min > ZoomRange.max) std::swap(ZoomRange.min, ZoomRange.max);
}

// Hit test for the left part of the strip, edges included and capped at the outer right. On a hit
// only Left and Right of aR are set; Top and Bottom stay the caller's.
bool TContourLevelLegend::Get_ZoomRect(const TPoint& aPt, int32_t aSpacer, TRect& aR) const {
  const int32_t right = std::min(FRectOuter.Left + aSpacer, FRectOuter.Right);
  if (aPt.X < FRectOuter.Left || aPt.X > right || aPt.Y < FRectOuter.Top || aPt.Y > FRectOuter.Bottom) return false;
  aR.Left = FRectInner.Left;
  aR.Right = FRectInner.Right;
  return true;
}

// Widens a band of rows to the labels around it. With labels 30, 20, 10 at rows 20, 60, 100, the
// band 50..70 gives values 10..30 and rows 20..100. Value ends without a label keep what the
// caller passed in, so aValRange must be initialised.
bool TContourLevelLegend::GridLinesToRange(int32_t aPixPos1,
                                           int32_t aPixPos2,
                                           TMinMaxIntRec& aPixRange,
                                           TMinMaxIntRec& aFullPixRange,
                                           TMinMaxRec& aValRange) const {
  aFullPixRange = {FRectInner.Top, FRectInner.Bottom};
  aPixRange = aFullPixRange;
  const auto below = [](int32_t row) { return [row](const TLevelLegendItem& e) { return e.Rast > row; }; };
  const auto top = std::find_if(FLevelLegends.begin(), FLevelLegends.end(), below(aPixPos2));
  if (top != FLevelLegends.end()) {
    aValRange.max = top->Raster;
    aPixRange.max = top->Rast;
  }
  // The label before the first one below aPixPos1 is the last at or above it. If no label lies
  // below aPixPos1, none is taken here.
  const auto bottom = std::find_if(FLevelLegends.begin(), FLevelLegends.end(), below(aPixPos1));
  if (bottom != FLevelLegends.end() && bottom != FLevelLegends.begin()) {
    aValRange.min = std::prev(bottom)->Raster;
    aPixRange.min = std::prev(bottom)->Rast;
  }
  // Larger rows hold smaller values, so the ends normally arrive reversed.
  if (aValRange.min > aValRange.max) std::swap(aValRange.min, aValRange.max);
  (void)MinMaxIntRec_Order(aPixRange);
  (void)MinMaxIntRec_Order(aFullPixRange);
  return !FLevelLegends.empty();
}

bool TContourLevelLegend::ZoomBandToRange(const TGraphRangeRec& zRE,
                                          int32_t aTop,
                                          int32_t aBottom,
                                          TMinMaxRec& aRange) const {
  // Ends the snap does not find stay infinite (+inf for the upper end, -inf for the lower: the snap orders them),
  // so that a found label keeps its place.  (Seeded with zeros, a band reaching above the top label lost its
  // lower bound to 0.)
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // If only a label of value 10 below the band is found, the pair (+inf, 10) is swapped to (10,
  // +inf), leaving just the upper end to fill in.
  TMinMaxRec val{kInf, -kInf};
  TMinMaxIntRec pix{};
  TMinMaxIntRec fullPix{};
  if (!GridLinesToRange(aTop, aBottom, pix, fullPix, val)) return false;
  const bool below = aBottom > fullPix.max;
  const bool above = aTop < fullPix.min;
  if (!std::isfinite(val.min) && !std::isfinite(val.max) && !below && !above) {
    // No label on either side inside the legend (a band between the last label and the inner rect's end).
    PixelToRange(zRE, aTop, aBottom, aRange);
    return true;
  }
  // An end outside the inner rect, or without a label, comes from the pixel itself, rounded
  // outwards to keep the band covered.
  if (below || !std::isfinite(val.min)) val.min = Floor_2SignifDigits(PixelToValue(aBottom, zRE));
  if (above || !std::isfinite(val.max)) val.max = Ceil_2SignifDigits(PixelToValue(aTop, zRE));
  // Equal ends would make an empty range, so the unrounded pixel values replace them.
  if (val.min == val.max) PixelToRange(zRE, aTop, aBottom, val);
  aRange = val;
  return true;
}

// The pool sits 2 pixels right of the outer rect, flush with its bottom. The click variant grows
// by 2 on each side and so closes that gap.
TRect TContourLevelLegend::Get_ClickRectMarkerPool(bool ForClick) const {
  TRect r{FRectOuter.Right + 2, FRectOuter.Bottom - FPoolSize.H, FRectOuter.Right + 2 + FPoolSize.W, FRectOuter.Bottom};
  if (ForClick) r = {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
  return r;
}
