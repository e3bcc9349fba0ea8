#include "SteeringFilterSet.h"

#include <cmath>
#include <stdexcept>

#include "Filter.h"
#include "WorkerPool.h"

namespace KolvarLib {

void ThrowInvalidSet() { throw std::runtime_error("Invalid steering filter set."); }

namespace {

// Eigen compares only equally sized matrices.
template <typename Matrix>
bool SameMatrix(const Matrix& a, const Matrix& b) {
  return a.rows() == b.rows() && a.cols() == b.cols() && a == b;
}

}  // namespace

bool SteeringFilterWay::IsConsistent() const {
  if (delaypick.size() != coefficients.rows() || outputshifts.size() != coefficients.cols()) return false;
  if (coefficients.cols() > 0 && coefficients.rows() == 0) return false;
  for (Eigen::Index i = 0; i < delaypick.size(); ++i) {
    if (delaypick[i] < 0 || (i > 0 && delaypick[i] <= delaypick[i - 1])) return false;
  }
  return true;
}

VectorXd SteeringFilterWay::ChannelImpulse(Eigen::Index j) const {
  if (!IsConsistent() || j < 0 || j >= ChannelCount()) ThrowInvalidSet();
  const Eigen::Index length = static_cast<Eigen::Index>(delaypick[delaypick.size() - 1]) + 1;
  VectorXd h = VectorXd::Zero(length);
  for (Eigen::Index i = 0; i < delaypick.size(); ++i) h[delaypick[i]] = static_cast<double>(coefficients(i, j));
  // The integrators' output is cut at the last tap position: the sequence is not extended.
  for (std::int32_t pass = 0; pass < order; ++pass) {
    for (Eigen::Index n = 1; n < length; ++n) h[n] = h[n - 1] + h[n];
  }
  const double scale = std::ldexp(1.0, -outputshifts[j]);
  h = (h * scale) * outputgain;
  return h;
}

VectorXcd SteeringFilterWay::ChannelResponse(Eigen::Index j, const VectorXd& freqs, double fs) const {
  return FIRFilter(ChannelImpulse(j)).Response(freqs, fs);
}

MatrixXcd SteeringFilterWay::ChannelResponses(const VectorXd& freqs, double fs) const {
  if (!IsConsistent()) ThrowInvalidSet();
  MatrixXcd responses(freqs.size(), coefficients.cols());
  // Each channel is a sum over its taps at every frequency, independent of the others: the channels are shared
  // out among the library's threads when the sums are long enough to pay for them.
  const double taps = delaypick.size() > 0 ? static_cast<double>(delaypick[delaypick.size() - 1]) + 1.0 : 0.0;
  const bool useThreads = taps * static_cast<double>(freqs.size()) * static_cast<double>(ChannelCount()) > 1.0e6;
  WorkerPool::Instance().Run(ChannelCount(), useThreads,
                             [&](std::int64_t j, int) { responses.col(j) = ChannelResponse(j, freqs, fs); });
  return responses;
}

bool SteeringFilterWay::operator==(const SteeringFilterWay& other) const {
  return order == other.order && outputgain == other.outputgain && SameMatrix(delaypick, other.delaypick) &&
         SameMatrix(coefficients, other.coefficients) && SameMatrix(outputshifts, other.outputshifts);
}

bool SteeringFilterSet::operator==(const SteeringFilterSet& other) const {
  return SameMatrix(sos_xover_wf, other.sos_xover_wf) && SameMatrix(sos_xover_tw, other.sos_xover_tw) &&
         twoway == other.twoway && fswf == other.fswf && fstw == other.fstw && peakscale == other.peakscale &&
         arraytype == other.arraytype && wf == other.wf && tw == other.tw;
}

}  // namespace KolvarLib
