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

SteeringSolver::SteeringSolver(const Eigen::MatrixXd& B, const Eigen::VectorXd& W, int it)
    : regularisation_(B.cast<std::complex<double>>()), B_(B), directions_(W.size()), passes_(std::max(it, 1)) {
  if (B.cols() != B.rows()) throw std::invalid_argument("Steering solve: inconsistent matrix sizes.");
  for (Eigen::Index i = 0; i < W.size(); ++i) {
    if (W(i) != 0.0) nz_.push_back(i);
  }
  const auto nW = static_cast<Eigen::Index>(nz_.size());
  if (nW == 0) throw NoVIs();
  w_.resize(nW);
  for (Eigen::Index j = 0; j < nW; ++j) w_(j) = W(nz_[static_cast<std::size_t>(j)]);
  meanWeight_ = w_.sum() / static_cast<double>(nW);
}

void SteeringSolver::Solve(const Eigen::MatrixXcd& A,
                           const double* wanted,
                           Workspace& ws,
                           std::complex<double>* out) const {
  const Eigen::Index nChan = B_.rows();
  const Eigen::Index nDir = directions_;
  const auto nW = static_cast<Eigen::Index>(nz_.size());

  // Normal matrix A^H A as a rank-k update of its lower half, mirrored, then the channels' beta on the diagonal.
  // M depends only on the frequency: it is factorised once and serves every pass.
  ws.M.setZero(nChan, nChan);
  ws.M.selfadjointView<Eigen::Lower>().rankUpdate(A.adjoint());
  ws.M.triangularView<Eigen::StrictlyUpper>() = ws.M.adjoint();
  ws.M = ws.M.cwiseProduct(regularisation_);
  ws.lu.compute(ws.M);

  ws.target = Eigen::Map<const Eigen::VectorXd>(wanted, nDir);
  double gain = 1.0;
  for (int pass = 0; pass < passes_; ++pass) {
    ws.t = ws.target.cast<std::complex<double>>();
    ws.q = ws.lu.solve(A.adjoint() * ws.t);
    ws.achieved = (A * ws.q).cwiseAbs();
    // Weighted mean level error in dB over the weighted directions and the gain that matches it.
    double errorSum = 0.0;
    for (Eigen::Index j = 0; j < nW; ++j) {
      const Eigen::Index i = nz_[static_cast<std::size_t>(j)];
      const double ratio = wanted[i] / ws.achieved(i);
      errorSum += 10.0 * std::log10(ratio * ratio) * w_(j);
    }
    const double meanError = (errorSum / static_cast<double>(nW)) / meanWeight_;
    gain = std::pow(10.0, meanError / 20.0);
    // Raise the targets where the scaled level falls short and lower them where it overshoots.
    for (Eigen::Index i = 0; i < nDir; ++i) {
      const double d = wanted[i];
      double& t = ws.target(i);
      if (d <= 0.0) {
        t = std::min(t, kTargetCap * d);
        continue;
      }
      const double r = ws.achieved(i) * gain / d;
      t = r > 0.0 ? std::min(t / r, kTargetCap * d) : kTargetCap * d;
    }
  }
  for (Eigen::Index c = 0; c < nChan; ++c) out[c] = gain * ws.q(c);
}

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
  const SteeringSolver solver(B, W, it);
  Eigen::MatrixXcd Q(nChan, nFreq);
  SteeringSolver::Workspace workspace;
  for (Eigen::Index k = 0; k < nFreq; ++k) {
    const Eigen::VectorXd wanted = T.col(k);
    solver.Solve(transfer[static_cast<std::size_t>(k)], wanted.data(), workspace, Q.col(k).data());
  }
  return Q;
}

}  // namespace KolvarLib
