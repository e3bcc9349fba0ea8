#pragma once

// A graph base of a chosen type for the tests of the marker items and the processing window.  It stands in for the
// graph types that come later: an ordinate range (contour graphs), a level legend with its z range and its grid
// lines, the polar type.  Layouts are either real (SizeAll) or fixed rectangles set by the test, followed by the x
// axis's grid pass and a full paint, so that pixel probes read a real picture.

#include <QImage>

#include <cstdint>

#include "DejaVuTestApp.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"
#include "XG_Utils_Mapping.h"

namespace marker_test_support {

class MarkerTestGraph : public TWGraph_Base {
 public:
  explicit MarkerTestGraph(TGraphTypes type) {
    FGraphType = type;
    StyleLayout().FFont.Size = 8;
    StyleLayout().FFont.SizeGraphDyn = false;
    StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  }

  TGraphPolarTypes polar = TGraphPolarTypes::dpt_Full;
  bool levelLegend = false;
  TMinMaxRec yRange{0.0, 100.0};
  TAxisTypes yType = dat_lin;
  TMinMaxRec zRange{0.0, 100.0};
  // Steps of the level legend's grid lines in z units (0: the legend has none).
  double zGridStep = 10.0;

  TGraphPolarTypes GetPolarType() const override { return polar; }
  bool HasLegends(bool) const override { return levelLegend; }
  void GetyRangeEx(TGraphRangeRec& RE) const override {
    Get_RangeEx(TGraphAxisTypes::gar_yAxis, RE);
    RE.AxisType = yType;
    RE.R = yRange;
    RE.DeciUnits = {2, ut_SCI};
  }
  void GetzRangeEx(TGraphRangeRec& RE) const override {
    Get_RangeEx(TGraphAxisTypes::gar_zAxis, RE);
    RE.GR = GraphRects().LevelLeg;
    RE.AxisType = dat_lin;
    RE.R = zRange;
  }
  // The grid lines of the level legend every zGridStep: the nearest at or above aTop and at or below aBottom.
  bool LevelLegendGridLinesToRange(int32_t aTop,
                                   int32_t aBottom,
                                   TMinMaxRec& aValRange,
                                   TMinMaxIntRec& aFullPixRange,
                                   TMinMaxIntRec& aPixRange) const override {
    if (zGridStep <= 0) return false;
    TGraphRangeRec Z;
    GetzRangeEx(Z);
    const double top = Get_OrdiValueAtY(Z, aTop);
    const double bottom = Get_OrdiValueAtY(Z, aBottom);
    aValRange = {std::floor(bottom / zGridStep) * zGridStep, std::ceil(top / zGridStep) * zGridStep};
    if (aValRange.max <= aValRange.min) aValRange.max = aValRange.min + zGridStep;
    aFullPixRange = {Z.GR.Top, Z.GR.Bottom};
    aPixRange = {Get_YAtOrdiValue(Z, aValRange.max), Get_YAtOrdiValue(Z, aValRange.min)};
    return true;
  }

  // Fixed rectangles: the plot rectangle G, the level legend L (every other rectangle is G), then the x grid and a
  // full paint.
  void Use_Rects(const TRect& G, const TRect& L = {}) {
    TGraphRectRec r;
    r.Graph = r.NumLeg = r.AxisLeg = r.ExLeg = r.AnnotLeg = G;
    r.Env = {0, 0, width() - 1, height() - 1};
    r.LevelLeg = L;
    Set_GraphRects(r);
    Calc_AxisLegends();
    if (IsContour()) {
      // The graph base has no y axis pass: main lines every tenth of the ordinate range.
      TGraphRangeRec y;
      GetyRangeEx(y);
      for (int i = 0; i <= 10; ++i) {
        const double v = yRange.min + (yRange.max - yRange.min) * i / 10;
        SizeAxis_VertLeft(y, v, Get_YAtOrdiValue(y, v), TGraphGridLevelTypes::glt_Main, false);
      }
    }
    Paint_GridBitmap();
    Paint_All(true, true);
  }

  // The colour of the frame shown (what out-of-paint drawing changed) and of the picture.
  TColor FramePixel(int32_t x, int32_t y) const { return ToTColor(Surface().Frame().pixel(x, y)); }
  TColor PicturePixel(int32_t x, int32_t y) const { return ToTColor(Surface().Picture().pixel(x, y)); }
  // Paints a rectangle of the picture (inclusive) in a colour and shows it (frame := picture).
  void Paint_PictureRect(const TRect& r, TColor c) {
    QImage& p = Surface().Picture();
    const QColor q(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    for (int y = r.Top; y <= r.Bottom; ++y) {
      for (int x = r.Left; x <= r.Right; ++x) p.setPixelColor(x, y, q);
    }
    Surface().Reset_Frame();
  }

  static TColor ToTColor(QRgb c) { return static_cast<TColor>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)); }
};

inline constexpr TColor kRgbRed = 0x0000FF;
inline constexpr TColor kRgbBlue = 0xFF0000;
inline constexpr TColor kRgbBlack = 0x000000;
inline constexpr TColor kRgbWhite = 0xFFFFFF;
inline constexpr TColor kRgbOrange = 0x00A0FF;
inline constexpr TColor kRgbYellow = 0x00FFFF;

}  // namespace marker_test_support
