/*
 * Computes the geometry and label texts of the reference sphere and stores the colours and styles
 * set for it. Setup fills the table of unit vectors, Set_BallonGridSpacing sets the radii, and the
 * label getters combine the two on request. Stored nodes and arc points stay on the unit sphere,
 * so a spacing change needs no new Setup.
 */
#include "XG_Ballon_Axis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "W_Math2.h"
#include "W_Strings.h"

double GridLinePaintType_ToAlpha(TGridLinePaintTypes aPaintType) {
  switch (aPaintType) {
    case TGridLinePaintTypes::gp_Merge:
      return 0.5;
    case TGridLinePaintTypes::gp_Transparent:
      return 0.2;
    // Opaque shares the default branch, so an unknown paint type is drawn solid.
    case TGridLinePaintTypes::gp_Opaque:
    default:
      return 1.0;
  }
}

// Sets only the counts. The node table stays empty until Setup runs, and Set_AxisResType with the
// current resolution does not run it.
TBallonAxis::TBallonAxis() { BallonAxisRes_ToCounts(FAxisResType, FNphi, FNtheta); }

void TBallonAxis::Setup() {
  int32_t nphi = 0, ntheta = 0;
  BallonAxisRes_ToCounts(FAxisResType, nphi, ntheta);
  FNphi = nphi;
  FNtheta = ntheta;
  FSpCoords.assign(static_cast<size_t>(FNtheta), T3VectorVector(static_cast<size_t>(FNphi)));
  for (int32_t i = 0; i < FNtheta; ++i) {
    for (int32_t j = 0; j < FNphi; ++j) {
      // Rows include both poles, hence the division by FNtheta - 1; columns stop one step short of
      // the full turn, because column 0 closes the circle.
      const double theta = i * std::numbers::pi / (FNtheta - 1);
      const double phi = j * 2 * std::numbers::pi / FNphi;
      FSpCoords[i][j] = Spherical_ToCart({1.0, theta, phi});
    }
  }
}

void TBallonAxis::Set_AxisResType(TBallonAxisResTypes aValue) {
  if (aValue != FAxisResType) {
    FAxisResType = aValue;
    Setup();
  }
}

void TBallonAxis::Set_BallonGridSpacing(int32_t aSpacing) {
  // A spacing of 16 gives s = 0.002: axes and numbers at 1.4, projection arc at 1.1, grid at
  // 1.004, scale arcs at 1.33. Spacings below 1 count as 1.
  const double s = std::pow(static_cast<double>(std::max(aSpacing, 1)), 0.25) * 0.001;
  FCoordAxisExtendFactor = 1 + 200 * s;
  FProjectionArcExtendFactor = 1 + 50 * s;
  FGridExtendFactor = 1 + 2 * s;
  FLabelsArcExtendFactor = 0.95 * (1 + 200 * s);
  FLabelsExtendFactor = 1 + 200 * s;
}

double TBallonAxis::Get_MaxExtention() const {
  // The projection and scale arcs can be left out because they stay inside the coordinate axes.
  // The axis letters lie 7 percent further out than the axes.
  return std::max({FCoordAxisExtendFactor, FLabelsExtendFactor, FGridExtendFactor});
}

void TBallonAxis::Set_GridLineColors(const TGridLineColorRec& aLongGrid,
                                     const TGridLineColorRec& aLatGrid,
                                     const TGridLineColorRec& aLongArc,
                                     const TGridLineColorRec& aLatArc) {
  FLongGrid = aLongGrid;
  FLatGrid = aLatGrid;
  FLongArc = aLongArc;
  FLatArc = aLatArc;
}

void TBallonAxis::Set_GridItemColors(TColor aProjectionArcColor, TColor aProjectionDotColor) {
  FProjectionArcColor = aProjectionArcColor;
  FProjectionDotColor = aProjectionDotColor;
}

void TBallonAxis::Set_FontColors(TColor aFontColorNumbers, TColor aFontColorLegend) {
  FFontColorNumbers = aFontColorNumbers;
  FFontColorLegend = aFontColorLegend;
}

void TBallonAxis::Set_GridStyleBallonType(TGridStyleBallonTypes aValue, bool aHasCoordAxis) {
  FGridStyleBallonType = aValue;
  FHasCoordAxis = aHasCoordAxis;
}

void TBallonAxis::Setup_ProjectionArc(double aProjectionArcRotAngle, double aProjectionDotRotAngle) {
  FProjectionArc.resize(36);
  for (int k = 0; k < 36; ++k) {
    // The full circle is sampled in 10 degree steps up to 170, without repeating the first point.
    // The radius is 1; FProjectionArcExtendFactor is not applied here.
    FProjectionArc[k] = Spherical_ToCart({1.0, 10.0 * k - 180.0, aProjectionArcRotAngle}, true);
  }
  FProjectionDot = Spherical_ToCart({1.0, aProjectionDotRotAngle, aProjectionArcRotAngle}, true);
}

std::vector<TBallonAxisLabel> TBallonAxis::Get_NumberLabels() const {
  std::vector<TBallonAxisLabel> labels;
  if (FSpCoords.empty()) {
    return labels;
  }
  const double R = FLabelsExtendFactor;
  const int32_t eq = EquatorRow();
  for (int32_t j = 0; j < FNphi; j += 3) {
    labels.push_back({FloatToStr_Fixed(0, 360.0 / FNphi * j), Vec3_Scale(FSpCoords[eq][j], R)});
  }
  for (int32_t i = 0; i < FNtheta; i += 3) {
    // Node (eq, 0) already carries the azimuth 0, so a polar angle there would overprint it. With
    // 19 rows eq is 9, and the rows 0, 3, 6, 12, 15 and 18 give 0, 30, 60, 120, 150 and 180.
    if (i != eq) {
      labels.push_back({FloatToStr_Fixed(0, 180.0 / (FNtheta - 1) * i), Vec3_Scale(FSpCoords[i][0], R)});
    }
  }
  return labels;
}

std::vector<TBallonAxisLabel> TBallonAxis::Get_AxisLabels() const {
  const double d = 1.07 * FCoordAxisExtendFactor;
  return {{"+X", {d, 0, 0}},  {"+Y", {0, d, 0}},  {"+Z", {0, 0, d}},
          {"-X", {-d, 0, 0}}, {"-Y", {0, -d, 0}}, {"-Z", {0, 0, -d}}};
}
