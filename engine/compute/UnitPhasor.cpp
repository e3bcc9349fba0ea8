#include "UnitPhasor.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace KolvarLib {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52

}  // namespace

UnitPhasor::UnitPhasor() {
  for (int i = 0; i < kTableSize; ++i) {
    const double phase = -kTwoPi * static_cast<double>(i) / kTableSize;
    table_[2 * i] = std::cos(phase);
    table_[2 * i + 1] = std::sin(phase);
  }
}

const UnitPhasor& UnitPhasor::Instance() {
  static const UnitPhasor phasor;
  return phasor;
}

void UnitPhasor::OfScaled(double v, double& re, double& im) const {
  if (!(std::fabs(v) < simd::kPhasorTableLimit)) {
    const double u = v / kTableSize;  // exact: a power of two
    re = std::cos(kTwoPi * u);
    im = -std::sin(kTwoPi * u);
    return;
  }
  // Adding 1.5 * 2^52 rounds v to a whole number, whose low bits are v mod kTableSize (two's complement).
  const double shifted = v + kRoundingShift;
  const double whole = shifted - kRoundingShift;
  const auto index = static_cast<std::size_t>(std::bit_cast<std::uint64_t>(shifted) & (kTableSize - 1));
  const double delta = (v - whole) * (kTwoPi / kTableSize);  // |delta| <= pi / kTableSize
  const double d2 = delta * delta;
  const double c = 1.0 - d2 * (0.5 - d2 * (1.0 / 24.0));
  const double s = delta * (1.0 - d2 * (1.0 / 6.0 - d2 * (1.0 / 120.0)));
  // table * (c - j s)
  const double tr = table_[2 * index];
  const double ti = table_[2 * index + 1];
  re = tr * c + ti * s;
  im = ti * c - tr * s;
}

void ScalarUnitPhasor(double v, double* re, double* im) { UnitPhasor::Instance().OfScaled(v, *re, *im); }

}  // namespace KolvarLib
