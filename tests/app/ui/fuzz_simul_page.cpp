// libFuzzer target: the simulation page's block (the contour graph's and the curve graph's streams and two flag
// sets) over arbitrary bytes, read into an offscreen page without an engine.  A damaged block ends in an exception
// and the new project the caller then starts leaves both graphs empty; a block with a stored field that reads
// writes again into one that reads back to the same bytes.
// Seeds (tests/fuzz/seeds/fuzz_simul_page/): page blocks of an empty page and of a designed one.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KO_Simul.h"
#include "KO_Simul_Frame.h"
#include "MessageBoxes.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace {

class SimulPageSilentBoxes : public platform::DialogResponder {
 public:
  int Answer(const platform::MessageRequest&) override { return platform::mrNo; }
};

struct SimulPageHarness {
  SimulPageHarness() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_simul_page";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    platform::Set_DialogResponder(&boxes);
    simul = std::make_unique<TKOSimul>();
    frame = std::make_unique<TFrame_Simul>(nullptr);
    frame->resize(1051, 685);
    frame->Grid_Venue_Setup();
    frame->Setup(simul.get(), TSimulPageActions{});
    frame->NewProject(true);
  }
  SimulPageSilentBoxes boxes;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TKOSimul> simul;
  std::unique_ptr<TFrame_Simul> frame;
};

SimulPageHarness& H() {
  static SimulPageHarness h;
  return h;
}

std::vector<uint8_t> Bytes(TWStreamer& S) { return {S.Memory(), S.Memory() + S.Size()}; }

}  // namespace

// Fontconfig fills its process-wide caches when the first text meets a font; those blocks live until exit by
// design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SimulPageHarness& h = H();
  TFrame_Simul& f = *h.frame;
  auto in = TWStreamer::Create_Memory();
  if (size > 0) in->WriteBytes(data, static_cast<int32_t>(size));
  in->Seek(0);
  f.BeforeLoad();
  try {
    f.StreamReader(*in);
    f.AfterLoad();
  } catch (const Exception&) {
    f.NewProject(false);
    if (f.Graphs().ContourGraph().CurveList().Get_NumCurves() != 0) __builtin_trap();
    if (f.Graphs().CurveGraph().zLCurveDataList().Get_NumCurves() != 0) __builtin_trap();
    return 0;
  }
  // A page without a stored field is drawn afresh for the window it is in (new venue curves, ranges for the
  // plot's shape); a page with one keeps its graphs as read, so its block must come back byte for byte.
  if (f.Graphs().ContourGraph().CurveList().Get_NumCurves() == 0 || !f.Graphs().ContourGraph().HasValues()) return 0;
  auto first = TWStreamer::Create_Memory();
  try {
    f.StreamWriter(*first);
  } catch (const Exception&) {
    return 0;  // a text the streamer refuses to write (e.g. too long) is not this reader's fault
  }
  first->Seek(0);
  f.BeforeLoad();
  f.StreamReader(*first);
  f.AfterLoad();
  auto second = TWStreamer::Create_Memory();
  f.StreamWriter(*second);
  if (Bytes(*first) != Bytes(*second)) {
    if (const char* dump = std::getenv("FUZZ_SIMUL_PAGE_DUMP")) {
      FILE* a = std::fopen((std::string(dump) + ".1").c_str(), "wb");
      std::fwrite(first->Memory(), 1, first->Size(), a);
      std::fclose(a);
      FILE* b = std::fopen((std::string(dump) + ".2").c_str(), "wb");
      std::fwrite(second->Memory(), 1, second->Size(), b);
      std::fclose(b);
    }
    __builtin_trap();
  }
  return 0;
}
