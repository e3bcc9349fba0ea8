#include "RunOptimiserCore.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineExceptions.h"
#include "Interpolation.h"
#include "SolveSteeringWeights.h"

namespace KolvarLib {

namespace {

// Degrees to radians as the optimiser has always converted the tilt; a different double than pi/180.
constexpr double kTiltDegToRad = 0.0174532925199433;
constexpr int kChannelsPerBox = 8;

[[noreturn]] void Inconsistent(const char* what) {
  throw std::runtime_error(std::string("Model data inconsistent: ") + what + ".");
}

int IterationCount(const DriverData& driver, int iterations) {
  if (iterations >= 1) return iterations;
  // The way's default, rounded half up.
  const double count = driver.itpars.size() > 0 ? std::floor(driver.itpars(0) + 0.5) : 0.0;
  if (!(count >= 1.0)) Inconsistent("itpars must give at least one iteration");
  if (count > kMaxSolvePasses) Inconsistent("itpars must give at most 1000 iterations");
  return static_cast<int>(count);
}

// Every direction that any item reaches keeps its nearest point; among equally near points the smaller target,
// and a target before NaN.  Result ascending in angle index.
std::vector<ListenerSample> NearestPerDirection(std::vector<ListenerSample> records) {
  std::sort(records.begin(), records.end(), ListenerSampleLess);
  std::stable_sort(records.begin(), records.end(), ListenerSampleIndexLess);
  std::vector<ListenerSample> nearest;
  for (const ListenerSample& record : records) {
    if (nearest.empty() || nearest.back().angleIndex != record.angleIndex) nearest.push_back(record);
  }
  return nearest;
}

}  // namespace

bool ListenerSampleLess(const ListenerSample& a, const ListenerSample& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (std::isnan(a.target)) return false;
  if (std::isnan(b.target)) return true;
  return a.target < b.target;
}

bool ListenerSampleIndexLess(const ListenerSample& a, const ListenerSample& b) { return a.angleIndex < b.angleIndex; }

VectorXd InterpolateLogFrequency(const VectorXd& xs, const VectorXd& ys, const VectorXd& xq) {
  // The table interpolation over the natural logarithms of abscissae and queries, always extrapolating.
  return InterpolateLogAxis(xs, ys, xq, true);
}

ComplexMatrixList SelectDelayedTransfer(const DriverData& driver, const IndexVector& sel) {
  const Eigen::Index nA = driver.phi.size();
  const Eigen::Index channels = driver.driverpos.size();
  if (driver.H.size() != static_cast<std::size_t>(driver.f.size())) Inconsistent("H needs one matrix per frequency");
  for (const MatrixXcd& h : driver.H) {
    if (h.rows() != nA || h.cols() != channels) {
      Inconsistent("H matrices need one row per angle and equal column counts");
    }
  }
  if (driver.driver_delay.rows() != nA || driver.driver_delay.cols() != channels) {
    Inconsistent("driver_delay needs one row per angle and one column per channel");
  }
  for (Eigen::Index r = 0; r < sel.size(); ++r) {
    if (sel(r) < 0 || sel(r) >= nA) {
      throw std::runtime_error("Venue directions fall outside the angle grid of the driver data.");
    }
  }

  // Far-field delay of every channel towards every chosen direction: a channel at driverpos along the column axis
  // is nearer to a far point in direction phi by driverpos * sin(phi).
  MatrixXd tau(sel.size(), channels);
  for (Eigen::Index r = 0; r < sel.size(); ++r) {
    const double sinPhi = std::sin(driver.phi(sel(r)));
    for (Eigen::Index ch = 0; ch < channels; ++ch) {
      tau(r, ch) = driver.driver_delay(sel(r), ch) - sinPhi * driver.driverpos(ch) / kSpeedOfSound;
    }
  }
  if (tau.size() > 0) tau.array() -= tau.mean();

  ComplexMatrixList transfer;
  transfer.reserve(driver.H.size());
  for (std::size_t k = 0; k < driver.H.size(); ++k) {
    const MatrixXcd& h = driver.H[k];
    const double omega = 2.0 * std::numbers::pi * driver.f(static_cast<Eigen::Index>(k));
    MatrixXcd a(sel.size(), channels);
    for (Eigen::Index ch = 0; ch < channels; ++ch) {
      for (Eigen::Index r = 0; r < sel.size(); ++r) {
        a(r, ch) = h(sel(r), ch) * std::polar(1.0, -omega * tau(r, ch));
      }
    }
    transfer.push_back(std::move(a));
  }
  return transfer;
}

MatrixXd RegularisationPattern(const DriverData& driver) {
  const Eigen::Index channels = driver.driverpos.size();
  VectorXd beta(channels);
  if (driver.beta.size() > 1) {
    if (driver.Nboxes < 1 || driver.beta.size() < driver.Nboxes ||
        static_cast<Eigen::Index>(driver.Nboxes) * kChannelsPerBox != channels) {
      Inconsistent("beta needs one value or one per box");
    }
    for (Eigen::Index ch = 0; ch < channels; ++ch) beta(ch) = driver.beta(ch / kChannelsPerBox);
  } else if (driver.beta.size() == 1) {
    beta.setConstant(driver.beta(0));
  } else {
    Inconsistent("beta needs one value or one per box");
  }
  MatrixXd pattern = MatrixXd::Ones(channels, channels);
  pattern.diagonal() = beta;
  return pattern;
}

DirectionSelection SelectListenerDirections(const std::list<VenueItem>& items,
                                            double cx,
                                            double cy,
                                            double cosAlpha,
                                            double sinAlpha,
                                            bool implicitDontCare,
                                            Eigen::Index angleCount) {
  const double c = cosAlpha;
  const double s = sinAlpha;
  const Eigen::Index nA = angleCount;
  // Every end must lie in front of the column; an end on its plane passes.
  for (const VenueItem& item : items) {
    if ((item.y1 - cy) * s + (item.x1 - cx) * c < 0.0 || (item.y2 - cy) * s + (item.x2 - cx) * c < 0.0) {
      throw OutOfSight();
    }
  }

  std::vector<ListenerSample> records;
  for (const VenueItem& item : items) {
    const VenueItemSamples samples = SampleListeners(item, cx, cy, c, s, implicitDontCare);
    for (Eigen::Index j = 0; j < samples.angleIndex.size(); ++j) {
      if (samples.angleIndex(j) < 0 || samples.angleIndex(j) >= nA) {
        throw std::runtime_error("Venue directions fall outside the angle grid of the driver data.");
      }
      records.push_back({samples.angleIndex(j), samples.target(j), samples.distance(j), samples.weight(j)});
    }
  }
  const std::vector<ListenerSample> nearest = NearestPerDirection(std::move(records));

  // Directions taking part.  A NaN target (no level requirement, or a primary item too short for a level line)
  // is left out in both modes; without implicit don't-care every direction no item reaches is silent.
  std::vector<std::int32_t> selList;
  std::vector<double> targetList;
  std::vector<double> weightList;
  if (!implicitDontCare) {
    VectorXd tAll = VectorXd::Zero(nA);
    VectorXd wAll = VectorXd::Zero(nA);
    for (const ListenerSample& record : nearest) {
      tAll(record.angleIndex) = record.target;
      wAll(record.angleIndex) = record.weight;
    }
    for (Eigen::Index r = 0; r < nA; ++r) {
      if (std::isnan(tAll(r))) continue;
      selList.push_back(static_cast<std::int32_t>(r));
      targetList.push_back(tAll(r));
      weightList.push_back(wAll(r));
    }
  } else {
    for (const ListenerSample& record : nearest) {
      if (std::isnan(record.target)) continue;
      selList.push_back(record.angleIndex);
      targetList.push_back(record.target);
      weightList.push_back(record.weight);
    }
  }

  const auto n = static_cast<Eigen::Index>(selList.size());
  DirectionSelection selection;
  selection.sel = Eigen::Map<const IndexVector>(selList.data(), n);
  selection.tdir = Eigen::Map<const VectorXd>(targetList.data(), n);
  selection.W = Eigen::Map<const VectorXd>(weightList.data(), n);
  return selection;
}

FrequencyResponseSet RunOptimiserCore(const DriverData& driver,
                                      double height,
                                      double alpha,
                                      std::list<VenueItem> items,
                                      const VectorXd& fTimbre,
                                      const VectorXd& dBTimbre,
                                      bool implicitDontCare,
                                      int iterations) {
  const double a = alpha * kTiltDegToRad;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const double cx = -s * driver.yshift;
  const double cy = c * driver.yshift + height;

  if (driver.band_weight.size() != driver.f.size()) Inconsistent("band_weight needs one entry per frequency");
  const DirectionSelection selection =
      SelectListenerDirections(items, cx, cy, c, s, implicitDontCare, driver.phi.size());
  // Without a weighted direction the level average of the solve is not defined.
  if (!(selection.W.array() != 0.0).any()) throw NoVIs();

  const ComplexMatrixList transfer = SelectDelayedTransfer(driver, selection.sel);

  const VectorXd timbre = DbToAmplitude(InterpolateLogFrequency(fTimbre, dBTimbre, driver.f));
  const MatrixXd T = selection.tdir * timbre.transpose();

  const MatrixXd B = RegularisationPattern(driver);
  const int it = IterationCount(driver, iterations);

  const MatrixXcd Q = SolveSteeringWeights(transfer, B, T, it, selection.W);
  if (!Q.allFinite()) throw std::runtime_error("Non-finite steering weights in optimizer.");

  FrequencyResponseSet result;
  result.freq = driver.f;
  result.response = Q * driver.band_weight.cast<Complex>().asDiagonal();
  return result;
}

}  // namespace KolvarLib
