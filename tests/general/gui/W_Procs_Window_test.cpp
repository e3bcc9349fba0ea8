/*
 * Checks the helpers around the main window: modified messages, message boxes, clipboard, modifier
 * keys, form placement, screen resolution, and aborting a worker thread with Escape. Main window,
 * modifier query and Escape latch are shared global state, so the fixtures reset them.
 * Send_MainFormModified gets its answer back at once, whereas posted messages wait until
 * sendPostedEvents runs. The thread tests let a worker report its steps through
 * Call_ProgressEvent, which turns a pressed Escape into an EMTAbort exception inside the worker.
 */
#include "W_Procs_Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include "../../platform/gui/GuiTestApp.h"
#include "ByteStream.h"
#include "EscapeLatch.h"
#include "FormPlacement.h"
#include "MessageBoxes.h"
#include "PlatformHooks.h"
#include "PrivateMessages.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Thread.h"

namespace {

// A stand-in main form that keeps the project-modified flag the way the designer's main window does.
class FakeMainForm : public QWidget {
 public:
  bool modified = false;
  bool loading = false;
  int modifiedMessages = 0;

 protected:
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      if (m->Msg() == platform::kMsgProjectModified) {
        ++modifiedMessages;
        // The result travels back in the event and is what Send_MainFormModified returns to its
        // caller.
        m->SetResult(platform::Apply_ProjectModifiedMessage(m->WParam(), loading, modified) ? 1 : 0);
      }
      // Private messages end here even when the number is another one, so QWidget never sees them.
      return true;
    }
    return QWidget::event(e);
  }
};

class WindowProcsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    Init_GeneralGui();
  }
  void TearDown() override {
    // The registered window is a local of the test body and is already destroyed here, so the
    // pointer must not stay behind.
    platform::Set_MainWindow(nullptr);
    platform::Set_ModifierQuery(nullptr);
  }
};

TEST_F(WindowProcsTest, ModifiedMessageMarksTheProjectUnlessLoading) {
  FakeMainForm main;
  platform::Set_MainWindow(&main);
  EXPECT_FALSE(Send_MainFormModified(2));  // not shown yet: not ready
  EXPECT_EQ(main.modifiedMessages, 0);
  main.show();
  ASSERT_TRUE(IsMainFormReady());
  main.loading = true;
  // The message does arrive this time, but a form that is still loading refuses the mark.
  EXPECT_FALSE(Send_MainFormModified(2));
  EXPECT_FALSE(main.modified);
  main.loading = false;
  EXPECT_TRUE(Send_MainFormModified(2));
  EXPECT_TRUE(main.modified);
  // A parameter of -1 clears the flag where 2 sets it. False is no failure here: the result
  // matches the flag after the call.
  EXPECT_FALSE(Send_MainFormModified(-1));
  EXPECT_FALSE(main.modified);
}

TEST_F(WindowProcsTest, ClearModifiedWinsOverPendingMarks) {
  FakeMainForm main;
  main.show();
  platform::Set_MainWindow(&main);
  // Posted messages stay queued until sendPostedEvents, so both marks are still pending when the
  // clear is posted.
  Post_MainFormMessage(platform::kMsgProjectModified, 2, 0);
  Post_MainFormMessage(platform::kMsgProjectModified, 2, 0);
  Post_ClearModified();
  QCoreApplication::sendPostedEvents(&main);
  EXPECT_FALSE(main.modified);
  EXPECT_EQ(main.modifiedMessages, 1);  // the two marks were taken out of the queue
  // Only marks already waiting are dropped; one posted after the clear counts again.
  Post_MainFormMessage(platform::kMsgProjectModified, 2, 0);
  QCoreApplication::sendPostedEvents(&main);
  EXPECT_TRUE(main.modified);
}

// Passes if nothing crashes: with no main window set, sending returns false and posting has no
// receiver.
TEST_F(WindowProcsTest, MessagesToAMissingMainFormGoNowhere) {
  EXPECT_FALSE(IsMainFormReady());
  EXPECT_FALSE(Send_MainFormModified(2));
  Post_MainFormMessage(platform::kMsgRedraw, 0, 0);
  Post_ClearModified();
  QCoreApplication::sendPostedEvents();
}

TEST_F(WindowProcsTest, DialogsShowTheirTextsAndReturnTheAnswer) {
  // Holds six answers for eight boxes, since the last two only inform and return nothing to check.
  platform::ScriptedResponder responder(
      {platform::mrOk, platform::mrCancel, platform::mrYes, platform::mrNo, platform::mrNo, platform::mrNone});
  platform::ScopedDialogResponder scope(&responder);
  EXPECT_TRUE(Confirm_OkCancel("one"));
  EXPECT_FALSE(Confirm_OkCancelFmt("Delete %d curves of %s? 100%%", {3, "graph"}));
  EXPECT_TRUE(Confirm_YesNo("three"));
  EXPECT_FALSE(Confirm_YesNo("four"));
  EXPECT_EQ(Ask_YesNoCancel("five"), platform::mrNo);
  EXPECT_EQ(Ask_YesNoCancel("six"), platform::mrCancel);  // closed without a button
  Show_InfoMsg("seven");
  Show_ErrorMsgFmt("Unable to open %s", {"x.vtl"});
  const auto& seen = responder.Requests();
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[1].text, "Delete 3 curves of graph? 100%");
  EXPECT_EQ(seen[1].buttons, unsigned{platform::mbOK | platform::mbCancel});
  EXPECT_EQ(seen[2].buttons, unsigned{platform::mbYes | platform::mbNo});
  EXPECT_EQ(seen[4].buttons, unsigned{platform::mbYes | platform::mbNo | platform::mbCancel});
  EXPECT_EQ(seen[6].kind, platform::MessageKind::Information);
  EXPECT_EQ(seen[7].kind, platform::MessageKind::Error);
  EXPECT_EQ(seen[7].text, "Unable to open x.vtl");
  // A placeholder without an argument becomes empty text instead of failing.
  EXPECT_EQ(Format_Message("%s and %s", {"a"}), "a and ");
}

TEST_F(WindowProcsTest, ClipboardRoutinesKeepExactBytes) {
  const int format = RegisterClipboardFormat("MTLib Graph Items");
  // Zero bytes and bytes above 0x7F would be cut or converted if the data were handled as text.
  const std::vector<uint8_t> payload = {0x00, 0x01, 0xFF, 0x00, 'x', 0x80};
  // Between open and close, both puts add to one clipboard content. Outside such a pair a put
  // replaces everything, as the text put near the end shows.
  Open_Clipboard();
  Put_ClipboardStream(format, payload);
  Put_ClipboardText("graph items");
  Close_Clipboard();
  // The old bytes must be replaced, not appended to.
  std::vector<uint8_t> back = {9, 9, 9};
  ASSERT_TRUE(Read_ClipboardToStream(format, back));
  EXPECT_EQ(back, payload);
  EXPECT_EQ(Get_ClipboardText(), "graph items");

  Put_ClipboardText("");  // changes nothing
  Put_ClipboardStream(format, {});
  EXPECT_TRUE(Read_ClipboardToStream(format, back));
  EXPECT_EQ(Get_ClipboardText(), "graph items");
  EXPECT_FALSE(Read_ClipboardToStream(RegisterClipboardFormat("MTLib Curves"), back));

  Put_ClipboardText("x = 1.5\xC2\xB0");
  EXPECT_EQ(Get_ClipboardText(), "x = 1.5\xC2\xB0");
  EXPECT_FALSE(Read_ClipboardToStream(format, back));  // a new content replaced the old one
}

TEST_F(WindowProcsTest, ClipboardStreamsRoundTripFromTheirStart) {
  const int format = RegisterClipboardFormat("MTLib Curves");
  MemoryByteStream out;
  const uint8_t bytes[] = {1, 0, 2, 0, 3, 255};
  out.Write(bytes, sizeof bytes);  // the position is at the end: the put still copies from the start
  Put_ClipboardStream(format, out);
  MemoryByteStream in;
  ASSERT_TRUE(Read_ClipboardToStream(format, in));
  // The stream is rewound after filling, so the caller can read at once without seeking.
  EXPECT_EQ(in.Position(), 0);
  ASSERT_EQ(in.Size(), 6);
  uint8_t back[6] = {};
  EXPECT_EQ(in.Read(back, 6), 6u);
  EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(back)));
  MemoryByteStream empty;
  // An empty stream puts nothing, so reading its format fails instead of succeeding with zero
  // bytes.
  Put_ClipboardStream(RegisterClipboardFormat("MTLib Graph Items"), empty);  // nothing
  EXPECT_FALSE(Read_ClipboardToStream(RegisterClipboardFormat("MTLib Graph Items"), in));
}

TEST_F(WindowProcsTest, ModifierKeysAreInjected) {
  platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
  EXPECT_TRUE(IsCtrlDown());
  EXPECT_FALSE(IsShiftDown());
  EXPECT_FALSE(IsCtrlShiftDown());
  // The general key test also answers from the injected query for Ctrl, not from the real
  // keyboard.
  EXPECT_TRUE(IsKeyDown(Qt::Key_Control));
  platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier); });
  EXPECT_TRUE(IsCtrlShiftDown());
  platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(); });
  EXPECT_FALSE(IsCtrlDown());
  EXPECT_FALSE(IsEscapePressed());
  Wait_EscapeUp();  // up: at once
}

TEST_F(WindowProcsTest, FormNextToAControlAndClientRects) {
  QWidget main;
  main.setGeometry(50, 50, 600, 400);
  main.show();
  platform::Set_MainWindow(&main);
  QWidget* control = new QWidget(&main);
  control->setGeometry(100, 80, 120, 40);
  control->show();
  QWidget form;
  form.resize(60, 30);
  Place_FormNextToControl(control, &form, 0);
  EXPECT_EQ(form.pos(), control->mapToGlobal(QPoint(0, 30)));
  Place_FormNextToControl(control, &form, 3);
  // The control is 120 wide, so x = 119 is its last column and the form overlaps it by one pixel.
  EXPECT_EQ(form.pos(), control->mapToGlobal(QPoint(119, 0)));
  // The control sits at (100, 80) in its parent, and that offset is added to both corners.
  EXPECT_EQ(ClientRectToParent(TRect{0, 0, 10, 5}, control), (TRect{100, 80, 110, 85}));
  // A top-level window has no parent to convert to, so the result is an empty rectangle.
  EXPECT_EQ(ClientRectToParent(TRect{0, 0, 10, 5}, &main), (TRect{}));
}

TEST_F(WindowProcsTest, StartUpRecordsTheScreenResolution) {
  platform::Set_ScreenPpiForTests(96);
  // Runs again after the fixture's call because the resolution is recorded at start-up; the new
  // value would not be picked up otherwise.
  Init_GeneralGui();
  EXPECT_EQ(Get_ScreenPixelsPerInch(), 96);
  // 25.4 mm is one inch, hence 96 pixels at 96 per inch.
  EXPECT_EQ(MarginUnitToPixels(mu_Millimeter, 25.4), 96);
  EXPECT_DOUBLE_EQ(PixelsToMarginUnit(mu_Inch, 96), 1.0);
  EXPECT_EQ(Get_ScreenDPI(), (TPoint{96, 96}));
  QImage image(10, 10, QImage::Format_RGB32);
  // 11811 dots per metre * 0.0254 = 299.9994, so the result has to be rounded, not cut, to reach
  // 300.
  image.setDotsPerMeterX(11811);  // 300 dpi
  image.setDotsPerMeterY(11811);
  EXPECT_EQ(Get_DeviceDPI(&image), (TPoint{300, 300}));
  platform::Set_ScreenPpiForTests(0);
}

}  // namespace

namespace {

// A worker that counts to its total, reporting each step through Call_ProgressEvent with an event that asks
// whether Escape was pressed (the Qt-free hook, as the library's long loops do).
class CountingWorker : public TMyThread {
 public:
  explicit CountingWorker(int32_t total) : TMyThread(true), total_(total) {}
  // Waits here because Execute uses members of this class, which are gone by the time the base
  // destructor runs.
  ~CountingWorker() override { WaitFor(); }

  // These flags are shared between the worker and the test thread, hence atomic.
  std::atomic<bool> aborted{false};
  std::atomic<bool> otherError{false};
  std::atomic<bool> release{false};

 protected:
  void Execute() override {
    SetProcessTotal(total_);
    const TProcNotifyEvent escape = [](int32_t, int32_t) { return platform::Hook_IsEscapePressed(); };
    try {
      for (int32_t step = 1; step <= total_; ++step) {
        // Stored before the progress call, so a step that aborts is still visible in
        // ProcessStep().
        SetProcessStep(step);
        Call_ProgressEvent(step, total_, escape);
        // Wait at step 3 until the test has pressed Escape (or released the worker).
        while (step == 3 && !release.load()) QThread::msleep(1);
      }
    } catch (const EMTAbort&) {
      aborted = true;
    } catch (...) {
      // Keeps any other exception inside the thread and lets the test report it.
      otherError = true;
    }
  }

 private:
  const int32_t total_;
};

class ThreadGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    Init_GeneralGui();
    // Drops an Escape press left over from earlier, which would abort the next worker at its first
    // step.
    platform::EscapeLatch::Reset();
  }
  void TearDown() override { platform::EscapeLatch::Reset(); }
};

TEST_F(ThreadGuiTest, WorkerRunsToItsTotalWithoutEscape) {
  CountingWorker worker(10);
  // Set before the start so that the wait at step 3 is skipped.
  worker.release = true;
  worker.Start();
  worker.WaitFor();
  EXPECT_FALSE(worker.aborted);
  EXPECT_FALSE(worker.otherError);
  EXPECT_EQ(worker.ProcessTotal(), 10);
  EXPECT_EQ(worker.ProcessStep(), 10);
}

TEST_F(ThreadGuiTest, EscapeOnTheGuiAbortsTheWorkerWithEMTAbort) {
  CountingWorker worker(1000);
  worker.Start();
  while (worker.ProcessStep() < 3) QThread::msleep(1);
  QWidget w;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &press);
  // The key is up again before the worker is released, so the press must be remembered; asking for
  // the current key state would miss it.
  QCoreApplication::sendEvent(&w, &up);
  worker.release = true;
  worker.WaitFor();
  EXPECT_TRUE(worker.aborted);
  EXPECT_FALSE(worker.otherError);
  EXPECT_EQ(worker.ProcessStep(), 4);  // the first step after the press reported the abort
  EXPECT_FALSE(IsEscapePressed());     // the worker consumed the press
}

TEST(ProgressEvent, AbortTextAndTotals) {
  try {
    // An event that returns true asks for the abort, which reaches the caller as an exception.
    Call_ProgressEvent(1, 2, [](int32_t, int32_t) { return true; });
    FAIL() << "no abort";
  } catch (const EMTAbort& e) {
    EXPECT_STREQ(e.what(), "The process has been aborted");
  }
  EXPECT_NO_THROW(Call_ProgressEvent(1, 2, [](int32_t, int32_t) { return false; }));
  // An empty event counts as no request to abort and must not be called.
  EXPECT_NO_THROW(Call_ProgressEvent(1, 2, TProcNotifyEvent()));
}

}  // namespace
