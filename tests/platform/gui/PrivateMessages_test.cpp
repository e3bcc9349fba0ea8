/*
 * Exercises numbered messages that travel to a widget as Qt events, either sent at once with a
 * result or posted to the queue. A recording window unpacks each event in its event handler, notes
 * the number and reacts to three of them, so the tests can look at the order, the flag and the
 * relayout count afterwards. Posted messages arrive only when the test flushes the queue with
 * sendPostedEvents. The last test follows the registered main window through showing, hiding and
 * deletion.
 */
#include "PrivateMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <vector>

#include "GuiTestApp.h"

namespace platform {
namespace {

// A window that records the private messages it gets, keeps a project-modified flag the way a main window
// does, and runs a counted "SizeAll" through the relayout coalescer.
class RecordingWindow : public QWidget {
 public:
  std::vector<int> received;
  bool modified = false;
  bool loading = false;
  int sizeAllRuns = 0;
  RelayoutCoalescer relayout;

 protected:
  bool event(QEvent* e) override {
    if (PrivateMessageEvent* m = AsPrivateMessage(e)) {
      received.push_back(m->Msg());
      // The flag is passed by reference and changed in the call; the result tells the sender its
      // new value.
      if (m->Msg() == kMsgProjectModified) m->SetResult(Apply_ProjectModifiedMessage(m->WParam(), loading, modified));
      // Deliver has to be called for each relayout message, since it also works off the pending
      // count, but it returns true for just one of a batch.
      if (m->Msg() == kMsgRelayout && relayout.Deliver()) ++sizeAllRuns;
      if (m->Msg() == kMsgSelectVenueItem) m->SetResult(m->WParam() + m->LParam());
      return true;
    }
    // Ordinary events must still reach QWidget, or showing and hiding would not work.
    return QWidget::event(e);
  }
};

class PrivateMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

TEST_F(PrivateMessagesTest, EveryNumberHasItsOwnEventType) {
  // A list kept by hand: a new message number is compared with the others only after it is added
  // here.
  const int numbers[] = {kMsgRedraw,    kMsgRelayout,     kMsgProjectModified,
                         kMsgAfterShow, kMsgAfterStartup, kMsgReadOnlyFile};
  for (int a : numbers) {
    EXPECT_GE(EventTypeOf(a), QEvent::User);
    for (int b : numbers) {
      if (a != b) {
        EXPECT_NE(EventTypeOf(a), EventTypeOf(b));
      }
    }
  }
  QEvent plain(QEvent::Show);
  EXPECT_EQ(AsPrivateMessage(&plain), nullptr);
}

TEST_F(PrivateMessagesTest, SentMessageReturnsTheHandlersResult) {
  RecordingWindow w;
  EXPECT_EQ(Send_PrivateMessage(&w, kMsgSelectVenueItem, 40, 2), 42);
  EXPECT_EQ(w.received, std::vector<int>{kMsgSelectVenueItem});
  EXPECT_EQ(Send_PrivateMessage(nullptr, kMsgSelectVenueItem, 1, 1), 0);
}

TEST_F(PrivateMessagesTest, TenResizesInOneTurnCostOneRelayout) {
  RecordingWindow w;
  for (int i = 0; i < 10; ++i) w.relayout.Post(&w);
  EXPECT_EQ(w.relayout.Pending(), 10);
  QCoreApplication::sendPostedEvents(&w);
  // The events themselves are not merged. All ten are received, and only the costly work behind
  // them is reduced to one run.
  EXPECT_EQ(w.received.size(), 10u);
  EXPECT_EQ(w.sizeAllRuns, 1);
  EXPECT_EQ(w.relayout.Pending(), 0);
  w.relayout.Post(&w);  // a later resize gets its own re-layout
  QCoreApplication::sendPostedEvents(&w);
  EXPECT_EQ(w.sizeAllRuns, 2);
}

TEST_F(PrivateMessagesTest, RemovingOneNumberLeavesTheOthersQueued) {
  RecordingWindow w;
  Post_PrivateMessage(&w, kMsgProjectModified, 2);
  Post_PrivateMessage(&w, kMsgRedraw, 1);
  Post_PrivateMessage(&w, kMsgProjectModified, 2);
  Remove_PostedMessages(&w, kMsgProjectModified);
  QCoreApplication::sendPostedEvents(&w);
  EXPECT_EQ(w.received, std::vector<int>{kMsgRedraw});
  // Had either removed message been delivered, its value 2 would have set the flag.
  EXPECT_FALSE(w.modified);
}

TEST_F(PrivateMessagesTest, ModifiedMessageMarksUnlessLoadingAndMinusOneClears) {
  struct Case {
    bool before;
    bool loading;
    std::intptr_t wParam;
    bool after;
  };
  // Loading suppresses marking but not clearing, and it leaves a flag that is already set alone,
  // as the last row shows.
  const Case cases[] = {
      {false, false, 2, true},
      {false, true, 2, false},
      {true, false, kModifiedClear, false},
      {true, true, kModifiedClear, false},
      {false, false, 0, true},
      {true, true, 5, true},
  };
  for (const Case& c : cases) {
    bool modified = c.before;
    EXPECT_EQ(Apply_ProjectModifiedMessage(c.wParam, c.loading, modified), c.after);
    EXPECT_EQ(modified, c.after);
  }
}

TEST_F(PrivateMessagesTest, MainWindowIsReadyOnceShown) {
  // Allocated on the heap so the test can delete it and see that the registered pointer resets
  // itself.
  auto* w = new RecordingWindow;
  Set_MainWindow(w);
  EXPECT_EQ(Get_MainWindow(), w);
  EXPECT_FALSE(IsMainWindowReady());
  w->show();
  EXPECT_TRUE(IsMainWindowReady());
  w->hide();
  EXPECT_TRUE(IsMainWindowReady());  // shown once is enough
  delete w;
  EXPECT_EQ(Get_MainWindow(), nullptr);
  EXPECT_FALSE(IsMainWindowReady());
  // The registration is global, so it is left empty for the tests that follow.
  Set_MainWindow(nullptr);
}

}  // namespace
}  // namespace platform
