/*
 * Turns curve values into the numbers shown for a Bode type. Convert_ValueToBodeType splits by
 * curve kind: complex values go through a switch built on the magnitude, level and phase helpers,
 * real ones through a shorter switch on the first component. Amplitude/phase pairs have their own
 * entry, Convert_AmplPhaseToBodeType, which works from the given phase instead of computing an
 * angle. No state is shared, so the calls may come in any order.
 */
#include "XG_Processing_Utils.h"

#include <cmath>

#include "W_Math0.h"
#include "W_MathZ.h"

double Magnitude_OfComplex(const Complex& z) {
  const double q = z.x * z.x + z.y * z.y;
  // A sum of 0, infinity or NaN fails this test as well and goes to hypot: z = (1e200, 0) squares
  // to infinity, yet hypot returns 1e200.
  if (q > 1e-290 && q < 1e290) return std::sqrt(q);
  return std::hypot(z.x, z.y);
}

double Level_OfMagnitude(bool Is10Log, double m, double LevelRefdB) {
  const double l = Lin_ToDB20(m);
  // The reference comes off after the halving: m = 10 with LevelRefdB = 3 gives 20 - 3 = 17, and
  // with Is10Log 10 - 3 = 7.
  return (Is10Log ? 0.5 * l : l) - LevelRefdB;
}

double Phase_OfComplexDeg(const Complex& z) {
  const double p = ArcTan2_Safe(z.y, z.x) * (180.0 / kPi);
  // A negative zero imaginary part on the negative real axis gives -180; the range is (-180, 180].
  return p <= -180.0 ? 180.0 : p;
}

Complex Convert_ComplexToBodeType(bool Is10Log, TBodeTypes aBodeType, const Complex& z, double LevelRefdB) {
  switch (aBodeType) {
    case btReal:
      return {z.x, 0.0};
    case btAmpl:
    case btMag:
      return {Magnitude_OfComplex(z), 0.0};
    case btLevel:
      return {Level_OfMagnitude(Is10Log, Magnitude_OfComplex(z), LevelRefdB), 0.0};
    case btImag:
      return {z.y, 0.0};
    case btPhase:
      return {Phase_OfComplexDeg(z), 0.0};
    case btComplex:
      return z;
    case btAmplPhase:
    case btMagPhase:
      return {Magnitude_OfComplex(z), Phase_OfComplexDeg(z)};
    case btLevelPhase:
      return {Level_OfMagnitude(Is10Log, Magnitude_OfComplex(z), LevelRefdB), Phase_OfComplexDeg(z)};
  }
  return z;
}

double Convert_RealToBodeType(bool Is10Log, TBodeTypes aBodeType, double v, double LevelRefdB) {
  switch (aBodeType) {
    case btAmpl:
    case btMag:
    case btAmplPhase:
    case btMagPhase:
      return std::fabs(v);
    case btLevel:
    case btLevelPhase:
      return Level_OfMagnitude(Is10Log, v, LevelRefdB);
    default:
      return v;
  }
}

Complex Convert_AmplPhaseToBodeType(
    bool Is10Log, TBodeTypes aBodeType, const Complex& mp, double LevelRefdB, bool aKeepContPhase) {
  const double m = mp.x;
  const double p = mp.y;
  // Folding matters to the pair types alone: without aKeepContPhase p = 270 comes out as -90 for
  // btAmplPhase, while btPhase still returns 270.
  const double folded = aKeepContPhase ? p : Wrap_AngleDeg(p, 180.0);
  switch (aBodeType) {
    case btReal:
      return {m * std::cos(p * kPi / 180.0), 0.0};
    case btAmpl:
    case btMag:
      return {m, 0.0};
    case btLevel:
      return {Level_OfMagnitude(Is10Log, m, LevelRefdB), 0.0};
    case btImag:
      return {m * std::sin(p * kPi / 180.0), 0.0};
    case btPhase:
      return {p, 0.0};
    case btComplex:
      return Complex_FromMagPhaseDeg(mp);
    case btAmplPhase:
    case btMagPhase:
      return {m, folded};
    case btLevelPhase:
      return {Level_OfMagnitude(Is10Log, m, LevelRefdB), folded};
  }
  return mp;
}

Complex Convert_ValueToBodeType(
    bool IsVector, bool Is10Log, TBodeTypes aBodeType, const Complex& z, double LevelRefdB) {
  if (IsVector) return Convert_ComplexToBodeType(Is10Log, aBodeType, z, LevelRefdB);
  return {Convert_RealToBodeType(Is10Log, aBodeType, z.x, LevelRefdB), 0.0};
}
