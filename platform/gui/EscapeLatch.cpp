/*
 * Turns the key events seen by an application-wide filter into file-level state, and drops user
 * input while a busy count is above zero. eventFilter writes the two Escape atomics and the
 * mutex-guarded key set, which the static query functions then read. IsEscapePressed pumps events
 * first, so on the GUI thread a press still waiting in the queue can reach the filter before the
 * answer is formed. Install needs an existing application object; without one it returns and
 * nothing is recorded.
 */
#include "EscapeLatch.h"

#include "PlatformHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>

#include <mutex>
#include <set>

namespace platform {
namespace {

std::atomic<bool> escapeLatched{false};
std::atomic<bool> escapeDown{false};
std::mutex keysLock;
std::set<int> keysDown;
int busyDepth = 0;
// Becomes null when the application object deletes the latch, so Install can then set up a new
// one.
QPointer<EscapeLatch> theLatch;
std::atomic<ModifierQueryFn> modifierQuery{nullptr};

bool OnGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// A worker's call onto the GUI thread: queued there and waited for; on the GUI thread itself (or without an
// application) it runs at once, since a blocking queued call to one's own thread would never run.
void HookSynchronize(void (*call)(void*), void* context) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || OnGuiThread()) {
    call(context);
    return;
  }
  // Blocking keeps whatever context points to alive until the call is done. The worker must hold
  // no lock that the GUI thread needs, or both wait forever.
  QMetaObject::invokeMethod(
      app, [call, context] { call(context); }, Qt::BlockingQueuedConnection);
}

bool HookIsEscapePressed() { return EscapeLatch::IsEscapePressed(); }
void HookWaitEscapeUp() { EscapeLatch::Wait_EscapeUp(); }
void HookPump() { EscapeLatch::PumpProgress(); }

}  // namespace

EscapeLatch::EscapeLatch(QObject* parent) : QObject(parent) {}

void EscapeLatch::Install() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || theLatch) return;
  auto* latch = new EscapeLatch(app);
  app->installEventFilter(latch);
  theLatch = latch;
  Install_EscapeHooks(&HookIsEscapePressed, &HookWaitEscapeUp);
  Install_ProgressPump(&HookPump);
  Install_SynchronizeHook(&HookSynchronize);
}

bool EscapeLatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool press = type == QEvent::KeyPress;
    if (key->key() == Qt::Key_Escape) {
      if (press) {
        // Latch and down state are separate, so a tap pressed and released between two queries is
        // still reported.
        escapeLatched = true;
        escapeDown = true;
      } else if (!key->isAutoRepeat()) {
        escapeDown = false;
      }
    }
    if (!key->isAutoRepeat() || press) {
      std::lock_guard<std::mutex> guard(keysLock);
      if (press) {
        // One press can pass the filter several times, for the window, the focus widget and its
        // parents, and again on auto-repeat; the set makes the repeats harmless.
        keysDown.insert(key->key());
      } else {
        keysDown.erase(key->key());
      }
    }
    // Comes after the recording above, so IsKeyDown stays right for keys that are dropped here.
    if (busyDepth > 0 && key->key() != Qt::Key_Escape) return true;
    return QObject::eventFilter(watched, event);
  }
  if (busyDepth > 0 && IsUserInput(type)) return true;
  return QObject::eventFilter(watched, event);
}

bool EscapeLatch::IsEscapePressed() {
  PumpProgress();
  // Reading and clearing in one step keeps two threads from both taking the same latched press.
  const bool latched = escapeLatched.exchange(false);
  return latched || escapeDown.load();
}

void EscapeLatch::Wait_EscapeUp() {
  if (!escapeDown.load(std::memory_order_relaxed)) return;
  if (!OnGuiThread()) {
    // A worker cannot pump the GUI's events; it waits for the GUI thread to see the release.
    QElapsedTimer timer;
    timer.start();
    while (escapeDown.load() && timer.elapsed() < kEscapeWaitLimitMs) QThread::msleep(5);
    return;
  }
  QElapsedTimer timer;
  timer.start();
  while (escapeDown.load() && timer.elapsed() < kEscapeWaitLimitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // processEvents returns at once when nothing is pending, so this sleep keeps the wait from
    // spinning.
    if (escapeDown.load()) QThread::msleep(2);
  }
}

bool EscapeLatch::IsKeyDown(int qtKey) {
  if (qtKey == Qt::Key_Escape) return escapeDown.load();
  std::lock_guard<std::mutex> guard(keysLock);
  return keysDown.count(qtKey) != 0;
}

void EscapeLatch::PumpProgress() {
  if (!OnGuiThread()) return;
  static QElapsedTimer sinceLast;
  if (sinceLast.isValid() && sinceLast.elapsed() < 50) return;
  // Restarted before the events run, so a handler that calls back in here within 50 ms returns
  // instead of nesting.
  sinceLast.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A key still held afterwards counts as up until its next press event, auto-repeat included.
void EscapeLatch::Reset() {
  escapeLatched = false;
  escapeDown = false;
  std::lock_guard<std::mutex> guard(keysLock);
  keysDown.clear();
}

BusyScope::BusyScope() { ++busyDepth; }
BusyScope::~BusyScope() { --busyDepth; }
bool BusyScope::Active() { return busyDepth > 0; }

void Set_ModifierQuery(ModifierQueryFn query) { modifierQuery = query; }

Qt::KeyboardModifiers Query_KeyboardModifiers() {
  // Loaded once, so a change to nullptr between the test and the call cannot matter.
  if (const ModifierQueryFn fn = modifierQuery.load()) return fn();
  return QGuiApplication::queryKeyboardModifiers();
}

}  // namespace platform
