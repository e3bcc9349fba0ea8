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

// The lower half of A^H A with the operations of Eigen's rank update selfadjointView<Lower>().rankUpdate(A^H) on
// a zero matrix in the SSE2 build: the same depth blocks (Eigen's blocking sizes for this product), in each block
// the four real sums of every entry with the split into even and odd terms where Eigen's kernel works on four
// columns at once, assembled as conj(a) b, scaled by alpha = 1 and added to the entry, through a zeroed buffer for
// the 4 x 4 blocks on the diagonal.  A is read from ws.byChannelRe/Im (stride: channels, padded by a lane group).
void NormalMatrixLower(SteeringSolver::Workspace& ws,
                       Eigen::Index nChan,
                       Eigen::Index nDir,
                       std::size_t stride,
                       const simd::KernelTable& kernels) {
  constexpr Eigen::Index kPanel = 4;  // columns of Eigen's kernel panels and of its diagonal blocks
  ws.M.setZero(nChan, nChan);
  Eigen::Index kc = nDir;
  Eigen::Index mc = nChan;
  Eigen::Index nc = nChan;
  Eigen::internal::computeProductBlockingSizes<std::complex<double>, std::complex<double>, 1>(kc, mc, nc,
                                                                                              Eigen::Index{1});
  mc = std::min(nChan, mc);
  if (mc > kPanel) mc = mc / kPanel * kPanel;
  kc = std::max<Eigen::Index>(kc, 1);
  mc = std::max<Eigen::Index>(mc, 1);
  const auto lanes = static_cast<std::size_t>(simd::kLanes);
  // How Eigen forms entry (i, j), i >= j: with the even/odd split or not, and through the diagonal buffer or not.
  const auto split = [&](Eigen::Index i, Eigen::Index j) {
    const Eigen::Index i2 = i / mc * mc;
    if (j < i2) return j < i2 / kPanel * kPanel;
    const Eigen::Index block = std::min(i2 + mc, nChan) - i2;
    const Eigen::Index jb = (j - i2) / kPanel * kPanel;
    return std::min(kPanel, block - jb) == kPanel;
  };
  const auto viaBuffer = [&](Eigen::Index i, Eigen::Index j) {
    const Eigen::Index i2 = i / mc * mc;
    if (j < i2) return false;
    const Eigen::Index block = std::min(i2 + mc, nChan) - i2;
    const Eigen::Index jb = (j - i2) / kPanel * kPanel;
    return i - i2 < jb + std::min(kPanel, block - jb);
  };
  // A column whose entries (i, j), i >= j, are all formed alike: -1 when they are not, else 1 with the split and
  // 0 without.
  const auto uniform = [&](Eigen::Index j) {
    const bool first = split(j, j);
    for (Eigen::Index i = j + 1; i < nChan; ++i) {
      if (split(i, j) != first) return -1;
    }
    return first ? 1 : 0;
  };
  const auto tile = static_cast<Eigen::Index>(std::max(kernels.gramColumns, 1));
  ws.gram.resize(4 * PaddedLanes(nChan) * static_cast<std::size_t>(tile));
  // The sums of rows first .. nChan - 1 of the columns j .. j + columns - 1 (lanes above a column's diagonal are
  // formed and left aside), or of rows first .. last - 1 of column j alone.
  const auto addSums = [&](simd::GramSumArgs& args, Eigen::Index j, Eigen::Index columns, Eigen::Index first,
                           Eigen::Index last) {
    args.column = static_cast<std::size_t>(j);
    args.columns = static_cast<std::size_t>(columns);
    args.firstLane = static_cast<std::size_t>(first);
    args.lanes = (static_cast<std::size_t>(last - first) + lanes - 1) / lanes * lanes;
    kernels.gramSums(args);
    for (Eigen::Index c = 0; c < columns; ++c) {
      const double* sums = ws.gram.data() + static_cast<std::size_t>(c) * 4 * args.lanes;
      for (Eigen::Index i = std::max(first, j + c); i < last; ++i) {
        const auto l = static_cast<std::size_t>(i - first);
        const double rr = sums[l];
        const double ir = sums[args.lanes + l];
        const double ri = sums[2 * args.lanes + l];
        const double ii = sums[3 * args.lanes + l];
        // conj(a) b from the sums, then times alpha = (1, 0) as a complex packet product.
        const double tmpRe = rr + ii;
        const double tmpIm = -ir + ri;
        const double xRe = tmpRe * 1.0 + -(tmpIm * 0.0);
        const double xIm = tmpRe * 0.0 + tmpIm * 1.0;
        std::complex<double>& m = ws.M(i, j + c);
        if (viaBuffer(i, j + c)) {
          m = {m.real() + (xRe + 0.0), m.imag() + (xIm + 0.0)};
        } else {
          m = {xRe + m.real(), xIm + m.imag()};
        }
      }
    }
  };
  simd::GramSumArgs args;
  args.re = ws.byChannelRe.data();
  args.im = ws.byChannelIm.data();
  args.stride = stride;
  args.out = ws.gram.data();
  for (Eigen::Index k2 = 0; k2 < nDir; k2 += kc) {
    args.begin = static_cast<std::size_t>(k2);
    args.end = static_cast<std::size_t>(std::min(k2 + kc, nDir));
    Eigen::Index j = 0;
    while (j < nChan) {
      const int kind = uniform(j);
      if (kind >= 0) {
        // Up to a tile of neighbouring columns formed alike, in one pass over the terms.
        Eigen::Index columns = 1;
        while (columns < tile && j + columns < nChan && uniform(j + columns) == kind) ++columns;
        args.split = kind == 1;
        addSums(args, j, columns, j, nChan);
        j += columns;
        continue;
      }
      // Runs of rows formed alike, one column at a time.
      Eigen::Index first = j;
      while (first < nChan) {
        const bool splitHere = split(first, j);
        Eigen::Index last = first + 1;
        while (last < nChan && split(last, j) == splitHere) ++last;
        args.split = splitHere;
        addSums(args, j, 1, first, last);
        first = last;
      }
      ++j;
    }
  }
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

std::size_t SteeringSolver::TransferStride() const { return PaddedLanes(directions_); }

void SteeringSolver::PrepareTransfer(Workspace& ws) const {
  const std::size_t size = TransferStride() * static_cast<std::size_t>(B_.rows());
  ws.byDirectionRe.resize(size);
  ws.byDirectionIm.resize(size);
}

void SteeringSolver::Solve(const Eigen::MatrixXcd& A,
                           const double* wanted,
                           Workspace& ws,
                           std::complex<double>* out) const {
  PrepareTransfer(ws);
  const std::size_t stride = TransferStride();
  const std::complex<double>* a = A.data();
  for (Eigen::Index c = 0; c < B_.rows(); ++c) {
    const std::complex<double>* column = a + c * directions_;
    double* re = ws.byDirectionRe.data() + static_cast<std::size_t>(c) * stride;
    double* im = ws.byDirectionIm.data() + static_cast<std::size_t>(c) * stride;
    for (Eigen::Index r = 0; r < directions_; ++r) {
      re[r] = column[r].real();
      im[r] = column[r].imag();
    }
  }
  SolvePrepared(wanted, ws, out);
}

void SteeringSolver::SolvePrepared(const double* wanted, Workspace& ws, std::complex<double>* out) const {
  const Eigen::Index nChan = B_.rows();
  const Eigen::Index nDir = directions_;
  const auto nW = static_cast<Eigen::Index>(nz_.size());
  // Eigen forms products with a single row or column in other orders (a dot product): one channel or one direction
  // keeps Eigen's own operations.
  const bool vectorProducts = nChan > 1 && nDir > 1;

  // A in the two layouts of the vector products: by directions for A q (a lane per direction), by channels for
  // A^H t (a lane per channel).
  const std::size_t dirStride = TransferStride();
  // One lane group more than the channels need: the normal matrix sums start at any channel.
  const std::size_t chanStride = PaddedLanes(nChan) + static_cast<std::size_t>(simd::kLanes);
  // Every value is written, the padding as zeros, so the buffers need no clearing from frequency to frequency.
  ws.byChannelRe.resize(chanStride * static_cast<std::size_t>(nDir));
  ws.byChannelIm.resize(chanStride * static_cast<std::size_t>(nDir));
  for (Eigen::Index c = 0; c < nChan; ++c) {
    double* re = ws.byDirectionRe.data() + static_cast<std::size_t>(c) * dirStride;
    double* im = ws.byDirectionIm.data() + static_cast<std::size_t>(c) * dirStride;
    std::fill(re + nDir, re + dirStride, 0.0);
    std::fill(im + nDir, im + dirStride, 0.0);
  }
  for (Eigen::Index r = 0; r < nDir; ++r) {
    double* re = ws.byChannelRe.data() + static_cast<std::size_t>(r) * chanStride;
    double* im = ws.byChannelIm.data() + static_cast<std::size_t>(r) * chanStride;
    for (Eigen::Index c = 0; c < nChan; ++c) {
      re[c] = ws.byDirectionRe[static_cast<std::size_t>(c) * dirStride + static_cast<std::size_t>(r)];
      im[c] = ws.byDirectionIm[static_cast<std::size_t>(c) * dirStride + static_cast<std::size_t>(r)];
    }
    std::fill(re + nChan, re + chanStride, 0.0);
    std::fill(im + nChan, im + chanStride, 0.0);
  }
  if (!vectorProducts) {
    ws.transfer.resize(nDir, nChan);
    for (Eigen::Index c = 0; c < nChan; ++c) {
      for (Eigen::Index r = 0; r < nDir; ++r) {
        const std::size_t at = static_cast<std::size_t>(c) * dirStride + static_cast<std::size_t>(r);
        ws.transfer(r, c) = std::complex<double>(ws.byDirectionRe[at], ws.byDirectionIm[at]);
      }
    }
  }
  const Eigen::MatrixXcd& A = ws.transfer;
  // Normal matrix A^H A as Eigen's rank update of its lower half forms it, mirrored, then the channels' beta on
  // the diagonal.  M depends only on the frequency: it is factorised once and serves every pass.
  if (vectorProducts) {
    NormalMatrixLower(ws, nChan, nDir, chanStride, *kernels_);
  } else {
    ws.M.setZero(nChan, nChan);
    ws.M.selfadjointView<Eigen::Lower>().rankUpdate(A.adjoint());
  }
  ws.M.triangularView<Eigen::StrictlyUpper>() = ws.M.adjoint();
  ws.M = ws.M.cwiseProduct(regularisation_);
  ws.lu.compute(ws.M);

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
  adjoint.lanes = PaddedLanes(nChan);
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
  // The passes read the magnitude of a direction only where it has a level (wanted above 0) or a weight: A q and
  // the magnitudes are formed for the lane groups that hold such directions.  A^H t sums over the directions whose
  // target is not 0 (a silent direction keeps its target 0), which gives the sum over all of them for a finite A;
  // the normal matrix holds every direction all the same, so a non-finite A still makes the weights non-finite.
  ws.read.clear();
  {
    std::vector<char>& readGroup = ws.readGroup;
    readGroup.assign(dirStride / simd::kLanes, 0);
    for (Eigen::Index r = 0; r < nDir; ++r) {
      if (!(wanted[r] <= 0.0)) readGroup[static_cast<std::size_t>(r) / simd::kLanes] = 1;
    }
    for (const Eigen::Index r : nz_) readGroup[static_cast<std::size_t>(r) / simd::kLanes] = 1;
    for (std::size_t g = 0; g < readGroup.size(); ++g) {
      if (readGroup[g] == 0) continue;
      if (ws.read.empty() || ws.read.back() != g) {
        ws.read.push_back(g);
        ws.read.push_back(g + 1);
      } else {
        ws.read.back() = g + 1;
      }
    }
  }

  ws.target = Eigen::Map<const Eigen::VectorXd>(wanted, nDir);
  double gain = 1.0;
  for (int pass = 0; pass < passes_; ++pass) {
    if (vectorProducts) {
      ws.terms.clear();
      for (Eigen::Index r = 0; r < nDir; ++r) {
        ws.tRe[static_cast<std::size_t>(r)] = ws.target(r);
        if (ws.target(r) != 0.0) ws.terms.push_back(static_cast<std::uint32_t>(r));
      }
      adjoint.termIndex = ws.terms.data();
      adjoint.terms = ws.terms.size();
      adjoint.blockTerms = std::max<std::size_t>(adjoint.terms, 1);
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
      for (std::size_t run = 0; run < ws.read.size(); run += 2) {
        const std::size_t first = ws.read[run] * simd::kLanes;
        const std::size_t end = ws.read[run + 1] * simd::kLanes;
        simd::ComplexProductArgs part = product;
        part.re += first;
        part.im += first;
        part.lanes = end - first;
        part.yRe += first;
        part.yIm += first;
        kernels_->complexProduct(part);
        // std::abs of each complex value: the maths library's hypot, which the kernel gives bit for bit.
        simd::MagnitudeArgs magnitudes;
        magnitudes.re = ws.yRe.data() + first;
        magnitudes.im = ws.yIm.data() + first;
        magnitudes.out = ws.achieved.data() + first;
        magnitudes.count = std::min(end, static_cast<std::size_t>(nDir)) - first;
        kernels_->magnitudes(magnitudes);
      }
    } else {
      ws.rhs = ws.target.cast<std::complex<double>>();  // materialised, as Eigen's dot product order depends on it
      ws.q = ws.lu.solve(A.adjoint() * ws.rhs);
      ws.achieved = (A * ws.q).cwiseAbs();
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
