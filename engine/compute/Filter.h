#pragma once

#include <complex>

#include <Eigen/Dense>

namespace KolvarLib {

// Filters of the engine are only ever evaluated in the frequency domain.  Every response rests on
// PolyvalComplex: Horner's rule over real coefficients stored highest power first.

// p(z) for real coefficients p (highest power first); an empty vector gives 0.
std::complex<double> PolyvalComplex(const Eigen::VectorXd& p, std::complex<double> z);

// Element k is PolyvalComplex(p, s[k]).
Eigen::VectorXcd PolyvalComplexVector(const Eigen::VectorXd& p, const Eigen::VectorXcd& s);

// b(s) / a(s) at s = j*w for every angular frequency w (rad/s); coefficients highest power first.
Eigen::VectorXcd AnalogSectionResponse(const Eigen::VectorXd& b, const Eigen::VectorXd& a, const Eigen::VectorXd& w);

// Abstract filter: a complex response at frequencies in Hz for a sample rate in Hz.  Filters are short-lived
// value objects; each owns copies of its coefficient vectors.
class Filter {
 public:
  virtual ~Filter() = default;
  // One complex gain per frequency, in the order of frequencies.
  virtual Eigen::VectorXcd Response(const Eigen::VectorXd& frequencies, double sampleRate) const = 0;
};

// FIR filter: b[k] weights the input delayed by k samples, so the response is sum_k b[k] e^(-jwk).
class FIRFilter final : public Filter {
 public:
  explicit FIRFilter(Eigen::VectorXd taps) : b(std::move(taps)) {}
  Eigen::VectorXcd Response(const Eigen::VectorXd& frequencies, double sampleRate) const override;

  Eigen::VectorXd b;
};

// IIR filter b(z)/a(z), both polynomials in z with the highest power first.  With equal lengths this is the
// transfer function of the difference equation; with lengths nb != na it is that function times z^(nb-na).
class IIRFilter final : public Filter {
 public:
  IIRFilter(Eigen::VectorXd numerator, Eigen::VectorXd denominator)
      : b(std::move(numerator)), a(std::move(denominator)) {}
  Eigen::VectorXcd Response(const Eigen::VectorXd& frequencies, double sampleRate) const override;

  Eigen::VectorXd b;
  Eigen::VectorXd a;
};

}  // namespace KolvarLib
