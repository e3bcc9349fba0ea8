/*
 * Computes how much air damps a pure tone and caches the result per band. The setters only store a
 * value and raise the dirty flag; the next Get_Attenuation call rebuilds the whole table through
 * Calc_AirAttenuation, so several changes in a row cost one rebuild. The formula itself keeps no
 * state.
 */
#include "Plugin_Air.h"

#include <cmath>

namespace odraplugin {

std::array<double, kBandCount> Init_BandTable() {
  std::array<double, kBandCount> bands{};
  // Dividing by 3.0 keeps the exponent fractional; integer division would merge neighbouring
  // bands. Band k = 10 gives 62.5 * 2^4 = 1000 Hz.
  for (int k = 0; k < kBandCount; ++k) bands[k] = 62.5 * std::pow(2.0, (k + 2) / 3.0);
  return bands;
}

double Calc_AirAttenuation(
    double distanceM, double temperatureC, double pressurePa, double humidityPercent, double frequencyHz) {
  constexpr double kReferencePressure = 101325.0;   // Pa
  constexpr double kReferenceTemperature = 293.15;  // K
  constexpr double kTriplePoint = 273.16;           // K
  const double t = temperatureC + 273.15;
  const double pr = pressurePa / kReferencePressure;
  const double tr = t / kReferenceTemperature;
  // Saturation vapour pressure over the reference pressure, and the molar concentration of water vapour (%).
  const double c = -6.8346 * std::pow(kTriplePoint / t, 1.261) + 4.6151;
  // At 20 degrees and reference pressure c is about -1.637, a ratio of 0.0231, so 60 % humidity
  // gives hm of about 1.38 %.
  const double hm = humidityPercent * std::pow(10.0, c) / pr;
  // Relaxation frequencies of oxygen and nitrogen.
  const double frO = pr * (24.0 + 4.04e4 * hm * (0.02 + hm) / (0.391 + hm));
  const double frN =
      pr * std::pow(tr, -0.5) * (9.0 + 280.0 * hm * std::exp(-4.170 * (std::pow(tr, -0.33333333) - 1.0)));
  const double f2 = frequencyHz * frequencyHz;
  const double alpha =
      8.686 * f2 *
      (1.84e-11 / pr * std::sqrt(tr) + std::pow(tr, -2.5) * (0.01275 * std::exp(-2239.1 / t) / (frO + f2 / frO) +
                                                             0.1068 * std::exp(-3352.0 / t) / (frN + f2 / frN)));
  return alpha * distanceM;
}

void AirAbsorption::SetTemperature(double celsius) {
  temperature_ = celsius;
  dirty_ = true;
}
void AirAbsorption::SetHumidity(double percent) {
  humidity_ = percent;
  dirty_ = true;
}
void AirAbsorption::SetPressure(double pascal) {
  pressure_ = pascal;
  dirty_ = true;
}

double AirAbsorption::Get_Attenuation(int band) {
  if (dirty_) Update_Table();
  return table_[static_cast<std::size_t>(band)];
}

void AirAbsorption::Update_Table() {
  for (int k = 0; k < kBandCount; ++k) {
    // A distance of 1 metre makes the entries dB per metre, for callers to scale by their own
    // distance.
    table_[k] = Calc_AirAttenuation(1.0, temperature_, pressure_, humidity_, bands_[k]);
  }
  dirty_ = false;
  ++updates_;
}

}  // namespace odraplugin
