#pragma once

// XG_Utils mapping: one set of rules for turning pixels into values and back along the axes of a graph, polar
// angles, hit tests, snapping values while a marker moves, sizing the graph layout and rotating balloon geometry.
// Pure functions; rounding to an integer goes to the nearest integer with halves to the even neighbour.
//
// The value-position rules are the general library's AxisValue_ToPos and AxisPos_ToValue; the dat_lig scale factor
// is LigAxisScale.  No non-finite value ever reaches an integer: a value whose position is not finite maps to the
// start edge of the axis (GR.Left, or GR.Bottom for ordinates), and finite positions are clamped into
// -32000..32000 before they are rounded.

#include <cmath>
#include <cstdint>
#include <span>

#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// Pixels a mapped position is clamped into.
inline constexpr double kMaxPixelCoord = 32000.0;

// The mapping of values to positions along one axis (AxisValue_ToPos) with its coefficients computed once, for
// loops over many values: the branch on the axis type is taken once per call of ToPixels/ToPositions, not once per
// value.  A value object; cheap to copy.
class AxisValueMapper {
 public:
  // aDir 0 runs with the positions (horizontal), 1 against them (vertical), exchanged on the negative
  // logarithmic types; any other direction maps everything to aPosRange.min.  An invalid value or position range
  // maps everything to the axis origin, as AxisValue_ToPos does.
  AxisValueMapper(TAxisTypes aType,
                  int32_t aDir,
                  const TMinMaxRec& aValueRange,
                  double aLigScale,
                  double aLigShift,
                  const TMinMaxRec& aPosRange);

  // The position of v (may be infinite or NaN for a value the scale cannot place).
  double ToPos(double v) const {
    switch (kind_) {
      case Kind::Constant:
        return origin_;
      case Kind::Linear:
        return origin_ + sign_ * Linear(v);
      case Kind::PosLog:
        return origin_ + sign_ * PosLog(v);
      case Kind::NegLog:
        return origin_ + sign_ * NegLog(v);
      case Kind::Lig:
        return origin_ + sign_ * Lig(v);
      case Kind::Po4:
        return origin_ + sign_ * Po4(v);
      case Kind::Ro4:
        return origin_ + sign_ * Ro4(v);
    }
    return origin_;
  }
  // Round(ToPos(v)) clamped into -32000..32000 when the position is finite, else StartEdge().
  int32_t ToPixel(double v) const { return PosToPixel(ToPos(v)); }
  int32_t PosToPixel(double p) const {
    if (!std::isfinite(p)) return startEdge_;
    p = p < -kMaxPixelCoord ? -kMaxPixelCoord : (p > kMaxPixelCoord ? kMaxPixelCoord : p);
    return static_cast<int32_t>(std::lrint(p));
  }
  // The pixel of a value without a finite position: aPosRange.min for direction 0, aPosRange.max for direction 1
  // (the left edge of an abscissa, the bottom edge of an ordinate), rounded.
  int32_t StartEdge() const { return startEdge_; }

  // ToPos and ToPixel of every value; the output spans must be at least as long as aValues.
  void ToPositions(std::span<const double> aValues, std::span<double> aPositions) const;
  void ToPixels(std::span<const double> aValues, std::span<int32_t> aPixels) const;

 private:
  enum class Kind : uint8_t { Constant, Linear, PosLog, NegLog, Lig, Po4, Ro4 };

  double Linear(double v) const { return (v - ref_) * scale_; }
  double PosLog(double v) const { return v > 0 ? std::log(v * invRef_) * scale_ : 0.0; }
  double NegLog(double v) const { return v < 0 ? std::log(v * invRef_) * scale_ : 0.0; }
  double Lig(double v) const { return (std::asinh((v - ligShift_) * ligK_) - ref_) * scale_; }
  double Po4(double v) const {
    const double t = (v - ref_) * invSpan_;
    return t * std::fabs(t) * t * t * scale_;
  }
  double Ro4(double v) const {
    const double t = (v - ref_) * invSpan_;
    return std::copysign(std::sqrt(std::sqrt(std::fabs(t))), t) * scale_;
  }
  template <class Out, class Map>
  void Loop(std::span<const double> values, Out* out, Map map) const;
  template <class Out>
  void MapAll(std::span<const double> aValues, Out* aOut) const;

  Kind kind_ = Kind::Constant;
  double origin_ = 0.0;   // the position at offset 0
  double sign_ = 1.0;     // +1: origin + offset, -1: origin - offset
  double ref_ = 0.0;      // value (or asinh value) at offset 0
  double invRef_ = 0.0;   // 1 / the logarithmic reference value
  double scale_ = 0.0;    // pixels per scale unit
  double invSpan_ = 0.0;  // 1 / (max - min) of the warped types
  double ligK_ = 1.0;
  double ligShift_ = 0.0;
  int32_t startEdge_ = 0;
};

// The mappers of a range record: abscissa along GR.Left..GR.Right (direction 0), ordinate along GR.Top..GR.Bottom
// (direction 1).
AxisValueMapper Make_AbscMapper(const TGraphRangeRec& G);
AxisValueMapper Make_OrdiMapper(const TGraphRangeRec& G);

// Values at pixels and pixels of values along the axis of G.
double Get_AbscValueAtX(const TGraphRangeRec& G, int32_t x);
double Get_OrdiValueAtY(const TGraphRangeRec& G, int32_t y);
int32_t Get_XAtAbscValue(const TGraphRangeRec& G, double v);
int32_t Get_YAtOrdiValue(const TGraphRangeRec& G, double v);
// (value at aPix1, value at aPix2), ordered.
TMinMaxRec Get_AbscRangeAtPixels(const TGraphRangeRec& G, int32_t aPix1, int32_t aPix2);
TMinMaxRec Get_OrdiRangeAtPixels(const TGraphRangeRec& G, int32_t aPix1, int32_t aPix2);

// The value at a point by G.GraphType: the axis mappings on cartesian and contour graphs; on polar graphs the angle
// -atan2(Yc - y, x - Xc) in degrees (points above the centre have negative angles) and the value at the distance
// from the centre along 0..R0; 0 on balloon graphs.
double Get_AbscValueAtPixel(const TGraphRangeRec& G, const TPoint& P);
double Get_OrdiValueAtPixel(const TGraphRangeRec& G, const TPoint& P);

// ---------------------------------------------------------------------------------------------------------------
// Polar angles (degrees)

// Folds aAngle into -180..180, then dpt_SemiHi clamps it into -90..90 and dpt_SemiLo sends (-90, 0) to -90 and
// [0, 90) to 90.  True when the clamp changed the angle (never for dpt_Full).
bool Limit_PolarAngle(TGraphPolarTypes aPolarType, double& aAngle);
// The two end positions of a polar marker: (0, 180) full, (0, 90) upper, (180, 90) lower half circle.
TDualZahl Get_PolarMarkerEndAngles(TGraphPolarTypes aPolarType);
// The distance from the centre is at most R0; on the upper half circle the point is not below the centre, on the
// lower one not above it (the centre row belongs to both).
bool PtInPolarCircle(const TPoint& P, const T4Point& aCircle);
struct PolarLegendYPos {
  int32_t Y = 0;
  bool OnDrawnPart = false;
};
// y := aY1 when aFlag, else aY2; on the drawn part when above the centre (upper half), below it (lower half), or
// always (full circle).
PolarLegendYPos Get_PolarLegendYPos(bool aFlag, const T4Point& aCircle, int32_t aY1, int32_t aY2);

// ---------------------------------------------------------------------------------------------------------------
// Hit tests and rectangles

// The axis a point belongs to: the level legend (contour and balloon graphs) is gar_zAxis; below three quarters of
// the graph rectangle's height gar_xAxis; else gar_yAxis on contour graphs, and gar_zRAxis right of the middle or
// gar_zLAxis otherwise.  Rectangles have exclusive right and bottom edges.
TGraphAxisTypes Get_AxisTypeAtPoint(const TPoint& P,
                                    TGraphTypes aGraphType,
                                    const TRect& aGraphRect,
                                    const TRect& aLevelLegendRect);
// The five-pixel square centred on P: (x - 2, y - 2, x + 3, y + 3).
TRect Get_PointClickRect(const TPoint& P);
struct SizingStrips {
  TRect Bottom;
  TRect Left;
  TRect Right;
};
// The strips of thickness t below, left and right of A (the right one spans B's height).
SizingStrips Get_SizingStrips(const TRect& A, const TRect& B, int32_t t);

// ---------------------------------------------------------------------------------------------------------------
// Snapping while markers move (a, b: pixel lengths given by the marker code; w: the value span)

double Get_SnapResolution(double a, double b, bool aCoarse, double w);
// r * RoundHalfAway(v / r); v unchanged when |r| <= 1e-100.
double Snap_Value(double r, double v);
// Directions 0 and 3: r * Floor_Tol(v / r) - r; 1 and 2: r + r * Ceil_Tol(v / r); v unchanged when |r| < 1e-100 or
// for other directions.
double Snap_ValueStep(double r, int32_t aDirection, double v);
// a * RoundHalfAway(v / a) with a = 1 (coarse) or 0.1.
double Round_ToUnitOrTenth(bool aCoarse, double v);

// ---------------------------------------------------------------------------------------------------------------
// Layout sizing

struct GraphSymbolSizes {
  int32_t Size = 0;       // Round(10 ppi / 72)
  int32_t Half = 0;       // Size div 2
  int32_t Quarter = 0;    // Half div 2
  int32_t TwoThirds = 0;  // MulDiv(2, Size, 3)
};
GraphSymbolSizes Get_GraphSymbolSizes(int32_t aPixelsPerInch);
// At the recorded screen resolution.
GraphSymbolSizes Get_GraphSymbolSizes();

// The size of aRect while one side is dragged to (X, Y): side 0 left, 1 right (the inclusive height kept), 2 top,
// 3 bottom (the inclusive width kept); other sides give the inclusive size.
TWHRec Get_SizeFromDraggedSide(int32_t aSide, int32_t X, int32_t Y, const TRect& aRect);
// aSize adapted to the ratio q = height / width (unchanged for q <= 0): the direction becomes gsd_Horiz for a width
// below 1 and gsd_Vert for a height below 1; gsd_Fixed adapts whichever dimension keeps the size inside aSize.
TWHRec Get_AspectSize(const TWHRec& aSize, TGraphSizingDirTypes aDir, double q);
// Resizes the layout to aWanted (W + H <= 0: the aspect size of the current graph rectangle, then centred in
// aWindowRect): the width and height differences go to the right and bottom edges of every rectangle but LevelLeg.
void Apply_GraphSize(
    TGraphSizingDirTypes aDir, const TRect& aWindowRect, const TWHRec& aWanted, TGraphRectRec& aRects, double q);
// The legend font size for the available size aAvail, from the font size and the measured extent of
// "agiWQÄ123_" in that font: with both W and H only the smaller counts; W > 0: Round(s W / (0.1 cx) / 30), else
// H > 0: Round(s H / cy / 20); clamped into 2 .. aFontSize (the font only shrinks).
int32_t Get_LegendFontSize(int32_t aFontSize, const TWHRec& aTextExtent, const TWHRec& aAvail);
// The text whose extent Get_LegendFontSize takes.
inline constexpr char kLegendFontSizeSample[] =
    "agiWQ\xC3\x84"
    "123_";

// ---------------------------------------------------------------------------------------------------------------
// Balloon rotation and annotation frames

// The rotation matrix of aRot's angles (degrees) multiplied in the order of the letters of aOrder (oar_zyx is
// Rz Ry Rx).
T3Matrix Get_BallonRotMatrix(TOrderAxisRotTypes aOrder, const TBallonScaleRotRec& aRot);
T3Vector Rotate_BallonVector(const T3Vector& v, TOrderAxisRotTypes aOrder, const TBallonScaleRotRec& aRot);
TTriRec Rotate_BallonTriRec(const TTriRec& T, TOrderAxisRotTypes aOrder, const TBallonScaleRotRec& aRot);

// Frame style 3 becomes 2 unless aIsometric; other styles unchanged.
int32_t Get_AnnotFrameStyle(bool aIsometric, int32_t aFrameStyle);
