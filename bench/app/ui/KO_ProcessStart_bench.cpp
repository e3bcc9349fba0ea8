// bin/Vantu from its process start to its shown main window, as a user starts it: a fresh HOME each time, the X
// server of the run (xvfb-run -a -s "-screen 0 1280x1024x24"), the window seen mapped through xdotool, which is
// asked every 5 ms (so a figure may be up to one poll and one xdotool run late).  The program is then ended.
// Five starts; the figure is the mean, min and max are counters.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include "../AppBenchSupport.h"
#include "BenchGuiApp.h"
#include "OutsidePrograms.h"

namespace {

bool VantuWindowShown() {
  QProcess p;
  p.start(QString::fromLatin1(outside::kXdotool.name), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                     QStringLiteral("^Vantu - ")});
  if (!p.waitForFinished(5000)) return false;
  return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

void BM_Process_StartToShownMainWindow(benchmark::State& state) {
  benchsupport::OffscreenBenchApp<QApplication>();
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs an X server (run under xvfb-run)");
    return;
  }
  const QString program = QString::fromStdString(appbench::ProgramFolder()) + QStringLiteral("Vantu");
  double lo = 1e9, hi = 0;
  for (auto _ : state) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    QProcess vantu;
    vantu.setProcessEnvironment(env);
    vantu.setWorkingDirectory(home.path());
    QElapsedTimer clock;
    clock.start();
    vantu.start(program, {});
    if (!vantu.waitForStarted(10000)) {
      state.SkipWithError("bin/Vantu did not start");
      return;
    }
    bool shown = false;
    while (!shown && clock.elapsed() < 30000 && vantu.state() == QProcess::Running) {
      shown = VantuWindowShown();
      if (!shown) QThread::msleep(5);
    }
    const double s = clock.nsecsElapsed() * 1e-9;
    state.SetIterationTime(s);
    vantu.kill();
    vantu.waitForFinished(10000);
    if (!shown) {
      state.SkipWithError("no main window within 30 s");
      return;
    }
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  state.counters["min_ms"] = 1e3 * lo;
  state.counters["max_ms"] = 1e3 * hi;
}

}  // namespace

BENCHMARK(BM_Process_StartToShownMainWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
