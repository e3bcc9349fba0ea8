#pragma once

#include <QObject>

#include <atomic>

namespace platform {

// Sees the keyboard of the whole application through an event filter on qApp: it latches every Escape press,
// tracks which keys are down, and while a BusyScope is active it drops mouse, wheel and key input (Escape
// still reaches the latch).  Install() puts the filter on qApp and installs the Escape and progress hooks of
// PlatformHooks.h, so that Qt-free code sees the same latch, and the synchronisation hook, through which a
// worker thread runs a call on the GUI thread (a blocking queued call).  One instance per application, owned by qApp.
// The query functions may be called from any thread; they pump events only on the GUI thread.
class EscapeLatch : public QObject {
 public:
  // Idempotent; needs a QGuiApplication.
  static void Install();

  // Runs the progress pump, then answers whether Escape was pressed since the last query or is down now.
  // A press is reported once: the latch is cleared by the query.
  static bool IsEscapePressed();
  // Returns at once when Escape is up (one atomic load); otherwise pumps events until the release arrives or
  // kEscapeWaitLimitMs have passed, so a release that never comes cannot hang the program.
  static void Wait_EscapeUp();
  // A key (Qt::Key) whose press the filter saw and whose release it has not seen yet.
  static bool IsKeyDown(int qtKey);
  // Processes pending events for at most 5 ms, at most every 50 ms (cheap enough for per-value loops).
  static void PumpProgress();
  // Forgets the latch and every key state (tests, and after focus loss).
  static void Reset();

  static constexpr int kEscapeWaitLimitMs = 2000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit EscapeLatch(QObject* parent);
};

// While at least one BusyScope exists, user input other than Escape is dropped application-wide and the
// edit and redraw timers that check Active() re-arm instead of acting.  Scopes nest.  GUI thread only.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  static bool Active();
};

// Keyboard modifiers held now.  The default asks Qt (QGuiApplication::queryKeyboardModifiers); tests inject a
// fixed answer with Set_ModifierQuery and restore the default with nullptr.
using ModifierQueryFn = Qt::KeyboardModifiers (*)();
void Set_ModifierQuery(ModifierQueryFn query);
Qt::KeyboardModifiers Query_KeyboardModifiers();

}  // namespace platform
