#pragma once

#include <vector>

#include <Eigen/Dense>

namespace KolvarLib {

// The band preparation of the two ways of a two-way column: the per-frequency share each way must deliver,
// divided by what the Linkwitz-Riley crossover at the model's crossover frequency leaves of it, and the trim of
// every frequency at which a way contributes nothing.  The driver data's DesignCrossover and DesignFilters run on
// these functions.

enum class CrossoverWay { Woofer, Tweeter };

// Raised-cosine share of the band in log frequency over [fc 2^(-bw/2), fc 2^(bw/2)]: the low side (high false)
// is 1 up to the lower edge and 0 from the upper edge on, the high side is its complement; both are 0.5 at fc.
// With bw <= 0 the result is the step 1 for f <= fc (low side) or f >= fc (high side), else 0.
Eigen::VectorXd BandWeight(const Eigen::VectorXd& f, double fc, double bw, bool high);

// The band weight of one way at the frequencies f (Hz): BandWeight(f, fx, bwx, way == Tweeter) divided by the
// magnitude of the Linkwitz-Riley low-pass (woofer) or high-pass (tweeter) of order 2 * (order / 2), made of the
// Butterworth design of order order / 2 at fx applied twice, evaluated at the sample rate fs.
// order / 2 (rounded toward zero) must be even and within 2..16 (orders 4, 5, 8, 9, ... 32, 33); any other order
// throws std::runtime_error "unsupported iir xover order in woofer" or "... in tweeter".
Eigen::VectorXd CrossoverBandWeight(
    CrossoverWay way, const Eigen::VectorXd& f, double fx, double fs, double bwx, int order);

// Keeps the entries of f, bandWeight and h (one matrix per frequency) at which bandWeight is not 0.0 (a NaN is
// kept), in their order.  The three must have one entry per frequency, else std::runtime_error and nothing changes.
void TrimToWeightedFrequencies(Eigen::VectorXd& f, Eigen::VectorXd& bandWeight, std::vector<Eigen::MatrixXcd>& h);

}  // namespace KolvarLib
