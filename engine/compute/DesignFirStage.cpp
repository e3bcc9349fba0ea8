#include "DesignFirStage.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "BuiltInFirTables.h"
#include "QuantiseFirWeights.h"

namespace KolvarLib {

SteeringFilterWay DesignFirStage(const ScaledResponses& responses, bool dc, bool tweeter) {
  const MatrixXcd& response = responses.responses.response;
  const Eigen::Index n = response.cols();
  const Eigen::Index channels = response.rows();
  if (responses.responses.freq.size() != n) throw std::runtime_error("Invalid frequency response set.");

  const auto& pair = GetBuiltInTablePair();
  const BuiltInTables& tables = tweeter ? pair.second : pair.first;
  const Eigen::Index tableColumns = tables.table_a.cols();
  // The woofer's frequencies start at column 1, the tweeter's end at the last column; column 0 is the 0 Hz
  // point and must not be taken twice.
  const Eigen::Index firstColumn = tweeter ? tableColumns - n : 1;
  if (n < 1 || firstColumn < (dc ? 1 : 0) || firstColumn + n > tableColumns) {
    throw std::runtime_error("Frequency count does not fit the FIR design tables.");
  }

  std::vector<Eigen::Index> columns;
  if (dc) columns.push_back(0);
  for (Eigen::Index k = 0; k < n; ++k) columns.push_back(firstColumn + k);
  const Eigen::Index points = static_cast<Eigen::Index>(columns.size());

  // Targets by design point (rows) and channel (columns): the transpose of the responses, no conjugation.
  MatrixXd targetRe(points, channels);
  MatrixXd targetIm(points, channels);
  targetRe.bottomRows(n) = response.real().transpose();
  targetIm.bottomRows(n) = response.imag().transpose();
  if (dc) {
    for (Eigen::Index c = 0; c < channels; ++c) {
      // A real 0 Hz value with the magnitude of the lowest frequency and the sign of its real part.
      const Complex lowest = response(c, 0);
      targetRe(0, c) = lowest.real() >= 0.0 ? std::abs(lowest) : -std::abs(lowest);
      targetIm(0, c) = 0.0;
    }
  }

  MatrixXd tableA(tables.table_a.rows(), points);
  MatrixXd tableB(tables.table_b.rows(), points);
  for (Eigen::Index k = 0; k < points; ++k) {
    tableA.col(k) = tables.table_a.col(columns[k]);
    tableB.col(k) = tables.table_b.col(columns[k]);
  }
  const MatrixXd weights = tableA * targetRe + tableB * targetIm;
  return QuantiseFirWeights(weights, tables, tables.order);
}

}  // namespace KolvarLib
