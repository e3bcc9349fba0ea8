/*
 * Checks the Euler-angle rotation matrix and the colour conversion used for OpenGL against
 * independent references: Eigen's rotations and channel fractions worked out by hand. The matrix
 * tests only call and compare, while the colour test also swaps the shared system-colour table and
 * has to put it back.
 */
#include "W_OpenGL.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>

#include "ColorCodec.h"

namespace {

TEST(GLMatrixFromEulerDeg, ZeroAnglesGiveTheIdentity) {
  const TOpenGLMatrix4 M = GL_MatrixFromEulerDeg({0, 0, 0});
  // With four elements per column the diagonal lies at indices 0, 5, 10 and 15, hence i % 5.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(M[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
  }
}

// R = Rz(-z) Ry(-y) Rx(-x) from Eigen's angle-axis rotations; GL's column k holds row k of R, and the fourth row and
// column are (0, 0, 0, 1).
TEST(GLMatrixFromEulerDeg, EqualsEigenAngleAxisProductsWithRowsAsColumns) {
  // Besides single axes, the rows mix negative angles, angles past a right angle and whole turns
  // such as 720.
  const double table[][3] = {{30, 0, 0},      {0, 45, 0},     {0, 0, 60},           {-60, 0, 0},   {10, 20, 30},
                             {-90, 180, 270}, {359, -1, 0.5}, {123.4, -56.7, 89.9}, {720, 0, -360}};
  constexpr double kToRad = std::numbers::pi / 180.0;
  for (const auto& a : table) {
    const Eigen::Matrix3d R = (Eigen::AngleAxisd(-a[2] * kToRad, Eigen::Vector3d::UnitZ()) *
                               Eigen::AngleAxisd(-a[1] * kToRad, Eigen::Vector3d::UnitY()) *
                               Eigen::AngleAxisd(-a[0] * kToRad, Eigen::Vector3d::UnitX()))
                                  .toRotationMatrix();
    const TOpenGLMatrix4 M = GL_MatrixFromEulerDeg({a[0], a[1], a[2]});
    for (int col = 0; col < 3; ++col) {
      for (int row = 0; row < 3; ++row) {
        // 1e-6 leaves room for single-precision rounding against Eigen's doubles; the constant
        // entries below are compared exactly.
        EXPECT_NEAR(M[col * 4 + row], R(col, row), 1e-6) << a[0] << " " << a[1] << " " << a[2];
      }
      EXPECT_EQ(M[col * 4 + 3], 0.0f);
      EXPECT_EQ(M[12 + col], 0.0f);
    }
    EXPECT_EQ(M[15], 1.0f);
  }
}

TEST(ColorToGLRGB, ChannelsFromTheLowBytesAndSystemColoursThroughTheTable) {
  EXPECT_EQ(ColorTo_GLRGB(0x0000FF), (TGLRGB{1, 0, 0}));
  EXPECT_EQ(ColorTo_GLRGB(0x00FF00), (TGLRGB{0, 1, 0}));
  EXPECT_EQ(ColorTo_GLRGB(0xFF0000), (TGLRGB{0, 0, 1}));
  // Red sits in the low byte, so 0x336699 gives r = 0x99 / 255 = 0.6.
  const TGLRGB mixed = ColorTo_GLRGB(0x336699);
  EXPECT_DOUBLE_EQ(mixed.r, 0x99 / 255.0);
  EXPECT_DOUBLE_EQ(mixed.g, 0x66 / 255.0);
  EXPECT_DOUBLE_EQ(mixed.b, 0x33 / 255.0);

  const SystemColorTable saved = Get_SystemColorTable();
  SystemColorTable table = saved;
  table[SystemColorIndex(clWindow)] = RgbToColor(0, 51, 255);
  Install_SystemColorTable(table);
  const TGLRGB window = ColorTo_GLRGB(clWindow);
  // Restored before the check, so later tests see the original table even if the comparison fails.
  Install_SystemColorTable(saved);
  EXPECT_EQ(window, (TGLRGB{0, 51 / 255.0, 1}));
}

}  // namespace
