#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace KolvarLib {

// A few worker threads kept for the library's lifetime and shared by the computations that split their work into
// independent tasks (the field sum).  Starting threads for every call costs more than the work of a small call
// on this platform, and every new thread also brings a new heap arena whose pages are faulted in again.
//
// Threads start on the first Run that can use them and end when the pool is destroyed (at library unload or
// process exit), after the job in progress has finished.  Work buffers belong to the caller (see Task), never to
// the threads: per-thread objects with destructors would keep the library from being unloaded.  Run may be called from
// any thread; one job runs at a time, and a call that finds the pool busy runs its tasks on its own thread.
class WorkerPool {
 public:
  // The pool of the library.
  static WorkerPool& Instance();

  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // A task gets its index and the slot of the thread that runs it: 0 for the caller's thread, 1 .. for the
  // workers, always below SlotCount().  Tasks of one Run with the same slot run one after another, so a caller
  // can keep one set of work buffers per slot for the duration of its Run.
  using Task = std::function<void(std::int64_t index, int slot)>;

  // Runs task exactly once for every index in [0, count), on the caller's thread and, when useThreads is set, on
  // the workers too.  Which thread runs which index is left open, so a task must write only outputs of its own
  // index; results then do not depend on the thread count.  After a task has thrown, tasks not yet started are
  // skipped and the first exception is rethrown here once every running task has ended.
  void Run(std::int64_t count, bool useThreads, const Task& task);

  // Number of slots a task may be given: the workers the pool may start, plus the caller's thread.
  int SlotCount() const { return wanted_ + 1; }

  // Number of worker threads started so far besides the caller.
  int WorkerCount() const;

 private:
  void StartWorkers();
  void WorkerLoop(int slot);
  // Claims and runs tasks of the job until none are left or one has failed.
  void Drain(const Task& task, std::int64_t count, int slot);

  const int wanted_ = 0;
  std::mutex runMutex_;  // held by the caller whose job uses the workers
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  bool started_ = false;
  // The current job: set under mutex_ before generation_ moves on.  A worker that sees a new generation takes
  // task_ and count_ under mutex_; tasks are claimed through next_ without the lock, so that threads do not queue
  // for it between short tasks.  stop_ and generation_ are also read without the lock while a worker waits for
  // the next job by spinning.
  std::atomic<bool> stop_{false};
  const Task* task_ = nullptr;
  std::int64_t count_ = 0;
  std::atomic<std::int64_t> next_{0};
  std::atomic<bool> failed_{false};
  std::atomic<std::uint64_t> generation_{0};
  int busy_ = 0;  // workers inside the current job, guarded by mutex_
  std::exception_ptr error_;
};

}  // namespace KolvarLib
