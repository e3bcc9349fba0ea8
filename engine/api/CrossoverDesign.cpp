#include "CrossoverDesign.h"

#include <cmath>
#include <stdexcept>

#include "ButterworthDesign.h"
#include "MatrixSelect.h"
#include "SosResponse.h"

namespace KolvarLib {

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

Eigen::VectorXd BandWeight(const Eigen::VectorXd& f, double fc, double bw, bool high) {
  const double lo = fc * std::pow(2.0, -bw / 2.0);
  const double hi = fc * std::pow(2.0, bw / 2.0);
  Eigen::VectorXd w(f.size());
  for (Eigen::Index i = 0; i < f.size(); ++i) {
    const double x = f[i];
    double share = high ? (x < fc ? 0.0 : 1.0) : (x <= fc ? 1.0 : 0.0);
    // Only strictly inside the transition band; with bw <= 0 there is none and the step stays.
    if (lo < x && x < hi) {
      const double t = (1.0 + std::cos(kPi * std::log(x / lo) / std::log(hi / lo))) / 2.0;
      share = high ? 1.0 - t : t;
    }
    w[i] = share;
  }
  return w;
}

Eigen::VectorXd CrossoverBandWeight(
    CrossoverWay way, const Eigen::VectorXd& f, double fx, double fs, double bwx, int order) {
  const bool tweeter = way == CrossoverWay::Tweeter;
  // A Linkwitz-Riley crossover squares a Butterworth filter of half the order; only even halves sum to an
  // all-pass without a polarity flip, and a half of 0 would design no crossover at all.
  const int half = order / 2;
  if (half % 2 != 0 || half < 2 || half > 16) {
    throw std::runtime_error(tweeter ? "unsupported iir xover order in tweeter"
                                     : "unsupported iir xover order in woofer");
  }
  const double wn = 2.0 * fx / fs;
  const Eigen::MatrixXd butterworth = tweeter ? ButterHighpassSos(half, wn) : ButterLowpassSos(half, wn);
  const Eigen::MatrixXd sections = StackRows({butterworth, butterworth});
  // half >= 2 gives at least two sections, so the cascade is an nf x 1 column.
  const Eigen::MatrixXcd hx = H_sos(sections, f, fs, 0);
  const Eigen::VectorXd share = BandWeight(f, fx, bwx, tweeter);
  Eigen::VectorXd weight(f.size());
  for (Eigen::Index i = 0; i < f.size(); ++i) weight[i] = share[i] / std::abs(hx(i, 0));
  return weight;
}

void TrimToWeightedFrequencies(Eigen::VectorXd& f, Eigen::VectorXd& bandWeight, std::vector<Eigen::MatrixXcd>& h) {
  if (bandWeight.size() != f.size() || static_cast<Eigen::Index>(h.size()) != f.size()) {
    throw std::runtime_error("Driver data need one band weight and one H matrix per frequency.");
  }
  const IndexVector keep = FindNonzero(bandWeight);  // NaN != 0.0, so a NaN weight is kept
  Eigen::VectorXd keptF = SelectElements(f, keep);
  Eigen::VectorXd keptWeight = SelectElements(bandWeight, keep);
  std::vector<Eigen::MatrixXcd> keptH;
  keptH.reserve(static_cast<size_t>(keep.size()));
  // Ascending distinct indices: each kept matrix is moved once, no copy of the bulk data is made.
  for (Eigen::Index k = 0; k < keep.size(); ++k) keptH.push_back(std::move(h[static_cast<size_t>(keep[k])]));
  f = std::move(keptF);
  bandWeight = std::move(keptWeight);
  h = std::move(keptH);
}

}  // namespace KolvarLib
