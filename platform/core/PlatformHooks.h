#pragma once

namespace platform {

// Hooks through which Qt-free code reaches services that only the GUI can give.  Until the GUI installs
// them they answer as a program without a keyboard would: Escape is never pressed, waiting returns at once.
// Installing is done once at start-up (or by a test fixture) before any worker runs; the calls themselves
// are a single atomic load, cheap enough for per-value loops.
using EscapeQueryFn = bool (*)();
using EscapeWaitFn = void (*)();
using ProgressPumpFn = void (*)();

using ErrorMessageFn = void (*)(const char* utf8Text);
// Runs call(context) on the GUI thread and returns when it has run.
using SynchronizeFn = void (*)(void (*call)(void*), void* context);

void Install_EscapeHooks(EscapeQueryFn isPressed, EscapeWaitFn waitUp);
void Install_ProgressPump(ProgressPumpFn pump);
// The GUI shows the text as an error box; without a hook the text goes to standard error.
void Install_ErrorMessageHook(ErrorMessageFn show);
// The GUI installs a blocking call onto its own thread (a direct call when the caller is that thread).
void Install_SynchronizeHook(SynchronizeFn synchronize);

// The Escape key is down now or was pressed since the last query.
bool Hook_IsEscapePressed();
// Returns when the Escape key is up (at once when it is up already).
void Hook_Wait_EscapeUp();
// Lets the GUI process pending events during long work on its thread.
void Hook_PumpProgress();
// Shows an error message to the user (through the installed hook).
void Hook_ShowErrorMessage(const char* utf8Text);
// Runs call(context) through the synchronisation hook: a worker's way to reach the GUI thread.  Without a hook
// the call runs at once on the calling thread.  Exceptions of the call propagate only without a hook; a hook
// must not let them cross threads, so calls should not raise.
void Hook_Synchronize(void (*call)(void*), void* context);
// The same for a callable object that outlives the call.
template <class F>
void Hook_SynchronizeCall(F& f) {
  Hook_Synchronize([](void* context) { (*static_cast<F*>(context))(); }, &f);
}

}  // namespace platform
