// The field computation behind Kolvar_Greens and the design behind Kolvar_Optimizer on the largest shipped model
// (Vantu64: 48 woofer and 16 tweeter channels, 215 frequencies).
//
// - BM_Greens_Vantu64: 1600 points x 215 frequencies, the channel responses of the set from the cache (as every
//   Kolvar_Greens call after the first one for a set); BM_Greens_Vantu64_NoCache recomputes them each time.
// - BM_GreensReference_Vantu64: the same maths written plainly: std::complex, one std::exp per term, the
//   directivity read from the per-frequency matrices term by term, channel responses computed every call.  The
//   counters max_rel_diff (largest |difference| / |reference| over all values) and max_norm_diff (largest
//   difference over the largest value of its frequency) compare it with the engine's result; engine_ms,
//   engine_ns_per_term and ratio_to_reference time the engine's field in the same run (minimum of five calls) and
//   state how many times faster than the reference it is.
// - BM_GreensBalloon_Vantu64: the designer's balloon pattern, 181 points x 4 frequencies per call.
// - BM_Optimizer_Vantu64: steady-state design for three venue items (tables already built).
// - BM_OptimizerFirstCall_Vantu64: the first design of a fresh process (which builds the FIR design tables), run
//   in a fresh child process; its peak resident size is the counter peak_rss_MB (model load included).

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

extern char** environ;

#include "ComputeSoundField.h"
#include "DesignSteeringFilters.h"
#include "KolvarLibrary.h"
#include "ModelCache.h"
#include "ModelGenerator.h"
#include "SosResponse.h"

namespace {

using namespace KolvarLib;

// A folder holding the generated Vantu64.bin, made current for the benchmarks.
class ModelFolder {
 public:
  ModelFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantu_field_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
    const modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu64");
    modelgen::WriteZipArchive("Vantu64.bin", {{"Vantu64.json", modelgen::ModelJson(model)}});
  }
  ~ModelFolder() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The venue of the benchmarks: an audience, a balcony and a silent wall.
OptimiserParams Venue(SFIO* record) {
  OptimiserParams request;
  request.venueItems.push_back(VenueItem{2.0, 20.0, 1.2, 1.2, 86.0, 74.0, true});
  request.venueItems.push_back(VenueItem{10.0, 18.0, 5.0, 6.5, 80.0, 77.0, true});
  request.venueItems.push_back(VenueItem{20.0, 20.0, 9.0, 16.0, 0.0, 0.0, false});
  request.implicitDontCare = false;
  request.masterBeta = 1.0;
  request.exchange = record;
  request.optimise = 1;
  return request;
}

const ModelParameters& Model() {
  static ModelFolder folder;
  (void)folder;
  std::filesystem::current_path(folder.Path());
  return LoadSpeakerModel("Vantu64");
}

// A designed set of Vantu64 and a 40 x 40 grid of points in front of the column, 1 m to 40 m away.
struct Scene {
  SteeringFilterSet set;
  VectorXd x;
  VectorXd y;
};

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    static SFIO record{};
    s.set = DesignSteeringFilters(Model(), 1.0, 0.0, Venue(&record));
    s.x.resize(1600);
    s.y.resize(1600);
    for (int i = 0; i < 40; ++i) {
      for (int j = 0; j < 40; ++j) {
        s.x[40 * i + j] = 1.0 + 39.0 * i / 39.0;
        s.y[40 * i + j] = -2.0 + 22.0 * j / 39.0;
      }
    }
    return s;
  }();
  return scene;
}

// The plain form of one way's field.
MatrixXcd ReferenceWay(const DriverData& d, bool woofer, const SteeringFilterSet& set, double height, double alpha,
                       const VectorXd& x, const VectorXd& y) {
  const SteeringFilterWay& way = woofer ? set.wf : set.tw;
  const Eigen::Index m = d.f.size();
  const MatrixXcd S = way.ChannelResponses(d.f, woofer ? set.fswf : set.fstw);
  const MatrixXcd X = H_sos(woofer ? set.sos_xover_wf : set.sos_xover_tw, d.f, woofer ? set.fswf : set.fstw, 0);
  MatrixXcd G(m, S.cols());
  for (Eigen::Index i = 0; i < S.cols(); ++i) {
    for (Eigen::Index k = 0; k < m; ++k) G(k, i) = S(k, i) * (X.rows() == 1 ? X(0, k) : X(k, 0));
  }
  if (woofer) {
    const auto& wf = static_cast<const WfData&>(d);
    for (Eigen::Index b = 0; b < wf.Nboxes; ++b) {
      const MatrixXcd r = H_sos_s(wf.rolloff_sosa.row(b), d.f, 0);
      for (Eigen::Index i = 8 * b; i < 8 * (b + 1); ++i) {
        for (Eigen::Index k = 0; k < m; ++k) G(k, i) *= r(0, k);
      }
    }
  }
  const double a = alpha * std::numbers::pi / 180.0;
  MatrixXcd H = MatrixXcd::Zero(m, x.size());
  for (Eigen::Index j = 0; j < x.size(); ++j) {
    for (Eigen::Index i = 0; i < d.driverpos.size(); ++i) {
      const double s = d.driverpos[i] + d.yshift;
      const double dx = x[j] + s * std::sin(a);
      const double dy = y[j] - height - s * std::cos(a);
      const double r = std::sqrt(dx * dx + dy * dy);
      if (dx * std::cos(a) + dy * std::sin(a) < 0.0 || r == 0.0) continue;
      const double theta = std::asin((dy * std::cos(a) - dx * std::sin(a)) / r) * 180.0 / std::numbers::pi;
      const auto g = static_cast<Eigen::Index>((theta + 90.0) / 0.25 + 0.5);
      const double t = (r - 1.0) / 343.0 + d.driver_delay(g, i);
      for (Eigen::Index k = 0; k < m; ++k) {
        H(k, j) += d.ChannelDirectivity(static_cast<std::size_t>(k), g, i) *
                   std::exp(std::complex<double>(0.0, -2.0 * std::numbers::pi * d.f[k] * t)) * G(k, i) / r;
      }
    }
  }
  return H;
}

MatrixXd ReferenceField(const ModelParameters& model, const SteeringFilterSet& set, const VectorXd& x,
                        const VectorXd& y) {
  MatrixXcd H = ReferenceWay(*model.wf, true, set, 1.0, 0.0, x, y);
  H += ReferenceWay(*model.tw, false, set, 1.0, 0.0, x, y);
  return (set.peakscale * H.array().abs()).square().matrix();
}

void BM_Greens_Vantu64(benchmark::State& state) {
  const Scene& s = TheScene();
  ChannelResponseCache cache;
  const BuiltInResponseCurve curve;
  const EngineSettings settings;
  (void)ComputeSoundField(Model(), s.set, 1.0, 0.0, s.x, s.y, 0, 214, curve, settings, &cache);  // fills the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeSoundField(Model(), s.set, 1.0, 0.0, s.x, s.y, 0, 214, curve, settings, &cache));
  }
  state.counters["terms"] = 215.0 * 1600.0 * 64.0;
}
BENCHMARK(BM_Greens_Vantu64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Greens_Vantu64_NoCache(benchmark::State& state) {
  const Scene& s = TheScene();
  const BuiltInResponseCurve curve;
  const EngineSettings settings;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeSoundField(Model(), s.set, 1.0, 0.0, s.x, s.y, 0, 214, curve, settings));
  }
}
BENCHMARK(BM_Greens_Vantu64_NoCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GreensReference_Vantu64(benchmark::State& state) {
  const Scene& s = TheScene();
  MatrixXd reference;
  double referenceSeconds = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    reference = ReferenceField(Model(), s.set, s.x, s.y);
    benchmark::DoNotOptimize(reference.data());
    referenceSeconds =
        std::min(referenceSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // The engine's time for the same field in the same run (channel responses cached, minimum of five calls), and
  // how many times faster it is than the plain loop.
  ChannelResponseCache cache;
  double engineSeconds = std::numeric_limits<double>::infinity();
  for (int call = 0; call < 6; ++call) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        ComputeSoundField(Model(), s.set, 1.0, 0.0, s.x, s.y, 0, 214, BuiltInResponseCurve(), EngineSettings(), &cache));
    if (call > 0) {
      engineSeconds =
          std::min(engineSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["engine_ms"] = engineSeconds * 1e3;
  state.counters["engine_ns_per_term"] = engineSeconds * 1e9 / (215.0 * 1600.0 * 64.0);
  state.counters["ratio_to_reference"] = referenceSeconds / engineSeconds;
  const MatrixXd engine =
      ComputeSoundField(Model(), s.set, 1.0, 0.0, s.x, s.y, 0, 214, BuiltInResponseCurve(), EngineSettings()).field;
  double relative = 0.0;
  double normwise = 0.0;
  for (Eigen::Index k = 0; k < engine.rows(); ++k) {
    const double rowMax = reference.row(k).maxCoeff();
    for (Eigen::Index j = 0; j < engine.cols(); ++j) {
      const double diff = std::fabs(engine(k, j) - reference(k, j));
      relative = std::max(relative, diff / std::fabs(reference(k, j)));
      normwise = std::max(normwise, diff / rowMax);
    }
  }
  state.counters["max_rel_diff"] = relative;
  state.counters["max_norm_diff"] = normwise;
}
BENCHMARK(BM_GreensReference_Vantu64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_GreensBalloon_Vantu64(benchmark::State& state) {
  const Scene& s = TheScene();
  ChannelResponseCache cache;
  const BuiltInResponseCurve curve;
  const EngineSettings settings;
  VectorXd x(181), y(181);
  for (int i = 0; i < 181; ++i) {
    const double angle = (i - 90) * std::numbers::pi / 180.0;
    x[i] = 20.0 * std::cos(angle);
    y[i] = 1.0 + 20.0 * std::sin(angle);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeSoundField(Model(), s.set, 1.0, 0.0, x, y, 100, 103, curve, settings, &cache));
  }
}
BENCHMARK(BM_GreensBalloon_Vantu64)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Optimizer_Vantu64(benchmark::State& state) {
  const ModelParameters& model = Model();
  SFIO record{};
  (void)DesignSteeringFilters(model, 1.0, 0.0, Venue(&record));  // tables built, pages touched
  for (auto _ : state) {
    benchmark::DoNotOptimize(DesignSteeringFilters(model, 1.0, 0.0, Venue(&record)));
  }
  ClearSfio(&record);
}
BENCHMARK(BM_Optimizer_Vantu64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first design of a fresh process: the benchmark starts its own program again with VANTU_FIRST_DESIGN_DIR
// set; that process loads the model (not timed), times one design, prints the seconds and ends before the
// benchmarks start.  The parent reads the child's peak resident size.
const bool kFirstDesignChild = [] {
  const char* folder = std::getenv("VANTU_FIRST_DESIGN_DIR");
  if (folder == nullptr) return false;
  if (chdir(folder) != 0) _exit(2);
  SFIO record{};
  const ModelParameters& model = LoadSpeakerModel("Vantu64");
  const auto start = std::chrono::steady_clock::now();
  const SteeringFilterSet set = DesignSteeringFilters(model, 1.0, 0.0, Venue(&record));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(set.peakscale);
  std::printf("%.17g\n", seconds);
  std::fflush(stdout);
  _exit(0);
}();

void BM_OptimizerFirstCall_Vantu64(benchmark::State& state) {
  Model();  // writes the archive
  const std::string folder = std::filesystem::current_path().string();
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back("VANTU_FIRST_DESIGN_DIR=" + folder);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char buffer[64];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child design failed");
      return;
    }
    state.SetIterationTime(std::strtod(text.c_str(), nullptr));
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_OptimizerFirstCall_Vantu64)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
