#include "RunOptimiserCore.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineExceptions.h"
#include "Interpolation.h"
#include "MatrixSelect.h"
#include "SimdKernels.h"
#include "SimdPath.h"
#include "SinCosTable.h"
#include "SolveSteeringWeights.h"
#include "WorkerPool.h"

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

namespace {

// Per-direction work arrays of DelayedTransfer: the phases of one channel and their cosines and sines.
struct PhaseBuffers {
  std::vector<double> phase;
  std::vector<double> cosine;
  std::vector<double> sine;
};

// The data a design forms its transfer matrices from, for the chosen directions: the delay of every channel
// towards every direction.  A_k is formed one frequency at a time by Fill, into a matrix of the caller, so no list
// of transfer matrices is ever held.
class DelayedTransfer {
 public:
  DelayedTransfer(const DriverData& driver, const IndexVector& sel)
      : driver_(driver), sel_(sel), kernels_(&simd::KernelsFor(ActiveSimdPath())) {
    const Eigen::Index nA = driver.phi.size();
    const Eigen::Index channels = driver.driverpos.size();
    if (driver.H.size() != static_cast<std::size_t>(driver.f.size())) Inconsistent("H needs one matrix per frequency");
    if (!driver.ChannelColumnsFit()) Inconsistent("H matrices need one row per angle and equal column counts");
    if (driver.driver_delay.rows() != nA || driver.driver_delay.cols() != channels) {
      Inconsistent("driver_delay needs one row per angle and one column per channel");
    }
    for (Eigen::Index r = 0; r < sel.size(); ++r) {
      if (sel(r) < 0 || sel(r) >= nA) {
        throw std::runtime_error("Venue directions fall outside the angle grid of the driver data.");
      }
    }

    // Far-field delay of every channel towards every chosen direction: a channel at driverpos along the column
    // axis is nearer to a far point in direction phi by driverpos * sin(phi).
    tau_.resize(sel.size(), channels);
    for (Eigen::Index r = 0; r < sel.size(); ++r) {
      const double sinPhi = std::sin(driver.phi(sel(r)));
      for (Eigen::Index ch = 0; ch < channels; ++ch) {
        tau_(r, ch) = driver.driver_delay(sel(r), ch) - sinPhi * driver.driverpos(ch) / kSpeedOfSound;
      }
    }
    if (tau_.size() > 0) tau_.array() -= tau_.mean();
  }

  // A of the driver's frequency k into a: A(r, ch) = the channel's directivity at direction sel(r) times
  // e^(-j 2 pi f_k tau(r, ch)), the phasor as std::polar forms it (the solve magnifies any other rounding of the
  // phase).
  void Fill(Eigen::Index k, MatrixXcd& a) const {
    const Eigen::Index channels = driver_.driverpos.size();
    const Eigen::Index directions = sel_.size();
    a.resize(directions, channels);
    std::vector<double> re(static_cast<std::size_t>(directions));
    std::vector<double> im(static_cast<std::size_t>(directions));
    PhaseBuffers phases;
    for (Eigen::Index ch = 0; ch < channels; ++ch) {
      FillChannel(k, ch, re.data(), im.data(), phases);
      for (Eigen::Index r = 0; r < directions; ++r) {
        a(r, ch) = Complex(re[static_cast<std::size_t>(r)], im[static_cast<std::size_t>(r)]);
      }
    }
  }

  // Fill for the solver's layout of A: each channel's directions into the workspace.
  void FillSolverLayout(Eigen::Index k,
                        const SteeringSolver& solver,
                        SteeringSolver::Workspace& ws,
                        PhaseBuffers& phases) const {
    solver.PrepareTransfer(ws);
    const std::size_t stride = solver.TransferStride();
    for (Eigen::Index ch = 0; ch < driver_.driverpos.size(); ++ch) {
      const std::size_t at = static_cast<std::size_t>(ch) * stride;
      FillChannel(k, ch, ws.byDirectionRe.data() + at, ws.byDirectionIm.data() + at, phases);
    }
  }

 private:
  // Column ch of A for frequency k into re and im (one entry per chosen direction).  The phases are taken first,
  // then their sines and cosines, then the products: each a loop of its own, which keeps the maths library's
  // calls apart from the arithmetic.  The values are those of directivity * std::polar(1.0, phase): polar's
  // parts are exactly the cosine and sine (1.0 times them) of the maths library's sincos, which the kernels give
  // bit for bit, and the complex product is (ac - bd, ad + bc) unless both parts are NaN, which std::complex
  // resolves for infinite factors.
  void FillChannel(Eigen::Index k, Eigen::Index ch, double* re, double* im, PhaseBuffers& phases) const {
    const Eigen::Index directions = sel_.size();
    const auto n = static_cast<std::size_t>(directions);
    phases.phase.resize(n);
    phases.cosine.resize(n);
    phases.sine.resize(n);
    const MatrixXcd& h = driver_.H[static_cast<std::size_t>(k)];
    const double omega = 2.0 * std::numbers::pi * driver_.f(k);
    const double* tau = tau_.col(ch).data();
    for (std::size_t r = 0; r < n; ++r) phases.phase[r] = -omega * tau[r];
    simd::SinCosArgs sinCos;
    sinCos.x = phases.phase.data();
    sinCos.sine = phases.sine.data();
    sinCos.cosine = phases.cosine.data();
    sinCos.count = n;
    sinCos.table = SinCosTable();
    kernels_->sinCos(sinCos);
    const DirectivityColumn column = driver_.ChannelColumn(ch);
    const Complex* pattern = h.col(column.column).data();
    const Eigen::Index last = h.rows() - 1;
    const std::int32_t* sel = sel_.data();
    for (std::size_t r = 0; r < n; ++r) {
      const Complex d = pattern[column.mirrored ? last - sel[r] : sel[r]];
      const double c = phases.cosine[r];
      const double s = phases.sine[r];
      re[r] = d.real() * c - d.imag() * s;
      im[r] = d.real() * s + d.imag() * c;
      if (std::isnan(re[r]) && std::isnan(im[r])) {
        const Complex z = d * Complex(c, s);
        re[r] = z.real();
        im[r] = z.imag();
      }
    }
  }

  const DriverData& driver_;
  const IndexVector sel_;
  MatrixXd tau_;                      // s, directions x channels, less their mean
  const simd::KernelTable* kernels_;  // the instruction-set path at construction
};

// Work buffers of one worker slot of a design.
struct SlotBuffers {
  PhaseBuffers phases;
  SteeringSolver::Workspace solve;
  std::vector<double> wanted;
};

// The buffers of every worker slot, kept by the library from design to design so that a design does not fault in
// fresh memory.  A design that finds them in use (a second thread) takes fresh ones.
struct OptimiserWorkspace {
  std::vector<SlotBuffers> slots;
};

OptimiserWorkspace& SharedOptimiserWorkspace() {
  static OptimiserWorkspace workspace;
  return workspace;
}

std::mutex& SharedOptimiserWorkspaceMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

ComplexMatrixList SelectDelayedTransfer(const DriverData& driver, const IndexVector& sel) {
  const DelayedTransfer transfer(driver, sel);
  ComplexMatrixList result(driver.H.size());
  for (std::size_t k = 0; k < driver.H.size(); ++k) transfer.Fill(static_cast<Eigen::Index>(k), result[k]);
  return result;
}

FrequencyBand WeightedBand(const VectorXd& weight) {
  FrequencyBand band;
  band.indices = FindNonzero(weight);  // NaN != 0.0, so a NaN weight is kept
  band.weight = SelectElements(weight, band.indices);
  return band;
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
  if (driver.band_weight.size() != driver.f.size()) Inconsistent("band_weight needs one entry per frequency");
  FrequencyBand band;
  band.indices = IndexVector::LinSpaced(driver.f.size(), 0, static_cast<std::int32_t>(driver.f.size()) - 1);
  band.weight = driver.band_weight;
  return RunOptimiserCore(driver, band, height, alpha, items, fTimbre, dBTimbre, implicitDontCare, iterations);
}

FrequencyResponseSet RunOptimiserCore(const DriverData& driver,
                                      const FrequencyBand& band,
                                      double height,
                                      double alpha,
                                      const std::list<VenueItem>& items,
                                      const VectorXd& fTimbre,
                                      const VectorXd& dBTimbre,
                                      bool implicitDontCare,
                                      int iterations) {
  const double a = alpha * kTiltDegToRad;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const double cx = -s * driver.yshift;
  const double cy = c * driver.yshift + height;

  const Eigen::Index nBand = band.indices.size();
  bool bandFits = band.weight.size() == nBand;
  for (Eigen::Index k = 0; bandFits && k < nBand; ++k) {
    bandFits =
        band.indices[k] >= 0 && band.indices[k] < driver.f.size() && (k == 0 || band.indices[k] > band.indices[k - 1]);
  }
  if (!bandFits) Inconsistent("band_weight needs one entry per frequency");
  const DirectionSelection selection =
      SelectListenerDirections(items, cx, cy, c, s, implicitDontCare, driver.phi.size());
  // Without a weighted direction the level average of the solve is not defined.
  if (!(selection.W.array() != 0.0).any()) throw NoVIs();

  const DelayedTransfer transfer(driver, selection.sel);

  const VectorXd f = SelectElements(driver.f, band.indices);
  const VectorXd timbre = DbToAmplitude(InterpolateLogFrequency(fTimbre, dBTimbre, f));

  const MatrixXd B = RegularisationPattern(driver);
  const int it = IterationCount(driver, iterations);
  const SteeringSolver solver(B, selection.W, it);

  const Eigen::Index nDir = selection.sel.size();
  const Eigen::Index nChan = B.rows();
  MatrixXcd Q(nChan, nBand);
  WorkerPool& pool = WorkerPool::Instance();
  // A frequency costs about directions x channels^2 complex products for its normal matrix; below some
  // million of them in all, threads cost more than they save.
  const bool useThreads =
      static_cast<double>(nBand) * static_cast<double>(nDir) * static_cast<double>(nChan * nChan) > 2.0e6;
  const auto solveAll = [&](OptimiserWorkspace& workspace) {
    if (workspace.slots.size() < static_cast<std::size_t>(pool.SlotCount())) {
      workspace.slots.resize(static_cast<std::size_t>(pool.SlotCount()));
    }
    pool.Run(nBand, useThreads, [&](std::int64_t k, int slot) {
      SlotBuffers& buffers = workspace.slots[static_cast<std::size_t>(slot)];
      transfer.FillSolverLayout(band.indices[k], solver, buffers.solve, buffers.phases);
      // The targets of this frequency: the directions' targets shaped by the timbre curve.
      buffers.wanted.resize(static_cast<std::size_t>(nDir));
      for (Eigen::Index r = 0; r < nDir; ++r)
        buffers.wanted[static_cast<std::size_t>(r)] = selection.tdir(r) * timbre(k);
      solver.SolvePrepared(buffers.wanted.data(), buffers.solve, Q.col(k).data());
    });
  };
  {
    std::unique_lock<std::mutex> lock(SharedOptimiserWorkspaceMutex(), std::try_to_lock);
    if (lock.owns_lock()) {
      solveAll(SharedOptimiserWorkspace());
    } else {
      OptimiserWorkspace local;
      solveAll(local);
    }
  }
  if (!Q.allFinite()) throw std::runtime_error("Non-finite steering weights in optimizer.");

  FrequencyResponseSet result;
  result.freq = f;
  result.response = Q * band.weight.cast<Complex>().asDiagonal();
  return result;
}

}  // namespace KolvarLib
