#include "ComputeSoundField.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include "GridAngleIndex.h"
#include "Interpolation.h"
#include "SimdKernels.h"
#include "SimdPath.h"
#include "SosResponse.h"
#include "UnitPhasor.h"
#include "WorkerPool.h"

namespace KolvarLib {

namespace {

constexpr double kNearFieldLimit = 0.5;  // m
// Frequencies of one lane group; each lane is a frequency of its own.
constexpr Eigen::Index kBlock = simd::kLanes;
constexpr std::size_t kLanes = simd::kLanes;
constexpr std::size_t kGroup = 2 * kLanes;  // doubles of a lane group: the real parts, then the imaginary parts
// Points of a share of the work, at least, when the points are split among threads.
constexpr Eigen::Index kMinChunkPoints = 32;

// The contributions of one way: for channel i the paths [begin[i], end[i]) of the flat arrays (channel i's share
// starts at i times the point count), every point that is neither behind the channel's axial plane nor at its
// position, in ascending point order, with the slot of its directivity entry, its delay and its distance factor.
// A slot is one (column of H, row of H) pair: the channels of a packed way share their pattern's entries, a
// mirrored channel reading its rows in reverse.
struct WayPaths {
  std::vector<std::int32_t> point;
  std::vector<std::int32_t> slot;
  std::vector<double> delay;     // s
  std::vector<double> inverseR;  // 1/m
  std::vector<std::size_t> begin;
  std::vector<std::size_t> end;
  std::size_t count = 0;               // paths of all channels
  std::vector<std::size_t> slotEntry;  // per slot: its entry column * rows + row in every matrix of H
  std::vector<std::int32_t> slotOf;    // entry -> slot, -1 when unused
};

// One way made ready for the field sum: its channel outputs, its headroom, its paths and the directivity
// entries of its slots for every lane group of frequencies.
struct PreparedWay {
  const DriverData* d = nullptr;
  MatrixXcd G;  // crossover x steering filter (x box roll-off), one row per selected frequency, one column per channel
  double headroom = std::numeric_limits<double>::infinity();
  WayPaths paths;
  VectorXd nearest;                 // per point: the distance to the nearest channel of the way
  std::vector<double> directivity;  // lane groups, block-major: block b, slot s at (b * slots + s) * kGroup
};

// The points, padded to whole lane groups (with copies of the last point), and the geometry of one channel at
// them.
struct GeometryBuffers {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> r;
  std::vector<double> axial;
  std::vector<double> sine;
  std::vector<std::int32_t> row;
  std::vector<double> delay;
  std::vector<double> inverseR;
  std::vector<double> nearest;
};

// The paths of one channel at the points of one chunk (calls of one lane group of frequencies).
struct ChunkPaths {
  std::vector<std::int32_t> point;
  std::vector<std::int32_t> entry;
  std::vector<double> delay;
  std::vector<double> inverseR;
};

// The work buffers of the field computation, kept from call to call so that a call does not fault in fresh
// memory.  One set is held by the library; a call that finds it in use (a second thread) takes a fresh set.
struct FieldWorkspace {
  PreparedWay ways[2];
  std::vector<GeometryBuffers> geometry;              // per worker slot; the points are those of slot 0
  std::vector<std::vector<double>> accumulators;      // per worker slot: one lane group per point
  std::vector<std::vector<double>> blockDirectivity;  // per worker slot: the entries of one block of both ways
  std::vector<ChunkPaths> chunkPaths;                 // per worker slot (calls of one lane group)
};

FieldWorkspace& SharedWorkspace() {
  static FieldWorkspace workspace;
  return workspace;
}

std::mutex& SharedWorkspaceMutex() {
  static std::mutex mutex;
  return mutex;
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

namespace {

// The points of a call in slot 0's buffers, padded to whole lane groups with copies of the last point, and every
// slot's geometry buffers sized for them (nearest cleared).  Returns the padded point count.
std::size_t PreparePointBuffers(std::vector<GeometryBuffers>& geometry,
                                std::size_t slots,
                                const VectorXd& x,
                                const VectorXd& y) {
  const Eigen::Index n = x.size();
  const std::size_t padded = (static_cast<std::size_t>(n) + kLanes - 1) / kLanes * kLanes;
  geometry.resize(slots);
  GeometryBuffers& points = geometry.front();
  points.x.assign(x.data(), x.data() + n);
  points.y.assign(y.data(), y.data() + n);
  points.x.resize(padded, n > 0 ? x[n - 1] : 0.0);
  points.y.resize(padded, n > 0 ? y[n - 1] : 0.0);
  for (GeometryBuffers& g : geometry) {
    for (std::vector<double>* buffer : {&g.r, &g.axial, &g.sine, &g.delay, &g.inverseR}) buffer->resize(padded);
    g.row.resize(padded);
    g.nearest.assign(padded, std::numeric_limits<double>::infinity());
  }
  return padded;
}

// The geometry of the channel at s along the column axis towards the points [p0, p0 + count) of `points`, into
// g's buffers at the same positions (count a multiple of kLanes).
void ChannelGeometry(const simd::KernelTable& kernels,
                     const GeometryBuffers& points,
                     GeometryBuffers& g,
                     std::size_t p0,
                     std::size_t count,
                     double s,
                     double height,
                     double ca,
                     double sa,
                     const GridAngleIndex& grid) {
  simd::GeometryArgs args;
  args.x = points.x.data() + p0;
  args.y = points.y.data() + p0;
  args.cx = -s * sa;
  args.cy = height + s * ca;
  args.cosA = ca;
  args.sinA = sa;
  args.r = g.r.data() + p0;
  args.axial = g.axial.data() + p0;
  args.sine = g.sine.data() + p0;
  args.row = g.row.data() + p0;
  args.rows = &grid.Table();
  args.delay = g.delay.data() + p0;
  args.inverseR = g.inverseR.data() + p0;
  args.nearest = g.nearest.data() + p0;
  args.count = count;
  kernels.geometry(args);
}

// The paths of one channel at the points [j0, j1) from its geometry in g: each point's index, its entry of H
// (column * rows + row, in reverse row order for a mirrored channel), delay and distance factor, written from
// out[0] on.  Every point is written at the end of the paths and counted only when it takes part, which keeps the
// loop free of unpredictable branches: behind the axial plane, or at the channel itself (no direction, no finite
// amplitude), a point contributes nothing.  With kMark its entry is marked in `marked` all the same; an unused
// slot costs nothing but its directivity entries.  Returns the paths.
struct PathOutputs {
  std::int32_t* point;
  std::int32_t* entry;
  double* delay;
  double* inverseR;
};
template <bool kMark>
std::size_t ChannelPaths(const GeometryBuffers& g,
                         std::size_t j0,
                         std::size_t j1,
                         DirectivityColumn column,
                         Eigen::Index hRows,
                         const double* delays,
                         const PathOutputs& out,
                         char* marked) {
  const double* const axial = g.axial.data();
  const double* const r = g.r.data();
  const std::int32_t* const row = g.row.data();
  const double* const delayOfPoint = g.delay.data();
  const double* const inverseR = g.inverseR.data();
  const Eigen::Index base = column.column * hRows;
  std::size_t count = 0;
  for (std::size_t j = j0; j < j1; ++j) {
    const bool takesPart = axial[j] >= 0.0 && r[j] > 0.0;
    const Eigen::Index gr = row[j];
    const Eigen::Index entry = base + (column.mirrored ? hRows - 1 - gr : gr);
    if (kMark) marked[entry] = 1;
    out.point[count] = static_cast<std::int32_t>(j);
    out.entry[count] = static_cast<std::int32_t>(entry);
    out.delay[count] = delayOfPoint[j] + delays[gr];
    out.inverseR[count] = inverseR[j];
    count += takesPart ? 1 : 0;
  }
  return count;
}

// The geometry of every channel and point of a way: its paths and the directivity slots they use, numbered in
// the order of their entries in H (column by column, row by row) so that reading them runs through memory once.
// The channels are shared out among the worker threads, each with its own geometry buffers; every channel's paths
// go to its own share of the flat arrays, so the result does not depend on the thread count.
void BuildPaths(PreparedWay& result,
                double height,
                double alpha,
                const VectorXd& x,
                const VectorXd& y,
                const EngineSettings& settings,
                const simd::KernelTable& kernels,
                std::vector<GeometryBuffers>& geometry) {
  const DriverData& d = *result.d;
  const Eigen::Index n = x.size();
  const Eigen::Index channels = d.driverpos.size();
  const Eigen::Index rows = d.driver_delay.rows();
  const Eigen::Index columns = d.H.empty() ? 0 : d.H.front().cols();
  const Eigen::Index hRows = d.H.empty() ? 0 : d.H.front().rows();
  const GridAngleIndex& grid = GridAngleIndex::For(settings.angle_step, rows);
  const double a = alpha * (3.141592653589793 / 180.0);
  const double ca = std::cos(a);
  const double sa = std::sin(a);
  WorkerPool& pool = WorkerPool::Instance();
  // Below some twenty thousand paths threads cost more than they save.
  const bool useThreads = static_cast<double>(n) * static_cast<double>(channels) > 2.0e4;

  const std::size_t padded = PreparePointBuffers(geometry, static_cast<std::size_t>(pool.SlotCount()), x, y);
  const GeometryBuffers& points = geometry.front();

  WayPaths& p = result.paths;
  const std::size_t most = static_cast<std::size_t>(n) * static_cast<std::size_t>(channels);
  p.point.resize(most);
  p.slot.resize(most);
  p.delay.resize(most);
  p.inverseR.resize(most);
  p.begin.assign(static_cast<std::size_t>(channels), 0);
  p.end.assign(static_cast<std::size_t>(channels), 0);
  const auto entries = static_cast<std::size_t>(columns * hRows);
  p.slotOf.assign(entries, -1);
  // Per worker slot: the entries its channels read (a few thousand at most).
  std::vector<std::vector<char>> used(geometry.size(), std::vector<char>(entries, 0));
  pool.Run(channels, useThreads, [&](std::int64_t channel, int slot) {
    GeometryBuffers& g = geometry[static_cast<std::size_t>(slot)];
    const auto i = static_cast<Eigen::Index>(channel);
    ChannelGeometry(kernels, points, g, 0, padded, d.driverpos[i] + d.yshift, height, ca, sa, grid);
    const std::size_t begin = static_cast<std::size_t>(i) * static_cast<std::size_t>(n);
    const PathOutputs out = {p.point.data() + begin, p.slot.data() + begin, p.delay.data() + begin,
                             p.inverseR.data() + begin};
    const std::size_t count =
        ChannelPaths<true>(g, 0, static_cast<std::size_t>(n), d.ChannelColumn(i), hRows, d.driver_delay.col(i).data(),
                           out, used[static_cast<std::size_t>(slot)].data());
    p.begin[static_cast<std::size_t>(i)] = begin;
    p.end[static_cast<std::size_t>(i)] = begin + count;
  });
  p.count = 0;
  for (Eigen::Index i = 0; i < channels; ++i) {
    p.count += p.end[static_cast<std::size_t>(i)] - p.begin[static_cast<std::size_t>(i)];
  }
  result.nearest.resize(n);
  for (Eigen::Index j = 0; j < n; ++j) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const GeometryBuffers& g : geometry) nearest = std::min(nearest, g.nearest[static_cast<std::size_t>(j)]);
    result.nearest[j] = nearest;
  }

  p.slotEntry.clear();
  for (std::size_t entry = 0; entry < entries; ++entry) {
    bool marked = false;
    for (const std::vector<char>& u : used) marked = marked || u[entry] != 0;
    if (!marked) continue;
    p.slotOf[entry] = static_cast<std::int32_t>(p.slotEntry.size());
    p.slotEntry.push_back(entry);
  }
  pool.Run(channels, useThreads, [&](std::int64_t channel, int) {
    const auto c = static_cast<std::size_t>(channel);
    for (std::size_t e = p.begin[c]; e < p.end[c]; ++e) p.slot[e] = p.slotOf[static_cast<std::size_t>(p.slot[e])];
  });
}

void PrepareWay(PreparedWay& result,
                const DriverData& d,
                double height,
                double alpha,
                const SteeringFilterSet& set,
                const VectorXd& x,
                const VectorXd& y,
                const IndexVector& indices,
                const BuiltInResponseCurve& curve,
                const EngineSettings& settings,
                ChannelResponseCache* cache,
                const simd::KernelTable& kernels,
                std::vector<GeometryBuffers>& geometry,
                bool buildPaths = true) {
  const bool woofer = typeid(d) == typeid(WfData);
  const SteeringFilterWay& way = woofer ? set.wf : set.tw;
  const MatrixXd& sos = woofer ? set.sos_xover_wf : set.sos_xover_tw;
  const double fs = woofer ? set.fswf : set.fstw;
  const Eigen::Index m = indices.size();
  const Eigen::Index channels = d.driverpos.size();
  if (!d.ChannelColumnsFit() || d.driver_delay.rows() != d.phi.size() || d.driver_delay.cols() != channels) {
    throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
  }

  VectorXd fq(m);
  for (Eigen::Index k = 0; k < m; ++k) fq[k] = d.f[indices[k]];

  result.d = &d;
  result.headroom = std::numeric_limits<double>::infinity();
  // G(f, i) = X(f) S(f, i): crossover times steering filter, one row per selected frequency.
  MatrixXcd& G = result.G;
  if (cache != nullptr) {
    const MatrixXcd& all = cache->Responses(woofer ? 0 : 1, way, d.f, fs);
    if (all.cols() != channels) {
      throw std::runtime_error("Steering filter set does not match presently loaded Vantu model");
    }
    G.resize(m, channels);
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

  if (buildPaths) BuildPaths(result, height, alpha, x, y, settings, kernels, geometry);
}

// The directivity entries of a way's slots [s0, s1) at the frequencies of lane group `block`, written to out (slot
// s at s * kGroup): lane q holds H[k](row, column) of the slot at the block's q-th frequency; unused lanes of a
// short last block hold 0.  The slots are numbered in the order of their entries in H, so every lane's matrix is
// read front to back.
void FillDirectivity(const PreparedWay& way,
                     const IndexVector& indices,
                     Eigen::Index block,
                     std::size_t s0,
                     std::size_t s1,
                     double* out) {
  const WayPaths& paths = way.paths;
  const std::size_t slots = paths.slotEntry.size();
  const Eigen::Index k0 = block * kBlock;
  const auto width = static_cast<std::size_t>(std::min(kBlock, indices.size() - k0));
  const Complex* lanes[kLanes] = {};
  for (std::size_t q = 0; q < width; ++q) {
    lanes[q] = way.d->H[static_cast<std::size_t>(indices[k0 + static_cast<Eigen::Index>(q)])].data();
  }
  const std::size_t end = std::min(s1, slots);
  if (width == kLanes) {
    for (std::size_t s = s0; s < end; ++s) {
      const std::size_t entry = paths.slotEntry[s];
      double* group = out + s * kGroup;
      for (std::size_t q = 0; q < kLanes; ++q) {
        group[q] = lanes[q][entry].real();
        group[kLanes + q] = lanes[q][entry].imag();
      }
    }
    return;
  }
  for (std::size_t s = s0; s < end; ++s) {
    const std::size_t entry = paths.slotEntry[s];
    double* group = out + s * kGroup;
    for (std::size_t q = 0; q < kLanes; ++q) {
      const Complex value = q < width ? lanes[q][entry] : Complex(0.0);
      group[q] = value.real();
      group[kLanes + q] = value.imag();
    }
  }
}

// The field sum: H(f, j) = sum over the ways and their channels, in that order, of (D_f(g, i) G(f, i))
// e^(-j 2 pi f t) / r.  store(k, j, re, im) receives every value once, k the position in indices, j the point.
//
// The frequencies are taken kBlock at a time, one per lane of the vector kernel: one pass over a channel's paths
// serves every frequency of the block, so the path data are read once per block instead of once per frequency,
// and the block's accumulators and directivity entries lie side by side (point-major), so the kernel needs no
// gathers or scatters but for the phasor table.  The blocks, and the points within a block, are shared out among
// the library's worker threads; each value is summed by one thread in channel order with the same operations
// whatever the thread count and the instruction-set path, so the result depends on neither.  store is called from
// several threads at once, for different values.
template <class Store>
void SumField(PreparedWay* const* ways,
              std::size_t wayCount,
              const IndexVector& indices,
              Eigen::Index n,
              FieldWorkspace& workspace,
              const simd::KernelTable& kernels,
              const Store& store) {
  const Eigen::Index m = indices.size();
  if (m == 0 || n == 0) return;
  const UnitPhasor& phasor = UnitPhasor::Instance();
  double terms = 0.0;
  for (std::size_t w = 0; w < wayCount; ++w) terms += static_cast<double>(ways[w]->paths.count);
  const Eigen::Index blocks = (m + kBlock - 1) / kBlock;
  // Below about a million terms threads cost more than they save.
  const bool useThreads = terms * static_cast<double>(m) > 1.0e6;
  WorkerPool& pool = WorkerPool::Instance();

  // Every block split into point chunks, so that small numbers of frequencies still give every thread work.
  Eigen::Index chunks = 1;
  if (useThreads) {
    const Eigen::Index wanted = 4 * static_cast<Eigen::Index>(pool.SlotCount());
    chunks =
        std::clamp<Eigen::Index>((wanted + blocks - 1) / blocks, 1, std::max<Eigen::Index>(1, n / kMinChunkPoints));
  }
  const Eigen::Index chunkPoints = (n + chunks - 1) / chunks;
  const auto slotCount = static_cast<std::size_t>(pool.SlotCount());
  workspace.accumulators.resize(slotCount);
  for (std::vector<double>& acc : workspace.accumulators) acc.resize(static_cast<std::size_t>(n) * kGroup);

  // The directivity entries of a block, once for all the points of the block.  A block that is summed in one
  // piece has its entries formed by the task that sums it, into a buffer of the thread's that stays in its cache;
  // blocks split into point chunks have all their entries formed first, in slot ranges as well, so that a call of
  // few frequencies still shares this out.
  const bool entriesPerTask = chunks == 1;
  if (entriesPerTask) {
    workspace.blockDirectivity.resize(slotCount);
    for (std::vector<double>& buffer : workspace.blockDirectivity) {
      std::size_t size = 0;
      for (std::size_t w = 0; w < wayCount; ++w) size += ways[w]->paths.slotEntry.size() * kGroup;
      buffer.resize(size);
    }
  } else {
    for (std::size_t w = 0; w < wayCount; ++w) {
      ways[w]->directivity.resize(static_cast<std::size_t>(blocks) * ways[w]->paths.slotEntry.size() * kGroup);
    }
    constexpr std::size_t kSlotRange = 256;
    std::size_t mostSlots = 0;
    for (std::size_t w = 0; w < wayCount; ++w) mostSlots = std::max(mostSlots, ways[w]->paths.slotEntry.size());
    const auto ranges = static_cast<std::int64_t>(std::max<std::size_t>(1, (mostSlots + kSlotRange - 1) / kSlotRange));
    pool.Run(blocks * ranges, useThreads, [&](std::int64_t task, int) {
      const Eigen::Index block = task / ranges;
      const auto s0 = static_cast<std::size_t>(task % ranges) * kSlotRange;
      for (std::size_t w = 0; w < wayCount; ++w) {
        PreparedWay& way = *ways[w];
        double* out = way.directivity.data() + static_cast<std::size_t>(block) * way.paths.slotEntry.size() * kGroup;
        FillDirectivity(way, indices, block, s0, s0 + kSlotRange, out);
      }
    });
  }

  pool.Run(blocks * chunks, useThreads, [&](std::int64_t task, int slot) {
    const Eigen::Index block = task / chunks;
    const Eigen::Index p0 = (task % chunks) * chunkPoints;
    const Eigen::Index p1 = std::min(n, p0 + chunkPoints);
    if (p0 >= p1) return;
    double* const acc = workspace.accumulators[static_cast<std::size_t>(slot)].data();
    std::fill(acc + p0 * static_cast<Eigen::Index>(kGroup), acc + p1 * static_cast<Eigen::Index>(kGroup), 0.0);
    const Eigen::Index k0 = block * kBlock;
    const auto width = static_cast<std::size_t>(std::min(kBlock, m - k0));
    double* ownEntries = entriesPerTask ? workspace.blockDirectivity[static_cast<std::size_t>(slot)].data() : nullptr;
    for (std::size_t w = 0; w < wayCount; ++w) {
      const PreparedWay& way = *ways[w];
      const WayPaths& paths = way.paths;
      const double* entries = nullptr;
      if (entriesPerTask) {
        FillDirectivity(way, indices, block, 0, paths.slotEntry.size(), ownEntries);
        entries = ownEntries;
        ownEntries += paths.slotEntry.size() * kGroup;
      } else {
        entries = way.directivity.data() + static_cast<std::size_t>(block) * paths.slotEntry.size() * kGroup;
      }
      // Unused lanes of a short last block compute with frequency 0 and are never stored.
      alignas(64) double fScaled[kLanes];
      for (std::size_t q = 0; q < kLanes; ++q) {
        fScaled[q] = q < width ? way.d->f[indices[k0 + static_cast<Eigen::Index>(q)]] * UnitPhasor::kTableSize : 0.0;
      }
      simd::FieldTermArgs args;
      args.fScaled = fScaled;
      args.directivity = entries;
      args.acc = acc;
      args.table = phasor.Table();
      args.scalarPhasor = ScalarUnitPhasor;
      alignas(64) double output[kGroup];
      args.output = output;
      for (std::size_t i = 0; i < paths.begin.size(); ++i) {
        const std::int32_t* first = paths.point.data() + paths.begin[i];
        const std::int32_t* last = paths.point.data() + paths.end[i];
        const std::int32_t* from = std::lower_bound(first, last, static_cast<std::int32_t>(p0));
        const std::int32_t* to = std::lower_bound(from, last, static_cast<std::int32_t>(p1));
        if (from == to) continue;
        const auto channel = static_cast<Eigen::Index>(i);
        for (std::size_t q = 0; q < kLanes; ++q) {
          const Complex g = q < width ? way.G(k0 + static_cast<Eigen::Index>(q), channel) : Complex(0.0);
          output[q] = g.real();
          output[kLanes + q] = g.imag();
        }
        const auto e0 = static_cast<std::size_t>(from - paths.point.data());
        args.point = from;
        args.slot = paths.slot.data() + e0;
        args.delay = paths.delay.data() + e0;
        args.inverseR = paths.inverseR.data() + e0;
        args.count = static_cast<std::size_t>(to - from);
        (width <= kLanes / 2 ? kernels.fieldTermsNarrow : kernels.fieldTerms)(args);
      }
    }
    for (Eigen::Index j = p0; j < p1; ++j) {
      const double* group = acc + static_cast<std::size_t>(j) * kGroup;
      for (std::size_t q = 0; q < width; ++q) store(k0 + static_cast<Eigen::Index>(q), j, group[q], group[kLanes + q]);
    }
  });
}

// The field of calls of one lane group of frequencies (at most kBlock lines), geometry and sum together: the
// points are cut into chunks, and each chunk's task forms, channel after channel, the channel's geometry and paths
// at the chunk's points and sums them at once, while they are in its cache, instead of writing every path of the
// call to memory first.  The directivity entries are formed for every entry of H (indexed by entry).  Each value
// is summed by one thread in the order and with the operations of SumField, so the results are SumField's, whatever
// the thread count.  Fills every way's nearest.
template <class Store>
void SumSingleBlock(PreparedWay* const* ways,
                    std::size_t wayCount,
                    double height,
                    double alpha,
                    const VectorXd& x,
                    const VectorXd& y,
                    const IndexVector& indices,
                    const EngineSettings& settings,
                    FieldWorkspace& workspace,
                    const simd::KernelTable& kernels,
                    const Store& store) {
  const Eigen::Index n = x.size();
  const Eigen::Index m = indices.size();
  const auto width = static_cast<std::size_t>(m);
  const UnitPhasor& phasor = UnitPhasor::Instance();
  WorkerPool& pool = WorkerPool::Instance();
  const auto slotCount = static_cast<std::size_t>(pool.SlotCount());
  double channelsAll = 0.0;
  for (std::size_t w = 0; w < wayCount; ++w) channelsAll += static_cast<double>(ways[w]->d->driverpos.size());
  const bool useThreads = static_cast<double>(n) * channelsAll * static_cast<double>(m) > 1.0e6;

  std::vector<GeometryBuffers>& geometry = workspace.geometry;
  const std::size_t padded = PreparePointBuffers(geometry, slotCount, x, y);
  const GeometryBuffers& points = geometry.front();
  workspace.chunkPaths.resize(slotCount);
  workspace.accumulators.resize(slotCount);

  // Chunks of whole lane groups of points: a few per thread, and small enough to stay in the cache.
  constexpr std::size_t kChunkPoints = 1024;
  std::size_t chunks = (padded + kChunkPoints - 1) / kChunkPoints;
  if (useThreads) chunks = std::max(chunks, 4 * slotCount);
  std::size_t chunkPoints = (padded + chunks - 1) / chunks;
  chunkPoints = std::max(kLanes, (chunkPoints + kLanes - 1) / kLanes * kLanes);
  chunks = (padded + chunkPoints - 1) / chunkPoints;
  for (std::vector<double>& acc : workspace.accumulators) acc.resize(chunkPoints * kGroup);
  for (ChunkPaths& c : workspace.chunkPaths) {
    c.point.resize(chunkPoints);
    c.entry.resize(chunkPoints);
    c.delay.resize(chunkPoints);
    c.inverseR.resize(chunkPoints);
  }

  struct WayGeometry {
    const GridAngleIndex* grid = nullptr;
    Eigen::Index hRows = 0;
    double ca = 0.0;
    double sa = 0.0;
  };
  WayGeometry wayGeometry[2];
  for (std::size_t w = 0; w < wayCount; ++w) {
    PreparedWay& way = *ways[w];
    const DriverData& d = *way.d;
    const Eigen::Index columns = d.H.empty() ? 0 : d.H.front().cols();
    const Eigen::Index hRows = d.H.empty() ? 0 : d.H.front().rows();
    const double a = alpha * (3.141592653589793 / 180.0);
    wayGeometry[w] = {&GridAngleIndex::For(settings.angle_step, d.driver_delay.rows()), hRows, std::cos(a),
                      std::sin(a)};
    // Every entry of H is its own slot.
    way.paths.slotEntry.resize(static_cast<std::size_t>(columns * hRows));
    for (std::size_t e = 0; e < way.paths.slotEntry.size(); ++e) way.paths.slotEntry[e] = e;
    way.directivity.resize(way.paths.slotEntry.size() * kGroup);
    way.nearest.resize(n);
  }
  // The directivity entries: a few thousand lane groups, which the caller's thread forms in some ten
  // microseconds, less than waking the workers for them costs.
  constexpr std::size_t kSlotRange = 256;
  std::size_t mostSlots = 0;
  for (std::size_t w = 0; w < wayCount; ++w) mostSlots = std::max(mostSlots, ways[w]->paths.slotEntry.size());
  const auto ranges = static_cast<std::int64_t>(std::max<std::size_t>(1, (mostSlots + kSlotRange - 1) / kSlotRange));
  const bool directivityThreads = useThreads && mostSlots * wayCount > 16384;
  pool.Run(ranges, directivityThreads, [&](std::int64_t task, int) {
    const auto s0 = static_cast<std::size_t>(task) * kSlotRange;
    for (std::size_t w = 0; w < wayCount; ++w) {
      FillDirectivity(*ways[w], indices, 0, s0, s0 + kSlotRange, ways[w]->directivity.data());
    }
  });

  pool.Run(static_cast<std::int64_t>(chunks), useThreads, [&](std::int64_t task, int slot) {
    const std::size_t p0 = static_cast<std::size_t>(task) * chunkPoints;
    const std::size_t p1 = std::min(padded, p0 + chunkPoints);
    const std::size_t stored = std::min(p1, static_cast<std::size_t>(n));
    GeometryBuffers& g = geometry[static_cast<std::size_t>(slot)];
    ChunkPaths& c = workspace.chunkPaths[static_cast<std::size_t>(slot)];
    // Accumulators of the chunk's points, point j at (j - p0) * kGroup.
    double* const acc = workspace.accumulators[static_cast<std::size_t>(slot)].data();
    std::fill(acc, acc + (p1 - p0) * kGroup, 0.0);
    for (std::size_t w = 0; w < wayCount; ++w) {
      PreparedWay& way = *ways[w];
      const DriverData& d = *way.d;
      const WayGeometry& wg = wayGeometry[w];
      std::fill(g.nearest.begin() + static_cast<std::ptrdiff_t>(p0),
                g.nearest.begin() + static_cast<std::ptrdiff_t>(p1), std::numeric_limits<double>::infinity());
      alignas(64) double fScaled[kLanes];
      for (std::size_t q = 0; q < kLanes; ++q) {
        fScaled[q] = q < width ? d.f[indices[static_cast<Eigen::Index>(q)]] * UnitPhasor::kTableSize : 0.0;
      }
      simd::FieldTermArgs args;
      args.fScaled = fScaled;
      args.directivity = way.directivity.data();
      args.acc = acc - p0 * kGroup;  // indexed by point
      args.table = phasor.Table();
      args.scalarPhasor = ScalarUnitPhasor;
      alignas(64) double output[kGroup];
      args.output = output;
      for (Eigen::Index i = 0; i < d.driverpos.size(); ++i) {
        ChannelGeometry(kernels, points, g, p0, p1 - p0, d.driverpos[i] + d.yshift, height, wg.ca, wg.sa, *wg.grid);
        const PathOutputs out = {c.point.data(), c.entry.data(), c.delay.data(), c.inverseR.data()};
        const std::size_t count = ChannelPaths<false>(g, p0, stored, d.ChannelColumn(i), wg.hRows,
                                                      d.driver_delay.col(i).data(), out, nullptr);
        if (count == 0) continue;
        for (std::size_t q = 0; q < kLanes; ++q) {
          const Complex value = q < width ? way.G(static_cast<Eigen::Index>(q), i) : Complex(0.0);
          output[q] = value.real();
          output[kLanes + q] = value.imag();
        }
        args.point = c.point.data();
        args.slot = c.entry.data();
        args.delay = c.delay.data();
        args.inverseR = c.inverseR.data();
        args.count = count;
        (width <= kLanes / 2 ? kernels.fieldTermsNarrow : kernels.fieldTerms)(args);
      }
      for (std::size_t j = p0; j < stored; ++j) way.nearest[static_cast<Eigen::Index>(j)] = g.nearest[j];
    }
    for (std::size_t j = p0; j < stored; ++j) {
      const double* group = acc + (j - p0) * kGroup;
      for (std::size_t q = 0; q < width; ++q) {
        store(static_cast<Eigen::Index>(q), static_cast<Eigen::Index>(j), group[q], group[kLanes + q]);
      }
    }
  });
}

// Runs body with the library's workspace, or with a fresh one when another call holds it.
template <class Body>
void WithFieldWorkspace(const Body& body) {
  std::unique_lock<std::mutex> lock(SharedWorkspaceMutex(), std::try_to_lock);
  if (lock.owns_lock()) {
    body(SharedWorkspace());
    return;
  }
  FieldWorkspace local;
  body(local);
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
  WayField result;
  WithFieldWorkspace([&](FieldWorkspace& workspace) {
    PreparedWay& way = workspace.ways[0];
    const simd::KernelTable& kernels = simd::KernelsFor(ActiveSimdPath());
    PrepareWay(way, d, height, alpha, set, x, y, indices, curve, settings, cache, kernels, workspace.geometry);
    result.headroom = way.headroom;
    result.tooClose = (way.nearest.array() < kNearFieldLimit).matrix();
    result.H.resize(indices.size(), x.size());
    PreparedWay* ways[] = {&way};
    SumField(ways, 1, indices, x.size(), workspace, kernels,
             [&](Eigen::Index k, Eigen::Index j, double re, double im) { result.H(k, j) = Complex(re, im); });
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

  SoundFieldResult result;
  double h = std::numeric_limits<double>::infinity();
  VectorXb tooClose = VectorXb::Zero(x.size());
  WithFieldWorkspace([&](FieldWorkspace& workspace) {
    PreparedWay* ways[] = {&workspace.ways[0], &workspace.ways[1]};
    const std::size_t wayCount = twoway ? 2 : 1;
    const simd::KernelTable& kernels = simd::KernelsFor(ActiveSimdPath());
    const bool singleBlock = m <= kBlock;
    PrepareWay(*ways[0], *model.wf, height, alpha, set, x, y, indices, curve, settings, cache, kernels,
               workspace.geometry, !singleBlock);
    if (twoway) {
      PrepareWay(*ways[1], *model.tw, height, alpha, set, x, y, indices, curve, settings, cache, kernels,
                 workspace.geometry, !singleBlock);
    }
    result.field.resize(m, x.size());
    const double scale2 = set.peakscale * set.peakscale;
    const auto storeField = [&](Eigen::Index k, Eigen::Index j, double re, double im) {
      result.field(k, j) = scale2 * (re * re + im * im);
    };
    // Calls of one lane group sum as they form the paths, which also gives the ways' nearest distances.
    if (singleBlock) {
      SumSingleBlock(ways, wayCount, height, alpha, x, y, indices, settings, workspace, kernels, storeField);
    }
    for (std::size_t w = 0; w < wayCount; ++w) {
      h = std::min(h, ways[w]->headroom);
      tooClose = tooClose.array() || (ways[w]->nearest.array() < kNearFieldLimit);
    }
    if (!std::isfinite(h)) throw std::runtime_error("Headroom is not defined: no channel carries a signal.");

    // The field is written straight from the sum's accumulators: peakscale^2 |H|^2.
    if (!singleBlock) SumField(ways, wayCount, indices, x.size(), workspace, kernels, storeField);
  });
  // Points or a set so far out of scale that the sum overflows give no field; checked before the near-field
  // limit, whose minimum could hide a NaN.
  if (!result.field.allFinite()) throw std::runtime_error("Sound field is not finite at the observation points.");
  // Near-field limit: a point closer than 0.5 m to a channel is never louder than the loudest other point.  A call
  // whose points are all that close (a balloon arc of 0.3 m around a tall column) has no other point to bound it
  // by; capping at the empty maximum would answer silence next to the column, so its values stay as computed.
  double vmax = 0.0;
  bool anyFar = false;
  for (Eigen::Index j = 0; j < result.field.cols(); ++j) {
    if (tooClose[j]) continue;
    anyFar = true;
    vmax = std::max(vmax, result.field.col(j).maxCoeff());
  }
  if (anyFar) {
    for (Eigen::Index j = 0; j < result.field.cols(); ++j) {
      if (tooClose[j]) result.field.col(j) = result.field.col(j).cwiseMin(vmax);
    }
  }
  const double ratio = h / set.peakscale;
  result.headroom = 10.0 * std::log10(ratio * ratio);
  if (!std::isfinite(result.headroom)) throw std::runtime_error("Headroom is not finite.");
  return result;
}

}  // namespace KolvarLib
