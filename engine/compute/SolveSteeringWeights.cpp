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

// A count rounded up to whole lane groups of the vector kernels.
std::size_t PaddedLanes(Eigen::Index count) {
  const auto lanes = static_cast<std::size_t>(simd::kLanes);
  return (static_cast<std::size_t>(count) + lanes - 1) / lanes * lanes;
}

}  // namespace

SteeringSolver::SteeringSolver(const Eigen::MatrixXd& B, const Eigen::VectorXd& W, int it)
    : regularisation_(B.cast<std::complex<double>>()),
      B_(B),
      directions_(W.size()),
      passes_(std::max(it, 1)),
      kernels_(&simd::KernelsFor(ActiveSimdPath())) {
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

  // A in the two layouts of the vector products: by directions for A q (a lane per direction), by channels for
  // A^H t (a lane per channel).
  const std::size_t dirStride = PaddedLanes(nDir);
  const std::size_t chanStride = PaddedLanes(nChan);
  ws.byDirectionRe.assign(dirStride * static_cast<std::size_t>(nChan), 0.0);
  ws.byDirectionIm.assign(dirStride * static_cast<std::size_t>(nChan), 0.0);
  ws.byChannelRe.assign(chanStride * static_cast<std::size_t>(nDir), 0.0);
  ws.byChannelIm.assign(chanStride * static_cast<std::size_t>(nDir), 0.0);
  for (Eigen::Index c = 0; c < nChan; ++c) {
    const std::complex<double>* column = A.col(c).data();
    double* re = ws.byDirectionRe.data() + static_cast<std::size_t>(c) * dirStride;
    double* im = ws.byDirectionIm.data() + static_cast<std::size_t>(c) * dirStride;
    for (Eigen::Index r = 0; r < nDir; ++r) {
      re[r] = column[r].real();
      im[r] = column[r].imag();
      const std::size_t at = static_cast<std::size_t>(r) * chanStride + static_cast<std::size_t>(c);
      ws.byChannelRe[at] = column[r].real();
      ws.byChannelIm[at] = column[r].imag();
    }
  }
  ws.tRe.resize(static_cast<std::size_t>(nDir));
  ws.tIm.assign(static_cast<std::size_t>(nDir), 0.0);
  ws.qRe.resize(static_cast<std::size_t>(nChan));
  ws.qIm.resize(static_cast<std::size_t>(nChan));
  ws.yRe.resize(std::max(dirStride, chanStride));
  ws.yIm.resize(std::max(dirStride, chanStride));
  ws.rhs.resize(nChan);
  ws.achieved.resize(nDir);
  // A^H t: one block over all directions; A q: the library's blocks of channels (all of them below 128).
  simd::ComplexProductArgs adjoint;
  adjoint.re = ws.byChannelRe.data();
  adjoint.im = ws.byChannelIm.data();
  adjoint.stride = chanStride;
  adjoint.lanes = chanStride;
  adjoint.terms = static_cast<std::size_t>(nDir);
  adjoint.blockTerms = std::max<std::size_t>(adjoint.terms, 1);
  adjoint.xRe = ws.tRe.data();
  adjoint.xIm = ws.tIm.data();
  adjoint.conjugate = true;
  adjoint.yRe = ws.yRe.data();
  adjoint.yIm = ws.yIm.data();
  simd::ComplexProductArgs product;
  product.re = ws.byDirectionRe.data();
  product.im = ws.byDirectionIm.data();
  product.stride = dirStride;
  product.lanes = dirStride;
  product.terms = static_cast<std::size_t>(nChan);
  const bool narrow = static_cast<std::size_t>(nDir) * sizeof(std::complex<double>) < 32000;
  product.blockTerms = nChan < 128 ? std::max<std::size_t>(product.terms, 1) : (narrow ? 16 : 4);
  product.xRe = ws.qRe.data();
  product.xIm = ws.qIm.data();
  product.yRe = ws.yRe.data();
  product.yIm = ws.yIm.data();
  const std::complex<double> alpha(1.0, 0.0);

  ws.target = Eigen::Map<const Eigen::VectorXd>(wanted, nDir);
  double gain = 1.0;
  for (int pass = 0; pass < passes_; ++pass) {
    for (Eigen::Index r = 0; r < nDir; ++r) ws.tRe[static_cast<std::size_t>(r)] = ws.target(r);
    kernels_->complexProduct(adjoint);
    for (Eigen::Index c = 0; c < nChan; ++c) {
      std::complex<double> sum(0.0, 0.0);
      sum += alpha * std::complex<double>(ws.yRe[static_cast<std::size_t>(c)], ws.yIm[static_cast<std::size_t>(c)]);
      ws.rhs(c) = sum;
    }
    ws.q = ws.lu.solve(ws.rhs);
    for (Eigen::Index c = 0; c < nChan; ++c) {
      ws.qRe[static_cast<std::size_t>(c)] = ws.q(c).real();
      ws.qIm[static_cast<std::size_t>(c)] = ws.q(c).imag();
    }
    kernels_->complexProduct(product);
    for (Eigen::Index r = 0; r < nDir; ++r) {
      ws.achieved(r) =
          std::abs(std::complex<double>(ws.yRe[static_cast<std::size_t>(r)], ws.yIm[static_cast<std::size_t>(r)]));
    }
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
