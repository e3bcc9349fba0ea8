// The engine's numeric containers: dense column-major Eigen matrices and vectors of double, complex double and
// int32.  A vector is one column; an index vector holds 0-based int32 indices.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <Eigen/Dense>

namespace KolvarLib {

using Complex = std::complex<double>;

using VectorXd = Eigen::VectorXd;
using MatrixXd = Eigen::MatrixXd;
using RowVectorXd = Eigen::RowVectorXd;
using VectorXcd = Eigen::VectorXcd;
using MatrixXcd = Eigen::MatrixXcd;
using VectorXi = Eigen::Matrix<std::int32_t, Eigen::Dynamic, 1>;
using MatrixXi = Eigen::Matrix<std::int32_t, Eigen::Dynamic, Eigen::Dynamic>;

// 0-based indices in the order a find operation produced them (ascending) or a caller chose them.
using IndexVector = VectorXi;

// Ordered lists of matrices (one matrix per frequency, for instance).  Values: they copy deeply.
using MatrixList = std::vector<MatrixXd>;
using ComplexMatrixList = std::vector<MatrixXcd>;
using IntMatrixList = std::vector<MatrixXi>;

// Speed of sound of the free-field model and of the steering delays, m/s.
inline constexpr double kSpeedOfSound = 343.0;

}  // namespace KolvarLib
