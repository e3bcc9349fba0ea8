/*
 * Multiplies the directivity factors of the piston's two sides and, unless the normalised form is
 * wanted, applies the amplitude and phase belonging to the distance.
 */
#include "XG_PistonResponse.h"

#include <cmath>
#include <numbers>

#include "W_Math0.h"
#include "W_Physics.h"

void Calc_RectPistonResponse(const T3Vector& Pos, bool Normalised, Complex& P, double A, double B, double f) {
  const double k = Get_WaveNumber(f);
  const double s = std::sin(Pos.theta());
  const double da = Sinc(std::cos(Pos.phi()) * 0.5 * A * k * s);
  const double db = Sinc(std::sin(Pos.phi()) * 0.5 * B * k * s);
  const double d = da * db;
  // The distance is not used here, so r = 0 is accepted.
  if (Normalised) {
    P = Complex{d, 0.0};
    return;
  }
  const double r = Pos.r();
  if (r == 0.0) throw EMathError::ZeroDivide();
  const double amplitude = A * B * Get_AirProps().Rho * d / (2.0 * std::numbers::pi * r);
  const double phase = -k * r;
  const Complex result{amplitude * std::cos(phase), amplitude * std::sin(phase)};
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) throw EMathError::Invalid();
  // Assigned after the checks, so P keeps its old value when an error is raised.
  P = result;
}
