#include "ComputeSoundField.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Interpolation.h"
#include "SosResponse.h"

namespace KolvarLib {

namespace {

constexpr double kSpeedOfSound = 343.0;  // m/s
constexpr double kNearFieldLimit = 0.5;  // m
constexpr double kTwoPi = 6.283185307179586;

// e^(-j 2 pi u) for a phase u in cycles, without a call into the maths library: u is split into a whole
// multiple of 1/kTableSize, looked up in a table, and a remainder below half a table step, whose phasor comes
// from a short Taylor series (error below 1e-17).  The table entries are exact to rounding, so the result agrees
// with std::polar(1, -2 pi u) to a few ulps of the phase's magnitude.
class UnitPhasor {
 public:
  static constexpr int kTableSize = 1024;

  UnitPhasor() {
    for (int i = 0; i < kTableSize; ++i) {
      const double phase = -kTwoPi * static_cast<double>(i) / kTableSize;
      re_[static_cast<std::size_t>(i)] = std::cos(phase);
      im_[static_cast<std::size_t>(i)] = std::sin(phase);
    }
  }

  // Writes the real and imaginary parts of e^(-j 2 pi u), given v = u * kTableSize.
  void OfScaled(double v, double& re, double& im) const {
    if (!(std::fabs(v) < kRoundingLimit)) {
      const double u = v / kTableSize;  // exact: a power of two
      re = std::cos(kTwoPi * u);
      im = -std::sin(kTwoPi * u);
      return;
    }
    // Adding 1.5 * 2^52 rounds v to a whole number, whose low bits are v mod kTableSize (two's complement).
    const double shifted = v + kRoundingShift;
    const double whole = shifted - kRoundingShift;
    const auto index = static_cast<std::size_t>(std::bit_cast<std::uint64_t>(shifted) & (kTableSize - 1));
    const double delta = (v - whole) * (kTwoPi / kTableSize);  // |delta| <= pi / kTableSize
    const double d2 = delta * delta;
    const double c = 1.0 - d2 * (0.5 - d2 * (1.0 / 24.0));
    const double s = delta * (1.0 - d2 * (1.0 / 6.0 - d2 * (1.0 / 120.0)));
    // table * (c - j s)
    const double tr = re_[index];
    const double ti = im_[index];
    re = tr * c + ti * s;
    im = ti * c - tr * s;
  }

 #if defined(__SSE2__)
  // OfScaled for two phases at once, given as v = u * kTableSize; the same operations in the same order as Of, so the
  // results are the same bit for bit.  Returns false (nothing written) when a phase is too large for the table
  // path; the caller then uses OfScaled.
  bool OfPair(__m128d v, __m128d& re, __m128d& im) const {
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(kRoundingLimit))) != 3) return false;
    const __m128d shift = _mm_set1_pd(kRoundingShift);
    const __m128d shifted = _mm_add_pd(v, shift);
    const __m128d whole = _mm_sub_pd(shifted, shift);
    const __m128i bits = _mm_and_si128(_mm_castpd_si128(shifted), _mm_set1_epi64x(kTableSize - 1));
    const auto i0 = static_cast<std::size_t>(_mm_cvtsi128_si64(bits));
    const auto i1 = static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bits, bits)));
    const __m128d delta = _mm_mul_pd(_mm_sub_pd(v, whole), _mm_set1_pd(kTwoPi / kTableSize));
    const __m128d d2 = _mm_mul_pd(delta, delta);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d c =
        _mm_sub_pd(one, _mm_mul_pd(d2, _mm_sub_pd(_mm_set1_pd(0.5), _mm_mul_pd(d2, _mm_set1_pd(1.0 / 24.0)))));
    const __m128d sn = _mm_mul_pd(
        delta, _mm_sub_pd(one, _mm_mul_pd(d2, _mm_sub_pd(_mm_set1_pd(1.0 / 6.0), _mm_mul_pd(d2, _mm_set1_pd(1.0 / 120.0))))));
    const __m128d tr = _mm_set_pd(re_[i1], re_[i0]);
    const __m128d ti = _mm_set_pd(im_[i1], im_[i0]);
    re = _mm_add_pd(_mm_mul_pd(tr, c), _mm_mul_pd(ti, sn));
    im = _mm_sub_pd(_mm_mul_pd(ti, c), _mm_mul_pd(tr, sn));
    return true;
  }
#endif

 private:
  static constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
  static constexpr double kRoundingLimit = 1125899906842624.0;  // 2^50: whole numbers stay exact
  std::array<double, kTableSize> re_{};
  std::array<double, kTableSize> im_{};
};

const UnitPhasor& Phasor() {
  static const UnitPhasor phasor;
  return phasor;
}

// The response of a section cascade as one value per frequency, whatever shape H_sos gives for its section
// count; no sections is the identity.
VectorXcd CascadeValues(const MatrixXd& sos, const VectorXd& freqs, double fs) {
  if (sos.rows() == 0) return VectorXcd::Ones(freqs.size());
  const MatrixXcd h = H_sos(sos, freqs, fs, 0);
  if (h.cols() == 1 && h.rows() == freqs.size()) return h.col(0);
  return h.row(0).transpose();
}

// The contributions of one channel: every point that is neither behind its axial plane nor at its position,
// with the directivity row, the delay and the distance factor of the pair.
struct ChannelPaths {
  std::vector<std::int32_t> point;
  std::vector<std::int32_t> row;
  std::vector<double> delay;     // s
  std::vector<double> inverseR;  // 1/m
};

// Runs body(begin, end) over [0, count) in contiguous blocks, on a few threads when the work is large.  Every
// index is handled by exactly one call in a fixed order, so the results do not depend on the thread count.  An
// exception of any block is rethrown on the caller's thread after every thread has ended; a thread that cannot
// be started leaves its block to the caller's thread.
template <class Body>
void ForBlocks(Eigen::Index count, double work, Body&& body) {
  constexpr double kWorkPerThread = 2.0e6;
  const unsigned hardware = std::max(1U, std::thread::hardware_concurrency());
  const auto byWork = static_cast<Eigen::Index>(work / kWorkPerThread);
  const Eigen::Index threads =
      std::min<Eigen::Index>({static_cast<Eigen::Index>(std::min(hardware, 8U)), byWork, count});
  if (threads <= 1) {
    body(Eigen::Index{0}, count);
    return;
  }
  const Eigen::Index block = (count + threads - 1) / threads;
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
  auto run = [&](Eigen::Index t) {
    try {
      const Eigen::Index begin = std::min(count, t * block);
      body(begin, std::min(count, begin + block));
    } catch (...) {
      errors[static_cast<std::size_t>(t)] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  std::vector<Eigen::Index> leftOver;
  try {
    workers.reserve(static_cast<std::size_t>(threads - 1));
  } catch (...) {
  }
  for (Eigen::Index t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(run, t);
    } catch (...) {
      leftOver.push_back(t);
    }
  }
  run(0);
  for (const Eigen::Index t : leftOver) run(t);
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace

const MatrixXcd& ChannelResponseCache::Responses(int slot,
                                                 const SteeringFilterWay& way,
                                                 const VectorXd& freqs,
                                                 double fs) {
  Entry& entry = entries_[slot == 0 ? 0 : 1];
  const bool same = entry.valid && entry.fs == fs && entry.freqs.size() == freqs.size() && entry.freqs == freqs;
  if (!same) {
    entry.valid = false;
    entry.responses = way.ChannelResponses(freqs, fs);
    entry.freqs = freqs;
    entry.fs = fs;
    entry.valid = true;
    ++computeCount_;
  }
  return entry.responses;
}

void ChannelResponseCache::Clear() {
  for (Entry& entry : entries_) entry = Entry();
}

WayField ComputeWayField(const DriverData& d,
                         double height,
                         double alpha,
                         const SteeringFilterSet& set,
                         const VectorXd& x,
                         const VectorXd& y,
                         const IndexVector& indices,
                         const BuiltInResponseCurve& curve,
                         const EngineSettings& settings,
                         ChannelResponseCache* cache) {
  const bool woofer = typeid(d) == typeid(WfData);
  const SteeringFilterWay& way = woofer ? set.wf : set.tw;
  const MatrixXd& sos = woofer ? set.sos_xover_wf : set.sos_xover_tw;
  const double fs = woofer ? set.fswf : set.fstw;
  const Eigen::Index m = indices.size();
  const Eigen::Index n = x.size();
  const Eigen::Index channels = d.driverpos.size();

  VectorXd fq(m);
  for (Eigen::Index k = 0; k < m; ++k) fq[k] = d.f[indices[k]];

  // G(f, i) = X(f) S(f, i): crossover times steering filter, one row per selected frequency.
  MatrixXcd G(m, channels);
  if (cache != nullptr) {
    const MatrixXcd& all = cache->Responses(woofer ? 0 : 1, way, d.f, fs);
    for (Eigen::Index k = 0; k < m; ++k) G.row(k) = all.row(indices[k]);
  } else {
    G = way.ChannelResponses(fq, fs);
  }
  if (G.cols() != channels) throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
  const VectorXcd X = CascadeValues(sos, fq, fs);
  for (Eigen::Index i = 0; i < channels; ++i) G.col(i) = G.col(i).cwiseProduct(X);

  // Headroom, before the box roll-off: the chain's output at the peak of a signal shaped like the curve.
  WayField result;
  result.headroom = std::numeric_limits<double>::infinity();
  {
    const VectorXd levels = InterpolateLogAxis(curve.frequencies, curve.levels, fq, true);
    VectorXd weight(m);
    for (Eigen::Index k = 0; k < m; ++k) weight[k] = std::pow(10.0, levels[k] / 20.0);
    for (Eigen::Index i = 0; i < channels; ++i) {
      double peak = 0.0;
      for (Eigen::Index k = 0; k < m; ++k) {
        const double value = std::abs(G(k, i)) * std::fabs(d.Hdacamp.H(i, indices[k])) * weight[k];
        if (value > peak) peak = value;
      }
      if (peak > 0.0) result.headroom = std::min(result.headroom, d.Hdacamp.Vclip[i] / peak);
    }
  }

  if (woofer) {
    const auto& wf = static_cast<const WfData&>(d);
    for (Eigen::Index b = 0; b < wf.Nboxes; ++b) {
      const MatrixXd section = wf.rolloff_sosa.row(b);
      const MatrixXcd rolloff = H_sos_s(section, fq, 0);  // one section: 1 x m
      for (Eigen::Index i = 8 * b; i < std::min(channels, 8 * (b + 1)); ++i) {
        G.col(i) = G.col(i).cwiseProduct(rolloff.row(0).transpose());
      }
    }
  }

  // Geometry of every channel and point.
  const double a = alpha * (3.141592653589793 / 180.0);
  const double ca = std::cos(a);
  const double sa = std::sin(a);
  const Eigen::Index rows = d.driver_delay.rows();
  result.tooClose = VectorXb::Zero(n);
  VectorXd nearest = VectorXd::Constant(n, std::numeric_limits<double>::infinity());
  std::vector<ChannelPaths> paths(static_cast<std::size_t>(channels));
  for (Eigen::Index i = 0; i < channels; ++i) {
    const double s = d.driverpos[i] + d.yshift;
    const double cx = -s * sa;
    const double cy = height + s * ca;
    ChannelPaths& p = paths[static_cast<std::size_t>(i)];
    p.point.reserve(static_cast<std::size_t>(n));
    p.row.reserve(static_cast<std::size_t>(n));
    p.delay.reserve(static_cast<std::size_t>(n));
    p.inverseR.reserve(static_cast<std::size_t>(n));
    for (Eigen::Index j = 0; j < n; ++j) {
      const double dx = x[j] - cx;
      const double dy = y[j] - cy;
      const double r = std::sqrt(dx * dx + dy * dy);
      nearest[j] = std::min(nearest[j], r);
      const double axial = dx * ca + dy * sa;
      // Behind the axial plane, or at the channel itself (no direction, no finite amplitude): no contribution.
      if (!(axial >= 0.0) || !(r > 0.0)) continue;
      const double lateral = dy * ca - dx * sa;
      const double theta = std::asin(std::clamp(lateral / r, -1.0, 1.0)) * (180.0 / 3.141592653589793);
      auto g = static_cast<Eigen::Index>((theta + 90.0) / settings.angle_step + 0.5);
      g = std::clamp<Eigen::Index>(g, 0, rows - 1);
      p.point.push_back(static_cast<std::int32_t>(j));
      p.row.push_back(static_cast<std::int32_t>(g));
      p.delay.push_back((r - 1.0) / kSpeedOfSound + d.driver_delay(g, i));
      p.inverseR.push_back(1.0 / r);
    }
  }
  for (Eigen::Index j = 0; j < n; ++j) result.tooClose[j] = nearest[j] < kNearFieldLimit;

  // Field sum, frequency by frequency: H(f, j) += (D_f(g, i) G(f, i)) e^(-j 2 pi f t) / r over the channels in
  // channel order.  The directivity matrix of one frequency stays in cache while all channels and points use it.
  // The frequencies are shared out among a few threads; each value is summed by one thread in channel order, so
  // the result does not depend on the thread count.
  result.H.resize(m, n);
  const UnitPhasor& phasor = Phasor();
  double terms = 0.0;
  for (const ChannelPaths& p : paths) terms += static_cast<double>(p.point.size());
  ForBlocks(m, terms * static_cast<double>(m), [&](Eigen::Index begin, Eigen::Index end) {
    std::vector<double> accRe(static_cast<std::size_t>(n));
    std::vector<double> accIm(static_cast<std::size_t>(n));
    std::vector<double> colRe(static_cast<std::size_t>(rows));
    std::vector<double> colIm(static_cast<std::size_t>(rows));
    for (Eigen::Index k = begin; k < end; ++k) {
      std::fill(accRe.begin(), accRe.end(), 0.0);
      std::fill(accIm.begin(), accIm.end(), 0.0);
      const double f = fq[k];
      const MatrixXcd& directivity = d.H[static_cast<std::size_t>(indices[k])];
      for (Eigen::Index i = 0; i < channels; ++i) {
        const ChannelPaths& p = paths[static_cast<std::size_t>(i)];
        if (p.point.empty()) continue;
        // The channel's directivity times its output G, once per grid row rather than once per point.
        const Complex* column = directivity.col(i).data();
        const double gr = G(k, i).real();
        const double gi = G(k, i).imag();
        for (Eigen::Index g = 0; g < rows; ++g) {
          colRe[static_cast<std::size_t>(g)] = column[g].real() * gr - column[g].imag() * gi;
          colIm[static_cast<std::size_t>(g)] = column[g].real() * gi + column[g].imag() * gr;
        }
        const std::size_t count = p.point.size();
        std::size_t e = 0;
#if defined(__SSE2__)
        // Two paths at a time; each path still adds to its own point, in channel order.
        const __m128d fScaled = _mm_set1_pd(f * UnitPhasor::kTableSize);
        for (; e + 1 < count; e += 2) {
          __m128d er;
          __m128d ei;
          if (!phasor.OfPair(_mm_mul_pd(fScaled, _mm_loadu_pd(&p.delay[e])), er, ei)) break;
          const __m128d w = _mm_loadu_pd(&p.inverseR[e]);
          er = _mm_mul_pd(er, w);
          ei = _mm_mul_pd(ei, w);
          const auto g0 = static_cast<std::size_t>(p.row[e]);
          const auto g1 = static_cast<std::size_t>(p.row[e + 1]);
          const __m128d dr = _mm_set_pd(colRe[g1], colRe[g0]);
          const __m128d di = _mm_set_pd(colIm[g1], colIm[g0]);
          const __m128d cr = _mm_sub_pd(_mm_mul_pd(dr, er), _mm_mul_pd(di, ei));
          const __m128d ci = _mm_add_pd(_mm_mul_pd(dr, ei), _mm_mul_pd(di, er));
          alignas(16) double r[2];
          alignas(16) double q[2];
          _mm_store_pd(r, cr);
          _mm_store_pd(q, ci);
          const auto j0 = static_cast<std::size_t>(p.point[e]);
          const auto j1 = static_cast<std::size_t>(p.point[e + 1]);
          accRe[j0] += r[0];
          accIm[j0] += q[0];
          accRe[j1] += r[1];
          accIm[j1] += q[1];
        }
#endif
        for (; e < count; ++e) {
          double er;
          double ei;
          phasor.OfScaled(f * UnitPhasor::kTableSize * p.delay[e], er, ei);
          const double w = p.inverseR[e];
          er *= w;
          ei *= w;
          const auto g = static_cast<std::size_t>(p.row[e]);
          const double dr = colRe[g];
          const double di = colIm[g];
          const auto j = static_cast<std::size_t>(p.point[e]);
          accRe[j] += dr * er - di * ei;
          accIm[j] += dr * ei + di * er;
        }
      }
      for (Eigen::Index j = 0; j < n; ++j) {
        result.H(k, j) = Complex(accRe[static_cast<std::size_t>(j)], accIm[static_cast<std::size_t>(j)]);
      }
    }
  });
  return result;
}

SoundFieldResult ComputeSoundField(const ModelParameters& model,
                                   const SteeringFilterSet& set,
                                   double height,
                                   double alpha,
                                   const VectorXd& x,
                                   const VectorXd& y,
                                   Eigen::Index first,
                                   Eigen::Index last,
                                   const BuiltInResponseCurve& curve,
                                   const EngineSettings& settings,
                                   ChannelResponseCache* cache) {
  if (model.wf == nullptr) throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
  const Eigen::Index nf = model.wf->f.size();
  if (first < 0 || last < first || last >= nf) throw std::runtime_error("Frequency index range out of bounds.");
  const bool twoway = model.twoway && model.tw != nullptr;
  const bool fits = set.arraytype == model.arraytype && set.twoway == twoway &&
                    set.wf.ChannelCount() == model.wf->driverpos.size() &&
                    (!twoway || (set.tw.ChannelCount() == model.tw->driverpos.size() && model.tw->f.size() == nf));
  if (!fits) throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
  if (!(set.peakscale > 0.0) || !std::isfinite(set.peakscale)) throw std::runtime_error("Invalid steering filter set.");
  if (x.size() != y.size() || !x.allFinite() || !y.allFinite() || !std::isfinite(height) || !std::isfinite(alpha)) {
    throw std::runtime_error("Observation points must be finite.");
  }

  const Eigen::Index m = last - first + 1;
  IndexVector indices(m);
  for (Eigen::Index k = 0; k < m; ++k) indices[k] = static_cast<std::int32_t>(first + k);

  WayField sum = ComputeWayField(*model.wf, height, alpha, set, x, y, indices, curve, settings, cache);
  double h = sum.headroom;
  if (twoway) {
    const WayField t = ComputeWayField(*model.tw, height, alpha, set, x, y, indices, curve, settings, cache);
    sum.H += t.H;
    h = std::min(h, t.headroom);
    sum.tooClose = sum.tooClose.array() || t.tooClose.array();
  }
  if (!std::isfinite(h)) throw std::runtime_error("Headroom is not defined: no channel carries a signal.");

  SoundFieldResult result;
  result.field = (set.peakscale * sum.H.array().abs()).square().matrix();
  // Near-field limit: a point closer than 0.5 m to a channel is never louder than the loudest other point.
  double vmax = 0.0;
  for (Eigen::Index j = 0; j < result.field.cols(); ++j) {
    if (!sum.tooClose[j]) vmax = std::max(vmax, result.field.col(j).maxCoeff());
  }
  for (Eigen::Index j = 0; j < result.field.cols(); ++j) {
    if (sum.tooClose[j]) result.field.col(j) = result.field.col(j).cwiseMin(vmax);
  }
  const double ratio = h / set.peakscale;
  result.headroom = 10.0 * std::log10(ratio * ratio);
  return result;
}

}  // namespace KolvarLib
