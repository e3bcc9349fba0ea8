#pragma once

// Curve-to-pixel mapping: turns the values of one curve component into integer pixel points of a graph before the
// curve drawing paints them.  Shared by the cartesian and the polar drawing:
//   - Map_XToRect / Map_YToRect: a value's pixel on the graph's axis scales (x from the range minimum at the rect's
//     left, z from the minimum at its bottom; rounded half to even, clamped to -32000..32000, a value without a
//     finite position at the left (x) or bottom (z) edge);
//   - MapCurveToPoints_Thinned: one point per new pixel column;
//   - MapCurveToPoints_MinMax: the line outline, with all samples of one pixel column merged into a vertical stroke
//     and the line clipped to the visible band between the clip rect's top and bottom;
//   - MapCurveToPoints_ContPhase: the outline of a continuous-phase curve shown as a real or imaginary part, with
//     points inserted so that the line follows the phase (one per 45 degrees of phase change);
//   - MapCurveToPoints_Polar, MapCurveToManuPoints (the drag handles), MapOriginToGraphRect (the foot of spikes
//     and bars).
//
// The routines fill a caller-owned std::vector, which grows as needed: the result is exactly the points the
// mapping produced.  The sample range is the x range narrowed by the curve's processing window; a curve outside it
// gives no points, and any error while mapping gives no points.  Samples are walked in ascending shown abscissa
// (backwards through the indices when a negative abscissa stretch makes the abscissa fall with the index), and a
// curve of a single point maps to that point when it lies in the range.  Qt-free.

#include <cstdint>
#include <vector>

#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Utils_Mapping.h"
#include "XG_Utils_Records.h"

// What the cartesian routines need of the graph: GraphRect the rect the values map onto, GraphRectClip the rect
// whose top and bottom bound the visible band of lines, the x and z (value) ranges, axis types and lig centres
// (dat_lig axes, scale LigAxisScale) and the Bode type the graph shows.
struct TCurveMapRec {
  TRect GraphRect;
  TRect GraphRectClip;
  TMinMaxRec xRange;
  TMinMaxRec zRange;
  TAxisTypes xAxisType = dat_lin;
  TAxisTypes zAxisType = dat_lin;
  double xLigCenter = 0.0;
  double zLigCenter = 0.0;
  TBodeTypes BodeType = btReal;
};

// The value of component aComp (1 the first, any other the second) of a Bode pair.
inline double Get_ValueComponent(const Complex& aPair, int32_t aComp) { return aComp == 1 ? aPair.x : aPair.y; }
// The axis type a component is drawn on: dat_lin for the phase part (component 2) of a two-part Bode type, else
// aAxisType.
TAxisTypes Get_ComponentAxisType(TBodeTypes aBodeType, int32_t aComp, TAxisTypes aAxisType);

// The pixel mapping of one component: the two axis mappers built once for loops over many values.
class TCurvePixelMapper {
 public:
  TCurvePixelMapper(const TCurveMapRec& M, int32_t aComp);
  int32_t X(double x) const { return x_.ToPixel(x); }
  int32_t Y(double v) const { return y_.ToPixel(v); }
  TPoint P(double x, double v) const { return {X(x), Y(v)}; }

 private:
  AxisValueMapper x_;
  AxisValueMapper y_;
};

int32_t Map_XToRect(const TCurveMapRec& M, double x);
// z on M's z axis (component 1's axis type).
int32_t Map_YToRect(const TCurveMapRec& M, double z);

// The crossing of the segment A-B with the row aEdge: (A.X, aEdge) for a vertical segment (or one parallel to the
// row), else the line through A and B intersected with the row, x rounded half to even.
TPoint Clip_ToBandEdge(const TPoint& A, const TPoint& B, int32_t aEdge);

// A polyline kept inside the band Top..Bottom: points beyond an edge are replaced by the crossings of the line
// with that edge (Add_ClippedLinePoint); merged pixel columns add their vertical extent (Add_ColumnExtent).
class TClippedLine {
 public:
  TClippedLine(std::vector<TPoint>& aPoints, int32_t aTop, int32_t aBottom);
  // A point inside the band is appended, after the crossing with the edge it re-entered by when the line was
  // outside.  A point beyond an edge: nothing while the line stays beyond that edge; both crossings when it jumps
  // from beyond one edge to beyond the other; the crossing of its edge when it leaves the band.
  void Add_ClippedLinePoint(const TPoint& P);
  // The stroke of a merged column at x with rows aMin..aMax whose middle point M was just added: nothing when
  // aMin >= aMax or both lie beyond the same edge; inside the band (x, max), (x, min), M; beyond the top edge the
  // visible part as an excursion (x, top), (x, max), (x, top), beyond the bottom (x, bottom), (x, min), (x, bottom).
  void Add_ColumnExtent(int32_t x, int32_t aMin, int32_t aMax, const TPoint& M);
  bool IsOutside() const { return outside_; }

 private:
  bool Beyond(const TPoint& P) const { return P.Y < top_ || P.Y > bottom_; }
  int32_t EdgeOf(const TPoint& P) const { return P.Y < top_ ? top_ : bottom_; }

  std::vector<TPoint>& points_;
  int32_t top_;
  int32_t bottom_;
  bool outside_ = false;
  TPoint lastOutside_;
};

// The number of points a phase change of aDeltaDeg degrees is drawn with: round(|delta| / 45), at least 1 and at
// most 65 536; 1 for a change that is not finite.
int32_t Get_ContPhaseIntervalPoints(double aDeltaDeg);

// The routines.  Each clears aPoints, fills it and returns its size.
int32_t MapCurveToPoints_Thinned(const TCurveMapRec& M,
                                 const TCurveDataGraph& CD,
                                 int32_t aComp,
                                 std::vector<TPoint>& aPoints);
int32_t MapCurveToPoints_MinMax(const TCurveMapRec& M,
                                const TCurveDataGraph& CD,
                                int32_t aComp,
                                std::vector<TPoint>& aPoints);
// For curves with continuous phase shown as btReal, btImag or btComplex (component 1 the real part, 2 the
// imaginary part).
int32_t MapCurveToPoints_ContPhase(const TCurveMapRec& M,
                                   const TCurveDataGraph& CD,
                                   int32_t aComp,
                                   std::vector<TPoint>& aPoints);
// One point per sample: the abscissa is the angle in degrees (0 pointing up, counter-clockwise on the screen), the
// radius the value on the z scale from 0.02 R0 (z minimum) to R0 (z maximum), clamped to 0..R0; y is at least
// GraphRect.Top for dpt_SemiLo and at most GraphRect.Bottom for dpt_Full and dpt_SemiHi.  An error keeps the
// points mapped so far.
int32_t MapCurveToPoints_Polar(const TRect& GraphRect,
                               const T4Point& Pol,
                               const TMinMaxRec& zRange,
                               std::vector<TPoint>& aPoints,
                               const TCurveDataGraph& CD,
                               int32_t aComp,
                               TBodeTypes aBodeType,
                               TAxisTypes zAxisType,
                               double zLigCenter);
// The pixel of every sample into the handle of the same index (no thinning) when M.xRange is a usable linear
// range; no handles otherwise or on an error.  Returns the number of handles.
int32_t MapCurveToManuPoints(const TCurveMapRec& M,
                             const TCurveDataGraph& CD,
                             int32_t aComp,
                             TCurveManuPointArr& aHandles);
// The pixel of x = 0, z = 0, clamped into GraphRect (x between left and right, y between top and bottom).
TPoint MapOriginToGraphRect(const TCurveMapRec& M);
