#include "WorkerPool.h"

#include <algorithm>
#include <chrono>

#include "SystemInfo.h"

namespace KolvarLib {

WorkerPool& WorkerPool::Instance() {
  // One thread per processor this process may use, at most eight in all: the library shares the machine with
  // the designer, and more threads than processors only take turns.
  static WorkerPool pool(std::clamp(platform::UsableProcessorCount(), 1, 8) - 1);
  return pool;
}

WorkerPool::WorkerPool(int workers) : wanted_(std::max(0, workers)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int WorkerPool::WorkerCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(threads_.size());
}

void WorkerPool::StartWorkers() {
  started_ = true;
  for (int i = 0; i < wanted_; ++i) {
    try {
      threads_.emplace_back([this, i] { WorkerLoop(i + 1); });
    } catch (...) {
      break;  // fewer workers; the caller's thread takes what they would have done
    }
  }
}

void WorkerPool::WorkerLoop(int slot) {
  std::uint64_t seen = 0;
  for (;;) {
    // The next job of a call often follows within microseconds (the stages of one field call, the calls of a
    // balloon), and waking a sleeping thread costs tens of microseconds on a virtual machine: a worker watches for
    // it a while before it sleeps.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    while (generation_.load(std::memory_order_acquire) == seen && !stop_.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return stop_.load() || generation_.load() != seen; });
    if (stop_) return;
    seen = generation_.load();
    // A job that has ended meanwhile (its caller did all of its tasks) has no task any more.
    const Task* task = task_;
    if (task == nullptr) continue;
    const std::int64_t count = count_;
    ++busy_;
    lock.unlock();
    Drain(*task, count, slot);
    lock.lock();
    if (--busy_ == 0) done_.notify_all();
  }
}

void WorkerPool::Drain(const Task& task, std::int64_t count, int slot) {
  while (!failed_.load(std::memory_order_relaxed)) {
    const std::int64_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= count) return;
    try {
      task(index, slot);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
      failed_.store(true);
    }
  }
}

void WorkerPool::Run(std::int64_t count, bool useThreads, const Task& task) {
  if (count <= 0) return;
  std::unique_lock<std::mutex> owner(runMutex_, std::defer_lock);
  if (!useThreads || count == 1 || wanted_ == 0 || !owner.try_lock()) {
    for (std::int64_t index = 0; index < count; ++index) task(index, 0);
    return;
  }
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_) StartWorkers();
    task_ = &task;
    count_ = count;
    next_.store(0);
    failed_.store(false);
    error_ = nullptr;
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  Drain(task, count, 0);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Workers that have not taken this job yet find it finished (task_ cleared) and wait for the next one.
    task_ = nullptr;
    done_.wait(lock, [&] { return busy_ == 0; });
    error = error_;
    error_ = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace KolvarLib
