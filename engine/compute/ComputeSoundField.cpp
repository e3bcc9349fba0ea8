#include "ComputeSoundField.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Interpolation.h"
#include "SosResponse.h"
#include "WorkerPool.h"

namespace KolvarLib {

namespace {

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
  // OfScaled for two phases at once, given as v = u * kTableSize; the same operations in the same order as OfScaled, so
  // the results are the same bit for bit.  Returns false (nothing written) when a phase is too large for the table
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
        delta,
        _mm_sub_pd(one, _mm_mul_pd(d2, _mm_sub_pd(_mm_set1_pd(1.0 / 6.0), _mm_mul_pd(d2, _mm_set1_pd(1.0 / 120.0))))));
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

// The contributions of one channel: every point that is neither behind its axial plane nor at its position,
// with the directivity row, the delay and the distance factor of the pair.
struct ChannelPaths {
  std::vector<std::int32_t> point;
  std::vector<std::int32_t> row;
  std::vector<double> delay;     // s
  std::vector<double> inverseR;  // 1/m
};

// Work buffers of the field sum for the tasks of one worker slot.
struct FieldScratch {
  std::vector<double> accRe;
  std::vector<double> accIm;
  std::vector<double> colRe;
  std::vector<double> colIm;
};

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

namespace {

// One way made ready for the field sum: its channel outputs, its headroom and the paths of its channels.
struct PreparedWay {
  const DriverData* d = nullptr;
  MatrixXcd G;  // crossover x steering filter (x box roll-off), one row per selected frequency, one column per channel
  double headroom = std::numeric_limits<double>::infinity();
  std::vector<ChannelPaths> paths;
  VectorXd nearest;  // per point: the distance to the nearest channel of the way
};

PreparedWay PrepareWay(const DriverData& d,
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

  PreparedWay result;
  result.d = &d;
  // G(f, i) = X(f) S(f, i): crossover times steering filter, one row per selected frequency.
  MatrixXcd& G = result.G;
  G.resize(m, channels);
  if (cache != nullptr) {
    const MatrixXcd& all = cache->Responses(woofer ? 0 : 1, way, d.f, fs);
    if (all.cols() != channels) {
      throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
    }
    for (Eigen::Index k = 0; k < m; ++k) G.row(k) = all.row(indices[k]);
  } else {
    G = way.ChannelResponses(fq, fs);
  }
  if (G.cols() != channels) throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
  const VectorXcd X = CascadeResponse(sos, fq, fs);
  for (Eigen::Index i = 0; i < channels; ++i) G.col(i) = G.col(i).cwiseProduct(X);

  // Headroom, before the box roll-off: the chain's output at the peak of a signal shaped like the curve.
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
  result.nearest = VectorXd::Constant(n, std::numeric_limits<double>::infinity());
  result.paths.resize(static_cast<std::size_t>(channels));
  for (Eigen::Index i = 0; i < channels; ++i) {
    const double s = d.driverpos[i] + d.yshift;
    const double cx = -s * sa;
    const double cy = height + s * ca;
    ChannelPaths& p = result.paths[static_cast<std::size_t>(i)];
    p.point.reserve(static_cast<std::size_t>(n));
    p.row.reserve(static_cast<std::size_t>(n));
    p.delay.reserve(static_cast<std::size_t>(n));
    p.inverseR.reserve(static_cast<std::size_t>(n));
    for (Eigen::Index j = 0; j < n; ++j) {
      const double dx = x[j] - cx;
      const double dy = y[j] - cy;
      const double r = std::sqrt(dx * dx + dy * dy);
      result.nearest[j] = std::min(result.nearest[j], r);
      const double axial = dx * ca + dy * sa;
      // Behind the axial plane, or at the channel itself (no direction, no finite amplitude): no contribution.
      if (!(axial >= 0.0) || !(r > 0.0)) continue;
      const double lateral = dy * ca - dx * sa;
      // Rounding can push the ratio a few ulps past +-1 (a point on the column's axis line), where asin has no value.
      double theta = std::asin(std::clamp(lateral / r, -1.0, 1.0)) * (180.0 / 3.141592653589793);
      // Two infinities (a point beyond the range of doubles) give no ratio; such a point has no direction.
      if (std::isnan(theta)) theta = 0.0;
      auto g = static_cast<Eigen::Index>((theta + 90.0) / settings.angle_step + 0.5);
      g = std::clamp<Eigen::Index>(g, 0, rows - 1);
      p.point.push_back(static_cast<std::int32_t>(j));
      p.row.push_back(static_cast<std::int32_t>(g));
      p.delay.push_back((r - 1.0) / kSpeedOfSound + d.driver_delay(g, i));
      p.inverseR.push_back(1.0 / r);
    }
  }
  return result;
}

// The field sum: H(f, j) = sum over the ways and their channels, in that order, of (D_f(g, i) G(f, i))
// e^(-j 2 pi f t) / r.  store(k, j, re, im) receives every value once, k the position in indices, j the point.
//
// The frequencies are taken kBlock at a time: one pass over a channel's paths serves every frequency of the
// block, so the path data is read once per block instead of once per frequency, and the block's accumulators and
// directivity values lie side by side (point-major), which lets the innermost loop run over frequencies in SIMD
// pairs without gathers or scatters.  Blocks are shared out among the library's worker threads; each value is
// summed by one thread in channel order with the same operations as the scalar path, so the result does not
// depend on the thread count or on the vector path.  store is called from several threads at once, for
// different values.
template <class Store>
void SumField(const std::vector<const PreparedWay*>& ways,
              const IndexVector& indices,
              Eigen::Index n,
              const Store& store) {
  const Eigen::Index m = indices.size();
  const UnitPhasor& phasor = Phasor();
  double terms = 0.0;
  for (const PreparedWay* way : ways) {
    for (const ChannelPaths& p : way->paths) terms += static_cast<double>(p.point.size());
  }
  constexpr Eigen::Index kBlock = 8;
  constexpr auto kB = static_cast<std::size_t>(kBlock);
  const Eigen::Index blocks = (m + kBlock - 1) / kBlock;
  // Below about a million terms threads cost more than they save.
  const bool useThreads = terms * static_cast<double>(m) > 1.0e6;
  WorkerPool& pool = WorkerPool::Instance();
  std::vector<FieldScratch> scratchOfSlot(static_cast<std::size_t>(pool.SlotCount()));
  pool.Run(blocks, useThreads, [&](std::int64_t blockIndex, int slot) {
    FieldScratch& scratch = scratchOfSlot[static_cast<std::size_t>(slot)];
    scratch.accRe.assign(static_cast<std::size_t>(n) * kB, 0.0);
    scratch.accIm.assign(static_cast<std::size_t>(n) * kB, 0.0);
    double* const accRe = scratch.accRe.data();
    double* const accIm = scratch.accIm.data();
    const Eigen::Index k0 = blockIndex * kBlock;
    const auto width = static_cast<std::size_t>(std::min(kBlock, m - k0));
    for (const PreparedWay* way : ways) {
      const DriverData& d = *way->d;
      const Eigen::Index rows = d.driver_delay.rows();
      // Unused lanes of a short last block compute with frequency 0 and are never stored.
      alignas(16) double fScaled[kBlock];
      for (std::size_t q = 0; q < kB; ++q) {
        fScaled[q] = q < width ? d.f[indices[k0 + static_cast<Eigen::Index>(q)]] * UnitPhasor::kTableSize : 0.0;
      }
      scratch.colRe.assign(static_cast<std::size_t>(rows) * kB, 0.0);
      scratch.colIm.assign(static_cast<std::size_t>(rows) * kB, 0.0);
      double* const colRe = scratch.colRe.data();
      double* const colIm = scratch.colIm.data();
      for (std::size_t i = 0; i < way->paths.size(); ++i) {
        const ChannelPaths& p = way->paths[i];
        if (p.point.empty()) continue;
        // The channel's directivity times its output G, once per grid row and frequency rather than per point.
        const auto channel = static_cast<Eigen::Index>(i);
        for (std::size_t q = 0; q < width; ++q) {
          const Eigen::Index k = k0 + static_cast<Eigen::Index>(q);
          const Complex* column = d.H[static_cast<std::size_t>(indices[k])].col(channel).data();
          const double gr = way->G(k, channel).real();
          const double gi = way->G(k, channel).imag();
          for (Eigen::Index g = 0; g < rows; ++g) {
            const std::size_t at = static_cast<std::size_t>(g) * kB + q;
            colRe[at] = column[g].real() * gr - column[g].imag() * gi;
            colIm[at] = column[g].real() * gi + column[g].imag() * gr;
          }
        }
        const std::size_t count = p.point.size();
        for (std::size_t e = 0; e < count; ++e) {
          const double t = p.delay[e];
          const double w = p.inverseR[e];
          const double* dRe = colRe + static_cast<std::size_t>(p.row[e]) * kB;
          const double* dIm = colIm + static_cast<std::size_t>(p.row[e]) * kB;
          double* aRe = accRe + static_cast<std::size_t>(p.point[e]) * kB;
          double* aIm = accIm + static_cast<std::size_t>(p.point[e]) * kB;
          std::size_t q = 0;
#if defined(__SSE2__)
          const __m128d tt = _mm_set1_pd(t);
          const __m128d ww = _mm_set1_pd(w);
          for (; q + 1 < width; q += 2) {
            __m128d er;
            __m128d ei;
            if (!phasor.OfPair(_mm_mul_pd(_mm_load_pd(&fScaled[q]), tt), er, ei)) break;
            er = _mm_mul_pd(er, ww);
            ei = _mm_mul_pd(ei, ww);
            const __m128d dr = _mm_loadu_pd(dRe + q);
            const __m128d di = _mm_loadu_pd(dIm + q);
            const __m128d cr = _mm_sub_pd(_mm_mul_pd(dr, er), _mm_mul_pd(di, ei));
            const __m128d ci = _mm_add_pd(_mm_mul_pd(dr, ei), _mm_mul_pd(di, er));
            _mm_storeu_pd(aRe + q, _mm_add_pd(_mm_loadu_pd(aRe + q), cr));
            _mm_storeu_pd(aIm + q, _mm_add_pd(_mm_loadu_pd(aIm + q), ci));
          }
#endif
          for (; q < width; ++q) {
            double er;
            double ei;
            phasor.OfScaled(fScaled[q] * t, er, ei);
            er *= w;
            ei *= w;
            aRe[q] += dRe[q] * er - dIm[q] * ei;
            aIm[q] += dRe[q] * ei + dIm[q] * er;
          }
        }
      }
    }
    for (Eigen::Index j = 0; j < n; ++j) {
      for (std::size_t q = 0; q < width; ++q) {
        const std::size_t at = static_cast<std::size_t>(j) * kB + q;
        store(k0 + static_cast<Eigen::Index>(q), j, accRe[at], accIm[at]);
      }
    }
  });
}

}  // namespace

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
  const PreparedWay way = PrepareWay(d, height, alpha, set, x, y, indices, curve, settings, cache);
  WayField result;
  result.headroom = way.headroom;
  result.tooClose = (way.nearest.array() < kNearFieldLimit).matrix();
  result.H.resize(indices.size(), x.size());
  SumField({&way}, indices, x.size(),
           [&](Eigen::Index k, Eigen::Index j, double re, double im) { result.H(k, j) = Complex(re, im); });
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

  std::vector<PreparedWay> ways;
  ways.push_back(PrepareWay(*model.wf, height, alpha, set, x, y, indices, curve, settings, cache));
  if (twoway) ways.push_back(PrepareWay(*model.tw, height, alpha, set, x, y, indices, curve, settings, cache));
  double h = std::numeric_limits<double>::infinity();
  VectorXb tooClose = VectorXb::Zero(x.size());
  std::vector<const PreparedWay*> sum;
  for (const PreparedWay& way : ways) {
    h = std::min(h, way.headroom);
    tooClose = tooClose.array() || (way.nearest.array() < kNearFieldLimit);
    sum.push_back(&way);
  }
  if (!std::isfinite(h)) throw std::runtime_error("Headroom is not defined: no channel carries a signal.");

  // The field is written straight from the sum's accumulators: peakscale^2 |H|^2.
  SoundFieldResult result;
  result.field.resize(m, x.size());
  const double scale2 = set.peakscale * set.peakscale;
  SumField(sum, indices, x.size(), [&](Eigen::Index k, Eigen::Index j, double re, double im) {
    result.field(k, j) = scale2 * (re * re + im * im);
  });
  // Points or a set so far out of scale that the sum overflows give no field; checked before the near-field
  // limit, whose minimum could hide a NaN.
  if (!result.field.allFinite()) throw std::runtime_error("Sound field is not finite at the observation points.");
  // Near-field limit: a point closer than 0.5 m to a channel is never louder than the loudest other point.
  double vmax = 0.0;
  for (Eigen::Index j = 0; j < result.field.cols(); ++j) {
    if (!tooClose[j]) vmax = std::max(vmax, result.field.col(j).maxCoeff());
  }
  for (Eigen::Index j = 0; j < result.field.cols(); ++j) {
    if (tooClose[j]) result.field.col(j) = result.field.col(j).cwiseMin(vmax);
  }
  const double ratio = h / set.peakscale;
  result.headroom = 10.0 * std::log10(ratio * ratio);
  if (!std::isfinite(result.headroom)) throw std::runtime_error("Headroom is not finite.");
  return result;
}

}  // namespace KolvarLib
