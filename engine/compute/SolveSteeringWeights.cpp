#include "SolveSteeringWeights.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "EngineExceptions.h"
#include "SimdPath.h"

namespace KolvarLib {

namespace {

// A reshaped target never rises above this multiple of its wanted value (80 dB).
constexpr double kTargetCap = 10000.0;

}  // namespace

void TransferColumns::Resize(Eigen::Index rows, Eigen::Index columns) {
  rows_ = rows;
  columns_ = columns;
  stride_ = PaddedRows(rows);
  re_.assign(stride_ * static_cast<std::size_t>(columns), 0.0);
  im_.assign(stride_ * static_cast<std::size_t>(columns), 0.0);
}

void TransferColumns::Assign(const Eigen::MatrixXcd& a) {
  for (Eigen::Index c = 0; c < columns_; ++c) {
    for (Eigen::Index r = 0; r < rows_; ++r) {
      Re(c)[r] = a(r, c).real();
      Im(c)[r] = a(r, c).imag();
    }
  }
}

Eigen::MatrixXcd TransferColumns::ToMatrix() const {
  Eigen::MatrixXcd a(rows_, columns_);
  for (Eigen::Index c = 0; c < columns_; ++c) {
    const std::size_t at = static_cast<std::size_t>(c) * stride_;
    for (Eigen::Index r = 0; r < rows_; ++r) {
      a(r, c) = {re_[at + static_cast<std::size_t>(r)], im_[at + static_cast<std::size_t>(r)]};
    }
  }
  return a;
}

SteeringSolver::SteeringSolver(const Eigen::MatrixXd& B, const Eigen::VectorXd& W, int it)
    : B_(B), directions_(W.size()), passes_(std::max(it, 1)) {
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

void SteeringSolver::Solve(const TransferColumns& A,
                           const double* wanted,
                           Workspace& ws,
                           const simd::KernelTable& kernels,
                           std::complex<double>* out) const {
  const Eigen::Index nChan = B_.rows();
  const Eigen::Index nDir = directions_;
  const std::size_t stride = A.Stride();
  const auto nW = static_cast<Eigen::Index>(nz_.size());
  const auto channels = static_cast<std::size_t>(nChan);
  const simd::ComplexColumns view = A.View();

  // Normal matrix: the lower half of A^H A, times B element by element.  M depends only on the frequency, so it
  // is factorised once and serves every pass.
  ws.gramRe.resize(channels * channels);
  ws.gramIm.resize(channels * channels);
  kernels.gramLower({view, ws.gramRe.data(), ws.gramIm.data()});
  ws.M.resize(nChan, nChan);
  for (Eigen::Index j = 0; j < nChan; ++j) {
    for (Eigen::Index i = j; i < nChan; ++i) {
      const std::size_t at = static_cast<std::size_t>(j) * channels + static_cast<std::size_t>(i);
      ws.M(i, j) = {ws.gramRe[at] * B_(i, j), ws.gramIm[at] * B_(i, j)};
    }
  }
  ws.llt.compute(ws.M);
  const bool cholesky = ws.llt.info() == Eigen::Success;
  Eigen::PartialPivLU<Eigen::MatrixXcd> lu;
  if (!cholesky) {
    ws.M.triangularView<Eigen::StrictlyUpper>() = ws.M.adjoint();
    lu.compute(ws.M);
  }

  ws.target.assign(stride, 0.0);
  std::copy(wanted, wanted + nDir, ws.target.begin());
  ws.achieved.resize(stride);
  ws.q.resize(nChan);
  ws.qRe.resize(channels);
  ws.qIm.resize(channels);
  ws.rhsRe.resize(channels);
  ws.rhsIm.resize(channels);
  double gain = 1.0;
  for (int pass = 0; pass < passes_; ++pass) {
    // q solves M q = A^H t for the current (real) targets t.
    kernels.adjointTimesReal({view, ws.target.data(), ws.rhsRe.data(), ws.rhsIm.data()});
    for (Eigen::Index c = 0; c < nChan; ++c) {
      ws.q(c) = {ws.rhsRe[static_cast<std::size_t>(c)], ws.rhsIm[static_cast<std::size_t>(c)]};
    }
    if (cholesky) {
      ws.llt.solveInPlace(ws.q);
    } else {
      ws.q = lu.solve(ws.q);
    }
    for (Eigen::Index c = 0; c < nChan; ++c) {
      ws.qRe[static_cast<std::size_t>(c)] = ws.q(c).real();
      ws.qIm[static_cast<std::size_t>(c)] = ws.q(c).imag();
    }
    // The achieved magnitudes |A q|.
    kernels.productMagnitude({view, ws.qRe.data(), ws.qIm.data(), ws.achieved.data()});
    // Weighted mean level error in dB over the weighted directions and the gain that matches it.
    double errorSum = 0.0;
    for (Eigen::Index j = 0; j < nW; ++j) {
      const auto i = static_cast<std::size_t>(nz_[static_cast<std::size_t>(j)]);
      const double ratio = wanted[i] / ws.achieved[i];
      errorSum += 10.0 * std::log10(ratio * ratio) * w_(j);
    }
    const double meanError = (errorSum / static_cast<double>(nW)) / meanWeight_;
    gain = std::pow(10.0, meanError / 20.0);
    // Raise the targets where the scaled level falls short and lower them where it overshoots.
    for (Eigen::Index ii = 0; ii < nDir; ++ii) {
      const auto i = static_cast<std::size_t>(ii);
      const double d = wanted[i];
      double& t = ws.target[i];
      if (d <= 0.0) {
        t = std::min(t, kTargetCap * d);
        continue;
      }
      const double r = ws.achieved[i] * gain / d;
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
  const simd::KernelTable& kernels = simd::KernelsFor(ActiveSimdPath());
  Eigen::MatrixXcd Q(nChan, nFreq);
  TransferColumns columns;
  columns.Resize(nDir, nChan);
  SteeringSolver::Workspace workspace;
  for (Eigen::Index k = 0; k < nFreq; ++k) {
    columns.Assign(transfer[static_cast<std::size_t>(k)]);
    const Eigen::VectorXd wanted = T.col(k);
    solver.Solve(columns, wanted.data(), workspace, kernels, Q.col(k).data());
  }
  return Q;
}

}  // namespace KolvarLib
