#include "EscapeLatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <thread>

#include "GuiTestApp.h"
#include "PlatformHooks.h"

namespace platform {
namespace {

class EscapeLatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    EscapeLatch::Install();
    EscapeLatch::Reset();
  }
  void TearDown() override { EscapeLatch::Reset(); }

  static void PostKey(QObject* target, QEvent::Type type, int key, bool autoRepeat = false) {
    QCoreApplication::postEvent(target, new QKeyEvent(type, key, Qt::NoModifier, QString(), autoRepeat));
  }
  static void Deliver() { QCoreApplication::sendPostedEvents(); }
};

TEST_F(EscapeLatchTest, PressIsLatchedAndReadOnce) {
  QWidget w;
  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);
  Deliver();
  EXPECT_TRUE(EscapeLatch::IsEscapePressed());
  EXPECT_FALSE(EscapeLatch::IsEscapePressed());
  EXPECT_FALSE(Hook_IsEscapePressed());
}

TEST_F(EscapeLatchTest, QtFreeCodeSeesTheLatchThroughTheHooks) {
  QWidget w;
  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);
  Deliver();
  EXPECT_TRUE(Hook_IsEscapePressed());
  EXPECT_FALSE(Hook_IsEscapePressed());
}

TEST_F(EscapeLatchTest, HeldKeyReadsPressedUntilReleased) {
  QWidget w;
  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape, true);  // auto-repeat release: still held
  Deliver();
  EXPECT_TRUE(EscapeLatch::IsKeyDown(Qt::Key_Escape));
  EXPECT_TRUE(EscapeLatch::IsEscapePressed());
  EXPECT_TRUE(EscapeLatch::IsEscapePressed());
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);
  Deliver();
  EXPECT_FALSE(EscapeLatch::IsEscapePressed());
  EXPECT_FALSE(EscapeLatch::IsKeyDown(Qt::Key_Escape));
}

TEST_F(EscapeLatchTest, WaitReturnsAtOnceWhenUpAndOnReleaseOrTimeLimitWhenDown) {
  EscapeLatch::Wait_EscapeUp();  // up: returns at once
  QWidget w;
  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  Deliver();
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);  // the wait's own pumping delivers the release
  EscapeLatch::Wait_EscapeUp();
  EXPECT_FALSE(EscapeLatch::IsKeyDown(Qt::Key_Escape));

  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  Deliver();
  QElapsedTimer timer;
  timer.start();
  EscapeLatch::Wait_EscapeUp();  // the release never comes: bounded by the time limit
  EXPECT_GE(timer.elapsed(), EscapeLatch::kEscapeWaitLimitMs - 50);
  EXPECT_TRUE(EscapeLatch::IsKeyDown(Qt::Key_Escape));
}

TEST_F(EscapeLatchTest, BusyScopeDropsInputButSeesEscape) {
  QPushButton button("Go");
  button.resize(80, 30);
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  auto postClick = [&] {
    const QPointF at(10, 10);
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  };
  {
    BusyScope busy;
    EXPECT_TRUE(BusyScope::Active());
    postClick();
    PostKey(&button, QEvent::KeyPress, Qt::Key_Escape);
    PostKey(&button, QEvent::KeyRelease, Qt::Key_Escape);
    Deliver();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(EscapeLatch::IsEscapePressed());
    EXPECT_FALSE(EscapeLatch::IsEscapePressed());
  }
  EXPECT_FALSE(BusyScope::Active());
  postClick();
  Deliver();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EscapeLatchTest, ModifierQueryCanBeInjected) {
  Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier); });
  EXPECT_TRUE(Query_KeyboardModifiers().testFlag(Qt::ControlModifier));
  EXPECT_TRUE(Query_KeyboardModifiers().testFlag(Qt::ShiftModifier));
  Set_ModifierQuery(nullptr);
  EXPECT_FALSE(Query_KeyboardModifiers().testFlag(Qt::ControlModifier));
}

TEST_F(EscapeLatchTest, WorkerCallsRunOnTheGuiThreadThroughTheSynchronisationHook) {
  const QThread* gui = QCoreApplication::instance()->thread();
  std::atomic<bool> ranOnGui{false};
  std::atomic<bool> done{false};
  auto call = [&] { ranOnGui = QThread::currentThread() == gui; };
  std::thread worker([&] {
    Hook_SynchronizeCall(call);
    done = true;
  });
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  worker.join();
  EXPECT_TRUE(done.load());
  EXPECT_TRUE(ranOnGui.load());
  // On the GUI thread itself the call runs at once.
  ranOnGui = false;
  Hook_SynchronizeCall(call);
  EXPECT_TRUE(ranOnGui.load());
}

}  // namespace
}  // namespace platform
