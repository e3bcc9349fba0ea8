// The curve routines of XG_Processing_Utils: integrals, deviation, cropping, continuous phase, abscissa checks.

#include <algorithm>
#include <cmath>
#include <vector>

#include "W_Math0.h"
#include "W_MathZ.h"
#include "W_Strings.h"
#include "XG_CurveDataGraph.h"
#include "XG_Processing_Utils.h"

namespace processing_curves {

// Selects the measure by which one set of integration routines serves the four abscissa scales.
// Everything that depends on the scale sits in Measure and in the range correction of
// IntegrateRange.
enum class Scale { Lin, ArSinh, Log, LogNeg };

// The measure of a step from a to b; False when the step has none (a log step reaching 0 or the other side).
bool Measure(Scale s, double a, double b, double& d) {
  switch (s) {
    case Scale::Lin:
      d = b - a;
      return true;
    case Scale::ArSinh:
      // Two zero ends are answered directly with a step of 0, without calling ArcSinh_Diff.
      d = (a == 0.0 && b == 0.0) ? 0.0 : ArcSinh_Diff(b, a);
      return true;
    case Scale::Log:
      // Written as a negated test so that a NaN abscissa is refused too.
      if (!(a > 0.0 && b > 0.0)) return false;
      d = std::log(b / a);
      return true;
    case Scale::LogNeg:
      if (!(a < 0.0 && b < 0.0)) return false;
      // With rising abscissae this measure is negative: from -10 to -1 it is ln 0.1, about -2.303.
      // Integral and Span carry the same sign, so their quotient is still the mean value.
      d = std::log(b / a);
      return true;
  }
  return false;
}

// The values integrated: displayed complex values or magnitudes.
struct ValueSource {
  const TCurveDataBase& cd;
  bool keepAmplPhase;
  // The argument type picks the access: an int32_t reads a stored point, a double interpolates at
  // an abscissa. Passing an abscissa held in an integer would read a point instead.
  Complex At(int32_t i) const { return cd.Get_Value(i, keepAmplPhase); }
  Complex At(double x) const { return cd.Get_Value(x, keepAmplPhase, false); }
};

// Magnitudes travel as the x part of a Complex with y = 0, so both integration templates serve
// this source unchanged. AmplIdx and Ampl take x out again at the end.
struct AmplSource {
  const TCurveDataBase& cd;
  Complex At(int32_t i) const { return {cd.Get_Ampl(i), 0.0}; }
  Complex At(double x) const { return {cd.Get_Ampl(x, false), 0.0}; }
};

Complex Trapezoid(const Complex& a, const Complex& b, double d) {
  return {0.5 * (a.x + b.x) * d, 0.5 * (a.y + b.y) * d};
}

void Add(Complex& sum, const Complex& z) {
  sum.x += z.x;
  sum.y += z.y;
}

// Adds the segment from (xa, fa) to (xb, fb) when the scale measures it.
void Add_Segment(Scale s, double xa, const Complex& fa, double xb, const Complex& fb, double& Span, Complex& Integral) {
  double d = 0.0;
  // A segment without a measure adds to neither sum. Raising Span for it would pull Integral /
  // Span away from the mean of the part that was integrated.
  if (!Measure(s, xa, xb, d)) return;
  Add(Integral, Trapezoid(fa, fb, d));
  Span += d;
}

// Sums the segments between neighbouring points. Both results are reset first, so i2 <= i1 leaves
// them 0, and IntegrateRange has to call this before it adds its partial end segments.
template <class Source>
void IntegrateIdx(Scale s, const Source& f, int32_t i1, int32_t i2, double& Span, Complex& Integral) {
  Span = 0.0;
  Integral = {};
  for (int32_t i = i1 + 1; i <= i2; ++i) {
    Add_Segment(s, f.cd.Get_xAxisValue(i - 1), f.At(i - 1), f.cd.Get_xAxisValue(i), f.At(i), Span, Integral);
  }
}

// Integrates over an abscissa range: the whole segments between the inner points i1..i2, then the
// pieces from the requested ends R to the nearest inner point. R stays as requested while the
// working copy xR is corrected to the curve.
template <class Source>
void IntegrateRange(Scale s, const Source& f, const TMinMaxRec& R, double& Span, Complex& Integral) {
  Span = 0.0;
  Integral = {};
  const TCurveDataBase& cd = f.cd;
  TMinMaxRec xR = R;
  int32_t i1 = 0;
  int32_t i2 = 0;
  int32_t imin = 0;
  int32_t imax = 0;
  if (!cd.CorrectRange(xR, i1, i2, imin, imax)) return;
  // The log scales move the first or last point to the proper side of 0 here. The original ends
  // stay in R, and Measure drops an end piece that would touch or cross 0.
  if (s == Scale::Log) {
    cd.CorrectLogRange(xR, i1, i2, imin);
  } else if (s == Scale::LogNeg) {
    cd.CorrectLonRange(xR, i1, i2, imax);
  }
  // A request reaching beyond the curve is integrated over the curve only: an end without a point beyond it
  // starts (ends) at the end point.
  const bool left = imin < i1;
  const bool right = i2 < imax;
  if (i1 < i2) {
    IntegrateIdx(s, f, i1, i2, Span, Integral);
    if (left && R.min < xR.min) Add_Segment(s, R.min, f.At(R.min), xR.min, f.At(i1), Span, Integral);
    if (right && xR.max < R.max) Add_Segment(s, xR.max, f.At(i2), R.max, f.At(R.max), Span, Integral);
  } else if (i2 < i1) {
    // No point lies inside the range, so it falls within one gap between points and is a single
    // segment between two interpolated values.
    Add_Segment(s, R.min, f.At(R.min), R.max, f.At(R.max), Span, Integral);
  } else {
    // One inner point splits the range into two pieces. On the line y = 2x with points at 0, 1, 2
    // the linear integral over 0.5..1.5 is 0.5 * (1 + 2) * 0.5 = 0.75 plus 0.5 * (2 + 3) * 0.5 =
    // 1.25, so Integral = 2 and Span = 1.
    const double x = cd.Get_xAxisValue(i1);
    const Complex fi = f.At(i1);
    if (left && R.min < x) Add_Segment(s, R.min, f.At(R.min), x, fi, Span, Integral);
    if (right && x < R.max) Add_Segment(s, x, fi, R.max, f.At(R.max), Span, Integral);
  }
}

void ValuesIdx(Scale s, const TCurveDataBase& CD, int32_t i1, int32_t i2, bool Keep, double& Span, Complex& I) {
  IntegrateIdx(s, ValueSource{CD, Keep}, i1, i2, Span, I);
}

void Values(Scale s, const TCurveDataBase& CD, const TMinMaxRec& xR, Complex& I, bool Keep, double& Span) {
  IntegrateRange(s, ValueSource{CD, Keep}, xR, Span, I);
}

void AmplIdx(Scale s, const TCurveDataBase& CD, int32_t i1, int32_t i2, double& Span, double& I) {
  Complex z{};
  IntegrateIdx(s, AmplSource{CD}, i1, i2, Span, z);
  I = z.x;
}

void Ampl(Scale s, const TCurveDataBase& CD, const TMinMaxRec& xR, double& I, double& Span) {
  Complex z{};
  IntegrateRange(s, AmplSource{CD}, xR, Span, z);
  I = z.x;
}

}  // namespace processing_curves

// ---------------------------------------------------------------------------------------------------------------
// Integrals

#define VANTU_INTEGRATORS(Suffix, ScaleName)                                                                          \
  void Integrate_ValuesIdx_##Suffix(const TCurveDataBase& CD, int32_t i1, int32_t i2, bool KeepAmplPhase,             \
                                    double& Span, Complex& Integral) {                                                \
    processing_curves::ValuesIdx(processing_curves::Scale::ScaleName, CD, i1, i2, KeepAmplPhase, Span, Integral);     \
  }                                                                                                                   \
  void Integrate_Values_##Suffix(const TCurveDataBase& CD, const TMinMaxRec& xR, Complex& Integral,                   \
                                 bool KeepAmplPhase, double& Span) {                                                  \
    processing_curves::Values(processing_curves::Scale::ScaleName, CD, xR, Integral, KeepAmplPhase, Span);            \
  }                                                                                                                   \
  void Integrate_AmplIdx_##Suffix(const TCurveDataBase& CD, int32_t i1, int32_t i2, double& Span, double& Integral) { \
    processing_curves::AmplIdx(processing_curves::Scale::ScaleName, CD, i1, i2, Span, Integral);                      \
  }                                                                                                                   \
  void Integrate_Ampl_##Suffix(const TCurveDataBase& CD, const TMinMaxRec& xR, double& Integral, double& Span) {      \
    processing_curves::Ampl(processing_curves::Scale::ScaleName, CD, xR, Integral, Span);                             \
  }

// The scale-specific functions differ in the Scale value alone. Their argument order varies (Span
// before Integral in some, after it in others) and the macro maps it to the helpers, so a change
// of one signature has to be made in the header as well.
VANTU_INTEGRATORS(Lin, Lin)
VANTU_INTEGRATORS(ArSinh, ArSinh)
VANTU_INTEGRATORS(Log, Log)
VANTU_INTEGRATORS(LogNeg, LogNeg)

#undef VANTU_INTEGRATORS

// ---------------------------------------------------------------------------------------------------------------
// Deviation

void Get_StdDeviation(
    const TCurveDataBase& CD, const TMinMaxRec& xR, TBodeTypes aBodeType, Complex& Sigma, const Complex& Mean) {
  // The -1 is set before the range test and serves as the mark for no data; it is replaced by 0
  // once points are found.
  Sigma = {-1.0, 0.0};
  int32_t i1 = 0;
  int32_t i2 = 0;
  if (!CD.RangeToIndex(xR, i1, i2) || i2 < i1) return;
  Sigma = {};
  const int32_t n = i2 - i1 + 1;
  if (n < 2) return;
  for (int32_t i = i1; i <= i2; ++i) {
    const Complex b = CD.Get_Value_BodeType(aBodeType, i, true);
    Sigma.x += (Mean.x - b.x) * (Mean.x - b.x);
    Sigma.y += (Mean.y - b.y) * (Mean.y - b.y);
  }
  // Mean is taken as given and not computed here. Values 1, 2, 3 about Mean 2 give a sum of 2,
  // divided by n - 1 = 2, hence a deviation of 1.
  Sigma.x = std::sqrt(Sigma.x / (n - 1));
  Sigma.y = std::sqrt(Sigma.y / (n - 1));
}

// ---------------------------------------------------------------------------------------------------------------
// Cropping

void Get_StoredBounds(const TCurveDataBase& CD, const TMinMaxRec& Range, TMinMaxRec& Stored, TMinMaxRec& Scaled) {
  Stored = {CD.Unscale_xValue(Range.min), CD.Unscale_xValue(Range.max)};
  Scaled = Range;
  // Both pairs are swapped together so that Scaled.min still belongs to Stored.min. With a stretch
  // of -2 and no shift the range 2..6 unscales to -1..-3; the result is Stored -3..-1 and Scaled
  // 6..2, so Scaled may run downwards.
  if (Stored.min > Stored.max) {
    std::swap(Stored.min, Stored.max);
    std::swap(Scaled.min, Scaled.max);
  }
}

void Crop_CurveToRange(
    const TMinMaxRec& Range, int32_t i1, int32_t i2, TCurveDataBase& CD, int32_t imax, int32_t imin) {
  try {
    if (i1 < 0 || i2 < 0) {
      CD.Reset_Add(0, CD.IsVector() ? 1 : 0);
      CD.Check_Curve();
      return;
    }
    TMinMaxRec stored{};
    TMinMaxRec scaled{};
    Get_StoredBounds(CD, Range, stored, scaled);
    // The abscissa test is made on stored values because those are written back. Without it, an
    // end that meets a point up to rounding would produce two points at nearly the same abscissa.
    const bool front = imin < i1 && !Equal_RelTol(CD.Get_xAxisValue_Org(i1), stored.min, 1e-12);
    const bool back = i2 < imax && !Equal_RelTol(CD.Get_xAxisValue_Org(i2), stored.max, 1e-12);
    std::vector<double> xs;
    std::vector<Complex> zs;
    const std::size_t count = static_cast<std::size_t>(i2 - i1 + 1) + (front ? 1 : 0) + (back ? 1 : 0);
    xs.reserve(count);
    zs.reserve(count);
    if (front) {
      xs.push_back(stored.min);
      // The value is looked up by the scaled abscissa, while the abscissa stored beside it is the
      // unscaled one.
      zs.push_back(CD.Get_Value_Org(scaled.min, true));
    }
    for (int32_t i = i1; i <= i2; ++i) {
      xs.push_back(CD.Get_xAxisValue_Org(i));
      zs.push_back(CD.Get_Value_Org(i));
    }
    if (back) {
      xs.push_back(stored.max);
      zs.push_back(CD.Get_Value_Org(scaled.max, true));
    }
    // From here on the old points are gone; the new ones have to be complete in xs and zs before
    // this call.
    CD.Reset_Add(static_cast<int32_t>(xs.size()), CD.IsVector() ? 1 : 0);
    for (std::size_t k = 0; k < xs.size(); ++k) CD.Point_Add(xs[k], zs[k]);
  } catch (...) {
    CD.Check_Curve();
    throw;
  }
  CD.Check_Curve();
}

// ---------------------------------------------------------------------------------------------------------------
// Continuous phase

int32_t Get_LastIndexUpTo(const TCurveDataBase& CD, double xLimit) {
  const int32_t last = CD.NumPoints() - 1;
  // A limit of 0 or below means the whole curve. An empty curve then gives -1, which
  // Calc_ContPhase turns into n = 0 and an early return that leaves Phase untouched.
  if (xLimit > 0) return std::min(CD.Get_xAxisIndex(xLimit) + 1, last);
  return last;
}

void Calc_ContPhase(const TCurveDataBase& CD, TZahlVector& Phase, double xLimit) {
  const int32_t n = Get_LastIndexUpTo(CD, xLimit) + 1;
  if (n <= 0) return;
  // The vector grows to the full point count, though entries from n on are not written here; a
  // caller may use the first n alone.
  if (Phase.size() < static_cast<std::size_t>(CD.NumPoints())) Phase.resize(static_cast<std::size_t>(CD.NumPoints()));
  if (CD.CanUseAmplPhase()) {
    for (int32_t i = 0; i < n; ++i) Phase[static_cast<std::size_t>(i)] = CD.Get_Value(i, true).y;
  } else {
    TZahlVector re(static_cast<std::size_t>(n));
    TZahlVector im(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const Complex z = CD.Get_Value(i, false);
      re[static_cast<std::size_t>(i)] = z.x;
      im[static_cast<std::size_t>(i)] = z.y;
    }
    // The two components are smoothed instead of the angle, because an angle jumps by 360 degrees
    // at the negative real axis and averaging across such a jump would invent values in between.
    Smooth5_DoubleVector(n, re);
    Smooth5_DoubleVector(n, im);
    Unwrap_PhaseDeg(n, re, im, Phase);
  }
  const double p0 = Phase[0];
  // The offset is found from the first point and taken off the first n points alike, so the
  // differences between them, and with them the continuity, stay as they were.
  const double turns = p0 - Wrap_AngleDeg(p0, 0.0);
  if (turns != 0.0) {
    for (int32_t i = 0; i < n; ++i) Phase[static_cast<std::size_t>(i)] -= turns;
  }
}

bool Unwrap_PhaseDeg(int32_t N, const TZahlVector& Re, const TZahlVector& Im, TZahlVector& Phase) {
  if (N < 1) return false;
  const auto n = static_cast<std::size_t>(N);
  if (Phase.size() < n) Phase.resize(n);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += std::fabs(Re[i]) + std::fabs(Im[i]);
  // The threshold follows the mean size of the components, so what counts as insignificant scales
  // with the curve.
  const double d = 1e-70 * sum / N;
  if (d <= 1e-100) {
    std::fill(Phase.begin(), Phase.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    return false;
  }
  auto significant = [&](std::size_t i) { return Re[i] * Re[i] + Im[i] * Im[i] >= d; };
  auto angle = [&](std::size_t i) { return ArcTan2_Safe(Im[i], Re[i]) * 180.0 / kPi; };
  int32_t turns = 0;
  // Holds the direction of the last counted wrap: 1 after a step upwards through 180, -1 after one
  // downwards, 0 before the first. It decides the direction where the step itself does not.
  int32_t f = 0;
  bool haveLast = false;  // a significant point came before
  double m = 0.0;         // its angle
  for (std::size_t o = 0; o < n; ++o) {
    if (!significant(o)) {
      // An insignificant point lies in the current turn; the next significant point is compared with the last
      // significant one before it, so the count carries across.
      Phase[o] = 360.0 * turns;
      continue;
    }
    const double F = angle(o);
    if (haveLast) {
      const double H = F - m;
      // A step of 180 degrees fits both directions equally, so it is left to the branches below,
      // which go on in the direction kept in f and take upwards when there is none.
      if (std::fabs(std::fabs(H) - 180.0) >= d) {
        const bool wrap = (F * m >= 0 && std::fabs(H) > 180.0) || (F * m < 0 && (Re[o] < 0 || std::fabs(H) > 180.0));
        if (wrap) {
          // From 170 to -170 the step H is -340; F < 0 gives f = 1, turns becomes 1 and the point
          // gets -170 + 360 = 190. The way back from -170 to 170 gives f = -1 and undoes the turn.
          f = F < 0 ? 1 : -1;
          turns += f;
        }
      } else if (f > 0) {
        if (F < 0) ++turns;
      } else if (f < 0) {
        if (F > 0) --turns;
      } else if (F <= 0) {
        ++turns;
      }
    }
    Phase[o] = F + 360.0 * turns;
    // The raw angle is kept, not the unwrapped one, since the next step compares angles in the
    // range of ArcTan2_Safe.
    m = F;
    haveLast = true;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Abscissa checks

void Check_UniqueAbscPoints(const TCurveDataGraph& CD) {
  if (CD.UniqueAbscPoints()) return;
  TStringVector lines;
  Add_FormatLine("Abscissa non-unique in \"%s\". Please, refer to help.", {CD.GetLegendStr()}, lines);
  throw Exception(lines.front());
}

bool Is_SameAbscissa(const TCurveDataBase& CD1, const TCurveDataBase& CD2) {
  // The count is compared first because the loop reads both curves by the same index.
  if (CD1.NumPoints() != CD2.NumPoints()) return false;
  if (!Equal_RelTol(CD1.xMin(), CD2.xMin(), 1e-12)) return false;
  for (int32_t i = 0; i < CD1.NumPoints(); ++i) {
    if (!Equal_RelTol(CD1.Get_xAxisValue(i), CD2.Get_xAxisValue(i), 1e-12)) return false;
  }
  return true;
}
