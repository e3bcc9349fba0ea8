#pragma once

// A user's day with the designer: the first start, a Vantu64 project typed in with keys, its design from the
// menu, and the menu entries, keys and files a user reaches from there.  Every step is checked on the model
// and on the screen.

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "AcceptanceSupport.h"
#include "KO_Speaker_Form.h"
#include "MTNEdit.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace acceptance_day {

namespace fs = std::filesystem;

inline std::string DayReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of a folder by name, with its bytes.
inline std::map<std::string, std::string> DayFolderFiles(const std::string& aFolder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(aFolder))
    if (e.is_regular_file()) files[e.path().filename().string()] = DayReadAll(e.path().string());
  return files;
}

// The entry of a menu by its caption (nullptr when there is none).
inline QAction* DayMenuEntry(QMenu* aMenu, const QString& aText) {
  for (QAction* e : aMenu->actions())
    if (e->text().section(QLatin1Char('\t'), 0, 0) == aText) return e;
  return nullptr;
}

// Counts the paint events a widget gets.
class DayPaintCounter : public QObject {
 public:
  explicit DayPaintCounter(QWidget& aWidget) { aWidget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// The level of a linear pressure, dB re 20 uPa.
inline double DayLevel(double aPressure) { return 20.0 * std::log10(aPressure / 2e-5); }

// The venue items the user types: from x1 to x2 at heights y1, y2, with the target levels.
struct DayVenueItem {
  int spl1, spl2, x1, x2, y1, y2;
  const char* label;
};
inline constexpr DayVenueItem kDayItems[3] = {
    {94, 88, 2, 12, 0, 0, "Stalls"}, {88, 84, 12, 22, 0, 1, "Rear"}, {84, 80, 22, 30, 1, 2, "Gallery"}};
inline constexpr int kDayHeight = 4;
inline constexpr int kDayTilt = 3;

class DayTest : public acceptance::AcceptanceTest {
 protected:
  TActions_KOMain& A() { return window->Actions(); }

  // One key to the widget with the keyboard focus, as a keyboard delivers it.
  void Press(Qt::Key aKey, Qt::KeyboardModifiers aMods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no focus";
    QTest::keyClick(w, aKey, aMods);
    kotest::Deliver(1);
  }
  // Digits (or a label) typed one after the other into whatever has the focus (the first opens a grid cell's editor).
  void Type(const std::string& aDigits) {
    for (char c : aDigits) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr) << "no focus";
      QTest::keyClick(w, c);
    }
    kotest::Deliver(1);
  }
  // A menu entry chosen, in the active window (a closed dialog leaves no window active on this platform).
  void Trigger(QMenu* aMenu, const QString& aText) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAction* e = DayMenuEntry(aMenu, aText);
    ASSERT_NE(e, nullptr) << aText.toStdString();
    A().Dispatcher().updateFor(window.get());
    ASSERT_TRUE(e->isEnabled()) << aText.toStdString();
    e->trigger();
    kotest::Deliver();
  }

  // The first start: the units question answered "Meter", the window active with its pages.
  void FirstStart() {
    Start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // File > New project, Vantu64 through the speaker choice (F8), then height, tilt and the three venue items
  // typed: Tab, digits and Enter (the first item added from Edit > Add venue item by its keys, the others with
  // Insert), and each item's label.
  void TypeTheProject() {
    Trigger(A().Menu_File, QStringLiteral("&New project"));
    TFrame_Simul& page = SimulPage();
    {
      uitest::ModalAnswerer answer([](QDialog& d) {
        if (auto* speaker = dynamic_cast<TForm_Speaker*>(&d))
          QTest::mouseClick(speaker->Buttons[spt_Vantu64], Qt::LeftButton);
        else
          d.reject();
      });
      page.Grid_Venue->setFocus();
      Press(Qt::Key_F8);
      ASSERT_EQ(answer.Seen(), std::vector<std::string>{"Form_Speaker"});
    }
    // The window is active again once the dialog has gone.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Into the height edit as the Tab key brings the user there (its text selected), then on to the tilt.
    page.NEd_Speaker_Height->setFocus(Qt::TabFocusReason);
    Type(std::to_string(kDayHeight));
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page.NEd_Speaker_Angle) << "Tab goes from the height to the tilt";
    Type(std::to_string(kDayTilt));
    Press(Qt::Key_Tab);

    // Edit > Add venue item by its keys: Alt+E opens the menu, A takes the entry.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Press(Qt::Key_E, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, A().Menu_Edit) << "Alt+E opens the Edit menu";
    QTest::keyClick(menu, Qt::Key_A);
    kotest::Deliver();
    ASSERT_EQ(SimulPage().Grid_Venue->rowCount(), 1);
    for (int r = 0; r < 3; ++r) {
      if (r > 0) {
        page.Grid_Venue->setFocus();
        Press(Qt::Key_Insert);
      }
      ASSERT_EQ(page.Grid_Venue->currentRow(), r);
      ASSERT_EQ(page.Grid_Venue->currentColumn(), TFrame_Simul::kColSPL1);
      if (QApplication::focusWidget() == nullptr || !page.Grid_Venue->isAncestorOf(QApplication::focusWidget()))
        page.Grid_Venue->setFocus();
      const DayVenueItem& it = kDayItems[r];
      const int values[6] = {it.spl1, it.spl2, it.x1, it.x2, it.y1, it.y2};
      for (int c = 0; c < 6; ++c) {
        Type(std::to_string(values[c]));
        Press(Qt::Key_Tab);
      }
      Type(it.label);
      Press(Qt::Key_Return);
    }
  }

  // The design, from Processing > Optimize.
  void OptimiseFromTheMenu() {
    Trigger(A().Menu_Processing, QStringLiteral("&Optimize"));
    ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  }

  std::string ScreenshotPath(const std::string& aName) const {
    return (ScreenshotFolder() + "/" + QString::fromStdString(aName)).toStdString();
  }
};

}  // namespace acceptance_day
