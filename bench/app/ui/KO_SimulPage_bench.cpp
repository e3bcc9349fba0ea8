// The simulation page's round trip after an edit: a Vantu64 at 3 m over three venue items, the column's tilt
// changed (the design is reset), then the design (the engine call on its worker), the field and the venue curves,
// and one paint of both graphs.  Counters: the engine's own time (TotalCallSeconds), design with field and curves,
// the contour renders and the paint.  The reference paints two images of the graphs' sizes with a bare
// QPainter::drawImage.  The field and the paint are also measured alone.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../AppBenchSupport.h"
#include "BenchGuiApp.h"
#include "KO_Dll.h"
#include "KO_Simul.h"
#include "KO_Simul_Frame.h"
#include "MessageBoxes.h"
#include "W_Utils.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SimulPageSetup {
  SimulPageSetup() {
    benchsupport::OffscreenBenchApp<QApplication>();
    folder = std::filesystem::temp_directory_path() / "app_ui_bench_simul_config";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    static platform::ScriptedResponder boxes;
    platform::Set_DialogResponder(&boxes);
    Create_KolvarDll(appbench::ProgramFolder());
    simul = std::make_unique<TKOSimul>();
    simul->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
    simul->NewProject();
    frame = std::make_unique<TFrame_Simul>(nullptr);
    frame->resize(1051, 685);
    frame->Grid_Venue_Setup();
    frame->Setup(simul.get(), TSimulPageActions{});
    frame->NewProject(true);
    // A raked floor in two sections and a balcony.
    const T2Vector ends[3][2] = {{{3.0, 1.2}, {15.0, 2.4}}, {{15.0, 2.4}, {30.0, 4.6}}, {{20.0, 7.0}, {32.0, 9.5}}};
    for (int i = 0; i < 3; ++i) {
      TKOVenueItemRec r;
      Init_VenueItemRec(r);
      r.SPL1 = 95.0;
      r.SPL2 = 85.0;
      r.Pos10 = ends[i][0];
      r.Pos20 = ends[i][1];
      simul->VenueItem_Add(r);
      simul->VenueItem_SetValues(i, r);
    }
    frame->AfterLoad();
    frame->show();
    QCoreApplication::processEvents();
  }
  bool Ready() const { return KolvarDll() != nullptr && simul->KolvarDllOK(); }
  void PaintBoth() {
    frame->Graphs().ContourGraph().repaint();
    frame->Graphs().CurveGraph().repaint();
  }
  std::filesystem::path folder;
  std::unique_ptr<TKOSimul> simul;
  std::unique_ptr<TFrame_Simul> frame;
};

SimulPageSetup& S() {
  static SimulPageSetup s;
  return s;
}

double Secs(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_SimulPage_TiltEditDesignAndPaint(benchmark::State& state) {
  SimulPageSetup& s = S();
  if (!s.Ready()) {
    state.SkipWithError("the engine could not be bound");
    return;
  }
  double engine = 0, drawings = 0, paint = 0;
  int32_t renders0 = s.frame->Graphs().ContourGraph().RenderCount();
  double tilt = 0.0;
  for (auto _ : state) {
    tilt = tilt == 0.0 ? -2.0 : 0.0;
    const double e0 = KolvarDll()->TotalCallSeconds();
    const auto t0 = Clock::now();
    // The edit as the page applies it: the column's record stored, the design reset and the graphs emptied.
    TKOSpeakerItemRec r = s.simul->SpeakerItem_GetValues();
    r.Angle = tilt;
    s.simul->SpeakerItem_SetValues(r);
    s.frame->Reset_Optimizing();
    s.frame->Execute_Optimizer();
    const auto t1 = Clock::now();
    s.PaintBoth();
    const auto t2 = Clock::now();
    if (!s.simul->IsOptimized()) {
      state.SkipWithError("the design failed");
      return;
    }
    engine += KolvarDll()->TotalCallSeconds() - e0;
    drawings += Secs(t1 - t0);
    paint += Secs(t2 - t1);
  }
  const int32_t renders = s.frame->Graphs().ContourGraph().RenderCount() - renders0;
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = 1e3 * engine / n;
  state.counters["edit_design_field_curves_ms"] = 1e3 * drawings / n;
  state.counters["paint_ms"] = 1e3 * paint / n;
  state.counters["contour_renders"] = renders / n;
}

// The field and the venue curves of an optimised model, with the contour render of the update.
void BM_SimulPage_FieldAndCurves(benchmark::State& state) {
  SimulPageSetup& s = S();
  if (!s.Ready()) {
    state.SkipWithError("the engine could not be bound");
    return;
  }
  s.frame->Execute_Optimizer();
  double engine = 0;
  for (auto _ : state) {
    const double e0 = KolvarDll()->TotalCallSeconds();
    s.frame->Execute_UpdateGraphs();
    engine += KolvarDll()->TotalCallSeconds() - e0;
  }
  state.counters["engine_ms"] = 1e3 * engine / static_cast<double>(state.iterations());
}

void BM_SimulPage_PaintBothGraphs(benchmark::State& state) {
  SimulPageSetup& s = S();
  if (!s.Ready()) {
    state.SkipWithError("the engine could not be bound");
    return;
  }
  s.frame->Execute_Optimizer();
  for (auto _ : state) s.PaintBoth();
}

// Resident set size of the process (kB), from /proc/self/statm.
long SimulResidentKb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// 50 consecutive edit-and-optimise rounds (the tilt edit, the design, field, curves and a paint): the resident
// size after the last against after the first.
void BM_SimulPage_50EditRoundsResidentGrowth(benchmark::State& state) {
  SimulPageSetup& s = S();
  if (!s.Ready()) {
    state.SkipWithError("the engine could not be bound");
    return;
  }
  long first = 0, last = 0;
  for (auto _ : state) {
    for (int round = 0; round < 50; ++round) {
      TKOSpeakerItemRec r = s.simul->SpeakerItem_GetValues();
      r.Angle = round % 2 == 0 ? -2.0 : 0.0;
      s.simul->SpeakerItem_SetValues(r);
      s.frame->Reset_Optimizing();
      s.frame->Execute_Optimizer();
      s.PaintBoth();
      QCoreApplication::processEvents();
      if (round == 0) first = SimulResidentKb();
    }
    last = SimulResidentKb();
  }
  state.counters["rss_after_first_kB"] = static_cast<double>(first);
  state.counters["rss_after_last_kB"] = static_cast<double>(last);
  state.counters["rss_growth_kB"] = static_cast<double>(last - first);
}

// Two images of the graphs' sizes drawn with a bare QPainter each.
void BM_SimulPage_BareDrawImageOfBothSizes(benchmark::State& state) {
  SimulPageSetup& s = S();
  const QSize a = s.frame->Graphs().ContourGraph().size();
  const QSize b = s.frame->Graphs().CurveGraph().size();
  QImage srcA(a, QImage::Format_ARGB32_Premultiplied), srcB(b, QImage::Format_ARGB32_Premultiplied);
  srcA.fill(Qt::white);
  srcB.fill(Qt::white);
  QImage dstA(a, QImage::Format_ARGB32_Premultiplied), dstB(b, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    {
      QPainter p(&dstA);
      p.drawImage(0, 0, srcA);
    }
    {
      QPainter p(&dstB);
      p.drawImage(0, 0, srcB);
    }
    benchmark::DoNotOptimize(dstA.constBits());
  }
}

}  // namespace

BENCHMARK(BM_SimulPage_TiltEditDesignAndPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SimulPage_FieldAndCurves)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SimulPage_PaintBothGraphs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SimulPage_50EditRoundsResidentGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulPage_BareDrawImageOfBothSizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
