#pragma once

#include <Eigen/Dense>

namespace KolvarLib {

// Digital Butterworth filters at the engine's fixed design rate of 96000 Hz, as second-order sections in the
// layout of H_sos: one row b0 b1 b2 a0 a1 a2 per section, a0 = 1 in every row.
//
// order: 0 to 16 (0 gives a 0 x 6 matrix).  x: cutoff as a fraction of half the sample rate, 0 < x < 1.
// Anything else (also a NaN) throws std::runtime_error "Butterworth design: order or cutoff out of range.".
//
// Conjugate pole pairs come first, nearest the imaginary axis first; an odd order ends in one single-pole
// section 1 + z^-1 (low-pass) or -1 + z^-1 (high-pass).  All gain sits in section 0: the low-pass has gain 1 at
// DC, the high-pass gain magnitude 1 at half the sample rate (sign -1 for odd orders).
Eigen::MatrixXd ButterLowpassSos(int order, double x);
Eigen::MatrixXd ButterHighpassSos(int order, double x);

}  // namespace KolvarLib
