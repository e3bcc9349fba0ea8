/*
 * Finds indices, selects by index and joins dense Eigen vectors and matrices. The public functions
 * are thin, typed fronts: the work sits in templates in the unnamed namespace, so the element
 * types share one set of loops and checks. Find functions produce an IndexVector that the select
 * functions accept, for example the rows from FindRowsNormAbove passed to SelectMatrixRows.
 * Nothing is kept between calls, and shape or index checks run before the copying they protect.
 */
#include "MatrixSelect.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace KolvarLib {
namespace {

// Scans count contiguous values from data, so a matrix is seen in its storage order and the index
// is a position in that buffer. In a column-major 2 x 3 matrix, element (1, 2) gets index 1 + 2 *
// 2 = 5.
template <class Predicate>
IndexVector FindLinear(const double* data, Eigen::Index count, Predicate predicate) {
  // Checked before the loop, so the narrowing cast of i below cannot overflow.
  if (count > std::numeric_limits<std::int32_t>::max()) {
    throw std::out_of_range("Matrix too large for 32-bit indices.");
  }
  std::vector<std::int32_t> found;
  found.reserve(static_cast<std::size_t>(count));
  for (Eigen::Index i = 0; i < count; ++i) {
    if (predicate(data[i])) {
      found.push_back(static_cast<std::int32_t>(i));
    }
  }
  // The Map only views the local buffer; converting it to the returned IndexVector copies the
  // values before found is destroyed.
  return Eigen::Map<const IndexVector>(found.data(), static_cast<Eigen::Index>(found.size()));
}

// Explicit check because Eigen's own bounds assertions vanish under NDEBUG. For size 3 it accepts
// 0 to 2; an empty idx passes.
void CheckIndices(const IndexVector& idx, Eigen::Index size) {
  for (Eigen::Index k = 0; k < idx.size(); ++k) {
    if (idx(k) < 0 || idx(k) >= size) {
      throw std::out_of_range("Index outside the selected matrix.");
    }
  }
}

template <class Vector>
Vector SelectVector(const Vector& x, const IndexVector& idx) {
  CheckIndices(idx, x.size());
  // Sized by idx, not x: x = [5, 7, 9] with idx = [2, 0, 2] gives [9, 5, 9].
  Vector y(idx.size());
  for (Eigen::Index k = 0; k < idx.size(); ++k) {
    y(k) = x(idx(k));
  }
  return y;
}

template <class Matrix>
Matrix SelectRows(const Matrix& a, const IndexVector& idx) {
  CheckIndices(idx, a.rows());
  Matrix y(idx.size(), a.cols());
  for (Eigen::Index k = 0; k < idx.size(); ++k) {
    y.row(k) = a.row(idx(k));
  }
  return y;
}

template <class Matrix>
Matrix SelectColumns(const Matrix& a, const IndexVector& idx) {
  CheckIndices(idx, a.cols());
  Matrix y(a.rows(), idx.size());
  for (Eigen::Index k = 0; k < idx.size(); ++k) {
    y.col(k) = a.col(idx(k));
  }
  return y;
}

template <class Matrix>
Matrix StackVertically(const std::vector<Matrix>& parts) {
  if (parts.empty()) {
    return Matrix(0, 0);
  }
  // The first pass fixes the shape and the second copies. Parts of 2 x 3 and 1 x 3 give a 3 x 3
  // result, filled from rows 0 and 2.
  const Eigen::Index cols = parts.front().cols();
  Eigen::Index rows = 0;
  for (const Matrix& part : parts) {
    // Parts without rows are checked too, so a 0 x 0 part after a 2 x 3 one throws.
    if (part.cols() != cols) {
      throw std::invalid_argument("Stacked matrices differ in column count.");
    }
    rows += part.rows();
  }
  Matrix result(rows, cols);
  Eigen::Index next = 0;
  for (const Matrix& part : parts) {
    result.middleRows(next, part.rows()) = part;
    next += part.rows();
  }
  return result;
}

template <class Matrix>
Matrix StackHorizontally(const std::vector<Matrix>& parts) {
  if (parts.empty()) {
    return Matrix(0, 0);
  }
  const Eigen::Index rows = parts.front().rows();
  Eigen::Index cols = 0;
  for (const Matrix& part : parts) {
    if (part.rows() != rows) {
      throw std::invalid_argument("Side-by-side matrices differ in row count.");
    }
    cols += part.cols();
  }
  Matrix result(rows, cols);
  Eigen::Index next = 0;
  for (const Matrix& part : parts) {
    result.middleCols(next, part.cols()) = part;
    next += part.cols();
  }
  return result;
}

template <class Vector>
Vector ConcatVectors(const std::vector<Vector>& parts) {
  Eigen::Index size = 0;
  for (const Vector& part : parts) {
    size += part.size();
  }
  Vector result(size);
  Eigen::Index next = 0;
  for (const Vector& part : parts) {
    result.segment(next, part.size()) = part;
    next += part.size();
  }
  return result;
}

}  // namespace

IndexVector FindIndicesIf(const MatrixXd& m, const std::function<bool(double)>& predicate) {
  // An empty std::function throws std::bad_function_call at the first element, but goes unnoticed
  // when m is empty.
  return FindLinear(m.data(), m.size(), [&](double value) { return predicate(value); });
}

IndexVector FindGreater(const VectorXd& v, double t) {
  return FindLinear(v.data(), v.size(), [t](double value) { return value > t; });
}

// Not the complement of FindGreater when NaN occurs: for [1, 2, 3, NaN] and t = 2 this returns 0
// and 1, FindGreater returns 2, and neither returns 3.
IndexVector FindAtMost(const VectorXd& v, double t) {
  return FindLinear(v.data(), v.size(), [t](double value) { return value <= t; });
}

IndexVector FindIndicesNotEqual(const VectorXd& v, double t) {
  return FindLinear(v.data(), v.size(), [t](double value) { return value != t; });
}

IndexVector FindNonzero(const VectorXd& v) { return FindIndicesNotEqual(v, 0.0); }

IndexVector FindRowsNormAbove(const MatrixXd& m, double t) {
  VectorXd norms(m.rows());
  for (Eigen::Index r = 0; r < m.rows(); ++r) {
    double sum = 0.0;  // 0.0 for a matrix without columns
    for (Eigen::Index c = 0; c < m.cols(); ++c) {
      sum += std::abs(m(r, c));
    }
    norms(r) = sum;
  }
  // norms has one entry per row, so the indices found are row numbers. A row [3, -4] sums to 7 and
  // is taken for t = 6 but not for t = 7.
  return FindGreater(norms, t);
}

VectorXd SelectElements(const VectorXd& x, const IndexVector& idx) { return SelectVector(x, idx); }

VectorXi SelectIntElements(const VectorXi& x, const IndexVector& idx) { return SelectVector(x, idx); }

MatrixXd SelectMatrixRows(const MatrixXd& a, const IndexVector& idx) { return SelectRows(a, idx); }

MatrixXcd SelectMatrixRowsComplex(const MatrixXcd& a, const IndexVector& idx) { return SelectRows(a, idx); }

MatrixXcd SelectComplexColumns(const MatrixXcd& a, const IndexVector& idx) { return SelectColumns(a, idx); }

MatrixXi SelectIntColumns(const MatrixXi& a, const IndexVector& idx) { return SelectColumns(a, idx); }

VectorXd VConcatVectors(const std::vector<VectorXd>& parts) { return ConcatVectors(parts); }

VectorXi VConcatIntVectors(const std::vector<VectorXi>& parts) { return ConcatVectors(parts); }

MatrixXd StackRows(const std::vector<MatrixXd>& parts) { return StackVertically(parts); }

MatrixXi VConcatIntMatrixList(const std::vector<MatrixXi>& parts) { return StackVertically(parts); }

MatrixXcd VConcatComplexMatrixList(const std::vector<MatrixXcd>& parts) { return StackVertically(parts); }

MatrixXcd HConcatComplexMatrixList(const std::vector<MatrixXcd>& parts) { return StackHorizontally(parts); }

MatrixXd VConcatAsRows(const VectorXd& a, const VectorXd& b) {
  if (a.size() != b.size()) {
    throw std::invalid_argument("Rows of different lengths.");
  }
  MatrixXd result(2, a.size());
  // Both inputs are column vectors and must be transposed to fit a row.
  result.row(0) = a.transpose();
  result.row(1) = b.transpose();
  return result;
}

// The braced list copies a and b into a temporary vector of parts; their lengths may differ.
VectorXi VConcatIntPair(const VectorXi& a, const VectorXi& b) { return VConcatIntVectors({a, b}); }

MatrixXcd VConcatComplexPair2(const MatrixXcd& a, const MatrixXcd& b) { return VConcatComplexMatrixList({a, b}); }

MatrixXcd HConcatComplexPair(const MatrixXcd& a, const MatrixXcd& b) { return HConcatComplexMatrixList({a, b}); }

}  // namespace KolvarLib
