/*
 * Keeps one process-wide function pointer per GUI service and forwards calls to it. The Install
 * functions store the pointers, and the Hook functions load them and either call through or take a
 * fallback when none is set. Installing null therefore restores the fallback.
 */
#include "PlatformHooks.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {
std::atomic<EscapeQueryFn> escapeQuery{nullptr};
std::atomic<EscapeWaitFn> escapeWait{nullptr};
std::atomic<ProgressPumpFn> progressPump{nullptr};
std::atomic<ErrorMessageFn> errorMessage{nullptr};
std::atomic<SynchronizeFn> synchronizeHook{nullptr};
}  // namespace

void Install_EscapeHooks(EscapeQueryFn isPressed, EscapeWaitFn waitUp) {
  escapeQuery = isPressed;
  escapeWait = waitUp;
}

void Install_ProgressPump(ProgressPumpFn pump) { progressPump = pump; }

bool Hook_IsEscapePressed() {
  // The pointer is loaded once into a local, so the null test and the call see the same value even
  // if the hook is replaced meanwhile.
  const EscapeQueryFn fn = escapeQuery.load(std::memory_order_relaxed);
  return fn != nullptr && fn();
}

void Hook_Wait_EscapeUp() {
  const EscapeWaitFn fn = escapeWait.load(std::memory_order_relaxed);
  if (fn != nullptr) fn();
}

void Hook_PumpProgress() {
  const ProgressPumpFn fn = progressPump.load(std::memory_order_relaxed);
  if (fn != nullptr) fn();
}

void Install_ErrorMessageHook(ErrorMessageFn show) { errorMessage = show; }

void Hook_ShowErrorMessage(const char* utf8Text) {
  const ErrorMessageFn fn = errorMessage.load(std::memory_order_relaxed);
  if (fn != nullptr) {
    fn(utf8Text);
  } else {
    std::fprintf(stderr, "%s\n", utf8Text);
  }
}

void Install_SynchronizeHook(SynchronizeFn synchronize) { synchronizeHook = synchronize; }

void Hook_Synchronize(void (*call)(void*), void* context) {
  const SynchronizeFn fn = synchronizeHook.load(std::memory_order_relaxed);
  if (fn != nullptr) {
    fn(call, context);
  } else {
    // Without a hook the call finishes here before returning, so a context on the caller's stack
    // stays valid.
    call(context);
  }
}

}  // namespace platform
