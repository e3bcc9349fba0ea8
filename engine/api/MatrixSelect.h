// Index helpers over the engine's dense matrices in the manner of a matrix language: find the indices where a
// condition holds, pick rows, columns or elements by an index vector, and stack matrices.
//
// Find operations scan in storage order (column by column) and return ascending 0-based indices.  Select
// operations keep the order of the given index vector (an index may repeat).  Stacking operations copy their
// inputs in order.  Every result is a new value.  An index outside the source, or stacked inputs whose shapes do
// not fit the first input, throw std::out_of_range / std::invalid_argument: nothing is read past a matrix.
#pragma once

#include <functional>
#include <vector>

#include "EngineTypes.h"

namespace KolvarLib {

// Linear (column-major) indices of the elements for which predicate holds.
IndexVector FindIndicesIf(const MatrixXd& m, const std::function<bool(double)>& predicate);
// Indices of the elements > t (NaN not taken).
IndexVector FindGreater(const VectorXd& v, double t);
// Indices of the elements <= t (NaN not taken).
IndexVector FindAtMost(const VectorXd& v, double t);
// Indices of the elements != t (NaN taken: it differs from every threshold).
IndexVector FindIndicesNotEqual(const VectorXd& v, double t);
// FindIndicesNotEqual with t = 0.0.
IndexVector FindNonzero(const VectorXd& v);
// Rows whose sum of absolute values is > t, top to bottom; a row holding NaN is not taken.
IndexVector FindRowsNormAbove(const MatrixXd& m, double t);

// y[k] = x[idx[k]].
VectorXd SelectElements(const VectorXd& x, const IndexVector& idx);
VectorXi SelectIntElements(const VectorXi& x, const IndexVector& idx);
// Row k of the result = row idx[k] of a; the column count stays.
MatrixXd SelectMatrixRows(const MatrixXd& a, const IndexVector& idx);
MatrixXcd SelectMatrixRowsComplex(const MatrixXcd& a, const IndexVector& idx);
// Column k of the result = column idx[k] of a; the row count stays.
MatrixXcd SelectComplexColumns(const MatrixXcd& a, const IndexVector& idx);
MatrixXi SelectIntColumns(const MatrixXi& a, const IndexVector& idx);

// All elements of the first vector, then of the second, and so on (empty sequence: empty vector).
VectorXd VConcatVectors(const std::vector<VectorXd>& parts);
VectorXi VConcatIntVectors(const std::vector<VectorXi>& parts);
// Rows of all inputs one below the other, with the first input's column count (empty sequence: 0 x 0).
MatrixXd StackRows(const std::vector<MatrixXd>& parts);
MatrixXi VConcatIntMatrixList(const std::vector<MatrixXi>& parts);
MatrixXcd VConcatComplexMatrixList(const std::vector<MatrixXcd>& parts);
// Columns of all inputs side by side, with the first input's row count (empty sequence: 0 x 0).
MatrixXcd HConcatComplexMatrixList(const std::vector<MatrixXcd>& parts);

// The 2 x n matrix with rows a and b (equal lengths).
MatrixXd VConcatAsRows(const VectorXd& a, const VectorXd& b);
// a followed by b.
VectorXi VConcatIntPair(const VectorXi& a, const VectorXi& b);
// a above b.
MatrixXcd VConcatComplexPair2(const MatrixXcd& a, const MatrixXcd& b);
// [a, b] side by side.
MatrixXcd HConcatComplexPair(const MatrixXcd& a, const MatrixXcd& b);

}  // namespace KolvarLib
