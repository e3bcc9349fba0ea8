#include "XG_Curve_Mapping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "W_Math0.h"
#include "W_MathInterpolate.h"
#include "W_MathZ.h"

namespace curve_mapping {

// A first sample this close below the narrowed minimum (relative) counts as lying on it.
constexpr double kSampleTol = 1e-12;
// The largest number of points one interval of a continuous-phase line is drawn with.
constexpr int32_t kMaxContPhasePoints = 65536;
constexpr double kDegPerContPhasePoint = 45.0;

// The samples a cartesian routine maps, walked in ascending displayed abscissa: xR the x range narrowed by the
// processing window; positions 0..imax, position p being sample Index(p) (the sample indices run backwards when
// a negative abscissa stretch makes the abscissa fall with the index); [p1, p2] the positions inside xR (p2 < p1
// when it lies between two neighbours).
struct SampleRange {
  TMinMaxRec xR;
  int32_t p1 = 0;
  int32_t p2 = -1;
  int32_t imax = -1;
  bool falling = false;
  int32_t Index(int32_t p) const { return falling ? imax - p : p; }
};

bool Get_SampleRange(const TCurveMapRec& M, const TCurveDataGraph& CD, SampleRange& S) {
  S.xR = M.xRange;
  if (!CD.Correct_Range_ProcWin(S.xR)) return false;
  if (!(S.xR.min <= S.xR.max) || !MinMaxRec_Overlap(S.xR, M.xRange)) return false;
  TMinMaxRec samples = S.xR;
  int32_t i1 = 0;
  int32_t i2 = -1;
  int32_t imin = 0;
  if (!CD.CorrectRange(samples, i1, i2, imin, S.imax)) {
    // The range test needs a curve of some width: the samples of a curve at one abscissa (a single point) are
    // inside when that abscissa lies in the range.
    const TMinMaxRec own = CD.Get_xRangeOrdered();
    if (own.min != own.max || !(S.xR.min <= own.min && own.min <= S.xR.max)) return false;
    S.imax = CD.NumPoints() - 1;
    S.p1 = 0;
    S.p2 = S.imax;
    return S.imax >= 0;
  }
  S.falling = S.imax > 0 && CD.Get_xAxisValue(S.imax) < CD.Get_xAxisValue(0);
  S.p1 = S.falling ? S.imax - i2 : i1;
  S.p2 = S.falling ? S.imax - i1 : i2;
  return true;
}

// The value of a component at sample i and at abscissa x (interpolated between the neighbours).
double ValueAt(const TCurveDataGraph& CD, TBodeTypes aBodeType, int32_t aComp, int32_t i) {
  return Get_ValueComponent(CD.Get_Value_BodeType(aBodeType, i, false), aComp);
}
double ValueAtX(const TCurveDataGraph& CD, TBodeTypes aBodeType, int32_t aComp, double x) {
  return Get_ValueComponent(CD.Get_Value_BodeType(aBodeType, x, false, true), aComp);
}

// The column merging of the line outline: points of a new pixel column are appended (clipped); further points of
// the same column widen its rows, and closing the column adds its middle point and its vertical extent.
class ColumnMerger {
 public:
  ColumnMerger(std::vector<TPoint>& aPoints, const TRect& aClip) : line_(aPoints, aClip.Top, aClip.Bottom) {}

  // aForce appends P whatever its column (the ends of the line).
  void Add(const TPoint& P, bool aForce) {
    if (aForce || P.X > lastX_) {
      Close();
      line_.Add_ClippedLinePoint(P);
    } else if (!open_) {
      open_ = true;
      min_ = max_ = P.Y;
    } else {
      min_ = std::min(min_, P.Y);
      max_ = std::max(max_, P.Y);
    }
    lastX_ = P.X;
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    const TPoint m{lastX_, static_cast<int32_t>((static_cast<int64_t>(min_) + max_) / 2)};
    line_.Add_ClippedLinePoint(m);
    line_.Add_ColumnExtent(lastX_, min_, max_, m);
  }

 private:
  TClippedLine line_;
  // No column yet: the first point always starts one.
  int32_t lastX_ = INT32_MIN;
  bool open_ = false;
  int32_t min_ = 0;
  int32_t max_ = 0;
};

// The phase pair (magnitude, continuous phase in degrees) of the continuous-phase line.
Complex MagPhaseAt(const TCurveDataGraph& CD, int32_t i) { return CD.Get_Value_BodeType(btMagPhase, i, true); }
Complex MagPhaseAtX(const TCurveDataGraph& CD, double x) { return CD.Get_Value_BodeType(btMagPhase, x, true, true); }

// One node of a continuous-phase line: an abscissa with its phase pair.
struct PhaseNode {
  double x = 0.0;
  Complex mp;
};

}  // namespace curve_mapping

using namespace curve_mapping;

// ---------------------------------------------------------------------------------------------------------------
// Pixels

TAxisTypes Get_ComponentAxisType(TBodeTypes aBodeType, int32_t aComp, TAxisTypes aAxisType) {
  return aComp == 2 && BodeType_SplitPart(aBodeType, 2) == btPhase ? dat_lin : aAxisType;
}

TCurvePixelMapper::TCurvePixelMapper(const TCurveMapRec& M, int32_t aComp)
    : x_(M.xAxisType,
         0,
         M.xRange,
         LigAxisScale,
         M.xLigCenter,
         {static_cast<double>(M.GraphRect.Left), static_cast<double>(M.GraphRect.Right)}),
      y_(Get_ComponentAxisType(M.BodeType, aComp, M.zAxisType),
         1,
         M.zRange,
         LigAxisScale,
         M.zLigCenter,
         {static_cast<double>(M.GraphRect.Top), static_cast<double>(M.GraphRect.Bottom)}) {}

int32_t Map_XToRect(const TCurveMapRec& M, double x) { return TCurvePixelMapper(M, 1).X(x); }
int32_t Map_YToRect(const TCurveMapRec& M, double z) { return TCurvePixelMapper(M, 1).Y(z); }

TPoint MapOriginToGraphRect(const TCurveMapRec& M) {
  const TCurvePixelMapper map(M, 1);
  const TRect& r = M.GraphRect;
  return {std::clamp(map.X(0.0), std::min(r.Left, r.Right), std::max(r.Left, r.Right)),
          std::clamp(map.Y(0.0), std::min(r.Top, r.Bottom), std::max(r.Top, r.Bottom))};
}

// ---------------------------------------------------------------------------------------------------------------
// Clipping to the band

TPoint Clip_ToBandEdge(const TPoint& A, const TPoint& B, int32_t aEdge) {
  if (A.X == B.X || A.Y == B.Y) return {A.X, aEdge};
  const double x = A.X + static_cast<double>(aEdge - A.Y) * (B.X - A.X) / (B.Y - A.Y);
  return {static_cast<int32_t>(std::nearbyint(std::clamp(x, -kMaxPixelCoord, kMaxPixelCoord))), aEdge};
}

TClippedLine::TClippedLine(std::vector<TPoint>& aPoints, int32_t aTop, int32_t aBottom)
    : points_(aPoints), top_(std::min(aTop, aBottom)), bottom_(std::max(aTop, aBottom)) {}

void TClippedLine::Add_ClippedLinePoint(const TPoint& P) {
  if (!Beyond(P)) {
    if (outside_) {
      points_.push_back(Clip_ToBandEdge(lastOutside_, P, EdgeOf(lastOutside_)));
      outside_ = false;
    }
    points_.push_back(P);
    return;
  }
  if (outside_) {
    if (EdgeOf(P) != EdgeOf(lastOutside_)) {
      points_.push_back(Clip_ToBandEdge(lastOutside_, P, EdgeOf(lastOutside_)));
      points_.push_back(Clip_ToBandEdge(lastOutside_, P, EdgeOf(P)));
    }
  } else if (!points_.empty()) {
    points_.push_back(Clip_ToBandEdge(P, points_.back(), EdgeOf(P)));
  }
  lastOutside_ = P;
  outside_ = true;
}

void TClippedLine::Add_ColumnExtent(int32_t x, int32_t aMin, int32_t aMax, const TPoint& M) {
  if (aMin >= aMax) return;
  if ((aMax < top_) || (aMin > bottom_)) return;  // both beyond the same edge
  const int32_t lo = std::clamp(aMin, top_, bottom_);
  const int32_t hi = std::clamp(aMax, top_, bottom_);
  if (!outside_) {
    if (M.Y < hi) {
      points_.push_back({x, hi});
      if (lo < M.Y) points_.push_back({x, lo});
      points_.push_back(M);
    }
  } else if (M.Y < top_) {
    // The middle lies above the band: the visible part reaches down from the top edge.
    points_.push_back({x, top_});
    points_.push_back({x, hi});
    points_.push_back({x, top_});
  } else if (M.Y > bottom_) {
    points_.push_back({x, bottom_});
    points_.push_back({x, lo});
    points_.push_back({x, bottom_});
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Cartesian routines

int32_t MapCurveToPoints_Thinned(const TCurveMapRec& M,
                                 const TCurveDataGraph& CD,
                                 int32_t aComp,
                                 std::vector<TPoint>& aPoints) {
  aPoints.clear();
  try {
    SampleRange S;
    if (!Get_SampleRange(M, CD, S) || S.p2 < S.p1) return 0;
    const TCurvePixelMapper map(M, aComp);
    const int32_t left = std::min(M.GraphRect.Left, M.GraphRect.Right);
    const int32_t right = std::max(M.GraphRect.Left, M.GraphRect.Right);
    const int32_t top = std::min(M.GraphRectClip.Top, M.GraphRectClip.Bottom);
    const int32_t bottom = std::max(M.GraphRectClip.Top, M.GraphRectClip.Bottom);
    int32_t lastX = 0;
    for (int32_t k = S.p1; k <= S.p2; ++k) {
      const int32_t i = S.Index(k);
      TPoint p = map.P(CD.Get_xAxisValue(i), ValueAt(CD, M.BodeType, aComp, i));
      if (p.X < left || p.X > right) continue;
      if (k == S.p1 || k == S.p2 || p.X > lastX) {
        p.Y = std::clamp(p.Y, top, bottom);
        aPoints.push_back(p);
        lastX = p.X;
      }
    }
  } catch (const std::exception&) {
    aPoints.clear();
  }
  return static_cast<int32_t>(aPoints.size());
}

int32_t MapCurveToPoints_MinMax(const TCurveMapRec& M,
                                const TCurveDataGraph& CD,
                                int32_t aComp,
                                std::vector<TPoint>& aPoints) {
  aPoints.clear();
  try {
    SampleRange S;
    if (!Get_SampleRange(M, CD, S)) return 0;
    const TCurvePixelMapper map(M, aComp);
    const TBodeTypes bt = M.BodeType;
    ColumnMerger line(aPoints, M.GraphRectClip);
    if (S.p2 < S.p1) {
      // The range lies between two samples: its two ends with the values interpolated there.
      line.Add(map.P(S.xR.min, ValueAtX(CD, bt, aComp, S.xR.min)), true);
      line.Add(map.P(S.xR.max, ValueAtX(CD, bt, aComp, S.xR.max)), true);
      return static_cast<int32_t>(aPoints.size());
    }
    int32_t first = S.p1;
    if (S.p1 > 0) {
      line.Add(map.P(S.xR.min, ValueAtX(CD, bt, aComp, S.xR.min)), true);
      // A first sample lying on the minimum within the tolerance (but below it) is that point already.
      if (CD.Get_xAxisValue(S.Index(S.p1)) < S.xR.min) ++first;
    }
    for (int32_t k = first; k <= S.p2; ++k) {
      const bool lastOfCurve = k == S.p2 && k == S.imax;
      const int32_t i = S.Index(k);
      line.Add(map.P(CD.Get_xAxisValue(i), ValueAt(CD, bt, aComp, i)), lastOfCurve);
    }
    if (S.p2 < S.imax) {
      line.Add(map.P(S.xR.max, ValueAtX(CD, bt, aComp, S.xR.max)), true);
    }
    line.Close();
  } catch (const std::exception&) {
    aPoints.clear();
  }
  return static_cast<int32_t>(aPoints.size());
}

int32_t Get_ContPhaseIntervalPoints(double aDeltaDeg) {
  const double n = std::nearbyint(std::fabs(aDeltaDeg) / kDegPerContPhasePoint);
  if (!std::isfinite(n) || n < 1.0) return 1;
  return n >= kMaxContPhasePoints ? kMaxContPhasePoints : static_cast<int32_t>(n);
}

int32_t MapCurveToPoints_ContPhase(const TCurveMapRec& M,
                                   const TCurveDataGraph& CD,
                                   int32_t aComp,
                                   std::vector<TPoint>& aPoints) {
  aPoints.clear();
  try {
    SampleRange S;
    if (!Get_SampleRange(M, CD, S)) return 0;
    const TCurvePixelMapper map(M, aComp);
    const bool real = M.BodeType == btReal || (M.BodeType == btComplex && aComp == 1);
    // The pixel of a phase pair at x (the plotted part of the complex value); the y mapper reads component 1's
    // axis, which for btReal, btImag and btComplex is the graph's z axis for both parts.
    const auto pixel = [&](double x, const Complex& mp) {
      const Complex z = Complex_FromMagPhaseDeg(mp);
      return map.P(x, real ? z.x : z.y);
    };

    // The nodes of the line: the narrowed ends where samples lie beyond them, the samples in between.
    std::vector<PhaseNode> nodes;
    const bool between = S.p2 < S.p1;
    if (between || S.p1 > 0) nodes.push_back({S.xR.min, MagPhaseAtX(CD, S.xR.min)});
    if (!between) {
      int32_t first = S.p1;
      if (S.p1 > 0 && CD.Get_xAxisValue(S.Index(S.p1)) < S.xR.min) ++first;
      for (int32_t k = first; k <= S.p2; ++k) {
        const int32_t i = S.Index(k);
        nodes.push_back({CD.Get_xAxisValue(i), MagPhaseAt(CD, i)});
      }
    }
    if (between || S.p2 < S.imax) nodes.push_back({S.xR.max, MagPhaseAtX(CD, S.xR.max)});

    ColumnMerger line(aPoints, M.GraphRectClip);
    if (nodes.size() == 1) {
      line.Add(pixel(nodes[0].x, nodes[0].mp), true);
      return static_cast<int32_t>(aPoints.size());
    }
    bool started = false;
    // Whether the previous interval ended with its end node (intervals of several points stop short of it).
    bool endDrawn = false;
    const size_t intervals = nodes.size() - 1;
    for (size_t j = 0; j < intervals; ++j) {
      const PhaseNode& a = nodes[j];
      const PhaseNode& b = nodes[j + 1];
      const bool lastInterval = j + 1 == intervals;
      int32_t n = Get_ContPhaseIntervalPoints(b.mp.y - a.mp.y);
      if (between) n = std::max(n, 2);
      if (n == 1) {
        // The end node; also the start node when no interval drew it (the line's start, or an interval of
        // several points before), so that the line passes every sample.
        if (!endDrawn) {
          line.Add(pixel(a.x, a.mp), !started);
          started = true;
        }
        line.Add(pixel(b.x, b.mp), lastInterval);
        endDrawn = true;
        started = true;
        continue;
      }
      // Positions 0..n-1 of n + 1 evenly spaced on the x axis scale (of n on the last interval, which so ends
      // with its end node).
      const int32_t positions = lastInterval ? n : n + 1;
      for (int32_t i = 0; i < n; ++i) {
        const double x =
            i == 0
                ? a.x
                : (lastInterval && i == n - 1
                       ? b.x
                       : Get_SpacedAxisValue_MinMax(i, positions, M.xAxisType, LigAxisScale, M.xLigCenter, a.x, b.x));
        const Complex mp = Interpolate_LinComplex(x, a.x, b.x, a.mp, b.mp);
        line.Add(pixel(x, mp), !started || (lastInterval && i == n - 1));
        started = true;
      }
      endDrawn = lastInterval;
    }
    line.Close();
  } catch (const std::exception&) {
    aPoints.clear();
  }
  return static_cast<int32_t>(aPoints.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Polar and handles

int32_t MapCurveToPoints_Polar(const TRect& GraphRect,
                               const T4Point& Pol,
                               const TMinMaxRec& zRange,
                               std::vector<TPoint>& aPoints,
                               const TCurveDataGraph& CD,
                               int32_t aComp,
                               TBodeTypes aBodeType,
                               TAxisTypes zAxisType,
                               double zLigCenter) {
  aPoints.clear();
  try {
    if (!CD.ValidData()) return 0;
    const double r0 = Pol.R0();
    const AxisValueMapper radius(Get_ComponentAxisType(aBodeType, aComp, zAxisType), 0, zRange, LigAxisScale,
                                 zLigCenter, {0.02 * r0, r0});
    const TGraphPolarTypes type = Pol.PolarType();
    const int32_t n = CD.NumPoints();
    aPoints.reserve(static_cast<size_t>(n));
    constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
    for (int32_t i = 0; i < n; ++i) {
      double r = radius.ToPos(ValueAt(CD, aBodeType, aComp, i));
      // A value without a finite radius lies at the start of the scale.
      r = std::isfinite(r) ? std::clamp(r, 0.0, std::max(r0, 0.0)) : std::max(0.02 * r0, 0.0);
      const double t = (90.0 + CD.Get_xAxisValue(i)) * kRadPerDeg;
      double dx = r * std::cos(t);
      double dy = r * std::sin(t);
      dx = std::isfinite(dx) ? std::clamp(dx, -kMaxPixelCoord, kMaxPixelCoord) : 0.0;
      dy = std::isfinite(dy) ? std::clamp(dy, -kMaxPixelCoord, kMaxPixelCoord) : 0.0;
      TPoint p{Pol.X0 + static_cast<int32_t>(std::nearbyint(dx)), Pol.Y0 - static_cast<int32_t>(std::nearbyint(dy))};
      if (type == TGraphPolarTypes::dpt_SemiLo) {
        p.Y = std::max(p.Y, GraphRect.Top);
      } else {
        p.Y = std::min(p.Y, GraphRect.Bottom);
      }
      aPoints.push_back(p);
    }
  } catch (const std::exception&) {
    // The points mapped so far stay.
  }
  return static_cast<int32_t>(aPoints.size());
}

int32_t MapCurveToManuPoints(const TCurveMapRec& M,
                             const TCurveDataGraph& CD,
                             int32_t aComp,
                             TCurveManuPointArr& aHandles) {
  aHandles.clear();
  if (!MinMaxRec_IsValidForAxis(M.xRange, dat_lin) || !CD.ValidData()) return 0;
  try {
    const TCurvePixelMapper map(M, aComp);
    const int32_t n = CD.NumPoints();
    aHandles.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      aHandles[static_cast<size_t>(i)].P = map.P(CD.Get_xAxisValue(i), ValueAt(CD, M.BodeType, aComp, i));
    }
  } catch (const std::exception&) {
    aHandles.clear();
  }
  return static_cast<int32_t>(aHandles.size());
}
