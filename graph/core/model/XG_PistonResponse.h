#pragma once

// Far-field response of a rigid rectangular piston in an infinite baffle, used to synthesise sample balloon data.

#include "W_Utils.h"

// Pos: the distance r (x), polar angle theta (y) and azimuth phi (z), angles in radians; A, B the piston's side
// lengths in metres (A along phi = 0), f the frequency in hertz; k = Get_WaveNumber(f) with the current air.
// With Da = Sinc(cos(phi) k A/2 sin(theta)) and Db = Sinc(sin(phi) k B/2 sin(theta)):
// Normalised: P = (Da Db, 0), 1 on the axis at every frequency.
// Otherwise: P = exp(-j k r) / (2 pi r) A B rho Da Db with the current air density rho.  There is no finite
// pressure at the piston itself: r = 0 (and any non-finite result) raises EMathError instead of returning
// infinity.
void Calc_RectPistonResponse(const T3Vector& Pos, bool Normalised, Complex& P, double A, double B, double f);
