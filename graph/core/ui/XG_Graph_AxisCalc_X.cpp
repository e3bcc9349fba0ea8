// The two grids the x axis computes itself: the band centres of an octave-type axis and the angle grid of the
// polar circle.

#include <cmath>
#include <cstdlib>
#include <exception>
#include <numbers>
#include <string>

#include "W_Math0.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_AxisCalc.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"

namespace xg_axis_calc_x {

int32_t Nint(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// The place of one band centre on an octave axis: its value (negated on the negative types) and its pixel.
struct BandPlace {
  double Value = 0.0;
  int32_t Pixel = 0;
  bool Inside = false;
};

class OctaveBands {
 public:
  explicit OctaveBands(const TGraphRangeRec& RE) : re_(RE) {
    band_ = StepLog_ToBandType(RE.Step.Oct);
    negative_ = IsNegLogAxisType(RE.AxisType);
    const LogAxisRangeInfo n = Normalize_LogAxisRange(RE.AxisType, RE.R);
    // Band centres are absolute frequencies, so the decade range is taken back to the unscaled bounds.
    start_ = n.LogRange.min + std::log10(n.Factor);
    perDecade_ = (RE.GR.Right - RE.GR.Left) / std::fabs(n.LogRange.max - n.LogRange.min);
    const TMinMaxRec magnitudes = negative_ ? MinMaxRec_Negate(RE.R) : RE.R;
    first_ = Find_BandAtOrBelow(band_, magnitudes.min);
    if (first_ < 0) first_ = Get_BandMinIndex(band_);
    last_ = Find_BandAtOrAbove(band_, magnitudes.max);
    if (last_ < 0) last_ = Get_BandMaxIndex(band_);
  }
  int32_t First() const { return first_; }
  int32_t Last() const { return last_; }
  double Centre(int32_t i) const { return Get_BandCenterFreq(band_, i); }

  BandPlace Place(double f) const {
    BandPlace p;
    const double offset = (std::log10(f) - start_) * perDecade_;
    if (!Offset_FitsInt32(offset)) return p;
    const OffsetPixel px = Get_PixelOfOffset(re_.AxisType, 0, offset, re_.GR.Right, re_.GR.Left);
    p.Value = negative_ ? -f : f;
    p.Pixel = px.Pixel;
    p.Inside = px.Inside;
    return p;
  }

 private:
  const TGraphRangeRec& re_;
  int32_t band_ = 0;
  bool negative_ = false;
  double start_ = 0.0;
  double perDecade_ = 0.0;
  int32_t first_ = 0;
  int32_t last_ = -1;
};

std::string AngleText(const char* sign, int32_t degrees) { return sign + std::to_string(degrees) + "\xC2\xB0"; }

}  // namespace xg_axis_calc_x

void TWAxisX::SizeAxis_Octave(const TGraphRangeRec& RE) {
  using namespace xg_axis_calc_x;
  if (!MinMaxRec_IsValidForAxis(RE.R, RE.AxisType)) return;
  // A failure ends the pass quietly; what was handed over stays.
  try {
    const OctaveBands bands(RE);
    bool anyMain = false;
    for (int32_t i = bands.First(); i <= bands.Last(); ++i) {
      const double f = bands.Centre(i);
      const BandPlace p = bands.Place(f);
      if (!p.Inside) continue;
      // The whole-octave bands 16 Hz .. 16 kHz (edges about 11.31 Hz and 22.45 kHz) carry the numbered lines.
      const bool main = Find_BandOfFreq(0, f) >= 0;
      anyMain = anyMain || main;
      FGraph->SizeAxis_Horiz(RE, p.Value, p.Pixel,
                             main ? TGraphGridLevelTypes::glt_Main : TGraphGridLevelTypes::glt_Sub1, main);
    }
    if (anyMain) return;
    // No band in the numbered octaves: every band centre gets its number, without lines.
    TDrawAxisLegendList& legends = FGraph->DrawAxisLegendList();
    for (int32_t i = bands.First(); i <= bands.Last(); ++i) {
      const BandPlace p = bands.Place(bands.Centre(i));
      if (!p.Inside) continue;
      legends.AddNumLegend(p.Pixel, RE.NLR.Bottom, kLegendAlignLeft, RE.GraphAxisType, TGraphGridLevelTypes::glt_Sub1,
                           Format_AxisLegendValue(RE, p.Value), false);
    }
  } catch (const std::exception&) {
  }
}

void TWAxisX::SizeAxis_PolarAngle() {
  using namespace xg_axis_calc_x;
  try {
    const T4Point pol = FGraph->Get_PolarData();
    const int32_t X0 = pol.X0;
    const int32_t Y0 = pol.Y0;
    const int32_t R0 = pol.R0();
    const TGraphPolarTypes type = pol.PolarType();
    const bool full = type == TGraphPolarTypes::dpt_Full;
    const bool upper = full || type == TGraphPolarTypes::dpt_SemiHi;
    const bool lower = full || type == TGraphPolarTypes::dpt_SemiLo;
    const double spacer = FGraph->GetSpacer();
    const int32_t tick = Nint(0.02 * R0);
    const TGridStyleTypes gs = FGraph->Get_GridStyle();

    if (IsTicks_GridStyle(gs)) {
      // The axis cross from the tick circle at the centre to the rim.
      TDrawGridList& main = FGraph->DrawGridList_Main();
      if (full) {
        main.Add_Line(X0 - tick, Y0, X0 - R0, Y0, TGridTickTypes::gtt_Line, false);
        main.Add_Line(X0 + tick, Y0, X0 + R0, Y0, TGridTickTypes::gtt_Line, false);
      }
      if (upper) main.Add_Line(X0, Y0 - tick, X0, Y0 - R0, TGridTickTypes::gtt_Line, false);
      if (lower) main.Add_Line(X0, Y0 + tick, X0, Y0 + R0, TGridTickTypes::gtt_Line, false);
    }

    TDrawAxisLegendList& legends = FGraph->DrawAxisLegendList();
    // i = 0 points up, negative i to the right (screen y grows downward): 0 degrees at the top, negative angles on
    // the right, positive ones on the left, +/-180 degrees at the bottom.
    for (int32_t i = -6; i <= 6; ++i) {
      const double angle = (90.0 + 15.0 * i) * std::numbers::pi / 180.0;
      const double cosA = std::cos(angle);
      const double sinA = std::sin(angle);
      const double c = R0 * cosA;
      const double s = R0 * sinA;
      const bool even = i % 2 == 0;
      const TGraphGridLevelTypes level = (i == 0 || std::abs(i) == 6) ? TGraphGridLevelTypes::glt_Main
                                         : even                       ? TGraphGridLevelTypes::glt_Sub1
                                                                      : TGraphGridLevelTypes::glt_Sub2;
      if (FGraph->IsGridLineVisible(level)) {
        const bool isTick = xg_graph_layout::TickOfLevel(gs, level) == TGridTickTypes::gtt_Tick;
        FGraph->GridListOfLevel(level).Add_Radial(pol, cosA, sinA, Nint(0.02 * c), Nint(0.02 * s), Nint(c), Nint(s),
                                                  isTick);
      }
      if (!even) continue;
      const char* sign = i < 0 ? "-" : i > 0 ? "+" : "";
      const int32_t align = i < 0 ? kLegendAlignLeft : i > 0 ? kLegendAlignRight : kLegendAlignCenter;
      const int32_t x = X0 + Nint(c + 0.5 * spacer * cosA);
      if (upper) {
        const int32_t y = Y0 - Nint(s + spacer * std::fabs(sinA) + 0.5 * spacer);
        legends.AddNumLegend(x, y, align, FGraphAxisType, TGraphGridLevelTypes::glt_Main,
                             AngleText(sign, std::abs(15 * i)), false);
      }
      // The lower half repeats no number at +/-90 degrees on a full circle.
      if (lower && !(full && std::abs(i) == 6)) {
        const int32_t y = Y0 + Nint(s + 0.5 * spacer * std::fabs(sinA) - 0.25 * spacer);
        legends.AddNumLegend(x, y, align, FGraphAxisType, TGraphGridLevelTypes::glt_Main,
                             AngleText(i == 0 ? "+/-" : sign, 180 - std::abs(15 * i)), false);
      }
    }
  } catch (const std::exception&) {
  }
}
