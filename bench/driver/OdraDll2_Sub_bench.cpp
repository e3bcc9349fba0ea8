// The driver's answer to a host's ray tracing: CI_GetResponse in the full-balloon mode on a designer-sized balloon
// file (19 frequencies x 18 distances x 181 angles, 73 horizontal curves), through the built library's export and
// through driver_core, beside the plain trilinear reference of the tests.  Items per second are responses per
// second.
#include <dlfcn.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BalloonKernelReference.h"
#include "ODRADLL2_Sub_Driver.h"
#include "Paths.h"
#include "VcbFixtureWriter.h"

namespace {

namespace fs = std::filesystem;

// A folder holding the fixture and a copy of the built driver, removed at the end.
struct BenchFolder {
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string and holds the
  // real folder name afterwards.
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "driver_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern + "/";
    vcbtest::WriteVcb(path + "bench.vcb", vcbtest::DesignerSizedFixture());
  }
  // The error_code overload reports a failed removal through its argument, so the destructor does
  // not throw on it.
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // Ends in a slash, so callers append file names directly.
  std::string path;
};

// The fixed seed gives each benchmark the same 4096 points and frequencies, so their timings
// compare like with like. x and y lie within 60 of the origin, z within 15.
struct Receivers {
  std::vector<T3Vector> points;
  std::vector<double> frequs;
  Receivers() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-60.0, 60.0);
    // Drawn evenly in the logarithm and turned back by exp, so about half the frequencies fall
    // below 1000, the geometric middle of 100 and 10000.
    std::uniform_real_distribution<double> lf(std::log(100.0), std::log(10000.0));
    for (int i = 0; i < 4096; ++i) {
      points.push_back(T3Vector{u(rng), u(rng), u(rng) / 4});
      frequs.push_back(std::exp(lf(rng)));
    }
  }
};

void BM_CI_GetResponse_Export(benchmark::State& state) {
  BenchFolder folder;
  const std::string lib = folder.path + "Dunmar-Vantu-v1.aux";
  // The copy goes beside bench.vcb, which is later passed to the library without a folder.
  fs::copy_file(platform::ExeFolder() + "../bin/OdraDll2_Sub.so", lib);
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    state.SkipWithError("the built driver does not load");
    return;
  }
  using IdFn = int32_t (*)();
  using IntFn = int32_t (*)(int32_t);
  using PathFn = int32_t (*)(const char*);
  using SetFn = int32_t (*)(float, float, float);
  using ResponseFn = int32_t (*)(float, float*);
  // dlsym returns an untyped pointer, so the compiler can't check these signatures; a changed
  // export needs the matching alias changed by hand.
  const auto getFreeID = reinterpret_cast<IdFn>(dlsym(handle, "CI_GetFreeID"));
  const auto makeCurrent = reinterpret_cast<IntFn>(dlsym(handle, "CI_MakeCurrent"));
  const auto setValue = reinterpret_cast<PathFn>(dlsym(handle, "IP_SetValue"));
  const auto setSeat = reinterpret_cast<SetFn>(dlsym(handle, "CI_SetSeatPosition"));
  const auto setAngles = reinterpret_cast<SetFn>(dlsym(handle, "CI_SetLspkAngles"));
  const auto response = reinterpret_cast<ResponseFn>(dlsym(handle, "CI_GetResponse"));
  // The later calls carry no id, so an id is made current before the file and the angles are set.
  makeCurrent(getFreeID());
  if (setValue("bench.vcb") != 1) state.SkipWithError("the fixture does not load");
  setAngles(5, -10, 30);
  const Receivers r;
  std::size_t i = 0;
  float level = 0;
  for (auto _ : state) {
    const T3Vector& p = r.points[i];
    // The seat is set inside the timed loop, so each item costs two calls through pointers plus
    // the narrowing to float.
    setSeat(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    benchmark::DoNotOptimize(response(static_cast<float>(r.frequs[i]), &level));
    // Wraps from 4095 to 0, as the iteration count is chosen by the library.
    i = (i + 1) % r.points.size();
  }
  state.SetItemsProcessed(state.iterations());
  dlclose(handle);
}
BENCHMARK(BM_CI_GetResponse_Export);

void BM_DriverCore_Calc_Response(benchmark::State& state) {
  BenchFolder folder;
  OdraDriver driver(folder.path);
  driver.MakeCurrent(driver.GetFreeID());
  if (driver.SetValue("bench.vcb") != 1) state.SkipWithError("the fixture does not load");
  // Bound once outside the loop, so the lookup is not timed.
  const TKOData& data = *driver.CurrentData();
  const Receivers r;
  std::size_t i = 0;
  for (auto _ : state) {
    // The same angles as in the export benchmark, but position and frequency stay in double and go
    // in as arguments.
    benchmark::DoNotOptimize(
        Calc_Response(data, kCalcModeFull, T3Vector{}, T3Vector{5, -10, 30}, r.frequs[i], r.points[i]));
    i = (i + 1) % r.points.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DriverCore_Calc_Response);

void BM_TrilinearReference(benchmark::State& state) {
  // Built from the fixture in memory, so no folder or file is needed.
  const vcbtest::KernelReference ref(vcbtest::DesignerSizedFixture());
  const Receivers r;
  const double source[3] = {0, 0, 0};
  const double angles[3] = {5, -10, 30};
  std::size_t i = 0;
  for (auto _ : state) {
    const double receiver[3] = {r.points[i].x, r.points[i].y, r.points[i].z};
    // The conversion by ReferenceDBSPL is part of the timed work.
    benchmark::DoNotOptimize(vcbtest::ReferenceDBSPL(ref.Full(source, angles, r.frequs[i], receiver)));
    i = (i + 1) % r.points.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrilinearReference);

}  // namespace
