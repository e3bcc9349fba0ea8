#pragma once

// The application of a GUI fuzz target: one QApplication on the offscreen platform (unless the environment
// names another), made at the first input and kept until the process ends.

#include <QApplication>

#include <cstdlib>

namespace fuzzgui {

inline void EnsureOffscreenApp() {
  static int argc = 1;
  static char name[] = "fuzz_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  (void)app;
}

}  // namespace fuzzgui
