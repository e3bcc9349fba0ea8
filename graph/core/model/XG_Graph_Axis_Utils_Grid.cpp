// Grid values of every axis type, decade normalising and density, pixels per unit and the coupled right axis.

#include <algorithm>
#include <cmath>

#include "W_Math0.h"
#include "XG_Graph_Axis_Utils.h"

namespace xg_axis_grid {

constexpr int32_t kMaxWalkSteps = 10000;

// Appends kept candidates to the output spans and tells when the capacity is reached.
class GridWriter {
 public:
  GridWriter(TAxisTypes type, int32_t dir, int32_t high, int32_t low, const GridValueSpans& out)
      : type_(type), dir_(dir), high_(high), low_(low), out_(out) {
    capacity_ = out.Values.size();
    if (!out.Pixels.empty()) capacity_ = std::min(capacity_, out.Pixels.size());
    if (!out.Offsets.empty()) capacity_ = std::min(capacity_, out.Offsets.size());
  }
  void LimitCapacity(std::size_t n) { capacity_ = std::min(capacity_, n); }
  bool Full() const { return count_ >= capacity_; }
  std::size_t Count() const { return count_; }
  GridValueResult Result() const { return {static_cast<int32_t>(count_), Full()}; }

  // Keeps the candidate when its value and offset are finite and its pixel lies within the edges; the stored
  // value and offset may differ from those that place it (mirrored ratio axes).  Returns the index written, or
  // -1 when the candidate was skipped.
  int64_t Add(double value, double offset, double storedOffset) {
    if (Full() || !std::isfinite(value) || !std::isfinite(offset)) return -1;
    const OffsetPixel px = Get_PixelOfOffset(type_, dir_, offset, high_, low_);
    if (!px.Inside) return -1;
    const std::size_t i = count_++;
    out_.Values[i] = value;
    if (!out_.Pixels.empty()) out_.Pixels[i] = px.Pixel;
    if (!out_.Offsets.empty()) out_.Offsets[i] = storedOffset;
    return static_cast<int64_t>(i);
  }

 private:
  TAxisTypes type_;
  int32_t dir_;
  int32_t high_;
  int32_t low_;
  const GridValueSpans& out_;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
};

// The next step multiplier: doubling on dat_lib axes, else one more.
double NextK(TAxisTypes type, double k) { return type == dat_lib ? 2 * k : k + 1; }

}  // namespace xg_axis_grid

// ---------------------------------------------------------------------------------------------------------------
// Linear axes

GridValueResult Calc_LinAxisGridValues(TAxisTypes aAxisType,
                                       const TMinMaxRec& R,
                                       const TMinMaxRec& RR,
                                       double aStep,
                                       int32_t aDir,
                                       int32_t aHigh,
                                       int32_t aLow,
                                       const GridValueSpans& aOut) {
  using xg_axis_grid::kMaxWalkSteps;
  xg_axis_grid::GridWriter w(aAxisType, aDir, aHigh, aLow, aOut);
  if (w.Full()) return w.Result();
  const double scale = std::abs(aHigh - aLow) / Po4Ro4_Warp(aAxisType, R.max - R.min);
  const auto add = [&](double g) {
    w.Add(g, Po4Ro4_Warp(aAxisType, g - R.min) * scale, Po4Ro4_Warp(aAxisType, g - R.min) * scale);
    return !w.Full();
  };
  const bool containsZero = !(R.min > 0 || R.max < 0);
  double k = 1;
  if (!containsZero && RR.max > 0) {
    for (double g = RR.min; g <= RR.max && k <= kMaxWalkSteps && add(g); k = xg_axis_grid::NextK(aAxisType, k)) {
      g = RR.min + k * aStep;
    }
  } else if (!containsZero) {
    for (double g = RR.max; g >= RR.min && k <= kMaxWalkSteps && add(g); k = xg_axis_grid::NextK(aAxisType, k)) {
      g = RR.max - k * aStep;
    }
  } else if (add(0)) {
    for (double g = -aStep; g >= RR.min && k <= kMaxWalkSteps && add(g);) {
      k = xg_axis_grid::NextK(aAxisType, k);
      g = -k * aStep;
    }
    k = 1;
    for (double g = aStep; g <= RR.max && k <= kMaxWalkSteps && add(g);) {
      k = xg_axis_grid::NextK(aAxisType, k);
      g = k * aStep;
    }
  }
  return w.Result();
}

// ---------------------------------------------------------------------------------------------------------------
// Date axes

GridValueResult Calc_DateAxisGridValues(const TMinMaxRec& R,
                                        int32_t aDir,
                                        int32_t aHigh,
                                        int32_t aLow,
                                        const GridValueSpans& aOut,
                                        std::span<TGraphGridLevelTypes> aLevels) {
  xg_axis_grid::GridWriter w(dat_Date, aDir, aHigh, aLow, aOut);
  if (!aLevels.empty()) w.LimitCapacity(aLevels.size());
  if (w.Full()) return w.Result();
  // Dates beyond 1e8 days (far outside any calendar use) are not decoded.
  if (!MinMaxRec_IsValidForAxis(R, dat_Date) || !(std::fabs(R.min) <= 1e8 && std::fabs(R.max) <= 1e8)) {
    return w.Result();
  }
  const double scale = std::abs(aHigh - aLow) / (R.max - R.min);
  const int y1 = DecodeDateTime(R.min).Year;
  const int y2 = DecodeDateTime(R.max).Year;
  const int years = y2 - y1;
  static constexpr int kEveryMonth[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  static constexpr int kOddMonths[] = {1, 3, 5, 7, 9, 11};
  static constexpr int kTwoMonths[] = {1, 6};
  static constexpr int kJanuary[] = {1};
  std::span<const int> months = kJanuary;
  if (years <= 1) {
    months = kEveryMonth;
  } else if (years <= 3) {
    months = kOddMonths;
  } else if (years == 4) {
    months = kTwoMonths;
  }
  double monthSpan = 12;
  double dayCount = 0;
  if (y1 == y2) {
    const double days = R.max - R.min;
    monthSpan = std::nearbyint(days / 30.4375);
    // Whole days from R.min to R.max plus one: the count must not depend on the day numbers within their months
    // (25 March to 5 April is 12 days, not 5 - 25 + 1).
    dayCount = std::trunc(days) + 1;
  }
  if (monthSpan <= 0 && dayCount <= 0) return w.Result();
  for (int year = y1; year <= y2 && !w.Full(); ++year) {
    for (const int month : months) {
      const int lastDay = monthSpan < 3 ? DaysInMonth(year, month) : 1;
      for (int day = 1; day <= lastDay && !w.Full(); ++day) {
        DateTimeParts p;
        p.Year = year;
        p.Month = month;
        p.Day = day;
        const TDateTime date = EncodeDateTime(p);
        if (date < R.min || date > R.max) continue;
        const double offset = (date - R.min) * scale;
        const int64_t i = w.Add(date, offset, offset);
        if (i < 0 || aLevels.empty()) continue;
        aLevels[static_cast<std::size_t>(i)] = day != 1     ? TGraphGridLevelTypes::glt_Sub2
                                               : month == 1 ? TGraphGridLevelTypes::glt_Main
                                                            : TGraphGridLevelTypes::glt_Sub1;
      }
      if (w.Full()) break;
    }
  }
  return w.Result();
}

// ---------------------------------------------------------------------------------------------------------------
// Ratio axes

GridValueResult Calc_RatioAxisGridValues(TAxisTypes aAxisType,
                                         const TMinMaxRec& R,
                                         const TMinMaxRec& RR,
                                         double q,
                                         int32_t aDir,
                                         int32_t aHigh,
                                         int32_t aLow,
                                         const GridValueSpans& aOut) {
  using xg_axis_grid::kMaxWalkSteps;
  xg_axis_grid::GridWriter w(aAxisType, aDir, aHigh, aLow, aOut);
  if (w.Full()) return w.Result();
  const bool mirrored = aAxisType == dat_rne;
  const double sigma = mirrored ? -1.0 : 1.0;
  const TMinMaxRec r = mirrored ? MinMaxRec_Negate(R) : R;
  const TMinMaxRec rr = mirrored ? MinMaxRec_Negate(RR) : RR;
  const double lnMin = std::log(r.min);
  const double scale = std::abs(aHigh - aLow) / std::fabs(std::log(r.max) - lnMin);
  // The pixel is placed by the offset on the mirrored range; value and offset are stored with the axis' sign.
  const auto add = [&](double g) {
    const double offset = (std::log(g) - lnMin) * scale;
    w.Add(sigma * g, offset, sigma * offset);
    return !w.Full();
  };
  const bool containsOne = !(r.min > 1 || r.max < 1);
  if (!containsOne && rr.max > 1) {
    double g = rr.min;
    for (int32_t k = 1; g <= rr.max && k <= kMaxWalkSteps && add(g); ++k) g = rr.min * std::pow(q, k);
  } else if (!containsOne) {
    double g = rr.max;
    for (int32_t k = 1; g >= rr.min && k <= kMaxWalkSteps && add(g); ++k) g = rr.max * std::pow(q, -k);
  } else {
    double g = 1;
    for (int32_t k = 1; g >= rr.min && k <= kMaxWalkSteps && add(g); ++k) g = std::pow(q, -k);
    g = q;
    for (int32_t k = 2; g <= rr.max && k <= kMaxWalkSteps + 1 && add(g); ++k) g = std::pow(q, k);
  }
  return w.Result();
}

// ---------------------------------------------------------------------------------------------------------------
// Decade axes

GridValueResult Calc_DecadeAxisGridValues(TAxisTypes aAxisType,
                                          TGraphStepLogTypes aStep,
                                          const TMinMaxRec& aLogRange,
                                          int32_t aDecades,
                                          int32_t aDir,
                                          int32_t aHigh,
                                          int32_t aLow,
                                          const GridValueSpans& aOut,
                                          std::span<int32_t> aLevels,
                                          std::span<int32_t> aPositions) {
  xg_axis_grid::GridWriter w(aAxisType, aDir, aHigh, aLow, aOut);
  if (!aLevels.empty()) w.LimitCapacity(aLevels.size());
  if (!aPositions.empty()) w.LimitCapacity(aPositions.size());
  if (w.Full()) return w.Result();
  const double l0 = aLogRange.min, l1 = aLogRange.max;
  if (!std::isfinite(l0) || !std::isfinite(l1)) return w.Result();
  const double sigma = IsNegLogAxisType(aAxisType) ? -1.0 : 1.0;
  const double scale = std::abs(aHigh - aLow) / (l1 - l0);
  // A bound that lies on a grid value keeps its line although its logarithm may differ in the last digit.
  constexpr double kTol = 1e-12;
  const auto& table = Get_DecadeTable();
  const int32_t decades = std::min(aDecades, xg_axis_grid::kMaxWalkSteps);
  for (int32_t d = 0; d <= decades && !w.Full(); ++d) {
    for (int32_t p = d == 0 ? 0 : 1; p < kDecadePositions && !w.Full(); ++p) {
      if (!Is_DecadePositionShown(aStep, p)) continue;
      const double F = std::trunc(l0) + d + table[static_cast<std::size_t>(p)].Log10;
      if (F < l0 - kTol || F > l1 + kTol) continue;
      const double offset = (F - l0) * scale;
      const int64_t i = w.Add(sigma * std::pow(10.0, F), offset, offset);
      if (i < 0) continue;
      if (!aLevels.empty()) aLevels[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(p)].Level;
      if (!aPositions.empty()) aPositions[static_cast<std::size_t>(i)] = p;
    }
  }
  return w.Result();
}

LogAxisRangeInfo Normalize_LogAxisRange(TAxisTypes aAxisType, const TMinMaxRec& R) {
  LogAxisRangeInfo info;
  info.Range = R;
  info.LogRange = R;
  const bool decade = IsDecadeAxisType(aAxisType) || IsOctaveAxisType(aAxisType);
  const bool ratio = IsRatioAxisType(aAxisType);
  if (!decade && !ratio) return info;
  if (R.min > 0 && R.min < 1) {
    info.Factor = std::pow(10.0, std::floor(std::log10(R.min)));
  } else if (R.max < 0 && R.max > -1) {
    info.Factor = std::pow(10.0, std::floor(std::log10(-R.max)));
  }
  info.Range = {R.min / info.Factor, R.max / info.Factor};
  const TMinMaxRec magnitudes = IsNegLogAxisType(aAxisType) ? MinMaxRec_Negate(info.Range) : info.Range;
  const auto lg = [ratio](double x) { return ratio ? std::log(x) : std::log10(x); };
  info.LogRange = {lg(magnitudes.min), lg(magnitudes.max)};
  const double decades = std::floor(std::fabs(std::trunc(info.LogRange.max) - std::trunc(info.LogRange.min)));
  // Only a finite count becomes an integer (an unusable range has none).
  info.Decades = std::isfinite(decades) ? static_cast<int32_t>(std::min(decades, 1e6)) : 0;
  return info;
}

int32_t Get_DecadeDensity(bool aLogDyn, const TMinMaxRec& aLogRange, int32_t P, int32_t aSpacer, int32_t aDecades) {
  if (!aLogDyn) return 4;
  if (aDecades > 0) {
    const int64_t unit = static_cast<int64_t>(aSpacer) * aDecades;
    if (P < 3 * unit) return 0;
    if (P < 4 * unit) return 1;
    if (P < 6 * unit) return 2;
  }
  return std::fabs(aLogRange.max - aLogRange.min) >= 0.5 ? 4 : 3;
}

DecadeLineLabel Get_DecadeLineLabel(int32_t aDensity, int32_t aLevel, int32_t aPosition, int32_t aDecades) {
  switch (aDensity) {
    case 0:
      return {aLevel == 0, true};
    case 1:
      return {aLevel <= 1, aLevel == 0};
    case 2:
      return {true, aLevel == 0};
    case 3:
      return {true, true};
    default:
      break;
  }
  // Density 4.  One decade: every number but those of the half steps 1.5, 2.5, 3.5, 4.5 (positions 1, 3, 5, 7);
  // more decades: the numbers of the mantissas 1, 2, 5 and 10 (positions 0, 2, 8, 13).
  if (aDecades <= 1) return {true, aPosition != 1 && aPosition != 3 && aPosition != 5 && aPosition != 7};
  return {true, aPosition == 0 || aPosition == 2 || aPosition == 8 || aPosition == 13};
}

// ---------------------------------------------------------------------------------------------------------------
// Pixels per unit and the coupled right axis

AxisPixelScale Get_AxisPixelsPerUnit(
    TAxisTypes aAxisType, const TMinMaxRec& R, double aLigScale, double aLigShift, int32_t aHigh, int32_t aLow) {
  AxisPixelScale a;
  const double length = static_cast<double>(aHigh) - aLow;
  if (IsLogAxisType(aAxisType)) {
    const LogAxisRangeInfo n = Normalize_LogAxisRange(aAxisType, R);
    const TMinMaxRec magnitudes = IsNegLogAxisType(aAxisType) ? MinMaxRec_Negate(n.Range) : n.Range;
    const TMinMaxRec ln{std::log(magnitudes.min), std::log(magnitudes.max)};
    a.PixelsPerUnit = length / std::fabs(ln.max - ln.min);
    a.LowerEnd = ln.min;
    a.Factor = n.Factor;
  } else if (aAxisType == dat_lig) {
    TMinMaxRec scaled;
    double k = 1;
    LigAxis_ScaleRange(R, scaled, k, aLigScale, aLigShift);
    const TMinMaxRec asinhRange = ArcSinh_OfRange(scaled);
    a.PixelsPerUnit = length / (asinhRange.max - asinhRange.min);
    a.LowerEnd = asinhRange.min;
    a.LigFactor = k;
  } else if (IsLinearAxisType(aAxisType)) {
    a.PixelsPerUnit = length / Po4Ro4_Warp(aAxisType, std::fabs(R.max - R.min));
    a.LowerEnd = R.min;
  }
  return a;
}

double Get_CoupledAxisValue(TAxisTypes aLeftType,
                            TAxisTypes aRightType,
                            double aRightLigShift,
                            const AxisPixelScale& aRight,
                            double m,
                            double L) {
  // The offset counts from the left axis' start, the right value from the right axis' start; they are at opposite
  // ends when exactly one of the two is a negative logarithmic type (which runs from the other edge).  The product
  // of the log signs is -1 only for a positive and a negative logarithmic pair, so it would miss a linear axis
  // coupled with a negative logarithmic one.
  if (IsNegLogAxisType(aLeftType) != IsNegLogAxisType(aRightType)) m = L - m;
  const double t = m / aRight.PixelsPerUnit;
  const int32_t sign = Get_AxisTypeLogSign(aRightType);
  if (sign < 0) return -std::exp(t + aRight.LowerEnd);
  if (sign > 0) return std::exp(t + aRight.LowerEnd);
  if (aRightType == dat_lig) {
    const double T = std::exp(t + aRight.LowerEnd);
    return (T - 1 / T) / 2 / aRight.LigFactor + aRightLigShift;
  }
  if (IsLinearAxisType(aRightType)) return Po4Ro4_Unwarp(aRightType, t) + aRight.LowerEnd;
  return 0;
}
