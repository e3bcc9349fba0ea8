// Curve lists on the contour, balloon and driver paths:
//   InterValue/<periodic>  10^6 Get_InterValue_BodeType(btLevel, x, y) on a 400 x 200 shared complex list
//   Ampl/<periodic>        10^6 Get_Ampl(x, y) on the same list
//   BilinearReference      the same queries by a direct-index bilinear loop over a plain magnitude array (binary
//                          search in x, the y cell computed from the uniform step)
//   StreamWrite, StreamRead  a shared list of 2664 curves x 241 complex points into and out of a memory stream
//   FileWrite, FileRead    fwrite / fread of the same number of bytes through a temporary file (page cache);
//                          FileRead/1 reads into a buffer allocated per read, as a loader does
//   StreamWriteWarm, StreamReadWarm  the same with 64 curves, whose list and stream stay in the cache: the work per
//                          curve without the waits for memory
//   ConvertToContPhase     Convert_ToContPhase of that list (smoothing and unwrapping of every curve)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "XG_CurveDataListBallon.h"
#include "XG_CurveDataListGraph.h"

namespace {

constexpr int32_t kGridX = 400;
constexpr int32_t kGridY = 200;
constexpr std::size_t kQueries = 1000000;

Complex Field(int32_t i, int32_t c) {
  const double p = 0.02 * i + 0.05 * c;
  return {1.5 + std::cos(p), 0.5 * std::sin(0.7 * p)};
}

void FillShared(TCurveDataListBase& list, int32_t nx, int32_t ny, double dy, bool freq) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, nx, ny, true, ut_Frequency, ut_SCI);
  if (freq) r.DataProps.Domain = dom_Freq;
  list.Create_SharedCurves(r);
  for (int32_t c = 0; c < ny; ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.SetyAxisOrgValue(c * dy);
    cd.Points_Add_Zero();
    for (int32_t i = 0; i < nx; ++i) cd.Point_Mod(i, 20.0 * std::pow(1.02, i), Field(i, c));
  }
}

struct Grid {
  TCurveDataListGraph list{nullptr};
  std::vector<double> xs;
  std::vector<double> ampl;  // [c * kGridX + i]
  std::vector<std::pair<double, double>> queries;

  explicit Grid(bool periodic) {
    FillShared(list, kGridX, kGridY, 1.8, false);
    (void)list.Check_Curves();
    list.SetIsPeriodic(periodic);
    for (int32_t i = 0; i < kGridX; ++i) xs.push_back(list.Get_xAxisValue(i));
    for (int32_t c = 0; c < kGridY; ++c) {
      for (int32_t i = 0; i < kGridX; ++i) ampl.push_back(list.Get_Curve(c)->Get_Ampl(i));
    }
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> x(xs.front(), xs.back());
    std::uniform_real_distribution<double> y(0.0, 1.8 * (kGridY - 1));
    queries.resize(kQueries);
    for (auto& q : queries) q = {x(rng), y(rng)};
  }
};

Grid& GridOf(bool periodic) {
  static Grid plain(false);
  static Grid wrapped(true);
  return periodic ? wrapped : plain;
}

void InterValue(benchmark::State& state) {
  const Grid& g = GridOf(state.range(0) != 0);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& q : g.queries) {
      Complex z{};
      g.list.Get_InterValue_BodeType(btLevel, q.first, q.second, false, z);
      sum += z.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
}
BENCHMARK(InterValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Ampl(benchmark::State& state) {
  const Grid& g = GridOf(state.range(0) != 0);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& q : g.queries) sum += g.list.Get_Ampl(q.first, q.second);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
}
BENCHMARK(Ampl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BilinearReference(benchmark::State& state) {
  const Grid& g = GridOf(false);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& q : g.queries) {
      const auto it = std::upper_bound(g.xs.begin(), g.xs.end(), q.first);
      const auto i = std::clamp<std::ptrdiff_t>(it - g.xs.begin() - 1, 0, kGridX - 2);
      const auto c = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(q.second / 1.8), 0, kGridY - 2);
      const double u = (q.first - g.xs[i]) / (g.xs[i + 1] - g.xs[i]);
      const double w = (q.second - 1.8 * c) / 1.8;
      const double* a = &g.ampl[c * kGridX + i];
      const double* b = a + kGridX;
      sum += (1 - u) * (1 - w) * a[0] + u * (1 - w) * a[1] + u * w * b[1] + (1 - u) * w * b[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQueries));
}
BENCHMARK(BilinearReference)->Unit(benchmark::kMillisecond);

constexpr int32_t kBalloonCurves = 2664;
constexpr int32_t kBalloonPoints = 241;
constexpr int32_t kWarmCurves = 64;

// A balloon list of that many curves, filled once, and the bytes of its stream.
struct BalloonList {
  TCurveDataListBallon list;
  std::vector<uint8_t> bytes;
  explicit BalloonList(int32_t curves) {
    FillShared(list, kBalloonPoints, curves, 1.0, true);
    auto s = TWStreamer::Create_Memory();
    list.StreamWriter(*s);
    bytes.assign(s->Memory(), s->Memory() + s->Size());
  }
};

BalloonList& Balloon() {
  static BalloonList large(kBalloonCurves);
  return large;
}

const std::vector<uint8_t>& BalloonBytes() { return Balloon().bytes; }

// A list of 64 curves and its stream, small enough to stay in the cache between iterations.
BalloonList& WarmList() {
  static BalloonList warm(kWarmCurves);
  return warm;
}

void WriteList(benchmark::State& state, TCurveDataListBallon& list) {
  for (auto _ : state) {
    auto s = TWStreamer::Create_Memory();
    list.StreamWriter(*s);
    benchmark::DoNotOptimize(s->Size());
  }
}

void ReadList(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
    TCurveDataListBallon list;
    list.StreamReader(*s, true);
    list.AfterLoad();
    benchmark::DoNotOptimize(list.Get_NumCurves());
  }
}

void StreamWrite(benchmark::State& state) {
  WriteList(state, Balloon().list);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BalloonBytes().size()));
}
BENCHMARK(StreamWrite)->Unit(benchmark::kMillisecond);

void StreamRead(benchmark::State& state) {
  ReadList(state, BalloonBytes());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BalloonBytes().size()));
}
BENCHMARK(StreamRead)->Unit(benchmark::kMillisecond);

void StreamWriteWarm(benchmark::State& state) {
  WriteList(state, WarmList().list);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWarmCurves);
}
BENCHMARK(StreamWriteWarm)->Unit(benchmark::kMicrosecond);

void StreamReadWarm(benchmark::State& state) {
  ReadList(state, WarmList().bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWarmCurves);
}
BENCHMARK(StreamReadWarm)->Unit(benchmark::kMicrosecond);

void FileWrite(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = BalloonBytes();
  std::FILE* f = std::tmpfile();
  for (auto _ : state) {
    std::rewind(f);
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
    std::fflush(f);
  }
  std::fclose(f);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(FileWrite)->Unit(benchmark::kMillisecond);

void FileRead(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = BalloonBytes();
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  const bool fresh = state.range(0) != 0;
  std::vector<uint8_t> back(bytes.size());
  for (auto _ : state) {
    std::rewind(f);
    if (fresh) {
      // A loader reads into memory it has just allocated, as the list reader does.
      std::unique_ptr<uint8_t[]> into(new uint8_t[bytes.size()]);
      benchmark::DoNotOptimize(std::fread(into.get(), 1, bytes.size(), f));
    } else {
      benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), f));
    }
  }
  std::fclose(f);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(FileRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ConvertToContPhase(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = BalloonBytes();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
    TCurveDataListBallon list;
    list.StreamReader(*s, true);
    list.AfterLoad();
    state.ResumeTiming();
    list.Convert_ToContPhase(nullptr);
    benchmark::DoNotOptimize(list.IsContPhase());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBalloonCurves * kBalloonPoints);
}
BENCHMARK(ConvertToContPhase)->Unit(benchmark::kMillisecond);

}  // namespace
