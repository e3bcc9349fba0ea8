#pragma once

// Air absorption of the room: the room parameters the host sets and the attenuation per band that they give.

#include <array>

namespace odraplugin {

inline constexpr int kBandCount = 21;

// Band centres f_k = 62.5 * 2^((k + 2) / 3) Hz for k = 0..20 (99.21 .. 10079.37 Hz), exact base-2 third octaves.
std::array<double, kBandCount> Init_BandTable();

// Attenuation in dB over `distanceM` metres for a pure tone of `frequencyHz` in air of `temperatureC` degrees
// Celsius, `pressurePa` and `humidityPercent` relative humidity, after ISO 9613-1 (reference 101325 Pa and
// 293.15 K, triple point 273.16 K).
double Calc_AirAttenuation(
    double distanceM, double temperatureC, double pressurePa, double humidityPercent, double frequencyHz);

// The library-wide room parameters and the attenuation table they give (dB per metre, one value per band),
// recomputed on the next query after the temperature, humidity or pressure changed.  One thread at a time.
class AirAbsorption {
 public:
  explicit AirAbsorption(const std::array<double, kBandCount>& bands) : bands_(bands) {}

  double SpeedOfSound() const { return speedOfSound_; }  // m/s
  double Temperature() const { return temperature_; }    // degrees Celsius
  double Humidity() const { return humidity_; }          // percent
  double Pressure() const { return pressure_; }          // Pa
  void SetSpeedOfSound(double metresPerSecond) { speedOfSound_ = metresPerSecond; }
  void SetTemperature(double celsius);
  void SetHumidity(double percent);
  void SetPressure(double pascal);

  // dB per metre in band k (0..20).
  double Get_Attenuation(int band);
  // How often the table has been computed (for the tests of its caching).
  int TableUpdates() const { return updates_; }

 private:
  void Update_Table();

  std::array<double, kBandCount> bands_{};
  double speedOfSound_ = 343.0;
  double temperature_ = 20.0;
  double humidity_ = 60.0;
  double pressure_ = 101300.0;
  std::array<double, kBandCount> table_{};
  bool dirty_ = true;
  int updates_ = 0;
};

}  // namespace odraplugin
