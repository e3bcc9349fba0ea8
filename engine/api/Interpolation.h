// Piecewise-linear table interpolation (real and complex tables, a real column, a logarithmic axis),
// magnitude/phase interpolation of complex tables, and decibels to amplitude.
//
// A table is n >= 2 abscissae x (ascending) and a matrix T with one row per abscissa.  Query points xq ascend:
// the segment search resumes, within one call, where the previous query point's search stopped.  With
// extrapolate, points outside the table use the end segment; without it they fail with std::runtime_error
// "Interp failed, requested point out of lookup table.".  A table of fewer than two abscissae or with a row count
// different from the abscissa count throws std::invalid_argument; nothing is read past the table.
#pragma once

#include "EngineTypes.h"

namespace KolvarLib {

// One result row per query point, T's column count.
MatrixXd InterpolateTable(const VectorXd& x, const MatrixXd& T, const VectorXd& xq, bool extrapolate);
// Complex table: the row difference is divided by the real abscissa step.
MatrixXcd InterpolateTable(const VectorXd& x, const MatrixXcd& T, const VectorXd& xq, bool extrapolate);
// Any other matrix expression is evaluated into a real or complex matrix first.
template <class Derived>
Eigen::Matrix<typename Derived::Scalar, Eigen::Dynamic, Eigen::Dynamic> InterpolateTable(
    const VectorXd& x, const Eigen::MatrixBase<Derived>& T, const VectorXd& xq, bool extrapolate) {
  using Table = Eigen::Matrix<typename Derived::Scalar, Eigen::Dynamic, Eigen::Dynamic>;
  return InterpolateTable(x, Table(T), xq, extrapolate);
}
// Real column: one value per query point.
VectorXd InterpolateColumn(const VectorXd& x, const VectorXd& t, const VectorXd& xq, bool extrapolate);
// Real column over a logarithmic axis: the natural logarithms of x and xq are used in the search and in the
// formula; the values stay linear.
VectorXd InterpolateLogAxis(const VectorXd& x, const VectorXd& t, const VectorXd& xq, bool extrapolate);

// Magnitudes interpolated linearly (with extrapolation), phases taken from the linearly interpolated complex
// values: element = |T| interpolated * (cos p + i sin p), p = atan2 of the interpolated complex value.
MatrixXcd InterpolateMagnitudePhase(const VectorXd& x, const MatrixXcd& T, const VectorXd& xq);
// The same into result, which keeps its memory when it already holds as many values.
void InterpolateMagnitudePhase(const VectorXd& x, const MatrixXcd& T, const VectorXd& xq, MatrixXcd& result);

// Element by element 10^(x/20).
MatrixXd DbToAmplitude(const MatrixXd& m);

}  // namespace KolvarLib
