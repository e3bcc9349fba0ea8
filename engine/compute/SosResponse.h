#pragma once

#include <Eigen/Dense>

namespace KolvarLib {

// Responses of a section matrix: one second-order section per row, columns b0 b1 b2 ... a0 a1 a2 (the first three
// columns are the numerator, the last three the denominator; columns in between are ignored).  A matrix with
// exactly one column is read as one section.  A matrix with rows needs at least three columns, else
// std::runtime_error.
//
// Result shapes:
//   no sections            -> 0 x nf, whatever showstep is;
//   one section            -> 1 x nf (showstep is ignored);
//   two or more, showstep 0 -> nf x 1, the product of all sections (the cascade);
//   two or more, showstep 1 -> nsec x nf, one row per section;
//   two or more, otherwise  -> std::runtime_error with a fixed message.

// Digital sections evaluated at z = e^(jw), w = 2 pi f / sampleRate.
Eigen::MatrixXcd H_sos(const Eigen::MatrixXd& sos, const Eigen::VectorXd& frequencies, double sampleRate, int showstep);

// The digital cascade as one value per frequency, whatever shape H_sos gives for the section count; no sections
// is the identity.
Eigen::VectorXcd CascadeResponse(const Eigen::MatrixXd& sos, const Eigen::VectorXd& frequencies, double sampleRate);

// Analog sections evaluated at s = j 2 pi f.
Eigen::MatrixXcd H_sos_s(const Eigen::MatrixXd& sos, const Eigen::VectorXd& frequencies, int showstep);

}  // namespace KolvarLib
