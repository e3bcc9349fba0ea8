#include "Interpolation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "SimdKernels.h"
#include "SimdPath.h"
#include "SinCosTable.h"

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
  MatrixXcd result;
  InterpolateMagnitudePhase(x, T, xq, result);
  return result;
}

void InterpolateMagnitudePhase(const VectorXd& x, const MatrixXcd& T, const VectorXd& xq, MatrixXcd& result) {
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
  result.resize(count, T.cols());
  // Each value as a + offset * ((b - a) / step); the quotients belong to a segment and are formed once for all
  // its query points.  Then, a chunk of points at a time (in work arrays on the stack, as the model load calls this
  // for every frequency), the phases, their cosines and sines (the maths library's sincos, through the vector
  // kernel that gives it bit for bit) and the products.
  constexpr Eigen::Index kChunk = 256;
  double magnitude[kChunk];
  double phase[kChunk];
  double cosine[kChunk];
  double sine[kChunk];
  simd::SinCosArgs sinCos;
  sinCos.x = phase;
  sinCos.sine = sine;
  sinCos.cosine = cosine;
  sinCos.table = SinCosTable();
  const simd::KernelTable& kernels = simd::KernelsFor(ActiveSimdPath());
  for (Eigen::Index c = 0; c < T.cols(); ++c) {
    Eigen::Index segment = -1;
    double magnitudeSlope = 0.0;
    double reSlope = 0.0;
    double imSlope = 0.0;
    for (Eigen::Index first = 0; first < count; first += kChunk) {
      const Eigen::Index points = std::min(kChunk, count - first);
      for (Eigen::Index p = 0; p < points; ++p) {
        const Eigen::Index m = first + p;
        const Eigen::Index s = segments[static_cast<std::size_t>(m)];
        const Complex z0 = T(s - 1, c);
        if (s != segment) {
          segment = s;
          const double step = x(s) - x(s - 1);
          const Complex z1 = T(s, c);
          magnitudeSlope = (magnitudes(s, c) - magnitudes(s - 1, c)) / step;
          reSlope = (z1.real() - z0.real()) / step;
          imSlope = (z1.imag() - z0.imag()) / step;
        }
        const double offset = xq(m) - x(s - 1);
        magnitude[p] = magnitudes(s - 1, c) + offset * magnitudeSlope;
        const double re = z0.real() + offset * reSlope;
        const double im = z0.imag() + offset * imSlope;
        phase[p] = std::atan2(im, re);
      }
      sinCos.count = static_cast<std::size_t>(points);
      kernels.sinCos(sinCos);
      // Written out rather than std::polar: an extrapolated magnitude may be negative.
      for (Eigen::Index p = 0; p < points; ++p) {
        result(first + p, c) = Complex(magnitude[p] * cosine[p], magnitude[p] * sine[p]);
      }
    }
  }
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
