#pragma once

// The reference sphere of the 3-D balloon view as geometry: the longitude/latitude grid nodes, the radii of grid,
// scale arcs, numbers, coordinate axes and projection arc, the projection arc with its dot, and the texts and
// positions of every label.  The 3-D window draws it with OpenGL (BallonAxis_Draw); everything that decides a
// number or a position is here.

#include <cstdint>
#include <string>
#include <vector>

#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// A text at a point of the view.
struct TBallonAxisLabel {
  std::string Text;
  T3Vector Pos;
  friend bool operator==(const TBallonAxisLabel&, const TBallonAxisLabel&) = default;
};

// Alpha of a line colour by its paint type: opaque 1.0, merge 0.5, transparent 0.2.
double GridLinePaintType_ToAlpha(TGridLinePaintTypes aPaintType);

class TBallonAxis {
 public:
  TBallonAxis();

  // Node counts from the resolution and the unit vectors of the grid nodes: node (i, j) at
  // theta = i pi / (Ntheta - 1), phi = j 2 pi / Nphi.
  void Setup();
  TBallonAxisResTypes AxisResType() const { return FAxisResType; }
  // Stores the resolution and runs Setup when it differs.
  void Set_AxisResType(TBallonAxisResTypes aValue);
  // s = fourth root of max(aSpacing, 1) x 0.001: coordinate axes 1 + 200 s, projection arc 1 + 50 s, grid
  // 1 + 2 s, scale arcs 0.95 (1 + 200 s), numbers 1 + 200 s.
  void Set_BallonGridSpacing(int32_t aSpacing);
  // The largest of the coordinate-axis, numbers and grid radii.
  double Get_MaxExtention() const;
  void Set_GridLineColors(const TGridLineColorRec& aLongGrid,
                          const TGridLineColorRec& aLatGrid,
                          const TGridLineColorRec& aLongArc,
                          const TGridLineColorRec& aLatArc);
  void Set_GridItemColors(TColor aProjectionArcColor, TColor aProjectionDotColor);
  void Set_FontColors(TColor aFontColorNumbers, TColor aFontColorLegend);
  void Set_GridStyleBallonType(TGridStyleBallonTypes aValue, bool aHasCoordAxis);
  // 36 arc points at theta = 10 k - 180 degrees (k = 0..35, from the south pole), phi = the arc angle; the dot at
  // theta = the dot angle on the same meridian.
  void Setup_ProjectionArc(double aProjectionArcRotAngle, double aProjectionDotRotAngle);

  // Scale numbers at radius LabelsExtendFactor: every third node of the equator row (Ntheta div 2) with its
  // azimuth, then every third row of the meridian at phi = 0 except the equator row with its polar angle, both
  // in whole degrees.
  std::vector<TBallonAxisLabel> Get_NumberLabels() const;
  // "+X", "+Y", "+Z", "-X", "-Y", "-Z" at +-1.07 L on their axes, L = CoordAxisExtendFactor.
  std::vector<TBallonAxisLabel> Get_AxisLabels() const;

  int32_t Nphi() const { return FNphi; }
  int32_t Ntheta() const { return FNtheta; }
  int32_t EquatorRow() const { return FNtheta / 2; }
  const T3VectorMatrix& SpCoords() const { return FSpCoords; }
  const T3VectorVector& ProjectionArc() const { return FProjectionArc; }
  const T3Vector& ProjectionDot() const { return FProjectionDot; }
  TGridStyleBallonTypes GridStyleBallonType() const { return FGridStyleBallonType; }
  bool HasCoordAxis() const { return FHasCoordAxis; }
  const TGridLineColorRec& LongGrid() const { return FLongGrid; }
  const TGridLineColorRec& LatGrid() const { return FLatGrid; }
  const TGridLineColorRec& LongArc() const { return FLongArc; }
  const TGridLineColorRec& LatArc() const { return FLatArc; }
  TColor ProjectionArcColor() const { return FProjectionArcColor; }
  TColor ProjectionDotColor() const { return FProjectionDotColor; }
  TColor FontColorNumbers() const { return FFontColorNumbers; }
  TColor FontColorLegend() const { return FFontColorLegend; }
  double CoordAxisExtendFactor() const { return FCoordAxisExtendFactor; }
  double ProjectionArcExtendFactor() const { return FProjectionArcExtendFactor; }
  double GridExtendFactor() const { return FGridExtendFactor; }
  double LabelsExtendFactor() const { return FLabelsExtendFactor; }
  double LabelsArcExtendFactor() const { return FLabelsArcExtendFactor; }
  double GridLineWidth() const { return FGridLineWidth; }
  double LabelsArcLineWidth() const { return FLabelsArcLineWidth; }
  double ProjectionArcLineWidth() const { return FProjectionArcLineWidth; }
  double ProjectionDotSize() const { return FProjectionDotSize; }

 private:
  T3VectorMatrix FSpCoords;
  T3VectorVector FProjectionArc;
  T3Vector FProjectionDot;
  int32_t FNphi = 0;
  int32_t FNtheta = 0;
  TBallonAxisResTypes FAxisResType = bar_10Deg;
  TGridStyleBallonTypes FGridStyleBallonType = TGridStyleBallonTypes::gsb_GridLabels;
  bool FHasCoordAxis = false;
  TGridLineColorRec FLongGrid{}, FLatGrid{}, FLongArc{}, FLatArc{};
  TColor FProjectionArcColor = 0;
  TColor FProjectionDotColor = 0;
  TColor FFontColorNumbers = 0;
  TColor FFontColorLegend = 0;
  double FCoordAxisExtendFactor = 1.2;
  double FProjectionArcExtendFactor = 1.05;
  double FGridExtendFactor = 1.002;
  double FLabelsExtendFactor = 1.2 * 0.95 * 1.05;
  double FLabelsArcExtendFactor = 1.2 * 0.95;
  double FGridLineWidth = 1.0;
  double FLabelsArcLineWidth = 1.0;
  double FProjectionArcLineWidth = 3.0;
  double FProjectionDotSize = 7.0;
};
