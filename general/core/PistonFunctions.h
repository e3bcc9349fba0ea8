#pragma once

// Closed-form functions of a rigid circular piston in an infinite baffle: the Bessel function J1, the far-field
// directivity 2 J1(x)/x and the normalised radiation impedance.  Free functions without state; no failure path.

#include "W_Utils.h"

// J1(x): the rational approximation below abs(x) = 8 and the asymptotic form from 8 on; odd in x.
double Calc_BesselJ1(double x);

// 2 J1(x)/x; exactly 1 for x = 0.
double Calc_PistonDirectivity(double x);

// 2 H1(x)/x, H1 the Struve function of order 1; 0 for x = 0.  Accurate to a few 1e-9 relative for 0 < x < 100.
double Calc_PistonReactance(double x);

// Struve H1(x) for x >= 0 (odd extension below 0).
double Calc_StruveH1(double x);

// Z(ka) = (1 - 2 J1(2ka)/(2ka), 2 H1(2ka)/(2ka)); Z(0) = (0, 0).
Complex Calc_PistonRadImpedance(double ka);
