// Loading the largest shipped column model (Vantu64: 48 woofer and 16 tweeter channels, unpacked onto the
// 721-angle grid at 215 frequencies) and the largest model text (an unpacked one-way model): archive read, JSON
// parse, unpacking and validation.  The peak resident size
// of the process is reported as the counter peak_rss_MB.  The plain reference reads the same archive entry only.

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ModelArchive.h"
#include "ModelCache.h"
#include "ModelGenerator.h"

namespace {

// A folder holding Vantu64.bin, made current while the benchmarks run.
class ModelFolder {
 public:
  ModelFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantu_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
    const modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu64");
    modelgen::WriteZipArchive("Vantu64.bin", {{"Vantu64.json", modelgen::ModelJson(model)}});
    // The largest model text: an unpacked Vantu8 on the full grid at 20 frequencies (about 4.6 MB of JSON).
    const modelgen::SyntheticModel unpacked = modelgen::MakeUnpackedModel("Vantu8", 20);
    modelgen::WriteZipArchive("Vantu8.bin", {{"Vantu8.json", modelgen::ModelJson(unpacked)}});
  }
  ~ModelFolder() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

ModelFolder& Folder() {
  static ModelFolder folder;
  return folder;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void BM_ReadModelJson_Vantu64(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    benchmark::DoNotOptimize(KolvarLib::ReadModelJson("Vantu64.bin", "Vantu64.json"));
  }
}
BENCHMARK(BM_ReadModelJson_Vantu64)->Unit(benchmark::kMillisecond);

void LoadAfresh(benchmark::State& state, const char* name) {
  Folder();
  for (auto _ : state) {
    // A failed request empties the cache, so every iteration reads, parses, unpacks and validates.
    state.PauseTiming();
    try {
      KolvarLib::LoadSpeakerModel("");
    } catch (const std::exception&) {
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(&KolvarLib::LoadSpeakerModel(name));
  }
  state.counters["peak_rss_MB"] = PeakRssMb();
}

void BM_LoadSpeakerModel_Vantu64(benchmark::State& state) { LoadAfresh(state, "Vantu64"); }
BENCHMARK(BM_LoadSpeakerModel_Vantu64)->Unit(benchmark::kMillisecond);

void BM_LoadSpeakerModel_Unpacked8(benchmark::State& state) { LoadAfresh(state, "Vantu8"); }
BENCHMARK(BM_LoadSpeakerModel_Unpacked8)->Unit(benchmark::kMillisecond);

}  // namespace
