// The balloon file of the largest model on the built engine: BM_BalloonFile_Vantu64 runs one whole
// Write_BallonFile of a designed Vantu64 per iteration (model curves read, 342 field requests, file written and
// committed).  Counters: engine_ms (inside the library), rest_ms (the designer's share), escape_gap_ms (the
// longest time between two Escape questions, the bound on the time to stop).  BM_BalloonEscape_Vantu64 presses
// Escape at the first question and times the way back out (stop_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "AppBenchSupport.h"
#include "KO_BallonWriter.h"
#include "KO_Dll.h"
#include "KO_Simul.h"
#include "PlatformHooks.h"

namespace {

// Times the Escape questions; answers yes at question escapeAt (0: never).
class TimingUi final : public BusyUi {
 public:
  explicit TimingUi(int escapeAt) : escapeAt_(escapeAt) {}
  void Show_BusyLabel() override {}
  void Hide_BusyLabel() override {}
  void Begin_BusyScope() override { last_ = std::chrono::steady_clock::now(); }
  void End_BusyScope() override {}
  bool IsEscapePressed() override {
    const auto now = std::chrono::steady_clock::now();
    maxGap_ = std::max(maxGap_, appbench::Seconds(now - last_));
    last_ = now;
    return ++questions_ == escapeAt_;
  }
  double maxGap_ = 0.0;
  std::chrono::steady_clock::time_point last_;

 private:
  int escapeAt_;
  int questions_ = 0;
};

void Silent(const char*) {}

// A Vantu64 at 3 m with a raked audience of ten rows, optimised.
bool DesignVantu64(TKOSimul& model) {
  model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
  model.NewProject();
  for (int i = 0; i < 10; ++i) {
    TKOVenueItemRec row;
    Init_VenueItemRec(row);
    row.Pos10 = T2Vector{2.0 + 3.0 * i, 0.3 * i};
    row.Pos20 = T2Vector{4.8 + 3.0 * i, 0.3 * i};
    model.VenueItem_Add(row);
    model.VenueItem_SetValues(i, row);
  }
  model.Optimizer();
  return model.IsOptimized();
}

std::string OutputFolder() {
  const auto folder = std::filesystem::temp_directory_path() / "vantu_balloon_bench";
  std::filesystem::create_directories(folder);
  return folder.string() + "/";
}

// The engine of the program folder bound and the model designed; false (the benchmark skipped) otherwise.
bool SetUp(benchmark::State& state, TKOSimul& model) {
  Create_KolvarDll(appbench::ProgramFolder());
  if (KolvarDll() != nullptr && DesignVantu64(model)) return true;
  state.SkipWithError("the engine did not optimise (program folder missing?)");
  return false;
}

void BM_BalloonFile_Vantu64(benchmark::State& state) {
  TKOSimul model;
  if (!SetUp(state, model)) return;
  const std::string folder = OutputFolder();
  double road = 0.0;
  double engine = 0.0;
  double gap = 0.0;
  for (auto _ : state) {
    TimingUi ui(0);
    const double before = KolvarDll()->TotalCallSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const bool done = Write_BallonFile(model, folder, "v64.vcb", ui);
    road += appbench::Seconds(std::chrono::steady_clock::now() - t0);
    engine += KolvarDll()->TotalCallSeconds() - before;
    gap = std::max(gap, ui.maxGap_);
    if (!done) state.SkipWithError("the balloon file was not written");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = 1e3 * engine / n;
  state.counters["rest_ms"] = 1e3 * (road - engine) / n;
  state.counters["escape_gap_ms"] = 1e3 * gap;
  std::filesystem::remove(folder + "v64.vcb");
}
BENCHMARK(BM_BalloonFile_Vantu64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BalloonEscape_Vantu64(benchmark::State& state) {
  TKOSimul model;
  if (!SetUp(state, model)) return;
  platform::Install_ErrorMessageHook(&Silent);
  const std::string folder = OutputFolder();
  double stop = 0.0;
  for (auto _ : state) {
    TimingUi ui(1);
    const bool done = Write_BallonFile(model, folder, "esc.vcb", ui);
    stop += appbench::Seconds(std::chrono::steady_clock::now() - ui.last_);
    benchmark::DoNotOptimize(done);
  }
  platform::Install_ErrorMessageHook(nullptr);
  state.counters["stop_ms"] = 1e3 * stop / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BalloonEscape_Vantu64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
