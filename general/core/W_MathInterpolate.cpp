/*
 * Blends values given at the ends of an interval, the corners of a rectangle or three weighted
 * points; complex values are blended part by part, so the modulus between 1 and -1 passes through
 * 0.
 */
#include "W_MathInterpolate.h"

#include <cmath>

namespace {
constexpr double kCellTol = 1e-100;

// r and t are the fractions along x and y; the corners run round the cell, V11 before V01. With r
// = 0.25, t = 0.5 the weights are 0.375, 0.125, 0.125, 0.375, sum 1.
double Bilin(double r, double t, double V00, double V10, double V11, double V01) {
  return (1 - r) * (1 - t) * V00 + r * (1 - t) * V10 + r * t * V11 + (1 - r) * t * V01;
}
}  // namespace

double Interpolate_LinDouble(double x, double x1, double x2, double y1, double y2) {
  if (x1 == x2) return y1;
  return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

Complex Interpolate_LinComplex(double x, double x1, double x2, const Complex& Z1, const Complex& Z2) {
  if (x1 == x2) return Z1;
  const double r = (x - x1) / (x2 - x1);
  return Complex{Z1.x + r * (Z2.x - Z1.x), Z1.y + r * (Z2.y - Z1.y)};
}

double Interpolate_BilinDouble(double x, double y, double x0, double y0, double x1, double y1, double V00, double V10,
                               double V11, double V01) {
  const bool wide = std::fabs(x1 - x0) >= kCellTol;
  const bool high = std::fabs(y1 - y0) >= kCellTol;
  if (wide && high) return Bilin((x - x0) / (x1 - x0), (y - y0) / (y1 - y0), V00, V10, V11, V01);
  // A flat cell uses its y0 edge only; V11 and V01 are ignored.
  if (wide) return Interpolate_LinDouble(x, x0, x1, V00, V10);
  // Also reached when both sides collapse: V00 if y0 = y1 exactly.
  return Interpolate_LinDouble(y, y0, y1, V00, V01);
}

Complex Interpolate_BilinComplex(double x, double y, double x0, double y0, double x1, double y1, const Complex& V00,
                                 const Complex& V10, const Complex& V11, const Complex& V01) {
  return Complex{Interpolate_BilinDouble(x, y, x0, y0, x1, y1, V00.x, V10.x, V11.x, V01.x),
                 Interpolate_BilinDouble(x, y, x0, y0, x1, y1, V00.y, V10.y, V11.y, V01.y)};
}

double Interpolate_TriDouble(const T3Vector& W, double y1, double y2, double y3) {
  return W.x * y1 + W.y * y2 + W.z * y3;
}

void Interpolate_TriComplex(const Complex& Z1, const Complex& Z2, const Complex& Z3, Complex& Z, const T3Vector& W) {
  // The sum is complete before Z is assigned, so Z may be one of the inputs.
  Z = Complex{W.x * Z1.x + W.y * Z2.x + W.z * Z3.x, W.x * Z1.y + W.y * Z2.y + W.z * Z3.y};
}
