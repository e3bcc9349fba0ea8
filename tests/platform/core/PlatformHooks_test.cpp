#include "PlatformHooks.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform_hooks_test {

int hookCalls = 0;

// A stand-in for the GUI's hook: counts its use and runs the call.
void CountingSynchronize(void (*call)(void*), void* context) {
  ++hookCalls;
  call(context);
}

TEST(PlatformHooks, SynchronizeRunsAtOnceWithoutHookAndThroughAnInstalledOne) {
  int ran = 0;
  auto call = [&ran] { ++ran; };
  platform::Hook_SynchronizeCall(call);
  EXPECT_EQ(ran, 1);

  hookCalls = 0;
  platform::Install_SynchronizeHook(&CountingSynchronize);
  std::thread worker([&] { platform::Hook_SynchronizeCall(call); });
  worker.join();
  platform::Install_SynchronizeHook(nullptr);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(hookCalls, 1);
}

}  // namespace platform_hooks_test
