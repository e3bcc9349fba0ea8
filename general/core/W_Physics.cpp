/*
 * Supplies acoustic reference values: air density, speed of sound and what follows from them, the
 * offsets between linear values and dB levels, and the A, B and C weightings. The air properties
 * are one shared, changeable record that starts at the default temperature and pressure, while the
 * reference levels are computed once and then fixed.
 */
#include "W_Physics.h"

#include <cmath>
#include <numbers>

#include "W_Math0.h"

namespace {

TAirProps& AirProps() {
  static TAirProps props = [] {
    TAirProps p;
    p.Rho = Get_AirDensity(kAirTemperatureC, kStaticPressurePa);
    p.C = Get_SpeedOfSound(kAirTemperatureC);
    p.WaveNumberFactor = 2.0 * std::numbers::pi / p.C;
    p.Impedance = p.Rho * p.C;
    return p;
  }();
  return props;
}

}  // namespace

const TAirProps& Get_AirProps() { return AirProps(); }

const TReferenceLevels& Get_ReferenceLevels() {
  static const TReferenceLevels levels = [] {
    TReferenceLevels r;
    r.PeakRefPressure = std::sqrt(2.0) * kRefSoundPressurePa;
    r.PeakRefLevelDB = 20.0 * std::log(r.PeakRefPressure) / std::log(10.0);
    // 3.0 is the rounded 20*log10(sqrt(2)) = 3.0103 between peak and RMS values.
    r.SPLOffsetDB = r.PeakRefLevelDB - 3.0;
    r.RefIntensity1m = 4.0 * std::numbers::pi * kRefSoundPowerW;
    r.IntensityOffsetDB = 10.0 * std::log(r.RefIntensity1m) / std::log(10.0);
    return r;
  }();
  return levels;
}

double Get_SpeedOfSound(double T) { return kSpeedOfSound0C * std::sqrt(T / 273.15 + 1.0); }

double Get_AirDensity(double T, double P) { return kAirDensity0C * P / kStaticPressurePa * 273.15 / (T + 273.15); }

// The two derived fields are set together with Rho and C, since Get_WaveNumber reads the stored
// factor and not C; C must not be 0.
void Set_AirProps(double Rho, double C) {
  TAirProps& p = AirProps();
  p.Rho = Rho;
  p.C = C;
  p.WaveNumberFactor = 2.0 * std::numbers::pi / C;
  p.Impedance = Rho * C;
}

void Init_AirProps() {
  Set_AirProps(Get_AirDensity(kAirTemperatureC, kStaticPressurePa), Get_SpeedOfSound(kAirTemperatureC));
}

double Get_WaveNumber(double f) { return f * AirProps().WaveNumberFactor; }

double Pressure_ToDBSPL(double x) { return Lin_ToDB20(x) - Get_ReferenceLevels().SPLOffsetDB; }

double Get_LevelRefFactor(TdBLevelTypes Type) {
  switch (Type) {
    case dbl_Rms: return std::sqrt(2.0);
    case dbl_Sound_Pressure: return std::sqrt(2.0) * kRefSoundPressurePa;
    case dbl_Sound_Power: return kRefSoundPowerW;
    case dbl_Intensity_1m: return 4.0 * std::numbers::pi * kRefSoundPowerW;
    default: return 1.0;
  }
}

double Get_LevelTypeOffsetDB(TdBLevelTypes Type) {
  switch (Type) {
    case dbl_Rms: return 3.0;
    case dbl_Sound_Pressure: return Get_ReferenceLevels().PeakRefLevelDB;
    case dbl_Sound_Power: return kSoundPowerOffsetDB;
    case dbl_Intensity_1m: return Get_ReferenceLevels().IntensityOffsetDB;
    default: return 0.0;
  }
}

double Get_LevelOffsetDB(const TDataPropRec& Props) {
  double r = Get_LevelTypeOffsetDB(Props.LevelType);
  const double ref = Props.LevelRef;
  // A reference of 1 adds nothing and one of 0 or less has no logarithm, so both leave the type's
  // offset alone; 10 adds 10 or 20 dB.
  if (ref != 1.0 && ref > 0.0) r += Is10LogLevelType(Props.LevelType) ? Lin_ToDB10(ref) : Lin_ToDB20(ref);
  return r;
}

double Get_WeightingFactor(int32_t Kind, double f) {
  // IEC 61672 (A, C) and the former IEC 60651 (B), normalised at 1 kHz by 10^(2.00/20), 10^(0.17/20), 10^(0.06/20).
  constexpr double kF1Sqr = 424.36;          // 20.6^2
  constexpr double kF4Sqr = 148840000.0;     // 12200^2
  const double s = f * f;
  // d stays above 0 because s is never negative, so f = 0 gives the factor 0 without a division by
  // zero. The results are linear factors, not dB.
  const double d = (s + kF1Sqr) * (s + kF4Sqr);
  switch (Kind) {
    case 1: return 1.258925412 * kF4Sqr * s * s / (d * std::sqrt((s + 11599.29) * (s + 544496.41)));
    case 2: return 1.01976476 * kF4Sqr * f * s / (d * std::sqrt(s + 25122.25));
    case 3: return 1.006931669 * kF4Sqr * s / d;
    default: return 1.0;
  }
}
