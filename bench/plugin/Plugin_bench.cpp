// The plug-in's answers to a host: CI_GetCompFR (21 bands through the driver, filter and air absorption) at
// random seats around a column, as a ray tracer asks them, and one directivity computation (37 x 72 samples of
// CI_GetCompFR, 55,944 driver responses), both over the built driver and a designer-sized balloon file.  Items per
// second are CI_GetCompFR calls per second.
#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Paths.h"
#include "Plugin_Core.h"
#include "TestTempFolder.h"
#include "VcbFixtureWriter.h"

namespace {

namespace fs = std::filesystem;

// A plug-in folder with the built driver and the fixture, removed at the end, and a plug-in bound to it.
struct BenchPlugin {
  BenchPlugin() {
    fs::copy_file(platform::ExeFolder() + "../bin/OdraDll2_Sub.so", folder + odraplugin::kDriverFileName);
    vcbtest::WriteVcb(folder + "bench.vcb", vcbtest::DesignerSizedFixture());
    plugin.Attach(folder + odraplugin::kPluginFileName);
    plugin.DLLInitLibrary();
    plugin.CI_MakeCurrent(plugin.CI_GetFreeID());
    const float position[3] = {0, 0, 5};
    const float angles[3] = {0, 10, 0};
    plugin.CI_SetLspkPosition3fv(position);
    plugin.CI_SetLspkAngles3fv(angles);
  }
  bool Select() {
    std::vector<int32_t> record(32, 0);
    record[0] = 32;
    const std::string name = "bench.vcb";
    std::copy(name.begin(), name.end(), reinterpret_cast<char*>(record.data() + 1));
    return plugin.IP_SetValue(1, record.data()) == 0;
  }
  vantu_test::TestTempFolder temp{"plugin_bench_"};
  std::string folder = temp.Folder();
  odraplugin::OdraPlugin plugin;
};

void BM_CompFR(benchmark::State& state) {
  BenchPlugin b;
  if (!b.plugin.IsDriverLoaded() || !b.Select()) {
    state.SkipWithError("no driver or balloon file");
    return;
  }
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<float> u(-40.0f, 40.0f);
  std::vector<std::array<float, 3>> seats(4096);
  for (auto& s : seats) s = {u(rng), u(rng), u(rng) / 8};
  float level[21];
  float phase[21];
  float delay = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    b.plugin.CI_SetSeatPosition3fv(seats[i++ & 4095].data());
    b.plugin.CI_GetCompFR(1, level, phase, &delay);
    benchmark::DoNotOptimize(level);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompFR);

void BM_DirectivityIndex(benchmark::State& state) {
  BenchPlugin b;
  if (!b.plugin.IsDriverLoaded()) {
    state.SkipWithError("no driver");
    return;
  }
  float value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.Select();  // marks the directivity for recomputing
    state.ResumeTiming();
    b.plugin.CI_GetCompDirectivity(1, 11, &value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * 37 * 72);
}
BENCHMARK(BM_DirectivityIndex)->Unit(benchmark::kMillisecond);

}  // namespace
