#pragma once

#include <vector>

#include <Eigen/Dense>

namespace KolvarLib {

// Most passes a design may ask of the solve: master beta 100, or a way's default from its itpars.  Every pass
// costs a full set of matrix products per frequency, so a larger count from a damaged file would keep the caller
// waiting for minutes to months without a way to stop it.
constexpr int kMaxSolvePasses = 1000;

// Finds, frequency by frequency, the complex weight of every channel of one way so that the magnitudes radiated
// into the chosen directions follow the targets.  Each frequency is a regularised least-squares problem with
// zero-phase targets, repeated `it` times with the targets reshaped towards the wanted levels in between; the
// result is scaled so that the achieved level matches the wanted one on average over the weighted directions.
//
//   transfer: one complex matrix per frequency k, directions x channels (the delay phase applied);
//   B:        channels x channels, 1.0 off the diagonal and the channel's beta on it; it multiplies the normal
//             matrix element by element;
//   T:        wanted magnitudes, directions x frequencies (linear; 0 = silent direction);
//   it:       passes per frequency; values below 1 make one pass;
//   W:        weight of each direction in the level average, 0 = not averaged.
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
