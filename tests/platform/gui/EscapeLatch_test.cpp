/*
 * Checks that an Escape press is remembered until code asks for it, that input is dropped while a
 * busy scope lives, and that worker threads can have calls run on the GUI thread. Key events are
 * posted to a widget and delivered by hand, and the latch watches them on their way; Qt-free code
 * reads the same state through hooks. The latch is static, so the fixture resets it before and
 * after each test. The thread tests depend on the GUI thread processing events.
 */
#include "EscapeLatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "DT_Thread.h"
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
    // Qt deletes a posted event after delivery, so it has to come from new.
    QCoreApplication::postEvent(target, new QKeyEvent(type, key, Qt::NoModifier, QString(), autoRepeat));
  }
  // Delivers what has been posted and returns, without waiting for events from the window system.
  static void Deliver() { QCoreApplication::sendPostedEvents(); }
};

TEST_F(EscapeLatchTest, PressIsLatchedAndReadOnce) {
  QWidget w;
  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);
  Deliver();
  // The key is already up again by now, yet the press is still reported, once. The first read uses
  // it up, for the hook as well.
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
  // A second read still gives true, unlike after a short press, because the key counts as held.
  EXPECT_TRUE(EscapeLatch::IsEscapePressed());
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);
  Deliver();
  // The reads made while the key was down have used up the press, so nothing is left over after
  // the release.
  EXPECT_FALSE(EscapeLatch::IsEscapePressed());
  EXPECT_FALSE(EscapeLatch::IsKeyDown(Qt::Key_Escape));
}

TEST_F(EscapeLatchTest, WaitReturnsAtOnceWhenUpAndOnReleaseOrTimeLimitWhenDown) {
  EscapeLatch::Wait_EscapeUp();  // up: returns at once
  QWidget w;
  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  Deliver();
  // Posted but not delivered, so the key still counts as down when the wait begins.
  PostKey(&w, QEvent::KeyRelease, Qt::Key_Escape);  // the wait's own pumping delivers the release
  EscapeLatch::Wait_EscapeUp();
  EXPECT_FALSE(EscapeLatch::IsKeyDown(Qt::Key_Escape));

  PostKey(&w, QEvent::KeyPress, Qt::Key_Escape);
  Deliver();
  QElapsedTimer timer;
  timer.start();
  EscapeLatch::Wait_EscapeUp();  // the release never comes: bounded by the time limit
  // Allows 50 ms below the limit for differences between the clocks. The key stays down at the
  // end, which the reset in TearDown clears up.
  EXPECT_GE(timer.elapsed(), EscapeLatch::kEscapeWaitLimitMs - 50);
  EXPECT_TRUE(EscapeLatch::IsKeyDown(Qt::Key_Escape));
}

TEST_F(EscapeLatchTest, BusyScopeDropsInputButSeesEscape) {
  QPushButton button("Go");
  button.resize(80, 30);
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  // A button reports a click only after a press and a release inside it, so both are posted.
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
  // One click and not two: the click posted during the busy scope was discarded, not kept for
  // later.
  EXPECT_EQ(clicks, 1);
}

TEST_F(EscapeLatchTest, ModifierQueryCanBeInjected) {
  Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier); });
  EXPECT_TRUE(Query_KeyboardModifiers().testFlag(Qt::ControlModifier));
  EXPECT_TRUE(Query_KeyboardModifiers().testFlag(Qt::ShiftModifier));
  // Null takes the injected query out again, so that later tests do not see its made-up modifiers.
  Set_ModifierQuery(nullptr);
  EXPECT_FALSE(Query_KeyboardModifiers().testFlag(Qt::ControlModifier));
}

TEST_F(EscapeLatchTest, WorkerCallsRunOnTheGuiThreadThroughTheSynchronisationHook) {
  const QThread* gui = QCoreApplication::instance()->thread();
  std::atomic<bool> ranOnGui{false};
  std::atomic<bool> done{false};
  auto call = [&] { ranOnGui = QThread::currentThread() == gui; };
  // The call needs the GUI thread, so that thread processes events in the loop below before it
  // joins; joining first would leave each thread waiting for the other.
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
  // No events are processed between this call and the check, so the call has to run directly and
  // not through the queue.
  Hook_SynchronizeCall(call);
  EXPECT_TRUE(ranOnGui.load());
}

TEST_F(EscapeLatchTest, ImportWorkerDestroyedOnTheGuiThreadWhileItWaitsForItEnds) {
  // A stream file of three data sets.
  std::string bytes;
  // Writes a string as a four-byte length followed by its bytes; an empty one is just four zero
  // bytes.
  const auto put = [&bytes](const std::string& text) {
    const auto n = static_cast<int32_t>(text.size());
    bytes.append(reinterpret_cast<const char*>(&n), 4).append(text);
  };
  put("TURO StreamData 000 1.000");
  put("");
  for (int k = 0; k < 3; ++k) {
    put("Data_Format=Real\r\n");
    const double values[] = {100.0, 1.0, 200.0, 2.0};
    // The length is in bytes: four doubles of eight bytes give 32.
    const int32_t n = sizeof values;
    bytes.append(reinterpret_cast<const char*>(&n), 4).append(reinterpret_cast<const char*>(values), sizeof values);
  }
  const std::string path = QDir::tempPath().toStdString() + "/vantu_escape_latch_worker.tups";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // worker opens it.
  std::ofstream(path, std::ios::binary) << bytes;

  std::atomic<int> progress{0};
  auto worker = TDatThread::Create({path}, 0, 0, dsg_Not, "", "");
  // Set before the start, so the worker's first progress call already finds it.
  worker->Set_ProgressProc([&](TObject*, int32_t, int32_t) { ++progress; });
  worker->Start();
  // Without events processed here the worker soon waits in its first progress call for this thread, which then
  // goes into the destructor: the destructor's pump lets the call run, the terminated worker skips the rest and
  // ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QElapsedTimer timer;
  timer.start();
  worker.reset();
  // The bound turns a slow shutdown into a failure.
  EXPECT_LT(timer.elapsed(), 5000);
  // At least one call got through, although no events were processed here before the destructor
  // ran.
  EXPECT_GE(progress.load(), 1);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace platform
