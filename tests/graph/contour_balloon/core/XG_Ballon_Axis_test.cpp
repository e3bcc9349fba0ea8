/*
 * Checks the geometry around a unit-sphere balloon: degree labels, the grid of sphere points, the
 * factors that push axes and labels outward, and the projection arc. The label and grid tests call
 * Setup first, while the spacing, arc and axis-letter tests work on a freshly constructed object.
 * Angles are a polar angle from +z and an azimuth from +x, and grid points are indexed by polar
 * row, then azimuth column.
 */
#include "XG_Ballon_Axis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "W_Math2.h"

namespace {

std::vector<std::string> Texts(const std::vector<TBallonAxisLabel>& labels) {
  std::vector<std::string> t;
  for (const auto& l : labels) {
    t.push_back(l.Text);
  }
  return t;
}

TEST(BallonAxis, TenDegreeScalesAndTheirRadius) {
  TBallonAxis axis;
  axis.Setup();
  const std::vector<TBallonAxisLabel> labels = axis.Get_NumberLabels();
  // The second run skips 90, because that point of the meridian is on +x, where the equator's "0"
  // already stands.
  const std::vector<std::string> want = {"0",   "30",  "60",  "90", "120", "150", "180", "210", "240",
                                         "270", "300", "330", "0",  "30",  "60",  "120", "150", "180"};
  EXPECT_EQ(Texts(labels), want);
  for (const auto& l : labels) {
    EXPECT_NEAR(Vec3_Length(l.Pos), 1.197, 1e-12) << l.Text;
  }
  // The first twelve lie on the equator, the others on the meridian at phi = 0 (x >= 0, y = 0).
  for (size_t k = 0; k < labels.size(); ++k) {
    if (k < 12) {
      EXPECT_NEAR(labels[k].Pos.z, 0, 1e-12) << k;
    } else {
      EXPECT_NEAR(labels[k].Pos.y, 0, 1e-12) << k;
      // The tolerance admits rounding at the poles, where x is zero only up to the error of the
      // sine.
      EXPECT_GE(labels[k].Pos.x, -1e-12) << k;
    }
  }
  EXPECT_NEAR(labels[3].Pos.y, 1.197, 1e-12);   // 90 degrees azimuth
  EXPECT_NEAR(labels[12].Pos.z, 1.197, 1e-12);  // polar angle 0
}

TEST(BallonAxis, CountsAndGridNodesByResolution) {
  struct Case {
    TBallonAxisResTypes res;
    // Azimuth wraps around, so nphi = 360 / step; the polar angle includes both poles, so ntheta =
    // 180 / step + 1. Ten degrees gives 36 and 19.
    int32_t nphi, ntheta;
  };
  for (const Case c :
       {Case{bar_10Deg, 36, 19}, Case{bar_5Deg, 72, 37}, Case{bar_2Deg, 180, 91}, Case{bar_1Deg, 360, 181}}) {
    TBallonAxis axis;
    axis.Setup();
    // The resolution changes after Setup, and the tables must have the new size without a second
    // Setup call.
    axis.Set_AxisResType(c.res);
    EXPECT_EQ(axis.Nphi(), c.nphi);
    EXPECT_EQ(axis.Ntheta(), c.ntheta);
    ASSERT_EQ(axis.SpCoords().size(), static_cast<size_t>(c.ntheta));
    ASSERT_EQ(axis.SpCoords()[0].size(), static_cast<size_t>(c.nphi));
    // In a pole row every azimuth gives the same point, so any column will do.
    const T3Vector north = axis.SpCoords()[0][0], south = axis.SpCoords()[c.ntheta - 1][c.nphi / 2];
    EXPECT_NEAR(north.z, 1, 1e-15);
    EXPECT_NEAR(south.z, -1, 1e-15);
    const T3Vector eq = axis.SpCoords()[axis.EquatorRow()][c.nphi / 4];
    EXPECT_NEAR(eq.y, 1, 1e-12);
  }
}

TEST(BallonAxis, SpacingFactors) {
  TBallonAxis axis;
  EXPECT_DOUBLE_EQ(axis.Get_MaxExtention(), 1.2);
  struct Case {
    int32_t spacing;
    double s;
  };
  // Spacings 1, 0 and -5 share the smallest step 0.001; 16 gives 0.002 and thus an axis factor of
  // 1.4. One object is reused, so each setting must fully replace the last.
  for (const Case c : {Case{1, 0.001}, Case{0, 0.001}, Case{-5, 0.001}, Case{16, 0.002}}) {
    axis.Set_BallonGridSpacing(c.spacing);
    EXPECT_NEAR(axis.CoordAxisExtendFactor(), 1 + 200 * c.s, 1e-15) << c.spacing;
    EXPECT_NEAR(axis.ProjectionArcExtendFactor(), 1 + 50 * c.s, 1e-15) << c.spacing;
    EXPECT_NEAR(axis.GridExtendFactor(), 1 + 2 * c.s, 1e-15) << c.spacing;
    EXPECT_NEAR(axis.LabelsArcExtendFactor(), 0.95 * (1 + 200 * c.s), 1e-15) << c.spacing;
    EXPECT_NEAR(axis.LabelsExtendFactor(), 1 + 200 * c.s, 1e-15) << c.spacing;
    EXPECT_NEAR(axis.Get_MaxExtention(), 1 + 200 * c.s, 1e-15) << c.spacing;
  }
}

TEST(BallonAxis, ProjectionArcStartsAtTheSouthPoleOnItsMeridian) {
  TBallonAxis axis;
  EXPECT_TRUE(axis.ProjectionArc().empty());
  axis.Setup_ProjectionArc(90, 60);
  const T3VectorVector& arc = axis.ProjectionArc();
  // Ten degrees per point around the full circle: 18 steps lead from the south pole to the north
  // pole, and 9 more to theta = 90 at index 27.
  ASSERT_EQ(arc.size(), 36u);
  EXPECT_NEAR(arc[0].z, -1, 1e-15);
  EXPECT_NEAR(arc[18].z, 1, 1e-15);
  for (size_t k = 0; k < arc.size(); ++k) {
    EXPECT_NEAR(arc[k].x, 0, 1e-15) << k;  // the meridian plane at azimuth 90 is x = 0
    EXPECT_NEAR(Vec3_Length(arc[k]), 1, 1e-15) << k;
  }
  EXPECT_NEAR(arc[27].y, 1, 1e-15);  // theta = 90 degrees
  EXPECT_NEAR(axis.ProjectionDot().y, std::sin(M_PI / 3), 1e-15);
  EXPECT_NEAR(axis.ProjectionDot().z, 0.5, 1e-15);
}

TEST(BallonAxis, AxisLabelsAndLineAlpha) {
  TBallonAxis axis;
  const auto labels = axis.Get_AxisLabels();
  EXPECT_EQ(Texts(labels), (std::vector<std::string>{"+X", "+Y", "+Z", "-X", "-Y", "-Z"}));
  // 1.2 is the default Get_MaxExtention, so the letters stand 7 percent beyond it, at 1.284.
  EXPECT_DOUBLE_EQ(labels[0].Pos.x, 1.07 * 1.2);
  EXPECT_DOUBLE_EQ(labels[5].Pos.z, -1.07 * 1.2);
  EXPECT_EQ(GridLinePaintType_ToAlpha(TGridLinePaintTypes::gp_Opaque), 1.0);
  EXPECT_EQ(GridLinePaintType_ToAlpha(TGridLinePaintTypes::gp_Merge), 0.5);
  EXPECT_EQ(GridLinePaintType_ToAlpha(TGridLinePaintTypes::gp_Transparent), 0.2);
}

}  // namespace
