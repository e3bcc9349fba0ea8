#pragma once

#include <QApplication>
#include <QDir>
#include <QString>

// The one QApplication of a GUI test program, created on first use on the main thread and kept until exit.
inline QApplication& GuiTestApp() {
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Folder for the pictures a test renders for a human look (created when missing).
inline QString ScreenshotFolder() {
  const QString folder = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
  QDir().mkpath(folder);
  return folder;
}
