/*
 * Pins linear, bilinear and barycentric interpolation to values that can be worked out by hand,
 * for doubles and for Complex. Points outside the interval or cell must extrapolate, and
 * zero-width intervals or cells must return finite values instead of dividing by zero.
 */
#include "W_MathInterpolate.h"

#include <gtest/gtest.h>

namespace {

TEST(W_MathInterpolate, LinearAndDegenerate) {
  EXPECT_DOUBLE_EQ(Interpolate_LinDouble(1.5, 1, 2, 10, 20), 15);
  EXPECT_DOUBLE_EQ(Interpolate_LinDouble(3, 1, 2, 10, 20), 30);  // extrapolated
  // Both abscissas are 2, so the slope is undefined and the first ordinate is returned.
  EXPECT_EQ(Interpolate_LinDouble(5, 2, 2, 10, 20), 10);
  const Complex z = Interpolate_LinComplex(0.25, 0, 1, Complex{0, 4}, Complex{4, 0});
  EXPECT_DOUBLE_EQ(z.x, 1);
  EXPECT_DOUBLE_EQ(z.y, 3);
  EXPECT_EQ(Interpolate_LinComplex(0.25, 1, 1, Complex{7, 8}, Complex{4, 0}), (Complex{7, 8}));
}

TEST(W_MathInterpolate, BilinearCellAndDegenerateCells) {
  // f = 1 + 2x + 3y + 4xy is reproduced exactly over the cell (0,0)-(2,1).
  auto f = [](double x, double y) { return 1 + 2 * x + 3 * y + 4 * x * y; };
  // The corners go round the cell: V00, V10, V11, V01.
  EXPECT_NEAR(Interpolate_BilinDouble(0.7, 0.4, 0, 0, 2, 1, f(0, 0), f(2, 0), f(2, 1), f(0, 1)), f(0.7, 0.4), 1e-14);
  EXPECT_NEAR(Interpolate_BilinDouble(3, 2, 0, 0, 2, 1, f(0, 0), f(2, 0), f(2, 1), f(0, 1)), f(3, 2), 1e-13);
  // Zero height: linear in x between V00 and V10; zero width: linear in y between V00 and V01.
  EXPECT_DOUBLE_EQ(Interpolate_BilinDouble(1, 9, 0, 0, 2, 0, 10, 20, 99, 99), 15);
  // The 99s mark corners that must not influence the result.
  EXPECT_DOUBLE_EQ(Interpolate_BilinDouble(9, 0.5, 0, 0, 0, 1, 10, 99, 99, 30), 20);
  const Complex z = Interpolate_BilinComplex(0.5, 0.5, 0, 0, 1, 1, Complex{0, 0}, Complex{1, 2}, Complex{2, 4},
                                             Complex{1, 2});
  EXPECT_DOUBLE_EQ(z.x, 1);
  EXPECT_DOUBLE_EQ(z.y, 2);
}

TEST(W_MathInterpolate, Barycentric) {
  const T3Vector w{0.2, 0.3, 0.5};
  // 0.2*10 + 0.3*20 + 0.5*30 = 23.
  EXPECT_DOUBLE_EQ(Interpolate_TriDouble(w, 10, 20, 30), 23);
  Complex z;
  Interpolate_TriComplex(Complex{1, 0}, Complex{0, 1}, Complex{1, 1}, z, w);
  EXPECT_DOUBLE_EQ(z.x, 0.7);
  EXPECT_DOUBLE_EQ(z.y, 0.8);
}

}  // namespace
