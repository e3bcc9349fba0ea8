#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace platform {

// Private window messages of the designer.  The numbers are the ones the program has always used; they never
// leave the process (nothing stores or sends them elsewhere), each only names one meaning.
constexpr int kMsgRedraw = 0x8001;                 // redraw (wParam 1 = reset)
constexpr int kMsgSelectVenueItem = 0x8002;        // select a venue item (sent)
constexpr int kMsgPreferences = 0x8003;            // open the preferences
constexpr int kMsgCurveColorDialog = 0x8801;       // curve colour dialog
constexpr int kMsgRelayout = 0x8803;               // re-layout after a resize (de-duplicated)
constexpr int kMsgSplittersHalf = 0x8804;          // combined window: splitters to 50 %
constexpr int kMsgRangeLayoutStyle = 0x8805;       // range (lParam 0), layout (1), style manager (2)
constexpr int kMsgResetAxisRange = 0x8806;         // reset an axis range
constexpr int kMsgEditLegend = 0x8807;             // edit a legend
constexpr int kMsgGraphImport = 0x880A;            // import for the graph with that registry handle
constexpr int kMsgGraphPaste = 0x880B;             // paste for the graph with that registry handle
constexpr int kMsgGraphExport = 0x880C;            // export for the graph with that registry handle
constexpr int kMsgLayoutStyleAssigned = 0x880D;    // layout style assigned (sent; no receiver acts)
constexpr int kMsgUnselectCurves = 0x880E;         // unselect all curves
constexpr int kMsgRefreshTestGraph = 0x880F;       // refresh the test graph (wParam 1: show it first)
constexpr int kMsgStyleApplied = 0x8810;           // style applied
constexpr int kMsgProjectionMarkerMoved = 0x8811;  // projection marker moved
constexpr int kMsgEditProjectionMarker = 0x8812;   // edit the projection marker
constexpr int kMsgEditProperties = 0x9001;         // property dialog of an edit
constexpr int kMsgRichTextStyleManager = 0x9002;   // style manager for a rich-text editor (lParam 2)
constexpr int kMsgEditorStyleAssigned = 0x9003;    // editor style assigned (sent)
constexpr int kMsgProjectModified = 0x9801;        // project modified (wParam -1 clears)
constexpr int kMsgCommandLineFile = 0x9802;        // foreign command-line file
constexpr int kMsgAfterShow = 0x9803;              // after the main window was shown
constexpr int kMsgCaption = 0x9804;                // caption
constexpr int kMsgLegendStripRefresh = 0x9809;     // legend strip refresh
constexpr int kMsgFileNotice = 0x980D;             // file notices (1 newer, 2 partial)
constexpr int kMsgAfterStartup = 0x980E;           // after start-up
constexpr int kMsgAfterLoad = 0x9810;              // after a load
constexpr int kMsgReadOnlyFile = 0x9811;           // read-only file

// wParam of kMsgProjectModified that clears the flag; any other value marks the project modified.
constexpr std::intptr_t kModifiedClear = -1;

// The Qt event type of a private message number.  Every number above gets its own type from
// QEvent::registerEventType(), all at once on first use; a number outside the table is a programming error and
// stops the program.
QEvent::Type EventTypeOf(int msg);

// One private message: its number, two parameters (in-process values, object pointers allowed, never stored)
// and the handler's result, which a sent message returns to its sender.
class PrivateMessageEvent : public QEvent {
 public:
  PrivateMessageEvent(int msg, std::intptr_t wParam, std::intptr_t lParam);

  int Msg() const { return msg_; }
  std::intptr_t WParam() const { return wParam_; }
  std::intptr_t LParam() const { return lParam_; }
  std::intptr_t Result() const { return result_; }
  void SetResult(std::intptr_t result) { result_ = result; }

 private:
  const int msg_ = 0;
  const std::intptr_t wParam_ = 0;
  const std::intptr_t lParam_ = 0;
  std::intptr_t result_ = 0;
};

// The private message an event carries, or nullptr for any other event.
PrivateMessageEvent* AsPrivateMessage(QEvent* event);

// Queues the message for `target` (delivered by the event loop, after the events already queued).
void Post_PrivateMessage(QObject* target, int msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
// Delivers the message to `target` now and returns the handler's result (0 when nobody set one).
std::intptr_t Send_PrivateMessage(QObject* target, int msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
// Removes every queued message of that number for `target`; other queued messages stay.
void Remove_PostedMessages(QObject* target, int msg);

// What a main window does with kMsgProjectModified: any wParam but kModifiedClear marks the project modified
// unless a project is being loaded; kModifiedClear clears the flag.  Returns the flag afterwards.
bool Apply_ProjectModifiedMessage(std::intptr_t wParam, bool loading, bool& modified);

// De-duplication of kMsgRelayout for one graph: every Post increments the pending count and queues one
// message; every delivered message decrements it, and only the delivery that brings it back to 0 answers true
// (run the re-layout now).  A burst of resizes in one event-loop turn thus costs one re-layout, done last.
class RelayoutCoalescer {
 public:
  void Post(QObject* target);
  [[nodiscard]] bool Deliver();
  int Pending() const { return pending_; }

 private:
  int pending_ = 0;
};

// The designer's main window.  It is registered once at start-up; "ready" means it exists and has been shown
// at least once.  The registry holds a guarded pointer, so a destroyed window simply reads as absent.
void Set_MainWindow(QWidget* window);
QWidget* Get_MainWindow();
bool IsMainWindowReady();

}  // namespace platform
