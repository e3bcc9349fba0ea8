#pragma once

// The application of GUI tests that measure or look at text: DejaVu Sans 9 pt registered from the system's font
// file and used as the application font, the screen's resolution fixed at 96 dpi, so that text metrics and
// rendered pictures are the same on every machine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "../platform/gui/GuiTestApp.h"
#include "FormPlacement.h"

inline QApplication& DejaVuTestApp() {
  static const bool ready = [] {
    qputenv("QT_FONT_DPI", "96");
    GuiTestApp();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_GE(id, 0) << "DejaVu Sans is missing (Debian package fonts-dejavu-core)";
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    platform::Set_ScreenPpiForTests(96);
    EXPECT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), 96);
    return true;
  }();
  (void)ready;
  return GuiTestApp();
}
