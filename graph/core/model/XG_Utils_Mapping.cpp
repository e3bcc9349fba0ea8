/*
 * Converts between axis values and pixels for a graph, and works out angles, hit areas, snapping,
 * sizes and rotations around it. An AxisValueMapper is built once from an axis type, a direction,
 * a value range and a pixel range; its constructor reduces these to an origin, a sign and a few
 * constants, which the mapping loops then apply to each value. The reverse direction, pixel to
 * value, goes through AxisPos_ToValue with the same axis description, so both must be given
 * matching arguments. The remaining functions hold no state and work only on their arguments,
 * apart from the symbol sizes that can be taken from the screen resolution.
 */
#include "XG_Utils_Mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "ColorCodec.h"
#include "W_Math0.h"
#include "W_Math2.h"
#include "W_Procs_Geometry.h"

namespace xg_mapping {

TMinMaxRec HorizRange(const TRect& R) { return {static_cast<double>(R.Left), static_cast<double>(R.Right)}; }
TMinMaxRec VertRange(const TRect& R) { return {static_cast<double>(R.Top), static_cast<double>(R.Bottom)}; }

// Round(x) (halves to even) into the 32-bit range; NaN gives 0.  Sizes computed from ratios stay integers this
// way whatever the ratio is.
int32_t Round_ToInt32(double x) {
  // NaN has to be caught first: it passes through clamp unchanged, and converting it to an integer
  // is undefined.
  if (std::isnan(x)) return 0;
  // The same limit serves both signs, so the lowest result is -2147483647, one above the smallest
  // int32_t.
  constexpr double kLimit = 2147483647.0;
  x = std::clamp(x, -kLimit, kLimit);
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. Clamping beforehand keeps the cast
  // within the range where it is defined.
  return static_cast<int32_t>(std::nearbyint(x));
}

}  // namespace xg_mapping

// ---------------------------------------------------------------------------------------------------------------
// AxisValueMapper

AxisValueMapper::AxisValueMapper(TAxisTypes aType,
                                 int32_t aDir,
                                 const TMinMaxRec& aValueRange,
                                 double aLigScale,
                                 double aLigShift,
                                 const TMinMaxRec& aPosRange) {
  // Positions are later formed as origin plus sign times offset. A negative log axis measures its
  // offsets from vmax instead of vmin, so origin and sign are swapped to the opposite end; the
  // larger value still lands at the right or top.
  const bool negLog = IsNegLogAxisType(aType);
  if (aDir == 0) {
    origin_ = negLog ? aPosRange.max : aPosRange.min;
    sign_ = negLog ? -1.0 : 1.0;
  } else if (aDir == 1) {
    // Pixel Y grows downwards, so a vertical axis starts at the bottom edge and subtracts its
    // offsets.
    origin_ = negLog ? aPosRange.min : aPosRange.max;
    sign_ = negLog ? 1.0 : -1.0;
  } else {
    origin_ = aPosRange.min;
  }
  // This is the left or bottom edge by direction alone, so on a negative log axis it is the edge
  // opposite origin_. A start that is not finite must not reach the pixel conversion.
  const double start = aDir == 1 ? aPosRange.max : aPosRange.min;
  startEdge_ = std::isfinite(start) ? PosToPixel(start) : 0;

  // The value range is tested against its own axis type, because the branches below divide by its
  // span or take logarithms of its ratio. Positions are tested as a plain linear range. The origin
  // is already set, so returning early still leaves something to map to.
  const bool valid = MinMaxRec_IsValidForAxis(aValueRange, aType) && MinMaxRec_IsValidForAxis(aPosRange, dat_lin);
  if (!valid || (aDir != 0 && aDir != 1)) return;  // Kind::Constant: every value at the origin
  const double p = aPosRange.max - aPosRange.min;
  const double vmin = aValueRange.min, vmax = aValueRange.max;
  switch (aType) {
    case dat_lin:
    case dat_lib:
    case dat_liz:
    case dat_Date:
      // For values 0 to 10 over 200 pixels, scale_ is 20 pixels per unit, which puts value 5 at an
      // offset of 100.
      kind_ = Kind::Linear;
      ref_ = vmin;
      scale_ = p / (vmax - vmin);
      break;
    case dat_log:
    case dat_rat:
    case dat_oct:
      kind_ = Kind::PosLog;
      // The reciprocal is stored so that a value's ratio to vmin costs a multiplication. For 1 to
      // 1000 over 300 pixels each decade takes 100 pixels, so value 10 lies at offset 100.
      invRef_ = 1.0 / vmin;
      scale_ = p / std::log(vmax / vmin);
      break;
    case dat_lon:
    case dat_rne:
    case dat_one:
      kind_ = Kind::NegLog;
      // Both ends are negative in a range such as -100 to -1, and vmin / vmax is then 100 with a
      // positive logarithm. Offset 0 belongs to vmax and offset p to vmin, matching the swapped
      // origin.
      invRef_ = 1.0 / vmax;
      scale_ = p / std::log(vmin / vmax);
      break;
    case dat_lig: {
      TMinMaxRec scaled;
      double k = 1;
      // The range is scaled first and then passed through arcsinh, so ref_ and scale_ are in
      // arcsinh units. The factor k and the shift are kept because a single value needs the same
      // scaling before its own arcsinh.
      LigAxis_ScaleRange(aValueRange, scaled, k, aLigScale, aLigShift);
      const TMinMaxRec a = ArcSinh_OfRange(scaled);
      kind_ = Kind::Lig;
      ligK_ = k;
      ligShift_ = aLigShift;
      ref_ = a.min;
      scale_ = p / (a.max - a.min);
      break;
    }
    case dat_Po4:
    case dat_Ro4:
      kind_ = aType == dat_Po4 ? Kind::Po4 : Kind::Ro4;
      ref_ = vmin;
      // These two types first reduce a value to its fraction of the span, so scale_ is the full
      // pixel length and not pixels per unit.
      invSpan_ = 1.0 / (vmax - vmin);
      scale_ = p;
      break;
  }
}

template <class Out, class Map>
void AxisValueMapper::Loop(std::span<const double> values, Out* out, Map map) const {
  // Local copies need not be read again after each write through out, which for double output
  // could otherwise be taken to alias the members. The loop runs over values.size(), so the caller
  // must have checked that out has that much room.
  const double origin = origin_, sign = sign_;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double pos = origin + sign * map(values[i]);
    // The output type decides at compile time, so pixels and exact positions share one formula and
    // differ only in the final rounding.
    if constexpr (std::is_same_v<Out, int32_t>) {
      out[i] = PosToPixel(pos);
    } else {
      out[i] = pos;
    }
  }
}

// One loop per scale type, each with its offset function inlined.
template <class Out>
void AxisValueMapper::MapAll(std::span<const double> aValues, Out* aOut) const {
  switch (kind_) {
    case Kind::Constant:
      Loop(aValues, aOut, [](double) { return 0.0; });
      break;
    case Kind::Linear:
      Loop(aValues, aOut, [this](double v) { return Linear(v); });
      break;
    case Kind::PosLog:
      Loop(aValues, aOut, [this](double v) { return PosLog(v); });
      break;
    case Kind::NegLog:
      Loop(aValues, aOut, [this](double v) { return NegLog(v); });
      break;
    case Kind::Lig:
      Loop(aValues, aOut, [this](double v) { return Lig(v); });
      break;
    case Kind::Po4:
      Loop(aValues, aOut, [this](double v) { return Po4(v); });
      break;
    case Kind::Ro4:
      Loop(aValues, aOut, [this](double v) { return Ro4(v); });
      break;
  }
}

void AxisValueMapper::ToPositions(std::span<const double> aValues, std::span<double> aPositions) const {
  // The check comes before the first write, so a short buffer is left untouched when this throws.
  // A longer one is accepted, and its surplus elements are not written.
  if (aPositions.size() < aValues.size()) throw ERangeError();
  MapAll(aValues, aPositions.data());
}

void AxisValueMapper::ToPixels(std::span<const double> aValues, std::span<int32_t> aPixels) const {
  if (aPixels.size() < aValues.size()) throw ERangeError();
  MapAll(aValues, aPixels.data());
}

AxisValueMapper Make_AbscMapper(const TGraphRangeRec& G) {
  // The mapper takes its ranges from G at this moment; build a new one after the graph rectangle
  // or axis range changes.
  return AxisValueMapper(G.AxisType, 0, G.R, LigAxisScale, G.LigShift, xg_mapping::HorizRange(G.GR));
}

AxisValueMapper Make_OrdiMapper(const TGraphRangeRec& G) {
  // With GR.Top 50, GR.Bottom 250 and a linear range of 0 to 10, value 0 maps to 250 and value 10
  // to 50.
  return AxisValueMapper(G.AxisType, 1, G.R, LigAxisScale, G.LigShift, xg_mapping::VertRange(G.GR));
}

// ---------------------------------------------------------------------------------------------------------------
// Values and pixels

double Get_AbscValueAtX(const TGraphRangeRec& G, int32_t x) {
  return AxisPos_ToValue(G.AxisType, 0, xg_mapping::HorizRange(G.GR), LigAxisScale, G.LigShift, G.R, x);
}

double Get_OrdiValueAtY(const TGraphRangeRec& G, int32_t y) {
  return AxisPos_ToValue(G.AxisType, 1, xg_mapping::VertRange(G.GR), LigAxisScale, G.LigShift, G.R, y);
}

// Each call builds a complete mapper, including any logarithms. For many values on one axis, make
// the mapper once and use ToPixels.
int32_t Get_XAtAbscValue(const TGraphRangeRec& G, double v) { return Make_AbscMapper(G).ToPixel(v); }

int32_t Get_YAtOrdiValue(const TGraphRangeRec& G, double v) { return Make_OrdiMapper(G).ToPixel(v); }

TMinMaxRec Get_AbscRangeAtPixels(const TGraphRangeRec& G, int32_t aPix1, int32_t aPix2) {
  TMinMaxRec r{Get_AbscValueAtX(G, aPix1), Get_AbscValueAtX(G, aPix2)};
  // The two pixels may come in either order, so the ends are put in ascending order here.
  if (r.min > r.max) MinMaxRec_Flip(r);
  return r;
}

TMinMaxRec Get_OrdiRangeAtPixels(const TGraphRangeRec& G, int32_t aPix1, int32_t aPix2) {
  TMinMaxRec r{Get_OrdiValueAtY(G, aPix1), Get_OrdiValueAtY(G, aPix2)};
  // Going down the screen lowers the value, so pixels given from top to bottom normally arrive
  // here reversed.
  if (r.min > r.max) MinMaxRec_Flip(r);
  return r;
}

double Get_AbscValueAtPixel(const TGraphRangeRec& G, const TPoint& P) {
  switch (G.GraphType) {
    case TGraphTypes::gt_Cartesian:
    case TGraphTypes::gt_Contour:
      return Get_AbscValueAtX(G, P.X);
    case TGraphTypes::gt_Polar: {
      const TPoint c = G.Pol.P();
      // The vertical difference is centre minus point because pixel Y grows downwards. The leading
      // minus then makes angles grow clockwise: with the usual (y, x) argument order, a point
      // right of the centre gives 0 and one straight below gives 90.
      return -ArcTan2_Safe(static_cast<double>(c.Y) - P.Y, static_cast<double>(P.X) - c.X) * 180 / kPi;
    }
    case TGraphTypes::gt_Ballon:
      break;
  }
  return 0;
}

double Get_OrdiValueAtPixel(const TGraphRangeRec& G, const TPoint& P) {
  switch (G.GraphType) {
    case TGraphTypes::gt_Cartesian:
    case TGraphTypes::gt_Contour:
      return Get_OrdiValueAtY(G, P.Y);
    case TGraphTypes::gt_Polar: {
      const TPoint c = G.Pol.P();
      const double d = std::hypot(static_cast<double>(P.X) - c.X, static_cast<double>(P.Y) - c.Y);
      // The radius acts as a horizontal axis running from 0 at the centre to R0 at the rim, hence
      // direction 0 whatever the angle of the point.
      return AxisPos_ToValue(G.AxisType, 0, {0.0, static_cast<double>(G.Pol.R0())}, LigAxisScale, G.LigShift, G.R, d);
    }
    case TGraphTypes::gt_Ballon:
      break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Polar angles

bool Limit_PolarAngle(TGraphPolarTypes aPolarType, double& aAngle) {
  aAngle = Wrap_AngleDeg(aAngle, 180);
  // The angle is remembered after wrapping, so the result reports only a move caused by the half
  // circle. A change made by the wrap alone returns false, although aAngle has been rewritten.
  const double before = aAngle;
  switch (aPolarType) {
    case TGraphPolarTypes::dpt_SemiHi:
      aAngle = std::clamp(aAngle, -90.0, 90.0);
      break;
    case TGraphPolarTypes::dpt_SemiLo:
      // Angles in the missing upper half go to the nearer end: -30 becomes -90 and 30 becomes 90.
      // Exactly 0 is equally far from both and goes to 90.
      if (aAngle > -90 && aAngle < 0) {
        aAngle = -90;
      } else if (aAngle >= 0 && aAngle < 90) {
        aAngle = 90;
      }
      break;
    case TGraphPolarTypes::dpt_Full:
      break;
  }
  return aAngle != before;
}

TDualZahl Get_PolarMarkerEndAngles(TGraphPolarTypes aPolarType) {
  // Each pair lies within the part that Limit_PolarAngle permits for the same polar type, so the
  // two must be changed together.
  switch (aPolarType) {
    case TGraphPolarTypes::dpt_Full:
      return {0, 180};
    case TGraphPolarTypes::dpt_SemiHi:
      return {0, 90};
    case TGraphPolarTypes::dpt_SemiLo:
      return {180, 90};
  }
  return {0, 0};
}

bool PtInPolarCircle(const TPoint& P, const T4Point& aCircle) {
  const TPoint c = aCircle.P();
  // Widening before the subtraction matters because squares soon pass 32 bits: 60000 pixels
  // squared is 3.6e9. Comparing squares avoids a root, and the rim counts as inside: an offset of
  // (3, 4) with radius 5 is a hit.
  const int64_t dx = static_cast<int64_t>(P.X) - c.X, dy = static_cast<int64_t>(P.Y) - c.Y;
  const int64_t r = aCircle.R0();
  if (dx * dx + dy * dy > r * r) return false;
  switch (aCircle.PolarType()) {
    case TGraphPolarTypes::dpt_SemiHi:
      return P.Y <= c.Y;
    case TGraphPolarTypes::dpt_SemiLo:
      return P.Y >= c.Y;
    case TGraphPolarTypes::dpt_Full:
      break;
  }
  return true;
}

PolarLegendYPos Get_PolarLegendYPos(bool aFlag, const T4Point& aCircle, int32_t aY1, int32_t aY2) {
  PolarLegendYPos r;
  r.Y = aFlag ? aY1 : aY2;
  switch (aCircle.PolarType()) {
    case TGraphPolarTypes::dpt_SemiHi:
      // The comparison is strict, so a legend exactly at Y0 does not count as lying on the drawn
      // half.
      r.OnDrawnPart = r.Y < aCircle.Y0;
      break;
    case TGraphPolarTypes::dpt_SemiLo:
      r.OnDrawnPart = r.Y > aCircle.Y0;
      break;
    case TGraphPolarTypes::dpt_Full:
      r.OnDrawnPart = true;
      break;
  }
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Hit tests and rectangles

TGraphAxisTypes Get_AxisTypeAtPoint(const TPoint& P,
                                    TGraphTypes aGraphType,
                                    const TRect& aGraphRect,
                                    const TRect& aLevelLegendRect) {
  const bool levelLegend = aGraphType == TGraphTypes::gt_Contour || aGraphType == TGraphTypes::gt_Ballon;
  const TRect& L = aLevelLegendRect;
  // The legend is tested first so that it wins where it overlaps an axis zone. Its right and
  // bottom edges are exclusive, so an empty rectangle never matches.
  if (levelLegend && P.X >= L.Left && P.X < L.Right && P.Y >= L.Top && P.Y < L.Bottom) {
    return TGraphAxisTypes::gar_zAxis;
  }
  const TRect& R = aGraphRect;
  // This is three quarters of the way down: Top 100 and Bottom 500 give 375 + 25 = 400. Nothing
  // below tests whether P lies inside the graph, so every point gets some axis.
  const int32_t yb = MulDiv(R.Bottom, 3, 4) + MulDiv(R.Top, 1, 4);
  const int32_t xm = MulDiv(R.Left + R.Right, 1, 2);
  if (P.Y > yb) return TGraphAxisTypes::gar_xAxis;
  if (aGraphType == TGraphTypes::gt_Contour) return TGraphAxisTypes::gar_yAxis;
  return P.X > xm ? TGraphAxisTypes::gar_zRAxis : TGraphAxisTypes::gar_zLAxis;
}

TRect Get_PointClickRect(const TPoint& P) { return Get_SquareRectAt(4, P.X, P.Y); }

SizingStrips Get_SizingStrips(const TRect& A, const TRect& B, int32_t t) {
  SizingStrips s;
  // The bottom and left strips lie just outside A with thickness t. The right strip starts at A's
  // right edge but ends t beyond B's, so it also covers whatever lies between the two, at B's
  // height.
  s.Bottom = {A.Left, A.Bottom, A.Right, A.Bottom + t};
  s.Left = {A.Left - t, A.Top, A.Left, A.Bottom};
  s.Right = {A.Right, B.Top, B.Right + t, B.Bottom};
  return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Snapping.  Rounding to whole steps stays in doubles (std::round is half away from zero), so a value far beyond
// the integer range never reaches an integer.

double Get_SnapResolution(double a, double b, bool aCoarse, double w) {
  // A step of 0 makes Snap_Value return its input, so this result switches snapping off. Otherwise
  // the step is a fraction of w: with w = 200, a = 100 and coarse mode, b = 50 gives 2 while b =
  // 10 gives 20.
  if (a <= 0) return 0;
  if (b / a >= 0.25) return std::fabs(w * (aCoarse ? 0.01 : 0.001));
  return std::fabs(w * (aCoarse ? 0.1 : 0.01));
}

double Snap_Value(double r, double v) {
  // This also avoids dividing by a zero step. With r = 0.5, 1.3 becomes 0.5 * round(2.6) = 1.5.
  if (std::fabs(r) <= 1e-100) return v;
  return r * std::round(v / r);
}

double Snap_ValueStep(double r, int32_t aDirection, double v) {
  // Written as a negation so that a NaN step also leaves v unchanged.
  if (!(std::fabs(r) >= 1e-100)) return v;
  switch (aDirection) {
    case 0:
    case 3:
      // With a positive step, a value on the grid moves exactly one step, while one between grid
      // lines goes to the second line away. For r = 0.5, 1.3 goes down to 0.5 here, or up to 2.0
      // in the other branch.
      return r * Floor_Tol(v / r) - r;
    case 1:
    case 2:
      return r + r * Ceil_Tol(v / r);
    default:
      return v;
  }
}

double Round_ToUnitOrTenth(bool aCoarse, double v) {
  const double a = aCoarse ? 1.0 : 0.1;
  return a * std::round(v / a);
}

// ---------------------------------------------------------------------------------------------------------------
// Layout sizing

GraphSymbolSizes Get_GraphSymbolSizes(int32_t aPixelsPerInch) {
  GraphSymbolSizes s;
  // Ten points at 72 to the inch: 96 pixels per inch gives 13.33, so 13. The integer halvings then
  // give 6 and 3, and two thirds rounds to 9.
  s.Size = xg_mapping::Round_ToInt32(10.0 * aPixelsPerInch / 72);
  s.Half = s.Size / 2;
  s.Quarter = s.Half / 2;
  s.TwoThirds = MulDiv(2, s.Size, 3);
  return s;
}

GraphSymbolSizes Get_GraphSymbolSizes() { return Get_GraphSymbolSizes(Get_ScreenPixelsPerInch()); }

TWHRec Get_SizeFromDraggedSide(int32_t aSide, int32_t X, int32_t Y, const TRect& aRect) {
  // Sizes count both edge pixels, which is why 1 is added below. Only the dragged dimension is
  // replaced, and it can drop to zero or below when the pointer passes the opposite edge.
  TWHRec s{Get_RectWidthIncl(aRect), Get_RectHeightIncl(aRect)};
  switch (aSide) {
    case 0:
      s.W = aRect.Right - X + 1;
      break;
    case 1:
      s.W = X - aRect.Left + 1;
      break;
    case 2:
      s.H = aRect.Bottom - Y + 1;
      break;
    case 3:
      s.H = Y - aRect.Top + 1;
      break;
    default:
      break;
  }
  return s;
}

TWHRec Get_AspectSize(const TWHRec& aSize, TGraphSizingDirTypes aDir, double q) {
  TWHRec s = aSize;
  // q is height divided by width. The negated test rejects NaN as well as zero and negative
  // ratios, returning the size unchanged.
  if (!(q > 0)) return s;
  // A dimension below 1 cannot serve as the base, so it is derived from the other one; this also
  // keeps a zero width out of the division below. If both are below 1, the second test decides.
  if (s.W < 1) aDir = TGraphSizingDirTypes::gsd_Horiz;
  if (s.H < 1) aDir = TGraphSizingDirTypes::gsd_Vert;
  switch (aDir) {
    case TGraphSizingDirTypes::gsd_Fixed:
      // The size is fitted inside the given one, never enlarged apart from rounding. With q = 0.5,
      // 300 x 200 becomes 300 x 150, and 300 x 100 becomes 200 x 100.
      if (q <= static_cast<double>(s.H) / s.W) {
        s.H = xg_mapping::Round_ToInt32(q * s.W);
      } else {
        s.W = xg_mapping::Round_ToInt32(s.H / q);
      }
      break;
    case TGraphSizingDirTypes::gsd_Horiz:
      s.W = xg_mapping::Round_ToInt32(s.H / q);
      break;
    case TGraphSizingDirTypes::gsd_Vert:
      s.H = xg_mapping::Round_ToInt32(q * s.W);
      break;
  }
  return s;
}

void Apply_GraphSize(
    TGraphSizingDirTypes aDir, const TRect& aWindowRect, const TWHRec& aWanted, TGraphRectRec& aRects, double q) {
  // A wanted size whose sides add up to zero or less is a request to fit the current graph to the
  // ratio q. The sum is widened so that it cannot overflow.
  const bool aspect = static_cast<int64_t>(aWanted.W) + aWanted.H <= 0;
  const TWHRec current{Get_RectWidthIncl(aRects.Graph), Get_RectHeightIncl(aRects.Graph)};
  const TWHRec wanted = aspect ? Get_AspectSize(current, aDir, q) : aWanted;
  const int32_t dW = wanted.W - current.W;
  const int32_t dH = wanted.H - current.H;
  // Every rectangle gets the same change at its right and bottom edges, so each top left corner
  // stays put and the margins around the graph keep their width.
  TRect* sized[] = {&aRects.Graph, &aRects.NumLeg, &aRects.AxisLeg, &aRects.ExLeg, &aRects.AnnotLeg, &aRects.Env};
  for (TRect* r : sized) {
    r->Right += dW;
    r->Bottom += dH;
  }
  if (!aspect) return;
  // Must follow the resize, because it uses the new width of Env. Half the spare width is added to
  // both sides: a window of 1000 and an Env of 800 shift everything by 100. There is no shift to
  // the left.
  const int32_t shift = (Get_RectWidthIncl(aWindowRect) - Get_RectWidthIncl(aRects.Env)) / 2;
  if (shift <= 0) return;
  for (TRect* r : sized) {
    r->Left += shift;
    r->Right += shift;
  }
}

int32_t Get_LegendFontSize(int32_t aFontSize, const TWHRec& aTextExtent, const TWHRec& aAvail) {
  int32_t w = aAvail.W, h = aAvail.H;
  // When both sides are usable, only the smaller one limits the font, and the width wins a tie.
  // The product is widened because two large sides could overflow 32 bits.
  if (static_cast<int64_t>(w) * h > 0) {
    if (w <= h) {
      h = 0;
    } else {
      w = 0;
    }
  }
  double s = aFontSize;
  if (w > 0) {
    // The divisors combine to three times the text width: size 12 with 100 pixels of room and text
    // 50 wide gives 8. A text extent of zero or less keeps the original size.
    if (aTextExtent.W > 0) s = std::nearbyint(s * w / (0.1 * aTextExtent.W) / 30);
  } else if (h > 0) {
    if (aTextExtent.H > 0) s = std::nearbyint(s * h / aTextExtent.H / 20);
  }
  // The font is only ever reduced, but the floor of 2 is applied last and so wins even over a
  // smaller aFontSize.
  s = std::min(s, static_cast<double>(aFontSize));
  s = std::max(s, 2.0);
  return static_cast<int32_t>(s);
}

// ---------------------------------------------------------------------------------------------------------------
// Balloon rotation and annotation frames

T3Matrix Get_BallonRotMatrix(TOrderAxisRotTypes aOrder, const TBallonScaleRotRec& aRot) {
  const double toRad = kPi / 180;
  const T3Matrix Rx = RotMatrix3_X(aRot.Rot.x * toRad);
  const T3Matrix Ry = RotMatrix3_Y(aRot.Rot.y * toRad);
  const T3Matrix Rz = RotMatrix3_Z(aRot.Rot.z * toRad);
  // Rotations do not commute, so the order of the factors matters; the letters of each enumerator
  // give them from left to right. A value outside the enumerators falls through to the zyx
  // product.
  switch (aOrder) {
    case oar_zyx:
      return Matrix3_Mul3(Rz, Ry, Rx);
    case oar_yxz:
      return Matrix3_Mul3(Ry, Rx, Rz);
    case oar_xyz:
      return Matrix3_Mul3(Rx, Ry, Rz);
    case oar_zxy:
      return Matrix3_Mul3(Rz, Rx, Ry);
    case oar_yzx:
      return Matrix3_Mul3(Ry, Rz, Rx);
    case oar_xzy:
      return Matrix3_Mul3(Rx, Rz, Ry);
  }
  return Matrix3_Mul3(Rz, Ry, Rx);
}

T3Vector Rotate_BallonVector(const T3Vector& v, TOrderAxisRotTypes aOrder, const TBallonScaleRotRec& aRot) {
  return Matrix3_MulVec(Get_BallonRotMatrix(aOrder, aRot), v);
}

TTriRec Rotate_BallonTriRec(const TTriRec& T, TOrderAxisRotTypes aOrder, const TBallonScaleRotRec& aRot) {
  // One matrix serves all three corners, which saves rebuilding the sines and cosines for each and
  // turns the triangle as a rigid whole.
  const T3Matrix M = Get_BallonRotMatrix(aOrder, aRot);
  return {Matrix3_MulVec(M, T.P1), Matrix3_MulVec(M, T.P2), Matrix3_MulVec(M, T.P3)};
}

int32_t Get_AnnotFrameStyle(bool aIsometric, int32_t aFrameStyle) {
  // Style 3 is kept only in isometric mode and otherwise falls back to 2; other styles pass
  // through unchanged.
  return aFrameStyle == 3 && !aIsometric ? 2 : aFrameStyle;
}
