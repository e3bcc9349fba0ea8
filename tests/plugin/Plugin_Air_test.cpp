// Band table and ISO 9613-1 air absorption of the plug-in.
#include "Plugin_Air.h"

#include <cmath>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

namespace plugin_air_test {

using odraplugin::AirAbsorption;
using odraplugin::Calc_AirAttenuation;

// Band i lies at 1000 * 2^((i - 10) / 3) Hz, so three steps double the frequency and index 10 is
// exactly 1000.
TEST(PluginBands, ExactBase2ThirdOctavesAroundTheNominalSeries) {
  const auto bands = odraplugin::Init_BandTable();
  EXPECT_NEAR(bands[0], 99.21, 0.005);
  EXPECT_DOUBLE_EQ(bands[1], 125.0);
  EXPECT_DOUBLE_EQ(bands[10], 1000.0);
  EXPECT_DOUBLE_EQ(bands[19], 8000.0);
  EXPECT_NEAR(bands[20], 10079.37, 0.005);
  // Within 2 % of the nominal ISO 266 series 125 .. 8000 Hz.
  const double nominal[] = {125,  160,  200,  250,  315,  400,  500,  630,  800, 1000,
                            1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
  // The nominal list starts at bands[1]. The 160 Hz band is really 157.49 Hz, a ratio of 0.984,
  // which is why 2 % is allowed.
  for (int i = 0; i < 19; ++i) EXPECT_NEAR(bands[i + 1] / nominal[i], 1.0, 0.02) << nominal[i];
}

TEST(PluginAir, DefaultsGiveTheKnownValuesAndMatchAnIndependentCoding) {
  const auto bands = odraplugin::Init_BandTable();
  AirAbsorption air(bands);
  EXPECT_NEAR(air.Get_Attenuation(0), 0.000248, 0.0000005);
  EXPECT_NEAR(air.Get_Attenuation(10), 0.00480, 0.000005);
  EXPECT_NEAR(air.Get_Attenuation(20), 0.1367, 0.00005);
  for (int k = 0; k < 21; ++k) {
    const double reference = plugintest::ReferenceAirDBPerMetre(20.0, 101300.0, 60.0, bands[k]);
    // Comparing ratios keeps the tolerance relative, since the values run from about 0.00025 to
    // 0.14 dB per metre.
    EXPECT_NEAR(air.Get_Attenuation(k) / reference, 1.0, 1e-12) << bands[k];
  }
  // Attenuation in dB grows in proportion to the distance, the first argument.
  EXPECT_DOUBLE_EQ(Calc_AirAttenuation(10.0, 20.0, 101300.0, 60.0, 1000.0),
                   10.0 * Calc_AirAttenuation(1.0, 20.0, 101300.0, 60.0, 1000.0));
}

TEST(PluginAir, PublishedTableAtExactMidbands) {
  struct Case {
    double tempC, humidity, frequency, dBPerKm;
  };
  // ISO 9613-1 table 1 at 101.325 kPa; base-10 midbands 10^(n / 10).
  const Case cases[] = {
      {20, 70, 1000.0, 5.0}, {20, 70, std::pow(10.0, 3.9), 76.6}, {10, 70, std::pow(10.0, 3.6), 32.8}};
  for (const Case& c : cases) {
    // The factor 1000 turns dB per metre into the table's dB per kilometre. The midbands are
    // exact, for example 10^3.9 = 7943 Hz instead of the nominal 8000.
    const double got = 1000.0 * Calc_AirAttenuation(1.0, c.tempC, 101325.0, c.humidity, c.frequency);
    EXPECT_NEAR(got / c.dBPerKm, 1.0, 0.01) << c.tempC << " " << c.humidity << " " << c.frequency;
  }
}

TEST(PluginAir, TheTableIsRedoneOnlyAfterTemperatureHumidityOrPressureChange) {
  AirAbsorption air(odraplugin::Init_BandTable());
  const double before = air.Get_Attenuation(10);
  air.Get_Attenuation(5);
  // One update serves both bands read so far.
  EXPECT_EQ(air.TableUpdates(), 1);
  air.SetSpeedOfSound(340.0);
  air.Get_Attenuation(10);
  // The speed of sound plays no part in the absorption, so changing it keeps the table.
  EXPECT_EQ(air.TableUpdates(), 1);
  air.SetTemperature(10.0);
  EXPECT_NE(air.Get_Attenuation(10), before);
  EXPECT_EQ(air.TableUpdates(), 2);
  air.SetHumidity(30.0);
  air.Get_Attenuation(10);
  air.SetPressure(90000.0);
  air.Get_Attenuation(10);
  // Humidity and pressure add one update each to the two before.
  EXPECT_EQ(air.TableUpdates(), 4);
}

}  // namespace plugin_air_test
