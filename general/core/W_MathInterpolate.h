#pragma once

// Linear, bilinear and barycentric interpolation of real and complex values.  Free functions without state; the
// fractions are not clamped, so points outside the given interval or cell are extrapolated.

#include "W_Utils.h"

// y1 + (x - x1)/(x2 - x1) (y2 - y1); y1 when x1 = x2 exactly.
double Interpolate_LinDouble(double x, double x1, double x2, double y1, double y2);
Complex Interpolate_LinComplex(double x, double x1, double x2, const Complex& Z1, const Complex& Z2);
// Corners V00 at (x0, y0), V10 at (x1, y0), V11 at (x1, y1), V01 at (x0, y1); a cell narrower than 1e-100 in one
// direction interpolates linearly along the other.
double Interpolate_BilinDouble(double x, double y, double x0, double y0, double x1, double y1, double V00, double V10,
                               double V11, double V01);
Complex Interpolate_BilinComplex(double x, double y, double x0, double y0, double x1, double y1, const Complex& V00,
                                 const Complex& V10, const Complex& V11, const Complex& V01);
// W.x y1 + W.y y2 + W.z y3 with barycentric weights W.
double Interpolate_TriDouble(const T3Vector& W, double y1, double y2, double y3);
void Interpolate_TriComplex(const Complex& Z1, const Complex& Z2, const Complex& Z3, Complex& Z, const T3Vector& W);
