#include "VenueItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "Interpolation.h"
#include "KolvarLibrary.h"

namespace KolvarLib {

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;
constexpr double kDegToRad = std::numbers::pi / 180.0;
// 10*log10(p0^2) with the reference pressure p0 = 2e-5 Pa.
const double kRefPressureSquaredDb = 10.0 * std::log10(2e-5 * 2e-5);
// A line whose homogeneous third component is this small relative to |P1|*|P2| passes through the reference
// point: its rays meet it nowhere, or at points too far away to carry meaning.
constexpr double kThroughCentreTolerance = 1e-12;

double AngleStepDeg() { return LibrarySettings().angle_step; }

// Angle in degrees of the point (x, y) seen from (cx, cy), from the main axis towards the column's up side.
// The ratio is clamped: rounding can push it a few ulps beyond +-1, where asin would give NaN.
double EndAngleDeg(double x, double y, double cx, double cy, double cosAlpha, double sinAlpha, double distance) {
  const double ratio = ((y - cy) * cosAlpha - (x - cx) * sinAlpha) / distance;
  return std::asin(std::clamp(ratio, -1.0, 1.0)) * kRadToDeg;
}

Eigen::MatrixXd IntersectRays(double r1, double r2, double a1, double a2, double stepDeg) {
  // Homogeneous coordinates in the frame of the column: origin at the reference point, first axis along the main
  // axis, second along the column's up direction.
  const Eigen::Vector3d p1(r1 * std::cos(a1 * kDegToRad), r1 * std::sin(a1 * kDegToRad), 1.0);
  const Eigen::Vector3d p2(r2 * std::cos(a2 * kDegToRad), r2 * std::sin(a2 * kDegToRad), 1.0);
  const Eigen::Vector3d line = p1.cross(p2);
  if (!(std::abs(line(2)) > kThroughCentreTolerance * p1.head<2>().norm() * p2.head<2>().norm())) {
    return Eigen::MatrixXd(0, 2);
  }
  const int k1 = AngleIndex(a1, stepDeg);
  const int k2 = AngleIndex(a2, stepDeg);
  // The ray of index k has the angle (k - k0) * step from the main axis, k0 being the index of 0 degrees.
  const int k0 = AngleIndex(0.0, stepDeg);
  const int n = std::max(0, k2 - k1 + 1);
  Eigen::MatrixXd result(n, 2);
  for (int row = 0; row < n; ++row) {
    const double theta = (k1 + row - k0) * stepDeg * kDegToRad;
    const Eigen::Vector3d ray(-std::sin(theta), std::cos(theta), 0.0);  // (0, 0, 1) x (cos, sin, 1)
    const Eigen::Vector3d meet = line.cross(ray);
    const Eigen::Vector2d q(meet(0) / meet(2), meet(1) / meet(2));
    result(row, 0) = q.norm();
    result(row, 1) = (q - p1.head<2>()).norm();
  }
  return result;
}

}  // namespace

int AngleIndex(double angleDeg, double stepDeg) {
  return static_cast<int>(std::floor((angleDeg + 90.0) / stepDeg + 0.5));
}

Eigen::MatrixXd IntersectRaysWithItem(double r1, double r2, double a1, double a2) {
  return IntersectRays(r1, r2, a1, a2, AngleStepDeg());
}

VenueItemSamples SampleListeners(
    VenueItem item, double cx, double cy, double cosAlpha, double sinAlpha, bool implicitDontCare) {
  const double step = AngleStepDeg();
  double d1 = std::hypot(item.x1 - cx, item.y1 - cy);
  double d2 = std::hypot(item.x2 - cx, item.y2 - cy);
  // An end at the reference point has no direction; such an item cannot be sampled.
  if (!(d1 > 0.0) || !(d2 > 0.0) || !std::isfinite(d1) || !std::isfinite(d2)) return {};
  double a1 = EndAngleDeg(item.x1, item.y1, cx, cy, cosAlpha, sinAlpha, d1);
  double a2 = EndAngleDeg(item.x2, item.y2, cx, cy, cosAlpha, sinAlpha, d2);
  int k1 = AngleIndex(a1, step);
  int k2 = AngleIndex(a2, step);
  if (k1 > k2) {
    // Samples run from the lower ray to the upper one: the lower-angle end becomes the first end.
    std::swap(item.x1, item.x2);
    std::swap(item.y1, item.y2);
    std::swap(item.SPL1, item.SPL2);
    std::swap(a1, a2);
    std::swap(k1, k2);
    std::swap(d1, d2);
  }
  const int n = k2 - k1 + 1;
  const Eigen::MatrixXd geometry = IntersectRays(d1, d2, a1, a2, step);
  if (geometry.rows() != n) return {};
  for (int k = 0; k < n; ++k) {
    const double distance = geometry(k, 0);
    if (!std::isfinite(distance) || !(distance > 0.0) || !std::isfinite(geometry(k, 1))) return {};
  }

  VenueItemSamples samples;
  samples.angleIndex = Eigen::VectorXi::LinSpaced(n, k1, k2);
  samples.distance = geometry.col(0);
  samples.position = geometry.col(1);
  samples.weight = Eigen::VectorXd::Zero(n);
  const Eigen::VectorXd& position = samples.position;

  if (item.IsPrimary) {
    // End levels scaled by their distances, so that 10^(L/20) is target pressure times distance.
    const double level1 = item.SPL1 + 10.0 * std::log10(d1 * d1) + kRefPressureSquaredDb;
    const double level2 = item.SPL2 + 10.0 * std::log10(d2 * d2) + kRefPressureSquaredDb;
    if (n == 1) {
      // Both table positions coincide: the level line along the item is not defined.
      samples.target = Eigen::VectorXd::Constant(1, std::numeric_limits<double>::quiet_NaN());
    } else {
      // The straight line through (position_0, L1) and (position_n-1, L2), also beyond them.
      const Eigen::Vector2d x(position(0), position(n - 1));
      const Eigen::Vector2d levels(level1, level2);
      const Eigen::VectorXd lineLevels = InterpolateColumn(x, levels, position, true);
      samples.target = DbToAmplitude(lineLevels);
      // Only the middle three fifths of the sampled span count, each point with half the distance between its
      // neighbours.
      const double span = position(n - 1) - position(0);
      for (int k = 1; k < n - 1; ++k) {
        if (std::abs(position(k) - position(0)) > 0.2 * span && std::abs(position(k) - position(n - 1)) > 0.2 * span) {
          samples.weight(k) = std::abs(position(k + 1) - position(k - 1)) / 2.0;
        }
      }
    }
  } else {
    samples.target = Eigen::VectorXd::Constant(n, implicitDontCare ? 0.0 : std::numeric_limits<double>::quiet_NaN());
  }
  return samples;
}

}  // namespace KolvarLib
