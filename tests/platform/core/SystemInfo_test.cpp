/*
 * Checks that the processor count follows the CPUs the calling thread may run on.
 */
#include "SystemInfo.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace platform {
namespace {

TEST(SystemInfo, UsableProcessorCountFollowsTheAffinityMask) {
  EXPECT_GE(UsableProcessorCount(), 1);
  int counted = 0;
  // Affinity belongs to a thread, so a separate one is pinned and the test runner keeps its mask.
  // If a call fails, counted stays 0.
  std::thread pinned([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0) return;
    counted = UsableProcessorCount();
  });
  pinned.join();
  EXPECT_EQ(counted, 1);
}

}  // namespace
}  // namespace platform
