/*
 * Carries numbered private messages over Qt's event system and keeps track of the main window. One
 * table, built on first use, turns a number into a registered event type for posting, sending and
 * removing, and the reverse lookup lets a receiver recognise the event. A posted event is
 * allocated on the heap and passes to Qt's queue, while a sent one lives on the stack so that its
 * result can be read back.
 */
#include "PrivateMessages.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// EventTypeOf aborts for a number missing here, so a new message constant must be added to this
// list too; its position does not matter.
constexpr std::array kMessageNumbers = {
    kMsgRedraw,
    kMsgSelectVenueItem,
    kMsgPreferences,
    kMsgCurveColorDialog,
    kMsgRelayout,
    kMsgSplittersHalf,
    kMsgRangeLayoutStyle,
    kMsgResetAxisRange,
    kMsgEditLegend,
    kMsgGraphImport,
    kMsgGraphPaste,
    kMsgGraphExport,
    kMsgLayoutStyleAssigned,
    kMsgUnselectCurves,
    kMsgRefreshTestGraph,
    kMsgStyleApplied,
    kMsgProjectionMarkerMoved,
    kMsgEditProjectionMarker,
    kMsgEditProperties,
    kMsgRichTextStyleManager,
    kMsgEditorStyleAssigned,
    kMsgProjectModified,
    kMsgCommandLineFile,
    kMsgAfterShow,
    kMsgCaption,
    kMsgLegendStripRefresh,
    kMsgFileNotice,
    kMsgAfterStartup,
    kMsgAfterLoad,
    kMsgReadOnlyFile,
};

struct EventTypeTable {
  std::array<std::pair<int, QEvent::Type>, kMessageNumbers.size()> entries{};
  EventTypeTable() {
    for (std::size_t i = 0; i < kMessageNumbers.size(); ++i) {
      entries[i] = {kMessageNumbers[i], static_cast<QEvent::Type>(QEvent::registerEventType())};
    }
  }
};

const EventTypeTable& Table() {
  static const EventTypeTable table;
  return table;
}

// Tracks whether the main window has been shown once.
class ShownWatcher : public QObject {
 public:
  using QObject::QObject;
  bool shown = false;

 protected:
  // Notes the Show event and passes it on, so the window still handles it; hiding the window later
  // does not reset the flag.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) shown = true;
    return QObject::eventFilter(watched, event);
  }
};

QPointer<QWidget> mainWindow;
QPointer<ShownWatcher> mainWindowWatcher;

}  // namespace

QEvent::Type EventTypeOf(int msg) {
  for (const auto& [number, type] : Table().entries) {
    if (number == msg) return type;
  }
  std::fprintf(stderr, "%s:%d: private message 0x%X has no event type\n", __FILE__, __LINE__, msg);
  std::abort();
}

PrivateMessageEvent::PrivateMessageEvent(int msg, std::intptr_t wParam, std::intptr_t lParam)
    : QEvent(EventTypeOf(msg)), msg_(msg), wParam_(wParam), lParam_(lParam) {}

// The cast relies on these registered types being used only for PrivateMessageEvent objects.
PrivateMessageEvent* AsPrivateMessage(QEvent* event) {
  if (event == nullptr) return nullptr;
  for (const auto& entry : Table().entries) {
    if (entry.second == event->type()) return static_cast<PrivateMessageEvent*>(event);
  }
  return nullptr;
}

void Post_PrivateMessage(QObject* target, int msg, std::intptr_t wParam, std::intptr_t lParam) {
  if (target == nullptr) return;
  QCoreApplication::postEvent(target, new PrivateMessageEvent(msg, wParam, lParam));
}

std::intptr_t Send_PrivateMessage(QObject* target, int msg, std::intptr_t wParam, std::intptr_t lParam) {
  if (target == nullptr) return 0;
  PrivateMessageEvent event(msg, wParam, lParam);
  QCoreApplication::sendEvent(target, &event);
  return event.Result();
}

void Remove_PostedMessages(QObject* target, int msg) {
  if (target == nullptr) return;
  QCoreApplication::removePostedEvents(target, EventTypeOf(msg));
}

// Clearing works even during a load; other values then leave the flag as it was.
bool Apply_ProjectModifiedMessage(std::intptr_t wParam, bool loading, bool& modified) {
  if (wParam == kModifiedClear) {
    modified = false;
  } else if (!loading) {
    modified = true;
  }
  return modified;
}

void RelayoutCoalescer::Post(QObject* target) {
  if (target == nullptr) return;
  ++pending_;
  Post_PrivateMessage(target, kMsgRelayout);
}

// After three posts, deliveries leave 2, 1 and 0, and only the third returns true. A delivery with
// nothing pending also returns true.
bool RelayoutCoalescer::Deliver() {
  if (pending_ > 0) --pending_;
  return pending_ == 0;
}

void Set_MainWindow(QWidget* window) {
  if (mainWindowWatcher) {
    if (mainWindow) mainWindow->removeEventFilter(mainWindowWatcher);
    delete mainWindowWatcher.data();
  }
  mainWindow = window;
  if (window != nullptr) {
    // The window owns its watcher as parent, so destroying the window nulls both guarded pointers.
    auto* watcher = new ShownWatcher(window);
    // A window already visible has had its Show event, so the flag starts from its present state.
    watcher->shown = window->isVisible();
    window->installEventFilter(watcher);
    mainWindowWatcher = watcher;
  }
}

QWidget* Get_MainWindow() { return mainWindow.data(); }

bool IsMainWindowReady() { return mainWindow && mainWindowWatcher && mainWindowWatcher->shown; }

}  // namespace platform
