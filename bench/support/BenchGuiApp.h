#pragma once

// The one application object of a GUI benchmark program, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.  App is QApplication for benchmarks of widgets, QGuiApplication for those of painting only; the
// caller includes the header of the class it names.  Every benchmark file of a program shares the one object.

#include <QCoreApplication>

#include <cstdlib>

namespace benchsupport {

template <class App>
App& OffscreenBenchApp() {
  static int argc = 1;
  static char name[] = "vantu_bench";
  static char* argv[] = {name, nullptr};
  static App* app = [] {
    if (auto* existing = qobject_cast<App*>(QCoreApplication::instance())) return existing;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new App(argc, argv);
  }();
  return *app;
}

}  // namespace benchsupport
