#pragma once

#include <Eigen/Dense>

namespace KolvarLib {

// One venue item as the engine holds it: a straight segment of the audience in the side view of the column
// (metres; x horizontal away from the column, y height) with a target level at either end.  The field order is
// the order of the seven values per item at the engine's interface.
struct VenueItem {
  double x1 = 0.0;         // x of the first end, m
  double x2 = 0.0;         // x of the second end, m
  double y1 = 0.0;         // y of the first end, m
  double y2 = 0.0;         // y of the second end, m
  double SPL1 = 0.0;       // target level at the first end, dB re 20 uPa
  double SPL2 = 0.0;       // target level at the second end, dB re 20 uPa
  bool IsPrimary = false;  // true: the item carries a level target; false: silent or don't-care item
};

// The listener points of one venue item, five vectors of one length n (n >= 1, or all empty when the item gives
// no samples).  Samples run from the lower ray to the upper one.
struct VenueItemSamples {
  Eigen::VectorXi angleIndex;  // index of the ray on the angle grid that starts at -90 degrees
  Eigen::VectorXd target;      // primary: target pressure (Pa) times distance (m); otherwise NaN, or 0 (don't care)
  Eigen::VectorXd distance;    // distance of the point from the way's reference point, m
  Eigen::VectorXd position;    // distance of the point from the item's lower-angle end, m
  Eigen::VectorXd weight;      // length of the item the point stands for, m; 0 at the ends and for non-primary items
};

// Grid index of an angle in degrees on the grid that starts at -90 degrees and advances by stepDeg: the angle
// rounded to the nearest grid angle, halves upwards (floor, not std::round, so that exact halves go up).
// This one formula gives the index range of an item and the rays that sample it, so both always agree.
[[nodiscard]] int AngleIndex(double angleDeg, double stepDeg);

// Samples one venue item into listener points as seen from the reference point (cx, cy) of one way of a column
// whose main axis is (cosAlpha, sinAlpha): one point wherever a ray at a whole multiple of the engine's angle
// step meets the item's line.  implicitDontCare chooses the target of non-primary items (0 instead of NaN).
// An item with an end at the reference point, or whose line passes through it, gives no samples (its rays never
// meet the line at a finite point).  The angle step is that of the engine settings.
[[nodiscard]] VenueItemSamples SampleListeners(
    VenueItem item, double cx, double cy, double cosAlpha, double sinAlpha, bool implicitDontCare);

// Meets the rays of the angle grid with the line through two points given in polar form around the reference
// point (distances r1, r2 in m, angles a1 <= a2 in degrees from the main axis).  One row per ray from
// AngleIndex(a1) to AngleIndex(a2) of the engine's angle step, ascending; column 0 is the distance from the
// reference point to the intersection, column 1 its distance from the first point.  A line through the reference
// point (no finite intersections) gives a matrix without rows.
[[nodiscard]] Eigen::MatrixXd IntersectRaysWithItem(double r1, double r2, double a1, double a2);

}  // namespace KolvarLib
