/*
 * Checks interpolation in tables whose rows belong to ascending abscissas: a straight line between
 * neighbouring rows, continued past the ends when extrapolation is allowed. Points outside the
 * table otherwise raise a std::runtime_error, and tables of unusable shape a
 * std::invalid_argument. Further tests cover interpolation by magnitude and phase, a logarithmic
 * axis and the conversion from decibels.
 */
#include "Interpolation.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace KolvarLib {
namespace {

// The map is just a view of the by-value argument; converting it to the returned VectorXd copies
// the numbers before the argument is destroyed.
VectorXd Vec(std::vector<double> values) {
  return Eigen::Map<VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

// Queries with extrapolation off. A std::invalid_argument is a logic error, not a runtime error,
// so it would escape this handler.
std::string FailureText(const VectorXd& x, const VectorXd& t, const VectorXd& xq) {
  try {
    (void)InterpolateColumn(x, t, xq, false);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no failure";
}

TEST(InterpolateTable, StraightLineInsideAndBeyondTheTable) {
  const VectorXd x = Vec({0, 1, 2});
  const VectorXd t = Vec({0, 10, 20});
  const struct {
    double q, expected;
    bool inside;
  } cases[] = {{-1, -10, false}, {0, 0, true}, {0.5, 5, true}, {1, 10, true}, {2, 20, true}, {3, 30, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.q);
    EXPECT_DOUBLE_EQ(InterpolateColumn(x, t, Vec({c.q}), true)(0), c.expected);
    // Both end points, 0 and 2, count as inside and must work without extrapolation.
    if (c.inside) {
      EXPECT_DOUBLE_EQ(InterpolateColumn(x, t, Vec({c.q}), false)(0), c.expected);
    } else {
      EXPECT_EQ(FailureText(x, t, Vec({c.q})), "Interp failed, requested point out of lookup table.");
    }
  }
  // Several ascending points in one call share one running search.
  EXPECT_EQ(InterpolateColumn(x, t, Vec({-1, 0, 0.5, 2, 3}), true), Vec({-10, 0, 5, 20, 30}));
}

TEST(InterpolateTable, PointAtFirstAbscissaGivesTheFirstRowExactly) {
  const VectorXd x = Vec({0.1, 0.7, 1.3});
  MatrixXd T(3, 2);
  T << 0.3, -7.1, 1.9, 2.2, 4.4, 9.0;
  for (bool extrapolate : {false, true}) {
    const MatrixXd r = InterpolateTable(x, T, Vec({0.1}), extrapolate);
    // Compared exactly: at the first abscissa the second row has weight 0, so no rounding may
    // disturb the stored value.
    EXPECT_EQ(r(0, 0), 0.3);
    EXPECT_EQ(r(0, 1), -7.1);
  }
}

TEST(InterpolateTable, EmptyQueryKeepsTheColumnCount) {
  const MatrixXd r = InterpolateTable(Vec({0, 1}), MatrixXd::Zero(2, 3), VectorXd(), false);
  EXPECT_EQ(r.rows(), 0);
  EXPECT_EQ(r.cols(), 3);
}

TEST(InterpolateTable, TablesThatCannotBeReadAreRefused) {
  // One row gives no slope to follow, and in the next case two abscissas do not match three rows.
  EXPECT_THROW(InterpolateColumn(Vec({1}), Vec({1}), Vec({1}), true), std::invalid_argument);
  EXPECT_THROW(InterpolateTable(Vec({0, 1}), MatrixXd::Zero(3, 1), Vec({0.5}), true), std::invalid_argument);
}

TEST(InterpolateTable, ComplexTableAndMagnitudePhase) {
  const VectorXd x = Vec({0, 1});
  MatrixXcd T(2, 1);
  T << Complex(1, 0), Complex(0, 1);
  const MatrixXcd linear = InterpolateTable(x, T, Vec({0.5}), true);
  EXPECT_DOUBLE_EQ(linear(0, 0).real(), 0.5);
  EXPECT_DOUBLE_EQ(linear(0, 0).imag(), 0.5);
  // Halfway from 1 to j the linear result 0.5 + 0.5j has shrunk to magnitude 0.707; this variant
  // keeps magnitude 1 and turns the phase to 45 degrees.
  const MatrixXcd polar = InterpolateMagnitudePhase(x, T, Vec({0.5}));
  const double half = std::sqrt(0.5);
  EXPECT_NEAR(polar(0, 0).real(), half, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(polar(0, 0).imag(), half, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(std::abs(polar(0, 0)), 1.0, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(std::arg(polar(0, 0)), std::numbers::pi / 4, 4 * std::numeric_limits<double>::epsilon());
}

TEST(InterpolateTable, MagnitudeExtrapolatesLinearlyBeyondTheTable) {
  // Magnitudes 2 and 1 at 0 and 1: at 3 the magnitude is -1 (linear extrapolation), the phase that of the
  // extrapolated complex value 2 - 3 = -1 (i.e. pi), so the result is +1.
  const VectorXd x = Vec({0, 1});
  MatrixXcd T(2, 1);
  T << Complex(2, 0), Complex(1, 0);
  const MatrixXcd r = InterpolateMagnitudePhase(x, T, Vec({3}));
  EXPECT_NEAR(r(0, 0).real(), 1.0, 1e-15);
  // The sine of the rounded pi is about 1.2e-16 rather than 0, hence a tolerance here.
  EXPECT_NEAR(r(0, 0).imag(), 0.0, 1e-15);
}

TEST(InterpolateLogAxis, TimbreCurveOnALogarithmicAxis) {
  const VectorXd f = Vec({100, 1000, 10000});
  const VectorXd dB = Vec({0, 0, -6});
  // 1000 * sqrt(10) is halfway between 1000 and 10000 on the logarithmic axis, giving -3 dB;
  // 100000 lies one decade further at -6 dB per decade, giving -12 dB.
  const VectorXd r = InterpolateLogAxis(f, dB, Vec({500, std::sqrt(10.0) * 1000, 100000}), true);
  EXPECT_NEAR(r(0), 0.0, 1e-15);
  EXPECT_NEAR(r(1), -3.0, 1e-13);
  EXPECT_NEAR(r(2), -12.0, 1e-13);
}

TEST(DbToAmplitude, ElementByElement) {
  MatrixXd m(1, 3);
  m << 0, 20, -20;
  const MatrixXd a = DbToAmplitude(m);
  EXPECT_EQ(a(0, 0), 1.0);
  EXPECT_EQ(a(0, 1), 10.0);
  // 10^(-20 / 20) = 0.1 has no exact binary form, unlike 1 and 10 above.
  EXPECT_NEAR(a(0, 2), 0.1, 1e-16);
}

}  // namespace
}  // namespace KolvarLib
