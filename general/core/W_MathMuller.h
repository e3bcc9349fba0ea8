#pragma once

// All real and complex roots of a polynomial with real coefficients by Muller's method with deflation.  Free
// functions without state; degree up to about 100.

#include <cstdint>

#include "W_Utils.h"

// abs(x) + abs(y), the modulus used by the root finder.
double Complex_Abs1(double x, double y);

// Value F of the working polynomial C[iu..n] (C[iu] its constant term) at x by Horner's scheme; complex arithmetic
// when Im x <> 0.
void Poly_EvalDeflated(int32_t n, int32_t iu, const TZahlVector& C, Complex& F, const Complex& x);

// The root h of a h^2 + b h + c = 0 of smaller modulus, -2c/(b - S) with S = Sqrt(b^2 - 4ac) signed so that
// abs(b - S) is the larger.
void Muller_QuadStep(const Complex& a, const Complex& b, const Complex& c, Complex& h);

// Roots of A[0] + A[1] x + ... + A[n] x^n into Re[0..n-1], Im[0..n-1] (Re[n] = Im[n] = 0 on return for n >= 3);
// a complex pair takes two neighbouring elements, negative imaginary part first.  ScaleIt scales the polynomial to
// roots of modulus about 1 first.  Raises Exception "Degree of polynom is zero" (n < 1), "Highest coefficient of
// polynom is zero" (A[n] = 0) or "Cannot find zero" (more than 300 iterations for one root, from the real start
// and from each of three complex restarts; the vectors are then partly filled); ERangeError when A, Re or Im hold
// fewer than n + 1 elements.
void Poly_RootsMuller(bool ScaleIt, int32_t n, const TZahlVector& A, TZahlVector& Im, TZahlVector& Re);
