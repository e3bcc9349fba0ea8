#include "Interpolation.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace KolvarLib {
namespace {

template <class Matrix>
Matrix Interpolate(const VectorXd& x, const Matrix& T, const VectorXd& xq, bool extrapolate) {
  const Eigen::Index n = x.size();
  if (n < 2 || T.rows() != n) {
    throw std::invalid_argument("Interpolation table needs two or more abscissae and one row per abscissa.");
  }
  Matrix result(xq.size(), T.cols());
  Eigen::Index i = 0;  // one running search index for the whole call
  for (Eigen::Index m = 0; m < xq.size(); ++m) {
    const double q = xq(m);
    while (i < n && q > x(i)) {
      ++i;
    }
    Eigen::Index segment = i;
    if (i == n || q < x(0)) {
      if (!extrapolate) {
        throw std::runtime_error("Interp failed, requested point out of lookup table.");
      }
      segment = (i == n) ? n - 1 : 1;
    } else if (segment == 0) {
      segment = 1;  // q equals x[0]: the first segment
    }
    const double step = x(segment) - x(segment - 1);
    result.row(m) = T.row(segment - 1) + (q - x(segment - 1)) * ((T.row(segment) - T.row(segment - 1)) / step);
  }
  return result;
}

}  // namespace

MatrixXd InterpolateTable(const VectorXd& x, const MatrixXd& T, const VectorXd& xq, bool extrapolate) {
  return Interpolate(x, T, xq, extrapolate);
}

MatrixXcd InterpolateTable(const VectorXd& x, const MatrixXcd& T, const VectorXd& xq, bool extrapolate) {
  return Interpolate(x, T, xq, extrapolate);
}

VectorXd InterpolateColumn(const VectorXd& x, const VectorXd& t, const VectorXd& xq, bool extrapolate) {
  return Interpolate(x, MatrixXd(t), xq, extrapolate).col(0);
}

VectorXd InterpolateLogAxis(const VectorXd& x, const VectorXd& t, const VectorXd& xq, bool extrapolate) {
  return InterpolateColumn(x.array().log().matrix(), t, xq.array().log().matrix(), extrapolate);
}

MatrixXcd InterpolateMagnitudePhase(const VectorXd& x, const MatrixXcd& T, const VectorXd& xq) {
  const Eigen::Index n = x.size();
  if (n < 2 || T.rows() != n) {
    throw std::invalid_argument("Interpolation table needs two or more abscissae and one row per abscissa.");
  }
  // The segment of every query point, found as InterpolateTable finds it (with extrapolation); then each value
  // is formed with the same operations as there, column by column.
  const Eigen::Index count = xq.size();
  std::vector<Eigen::Index> segments(static_cast<std::size_t>(count));
  Eigen::Index i = 0;
  for (Eigen::Index m = 0; m < count; ++m) {
    const double q = xq(m);
    while (i < n && q > x(i)) {
      ++i;
    }
    Eigen::Index segment = i;
    if (i == n || q < x(0)) {
      segment = (i == n) ? n - 1 : 1;
    } else if (segment == 0) {
      segment = 1;
    }
    segments[static_cast<std::size_t>(m)] = segment;
  }
  const MatrixXd magnitudes = T.cwiseAbs();
  MatrixXcd result(count, T.cols());
  for (Eigen::Index c = 0; c < T.cols(); ++c) {
    for (Eigen::Index m = 0; m < count; ++m) {
      const Eigen::Index s = segments[static_cast<std::size_t>(m)];
      const double step = x(s) - x(s - 1);
      const double offset = xq(m) - x(s - 1);
      const double a = magnitudes(s - 1, c);
      const double magnitude = a + offset * ((magnitudes(s, c) - a) / step);
      const Complex z0 = T(s - 1, c);
      const Complex z1 = T(s, c);
      const double re = z0.real() + offset * ((z1.real() - z0.real()) / step);
      const double im = z0.imag() + offset * ((z1.imag() - z0.imag()) / step);
      const double phase = std::atan2(im, re);
      // Written out rather than std::polar: an extrapolated magnitude may be negative.
      result(m, c) = Complex(magnitude * std::cos(phase), magnitude * std::sin(phase));
    }
  }
  return result;
}

MatrixXd DbToAmplitude(const MatrixXd& m) {
  MatrixXd result(m.rows(), m.cols());
  for (Eigen::Index c = 0; c < m.cols(); ++c) {
    for (Eigen::Index r = 0; r < m.rows(); ++r) {
      result(r, c) = std::pow(10.0, m(r, c) / 20.0);
    }
  }
  return result;
}

}  // namespace KolvarLib
