#include "Filter.h"

#include <cmath>

namespace KolvarLib {

namespace {

// One Horner step r = r*z + c, written out so that the order of operations is fixed:
// (x + jy)(u + jv) = (xu - yv) + j(xv + yu), then the real coefficient is added to the real part.
inline void HornerStep(double& x, double& y, double u, double v, double c) {
  const double re = x * u - y * v;
  const double im = x * v + y * u;
  x = re + c;
  y = im;
}

// w = pi * (2 f) / fs, radians per sample.
inline double NormalisedAngularFrequency(double frequency, double sampleRate) {
  return 3.141592653589793 * (2.0 * frequency) / sampleRate;
}

}  // namespace

std::complex<double> PolyvalComplex(const Eigen::VectorXd& p, std::complex<double> z) {
  const double u = z.real();
  const double v = z.imag();
  double x = 0.0;
  double y = 0.0;
  const Eigen::Index n = p.size();
  const double* c = p.data();
  Eigen::Index i = 0;
  // Four steps per pass; the sequence of operations is that of the plain loop.
  for (; i + 4 <= n; i += 4) {
    HornerStep(x, y, u, v, c[i]);
    HornerStep(x, y, u, v, c[i + 1]);
    HornerStep(x, y, u, v, c[i + 2]);
    HornerStep(x, y, u, v, c[i + 3]);
  }
  for (; i < n; ++i) HornerStep(x, y, u, v, c[i]);
  return {x, y};
}

Eigen::VectorXcd PolyvalComplexVector(const Eigen::VectorXd& p, const Eigen::VectorXcd& s) {
  Eigen::VectorXcd result(s.size());
  for (Eigen::Index k = 0; k < s.size(); ++k) result[k] = PolyvalComplex(p, s[k]);
  return result;
}

Eigen::VectorXcd AnalogSectionResponse(const Eigen::VectorXd& b, const Eigen::VectorXd& a, const Eigen::VectorXd& w) {
  Eigen::VectorXcd s(w.size());
  for (Eigen::Index k = 0; k < w.size(); ++k) s[k] = std::complex<double>(0.0, w[k]);
  const Eigen::VectorXcd numerator = PolyvalComplexVector(b, s);
  const Eigen::VectorXcd denominator = PolyvalComplexVector(a, s);
  Eigen::VectorXcd result(w.size());
  for (Eigen::Index k = 0; k < w.size(); ++k) result[k] = numerator[k] / denominator[k];
  return result;
}

Eigen::VectorXcd FIRFilter::Response(const Eigen::VectorXd& frequencies, double sampleRate) const {
  // The polynomial in z = e^(jw) has the highest power first, so dividing by e^(j(n-1)w) turns it into the
  // delay sum: tap k is k samples late.
  const double delay = static_cast<double>(b.size()) - 1.0;
  Eigen::VectorXcd result(frequencies.size());
  for (Eigen::Index k = 0; k < frequencies.size(); ++k) {
    const double w = NormalisedAngularFrequency(frequencies[k], sampleRate);
    const std::complex<double> z(std::cos(w), std::sin(w));
    const std::complex<double> shift(std::cos(delay * w), std::sin(delay * w));
    result[k] = PolyvalComplex(b, z) / shift;
  }
  return result;
}

Eigen::VectorXcd IIRFilter::Response(const Eigen::VectorXd& frequencies, double sampleRate) const {
  Eigen::VectorXcd result(frequencies.size());
  for (Eigen::Index k = 0; k < frequencies.size(); ++k) {
    const double w = NormalisedAngularFrequency(frequencies[k], sampleRate);
    const std::complex<double> z(std::cos(w), std::sin(w));
    result[k] = PolyvalComplex(b, z) / PolyvalComplex(a, z);
  }
  return result;
}

}  // namespace KolvarLib
