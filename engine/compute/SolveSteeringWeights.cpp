#include "SolveSteeringWeights.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "EngineExceptions.h"

namespace KolvarLib {

namespace {

// A reshaped target never rises above this multiple of its wanted value (80 dB).
constexpr double kTargetCap = 10000.0;

}  // namespace

Eigen::MatrixXcd SolveSteeringWeights(const std::vector<Eigen::MatrixXcd>& transfer,
                                      const Eigen::MatrixXd& B,
                                      Eigen::MatrixXd T,
                                      int it,
                                      Eigen::VectorXd W) {
  const Eigen::Index nFreq = static_cast<Eigen::Index>(transfer.size());
  const Eigen::Index nChan = B.rows();
  const Eigen::Index nDir = T.rows();
  if (B.cols() != nChan || T.cols() != nFreq || W.size() != nDir) {
    throw std::invalid_argument("Steering solve: inconsistent matrix sizes.");
  }
  for (const Eigen::MatrixXcd& a : transfer) {
    if (a.rows() != nDir || a.cols() != nChan)
      throw std::invalid_argument("Steering solve: inconsistent matrix sizes.");
  }
  const int passes = std::max(it, 1);

  const Eigen::MatrixXd T0 = T;
  // The weighted directions (a NaN weight counts as nonzero) and their weights, the same for all frequencies.
  std::vector<Eigen::Index> nz;
  for (Eigen::Index i = 0; i < nDir; ++i) {
    if (W(i) != 0.0) nz.push_back(i);
  }
  const Eigen::Index nW = static_cast<Eigen::Index>(nz.size());
  if (nW == 0) throw NoVIs();
  Eigen::VectorXd w(nW);
  for (Eigen::Index j = 0; j < nW; ++j) w(j) = W(nz[static_cast<std::size_t>(j)]);
  const double meanWeight = w.sum() / static_cast<double>(nW);

  Eigen::MatrixXcd Q(nChan, nFreq);
  // Work buffers shared by all frequencies.
  Eigen::MatrixXcd M(nChan, nChan);
  Eigen::VectorXcd t(nDir);
  Eigen::VectorXcd q(nChan);
  Eigen::VectorXd achieved(nDir);
  Eigen::PartialPivLU<Eigen::MatrixXcd> lu(nChan);
  const Eigen::MatrixXcd regularisation = B.cast<std::complex<double>>();
  for (Eigen::Index k = 0; k < nFreq; ++k) {
    const Eigen::MatrixXcd& A = transfer[static_cast<std::size_t>(k)];
    // Normal matrix A^H A as a rank-k update of its lower half, mirrored, then the channels' beta on the diagonal.
    M.setZero();
    M.selfadjointView<Eigen::Lower>().rankUpdate(A.adjoint());
    M.triangularView<Eigen::StrictlyUpper>() = M.adjoint();
    M = M.cwiseProduct(regularisation);
    lu.compute(M);

    double gain = 1.0;
    for (int pass = 0; pass < passes; ++pass) {
      t = T.col(k).cast<std::complex<double>>();
      q = lu.solve(A.adjoint() * t);
      achieved = (A * q).cwiseAbs();
      // Weighted mean level error in dB over the weighted directions and the gain that matches it.
      double errorSum = 0.0;
      for (Eigen::Index j = 0; j < nW; ++j) {
        const Eigen::Index i = nz[static_cast<std::size_t>(j)];
        const double ratio = T0(i, k) / achieved(i);
        errorSum += 10.0 * std::log10(ratio * ratio) * w(j);
      }
      const double meanError = (errorSum / static_cast<double>(nW)) / meanWeight;
      gain = std::pow(10.0, meanError / 20.0);
      // Raise the targets where the scaled level falls short and lower them where it overshoots.
      for (Eigen::Index i = 0; i < nDir; ++i) {
        const double wanted = T0(i, k);
        if (wanted <= 0.0) {
          T(i, k) = std::min(T(i, k), kTargetCap * wanted);
          continue;
        }
        const double r = achieved(i) * gain / wanted;
        T(i, k) = r > 0.0 ? std::min(T(i, k) / r, kTargetCap * wanted) : kTargetCap * wanted;
      }
    }
    Q.col(k) = gain * q;
  }
  return Q;
}

}  // namespace KolvarLib
