/*
 * Checks how a form's position is corrected so that it stays reachable. Compute_FormPosition is
 * tried alone with plain rectangles; Place_WidgetAt is then tried on real widgets, where the
 * screen's available area and the registered main window supply those rectangles. The main window
 * and the injected PPI outlive a call, so the tests that set them also reset them.
 */
#include "FormPlacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "GuiTestApp.h"
#include "PrivateMessages.h"

namespace platform {
namespace {

class FormPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

TEST_F(FormPlacementTest, PositionIsPulledIntoTheWorkAreaAndTheMainWindow) {
  const QRect work(0, 0, 1000, 800);
  struct Case {
    QPoint p;
    QSize size;
    std::optional<QRect> main;
    QPoint expected;
  };
  // The size counts against the work area but not against the main window: 900 + 200 passes 1000,
  // so x becomes 800, while in the last case x becomes 300 + 400 = 700, the main window's edge
  // itself.
  const Case cases[] = {
      {{100, 100}, {200, 100}, std::nullopt, {100, 100}},              // fits
      {{900, 750}, {200, 100}, std::nullopt, {800, 700}},              // right and bottom edges pulled back
      {{-50, -20}, {200, 100}, std::nullopt, {0, 0}},                  // clamped to left and top
      {{900, 100}, {1200, 100}, std::nullopt, {0, 100}},               // wider than the screen: left edge wins
      {{5, 5}, {200, 100}, QRect(300, 200, 400, 300), {300, 200}},     // into the main window
      {{790, 650}, {100, 50}, QRect(300, 200, 400, 300), {700, 500}},  // main window's right/bottom edges
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compute_FormPosition(c.p, c.size, work, c.main), c.expected) << c.p.x() << "," << c.p.y();
  }
}

TEST_F(FormPlacementTest, FormPlacedOutsideTheScreenIsPulledInside) {
  QWidget form;
  form.resize(200, 150);
  form.show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  Place_WidgetAt(area.bottomRight() + QPoint(5000, 5000), &form, true);
  const QRect placed = form.frameGeometry();
  EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " in " << area.width() << "x"
                                     << area.height();
  // QRect::right() is left + width - 1 on both sides, so equality means the frame is flush with
  // the edge.
  EXPECT_EQ(placed.right(), area.right());
  EXPECT_EQ(placed.bottom(), area.bottom());
  EXPECT_EQ(AvailableGeometryAt(QPoint(-100000, -100000)), area);  // nearest screen
}

TEST_F(FormPlacementTest, NotFreeKeepsTheFormInsideTheMainWindow) {
  QWidget main;
  main.setGeometry(100, 100, 400, 300);
  main.show();
  Set_MainWindow(&main);
  QWidget form;
  form.resize(50, 40);
  Place_WidgetAt(QPoint(0, 0), &form, false);
  EXPECT_EQ(form.pos(), main.frameGeometry().topLeft());
  Place_WidgetAt(QPoint(0, 0), &form, true);
  EXPECT_EQ(form.pos(), QPoint(0, 0));
  // The widget lives on this test's stack, so its registration must end before it does.
  Set_MainWindow(nullptr);
}

TEST_F(FormPlacementTest, ScreenPpiCanBeInjected) {
  Set_ScreenPpiForTests(120);
  EXPECT_EQ(Get_ScreenPpi(), 120);
  // Zero withdraws the injected value, and a positive one is found again.
  Set_ScreenPpiForTests(0);
  EXPECT_GT(Get_ScreenPpi(), 0);
}

}  // namespace
}  // namespace platform
