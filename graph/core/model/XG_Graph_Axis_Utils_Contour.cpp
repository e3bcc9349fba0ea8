// The contour levels of a value range and the levels that are rendered.

#include <algorithm>
#include <cmath>

#include "XG_Graph_Axis_Utils.h"

namespace xg_axis_contour {

constexpr int32_t kMaxWalkSteps = 10000;
constexpr double kMinLinLevels = 2;
constexpr double kMaxLinLevels = 100;

class LevelWriter {
 public:
  explicit LevelWriter(std::span<double> levels) : levels_(levels) {}
  // Stores a level; false, with the full flag set, when there is no room left for it.  A vector that is exactly
  // filled is not full: only a level that does not fit means too many levels.
  bool Add(double level) {
    if (count_ >= levels_.size()) {
      full_ = true;
      return false;
    }
    levels_[count_++] = level;
    return true;
  }
  bool Full() const { return full_; }
  void SetFull() { full_ = true; }
  // Two or more levels come out ascending, whichever walk made them and whether or not it stopped at a full
  // vector: the contour code and the level legend read them in that order.
  ContourLevelResult Finish() {
    if (count_ >= 2) std::sort(levels_.begin(), levels_.begin() + static_cast<std::ptrdiff_t>(count_));
    return {static_cast<int32_t>(count_), full_};
  }

 private:
  std::span<double> levels_;
  std::size_t count_ = 0;
  bool full_ = false;
};

double NextK(TAxisTypes type, double k) { return type == dat_lib ? 2 * k : k + 1; }

}  // namespace xg_axis_contour

ContourLevelResult Calc_ContourLevelValues(
    TAxisTypes aAxisType, const TMinMaxRec& R, const TMinMaxRec& RR, double aStep, std::span<double> aLevels) {
  using xg_axis_contour::kMaxWalkSteps;
  xg_axis_contour::LevelWriter w(aLevels);
  // Non-finite bounds or steps would give non-finite levels (and a level count that is no integer): no levels.
  if (aStep == 0 || !std::isfinite(aStep) || !std::isfinite(R.min) || !std::isfinite(R.max)) return w.Finish();
  if (aAxisType == dat_lin) {
    const double span = std::fabs(R.max - R.min);
    double step = aStep;
    double n = span / step;
    n = std::isfinite(n) ? std::nearbyint(n) : xg_axis_contour::kMaxLinLevels + 1;
    if (n < xg_axis_contour::kMinLinLevels || n > xg_axis_contour::kMaxLinLevels) {
      n = std::clamp(n, xg_axis_contour::kMinLinLevels, xg_axis_contour::kMaxLinLevels);
      step = span / n;
      w.SetFull();  // the legend shows "! Error: Too many contour levels !"
    }
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
      if (!w.Add(R.max - (i + 1) * step)) break;
    }
    return w.Finish();
  }
  if (aAxisType != dat_lib && aAxisType != dat_liz) return w.Finish();
  if (!std::isfinite(RR.min) || !std::isfinite(RR.max)) return w.Finish();

  const double h = aStep / 2;
  const bool containsZero = !(R.min > 0 || R.max < 0);
  int32_t steps = 0;
  double k = 1;
  if (!containsZero && RR.max > 0) {
    for (double g = RR.min; g < RR.max && steps < kMaxWalkSteps; ++steps) {
      if (g < R.max && !w.Add(g)) break;
      g = RR.min + k * aStep;
      k = xg_axis_contour::NextK(aAxisType, k);
    }
  } else if (!containsZero) {
    for (double g = RR.max; g >= RR.min && steps < kMaxWalkSteps; ++steps) {
      if (g >= R.min && !w.Add(g)) break;
      g = RR.max - k * aStep;
      k = xg_axis_contour::NextK(aAxisType, k);
    }
  } else {
    bool room = true;
    for (double g = -h; g >= RR.min && steps < kMaxWalkSteps; ++steps) {
      if (g >= R.min && !w.Add(g)) {
        room = false;
        break;
      }
      g = -k * aStep - h;
      k = xg_axis_contour::NextK(aAxisType, k);
    }
    k = 1;
    steps = 0;
    for (double g = h; room && g < RR.max && steps < kMaxWalkSteps; ++steps) {
      if (g < R.max && !w.Add(g)) break;
      g = h + k * aStep;
      k = xg_axis_contour::NextK(aAxisType, k);
    }
  }
  return w.Finish();
}

ContourLevelResult Calc_RenderedContourLevels(TAxisTypes aAxisType,
                                              const TMinMaxRec& R,
                                              const TMinMaxRec& RR,
                                              double aStep,
                                              const TContourRenderLevelRec& aRender,
                                              std::span<double> aLevels) {
  double top = R.max;
  if (aRender.RenderLevelType == TContourRenderLevelTypes::crl_BelowValue) top = aRender.Value;
  if (aRender.RenderLevelType == TContourRenderLevelTypes::crl_BelowRelValue) top = R.max - std::fabs(aRender.Value);
  TMinMaxRec r = R, rr = RR;
  r.max = top;
  if (aRender.RenderLevelType != TContourRenderLevelTypes::crl_All) rr.max = top;
  return Calc_ContourLevelValues(aAxisType, r, rr, aStep, aLevels);
}
