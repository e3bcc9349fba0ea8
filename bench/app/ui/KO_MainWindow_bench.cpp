// The designer's main window from its creation to its first paint, with everything a start brings: the engine
// bound from the program folder (its model loaded by the new project), the window's start-up messages and the
// units question answered at once; the binding is freed when the window goes, so every run binds again.  The
// reference is a bare dialog of the window's size holding a tab widget, shown to its first paint in the same run.
// The first start of the process (fonts, styles, the engine's first model load) is reported on its own.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../AppBenchSupport.h"
#include "BenchGuiApp.h"
#include "KO_Dll.h"
#include "KO_Main_Form.h"
#include "KO_Simul.h"
#include "MainFiler.h"
#include "MessageBoxes.h"
#include "W_Utils.h"

namespace {

// Records the first paint of a widget.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
  bool painted = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Clicks "&Meter" of the units question as soon as it is up.
class UnitsAnswer {
 public:
  UnitsAnswer() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (d == nullptr) return;
      for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("&Meter")) {
          b->click();
          answered = true;
          return;
        }
      }
      d->reject();
    });
    timer_.start();
  }
  bool answered = false;

 private:
  QTimer timer_;
};

struct Setup {
  Setup() {
    benchsupport::OffscreenBenchApp<QApplication>();
    folder = std::filesystem::temp_directory_path() / "app_ui_bench_config";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    AppTitle = "Vantu";
    AppCompanyName = "Dunmar";
    IniFileName = "Vantu.ini";
    static const std::vector<std::string> noParams;
    Set_MainFilerCommandLineForTests(&noParams);
    static platform::ScriptedResponder boxes;
    platform::Set_DialogResponder(&boxes);
  }
  std::filesystem::path folder;
};

void Start_MainWindow(benchmark::State& state) {
  const std::string program = appbench::ProgramFolder();
  UnitsAnswer answer;
  Create_KolvarDll(program);
  if (KolvarDll() == nullptr) {
    state.SkipWithError("the engine could not be bound");
    return;
  }
  auto w = std::make_unique<TForm_KOMain>();
  PaintWatch paint(w.get());
  w->show();
  while (!paint.painted || !answer.answered) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  benchmark::DoNotOptimize(w->windowTitle());
  w.reset();  // frees the model and with it the binding
}

void BM_MainWindow_FirstStart(benchmark::State& state) {
  static Setup setup;
  for (auto _ : state) Start_MainWindow(state);
}

void BM_MainWindow_ToFirstPaint(benchmark::State& state) {
  static Setup setup;
  for (auto _ : state) Start_MainWindow(state);
}

// The engine's share: binding, the new project's model load, freeing.
void BM_EngineBindingAndModelLoad(benchmark::State& state) {
  static Setup setup;
  const std::string program = appbench::ProgramFolder();
  for (auto _ : state) {
    Create_KolvarDll(program);
    auto simul = std::make_unique<TKOSimul>();
    simul->NewProject();
    benchmark::DoNotOptimize(simul->KolvarDllOK());
    simul.reset();
  }
}

void BM_BareDialogWithTabs_ToFirstPaint(benchmark::State& state) {
  static Setup setup;
  for (auto _ : state) {
    auto d = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(d.get());
    auto* tabs = new QTabWidget(d.get());
    tabs->addTab(new QWidget(), QStringLiteral("Simulation"));
    tabs->addTab(new QWidget(), QStringLiteral("Notes"));
    layout->addWidget(tabs);
    d->resize(1051, 685);
    PaintWatch paint(d.get());
    d->show();
    while (!paint.painted) QCoreApplication::processEvents();
    d.reset();
  }
}

}  // namespace

BENCHMARK(BM_MainWindow_FirstStart)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindow_ToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineBindingAndModelLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareDialogWithTabs_ToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);
