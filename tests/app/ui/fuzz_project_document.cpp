// libFuzzer target: project files (.vtl) over arbitrary bytes, opened through the main window's filer into an
// offscreen main window without an engine.  A damaged file must end in the filer's error message and a new
// project; a file that opens saves again into one that opens to the same notes, venue items and file names.
// Seeds (tests/fuzz/seeds/fuzz_project_document/): projects of the current layout with notes and venue items.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "KO_Main_Form.h"
#include "KO_Simul.h"
#include "MainFiler.h"
#include "MessageBoxes.h"
#include "W_Utils.h"

namespace {

// Answers every message box at once (the filer reports damaged files).
class SilentBoxes : public platform::DialogResponder {
 public:
  int Answer(const platform::MessageRequest&) override { return platform::mrNo; }
};

struct Harness {
  Harness() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    folder = std::filesystem::temp_directory_path() / ("fuzz_project_document_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "config");
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    AppTitle = "Vantu";
    AppCompanyName = "Dunmar";
    IniFileName = "Vantu.ini";
    static int argc = 1;
    static char name[] = "fuzz_project_document";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    platform::Set_DialogResponder(&boxes);
    window = std::make_unique<TForm_KOMain>();
    input = (folder / "input.vtl").string();
    again = (folder / "again.vtl").string();
  }
  std::filesystem::path folder;
  std::string input, again;
  SilentBoxes boxes;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TForm_KOMain> window;
};

Harness& H() {
  static Harness h;
  return h;
}

struct Snapshot {
  std::string notes, filter, ballon;
  int32_t items = 0;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(TForm_KOMain& w) {
  return {w.Memo_Doc->toPlainText().toStdString(), w.FFilterfilename, w.FBallonfilename, w.Simul().VenueItem_Count()};
}

}  // namespace

// Fontconfig fills its process-wide caches when the first text meets a font; those blocks live until exit by
// design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& h = H();
  {
    std::ofstream out(h.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TForm_KOMain& w = *h.window;
  const bool opened = w.MainFiler().OpenFile(h.input);
  // Opened or not, the window is usable afterwards.
  if (!w.isEnabled()) __builtin_trap();
  if (!opened) {
    if (!w.Memo_Doc->toPlainText().isEmpty() || w.Simul().VenueItem_Count() != 0) __builtin_trap();
    return 0;
  }
  const Snapshot first = Take(w);
  try {
    w.MainFiler().Save_Direct(h.again);
  } catch (const Exception&) {
    return 0;  // a text the streamer refuses to write (e.g. too long) is not this reader's fault
  }
  if (!w.MainFiler().OpenFile(h.again)) __builtin_trap();
  if (!(Take(w) == first)) __builtin_trap();
  return 0;
}
