#pragma once

// Properties of air, acoustic reference levels, level offsets by level type and the A, B and C frequency
// weightings.  The air properties are process-wide, set at start-up to 20 degrees Celsius and 101325 Pa and changed
// by Set_AirProps from the window thread; the reference levels are fixed.

#include "W_Utils.h"

inline constexpr double kAirTemperatureC = 20.0;      // degrees Celsius
inline constexpr double kStaticPressurePa = 101325.0;  // Pa
inline constexpr double kSpeedOfSound0C = 331.4;       // m/s at 0 degrees Celsius
inline constexpr double kAirDensity0C = 1.293;         // kg/m3 at 0 degrees Celsius and 101325 Pa
inline constexpr double kRefSoundPowerW = 1e-12;       // W0 in W
inline constexpr double kSoundPowerOffsetDB = -120.0;  // dB
inline constexpr double kRefSoundPressurePa = 2e-05;   // p0 in Pa

// The current air (Set_AirProps) and the reference levels fixed at start-up.
struct TAirProps {
  double Rho = 0.0;               // air density in kg/m3
  double C = 0.0;                 // speed of sound in m/s
  double WaveNumberFactor = 0.0;  // 2 pi / c in s/m
  double Impedance = 0.0;         // rho c in kg/(m2 s)
};
struct TReferenceLevels {
  double PeakRefPressure = 0.0;  // Sqrt(2) p0 in Pa
  double PeakRefLevelDB = 0.0;   // 20 log10(Sqrt(2) p0), about -90.969 dB
  double SPLOffsetDB = 0.0;      // the peak reference level minus 3, about -93.969 dB
  double RefIntensity1m = 0.0;   // 4 pi W0 in W
  double IntensityOffsetDB = 0.0;  // 10 log10(4 pi W0), about -109.008 dB
};

const TAirProps& Get_AirProps();
const TReferenceLevels& Get_ReferenceLevels();

// 331.4 Sqrt(T/273.15 + 1) in m/s, T in degrees Celsius.
double Get_SpeedOfSound(double T);
// 1.293 P/101325 * 273.15/(T + 273.15) in kg/m3, T in degrees Celsius, P in Pa.
double Get_AirDensity(double T, double P);
// Stores rho (kg/m3) and c (m/s) and derives 2 pi / c and rho c.
void Set_AirProps(double Rho, double C);
// Set_AirProps(Get_AirDensity(20, 101325), Get_SpeedOfSound(20)).
void Init_AirProps();
// f 2 pi / c in rad/m, f in Hz.
double Get_WaveNumber(double f);
// 20 log10 abs(x) + 93.969 (x in Pa as a peak value); -400 + 93.969 at or below 1e-20.
double Pressure_ToDBSPL(double x);
double Get_LevelRefFactor(TdBLevelTypes Type);
double Get_LevelTypeOffsetDB(TdBLevelTypes Type);
// The offset of the level type plus the level of the reference value when it is not 1 and > 0.
double Get_LevelOffsetDB(const TDataPropRec& Props);
// Linear weighting factor at f in Hz: Kind 0 none (1), 1 A, 2 B, 3 C, each 1 at 1 kHz; other kinds give 1.
double Get_WeightingFactor(int32_t Kind, double f);
