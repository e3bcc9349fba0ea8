/*
 * Compares the air properties, level references and frequency weightings with precomputed or
 * tabulated numbers. The air properties are shared state: Init_AirProps sets the standard values,
 * Set_AirProps replaces them, and Get_WaveNumber reads what was set last. A test that changes them
 * therefore ends by calling Init_AirProps again.
 */
#include "W_Physics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Relative tolerance; the checks multiply it by the rough size of the expected value, for example
// 343.3 for the speed of sound.
constexpr double kRel = 1e-12;

TEST(W_Physics, AirAndReferenceValues) {
  EXPECT_EQ(Get_SpeedOfSound(0.0), 331.4);
  EXPECT_NEAR(Get_SpeedOfSound(20.0), 343.3182190069514, kRel * 343.3);
  EXPECT_NEAR(Get_AirDensity(20.0, 101325.0), 1.2047857752004092, kRel);
  Init_AirProps();
  EXPECT_NEAR(Get_WaveNumber(1000.0), 18.30134539714703, kRel * 18.3);
  EXPECT_NEAR(Get_AirProps().Impedance, 1.2047857752004092 * 343.3182190069514, 1e-9);
  const TReferenceLevels& r = Get_ReferenceLevels();
  EXPECT_NEAR(r.PeakRefLevelDB, -90.96910013008056, kRel * 91);
  // The offset is the peak reference minus exactly 3 dB, not 3.0103: -90.9691 - 3 = -93.9691.
  EXPECT_NEAR(r.SPLOffsetDB, -93.96910013008056, kRel * 94);
  EXPECT_NEAR(r.IntensityOffsetDB, -109.00790135977903, kRel * 109);
  EXPECT_NEAR(Pressure_ToDBSPL(1.0), 93.96910013008056, 1e-10);
  // Zero pressure has no logarithm, so the level bottoms out at a finite -400 dB before the offset
  // is added.
  EXPECT_NEAR(Pressure_ToDBSPL(0.0), -400 + 93.96910013008056, 1e-10);
}

TEST(W_Physics, SetAirPropsDerivesWaveNumberButNotReferenceLevels) {
  Set_AirProps(1.2, 340.0);
  // At 340 Hz and 340 m/s the wavelength is 1 m, so the wave number is 2 pi; the impedance is 1.2
  // * 340 = 408.
  EXPECT_NEAR(Get_WaveNumber(340.0), 2 * std::acos(-1.0), 1e-14);
  EXPECT_NEAR(Get_AirProps().Impedance, 408.0, 1e-12);
  EXPECT_NEAR(Get_ReferenceLevels().SPLOffsetDB, -93.96910013008056, 1e-10);
  Init_AirProps();
}

TEST(W_Physics, LevelOffsets) {
  struct Case {
    TdBLevelTypes type;
    double ref;
    double offsetDB;
  };
  // Power-like types use 10 * log10 of the reference and amplitude-like types 20 * log10, so 0.5
  // gives about -3 dB for dbl_Power and -6 dB for dbl_Peak. A zero or negative reference adds
  // nothing instead of reaching the logarithm.
  const Case cases[] = {
      {dbl_Rms, 1.0, 3.0},
      {dbl_Power, 0.5, 10 * std::log10(0.5)},
      {dbl_Peak, 0.5, 20 * std::log10(0.5)},
      {dbl_Peak, 0.0, 0.0},
      {dbl_Peak, -2.0, 0.0},
      {dbl_Sound_Power, 1.0, -120.0},
      {dbl_Intensity_1m, 1.0, -109.00790135977903},
      {dbl_Sound_Pressure, 2.0, -90.96910013008056 + 20 * std::log10(2.0)},
  };
  for (const auto& c : cases) {
    TDataPropRec p;
    p.LevelType = c.type;
    p.LevelRef = c.ref;
    EXPECT_NEAR(Get_LevelOffsetDB(p), c.offsetDB, 1e-10) << c.type << " " << c.ref;
  }
  // The factor is the exact square root of 2, although the dB offset for the same type above is
  // the rounded 3.0.
  EXPECT_EQ(Get_LevelRefFactor(dbl_Rms), std::sqrt(2.0));
  EXPECT_EQ(Get_LevelRefFactor(dbl_Sound_Power), 1e-12);
  EXPECT_EQ(Get_LevelRefFactor(dbl_Impedance20), 1.0);
}

// Nominal IEC 61672 (A, C) and IEC 60651 (B) values at the mid-band frequencies 1000 * 10^(n/10), n = -15 .. 12
// (31.5 Hz .. 16 kHz).
constexpr double kA[] = {-39.4, -34.6, -30.2, -26.2, -22.5, -19.1, -16.1, -13.4, -10.9, -8.6, -6.6, -4.8, -3.2, -1.9,
                         -0.8,  0.0,   0.6,   1.0,   1.2,   1.3,   1.2,   1.0,   0.5,   -0.1, -1.1, -2.5, -4.3, -6.6};
constexpr double kB[] = {-17.1, -14.2, -11.6, -9.3, -7.4, -5.6, -4.2, -3.0, -2.0, -1.3, -0.8, -0.5, -0.3, -0.1,
                         0.0,   0.0,   0.0,   0.0,  -0.1, -0.2, -0.4, -0.7, -1.2, -1.9, -2.9, -4.3, -6.1, -8.4};
constexpr double kC[] = {-3.0, -2.0, -1.3, -0.8, -0.5, -0.3, -0.2, -0.1, 0.0,  0.0,  0.0,  0.0,  0.0,  0.0,
                         0.0,  0.0,  0.0,  -0.1, -0.2, -0.3, -0.5, -0.8, -1.3, -2.0, -3.0, -4.4, -6.2, -8.5};

TEST(W_Physics, WeightingsMatchStandardTablesAtExactMidBandFrequencies) {
  for (int i = 0; i < 28; ++i) {
    // Index 15 is 1000 Hz; index 0 gives 1000 * 10^-1.5 = 31.62 Hz and index 27 gives 15849 Hz.
    const double f = 1000.0 * std::pow(10.0, (i - 15) / 10.0);
    // The tables are rounded to 0.1 dB, which alone allows a difference of 0.05.
    EXPECT_NEAR(20 * std::log10(Get_WeightingFactor(1, f)), kA[i], 0.06) << "A at " << f;
    EXPECT_NEAR(20 * std::log10(Get_WeightingFactor(3, f)), kC[i], 0.06) << "C at " << f;
    EXPECT_NEAR(20 * std::log10(Get_WeightingFactor(2, f)), kB[i], 0.06) << "B at " << f;
  }
  EXPECT_NEAR(Get_WeightingFactor(1, 1000.0), 1.0, 1e-3);
  EXPECT_NEAR(20 * std::log10(Get_WeightingFactor(1, 1000.0)), 0.0, 0.001);
  // Selectors other than the three curves leave the signal unweighted with a factor of 1.
  EXPECT_EQ(Get_WeightingFactor(0, 123.0), 1.0);
  EXPECT_EQ(Get_WeightingFactor(7, 123.0), 1.0);
}

}  // namespace
