#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include <Eigen/Dense>

#include "SimdKernels.h"

namespace KolvarLib {

// Most passes a design may ask of the solve: master beta 100, or a way's default from its itpars.  Every pass
// costs a full set of matrix products per frequency, so a larger count from a damaged file would keep the caller
// waiting for minutes to months without a way to stop it.
constexpr int kMaxSolvePasses = 1000;

// A complex matrix of directions x channels in the layout of the vector kernels: column-major, real and
// imaginary parts apart, every column padded with zeros to a multiple of simd::kLanes rows.  A work buffer: Resize
// keeps the memory it has when the new shape fits in it.
class TransferColumns {
 public:
  // rows x columns, every element (and the padding) 0.
  void Resize(Eigen::Index rows, Eigen::Index columns);
  // Copies a matrix of the same shape in.
  void Assign(const Eigen::MatrixXcd& a);
  Eigen::MatrixXcd ToMatrix() const;

  Eigen::Index Rows() const { return rows_; }
  Eigen::Index Columns() const { return columns_; }
  // Rows rounded up to a multiple of simd::kLanes: the distance between two columns.
  std::size_t Stride() const { return stride_; }
  static std::size_t PaddedRows(Eigen::Index rows) {
    const auto lanes = static_cast<std::size_t>(simd::kLanes);
    return (static_cast<std::size_t>(rows) + lanes - 1) / lanes * lanes;
  }
  double* Re(Eigen::Index column) { return re_.data() + static_cast<std::size_t>(column) * stride_; }
  double* Im(Eigen::Index column) { return im_.data() + static_cast<std::size_t>(column) * stride_; }
  simd::ComplexColumns View() const {
    return {re_.data(), im_.data(), stride_, stride_, static_cast<std::size_t>(columns_)};
  }

 private:
  Eigen::Index rows_ = 0;
  Eigen::Index columns_ = 0;
  std::size_t stride_ = 0;
  std::vector<double> re_;
  std::vector<double> im_;
};

// The regularised least-squares solve of one way, frequency by frequency: the inputs every frequency shares, and
// Solve for one frequency.  Each frequency is independent of the others, so frequencies may be solved on several
// threads at once, each with its own Workspace.
//
//   B:  channels x channels, 1.0 off the diagonal and the channel's beta on it; it multiplies the normal matrix
//       element by element;
//   W:  weight of each direction in the level average, 0 = not averaged;
//   it: passes per frequency; values below 1 make one pass.
//
// The normal matrix M = (A^H A) o B is Hermitian and, with every beta at least 1 and A of full column rank,
// positive definite: it is factorised by Cholesky; a matrix that Cholesky refuses (beta below 1, a channel that
// reaches no direction) is solved by LU with partial pivoting instead.  A singular matrix gives non-finite
// weights, which the caller must check.
class SteeringSolver {
 public:
  // Throws NoVIs when no direction has a nonzero weight (the level average is then not defined) and
  // std::invalid_argument when B is not square.
  SteeringSolver(const Eigen::MatrixXd& B, const Eigen::VectorXd& W, int it);

  // Work buffers of Solve, reused from frequency to frequency.
  struct Workspace {
    std::vector<double> gramRe;
    std::vector<double> gramIm;
    Eigen::MatrixXcd M;
    Eigen::LLT<Eigen::MatrixXcd, Eigen::Lower> llt;
    std::vector<double> target;  // current targets, padded with zeros like the transfer columns
    std::vector<double> achieved;
    Eigen::VectorXcd q;
    std::vector<double> qRe;
    std::vector<double> qIm;
    std::vector<double> rhsRe;
    std::vector<double> rhsIm;
  };

  // The weights of one frequency, g q, into out (one per channel): A (directions x channels, the delay phase
  // applied) and the wanted magnitudes of its directions (A.Rows() entries).  A must have W's directions and B's
  // channels.
  void Solve(const TransferColumns& A,
             const double* wanted,
             Workspace& workspace,
             const simd::KernelTable& kernels,
             std::complex<double>* out) const;

  Eigen::Index Channels() const { return B_.rows(); }
  Eigen::Index Directions() const { return directions_; }

 private:
  Eigen::MatrixXd B_;
  Eigen::Index directions_ = 0;
  int passes_ = 1;
  std::vector<Eigen::Index> nz_;  // the weighted directions, ascending (a NaN weight counts as nonzero)
  Eigen::VectorXd w_;             // their weights
  double meanWeight_ = 0.0;
};

// Finds, frequency by frequency, the complex weight of every channel of one way so that the magnitudes radiated
// into the chosen directions follow the targets.  Each frequency is a regularised least-squares problem with
// zero-phase targets, repeated `it` times with the targets reshaped towards the wanted levels in between; the
// result is scaled so that the achieved level matches the wanted one on average over the weighted directions.
//
//   transfer: one complex matrix per frequency k, directions x channels (the delay phase applied);
//   B, W, it: as SteeringSolver;
//   T:        wanted magnitudes, directions x frequencies (linear; 0 = silent direction).
//
// Returns the weights, channels x frequencies.  Throws NoVIs when no direction has a nonzero weight (the level
// average is then not defined) and std::invalid_argument when the sizes do not fit each other.  A singular
// normal matrix gives non-finite weights, which the caller must check.
[[nodiscard]] Eigen::MatrixXcd SolveSteeringWeights(const std::vector<Eigen::MatrixXcd>& transfer,
                                                    const Eigen::MatrixXd& B,
                                                    Eigen::MatrixXd T,
                                                    int it,
                                                    Eigen::VectorXd W);

}  // namespace KolvarLib
