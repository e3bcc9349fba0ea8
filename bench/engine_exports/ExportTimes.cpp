// The engine's figures as the designer sees them: every time is taken around calls of the exports of a built
// libKolvar_Dll.so, loaded by path the way the designer loads it, and is the minimum over several calls.
//
//   engine_exports_bench [--lib PATH] [--models DIR] [--calls N] [--designs N] [--dump DIR]
//
// --lib names the library (default: libKolvar_Dll.so beside the model archives), --models the folder of the
// shipped model archives (default: the build's bin folder), --calls the calls per figure (at least 5, default 7),
// --designs the consecutive designs of the memory run (default 200, 0 skips it).  --dump DIR writes the filter
// files, the exchange record and the fields (contour grid and balloon) of a few designs into DIR instead of timing
// anything, so that two builds of the library can be compared file by file.
//
// The worker threads of the library follow the processors the process may use: pin the program to one processor
// (taskset -c 5) for the one-core figures.  VANTU_ENGINE_SIMD chooses a narrower instruction-set path.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "kolvar_abi.h"

namespace {

namespace fs = std::filesystem;

struct Exports {
  Kolvar_MatLabInit_Fn init = nullptr;
  Kolvar_Setup_Speaker_Fn setupSpeaker = nullptr;
  Kolvar_Get_Error_Fn getError = nullptr;
  Kolvar_Get_Nchannels_Fn getNchannels = nullptr;
  Kolvar_Optimizer_Fn optimizer = nullptr;
  Kolvar_Greens_Fn greens = nullptr;
  Kolvar_Get_SFIO_Fn getSfio = nullptr;
  Kolvar_Write_Files_Fn writeFiles = nullptr;
};

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "engine_exports_bench: %s\n", text.c_str());
  std::exit(1);
}

template <class Fn>
Fn Bind(void* handle, const char* name) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) Fail(std::string("the library has no ") + name);
  return reinterpret_cast<Fn>(symbol);
}

Exports Load(const fs::path& library) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) Fail(std::string("cannot load ") + library.string() + ": " + dlerror());
  Exports e;
  e.init = Bind<Kolvar_MatLabInit_Fn>(handle, "Kolvar_MatLabInit");
  e.setupSpeaker = Bind<Kolvar_Setup_Speaker_Fn>(handle, "Kolvar_Setup_Speaker");
  e.getError = Bind<Kolvar_Get_Error_Fn>(handle, "Kolvar_Get_Error");
  e.getNchannels = Bind<Kolvar_Get_Nchannels_Fn>(handle, "Kolvar_Get_Nchannels");
  e.optimizer = Bind<Kolvar_Optimizer_Fn>(handle, "Kolvar_Optimizer");
  e.greens = Bind<Kolvar_Greens_Fn>(handle, "Kolvar_Greens");
  e.getSfio = Bind<Kolvar_Get_SFIO_Fn>(handle, "Kolvar_Get_SFIO");
  e.writeFiles = Bind<Kolvar_Write_Files_Fn>(handle, "Kolvar_Write_Files");
  if (e.init() != KOLVAR_STATUS_OK) Fail("Kolvar_MatLabInit failed");
  return e;
}

void Check(const Exports& e, int status, const char* what) {
  if (status == KOLVAR_STATUS_OK) return;
  char text[512] = {};
  e.getError(text, sizeof text - 1);
  Fail(std::string(what) + " failed: " + text);
}

// A figure of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
      return std::strtod(line.c_str() + length + 1, nullptr) / 1024.0;
    }
  }
  return 0.0;
}

// Starts the peak resident size afresh from the present size.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Call>
double MinimumMs(int calls, const Call& call) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < calls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    call();
    best = std::min(best, Seconds(start));
  }
  return best * 1e3;
}

// The speaker types of Kolvar_Setup_Speaker.
constexpr double kVantu8 = 1.0;
constexpr double kVantu64 = 7.0;

// A venue in the designer's layout: seven groups of one value per item (x1, x2, y1, y2, SPL1, SPL2, IsPrimary).
struct Venue {
  std::vector<double> fields;
  int items = 0;
};

Venue MakeVenue(const std::vector<std::vector<double>>& items) {
  Venue v;
  v.items = static_cast<int>(items.size());
  for (std::size_t field = 0; field < 7; ++field) {
    for (const std::vector<double>& item : items) v.fields.push_back(item[field]);
  }
  return v;
}

// An audience, a balcony and a silent wall.
Venue BenchVenue() {
  return MakeVenue({{2.0, 20.0, 1.2, 1.2, 86.0, 74.0, 1.0},
                    {10.0, 18.0, 5.0, 6.5, 80.0, 77.0, 1.0},
                    {20.0, 20.0, 9.0, 16.0, 0.0, 0.0, 0.0}});
}

void Design(const Exports& e, const Venue& venue, double masterBeta = 1.0, double implicitDontCare = 0.0) {
  Check(e, e.optimizer(1.0, 0.0, venue.items, 7, venue.fields.data(), 0.0, 0.0, implicitDontCare, masterBeta, 0.0),
        "Kolvar_Optimizer");
}

struct Points {
  std::vector<double> x;
  std::vector<double> y;
};

// An nx x ny grid in front of the column, 1 m .. 40 m away and 2 m below to 20 m above its foot.
Points Grid(int nx, int ny) {
  Points p;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      p.x.push_back(1.0 + 39.0 * i / (nx - 1));
      p.y.push_back(-2.0 + 22.0 * j / (ny - 1));
    }
  }
  return p;
}

// The designer's balloon: 181 points on a half circle of 20 m.
Points Balloon() {
  Points p;
  for (int i = 0; i < 181; ++i) {
    const double angle = (i - 90) * 3.141592653589793 / 180.0;
    p.x.push_back(20.0 * std::cos(angle));
    p.y.push_back(1.0 + 20.0 * std::sin(angle));
  }
  return p;
}

double GreensMs(const Exports& e, int calls, const Points& p, int first, int last) {
  std::vector<double> h(static_cast<std::size_t>(last - first + 1) * p.x.size());
  double headroom = 0.0;
  Check(e, e.greens(1.0, 0.0, p.x.data(), p.y.data(), static_cast<int>(p.x.size()), first, last, h.data(), &headroom),
        "Kolvar_Greens");
  return MinimumMs(calls, [&] {
    Check(e, e.greens(1.0, 0.0, p.x.data(), p.y.data(), static_cast<int>(p.x.size()), first, last, h.data(), &headroom),
          "Kolvar_Greens");
  });
}

void Row(const char* figure, double value, const char* unit) { std::printf("%-52s %12.3f %s\n", figure, value, unit); }

// The filter files and the exchange record of a few designs, for comparing two builds of the library.
void Dump(const Exports& e, const fs::path& folder) {
  fs::create_directories(folder);
  const std::vector<Venue> venues = {
      BenchVenue(), MakeVenue({{4.0, 40.0, 0.0, 0.0, 95.0, 89.0, 1.0}, {20.0, 35.0, 6.0, 8.0, 90.0, 88.0, 1.0}}),
      MakeVenue({{3.0, 30.0, -1.0, 2.0, 92.0, 86.0, 1.0}})};
  int n = 0;
  for (const double type : {kVantu8, 2.0, 4.0, kVantu64}) {
    Check(e, e.setupSpeaker(type), "Kolvar_Setup_Speaker");
    for (std::size_t v = 0; v < venues.size(); ++v) {
      for (const double beta : {1.0, 0.3}) {
        Design(e, venues[v], beta, v == 2 ? 1.0 : 0.0);
        const std::string name = "design" + std::to_string(n++);
        Check(e, e.writeFiles((folder.string() + "/").c_str(), name.c_str()), "Kolvar_Write_Files");
        SFIO record{};
        Check(e, e.getSfio(&record), "Kolvar_Get_SFIO");
        std::ofstream out(folder / (name + "_sfio.bin"), std::ios::binary);
        for (const SfioWay* way : {&record.wf, &record.tw}) {
          for (int ch = 0; ch < way->nchan; ++ch) {
            out.write(reinterpret_cast<const char*>(way->re[ch]), static_cast<std::streamsize>(8 * way->nfreq));
            out.write(reinterpret_cast<const char*>(way->im[ch]), static_cast<std::streamsize>(8 * way->nfreq));
          }
        }
        // The field of the design on the contour grid and on the balloon.
        for (const Points& p : {Grid(40, 40), Balloon()}) {
          std::vector<double> h(215 * p.x.size());
          double headroom = 0.0;
          Check(e,
                e.greens(1.0, 0.0, p.x.data(), p.y.data(), static_cast<int>(p.x.size()), 1, 215, h.data(), &headroom),
                "Kolvar_Greens");
          std::ofstream field(folder / (name + "_field" + std::to_string(p.x.size()) + ".bin"), std::ios::binary);
          field.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(8 * h.size()));
          field.write(reinterpret_cast<const char*>(&headroom), 8);
        }
      }
    }
  }
  std::printf("%d designs written to %s\n", n, folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe");
  fs::path models = self.parent_path().parent_path() / "bin";
  fs::path library;
  fs::path dump;
  int calls = 7;
  int designs = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--lib") {
      library = fs::absolute(argv[i + 1]);
    } else if (option == "--models") {
      models = fs::absolute(argv[i + 1]);
    } else if (option == "--calls") {
      calls = std::max(5, std::atoi(argv[i + 1]));
    } else if (option == "--designs") {
      designs = std::max(0, std::atoi(argv[i + 1]));
    } else if (option == "--dump") {
      dump = fs::absolute(argv[i + 1]);
    } else {
      Fail("unknown option " + option);
    }
  }
  if (library.empty()) library = models / "libKolvar_Dll.so";
  fs::current_path(models);

  const double rssStart = StatusMiB("VmRSS");
  const Exports e = Load(library);
  if (!dump.empty()) {
    Dump(e, dump);
    return 0;
  }
  std::printf("library %s, %u processor(s) usable, path %s\n", library.c_str(),
              static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)),
              std::getenv("VANTU_ENGINE_SIMD") != nullptr ? std::getenv("VANTU_ENGINE_SIMD") : "widest");

  // Model load: the first load's growth of the resident size is the model's resident data.
  const double rssBeforeModel = StatusMiB("VmRSS");
  auto start = std::chrono::steady_clock::now();
  Check(e, e.setupSpeaker(kVantu64), "Kolvar_Setup_Speaker");
  const double firstSetupMs = Seconds(start) * 1e3;
  const double modelMiB = StatusMiB("VmRSS") - rssBeforeModel;
  double setupMs = std::numeric_limits<double>::infinity();
  for (int i = 0; i < calls; ++i) {
    Check(e, e.setupSpeaker(kVantu8), "Kolvar_Setup_Speaker");
    start = std::chrono::steady_clock::now();
    Check(e, e.setupSpeaker(kVantu64), "Kolvar_Setup_Speaker");
    setupMs = std::min(setupMs, Seconds(start) * 1e3);
  }
  Row("Kolvar_Setup_Speaker Vantu64, first", firstSetupMs, "ms");
  Row("Kolvar_Setup_Speaker Vantu64", setupMs, "ms");
  Row("  resident model data (growth at the first load)", modelMiB, "MiB");

  // Designs.
  const Venue venue = BenchVenue();
  const double rssModel = StatusMiB("VmRSS");
  ResetPeak();
  start = std::chrono::steady_clock::now();
  Design(e, venue);
  const double firstDesignMs = Seconds(start) * 1e3;
  const double firstPeak = StatusMiB("VmHWM");
  ResetPeak();
  const double steadyMs = MinimumMs(calls, [&] { Design(e, venue); });
  const double steadyPeak = StatusMiB("VmHWM");
  Row("Kolvar_Optimizer Vantu64, first (builds the tables)", firstDesignMs, "ms");
  Row("Kolvar_Optimizer Vantu64, steady state", steadyMs, "ms");
  Row("  resident before the designs", rssModel, "MiB");
  Row("  peak during the first design, over the resident", firstPeak - rssModel, "MiB");
  Row("  peak during the steady designs, over the resident", steadyPeak - rssModel, "MiB");

  // Fields of the Vantu64 design.
  const Points grid = Grid(40, 40);
  const double contourMs = GreensMs(e, calls, grid, 1, 215);
  Row("Kolvar_Greens 1600 points x 215 lines", contourMs, "ms");
  Row("  per term (x 64 channels)", contourMs * 1e6 / (1600.0 * 215.0 * 64.0), "ns");
  Row("Kolvar_Greens 100 points x 215 lines", GreensMs(e, calls, Grid(10, 10), 1, 215), "ms");
  Row("Kolvar_Greens balloon 181 points x 4 lines", GreensMs(e, calls, Balloon(), 101, 104), "ms");
  Row("Kolvar_Greens 6400 points x 8 lines", GreensMs(e, calls, Grid(80, 80), 101, 108), "ms");

  Check(e, e.setupSpeaker(kVantu8), "Kolvar_Setup_Speaker");
  Design(e, venue);
  Row("Kolvar_Optimizer Vantu8, steady state", MinimumMs(calls, [&] { Design(e, venue); }), "ms");

  if (designs > 0) {
    Check(e, e.setupSpeaker(kVantu64), "Kolvar_Setup_Speaker");
    Design(e, venue);
    const double afterFirst = StatusMiB("VmRSS");
    for (int i = 1; i < designs; ++i) Design(e, venue);
    Row("consecutive Vantu64 designs", designs, "");
    Row("  resident after the first", afterFirst, "MiB");
    Row("  resident after the last", StatusMiB("VmRSS"), "MiB");
  }
  Row("resident at the start of the program", rssStart, "MiB");
  return 0;
}
