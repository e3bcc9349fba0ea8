#include "ButterworthDesign.h"

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>

namespace KolvarLib {

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kDesignSampleRate = 96000.0;
constexpr int kMaxOrder = 16;
constexpr int kMaxEntries = kMaxOrder / 2;

// An analog zero at infinity.
const Complex kInfinity(std::numeric_limits<double>::infinity(), 0.0);

bool IsInfinite(Complex c) { return c.real() == std::numeric_limits<double>::infinity() && c.imag() == 0.0; }

// A conjugate pair (pole2 = conj pole1, zero2 = conj zero1) or a single real pole with a single real zero
// (pole2 = zero2 = 0).
struct PoleZeroEntry {
  Complex pole1;
  Complex pole2;
  Complex zero1;
  Complex zero2;
};

// Entries are addressed by pole_count / 2, so a single entry can only be the last one.
struct PoleZeroSet {
  int pole_count = 0;
  int capacity = 2 * kMaxEntries;
  PoleZeroEntry entries[kMaxEntries] = {};
  double normal_w = 0.0;     // rad/sample (digital) at which the gain is normalised
  double normal_gain = 1.0;  // gain wanted at normal_w

  void AddPair(Complex pole, Complex zero) {
    entries[pole_count / 2] = {pole, std::conj(pole), zero, std::conj(zero)};
    pole_count += 2;
  }
  void AddSingle(Complex pole, Complex zero) {
    entries[pole_count / 2] = {pole, Complex(0.0, 0.0), zero, Complex(0.0, 0.0)};
    pole_count += 1;
  }
};

// a0, then a1, a2, b1, b2, b0, the last five divided by a0.
struct SosSection {
  double a0 = 1.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double b0 = 0.0;
};

struct SectionChain {
  int section_count = 0;
  int section_capacity = kMaxEntries;
  SosSection sections[kMaxEntries] = {};

  void SetFromPoleZeroSet(const PoleZeroSet& set);
  Complex Response(double normalisedFrequency) const;
};

void SectionChain::SetFromPoleZeroSet(const PoleZeroSet& set) {
  section_count = (set.pole_count + 1) / 2;
  for (int i = 0; i < section_count; ++i) {
    const PoleZeroEntry& e = set.entries[i];
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    const bool single =
        e.pole2.real() == 0.0 && e.pole2.imag() == 0.0 && e.zero2.real() == 0.0 && e.zero2.imag() == 0.0;
    if (single) {
      // b0 = -z, b1 = 1: the single low-pass section is 1 + z^-1, the high-pass one -1 + z^-1.
      a1 = -e.pole1.real();
      b0 = -e.zero1.real();
      b1 = 1.0;
    } else {
      if (e.pole1.imag() != 0.0) {
        a1 = -2.0 * e.pole1.real();
        a2 = std::norm(e.pole1);
      } else {
        a1 = -(e.pole1.real() + e.pole2.real());
        a2 = e.pole1.real() * e.pole2.real();
      }
      if (e.zero1.imag() != 0.0) {
        b1 = -2.0 * e.zero1.real();
        b2 = std::norm(e.zero1);
      } else {
        b1 = -(e.zero1.real() + e.zero2.real());
        b2 = e.zero1.real() * e.zero2.real();
      }
    }
    sections[i] = {a0, a1 / a0, a2 / a0, b1 / a0, b2 / a0, b0 / a0};
  }
  if (section_count == 0) return;
  // The whole gain goes into section 0; only the magnitude is normalised, so an odd high-pass is -1 at Nyquist.
  const Complex h = Response(set.normal_w / (2.0 * kPi));
  const double scale = set.normal_gain / std::abs(h);
  sections[0].b0 *= scale;
  sections[0].b1 *= scale;
  sections[0].b2 *= scale;
}

Complex SectionChain::Response(double normalisedFrequency) const {
  const double w = 2.0 * kPi * normalisedFrequency;
  const Complex e1(std::cos(w), -std::sin(w));
  const Complex e2(std::cos(2.0 * w), -std::sin(2.0 * w));
  Complex h(1.0, 0.0);
  for (int i = 0; i < section_count; ++i) {
    const SosSection& s = sections[i];
    h *= (s.b0 + s.b1 * e1 + s.b2 * e2) / (1.0 + s.a1 * e1 + s.a2 * e2);
  }
  return h;
}

enum class Band { Lowpass, Highpass };

// The design object of one call: the section chain and the analog and digital pole/zero lists.
struct ButterworthDesign {
  SectionChain chain;
  PoleZeroSet digital;
  PoleZeroSet analog;

  // Analog prototype of order n: poles on the unit circle in the left half plane, all zeros at infinity.
  void ButterworthPrototype(int n) {
    analog.pole_count = 0;
    for (int k = 1; k <= 2 * (n / 2) - 1; k += 2) {
      const double theta = k * kPi / (2.0 * n) + kPi / 2.0;
      analog.AddPair(Complex(std::cos(theta), std::sin(theta)), kInfinity);
    }
    if (n % 2 == 1) analog.AddSingle(Complex(-1.0, 0.0), kInfinity);
  }

  // Bilinear transform with pre-warping; fc is the cutoff in cycles per sample.
  void Bilinear(double fc, Band band) {
    const double f = band == Band::Lowpass ? std::tan(kPi * fc) : 1.0 / std::tan(kPi * fc);
    auto map = [&](Complex c) -> Complex {
      if (IsInfinite(c)) return band == Band::Lowpass ? Complex(-1.0, 0.0) : Complex(1.0, 0.0);
      const Complex scaled = f * c;
      const Complex z = (1.0 + scaled) / (1.0 - scaled);
      return band == Band::Lowpass ? z : -z;
    };
    digital.pole_count = 0;
    const int pairs = analog.pole_count / 2;
    for (int i = 0; i < pairs; ++i) digital.AddPair(map(analog.entries[i].pole1), map(analog.entries[i].zero1));
    if (analog.pole_count % 2 == 1) {
      const PoleZeroEntry& last = analog.entries[pairs];
      digital.AddSingle(map(last.pole1), map(last.zero1));
    }
    // Low-pass: normalised at DC; high-pass: at half the sample rate.
    digital.normal_w = band == Band::Lowpass ? analog.normal_w : kPi - analog.normal_w;
    digital.normal_gain = analog.normal_gain;
  }
  void BilinearLowpass(double fc) { Bilinear(fc, Band::Lowpass); }
  void BilinearHighpass(double fc) { Bilinear(fc, Band::Highpass); }
};

Eigen::MatrixXd Design(int order, double x, Band band) {
  // The fixed storage holds 16 poles; a cutoff outside (0, 1) lies at or beyond DC or half the sample rate.
  if (order < 0 || order > kMaxOrder || !(x > 0.0 && x < 1.0)) {
    throw std::runtime_error("Butterworth design: order or cutoff out of range.");
  }
  ButterworthDesign design;
  const double cutoffHz = x * kDesignSampleRate * 0.5;
  const double fc = cutoffHz / kDesignSampleRate;
  design.ButterworthPrototype(order);
  if (band == Band::Lowpass) {
    design.BilinearLowpass(fc);
  } else {
    design.BilinearHighpass(fc);
  }
  design.chain.SetFromPoleZeroSet(design.digital);

  Eigen::MatrixXd sos(design.chain.section_count, 6);
  for (int i = 0; i < design.chain.section_count; ++i) {
    const SosSection& s = design.chain.sections[i];
    sos.row(i) << s.b0 * s.a0, s.b1 * s.a0, s.b2 * s.a0, s.a0, s.a1 * s.a0, s.a2 * s.a0;
  }
  return sos;
}

}  // namespace

Eigen::MatrixXd ButterLowpassSos(int order, double x) { return Design(order, x, Band::Lowpass); }

Eigen::MatrixXd ButterHighpassSos(int order, double x) { return Design(order, x, Band::Highpass); }

}  // namespace KolvarLib
