#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <Eigen/Dense>

#include "SimdKernels.h"

namespace KolvarLib {

// Most passes a design may ask of the solve: master beta 100, or a way's default from its itpars.  Every pass
// costs a full set of matrix products per frequency, so a larger count from a damaged file would keep the caller
// waiting for minutes to months without a way to stop it.
constexpr int kMaxSolvePasses = 1000;

// The regularised least-squares solve of one way, frequency by frequency: the inputs every frequency shares, and
// Solve for one frequency.  Each frequency is independent of the others, so frequencies may be solved on several
// threads at once, each with its own Workspace; a frequency's result does not depend on which thread solves it.
//
//   B:  channels x channels, 1.0 off the diagonal and the channel's beta on it; it multiplies the normal matrix
//       element by element;
//   W:  weight of each direction in the level average, 0 = not averaged;
//   it: passes per frequency; values below 1 make one pass.
//
// The pass loop reshapes the targets from the achieved levels, and over ten passes it magnifies a change in the
// last bit of its input some ten to a hundred million times (a design's tweeter responses move by up to 1e-6 of
// their peak, its integer taps by thousands).  So the arithmetic is the library's long-standing one, operation for
// operation: the normal matrix as Eigen's rank update of its lower half forms it (the vector kernels sum several
// entries at a time, each in its own lane in Eigen's order), LU with partial pivoting, the products A^H t
// and A q with the operations of Eigen's SSE2 matrix-vector products (the vector kernels do them several
// directions or channels at a time, each sum in its own lane in the same order; A^H t leaves out the terms of a
// zero target, which add nothing, and A q is formed where the passes read it) and std::abs (the maths library's
// hypot, which the magnitude kernel gives bit for bit); faster forms that round differently would change the
// designs users have stored.  A singular normal matrix gives non-finite weights, which the caller must check.
class SteeringSolver {
 public:
  // Throws NoVIs when no direction has a nonzero weight (the level average is then not defined) and
  // std::invalid_argument when B is not square.
  SteeringSolver(const Eigen::MatrixXd& B, const Eigen::VectorXd& W, int it);

  // Work buffers of Solve, reused from frequency to frequency.
  struct Workspace {
    Eigen::MatrixXcd M;
    Eigen::PartialPivLU<Eigen::MatrixXcd> lu;
    Eigen::VectorXd target;  // the current targets
    Eigen::VectorXcd rhs;    // A^H t
    Eigen::VectorXcd q;
    Eigen::VectorXd achieved;
    // A for the vector products, real and imaginary parts apart: by direction (channel-major, directions padded
    // to whole lane groups) and by channel (direction-major, channels padded).
    std::vector<double> byDirectionRe;
    std::vector<double> byDirectionIm;
    std::vector<double> byChannelRe;
    std::vector<double> byChannelIm;
    std::vector<double> tRe;
    std::vector<double> tIm;
    std::vector<double> qRe;
    std::vector<double> qIm;
    std::vector<double> yRe;
    std::vector<double> yIm;
    std::vector<double> gram;          // sums of the normal matrix entries of one column
    Eigen::MatrixXcd transfer;         // A as a matrix, for the forms of a single channel or direction
    std::vector<std::uint32_t> terms;  // the directions with a nonzero target in this pass
    std::vector<std::size_t> read;     // runs of lane groups whose magnitudes the passes read: first, end, ...
    std::vector<char> readGroup;       // per lane group of directions: read or not
  };

  // The weights of one frequency, g q, into out (one per channel): A (directions x channels, the delay phase
  // applied) and the wanted magnitudes of its directions (A.rows() entries).  A must have W's directions and B's
  // channels.
  void Solve(const Eigen::MatrixXcd& A, const double* wanted, Workspace& workspace, std::complex<double>* out) const;

  // Solve for an A that the caller has written into workspace.byDirectionRe / byDirectionIm after
  // PrepareTransfer: channel c's directions at c * TransferStride() .. + Directions() - 1.  The padding behind
  // each channel's directions is the solver's (it writes it), so the caller writes only the directions.
  void PrepareTransfer(Workspace& workspace) const;
  void SolvePrepared(const double* wanted, Workspace& workspace, std::complex<double>* out) const;
  std::size_t TransferStride() const;

  Eigen::Index Channels() const { return B_.rows(); }
  Eigen::Index Directions() const { return directions_; }

 private:
  Eigen::MatrixXcd regularisation_;  // B as complex numbers
  Eigen::MatrixXd B_;
  Eigen::Index directions_ = 0;
  int passes_ = 1;
  std::vector<Eigen::Index> nz_;  // the weighted directions, ascending (a NaN weight counts as nonzero)
  Eigen::VectorXd w_;             // their weights
  double meanWeight_ = 0.0;
  const simd::KernelTable* kernels_ = nullptr;  // the instruction-set path at construction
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
