/*
 * Exercises a worker pool through Run, which hands each task an index and a slot number. The tests
 * cover completeness for several worker and task counts, exclusive use of slots, an exception
 * thrown by a task, and nested or simultaneous calls. Counters touched by tasks are atomic because
 * tasks may run on different threads.
 */
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace KolvarLib {
namespace {

// Runs count tasks and returns how often each index ran; fails when two tasks of one slot overlap.
std::vector<int> CountRuns(WorkerPool& pool, std::int64_t count, bool useThreads) {
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
  std::vector<std::atomic<bool>> slotBusy(static_cast<std::size_t>(pool.SlotCount()));
  pool.Run(count, useThreads, [&](std::int64_t index, int slot) {
    // A fatal assertion leaves only this lambda, so the task ends early, its index stays uncounted
    // and the caller's comparison fails too.
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, pool.SlotCount());
    // The exchange returns the previous flag, so true means another task still holds this slot.
    EXPECT_FALSE(slotBusy[static_cast<std::size_t>(slot)].exchange(true)) << "slot " << slot << " shared";
    runs[static_cast<std::size_t>(index)].fetch_add(1);
    // Giving up the processor while the flag is set makes an overlap on the same slot more likely
    // to be seen.
    std::this_thread::yield();
    slotBusy[static_cast<std::size_t>(slot)].store(false);
  });
  std::vector<int> result;
  for (const std::atomic<int>& r : runs) result.push_back(r.load());
  return result;
}

TEST(WorkerPool, RunsEveryIndexExactlyOnceWhateverTheWorkerCount) {
  for (const int workers : {0, 1, 3}) {
    WorkerPool pool(workers);
    // Zero tasks must return with an empty result, and 1000 far exceeds the number of slots.
    for (const std::int64_t count : {0, 1, 2, 7, 1000}) {
      for (const bool useThreads : {false, true}) {
        const std::vector<int> runs = CountRuns(pool, count, useThreads);
        EXPECT_EQ(runs, std::vector<int>(static_cast<std::size_t>(count), 1))
            << workers << " workers, " << count << " tasks, threads " << useThreads;
      }
    }
    // The pool may hold fewer workers than requested, but not more.
    EXPECT_LE(pool.WorkerCount(), workers);
  }
}

TEST(WorkerPool, ExceptionOfATaskReachesTheCallerAndThePoolStaysUsable) {
  WorkerPool pool(3);
  std::atomic<int> started{0};
  EXPECT_THROW(pool.Run(200, true,
                        [&](std::int64_t index, int) {
                          started.fetch_add(1);
                          if (index == 5) throw std::runtime_error("task 5");
                        }),
               std::runtime_error);
  // Assumes indices start in ascending order: once task 5 throws, tasks 0 to 5 have started. How
  // many later ones ran is left open.
  EXPECT_GE(started.load(), 6);
  // A full run afterwards shows that the failed job left no stale index or busy state behind.
  EXPECT_EQ(CountRuns(pool, 50, true), std::vector<int>(50, 1));
}

TEST(WorkerPool, NestedAndConcurrentCallsComplete) {
  WorkerPool pool(3);
  // A task that runs a job of its own on the same pool finds it busy and runs that job on its own thread.
  std::atomic<int> inner{0};
  // Eight outer tasks with ten inner ones each give 80; waiting for the occupied pool here would
  // deadlock.
  pool.Run(8, true, [&](std::int64_t, int) { pool.Run(10, true, [&](std::int64_t, int) { inner.fetch_add(1); }); });
  EXPECT_EQ(inner.load(), 80);

  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&] {
      for (int round = 0; round < 20; ++round) pool.Run(25, true, [&](std::int64_t, int) { total.fetch_add(1); });
    });
  }
  // Joining first makes the total final: 4 callers * 20 rounds * 25 tasks = 2000.
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(total.load(), 4 * 20 * 25);
}

}  // namespace
}  // namespace KolvarLib
