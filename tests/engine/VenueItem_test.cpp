#include "VenueItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace KolvarLib {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kStep = 0.25;  // the engine's default angle step, degrees

// A vertical item at x = 10 m in front of a reference point at the origin of an upright column, its ends at the
// given angles (degrees).
VenueItem VerticalItem(double a1Deg, double a2Deg, double spl1, double spl2, bool primary) {
  VenueItem item;
  item.x1 = 10.0;
  item.x2 = 10.0;
  item.y1 = 10.0 * std::tan(a1Deg * kDeg);
  item.y2 = 10.0 * std::tan(a2Deg * kDeg);
  item.SPL1 = spl1;
  item.SPL2 = spl2;
  item.IsPrimary = primary;
  return item;
}

// Target pressure times distance of a level in dB re 20 uPa at distance d.
double PressureTimesDistance(double spl, double d) { return 2e-5 * std::pow(10.0, spl / 20.0) * d; }

void ExpectConsistentLengths(const VenueItemSamples& s, Eigen::Index n) {
  EXPECT_EQ(s.angleIndex.size(), n);
  EXPECT_EQ(s.target.size(), n);
  EXPECT_EQ(s.distance.size(), n);
  EXPECT_EQ(s.position.size(), n);
  EXPECT_EQ(s.weight.size(), n);
}

TEST(AngleIndex, RoundsToTheNearestGridAngleHalvesUp) {
  struct Case {
    double angle;
    int index;
  };
  const Case cases[] = {{-90.0, 0}, {0.0, 360}, {90.0, 720}, {-10.1, 320}, {10.1, 400}, {0.125, 361}, {-0.125, 360}};
  for (const Case& c : cases) EXPECT_EQ(AngleIndex(c.angle, kStep), c.index) << c.angle;
}

// Ends at -10.1 and +10.1 degrees: indices 320 to 400, 81 samples, with the geometry of the rays meeting x = 10.
TEST(SampleListeners, SamplesEveryGridRayAcrossTheItem) {
  const VenueItem item = VerticalItem(-10.1, 10.1, 90.0, 90.0, true);
  const VenueItemSamples s = SampleListeners(item, 0.0, 0.0, 1.0, 0.0, false);
  ExpectConsistentLengths(s, 81);
  ASSERT_EQ(s.angleIndex.size(), 81);
  for (Eigen::Index k = 0; k < 81; ++k) {
    EXPECT_EQ(s.angleIndex(k), 320 + k);
    const double theta = (-10.0 + 0.25 * static_cast<double>(k)) * kDeg;
    EXPECT_NEAR(s.distance(k), 10.0 / std::cos(theta), 1e-12);
    EXPECT_NEAR(s.position(k), 10.0 * std::tan(theta) - item.y1, 1e-12);
  }
  // The end levels scaled by their own distances, and the straight level line between the end samples.
  const double d1 = std::hypot(item.x1, item.y1);
  const double d2 = std::hypot(item.x2, item.y2);
  EXPECT_NEAR(s.target(0), PressureTimesDistance(90.0, d1), 1e-12 * s.target(0));
  const double level1 = 20.0 * std::log10(PressureTimesDistance(90.0, d1));
  const double level2 = 20.0 * std::log10(PressureTimesDistance(90.0, d2));
  for (Eigen::Index k = 0; k < 81; ++k) {
    const double expected =
        level1 + (s.position(k) - s.position(0)) * (level2 - level1) / (s.position(80) - s.position(0));
    EXPECT_NEAR(20.0 * std::log10(s.target(k)), expected, 1e-9);
  }
}

// Only interior samples more than a fifth of the span from both end samples carry weight, half the distance
// between their neighbours; together they cover about the middle three fifths of the span.
TEST(SampleListeners, WeightsCoverTheMiddleThreeFifths) {
  const VenueItemSamples s = SampleListeners(VerticalItem(-20.0, 30.0, 95.0, 85.0, true), 0.0, 0.0, 1.0, 0.0, false);
  const Eigen::Index n = s.weight.size();
  ASSERT_GT(n, 10);
  const double span = s.position(n - 1) - s.position(0);
  double total = 0.0;
  for (Eigen::Index k = 0; k < n; ++k) {
    const bool inside = k > 0 && k < n - 1 && s.position(k) - s.position(0) > 0.2 * span &&
                        s.position(n - 1) - s.position(k) > 0.2 * span;
    if (inside) {
      EXPECT_DOUBLE_EQ(s.weight(k), (s.position(k + 1) - s.position(k - 1)) / 2.0) << k;
    } else {
      EXPECT_EQ(s.weight(k), 0.0) << k;
    }
    total += s.weight(k);
  }
  EXPECT_NEAR(total, 0.6 * span, 0.02 * span);
}

// Equal end levels at ends of different distance: the end targets differ by the ratio of the distances.
TEST(SampleListeners, EqualEndLevelsStillVaryWithDistance) {
  VenueItem floor;
  floor.x1 = 2.0;
  floor.y1 = -5.0;
  floor.x2 = 40.0;
  floor.y2 = -5.0;
  floor.SPL1 = floor.SPL2 = 94.0;
  floor.IsPrimary = true;
  const VenueItemSamples s = SampleListeners(floor, 0.0, 0.0, 1.0, 0.0, false);
  const Eigen::Index n = s.target.size();
  ASSERT_GT(n, 2);
  // The far end (40, -5) has the higher angle, so it is the last sample.
  EXPECT_NEAR(s.target(0), PressureTimesDistance(94.0, std::hypot(2.0, 5.0)), 1e-9);
  EXPECT_NEAR(s.target(n - 1), PressureTimesDistance(94.0, std::hypot(40.0, 5.0)), 1e-9);
}

// An item given from its upper end to its lower end is sampled from the lower end, levels following their ends.
TEST(SampleListeners, SwappedEndsGiveTheSameSamples) {
  const VenueItemSamples up = SampleListeners(VerticalItem(-5.0, 12.0, 96.0, 88.0, true), 0.0, 0.0, 1.0, 0.0, false);
  const VenueItemSamples down = SampleListeners(VerticalItem(12.0, -5.0, 88.0, 96.0, true), 0.0, 0.0, 1.0, 0.0, false);
  ASSERT_EQ(up.angleIndex.size(), down.angleIndex.size());
  EXPECT_EQ(up.angleIndex, down.angleIndex);
  EXPECT_TRUE(up.position.isApprox(down.position, 1e-12));
  EXPECT_TRUE(up.distance.isApprox(down.distance, 1e-12));
  EXPECT_TRUE(up.target.isApprox(down.target, 1e-12));
  EXPECT_TRUE(up.weight.isApprox(down.weight, 1e-12));
  EXPECT_GT(up.target(0) / up.distance(0), up.target(up.target.size() - 1) / up.distance(up.distance.size() - 1));
}

// Short and non-primary items: one sample (no level line, NaN target), two samples (both end samples), and the
// targets of silent or don't-care items.
TEST(SampleListeners, ShortAndNonPrimaryItemsCarryNoWeight) {
  struct Case {
    const char* name;
    VenueItem item;
    bool dontCare;
    Eigen::Index n;
    bool nanTarget;  // otherwise the targets are checked against zeroTarget
    bool zeroTarget;
  };
  const Case cases[] = {
      {"one index", VerticalItem(1.01, 1.1, 90.0, 90.0, true), false, 1, true, false},
      {"two indices", VerticalItem(1.0, 1.25, 90.0, 90.0, true), false, 2, false, false},
      {"silent", VerticalItem(-8.0, 8.0, 0.0, 0.0, false), false, 65, true, false},
      {"don't care", VerticalItem(-8.0, 8.0, 0.0, 0.0, false), true, 65, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VenueItemSamples s = SampleListeners(c.item, 0.0, 0.0, 1.0, 0.0, c.dontCare);
    ExpectConsistentLengths(s, c.n);
    for (Eigen::Index k = 0; k < s.weight.size(); ++k) {
      EXPECT_EQ(s.weight(k), 0.0);
      if (c.nanTarget) {
        EXPECT_TRUE(std::isnan(s.target(k)));
      } else if (c.zeroTarget) {
        EXPECT_EQ(s.target(k), 0.0);
      } else {
        EXPECT_GT(s.target(k), 0.0);
      }
    }
  }
}

// The same item seen from a tilted, raised column samples the same as in the upright frame.
TEST(SampleListeners, TiltedColumnSamplesInItsOwnFrame) {
  const double alpha = 17.0 * kDeg;
  const double cx = -0.3;
  const double cy = 6.0;
  const VenueItem upright = VerticalItem(-30.0, 5.0, 92.0, 86.0, true);
  VenueItem tilted = upright;
  // Rotate the item by the tilt around the reference point.
  tilted.x1 = cx + std::cos(alpha) * upright.x1 - std::sin(alpha) * upright.y1;
  tilted.y1 = cy + std::sin(alpha) * upright.x1 + std::cos(alpha) * upright.y1;
  tilted.x2 = cx + std::cos(alpha) * upright.x2 - std::sin(alpha) * upright.y2;
  tilted.y2 = cy + std::sin(alpha) * upright.x2 + std::cos(alpha) * upright.y2;
  const VenueItemSamples a = SampleListeners(upright, 0.0, 0.0, 1.0, 0.0, false);
  const VenueItemSamples b = SampleListeners(tilted, cx, cy, std::cos(alpha), std::sin(alpha), false);
  ASSERT_EQ(a.angleIndex, b.angleIndex);
  EXPECT_TRUE(a.distance.isApprox(b.distance, 1e-12));
  EXPECT_TRUE(a.position.isApprox(b.position, 1e-12));
  EXPECT_TRUE(a.target.isApprox(b.target, 1e-12));
}

// End angles a few ulps below a half step: the rays and the index range come from one formula, so the
// intersection has one row per index (a separate formula without the 90-degree offset loses the last ray here).
TEST(IntersectRaysWithItem, RowsMatchTheIndexRangeAtHalfSteps) {
  const double ends[] = {std::nextafter(45.125, 0.0), std::nextafter(-44.875, 0.0), std::nextafter(0.125, 0.0),
                         std::nextafter(60.375, 100.0)};
  for (const double a2 : ends) {
    SCOPED_TRACE(testing::Message() << "a2 " << a2);
    const double a1 = -50.0;
    const Eigen::MatrixXd rays = IntersectRaysWithItem(12.0, 9.0, a1, a2);
    EXPECT_EQ(rays.rows(), AngleIndex(a2, kStep) - AngleIndex(a1, kStep) + 1);
    EXPECT_EQ(rays.cols(), 2);
    EXPECT_TRUE(rays.allFinite());
    VenueItem item;
    item.x1 = 12.0 * std::cos(a1 * kDeg);
    item.y1 = 12.0 * std::sin(a1 * kDeg);
    item.x2 = 9.0 * std::cos(a2 * kDeg);
    item.y2 = 9.0 * std::sin(a2 * kDeg);
    item.IsPrimary = true;
    item.SPL1 = item.SPL2 = 90.0;
    const VenueItemSamples s = SampleListeners(item, 0.0, 0.0, 1.0, 0.0, false);
    ExpectConsistentLengths(s, s.angleIndex.size());
    EXPECT_EQ(s.angleIndex.size(), rays.rows());
  }
}

// Column 0 is the distance from the reference point, column 1 the distance from the first end, for a segment
// whose intersections are known in closed form (the horizontal line y = -4 seen from the origin).
TEST(IntersectRaysWithItem, MeetsTheLineOfTheItem) {
  const double a1 = -60.0;
  const double a2 = -20.0;
  const double r1 = 4.0 / std::sin(60.0 * kDeg);
  const double r2 = 4.0 / std::sin(20.0 * kDeg);
  const Eigen::MatrixXd rays = IntersectRaysWithItem(r1, r2, a1, a2);
  ASSERT_EQ(rays.rows(), 161);
  for (Eigen::Index row = 0; row < rays.rows(); ++row) {
    const double theta = (-60.0 + 0.25 * static_cast<double>(row)) * kDeg;
    EXPECT_NEAR(rays(row, 0), 4.0 / -std::sin(theta), 1e-12);
    EXPECT_NEAR(rays(row, 1), 4.0 / std::tan(-theta) - 4.0 / std::tan(60.0 * kDeg), 1e-12);
  }
}

// Items that cannot be sampled: a line through the reference point, an end at it.  Ends on the column's plane
// (angle +-90 degrees, where rounding can push the asin argument past 1) sample without NaN.
TEST(SampleListeners, DegenerateItemsGiveNoSamplesAndPlaneEndsStayFinite) {
  VenueItem radial;
  radial.x1 = 1.0;
  radial.y1 = 1.0;
  radial.x2 = 5.0;
  radial.y2 = 5.0;
  radial.IsPrimary = true;
  ExpectConsistentLengths(SampleListeners(radial, 0.0, 0.0, 1.0, 0.0, false), 0);
  VenueItem atCentre = radial;
  atCentre.x1 = 0.0;
  atCentre.y1 = 0.0;
  ExpectConsistentLengths(SampleListeners(atCentre, 0.0, 0.0, 1.0, 0.0, false), 0);

  // One end on the column's plane below the reference point, the other out in front.  The fixture includes ends
  // whose unclamped asin argument rounds past -1.
  int beyondOne = 0;
  for (int tilt = -40; tilt <= 40; ++tilt) {
    for (const double below : {0.3, 1.1, 2.7, 3.3, 5.0, 7.3, 8.1, 9.9}) {
      const double alpha = tilt * kDeg;
      const double cx = -std::sin(alpha) * 0.45;
      const double cy = 10.0 + std::cos(alpha) * 0.45;
      VenueItem item;
      item.x1 = cx + below * std::sin(alpha);
      item.y1 = cy - below * std::cos(alpha);
      item.x2 = 20.0;
      item.y2 = 0.0;
      item.SPL1 = item.SPL2 = 90.0;
      item.IsPrimary = true;
      const double ratio = ((item.y1 - cy) * std::cos(alpha) - (item.x1 - cx) * std::sin(alpha)) /
                           std::hypot(item.x1 - cx, item.y1 - cy);
      if (std::abs(ratio) > 1.0) ++beyondOne;
      const VenueItemSamples s = SampleListeners(item, cx, cy, std::cos(alpha), std::sin(alpha), false);
      SCOPED_TRACE(testing::Message() << "tilt " << tilt << ", below " << below);
      ASSERT_GT(s.angleIndex.size(), 0);
      EXPECT_EQ(s.angleIndex(0), 0);
      EXPECT_TRUE(s.distance.allFinite());
      EXPECT_TRUE(s.position.allFinite());
      EXPECT_TRUE(s.target.allFinite());
      EXPECT_TRUE(s.weight.allFinite());
    }
  }
  EXPECT_GT(beyondOne, 0);
}

// Items whose line misses the reference point only by rounding (radial items: the third component of their line is
// a few ulps instead of 0) give no samples; without the line test their rays would meet them some 1e-15 m from
// the reference point, at a distance above 0.
TEST(SampleListeners, ItemsAlmostThroughTheReferencePointGiveNoSamples) {
  for (const double angle : {7.0, 12.9, 23.3, 41.7, 60.1, -33.3, -71.9}) {
    SCOPED_TRACE(angle);
    VenueItem radial;
    radial.x1 = 2.0 * std::cos(angle * kDeg);
    radial.y1 = 2.0 * std::sin(angle * kDeg);
    radial.x2 = 9.0 * std::cos(angle * kDeg);
    radial.y2 = 9.0 * std::sin(angle * kDeg);
    radial.IsPrimary = true;
    ExpectConsistentLengths(SampleListeners(radial, 0.0, 0.0, 1.0, 0.0, false), 0);
  }
}

// A far item at the height of the main axis spans less than a grid step: its only ray is the main axis, which runs
// parallel to it and meets it nowhere (the intersection is not finite).  It gives no samples.
TEST(SampleListeners, AnItemParallelToItsOnlyRayGivesNoSamples) {
  VenueItem item;
  item.x1 = 1000.0;
  item.x2 = 1100.0;
  item.y1 = item.y2 = 0.5;
  item.SPL1 = item.SPL2 = 80.0;
  item.IsPrimary = true;
  // The end angles as the sampling computes them; the intersection of the item's line with the 0-degree ray.
  const double d1 = std::hypot(item.x1, item.y1);
  const double d2 = std::hypot(item.x2, item.y2);
  const double a1 = std::asin(item.y1 / d1) * (180.0 / std::numbers::pi);
  const double a2 = std::asin(item.y2 / d2) * (180.0 / std::numbers::pi);
  const Eigen::MatrixXd rays = IntersectRaysWithItem(d1, d2, a1, a2);
  ASSERT_EQ(rays.rows(), 1);
  ASSERT_FALSE(std::isfinite(rays(0, 0))) << "the fixture must be parallel to its ray";
  ExpectConsistentLengths(SampleListeners(item, 0.0, 0.0, 1.0, 0.0, false), 0);
}

}  // namespace
}  // namespace KolvarLib
